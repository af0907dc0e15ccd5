// The platform converter codec decoding tool-made streams through the decode
// callbacks of a media file: its registrations, the formats it offers, whole
// streams against ffmpeg, seeks to the nearest packet, track information of
// CBR and VBR formats, and the failures it reports.
#include "AudioCodecRegistrations.h"
#include "AudioConverter.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "PlatformAudioCodecRegistrations.h"

#include "../../../Platform/AudioConverter/SConverterFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CCoreAudioAudioCodecTests {

namespace {

// A track's encoded data in memory behind the decode callbacks, as a media
// file serves it: bytes, packet table and codec configuration.
class SMemoryTrack {
public:
	explicit SMemoryTrack(SEncodedStream stream) : mStream(std::move(stream)) {}

	SAudioCodecDecodeCallbacks getCallbacks() {
		SAudioCodecDecodeCallbacks callbacks;
		callbacks.mGetSizeProc = [](void* userData) -> UInt64 { return sTrack(userData).mStream.mData.size(); };
		callbacks.mGetMagicCookieProc = [](void* userData) {
			const std::vector<std::uint8_t>& cookie = sTrack(userData).mStream.mCookie;
			return CData(cookie.data(), UInt32(cookie.size()));
		};
		callbacks.mGetPacketLocationsProc = [](void* userData) {
			TNArray<SAudioPacketLocationInfo> locations;
			for (const SEncodedPacket& packet : sTrack(userData).mStream.mPackets)
				locations.add(SAudioPacketLocationInfo{packet.mFrameCount, packet.mByteCount, packet.mOffset});
			return locations;
		};
		callbacks.mSetPosProc = [](void* userData, SInt32 whence, SInt64 offset) -> UInt64 {
			SMemoryTrack& track = sTrack(userData);
			SInt64 base = (whence == CAudioCodec::kSetPosFromCurrent) ? SInt64(track.mPosition)
			              : (whence == CAudioCodec::kSetPosFromEnd)   ? SInt64(track.mStream.mData.size())
			                                                          : 0;
			if (base + offset < 0)
				return kParamError;
			track.mPosition = UInt64(base + offset);
			return 0;
		};
		callbacks.mGetPosProc = [](void* userData) -> UInt64 { return sTrack(userData).mPosition; };
		callbacks.mReadProc = [](void* userData, CAudioData& audioData) -> UInt64 {
			SMemoryTrack& track = sTrack(userData);
			if (track.mReadError != 0)
				return track.mReadError;
			const std::vector<std::uint8_t>& data = track.mStream.mData;
			if (track.mPosition >= data.size())
				return CAudioCodec::kEndOfDataError;
			UInt64 count = std::min<UInt64>(audioData.getBufferByteCount(), data.size() - track.mPosition);
			std::memcpy(audioData.getData(), data.data() + track.mPosition, count);
			audioData.setUsedByteCount(UInt32(count));
			track.mPosition += count;
			return 0;
		};
		callbacks.mUserData = this;
		return callbacks;
	}

	SEncodedStream mStream;
	UInt64 mPosition = 0;
	UInt64 mReadError = 0;

private:
	static SMemoryTrack& sTrack(void* userData) { return *static_cast<SMemoryTrack*>(userData); }
};

// The log lines and errors written while a test runs.
class SCodecLog {
public:
	static SCodecLog& shared() {
		static SCodecLog* sLog = [] {
			auto* log = new SCodecLog;
			sAddLogProc(
			    [](const CString& text, void* userData) { sAdd(text, static_cast<SCodecLog*>(userData)->mMessages); },
			    log);
			sAddErrorProc(
			    [](const CString& text, void* userData) { sAdd(text, static_cast<SCodecLog*>(userData)->mErrors); },
			    log);
			return log;
		}();
		return *sLog;
	}
	std::vector<std::string> mMessages;
	std::vector<std::string> mErrors;

private:
	static void sAdd(const CString& text, std::vector<std::string>& lines) {
		lines.push_back(sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars()));
	}
};

class CCoreAudioAudioCodecTest : public testing::Test {
public:
	void SetUp() override {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		SCodecLog::shared().mMessages.clear();
		SCodecLog::shared().mErrors.clear();
	}
};

// The source track a media file would describe.
std::unique_ptr<CAudioTrackMediaInfo> sSourceTrack(OSType codecID, const SEncodedStream& stream) {
	auto track = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	track->setCodecTypeID(codecID);
	track->setSampleRate(Float32(stream.mSampleRate));
	track->setChannels(UInt16(stream.mChannelCount));
	track->setBitDepth(16);
	return track;
}

// A decoder from the registry, fed by the track and set to the format it
// offers.
std::unique_ptr<CAudioCodec> sMakeDecoder(OSType codecID, SMemoryTrack& track) {
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(codecID));
	EXPECT_NE(codec, nullptr);
	if (!codec)
		return codec;
	codec->setDecodeCallbacks(track.getCallbacks());
	std::unique_ptr<CAudioTrackMediaInfo> source = sSourceTrack(codecID, track.mStream);
	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getDecodingAudioTrackMediaInfos(*source);
	EXPECT_EQ(formats.getCount(), 1u);
	codec->setDecodingAudioTrackMediaInfo(*formats[0]);
	return codec;
}

