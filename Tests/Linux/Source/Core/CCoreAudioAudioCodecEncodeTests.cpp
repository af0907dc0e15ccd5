// The platform converter codec encoding through the encode callbacks of a
// media file: every format it encodes, judged by ffmpeg and sox in the
// containers that hold it (MPEG-4 with the codec box made from the magic
// cookie, AIFF-C); the frames that the writes account for; the AAC settings
// record; and what happens with a track without audio, a format that cannot
// be encoded and a failing write.
#include "AudioCodecRegistrations.h"
#include "AudioConverter.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CCoreAudioAudioCodec.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaInfoBitrateInfo.h"
#include "PlatformAudioCodecRegistrations.h"

#include "../../../Platform/AudioConverter/SConverterFixtures.h"
#include "../../../Platform/AudioConverter/SEncodingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CCoreAudioAudioCodecEncodeTests {

namespace {

// The encoded data a media file collects through the encode callbacks: one
// record per write.
class SMemoryEncodeTarget {
public:
	struct SWrite {
		std::vector<std::uint8_t> mBytes;
		UInt32 mPacketCount;
		UInt32 mFrameCount;
	};

	SAudioCodecEncodeCallbacks getCallbacks() {
		SAudioCodecEncodeCallbacks callbacks;
		callbacks.mWriteProc = [](void* userData, const CAudioData& audioData) -> UInt64 {
			SMemoryEncodeTarget& target = *static_cast<SMemoryEncodeTarget*>(userData);
			if (target.mWriteError != 0)
				return target.mWriteError;
			target.mWrites.push_back(
			    {std::vector<std::uint8_t>(audioData.getData(), audioData.getData() + audioData.getUsedByteCount()),
			     audioData.getPacketCount(), audioData.getFrameCount()});
			return 0;
		};
		callbacks.mUserData = this;
		return callbacks;
	}

	UInt64 getFrameCount() const {
		UInt64 frames = 0;
		for (const SWrite& write : mWrites)
			frames += write.mFrameCount;
		return frames;
	}
	UInt64 getPacketCount() const {
		UInt64 packets = 0;
		for (const SWrite& write : mWrites)
			packets += write.mPacketCount;
		return packets;
	}
	// One packet per write, as a VBR encoder writes them.
	std::vector<STestPacket> getPackets() const {
		std::vector<STestPacket> packets;
		for (const SWrite& write : mWrites)
			packets.push_back({write.mBytes, write.mFrameCount});
		return packets;
	}
	std::string getBytes() const {
		std::string bytes;
		for (const SWrite& write : mWrites)
			bytes.append(write.mBytes.begin(), write.mBytes.end());
		return bytes;
	}

