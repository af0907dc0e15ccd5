// The MP3 encoder: its registration and encoding settings, make-legal and
// the bit-rate menus, the input format it takes, the stream it writes
// (frame headers for the stereo mode and flags, the tag frame written over
// the first frame for every method), its failures, and ffmpeg, ffprobe and
// lame --decode as the judges of what it writes.
#include "AudioCodecRegistrations.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CLAMEAudioCodec.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CMediaInfoBitrateInfo.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SCodecTestSupport.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CLAMEAudioCodecTests {

namespace {

// Two different tones, left and right (or the left alone for mono).
std::vector<SInt16> sTone(UInt32 frameCount, UInt32 channelCount, Float32 sampleRate) {
	std::vector<SInt16> samples;
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			Float64 frequency = (channel == 0) ? 440.0 : 660.0;
			samples.push_back(SInt16(8000.0 * std::sin(2.0 * std::numbers::pi * frequency * frame / sampleRate)));
		}
	return samples;
}

struct SEncoded {
	SMemoryCodecStream mStream;
	UInt64 mEncodeError = 0;
	UInt64 mFinishError = 0;
	CTimeInfo mDuration{0.0f};
};

// Encodes the tone in buffers of bufferFrames through a codec made by the
// registry, then finishes.
void sEncode(SEncoded& encoded, const CLAMEAudioCodecEncodingSettings& settings, UInt16 channels, Float32 sampleRate,
             UInt32 frameCount, UInt32 bufferFrames = 4096) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createEncoder(CLAMEAudioCodec::kCodecID));
	ASSERT_NE(codec, nullptr);
	codec->setEncodeCallbacks(encoded.mStream.getEncodeCallbacks());
	codec->setCodecSettings(settings.getData());
	CAudioTrackMediaInfo destination(nullptr);
	destination.setCodecTypeID(CLAMEAudioCodec::kCodecID);
	destination.setChannels(channels);
	destination.setSampleRate(sampleRate);
	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getEncodingAudioTrackMediaInfos(destination);
	ASSERT_EQ(formats.getCount(), 1u);
	codec->setEncodingAudioTrackMediaInfo(*formats[0]);

	std::vector<SInt16> samples = sTone(frameCount, channels, sampleRate);
	for (UInt32 first = 0; first < frameCount; first += bufferFrames) {
		UInt32 count = std::min(bufferFrames, frameCount - first);
		std::vector<UInt8> bytes =
		    sSampleBytes(std::vector<SInt16>(samples.begin() + std::ptrdiff_t(first) * channels,
		                                     samples.begin() + std::ptrdiff_t(first + count) * channels));
		CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), count, count);
		encoded.mEncodeError = codec->encode(buffer, encoded.mDuration);
		if (encoded.mEncodeError != 0)
			return;
	}
	encoded.mFinishError = codec->finish(encoded.mDuration);
}

std::string sWriteMP3(const std::vector<UInt8>& bytes, const std::string& name) {
	std::string path = sFreshTestFolder() + "/" + name;
	sWriteFile(path, std::string(bytes.begin(), bytes.end()));
	return path;
}

// The fields of the MPEG audio header at the offset.
struct SFrameHeader {
	bool mValid = false;
	UInt32 mVersionBits = 0;
	UInt32 mBitRateIndex = 0;
	UInt32 mChannelMode = 0;
	bool mCopyright = false;
	bool mOriginal = false;
};

SFrameHeader sFrameHeader(const std::vector<UInt8>& bytes, size_t offset) {
	SFrameHeader header;
	if (bytes.size() < offset + 4)
		return header;
	CByteCursor cursor(bytes.data() + offset, 4, CByteCursor::kBigEndian);
	UInt32 word = cursor.readUInt32();
	header.mValid = (word & 0xFFE00000) == 0xFFE00000;
	header.mVersionBits = (word >> 19) & 3;
	header.mBitRateIndex = (word >> 12) & 15;
	header.mChannelMode = (word >> 6) & 3;
	header.mCopyright = ((word >> 3) & 1) != 0;
	header.mOriginal = ((word >> 2) & 1) != 0;
	return header;
}