struct SDecoded {
	std::vector<float> mSamples;
	std::vector<UInt64> mTimes;
	UInt64 mError = 0;
};

// Decodes until the end (or an error), the first read as given.
SDecoded sDecodeRest(CAudioCodec& codec, UInt32 channelCount, const SMediaReadRequest& first,
                     UInt32 bufferFrames = 3000) {
	SDecoded decoded;
	CAudioData buffer(bufferFrames * 4 * channelCount);
	SMediaReadRequest request = first;
	for (int guard = 0; guard < 10000; guard++) {
		decoded.mError = codec.decode(buffer, request);
		request = kMediaReadRequestNext;
		if (decoded.mError != 0)
			break;
		EXPECT_EQ(buffer.getUsedByteCount(), buffer.getFrameCount() * 4 * channelCount);
		decoded.mTimes.push_back(buffer.getTime().getSampleCount());
		const float* samples = reinterpret_cast<const float*>(buffer.getData());
		decoded.mSamples.insert(decoded.mSamples.end(), samples, samples + (buffer.getUsedByteCount() / 4));
	}
	return decoded;
}

struct SCodecCase {
	const char* mName;
	OSType mCodecID;
	const char* mFixture;
	bool mADTS;
	// 0: bit-exact.
	float mTolerance;
};

const SCodecCase kCodecCases[] = {
    {"AppleLossless", sFourCharCode("alac"), "alac-stereo.caf", false, 0.0f},
    {"AppleLossless24Bit", sFourCharCode("alac"), "alac-24bit-mono.caf", false, 0.0f},
    {"IMA4Stereo", sFourCharCode("ima4"), "ima4-stereo.caf", false, 0.0f},
    {"IMA4Mono", sFourCharCode("ima4"), "ima4-mono.caf", false, 0.0f},
    {"ALaw", sFourCharCode("alaw"), "alaw-stereo.caf", false, 0.0f},
    {"ULaw", sFourCharCode("ulaw"), "ulaw-mono.caf", false, 0.0f},
    {"AACLowComplexity", sFourCharCode("mp4a"), "aac-stereo.aac", true, 1e-4f},
};

SEncodedStream sReadStream(const SCodecCase& codecCase) {
	std::string path = sConverterFixture(codecCase.mFixture);
	SEncodedStream stream = codecCase.mADTS ? sReadADTS(path) : sReadCAF(path);
	if (codecCase.mADTS) {
		// An MPEG-4 file hands out the ES descriptor that ffmpeg stored.
		std::string descriptor = sReadFile(sConverterFixture("aac-stereo.esds"));
		stream.mCookie.assign(descriptor.begin(), descriptor.end());
	}
	return stream;
}

class CCoreAudioAudioCodecDecodeTest : public CCoreAudioAudioCodecTest,
                                       public testing::WithParamInterface<SCodecCase> {};

TEST_P(CCoreAudioAudioCodecDecodeTest, TrackDecodesToWhatFFmpegDecodes) {
	const SCodecCase& codecCase = GetParam();
	SMemoryTrack track(sReadStream(codecCase));
	std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture(codecCase.mFixture));
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(codecCase.mCodecID, track);
	ASSERT_TRUE(codec);
	UInt32 channelCount = track.mStream.mChannelCount;
	SDecoded decoded = sDecodeRest(*codec, channelCount, kMediaReadRequestNext);
	EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
	ASSERT_EQ(decoded.mSamples.size(), expected.size());
	if (codecCase.mTolerance == 0.0f) {
		EXPECT_EQ(std::memcmp(decoded.mSamples.data(), expected.data(), expected.size() * 4), 0);
	} else {
		float worst = 0.0f;
		for (std::size_t i = 0; i < expected.size(); i++)
			worst = std::max(worst, std::abs(decoded.mSamples[i] - expected[i]));
		EXPECT_LE(worst, codecCase.mTolerance);
	}
	// Each buffer is stamped with the position of its first frame.
	for (std::size_t i = 0; i < decoded.mTimes.size(); i++)
		EXPECT_EQ(decoded.mTimes[i], UInt64(i) * 3000) << i;
	EXPECT_TRUE(SCodecLog::shared().mErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CCoreAudioAudioCodecDecodeTest, testing::ValuesIn(kCodecCases),
                         [](const testing::TestParamInfo<SCodecCase>& info) { return info.param.mName; });

struct SSeekCase {
	const char* mName;
	UInt64 mPosition;
	// The packet's first frame, where decoding restarts.
	UInt64 mStart;
};

