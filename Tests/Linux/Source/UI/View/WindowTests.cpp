// Windows and panels: the background colour from the colour registry, the
// keyboard input handler chain, menu validation through the controller, the
// modal run of a window controller and the size changes of the window.
#include "ColorView.h"
#include "HVContentView.h"
#include "HVResponder.h"
#include "HVWindowController.h"
#include "ViewGeometry.h"
#include "ViewTestSupport.h"
#include "WindowAdditions.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WindowTests {

namespace {

using WindowTests = SColorRegistryTest;

// The same four components as sWindowGrey, built as a QColor so the tests can compare it with what
// the colour view and the panel's palette report once the registry holds the grey.
QColor sQGrey() {
	return QColor::fromRgbF(0.5656f, 0.5656f, 0.5656f, 1.0f);
}

// Before the registry has the background colour, the colour view and the panel's Window palette
// role start with alpha 0; setting the colour afterwards must reach the window and panel that
// already exist, because SColorRegistryTest::SetUp gave both classes this registry.
TEST_F(WindowTests, AWindowMadeWithoutABackgroundColourIsClearAndRecoloursAtOnce) {
	HVWindow window;
	HVPanel panel;
	ASSERT_NE(window.colorView(), nullptr);
	EXPECT_EQ(window.colorView()->color().alpha(), 0);
	EXPECT_EQ(panel.palette().color(QPalette::Window).alpha(), 0);

	// Both objects were built before this call, so they can only turn grey if the registry
	// notifies them of the change.
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	EXPECT_EQ(window.colorView()->color(), sQGrey());
	EXPECT_EQ(panel.palette().color(QPalette::Window), sQGrey());
}

// The reverse order: the colour is already in the registry, so the window and panel must read it
// while they are built rather than wait for a change.
TEST_F(WindowTests, AWindowMadeAfterTheColourWasSetStartsWithIt) {
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	HVWindow window;
	HVPanel panel;
	EXPECT_EQ(window.colorView()->color(), sQGrey());
	EXPECT_EQ(panel.palette().color(QPalette::Window), sQGrey());
}

// Only the exact pair of the background group and the background ID counts: red under the same
// group with another ID, and under another group with the same ID, must both leave the grey in
// place.
TEST_F(WindowTests, OtherColoursLeaveTheWindowUnchanged) {
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
	HVWindow window;
	HVPanel panel;
	CColor red(false, 1.0f, 0.0f, 0.0f, 1.0f);
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, sFourCharCode("Othr"), red);
	mRegistry.setColor(sFourCharCode("Othr"), HVWindow::kBackgroundColorID, red);
	EXPECT_EQ(window.colorView()->color(), sQGrey());
	EXPECT_EQ(panel.palette().color(QPalette::Window), sQGrey());
}

TEST_F(WindowTests, ADestroyedWindowIsNoLongerNotified) {
	{
		// The inner block destroys the window and panel before the colour is set, so the registry
		// call below runs with no live listener.
		HVWindow window;
		HVPanel panel;
	}
	// Would reach freed windows if they had stayed registered.
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
}

// The colour view has to be the content view's first child, because Qt paints earlier siblings
// behind later ones; the button added before awakeFromInterfaceFile must still end up in front.
// Its frame follows the window: 300 by 200, then 400 by 260.
TEST_F(WindowTests, TheColourViewFillsTheContentViewBehindTheOtherViews) {
	HVWindow window;
	window.resize(300, 200);
	auto* button = new QPushButton("OK", window.contentView());
	window.awakeFromInterfaceFile();
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	EXPECT_EQ(window.contentView()->children().first(), window.colorView());
	EXPECT_EQ(window.colorView()->geometry(), QRect(0, 0, 300, 200));
	// The geometry is checked right after resize with no wait, so the colour view has to follow
	// the size within the resize handling itself.
	window.resize(400, 260);
	EXPECT_EQ(window.colorView()->geometry(), QRect(0, 0, 400, 260));
	(void)button;
}

