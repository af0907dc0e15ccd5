// The export option windows as a user runs them: set up from the whole
// settings record, edited with clicks and typing, confirmed or cancelled;
// only a confirmed run writes the record.
#include "../UIHelpers/OptionWindowTestSupport.h"
#include "ARSUIHRegionNamingImportQueryWindow.h"
#include "AutoRegionSettingsUIHelper.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "ExportLoopsSettingsWindow.h"
#include "ExportRegionsSettingsWindow.h"
#include "ExportSpecifiedPortionSettingsWindow.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ExportSettingsWindowsTests {

namespace {

// Turns Qt text into a std::string so the expectations compare against plain literals and print
// readable values when they fail.
std::string sText(const QString& text) {
	return text.toStdString();
}

// The same for CString, which goes through sQString first.
std::string sText(const CString& text) {
	return sQString(text).toStdString();
}

// Settings whose output format has one audio track at the rate (none for 0).
void sSetOutputRate(CMediaAssetProcessSettings& settings, Float32 rate) {
	// A rate that is not positive adds no audio track at all, which
	// WithoutAnOutputRateTimesAreAt44100 relies on to reach the window's 44100 fallback.
	if (rate > 0.0f)
		settings.mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(rate);
}

using ExportSpecifiedPortionSettingsWindowTest = SOptionWindowTest;

// Drives the window through OK: the default 30 s duration is shown first, then the portion, times
// and fades are edited, and every edit must reach mExportSpecifiedPortionSettings.
TEST_F(ExportSpecifiedPortionSettingsWindowTest, OKCollectsWhatTheUserChose) {
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 48000.0f);
	// sWhenShown queues the lambda before runWithSettings opens the window, and the lambda ends
	// the run with OK or Cancel; in these tests runWithSettings returns 0 after OK and 1 after
	// Cancel.
	OptionWindowController controller(new ExportSpecifiedPortionSettingsWindow);
	sWhenShown<ExportSpecifiedPortionSettingsWindow>([](ExportSpecifiedPortionSettingsWindow& window) {
		EXPECT_EQ(sText(window.durationTextField()->text()), "0:00:30.00");
		// Row 1 is the only row that enables the middle start field (see
		// OnlyTheSecondPortionRowEnablesTheStartTime), so the start typed below is taken.
		sClick(window.portionMatrix()->buttonAtRow(1));
		sType(window.durationTextField(), "12.5");
		// The field is rewritten in the current format.
		EXPECT_EQ(sText(window.durationTextField()->text()), "0:00:12.50");
		sType(window.portionMiddleStartTextField(), "0:01:00");
		sClick(window.fadeInCheckBox());
		// Typing 10 comes back as 0:00:05.00, so the fade-out length is held at 5 s rather than
		// the value typed.
		sType(window.fadeOutTextField(), "10");
		EXPECT_EQ(sText(window.fadeOutTextField()->text()), "0:00:05.00");
		// The popup needs focus for the key to reach it; Key_Down moves the fade-out curve one
		// item on, and that choice is collected as 0x10002 in mFadeOutType.
		window.fadeOutPopUpButton()->setFocus();
		QTest::keyClick(window.fadeOutPopUpButton(), Qt::Key_Down);
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);

	const CExportSpecifiedPortionSettings& portion = settings.mExportSpecifiedPortionSettings;
	// Row 1 is stored as option 2: the stored value is the row plus one, matching the mapping in
	// AStoredOptionOutsideTheRowsShowsTheNearestRow (1 shows row 0, 3 shows row 2).
	EXPECT_EQ(portion.mOptions, 2u);
	EXPECT_NEAR(portion.mDuration.getSecondCount(), 12.5f, 1e-4);
	EXPECT_NEAR(portion.mStart.getSecondCount(), 60.0f, 1e-4);
	// Off, but the duration and curve stay as they were.
	EXPECT_FALSE(portion.mDoFadeIn);
	EXPECT_NEAR(portion.mFadeInDur.getSecondCount(), 1.0f, 1e-4);
	EXPECT_EQ(portion.mFadeInType, 1u);
	EXPECT_TRUE(portion.mDoFadeOut);
	EXPECT_NEAR(portion.mFadeOutDur.getSecondCount(), 5.0f, 1e-4);
	EXPECT_EQ(portion.mFadeOutType, 0x10002u);
	// The collected times carry the output track's rate, 48000 here.
	EXPECT_EQ(portion.mDuration.getSampleRate(), 48000.0f);
}

// The edits are thrown away on Cancel, yet the times come back at the output rate of 96000,
// because setting up the window already stamps that rate onto the record's times.
TEST_F(ExportSpecifiedPortionSettingsWindowTest, CancelLeavesTheRecordButTheRateOfItsTimes) {
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 96000.0f);
	CExportSpecifiedPortionSettings before = settings.mExportSpecifiedPortionSettings;
	OptionWindowController controller(new ExportSpecifiedPortionSettingsWindow);
	sWhenShown<ExportSpecifiedPortionSettingsWindow>([](ExportSpecifiedPortionSettingsWindow& window) {
		sClick(window.portionMatrix()->buttonAtRow(2));
		sType(window.durationTextField(), "3");
		sClick(window.fadeOutCheckBox());
		sClick(window.cancelButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 1);
	EXPECT_TRUE(settings.mExportSpecifiedPortionSettings == before);
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mStart.getSampleRate(), 96000.0f);
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mFadeOutDur.getSampleRate(), 96000.0f);
}