// Apple Lossless packets of 4096 frames stand alone, so decoding from a
// packet gives exactly the frames of the whole decode from there.
const SSeekCase kAppleLosslessSeekCases[] = {
    {"Start", 0, 0},
    {"InTheFirstHalfOfAPacket", 2047, 0},
    {"HalfwayRoundsUp", 2048, 4096},
    {"JustAfterAPacketStart", 8292, 8192},
    {"LateInAPacket", 11192, 12288},
    {"TheLastPacket", 16384, 16384},
};

class CCoreAudioAudioCodecSeekTest : public CCoreAudioAudioCodecTest, public testing::WithParamInterface<SSeekCase> {};

TEST_P(CCoreAudioAudioCodecSeekTest, SeekLandsOnTheNearestPacket) {
	const SSeekCase& seekCase = GetParam();
	SMemoryTrack track(sReadCAF(sConverterFixture("alac-stereo.caf")));
	std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture("alac-stereo.caf"));
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("alac"), track);
	ASSERT_TRUE(codec);
	// Some reading first, so that the seek has state to drop.
	CAudioData buffer(5000 * 8);
	ASSERT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);

	CTimeInfo position(CTimeInfo::kFormatSamples, seekCase.mPosition, 44100.0f);
	SDecoded decoded = sDecodeRest(*codec, 2, {SMediaReadRequest::kModeFromPosition, &position});
	EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
	ASSERT_FALSE(decoded.mTimes.empty());
	EXPECT_EQ(decoded.mTimes[0], seekCase.mStart);
	ASSERT_EQ(decoded.mSamples.size(), expected.size() - (seekCase.mStart * 2));
	EXPECT_TRUE(std::equal(decoded.mSamples.begin(), decoded.mSamples.end(),
	                       expected.begin() + std::ptrdiff_t(seekCase.mStart * 2)));
}

INSTANTIATE_TEST_SUITE_P(AppleLossless, CCoreAudioAudioCodecSeekTest, testing::ValuesIn(kAppleLosslessSeekCases),
                         [](const testing::TestParamInfo<SSeekCase>& info) { return info.param.mName; });

TEST_F(CCoreAudioAudioCodecTest, SeekPastTheLastPacketEndsTheData) {
	SMemoryTrack track(sReadCAF(sConverterFixture("alac-stereo.caf")));
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("alac"), track);
	CTimeInfo position(CTimeInfo::kFormatSamples, 10 * 4096, 44100.0f);
	CAudioData buffer(4096 * 8);
	EXPECT_EQ(codec->decode(buffer, {SMediaReadRequest::kModeFromPosition, &position}), CAudioCodec::kEndOfDataError);
	EXPECT_EQ(buffer.getFrameCount(), 0u);
}

TEST_F(CCoreAudioAudioCodecTest, SeeksInAACAndIMA4LandOnTheNearestPacket) {
	// AAC: packets of 1024 frames; IMA4: packets of 64 frames. Their
	// decoders carry state from packet to packet, so the frames after a seek
	// only come close to those of the whole decode.
	struct SCase {
		const char* mName;
		OSType mCodecID;
		const char* mFixture;
		bool mADTS;
		UInt64 mPosition;
		UInt64 mStart;
		float mTolerance;
	};
	const SCase cases[] = {
	    {"AAC", sFourCharCode("mp4a"), "aac-stereo.aac", true, 1500, 1024, -1.0f},
	    {"AACRoundsUp", sFourCharCode("mp4a"), "aac-stereo.aac", true, 5000, 5120, -1.0f},
	    {"IMA4", sFourCharCode("ima4"), "ima4-stereo.caf", false, 100, 128, 0.01f},
	    {"IMA4RoundsDown", sFourCharCode("ima4"), "ima4-stereo.caf", false, 6431, 6400, 0.01f},
	};
	for (const SCase& seekCase : cases) {
		SCOPED_TRACE(seekCase.mName);
		SMemoryTrack track(sReadStream({seekCase.mName, seekCase.mCodecID, seekCase.mFixture, seekCase.mADTS, 0.0f}));
		std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture(seekCase.mFixture));
		std::unique_ptr<CAudioCodec> codec = sMakeDecoder(seekCase.mCodecID, track);
		ASSERT_TRUE(codec);
		CTimeInfo position(CTimeInfo::kFormatSamples, seekCase.mPosition, Float32(track.mStream.mSampleRate));
		SDecoded decoded = sDecodeRest(*codec, 2, {SMediaReadRequest::kModeFromPosition, &position});
		EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
		ASSERT_FALSE(decoded.mTimes.empty());
		EXPECT_EQ(decoded.mTimes[0], seekCase.mStart);
		ASSERT_EQ(decoded.mSamples.size(), expected.size() - (seekCase.mStart * 2));
		if (seekCase.mTolerance < 0.0f)
			continue;
		float worst = 0.0f;
		for (std::size_t i = 0; i < decoded.mSamples.size(); i++)
			worst = std::max(worst, std::abs(decoded.mSamples[i] - expected[i + (seekCase.mStart * 2)]));
		EXPECT_LE(worst, seekCase.mTolerance);
	}
}

