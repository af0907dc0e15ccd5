// The MP3 encoder's settings record: every stored version it reads, the
// defaults for data it cannot read, and the one form it writes.
#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CLAMEAudioCodecEncodingSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CLAMEAudioCodecEncodingSettingsTests {

namespace {

CData sData(const std::vector<UInt8>& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

std::vector<UInt8> sBytes(const CData& data) {
	return std::vector<UInt8>(data.getBytes(), data.getBytes() + data.getLength());
}

CLAMEAudioCodecEncodingSettings sSettings(bool allowAdjustment, bool hardMinimum, bool copyrighted, bool original,
                                          bool strictISO, UInt32 method, UInt32 stereoMode, UInt8 quality,
                                          UInt32 bitRate, UInt32 minimum, UInt32 maximum) {
	CLAMEAudioCodecEncodingSettings settings;
	settings.mAllowSampleRateAdjustment = allowAdjustment;
	settings.mMinimumStrictlyEnforced = hardMinimum;
	settings.mAudioIsCopyrighted = copyrighted;
	settings.mOriginalMaterial = original;
	settings.mEnforceStrictISOCompliance = strictISO;
	settings.mMethod = method;
	settings.mStereoMode = stereoMode;
	settings.mQuality = quality;
	settings.mBitRate = bitRate;
	settings.mMinimumBitRate = minimum;
	settings.mMaximumBitRate = maximum;
	return settings;
}

struct SReadCase {
	const char* mName;
	std::vector<UInt8> mData;
	CLAMEAudioCodecEncodingSettings mExpected;
};

const CLAMEAudioCodecEncodingSettings kDefaults;

std::vector<SReadCase> sReadCases() {
	return {
	    {"Empty", {}, kDefaults},
	    {"Version4",
	     {4, 0, 1, 1, 1, 1, 1, 3, 2, 0, 0, 0, 0, 0, 0, 192, 0, 0, 0, 64, 0, 0, 1, 64},
	     sSettings(false, true, true, true, true, 1, 3, 2, 192, 64, 320)},
	    // A flag byte other than 1 is false.
	    {"Version4FlagByte2",
	     {4, 2, 2, 2, 2, 2, 0, 1, 9, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0},
	     sSettings(false, false, false, false, false, 0, 1, 9, 128, 0, 0)},
	    {"Version4Of20Bytes", {4, 0, 1, 1, 1, 1, 1, 3, 2, 0, 0, 0, 0, 0, 0, 192, 0, 0, 0, 64}, kDefaults},
	    {"Version5", {5, 0, 1, 1, 1, 1, 1, 3, 2, 0, 0, 0, 0, 0, 0, 192, 0, 0, 0, 64, 0, 0, 1, 64, 0, 0}, kDefaults},
	    {"Version0", std::vector<UInt8>(24, 0), kDefaults},
	    // Version 1: strict ISO, method, stereo mode, bit rate, quality.
	    {"Version1ConstantBitRate",
	     {1, 1, 0, 2, 0, 0, 0, 224, 7, 0, 0, 0},
	     sSettings(true, false, false, false, true, 0, 2, 7, 224, 0, 0)},
	    {"Version1Of11Bytes", {1, 1, 0, 2, 0, 0, 0, 224, 7, 0, 0}, kDefaults},
	    // Version 2: strict ISO, hard minimum, method, stereo mode, then the
	    // three bit rates and the quality at 20.
	    {"Version2",
	     {2, 0, 1, 1, 3, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, 96, 0, 0, 0, 224, 4, 0, 0, 0},
	     sSettings(true, true, false, false, false, 1, 3, 4, 160, 96, 224)},
	    {"Version2Of20Bytes", {2, 0, 1, 1, 3, 0, 0, 0, 0, 0, 0, 160, 0, 0, 0, 96, 0, 0, 0, 224}, kDefaults},
	    // Version 3: adjustment, hard minimum, strict ISO, method, stereo
	    // mode, quality, then the three bit rates from 8.
	    {"Version3",
	     {3, 0, 1, 1, 2, 1, 0, 0, 0, 0, 0, 112, 0, 0, 0, 32, 0, 0, 0, 128},
	     sSettings(false, true, false, false, true, 2, 1, 0, 112, 32, 128)},
	    {"Version3Of19Bytes", {3, 0, 1, 1, 2, 1, 0, 0, 0, 0, 0, 112, 0, 0, 0, 32, 0, 0, 0}, kDefaults},
	};
}

} // namespace

TEST(CLAMEAudioCodecEncodingSettingsTest, DefaultsAreVariableBitRateQuality5At128) {
	CLAMEAudioCodecEncodingSettings settings;
	EXPECT_EQ(settings, sSettings(true, false, false, false, false, 2, 0, 5, 128, 0, 0));
	EXPECT_EQ(sBytes(CLAMEAudioCodecEncodingSettings(CData()).getData()),
	          (std::vector<UInt8>{4, 1, 0, 0, 0, 0, 2, 0, 5, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CLAMEAudioCodecEncodingSettingsTest, ReadsEveryVersionAndFallsBackToDefaults) {
	for (const SReadCase& testCase : sReadCases()) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(CLAMEAudioCodecEncodingSettings(sData(testCase.mData)), testCase.mExpected);
	}
}

TEST(CLAMEAudioCodecEncodingSettingsTest, WritesVersion4AndReadsItBack) {
	CLAMEAudioCodecEncodingSettings settings = sSettings(false, true, true, false, true, 1, 3, 2, 192, 64, 320);
	std::vector<UInt8> expected = {4, 0, 1, 1, 0, 1, 1, 3, 2, 0, 0, 0, 0, 0, 0, 192, 0, 0, 0, 64, 0, 0, 1, 64};
	EXPECT_EQ(sBytes(settings.getData()), expected);
	EXPECT_EQ(CLAMEAudioCodecEncodingSettings(settings.getData()), settings);
	// Every older version is stored again as version 4.
	for (const SReadCase& testCase : sReadCases()) {
		SCOPED_TRACE(testCase.mName);
		CLAMEAudioCodecEncodingSettings read(sData(testCase.mData));
		EXPECT_EQ(read.getData().getLength(), 24u);
		EXPECT_EQ(CLAMEAudioCodecEncodingSettings(read.getData()), read);
	}
}

TEST(CLAMEAudioCodecEncodingSettingsTest, SettingsProcStoresTheNewestForm) {
	CAudioTrackMediaInfo track(nullptr);
	track.setCodecTypeID(sFourCharCode("LAME"));
	track.setCodecSettings(sData({1, 1, 0, 2, 0, 0, 0, 224, 7, 0, 0, 0}));
	SAudioCodecSettingsUIInfo info;
	info.mAudioTrackMediaInfo = &track;

	// Mode 1 changes nothing.
	runLAMEAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeNone);
	EXPECT_EQ(track.getCodecSettings().getLength(), 12u);
	runLAMEAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(CLAMEAudioCodecEncodingSettings(track.getCodecSettings()),
	          sSettings(true, false, false, false, true, 0, 2, 7, 224, 0, 0));
	EXPECT_EQ(track.getCodecSettings().getLength(), 24u);
	// Without settings the defaults are stored.
	track.setCodecSettings(CData());
	runLAMEAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeDialog);
	EXPECT_EQ(track.getCodecSettings(), kDefaults.getData());
}
} // namespace CLAMEAudioCodecEncodingSettingsTests
