// The splash screen: its tasks run one after the other with their progress
// shown, and it closes when the last task has finished and the minimum time
// has passed, whichever comes later.
#include "CEvent.h"
#include "COneShotTimer.h"
#include "CString.h"
#include "CThreadX.h"
#include "HVWindow.h"
#include "SplashScreenWindowController.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SplashScreenWindowControllerTests {

namespace {

// A co-operative task that either runs by itself (reports half its progress,
// then its end) or, when idle, waits for the test to send its events.
class STestTask : public CThreadX {
public:
	STestTask(const std::string& name, bool idle, std::vector<std::string>* log)
	    : CThreadX(CString(name.c_str()), kOptionCooperative | kOptionReport, nullptr), mName(name), mIdle(idle),
	      mLog(log) {}
	~STestTask() override {
		if (mLog != nullptr)
			mLog->push_back(mName + " deleted");
	}

	UInt64 doWork() override {
		mSteps++;
		if (mSteps == 1 && (mLog != nullptr))
			mLog->push_back(mName + " started");
		if (mIdle) {
			pause();
			return 0;
		}
		if (mSteps == 1) {
			postProgress(CString("half way"), 0.5f);
			return 0;
		}
		CEvent end(kThreadEndEventKind);
		postEvent(end);
		stop();
		return 0;
	}

private:
	std::string mName;
	bool mIdle;
	std::vector<std::string>* mLog;
	int mSteps = 0;
};

CEvent sTaskEvent(OSType kind, CThreadX* task) {
	CEvent event(kind);
	event.setObjectParameter(kThreadParameter, task);
	return event;
}

CEvent sProgressEvent(OSType kind, CThreadX* task, Float32 fraction, const char* status) {
	CEvent event = sTaskEvent(kind, task);
	event.setParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(fraction), &fraction);
	event.setStringParameter(kThreadStatusParameter, CString(status));
	return event;
}

// Runs the steps, in order, once the splash screen's modal run has begun.
void sDuringTheRun(std::function<void()> steps) {
	QTimer::singleShot(0, std::move(steps));
}

} // namespace

TEST(SplashScreenWindowControllerTests, WithNothingToWaitForItIsNeitherShownNorRun) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	splash->show();
	EXPECT_FALSE(splash->window()->isVisible());
	splash->runModal();
	EXPECT_FALSE(splash->isRunningModal());
	EXPECT_FALSE(splash->window()->isVisible());
}

TEST(SplashScreenWindowControllerTests, TasksRunInOrderAndTheSplashClosesAfterTheLast) {
	std::vector<std::string> log;
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	splash->addAction(new STestTask("first", false, &log));
	splash->addAction(new STestTask("second", false, &log));
	splash->show();
	EXPECT_TRUE(splash->window()->isVisible());
	splash->runModal();

	EXPECT_EQ(log, (std::vector<std::string>{"first started", "first deleted", "second started", "second deleted"}));
	EXPECT_EQ(splash->progressIndicator()->value(), splash->progressIndicator()->maximum());
	EXPECT_TRUE(splash->progressTextField()->text().isEmpty());
	EXPECT_FALSE(splash->window()->isVisible());
}

