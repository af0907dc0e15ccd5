// The text field's edit procedures, the path control, the view-controller
// base and the notification observer bridge.
#include "AKTViewController.h"
#include "CNotificationCenter.h"
#include "HVNotificationObserver.h"
#include "HVPathControl.h"
#include "HVTextField.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace TextFieldAndPathControlTests {

namespace {

// Each keystroke runs the change procedure with the field's whole text. Beginning is reported
// once, before the first change, and Return ends the editing.
TEST(TextFieldTests, TypingRunsTheChangeProcWithTheWholeTextEachTime) {
	QWidget window;
	auto* field = new HVTextField(&window);
	auto* other = new HVTextField(&window);
	other->move(0, 40);
	std::vector<std::string> log;
	field->setDidBeginEditingProc([&]() { log.push_back("begin"); });
	field->setDidChangeProc([&](const QString& text) {
		// The field's own handling came first: it already holds the text.
		log.push_back("change " + text.toStdString() + "/" + field->text().toStdString());
	});
	field->setDidEndEditingProc([&]() { log.push_back("end"); });
	window.show();
	// Waiting for exposure lets the focus and the key clicks reach the field.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	field->setFocus();

	QTest::keyClicks(field, "abc");
	QTest::keyClick(field, Qt::Key_Return);
	EXPECT_EQ(log, (std::vector<std::string>{"begin", "change a/a", "change ab/ab", "change abc/abc", "end"}));

	// Text set by the program is no edit.
	log.clear();
	field->setText("set");
	EXPECT_TRUE(log.empty());
}

// Setting nullptr keeps a callable procedure, as the last check shows, and typing still reaches
// the field's text.
TEST(TextFieldTests, UnsetProceduresDoNothing) {
	HVTextField field;
	field.setDidChangeProc(nullptr);
	field.show();
	field.setFocus();
	QTest::keyClicks(&field, "xy");
	EXPECT_EQ(field.text(), "xy");
	EXPECT_TRUE(static_cast<bool>(field.didChangeProc()));
}

// For /home/someone/Music/take.wav there are five buttons: "/", "home", "someone", "Music" and
// "take.wav". Clicking a folder component asks the workspace to open that folder.
// SRecordingWorkspace records each request in mOpened, and none of this runs the URL-updated
// procedure.
TEST(PathControlTests, AComponentClickOpensThatFolderAndReportsNothing) {
	SRecordingWorkspace workspace;
	HVPathControl control;
	int updates = 0;
	control.setUrlUpdatedProc([&](const QUrl&) { updates++; });
	control.setURL(QUrl::fromLocalFile("/home/someone/Music/take.wav"));
	control.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));

	const std::vector<QToolButton*>& buttons = control.pathComponentButtons();
	ASSERT_EQ(buttons.size(), 5u);
	EXPECT_EQ(buttons[3]->text(), "Music");
	QTest::mouseClick(buttons[3], Qt::LeftButton);
	ASSERT_EQ(workspace.mOpened.size(), 1u);
	EXPECT_EQ(workspace.mOpened[0], QUrl::fromLocalFile("/home/someone/Music"));
	QTest::mouseClick(buttons[0], Qt::LeftButton);
	ASSERT_EQ(workspace.mOpened.size(), 2u);
	EXPECT_EQ(workspace.mOpened[1], QUrl::fromLocalFile("/"));
	EXPECT_EQ(updates, 0);
}

// Sends the drag-enter and the drop events directly and synchronously. The ASSERT leaves only this
// helper when the enter is refused, and the caller's later expectations then show the failure.
void sDropURL(QWidget& target, const QUrl& url) {
	QMimeData data;
	data.setUrls({url});
	QPoint point = target.rect().center();
	QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(&target, &enter);
	ASSERT_TRUE(enter.isAccepted());
	QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(&target, &drop);
}

