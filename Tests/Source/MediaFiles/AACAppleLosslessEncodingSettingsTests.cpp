// What the AAC and Apple Lossless encoders offer: the encoding settings their
// set-up procs fill, the AAC settings record in every stored version with
// its settings proc, and the bit-rate menus of the AAC settings dialog.
#include "AACAppleLosslessEncodingSettings.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaInfoBitrateInfo.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AACAppleLosslessEncodingSettingsTests {

namespace {

std::string sText(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Each list of the settings in the order the menus show it, as value and
// menu text.
template <typename T>
using SEntries = std::vector<std::pair<T, std::string>>;

SEntries<UInt32> sBits(const CAudioCodecEncodingSettings& settings) {
	SEntries<UInt32> entries;
	for (UInt32 index = 0; index < settings.getBitsCount(); index++) {
		CString text;
		UInt32 bits = settings.getBitsAtIndex(index, &text);
		entries.emplace_back(bits, sText(text));
	}
	return entries;
}

SEntries<UInt16> sChannelMaps(const CAudioCodecEncodingSettings& settings) {
	SEntries<UInt16> entries;
	for (UInt32 index = 0; index < settings.getChannelMapCount(); index++) {
		CString text;
		UInt16 channelMap = settings.getChannelMapAtIndex(index, &text);
		entries.emplace_back(channelMap, sText(text));
	}
	return entries;
}

std::vector<Float32> sSampleRates(const CAudioCodecEncodingSettings& settings) {
	std::vector<Float32> rates;
	for (UInt32 index = 0; index < settings.getSampleRateCount(); index++)
		rates.push_back(settings.getSampleRateAtIndex(index));
	return rates;
}

struct SSetupCase {
	const char* mName;
	OSType mCodecID;
	void (*mSetupProc)(CAudioCodecEncodingSettings& settings);
	bool mHasSettingsProc;
	// The six choice flags in their order: unchanged rate, other rate,
	// pulled rates, rates above 64k, unchanged bits, unchanged channels.
	std::vector<bool> mChoices;
	std::vector<Float32> mSampleRates;
	SEntries<UInt32> mBits;
	SEntries<UInt16> mChannelMaps;
};

const SSetupCase kSetupCases[] = {
    {"AACLowComplexity",
     sFourCharCode("mp4a"),
     sSetupAACEncodingSettings,
     true,
     {true, false, false, false, false, true},
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000},
     {{16, "n/a"}},
     {{0x0001, "Mono - C"},
      {0x0002, "Stereo - L R"},
      {0x0303, "3 - C L R"},
      {0x0504, "4 - L R Ls Rs (Quadraphonic)"},
      {0x0704, "4 - C L R Cs"},
      {0x0805, "5 - C L R Ls Rs"},
      {0x0406, "5.1 - C L R Ls Rs LFE"},
      {0x0606, "6 - C L R Ls Rs Cs"},
      {0x0207, "6.1 - C L R Ls Rs Cs LFE"},
      {0x0507, "7 - C L R Ls Rs Rls Rrs"},
      {0x0208, "7.1 - C Lc Rc L R Ls Rs LFE"},
      // The text of the channel-layout table for this word.
      {0x0708, "8 - L R Ls Rs C Cs Lw Rw (Octagonal)"}}},
    {"AACLowDelay",
     sFourCharCode("aacl"),
     sSetupAACEncodingSettings,
     true,
     {true, false, false, false, false, true},
     // No 16000: Low Delay has no scalefactor bands below 22050 Hz.
     {22050, 24000, 32000, 44100, 48000},
     {{16, "n/a"}},
     {{0x0001, "Mono - C"},
      {0x0002, "Stereo - L R"},
      {0x0406, "5.1 - C L R Ls Rs LFE"},
      {0x0208, "7.1 - C Lc Rc L R Ls Rs LFE"}}},
    {"AppleLossless",
     sFourCharCode("alac"),
     sSetupAppleLosslessEncodingSettings,
     false,
     {true, true, true, true, true, true},
     {8000, 11025, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000},
     {{16, "16"}, {24, "24"}, {32, "32"}},
     {{0x0001, "Mono - C"}, {0x0002, "Stereo - L R"}}},
};

class AACAppleLosslessSetupProcTest : public SCodecTest, public testing::WithParamInterface<SSetupCase> {};

TEST_P(AACAppleLosslessSetupProcTest, FillsTheCodecsChoicesListsAndSettingsProc) {
	const SSetupCase& testCase = GetParam();
	CAudioCodecEncodingSettings settings(testCase.mCodecID, CString(testCase.mName));
	testCase.mSetupProc(settings);
	EXPECT_EQ(settings.mSettingsUIProc != nullptr, testCase.mHasSettingsProc);
	if (testCase.mHasSettingsProc) {
		EXPECT_EQ(settings.mSettingsUIProc, &runAACAudioCodecUI);
	}
	std::vector<bool> choices = {settings.mSupportsUnchangedSampleRate,
	                             settings.mSupportsOtherSampleRate,
	                             settings.mSupportsPullUpPullDownSampleRates,
	                             settings.mSupportsSampleRatesAbove64k,
	                             settings.mSupportsUnchangedBits,
	                             settings.mSupportsUnchangedChannels};
	EXPECT_EQ(choices, testCase.mChoices);
	EXPECT_EQ(sSampleRates(settings), testCase.mSampleRates);
	EXPECT_EQ(sBits(settings), testCase.mBits);
	EXPECT_EQ(sChannelMaps(settings), testCase.mChannelMaps);
}

INSTANTIATE_TEST_SUITE_P(AACAppleLossless, AACAppleLosslessSetupProcTest, testing::ValuesIn(kSetupCases),
                         [](const testing::TestParamInfo<SSetupCase>& info) { return info.param.mName; });

using AACAppleLosslessSetupTest = SCodecTest;

// Used to go wrong: only six and eight channels were put in a stream's
// order, and only by their count: a 6.0 or hexagonal source's rear centre
// went into AAC's LFE, a 7.1 wide source into AAC Low Delay put its centre
// pair where decoders play the sides. Now each codec takes the source's
// channels where its order puts each role, or in a layout its stream
// describes, or refuses them.
bool sWritesAnyMask(OSType, UInt32) {
	return true;
}

// Channels of no stated place are taken in the codec's layout for their
// count, unless it has an LFE place (which AAC codes with low frequencies
// only) or no layout of that count: such sources used to be written with a
// full-range channel in the LFE element. A layout chosen in the settings is
// the output's: it places channels of no stated place, and a source of
// other places is refused.
TEST_F(AACAppleLosslessSetupTest, EncodersPlaceEachRoleOrRefuseTheLayout) {
	using EPlacement = CAudioCodecEncodingSettings::EChannelPlacement;
	using EChannelRefusal = CAudioCodecEncodingSettings::EChannelRefusal;
	struct SCase {
		const char* mName;
		OSType mCodecID;
		void (*mSetupProc)(CAudioCodecEncodingSettings& settings);
		UInt16 mSourceChannels;
		SChannelRoles mSourceRoles;
		EChannelRefusal mRefusal;
		UInt16 mEncoded;
		const char* mEncodedRoles;
		UInt16 mChosen = 0;
	};
	const OSType kAAC = sFourCharCode("mp4a");
	const OSType kAACLowDelay = sFourCharCode("aacl");
	const OSType kAppleLossless = sFourCharCode("alac");
	constexpr EChannelRefusal kWritten = EChannelRefusal::kNone;
	constexpr EChannelRefusal kNoPlace = EChannelRefusal::kNoPlace;
	const SChannelRoles kNone;
	const SCase cases[] = {
	    {"5.1 into AAC", kAAC, sSetupAACEncodingSettings, 0x0106, sGetChannelRolesForLayout(0x0106), kWritten, 0x0406,
	     "C L R Ls Rs LFE"},
	    {"7.1 mask into AAC", kAAC, sSetupAACEncodingSettings, 8, sGetChannelRolesForWAVEMask(0x63F, 8), kWritten,
	     0x0208, "C Ls Rs L R Rls Rrs LFE"},
	    {"octagon into AAC", kAAC, sSetupAACEncodingSettings, 0x0708, sGetChannelRolesForLayout(0x0708), kWritten,
	     0x0808, "C L R Ls Rs Rls Rrs Cs"},
	    {"6.0 into AAC", kAAC, sSetupAACEncodingSettings, 6, sGetChannelRolesForWAVEMask(0x707, 6), kWritten, 6,
	     "C L R Ls Rs Cs"},
	    {"6.1 into AAC", kAAC, sSetupAACEncodingSettings, 7, sGetChannelRolesForWAVEMask(0x70F, 7), kWritten, 7,
	     "C L R Ls Rs Cs LFE"},
	    {"a top channel into AAC", kAAC, sSetupAACEncodingSettings, 3, sGetChannelRolesForWAVEMask(0x803, 3),
	     kNoPlace, 0, ""},
	    {"7.1 into AAC Low Delay", kAACLowDelay, sSetupAACEncodingSettings, 8, sGetChannelRolesForWAVEMask(0x63F, 8),
	     kWritten, 0x0208, "C Ls Rs L R Rls Rrs LFE"},
	    {"6.0 into AAC Low Delay", kAACLowDelay, sSetupAACEncodingSettings, 6, sGetChannelRolesForWAVEMask(0x707, 6),
	     kNoPlace, 0, ""},
	    {"octagon into AAC Low Delay", kAACLowDelay, sSetupAACEncodingSettings, 0x0808,
	     sGetChannelRolesForLayout(0x0808), kNoPlace, 0, ""},
	    {"5.1 into Apple Lossless", kAppleLossless, sSetupAppleLosslessEncodingSettings, 0x0106,
	     sGetChannelRolesForLayout(0x0106), kWritten, 0x0406, "C L R Ls Rs LFE"},
	    {"7.1 wide into Apple Lossless", kAppleLossless, sSetupAppleLosslessEncodingSettings, 0x0108,
	     sGetChannelRolesForLayout(0x0108), kWritten, 0x0208, "C Lc Rc L R Ls Rs LFE"},
	    {"hexagonal into Apple Lossless", kAppleLossless, sSetupAppleLosslessEncodingSettings, 0x0506,
	     sGetChannelRolesForLayout(0x0506), kNoPlace, 0, ""},
	    {"ten channels pass", kAAC, sSetupAACEncodingSettings, 10, kNone, kWritten, 10, ""},
	    // Channels of no stated place.
	    {"four of no place into AAC", kAAC, sSetupAACEncodingSettings, 4, kNone, kWritten, 4, ""},
	    {"five of no place into AAC", kAAC, sSetupAACEncodingSettings, 5, kNone, kWritten, 5, ""},
	    {"six of no place into AAC", kAAC, sSetupAACEncodingSettings, 6, kNone, EChannelRefusal::kLowFrequencyPlace,
	     0, ""},
	    {"seven of no place into AAC", kAAC, sSetupAACEncodingSettings, 7, kNone, EChannelRefusal::kNoLayout, 0, ""},
	    {"eight of no place into AAC Low Delay", kAACLowDelay, sSetupAACEncodingSettings, 8, kNone,
	     EChannelRefusal::kLowFrequencyPlace, 0, ""},
	    {"eight of no place into Apple Lossless", kAppleLossless, sSetupAppleLosslessEncodingSettings, 8, kNone,
	     kWritten, 8, ""},
	    // Layouts chosen in the settings.
	    {"four of no place as quad", kAAC, sSetupAACEncodingSettings, 4, kNone, kWritten, 0x0504, "L R Ls Rs",
	     0x0504},
	    {"six of no place as AAC's 5.1", kAAC, sSetupAACEncodingSettings, 6, kNone, kWritten, 0x0406,
	     "C L R Ls Rs LFE", 0x0406},
	    {"eight of no place as AAC's 7.1", kAAC, sSetupAACEncodingSettings, 8, kNone, kWritten, 0x0208,
	     "C Ls Rs L R Rls Rrs LFE", 0x0208},
	    {"quad as quad", kAAC, sSetupAACEncodingSettings, 0x0504, sGetChannelRolesForLayout(0x0504), kWritten, 0x0504,
	     "L R Ls Rs", 0x0504},
	    {"4.0 as quad", kAAC, sSetupAACEncodingSettings, 0x0604, sGetChannelRolesForLayout(0x0604),
	     EChannelRefusal::kOtherLayout, 0, "", 0x0504},
	    {"5.1 as AAC's 5.1", kAAC, sSetupAACEncodingSettings, 0x0106, sGetChannelRolesForLayout(0x0106), kWritten,
	     0x0406, "C L R Ls Rs LFE", 0x0406},
	    {"a count chosen places nothing", kAAC, sSetupAACEncodingSettings, 6, kNone,
	     EChannelRefusal::kLowFrequencyPlace, 0, "", 6},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CAudioCodecEncodingSettings settings(testCase.mCodecID, CString("codec"));
		testCase.mSetupProc(settings);
		if (settings.mChannelPlacement == EPlacement::kFixedOrderOrProgram)
			settings.mWritesChannelMaskProc = sWritesAnyMask;
		UInt16 encoded = 0;
		SChannelRoles roles;
		EChannelRefusal refusal = EChannelRefusal::kNone;
		bool written = settings.getEncodedChannels(testCase.mSourceChannels, testCase.mSourceRoles, testCase.mChosen,
		                                           encoded, roles, &refusal);
		ASSERT_EQ(written, testCase.mRefusal == kWritten);
		EXPECT_EQ(refusal, testCase.mRefusal);
		if (!written)
			continue;
		EXPECT_EQ(encoded, testCase.mEncoded);
		EXPECT_EQ(sText(sGetChannelRolesText(roles)), testCase.mEncodedRoles);
	}
}

// Containers that name a layout take any places they can name: WAVE in its
// own order where the places are those, else in the order of the mask bits
// (a source's side pair stays a side pair); AIFF in the order of the mask
// bits, or a named layout of places no mask bit has as it is. Formats that
// fix their order take only the places of that order; files that name no
// layout (AU, Sound Designer II) take any in the order of the mask bits
// (their readers' order whatever the source's format), a layout of places
// no mask bit has in the source's order. A plain header (companded and
// ADPCM WAVE) holds one, two, six and eight channels only as the mono,
// stereo, 5.1 and 7.1 its count states, other counts in the source's order. Channels of no stated
// place pass in their order, with no roles, but where a plain header would
// state a layout for them.
TEST(CAudioCodecEncodingSettingsPlacement, ContainersNameWhatTheirOrderCannotHold) {
	using EPlacement = CAudioCodecEncodingSettings::EChannelPlacement;
	struct SCase {
		const char* mName;
		EPlacement mPlacement;
		EChannelOrder mOrder;
		UInt16 mSourceChannels;
		SChannelRoles mSourceRoles;
		bool mWritten;
		UInt16 mEncoded;
		UInt32 mMask;
		UInt16 mChosen = 0;
		const char* mEncodedRoles = nullptr;
	};
	const SChannelRoles kNone;
	const SCase cases[] = {
	    {"5.1 side into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 6,
	     sGetChannelRolesForWAVEMask(0x60F, 6), true, 6, 0x60F},
	    {"quad into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 0x0504,
	     sGetChannelRolesForLayout(0x0504), true, 0x0504, 0x033},
	    {"AAC 5.1 into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 0x0406,
	     sGetChannelRolesForLayout(0x0406), true, 0x0106, 0x03F},
	    {"Vorbis 7.1 into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 8,
	     sGetChannelRolesForOrder(EChannelOrder::kVorbis, 8), true, 8, 0x63F},
	    {"matrix 7.1 into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 0x0508,
	     sGetChannelRolesForLayout(0x0508), false, 0, 0},
	    {"surround pair into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 0x0202,
	     sGetChannelRolesForLayout(0x0202), true, 0x0202, 0x030},
	    {"centre and LFE into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 0x0102,
	     sGetChannelRolesForLayout(0x0102), true, 0x0102, 0x00C},
	    {"four of no place into WAVE", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 4, kNone, true, 4, 0, 0,
	     ""},
	    {"four of no place into WAVE as quad", EPlacement::kFixedOrderOrMask, EChannelOrder::kWAVE, 4, kNone, true,
	     0x0504, 0x033, 0x0504},
	    {"hexagonal into AIFF", EPlacement::kMaskOrderOrNamedLayout, EChannelOrder::kWAVE, 0x0506,
	     sGetChannelRolesForLayout(0x0506), true, 6, 0x137},
	    {"matrix 7.1 into AIFF", EPlacement::kMaskOrderOrNamedLayout, EChannelOrder::kWAVE, 0x0508,
	     sGetChannelRolesForLayout(0x0508), true, 0x0508, 0},
	    {"5.1 into AIFF as chosen", EPlacement::kMaskOrderOrNamedLayout, EChannelOrder::kWAVE, 0x0106,
	     sGetChannelRolesForLayout(0x0106), true, 0x0206, 0, 0x0206, "L R Ls Rs C LFE"},
	    {"octagon into FLAC", EPlacement::kFixedOrder, EChannelOrder::kFLAC, 0x0708, sGetChannelRolesForLayout(0x0708),
	     false, 0, 0},
	    {"7.1 into FLAC", EPlacement::kFixedOrder, EChannelOrder::kFLAC, 8, sGetChannelRolesForWAVEMask(0x63F, 8), true,
	     8, 0x63F},
	    {"side pair into FLAC", EPlacement::kFixedOrder, EChannelOrder::kFLAC, 2, sGetChannelRolesForWAVEMask(0x600, 2),
	     true, 2, 0x600},
	    {"six of no place into FLAC", EPlacement::kFixedOrder, EChannelOrder::kFLAC, 6, kNone, true, 6, 0, 0, ""},
	    {"3.0 into Vorbis", EPlacement::kFixedOrder, EChannelOrder::kVorbis, 3, sGetChannelRolesForWAVEMask(0x7, 3), true,
	     0x0503, 0},
	    {"quad into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 0x0504,
	     sGetChannelRolesForLayout(0x0504), true, 0x0504, 0, 0, "L R Ls Rs"},
	    {"AAC 5.1 into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 0x0406,
	     sGetChannelRolesForLayout(0x0406), true, 0x0106, 0x03F},
	    {"Apple Lossless 7.1 wide into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 0x0208,
	     sGetChannelRolesForOrder(EChannelOrder::kAppleLossless, 8), true, 0x0108, 0x0FF, 0, "L R C LFE Ls Rs Lc Rc"},
	    {"Vorbis 3.0 into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 0x0503,
	     sGetChannelRolesForOrder(EChannelOrder::kVorbis, 3), true, 0x0203, 0x007, 0, "L R C"},
	    {"matrix 7.1 into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 0x0508,
	     sGetChannelRolesForLayout(0x0508), true, 0x0508, 0},
	    {"five of no place into AU", EPlacement::kFixedOrderOrMaskOrder, EChannelOrder::kWAVE, 5, kNone, true, 5, 0, 0,
	     ""},
	    // Companded and ADPCM WAVE: the plain header states 5.1 and 7.1 by
	    // their counts alone.
	    {"5.1 side into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 6,
	     sGetChannelRolesForWAVEMask(0x60F, 6), true, 6, 0x60F},
	    {"AAC 5.1 into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 0x0406,
	     sGetChannelRolesForLayout(0x0406), true, 0x0106, 0x03F},
	    {"7.1 into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 8,
	     sGetChannelRolesForWAVEMask(0x63F, 8), true, 8, 0x63F},
	    {"6.0 into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 6,
	     sGetChannelRolesForWAVEMask(0x707, 6), false, 0, 0},
	    {"hexagonal into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 0x0506,
	     sGetChannelRolesForLayout(0x0506), false, 0, 0},
	    {"7.1 wide into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 8,
	     sGetChannelRolesForWAVEMask(0x0FF, 8), false, 0, 0},
	    {"six of no place into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 6, kNone, false, 0, 0},
	    {"eight of no place into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 8, kNone, false, 0,
	     0},
	    {"quad into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 0x0504,
	     sGetChannelRolesForLayout(0x0504), true, 0x0504, 0, 0, "L R Ls Rs"},
	    {"Vorbis 3.0 into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 0x0503,
	     sGetChannelRolesForOrder(EChannelOrder::kVorbis, 3), true, 0x0503, 0, 0, "L C R"},
	    {"seven of no place into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 7, kNone, true, 7, 0,
	     0, ""},
	    {"side pair into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 2,
	     sGetChannelRolesForWAVEMask(0x600, 2), true, 2, 0},
	    {"centre and LFE into a plain header", EPlacement::kCountOrder, EChannelOrder::kWAVE, 0x0102,
	     sGetChannelRolesForLayout(0x0102), false, 0, 0},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CAudioCodecEncodingSettings settings(CAudioTrackMediaInfo::kCodecTypeIDPCM, CString("codec"));
		settings.mChannelPlacement = testCase.mPlacement;
		settings.mChannelOrder = testCase.mOrder;
		UInt16 encoded = 0;
		SChannelRoles roles;
		ASSERT_EQ(settings.getEncodedChannels(testCase.mSourceChannels, testCase.mSourceRoles, testCase.mChosen,
		                                      encoded, roles),
		          testCase.mWritten);
		if (!testCase.mWritten)
			continue;
		EXPECT_EQ(encoded, testCase.mEncoded);
		if (testCase.mSourceRoles.isKnown()) {
			EXPECT_TRUE(sHaveSamePlaces(roles, testCase.mSourceRoles));
		}
		if (testCase.mMask != 0) {
			EXPECT_EQ(sGetWAVEMaskForChannelRoles(roles), testCase.mMask);
		}
		if (testCase.mEncodedRoles != nullptr) {
			EXPECT_EQ(sText(sGetChannelRolesText(roles)), testCase.mEncodedRoles);
		}
	}
}

TEST_F(AACAppleLosslessSetupTest, ProcsLeaveOtherCodecsAlone) {
	struct SOtherCase {
		OSType mCodecID;
		void (*mSetupProc)(CAudioCodecEncodingSettings& settings);
	};
	for (const SOtherCase& other : {SOtherCase{sFourCharCode("alac"), sSetupAACEncodingSettings},
	                                SOtherCase{sFourCharCode("ulaw"), sSetupAACEncodingSettings},
	                                SOtherCase{sFourCharCode("mp4a"), sSetupAppleLosslessEncodingSettings},
	                                SOtherCase{sFourCharCode("aacl"), sSetupAppleLosslessEncodingSettings}}) {
		CAudioCodecEncodingSettings settings(other.mCodecID, CString("Other"));
		other.mSetupProc(settings);
		EXPECT_EQ(settings.getBitsCount() + settings.getChannelMapCount() + settings.getSampleRateCount(), 0u);
		EXPECT_EQ(settings.mSettingsUIProc, nullptr);
		EXPECT_FALSE(settings.mSupportsUnchangedSampleRate);
		EXPECT_FALSE(settings.mSupportsUnchangedChannels);
	}
}

// AAC Low Delay offered 16000 Hz, which it cannot write, and kept a source's
// rate below 22050 Hz, so that such a source failed at the encoder; AAC Low
// Complexity kept a source's rate it does not list (12345 Hz, 64000 Hz) and
// failed the same way. Their settings hold the rates they write, make any
// other rate one of them (the lowest at or above it, else the highest), and
// name them in words; they write the channel counts they list and no other.
TEST_F(AACAppleLosslessSetupTest, AACWritesItsRatesAndChannelCountsOnly) {
	struct SRateCase {
		Float32 mRate;
		Float32 mLegal;
	};
	struct SCodecCase {
		OSType mCodecID;
		const char* mRates;
		const char* mChannelCounts;
		std::vector<UInt16> mWrittenCounts;
		std::vector<SRateCase> mRateCases;
	};
	const SCodecCase codecCases[] = {
	    {sFourCharCode("aacl"),
	     "22050, 24000, 32000, 44100 and 48000 Hz",
	     "1, 2, 6 (5.1) and 8 (7.1) channels",
	     {1, 2, 6, 8},
	     {{8000.0f, 22050.0f},
	      {11025.0f, 22050.0f},
	      {16000.0f, 22050.0f},
	      {22050.0f, 22050.0f},
	      {23000.0f, 24000.0f},
	      {37800.0f, 44100.0f},
	      {48000.0f, 48000.0f},
	      {64000.0f, 48000.0f},
	      {96000.0f, 48000.0f},
	      {0.0f, 0.0f},
	      {-4.0f, -4.0f}}},
	    {sFourCharCode("mp4a"),
	     "8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100 and 48000 Hz",
	     "1, 2, 3, 4, 5, 6, 7 and 8 channels",
	     {1, 2, 3, 4, 5, 6, 7, 8},
	     {{7000.0f, 8000.0f},
	      {12000.0f, 12000.0f},
	      {12345.0f, 16000.0f},
	      {44100.0f, 44100.0f},
	      {50000.0f, 48000.0f},
	      {64000.0f, 48000.0f},
	      {96000.0f, 48000.0f},
	      {0.0f, 0.0f},
	      {-2.0f, -2.0f}}},
	};
	for (const SCodecCase& codecCase : codecCases) {
		SCOPED_TRACE(sText(CString(codecCase.mCodecID, false, CString::kOSType)));
		CAudioCodecEncodingSettings settings(codecCase.mCodecID, CString("AAC"));
		sSetupAACEncodingSettings(settings);
		EXPECT_TRUE(settings.mWritesListedSampleRatesOnly);
		EXPECT_TRUE(settings.mWritesListedChannelCountsOnly);
		EXPECT_EQ(sText(settings.getListedSampleRatesText()), codecCase.mRates);
		EXPECT_EQ(sText(settings.getListedChannelCountsText()), codecCase.mChannelCounts);
		for (UInt16 count = 1; count <= 10; count++)
			EXPECT_EQ(settings.writesChannelCount(count),
			          std::find(codecCase.mWrittenCounts.begin(), codecCase.mWrittenCounts.end(), count) !=
			              codecCase.mWrittenCounts.end())
			    << count;
		for (const SRateCase& rateCase : codecCase.mRateCases) {
			SCOPED_TRACE(rateCase.mRate);
			CAudioTrackMediaInfo track(nullptr);
			track.setCodecTypeID(codecCase.mCodecID);
			track.setBitDepth(16);
			track.setSampleRate(rateCase.mRate);
			settings.makeLegal(track);
			EXPECT_EQ(track.getSampleRate(false), rateCase.mLegal);
			EXPECT_EQ(settings.isListedSampleRate(rateCase.mRate),
			          rateCase.mRate == rateCase.mLegal && rateCase.mRate > 0);
		}
	}
}

// The AAC settings record.

CData sBytes(const std::vector<UInt8>& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

struct SRecordCase {
	const char* mName;
	std::vector<UInt8> mData;
	SInt32 mBitrateControlMode;
	SInt32 mBitrate;
	UInt32 mQuality;
};

const SRecordCase kRecordCases[] = {
    {"Version2", {2, 9, 9, 9, 0, 0, 0, 1, 0, 1, 0xF4, 0, 0, 0, 0, 64}, 1, 128000, 64},
    {"Version2Longer", {2, 0, 0, 0, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 90, 7, 7}, 2, -1, 90},
    // The first layout kept the quality before the bit rate.
    {"Version1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0xFA, 0, 0, 0, 0, 0}, 0, 64000, 32},
    {"Version1Short", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0xFA, 0}, 3, -1, 127},
    {"Version2Short", {2, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0xF4, 0, 0, 0, 0}, 3, -1, 127},
    {"Version3", {3, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0xF4, 0, 0, 0, 0, 64}, 3, -1, 127},
    {"Empty", {}, 3, -1, 127},
};

class AACSettingsRecordTest : public SCodecTest, public testing::WithParamInterface<SRecordCase> {};

TEST_P(AACSettingsRecordTest, ReadsEveryVersionAndDefaultsOtherwise) {
	const SRecordCase& testCase = GetParam();
	CAACLCAudioCodecEncodingSettings lowComplexity(sBytes(testCase.mData));
	CAACLDAudioCodecEncodingSettings lowDelay(sBytes(testCase.mData));
	for (const CAACAudioCodecEncodingSettings* settings :
	     {static_cast<const CAACAudioCodecEncodingSettings*>(&lowComplexity),
	      static_cast<const CAACAudioCodecEncodingSettings*>(&lowDelay)}) {
		EXPECT_EQ(settings->mBitrateControlMode, testCase.mBitrateControlMode);
		EXPECT_EQ(settings->mBitrate, testCase.mBitrate);
		EXPECT_EQ(settings->mQuality, testCase.mQuality);
	}
}

INSTANTIATE_TEST_SUITE_P(AAC, AACSettingsRecordTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<SRecordCase>& info) { return info.param.mName; });

using AACSettingsTest = SCodecTest;

TEST_F(AACSettingsTest, WritesVersion2AndReadsItBack) {
	CAACLCAudioCodecEncodingSettings settings;
	EXPECT_EQ(settings.mBitrateControlMode, 3);
	EXPECT_EQ(settings.mBitrate, -1);
	EXPECT_EQ(settings.mQuality, 127u);
	settings.mBitrateControlMode = 2;
	settings.mBitrate = 192000;
	settings.mQuality = 96;
	CData data = settings.getData();
	EXPECT_EQ(data, sBytes({2, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0xEE, 0, 0, 0, 0, 96}));
	EXPECT_EQ(CAACLCAudioCodecEncodingSettings(data), settings);
	EXPECT_EQ(CAACLDAudioCodecEncodingSettings(data).mBitrate, 192000);
	// "Recommended" is stored as -1.
	EXPECT_EQ(CAACLDAudioCodecEncodingSettings().getData(),
	          sBytes({2, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 127}));
}

TEST_F(AACSettingsTest, SettingsProcStoresTheRecordInItsNewestVersion) {
	CAudioTrackMediaInfo track(nullptr);
	SAudioCodecSettingsUIInfo info{nullptr, &track};
	const CData version1 = sBytes({1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 1, 0xF4, 0, 0, 0, 0, 0});
	const CData version2 = sBytes({2, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0xF4, 0, 0, 0, 0, 50});
	const CData defaults = CAACLCAudioCodecEncodingSettings().getData();

	struct SCase {
		OSType mCodecID;
		UInt32 mMode;
		CData mBefore;
		CData mAfter;
	};
	const SCase cases[] = {
	    {sFourCharCode("mp4a"), CAudioCodecEncodingSettings::kSettingsUIModeStore, version1, version2},
	    {sFourCharCode("aacl"), CAudioCodecEncodingSettings::kSettingsUIModeStore, version1, version2},
	    {sFourCharCode("mp4a"), CAudioCodecEncodingSettings::kSettingsUIModeStore, CData(), defaults},
	    {sFourCharCode("aacl"), CAudioCodecEncodingSettings::kSettingsUIModeStore, sBytes({2, 1}), defaults},
	    // Without a window the dialog's mode stores what was read.
	    {sFourCharCode("mp4a"), CAudioCodecEncodingSettings::kSettingsUIModeDialog, version1, version2},
	    {sFourCharCode("mp4a"), CAudioCodecEncodingSettings::kSettingsUIModeNone, version1, version1},
	    {sFourCharCode("alac"), CAudioCodecEncodingSettings::kSettingsUIModeStore, version1, version1},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(&testCase - cases);
		track.setCodecTypeID(testCase.mCodecID);
		track.setCodecSettings(testCase.mBefore);
		runAACAudioCodecUI(info, testCase.mMode);
		EXPECT_EQ(track.getCodecSettings(), testCase.mAfter);
	}
}

// The bit-rate menus.

struct SMenuCase {
	const char* mName;
	bool mLowDelay;
	SInt32 mMode;
	Float32 mSampleRate;
	// The entries after "Recommended", in kbit/s (of the range's lower end
	// for mode 2).
	std::vector<UInt32> mKilobitRates;
};

const std::vector<UInt32> kLCConstant = {64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256, 288, 320};
const std::vector<UInt32> kLCRangesOther = {64, 72, 80, 96, 112, 128, 144, 160, 192, 224, 256, 288, 320};
const std::vector<UInt32> kLDConstantOther = {64, 80, 96, 112, 128, 144, 160, 192, 224, 320};
const std::vector<UInt32> kLDRangesOther = {64, 80, 96, 112, 128, 144, 160, 192, 224, 320};

const SMenuCase kMenuCases[] = {
    {"LCConstant8000", false, 0, 8000, kLCConstant},
    {"LCAverage96000", false, 1, 96000, kLCConstant},
    {"LCRanges8000", false, 2, 8000, {16, 20, 24, 28, 32, 40, 48}},
    {"LCRanges11025", false, 2, 11025, {16, 20, 24, 28, 32, 40, 48, 56, 64}},
    {"LCRanges12000", false, 2, 12000, {24, 28, 32, 40, 48, 56, 64}},
    {"LCRanges16000", false, 2, 16000, {24, 28, 32, 40, 48, 56, 64, 72, 80, 96}},
    {"LCRanges22050", false, 2, 22050, {32, 40, 48, 56, 64, 72, 80, 96, 112, 128}},
    {"LCRanges24000", false, 2, 24000, {32, 40, 48, 56, 64, 72, 80, 96, 112, 128}},
    {"LCRanges32000", false, 2, 32000, {48, 56, 64, 72, 80, 96, 112, 128, 144, 160, 192}},
    {"LCRanges44100", false, 2, 44100, kLCRangesOther},
    {"LCRanges48000", false, 2, 48000, kLCRangesOther},
    {"LCRangesNear8000", false, 2, 8000.5f, kLCRangesOther},
    {"LCVariable", false, 3, 44100, {}},
    {"LDConstant16000", true, 0, 16000, {24, 32, 48, 64, 80, 96}},
    {"LDAverage22050", true, 1, 22050, {32, 48, 64, 80, 96, 112, 128, 144}},
    {"LDConstant24000", true, 0, 24000, {32, 48, 64, 80, 96, 112, 128, 144}},
    {"LDConstant32000", true, 0, 32000, {48, 64, 80, 96, 112, 128, 144, 160, 192}},
    {"LDConstant44100", true, 0, 44100, kLDConstantOther},
    {"LDConstant8000", true, 1, 8000, kLDConstantOther},
    {"LDRanges16000", true, 2, 16000, {24, 32, 48, 64, 80, 96}},
    {"LDRanges24000", true, 2, 24000, {32, 48, 64, 80, 96, 112, 128, 144}},
    {"LDRanges32000", true, 2, 32000, {48, 64, 80, 96, 112, 128, 144, 160, 192}},
    {"LDRanges48000", true, 2, 48000, kLDRangesOther},
    {"LDVariable", true, 3, 16000, {}},
};

TPtrArray<const CMediaInfoBitrateInfo*> sMenu(bool lowDelay, SInt32 mode, Float32 sampleRate) {
	CAudioTrackMediaInfo track(nullptr);
	track.setSampleRate(sampleRate);
	return lowDelay ? CAACLDAudioCodecEncodingSettings::getBitRateInfos(track, mode)
	                : CAACLCAudioCodecEncodingSettings::getBitRateInfos(track, mode);
}

class AACBitRateMenuTest : public SCodecTest, public testing::WithParamInterface<SMenuCase> {};

TEST_P(AACBitRateMenuTest, ListsRecommendedThenTheSharedRows) {
	const SMenuCase& testCase = GetParam();
	TPtrArray<const CMediaInfoBitrateInfo*> menu = sMenu(testCase.mLowDelay, testCase.mMode, testCase.mSampleRate);
	ASSERT_EQ(menu.getCount(), testCase.mKilobitRates.size() + 1);
	EXPECT_EQ(menu[0]->getBitRate(), 0xFFFFFFFFu);
	EXPECT_EQ(sText(menu[0]->getLabel()), "Recommended");
	for (UInt32 index = 1; index < menu.getCount(); index++) {
		UInt32 bitRate = testCase.mKilobitRates[index - 1] * 1000;
		// The entries are the shared rows themselves, with their labels.
		const CMediaInfoBitrateInfo* expected = (testCase.mMode == 2)
		                                            ? CMediaInfoBitrateInfo::getVBRBitrateInfo(bitRate)
		                                            : CMediaInfoBitrateInfo::getCBRBitrateInfo(bitRate);
		EXPECT_EQ(menu[index], expected) << "entry " << index << ": " << sText(menu[index]->getLabel());
	}
}

INSTANTIATE_TEST_SUITE_P(AAC, AACBitRateMenuTest, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<SMenuCase>& info) { return info.param.mName; });

using AACBitRateMenusTest = SCodecTest;

TEST_F(AACBitRateMenusTest, ModesAbove3AreEmptyAndRecommendedIsOnePerRecordClass) {
	for (bool lowDelay : {false, true})
		for (SInt32 mode : {4, 100, -1}) {
			SCOPED_TRACE(mode);
			EXPECT_EQ(sMenu(lowDelay, mode, 44100).getCount(), 0u);
		}
	const CMediaInfoBitrateInfo* lowComplexity = sMenu(false, 3, 44100)[0];
	EXPECT_EQ(sMenu(false, 0, 8000)[0], lowComplexity);
	const CMediaInfoBitrateInfo* lowDelay = sMenu(true, 2, 16000)[0];
	EXPECT_EQ(sMenu(true, 3, 48000)[0], lowDelay);
	EXPECT_NE(lowComplexity, lowDelay);
	EXPECT_EQ(sText(sMenu(false, 2, 22050)[1]->getLabel()), "32 kbps - 36 kbps");
	EXPECT_EQ(sText(sMenu(true, 0, 44100)[9]->getLabel()), "224 kbps");
	EXPECT_EQ(sText(sMenu(true, 0, 44100)[10]->getLabel()), "320 kbps");
}

} // namespace
} // namespace AACAppleLosslessEncodingSettingsTests
