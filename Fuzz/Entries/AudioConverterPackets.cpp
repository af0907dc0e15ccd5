// Encoded packets through the platform converter codec and its converter:
// the first byte chooses the codec, the next two the channel count and the
// sample rate, then come the codec configuration and the packets:
//
//     | codec | channels | rate | UInt16 cookie length | cookie | packets... |
//     packet: UInt16 length (big-endian), its bytes
//
// The codec decodes the whole track as a media file hands it over (bytes,
// packet table, configuration), then seeks and decodes again. MPEG audio,
// whose packets the codec finds by frame headers, goes to the converter
// directly, one packet at a time.
#include "AudioConverter.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Pairs the codec's ID with the converter's format ID. The format ID is used only by the converter
// path and to choose MPEG audio.
struct SFuzzCodec {
	OSType mCodecID;
	std::uint32_t mFormatID;
};

// Indexed by data[0] % 9; the last entry is the only one sent to the converter.
constexpr SFuzzCodec kCodecs[] = {
    {CCoreAudioAudioCodec::kCodecIDAACLowComplexity, Platform::AudioFormat::kAAC},
    {CCoreAudioAudioCodec::kCodecIDAACLowDelay, Platform::AudioFormat::kAACLowDelay},
    {CCoreAudioAudioCodec::kCodecIDAppleLossless, Platform::AudioFormat::kAppleLossless},
    {CCoreAudioAudioCodec::kCodecIDALaw, Platform::AudioFormat::kALaw},
    {CCoreAudioAudioCodec::kCodecIDULaw, Platform::AudioFormat::kULaw},
    {CCoreAudioAudioCodec::kCodecIDIMA4, Platform::AudioFormat::kIMA4},
    {CCoreAudioAudioCodec::kCodecIDQDesign2, Platform::AudioFormat::kQDesign2},
    {CCoreAudioAudioCodec::kCodecIDQCELP, Platform::AudioFormat::kQCELP},
    {CCoreAudioAudioCodec::kCodecIDMP3VBR, Platform::AudioFormat::kMPEGAudio},
};

// The low three bits of data[2] pick the rate and the remaining bits set the seek frame. For
// example, 45 gives 45 % 8 = 5, which is 44100, and 45 >> 3 = 5, which is frame 5000.
constexpr Float32 kSampleRates[] = {8000.0f, 11025.0f, 16000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f};

// Bounds on the work one input makes.
constexpr int kMaxDecodeCalls = 64;
// Buffers hold this many frames of 32-bit floats per channel, and the converter is asked for this
// many packets per fill.
constexpr std::uint32_t kBufferFrames = 2048;

// A packet entry's offset indexes mData, where all packets lie back to back. mPosition is the read
// position the codec callbacks move.
struct STrack {
	std::vector<std::uint8_t> mCookie;
	std::vector<std::uint8_t> mData;
	std::vector<SAudioPacketLocationInfo> mPackets;
	UInt64 mPosition = 0;
};

STrack& sTrack(void* userData) {
	return *static_cast<STrack*>(userData);
}

