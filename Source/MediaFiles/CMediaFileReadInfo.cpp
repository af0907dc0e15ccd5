/*
 * Holds one readable file type's code, name and create proc, along with a list of video codec
 * names keyed by id. Lookups scan that list in the order the names were added.
 */
#include "CMediaFileReadInfo.h"

#include "CMediaFileRegistry.h"

#include <vector>

class CMediaFileReadInfoInternals {
public:
	CMediaFileReadInfoInternals(OSType fileType, const CString& name, CMediaFileReadCreateProc createProc)
	    : mFileType(fileType), mName(name), mCreateProc(createProc) {}

	// Linear scan in order of addition: with a repeated id, the earlier name wins.
	const CMFRIDNameInfo* find(OSType id) const {
		for (const CMFRIDNameInfo& info : mVideoCodecNames)
			if (info.mID == id)
				return &info;
		return nullptr;
	}

	OSType mFileType = 0;
	CString mName;
	CMediaFileReadCreateProc mCreateProc = nullptr;
	std::vector<CMFRIDNameInfo> mVideoCodecNames;
};

CMediaFileReadInfo::CMediaFileReadInfo(OSType fileType, const CString& name, CMediaFileReadCreateProc createProc)
    : mInternals(new CMediaFileReadInfoInternals(fileType, name, createProc)) {}

CMediaFileReadInfo::~CMediaFileReadInfo() {
	delete mInternals;
}

OSType CMediaFileReadInfo::getFileType() const {
	return mInternals->mFileType;
}

const CString& CMediaFileReadInfo::getName() const {
	return mInternals->mName;
}

CMediaFileReadCreateProc CMediaFileReadInfo::getCreateProc() const {
	return mInternals->mCreateProc;
}

void CMediaFileReadInfo::addVideoCodecName(OSType id, const CString& name) {
	// Names are appended without a duplicate check.
	mInternals->mVideoCodecNames.push_back(CMFRIDNameInfo{id, name});
}

const CString& CMediaFileReadInfo::getVideoCodecName(OSType id) const {
	const CMFRIDNameInfo* info = mInternals->find(id);
	// A miss returns the registry's shared static name, so the returned reference stays valid
	// after this object is gone.
	return (info != nullptr) ? info->mName : CMediaFileRegistry::mUnknownName;
}

bool CMediaFileReadInfo::hasVideoCodecName(OSType id) const {
	return mInternals->find(id) != nullptr;
}
