// CFileWriterFileInfos: the output files of one output item (one file, or
// one per channel when the output is split), in output channel order, and
// the destination folder in which all of them lie. Owned by the item; it
// owns its file infos.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CAudioDataArray;
class CAudioTrackMediaInfo;
class CFileMediaInfo;
class CFileWriterFileInfo;
class CFileWriterFileInfosInternals;
class CFileX;
class CFolderX;
class CMediaFile;
class CMediaFileWriteInfo;
class CMetadataValueProvider;
class CMultiFileMediaInfo;

class CFileWriterFileInfos {
public:
	// No file infos; the folder is the user's temporary folder.
	CFileWriterFileInfos();
	CFileWriterFileInfos(const CFileWriterFileInfos&) = delete;
	CFileWriterFileInfos& operator=(const CFileWriterFileInfos&) = delete;
	// Deletes every file info with its candidates and media file.
	~CFileWriterFileInfos();

	const CFolderX& getFolder() const;
	// The destination folder; candidates already added move into it.
	void setFolder(const CFolderX& folder);

	// Appends an empty file info in the list's folder and returns it (owned
	// by the list).
	CFileWriterFileInfo* addFileWriterFileInfo();
	UInt32 getCount() const;
	// Owned by the list; an index at or past the count fails the internal
	// check and gives null.
	CFileWriterFileInfo* getFileWriterFileInfoAtIndex(UInt32 index) const;

	// The display names of all file infos joined with ", ".
	CString getNames() const;
	// A new owning array (the caller owns it) of the first candidate's path
	// of each file info, in order (the empty text for one without
	// candidates).
	TPtrArray<CString*>* getPaths() const;
	// The created media files in order (not owned by the array); file infos
	// without one are skipped.
	TPtrArray<CMediaFile*> getMediaFiles() const;

	// The number of file infos with an existing candidate; their names are
	// appended to outNames (", " between names), and outLocked tells whether
	// any of them has a locked existing candidate.
	UInt32 getExistingNames(CString& outNames, bool& outLocked) const;
	// Pairs file info i with source file i, below the smaller count; counts
	// the pairs that are one file and appends those source files' names to
	// outNames (", " between names).
	UInt32 getNamesEqualToSourceFiles(const TPtrArray<CFileX*>& sourceFiles, CString& outNames) const;
	// deleteExistingFiles of each file info in order; at the first error
	// outName receives that file info's display name and the error comes
	// back.
	[[nodiscard]] UInt64 deleteExistingFiles(CString& outName) const;

	// From the first file info; an empty list when there is none.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(UInt32 track) const;
	// On every file info.
	void setEncodingAudioTrackMediaInfo(UInt32 track, const CAudioTrackMediaInfo& format);
	// createMediaFile of each file info in order; the first error stops.
	[[nodiscard]] UInt64 createMediaFiles(const CMediaFileWriteInfo& writeInfo, CFileMediaInfo& fileMediaInfo,
	                                      const CMultiFileMediaInfo* sourceAsset,
	                                      const CMetadataValueProvider* metadata, UInt32 writeOptions);
	// File info i writes buffer i of the array; the first error stops ('MFil'
	// 2 for a file info without media file). An array with fewer buffers than
	// file infos fails the internal check and gives 'Core' 'Parm'.
	[[nodiscard]] UInt64 writeAudioData(UInt32 track, const CAudioDataArray& data);
	// completeWriting of each file info in order; the first error stops.
	[[nodiscard]] UInt64 completeWriting();
	// abandonWriting of every file info: the outputs not completed are
	// closed and removed.
	void abandonWriting();

private:
	CFileWriterFileInfosInternals* mInternals;
};
