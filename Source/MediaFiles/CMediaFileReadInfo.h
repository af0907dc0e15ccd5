// CMediaFileReadInfo: one readable file type of the media file registry: its
// type code and name, the proc that creates the reading media file of an
// identified file, and the names of the video codecs the type may hold. The
// registry owns it.
#pragma once

#include "CString.h"

class CFileMediaInfo;
class CFileX;
class CMediaFile;
class CMediaFileReadInfoInternals;

// A new reading media file for the identified file (owned by the caller), or
// null.
using CMediaFileReadCreateProc = CMediaFile* (*)(const CFileX& file, const CFileMediaInfo& fileMediaInfo);

// A video codec's name within a read type.
struct CMFRIDNameInfo {
	OSType mID = 0;
	CString mName;
};

class CMediaFileReadInfo {
public:
	CMediaFileReadInfo(OSType fileType, const CString& name, CMediaFileReadCreateProc createProc);
	CMediaFileReadInfo(const CMediaFileReadInfo&) = delete;
	CMediaFileReadInfo& operator=(const CMediaFileReadInfo&) = delete;
	~CMediaFileReadInfo();

	OSType getFileType() const;
	const CString& getName() const;
	CMediaFileReadCreateProc getCreateProc() const;

	void addVideoCodecName(OSType id, const CString& name);
	// The first name added for the id; "Unknown" when none was.
	const CString& getVideoCodecName(OSType id) const;
	// Whether a name was added for the id.
	bool hasVideoCodecName(OSType id) const;

private:
	CMediaFileReadInfoInternals* mInternals;
};