TEST_F(CCoreAudioAudioCodecTest, APartialLastCBRPacketIsNotDelivered) {
	SEncodedStream stream = sReadCAF(sConverterFixture("ima4-stereo.caf"));
	std::vector<float> expected = sFFmpegDecodedFloats(sConverterFixture("ima4-stereo.caf"));
	stream.mData.erase(stream.mData.end() - 30, stream.mData.end());
	SMemoryTrack track(stream);
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("ima4"), track);
	SDecoded decoded = sDecodeRest(*codec, 2, kMediaReadRequestNext, 1000);
	EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
	std::size_t wholePackets = stream.mData.size() / 68;
	ASSERT_EQ(decoded.mSamples.size(), wholePackets * 64 * 2);
	EXPECT_TRUE(std::equal(decoded.mSamples.begin(), decoded.mSamples.end(), expected.begin()));
}

TEST_F(CCoreAudioAudioCodecTest, CBRTrackInformationCountsWholePackets) {
	SMemoryTrack track(sReadCAF(sConverterFixture("ima4-stereo.caf")));
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(sFourCharCode("ima4")));
	codec->setDecodeCallbacks(track.getCallbacks());
	std::unique_ptr<CAudioTrackMediaInfo> info = sSourceTrack(sFourCharCode("ima4"), track.mStream);
	ASSERT_EQ(codec->getAudioTrackMediaInfo(*info, CAudioCodec::kGetAudioTrackMediaInfoDuration |
	                                                   CAudioCodec::kGetAudioTrackMediaInfoBitRate),
	          0u);
	UInt64 byteCount = track.mStream.mData.size();
	UInt64 frameCount = 64 * (byteCount / 68);
	EXPECT_EQ(info->getDuration().getSampleCount(), frameCount);
	EXPECT_EQ(info->getDuration().getSampleRate(), 44100.0f);
	EXPECT_EQ(info->getBitRate(), UInt32(44100.0 * double(byteCount) * 8.0 / double(frameCount)));
}

TEST_F(CCoreAudioAudioCodecTest, VBRTrackInformationStaysUnset) {
	// Formats of variable packet size have no bytes per packet: the duration
	// and bit rate used to be divided by that zero. They are left as they
	// were, and the codec decodes afterwards at the chosen format.
	SMemoryTrack track(sReadCAF(sConverterFixture("alac-stereo.caf")));
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(sFourCharCode("alac")));
	codec->setDecodeCallbacks(track.getCallbacks());
	std::unique_ptr<CAudioTrackMediaInfo> info = sSourceTrack(sFourCharCode("alac"), track.mStream);
	info->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 12345, 44100.0f);
	info->setBitRate(777);
	ASSERT_EQ(codec->getAudioTrackMediaInfo(*info, CAudioCodec::kGetAudioTrackMediaInfoDuration |
	                                                   CAudioCodec::kGetAudioTrackMediaInfoBitRate),
	          0u);
	EXPECT_EQ(info->getDuration().getSampleCount(), 12345u);
	EXPECT_EQ(info->getBitRate(), 777u);

	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getDecodingAudioTrackMediaInfos(*info);
	codec->setDecodingAudioTrackMediaInfo(*formats[0]);
	SDecoded decoded = sDecodeRest(*codec, 2, kMediaReadRequestNext);
	EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
	EXPECT_EQ(decoded.mSamples.size(), sFFmpegDecodedFloats(sConverterFixture("alac-stereo.caf")).size());
}

