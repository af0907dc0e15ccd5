// The settings windows of the FLAC, Vorbis, MP3 and AAC (Low Complexity and
// Low Delay) encoders, run by their codecs' settings procs as the chooser's
// codec settings button runs them: what each window offers for the track,
// how its controls keep each other consistent, what OK and Cancel store, and
// files written through the engine with the chosen settings, judged by
// metaflac, ogginfo, ffprobe and the LAME tag.
#include "SettingsWindowTestSupport.h"

#include "AACLCAudioCodecSettingsWindow.h"
#include "AACLDAudioCodecSettingsWindow.h"
#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAACLDAudioCodecEncodingSettings.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CLAMEAudioCodecEncodingSettings.h"
#include "CVorbisAudioCodecEncodingSettings.h"
#include "EncodedFileTestSupport.h"
#include "FLACAudioCodecSettingsWindow.h"
#include "LAMEAudioCodecSettingsWindow.h"
#include "QtTestSupport.h"
#include "VorbisAudioCodecSettingsWindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioCodecSettingsWindowTests {

namespace {

// File type and codec are passed as separate codes even when their four characters match, as
// kFLACType and kFLAC do. Each proc call takes both.
const OSType kFLACType = sFourCharCode("FLAC");
const OSType kOggType = sFourCharCode("OGG ");
const OSType kMP3Type = sFourCharCode("MP3 ");
const OSType kMP4Type = sFourCharCode("MP4 ");
const OSType kFLAC = sFourCharCode("FLAC");
const OSType kVorbis = sFourCharCode("Vorb");
const OSType kLAME = sFourCharCode("LAME");
const OSType kAACLC = sFourCharCode("mp4a");
const OSType kAACLD = sFourCharCode("aacl");
// The mode in which the settings proc opens its window. The last proc test uses the none and store
// modes, which open no window.
constexpr UInt32 kDialog = CAudioCodecEncodingSettings::kSettingsUIModeDialog;

using AudioCodecSettingsWindowTests = SSettingsWindowTest;

// Moves the slider to the value from the keyboard, as a user does.
void sSetSlider(QSlider& slider, int value) {
	// Takes focus, presses Home to start from the minimum, then presses Right once per step. A
	// slider with minimum 0 set to 6 takes six presses and passes every value in between, so
	// linked controls react as they would to a user. A value below the minimum presses nothing and
	// fails the assertion, which ends only this helper, not the calling test.
	slider.setFocus();
	QTest::keyClick(&slider, Qt::Key_Home);
	for (int step = slider.minimum(); step < value; step++)
		QTest::keyClick(&slider, Qt::Key_Right);
	ASSERT_EQ(slider.value(), value);
}

// Lists every item's text in order, so a whole menu can be checked with one expectation.
std::vector<QString> sComboTexts(const QComboBox& popUpButton) {
	std::vector<QString> texts;
	for (int index = 0; index < popUpButton.count(); index++)
		texts.push_back(popUpButton.itemText(index));
	return texts;
}

// Builds item texts such as "64 kbps" from plain numbers, keeping the order given.
std::vector<QString> sKbps(std::initializer_list<int> rates) {
	std::vector<QString> texts;
	for (int rate : rates)
		texts.push_back(QString::number(rate) + " kbps");
	return texts;
}

// FLAC

// The compression levels and the detailed values each sets.
struct SFLACLevelCase {
	// One row per compression level, 0 to 8: the level, and the values the detailed controls must
	// show once the slider reaches it.
	int mLevel;
	bool mAdaptiveMidSide;
	bool mExhaustive;
	bool mMidSide;
	// Compared with the block-size pop-up's item data, not with its text.
	int mBlockSize;
	int mLPCOrder;
	int mMaximumPartitionOrder;
	int mMinimumPartitionOrder;
};

const SFLACLevelCase kFLACLevelCases[] = {
    {0, false, false, false, 1152, 0, 2, 2}, {1, true, false, false, 1152, 0, 2, 2},
    {2, false, false, true, 1152, 0, 3, 0},  {3, false, false, false, 4608, 6, 3, 3},
    {4, true, false, false, 4608, 8, 3, 3},  {5, false, false, true, 4608, 8, 3, 3},
    {6, false, false, true, 4608, 8, 4, 0},  {7, false, true, true, 4608, 8, 6, 0},
    {8, false, true, true, 4608, 12, 6, 0},
};

// Parameterised over kFLACLevelCases, so each row runs as a test of its own.
class FLACLevelTests : public SSettingsWindowTest, public testing::WithParamInterface<SFLACLevelCase> {};

TEST_P(FLACLevelTests, ALevelSetsEveryDetailedControlAndIsStored) {
	const SFLACLevelCase& level = GetParam();
	// An empty record, so the window opens on the default record.
	makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData());
	runCodecSettingsProc<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The slider steps through every lower level on its way, so only the controls after the
		// last step are checked.
		sSetSlider(*window->presetSlider(), level.mLevel);
		EXPECT_EQ(window->doAdaptiveMidSideCheckBox()->isChecked(), level.mAdaptiveMidSide);
		EXPECT_EQ(window->doExhaustiveModelSearchCheckBox()->isChecked(), level.mExhaustive);
		EXPECT_EQ(window->doMidSideCheckBox()->isChecked(), level.mMidSide);
		EXPECT_EQ(window->blockSizePopUpButton()->currentData().toInt(), level.mBlockSize);
		EXPECT_EQ(window->linearPredictionConstantOrderSlider()->value(), level.mLPCOrder);
		EXPECT_EQ(window->maximumResidualPartionOrderSlider()->value(), level.mMaximumPartitionOrder);
		EXPECT_EQ(window->minimumResidualPartionOrderSlider()->value(), level.mMinimumPartitionOrder);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	// Only the level is set on the expected record, so the level alone must reproduce every
	// detailed value the window stored.
	CFLACAudioCodecEncodingSettings expected;
	expected.setCompressionLevel(level.mLevel);
	EXPECT_EQ(CFLACAudioCodecEncodingSettings(mTrack->getCodecSettings()), expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, FLACLevelTests, testing::ValuesIn(kFLACLevelCases),
                         [](const testing::TestParamInfo<SFLACLevelCase>& info) {
	                         // Names each instance after its level, for example Level5.
	                         return "Level" + std::to_string(info.param.mLevel);
                         });

TEST_F(AudioCodecSettingsWindowTests, FLACPartitionOrderSlidersPullEachOtherAlong) {
	makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData());
	runCodecSettingsProc<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		QSlider& minimum = *window->minimumResidualPartionOrderSlider();
		QSlider& maximum = *window->maximumResidualPartionOrderSlider();
		// Both orders open at 3 on the default record, which in the table matches level 5.
		EXPECT_EQ(minimum.value(), 3);
		EXPECT_EQ(maximum.value(), 3);
		// Raising the minimum to 6 drags the maximum up with it, so the minimum never exceeds the
		// maximum.
		sSetSlider(minimum, 6);
		EXPECT_EQ(maximum.value(), 6);
		// From the keyboard the maximum passes 0 on its way to 1.
		sSetSlider(maximum, 1);
		EXPECT_EQ(minimum.value(), 0);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	// The stored orders are the last ones shown, 0 and 1, not the 3 the window opened with.
	CFLACAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mMinResidualPartitionOrder, 0u);
	EXPECT_EQ(stored.mMaxResidualPartitionOrder, 1u);
}