// A drop changes the control's URL and runs the procedure once with that URL, without opening
// anything.
TEST(PathControlTests, ADroppedLocationBecomesTheURLAndIsReported) {
	SRecordingWorkspace workspace;
	HVPathControl control;
	std::vector<QUrl> updates;
	control.setUrlUpdatedProc([&](const QUrl& url) { updates.push_back(url); });
	control.show();
	sDropURL(control, QUrl::fromLocalFile("/tmp/destination"));
	ASSERT_EQ(updates.size(), 1u);
	EXPECT_EQ(updates[0], QUrl::fromLocalFile("/tmp/destination"));
	EXPECT_EQ(control.url(), QUrl::fromLocalFile("/tmp/destination"));
	EXPECT_TRUE(workspace.mOpened.empty());
}

TEST(PathControlTests, WithoutAProcANewLocationIsAcceptedSilently) {
	HVPathControl control;
	control.show();
	sDropURL(control, QUrl::fromLocalFile("/tmp/other"));
	EXPECT_EQ(control.url(), QUrl::fromLocalFile("/tmp/other"));
	// /tmp/other gives three buttons: "/", "tmp" and "other".
	EXPECT_EQ(control.pathComponentButtons().size(), 3u);
}

// Records each notification as "name:value", where the value is read from the info's "value"
// entry, and keeps the sender pointers in the same order.
class SNameRecorder : public HVNotificationObserver {
public:
	void handleNotificationWithName(const CString& name, const void* senderRef, const CDictionary& info) override {
		mReceived.push_back(std::string(static_cast<const char*>(name.getCString())) + ":" +
		                    std::to_string(info.getUInt32(CString("value"))));
		mSenders.push_back(senderRef);
	}
	std::vector<std::string> mReceived;
	std::vector<const void*> mSenders;
};

// A registration with a sender receives only that sender's posts, and one without a sender
// receives posts from any sender. So of the three posts, "fromA" from senderB is dropped.
// Unregistering "fromA" then leaves "fromAny" in place, which brings the count to 3.
TEST(NotificationObserverTests, RegistrationsFollowNameAndSender) {
	CNotificationCenter center;
	int senderA = 0;
	int senderB = 0;
	SNameRecorder observer;
	observer.registerNotificationObserverForNotificationCenter(center, CString("fromA"), &senderA);
	observer.registerNotificationObserverForNotificationCenter(center, CString("fromAny"));
	center.postNotification(CString("fromA"), &senderA, CDictionary().set(CString("value"), UInt32(1)));
	center.postNotification(CString("fromA"), &senderB, CDictionary().set(CString("value"), UInt32(2)));
	center.postNotification(CString("fromAny"), &senderB, CDictionary().set(CString("value"), UInt32(3)));
	EXPECT_EQ(observer.mReceived, (std::vector<std::string>{"fromA:1", "fromAny:3"}));
	EXPECT_EQ(observer.mSenders, (std::vector<const void*>{&senderA, &senderB}));

	observer.unregisterNotificationObserverForNotificationCenter(center, CString("fromA"));
	center.postNotification(CString("fromA"), &senderA, CDictionary().set(CString("value"), UInt32(4)));
	center.postNotification(CString("fromAny"), &senderA, CDictionary().set(CString("value"), UInt32(5)));
	EXPECT_EQ(observer.mReceived.back(), "fromAny:5");
	EXPECT_EQ(observer.mReceived.size(), 3u);
}

TEST(NotificationObserverTests, UnregisteringFromTheCentreStopsEveryName) {
	CNotificationCenter center;
	SNameRecorder observer;
	observer.registerNotificationObserverForNotificationCenter(center, CString("one"));
	observer.registerNotificationObserverForNotificationCenter(center, CString("two"));
	// Unregistering without a name removes every registration this observer holds with the centre.
	observer.unregisterNotificationObserverForNotificationCenter(center);
	center.postNotification(CString("one"), nullptr, CDictionary());
	center.postNotification(CString("two"), nullptr, CDictionary());
	EXPECT_TRUE(observer.mReceived.empty());
}

