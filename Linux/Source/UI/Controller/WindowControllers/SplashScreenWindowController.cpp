/*
 * Runs the start-up splash screen. Tasks queued with addAction start one at a time, and each
 * reports its progress and its end as events that reach handleEvent through a bridge this
 * controller owns. advanceTasks drops the finished task, starts the next one and rescales the
 * progress bar, which counts a thousand steps per task. runModal arms a one-shot timer for the
 * minimum display time, starts the first task and spins a local event loop. endModal leaves that
 * loop once the tasks are done and the timer has fired, in either order, and all state lives in
 * the internals record.
 */
#include "SplashScreenWindowController.h"
#include "QtStrings.h"

#include "CEvent.h"
#include "CEventHandlerBridge.h"
#include "COneShotTimer.h"
#include "CString.h"
#include "CThreadX.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "SDateTime.h"
#include "ShellWindowResources.h"
#include "SplashScreenWindow.h"
#include "ui_SplashScreenWindowController.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <deque>
#include <limits>

namespace {

// Passes the bridge's events to the controller while it lives.
class SSplashEventReceiver : public CEventReceiver {
public:
	// Keeps the controller without owning it; handleEvent hands every event on unchanged.
	explicit SSplashEventReceiver(SplashScreenWindowController* controller) : mController(controller) {}
	UInt64 handleEvent(CEvent* event) override { return mController->handleEvent(event); }

private:
	SplashScreenWindowController* mController;
};

// The progress bar counts in thousandths of a task, so that a task's
// fraction shows between two whole tasks.
constexpr int kProgressStepsPerTask = 1000;

} // namespace

// mDone and mMinimumTimePassed start true, so a run with no tasks and no minimum time has nothing
// to wait for.
struct SplashScreenWindowControllerInternals {
	bool mDone = true;
	bool mRequiresUserInteraction = false;
	bool mMinimumTimePassed = true;
	// Held by shared pointer because the bridge is built from it and may keep its own reference.
	std::shared_ptr<SSplashEventReceiver> mReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;
	// Points at the front of mTasks while that task runs, and is null before the first start and
	// after the last end.
	CThreadX* mCurrentTask = nullptr;
	std::unique_ptr<COneShotTimer> mMinimumTimeTimer;
	QProgressBar* mProgressIndicator = nullptr;
	QLabel* mProgressTextField = nullptr;
	Float64 mMinimumDisplayTime = 0.0;
	// Zero means the window was not shown through show, and runModal then counts the minimum time
	// from its own start.
	Float64 mShowTime = 0.0;
	// The tasks still to run, the current one first.
	std::deque<std::unique_ptr<CThreadX>> mTasks;
	// Only ever raised, so the total minus the tasks still queued gives the number finished.
	UInt32 mTotalTaskCount = 0;
	// Non-null only while runModal's loop runs; endModal and isRunningModal read it.
	QEventLoop* mModalLoop = nullptr;
	Ui::SplashScreenWindowController mUi;
};

// The name is ignored, because there is one splash layout.
std::unique_ptr<SplashScreenWindowController>
SplashScreenWindowController::splashScreenWindowControllerWithWindowNibName(const QString&) {
	return std::make_unique<SplashScreenWindowController>();
}

SplashScreenWindowController::SplashScreenWindowController()
    : HVWindowController(new SplashScreenWindow), mInternals(new SplashScreenWindowControllerInternals) {
	// Registered before the strings table is read, since the tables are built in as those
	// resources.
	sRegisterShellWindowResources();
	mInternals->mReceiver = std::make_shared<SSplashEventReceiver>(this);
	mInternals->mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mInternals->mReceiver);

	Ui::SplashScreenWindowController& ui = mInternals->mUi;
	ui.setupUi(window()->contentView());
	// Each label's text in the layout is a key, replaced here by its localized string.
	const HVStringsTable& strings = HVStringsTable::get(QStringLiteral("SplashScreenWindowController"));
	for (QLabel* label : {ui.productNameTextField, ui.progressTitleTextField})
		label->setText(strings.localizedString(label->text()));
	// Left blank until the setters fill them.
	ui.versionTextField->clear();
	ui.copyrightTextField->clear();
	ui.progressTextField->clear();
	window()->awakeFromInterfaceFile();

	// Centres the window in the primary screen's free area; with no screen it stays where it was
	// placed.
	QScreen* screen = QGuiApplication::primaryScreen();
	if (screen != nullptr) {
		QRect frame = window()->frameGeometry();
		frame.moveCenter(screen->availableGeometry().center());
		window()->move(frame.topLeft());
	}

	mInternals->mProgressIndicator = ui.progressIndicator;
	mInternals->mProgressTextField = ui.progressTextField;
	// No task known yet: the bar shows that something is going on.
	mInternals->mProgressIndicator->setMinimum(0);
	// With a minimum and maximum of 0, the QProgressBar shows a busy indicator instead of a
	// fraction.
	mInternals->mProgressIndicator->setMaximum(0);
}