	std::vector<SWrite> mWrites;
	UInt64 mWriteError = 0;
};

// The log lines and errors written while a test runs.
struct SEncodeLog {
	static SEncodeLog& shared() {
		static SEncodeLog* sLog = [] {
			auto* log = new SEncodeLog;
			sAddLogProc([](const CString& text,
			               void* userData) { static_cast<SEncodeLog*>(userData)->mMessages.push_back(sText(text)); },
			            log);
			sAddErrorProc([](const CString& text,
			                 void* userData) { static_cast<SEncodeLog*>(userData)->mErrors.push_back(sText(text)); },
			              log);
			return log;
		}();
		return *sLog;
	}
	static std::string sText(const CString& text) {
		return sWithoutTimeStamp(text.getCString(CString::kEncodingUTF8).getChars());
	}
	bool hasError(const std::string& what) const {
		return std::any_of(mErrors.begin(), mErrors.end(),
		                   [&what](const std::string& error) { return error.find(what) != std::string::npos; });
	}
	std::vector<std::string> mMessages;
	std::vector<std::string> mErrors;
};

class CCoreAudioAudioCodecEncodeTest : public testing::Test {
public:
	void SetUp() override {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		SEncodeLog::shared().mMessages.clear();
		SEncodeLog::shared().mErrors.clear();
	}
};

// A file in the test's own folder.
std::string sTemporaryFile(const std::string& name, const std::string& bytes) {
	static std::string sFolder;
	static std::string sTest;
	std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
	if (sTest != test) {
		sFolder = sFreshTestFolder();
		sTest = test;
	}
	std::string path = sFolder + "/" + name;
	sWriteFile(path, bytes);
	return path;
}

struct SEncodeRun {
	std::vector<std::int32_t> mSignal;
	SMemoryEncodeTarget mTarget;
	CTimeInfo mDuration{0.0f};
	UInt32 mPacketCount = 0;
	CData mCookie;
	UInt64 mEncodeError = 0;
	UInt64 mFinishError = 0;
};

// Encodes the test signal (or the run's signal when it holds one, 16-bit
// samples) with a codec made by id (from the registry when it has an
// encoder), in buffers of varying sizes, the way the file writer unit drives
// it: the destination track, its offered input format, its codec settings,
// one encode per buffer, finish.
void sEncode(SEncodeRun& run, OSType codecID, double sampleRate, UInt16 channels, UInt32 bitDepth, UInt32 frameCount,
             const CData& codecSettings = CData(), std::unique_ptr<CAudioCodec> codec = nullptr) {
	if (!codec)
		codec.reset(CAudioCodecRegistry::createEncoder(codecID));
	ASSERT_NE(codec, nullptr);
	CAudioTrackMediaInfo destination(nullptr);
	destination.setCodecTypeID(codecID);
	destination.setSampleRate(Float32(sampleRate));
	destination.setChannels(channels);
	destination.setBitDepth(bitDepth);
	CAudioTrackMediaInfo* format = codec->getEncodingAudioTrackMediaInfos(destination)[0];
	codec->setEncodingAudioTrackMediaInfo(*format);
	codec->setCodecSettings(codecSettings);
	codec->setEncodeCallbacks(run.mTarget.getCallbacks());

	bool floats = format->getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt32 bits = floats ? 16 : bitDepth;
	if (run.mSignal.empty())
		run.mSignal = sTestSignal(frameCount, channels, sampleRate, bits);
	std::vector<std::uint8_t> bytes = floats ? sFloatBytes(run.mSignal, bits) : sIntegerBytes(run.mSignal, bits);
	UInt32 bytesPerFrame = UInt32(bytes.size() / std::max<UInt32>(frameCount, 1));
	const UInt32 kRuns[] = {4096, 1000, 37, 16384, 1};
	UInt32 done = 0;
	for (std::size_t i = 0; (done < frameCount) && (run.mEncodeError == 0); i++) {
		UInt32 frames = std::min(kRuns[i % std::size(kRuns)], frameCount - done);
		// A buffer with room to spare, as the pipeline's are.
		CAudioData buffer((frames + 100) * bytesPerFrame);
		std::copy(bytes.begin() + std::ptrdiff_t(std::size_t(done) * bytesPerFrame),
		          bytes.begin() + std::ptrdiff_t(std::size_t(done + frames) * bytesPerFrame), buffer.getData());
		buffer.setUsedByteCount(frames * bytesPerFrame);
		buffer.setFrameCount(frames);
		buffer.setPacketCount(frames);
		run.mEncodeError = codec->encode(buffer, run.mDuration);
		done += frames;
	}
	run.mFinishError = codec->finish(run.mDuration);
	run.mPacketCount = codec->getEncodedPacketCount();
	run.mCookie = codec->getMagicCookie();
}

// The average bit rate of stereo 16-bit audio (one second of the test
// signal unless a signal is given) encoded with the settings record; 0 when
// the encoding failed or reported an error.
double sEncodedBitRate(OSType codecID, double sampleRate, double framesPerPacket, const CData& settings,
                       const std::vector<std::int32_t>& signal = {}) {
	SEncodeLog::shared().mErrors.clear();
	SEncodeRun run;
	run.mSignal = signal;
	UInt32 frameCount = signal.empty() ? UInt32(sampleRate) : UInt32(signal.size() / 2);
	sEncode(run, codecID, sampleRate, 2, 16, frameCount, settings);
	EXPECT_EQ(run.mFinishError, 0u);
	EXPECT_TRUE(SEncodeLog::shared().mErrors.empty());
	if ((run.mFinishError != 0) || (run.mPacketCount == 0))
		return 0.0;
	return double(run.mTarget.getBytes().size()) * 8.0 * sampleRate / (framesPerPacket * run.mPacketCount);
}

std::string sCookieBytes(const CData& cookie) {
	return std::string(reinterpret_cast<const char*>(cookie.getBytes()), cookie.getLength());
}

// The codec box that an MPEG-4 writer makes of the cookie: an 'esds' box
// around the ES descriptor; the 'alac' box out of the 'frma' chain.
std::string sCodecBox(OSType codecID, const CData& cookie) {
	std::string bytes = sCookieBytes(cookie);
	if (codecID == sFourCharCode("alac")) {
		EXPECT_GE(bytes.size(), 48u);
		EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\0\x0C"
		                                           "frmaalac",
		                                           12));
		return bytes.substr(12, 36);
	}
	return sMakeBox("esds", std::string(4, '\0') + bytes);
}