TEST_F(CCoreAudioAudioCodecTest, OfferedFormatIsFloatAtTheSourcesRateAndChannels) {
	SEncodedStream stream = sReadCAF(sConverterFixture("ulaw-mono.caf"));
	std::unique_ptr<CAudioCodec> first(CAudioCodecRegistry::createDecoder(sFourCharCode("ulaw")));
	std::unique_ptr<CAudioCodec> second(CAudioCodecRegistry::createDecoder(sFourCharCode("alaw")));
	std::unique_ptr<CAudioTrackMediaInfo> mono = sSourceTrack(sFourCharCode("ulaw"), stream);
	CAudioTrackMediaInfo stereo(nullptr);
	stereo.setSampleRate(48000.0f);
	stereo.setChannels(CAudioTrackMediaInfo::kChannelsStereo);
	CAudioTrackMediaInfo* firstFormat = first->getDecodingAudioTrackMediaInfos(*mono)[0];
	CAudioTrackMediaInfo* secondFormat = second->getDecodingAudioTrackMediaInfos(stereo)[0];
	// Each codec hands out a format of its own.
	EXPECT_NE(firstFormat, secondFormat);
	EXPECT_EQ(firstFormat->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(firstFormat->getBitDepth(), 32u);
	EXPECT_TRUE(firstFormat->getDataIsInterleaved() || (firstFormat->getChannels() == 1));
	EXPECT_EQ(firstFormat->getSampleRate(false), 8000.0f);
	EXPECT_EQ(firstFormat->getChannels(), CAudioTrackMediaInfo::kChannelsMono);
	EXPECT_EQ(secondFormat->getSampleRate(false), 48000.0f);
	EXPECT_EQ(secondFormat->getChannels(), CAudioTrackMediaInfo::kChannelsStereo);
}

TEST_F(CCoreAudioAudioCodecTest, RegistryHoldsThePlatformCodecs) {
	struct SCase {
		OSType mCodecID;
		const char* mName;
		bool mEncodes;
	};
	const SCase cases[] = {
	    {sFourCharCode("mp4a"), "AAC Low Complexity", true},
	    {sFourCharCode("aacl"), "AAC Low Delay", true},
	    {sFourCharCode("alaw"), "ALaw 2:1", true},
	    {sFourCharCode("ima4"), "Apple IMA ADPCM 4:1", true},
	    {sFourCharCode("alac"), "Apple Lossless", true},
	    {CAudioCodecRegistry::getWAVEFormatCodecID(0x0055), "MP3 CBR", false},
	    {sFourCharCode(".mp3"), "MP3 VBR", false},
	    {sFourCharCode("QDM2"), "QDesign Music 2", false},
	    {sFourCharCode("Qclp"), "Qualcomm PureVoice\u2122", false},
	    {sFourCharCode("ulaw"), "\u00B5Law 2:1", true},
	};
	for (const SCase& codecCase : cases) {
		SCOPED_TRACE(codecCase.mName);
		EXPECT_EQ(CAudioCodecRegistry::getDecoderName(codecCase.mCodecID).getCString(CString::kEncodingUTF8).getChars(),
		          std::string(codecCase.mName));
		std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(codecCase.mCodecID));
		EXPECT_NE(dynamic_cast<CCoreAudioAudioCodec*>(codec.get()), nullptr);
		std::unique_ptr<CAudioCodecEncodingSettings> settings(
		    CAudioCodecRegistry::createEncodingSettings(codecCase.mCodecID));
		EXPECT_EQ(settings != nullptr, codecCase.mEncodes);
	}
	// AMR narrow-band is known to the set-up but has no codec.
	EXPECT_EQ(CAudioCodecRegistry::createDecoder(sFourCharCode("samr")), nullptr);
}

TEST_F(CCoreAudioAudioCodecTest, ConverterSetUpFailureLogsBothDescriptions) {
	SMemoryTrack track(sReadCAF(sConverterFixture("ima4-stereo.caf")));
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(sFourCharCode("ima4")));
	codec->setDecodeCallbacks(track.getCallbacks());
	// A format of 12-bit floats: no such output.
	CAudioTrackMediaInfo format(nullptr);
	format.setSampleRate(44100.0f);
	format.setBitDepth(12);
	codec->setDecodingAudioTrackMediaInfo(format);
	CAudioData buffer(4096);
	constexpr UInt64 kFormatNotSupported = sMakeOSStatusError(Platform::AudioConverter::kStatusFormatNotSupported);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kFormatNotSupported);
	const std::vector<std::string> kDescriptions = {
	    "Source ASBD:",
	    "\tSample Rate:        44100",
	    "\tFormat ID:          'ima4'",
	    "\tFormat Flags:       0x0",
	    "\tBytes per Packet:   0",
	    "\tFrames per Packet:  0",
	    "\tBytes per Frame:    0",
	    "\tChannels per Frame: 2",
	    "\tBits per Channel:   0",
	    "Destination ASBD:",
	    "\tSample Rate:        44100",
	    "\tFormat ID:          'lpcm'",
	    "\tFormat Flags:       0x9",
	    "\tBytes per Packet:   2",
	    "\tFrames per Packet:  1",
	    "\tBytes per Frame:    2",
	    "\tChannels per Frame: 2",
	    "\tBits per Channel:   12",
	};
	std::vector<std::string> expected = kDescriptions;
	// Once when the format was set, once more when decoding asked again.
	expected.insert(expected.end(), kDescriptions.begin(), kDescriptions.end());
	EXPECT_EQ(SCodecLog::shared().mMessages, expected);
}

TEST_F(CCoreAudioAudioCodecTest, UnknownCodecIDFailsTheSetUp) {
	SMemoryTrack track(sReadCAF(sConverterFixture("ima4-stereo.caf")));
	CCoreAudioAudioCodec codec(sFourCharCode("abcd"));
	codec.setDecodeCallbacks(track.getCallbacks());
	CAudioData buffer(4096);
	EXPECT_EQ(codec.decode(buffer, kMediaReadRequestNext), kParamError);
	EXPECT_EQ(SCodecLog::shared().mErrors.size(), 1u);
}

TEST_F(CCoreAudioAudioCodecTest, AnUnreadableCookieIsReported) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	stream.mCookie = {1, 2, 3};
	SMemoryTrack track(stream);
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("alac"), track);
	CAudioData buffer(4096 * 8);
	constexpr UInt64 kBadCookie = sMakeOSStatusError(Platform::AudioConverter::kStatusBadCookie);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kBadCookie);
	ASSERT_FALSE(SCodecLog::shared().mErrors.empty());
	EXPECT_NE(SCodecLog::shared().mErrors.back().find("setting decompression magic cookie"), std::string::npos);
}