// Records the keys it is given, then passes them on when told to.
class SRecordingResponder : public HVResponder {
public:
	// The log is held by reference and shared by the responders of a test, so it must outlive
	// them. When mPassOn is set, the base class is called, and the tests expect that to reach the
	// next responder.
	SRecordingResponder(std::string name, std::vector<std::string>& log, bool passOn)
	    : mName(std::move(name)), mLog(log), mPassOn(passOn) {}
	void keyDown(QKeyEvent& event) override {
		mLog.push_back(mName + " down " + event.text().toStdString());
		if (mPassOn)
			HVResponder::keyDown(event);
	}
	void keyUp(QKeyEvent& event) override {
		mLog.push_back(mName + " up " + event.text().toStdString());
		if (mPassOn)
			HVResponder::keyUp(event);
	}

private:
	std::string mName;
	std::vector<std::string>& mLog;
	bool mPassOn;
};

// Handlers are added oldest first: after A then B, B heads the chain, B's next is A, and A's next
// is null. A click is a press then a release, so the log reads B down, A down, B up, A up.
TEST_F(WindowTests, KeysGoToTheNewestHandlerThenToTheOlderOneAndStop) {
	HVWindow window;
	window.show();
	std::vector<std::string> log;
	SRecordingResponder a("A", log, true);
	SRecordingResponder b("B", log, true);
	window.addKeyboardInputHandler(&a);
	window.addKeyboardInputHandler(&b);
	EXPECT_EQ(window.keyboardInputHandlerFirstResponder(), &b);
	EXPECT_EQ(b.nextResponder(), &a);
	EXPECT_EQ(a.nextResponder(), nullptr);

	QTest::keyClick(&window, Qt::Key_X);
	EXPECT_EQ(log, (std::vector<std::string>{"B down x", "A down x", "B up x", "A up x"}));

	// The chain's end consumed the key: it does not reach the window's own
	// handling.
	QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
	// A and B both pass the key on, so it reaches the end of the chain and comes back accepted.
	QApplication::sendEvent(&window, &press);
	EXPECT_TRUE(press.isAccepted());
}

// B does not pass the key on, so A never logs it; keyPress sends only the press, so no up entry
// appears either.
TEST_F(WindowTests, AHandlerThatConsumesAKeyStopsTheChain) {
	HVWindow window;
	window.show();
	std::vector<std::string> log;
	SRecordingResponder a("A", log, true);
	SRecordingResponder b("B", log, false);
	window.addKeyboardInputHandler(&a);
	window.addKeyboardInputHandler(&b);
	QTest::keyPress(&window, Qt::Key_Z);
	EXPECT_EQ(log, (std::vector<std::string>{"B down z"}));
}

// With no handler the window's own handling leaves the press unaccepted. The second half deletes a
// handler that is still registered: the window must then report no first responder, not a dangling
// one.
TEST_F(WindowTests, WithoutHandlersKeysFollowTheWindowsOwnHandling) {
	HVWindow window;
	window.show();
	QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
	QApplication::sendEvent(&window, &press);
	EXPECT_FALSE(press.isAccepted());

	// A destroyed newest handler returns the keys to the window.
	std::vector<std::string> log;
	auto handler = std::make_unique<SRecordingResponder>("A", log, true);
	window.addKeyboardInputHandler(handler.get());
	handler.reset();
	EXPECT_EQ(window.keyboardInputHandlerFirstResponder(), nullptr);
	QKeyEvent again(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, "y");
	QApplication::sendEvent(&window, &again);
	EXPECT_FALSE(again.isAccepted());
}