// The signal's level against that of the difference (decoded samples
// delayed by the frames given), in decibels.
double sSignalToNoise(const std::vector<float>& decoded, const std::vector<std::int32_t>& signal, UInt32 channels,
                      std::size_t delay) {
	double signalEnergy = 0.0;
	double noiseEnergy = 0.0;
	for (std::size_t i = 0; (i < signal.size()) && (i + (delay * channels) < decoded.size()); i++) {
		double expected = double(signal[i]) / 32768.0;
		double difference = double(decoded[i + (delay * channels)]) - expected;
		signalEnergy += expected * expected;
		noiseEnergy += difference * difference;
	}
	return 10.0 * std::log10(signalEnergy / std::max(noiseEnergy, 1e-30));
}

struct SFormatCase {
	const char* mName;
	OSType mCodecID;
	double mSampleRate;
	UInt16 mChannels;
	UInt32 mBitDepth;
	bool mVBR;
	UInt32 mFramesPerPacket;
};

const SFormatCase kFormatCases[] = {
    {"AACStereo", sFourCharCode("mp4a"), 44100.0, 2, 16, true, 1024},
    {"AACMono", sFourCharCode("mp4a"), 22050.0, 1, 16, true, 1024},
    {"AACLowDelayStereo", sFourCharCode("aacl"), 48000.0, 2, 16, true, 512},
    {"AACLowDelay5Point1", sFourCharCode("aacl"), 32000.0, 6, 16, true, 512},
    {"AppleLossless16BitStereo", sFourCharCode("alac"), 44100.0, 2, 16, true, 4096},
    {"AppleLossless24BitMono", sFourCharCode("alac"), 48000.0, 1, 24, true, 4096},
    {"AppleLossless32BitStereo", sFourCharCode("alac"), 44100.0, 2, 32, true, 4096},
    {"AppleLossless32BitMono", sFourCharCode("alac"), 96000.0, 1, 32, true, 4096},
    {"IMA4Stereo", sFourCharCode("ima4"), 44100.0, 2, 16, false, 64},
    {"ALawStereo", sFourCharCode("alaw"), 8000.0, 2, 16, false, 1},
    {"ULawMono", sFourCharCode("ulaw"), 8000.0, 1, 16, false, 1},
};

class CCoreAudioAudioCodecFormatTest : public CCoreAudioAudioCodecEncodeTest,
                                       public testing::WithParamInterface<SFormatCase> {};