TEST_F(AudioCodecSettingsWindowTests, FLACStoresTheLevelTheSliderShowsWithTheDetailsChangedAfterIt) {
	makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData());
	runCodecSettingsProc<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The default record opens on level 5.
		EXPECT_EQ(window->presetSlider()->value(), 5);
		sSetSlider(*window->presetSlider(), 2);
		// Level 2 turns mid-side on, and this click turns it off again. The stored record keeps
		// level 2 together with this change and the 4096 block size, instead of level 2's own
		// values.
		sClickButton(window->doMidSideCheckBox());
		sChooseComboItem(*window->blockSizePopUpButton(), window->blockSizePopUpButton()->findData(4096));
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CFLACAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mPreset, 2);
	EXPECT_FALSE(stored.mDoMidSide);
	EXPECT_EQ(stored.mBlockSize, 4096u);
}

TEST_F(AudioCodecSettingsWindowTests, FLACCancelStoresTheRecordAsRead) {
	// Opens on a five-byte record. After Cancel the track must hold the default record's bytes:
	// neither these five bytes nor level 8, which the slider was moved to.
	makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData("\x09junk", 5));
	runCodecSettingsProc<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		sSetSlider(*window->presetSlider(), 8);
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	// sBytes compares exact bytes, so a record equal in value but laid out differently would fail.
	EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(CFLACAudioCodecEncodingSettings().getData()));
}

// Vorbis

// The bit rates offered for a track's rate and channels.
struct SVorbisBandCase {
	// The name suffix of the instance.
	const char* mName;
	Float32 mSampleRate;
	UInt16 mChannels;
	// How many items each of the three bit-rate pop-ups offers; 0 means no band fits the track.
	size_t mCount;
	QString mFirst;
	QString mLast;
};

// At 8000 Hz the band doubles from mono to stereo. A rate of 0 leaves the track's rate unchanged
// and offers all 32 rates, from 6 to 250 kbps. At 96000 Hz nothing is offered.
const SVorbisBandCase kVorbisBandCases[] = {
    {"Mono8000", 8000.0f, 1, 12, "6 kbps", "42 kbps"},
    {"Stereo8000", 8000.0f, 2, 17, "12 kbps", "84 kbps"},
    {"Stereo44100", 44100.0f, 2, 20, "45 kbps", "250 kbps"},
    {"UnchangedRate", 0.0f, 2, 32, "6 kbps", "250 kbps"},
    {"NoBandAt96000", 96000.0f, 2, 0, "", ""},
};

class VorbisBandTests : public SSettingsWindowTest, public testing::WithParamInterface<SVorbisBandCase> {};

