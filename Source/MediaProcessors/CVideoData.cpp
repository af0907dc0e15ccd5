/*
 * Holds one video record behind a private internals object: the first frame's time, four opaque
 * words, a frame count and the byte data. Copying is deleted, so each record owns its internals
 * alone. The accessors read and write the fields directly; only the word index is checked. reset
 * clears everything but the bytes.
 */
#include "CVideoData.h"

#include "CErrors.h"

class CVideoDataInternals {
public:
	CTimeInfo mTime{0.0f};
	// Four entries, matching kWordCount.
	UInt64 mWords[CVideoData::kWordCount] = {0, 0, 0, 0};
	// kNoFrameCount until a frame count is set.
	UInt32 mFrameCount = CVideoData::kNoFrameCount;
	CData mData;
};

CVideoData::CVideoData() : mInternals(new CVideoDataInternals) {}

CVideoData::~CVideoData() {
	delete mInternals;
}

const CTimeInfo& CVideoData::getTime() const {
	return mInternals->mTime;
}

void CVideoData::setTime(const CTimeInfo& time) {
	mInternals->mTime = time;
}

UInt64 CVideoData::getWord(UInt32 index) const {
	if (AssertFailIf(index >= kWordCount))
		return 0;
	return mInternals->mWords[index];
}

void CVideoData::setWord(UInt32 index, UInt64 value) {
	if (AssertFailIf(index >= kWordCount))
		return;
	mInternals->mWords[index] = value;
}

UInt32 CVideoData::getFrameCount() const {
	return mInternals->mFrameCount;
}

void CVideoData::setFrameCount(UInt32 frameCount) {
	mInternals->mFrameCount = frameCount;
}

CData& CVideoData::getData() {
	return mInternals->mData;
}

const CData& CVideoData::getData() const {
	return mInternals->mData;
}

void CVideoData::reset() {
	mInternals->mTime = CTimeInfo::kZero;
	for (UInt64& word : mInternals->mWords)
		word = 0;
	mInternals->mFrameCount = kNoFrameCount;
}