TEST_P(CCoreAudioAudioCodecFormatTest, WritesAccountForTheInputAndDecodeInFFmpeg) {
	const SFormatCase& formatCase = GetParam();
	constexpr UInt32 kFrameCount = 30011;
	SEncodeRun run;
	sEncode(run, formatCase.mCodecID, formatCase.mSampleRate, formatCase.mChannels, formatCase.mBitDepth, kFrameCount);
	ASSERT_EQ(run.mEncodeError, 0u);
	ASSERT_EQ(run.mFinishError, 0u);
	EXPECT_TRUE(SEncodeLog::shared().mErrors.empty());
	EXPECT_EQ(run.mPacketCount, run.mTarget.getPacketCount());
	UInt64 packetFrames = UInt64(run.mPacketCount) * formatCase.mFramesPerPacket;
	if (formatCase.mVBR) {
		// One packet per write; the frames written are exactly the input's,
		// whatever the encoder added at the end.
		for (const SMemoryEncodeTarget::SWrite& write : run.mTarget.mWrites)
			ASSERT_EQ(write.mPacketCount, 1u);
		EXPECT_EQ(run.mTarget.getFrameCount(), kFrameCount);
		EXPECT_EQ(run.mDuration.getSampleCount(), kFrameCount);
		EXPECT_GE(packetFrames, kFrameCount);
		EXPECT_FALSE((run.mCookie.getLength() == 0));
	} else {
		// Whole packets, the last one filled up.
		EXPECT_EQ(run.mTarget.getFrameCount(), packetFrames);
		EXPECT_EQ(run.mDuration.getSampleCount(), packetFrames);
		EXPECT_EQ(run.mPacketCount, (kFrameCount + formatCase.mFramesPerPacket - 1) / formatCase.mFramesPerPacket);
		EXPECT_TRUE((run.mCookie.getLength() == 0));
	}

	UInt32 rate = UInt32(formatCase.mSampleRate);
	UInt32 channels = formatCase.mChannels;
	switch (formatCase.mCodecID) {
	case sFourCharCode("alac"): {
		std::string path =
		    sTemporaryFile("out.m4a", sMakeMP4("alac", sCodecBox(formatCase.mCodecID, run.mCookie),
		                                       run.mTarget.getPackets(), rate, channels, formatCase.mBitDepth));
		// ffmpeg's 32-bit integers hold every depth at their top.
		std::string decoded = sFFmpegDecodedBytes(path, "s32le");
		ASSERT_EQ(decoded.size(), run.mSignal.size() * 4);
		for (std::size_t i = 0; i < run.mSignal.size(); i++) {
			std::int32_t sample = 0;
			std::memcpy(&sample, decoded.data() + (i * 4), 4);
			ASSERT_EQ(sample >> (32 - formatCase.mBitDepth), run.mSignal[i]) << i;
		}
		break;
	}
	case sFourCharCode("mp4a"):
	case sFourCharCode("aacl"): {
		std::string path = sTemporaryFile("out.m4a", sMakeMP4("mp4a", sCodecBox(formatCase.mCodecID, run.mCookie),
		                                                      run.mTarget.getPackets(), rate, channels, 16));
		// The encoder's priming comes first: 1024 frames for Low
		// Complexity, 512 for Low Delay. (5.1 comes out of ffmpeg in its own
		// channel order, so only the level of the whole is compared there.)
		std::vector<float> decoded = sFFmpegDecodedFloats(path);
		// Low Delay's short transform spends its bits under the masking
		// threshold, not on the waveform: its signal-to-noise ratio is lower
		// than Low Complexity's at the same rate, yet far above a lost signal.
		if (channels <= 2) {
			EXPECT_GT(sSignalToNoise(decoded, run.mSignal, channels, formatCase.mFramesPerPacket == 512 ? 512 : 1024),
			          formatCase.mFramesPerPacket == 512 ? 15.0 : 20.0);
		}
		EXPECT_GE(decoded.size() / channels, std::size_t(kFrameCount) + (formatCase.mFramesPerPacket == 512 ? 512 : 1024));
		break;
	}
	case sFourCharCode("ima4"): {
		// The bytes of ffmpeg's own encoder for the same samples; ffmpeg
		// decodes them from AIFF-C. (sox has no IMA4 decoder.)
		std::string input = sTemporaryFile("input.raw", [&run] {
			std::vector<std::uint8_t> bytes = sIntegerBytes(run.mSignal, 16);
			return std::string(bytes.begin(), bytes.end());
		}());
		std::string theirs = sTemporaryFile("theirs.caf", "");
		ASSERT_EQ(sRunTool({"ffmpeg", "-v", "error", "-y", "-f", "s16le", "-ar", std::to_string(rate), "-ac",
		                    std::to_string(channels), "-i", input, "-c:a", "adpcm_ima_qt", theirs},
		                   ""),
		          0);
		SEncodedStream stream = sReadCAF(theirs);
		EXPECT_TRUE(run.mTarget.getBytes() == std::string(stream.mData.begin(), stream.mData.end()));
		std::string path = sTemporaryFile("out.aifc", sMakeAIFFC("ima4", run.mTarget.getPackets(), rate, channels));
		EXPECT_EQ(sFFmpegDecodedFloats(path).size(), std::size_t(packetFrames) * channels);
		break;
	}
	default: {
		// A-law and µ-law: ffmpeg decodes the AIFF-C file as sox decodes
		// the raw codes.
		ASSERT_TRUE(sHasTool("sox")) << "the G.711 tests need sox";
		bool aLaw = formatCase.mCodecID == sFourCharCode("alaw");
		std::string path =
		    sTemporaryFile("out.aifc", sMakeAIFFC(aLaw ? "alaw" : "ulaw", run.mTarget.getPackets(), rate, channels));
		std::string sox;
		ASSERT_EQ(sRunTool({"sox",
		                    "-t",
		                    "raw",
		                    "-r",
		                    std::to_string(rate),
		                    "-c",
		                    std::to_string(channels),
		                    "-e",
		                    aLaw ? "a-law" : "u-law",
		                    "-b",
		                    "8",
		                    "-",
		                    "-t",
		                    "raw",
		                    "-e",
		                    "signed",
		                    "-b",
		                    "16",
		                    "-L",
		                    "-"},
		                   run.mTarget.getBytes(), &sox),
		          0);
		EXPECT_EQ(sox.size(), std::size_t(kFrameCount) * channels * 2);
		EXPECT_TRUE(sFFmpegDecodedBytes(path, "s16le") == sox);
		break;
	}
	}
}