// The window is set up and shown directly, without a controller, so its enabled states can be
// checked between clicks; the order 0, 1, 2, 1, 0 also checks that leaving row 1 disables the
// start field again.
TEST_F(ExportSpecifiedPortionSettingsWindowTest, OnlyTheSecondPortionRowEnablesTheStartTime) {
	CMediaAssetProcessSettings settings;
	ExportSpecifiedPortionSettingsWindow window;
	window.setupUIWithSettings(settings);
	window.show();
	for (int row : {0, 1, 2, 1, 0}) {
		SCOPED_TRACE(row);
		sClick(window.portionMatrix()->buttonAtRow(row));
		EXPECT_EQ(window.portionMiddleStartTextField()->isEnabled(), row == 1);
		EXPECT_EQ(window.portionMiddleStartTitleTextField()->isEnabled(), row == 1);
	}
	// The click turns fade-in off, which must disable all five fade-in controls while the fade-out
	// controls stay enabled.
	sClick(window.fadeInCheckBox());
	for (QWidget* widget :
	     std::vector<QWidget*>{window.fadeInSlider(), window.fadeInSliderMinTextField(),
	                           window.fadeInSliderMaxTextField(), window.fadeInTextField(), window.fadeInPopUpButton()})
		EXPECT_FALSE(widget->isEnabled());
	EXPECT_TRUE(window.fadeOutSlider()->isEnabled());
}

// A stored option of 0 (or past the last row) used to select row -1 or a row
// that does not exist, so the window showed no portion at all; it now shows
// the nearest row.
TEST_F(ExportSpecifiedPortionSettingsWindowTest, AStoredOptionOutsideTheRowsShowsTheNearestRow) {
	struct SCase {
		UInt32 mOptions;
		int mRow;
	};
	// 0 is below the first option and shows row 0; 4 is past the last of the three rows and shows
	// row 2; 0x12 shows row 1 just as 2 would, so only its low bits choose the row.
	for (const SCase& c : {SCase{0, 0}, SCase{1, 0}, SCase{3, 2}, SCase{4, 2}, SCase{0x12, 1}}) {
		SCOPED_TRACE(c.mOptions);
		CMediaAssetProcessSettings settings;
		settings.mExportSpecifiedPortionSettings.mOptions = c.mOptions;
		ExportSpecifiedPortionSettingsWindow window;
		window.setupUIWithSettings(settings);
		EXPECT_EQ(window.portionMatrix()->selectedRow(), c.mRow);
	}
}

TEST_F(ExportSpecifiedPortionSettingsWindowTest, WithoutAnOutputRateTimesAreAt44100) {
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 0.0f);
	ExportSpecifiedPortionSettingsWindow window;
	window.setupUIWithSettings(settings);
	// setupUIWithSettings writes the fallback rate into the record it was given, so the record
	// itself now reads 44100.
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mDuration.getSampleRate(), 44100.0f);
	// A track whose rate is unset reads as 44100 too.
	CMediaAssetProcessSettings unset;
	unset.mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(0.0f);
	// The same window is set up a second time, from a record whose one track has a rate of 0.
	window.setupUIWithSettings(unset);
	EXPECT_EQ(unset.mExportSpecifiedPortionSettings.mStart.getSampleRate(), 44100.0f);
}

