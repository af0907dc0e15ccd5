// Screenshots of the rapid convert's windows: the settings window, the
// progress window with its details closed and open, and the import sheet
// showing an imported file. Run on Qt's offscreen platform with the other
// tests, and on X11 under Xvfb by the screenshot test.
#include "AudioRapidConvertImportProgressSheet.h"
#include "AudioRapidConvertProcessProgressWindow.h"
#include "AudioRapidConvertSettingsWindow.h"
#include "AudioRapidConvertWindowController.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CEvent.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CTimeInfo.h"
#include "CURLX.h"
#include "HVWindow.h"
#include "QtTestSupport.h"
#include "SImportedMediaAssets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioRapidConvertScreenshotTests {

namespace {

// Each test gets a controller whose process settings come from the preferences, a destination
// folder named "Converted" inside a fresh test folder, and windows drawn on one registered grey
// background, so that a screenshot's pixel can be checked against sGrey.
class SRapidConvertScreenshotTest : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		// The same grey that sGrey gives as a QRgb; each test's pixel check compares against this
		// registry entry and fails if the windows draw any other background.
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		// The destination is assigned after the preferences are read into the settings, so the
		// test's own "Converted" folder is the one each window is set up with.
		AudioRapidConvertWindowController::getMediaAssetProcessSettingsFromPreferences(
		    mController.mediaAssetProcessSettings());
		std::string converted = sFreshTestFolder() + "/Converted";
		std::filesystem::create_directories(converted);
		mController.mediaAssetProcessSettings().mDestFolder =
		    CFolderX(CURLX(CString(converted.c_str()), true, CURLX::kPathStylePOSIX));
	}
	// mRegistry ends with the fixture, so HVWindow must not keep its address past the test.
	void TearDown() override { HVWindow::setColorRegistry(nullptr); }

	static QRgb sGrey() { return QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(); }

	CColorRegistry mRegistry;
	AudioRapidConvertWindowController mController;
};

using ScreenshotsAudioRapidConvert = SRapidConvertScreenshotTest;

