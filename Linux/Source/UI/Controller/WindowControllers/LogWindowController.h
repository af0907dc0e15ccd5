// LogWindowController: the log window, a plain text window that collects the
// warnings and errors shown while the reporting mode says "log window", one
// line each. A menu item shows and hides it. The program makes one; the last
// one made is the shared one that LogWindowAddWarning and LogWindowAddError
// write to.
#pragma once

#include "HVWindowController.h"

#include <QPointer>
#include <QString>

class CString;
class QAbstractScrollArea;
class QAction;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

class LogWindowController : public HVWindowController {
public:
	// Builds the window from its interface file (hidden) and becomes the
	// shared controller.
	LogWindowController();
	// Stops being the shared controller when it still is.
	~LogWindowController() override;

	// The last controller made that still lives; null when there is none.
	static LogWindowController* shared();

	// The text and the scroll view around it (the same widget: a plain text
	// view scrolls itself).
	QPlainTextEdit* textView() const { return mTextView; }
	QAbstractScrollArea* textScrollView() const;
	QPushButton* clearButton() const { return mClearButton; }

	// In the menu bar's menu titled menuTitle, the item titled itemTitle
	// toggles the window; it is validated now and whenever its menu opens.
	// False when there is no such menu or item.
	bool setupMenuItemWithTitle(const QString& itemTitle, const QString& menuTitle, QMenuBar& menuBar);
	// The show/hide item is enabled and says "hide" while the window is
	// visible, "show" otherwise; every other item is disabled.
	std::optional<bool> validateMenuItem(QAction* item) override;

	void toggleLogWindowShowHide();
	void showWindow();
	// Empties the text.
	void clear();
	// Appends the text and a line feed. The end of the text is scrolled into
	// view when the view was at its very bottom, or when the text has just
	// grown a scroller; otherwise the view stays where the user left it.
	void addMessage(const QString& text);

private:
	QPlainTextEdit* mTextView = nullptr;
	QPushButton* mClearButton = nullptr;
	QPointer<QAction> mMenuItem;
};

// Append "<prefix><message>" to the shared log window (prefix from its
// strings table: "warningMessagePrefixText" or "errorMessagePrefixText") and
// show it. Nothing when there is no shared log window.
void LogWindowAddWarning(const CString& message);
void LogWindowAddError(const CString& message);
