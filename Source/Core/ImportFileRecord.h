// ImportFileRecord: one identified file waiting in its library record to be
// grouped with the other channel files of a split recording. It holds the
// file's media information until an asset takes it over, and the file's
// markers, regions, loops and fades, which the asset gets a copy of.
//
// The file name is split by the media file registry (every split-file
// extension set) into the base name, without the media extension and the
// channel suffix, and the channel suffix as its extension set holds it:
// "Take.L.wav" gives "Take" and "L"; "Take.wav" gives "Take" and "".
#pragma once

#include "CString.h"

class CFileMediaInfo;
class CMediaFileMetadata;

class ImportFileRecord {
public:
	// Takes over both objects (neither may be null).
	ImportFileRecord(CFileMediaInfo* fileMediaInfo, CMediaFileMetadata* fileMetadata);
	ImportFileRecord(const ImportFileRecord&) = delete;
	ImportFileRecord& operator=(const ImportFileRecord&) = delete;
	// Deletes the metadata, and the media information unless it was handed
	// over.
	~ImportFileRecord();

	const CFileMediaInfo& getFileMediaInfo() const;
	// Hands the media information over to the caller; the record keeps none.
	CFileMediaInfo* takeFileMediaInfo();
	const CMediaFileMetadata& getFileMetadata() const;
	const CString& getBaseName() const;
	const CString& getSplitSuffix() const;
	// Whether the file may be one channel of a split recording: exactly one
	// audio track, holding one channel, no video track, and a channel suffix.
	// Only such files join a split group.
	bool isSplitChannelFile() const;

private:
	CFileMediaInfo* mFileMediaInfo;
	CMediaFileMetadata* mFileMetadata;
	CString mBaseName;
	CString mSplitSuffix;
	bool mIsSplitChannelFile = false;
};
