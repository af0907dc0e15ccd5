/*
 * Builds the sheet that asks for a new preset's name from its interface file and translates its
 * title, label and button texts through its strings table. The name field's change procedure keeps
 * OK enabled only while the field is not empty. Both buttons end the sheet through cancelSheet and
 * confirmSheet. keyPressEvent turns Escape and Return into clicks of those buttons, so keys and
 * mouse take the same path.
 */
#include "NewPresetNameWindow.h"

#include "HVContentView.h"
#include "HVStringsTable.h"
#include "HVTextField.h"
#include "ui_NewPresetNameWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

NewPresetNameWindow::NewPresetNameWindow(QWidget* parent) : PresetsSheet(parent) {
	Ui::NewPresetNameWindow ui;
	ui.setupUi(contentView());
	const HVStringsTable& strings = HVStringsTable::get("NewPresetNameWindow");
	setWindowTitle(strings.localizedString("windowTitle"));
	// The label's text from the interface file serves as the key into the strings table.
	ui.presetNameLabel->setText(strings.localizedString(ui.presetNameLabel->text()));
	for (QPushButton* button : {ui.cancelButton, ui.okButton})
		button->setText(strings.localizedString(button->text()));
	mPresetNameTextField = ui.presetNameTextField;
	mOKButton = ui.okButton;
	mCancelButton = ui.cancelButton;
	awakeFromInterfaceFile();

	// The procedure must not keep the window alive, nor act on a gone one.
	QPointer<NewPresetNameWindow> window(this);
	// Runs on every change of the field's text: one character enables OK, an empty field disables
	// it.
	mPresetNameTextField->setDidChangeProc([window](const QString& text) {
		if (window != nullptr)
			window->mOKButton->setEnabled(text.length() > 0);
	});
	QObject::connect(mCancelButton, &QPushButton::clicked, this, [this] { cancelSheet(); });
	QObject::connect(mOKButton, &QPushButton::clicked, this, [this] { confirmSheet(); });
	// OK starts disabled because the field starts empty.
	reset();
}

NewPresetNameWindow::~NewPresetNameWindow() = default;

void NewPresetNameWindow::reset() {
	mPresetNameTextField->setText(QString());
	mOKButton->setEnabled(false);
	mPresetNameTextField->setFocus();
}

void NewPresetNameWindow::cancelSheet() {
	endSheet(kReturnCodeCancel);
}

void NewPresetNameWindow::confirmSheet() {
	endSheet(kReturnCodeOK);
}

void NewPresetNameWindow::keyPressEvent(QKeyEvent* event) {
	if ((event->key() == Qt::Key_Escape) && (event->modifiers() == Qt::NoModifier)) {
		// Clicking the button emits its clicked signal, so Escape runs the same cancelSheet
		// connection as a mouse click.
		mCancelButton->click();
		return;
	}
	if ((event->key() == Qt::Key_Return) || (event->key() == Qt::Key_Enter)) {
		// A Return while OK is disabled, that is with an empty name, is swallowed: it neither ends
		// the sheet nor reaches the base class.
		if (mOKButton->isEnabled())
			mOKButton->click();
		return;
	}
	PresetsSheet::keyPressEvent(event);
}
