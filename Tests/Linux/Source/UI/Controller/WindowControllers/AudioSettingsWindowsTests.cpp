// The option windows that change the produced audio (normalize, forced
// sample rate, keep tails) as a user runs them.
#include "../UIHelpers/OptionWindowTestSupport.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "ExtendAudioToKeepTailsSettingsWindow.h"
#include "ForceSampleRateSettingsWindow.h"
#include "MediaFileFormatUIHelper.h"
#include "NormalizeSettingsWindow.h"
#include "OptionWindowSupport.h"
#include "RadioButtonGroup.h"
#include "RadioMatrix.h"
#include "SettingsWindowTestSupport.h"
#include "ValueSlider.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioSettingsWindowsTests {

namespace {

// Converts a QString to std::string so that EXPECT_EQ compares the text as a std::string.
std::string sText(const QString& text) {
	return text.toStdString();
}

using NormalizeSettingsWindowTest = SOptionWindowTest;

// A stored level of 0.5 reads as 50.0% and as 20·log10(0.5) ≈ −6.02, shown to one decimal as
// −6.0dB. Both the method matrix and the level group start on their first entry.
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

// Clicking any of the three measured-level buttons disables the slider and both text fields. The
// level that was set before is still the one collected.
TEST_F(NormalizeSettingsWindowTest, MeasuredLevelsDisableTheSliderButKeepItsLevel) {
	CMediaAssetProcessSettings settings;
	settings.mNormalizeSettings.mTargetLevel = 0.25f;
	OptionWindowController controller(new NormalizeSettingsWindow);
	sWhenShown<NormalizeSettingsWindow>([](NormalizeSettingsWindow& window) {
		// Loop values 1 to 3 stand for radioButton2 to radioButton4, so each value is also the
		// zero-based index that the group should report.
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
		// Row 1 of the method matrix is collected as kMethodRMS, as checked after the run.
		sClick(window.methodMatrix()->buttonAtRow(1));
		sClick(window.okButton());
	});
	// A result of 0 means OK; the settings are written back only then.
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	// The last measured button clicked (radioButton4) decides the source that is collected.
	EXPECT_EQ(settings.mNormalizeSettings.mSource, CNormalizeSettings::kSourceHighest);
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, CNormalizeSettings::kMethodRMS);
	// The stored 0.25 survives because the disabled slider is never moved.
	EXPECT_EQ(settings.mNormalizeSettings.mTargetLevel, 0.25f);
}

// A stored kSourceMean starts with the slider disabled. Clicking the first level button enables
// it, and collecting then stores kSourceTargetLevel.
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
		// End moves the slider to its maximum, which is 100% and 0.0dB.
		QTest::keyClick(window.levelSpecificValueSlider(), Qt::Key_End);
		EXPECT_EQ(sText(window.levelSpecificValueDBTextField()->text()), "0.0dB");
		EXPECT_EQ(sText(window.levelSpecificValuePercentTextField()->text()), "100.0%");
		// Home moves it to its minimum, which is collected as a target level of 0.0.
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
	// Row 0 is the nearest row to a stored method of 0.
	EXPECT_EQ(window.methodMatrix()->selectedRow(), 0);
	window.collectUIToSettings(settings);
	// Collecting reads the method back from the shown row, so the 0 is replaced by kMethodPeak,
	// which is row 0's method.
	EXPECT_EQ(settings.mNormalizeSettings.mMethod, CNormalizeSettings::kMethodPeak);
}

// The choosers offer what the registered AIFF writer offers, so the media
// engine is started once.
class ForceSampleRateSettingsWindowTest : public SOptionWindowTest {
protected:
	// GoogleTest calls this static hook once, before the first test of the suite.
	static void SetUpTestSuite() { sStartSettingsWindowsEngine(); }
};

// A submenu title in the pre-SRC chooser, used as the first step of a menu path.
const QString kPullSource = QStringLiteral("Pull Up/Down Source");

// With post set this picks the post-SRC chooser, otherwise the pre-SRC one.
QPushButton* sRateButton(const ForceSampleRateSettingsWindow& window, bool post) {
	return (post ? window.postSRCFileFormatUIHelper() : window.preSRCFileFormatUIHelper())->sampleRatePopUpButton();
}

