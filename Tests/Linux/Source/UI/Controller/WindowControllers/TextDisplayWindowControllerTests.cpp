// The text display window: the licence and the read-me in their formats, and
// the button that closed the window as its answer.
#include "HVWindow.h"
#include "TestSupport.h"
#include "TextDisplayWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace TextDisplayWindowControllerTests {

namespace {

// Writes a text file into the test's folder and returns its path.
QString sWriteText(const std::string& name, const std::string& text) {
	// The path is returned only after sWriteFile has written the text, so a controller built from
	// it finds the file in place.
	std::string path = sFreshTestFolder() + "/" + name;
	sWriteFile(path, text);
	return QString::fromStdString(path);
}

// The window that runs modally now, as a text display window.
TextDisplayWindowController* sRunningController() {
	// No modal widget runs until the modal call below starts its loop, so a call made earlier gets
	// null here.
	QWidget* modal = QApplication::activeModalWidget();
	if (modal == nullptr)
		return nullptr;
	// Two casts must both succeed: the modal widget must be an HVWindow, and its window controller
	// must be a TextDisplayWindowController. Any other modal window yields null, which the
	// ASSERT_NE in the click lambda reports.
	auto* window = dynamic_cast<HVWindow*>(modal);
	return (window != nullptr) ? dynamic_cast<TextDisplayWindowController*>(window->windowController()) : nullptr;
}

} // namespace

TEST(TextDisplayWindowControllerTests, EachButtonAnswersItsNumber) {
	// Each case pairs an interface file with a pointer to the getter of the button to click and
	// the number the modal call must return for that click.
	struct SCase {
		const char* mInterfaceFile;
		QPushButton* (TextDisplayWindowController::*mButton)() const;
		UInt64 mExpected;
	};
	const SCase cases[] = {
	    {"ReadmeWindow", &TextDisplayWindowController::okButton, 1},
	    {"LicenseAgreementWindow", &TextDisplayWindowController::acceptButton, 2},
	    {"LicenseAgreementWindow", &TextDisplayWindowController::declineButton, 3},
	};
	QString path = sWriteText("Licence.html", "<h2>Terms</h2><p>Use it well.</p>");
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mInterfaceFile);
		bool clicked = false;
		// A zero-delay single shot fires only once an event loop runs, which here is inside the
		// modal call below, so it is queued before the call. An ASSERT in the lambda leaves only
		// the lambda, and clicked then stays false.
		QTimer::singleShot(0, [&]() {
			TextDisplayWindowController* controller = sRunningController();
			ASSERT_NE(controller, nullptr);
			QPushButton* button = (controller->*test.mButton)();
			ASSERT_TRUE(button->isVisible());
			QTest::mouseClick(button, Qt::LeftButton);
			clicked = true;
		});
		// The call blocks until a button closes the window and returns that button's number: 1 for
		// OK, 2 for accept, 3 for decline, as the cases give them.
		UInt64 answer =
		    TextDisplayWindowController::showTextDisplayWindowControllerWithWindowNibName(test.mInterfaceFile, path);
		EXPECT_TRUE(clicked);
		EXPECT_EQ(answer, test.mExpected);
	}
}

TEST(TextDisplayWindowControllerTests, TheLicenceHasAcceptAndDeclineTheReadMeOK) {
	QString path = sWriteText("ReadMe.html", "<p>Hello</p>");
	// The controller is built but never run; isVisibleTo against its window tells whether each
	// button would show once the window shows, so no window has to appear.
	TextDisplayWindowController licence("LicenseAgreementWindow", path);
	EXPECT_TRUE(licence.isLicenseAgreement());
	EXPECT_FALSE(licence.okButton()->isVisibleTo(licence.window()));
	EXPECT_TRUE(licence.acceptButton()->isVisibleTo(licence.window()));
	EXPECT_TRUE(licence.declineButton()->isVisibleTo(licence.window()));
	EXPECT_EQ(licence.window()->windowTitle(), QStringLiteral("Orvalis Licence Agreement"));

	TextDisplayWindowController readMe("ReadmeWindow", path);
	EXPECT_TRUE(readMe.okButton()->isVisibleTo(readMe.window()));
	EXPECT_FALSE(readMe.acceptButton()->isVisibleTo(readMe.window()));
	EXPECT_FALSE(readMe.declineButton()->isVisibleTo(readMe.window()));
}

TEST(TextDisplayWindowControllerTests, HTMLMarkdownAndPlainTextAreShownAsText) {
	struct SCase {
		const char* mName;
		const char* mContents;
		const char* mShown;
	};
	const SCase cases[] = {
	    {"Text.html", "<h2>Licence</h2><p>Use <b>it</b> well.</p>", "Licence\nUse it well."},
	    {"Text.md", "# Read Me\n\nUse *it* well.\n", "Read Me\nUse it well."},
	    {"Text.txt", "Plain <b>text</b>", "Plain <b>text</b>"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		// The extension decides how the text is read: the .html and .md texts lose their tags and
		// marks, while the .txt text keeps its tags literally.
		TextDisplayWindowController controller("ReadmeWindow", sWriteText(test.mName, test.mContents));
		EXPECT_EQ(controller.textView()->toPlainText().trimmed().toStdString(), test.mShown);
	}
}

TEST(TextDisplayWindowControllerTests, AFileThatCannotBeReadLeavesTheTextEmpty) {
	// The fresh folder holds no missing.html, so the file cannot be read.
	TextDisplayWindowController controller("ReadmeWindow",
	                                       QString::fromStdString(sFreshTestFolder() + "/missing.html"));
	EXPECT_TRUE(controller.textView()->toPlainText().isEmpty());
}

TEST(TextDisplayWindowControllerTests, ClosingTheLicenceWithoutAButtonDeclinesIt) {
	// Closing the window (Escape, the window manager) used to answer 0, which
	// the launch takes for "accepted".
	QString path = sWriteText("Licence.html", "<p>Terms</p>");
	struct SCase {
		const char* mInterfaceFile;
		UInt64 mExpected;
	};
	// A licence window closed without a button answers 3, as decline does; a read-me answers 1, as
	// its OK does.
	const SCase cases[] = {{"LicenseAgreementWindow", 3}, {"ReadmeWindow", 1}};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mInterfaceFile);
		TextDisplayWindowController controller(test.mInterfaceFile, path);
		// The close runs once runModal's loop starts; capturing controller by reference holds
		// because the controller outlives that loop.
		QTimer::singleShot(0, [&]() { controller.window()->close(); });
		EXPECT_EQ(controller.runModal(), test.mExpected);
		EXPECT_EQ(controller.clickedButtonType(), test.mExpected);
	}
}
} // namespace TextDisplayWindowControllerTests