// The lambdas capture nothing, so they convert to plain function pointers. The track reaches them
// through mUserData and must outlive the codec.
SAudioCodecDecodeCallbacks sCallbacks(STrack& track) {
	SAudioCodecDecodeCallbacks callbacks;
	callbacks.mGetSizeProc = [](void* userData) -> UInt64 { return sTrack(userData).mData.size(); };
	callbacks.mGetMagicCookieProc = [](void* userData) {
		return CData(sTrack(userData).mCookie.data(), UInt32(sTrack(userData).mCookie.size()));
	};
	callbacks.mGetPacketLocationsProc = [](void* userData) {
		TNArray<SAudioPacketLocationInfo> locations;
		for (const SAudioPacketLocationInfo& packet : sTrack(userData).mPackets)
			locations.add(packet);
		return locations;
	};
	// Positions are measured from the current position, from the end, or otherwise from the start.
	// A sum that would overflow or fall below zero is refused; for example, base 10 with offset
	// -11 returns kParamError. A position past the end is allowed and later reads as end of data.
	callbacks.mSetPosProc = [](void* userData, SInt32 whence, SInt64 offset) -> UInt64 {
		STrack& track = sTrack(userData);
		SInt64 base = (whence == CAudioCodec::kSetPosFromCurrent) ? SInt64(track.mPosition)
		              : (whence == CAudioCodec::kSetPosFromEnd)   ? SInt64(track.mData.size())
		                                                          : 0;
		if ((offset > 0) ? (base > INT64_MAX - offset) : (base + offset < 0))
			return kParamError;
		track.mPosition = UInt64(base + offset);
		return 0;
	};
	callbacks.mGetPosProc = [](void* userData) -> UInt64 { return sTrack(userData).mPosition; };
	// Copies at most the buffer's byte count from the current position and advances it. At or past
	// the end it returns kEndOfDataError.
	callbacks.mReadProc = [](void* userData, CAudioData& audioData) -> UInt64 {
		STrack& track = sTrack(userData);
		if (track.mPosition >= track.mData.size())
			return CAudioCodec::kEndOfDataError;
		UInt64 count = std::min<UInt64>(audioData.getBufferByteCount(), track.mData.size() - track.mPosition);
		std::memcpy(audioData.getData(), track.mData.data() + track.mPosition, count);
		audioData.setUsedByteCount(UInt32(count));
		track.mPosition += count;
		return 0;
	};
	callbacks.mUserData = &track;
	return callbacks;
}

void sDecodeWithCodec(const SFuzzCodec& fuzzCodec, STrack& track, UInt16 channels, Float32 sampleRate,
                      UInt64 seekPosition) {
	CCoreAudioAudioCodec codec(fuzzCodec.mCodecID);
	codec.setDecodeCallbacks(sCallbacks(track));
	CAudioTrackMediaInfo source(nullptr);
	source.setCodecTypeID(fuzzCodec.mCodecID);
	source.setSampleRate(sampleRate);
	source.setChannels(channels);
	// The duration and bit rate are asked of a copy, so the formats are chosen from the source as
	// it was built.
	CAudioTrackMediaInfo probe(nullptr);
	probe = source;
	(void)codec.getAudioTrackMediaInfo(probe, CAudioCodec::kGetAudioTrackMediaInfoDuration |
	                                              CAudioCodec::kGetAudioTrackMediaInfoBitRate);
	codec.setDecodingAudioTrackMediaInfo(*codec.getDecodingAudioTrackMediaInfos(source)[0]);

	CAudioData buffer(kBufferFrames * 4 * channels);
	SMediaReadRequest request = kMediaReadRequestNext;
	// Stops at the first nonzero result, whether that is the end of the data or a failure, or
	// after 64 calls.
	for (int call = 0; call < kMaxDecodeCalls; call++) {
		if (codec.decode(buffer, request) != 0)
			break;
		request = kMediaReadRequestNext;
	}
	CTimeInfo position(CTimeInfo::kFormatSamples, seekPosition, sampleRate);
	// Only the first of these at most four reads seeks; the rest continue from there.
	request = {SMediaReadRequest::kModeFromPosition, &position};
	for (int call = 0; call < 4; call++) {
		if (codec.decode(buffer, request) != 0)
			break;
		request = kMediaReadRequestNext;
	}
}

// Keeps the packet description in the feeder so that the pointer handed back by the input
// procedure stays valid after that procedure returns.
struct SFeeder {
	const STrack* mTrack = nullptr;
	std::size_t mNext = 0;
	Platform::AudioPacketDescription mDescription;
};