QLabel* sRateText(const ForceSampleRateSettingsWindow& window, bool post) {
	return (post ? window.postSRCFileFormatUIHelper() : window.preSRCFileFormatUIHelper())->sampleRateTextField();
}

// Clicks the chooser's sample rate button, which opens its menu, then clicks
// the items along the path of titles (a submenu's title opens it).
void sChooseRate(QPushButton* button, const std::vector<QString>& path) {
	// ASSERT_NE in a void function returns at once, so a null button clicks nothing.
	ASSERT_NE(button, nullptr);
	// Captured by reference and set in the queued lambda; it is checked only after the click
	// returns.
	bool found = true;
	// The zero-delay timer runs once the event loop turns again. That happens while the button's
	// menu is open, so the lambda acts on the visible menu.
	QTimer::singleShot(0, [&]() {
		QMenu* menu = button->menu();
		for (const QString& title : path) {
			QAction* item = nullptr;
			// Separators are skipped. If several items share the title, the last one wins.
			for (QAction* candidate : menu->actions())
				if (!candidate->isSeparator() && (candidate->text() == title))
					item = candidate;
			if (item == nullptr) {
				found = false;
				break;
			}
			// Clicks at the item's centre, as a user would.
			QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
			if (item->menu() != nullptr) {
				QMenu* submenu = item->menu();
				// A click on a submenu item may not open it, so it is popped up next to the item
				// before the path goes on inside it.
				if (!submenu->isVisible())
					submenu->popup(menu->mapToGlobal(menu->actionGeometry(item).topRight()));
				menu = submenu;
			}
		}
		// Closes every popup that is still open, submenus first, so the menu's loop ends and the
		// click on the button returns.
		for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
		     popup = QApplication::activePopupWidget())
			popup->close();
	});
	QTest::mouseClick(button, Qt::LeftButton);
	EXPECT_TRUE(found) << "no menu item along the path";
}

// Each case chooses rates in one or both choosers and then a row. Only the chosen row's chooser
// gives the collected rate.
TEST_F(ForceSampleRateSettingsWindowTest, TheRateOfTheChosenOptionIsCollected) {
	struct SCase {
		const char* mName;
		int mRow;
		std::vector<QString> mPreChoice;
		std::vector<QString> mPostChoice;
		Float32 mCollected;
	};
	// In the pull case the submenu title comes first, then the rate item. The relative-code case
	// collects the negative value −4, not a frequency.
	const SCase cases[] = {
	    {"pre", 0, {"96.000 kHz"}, {"22.050 kHz"}, 96000.0f},
	    {"post", 1, {"96.000 kHz"}, {"22.050 kHz"}, 22050.0f},
	    // A rate chosen in the post chooser while the pre row stays selected
	    // is not what the pre option forces.
	    {"post changed, pre row", 0, {}, {"22.050 kHz"}, 48000.0f},
	    {"post pulled rate", 1, {}, {"Pull Up/Down 44.1/48 kHz", "47.952 kHz"}, 47952.0f},
	    {"pre relative code", 0, {kPullSource, "Source + 0.1% (× 1.001)"}, {"8.000 kHz"}, -4.0f},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.mName);
		CMediaAssetProcessSettings settings;
		// The stored option is the other row (row 0 stores 1, row 1 stores 0), so the click has to
		// change the selection.
		settings.mForceSampleRateOption = 1 - c.mRow;
		// Both choosers start from this stored 48000, which is shown as "48.000 kHz".
		settings.mForceSampleRateSampleRate = 48000.0f;
		OptionWindowController controller(new ForceSampleRateSettingsWindow);
		sWhenShown<ForceSampleRateSettingsWindow>([&](ForceSampleRateSettingsWindow& window) {
			EXPECT_EQ(sRateButton(window, false)->text().toStdString(), "48.000 kHz");
			EXPECT_EQ(sRateButton(window, true)->text().toStdString(), "48.000 kHz");
			if (!c.mPreChoice.empty())
				sChooseRate(sRateButton(window, false), c.mPreChoice);
			if (!c.mPostChoice.empty())
				sChooseRate(sRateButton(window, true), c.mPostChoice);
			sClick(window.matrix()->buttonAtRow(c.mRow));
			sClick(window.okButton());
		});
		// OK returns 0, and the option and rate are then written into the settings.
		EXPECT_EQ(controller.runWithSettings(settings), 0);
		EXPECT_EQ(settings.mForceSampleRateOption, c.mRow);
		EXPECT_EQ(settings.mForceSampleRateSampleRate, c.mCollected);
	}
}

