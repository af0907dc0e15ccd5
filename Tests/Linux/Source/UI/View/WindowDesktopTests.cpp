// Windows on a real X11 desktop with a window manager (the test program runs
// there through Tests/EndToEnd/with_window_manager.py; on any other platform
// these tests are skipped).
#include "HVWindowController.h"
#include "ViewTestSupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WindowDesktopTests {

namespace {

// How long the window system may take to show a window on a loaded machine.
constexpr int kShowMilliseconds = 30000;

class WindowDesktopTests : public SColorRegistryTest {
protected:
	void SetUp() override {
		if (QGuiApplication::platformName() != QLatin1String("xcb"))
			GTEST_SKIP() << "needs the X11 platform with a window manager, not "
			             << qPrintable(QGuiApplication::platformName());
		SColorRegistryTest::SetUp();
	}
};

// Another client of the X server than the program, as a window manager is.
class SOtherClient {
public:
	SOtherClient() : mConnection(xcb_connect(nullptr, nullptr)) {}
	~SOtherClient() { xcb_disconnect(mConnection); }
	SOtherClient(const SOtherClient&) = delete;
	SOtherClient& operator=(const SOtherClient&) = delete;

	bool isConnected() const { return xcb_connection_has_error(mConnection) == 0; }
	// Withdraws the window as a window manager that lost it leaves it:
	// unmapped, while the program still counts it as shown.
	void unmap(const QWidget& window) {
		xcb_unmap_window(mConnection, xcb_window_t(window.winId()));
		xcb_flush(mConnection);
	}
	// Whether the X server shows the window (viewable: it and its frame are
	// mapped).
	bool isViewable(const QWidget& window) {
		xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
		    mConnection, xcb_get_window_attributes(mConnection, xcb_window_t(window.winId())), nullptr);
		bool viewable = (reply != nullptr) && (reply->map_state == XCB_MAP_STATE_VIEWABLE);
		free(reply);
		return viewable;
	}

private:
	xcb_connection_t* mConnection;
};

// Turns the event loop until the condition holds; false when it did not in
// kShowMilliseconds.
template <class TCondition>
bool sWaitUntil(TCondition condition) {
	for (int waited = 0; waited < kShowMilliseconds; waited += 20) {
		if (condition())
			return true;
		QTest::qWait(20);
	}
	return condition();
}

// A window that the window system stops showing during its modal run used to
// stay unshown, the run blocking every other window of the program behind it;
// the run asks the window system to show it again.
TEST_F(WindowDesktopTests, AModalRunShowsItsWindowAgainWhenTheWindowSystemStopsShowingIt) {
	SOtherClient otherClient;
	ASSERT_TRUE(otherClient.isConnected());
	auto* window = new HVWindow;
	window->setWindowTitle(QStringLiteral("Modal run"));
	window->resize(320, 160);
	HVWindowController controller(window);
	bool shownFirst = false;
	bool withdrawn = false;
	bool shownAgain = false;
	QTimer::singleShot(0, [&]() {
		// Active: the window manager has framed it and given it the focus.
		shownFirst = QTest::qWaitForWindowActive(window, kShowMilliseconds) && otherClient.isViewable(*window);
		if (shownFirst) {
			otherClient.unmap(*window);
			withdrawn = !otherClient.isViewable(*window);
			shownAgain =
			    sWaitUntil([&]() { return otherClient.isViewable(*window) && window->windowHandle()->isExposed(); });
		}
		controller.confirmModal();
	});
	EXPECT_EQ(controller.runModalAndReturnClickedButtonTag(), 0);
	EXPECT_TRUE(shownFirst);
	EXPECT_TRUE(withdrawn);
	EXPECT_TRUE(shownAgain);
	EXPECT_FALSE(window->isVisible());
}

} // namespace

} // namespace WindowDesktopTests