TEST_P(VorbisBandTests, TheBitRatePopUpsOfferTheBandOfTheTracksRate) {
	const SVorbisBandCase& band = GetParam();
	makeCodecDestination(kOggType, kVorbis, band.mSampleRate, band.mChannels, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		for (QComboBox* popUpButton : {window->averageBitratePopUpButton(), window->averageBitrateMinimumPopUpButton(),
		                               window->averageBitrateMaximumPopUpButton()}) {
			std::vector<QString> texts = sComboTexts(*popUpButton);
			// A failed assertion here ends the lambda, skipping the remaining checks.
			ASSERT_EQ(texts.size(), band.mCount);
			// With an empty list, the first and last entries are not checked.
			if (band.mCount > 0) {
				EXPECT_EQ(texts.front(), band.mFirst);
				EXPECT_EQ(texts.back(), band.mLast);
			}
		}
		// Quality, the default, is the only choice without a band.
		EXPECT_EQ(window->encodeBasedOnMatrix()->checkedId(), 1);
		EXPECT_EQ(window->encodeBasedOnMatrix()->button(0)->isEnabled(), band.mCount > 0);
		EXPECT_EQ(window->averageBitrateNotAvailableView()->isVisible(), band.mCount == 0);
		EXPECT_EQ(window->averageBitrateMinMaxView()->isVisible(), band.mCount > 0);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
}

INSTANTIATE_TEST_SUITE_P(Rates, VorbisBandTests, testing::ValuesIn(kVorbisBandCases),
                         [](const testing::TestParamInfo<SVorbisBandCase>& info) {
	                         // Names each instance after mName.
	                         return std::string(info.param.mName);
                         });

TEST_F(AudioCodecSettingsWindowTests, VorbisStoredRatesAreClampedIntoTheBandAlsoWhenCancelled) {
	makeCodecDestination(kOggType, kVorbis, 8000.0f, 1, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// At 8000 Hz mono, the default rates show clamped into the 6 to 42 kbps band.
		EXPECT_EQ(window->averageBitratePopUpButton()->currentText(), "42 kbps");
		EXPECT_EQ(window->averageBitrateMinimumPopUpButton()->currentText(), "6 kbps");
		EXPECT_EQ(window->averageBitrateMaximumPopUpButton()->currentText(), "42 kbps");
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	// Cancel still stores the clamped rates, in bits per second: 42 kbps is stored as 42000.
	CVorbisAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mAverageBitrate, 42000u);
	EXPECT_EQ(stored.mAverageBitrateMinimum, 6000u);
	EXPECT_EQ(stored.mAverageBitrateMaximum, 42000u);
}

TEST_F(AudioCodecSettingsWindowTests, VorbisQualityIsTheSliderOverTen) {
	makeCodecDestination(kOggType, kVorbis, 44100.0f, 2, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The default quality is 5 of 10. With quality chosen, the bit-rate pop-up is disabled.
		EXPECT_EQ(window->qualitySlider()->value(), 5);
		EXPECT_TRUE(window->qualitySlider()->isEnabled());
		EXPECT_FALSE(window->averageBitratePopUpButton()->isEnabled());
		sSetSlider(*window->qualitySlider(), 7);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CVorbisAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	// Slider 7 over ten gives 0.7, compared as a float.
	EXPECT_FLOAT_EQ(stored.mQuality, 0.7f);
	EXPECT_EQ(stored.mEncodeBasedOn, CVorbisAudioCodecEncodingSettings::kEncodeBasedOnQuality);
}

TEST_F(AudioCodecSettingsWindowTests, VorbisBitRatePopUpsKeepMinimumAverageMaximumInOrder) {
	makeCodecDestination(kOggType, kVorbis, 44100.0f, 2, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// Switching to the average bit rate disables the quality controls. The minimum pop-up
		// stays disabled until its check box is clicked.
		sClickButton(window->encodeBasedOnMatrix()->button(0));
		EXPECT_TRUE(window->averageBitratePopUpButton()->isEnabled());
		EXPECT_FALSE(window->averageBitrateMinimumPopUpButton()->isEnabled());
		EXPECT_FALSE(window->qualitySlider()->isEnabled());
		EXPECT_FALSE(window->qualitySliderLowestTextField()->isEnabled());
		sClickButton(window->averageBitrateMinimumEnabledCheckBox());
		sClickButton(window->averageBitrateMaximumEnabledCheckBox());
		EXPECT_TRUE(window->averageBitrateMinimumPopUpButton()->isEnabled());
		QComboBox& average = *window->averageBitratePopUpButton();
		QComboBox& minimum = *window->averageBitrateMinimumPopUpButton();
		QComboBox& maximum = *window->averageBitrateMaximumPopUpButton();
		// 96 kbps is below the 128 kbps average, so the average stays where it is.
		sChooseComboItem(minimum, minimum.findText("96 kbps"));
		EXPECT_EQ(average.currentText(), "128 kbps");
		// A maximum of 80 is below both the others, so the average and the minimum are pulled down
		// to 80.
		sChooseComboItem(maximum, maximum.findText("80 kbps"));
		EXPECT_EQ(average.currentText(), "80 kbps");
		EXPECT_EQ(minimum.currentText(), "80 kbps");
		// An average of 160 pushes the maximum up to 160 and leaves the minimum at 80.
		sChooseComboItem(average, average.findText("160 kbps"));
		EXPECT_EQ(maximum.currentText(), "160 kbps");
		EXPECT_EQ(minimum.currentText(), "80 kbps");
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CVorbisAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mEncodeBasedOn, CVorbisAudioCodecEncodingSettings::kEncodeBasedOnAverageBitrate);
	EXPECT_TRUE(stored.mAverageBitrateMinimumEnabled);
	EXPECT_TRUE(stored.mAverageBitrateMaximumEnabled);
	// Stored in bits per second: 80 kbps as 80000.
	EXPECT_EQ(stored.mAverageBitrateMinimum, 80000u);
	EXPECT_EQ(stored.mAverageBitrate, 160000u);
	EXPECT_EQ(stored.mAverageBitrateMaximum, 160000u);
}

// MP3

struct SLAMEListCase {
	const char* mName;
	Float32 mSampleRate;
	// The full list each pop-up must offer, built by sKbps.
	std::vector<QString> mRates;
};

// 44.1 and 48 kHz offer 32 to 320 kbps, and 22.05 kHz offers 8 to 160 kbps. An unchanged rate (0)
// offers the 18 rates of both lists together.
const SLAMEListCase kLAMEListCases[] = {
    {"At44100", 44100.0f, sKbps({32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})},
    {"At48000", 48000.0f, sKbps({32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})},
    {"At22050", 22050.0f, sKbps({8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160})},
    {"Unchanged", 0.0f, sKbps({8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320})},
};

class LAMEListTests : public SSettingsWindowTest, public testing::WithParamInterface<SLAMEListCase> {};

TEST_P(LAMEListTests, TheBitRateListsFollowTheTracksRate) {
	makeCodecDestination(kMP3Type, kLAME, GetParam().mSampleRate, 2, CData());
	runCodecSettingsProc<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		for (QComboBox* popUpButton :
		     {window->bitratePopUpButton(), window->bitrateMinimumPopUpButton(), window->bitrateMaximumPopUpButton()})
			EXPECT_EQ(sComboTexts(*popUpButton), GetParam().mRates);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
}

INSTANTIATE_TEST_SUITE_P(Rates, LAMEListTests, testing::ValuesIn(kLAMEListCases),
                         [](const testing::TestParamInfo<SLAMEListCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(AudioCodecSettingsWindowTests, LAMEOpensOnTheDefaultsWithTheQualityBoxForVariableBitRate) {
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	runCodecSettingsProc<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// Method item 2 is the variable bit rate, so the bit-rate box is disabled and the quality
		// box enabled.
		EXPECT_EQ(window->methodPopUpButton()->currentIndex(), 2);
		EXPECT_EQ(window->qualitySlider()->value(), 4);
		EXPECT_EQ(window->bitratePopUpButton()->currentText(), "128 kbps");
		EXPECT_FALSE(window->bitrateMinimumEnabledCheckBox()->isChecked());
		EXPECT_FALSE(window->bitrateMaximumEnabledCheckBox()->isChecked());
		EXPECT_EQ(window->stereoModePopUpButton()->currentIndex(), 0);
		EXPECT_TRUE(window->bitrateAllowSampleRateAdjustmentCheckBox()->isChecked());
		EXPECT_FALSE(window->bitrateBox()->isEnabled());
		EXPECT_TRUE(window->qualityBox()->isEnabled());

		// Constant bit rate: the bit-rate box without its bounds.
		sChooseComboItem(*window->methodPopUpButton(), 0);
		EXPECT_TRUE(window->bitrateBox()->isEnabled());
		EXPECT_FALSE(window->qualityBox()->isEnabled());
		// In constant mode the bound check boxes are disabled whatever their state.
		EXPECT_FALSE(window->bitrateMinimumEnabledCheckBox()->isEnabled());
		EXPECT_FALSE(window->bitrateMaximumEnabledCheckBox()->isEnabled());

		// Average bit rate: the bounds follow their check boxes.
		sChooseComboItem(*window->methodPopUpButton(), 1);
		EXPECT_TRUE(window->bitrateMinimumEnabledCheckBox()->isEnabled());
		EXPECT_FALSE(window->bitrateMinimumPopUpButton()->isEnabled());
		sClickButton(window->bitrateMinimumEnabledCheckBox());
		EXPECT_TRUE(window->bitrateMinimumPopUpButton()->isEnabled());
		EXPECT_TRUE(window->bitrateMinimumStrictlyEnforcedCheckBox()->isEnabled());
		EXPECT_FALSE(window->bitrateMaximumPopUpButton()->isEnabled());
		// Cancel after these changes must store the default record's bytes, the record the window
		// opened on.
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(CLAMEAudioCodecEncodingSettings().getData()));
}

TEST_F(AudioCodecSettingsWindowTests, LAMEBitRatePopUpsKeepTheirOrderAndTheBoundsFollowTheirCheckBoxes) {
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	runCodecSettingsProc<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The quality box is enabled for the variable bit rate only.
		sSetSlider(*window->qualitySlider(), 9);
		sChooseComboItem(*window->methodPopUpButton(), 1);
		sClickButton(window->bitrateMinimumEnabledCheckBox());
		sClickButton(window->bitrateMaximumEnabledCheckBox());
		QComboBox& bitRate = *window->bitratePopUpButton();
		QComboBox& minimum = *window->bitrateMinimumPopUpButton();
		QComboBox& maximum = *window->bitrateMaximumPopUpButton();
		// 96 kbps becomes the minimum. Choosing a bit rate of 64, below it, then pulls the minimum
		// down to 64.
		sChooseComboItem(minimum, minimum.findText("96 kbps"));
		sChooseComboItem(bitRate, bitRate.findText("64 kbps"));
		EXPECT_EQ(minimum.currentText(), "64 kbps");
		// The maximum goes to 256 first and then down to 48, which pulls both the bit rate and the
		// minimum down to 48.
		sChooseComboItem(maximum, maximum.findText("256 kbps"));
		sChooseComboItem(maximum, maximum.findText("48 kbps"));
		EXPECT_EQ(bitRate.currentText(), "48 kbps");
		EXPECT_EQ(minimum.currentText(), "48 kbps");
		// Raising the maximum again to 160 leaves the other two at 48.
		sChooseComboItem(maximum, maximum.findText("160 kbps"));
		sClickButton(window->bitrateMinimumStrictlyEnforcedCheckBox());
		// Stereo-mode item 3 is stored as joint stereo.
		sChooseComboItem(*window->stereoModePopUpButton(), 3);
		sClickButton(window->audioIsCopyrightedCheckBox());
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CLAMEAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mMethod, CLAMEAudioCodecEncodingSettings::kMethodAverageBitRate);
	// The LAME record stores rates in kbps, whereas the Vorbis and AAC records store bits per
	// second.
	EXPECT_EQ(stored.mBitRate, 48u);
	EXPECT_EQ(stored.mMinimumBitRate, 48u);
	EXPECT_EQ(stored.mMaximumBitRate, 160u);
	EXPECT_TRUE(stored.mMinimumStrictlyEnforced);
	EXPECT_EQ(stored.mQuality, 0);
	EXPECT_EQ(stored.mStereoMode, CLAMEAudioCodecEncodingSettings::kStereoModeJointStereo);
	EXPECT_TRUE(stored.mAudioIsCopyrighted);
}

TEST_F(AudioCodecSettingsWindowTests, LAMEARateTheListLacksOpensOnTheFirstEntryAndIsReplacedOnOK) {
	CLAMEAudioCodecEncodingSettings record;
	// 144 kbps is in the 22.05 kHz list but not in the 44.1 kHz list this track uses.
	record.mBitRate = 144;
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, record.getData());
	runCodecSettingsProc<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// A rate missing from the list opens on item 0, which is 32 kbps at 44.1 kHz. OK then
		// stores 32 in place of 144.
		EXPECT_EQ(window->bitratePopUpButton()->currentIndex(), 0);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	EXPECT_EQ(CLAMEAudioCodecEncodingSettings(mTrack->getCodecSettings()).mBitRate, 32u);
}

// AAC

struct SAACModeCase {
	const char* mName;
	// The control-mode pop-up item to choose.
	int mMode;
	QString mTitle;
	// The first texts the bit-rate pop-up must show, compared up to their count.
	std::vector<QString> mStart;
	// The total number of entries. The variable mode offers only Recommended.
	size_t mCount;
};

const SAACModeCase kAACModeCases[] = {
    {"Variable", 3, "Target Bit Rate:", {"Recommended"}, 1},
    {"Constant", 0, "Target Bit Rate:", {"Recommended", "64 kbps", "72 kbps"}, 14},
    {"LongTermAverage", 1, "Target Bit Rate:", {"Recommended", "64 kbps"}, 14},
    {"VariableConstrained", 2, "Target Bit Rate Range:", {"Recommended", "64 kbps - 72 kbps"}, 14},
};

class AACModeTests : public SSettingsWindowTest, public testing::WithParamInterface<SAACModeCase> {};

TEST_P(AACModeTests, EachModeOffersItsBitRatesUnderItsTitle) {
	const SAACModeCase& mode = GetParam();
	makeCodecDestination(kMP4Type, kAACLC, 44100.0f, 2, CData());
	runCodecSettingsProc<AACLCAudioCodecSettingsWindow>(kMP4Type, kAACLC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// Opens on mode 3, the variable mode, with quality at 127.
		EXPECT_EQ(window->bitrateControlModePopUpButton()->currentIndex(), 3);
		EXPECT_EQ(window->qualitySlider()->value(), 127);
		sChooseComboItem(*window->bitrateControlModePopUpButton(), mode.mMode);
		EXPECT_EQ(window->bitrateTitleTextField()->text(), mode.mTitle);
		std::vector<QString> texts = sComboTexts(*window->bitratePopUpButton());
		EXPECT_EQ(texts.size(), mode.mCount);
		// Trims the list to the length of the expected start, so a longer list is compared on its
		// first entries only. A list shorter than expected keeps its length and fails the
		// comparison.
		texts.resize(std::min(texts.size(), mode.mStart.size()));
		EXPECT_EQ(texts, mode.mStart);
		EXPECT_EQ(window->bitratePopUpButton()->currentIndex(), 0);
		// Item 1 is the first real rate, 64 kbps or the 64 to 72 kbps range. The variable mode has
		// only Recommended, which stays at item 0.
		if (mode.mCount > 1)
			sChooseComboItem(*window->bitratePopUpButton(), 1);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CAACLCAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mBitrateControlMode, mode.mMode);
	// Recommended is stored as -1, and a range as its lower end, so every other mode stores 64000.
	EXPECT_EQ(stored.mBitrate, (mode.mCount > 1) ? 64000 : -1);
}

INSTANTIATE_TEST_SUITE_P(Modes, AACModeTests, testing::ValuesIn(kAACModeCases),
                         [](const testing::TestParamInfo<SAACModeCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(AudioCodecSettingsWindowTests, AACModeChangesTouchTheRecordOnlyOnOK) {
	CAACLCAudioCodecEncodingSettings record;
	// A record in constant mode at 128 kbps.
	record.mBitrateControlMode = 0;
	record.mBitrate = 128000;
	makeCodecDestination(kMP4Type, kAACLC, 44100.0f, 2, record.getData());
	runCodecSettingsProc<AACLCAudioCodecSettingsWindow>(kMP4Type, kAACLC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		EXPECT_EQ(window->bitratePopUpButton()->currentText(), "128 kbps");
		// The range list has no 128 kbps entry of its own: "Recommended".
		sChooseComboItem(*window->bitrateControlModePopUpButton(), 3);
		EXPECT_EQ(window->bitratePopUpButton()->currentText(), "Recommended");
		// Going back to mode 1 shows 128 kbps again: the window keeps the record's rate across
		// modes rather than the Recommended it just showed.
		sChooseComboItem(*window->bitrateControlModePopUpButton(), 1);
		EXPECT_EQ(window->bitratePopUpButton()->currentText(), "128 kbps");
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	// Cancel leaves the record equal in value to the one given.
	EXPECT_EQ(CAACLCAudioCodecEncodingSettings(mTrack->getCodecSettings()), record);
}

// AAC Low Delay: its own window, with the low-delay encoder's menus, which
// follow the track's rate.
struct SAACLowDelayCase {
	const char* mName;
	Float32 mSampleRate;
	// The mode item to choose; 3 is the variable mode, which offers only Recommended.
	int mMode;
	QString mTitle;
	std::vector<QString> mRates;
};

// The lists change with the rate. At 44.1 kHz they reach 320 kbps, at 16 kHz only 96 kbps, and the
// constrained ranges at 32 kHz run from 48 to 228 kbps.
const SAACLowDelayCase kAACLowDelayCases[] = {
    {"VariableAt48000", 48000.0f, 3, "Target Bit Rate:", {"Recommended"}},
    {"ConstantAt44100",
     44100.0f,
     0,
     "Target Bit Rate:",
     {"Recommended", "64 kbps", "80 kbps", "96 kbps", "112 kbps", "128 kbps", "144 kbps", "160 kbps", "192 kbps",
      "224 kbps", "320 kbps"}},
    {"LongTermAverageAt16000",
     16000.0f,
     1,
     "Target Bit Rate:",
     {"Recommended", "24 kbps", "32 kbps", "48 kbps", "64 kbps", "80 kbps", "96 kbps"}},
    {"VariableConstrainedAt32000",
     32000.0f,
     2,
     "Target Bit Rate Range:",
     {"Recommended", "48 kbps - 54 kbps", "64 kbps - 72 kbps", "80 kbps - 91 kbps", "96 kbps - 109 kbps",
      "112 kbps - 127 kbps", "128 kbps - 145 kbps", "144 kbps - 164 kbps", "160 kbps - 182 kbps",
      "192 kbps - 228 kbps"}},
};

class AACLowDelayTests : public SSettingsWindowTest, public testing::WithParamInterface<SAACLowDelayCase> {};

TEST_P(AACLowDelayTests, TheLowDelayWindowOffersItsEncodersRatesAndStoresItsRecord) {
	const SAACLowDelayCase& testCase = GetParam();
	makeCodecDestination(kMP4Type, kAACLD, testCase.mSampleRate, 2, CData());
	runCodecSettingsProc<AACLDAudioCodecSettingsWindow>(kMP4Type, kAACLD, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The low-delay codec has a window title of its own.
		EXPECT_EQ(window->windowTitle(), "AAC Low Delay Encoder Settings");
		EXPECT_EQ(window->bitrateControlModePopUpButton()->currentIndex(), 3);
		EXPECT_EQ(window->qualitySlider()->value(), 127);
		sChooseComboItem(*window->bitrateControlModePopUpButton(), testCase.mMode);
		EXPECT_EQ(window->bitrateTitleTextField()->text(), testCase.mTitle);
		EXPECT_EQ(sComboTexts(*window->bitratePopUpButton()), testCase.mRates);
		// Chooses the last item, which in the variable mode is Recommended itself.
		sChooseComboItem(*window->bitratePopUpButton(), window->bitratePopUpButton()->count() - 1);
		sSetSlider(*window->qualitySlider(), 3);
		QTest::mouseClick(window->okButton(), Qt::LeftButton);
	});
	CAACLDAudioCodecEncodingSettings stored(mTrack->getCodecSettings());
	EXPECT_EQ(stored.mBitrateControlMode, testCase.mMode);
	// The last entry: its bit rate, or for a range its lower end.
	const QString& last = testCase.mRates.back();
	// section(' ', 0, 0) takes the text before the first space. "320 kbps" gives 320000 and "192
	// kbps - 228 kbps" gives 192000; a list holding only Recommended stores -1.
	EXPECT_EQ(stored.mBitrate, (testCase.mRates.size() > 1) ? (last.section(' ', 0, 0).toInt() * 1000) : -1);
	// The slider value 3 is stored as it stands.
	EXPECT_EQ(stored.mQuality, 3u);
}

INSTANTIATE_TEST_SUITE_P(ModesAndRates, AACLowDelayTests, testing::ValuesIn(kAACLowDelayCases),
                         [](const testing::TestParamInfo<SAACLowDelayCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(AudioCodecSettingsWindowTests, AACLowDelayCancelStoresTheRecordAsReadInItsNewestLayout) {
	// A version 1 record: quality at 8, bit rate at 12.
	const UInt8 kVersion1[20] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 1, 0xF4, 0};
	makeCodecDestination(kMP4Type, kAACLD, 44100.0f, 2, CData(kVersion1, sizeof(kVersion1)));
	runCodecSettingsProc<AACLDAudioCodecSettingsWindow>(kMP4Type, kAACLD, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// The window must show this record as constant mode at 128 kbps, with quality 100.
		EXPECT_EQ(window->bitrateControlModePopUpButton()->currentIndex(), 0);
		EXPECT_EQ(window->bitratePopUpButton()->currentText(), "128 kbps");
		EXPECT_EQ(window->qualitySlider()->value(), 100);
		// Switching to the constrained mode is undone by Cancel.
		sChooseComboItem(*window->bitrateControlModePopUpButton(), 2);
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	CAACLDAudioCodecEncodingSettings expected;
	expected.mBitrateControlMode = 0;
	expected.mBitrate = 128000;
	expected.mQuality = 100;
	// Cancel writes the record back in the newest layout, so its bytes must match a fresh record
	// holding the same three values, not the version 1 bytes.
	EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(expected.getData()));
}

// Modes 0 and 1 of every codec's proc, and a track whose codec the AAC proc
// does not serve.
TEST_F(AudioCodecSettingsWindowTests, WithoutADialogTheProcsStoreOrLeaveTheRecordAsTheEngineDoes) {
	struct SCodec {
		OSType mFileType;
		OSType mCodec;
		// The bytes of a default record, which store mode must write.
		CData mDefaults;
	};
	const SCodec codecs[] = {
	    {kFLACType, kFLAC, CFLACAudioCodecEncodingSettings().getData()},
	    {kOggType, kVorbis, CVorbisAudioCodecEncodingSettings().getData()},
	    {kMP3Type, kLAME, CLAMEAudioCodecEncodingSettings().getData()},
	    {kMP4Type, kAACLC, CAACLCAudioCodecEncodingSettings().getData()},
	    {kMP4Type, kAACLD, CAACLDAudioCodecEncodingSettings().getData()},
	};
	// The same five bytes start every codec's pass.
	const CData junk("\x7Fjunk", 5);
	for (const SCodec& codec : codecs) {
		// Traces the four bytes of the codec code, so a failure names the codec.
		SCOPED_TRACE(sBytes(CData(&codec.mCodec, 4)));
		makeCodecDestination(codec.mFileType, codec.mCodec, 44100.0f, 2, junk);
		// No window opens in these modes, so the callback is null. Mode none must leave the bytes
		// untouched.
		runCodecSettingsProc<AudioCodecSettingsWindow>(codec.mFileType, codec.mCodec,
		                                               CAudioCodecEncodingSettings::kSettingsUIModeNone, nullptr);
		EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(junk));
		// Store mode replaces the bytes with the default record without opening a window.
		runCodecSettingsProc<AudioCodecSettingsWindow>(codec.mFileType, codec.mCodec,
		                                               CAudioCodecEncodingSettings::kSettingsUIModeStore, nullptr);
		EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(codec.mDefaults));
	}
	// The AAC proc on a track of another codec changes nothing, even in mode 2.
	makeCodecDestination(kMP4Type, kAACLC, 44100.0f, 2, junk);
	// The track now names a codec other than the proc's own, and its bytes must stay as given.
	mTrack->setCodecTypeID(sFourCharCode("alac"));
	runCodecSettingsProc<AudioCodecSettingsWindow>(kMP4Type, kAACLC, kDialog, nullptr);
	EXPECT_EQ(sBytes(mTrack->getCodecSettings()), sBytes(junk));
}

// Files written with the chosen settings

class EncodedFileTests : public SSettingsWindowTest {
protected:
	// Runs the codec's dialog, letting act choose on the window before OK.
	template <class TWindow>
	void choose(OSType fileType, OSType codec, const std::function<void(TWindow&)>& act) {
		// A failed ASSERT_NE ends only the lambda, so a missing window skips both act and OK.
		runCodecSettingsProc<TWindow>(fileType, codec, kDialog, [&](TWindow* window) {
			ASSERT_NE(window, nullptr);
			act(*window);
			QTest::mouseClick(window->okButton(), Qt::LeftButton);
		});
	}

	std::string write(const char* name, UInt32 frameCount) {
		// Writes frameCount frames of the destination built by makeCodecDestination under the name
		// given. A non-zero result fails the test, but the path is still returned.
		std::string path = sFreshTestFolder() + "/" + name;
		EXPECT_EQ(sWriteDestination(*mFile, path, frameCount), 0u);
		return path;
	}
};

struct SFLACFileCase {
	int mLevel;
	const char* mBlockSize;
};

TEST_F(EncodedFileTests, FLACFilesCarryTheChosenLevelsBlockSize) {
	// Levels 2 and 8 have block sizes 1152 and 4608 in kFLACLevelCases. metaflac prints the
	// maximum block size followed by a newline.
	for (const SFLACFileCase& testCase : {SFLACFileCase{2, "1152"}, SFLACFileCase{8, "4608"}}) {
		SCOPED_TRACE(testCase.mLevel);
		makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData());
		choose<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, [&](FLACAudioCodecSettingsWindow& window) {
			sSetSlider(*window.presetSlider(), testCase.mLevel);
		});
		// 20000 frames, under half a second at 44.1 kHz.
		std::string path = write("level.flac", 20000);
		EXPECT_EQ(sToolOutput({"metaflac", "--show-max-blocksize", path}), std::string(testCase.mBlockSize) + "\n");
		// flac -t -s decodes and checks the file, and must print nothing.
		EXPECT_EQ(sToolOutput({"flac", "-t", "-s", path}), "");
	}
}