// Each stored negative code, and the pulled rate 44056, shows the same way in both choosers
// whichever row is stored. The value passes through unchanged when OK is clicked without a choice.
TEST_F(ForceSampleRateSettingsWindowTest, AStoredPullRateIsShownByBothAndCollectedUnchanged) {
	struct SCase {
		Float32 mRate;
		const char* mButtonText;
		const char* mText;
	};
	const SCase cases[] = {
	    {-1.0f, "Pull Up/Down Source", "Source adjusted"},    {-2.0f, "Pull Up/Down Source", "Source adjusted"},
	    {-3.0f, "Pull Up/Down Source", "Source adjusted"},    {-4.0f, "Pull Up/Down Source", "Source adjusted"},
	    {44056.0f, "Pull Up/Down 44.1/48 kHz", "44.056 kHz"},
	};
	for (const SCase& c : cases) {
		// Both rows are tried, so each chooser is checked both when its row is selected and when
		// it is not.
		for (int row : {0, 1}) {
			SCOPED_TRACE(testing::Message() << c.mRate << " row " << row);
			CMediaAssetProcessSettings settings;
			settings.mForceSampleRateOption = row;
			settings.mForceSampleRateSampleRate = c.mRate;
			OptionWindowController controller(new ForceSampleRateSettingsWindow);
			sWhenShown<ForceSampleRateSettingsWindow>([&](ForceSampleRateSettingsWindow& window) {
				EXPECT_EQ(window.matrix()->selectedRow(), row);
				for (bool post : {false, true}) {
					EXPECT_EQ(sRateButton(window, post)->text().toStdString(), c.mButtonText);
					EXPECT_EQ(sRateText(window, post)->text().toStdString(), c.mText);
					MediaFileFormatUIHelper* chooser =
					    post ? window.postSRCFileFormatUIHelper() : window.preSRCFileFormatUIHelper();
					// The selected item is the submenu holding the stored rate's item.
					QAction* selected = chooser->sampleRateSelectedItem();
					ASSERT_NE(selected, nullptr);
					ASSERT_NE(selected->menu(), nullptr);
					const QList<QAction*> items = selected->menu()->actions();
					EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](QAction* item) {
						// The item's data is compared with the stored rate cut to int: −1.0 gives
						// −1, and 44056.0 gives 44056.
						return item->data().isValid() && (item->data().toInt() == int(c.mRate));
					}));
				}
				sClick(window.okButton());
			});
			EXPECT_EQ(controller.runWithSettings(settings), 0);
			EXPECT_EQ(settings.mForceSampleRateOption, row);
			EXPECT_EQ(settings.mForceSampleRateSampleRate, c.mRate);
		}
	}
}