TEST_F(CCoreAudioAudioCodecTest, FailuresAreNeverTheEndOfTheData) {
	// A converter that failed without handing out a frame used to answer
	// "end of data", so a damaged track read as a short one. Now the
	// failure comes back: the converter's status, or the callbacks' error
	// unchanged (also one whose low 32 bits are 0).
	struct SCase {
		const char* mName;
		std::size_t mDamagedPacket;
		UInt64 mReadError;
		UInt64 mExpected;
	};
	const SCase cases[] = {
	    {"DamagedPacket", 2, 0, sMakeOSStatusError(Platform::AudioConverter::kStatusBadPacket)},
	    {"ReadError", ~std::size_t(0), sMakeError(sFourCharCode("FILE"), SInt32(6)),
	     sMakeError(sFourCharCode("FILE"), SInt32(6))},
	    {"ReadErrorWithCodeZero", ~std::size_t(0), sMakeError(sFourCharCode("Atom"), SInt32(0)),
	     sMakeError(sFourCharCode("Atom"), SInt32(0))},
	};
	for (const SCase& failureCase : cases) {
		SCOPED_TRACE(failureCase.mName);
		SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
		if (failureCase.mDamagedPacket < stream.mPackets.size()) {
			// A channel pair that claims 2^32 - 1 frames.
			const std::uint8_t kDamage[] = {0x20, 0x00, 0x13, 0xFF, 0xFF, 0xFF, 0xFE};
			std::copy(std::begin(kDamage), std::end(kDamage),
			          stream.mData.begin() + std::ptrdiff_t(stream.mPackets[failureCase.mDamagedPacket].mOffset));
		}
		SMemoryTrack track(stream);
		std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("alac"), track);
		track.mReadError = failureCase.mReadError;
		SDecoded decoded = sDecodeRest(*codec, 2, kMediaReadRequestNext, 4096);
		EXPECT_EQ(decoded.mError, failureCase.mExpected);
	}
}

TEST_F(CCoreAudioAudioCodecTest, APacketLargerThanTheFormatAllowsIsRefused) {
	SEncodedStream stream = sReadCAF(sConverterFixture("alac-stereo.caf"));
	stream.mPackets[1].mByteCount = 0xFFFFFFF0;
	SMemoryTrack track(stream);
	std::unique_ptr<CAudioCodec> codec = sMakeDecoder(sFourCharCode("alac"), track);
	SDecoded decoded = sDecodeRest(*codec, 2, kMediaReadRequestNext, 4096);
	EXPECT_EQ(decoded.mError, kParamError);
	EXPECT_EQ(decoded.mSamples.size(), 4096u * 2);
}

// A whole file as the MP3 reader hands it to the codec: every byte, the
// frames to be found by the codec itself.
SEncodedStream sWholeFile(const char* fixture) {
	std::string bytes = sReadFile(sConverterFixture(fixture));
	SEncodedStream stream;
	stream.mData.assign(bytes.begin(), bytes.end());
	return stream;
}

// What ffmpeg decodes from an MPEG file with nothing trimmed: every frame as
// the platform's decoder gives it, the encoder's delay and padding included.
std::vector<float> sFFmpegUntrimmedFloats(const char* fixture) {
	std::string output;
	EXPECT_EQ(sRunTool({"ffmpeg", "-v", "error", "-flags2", "+skip_manual", "-i", sConverterFixture(fixture), "-f",
	                    "f32le", "-"},
	                   "", &output),
	          0);
	std::vector<float> samples(output.size() / 4);
	if (!samples.empty())
		std::memcpy(samples.data(), output.data(), samples.size() * 4);
	return samples;
}

TEST_F(CCoreAudioAudioCodecTest, PrepareForDecodeTellsMPEGStreamsByTheirFrames) {
	struct SCase {
		const char* mFixture;
		OSType mCodecID;
	};
	const OSType kCBR = CCoreAudioAudioCodec::kCodecIDMP3CBR;
	// A "Xing" tag frame with a table of contents makes a VBR stream; an
	// "Info" one does not.
	const SCase cases[] = {
	    {"mp3-vbr.mp3", CCoreAudioAudioCodec::kCodecIDMP3VBR},
	    {"mp3-stereo.mp3", kCBR},
	    {"mp3-ffmpeg-id3.mp3", kCBR},
	    {"mp2-stereo.mp2", kCBR},
	    {"alac-stereo.caf", 0},
	};
	for (const SCase& streamCase : cases) {
		SCOPED_TRACE(streamCase.mFixture);
		SMemoryTrack track(sWholeFile(streamCase.mFixture));
		// The MP3 reader asks a codec of either id.
		std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(kCBR));
		codec->setDecodeCallbacks(track.getCallbacks());
		EXPECT_EQ(codec->prepareForDecode(), streamCase.mCodecID);
	}
}