TEST_F(EncodedFileTests, OggVorbisFilesCarryTheChosenAverageAndMaximumBitRates) {
	makeCodecDestination(kOggType, kVorbis, 44100.0f, 2, CData());
	choose<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, [&](VorbisAudioCodecSettingsWindow& window) {
		// Button 0 switches to the average bit rate. The maximum can be chosen only after its
		// check box is clicked.
		sClickButton(window.encodeBasedOnMatrix()->button(0));
		QComboBox& average = *window.averageBitratePopUpButton();
		sChooseComboItem(average, average.findText("96 kbps"));
		sClickButton(window.averageBitrateMaximumEnabledCheckBox());
		QComboBox& maximum = *window.averageBitrateMaximumPopUpButton();
		sChooseComboItem(maximum, maximum.findText("160 kbps"));
	});
	// 44100 frames, one second at 44.1 kHz. ogginfo reports rates in kb/s with six decimals.
	std::string info = sToolOutput({"ogginfo", write("average.ogg", 44100)});
	EXPECT_NE(info.find("Nominal bitrate: 96.000000 kb/s"), std::string::npos) << info;
	EXPECT_NE(info.find("Upper bitrate: 160.000000 kb/s"), std::string::npos) << info;
}

TEST_F(EncodedFileTests, OggVorbisFilesAtAQualityCarryNoManagedBitRates) {
	makeCodecDestination(kOggType, kVorbis, 44100.0f, 2, CData());
	choose<VorbisAudioCodecSettingsWindow>(
	    kOggType, kVorbis, [&](VorbisAudioCodecSettingsWindow& window) { sSetSlider(*window.qualitySlider(), 9); });
	std::string info = sToolOutput({"ogginfo", write("quality.ogg", 44100)});
	EXPECT_NE(info.find("Upper bitrate not set"), std::string::npos) << info;
	EXPECT_NE(info.find("Lower bitrate not set"), std::string::npos) << info;
	// Quality 0.9 at 44.1 kHz stereo is nominally 320 kb/s.
	EXPECT_NE(info.find("Nominal bitrate: 320.000000 kb/s"), std::string::npos) << info;
}