// Return used to do nothing in a window that is no dialog: the licence
// window's text view had the focus, so a user could not accept it with the
// keyboard.
TEST_F(WindowTests, ReturnAndEnterThatNoViewTakesPressTheDefaultButton) {
	// mPressed is the expected result: the default button is clicked once only for plain Return or
	// keypad Enter, with the focus outside another button, while the default button is enabled.
	struct SCase {
		const char* mName;
		Qt::Key mKey;
		Qt::KeyboardModifiers mModifiers;
		bool mFocusOnOtherButton;
		bool mDefaultEnabled;
		bool mPressed;
	};
	static const SCase kCases[] = {
	    {"Return in the text view", Qt::Key_Return, Qt::NoModifier, false, true, true},
	    {"keypad Enter in the text view", Qt::Key_Enter, Qt::KeypadModifier, false, true, true},
	    {"Return with Control", Qt::Key_Return, Qt::ControlModifier, false, true, false},
	    {"Return on the other button", Qt::Key_Return, Qt::NoModifier, true, true, false},
	    {"Return with the default button disabled", Qt::Key_Return, Qt::NoModifier, false, false, false},
	};
	// Each case builds a new window, so the focus and the default-button state of one case cannot
	// carry into the next.
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		HVWindow window;
		auto* text = new QTextBrowser(window.contentView());
		text->setGeometry(10, 10, 220, 60);
		text->setPlainText("Terms");
		auto* decline = new QPushButton("Decline", window.contentView());
		decline->setGeometry(10, 80, 100, 30);
		auto* accept = new QPushButton("Accept", window.contentView());
		accept->setGeometry(120, 80, 100, 30);
		accept->setDefault(true);
		accept->setEnabled(testCase.mDefaultEnabled);
		window.awakeFromInterfaceFile();
		window.show();
		// Made the active window so the focus set next is the focus that the key click reaches.
		QApplication::setActiveWindow(&window);
		QWidget* focus = testCase.mFocusOnOtherButton ? static_cast<QWidget*>(decline) : text;
		focus->setFocus();
		int accepted = 0;
		int declined = 0;
		QObject::connect(accept, &QPushButton::clicked, [&]() { ++accepted; });
		QObject::connect(decline, &QPushButton::clicked, [&]() { ++declined; });

		// Whatever the case, Decline is never clicked, even when it holds the focus and Return is
		// pressed on it.
		QTest::keyClick(focus, testCase.mKey, testCase.mModifiers);
		EXPECT_EQ(accepted, testCase.mPressed ? 1 : 0);
		EXPECT_EQ(declined, 0);
	}
}

// mAnswer is the controller's vote on every item; nullopt means the controller gives no answer and
// leaves the decision to the window.
class SValidatingController : public HVWindowController {
public:
	SValidatingController(HVWindow* window, std::optional<bool> answer) : HVWindowController(window), mAnswer(answer) {}
	std::optional<bool> validateMenuItem(QAction*) override { return mAnswer; }

private:
	std::optional<bool> mAnswer;
};

class SRefusingWindow : public HVWindow {
protected:
	// Disables every item the controller does not enable, so the cases can tell the window's
	// default apart from the controller's answer.
	bool validateMenuItemByDefault(QAction*) override { return false; }
};

