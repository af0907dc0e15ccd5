// The log window: lines with their prefixes, the scroll position the user
// chose, the clear button, and the show/hide menu item.
#include "CString.h"
#include "HVWindow.h"
#include "LogWindowController.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace LogWindowControllerTests {

namespace {

class LogWindowControllerTests : public testing::Test {
protected:
	void SetUp() override { mController = std::make_unique<LogWindowController>(); }

	// Shows the window at a size that holds about a dozen lines.
	void showWindow() {
		mController->window()->resize(480, 260);
		mController->showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mController->window()));
	}

	QScrollBar& scroller() { return *mController->textView()->verticalScrollBar(); }

	void addLines(int count) {
		for (int i = 0; i < count; i++)
			mController->addMessage(QStringLiteral("line %1").arg(i));
	}

	std::unique_ptr<LogWindowController> mController;
};

} // namespace

TEST_F(LogWindowControllerTests, AMessageIsAppendedWithALineFeed) {
	mController->addMessage(QStringLiteral("first"));
	mController->addMessage(QStringLiteral("second"));
	EXPECT_EQ(mController->textView()->toPlainText(), QStringLiteral("first\nsecond\n"));
}

TEST_F(LogWindowControllerTests, WarningsAndErrorsGetTheirPrefixesAndShowTheWindow) {
	struct SCase {
		void (*mAdd)(const CString&);
		const char* mExpected;
	};
	const SCase cases[] = {
	    {LogWindowAddWarning, "Warning: disk almost full\n"},
	    {LogWindowAddError, "Error: disk almost full\n"},
	};
	for (const SCase& test : cases) {
		mController->clear();
		mController->window()->hide();
		test.mAdd(CString("disk almost full"));
		EXPECT_EQ(mController->textView()->toPlainText().toStdString(), test.mExpected);
		EXPECT_TRUE(mController->window()->isVisible());
	}
}

TEST_F(LogWindowControllerTests, TheLastControllerMadeIsTheSharedOneUntilItGoes) {
	EXPECT_EQ(LogWindowController::shared(), mController.get());
	{
		LogWindowController second;
		EXPECT_EQ(LogWindowController::shared(), &second);
	}
	EXPECT_EQ(LogWindowController::shared(), nullptr);
	// With no log window a line goes nowhere.
	LogWindowAddWarning(CString("nobody listens"));
	EXPECT_TRUE(mController->textView()->toPlainText().isEmpty());
}

TEST_F(LogWindowControllerTests, TheViewStaysWhereTheUserScrolledUnlessAtTheBottom) {
	showWindow();
	addLines(60);
	ASSERT_GT(scroller().maximum(), 0);

	// The user takes the scroller to the top: new lines leave the view there.
	QTest::keyClick(&scroller(), Qt::Key_Home);
	ASSERT_EQ(scroller().value(), 0);
	mController->addMessage(QStringLiteral("while scrolled up"));
	EXPECT_EQ(scroller().value(), 0);

	// Half way down it stays too.
	QTest::keyClick(&scroller(), Qt::Key_PageDown);
	int halfWay = scroller().value();
	ASSERT_GT(halfWay, 0);
	ASSERT_LT(halfWay, scroller().maximum());
	mController->addMessage(QStringLiteral("while half way"));
	EXPECT_EQ(scroller().value(), halfWay);

	// The user takes it to the very end: the view follows the new text.
	QTest::keyClick(&scroller(), Qt::Key_End);
	ASSERT_EQ(scroller().value(), scroller().maximum());
	int maximumBefore = scroller().maximum();
	addLines(3);
	EXPECT_GT(scroller().maximum(), maximumBefore);
	EXPECT_EQ(scroller().value(), scroller().maximum());
}

TEST_F(LogWindowControllerTests, TextThatGrowsAScrollerShowsItsEnd) {
	showWindow();
	int added = 0;
	while ((scroller().maximum() == 0) && (added < 500)) {
		mController->addMessage(QStringLiteral("line %1").arg(added));
		added++;
	}
	ASSERT_GT(scroller().maximum(), 0);
	EXPECT_EQ(scroller().value(), scroller().maximum());
}

TEST_F(LogWindowControllerTests, TheClearButtonEmptiesTheText) {
	showWindow();
	// Clearing an empty window leaves it empty.
	QTest::mouseClick(mController->clearButton(), Qt::LeftButton);
	EXPECT_TRUE(mController->textView()->toPlainText().isEmpty());
	addLines(5);
	QTest::mouseClick(mController->clearButton(), Qt::LeftButton);
	EXPECT_TRUE(mController->textView()->toPlainText().isEmpty());
}

TEST_F(LogWindowControllerTests, TheMenuItemTogglesTheWindowAndSaysWhatItWillDo) {
	QMenuBar menuBar;
	QMenu* windowMenu = menuBar.addMenu(QStringLiteral("Window"));
	QAction* other = windowMenu->addAction(QStringLiteral("Minimize"));
	QAction* item = windowMenu->addAction(QStringLiteral("<LOGWINDOW>"));
	EXPECT_FALSE(mController->setupMenuItemWithTitle(QStringLiteral("<LOGWINDOW>"), QStringLiteral("Help"), menuBar));
	ASSERT_TRUE(mController->setupMenuItemWithTitle(QStringLiteral("<LOGWINDOW>"), QStringLiteral("Window"), menuBar));
	EXPECT_EQ(item->text(), QStringLiteral("Show Log Window"));
	EXPECT_TRUE(item->isEnabled());

	item->trigger();
	EXPECT_TRUE(mController->window()->isVisible());
	// The title follows the window each time the menu opens.
	windowMenu->popup(QPoint(0, 0));
	EXPECT_EQ(item->text(), QStringLiteral("Hide Log Window"));
	windowMenu->hide();

	item->trigger();
	EXPECT_FALSE(mController->window()->isVisible());
	windowMenu->popup(QPoint(0, 0));
	EXPECT_EQ(item->text(), QStringLiteral("Show Log Window"));
	windowMenu->hide();

	// Other items that ask this controller are disabled.
	EXPECT_EQ(mController->validateMenuItem(other), std::optional<bool>(false));
}
} // namespace LogWindowControllerTests