TEST_F(ExportSpecifiedPortionSettingsWindowTest, InSamplesTheDurationIsCollectedAsSamplesAtTheOutputRate) {
	// The time unit is a process-wide display setting; here it makes the window show and read
	// every time as a sample count.
	CAudioDisplaySettings::setTimeReferenceUnits(CAudioDisplaySettings::kTimeReferenceUnitsSamples);
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 48000.0f);
	OptionWindowController controller(new ExportSpecifiedPortionSettingsWindow);
	sWhenShown<ExportSpecifiedPortionSettingsWindow>([](ExportSpecifiedPortionSettingsWindow& window) {
		// The default 30 s at 48000 Hz shows as 30 × 48000 = 1440000 samples.
		EXPECT_EQ(sText(window.durationTextField()->text()), "1440000");
		sType(window.durationTextField(), "96000");
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	// 96000 samples at 48000 Hz collect as 96000 / 48000 = 2 s.
	EXPECT_EQ(settings.mExportSpecifiedPortionSettings.mDuration.getSampleCount(), 96000u);
	EXPECT_NEAR(settings.mExportSpecifiedPortionSettings.mDuration.getSecondCount(), 2.0f, 1e-4);
}

using ExportRegionsSettingsWindowTest = SOptionWindowTest;

// In these cases the low hex digit of mOptions picks the export row and the next digit picks the
// naming row: 0x312 shows rows 2 and 1, and collecting writes back only those two digits, 0x12,
// dropping 0x300.
TEST_F(ExportRegionsSettingsWindowTest, OptionsShowBothRowsAndCollectBackWithoutTheHighBits) {
	CMediaAssetProcessSettings settings;
	settings.mExportRegionsSettings.mOptions = 0x312;
	ExportRegionsSettingsWindow window;
	window.setupUIWithSettings(settings);
	EXPECT_EQ(window.exportOptionsMatrix()->selectedRow(), 2);
	EXPECT_EQ(window.regionNamingMatrix()->selectedRow(), 1);
	// Collects straight from the window, with no OK click, so that only the option mapping is
	// tested.
	window.collectUIToSettings(settings);
	EXPECT_EQ(settings.mExportRegionsSettings.mOptions, 0x12u);
}

// 0x10 selects export row 0; choosing row 1 must then enable the automatic region settings again.
TEST_F(ExportRegionsSettingsWindowTest, TheFirstExportRowDisablesTheAutomaticSettings) {
	CMediaAssetProcessSettings settings;
	settings.mExportRegionsSettings.mOptions = 0x10;
	ExportRegionsSettingsWindow window;
	window.setupUIWithSettings(settings);
	window.show();
	const SAutoRegionSettingsOutlets& o = window.autoRegionSettingsUIHelper()->outlets();
	EXPECT_FALSE(window.autoRegionSettingsTitleTextField()->isEnabled());
	EXPECT_FALSE(o.createRegionsCheckBox->isEnabled());
	EXPECT_FALSE(o.thresholdSlider->isEnabled());
	EXPECT_FALSE(o.regionNamingAutoNamePrefixTextField->isEnabled());

	sClick(window.exportOptionsMatrix()->buttonAtRow(1));
	EXPECT_TRUE(window.autoRegionSettingsTitleTextField()->isEnabled());
	EXPECT_TRUE(o.createRegionsCheckBox->isEnabled());
	EXPECT_TRUE(o.thresholdSlider->isEnabled());
	EXPECT_TRUE(o.regionNamingAutoNamePrefixTextField->isEnabled());
}

TEST_F(ExportRegionsSettingsWindowTest, OKCollectsTheNamingAndTheAutomaticSettings) {
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 48000.0f);
	OptionWindowController controller(new ExportRegionsSettingsWindow);
	sWhenShown<ExportRegionsSettingsWindow>([](ExportRegionsSettingsWindow& window) {
		const SAutoRegionSettingsOutlets& o = window.autoRegionSettingsUIHelper()->outlets();
		// The click turns the option off, which disables the delimiter field beside it.
		sClick(window.includeOriginalFilenameCheckBox());
		EXPECT_FALSE(window.includeOriginalFilenameDelimiterTextField()->isEnabled());
		sType(window.textTextField(), "Part");
		sClick(window.regionNamingMatrix()->buttonAtRow(0));
		sClick(window.exportOptionsMatrix()->buttonAtRow(2));
		// A threshold typed as 5 percent is collected as the fraction 0.05.
		sType(o.thresholdPercentTextField, "5");
		sClick(o.fadeInCheckBox);
		sType(o.regionNamingAutoNamePrefixTextField, "Take ");
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	const CExportRegionsSettings& regions = settings.mExportRegionsSettings;
	EXPECT_FALSE(regions.mIncludeOriginalFilename);
	// Disabled, but still collected.
	EXPECT_EQ(sText(regions.mOriginalFilenameDelimiter), "_");
	EXPECT_EQ(sText(regions.mText), "Part");
	EXPECT_EQ(regions.mOptions, 0x02u);
	EXPECT_NEAR(regions.mAutoRegionSettings.mThreshold, 0.05f, 1e-5);
	EXPECT_FALSE(regions.mAutoRegionSettings.mDoFadeIn);
	EXPECT_EQ(sText(regions.mAutoRegionSettings.mPrefixString), "Take ");
	// The automatic region times also take the output rate.
	EXPECT_EQ(regions.mAutoRegionSettings.mPreRollDur.getSampleRate(), 48000.0f);
}

TEST_F(ExportRegionsSettingsWindowTest, CancelKeepsEveryFieldAndTheImportedNames) {
	CMediaAssetProcessSettings settings;
	sSetOutputRate(settings, 22050.0f);
	// One stored name and a naming method give the import something to replace, so the test can
	// show that Cancel undoes the import.
	settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamingMethod = 0;
	settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamesArray.add(CString("Before"));
	CExportRegionsSettings before = settings.mExportRegionsSettings;
	std::string path = sWriteFile("names.txt", "After\nOther\n");
	// The button now gets this path instead of opening a file dialog; the proc is reset to nullptr
	// after the run so later tests do not pick up this path.
	AutoRegionSettingsUIHelper::setChooseFileProc(
	    [path]() { return std::optional<QString>(QString::fromStdString(path)); });

	OptionWindowController controller(new ExportRegionsSettingsWindow);
	sWhenShown<ExportRegionsSettingsWindow>([](ExportRegionsSettingsWindow& window) {
		const SAutoRegionSettingsOutlets& o = window.autoRegionSettingsUIHelper()->outlets();
		// Queued inside the outer callback, this answers with OK the query window that the import
		// opens.
		sWhenShown<ARSUIHRegionNamingImportQueryWindow>(
		    [](ARSUIHRegionNamingImportQueryWindow& query) { sClick(query.okButton()); });
		sClick(o.regionNamingImportChooseFileButton);
		// Both lines of the file were read as names before Cancel.
		EXPECT_EQ(sText(o.regionNamingImportTextField->text()), "2 names imported");
		sClick(window.includeOriginalFilenameCheckBox());
		sClick(window.cancelButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 1);
	AutoRegionSettingsUIHelper::setChooseFileProc(nullptr);
	EXPECT_TRUE(settings.mExportRegionsSettings == before);
	// The array still holds only the one name it had before, so the two imported names were not
	// kept.
	ASSERT_EQ(settings.mExportRegionsSettings.mAutoRegionSettings.mRegionNamesArray.getCount(), 1u);
	EXPECT_EQ(settings.mExportRegionsSettings.mAutoRegionSettings.mMinSilenceDur.getSampleRate(), 22050.0f);
}

using ExportLoopsSettingsWindowTest = SOptionWindowTest;

// Options 0 shows the names row; choosing row 1 stores 1, the row index with no offset, unlike the
// specified-portion window.
TEST_F(ExportLoopsSettingsWindowTest, OptionsZeroShowsNamesAndTheNumberRowStoresOne) {
	CMediaAssetProcessSettings settings;
	settings.mExportLoopsSettings.mOptions = 0;
	OptionWindowController controller(new ExportLoopsSettingsWindow);
	sWhenShown<ExportLoopsSettingsWindow>([](ExportLoopsSettingsWindow& window) {
		EXPECT_EQ(window.loopIdentifierMatrix()->selectedRow(), 0);
		EXPECT_TRUE(window.includeOriginalFilenameDelimiterTextField()->isEnabled());
		sType(window.includeOriginalFilenameDelimiterTextField(), " - ");
		sType(window.textTextField(), "");
		sClick(window.loopIdentifierMatrix()->buttonAtRow(1));
		// Turning the option off disables the delimiter field, yet the delimiter typed earlier is
		// still collected.
		sClick(window.includeOriginalFilenameCheckBox());
		EXPECT_FALSE(window.includeOriginalFilenameDelimiterTextField()->isEnabled());
		sClick(window.okButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 0);
	const CExportLoopsSettings& loops = settings.mExportLoopsSettings;
	EXPECT_EQ(loops.mOptions, 1u);
	EXPECT_FALSE(loops.mIncludeOriginalFilename);
	EXPECT_EQ(sText(loops.mOriginalFilenameDelimiter), " - ");
	// Stored empty, as typed.
	EXPECT_EQ(sText(loops.mText), "");
}

// Changes to the identifier row and the text are thrown away when the window is cancelled.
TEST_F(ExportLoopsSettingsWindowTest, CancelLeavesTheRecord) {
	CMediaAssetProcessSettings settings;
	CExportLoopsSettings before = settings.mExportLoopsSettings;
	OptionWindowController controller(new ExportLoopsSettingsWindow);
	sWhenShown<ExportLoopsSettingsWindow>([](ExportLoopsSettingsWindow& window) {
		sClick(window.loopIdentifierMatrix()->buttonAtRow(0));
		sType(window.textTextField(), "Changed");
		sClick(window.cancelButton());
	});
	EXPECT_EQ(controller.runWithSettings(settings), 1);
	EXPECT_TRUE(settings.mExportLoopsSettings == before);
}

} // namespace
} // namespace ExportSettingsWindowsTests