// Choosing rates changes the window's media info at once, but Cancel (result 1) leaves both stored
// fields as they were.
TEST_F(ForceSampleRateSettingsWindowTest, CancelWritesNothing) {
	CMediaAssetProcessSettings settings;
	settings.mForceSampleRateOption = 0;
	settings.mForceSampleRateSampleRate = 44100.0f;
	OptionWindowController controller(new ForceSampleRateSettingsWindow);
	sWhenShown<ForceSampleRateSettingsWindow>([&](ForceSampleRateSettingsWindow& window) {
		sChooseRate(sRateButton(window, false), {"96.000 kHz"});
		sChooseRate(sRateButton(window, true), {"22.050 kHz"});
		// The pre chooser writes its choice straight into the first audio track of the pre-SRC
		// media info.
		EXPECT_EQ(window.preSRCFileMediaInfo()->getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 96000.0f);
		sClick(window.matrix()->buttonAtRow(1));
		sClick(window.cancelButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 1);
	EXPECT_EQ(settings.mForceSampleRateOption, 0);
	EXPECT_EQ(settings.mForceSampleRateSampleRate, 44100.0f);
}

// The window is driven without a controller, and setupUIWithSettings is called twice on it.
TEST_F(ForceSampleRateSettingsWindowTest, EachSetUpStartsBothFromTheStoredRateInTheKeptFormats) {
	CMediaAssetProcessSettings settings;
	settings.mForceSampleRateSampleRate = 44056.0f;
	ForceSampleRateSettingsWindow window;
	window.setupUIWithSettings(settings);
	window.show();
	CFileMediaInfo* pre = window.preSRCFileMediaInfo();
	ASSERT_NE(pre, nullptr);
	// The kept pre-SRC format is an AIFF file whose first track has the codec NONE.
	EXPECT_EQ(pre->getFileTypeID(), sFourCharCode("AIFF"));
	EXPECT_EQ(pre->getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID(), sFourCharCode("NONE"));
	// 8 kHz is chosen by hand so that the second set-up has something to override.
	sChooseRate(sRateButton(window, false), {"8.000 kHz"});
	EXPECT_EQ(pre->getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 8000.0f);
	settings.mForceSampleRateSampleRate = 96000.0f;
	// Set-up again with 96000 must put the rate back into the kept media info, not build a new
	// one.
	window.setupUIWithSettings(settings);
	// The same formats, kept since the first set-up.
	EXPECT_EQ(window.preSRCFileMediaInfo(), pre);
	EXPECT_EQ(pre->getAudioTrackMediaInfoAtIndex(0)->getSampleRate(false), 96000.0f);
	EXPECT_EQ(sRateButton(window, false)->text().toStdString(), "96.000 kHz");
	EXPECT_EQ(sRateButton(window, true)->text().toStdString(), "96.000 kHz");
}

using ExtendAudioToKeepTailsSettingsWindowTest = SOptionWindowTest;

// The default settings select mode row 0 with the silence controls disabled. Row 1 enables all of
// them and shows the default threshold of 0.1% (20·log10(0.001) = −60dB) and a duration of 3
// seconds.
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

// The file's first audio track at 48000 Hz supplies the rate of the collected duration.
TEST_F(ExtendAudioToKeepTailsSettingsWindowTest, TypedValuesAreKeptInTheirRangesAndCollected) {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(48000.0f);
	OptionWindowController controller(new ExtendAudioToKeepTailsSettingsWindow);
	sWhenShown<ExtendAudioToKeepTailsSettingsWindow>([](ExtendAudioToKeepTailsSettingsWindow& window) {
		sClick(window.modeMatrix()->buttonAtRow(1));
		// A typed 8 is held to the 5-second upper limit of the duration field.
		sType(window.detectSilenceMinimumSilenceDurationTextField(), "8");
		EXPECT_EQ(sText(window.detectSilenceMinimumSilenceDurationTextField()->text()), "0:00:05.00");
		// 1% equals 0.01 and 20·log10(0.01) = −40dB. The dB field follows the percent field, and
		// the fraction 0.01 is what is collected.
		sType(window.detectSilenceSilenceThresholdPercentTextField(), "1");
		EXPECT_EQ(sText(window.detectSilenceSilenceThresholdDBTextField()->text()), "-40.0dB");
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	const CExtendAudioForTailsSettings& tails = settings.mExtendAudioForTailsSettings;
	EXPECT_EQ(tails.mMode, 1);
	// The tolerances allow for the float rounding of the duration and of the threshold.
	EXPECT_NEAR(tails.mMinSilenceDur.getSecondCount(), 5.0f, 1e-4);
	EXPECT_NEAR(tails.mSilenceThreshold, 0.01f, 1e-6);
	EXPECT_EQ(tails.mMinSilenceDur.getSampleRate(), 48000.0f);
}

// The settings are copied before the run, so the comparison after Cancel uses the record's own
// equality operator.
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
	// After Cancel the duration carries the track's 32000 Hz rate.
	EXPECT_EQ(settings.mExtendAudioForTailsSettings.mMinSilenceDur.getSampleRate(), 32000.0f);
}

} // namespace
} // namespace AudioSettingsWindowsTests