// The rule the table checks: enabled when the controller answers yes, otherwise whatever the
// window's default gives. So "controller no, window yes" still comes out enabled.
TEST_F(WindowTests, MenuValidationTakesTheControllersYesButNeverItsNo) {
	struct SCase {
		const char* mName;
		std::optional<bool> mControllerAnswer;
		bool mWindowAllows;
		bool mExpected;
	};
	static const SCase kCases[] = {
	    {"controller yes, window no", true, false, true},     {"controller no, window yes", false, true, true},
	    {"controller no, window no", false, false, false},    {"no answer, window yes", std::nullopt, true, true},
	    {"no answer, window no", std::nullopt, false, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		HVWindow* window = testCase.mWindowAllows ? new HVWindow : new SRefusingWindow;
		SValidatingController controller(window, testCase.mControllerAnswer);
		QMenu menu;
		QAction* action = menu.addAction("Item");
		window->validateMenuItems(menu);
		EXPECT_EQ(action->isEnabled(), testCase.mExpected);
	}
}

// mButton picks which button the timer clicks (only the text "OK" selects OK), and mExpected is
// the tag the run returns: 0 for OK, 1 for Cancel.
struct SModalCase {
	const char* mName;
	const char* mButton;
	int mExpected;
};

// Uses the colour registry fixture as well, so the windows built in these cases get the registry
// like the others.
class ModalRunTests : public SColorRegistryTest, public testing::WithParamInterface<SModalCase> {};

TEST_P(ModalRunTests, ModalRunEndsWithTheClickedButtonsCodeAndClosesTheWindow) {
	auto* window = new HVWindow;
	window->resize(240, 120);
	auto* ok = new QPushButton("OK", window->contentView());
	ok->setGeometry(10, 80, 100, 30);
	auto* cancel = new QPushButton("Cancel", window->contentView());
	cancel->setGeometry(120, 80, 100, 30);
	window->awakeFromInterfaceFile();
	HVWindowController controller(window);
	controller.setOKButton(ok);
	controller.setCancelButton(cancel);

	QPushButton* clicked = (std::string(GetParam().mButton) == "OK") ? ok : cancel;
	bool wasVisibleDuringRun = false;
	// A zero-delay timer fires only once the run's event loop turns, so the click lands while
	// runModalAndReturnClickedButtonTag is still blocked, and it records whether the window was
	// visible at that moment.
	QTimer::singleShot(0, [&]() {
		wasVisibleDuringRun = window->isVisible();
		QTest::mouseClick(clicked, Qt::LeftButton);
	});
	EXPECT_EQ(controller.runModalAndReturnClickedButtonTag(), GetParam().mExpected);
	EXPECT_TRUE(wasVisibleDuringRun);
	EXPECT_FALSE(window->isVisible());
}

const SModalCase kModalCases[] = {
    {"OK", "OK", 0},
    {"Cancel", "Cancel", 1},
};

// Each case is named after its mName, giving the test names Buttons/ModalRunTests.…/OK and
// …/Cancel.
INSTANTIATE_TEST_SUITE_P(Buttons, ModalRunTests, testing::ValuesIn(kModalCases),
                         [](const testing::TestParamInfo<SModalCase>& info) { return std::string(info.param.mName); });

// Closing the window with no button click ends the run with tag 1, the same tag as Cancel.
TEST_F(WindowTests, ClosingAModalWindowAnswersAsCancel) {
	auto* window = new HVWindow;
	HVWindowController controller(window);
	QTimer::singleShot(0, [&]() { window->close(); });
	EXPECT_EQ(controller.runModalAndReturnClickedButtonTag(), 1);
}

// Records the hide and show events of a window.
class SShowHideRecorder : public QObject {
public:
	// The filter returns false, so it only watches: every event still reaches the window's own
	// handling.
	explicit SShowHideRecorder(QWidget& window) { window.installEventFilter(this); }
	std::vector<QEvent::Type> mEvents;

protected:
	bool eventFilter(QObject*, QEvent* event) override {
		if ((event->type() == QEvent::Show) || (event->type() == QEvent::Hide))
			mEvents.push_back(event->type());
		return false;
	}
};

// The run used to hide a window that showed already and show it again at
// once to make it modal; under a window manager the second show could be
// lost while the first was still being framed, and the run then blocked the
// whole program behind a window that never showed.
TEST_F(WindowTests, AModalRunNeverHidesTheWindowItRuns) {
	// The window is already shown and the recorder is installed after that, so only the events of
	// the run itself are logged. The single Hide comes from the run closing the window; a Show or
	// a second Hide would mean the run had hidden and re-shown it.
	auto* window = new HVWindow;
	HVWindowController controller(window);
	window->show();
	SShowHideRecorder recorder(*window);
	QTimer::singleShot(0, [&]() {
		EXPECT_TRUE(window->isVisible());
		controller.confirmModal();
	});
	EXPECT_EQ(controller.runModalAndReturnClickedButtonTag(), 0);
	EXPECT_EQ(recorder.mEvents, std::vector<QEvent::Type>{QEvent::Hide});
}

// A controller that fills its window as it shows it gets its showWindow
// called by the run, once, with the window already modal.
TEST_F(WindowTests, AModalRunShowsTheWindowThroughTheControllerAlreadyModal) {
	// Counts its showWindow calls and notes whether the window was already application modal at
	// the time, then lets the base class show it.
	class SFillingController : public HVWindowController {
	public:
		using HVWindowController::HVWindowController;
		void showWindow() override {
			mShows++;
			mModalWhenShown = window()->windowModality() == Qt::ApplicationModal;
			HVWindowController::showWindow();
		}
		int mShows = 0;
		bool mModalWhenShown = false;
	};
	auto* window = new HVWindow;
	SFillingController controller(window);
	QWidget* modalDuringRun = nullptr;
	QTimer::singleShot(0, [&]() {
		// Taken inside the run, so it names the widget Qt treats as modal while the run blocks;
		// cancelModal then ends the run with tag 1.
		modalDuringRun = QApplication::activeModalWidget();
		controller.cancelModal();
	});
	EXPECT_EQ(controller.runModalAndReturnClickedButtonTag(), 1);
	EXPECT_EQ(controller.mShows, 1);
	EXPECT_TRUE(controller.mModalWhenShown);
	EXPECT_EQ(modalDuringRun, window);
	EXPECT_FALSE(window->isVisible());
}

// With the third argument false, the pane keeps its frame even though its mask makes it sizable in
// width and height; the window keeps its top edge and gains 240 in height. Afterwards the content
// view autoresizes its subviews again and still fills the window, and -240 restores the original
// geometry.
TEST_F(WindowTests, OffsetHeightWithoutAutoresizingKeepsTheSubviewFramesAndSwitchesItBackOn) {
	HVWindow window;
	window.setGeometry(100, 100, 300, 200);
	window.awakeFromInterfaceFile();
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	auto* pane = new QWidget(window.contentView());
	setViewFrame(*pane, QRectF(10, 20, 280, 100));
	setAutoresizingMask(*pane, kViewWidthSizable | kViewHeightSizable);
	QRect before = window.geometry();

	offsetHeight(window, 240, false, false);
	EXPECT_EQ(window.geometry().top(), before.top());
	EXPECT_EQ(window.geometry().height(), before.height() + 240);
	EXPECT_EQ(getViewFrame(*pane), QRectF(10, 20, 280, 100));
	EXPECT_TRUE(window.contentView()->autoresizesSubviews());
	EXPECT_EQ(window.contentView()->geometry(), window.rect());

	offsetHeight(window, -240, false, false);
	EXPECT_EQ(window.geometry(), before);
	EXPECT_EQ(getViewFrame(*pane), QRectF(10, 20, 280, 100));
}

// Here the pane is height-sizable and follows the change: 100 + 240 = 340 high, then back to 100.
// The frame is checked right after the animated call, so the call must finish the resize before it
// returns.
TEST_F(WindowTests, OffsetHeightWithAutoresizingResizesAndAnimates) {
	HVWindow window;
	window.setGeometry(100, 100, 300, 200);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	auto* pane = new QWidget(window.contentView());
	setViewFrame(*pane, QRectF(10, 20, 280, 100));
	setAutoresizingMask(*pane, kViewHeightSizable);
	QRect before = window.geometry();

	offsetHeight(window, 240, true, true);
	EXPECT_EQ(window.geometry().top(), before.top());
	EXPECT_EQ(window.geometry().height(), before.height() + 240);
	EXPECT_EQ(getViewFrame(*pane), QRectF(10, 20, 280, 340));
	offsetHeight(window, -240, true, true);
	EXPECT_EQ(window.geometry(), before);
	EXPECT_EQ(getViewFrame(*pane), QRectF(10, 20, 280, 100));
}

// Widening by 50 keeps the right edge where it was, so the left edge moves 50 to the left.
TEST_F(WindowTests, OffsetWidthKeepsTheRightEdge) {
	HVWindow window;
	window.setGeometry(100, 100, 300, 200);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	QRect before = window.geometry();
	offsetWidth(window, 50, true, false);
	EXPECT_EQ(window.geometry().right(), before.right());
	EXPECT_EQ(window.geometry().width(), before.width() + 50);
}

// The new view replaces the old content (no QPushButton is left), the window takes the view's 180
// by 90 size, the view sits at the content view's origin, and the window no longer has a colour
// view.
TEST_F(WindowTests, SetContentToReplacesTheContentAndTakesTheViewsSize) {
	HVWindow window;
	window.resize(300, 200);
	new QPushButton("Old", window.contentView());
	auto* view = new QWidget;
	view->resize(180, 90);
	setContentTo(window, view, true, false);
	EXPECT_EQ(window.size(), QSize(180, 90));
	EXPECT_EQ(view->parentWidget(), window.contentView());
	EXPECT_EQ(view->geometry(), QRect(0, 0, 180, 90));
	EXPECT_EQ(window.contentView()->findChildren<QPushButton*>().size(), 0);
	EXPECT_EQ(window.colorView(), nullptr);
	// A colour change reaches a window without a background view safely.
	mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID, sWindowGrey());
}

} // namespace
} // namespace WindowTests
