/*
 * Holds one video codec's id, name and two format procs in a separately allocated internals
 * object, which the codec info creates in its constructor and deletes in its destructor. The
 * setters replace fields in place. isLegalFormat and makeLegalFormat forward to the stored procs
 * and pass the codec info itself along with the format.
 */
#include "CMediaFileWriteVideoCodecInfo.h"

#include "CErrors.h"

namespace {

// Default legality proc: every format passes until setIsLegalFormatProc replaces it.
bool sAlwaysLegal(const CMediaFileWriteVideoCodecInfo&, const CVideoTrackMediaInfo&) {
	return true;
}

// Default repair proc: it leaves the format untouched.
void sLeaveAsIs(const CMediaFileWriteVideoCodecInfo&, CVideoTrackMediaInfo&) {}

} // namespace

class CMediaFileWriteVideoCodecInfoInternals {
public:
	OSType mID = 0;
	CString mName;
	CMediaFileWriteVideoCodecInfo::IsLegalFormatProc mIsLegalFormatProc = sAlwaysLegal;
	CMediaFileWriteVideoCodecInfo::MakeLegalFormatProc mMakeLegalFormatProc = sLeaveAsIs;
};

CMediaFileWriteVideoCodecInfo::CMediaFileWriteVideoCodecInfo()
    : mInternals(new CMediaFileWriteVideoCodecInfoInternals) {}

CMediaFileWriteVideoCodecInfo::~CMediaFileWriteVideoCodecInfo() {
	delete mInternals;
}

OSType CMediaFileWriteVideoCodecInfo::getID() const {
	return mInternals->mID;
}

void CMediaFileWriteVideoCodecInfo::setID(OSType id) {
	mInternals->mID = id;
}

const CString& CMediaFileWriteVideoCodecInfo::getName() const {
	return mInternals->mName;
}

void CMediaFileWriteVideoCodecInfo::setName(const CString& name) {
	mInternals->mName = name;
}

void CMediaFileWriteVideoCodecInfo::setIsLegalFormatProc(IsLegalFormatProc proc) {
	mInternals->mIsLegalFormatProc = proc;
}

void CMediaFileWriteVideoCodecInfo::setMakeLegalFormatProc(MakeLegalFormatProc proc) {
	mInternals->mMakeLegalFormatProc = proc;
}

bool CMediaFileWriteVideoCodecInfo::isLegalFormat(const CVideoTrackMediaInfo& videoTrackMediaInfo) const {
	// The field starts as sAlwaysLegal, so it can be null only after
	// setIsLegalFormatProc(nullptr); the same holds for the repair proc below.
	if (AssertFailIfNil(mInternals->mIsLegalFormatProc))
		return false;
	return mInternals->mIsLegalFormatProc(*this, videoTrackMediaInfo);
}

void CMediaFileWriteVideoCodecInfo::makeLegalFormat(CVideoTrackMediaInfo& videoTrackMediaInfo) const {
	if (AssertFailIfNil(mInternals->mMakeLegalFormatProc))
		return;
	mInternals->mMakeLegalFormatProc(*this, videoTrackMediaInfo);
}