// The LAME tag of the first frame: the bytes from "LAME" or "Lavf" on.
std::string sLAMETag(const std::string& bytes) {
	// Finds the first "LAME3." string and returns the 36 bytes from there, or an empty string when
	// it is absent. A string near the end of the file gives fewer bytes, which the callers' size
	// assertions catch.
	size_t at = bytes.find("LAME3.");
	return (at == std::string::npos) ? std::string() : bytes.substr(at, 36);
}

// The header bytes of the first MPEG frame after an ID3v2 tag.
std::string sFirstFrameHeader(const std::string& bytes) {
	size_t at = 0;
	// An ID3v2 header is 10 bytes long. Bytes 6 to 9 carry the tag's size at 7 bits per byte, so
	// shifts of 21, 14, 7 and 0 rebuild it, and the search starts just after the tag.
	if (bytes.compare(0, 3, "ID3") == 0) {
		size_t size = (size_t(UInt8(bytes[6])) << 21) | (size_t(UInt8(bytes[7])) << 14) |
		              (size_t(UInt8(bytes[8])) << 7) | size_t(UInt8(bytes[9]));
		at = 10 + size;
	}
	// Looks for an MPEG frame sync: a 0xFF byte followed by a byte with its top three bits set.
	// When the scan reaches the last four bytes without finding one, fewer than four bytes come
	// back, which the caller's assertion catches.
	while ((at + 4 <= bytes.size()) && !((UInt8(bytes[at]) == 0xFF) && ((UInt8(bytes[at + 1]) & 0xE0) == 0xE0)))
		at++;
	return bytes.substr(at, 4);
}