void sDecodeWithConverter(const SFuzzCodec& fuzzCodec, const STrack& track, UInt16 channels, Float32 sampleRate) {
	Platform::AudioStreamDescription input;
	input.mFormatID = fuzzCodec.mFormatID;
	input.mSampleRate = sampleRate;
	input.mChannelsPerFrame = channels;
	Platform::AudioStreamDescription output;
	output.mFormatID = Platform::AudioFormat::kLinearPCM;
	output.mFormatFlags = Platform::AudioFormatFlags::kFloat | Platform::AudioFormatFlags::kPacked;
	output.mSampleRate = sampleRate;
	output.mChannelsPerFrame = channels;
	output.mBitsPerChannel = 32;
	std::unique_ptr<Platform::AudioConverter> converter;
	if (Platform::AudioConverter::create(input, output, converter) != 0)
		return;
	// A cookie is set only when the input gave one, and a refused cookie ends this path.
	if (!track.mCookie.empty() && (converter->setDecompressionCookie(track.mCookie.data(), track.mCookie.size()) != 0))
		return;
	SFeeder feeder;
	feeder.mTrack = &track;
	// Hands the converter one packet per call. Setting packetCount to 0 with status 0 tells it the
	// input is used up.
	auto proc = [](Platform::AudioConverter&, std::uint32_t& packetCount, Platform::AudioBuffer& buffer,
	               const Platform::AudioPacketDescription** descriptions,
	               void* userData) -> Platform::AudioConverter::Status {
		SFeeder& self = *static_cast<SFeeder*>(userData);
		packetCount = 0;
		if (self.mNext >= self.mTrack->mPackets.size())
			return 0;
		const SAudioPacketLocationInfo& packet = self.mTrack->mPackets[self.mNext++];
		packetCount = 1;
		// The buffer field is not const, hence the cast; the converter is given a pointer into the
		// track's bytes, not a copy.
		buffer.mData = const_cast<std::uint8_t*>(self.mTrack->mData.data() + packet.mByteOffset);
		buffer.mByteSize = packet.mByteCount;
		self.mDescription = {0, 0, packet.mByteCount};
		if (descriptions != nullptr)
			*descriptions = &self.mDescription;
		return 0;
	};
	std::vector<std::uint8_t> bytes(kBufferFrames * 4 * channels);
	// Each fill asks for up to kBufferFrames packets into the same byte buffer, stopping on an
	// error or when nothing more comes out.
	for (int call = 0; call < kMaxDecodeCalls; call++) {
		std::uint32_t packetCount = kBufferFrames;
		Platform::AudioBuffer buffer{channels, std::uint32_t(bytes.size()), bytes.data()};
		if ((converter->fill(proc, &feeder, packetCount, buffer, nullptr) != 0) || (packetCount == 0))
			break;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	sFuzzStart();
	if (size < 5)
		return 0;
	const SFuzzCodec& fuzzCodec = kCodecs[data[0] % std::size(kCodecs)];
	UInt16 channels = UInt16(1 + (data[1] % 8));
	Float32 sampleRate = kSampleRates[data[2] % std::size(kSampleRates)];
	UInt64 seekPosition = UInt64(data[2] >> 3) * 1000;
	// The big-endian cookie length is clipped to the bytes left. For example, 0x01 0x00 asks for
	// 256, but a 100-byte input gives 95.
	std::size_t cookieLength = std::min<std::size_t>((std::size_t(data[3]) << 8) | data[4], size - 5);

	STrack track;
	track.mCookie.assign(data + 5, data + 5 + cookieLength);
	std::size_t at = 5 + cookieLength;
	// A packet needs its two length bytes. Its length is clipped to what remains, so the last
	// packet may be short and a single trailing byte is dropped. The offset is taken before the
	// insert so that it points at the packet's first byte.
	while (at + 2 <= size) {
		std::size_t length = std::min<std::size_t>((std::size_t(data[at]) << 8) | data[at + 1], size - at - 2);
		at += 2;
		track.mPackets.push_back({1024, UInt32(length), track.mData.size()});
		track.mData.insert(track.mData.end(), data + at, data + at + length);
		at += length;
	}

	if (fuzzCodec.mFormatID == Platform::AudioFormat::kMPEGAudio)
		sDecodeWithConverter(fuzzCodec, track, channels, sampleRate);
	else
		sDecodeWithCodec(fuzzCodec, track, channels, sampleRate, seekPosition);
	return 0;
}
