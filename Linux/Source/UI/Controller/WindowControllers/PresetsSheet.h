// PresetsSheet: the base of the two preset sheets. A sheet is a window shown
// modal to one other window (its sheet parent), placed over that window's
// top, and ended with a code that goes to the completion procedure of the
// one who began it. Without a parent window it is modal to the whole program,
// still without blocking the caller.
#pragma once

#include "HVWindow.h"
#include "PlatformDefinitions.h"

#include <QPointer>

#include <functional>

class PresetsSheet : public HVWindow {
public:
	using CompletionProc = std::function<void(SInt32 returnCode)>;

	explicit PresetsSheet(QWidget* parent = nullptr);
	~PresetsSheet() override;

	// Shows the sheet on the window of parentWindow and returns at once. A
	// sheet still open is first ended with 0 (its completion runs).
	void beginSheet(QWidget* parentWindow, CompletionProc completion);
	// Hides the sheet and runs the completion with the code; nothing when the
	// sheet is not open.
	void endSheet(SInt32 returnCode);
	bool isSheetOpen() const { return mIsSheetOpen; }
	// The window the open sheet is shown on; null when it is not open or was
	// begun without one.
	QWidget* sheetParent() const { return mSheetParent; }

protected:
	// Closing the sheet's window by other means ends it with 0.
	void closeEvent(QCloseEvent* event) override;

private:
	QPointer<QWidget> mSheetParent;
	CompletionProc mCompletion;
	bool mIsSheetOpen = false;
};