// Where a text lies in the first frame (the tag frame); npos when not there.
size_t sFindInFirstFrame(const std::vector<UInt8>& bytes, const std::string& text) {
	std::string head(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<size_t>(bytes.size(), 400)));
	return head.find(text);
}

// ffprobe's answer for a stream entry ("duration", "tag:encoder").
std::string sFFprobeStreamEntry(const std::string& path, const std::string& entry) {
	std::string output;
	std::string wanted = (entry.rfind("tag:", 0) == 0) ? "stream_tags=" + entry.substr(4) : "stream=" + entry;
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", wanted, "-of",
	                    "default=noprint_wrappers=1:nokey=1", path},
	                   "", &output),
	          0);
	while (!output.empty() && ((output.back() == '\n') || (output.back() == '\r')))
		output.pop_back();
	return output;
}

CLAMEAudioCodecEncodingSettings sMethod(UInt32 method, UInt32 bitRate) {
	CLAMEAudioCodecEncodingSettings settings;
	settings.mMethod = method;
	settings.mBitRate = bitRate;
	return settings;
}

} // namespace

using CLAMEAudioCodecTest = SCodecTest;

TEST_F(CLAMEAudioCodecTest, RegistersAsEncoderWithItsSettingsAndErrorTexts) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	EXPECT_EQ(sUTF8(CAudioCodecRegistry::getEncoderName(CLAMEAudioCodec::kCodecID)), "L.A.M.E. (Mono, Stereo)");
	EXPECT_EQ(CAudioCodecRegistry::createDecoder(CLAMEAudioCodec::kCodecID), nullptr);
	std::unique_ptr<CAudioCodec> encoder(CAudioCodecRegistry::createEncoder(CLAMEAudioCodec::kCodecID));
	EXPECT_NE(dynamic_cast<CLAMEAudioCodec*>(encoder.get()), nullptr);

	EXPECT_EQ(sUTF8(sGetErrorDescription(CLAMEAudioCodec::kCantStartError)), "Can't Start LAME Error");
	EXPECT_EQ(sUTF8(sGetErrorDescription(CLAMEAudioCodec::kBufferTooSmallError)), "Buffer Too Small Error");
	EXPECT_EQ(sUTF8(sGetErrorDescription(CLAMEAudioCodec::kMallocError)), "LAME malloc Error");
	EXPECT_EQ(sUTF8(sGetErrorDescription(CLAMEAudioCodec::kPsychoacousticsError)), "LAME Psychoacoustics Error");

	std::unique_ptr<CAudioCodecEncodingSettings> settings(
	    CAudioCodecRegistry::createEncodingSettings(CLAMEAudioCodec::kCodecID));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(settings->mSettingsUIProc, &runLAMEAudioCodecUI);
	EXPECT_TRUE(settings->mSupportsUnchangedSampleRate);
	EXPECT_FALSE(settings->mSupportsOtherSampleRate);
	EXPECT_FALSE(settings->mSupportsPullUpPullDownSampleRates);
	EXPECT_FALSE(settings->mSupportsSampleRatesAbove64k);
	EXPECT_FALSE(settings->mSupportsUnchangedBits);
	EXPECT_TRUE(settings->mSupportsUnchangedChannels);
	std::vector<Float32> rates;
	for (UInt32 index = 0; index < settings->getSampleRateCount(); index++)
		rates.push_back(settings->getSampleRateAtIndex(index));
	EXPECT_EQ(rates, (std::vector<Float32>{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}));
	ASSERT_EQ(settings->getBitsCount(), 1u);
	CString bitsText;
	EXPECT_EQ(settings->getBitsAtIndex(0, &bitsText), 32);
	EXPECT_EQ(sUTF8(bitsText), "n/a");
	ASSERT_EQ(settings->getChannelMapCount(), 2u);
	EXPECT_EQ(settings->getChannelMapAtIndex(0), 1);
	EXPECT_EQ(settings->getChannelMapAtIndex(1), 2);
	// More channels are refused before anything is written, in words that
	// name what the encoder writes.
	EXPECT_TRUE(settings->mWritesListedChannelCountsOnly);
	EXPECT_EQ(sUTF8(settings->getWrittenName()), "MP3");
	EXPECT_EQ(sUTF8(settings->getListedChannelCountsText()), "mono and stereo");
	EXPECT_TRUE(settings->writesChannelCount(2));
	EXPECT_FALSE(settings->writesChannelCount(6));
}