SplashScreenWindowController::~SplashScreenWindowController() {
	// The timer and the tasks go before the bridge they send to.
	mInternals->mMinimumTimeTimer.reset();
	mInternals->mTasks.clear();
	mInternals->mEventHandlerBridge.reset();
	delete mInternals;
}

void SplashScreenWindowController::setCopyrightText(const QString& text) {
	mInternals->mUi.copyrightTextField->setText(text);
}

void SplashScreenWindowController::setVersionText(const QString& text) {
	mInternals->mUi.versionTextField->setText(text);
}

void SplashScreenWindowController::setMinimumDisplayTime(Float64 seconds) {
	mInternals->mMinimumDisplayTime = seconds;
}

void SplashScreenWindowController::setRequiresUserInteraction(bool requiresUserInteraction) {
	mInternals->mRequiresUserInteraction = requiresUserInteraction;
}

// A null task is ignored. The deque takes ownership, and queuing a task marks the run as not done.
void SplashScreenWindowController::addAction(CThreadX* task) {
	if (task == nullptr)
		return;
	task->setEventTarget(mInternals->mEventHandlerBridge.get());
	mInternals->mDone = false;
	mInternals->mTasks.emplace_back(task);
	mInternals->mTotalTaskCount++;
}

// Uses the same test as runModal's early return, so the window is not flashed when there is
// nothing to wait for.
void SplashScreenWindowController::show() {
	if ((mInternals->mMinimumDisplayTime > 0.0) || !mInternals->mTasks.empty() ||
	    mInternals->mRequiresUserInteraction) {
		mInternals->mShowTime = sGetCurrentTime();
		window()->show();
	}
}

void SplashScreenWindowController::runModal() {
	if ((mInternals->mMinimumDisplayTime <= 0.0) && mInternals->mTasks.empty() && !mInternals->mRequiresUserInteraction)
		return;

	if (mInternals->mMinimumDisplayTime > 0.0) {
		// Example: a minimum of 2 s after show 0.5 s ago gives a delay of 1.5 s; after show 3 s
		// ago the delay is held to 0, so the timer fires at once through the loop.
		mInternals->mMinimumTimePassed = false;
		Float64 now = sGetCurrentTime();
		if (mInternals->mShowTime == 0.0)
			mInternals->mShowTime = now;
		Float64 delay = mInternals->mMinimumDisplayTime - (now - mInternals->mShowTime);
		mInternals->mMinimumTimeTimer =
		    std::make_unique<COneShotTimer>(mInternals->mEventHandlerBridge.get(), nullptr, true,
		                                    (delay > 0.0) ? delay : 0.0, std::numeric_limits<Float64>::infinity());
	}

	// With no current task this only starts the first queued task, or marks the run done when none
	// was queued.
	advanceTasks();

	// The run may already be over: a task that finished at once and no
	// minimum time.
	if (!(mInternals->mDone && mInternals->mMinimumTimePassed && !mInternals->mRequiresUserInteraction)) {
		window()->setWindowModality(Qt::ApplicationModal);
		window()->show();
		// The loop is local; its address is published so that handleEvent can end it through
		// endModal, and it is cleared once exec returns.
		QEventLoop loop;
		mInternals->mModalLoop = &loop;
		loop.exec();
		mInternals->mModalLoop = nullptr;
	}
	// Runs whether or not the loop ran, so the window is always closed and left non-modal.
	window()->close();
	window()->setWindowModality(Qt::NonModal);
	// Dropping the timer keeps a late firing from reaching a run that is over.
	mInternals->mMinimumTimeTimer.reset();
}

bool SplashScreenWindowController::isRunningModal() const {
	return mInternals->mModalLoop != nullptr;
}

