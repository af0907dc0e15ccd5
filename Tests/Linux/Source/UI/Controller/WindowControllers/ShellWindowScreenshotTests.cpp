// Screenshots of the shell's small windows: the splash screen, the log window
// with lines in it, and the licence in the text display window. Run on Qt's
// offscreen platform with the other tests, and on X11 under Xvfb by the
// screenshot test.
#include "CColor.h"
#include "CColorRegistry.h"
#include "CString.h"
#include "HVWindow.h"
#include "LogWindowController.h"
#include "QtTestSupport.h"
#include "SplashScreenWindowController.h"
#include "TextDisplayWindowController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBrowser>

#include <cstdlib>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ShellWindowScreenshotTests {

namespace {

class ScreenshotsShellWindows : public testing::Test {
protected:
	void SetUp() override {
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
	}
	void TearDown() override { HVWindow::setColorRegistry(nullptr); }

	static QRgb sGrey() { return QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb(); }

	CColorRegistry mRegistry;
};

QString sShippedText(const char* name) {
	const char* source = std::getenv("ORVALIS_SOURCE_DIR");
	return QString::fromStdString(std::string((source != nullptr) ? source : ".") + "/App/Resources/" + name);
}

} // namespace

TEST_F(ScreenshotsShellWindows, SplashScreenShowsVersionCopyrightAndProgress) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	splash->setVersionText(QStringLiteral("0.1.0"));
	splash->setCopyrightText(QStringLiteral("Copyright © 2026 the Orvalis developers"));
	splash->progressIndicator()->setMaximum(4);
	splash->progressIndicator()->setValue(1);
	splash->progressTextField()->setText(QStringLiteral("Registering the media file types"));
	QImage image = sWriteScreenshot(*splash->window(), "SplashScreenWindowController", "starting");
	ASSERT_FALSE(image.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// No frame: the picture is the window's content, grey around the texts.
	EXPECT_EQ(image.size(), splash->window()->size() * image.devicePixelRatio());
	EXPECT_EQ(image.pixel(2, 2), sGrey());
	EXPECT_GT(sShareOfPixelsNear(image, sGrey(), 2), 0.4);
}

TEST_F(ScreenshotsShellWindows, LogWindowShowsItsLines) {
	LogWindowController controller;
	controller.window()->resize(560, 300);
	LogWindowAddWarning(CString("Dec 13, 2026 10:15am The file \"take 3.wav\" could not be read: it is empty"));
	LogWindowAddError(CString("Dec 13, 2026 10:16am CMediaAssetProcessor.cpp - error \"Disk full\" when writing"));
	QImage image = sWriteScreenshot(*controller.window(), "LogWindowController", "lines");
	ASSERT_FALSE(image.isNull());
	EXPECT_EQ(controller.textView()->blockCount(), 3);
	EXPECT_EQ(image.pixel(2, 2), sGrey());
	// The text view is light: most of the window is not grey.
	EXPECT_LT(sShareOfPixelsNear(image, sGrey(), 2), 0.5);
}

TEST_F(ScreenshotsShellWindows, LicenceAgreementWindowShowsTheShippedLicence) {
	TextDisplayWindowController controller("LicenseAgreementWindow", sShippedText("LicenseAgreement.html"));
	ASSERT_TRUE(controller.textView()->toPlainText().contains(QStringLiteral("Orvalis Licence Agreement")));
	QImage image = sWriteScreenshot(*controller.window(), "TextDisplayWindowController", "licence");
	ASSERT_FALSE(image.isNull());
	EXPECT_EQ(image.pixel(2, 2), sGrey());
	controller.window()->close();
}

TEST_F(ScreenshotsShellWindows, ReadMeWindowShowsTheShippedReadMe) {
	TextDisplayWindowController controller("ReadmeWindow", sShippedText("ReadMe.html"));
	ASSERT_TRUE(controller.textView()->toPlainText().contains(QStringLiteral("Welcome to Orvalis")));
	QImage image = sWriteScreenshot(*controller.window(), "TextDisplayWindowController", "readme");
	ASSERT_FALSE(image.isNull());
	controller.window()->close();
}
} // namespace ShellWindowScreenshotTests
