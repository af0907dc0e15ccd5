/*
 * Keeps one shared log window that collects warning and error lines. The constructor builds the
 * window from its interface file, localizes its texts and stores itself in a file-level pointer
 * that LogWindowAddWarning and LogWindowAddError reach through sAddLine: each call prefixes a
 * localized tag, appends the line and shows the window. setupMenuItemWithTitle ties one menu
 * action to toggleLogWindowShowHide and re-runs validateMenuItem each time its menu opens, so the
 * item reads show or hide. addMessage follows new text only when the user was already at the
 * bottom.
 */
#include "LogWindowController.h"
#include "QtStrings.h"

#include "CString.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "ShellWindowResources.h"
#include "ui_LogWindowController.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {

// Set by every constructor, so the last controller made wins; only the destructor of the
// controller it points at clears it.
LogWindowController* sSharedLogWindowController = nullptr;

const HVStringsTable& sLogWindowStrings() {
	return HVStringsTable::get(QStringLiteral("LogWindowController"));
}

void sAddLine(const char* prefixKey, const CString& message) {
	LogWindowController* controller = LogWindowController::shared();
	if (controller == nullptr)
		return;
	// The localized prefix is joined straight to the message, with no separator added here.
	controller->addMessage(sLogWindowStrings().localizedString(QString::fromLatin1(prefixKey)) + sQString(message));
	// Each line shows and raises the window, even after the user hid it.
	controller->showWindow();
}

} // namespace

LogWindowController::LogWindowController() : HVWindowController(new HVWindow) {
	sRegisterShellWindowResources();
	Ui::LogWindowController ui;
	// setupUi must fill the window's content view before the widget pointers below are read from
	// ui.
	ui.setupUi(window()->contentView());
	mTextView = ui.textView;
	mClearButton = ui.clearButton;
	// Read-only, but the keyboard moves through the text and selects it for
	// copying.
	mTextView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
	const HVStringsTable& strings = sLogWindowStrings();
	window()->setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));
	// The button's text from the interface file serves as the strings table key.
	mClearButton->setText(strings.localizedString(mClearButton->text()));
	QObject::connect(mClearButton, &QPushButton::clicked, this, [this]() { clear(); });
	window()->awakeFromInterfaceFile();
	sSharedLogWindowController = this;
}

LogWindowController::~LogWindowController() {
	// An older controller destroyed after a newer one was made leaves the newer registration in
	// place.
	if (sSharedLogWindowController == this)
		sSharedLogWindowController = nullptr;
}

LogWindowController* LogWindowController::shared() {
	return sSharedLogWindowController;
}

QAbstractScrollArea* LogWindowController::textScrollView() const {
	return mTextView;
}

bool LogWindowController::setupMenuItemWithTitle(const QString& itemTitle, const QString& menuTitle,
                                                 QMenuBar& menuBar) {
	for (QAction* menuAction : menuBar.actions()) {
		QMenu* menu = menuAction->menu();
		// Titles must match exactly, and the first matching menu and item win.
		if ((menu == nullptr) || (menuAction->text() != menuTitle))
			continue;
		for (QAction* item : menu->actions()) {
			if (item->text() != itemTitle)
				continue;
			mMenuItem = item;
			QObject::connect(item, &QAction::triggered, this, [this]() { toggleLogWindowShowHide(); });
			// mMenuItem is a QPointer, so it reads null once the action is deleted and the check
			// skips it.
			QObject::connect(menu, &QMenu::aboutToShow, this, [this]() {
				if (mMenuItem != nullptr)
					mMenuItem->setEnabled(validateMenuItem(mMenuItem).value_or(false));
			});
			// Validated at once, so the item says show or hide before its menu first opens.
			item->setEnabled(validateMenuItem(item).value_or(false));
			return true;
		}
	}
	return false;
}

std::optional<bool> LogWindowController::validateMenuItem(QAction* item) {
	// Any action but the registered one is reported as disabled.
	if ((item == nullptr) || (item != mMenuItem))
		return false;
	bool visible = (window() != nullptr) && window()->isVisible();
	item->setText(sLogWindowStrings().localizedString(visible ? QStringLiteral("hideLogWindowMenuItemTitle")
	                                                          : QStringLiteral("showLogWindowMenuItemTitle")));
	return true;
}

void LogWindowController::toggleLogWindowShowHide() {
	if (window() == nullptr)
		return;
	if (window()->isVisible())
		window()->hide();
	else
		showWindow();
}

void LogWindowController::showWindow() {
	if (window() == nullptr)
		return;
	window()->show();
	window()->raise();
}

void LogWindowController::clear() {
	mTextView->setPlainText(QString());
}

void LogWindowController::addMessage(const QString& text) {
	QScrollBar* scroller = mTextView->verticalScrollBar();
	// With no scroller (maximum equal to minimum), the view cannot count as being at the bottom.
	bool hadScroller = scroller->maximum() > scroller->minimum();
	bool wasAtBottom = hadScroller && (scroller->value() == scroller->maximum());
	int oldPosition = scroller->value();

	// Appended through a cursor of its own, so the user's selection and the
	// view's position are not touched by the insertion itself.
	QTextCursor cursor(mTextView->document());
	cursor.movePosition(QTextCursor::End);
	cursor.insertText(text + QLatin1Char('\n'));

	bool hasScroller = scroller->maximum() > scroller->minimum();
	// Example: the first line that overflows the view makes a scroller appear, so the view jumps
	// to the end; a user who scrolled up to 40 of 200 is put back at 40.
	if ((!hadScroller && hasScroller) || wasAtBottom)
		scroller->setValue(scroller->maximum());
	else
		scroller->setValue(oldPosition);
}

void LogWindowAddWarning(const CString& message) {
	sAddLine("warningMessagePrefixText", message);
}

void LogWindowAddError(const CString& message) {
	sAddLine("errorMessagePrefixText", message);
}
