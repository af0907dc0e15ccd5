// The AAC Low Delay settings record (presets and session documents carry it)
// as the platform converter codec applies it to the encoder, and the samples
// the encoder is given:
//
//     | layout | record length | record | samples... |
//
// layout: the low two bits pick the channels (1, 2, 6, 8), the next three
// the rate (22050, 24000, 32000, 44100, 48000, then 16000, which is
// refused); the samples are signed bytes, a frame of every channel at a
// time (the first 2048 bytes), scaled so that 64 is full scale and
// stretched by 37 so that a short input spans a few packets (values
// beyond full scale and silence included).
//
// The codec must encode whatever the record says (settings it rejects are
// reported and encoding goes on), write one packet at a time within the
// largest packet the converter states, and account for exactly the frames
// given. A refused rate must fail the encode and the finish alike.
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CTimeInfo.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr UInt16 kChannelCounts[] = {1, 2, 6, 8};
constexpr Float32 kSampleRates[] = {22050, 24000, 32000, 44100, 48000, 16000, 16000, 16000};
constexpr UInt32 kStretch = 37;
// Samples beyond these bytes are not used: longer inputs would only repeat
// what the packets already met, slowly.
constexpr std::size_t kMaximumSampleBytes = 2048;
// The largest packet of 6144 bits a channel.
constexpr UInt32 kMaximumPacketBytesPerChannel = 768;

struct SWrites {
	UInt64 mFrames = 0;
	UInt32 mLargest = 0;
	UInt32 mChannels = 0;
	bool mBadPacket = false;
};

UInt64 sWrite(void* userData, const CAudioData& audioData) {
	SWrites& writes = *static_cast<SWrites*>(userData);
	writes.mFrames += audioData.getFrameCount();
	writes.mLargest = std::max(writes.mLargest, audioData.getUsedByteCount());
	if ((audioData.getPacketCount() != 1) || (audioData.getUsedByteCount() == 0) ||
	    (audioData.getUsedByteCount() > kMaximumPacketBytesPerChannel * writes.mChannels))
		writes.mBadPacket = true;
	return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	sFuzzStart();
	if (size < 2)
		return 0;
	UInt16 channels = kChannelCounts[data[0] & 3];
	Float32 sampleRate = kSampleRates[(data[0] >> 2) & 7];
	std::size_t recordLength = std::min<std::size_t>(data[1], size - 2);
	CData record = sFuzzData(data + 2, recordLength);
	const std::uint8_t* samples = data + 2 + recordLength;
	std::size_t sampleBytes = std::min(size - 2 - recordLength, kMaximumSampleBytes);
	UInt32 frameCount = UInt32(sampleBytes / channels) * kStretch;

	auto codec = std::make_unique<CCoreAudioAudioCodec>(CCoreAudioAudioCodec::kCodecIDAACLowDelay);
	CAudioTrackMediaInfo destination(nullptr);
	destination.setCodecTypeID(CCoreAudioAudioCodec::kCodecIDAACLowDelay);
	destination.setSampleRate(sampleRate);
	destination.setChannels(channels);
	destination.setBitDepth(16);
	CAudioTrackMediaInfo* format = codec->getEncodingAudioTrackMediaInfos(destination)[0];
	codec->setEncodingAudioTrackMediaInfo(*format);
	codec->setCodecSettings(record);
	SWrites writes;
	writes.mChannels = channels;
	SAudioCodecEncodeCallbacks callbacks;
	callbacks.mWriteProc = sWrite;
	callbacks.mUserData = &writes;
	codec->setEncodeCallbacks(callbacks);

	// 32-bit floats, as the converter codec is fed for AAC.
	std::vector<float> interleaved(std::size_t(frameCount) * channels);
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt16 channel = 0; channel < channels; channel++)
			interleaved[(std::size_t(frame) * channels) + channel] =
			    float(std::int8_t(samples[((frame / kStretch) * channels) + channel])) / 64.0f;
	CTimeInfo duration(0.0f);
	UInt64 encodeError = 0;
	constexpr UInt32 kBufferFrames = 3000;
	for (UInt32 done = 0; (done < frameCount) && (encodeError == 0); done += kBufferFrames) {
		UInt32 frames = std::min(kBufferFrames, frameCount - done);
		CAudioData buffer(frames * channels * 4);
		std::memcpy(buffer.getData(), interleaved.data() + (std::size_t(done) * channels),
		            std::size_t(frames) * channels * 4);
		buffer.setUsedByteCount(frames * channels * 4);
		buffer.setFrameCount(frames);
		buffer.setPacketCount(frames);
		encodeError = codec->encode(buffer, duration);
	}
	UInt64 finishError = codec->finish(duration);
	bool refused = sampleRate == 16000;
	if (refused) {
		if ((frameCount > 0) && (encodeError == 0))
			std::abort();
		if (finishError == 0)
			std::abort();
		return 0;
	}
	if ((encodeError != 0) || (finishError != 0) || writes.mBadPacket || (writes.mFrames != frameCount))
		std::abort();
	CData cookie = codec->getMagicCookie();
	if (cookie.getLength() == 0)
		std::abort();
	return 0;
}
