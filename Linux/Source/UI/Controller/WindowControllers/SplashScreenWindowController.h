// SplashScreenWindowController: the splash screen of the start-up. It shows
// the product's version and copyright with a progress bar and a status line
// while start-up tasks run one after the other, and stays up at least for a
// minimum time. runModal returns once the last task has finished and the
// minimum time has passed, whichever comes later.
//
// Main thread only: the tasks' events and the timer arrive through the main
// loop while the splash screen runs.
#pragma once

#include "CEventReceiver.h"
#include "HVWindowController.h"
#include "PlatformDefinitions.h"

#include <QString>

#include <memory>

class CEvent;
class CThreadX;
class QLabel;
class QProgressBar;
struct SplashScreenWindowControllerInternals;

class SplashScreenWindowController : public HVWindowController {
public:
	// The interface file's name is that of the only splash layout the
	// program has ("SplashScreenWindow").
	static std::unique_ptr<SplashScreenWindowController>
	splashScreenWindowControllerWithWindowNibName(const QString& interfaceFileName);

	// Loads the window (hidden), borderless and centred, with its progress
	// bar going.
	SplashScreenWindowController();
	// Deletes the timer and the tasks left.
	~SplashScreenWindowController() override;

	void setCopyrightText(const QString& text);
	void setVersionText(const QString& text);
	// Seconds, counted from show (or from runModal when it was not shown).
	void setMinimumDisplayTime(Float64 seconds);
	void setRequiresUserInteraction(bool requiresUserInteraction);
	// The controller owns the task; it becomes the task's event target.
	void addAction(CThreadX* task);

	// Notes the time and shows the window, unless there is nothing to wait
	// for (no minimum time, no task, no user interaction needed).
	void show();
	// Starts the minimum-time timer and the first task and runs the window
	// modally until both are done, then closes it. Returns at once when there
	// is nothing to wait for.
	void runModal();
	bool isRunningModal() const;

	// The tasks' progress ('Thr1', 'Str1') and end ('Thr2'), from the current
	// task only, and the minimum-time timer ('Tim1'); kEventNotHandledError
	// for anything else.
	UInt64 handleEvent(CEvent* event);

	QProgressBar* progressIndicator() const;
	QLabel* progressTextField() const;
	QLabel* progressTitleTextField() const;
	QLabel* copyrightTextField() const;
	QLabel* versionTextField() const;

	// The kinds of the events it answers.
	static constexpr OSType kTaskStatusEventKind = sFourCharCode("Str1");
	static constexpr OSType kShowProgressParameter = sFourCharCode("ShwP");

private:
	void advanceTasks();
	void endModal();

	SplashScreenWindowControllerInternals* mInternals;
};