TEST_F(EncodedFileTests, MP3FilesCarryTheChosenConstantRateAndFrameFlags) {
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	choose<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, [&](LAMEAudioCodecSettingsWindow& window) {
		sChooseComboItem(*window.methodPopUpButton(), 0);
		QComboBox& bitRate = *window.bitratePopUpButton();
		sChooseComboItem(bitRate, bitRate.findText("192 kbps"));
		sClickButton(window.audioIsCopyrightedCheckBox());
		sClickButton(window.originalMaterialCheckBox());
	});
	std::string path = write("constant.mp3", 44100);
	// ffprobe must report exactly 192000 for the constant rate.
	EXPECT_EQ(sFFprobe(path, "bit_rate"), "192000");
	std::string header = sFirstFrameHeader(sReadFile(path));
	// A whole header must be found before its flags are read.
	ASSERT_EQ(header.size(), 4u);
	// Byte 3 of the frame header: bit 3 copyright, bit 2 original.
	EXPECT_EQ(UInt8(header[3]) & 0x0C, 0x0C);
	std::string tag = sLAMETag(sReadFile(path));
	// The tag must be present in full. Its first nine bytes are the encoder string, so byte 9
	// holds the method in its low nibble.
	ASSERT_EQ(tag.size(), 36u);
	// The tag's VBR method nibble: 1 is constant bit rate.
	EXPECT_EQ(UInt8(tag[9]) & 0x0F, 1);
}