TEST_F(ScreenshotsAudioRapidConvert, SettingsWindowShowsTheSettingsViewAndConvert) {
	AudioRapidConvertSettingsWindow* window = mController.audioRapidConvertSettingsWindow();
	window->setupWithMediaAssetProcessSettings(mController.mediaAssetProcessSettings());
	QImage image = sWriteScreenshot(*window, "AudioRapidConvertSettingsWindow", "stored");
	ASSERT_FALSE(image.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(window->processButton()->text(), "Convert");
	EXPECT_TRUE(window->processButton()->isVisible());
	EXPECT_TRUE(window->cancelButton()->isVisible());
	EXPECT_TRUE(window->settingsParentView()->isVisible());
	// A pixel just inside the corner lies on the window's background, so it shows that the
	// registered grey reached the window.
	EXPECT_EQ(image.pixel(2, 2), sGrey());
}

TEST_F(ScreenshotsAudioRapidConvert, ProgressWindowShowsAnItemWithItsDetailsClosedAndOpen) {
	AudioRapidConvertProcessProgressWindow* window = mController.audioRapidConvertProcessProgressWindow();
	window->setupWithMediaAssetProcessSettings(mController.mediaAssetProcessSettings());
	CString name("take 3.wav"), source("take 3.wav"), destination("take 3.aif");
	CTimeInfo itemPosition(2.0f), itemDuration(5.0f), totalPosition(12.0f), totalDuration(20.0f);
	CEvent event(kEventClassCustom, CMediaAssetProcessor::kProgressEventKind);
	// The item index counts from zero and the message counts from one: index 2 of count 4 reads
	// "Processing 3 of 4: take 3.wav".
	UInt32 index = 2, count = 4;
	event.setParameter(CMediaAssetProcessor::kItemIndexParameter, kEventParameterTypeUInt32, sizeof(index), &index);
	event.setParameter(CMediaAssetProcessor::kItemCountParameter, kEventParameterTypeUInt32, sizeof(count), &count);
	event.setObjectParameter(CMediaAssetProcessor::kStatusTextParameter, &name);
	event.setObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter, &source);
	event.setObjectParameter(CMediaAssetProcessor::kOutputNamesParameter, &destination);
	event.setObjectParameter(CMediaAssetProcessor::kItemPositionParameter, &itemPosition);
	event.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &itemDuration);
	event.setObjectParameter(CMediaAssetProcessor::kTotalPositionParameter, &totalPosition);
	event.setObjectParameter(CMediaAssetProcessor::kTotalDurationParameter, &totalDuration);
	// The window reads its parameters from the event during this call; the strings and times are
	// passed by address and live to the end of the test.
	window->updateUIFromEvent(event);

	QImage closed = sWriteScreenshot(*window, "AudioRapidConvertProcessProgressWindow", "details-closed");
	ASSERT_FALSE(closed.isNull());
	EXPECT_EQ(window->processingMessageTextField()->text(), "Processing 3 of 4: take 3.wav");
	EXPECT_EQ(closed.pixel(2, 2), sGrey());

	// Opening the details makes the window taller. The screenshot is in device pixels, so the
	// expected growth is kDetailsHeight times the pixel ratio; at a ratio of 2 that is twice
	// kDetailsHeight.
	QTest::mouseClick(window->detailsDisclosureTriangle(), Qt::LeftButton);
	QImage open = sWriteScreenshot(*window, "AudioRapidConvertProcessProgressWindow", "details-open");
	ASSERT_FALSE(open.isNull());
	EXPECT_EQ(open.height() - closed.height(),
	          int(AudioRapidConvertProcessProgressWindow::kDetailsHeight * open.devicePixelRatio()));
	// The destination shown comes from the settings that SetUp pointed at the "Converted" folder.
	EXPECT_TRUE(window->detailsDestinationTextField()->text().contains("Converted"))
	    << window->detailsDestinationTextField()->text().toStdString();
	// Three pixels above the bottom edge lies in the opened details area, so the new part must
	// also be drawn on the grey background.
	EXPECT_EQ(open.pixel(2, open.height() - 3), sGrey());
}

TEST_F(ScreenshotsAudioRapidConvert, ImportSheetShowsAnImportedFile) {
	SImportedMediaAssets media;
	media.make({"interview.wav", 2, 44100, 24, 0.1, ""});
	// The asset is imported by media, which lives to the end of the test, so the pointer stays
	// valid while the sheet shows it.
	media.import();
	CMediaAsset* asset = media.asset("interview.wav");
	ASSERT_NE(asset, nullptr);
	AudioRapidConvertImportProgressSheet* sheet = mController.audioRapidConvertImportProgressAudioSheet();
	sheet->setupUI();
	CEvent event(kEventClassCustom, CMediaAssetImporter::kProgressEventKind);
	UInt32 fileCount = 1;
	event.setParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(fileCount),
	                   &fileCount);
	event.setObjectParameter(CMediaAssetImporter::kAssetParameter, asset);
	// The event carries the same asset and a file count of 1, as the importer's progress event
	// does for the first file.
	sheet->updateUIFromMediaAsset(*asset, event);
	QImage image = sWriteScreenshot(*sheet, "AudioRapidConvertImportProgressSheet", "asset");
	ASSERT_FALSE(image.isNull());
	EXPECT_EQ(sheet->fileFilenamesTextField()->text(), "interview.wav");
	EXPECT_FALSE(sheet->audioSampleRateTextField()->text().isEmpty());
	// For this imported file the sample rate field is filled, while the video codec field stays
	// hidden.
	EXPECT_FALSE(sheet->videoCodecTypeTextField()->isVisible());
	EXPECT_TRUE(sheet->pauseButton()->isVisible());
	EXPECT_EQ(image.pixel(2, 2), sGrey());
}

} // namespace
} // namespace AudioRapidConvertScreenshotTests