// What ffmpeg decodes from an MPEG file by default: without the frames that
// the encoder's tag (LAME's, also as ffmpeg writes it) states to be no audio.
std::vector<float> sFFmpegFloats(const char* fixture) {
	std::string output;
	EXPECT_EQ(sRunTool({"ffmpeg", "-v", "error", "-i", sConverterFixture(fixture), "-f", "f32le", "-"}, "", &output),
	          0);
	std::vector<float> samples(output.size() / 4);
	if (!samples.empty())
		std::memcpy(samples.data(), output.data(), samples.size() * 4);
	return samples;
}

struct SMPEGCase {
	const char* mName;
	const char* mFixture;
	OSType mCodecID;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt32 mBitRate;
	// The decoded frames before and after the audio: the delay of the
	// encoder's tag and the decoder's 529, the padding less 529; 0 without
	// such a tag.
	UInt64 mLeadingFrames;
	UInt64 mTrailingFrames;
};

const SMPEGCase kMPEGCases[] = {
    {"LAMEConstant", "mp3-stereo.mp3", CCoreAudioAudioCodec::kCodecIDMP3CBR, 44100.0f, 2, 128000, 0, 0},
    {"LAMEMono22050", "mp3-mono-22050.mp3", CCoreAudioAudioCodec::kCodecIDMP3CBR, 22050.0f, 1, 32000, 0, 0},
    // Tags of delay 576 and padding 1071 ("LAME3.100"), 1344 ("Lavf").
    {"LAMEVariable", "mp3-vbr.mp3", CCoreAudioAudioCodec::kCodecIDMP3VBR, 44100.0f, 2, 0, 576 + 529, 1071 - 529},
    {"FFmpegWithID3Tag", "mp3-ffmpeg-id3.mp3", CCoreAudioAudioCodec::kCodecIDMP3CBR, 32000.0f, 1, 96000, 576 + 529,
     1344 - 529},
    {"FFmpegLayerII", "mp2-stereo.mp2", CCoreAudioAudioCodec::kCodecIDMP3CBR, 48000.0f, 2, 192000, 0, 0},
};

class CCoreAudioAudioCodecMPEGTest : public CCoreAudioAudioCodecTest, public testing::WithParamInterface<SMPEGCase> {
public:
	// A decoder as the MP3 reader makes it: the stream examined, the track
	// completed from it, the offered format chosen.
	std::unique_ptr<CAudioCodec> makeDecoder(SMemoryTrack& track, CAudioTrackMediaInfo& info) {
		const SMPEGCase& mpegCase = GetParam();
		std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(mpegCase.mCodecID));
		codec->setDecodeCallbacks(track.getCallbacks());
		EXPECT_EQ(codec->prepareForDecode(), mpegCase.mCodecID);
		EXPECT_EQ(codec->getAudioTrackMediaInfo(info, 0x1F), 0u);
		codec->setDecodingAudioTrackMediaInfo(*codec->getDecodingAudioTrackMediaInfos(info)[0]);
		return codec;
	}
};

// The encoder's delay and padding used to be decoded as audio: a LAME file
// came out 1105 frames late and longer than its source. They are dropped
// now, as ffmpeg drops them, and the duration leaves them out.
TEST_P(CCoreAudioAudioCodecMPEGTest, StreamDecodesToWhatFFmpegDecodes) {
	const SMPEGCase& mpegCase = GetParam();
	SMemoryTrack track(sWholeFile(mpegCase.mFixture));
	CAudioTrackMediaInfo info(nullptr);
	std::unique_ptr<CAudioCodec> codec = makeDecoder(track, info);
	std::vector<float> expected = sFFmpegFloats(mpegCase.mFixture);
	EXPECT_EQ(sFFmpegUntrimmedFloats(mpegCase.mFixture).size(),
	          expected.size() + (mpegCase.mLeadingFrames + mpegCase.mTrailingFrames) * mpegCase.mChannels);
	EXPECT_EQ(info.getBitDepth(), 16u);
	EXPECT_EQ(info.getSampleRate(false), mpegCase.mSampleRate);
	EXPECT_EQ(info.getChannels(), mpegCase.mChannels);
	EXPECT_EQ(info.getDuration().getSampleCount(), expected.size() / mpegCase.mChannels);
	// A VBR stream's rate is that of its first frame: the tag frame's
	// successor, whatever it is.
	if (mpegCase.mBitRate != 0)
		EXPECT_EQ(info.getBitRate(), mpegCase.mBitRate);
	else
		EXPECT_GT(info.getBitRate(), 0u);

	SDecoded decoded = sDecodeRest(*codec, mpegCase.mChannels, kMediaReadRequestNext);
	EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
	ASSERT_EQ(decoded.mSamples.size(), expected.size());
	float worst = 0.0f;
	for (std::size_t i = 0; i < expected.size(); i++)
		worst = std::max(worst, std::abs(decoded.mSamples[i] - expected[i]));
	EXPECT_LE(worst, 1e-4f);
	EXPECT_TRUE(SCodecLog::shared().mErrors.empty());
}

