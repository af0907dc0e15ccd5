/*
 * Base of the per-format settings windows. Once a subclass has filled the content view,
 * awakeFromInterfaceFile localizes every text and groups the radio buttons named
 * "fileExtensionRow0", "fileExtensionRow1" and so on into one matrix. The last row is the custom
 * one, paired with a text field. Choosing that row focuses the field, and focusing the field
 * chooses that row. Focus asked for while the window is hidden is held in mPendingFirstResponder
 * and applied in showEvent.
 */
#include "MediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "HVStringsTable.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Each label, button, group box title and pop-up item uses its own text as the key. It is replaced
// when the table holds that key and kept otherwise. A table without "windowTitle" leaves that key
// itself as the window title.
void sLocalizeInterfaceFile(QWidget& widget, const QString& className) {
	const HVStringsTable& strings = HVStringsTable::get(className);
	auto localized = [&strings](const QString& key) {
		return strings.contains(key) ? strings.localizedString(key) : key;
	};
	for (QLabel* label : widget.findChildren<QLabel*>())
		label->setText(localized(label->text()));
	for (QAbstractButton* button : widget.findChildren<QAbstractButton*>())
		button->setText(localized(button->text()));
	for (QGroupBox* box : widget.findChildren<QGroupBox*>())
		box->setTitle(localized(box->title()));
	for (QComboBox* popUpButton : widget.findChildren<QComboBox*>())
		for (int index = 0; index < popUpButton->count(); index++)
			popUpButton->setItemText(index, localized(popUpButton->itemText(index)));
	widget.window()->setWindowTitle(localized(QStringLiteral("windowTitle")));
}

MediaFileSettingsWindow::MediaFileSettingsWindow(QWidget* parent) : HVWindow(parent) {}

MediaFileSettingsWindow::~MediaFileSettingsWindow() = default;

void MediaFileSettingsWindow::awakeFromInterfaceFile(const QString& className) {
	sLocalizeInterfaceFile(*contentView(), className);
	mFileExtensionMatrix = new QButtonGroup(this);
	// Rows are searched up to the first missing name. Hidden buttons get no id, so ids count only
	// the shown rows. Example: with row 1 hidden, buttons 0 and 2 get ids 0 and 1.
	int row = 0;
	for (int index = 0;; index++) {
		auto* button = contentView()->findChild<QRadioButton*>(QStringLiteral("fileExtensionRow%1").arg(index));
		if (button == nullptr)
			break;
		// A row the window hid before waking is not one of its rows.
		if (!button->isHidden())
			mFileExtensionMatrix->addButton(button, row++);
	}
	// idClicked comes only from user clicks, not from setChecked, so selectExtensionRow moves no
	// focus.
	connect(mFileExtensionMatrix, &QButtonGroup::idClicked, this, [this](int) { fileExtensionSelectionChanged(); });
	mFileExtensionTextField = contentView()->findChild<QLineEdit*>(QStringLiteral("fileExtensionTextField"));
	// The filter catches focus-in on the field; see eventFilter.
	if (mFileExtensionTextField != nullptr)
		mFileExtensionTextField->installEventFilter(this);
	mOKButton = contentView()->findChild<QPushButton*>(QStringLiteral("okButton"));
	mCancelButton = contentView()->findChild<QPushButton*>(QStringLiteral("cancelButton"));
	if (mOKButton != nullptr)
		mOKButton->setDefault(true);
	HVWindow::awakeFromInterfaceFile();
}

int MediaFileSettingsWindow::extensionRowCount() const {
	return (mFileExtensionMatrix != nullptr) ? int(mFileExtensionMatrix->buttons().size()) : 0;
}

int MediaFileSettingsWindow::selectedExtensionRow() const {
	// -1 when no row is checked or there is no matrix.
	return (mFileExtensionMatrix != nullptr) ? mFileExtensionMatrix->checkedId() : -1;
}

void MediaFileSettingsWindow::selectExtensionRow(int row) {
	int count = extensionRowCount();
	if (count == 0)
		return;
	// Out-of-range rows fall back to the custom row. Example: with 3 rows, both 7 and -1 select
	// row 2.
	if ((row < 0) || (row >= count))
		row = count - 1;
	mFileExtensionMatrix->button(row)->setChecked(true);
}

void MediaFileSettingsWindow::fileExtensionSelectionChanged() {
	int lastRow = extensionRowCount() - 1;
	// The custom row hands the focus to its field; any other row takes the focus back to the
	// window.
	if ((lastRow >= 0) && (selectedExtensionRow() == lastRow))
		(void)makeFirstResponder(mFileExtensionTextField);
	else
		(void)makeFirstResponder(this);
}

bool MediaFileSettingsWindow::makeFirstResponder(QWidget* widget) {
	if (widget == nullptr)
		return false;
	int lastRow = extensionRowCount() - 1;
	// Focusing the field by this call selects the custom row here. eventFilter ignores
	// Qt::OtherFocusReason, so customRowSelectedByFocus runs once.
	if (isVisible()) {
		widget->setFocus(Qt::OtherFocusReason);
		if ((widget == mFileExtensionTextField) && (lastRow >= 0) && (selectedExtensionRow() != lastRow)) {
			selectExtensionRow(lastRow);
			customRowSelectedByFocus();
		}
		return true;
	}
	// While hidden, focus is held for showEvent only when the custom row is already selected;
	// otherwise the call reports false.
	if ((lastRow >= 0) && (selectedExtensionRow() == lastRow)) {
		mPendingFirstResponder = widget;
		return true;
	}
	return false;
}

bool MediaFileSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
	// Clicking or tabbing into the custom field chooses the custom row.
	if ((watched == mFileExtensionTextField) && (event->type() == QEvent::FocusIn) && isVisible()) {
		auto* focusEvent = static_cast<QFocusEvent*>(event);
		int lastRow = extensionRowCount() - 1;
		// Only user focus changes such as a click or Tab count here; focus set through
		// makeFirstResponder or showEvent uses Qt::OtherFocusReason and is handled there.
		if ((focusEvent->reason() != Qt::OtherFocusReason) && (lastRow >= 0) && (selectedExtensionRow() != lastRow)) {
			selectExtensionRow(lastRow);
			customRowSelectedByFocus();
		}
	}
	return HVWindow::eventFilter(watched, event);
}

void MediaFileSettingsWindow::showEvent(QShowEvent* event) {
	HVWindow::showEvent(event);
	// Taken and cleared before use, so held focus is applied once. A widget deleted in the
	// meantime reads null.
	QPointer<QWidget> pending = mPendingFirstResponder;
	mPendingFirstResponder = nullptr;
	// With no held target, a field that already has the focus at show time gives it to the window,
	// so the field is focused only when asked.
	if (pending != nullptr)
		pending->setFocus(Qt::OtherFocusReason);
	else if ((mFileExtensionTextField != nullptr) && mFileExtensionTextField->hasFocus())
		setFocus(Qt::OtherFocusReason);
}
