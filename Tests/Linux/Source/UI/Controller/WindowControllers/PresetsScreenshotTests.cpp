// Screenshots of the preset sheets: the name sheet empty and with a typed
// name, and the manage sheet with presets and with none. Run on Qt's
// offscreen platform with the other tests, and on X11 under Xvfb by the
// screenshot test; the pictures go to the screenshot folder.
#include "COpenWithApplicationsRegistry.h"
#include "HVTableView.h"
#include "HVTextField.h"
#include "ManagePresetsWindow.h"
#include "MediaEngineStartUp.h"
#include "NewPresetNameWindow.h"
#include "PresetsTestSupport.h"
#include "QtTestSupport.h"

#include <QPushButton>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PresetsScreenshotTests {

namespace {

using ScreenshotsPresets = SPresetsTest;

const QRgb kWindowGrey = QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb();

TEST_F(ScreenshotsPresets, NewPresetNameWindowEmptyAndWithAName) {
	NewPresetNameWindow sheet;
	sheet.reset();
	EXPECT_EQ(sheet.windowTitle(), "New Preset");
	QImage empty = sWriteScreenshot(sheet, "NewPresetNameWindow", "empty");
	ASSERT_FALSE(empty.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_GT(sShareOfPixelsNear(empty, kWindowGrey, 2), 0.3);
	EXPECT_FALSE(sheet.okButton()->isEnabled());

	QTest::keyClicks(sheet.presetNameTextField(), "Podcast 64 kbit/s");
	QImage named = sWriteScreenshot(sheet, "NewPresetNameWindow", "named");
	ASSERT_FALSE(named.isNull());
	EXPECT_TRUE(sheet.okButton()->isEnabled());
	// The typed name and the enabled button changed the picture.
	EXPECT_NE(named, empty);
}

TEST_F(ScreenshotsPresets, ManagePresetsWindowWithPresetsAndEmpty) {
	sMakePreset("Audiobook", sSettingsWithNaming(1));
	sMakePreset("Podcast 64 kbit/s", sSettingsWithNaming(2));
	sMakePreset("A preset with a name far too long to fit in its row of the table", sSettingsWithNaming(3));
	ManagePresetsWindow sheet;
	sheet.updateUI();
	EXPECT_EQ(sheet.windowTitle(), "Manage Presets");
	QImage filled = sWriteScreenshot(sheet, "ManagePresetsWindow", "presets");
	ASSERT_FALSE(filled.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(sheet.tableView()->numberOfRows(), 3);
	EXPECT_GT(sShareOfPixelsNear(filled, kWindowGrey, 2), 0.1);

	while (CMediaAssetProcessSettingsPreset::getPresetCount() > 0)
		CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
	sheet.updateUI();
	QImage empty = sWriteScreenshot(sheet, "ManagePresetsWindow", "empty");
	ASSERT_FALSE(empty.isNull());
	EXPECT_EQ(sheet.tableView()->numberOfRows(), 0);
	EXPECT_NE(empty, filled);
}

TEST_F(ScreenshotsPresets, PresetPopUpsWithAPresetChosen) {
	sStartMediaEngine();
	sMakePreset("Audiobook", sSettingsWithNaming(1));
	sMakePreset("Podcast 64 kbit/s", sSettingsWithNaming(2));
	CMediaAssetProcessSettings settings = sSettingsWithNaming(2);
	SPresetsWindow window;
	window.mHelper.setSettings(&settings);
	EXPECT_EQ(window.mPresetPopUp->text(), "Podcast 64 kbit/s");
	EXPECT_EQ(window.mNamingPopUp->text(), "Original file name, extension added");
	if (COpenWithApplicationsRegistry::getOpenWithApplicationCount() == 0) {
		EXPECT_EQ(window.mOpenWithPopUp->text(), "No application available");
	}
	QImage picture = sWriteScreenshot(window, "MediaAssetProcessSettingsPresetsUIHelper", "presetChosen");
	ASSERT_FALSE(picture.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_GT(sShareOfPixelsNear(picture, kWindowGrey, 2), 0.3);
}

} // namespace
} // namespace PresetsScreenshotTests