namespace {

struct SMakeLegalCase {
	const char* mName;
	Float32 mSampleRate;
	UInt32 mBitRate;
	UInt32 mMinimum;
	UInt32 mMaximum;
	Float32 mExpectedSampleRate;
	UInt32 mExpectedBitRate;
	UInt32 mExpectedMinimum;
	UInt32 mExpectedMaximum;
};

const SMakeLegalCase kMakeLegalCases[] = {
    {"96000To48000", 96000, 128, 0, 0, 48000, 128, 0, 0},
    {"47999To44100", 47999, 128, 0, 0, 44100, 128, 0, 0},
    {"11025Stays", 11025, 128, 0, 0, 11025, 128, 0, 0},
    {"11000To8000", 11000, 128, 0, 0, 8000, 128, 0, 0},
    {"44100Without144", 44100, 144, 144, 144, 44100, 160, 128, 160},
    {"48000From8Up", 48000, 8, 16, 24, 48000, 32, 32, 32},
    {"32000MinimumNoneStays", 32000, 320, 0, 0, 32000, 320, 0, 0},
    {"22050To160", 22050, 320, 0, 0, 22050, 160, 0, 0},
    {"16000AllTo160", 16000, 320, 192, 256, 16000, 160, 160, 160},
};

} // namespace

TEST_F(CLAMEAudioCodecTest, MakeLegalSnapsTheRateAndItsBitRates) {
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	std::unique_ptr<CAudioCodecEncodingSettings> settings(
	    CAudioCodecRegistry::createEncodingSettings(CLAMEAudioCodec::kCodecID));
	ASSERT_NE(settings, nullptr);
	for (const SMakeLegalCase& testCase : kMakeLegalCases) {
		SCOPED_TRACE(testCase.mName);
		CLAMEAudioCodecEncodingSettings record;
		record.mBitRate = testCase.mBitRate;
		record.mMinimumBitRate = testCase.mMinimum;
		record.mMaximumBitRate = testCase.mMaximum;
		CAudioTrackMediaInfo track(nullptr);
		track.setSampleRate(testCase.mSampleRate);
		track.setCodecSettings(record.getData());
		settings->makeLegal(track);
		EXPECT_EQ(track.getSampleRate(false), testCase.mExpectedSampleRate);
		CLAMEAudioCodecEncodingSettings legal(track.getCodecSettings());
		EXPECT_EQ(legal.mBitRate, testCase.mExpectedBitRate);
		EXPECT_EQ(legal.mMinimumBitRate, testCase.mExpectedMinimum);
		EXPECT_EQ(legal.mMaximumBitRate, testCase.mExpectedMaximum);
	}

	// An unchanged rate changes nothing, not even the stored form.
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(0);
	const UInt8 version1[] = {1, 0, 0, 0, 0, 0, 1, 0x40, 5, 0, 0, 0};
	track.setCodecSettings(CData(version1, sizeof(version1)));
	settings->makeLegal(track);
	EXPECT_EQ(track.getSampleRate(false), 0.0f);
	EXPECT_EQ(track.getCodecSettings().getLength(), 12u);
}