TEST_P(CCoreAudioAudioCodecMPEGTest, SeekStartsAtAFrameNearThePosition) {
	// The stamp is the position asked for; the samples are those of a whole
	// frame near it. The first frames after the seek lack what the frames
	// before would have carried over (the overlap, and the bit reservoir of
	// layer III, which reaches up to 511 bytes back), so the comparison
	// starts five frames later.
	const SMPEGCase& mpegCase = GetParam();
	SMemoryTrack track(sWholeFile(mpegCase.mFixture));
	CAudioTrackMediaInfo info(nullptr);
	std::unique_ptr<CAudioCodec> codec = makeDecoder(track, info);
	// Every decoded frame, leading and trailing ones included.
	std::vector<float> expected = sFFmpegUntrimmedFloats(mpegCase.mFixture);
	UInt64 frameSize = (mpegCase.mSampleRate < 32000.0f) ? 576 : 1152;
	UInt64 channels = mpegCase.mChannels;
	UInt64 totalFrames = expected.size() / channels;
	UInt64 audioFrames = totalFrames - mpegCase.mLeadingFrames - mpegCase.mTrailingFrames;
	// From the start the audio begins after the leading frames; elsewhere
	// at a whole decoded frame near the position's.
	for (UInt64 position : {UInt64(0), audioFrames / 4 + 100}) {
		SCOPED_TRACE(position);
		CTimeInfo time(CTimeInfo::kFormatSamples, position, mpegCase.mSampleRate);
		SDecoded decoded = sDecodeRest(*codec, mpegCase.mChannels, {SMediaReadRequest::kModeFromPosition, &time});
		EXPECT_EQ(decoded.mError, CAudioCodec::kEndOfDataError);
		ASSERT_FALSE(decoded.mTimes.empty());
		EXPECT_EQ(decoded.mTimes[0], position);
		ASSERT_EQ(decoded.mSamples.size() % channels, 0u);
		UInt64 decodedFrames = decoded.mSamples.size() / channels;
		ASSERT_LE(decodedFrames + mpegCase.mTrailingFrames, totalFrames);
		UInt64 start = totalFrames - mpegCase.mTrailingFrames - decodedFrames;
		std::size_t skip = 0;
		if (position == 0)
			EXPECT_EQ(start, mpegCase.mLeadingFrames);
		else {
			EXPECT_EQ(start % frameSize, 0u);
			UInt64 target = position + mpegCase.mLeadingFrames;
			EXPECT_LE(start, target + 2 * frameSize);
			EXPECT_GE(start + 2 * frameSize, target);
			skip = std::size_t(5 * frameSize * channels);
		}
		ASSERT_GT(decoded.mSamples.size(), skip);
		float worst = 0.0f;
		for (std::size_t i = skip; i < decoded.mSamples.size(); i++)
			worst = std::max(worst, std::abs(decoded.mSamples[i] - expected[i + (start * channels)]));
		EXPECT_LE(worst, 1e-4f);
	}
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CCoreAudioAudioCodecMPEGTest, testing::ValuesIn(kMPEGCases),
                         [](const testing::TestParamInfo<SMPEGCase>& info) { return info.param.mName; });

TEST_F(CCoreAudioAudioCodecTest, MPEGTrackInformationWithoutPrepareComesFromTheStream) {
	// A codec of an MP3 id asked for the track's information before any
	// decoding used to give 'Core' '!imp'; its set-up now makes the frame
	// scanner and answers from the stream.
	SMemoryTrack track(sWholeFile("mp3-stereo.mp3"));
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(CCoreAudioAudioCodec::kCodecIDMP3CBR));
	codec->setDecodeCallbacks(track.getCallbacks());
	CAudioTrackMediaInfo info(nullptr);
	info.setSampleRate(44100.0f);
	ASSERT_EQ(codec->getAudioTrackMediaInfo(info, CAudioCodec::kGetAudioTrackMediaInfoDuration |
	                                                  CAudioCodec::kGetAudioTrackMediaInfoBitRate),
	          0u);
	EXPECT_EQ(info.getDuration().getSampleCount(), sFFmpegUntrimmedFloats("mp3-stereo.mp3").size() / 2);
	EXPECT_EQ(info.getBitRate(), 128000u);
}

TEST_F(CCoreAudioAudioCodecTest, DataWithoutMPEGFramesDecodesToNothing) {
	SMemoryTrack track(sWholeFile("alac-stereo.caf"));
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createDecoder(CCoreAudioAudioCodec::kCodecIDMP3CBR));
	codec->setDecodeCallbacks(track.getCallbacks());
	EXPECT_EQ(codec->prepareForDecode(), 0u);
	CAudioTrackMediaInfo format(nullptr);
	format.setSampleRate(44100.0f);
	codec->setDecodingAudioTrackMediaInfo(format);
	CAudioData buffer(4096 * 8);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), CAudioCodec::kEndOfDataError);
	EXPECT_EQ(buffer.getFrameCount(), 0u);
}

} // namespace
} // namespace CCoreAudioAudioCodecTests
