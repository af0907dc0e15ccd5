// The option windows that change the produced audio (normalize, forced
// sample rate, keep tails) as a user runs them.
#include "../UIHelpers/OptionWindowTestSupport.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "ExtendAudioToKeepTailsSettingsWindow.h"
#include "ForceSampleRateSettingsWindow.h"
#include "NormalizeSettingsWindow.h"
#include "OptionWindowSupport.h"
#include "RadioButtonGroup.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"

#include <QComboBox>
#include <QLineEdit>

#include <string>

namespace {

std::string sText(const QString& text) {
	return text.toStdString();
}

using NormalizeSettingsWindowTest = SOptionWindowTest;

TEST_F(NormalizeSettingsWindowTest, TheStoredLevelShowsInDecibelsAndPerCentAtOnce) {
	CMediaAssetProcessSettings settings;
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	NormalizeSettingsWindow window;
	window.setupUIWithSettings(settings);
	EXPECT_EQ(sText(window.levelSpecificValueDBTextField()->text()), "-6.0dB");
	EXPECT_EQ(sText(window.levelSpecificValuePercentTextField()->text()), "50.0%");
	EXPECT_EQ(window.methodMatrix()->selectedRow(), 0);
	EXPECT_EQ(window.levelRadioButtonGroup()->indexOfSelectedButton(), 0u);
}

TEST_F(NormalizeSettingsWindowTest, MeasuredLevelsDisableTheSliderButKeepItsLevel) {
	CMediaAssetProcessSettings settings;
	settings.mNormalizeSettings.mTargetLevel = 0.25f;
	OptionWindowController controller(new NormalizeSettingsWindow);
	sWhenShown<NormalizeSettingsWindow>([](NormalizeSettingsWindow& window) {
		for (unsigned button = 1; button < 4; button++) {
			SCOPED_TRACE(button);
			QAbstractButton* radio = (button == 1)   ? window.levelRadioButtonGroup()->radioButton2()
			                         : (button == 2) ? window.levelRadioButtonGroup()->radioButton3()
			                                         : window.levelRadioButtonGroup()->radioButton4();
			sClick(radio);
			EXPECT_EQ(window.levelRadioButtonGroup()->indexOfSelectedButton(), button);
			EXPECT_FALSE(window.levelSpecificValueSlider()->isEnabled());
			EXPECT_FALSE(window.levelSpecificValueDBTextField()->isEnabled());
			EXPECT_FALSE(window.levelSpecificValuePercentTextField()->isEnabled());
		}
		sClick(window.methodMatrix()->buttonAtRow(1));
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	EXPECT_EQ(settings.mNormalizeSettings.mSource, CNormalizeSettings::kSourceHighest);
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, CNormalizeSettings::kMethodRMS);
	EXPECT_EQ(settings.mNormalizeSettings.mTargetLevel, 0.25f);
}

TEST_F(NormalizeSettingsWindowTest, MovingTheSliderShowsAndCollectsTheLevel) {
	CMediaAssetProcessSettings settings;
	settings.mNormalizeSettings.mSource = CNormalizeSettings::kSourceMean;
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	OptionWindowController controller(new NormalizeSettingsWindow);
	sWhenShown<NormalizeSettingsWindow>([](NormalizeSettingsWindow& window) {
		EXPECT_FALSE(window.levelSpecificValueSlider()->isEnabled());
		sClick(window.levelRadioButtonGroup()->radioButton1());
		EXPECT_TRUE(window.levelSpecificValueSlider()->isEnabled());
		window.levelSpecificValueSlider()->setFocus();
		QTest::keyClick(window.levelSpecificValueSlider(), Qt::Key_End);
		EXPECT_EQ(sText(window.levelSpecificValueDBTextField()->text()), "0.0dB");
		EXPECT_EQ(sText(window.levelSpecificValuePercentTextField()->text()), "100.0%");
		QTest::keyClick(window.levelSpecificValueSlider(), Qt::Key_Home);
		EXPECT_EQ(sText(window.levelSpecificValueDBTextField()->text()), "-\xE2\x88\x9E"
		                                                                 "dB");
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	EXPECT_EQ(settings.mNormalizeSettings.mSource, CNormalizeSettings::kSourceTargetLevel);
	EXPECT_EQ(settings.mNormalizeSettings.mTargetLevel, 0.0f);
}

// A stored method of 0 used to select row -1, so no method was shown and
// collecting stored 0; it now shows the first row.
TEST_F(NormalizeSettingsWindowTest, AStoredMethodOutsideTheRowsShowsTheNearestRow) {
	CMediaAssetProcessSettings settings;
	settings.mNormalizeSettings.mMethod = 0;
	NormalizeSettingsWindow window;
	window.setupUIWithSettings(settings);
	EXPECT_EQ(window.methodMatrix()->selectedRow(), 0);
	window.collectUIToSettings(settings);
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, CNormalizeSettings::kMethodPeak);
}

using ForceSampleRateSettingsWindowTest = SOptionWindowTest;

// Chooses the item after the current one, as the arrow key does.
int sChooseNextRate(QComboBox* popUp) {
	popUp->setFocus();
	QTest::keyClick(popUp, Qt::Key_Down);
	return popUp->currentData().toInt();
}

TEST_F(ForceSampleRateSettingsWindowTest, TheRateOfTheChosenOptionIsCollected) {
	struct SCase {
		int mRow;
		bool mPostRate;
	};
	for (const SCase& c : {SCase{0, false}, SCase{1, true}}) {
		SCOPED_TRACE(c.mRow);
		CMediaAssetProcessSettings settings;
		settings.mForceSampleRateSampleRate = 48000.0f;
		OptionWindowController controller(new ForceSampleRateSettingsWindow);
		int preRate = 0;
		int postRate = 0;
		sWhenShown<ForceSampleRateSettingsWindow>([&](ForceSampleRateSettingsWindow& window) {
			EXPECT_EQ(window.preSRCSampleRatePopUpButton()->currentData().toInt(), 48000);
			EXPECT_EQ(window.postSRCSampleRatePopUpButton()->currentData().toInt(), 48000);
			preRate = sChooseNextRate(window.preSRCSampleRatePopUpButton());
			postRate = sChooseNextRate(window.postSRCSampleRatePopUpButton());
			postRate = sChooseNextRate(window.postSRCSampleRatePopUpButton());
			sClick(window.matrix()->buttonAtRow(c.mRow));
			sClick(window.okButton());
		});
		EXPECT_EQ(controller.runWithSettings(settings), 0);
		EXPECT_NE(preRate, postRate);
		EXPECT_EQ(settings.mForceSampleRateOption, c.mRow);
		EXPECT_EQ(settings.mForceSampleRateSampleRate, Float32(c.mPostRate ? postRate : preRate));
	}
}

TEST_F(ForceSampleRateSettingsWindowTest, ARelativePullCodeIsShownByBothAndCollectedUnchanged) {
	CMediaAssetProcessSettings settings;
	settings.mForceSampleRateOption = 1;
	settings.mForceSampleRateSampleRate = -2.0f;
	ForceSampleRateSettingsWindow window;
	window.setupUIWithSettings(settings);
	EXPECT_EQ(window.preSRCSampleRatePopUpButton()->currentData().toInt(), -2);
	EXPECT_EQ(window.postSRCSampleRatePopUpButton()->currentData().toInt(), -2);
	EXPECT_EQ(window.matrix()->selectedRow(), 1);
	ASSERT_NE(window.postSRCFileMediaInfo(), nullptr);
	EXPECT_EQ(window.postSRCFileMediaInfo()->getFileTypeID(), sFourCharCode("AIFF"));
	EXPECT_EQ(window.postSRCFileMediaInfo()->getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID(), sFourCharCode("NONE"));
	settings.mForceSampleRateSampleRate = 0.0f;
	window.collectUIToSettings(settings);
	EXPECT_EQ(settings.mForceSampleRateSampleRate, -2.0f);
}

TEST_F(ForceSampleRateSettingsWindowTest, EachSetUpStartsBothFromTheStoredRate) {
	CMediaAssetProcessSettings settings;
	settings.mForceSampleRateSampleRate = 44056.0f;
	ForceSampleRateSettingsWindow window;
	window.setupUIWithSettings(settings);
	CFileMediaInfo* pre = window.preSRCFileMediaInfo();
	(void)sChooseNextRate(window.preSRCSampleRatePopUpButton());
	settings.mForceSampleRateSampleRate = 96000.0f;
	window.setupUIWithSettings(settings);
	// The same formats, kept since the first set-up.
	EXPECT_EQ(window.preSRCFileMediaInfo(), pre);
	EXPECT_EQ(pre->getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 96000.0f);
	EXPECT_EQ(window.preSRCSampleRatePopUpButton()->currentData().toInt(), 96000);
}

using ExtendAudioToKeepTailsSettingsWindowTest = SOptionWindowTest;

TEST_F(ExtendAudioToKeepTailsSettingsWindowTest, OnlyTheSilenceModeEnablesBothGroups) {
	CMediaAssetProcessSettings settings;
	ExtendAudioToKeepTailsSettingsWindow window;
	window.setupUIWithSettings(settings);
	window.show();
	EXPECT_EQ(window.modeMatrix()->selectedRow(), 0);
	for (QWidget* control : window.detectSilenceControls())
		EXPECT_FALSE(control->isEnabled());
	sClick(window.modeMatrix()->buttonAtRow(1));
	for (QWidget* control : window.detectSilenceControls())
		EXPECT_TRUE(control->isEnabled());
	EXPECT_EQ(sText(window.detectSilenceSilenceThresholdDBTextField()->text()), "-60.0dB");
	EXPECT_EQ(sText(window.detectSilenceSilenceThresholdPercentTextField()->text()), "0.1%");
	EXPECT_EQ(sText(window.detectSilenceMinimumSilenceDurationTextField()->text()), "0:00:03.00");
}

TEST_F(ExtendAudioToKeepTailsSettingsWindowTest, TypedValuesAreKeptInTheirRangesAndCollected) {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(48000.0f);
	OptionWindowController controller(new ExtendAudioToKeepTailsSettingsWindow);
	sWhenShown<ExtendAudioToKeepTailsSettingsWindow>([](ExtendAudioToKeepTailsSettingsWindow& window) {
		sClick(window.modeMatrix()->buttonAtRow(1));
		sType(window.detectSilenceMinimumSilenceDurationTextField(), "8");
		EXPECT_EQ(sText(window.detectSilenceMinimumSilenceDurationTextField()->text()), "0:00:05.00");
		sType(window.detectSilenceSilenceThresholdPercentTextField(), "1");
		EXPECT_EQ(sText(window.detectSilenceSilenceThresholdDBTextField()->text()), "-40.0dB");
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	const CExtendAudioForTailsSettings& tails = settings.mExtendAudioForTailsSettings;
	EXPECT_EQ(tails.mMode, 1);
	EXPECT_NEAR(tails.mMinSilenceDur.getSecondCount(), 5.0f, 1e-4);
	EXPECT_NEAR(tails.mSilenceThreshold, 0.01f, 1e-6);
	EXPECT_EQ(tails.mMinSilenceDur.getSampleRate(), 48000.0f);
}

TEST_F(ExtendAudioToKeepTailsSettingsWindowTest, CancelLeavesTheRecordButTheRateOfItsTime) {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(32000.0f);
	CExtendAudioForTailsSettings before = settings.mExtendAudioForTailsSettings;
	OptionWindowController controller(new ExtendAudioToKeepTailsSettingsWindow);
	sWhenShown<ExtendAudioToKeepTailsSettingsWindow>([](ExtendAudioToKeepTailsSettingsWindow& window) {
		sClick(window.modeMatrix()->buttonAtRow(1));
		sType(window.detectSilenceSilenceThresholdDBTextField(), "-6");
		sClick(window.cancelButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 1);
	EXPECT_TRUE(settings.mExtendAudioForTailsSettings == before);
	EXPECT_EQ(settings.mExtendAudioForTailsSettings.mMinSilenceDur.getSampleRate(), 32000.0f);
}

} // namespace