TEST(NotificationObserverTests, ADestroyedObserverIsUnregistered) {
	CNotificationCenter center;
	{
		SNameRecorder observer;
		observer.registerNotificationObserverForNotificationCenter(center, CString("one"));
		// &center is used here only as a sender address for the second registration.
		observer.registerNotificationObserverForNotificationCenter(center, CString("two"), &center);
	}
	// Would call into the destroyed observer if it were still registered.
	center.postNotification(CString("one"), nullptr, CDictionary());
	center.postNotification(CString("two"), &center, CDictionary());
}

// The standard centre is shared, so the notification name is kept unique to this test. The post
// from &sender reaches both observers (1 + 10), and the post with no sender reaches only the one
// registered with nullptr (+10), which gives 21. After the controller is destroyed, a further post
// adds nothing.
TEST(ViewControllerTests, NotificationObserversAreRemovedWithTheController) {
	int calls = 0;
	int sender = 0;
	{
		AKTViewController controller;
		controller.addNotificationObserver(CString("viewControllerTest"), &sender,
		                                   [&](const CString&, const void*, const CDictionary&) { calls++; });
		controller.addNotificationObserver(CString("viewControllerTest"), nullptr,
		                                   [&](const CString&, const void*, const CDictionary&) { calls += 10; });
		CNotificationCenter::mStandard.postNotification(CString("viewControllerTest"), &sender, CDictionary());
		CNotificationCenter::mStandard.postNotification(CString("viewControllerTest"), nullptr, CDictionary());
		EXPECT_EQ(calls, 21);
	}
	CNotificationCenter::mStandard.postNotification(CString("viewControllerTest"), &sender, CDictionary());
	EXPECT_EQ(calls, 21);
}

// Clicks the button of the open alert that carries the title.
void sClickAlertButton(const QString& title) {
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		auto* alert = qobject_cast<QMessageBox*>(widget);
		if ((alert == nullptr) || !alert->isVisible())
			continue;
		for (QAbstractButton* button : alert->buttons()) {
			if (button->text() == title)
				QTest::mouseClick(button, Qt::LeftButton);
		}
	}
}

// Returns the first visible message box, or nullptr if there is none.
QMessageBox* sOpenAlert() {
	for (QWidget* widget : QApplication::topLevelWidgets()) {
		auto* alert = qobject_cast<QMessageBox*>(widget);
		if ((alert != nullptr) && alert->isVisible())
			return alert;
	}
	return nullptr;
}

// showAlertSheet returns while the window-modal alert is still open, which is what lets sOpenAlert
// find it. The responses are numbered from 1000 in button order, so "Stop", the third button,
// answers 1002.
TEST(ViewControllerTests, AnAlertSheetAnswersFromOneThousandInButtonOrder) {
	QWidget window;
	window.show();
	AKTViewController controller(&window);
	std::vector<int> responses;
	controller.showAlertSheet(AKTViewController::kAlertStyleWarning, QString("Replace?"), std::nullopt,
	                          QStringList{"Replace", "Skip", "Stop"},
	                          [&](int response) { responses.push_back(response); });
	QMessageBox* alert = sOpenAlert();
	ASSERT_NE(alert, nullptr);
	EXPECT_EQ(alert->text(), "Replace?");
	EXPECT_EQ(alert->informativeText(), "");
	EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
	sClickAlertButton("Stop");
	EXPECT_EQ(responses, (std::vector<int>{1002}));
}

// The completion runs once when the alert's button is clicked, and again when
// didPresentErrorWithDidRecover is called directly.
TEST(ViewControllerTests, ThePresentErrorCompletionRunsAfterEachPresentation) {
	QWidget window;
	window.show();
	AKTViewController controller(&window);
	int completions = 0;
	controller.presentErrorSheet(kParamError, [&]() { completions++; });
	QMessageBox* alert = sOpenAlert();
	ASSERT_NE(alert, nullptr);
	EXPECT_FALSE(alert->text().isEmpty());
	sClickAlertButton(alert->buttons().first()->text());
	EXPECT_EQ(completions, 1);
	controller.didPresentErrorWithDidRecover(false, nullptr);
	EXPECT_EQ(completions, 2);
}

} // namespace
} // namespace TextFieldAndPathControlTests
