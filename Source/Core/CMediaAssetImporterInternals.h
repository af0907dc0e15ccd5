// The private state of CMediaAssetImporter, shared by the task itself and by
// the identification and split-file grouping of the files it takes.
#pragma once

#include "CEvent.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "ImportLibraryRecord.h"
#include "TArray.h"

class CFileMediaInfo;
class CFileX;
class CMediaAsset;
class CMediaFileMetadata;

class CMediaAssetImporterInternals {
public:
	// Sends the reused progress event to the event target, when there is one.
	void sendProgressEvent();
	// Counts the new asset for the record, lists it as imported and reports it
	// with the progress event.
	void reportNewAsset(ImportLibraryRecord& record, CMediaAsset* asset);

	// Every asset made since the last start that had work; borrowed.
	CMediaAssetArray mImportedAssets;
	// Reused for every per-file report: what one report sets stays until a
	// later report sets it again.
	CEvent mProgressEvent{CMediaAssetImporter::kProgressEventKind};
	CEventHandler* mEventTarget = nullptr;
	// The queued work; the last record is worked on next. Owned.
	TPtrArray<ImportLibraryRecord*> mLibraryRecords{true};
	// The records are in their sorted order: none was queued since the last
	// sort but the subfolders of a listed folder, which are sorted in their
	// own place (see listFolder).
	bool mLibraryRecordsSorted = false;
	// CMediaAssetImporter::kImportFlag...
	UInt32 mImportFlags = 0;
	// Files taken since the last start that had work.
	UInt32 mProcessedFileCount = 0;
	// A step is running; a stop asked for meanwhile waits for its end.
	bool mInStep = false;
	bool mStopPending = false;
};

// Identifies the file into the two new objects, which are filled only when
// the answer is true. Names that are plainly not media are turned down
// without a log line. Files that are not regular files (FIFOs, devices,
// sockets, links), files inside the kernel's folders, files that cannot be
// opened for reading and empty files are turned down without being handed to
// any format, with one warning naming the file and the reason (see
// reportSkippedFile). Otherwise "Trying to ID file: <path>, size: <byte
// count>" is logged, the media file registry is asked (a file no format
// recognises gets the same one warning), and for a recognised file its type
// and tracks are logged and the file's own facts set ('FIda', 'FlCD', 'FlMD',
// 'FlFC' with kImportFlagReadFinderComment, 'FIrs' for a non-empty resource
// fork).
bool identifyFile(const CMediaAssetImporterInternals& internals, CFileX& file, CFileMediaInfo& fileMediaInfo,
                  CMediaFileMetadata& fileMetadata);

// The one warning for a file the importer takes and makes nothing of:
// "Skipping <path>: <reason>" when identifying file.
void reportSkippedFile(const CFileX& file, const CString& reason);

// With a file (both objects taken over): adds the identified file to the
// record's split-file grouping, which may make assets at once. Without
// (both null): finishes the record's pending group, making its assets.
// Assets made are counted in the record, listed as imported and reported.
void addIdentifiedFile(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record,
                       CFileMediaInfo* fileMediaInfo, CMediaFileMetadata* fileMetadata);
