// The WAVE format chunk: every accepted format tag and what the track
// becomes (codec, depth, channel word, byte-order flags, bit rate), the
// extensible form with its masks and containers, and the header fields that
// are refused before anything is derived from them.
#include "CAudioCodecRegistry.h"
#include "CAudioTrackMediaInfo.h"
#include "SWAVETestSupport.h"
#include "WAVEFormatChunk.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WAVEFormatChunkTests {

namespace {

constexpr UInt16 kExtensible = 0xFFFE;
constexpr const char* kAccepted = "";

struct SFormatCase {
	const char* mName;
	UInt16 mTag;
	UInt16 mChannels;
	UInt32 mRate;
	UInt32 mBytesPerSecond;
	UInt16 mBlockAlign;
	UInt16 mBits;
	// Extensible: valid bits and mask (PCM sub-format unless mFloat); IMA
	// ADPCM: samples per block in mValidBits. 0xFFFF: a 16-byte body.
	UInt16 mValidBits;
	UInt32 mMask;
	bool mFloat;
	// Expected.
	const char* mRefusal;
	OSType mCodec;
	UInt8 mBitDepth;
	UInt16 mChannelWord;
	bool mBigEndian;
	bool mOffsetBinary;
	UInt32 mBitRate;
};

constexpr UInt16 kShortBody = 0xFFFF;
constexpr OSType kPCM = sFourCharCode("NONE");
constexpr OSType kFloat = sFourCharCode("fl32");
constexpr OSType kALaw = sFourCharCode("alaw");
constexpr OSType kMuLaw = sFourCharCode("ulaw");
constexpr OSType kMPEG = sFourCharCode(".mp2");
constexpr OSType kIMA = CAudioCodecRegistry::getWAVEFormatCodecID(0x0011);
constexpr OSType kGSM = CAudioCodecRegistry::getWAVEFormatCodecID(0x0031);

const SFormatCase kFormatCases[] = {
    {"PCM16", 1, 2, 44100, 176400, 4, 16, 0, 0, false, kAccepted, kPCM, 16, 2, false, false, 1411200},
    {"PCM16ShortBody", 1, 2, 44100, 176400, 4, 16, kShortBody, 0, false, kAccepted, kPCM, 16, 2, false, false, 1411200},
    // The field gives the bits; a wrong byte rate used to make it 8.
    {"PCM16WrongByteRate", 1, 2, 44100, 88200, 4, 16, kShortBody, 0, false, kAccepted, kPCM, 16, 2, false, false,
     705600},
    {"BitsFromByteRateWhenTheFieldIsZero", 1, 2, 44100, 264600, 6, 0, kShortBody, 0, false, kAccepted, kPCM, 24, 2,
     false, false, 2116800},
    {"PCM8IsOffsetBinary", 1, 1, 8000, 8000, 1, 8, 0, 0, false, kAccepted, kPCM, 8, 1, false, true, 64000},
    {"PCM12InTwoBytes", 1, 1, 8000, 16000, 2, 12, 0, 0, false, kAccepted, kPCM, 12, 1, false, false, 128000},
    {"BitRateFallsBackToTheSamples", 1, 2, 48000, 0, 6, 24, 0, 0, false, kAccepted, kPCM, 24, 2, false, false, 2304000},
    {"Float32", 3, 2, 44100, 352800, 8, 32, 0, 0, false, kAccepted, kFloat, 32, 2, false, false, 2822400},
    {"ALaw", 6, 1, 8000, 8000, 1, 8, 0, 0, false, kAccepted, kALaw, 16, 1, true, false, 64000},
    {"MuLaw", 7, 2, 8000, 16000, 2, 8, 0, 0, false, kAccepted, kMuLaw, 16, 2, true, false, 128000},
    {"IMAADPCM", 0x11, 1, 8000, 4055, 256, 4, 505, 0, false, kAccepted, kIMA, 16, 1, false, false, 32440},
    {"IMAADPCMOfFFmpeg", 0x11, 2, 44100, 0, 1024, 4, 1017, 0, false, kAccepted, kIMA, 16, 2, false, false, 352800},
    {"GSM", 0x31, 1, 8000, 0, 65, 0, 0, 0, false, kAccepted, kGSM, 16, 1, true, false, 128000},
    {"MPEG", 0x50, 2, 44100, 16000, 1, 0, 0, 0, false, kAccepted, kMPEG, 16, 2, false, false, 128000},
    {"Extensible24", kExtensible, 2, 48000, 288000, 6, 24, 24, 0x3, false, kAccepted, kPCM, 24, 2, false, false,
     2304000},
    {"Extensible51Back", kExtensible, 6, 48000, 576000, 12, 16, 16, 0x3F, false, kAccepted, kPCM, 16, 0x106, false,
     false, 4608000},
    {"ExtensibleMaskNotInTheTable", kExtensible, 6, 48000, 576000, 12, 16, 16, 0x60000, false, kAccepted, kPCM, 16, 6,
     false, false, 4608000},
    // A mask naming more channels than the file has used to give a
    // configuration of six channels to two channels of data.
    {"ExtensibleMaskOfAnotherCount", kExtensible, 2, 48000, 192000, 4, 16, 16, 0x3F, false, kAccepted, kPCM, 16, 2,
     false, false, 1536000},
    {"Extensible20In24", kExtensible, 1, 48000, 144000, 3, 24, 20, 0x4, false, kAccepted, kPCM, 20, 1, false, false,
     1152000},
    // Reading 16 valid bits as 2-byte samples from 3-byte containers used to
    // misread every frame: the container is read whole.
    {"Extensible16In24", kExtensible, 1, 48000, 144000, 3, 24, 16, 0x4, false, kAccepted, kPCM, 24, 1, false, false,
     1152000},
    // Our writer once put the depth itself in wBitsPerSample of the
    // extensible form too; such files used to be refused. Their samples take
    // whole bytes.
    {"Extensible12In12", kExtensible, 2, 44100, 176400, 4, 12, 12, 0x3, false, kAccepted, kPCM, 12, 2, false, false,
     1411200},
    {"Extensible20In20", kExtensible, 1, 48000, 144000, 3, 20, 20, 0x4, false, kAccepted, kPCM, 20, 1, false, false,
     1152000},
    {"ExtensibleFloatIsRefused", kExtensible, 2, 48000, 384000, 8, 32, 32, 0x3, true,
     "WAVE Media File - extensible floating-point samples are not supported", 0, 0, 0, false, false, 0},
    {"Float64IsRefused", 3, 1, 44100, 352800, 8, 64, 0, 0, false,
     "WAVE Media File - floating-point samples of 64 bits are not supported (only 32-bit float is read)", 0, 0, 0,
     false, false, 0},
    {"ShortExtensibleIsUnknown", kExtensible, 2, 48000, 192000, 4, 16, kShortBody, 0, false,
     "WAVE Media File - Unknown data format: 65534", 0, 0, 0, false, false, 0},
    {"ExtensibleZeroValidBits", kExtensible, 2, 48000, 192000, 4, 16, 0, 0x3, false,
     "WAVE Media File - extensible PCM of 0 valid bits in 16-bit containers is not supported", 0, 0, 0, false, false,
     0},
    {"PCM4Bits", 1, 1, 8000, 4000, 1, 4, 0, 0, false, "WAVE Media File - PCM samples of 4 bits are not supported", 0, 0,
     0, false, false, 0},
    {"NoChannels", 1, 0, 8000, 16000, 2, 16, 0, 0, false, "WAVE Media File - the format has no channels", 0, 0, 0,
     false, false, 0},
    {"RateAboveTheLimit", 1, 1, 1536001, 3072002, 2, 16, 0, 0, false,
     "WAVE Media File - a sample rate of 1536001 Hz is not supported", 0, 0, 0, false, false, 0},
    {"IMAADPCMMoreFramesThanTheBlockHolds", 0x11, 1, 8000, 4055, 256, 4, 506, 0, false,
     "WAVE Media File - IMA ADPCM blocks of 256 bytes cannot hold 506 frames", 0, 0, 0, false, false, 0},
    {"IMAADPCMPartialGroup", 0x11, 2, 8000, 4055, 250, 4, 0, 0, false,
     "WAVE Media File - an IMA ADPCM block size of 250 bytes does not suit 2 channel(s)", 0, 0, 0, false, false, 0},
};

std::string sBody(const SFormatCase& row) {
	std::string body = sLE(row.mTag, 2) + sLE(row.mChannels, 2) + sLE(row.mRate, 4) + sLE(row.mBytesPerSecond, 4) +
	                   sLE(row.mBlockAlign, 2) + sLE(row.mBits, 2);
	if (row.mValidBits == kShortBody)
		return body;
	if (row.mTag == kExtensible) {
		const SWAVEGUID& subFormat = row.mFloat ? kWAVESubFormatIEEEFloat : kWAVESubFormatPCM;
		return body + sLE(22, 2) + sLE(row.mValidBits, 2) + sLE(row.mMask, 4) +
		       std::string(subFormat.begin(), subFormat.end());
	}
	if (row.mTag == 0x11)
		return body + sLE(2, 2) + sLE(row.mValidBits, 2);
	return body + sLE(0, 2);
}

void PrintTo(const SFormatCase& row, std::ostream* stream) {
	*stream << row.mName;
}

class WAVEFormatChunk : public testing::TestWithParam<SFormatCase> {};

TEST_P(WAVEFormatChunk, SetsUpTheTrackOrSaysWhyNot) {
	const SFormatCase& row = GetParam();
	SWAVEFormatChunk format;
	ASSERT_TRUE(sReadWAVEFormatChunkBody(sWAVEData(sBody(row)), format));
	CAudioTrackMediaInfo track(nullptr);
	CString refusal = sSetupAudioTrackForWAVEFormat(format, track);
	EXPECT_EQ(sWAVEUTF8(refusal), row.mRefusal);
	if (std::string(row.mRefusal).empty()) {
		EXPECT_EQ(track.getCodecTypeID(), row.mCodec);
		EXPECT_EQ(track.getBitDepth(), row.mBitDepth);
		EXPECT_EQ(track.getSampleRate(false), Float32(row.mRate));
		EXPECT_EQ(track.getChannels(), row.mChannelWord);
		EXPECT_EQ(track.getDataIsBigEndian(), row.mBigEndian);
		EXPECT_EQ(track.getDataIsOffsetBinary(), row.mOffsetBinary);
		EXPECT_EQ(track.getBitRate(), row.mBitRate);
	}
}

INSTANTIATE_TEST_SUITE_P(Cases, WAVEFormatChunk, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<SFormatCase>& info) { return info.param.mName; });

