#include "CReportCapture.h"

namespace {

// A report belongs to the thread that made it: a capture on the main thread
// must not gather what the playback thread reports meanwhile.
thread_local CReportCapture* sInnermostCapture = nullptr;

// Bounds what one capture keeps: a damaged file may report at every frame.
constexpr std::size_t kMaximumTexts = 50;

} // namespace

CReportCapture::CReportCapture() : mOuter(sInnermostCapture) {
	sInnermostCapture = this;
}

CReportCapture::~CReportCapture() {
	// Captures end in the reverse order of their making (they are scoped).
	sInnermostCapture = mOuter;
}

void CReportCapture::clear() {
	mTexts.clear();
	mHasErrors = false;
	mDamage = CString();
}

void CReportCapture::addText(const CString& text, bool isError) {
	mHasErrors = mHasErrors || isError;
	if (mTexts.size() < kMaximumTexts)
		mTexts.push_back(text);
}

void CReportCapture::noteDamage(const CString& plainReason) {
	if (mDamage.getLength() == 0)
		mDamage = plainReason;
}

CReportCapture* sGetReportCapture() {
	return sInnermostCapture;
}

bool sIsReportCaptured() {
	return sInnermostCapture != nullptr;
}

void sNoteDamagedData(const CString& plainReason) {
	if (sInnermostCapture != nullptr)
		sInnermostCapture->noteDamage(plainReason);
}
