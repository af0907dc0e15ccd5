// Encoded audio through the decoders of the codec registry, as media files
// hand it over: IMA ADPCM blocks and PCM frames of any channel count and bit
// depth a file header may state.
//
// Input: eight control bytes, then the encoded data. The first chooses the
// codec (bit 0 clear: IMA ADPCM, set: PCM) and whether the file gives a
// format chunk as magic cookie (bit 1); then the channel count, the bit depth
// (of PCM samples, or of IMA ADPCM codes in the format chunk), a buffer size
// byte, a 16-bit position and the format chunk's 16-bit block size (both
// little-endian). The track's duration is asked, every frame is read in
// order, and reads from positions follow. The frames read must be the frames
// the duration promised, each buffer stamped with its first frame.
#include "AudioCodecRegistrations.h"
#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CByteWriter.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "FuzzSupport.h"
#include "PlatformAudioCodecRegistrations.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "AudioCodecDecoding: %s\n", what);
	std::abort();
}

// The encoded data behind the decode callbacks.
struct SMemoryData {
	const std::uint8_t* mBytes;
	UInt64 mSize;
	CData mMagicCookie;
	UInt64 mPosition = 0;

	static SMemoryData& sData(void* userData) { return *static_cast<SMemoryData*>(userData); }
	static UInt64 sGetSize(void* userData) { return sData(userData).mSize; }
	static CData sGetMagicCookie(void* userData) { return sData(userData).mMagicCookie; }
	static UInt64 sGetPos(void* userData) { return sData(userData).mPosition; }
	static UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
		SMemoryData& data = sData(userData);
		SInt64 base = (whence == 1) ? SInt64(data.mPosition) : ((whence == 2) ? SInt64(data.mSize) : 0);
		if ((offset < 0) ? (-offset > base) : false)
			return kParamError;
		data.mPosition = UInt64(base + offset);
		return 0;
	}
	static UInt64 sRead(void* userData, CAudioData& audioData) {
		SMemoryData& data = sData(userData);
		if (data.mPosition >= data.mSize)
			return CAudioCodec::kEndOfDataError;
		UInt64 count = std::min<UInt64>(audioData.getBufferByteCount(), data.mSize - data.mPosition);
		std::memcpy(audioData.getData(), data.mBytes + data.mPosition, count);
		audioData.setUsedByteCount(UInt32(count));
		data.mPosition += count;
		return 0;
	}
};

constexpr size_t kControlByteCount = 8;

// A WAVE format chunk body of IMA ADPCM with the block size and code bits.
CData sFormatChunk(UInt16 channels, UInt16 blockAlign, UInt16 bits) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt16(0x0011);
	writer.writeUInt16(channels);
	writer.writeUInt32(44100);
	writer.writeUInt32(22000);
	writer.writeUInt16(blockAlign);
	writer.writeUInt16(bits);
	writer.writeUInt16(2);
	writer.writeUInt16(0);
	return writer.getData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	if (size < kControlByteCount)
		return 0;
	bool isPCM = (bytes[0] & 1) != 0;
	bool hasFormatChunk = (bytes[0] & 2) != 0;
	UInt16 channels = bytes[1];
	UInt8 bits = bytes[2];
	UInt32 bufferByteCount = 1 + UInt32(bytes[3]) * 37;
	UInt64 position = UInt64(bytes[4]) | (UInt64(bytes[5]) << 8);
	UInt16 blockAlign = UInt16(bytes[6] | (bytes[7] << 8));

	OSType codecID = isPCM ? OSType(CAudioTrackMediaInfo::kCodecTypeIDPCM) : CDVIIntelIMAADPCMAudioCodec::kCodecID;
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(codecID));
	sExpect(codec != nullptr, "no decoder registered");
	SMemoryData data{bytes + kControlByteCount, size - kControlByteCount,
	                 hasFormatChunk ? sFormatChunk(channels, blockAlign, bits) : CData()};
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = SMemoryData::sGetSize;
	callbacks.mSetPosProc = SMemoryData::sSetPos;
	callbacks.mGetPosProc = SMemoryData::sGetPos;
	callbacks.mReadProc = SMemoryData::sRead;
	callbacks.mGetMagicCookieProc = SMemoryData::sGetMagicCookie;
	callbacks.mUserData = &data;
	codec->setDecodeCallbacks(callbacks);

	CAudioTrackMediaInfo track(nullptr);
	track.setCodecTypeID(codecID);
	track.setChannels(channels);
	track.setBitDepth(isPCM ? bits : 4);
	track.setSampleRate(44100.0f);
	bool hasDuration = codec->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration |
	                                                            CAudioCodec::kGetAudioTrackMediaInfoBitRate) == 0;
	UInt64 duration = track.getDuration().getSampleCount();
	(void)track.getBitRate();

	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getDecodingAudioTrackMediaInfos(track);
	sExpect(formats.getCount() == 1, "not one decoded format");
	codec->setDecodingAudioTrackMediaInfo(*formats[0]);
	UInt32 frameByteCount = CAudioData::getBytesPerSample(formats[0]->getBitDepth()) * channels;

	// Every frame in order.
	CAudioData buffer(bufferByteCount);
	UInt64 frameCount = 0;
	UInt64 error = 0;
	// Each successful read either delivers a frame or was given a buffer too
	// small for one; the frames or the data bound the first kind.
	UInt64 readLimit = std::max(data.mSize, duration) + 2;
	for (UInt64 reads = 0; reads < readLimit; reads++) {
		error = codec->decode(buffer, kMediaReadRequestNext);
		if (error != 0)
			break;
		sExpect(buffer.getUsedByteCount() == UInt64(buffer.getFrameCount()) * frameByteCount,
		        "used bytes are not whole frames");
		sExpect(buffer.getTime().getSampleCount() == frameCount, "a buffer is stamped with another frame");
		if (buffer.getFrameCount() == 0)
			break;
		frameCount += buffer.getFrameCount();
	}
	if (!hasDuration || (frameByteCount == 0)) {
		sExpect(error != 0, "a format without channels or bits decoded");
		return 0;
	}
	if (buffer.getFrameCount() == 0 && error == 0)
		// The buffer holds no frame of this format.
		return 0;
	sExpect(error == CAudioCodec::kEndOfDataError, "decoding did not end at the end of the data");
	sExpect(frameCount == duration, "the frames read are not the frames of the duration");

	// Reads from positions: inside, at the last frame and at the end.
	for (UInt64 frame : {position % (duration + 1), duration - std::min<UInt64>(duration, 1), duration}) {
		CTimeInfo time(CTimeInfo::kFormatSamples, frame, 44100.0f);
		error = codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &time});
		if (frame >= duration) {
			sExpect(error == CAudioCodec::kEndOfDataError, "a read at the end gave frames");
			continue;
		}
		sExpect(error == 0, "a read from a position failed");
		sExpect(buffer.getTime().getSampleCount() == frame, "a read from a position is stamped with another frame");
		sExpect(buffer.getFrameCount() <= duration - frame, "a read from a position ran past the end");
		sExpect(buffer.getFrameCount() > 0, "a read from a position gave no frame");
	}
	return 0;
}