INSTANTIATE_TEST_SUITE_P(Formats, CCoreAudioAudioCodecFormatTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<SFormatCase>& info) { return info.param.mName; });

TEST_F(CCoreAudioAudioCodecEncodeTest, AACSettingsRecordSetsTheBitRate) {
	struct SCase {
		const char* mName;
		SInt32 mMode;
		SInt32 mBitRate;
		double mExpected;
	};
	const SCase cases[] = {
	    {"Constant64k", 0, 64000, 64000.0},
	    {"LongTermAverage192k", 1, 192000, 192000.0},
	    // "Recommended": the encoder's own choice, 128 kbit/s for stereo.
	    {"VariableRecommended", 3, -1, 128000.0},
	};
	for (const SCase& settingsCase : cases) {
		SCOPED_TRACE(settingsCase.mName);
		CAACLCAudioCodecEncodingSettings settings;
		settings.mBitrateControlMode = settingsCase.mMode;
		settings.mBitrate = settingsCase.mBitRate;
		double average = sEncodedBitRate(sFourCharCode("mp4a"), 44100.0, 1024.0, settings.getData());
		EXPECT_NEAR(average, settingsCase.mExpected, settingsCase.mExpected * 0.25);
	}
}

TEST_F(CCoreAudioAudioCodecEncodeTest, AACLowDelaySettingsRecordIsHonoured) {
	// Constant and average rates within 2 %, the constrained variable rate
	// between the rate and an eighth above it (with a margin for a short
	// stream), "Recommended" 64 kbit/s a channel at 48000 Hz.
	struct SCase {
		const char* mName;
		SInt32 mMode;
		SInt32 mBitRate;
		double mLowest;
		double mHighest;
	};
	const SCase cases[] = {
	    {"Constant96k", 0, 96000, 96000.0 * 0.98, 96000.0 * 1.02},
	    {"LongTermAverage160k", 1, 160000, 160000.0 * 0.98, 160000.0 * 1.02},
	    {"ConstantRecommended", 0, -1, 128000.0 * 0.98, 128000.0 * 1.02},
	    {"VariableConstrained128k", 2, 128000, 128000.0 * 0.8, 128000.0 * 1.3},
	};
	for (const SCase& settingsCase : cases) {
		SCOPED_TRACE(settingsCase.mName);
		CAACLDAudioCodecEncodingSettings settings;
		settings.mBitrateControlMode = settingsCase.mMode;
		settings.mBitrate = settingsCase.mBitRate;
		double average = sEncodedBitRate(sFourCharCode("aacl"), 48000.0, 512.0, settings.getData());
		EXPECT_GE(average, settingsCase.mLowest);
		EXPECT_LE(average, settingsCase.mHighest);
	}
}

