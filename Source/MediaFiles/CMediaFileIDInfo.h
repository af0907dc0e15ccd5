// CMediaFileIDInfo: one identifier of the media file registry: a format's
// identify proc with its name and priority (lower priorities are asked
// first). The registry owns it; the registrant adds the format's file
// extensions through it.
#pragma once

#include "CString.h"

class CFileMediaInfo;
class CFileX;
class CMediaFileIDInfoInternals;
class CMediaFileMetadata;

// Examines the file's content (the proc opens the file itself). On success it
// has set the file type id, the file settings and one track info per audio
// track, added the file's markers, regions and loops, and returns true; for a
// file that is not its format it returns false. What it fills on failure is
// thrown away by the registry.
using CMediaFileIDProc = bool (*)(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);

class CMediaFileIDInfo {
public:
	CMediaFileIDInfo(const CString& name, SInt32 priority, CMediaFileIDProc idProc);
	CMediaFileIDInfo(const CMediaFileIDInfo&) = delete;
	CMediaFileIDInfo& operator=(const CMediaFileIDInfo&) = delete;
	~CMediaFileIDInfo();

	const CString& getName() const;
	SInt32 getPriority() const;
	CMediaFileIDProc getIDProc() const;

	// Appends a by-extension record {this identifier's proc and priority, the
	// extension in upper case, without a dot} to the registry: a file whose
	// name ends with "." and the extension asks this identifier first.
	void addExtension(const CString& extension);

private:
	CMediaFileIDInfoInternals* mInternals;
};
