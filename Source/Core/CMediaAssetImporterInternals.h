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
	// CMediaAssetImporter::kImportFlag...
	UInt32 mImportFlags = 0;
	// Files taken since the last start that had work.
	UInt32 mProcessedFileCount = 0;
	// A step is running; a stop asked for meanwhile waits for its end.
	bool mInStep = false;
	bool mStopPending = false;
};

// Identifies the file into the two new objects, which are filled only when
// the answer is true. Names that are plainly not media, files that are not
// regular files (FIFOs, devices, sockets, links) and files inside the kernel's
// folders are turned down without being opened and without a log line.
// Otherwise "Trying to ID file: <path>, size: <byte count>" is logged, the
// media file registry is asked, and for a recognised file its type and
// tracks are logged and the file's own facts set ('FIda', 'FlCD', 'FlMD',
// 'FlFC' with kImportFlagReadFinderComment, 'FIrs' for a non-empty resource
// fork).
bool identifyFile(const CMediaAssetImporterInternals& internals, CFileX& file, CFileMediaInfo& fileMediaInfo,
                  CMediaFileMetadata& fileMetadata);

// With a file (both objects taken over): adds the identified file to the
// record's split-file grouping, which may make assets at once. Without
// (both null): finishes the record's pending group, making its assets.
// Assets made are counted in the record, listed as imported and reported.
void addIdentifiedFile(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record,
                       CFileMediaInfo* fileMediaInfo, CMediaFileMetadata* fileMetadata);