TEST_F(CLAMEAudioCodecTest, BitRateMenusFollowTheSampleRate) {
	struct SCase {
		Float32 mSampleRate;
		std::vector<UInt32> mKilobitRates;
	};
	const SCase cases[] = {
	    {0, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320}},
	    {32000, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
	    {44100, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
	    {48000, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
	    {22050, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
	    {8000, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mSampleRate);
		CAudioTrackMediaInfo track(nullptr);
		track.setSampleRate(testCase.mSampleRate);
		TPtrArray<const CMediaInfoBitrateInfo*> infos = CLAMEAudioCodec::getBitRateInfos(track);
		std::vector<UInt32> kilobitRates;
		for (UInt32 index = 0; index < infos.getCount(); index++) {
			kilobitRates.push_back(infos[index]->getBitRate() / 1000);
			// The rows are the shared ones.
			EXPECT_EQ(infos[index], CMediaInfoBitrateInfo::getCBRBitrateInfo(infos[index]->getBitRate()));
		}
		EXPECT_EQ(kilobitRates, testCase.mKilobitRates);
	}
}

TEST_F(CLAMEAudioCodecTest, TakesSixteenBitMonoOrStereoOnly) {
	CLAMEAudioCodec codec;
	for (UInt16 channels : {UInt16(1), UInt16(2)}) {
		SCOPED_TRACE(channels);
		CAudioTrackMediaInfo destination(nullptr);
		destination.setChannels(channels);
		destination.setSampleRate(22050);
		TPtrArray<CAudioTrackMediaInfo*> formats = codec.getEncodingAudioTrackMediaInfos(destination);
		ASSERT_EQ(formats.getCount(), 1u);
		EXPECT_EQ(formats[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
		EXPECT_EQ(formats[0]->getBitDepth(), 16);
		EXPECT_EQ(formats[0]->getChannels(), channels);
		EXPECT_EQ(formats[0]->getSampleRate(false), 22050.0f);
	}
	CAudioTrackMediaInfo sixChannels(nullptr);
	sixChannels.setChannels(6);
	EXPECT_EQ(codec.getEncodingAudioTrackMediaInfos(sixChannels).getCount(), 0u);

	// An input format of another channel count is refused before LAME runs.
	CAudioTrackMediaInfo threeChannels(nullptr);
	threeChannels.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	threeChannels.setBitDepth(16);
	threeChannels.setChannels(3);
	SMemoryCodecStream stream;
	codec.setEncodeCallbacks(stream.getEncodeCallbacks());
	codec.setEncodingAudioTrackMediaInfo(threeChannels);
	std::vector<UInt8> bytes(6 * 100, 0);
	CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), 100, 100);
	CTimeInfo duration(0.0f);
	EXPECT_EQ(codec.encode(buffer, duration), kParamError);
	EXPECT_TRUE(stream.mWrites.empty());
}

namespace {

struct SStreamCase {
	const char* mName;
	UInt32 mMethod;
	UInt32 mStereoMode;
	bool mCopyrighted;
	bool mOriginal;
	UInt16 mChannels;
	Float32 mSampleRate;
	// MPEG-1 (3) or MPEG-2 (2).
	UInt32 mVersionBits;
	UInt32 mChannelMode;
	const char* mTagName;
	// The LAME extension's method nibble.
	UInt8 mTagMethod;
};

const SStreamCase kStreamCases[] = {
    // Stereo mode 2 is LAME's stereo, 1 its mono, 3 joint stereo.
    {"ConstantStereo", 0, 2, false, false, 2, 44100, 3, 0, "Info", 1},
    {"ConstantMonoOfStereo", 0, 1, true, false, 2, 44100, 3, 3, "Info", 1},
    {"ConstantJointStereo", 0, 3, false, true, 2, 48000, 3, 1, "Info", 1},
    // A stereo mode beyond 3 leaves the mode to LAME: joint stereo at 128.
    {"ConstantStereoMode7", 0, 7, false, false, 2, 44100, 3, 1, "Info", 1},
    {"AverageMono", 1, 0, false, false, 1, 22050, 2, 3, "Xing", 2},
    {"VariableStereo", 2, 0, true, true, 2, 32000, 3, 1, "Xing", 3},
};

} // namespace

TEST_F(CLAMEAudioCodecTest, StreamHeadersFollowTheSettingsAndStartWithTheTagFrame) {
	for (const SStreamCase& testCase : kStreamCases) {
		SCOPED_TRACE(testCase.mName);
		CLAMEAudioCodecEncodingSettings settings = sMethod(testCase.mMethod, 128);
		settings.mStereoMode = testCase.mStereoMode;
		settings.mAudioIsCopyrighted = testCase.mCopyrighted;
		settings.mOriginalMaterial = testCase.mOriginal;
		SEncoded encoded;
		sEncode(encoded, settings, testCase.mChannels, testCase.mSampleRate, 20000);
		ASSERT_EQ(encoded.mEncodeError, 0u);
		ASSERT_EQ(encoded.mFinishError, 0u);
		const std::vector<UInt8>& bytes = encoded.mStream.mBytes;

		// The tag frame sits where LAME's place holder was, and the frame
		// after it is audio with the same header fields.
		ASSERT_EQ(encoded.mStream.mSetPosCalls,
		          (std::vector<std::pair<SInt32, SInt64>>{{CAudioCodec::kSetPosFromStart, 0}}));
		size_t tagOffset = sFindInFirstFrame(bytes, testCase.mTagName);
		ASSERT_NE(tagOffset, std::string::npos);
		size_t lameOffset = sFindInFirstFrame(bytes, "LAME3.100");
		ASSERT_NE(lameOffset, std::string::npos);
		EXPECT_EQ(bytes[lameOffset + 9] & 0x0F, testCase.mTagMethod);
		SFrameHeader header = sFrameHeader(bytes, 0);
		ASSERT_TRUE(header.mValid);
		EXPECT_EQ(header.mVersionBits, testCase.mVersionBits);
		EXPECT_EQ(header.mChannelMode, testCase.mChannelMode);
		EXPECT_EQ(header.mCopyright, testCase.mCopyrighted);
		EXPECT_EQ(header.mOriginal, testCase.mOriginal);
		// Encoding leaves the track duration alone.
		EXPECT_EQ(encoded.mDuration.getSampleCount(), 0u);
	}
}

TEST_F(CLAMEAudioCodecTest, AverageBitRateIsStoredInTheTag) {
	SEncoded encoded;
	sEncode(encoded, sMethod(CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate, 192), 2, 44100, 20000);
	ASSERT_EQ(encoded.mFinishError, 0u);
	size_t lameOffset = sFindInFirstFrame(encoded.mStream.mBytes, "LAME3.100");
	ASSERT_NE(lameOffset, std::string::npos);
	// The LAME extension: method nibble at 9, the average rate at 20.
	EXPECT_EQ(encoded.mStream.mBytes[lameOffset + 9] & 0x0F, 2);
	EXPECT_EQ(encoded.mStream.mBytes[lameOffset + 20], 192);

	// A constant rate of 192 kbit/s is in every audio frame's header.
	SEncoded constant;
	sEncode(constant, sMethod(CLAMEAudioCodecEncodingSettings::kMethodConstantBitRate, 192), 2, 44100, 20000);
	ASSERT_EQ(constant.mFinishError, 0u);
	EXPECT_EQ(sFrameHeader(constant.mStream.mBytes, 0).mBitRateIndex, 11u);
}

TEST_F(CLAMEAudioCodecTest, LAMEResultsBecomeTheirErrors) {
	// LAME's -3 (not started) used to be taken for its psychoacoustic failure
	// and its real psychoacoustic failure, -4, for an internal check.
	struct SCase {
		int mResult;
		UInt64 mError;
	};
	const SCase cases[] = {
	    {-1, CLAMEAudioCodec::kBufferTooSmallError},
	    {-2, CLAMEAudioCodec::kMallocError},
	    {-3, CLAMEAudioCodec::kCantStartError},
	    {-4, CLAMEAudioCodec::kPsychoacousticsError},
	    {-5, kAssertFailedError},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mResult);
		EXPECT_EQ(CLAMEAudioCodec::getErrorForLAMEResult(testCase.mResult), testCase.mError);
	}
}

TEST_F(CLAMEAudioCodecTest, FinishingWithoutAudioWritesNothing) {
	// This used to flush and ask for the tag frame with no encoder: a null
	// handle went into LAME.
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createEncoder(CLAMEAudioCodec::kCodecID));
	SMemoryCodecStream stream;
	codec->setEncodeCallbacks(stream.getEncodeCallbacks());
	CTimeInfo duration(0.0f);
	EXPECT_EQ(codec->finish(duration), 0u);
	EXPECT_TRUE(stream.mWrites.empty());
	EXPECT_TRUE(stream.mSetPosCalls.empty());
}

TEST_F(CLAMEAudioCodecTest, FailuresAreReturned) {
	// A quality LAME's variable bit rate refuses: the encoder cannot start,
	// and every later call says so without output.
	{
		CLAMEAudioCodecEncodingSettings settings;
		settings.mQuality = 12;
		SEncoded encoded;
		sEncode(encoded, settings, 2, 44100, 10000, 2000);
		EXPECT_EQ(encoded.mEncodeError, CLAMEAudioCodec::kCantStartError);
		EXPECT_TRUE(encoded.mStream.mWrites.empty());
	}
	{
		CLAMEAudioCodec codec;
		SMemoryCodecStream stream;
		codec.setEncodeCallbacks(stream.getEncodeCallbacks());
		CLAMEAudioCodecEncodingSettings settings;
		settings.mQuality = 12;
		codec.setCodecSettings(settings.getData());
		CAudioTrackMediaInfo destination(nullptr);
		destination.setChannels(1);
		codec.setEncodingAudioTrackMediaInfo(*codec.getEncodingAudioTrackMediaInfos(destination)[0]);
		std::vector<UInt8> bytes(2000, 0);
		CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), 1000, 1000);
		CTimeInfo duration(0.0f);
		EXPECT_EQ(codec.encode(buffer, duration), CLAMEAudioCodec::kCantStartError);
		EXPECT_EQ(codec.encode(buffer, duration), CLAMEAudioCodec::kCantStartError);
		EXPECT_EQ(codec.finish(duration), CLAMEAudioCodec::kCantStartError);
		EXPECT_TRUE(stream.mWrites.empty());
	}
	// A write error comes back from encoding.
	{
		constexpr UInt64 kWriteError = sMakeError(sFourCharCode("FILE"), SInt32(7));
		CLAMEAudioCodec codec;
		SMemoryCodecStream stream;
		stream.mWriteError = kWriteError;
		codec.setEncodeCallbacks(stream.getEncodeCallbacks());
		CAudioTrackMediaInfo destination(nullptr);
		destination.setChannels(2);
		codec.setEncodingAudioTrackMediaInfo(*codec.getEncodingAudioTrackMediaInfos(destination)[0]);
		std::vector<UInt8> bytes = sSampleBytes(sTone(44100, 2, 44100));
		CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), 44100, 44100);
		CTimeInfo duration(0.0f);
		EXPECT_EQ(codec.encode(buffer, duration), kWriteError);
	}
	// A set-position error comes back from finishing.
	{
		SEncoded encoded;
		encoded.mStream.mSetPosError = kParamError;
		sEncode(encoded, CLAMEAudioCodecEncodingSettings(), 2, 44100, 20000);
		EXPECT_EQ(encoded.mEncodeError, 0u);
		EXPECT_EQ(encoded.mFinishError, kParamError);
	}
}

