// Screenshots of a session window with unsaved changes and of the question
// asked when it is closed. Run on Qt's offscreen platform with the other
// tests, and on X11 under Xvfb by the screenshot test.
#include "CColor.h"
#include "CColorRegistry.h"
#include "QtTestSupport.h"
#include "STestSessionWindow.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SessionWindowScreenshotTests {

namespace {

class ScreenshotsSessionWindow : public testing::Test {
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

} // namespace

TEST_F(ScreenshotsSessionWindow, AModifiedSessionWindowAndItsCloseQuestion) {
	auto* session = new STestSession;
	STestSessionWindowController controller(session);
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	session->setNeedsSave(true);
	EXPECT_TRUE(controller.window()->isWindowModified());

	QImage window = sWriteScreenshot(*controller.window(), "SessionWindowController", "modified");
	ASSERT_FALSE(window.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_GT(sShareOfPixelsNear(window, sGrey(), 2), 0.8);

	controller.window()->close();
	QApplication::processEvents();
	QMessageBox* question = sSaveQuestionOf(*controller.window());
	ASSERT_NE(question, nullptr);
	QImage alert = sWriteScreenshot(*question, "SessionWindowController", "closeQuestion");
	ASSERT_FALSE(alert.isNull());
	EXPECT_EQ(question->text(), "Do you want to save the changes you made in the session \"Untitled\"?");
	QStringList titles;
	for (QAbstractButton* button : question->buttons())
		titles.append(button->text());
	EXPECT_EQ(titles, QStringList({"Save", "Cancel", "Don't Save"}));
	// Cancel: the window stays.
	sClickAlertButton(*question, 1);
	EXPECT_TRUE(controller.window()->isVisible());
}
} // namespace SessionWindowScreenshotTests