TEST_F(EncodedFileTests, MP3FilesCarryTheChosenAverageRateInTheLAMETag) {
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	choose<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, [&](LAMEAudioCodecSettingsWindow& window) {
		sChooseComboItem(*window.methodPopUpButton(), 1);
		QComboBox& bitRate = *window.bitratePopUpButton();
		sChooseComboItem(bitRate, bitRate.findText("112 kbps"));
	});
	std::string tag = sLAMETag(sReadFile(write("average.mp3", 44100)));
	ASSERT_EQ(tag.size(), 36u);
	// Method 2 is average bit rate; its byte 20 holds the average in kbps.
	EXPECT_EQ(UInt8(tag[9]) & 0x0F, 2);
	// The average is stored in kbps, so 112 as chosen.
	EXPECT_EQ(UInt8(tag[20]), 112);
}

TEST_F(EncodedFileTests, MP3FilesAtAVariableRateCarryTheChosenQualityInTheLAMETag) {
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	choose<LAMEAudioCodecSettingsWindow>(
	    kMP3Type, kLAME, [&](LAMEAudioCodecSettingsWindow& window) { sSetSlider(*window.qualitySlider(), 7); });
	// Slider 7 stands for VBR quality 2, just as slider 9 was stored as 0 above. The expected 78
	// is 100 - 10 × 2 - 2.
	std::string bytes = sReadFile(write("variable.mp3", 44100));
	size_t xing = bytes.find("Xing");
	ASSERT_NE(xing, std::string::npos);
	// The Xing header's quality field (after its flags, frames, bytes and
	// table of contents) is 100 - 10 x the VBR quality, minus the quality.
	std::string tag = sLAMETag(bytes);
	ASSERT_EQ(tag.size(), 36u);
	// Methods 3 and above are the variable ones.
	EXPECT_GE(UInt8(tag[9]) & 0x0F, 3);
	// "Xing" is 4 bytes, followed by flags, frame count and byte count of 4 bytes each and a
	// 100-byte table: 4 + 4 + 4 + 4 + 100 = 116, where the 4-byte big-endian quality starts.
	UInt32 quality = (UInt32(UInt8(bytes[xing + 116])) << 24) | (UInt32(UInt8(bytes[xing + 117])) << 16) |
	                 (UInt32(UInt8(bytes[xing + 118])) << 8) | UInt32(UInt8(bytes[xing + 119]));
	EXPECT_EQ(quality, 100u - 10u * 2u - 2u);
}

