// A session window for tests: a small window over a session document whose
// reading and writing the test scripts (or a real convert session), that
// saves through the session's writer and records its pause and resume calls;
// and a delegate that records what the windows tell it.
#pragma once

#include "CAudioConvertSession.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CSession.h"
#include "HVContentView.h"
#include "HVWindow.h"
#include "SessionWindowController.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

// The frame preferences of the test windows (NaN position, no size).
inline const SFloat32Pref kTestWindowXPref("testSessionWindowX", NAN);
inline const SFloat32Pref kTestWindowYPref("testSessionWindowY", NAN);
inline const SFloat32Pref kTestWindowWidthPref("testSessionWindowWidth", 0.0f);
inline const SFloat32Pref kTestWindowHeightPref("testSessionWindowHeight", 0.0f);

// A document whose reading and writing answer what the test set.
class STestSession : public CSession {
public:
	static constexpr UInt64 kWriteFailedError = sMakeError(sFourCharCode("TSes"), SInt32(1));

	STestSession() = default;
	explicit STestSession(const CFileX& file) : CSession(file) {}

	UInt64 handleEvent(CEvent*) override { return kEventNotHandledError; }
	UInt64 readFromFile() override {
		mReadCount++;
		return mReadError;
	}
	UInt64 writeToFile() override {
		mWrittenPaths.push_back(getFile().getPath().getCString(CString::kEncodingUTF8).getChars());
		if (mWriteError != 0) {
			CReportError(mWriteError, CString("writing the test session"));
			return mWriteError;
		}
		setNeedsSave(false);
		return 0;
	}
	CString getDefaultFileExtension() const override { return CString("ovcf"); }

	int mReadCount = 0;
	UInt64 mReadError = 0;
	UInt64 mWriteError = 0;
	std::vector<std::string> mWrittenPaths;
};

// The window: a label in a 480 by 320 content view.
class STestSessionWindowController : public SessionWindowController {
public:
	// The document's read error goes to *outReadError when given.
	explicit STestSessionWindowController(CSession* session, UInt64* outReadError = nullptr)
	    : SessionWindowController(sMakeWindow(), session, (outReadError != nullptr) ? *outReadError : sReadErrorSink(),
	                              kTestWindowXPref, kTestWindowYPref, kTestWindowWidthPref, kTestWindowHeightPref) {}

	std::vector<std::string> mCalls;

protected:
	bool saveAndReturnSuccess() override {
		mCalls.push_back("save");
		return session()->writeToFile() == 0;
	}
	void finalizeSubviewSetup() override { mCalls.push_back("finalize"); }
	void pauseActivity() override { mCalls.push_back("pause"); }
	void resumeActivity() override { mCalls.push_back("resume"); }

private:
	static UInt64& sReadErrorSink() {
		static UInt64 sError = 0;
		return sError;
	}
	static HVWindow* sMakeWindow() {
		auto* window = new HVWindow;
		window->contentView()->resize(480, 320);
		auto* label = new QLabel(QStringLiteral("Sources and settings of the session"), window->contentView());
		label->setGeometry(20, 20, 440, 24);
		window->awakeFromInterfaceFile();
		return window;
	}
};

// Records the delegate calls as "adjust", "close" and "cancelled".
class SRecordingSessionWindowDelegate : public SessionWindowControllerDelegate {
public:
	void sessionWindowControllerAdjustWindowOriginIfNecessary(SessionWindowController&) override {
		mCalls.push_back("adjust");
	}
	void sessionWindowControllerClose(SessionWindowController&) override { mCalls.push_back("close"); }
	void sessionWindowControllerCancelledClose(SessionWindowController&) override { mCalls.push_back("cancelled"); }

	std::vector<std::string> mCalls;
};

// The save question shown on the window, or null.
inline QMessageBox* sSaveQuestionOf(QWidget& window) {
	for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
		if (box->isVisible())
			return box;
	}
	return nullptr;
}

// Clicks the button at the index of the alert, as the user does.
inline void sClickAlertButton(QMessageBox& alert, int index) {
	QTest::mouseClick(alert.buttons().at(index), Qt::LeftButton);
}

// The save panel shown on the window, or null.
inline QFileDialog* sSavePanelOf(QWidget& window) {
	for (QFileDialog* panel : window.findChildren<QFileDialog*>()) {
		if (panel->isVisible())
			return panel;
	}
	return nullptr;
}

// Types the path into the panel's name field and presses Return; an empty
// path presses Escape (Cancel) instead.
inline void sAnswerSavePanel(QFileDialog& panel, const QString& path) {
	QApplication::processEvents();
	if (path.isEmpty()) {
		QTest::keyClick(&panel, Qt::Key_Escape);
		return;
	}
	auto* nameField = panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	nameField->selectAll();
	QTest::keyClicks(nameField, path);
	QTest::keyClick(nameField, Qt::Key_Return);
}
