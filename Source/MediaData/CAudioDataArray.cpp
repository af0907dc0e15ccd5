/*
 * Implements the array as an owning list of CAudioData buffers plus a pointer to the main buffer,
 * which is either null or one of the listed buffers. The constructor splits the byte budget
 * evenly, assignment rebuilds the list from deep copies, and reset and convertOffsetBinary8 pass
 * on to each buffer.
 */
#include "CAudioDataArray.h"

#include "CErrors.h"
#include "TArray.h"

class CAudioDataArrayInternals {
public:
	CTimeInfo mTime{0.0f};
	// The first buffer, also held by mAudioDatas.
	CAudioData* mMainAudioData = nullptr;
	TPtrArray<CAudioData*> mAudioDatas{true};
};

CAudioDataArray::CAudioDataArray(UInt32 bufferCount, UInt32 totalByteCount) : mInternals(new CAudioDataArrayInternals) {
	if (AssertFailIf((bufferCount == 0) || (totalByteCount == 0)))
		return;
	// Integer division: 3 buffers with a 1000-byte budget get 333 bytes each, leaving 1 byte
	// unallocated.
	UInt32 byteCount = totalByteCount / bufferCount;
	for (UInt32 i = 0; i < bufferCount; i++)
		mInternals->mAudioDatas.add(new CAudioData(byteCount));
	mInternals->mMainAudioData = mInternals->mAudioDatas.getFirst();
}

CAudioDataArray::~CAudioDataArray() {
	delete mInternals;
}

CAudioDataArray& CAudioDataArray::operator=(const CAudioDataArray& other) {
	if (this == &other)
		return *this;
	// Cleared before the buffers go, so it never points at a freed buffer; it is set again when
	// the other's main buffer is copied.
	mInternals->mMainAudioData = nullptr;
	mInternals->mAudioDatas.removeAll();
	for (CAudioData* audioData : other.mInternals->mAudioDatas) {
		// A new buffer of the same capacity owns its storage, so the assignment below copies the
		// bytes without reallocating.
		auto* copy = new CAudioData(audioData->getBufferByteCount());
		*copy = *audioData;
		mInternals->mAudioDatas.add(copy);
		if (audioData == other.mInternals->mMainAudioData)
			mInternals->mMainAudioData = copy;
	}
	return *this;
}

UInt32 CAudioDataArray::getCount() const {
	return mInternals->mAudioDatas.getCount();
}

CAudioData* CAudioDataArray::getAudioData(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mAudioDatas.getCount()))
		return nullptr;
	return mInternals->mAudioDatas.getAt(index);
}

CAudioData* CAudioDataArray::getMainAudioData() const {
	return mInternals->mMainAudioData;
}

const CTimeInfo& CAudioDataArray::getTime() const {
	return mInternals->mTime;
}

void CAudioDataArray::setTime(const CTimeInfo& time) {
	mInternals->mTime = time;
}

void CAudioDataArray::reset() {
	for (CAudioData* audioData : mInternals->mAudioDatas)
		audioData->reset();
}

void CAudioDataArray::convertOffsetBinary8() {
	for (CAudioData* audioData : mInternals->mAudioDatas)
		audioData->convertOffsetBinary8();
}