TEST_F(EncodedFileTests, AACFilesCarryTheChosenConstantBitRate) {
	makeCodecDestination(kMP4Type, kAACLC, 44100.0f, 2, CData());
	choose<AACLCAudioCodecSettingsWindow>(kMP4Type, kAACLC, [&](AACLCAudioCodecSettingsWindow& window) {
		sChooseComboItem(*window.bitrateControlModePopUpButton(), 0);
		QComboBox& bitRate = *window.bitratePopUpButton();
		sChooseComboItem(bitRate, bitRate.findText("96 kbps"));
	});
	// 88200 frames, two seconds at 44.1 kHz.
	std::string path = write("constant.m4a", 88200);
	EXPECT_EQ(sFFprobe(path, "codec_name"), "aac");
	long bitRate = std::stol(sFFprobe(path, "bit_rate"));
	// The encoder's rate is approximate, so 10% either way is allowed: 86400 to 105600.
	EXPECT_NEAR(double(bitRate), 96000.0, 96000.0 * 0.1);
}

TEST_F(EncodedFileTests, AACLowDelayFilesCarryTheChosenConstantBitRate) {
	makeCodecDestination(kMP4Type, kAACLD, 48000.0f, 2, CData());
	choose<AACLDAudioCodecSettingsWindow>(kMP4Type, kAACLD, [&](AACLDAudioCodecSettingsWindow& window) {
		sChooseComboItem(*window.bitrateControlModePopUpButton(), 0);
		QComboBox& bitRate = *window.bitratePopUpButton();
		sChooseComboItem(bitRate, bitRate.findText("96 kbps"));
	});
	// 96000 frames, two seconds at 48 kHz. ffprobe must also report the LD profile.
	std::string path = write("lowdelay.m4a", 96000);
	EXPECT_EQ(sFFprobe(path, "codec_name"), "aac");
	EXPECT_EQ(sFFprobe(path, "profile"), "LD");
	long bitRate = std::stol(sFFprobe(path, "bit_rate"));
	EXPECT_NEAR(double(bitRate), 96000.0, 96000.0 * 0.1);
}

// Screenshots

TEST_F(ScreenshotsSettingsWindows, AudioCodecSettingsWindowsShowTheirRecords) {
	// Each window is cancelled after its screenshot, and each next window gets a destination of
	// its own.
	makeCodecDestination(kFLACType, kFLAC, 44100.0f, 2, CData());
	runCodecSettingsProc<FLACAudioCodecSettingsWindow>(kFLACType, kFLAC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		EXPECT_FALSE(sWriteScreenshot(*window, "FLACAudioCodecSettingsWindow", "default").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	makeCodecDestination(kOggType, kVorbis, 44100.0f, 2, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		sClickButton(window->encodeBasedOnMatrix()->button(0));
		sClickButton(window->averageBitrateMaximumEnabledCheckBox());
		EXPECT_FALSE(sWriteScreenshot(*window, "VorbisAudioCodecSettingsWindow", "averageBitRate").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	// At 96 kHz there is no Vorbis band, so this screenshot shows the quality-only window.
	makeCodecDestination(kOggType, kVorbis, 96000.0f, 2, CData());
	runCodecSettingsProc<VorbisAudioCodecSettingsWindow>(kOggType, kVorbis, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		EXPECT_FALSE(sWriteScreenshot(*window, "VorbisAudioCodecSettingsWindow", "qualityOnly").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	makeCodecDestination(kMP3Type, kLAME, 44100.0f, 2, CData());
	runCodecSettingsProc<LAMEAudioCodecSettingsWindow>(kMP3Type, kLAME, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		EXPECT_FALSE(sWriteScreenshot(*window, "LAMEAudioCodecSettingsWindow", "variable").isNull());
		sChooseComboItem(*window->methodPopUpButton(), 1);
		sClickButton(window->bitrateMinimumEnabledCheckBox());
		EXPECT_FALSE(sWriteScreenshot(*window, "LAMEAudioCodecSettingsWindow", "average").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	makeCodecDestination(kMP4Type, kAACLC, 44100.0f, 2, CData());
	runCodecSettingsProc<AACLCAudioCodecSettingsWindow>(kMP4Type, kAACLC, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		// Mode 2 shows the range list under the range title.
		sChooseComboItem(*window->bitrateControlModePopUpButton(), 2);
		EXPECT_FALSE(sWriteScreenshot(*window, "AACLCAudioCodecSettingsWindow", "variableConstrained").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
	makeCodecDestination(kMP4Type, kAACLD, 48000.0f, 2, CData());
	runCodecSettingsProc<AACLDAudioCodecSettingsWindow>(kMP4Type, kAACLD, kDialog, [&](auto* window) {
		ASSERT_NE(window, nullptr);
		sChooseComboItem(*window->bitrateControlModePopUpButton(), 0);
		QComboBox& bitRate = *window->bitratePopUpButton();
		sChooseComboItem(bitRate, bitRate.findText("96 kbps"));
		EXPECT_FALSE(sWriteScreenshot(*window, "AACLDAudioCodecSettingsWindow", "constant").isNull());
		QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
	});
}

} // namespace
} // namespace AudioCodecSettingsWindowTests