TEST(SplashScreenWindowControllerTests, OnlyTheCurrentTaskMovesTheProgress) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	auto* first = new STestTask("first", true, nullptr);
	auto* second = new STestTask("second", true, nullptr);
	splash->addAction(first);
	splash->addAction(second);
	QProgressBar* bar = splash->progressIndicator();
	QLabel* text = splash->progressTextField();

	sDuringTheRun([&]() {
		EXPECT_TRUE(splash->isRunningModal());
		// Two tasks: the bar runs over both; none finished yet.
		EXPECT_EQ(bar->value(), 0);

		CEvent progress = sProgressEvent(kThreadProgressEventKind, first, 0.5f, "Reading");
		EXPECT_EQ(splash->handleEvent(&progress), 0u);
		EXPECT_EQ(double(bar->value()) / bar->maximum(), 0.25);
		EXPECT_EQ(text->text(), QStringLiteral("Reading"));

		// The second task is not running: its progress changes nothing.
		CEvent other = sProgressEvent(kThreadProgressEventKind, second, 0.9f, "Other");
		EXPECT_EQ(splash->handleEvent(&other), kEventNotHandledError);
		EXPECT_EQ(double(bar->value()) / bar->maximum(), 0.25);
		EXPECT_EQ(text->text(), QStringLiteral("Reading"));

		// A status event moves the bar only when it says so.
		CEvent status = sProgressEvent(SplashScreenWindowController::kTaskStatusEventKind, first, 0.75f, "Status");
		EXPECT_EQ(splash->handleEvent(&status), 0u);
		EXPECT_EQ(bar->value(), 0);
		EXPECT_EQ(text->text(), QStringLiteral("Status"));
		UInt32 show = 1;
		status.setParameter(SplashScreenWindowController::kShowProgressParameter, kEventParameterTypeUInt32,
		                    sizeof(show), &show);
		EXPECT_EQ(splash->handleEvent(&status), 0u);
		EXPECT_EQ(double(bar->value()) / bar->maximum(), 0.375);

		// The end of a task that is not the current one is not handled.
		CEvent secondEnd = sTaskEvent(kThreadEndEventKind, second);
		EXPECT_EQ(splash->handleEvent(&secondEnd), kEventNotHandledError);

		CEvent firstEnd = sTaskEvent(kThreadEndEventKind, first);
		EXPECT_EQ(splash->handleEvent(&firstEnd), 0u);
		EXPECT_EQ(double(bar->value()) / bar->maximum(), 0.5);
		EXPECT_TRUE(text->text().isEmpty());
		EXPECT_TRUE(splash->isRunningModal());

		EXPECT_EQ(splash->handleEvent(&secondEnd), 0u);
	});
	splash->runModal();
	EXPECT_FALSE(splash->isRunningModal());
	EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(SplashScreenWindowControllerTests, TheMinimumTimeKeepsItUpAfterTheLastTask) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	auto* task = new STestTask("only", true, nullptr);
	splash->addAction(task);
	// Far longer than the test: only the timer event sent below ends it.
	splash->setMinimumDisplayTime(3600.0);
	splash->show();

	bool stillUpAfterTheTask = false;
	sDuringTheRun([&]() {
		CEvent end = sTaskEvent(kThreadEndEventKind, task);
		EXPECT_EQ(splash->handleEvent(&end), 0u);
		stillUpAfterTheTask = splash->isRunningModal() && splash->window()->isVisible();
		CEvent minimumTimePassed(kOneShotTimerEventKind);
		EXPECT_EQ(splash->handleEvent(&minimumTimePassed), 0u);
	});
	splash->runModal();
	EXPECT_TRUE(stillUpAfterTheTask);
	EXPECT_FALSE(splash->window()->isVisible());
}

TEST(SplashScreenWindowControllerTests, WithoutTasksTheMinimumTimeEndsIt) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	splash->setMinimumDisplayTime(0.05);
	splash->show();
	bool shownDuringTheRun = false;
	sDuringTheRun([&]() { shownDuringTheRun = splash->isRunningModal() && splash->window()->isVisible(); });
	// Returns once the one-shot timer has fired.
	splash->runModal();
	EXPECT_TRUE(shownDuringTheRun);
	EXPECT_FALSE(splash->window()->isVisible());
}

TEST(SplashScreenWindowControllerTests, OtherEventsAreNotHandled) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	CEvent other(sFourCharCode("Othr"));
	EXPECT_EQ(splash->handleEvent(&other), kEventNotHandledError);
	CEvent otherClass(sFourCharCode("Xtra"), kOneShotTimerEventKind);
	EXPECT_EQ(splash->handleEvent(&otherClass), kEventNotHandledError);
	// No current task: a task's progress is not handled.
	CEvent progress = sProgressEvent(kThreadProgressEventKind, nullptr, 0.5f, "x");
	EXPECT_EQ(splash->handleEvent(&progress), kEventNotHandledError);
}

TEST(SplashScreenWindowControllerTests, ItShowsTheVersionAndCopyrightWithoutAFrame) {
	auto splash = SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName("SplashScreenWindow");
	splash->setVersionText(QStringLiteral("0.1.0"));
	splash->setCopyrightText(QStringLiteral("Copyright 2026"));
	EXPECT_EQ(splash->versionTextField()->text(), QStringLiteral("0.1.0"));
	EXPECT_EQ(splash->copyrightTextField()->text(), QStringLiteral("Copyright 2026"));
	EXPECT_EQ(splash->progressTitleTextField()->text(), QStringLiteral("Starting up…"));
	EXPECT_TRUE(splash->window()->windowFlags().testFlag(Qt::FramelessWindowHint));
}
} // namespace SplashScreenWindowControllerTests