void SplashScreenWindowController::advanceTasks() {
	if (mInternals->mCurrentTask != nullptr) {
		// Pops the front only when it is the task that just ended, so a call without a running
		// task never drops a queued one.
		if (!mInternals->mTasks.empty() && (mInternals->mTasks.front().get() == mInternals->mCurrentTask))
			mInternals->mTasks.pop_front();
		mInternals->mCurrentTask = nullptr;
	}

	QProgressBar* indicator = mInternals->mProgressIndicator;
	if (!mInternals->mTasks.empty()) {
		mInternals->mCurrentTask = mInternals->mTasks.front().get();
		// Example: with 3 tasks and 2 still queued (the current one included), finished is 1, so
		// the bar reads 1000 of 3000.
		UInt32 finished = mInternals->mTotalTaskCount - UInt32(mInternals->mTasks.size());
		indicator->setMaximum(int(mInternals->mTotalTaskCount) * kProgressStepsPerTask);
		indicator->setValue(int(finished) * kProgressStepsPerTask);
		mInternals->mProgressTextField->clear();
		(void)mInternals->mCurrentTask->start();
	} else {
		mInternals->mDone = true;
		// With no tasks at all the maximum would be 0, which is the busy state; 1 is used instead,
		// so the bar shows full.
		int maximum = int(mInternals->mTotalTaskCount) * kProgressStepsPerTask;
		indicator->setMaximum((maximum > 0) ? maximum : 1);
		indicator->setValue(indicator->maximum());
		mInternals->mProgressTextField->clear();
	}
}

// Does nothing when no modal loop is running.
void SplashScreenWindowController::endModal() {
	if (mInternals->mModalLoop != nullptr)
		mInternals->mModalLoop->exit(0);
}

UInt64 SplashScreenWindowController::handleEvent(CEvent* event) {
	// The top 32 bits of the ID hold the event class, and only custom-class events are considered.
	if ((event == nullptr) || ((event->getID() >> 32) != kEventClassCustom))
		return kEventNotHandledError;

	switch (event->getKind()) {
	case kThreadProgressEventKind:
	case kTaskStatusEventKind: {
		// Events from any thread other than the current task are left unhandled.
		if ((mInternals->mCurrentTask == nullptr) || !event->hasParameter(kThreadParameter) ||
		    (event->getObjectParameter(kThreadParameter) != mInternals->mCurrentTask))
			return kEventNotHandledError;
		Float32 fraction = 0.0f;
		bool showsProgress = event->getKind() == kThreadProgressEventKind;
		// A status event moves the bar only when it carries the show-progress flag set to 1;
		// otherwise the fraction stays 0 and the bar shows whole tasks.
		if (!showsProgress && event->hasParameter(kShowProgressParameter))
			showsProgress = event->getParameter(kShowProgressParameter, kEventParameterTypeUInt32, sizeof(UInt32)) == 1;
		if (showsProgress && event->hasParameter(kThreadProgressParameter))
			event->getParameter(kThreadProgressParameter, kEventParameterTypeFloat32, sizeof(fraction), &fraction);
		// A fraction outside 0 to 1 (or not a number) is held to it.
		if (!(fraction >= 0.0f))
			fraction = 0.0f;
		if (fraction > 1.0f)
			fraction = 1.0f;
		// Example: the second of 3 tasks is still queued, so finished is 1, and a fraction of 0.5
		// sets the bar to 1000 + 500 = 1500 of 3000.
		UInt32 finished = mInternals->mTotalTaskCount - UInt32(mInternals->mTasks.size());
		mInternals->mProgressIndicator->setValue(int(finished) * kProgressStepsPerTask +
		                                         int(fraction * kProgressStepsPerTask));
		if (event->hasParameter(kThreadStatusParameter)) {
			const CString* status = static_cast<const CString*>(event->getObjectParameter(kThreadStatusParameter));
			// A null status clears the line.
			mInternals->mProgressTextField->setText((status != nullptr) ? sQString(*status) : QString());
		}
		return 0;
	}

	case kThreadEndEventKind:
		if ((mInternals->mCurrentTask == nullptr) || !event->hasParameter(kThreadParameter) ||
		    (event->getObjectParameter(kThreadParameter) != mInternals->mCurrentTask))
			return kEventNotHandledError;
		// Starts the next task. If the minimum time has not yet passed, the timer event ends the
		// run later.
		advanceTasks();
		if (mInternals->mDone && mInternals->mMinimumTimePassed)
			endModal();
		return 0;

	case kOneShotTimerEventKind:
		// The timer's events are not checked for their source; any timer event marks the minimum
		// time as passed.
		mInternals->mMinimumTimePassed = true;
		if (mInternals->mDone)
			endModal();
		return 0;

	default:
		return kEventNotHandledError;
	}
}

QProgressBar* SplashScreenWindowController::progressIndicator() const {
	return mInternals->mUi.progressIndicator;
}

QLabel* SplashScreenWindowController::progressTextField() const {
	return mInternals->mUi.progressTextField;
}

QLabel* SplashScreenWindowController::progressTitleTextField() const {
	return mInternals->mUi.progressTitleTextField;
}

QLabel* SplashScreenWindowController::copyrightTextField() const {
	return mInternals->mUi.copyrightTextField;
}

QLabel* SplashScreenWindowController::versionTextField() const {
	return mInternals->mUi.versionTextField;
}
