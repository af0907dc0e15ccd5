#include "PresetsSheet.h"

#include <QCloseEvent>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializePresetsSheetsResources() {
	Q_INIT_RESOURCE(PresetsSheets);
}

PresetsSheet::PresetsSheet(QWidget* parent) : HVWindow(parent, Qt::Dialog) {
	// The sheets' strings tables and pictures.
	sInitializePresetsSheetsResources();
}

PresetsSheet::~PresetsSheet() = default;

void PresetsSheet::beginSheet(QWidget* parentWindow, CompletionProc completion) {
	if (mIsSheetOpen)
		endSheet(0);
	QWidget* window = (parentWindow != nullptr) ? parentWindow->window() : nullptr;
	if (parentWidget() != window)
		setParent(window, Qt::Dialog);
	setWindowModality((window != nullptr) ? Qt::WindowModal : Qt::ApplicationModal);
	mSheetParent = window;
	mCompletion = std::move(completion);
	mIsSheetOpen = true;
	if (window != nullptr) {
		// Centred over the top of the parent, where a sheet drops from.
		QRect frame = window->frameGeometry();
		move(frame.center().x() - width() / 2, frame.top() + 40);
	}
	show();
	raise();
	activateWindow();
}

void PresetsSheet::endSheet(SInt32 returnCode) {
	if (!mIsSheetOpen)
		return;
	mIsSheetOpen = false;
	hide();
	// The sheet belongs to its owner, not to the window it was shown on: that
	// window may close later and must not take the sheet with it.
	setParent(nullptr, Qt::Dialog);
	setWindowModality(Qt::NonModal);
	mSheetParent = nullptr;
	CompletionProc completion = std::move(mCompletion);
	mCompletion = nullptr;
	if (completion)
		completion(returnCode);
}

void PresetsSheet::closeEvent(QCloseEvent* event) {
	HVWindow::closeEvent(event);
	if (mIsSheetOpen)
		endSheet(0);
}
