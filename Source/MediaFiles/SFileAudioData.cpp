/*
 * Adapts an SFileAudioData record to the codec callback tables. Each callback casts its user data
 * back to the record. Decoding reports the run's length and configuration, seeks inside the run
 * and reads from it. Encoding appends the encoder's bytes and adds them to the data length. The
 * file's own position is the one state the callbacks share: seeks set it, and reads and writes
 * start from it and move it.
 */
#include "SFileAudioData.h"

#include "CAudioData.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFile.h"

#include <algorithm>

namespace {

UInt64 sGetDataSize(void* userData) {
	return static_cast<SFileAudioData*>(userData)->mDataLength;
}

CData sGetMagicCookie(void* userData) {
	return static_cast<SFileAudioData*>(userData)->mMagicCookie;
}

// The target is counted from the run's start and worked out in 128 bits, so a 64-bit position plus
// an offset cannot wrap. For example, with mDataStart 44 and mDataLength 1000, kSetPosFromEnd with
// offset 10 gives target 990 and file position 1034.
UInt64 sSetDataPosition(void* userData, SInt32 whence, SInt64 offset) {
	SFileAudioData& audioData = *static_cast<SFileAudioData*>(userData);
	__int128 target = 0;
	switch (whence) {
	case CAudioCodec::kSetPosFromStart:
		target = offset;
		break;
	case CAudioCodec::kSetPosFromCurrent:
		// The file position is made relative to the run: at file position 144 with start 44 this
		// is 100, and then the offset is added.
		target = __int128(audioData.mFile->getPos()) - __int128(audioData.mDataStart) + offset;
		break;
	case CAudioCodec::kSetPosFromEnd:
		target = __int128(audioData.mDataLength) - offset;
		break;
	default:
		return 0;
	}
	// A negative target is refused before the file moves.
	if (target < 0) {
		CReportError(kParamError, CString("seeking before the audio data of a file"));
		return kParamError;
	}
	// Past the end every read ends the data, as at the end itself.
	UInt64 position = audioData.mDataStart + UInt64(std::min<__int128>(target, audioData.mDataLength));
	return audioData.mFile->setPos(0, SInt64(position));
}

// Reads as many bytes as the buffer holds, cut at the run's end. For example, at position 1000
// with end 1044 and a 4096-byte buffer, 44 bytes are read. The used count is set to 0 first, so a
// refused or failed read leaves the buffer empty.
UInt64 sReadData(void* userData, CAudioData& buffer) {
	SFileAudioData& audioData = *static_cast<SFileAudioData*>(userData);
	buffer.setUsedByteCount(0);
	UInt64 end = audioData.mDataStart + audioData.mDataLength;
	UInt64 position = audioData.mFile->getPos();
	if ((position < audioData.mDataStart) || (position >= end))
		return CAudioCodec::kEndOfDataError;
	// The end minus the position is at least 1 here, and the result never exceeds the buffer's
	// byte count, so it fits in 32 bits.
	UInt32 count = UInt32(std::min<UInt64>(buffer.getBufferByteCount(), end - position));
	UInt64 error = audioData.mFile->readData(buffer.getData(), count);
	if (error != 0)
		return error;
	buffer.setUsedByteCount(count);
	return 0;
}

// Appends the encoded bytes; the data length counts them.
UInt64 sWriteData(void* userData, const CAudioData& buffer) {
	SFileAudioData& audioData = *static_cast<SFileAudioData*>(userData);
	UInt64 byteCount = buffer.getUsedByteCount();
	// Compares against the room that is left instead of adding the two, so the check cannot wrap.
	// The first test keeps the subtraction from going below zero. For example, a limit of
	// 0xFFFFFFFF with 0xFFFFFF00 bytes counted leaves 0xFF, so a 0x200-byte buffer is refused.
	if ((audioData.mDataLength > audioData.mMaximumDataLength) ||
	    (byteCount > (audioData.mMaximumDataLength - audioData.mDataLength))) {
		CReportError(CMediaFile::kMediaFileExceedsMaximumSizeError, CString("when writing audio data"));
		return CMediaFile::kMediaFileExceedsMaximumSizeError;
	}
	UInt64 error = audioData.mFile->write(buffer.getData(), byteCount);
	if (error != 0)
		return error;
	// The length grows only after the write succeeds.
	audioData.mDataLength += byteCount;
	return 0;
}

} // namespace

SAudioCodecDecodeCallbacks SFileAudioData::makeDecodeCallbacks() {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = sGetDataSize;
	callbacks.mGetMagicCookieProc = sGetMagicCookie;
	callbacks.mSetPosProc = sSetDataPosition;
	callbacks.mReadProc = sReadData;
	// The callbacks point at this record, so it must stay alive and in place for as long as the
	// codec uses them.
	callbacks.mUserData = this;
	return callbacks;
}

SAudioCodecEncodeCallbacks SFileAudioData::makeEncodeCallbacks() {
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mWriteProc = sWriteData;
	callbacks.mUserData = this;
	return callbacks;
}