// The constrained variable mode promises the bit rate and at most an eighth
// above it (the menu rows "32 kbps - 36 kbps" and so on). At 32 kbit/s the
// encoder used to overshoot by 15 to 18 %: the steering of its noise level
// followed the measured rate too slowly to hold a busy signal down. Every
// row of the settings window's menu, at a low, a middle and a high rate,
// over a few seconds of a music-like signal.
TEST_F(CCoreAudioAudioCodecEncodeTest, AACLowDelayConstrainedVariableRateStaysUnderItsCeiling) {
	constexpr SInt32 kConstrainedVariable = 2;
	for (Float32 sampleRate : {22050.0f, 32000.0f, 48000.0f}) {
		std::vector<std::int32_t> signal = sMusicLikeSignal(UInt32(sampleRate * 3.0f), 2, sampleRate);
		CAudioTrackMediaInfo track(nullptr);
		track.setCodecTypeID(sFourCharCode("aacl"));
		track.setSampleRate(sampleRate);
		track.setChannels(CAudioTrackMediaInfo::kChannelsStereo);
		TPtrArray<const CMediaInfoBitrateInfo*> rows =
		    CAACLDAudioCodecEncodingSettings::getBitRateInfos(track, kConstrainedVariable);
		// "Recommended", then the ranges.
		ASSERT_GT(rows.getCount(), 1u);
		for (UInt32 i = 1; i < rows.getCount(); i++) {
			UInt32 bitRate = rows[i]->getBitRate();
			SCOPED_TRACE(std::to_string(UInt32(sampleRate)) + " Hz, " +
			             rows[i]->getLabel().getCString(CString::kEncodingUTF8).getChars());
			CAACLDAudioCodecEncodingSettings settings;
			settings.mBitrateControlMode = kConstrainedVariable;
			settings.mBitrate = SInt32(bitRate);
			double average = sEncodedBitRate(sFourCharCode("aacl"), sampleRate, 512.0, settings.getData(), signal);
			EXPECT_LE(average, bitRate * 1.125);
			// Not bought by starving the stream: it comes near the rate.
			EXPECT_GE(average, bitRate * 0.9);
		}
	}
}

TEST_F(CCoreAudioAudioCodecEncodeTest, ARejectedAACSettingIsReportedAndEncodingGoesOn) {
	// 10 Mbit/s is beyond what AAC carries at 44100 Hz; a mode of 9 is not
	// passed on at all.
	CAACLCAudioCodecEncodingSettings settings;
	settings.mBitrateControlMode = 9;
	settings.mBitrate = 10000000;
	SEncodeRun run;
	sEncode(run, sFourCharCode("mp4a"), 44100.0, 2, 16, 10000, settings.getData());
	EXPECT_EQ(run.mEncodeError, 0u);
	EXPECT_EQ(run.mFinishError, 0u);
	EXPECT_EQ(run.mTarget.getFrameCount(), 10000u);
	ASSERT_EQ(SEncodeLog::shared().mErrors.size(), 1u);
	EXPECT_TRUE(SEncodeLog::shared().hasError("setting compression target bit rate"));
}

