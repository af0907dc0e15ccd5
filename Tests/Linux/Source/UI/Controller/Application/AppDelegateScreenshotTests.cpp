// A screenshot of the question asked when the program quits with several
// unsaved sessions. Run on Qt's offscreen platform with the other tests, and
// on X11 under Xvfb by the screenshot test.
#include "CColorRegistry.h"
#include "OVAppDelegate.h"
#include "QtTestSupport.h"

#include "../WindowControllers/STestSessionWindow.h"

#include <gtest/gtest.h>

#include <QTimer>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AppDelegateScreenshotTests {

namespace {

class SQuittingDelegate : public OVAppDelegate {
public:
	using OVAppDelegate::OVAppDelegate;
	int mTerminations = 0;

protected:
	void finishTermination() override { mTerminations++; }
};

} // namespace

TEST(ScreenshotsAppDelegate, TheQuitQuestionCountsTheUnsavedSessions) {
	CColorRegistry registry;
	SQuittingDelegate delegate(registry);
	for (int i = 0; i < 3; i++) {
		auto* controller =
		    delegate.addSessionWindowController(std::make_unique<STestSessionWindowController>(new STestSession));
		controller->showWindow();
		controller->session()->setNeedsSave(true);
	}
	QImage picture;
	QString text;
	QTimer timer;
	timer.setInterval(10);
	QObject::connect(&timer, &QTimer::timeout, [&]() {
		auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		if (alert == nullptr)
			return;
		timer.stop();
		text = alert->text();
		picture = sWriteScreenshot(*alert, "HVAppDelegate", "quitQuestion");
		// Cancel.
		QTest::mouseClick(alert->buttons().at(1), Qt::LeftButton);
	});
	timer.start();
	delegate.requestTermination();
	for (int i = 0; (i < 200) && timer.isActive(); i++)
		QTest::qWait(10);
	ASSERT_FALSE(picture.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(text, "You have 3 sessions with unsaved changes. Do you want to review these changes before quitting?");
	EXPECT_EQ(delegate.mTerminations, 0);
	EXPECT_EQ(delegate.sessionWindowControllers().size(), 3u);
}
} // namespace AppDelegateScreenshotTests
