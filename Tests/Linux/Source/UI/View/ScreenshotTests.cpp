// Screenshots of a sample window built from an interface file, its strings
// table and the window base class: the background shows the registry's
// window colour, and a change of that colour shows at once. Run on Qt's
// offscreen platform with the other tests, and on X11 under Xvfb by the
// screenshot test; the pictures go to the screenshot folder.
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "HVTextField.h"
#include "HVWindowController.h"
#include "QtTestSupport.h"
#include "ViewTestSupport.h"
#include "ui_SampleWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ScreenshotTests {

namespace {

// A window as the later windows are built: the interface file fills the
// content view, the strings table gives the texts.
class SSampleWindow : public HVWindow {
public:
	SSampleWindow() {
		mUi.setupUi(contentView());
		const HVStringsTable& strings = HVStringsTable::get("SampleWindow");
		setWindowTitle(strings.localizedString("windowTitle"));
		for (QLabel* label : {mUi.nameLabel})
			label->setText(strings.localizedString(label->text()));
		for (QPushButton* button : {mUi.okButton, mUi.cancelButton})
			button->setText(strings.localizedString(button->text()));
		awakeFromInterfaceFile();
	}

	Ui::SampleWindow mUi;
};

using Screenshots = SColorRegistryTest;

TEST_F(Screenshots, SampleWindowShowsTheBackgroundColourAndFollowsItsChange) {
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	SSampleWindow window;
	EXPECT_EQ(window.windowTitle(), "Sample Window");
	EXPECT_EQ(window.mUi.okButton->text(), "OK");
	// The size of the interface file.
	EXPECT_EQ(window.size(), QSize(360, 160));

	QImage grey = sWriteScreenshot(window, "SampleWindow", "default");
	ASSERT_FALSE(grey.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	QRgb greyPixel = QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f).rgb();
	// The margins and the space between the controls are background.
	EXPECT_GT(sShareOfPixelsNear(grey, greyPixel, 2), 0.3);
	EXPECT_EQ(grey.pixel(3, 3), greyPixel);

	CColor teal(false, 0.1f, 0.5f, 0.5f, 1.0f);
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, teal);
	QImage recoloured = sWriteScreenshot(window, "SampleWindow", "recoloured");
	ASSERT_FALSE(recoloured.isNull());
	QRgb tealPixel = QColor::fromRgbF(0.1f, 0.5f, 0.5f).rgb();
	EXPECT_GT(sShareOfPixelsNear(recoloured, tealPixel, 2), 0.3);
	EXPECT_LT(sShareOfPixelsNear(recoloured, greyPixel, 2), 0.01);
}

TEST_F(Screenshots, SampleWindowWithoutAColourShowsThePlainWindow) {
	SSampleWindow window;
	QImage plain = sWriteScreenshot(window, "SampleWindow", "noColour");
	ASSERT_FALSE(plain.isNull());
	QRgb windowPixel = window.palette().color(QPalette::Window).rgb();
	EXPECT_EQ(plain.pixel(3, 3), windowPixel);
}

} // namespace
} // namespace ScreenshotTests
