// Screenshots of the option windows, set up from a settings record in the
// states a user sees: written to the screenshot folder as
// <Class>-<state>.png, and checked for the window's background and size.
#include "../UIHelpers/OptionWindowTestSupport.h"
#include "AutoRegionSettingsUIHelper.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "ExportLoopsSettingsWindow.h"
#include "ExportRegionsSettingsWindow.h"
#include "ExportSpecifiedPortionSettingsWindow.h"
#include "ExtendAudioToKeepTailsSettingsWindow.h"
#include "ForceSampleRateSettingsWindow.h"
#include "HVContentView.h"
#include "NormalizeSettingsWindow.h"
#include "QtTestSupport.h"
#include "RadioMatrix.h"
#include "SettingsWindowTestSupport.h"

#include <QColor>
#include <QLayout>
#include <QLineEdit>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace OptionWindowScreenshotTests {

namespace {

using ScreenshotsOptionWindows = SOptionWindowTest;

// Writes the picture and checks that it shows the window grey around the
// controls.
void sShoot(HVWindow& window, const char* className, const char* state) {
	QImage picture = sWriteScreenshot(window, className, state);
	ASSERT_FALSE(picture.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_GT(sShareOfPixelsNear(picture, QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(), 2), 0.2);
	// Every control fits: the window is not smaller than its layout wants.
	QSize wanted = window.contentView()->layout()->minimumSize();
	EXPECT_GE(window.width(), wanted.width());
	EXPECT_GE(window.height(), wanted.height());
}

CMediaAssetProcessSettings& sSettings() {
	static CMediaAssetProcessSettings* sTheSettings = [] {
		auto* settings = new CMediaAssetProcessSettings;
		settings->mFileMediaInfo.newAudioTrackMediaInfo()->setSampleRate(48000.0f);
		return settings;
	}();
	return *sTheSettings;
}

TEST_F(ScreenshotsOptionWindows, ExportSpecifiedPortionSettingsWindow) {
	CMediaAssetProcessSettings settings = sSettings();
	ExportSpecifiedPortionSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "ExportSpecifiedPortionSettingsWindow", "default");
	sClick(window.portionMatrix()->buttonAtRow(1));
	sClick(window.fadeOutCheckBox());
	sShoot(window, "ExportSpecifiedPortionSettingsWindow", "startTimeNoFadeOut");
}

TEST_F(ScreenshotsOptionWindows, ExportRegionsSettingsWindow) {
	CMediaAssetProcessSettings settings = sSettings();
	ExportRegionsSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "ExportRegionsSettingsWindow", "default");
	sClick(window.exportOptionsMatrix()->buttonAtRow(0));
	sShoot(window, "ExportRegionsSettingsWindow", "fileRegionsOnly");
	sClick(window.exportOptionsMatrix()->buttonAtRow(1));
	sClick(window.autoRegionSettingsUIHelper()->outlets().regionNamingMatrix->buttonAtRow(0));
	sShoot(window, "ExportRegionsSettingsWindow", "namesFromAFile");
}

TEST_F(ScreenshotsOptionWindows, ExportLoopsSettingsWindow) {
	CMediaAssetProcessSettings settings = sSettings();
	ExportLoopsSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "ExportLoopsSettingsWindow", "default");
}

TEST_F(ScreenshotsOptionWindows, NormalizeSettingsWindow) {
	CMediaAssetProcessSettings settings = sSettings();
	settings.mNormalizeSettings.mTargetLevel = 0.5f;
	NormalizeSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "NormalizeSettingsWindow", "halfLevel");
}

TEST_F(ScreenshotsOptionWindows, ForceSampleRateSettingsWindow) {
	// The choosers offer the rates of the registered AIFF writer.
	sStartSettingsWindowsEngine();
	CMediaAssetProcessSettings settings = sSettings();
	settings.mForceSampleRateSampleRate = -2.0f;
	ForceSampleRateSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "ForceSampleRateSettingsWindow", "pulledDown");
	settings.mForceSampleRateOption = 1;
	settings.mForceSampleRateSampleRate = 44056.0f;
	window.setupUIWithSettings(settings);
	sShoot(window, "ForceSampleRateSettingsWindow", "postPulledRate");
}

TEST_F(ScreenshotsOptionWindows, ExtendAudioToKeepTailsSettingsWindow) {
	CMediaAssetProcessSettings settings = sSettings();
	ExtendAudioToKeepTailsSettingsWindow window;
	window.setupUIWithSettings(settings);
	sShoot(window, "ExtendAudioToKeepTailsSettingsWindow", "default");
	sClick(window.modeMatrix()->buttonAtRow(1));
	sShoot(window, "ExtendAudioToKeepTailsSettingsWindow", "detectSilence");
}

} // namespace
} // namespace OptionWindowScreenshotTests
