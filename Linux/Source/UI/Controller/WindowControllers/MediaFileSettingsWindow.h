// MediaFileSettingsWindow: what the settings windows of the file formats
// share: the extension matrix (a column of radio buttons whose last row is
// the custom extension, the custom text in the text field beside it), the OK
// and Cancel buttons, and the focus rule between the matrix and the field.
//
// A subclass fills its content view from its interface file, then calls
// awakeFromInterfaceFile with its class name: the texts of the file are keys
// of the class's strings table, the matrix rows are the radio buttons named
// "fileExtensionRow0", "fileExtensionRow1" ... in that order (without those
// the subclass hid before waking), the field is
// "fileExtensionTextField" and the buttons "okButton" and "cancelButton".
#pragma once

#include "HVWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class QButtonGroup;

class MediaFileSettingsWindow : public HVWindow {
public:
	explicit MediaFileSettingsWindow(QWidget* parent = nullptr);
	~MediaFileSettingsWindow() override;

	QButtonGroup* fileExtensionMatrix() const { return mFileExtensionMatrix; }
	QLineEdit* fileExtensionTextField() const { return mFileExtensionTextField; }
	QPushButton* okButton() const { return mOKButton; }
	QPushButton* cancelButton() const { return mCancelButton; }

	int extensionRowCount() const;
	// The selected row; -1 when none is.
	int selectedExtensionRow() const;
	// Selects the row; a row past the matrix (a stored choice that only means
	// "custom") selects the last row, the custom one.
	void selectExtensionRow(int row);

	// The focus follows the row: the custom row puts it into the custom
	// field, any other row onto the window.
	virtual void fileExtensionSelectionChanged();

	// Asks for the focus for the widget. While the window is shown the
	// request is granted, and focus in the custom field selects the custom
	// row. Before the window is shown only a request made while the custom
	// row is selected is kept (and granted when the window shows); any other
	// is refused, so that opening the window never puts the focus into the
	// custom field unless its row is chosen.
	bool makeFirstResponder(QWidget* widget);

protected:
	// Translates the interface file's texts through the class's strings
	// table, numbers the matrix rows and wires the matrix and the field.
	void awakeFromInterfaceFile(const QString& className);
	// The custom row was selected by focus in the custom field.
	virtual void customRowSelectedByFocus() {}

	bool eventFilter(QObject* watched, QEvent* event) override;
	void showEvent(QShowEvent* event) override;

private:
	QButtonGroup* mFileExtensionMatrix = nullptr;
	QPointer<QLineEdit> mFileExtensionTextField;
	QPointer<QPushButton> mOKButton;
	QPointer<QPushButton> mCancelButton;
	QPointer<QWidget> mPendingFirstResponder;
};

// Translates the texts of the widget's children (labels, buttons, group
// boxes, combo box items) and its window title through the strings table of
// the class; a text that is not a key shows as itself.
void sLocalizeInterfaceFile(QWidget& widget, const QString& className);