TEST_F(CCoreAudioAudioCodecEncodeTest, FinishingWithoutAudioGivesAValidEmptyStream) {
	// Finishing a codec that never received a buffer used to reach the
	// converter and packet encoder that only the first buffer makes. Now the
	// converter is made then: no packet, a zero duration, and for AAC and
	// Apple Lossless a cookie that configures a decoder.
	for (OSType codecID : {sFourCharCode("mp4a"), sFourCharCode("alac"), sFourCharCode("ima4")}) {
		SCOPED_TRACE(CString(codecID, true, CString::kOSType).getCString(CString::kEncodingUTF8).getChars());
		SEncodeRun run;
		sEncode(run, codecID, 44100.0, 2, 16, 0);
		EXPECT_EQ(run.mFinishError, 0u);
		EXPECT_EQ(run.mPacketCount, 0u);
		EXPECT_TRUE(run.mTarget.mWrites.empty());
		EXPECT_EQ(run.mDuration.getSampleCount(), 0u);
		if (codecID == sFourCharCode("ima4")) {
			EXPECT_TRUE((run.mCookie.getLength() == 0));
			continue;
		}
		ASSERT_FALSE((run.mCookie.getLength() == 0));
		Platform::AudioStreamDescription input;
		input.mSampleRate = 44100.0;
		input.mFormatID =
		    (codecID == sFourCharCode("alac")) ? Platform::AudioFormat::kAppleLossless : Platform::AudioFormat::kAAC;
		input.mChannelsPerFrame = 2;
		Platform::AudioStreamDescription output;
		output.mSampleRate = 44100.0;
		output.mFormatID = Platform::AudioFormat::kLinearPCM;
		output.mFormatFlags = Platform::AudioFormatFlags::kFloat | Platform::AudioFormatFlags::kPacked;
		output.mChannelsPerFrame = 2;
		output.mBitsPerChannel = 32;
		std::unique_ptr<Platform::AudioConverter> decoder;
		ASSERT_EQ(Platform::AudioConverter::create(input, output, decoder), 0);
		EXPECT_EQ(decoder->setDecompressionCookie(run.mCookie.getBytes(), run.mCookie.getLength()), 0);
	}
	EXPECT_TRUE(SEncodeLog::shared().mErrors.empty());
}

TEST_F(CCoreAudioAudioCodecEncodeTest, FormatsWithoutAnEncoderAreRefusedClearly) {
	// AAC Low Delay has no scalefactor bands below 22050 Hz; the
	// decoding-only ids have no output format.
	struct SCase {
		const char* mName;
		OSType mCodecID;
		double mSampleRate;
		UInt32 mBitDepth;
		const char* mFormatLine;
	};
	const SCase cases[] = {
	    {"AACLowDelayAt16000Hz", sFourCharCode("aacl"), 16000.0, 16, "\tFormat ID:          'aacl'"},
	    {"MP3", sFourCharCode(".mp3"), 48000.0, 16, "\tFormat ID:          '\\0\\0\\0\\0'"},
	};
	constexpr UInt64 kNotSupported = sMakeOSStatusError(Platform::AudioConverter::kStatusFormatNotSupported);
	for (const SCase& refusal : cases) {
		SCOPED_TRACE(refusal.mName);
		SEncodeLog::shared().mMessages.clear();
		SEncodeLog::shared().mErrors.clear();
		SEncodeRun run;
		sEncode(run, refusal.mCodecID, refusal.mSampleRate, 2, refusal.mBitDepth, 5000, CData(),
		        std::make_unique<CCoreAudioAudioCodec>(refusal.mCodecID));
		EXPECT_EQ(run.mEncodeError, kNotSupported);
		EXPECT_EQ(run.mFinishError, kNotSupported);
		EXPECT_TRUE(run.mTarget.mWrites.empty());
		EXPECT_EQ(run.mPacketCount, 0u);
		const std::vector<std::string>& messages = SEncodeLog::shared().mMessages;
		ASSERT_GE(messages.size(), 18u);
		EXPECT_EQ(messages[0], "Source ASBD:");
		EXPECT_EQ(messages[9], "Destination ASBD:");
		EXPECT_TRUE(SEncodeLog::shared().hasError("creating the audio converter to encode"));
		if (refusal.mCodecID != sFourCharCode(".mp3")) {
			EXPECT_EQ(messages[11], refusal.mFormatLine);
		}
	}
}

TEST_F(CCoreAudioAudioCodecEncodeTest, AWriteErrorIsReturnedAndNotCounted) {
	for (OSType codecID : {sFourCharCode("alac"), sFourCharCode("ulaw")}) {
		std::unique_ptr<CAudioCodec> codec(CAudioCodecRegistry::createEncoder(codecID));
		SEncodeRun run;
		constexpr UInt64 kWriteError = sMakeError(sFourCharCode("FILE"), SInt32(7));
		run.mTarget.mWriteError = kWriteError;
		sEncode(run, codecID, 44100.0, 2, 16, 9000, CData(), std::move(codec));
		EXPECT_EQ(run.mEncodeError, kWriteError);
		EXPECT_EQ(run.mPacketCount, 0u);
		EXPECT_EQ(run.mDuration.getSampleCount(), 0u);
	}
}

} // namespace
} // namespace CCoreAudioAudioCodecEncodeTests