TEST(WAVEFormatChunkBody, ShorterThanTheFixedPartIsNoFormat) {
	SWAVEFormatChunk format;
	EXPECT_FALSE(sReadWAVEFormatChunkBody(sWAVEData(std::string(15, '\1')), format));
	EXPECT_TRUE(sReadWAVEFormatChunkBody(sWAVEData(std::string(16, '\1')), format));
}

TEST(WAVEFormatChunkBody, ChannelMasksNameTheirWords) {
	EXPECT_EQ(sGetChannelsForWAVEChannelMask(0x3F, 6), 0x106);
	EXPECT_EQ(sGetChannelsForWAVEChannelMask(0x60000, 6), 6);
	EXPECT_EQ(sGetChannelsForWAVEChannelMask(0x030, 2), 0x202);
	EXPECT_EQ(sGetChannelsForWAVEChannelMask(0x637, 5), 0x505);
}

// Used to go wrong: channels a file leaves without a place (no mask and a
// count other than 1, 2, 6 or 8, mask 0, fewer mask bits than channels)
// were taken in WAVE's order, so that the fourth was an LFE channel and lost
// its tone in AAC; a mask of more bits than channels was refused.
TEST(WAVEFormatChunkBody, ChannelsHaveThePlacesTheFormatStatesAndNoOthers) {
	struct SCase {
		const char* mName;
		bool mExtensible;
		UInt16 mChannels;
		UInt32 mMask;
		const char* mRoles;
	};
	const SCase cases[] = {
	    {"plain mono", false, 1, 0, "C"},
	    {"plain stereo", false, 2, 0, "L R"},
	    {"plain 3", false, 3, 0, ""},
	    {"plain 4", false, 4, 0, ""},
	    {"plain 5", false, 5, 0, ""},
	    {"plain 6 is 5.1", false, 6, 0, "L R C LFE Ls Rs"},
	    {"plain 7", false, 7, 0, ""},
	    {"plain 8 is 7.1", false, 8, 0, "L R C LFE Rls Rrs Ls Rs"},
	    {"mask 0 of 6", true, 6, 0, ""},
	    {"mask 0 of stereo", true, 2, 0, "L R"},
	    {"fewer bits than channels", true, 4, 0x7, ""},
	    {"more bits than channels", true, 5, 0x637, "L R C Ls Rs"},
	    {"quad", true, 4, 0x33, "L R Ls Rs"},
	    {"centre and LFE", true, 2, 0xC, "C LFE"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		SWAVEFormatChunk format;
		format.mFormatTag = testCase.mExtensible ? kExtensible : 1;
		format.mChannelCount = testCase.mChannels;
		format.mSampleRate = 48000;
		format.mBitsPerSample = 16;
		format.mBlockAlign = UInt16(2 * testCase.mChannels);
		format.mAverageBytesPerSecond = 48000u * format.mBlockAlign;
		format.mHasExtension = testCase.mExtensible;
		format.mValidBitsPerSample = 16;
		format.mChannelMask = testCase.mMask;
		format.mSubFormat = kWAVESubFormatPCM;
		CAudioTrackMediaInfo track(nullptr);
		ASSERT_EQ(sWAVEUTF8(sSetupAudioTrackForWAVEFormat(format, track)), "");
		EXPECT_EQ(track.getChannelCount(), testCase.mChannels);
		EXPECT_EQ(sWAVEUTF8(sGetChannelRolesText(track.getChannelRoles())), testCase.mRoles);
	}
}

} // namespace
} // namespace WAVEFormatChunkTests