TEST_F(CLAMEAudioCodecTest, OutsizedBitRatesFromARecordStayWithinLAMEsRange) {
	// A record with bit rates of hundreds of millions of kbit/s and strict
	// ISO compliance used to reach LAME as they were, whose frame size
	// arithmetic overflowed until an assertion stopped the process.
	for (UInt32 method : {CLAMEAudioCodecEncodingSettings::kMethodConstantBitRate,
	                      CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate,
	                      CLAMEAudioCodecEncodingSettings::kMethodVariableBitRate}) {
		SCOPED_TRACE(method);
		CLAMEAudioCodecEncodingSettings settings;
		settings.mMethod = method;
		settings.mEnforceStrictISOCompliance = true;
		settings.mAllowSampleRateAdjustment = false;
		settings.mStereoMode = CLAMEAudioCodecEncodingSettings::kStereoModeMono;
		settings.mQuality = 0;
		settings.mBitRate = 0x27000070;
		settings.mMinimumBitRate = 49;
		settings.mMaximumBitRate = 0xFFFFFFFF;
		SEncoded encoded;
		sEncode(encoded, settings, 2, 11025, 2304);
		EXPECT_EQ(encoded.mEncodeError, 0u);
		EXPECT_EQ(encoded.mFinishError, 0u);
		EXPECT_TRUE(sFrameHeader(encoded.mStream.mBytes, 0).mValid);
	}

	// A minimum above the maximum used to reach LAME too, whose average bit
	// rate loop stopped the process in an assertion; the maximum is now the
	// minimum as well.
	CLAMEAudioCodecEncodingSettings settings = sMethod(CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate, 160);
	settings.mMinimumBitRate = 256;
	settings.mMaximumBitRate = 128;
	SEncoded encoded;
	sEncode(encoded, settings, 1, 32000, 9216);
	EXPECT_EQ(encoded.mEncodeError, 0u);
	EXPECT_EQ(encoded.mFinishError, 0u);
}

