/*
 * Holds one identifier's name, priority and identify proc behind a private internals object. Its
 * only action forwards each added file extension to the registry together with that proc and
 * priority.
 */
#include "CMediaFileIDInfo.h"

#include "CMediaFileRegistry.h"

class CMediaFileIDInfoInternals {
public:
	CMediaFileIDInfoInternals(const CString& name, SInt32 priority, CMediaFileIDProc idProc)
	    : mName(name), mPriority(priority), mIDProc(idProc) {}

	CString mName;
	SInt32 mPriority = 0;
	CMediaFileIDProc mIDProc = nullptr;
};

CMediaFileIDInfo::CMediaFileIDInfo(const CString& name, SInt32 priority, CMediaFileIDProc idProc)
    : mInternals(new CMediaFileIDInfoInternals(name, priority, idProc)) {}

CMediaFileIDInfo::~CMediaFileIDInfo() {
	delete mInternals;
}

const CString& CMediaFileIDInfo::getName() const {
	return mInternals->mName;
}

SInt32 CMediaFileIDInfo::getPriority() const {
	return mInternals->mPriority;
}

CMediaFileIDProc CMediaFileIDInfo::getIDProc() const {
	return mInternals->mIDProc;
}

void CMediaFileIDInfo::addExtension(const CString& extension) {
	// The extension is upper-cased here, so file names match it in any letter case.
	CMediaFileRegistry::addIDByExtension(mInternals->mIDProc, mInternals->mPriority, extension.getUppercase());
}