namespace {

struct SJudgeCase {
	const char* mName;
	UInt32 mMethod;
	UInt16 mChannels;
	Float32 mSampleRate;
	UInt32 mFrameCount;
	// Frames per buffer handed to the codec.
	UInt32 mBufferFrames;
};

const SJudgeCase kJudgeCases[] = {
    {"VariableStereo44100", 2, 2, 44100, 44100, 4096},
    {"ConstantStereo48000", 0, 2, 48000, 30000, 1152},
    {"AverageMono22050", 1, 1, 22050, 22050, 100000},
    {"VariableMono8000", 2, 1, 8000, 9000, 333},
};

} // namespace

TEST_F(CLAMEAudioCodecTest, ToolsDecodeWhatWeWriteWithItsExactLength) {
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	ASSERT_TRUE(sHasTool("lame")) << "the test needs lame";
	for (const SJudgeCase& testCase : kJudgeCases) {
		SCOPED_TRACE(testCase.mName);
		SEncoded encoded;
		sEncode(encoded, sMethod(testCase.mMethod, 128), testCase.mChannels, testCase.mSampleRate, testCase.mFrameCount,
		        testCase.mBufferFrames);
		ASSERT_EQ(encoded.mEncodeError, 0u);
		ASSERT_EQ(encoded.mFinishError, 0u);
		std::string path = sWriteMP3(encoded.mStream.mBytes, std::string(testCase.mName) + ".mp3");

		// ffprobe reads the LAME tag: the encoder, and the delay and padding
		// that give back the exact number of frames.
		EXPECT_EQ(sFFprobeStreamEntry(path, "tag:encoder"), "LAME3.100");
		EXPECT_EQ(sFFprobeStreamEntry(path, "sample_rate"), std::to_string(UInt32(testCase.mSampleRate)));
		EXPECT_EQ(sFFprobeStreamEntry(path, "channels"), std::to_string(testCase.mChannels));
		std::vector<SInt16> decoded = sFFmpegDecodedSamples(path);
		EXPECT_EQ(decoded.size(), size_t(testCase.mFrameCount) * testCase.mChannels);

		// The tone survives: the decoded level is near the input's.
		Float64 sum = 0.0;
		for (SInt16 sample : decoded)
			sum += Float64(sample) * sample;
		Float64 rms = decoded.empty() ? 0.0 : std::sqrt(sum / Float64(decoded.size()));
		EXPECT_NEAR(rms, 8000.0 / std::sqrt(2.0), 800.0);

		// lame's own decoder takes it too, with the same length.
		std::string wavePath = path + ".wav";
		std::string output;
		ASSERT_EQ(sRunTool({"lame", "--quiet", "--decode", path, wavePath}, "", &output), 0);
		std::string wave = sReadFile(wavePath);
		EXPECT_EQ(sWAVEChunk(wave, sFourCharCode("data")).size(),
		          size_t(testCase.mFrameCount) * testCase.mChannels * 2);
	}
}
} // namespace CLAMEAudioCodecTests
