/*
 * Shows one text file in a modal window built from a shared layout, with either an OK button or an
 * accept and a decline button, chosen by the interface name. The constructor loads and translates
 * the widgets, wires each button to a method that records its type and ends the modal run, and
 * reads the file into the view. runModal then returns the recorded type, or a fallback when the
 * window closed without a click.
 */
#include "TextDisplayWindowController.h"

#include "HVContentView.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "ShellWindowResources.h"
#include "ui_TextDisplayWindowController.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// The texts shipped with the program are a few kilobytes; a file far larger
// than that is not one of them and is not read.
constexpr qint64 kMaximumTextFileSize = 4 * 1024 * 1024;

// The size is checked before opening. A missing file reports size 0 and then fails to open, which
// leaves the view empty. The bytes are decoded as UTF-8, and the suffix is lower-cased, so
// "README.HTML" renders as HTML.
void sReadTextFile(QTextBrowser& textView, const QString& path) {
	QFile file(path);
	if ((file.size() > kMaximumTextFileSize) || !file.open(QIODevice::ReadOnly))
		return;
	QString text = QString::fromUtf8(file.readAll());
	QString suffix = QFileInfo(path).suffix().toLower();
	if ((suffix == QLatin1String("html")) || (suffix == QLatin1String("htm")))
		textView.setHtml(text);
	else if (suffix == QLatin1String("md"))
		textView.setMarkdown(text);
	else
		textView.setPlainText(text);
}

} // namespace

UInt64 TextDisplayWindowController::showTextDisplayWindowControllerWithWindowNibName(const QString& interfaceFileName,
                                                                                     const QString& textFilePath) {
	// The controller lives on the stack, so its window goes away when this call returns.
	TextDisplayWindowController controller(interfaceFileName, textFilePath);
	return controller.runModal();
}

// In Qt, CustomizeWindowHint turns off the default title-bar hints and WindowTitleHint puts back
// only the title.
TextDisplayWindowController::TextDisplayWindowController(const QString& interfaceFileName, const QString& textFilePath)
    : HVWindowController(new HVWindow(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)),
      mIsLicenseAgreement(interfaceFileName == QLatin1String("LicenseAgreementWindow")) {
	sRegisterShellWindowResources();
	// The generated struct is local, but its widgets belong to the content view, so the kept
	// pointers stay valid.
	Ui::TextDisplayWindowController ui;
	ui.setupUi(window()->contentView());
	mTextView = ui.textView;
	mOKButton = ui.okButton;
	mAcceptButton = ui.acceptButton;
	mDeclineButton = ui.declineButton;

	const HVStringsTable& strings = HVStringsTable::get(QStringLiteral("TextDisplayWindowController"));
	// The title key is the interface name plus "Title", for example "LicenseAgreementWindowTitle".
	window()->setWindowTitle(strings.localizedString(interfaceFileName + QStringLiteral("Title")));
	for (QPushButton* button : {mOKButton, mAcceptButton, mDeclineButton})
		button->setText(strings.localizedString(button->text()));
	mOKButton->setVisible(!mIsLicenseAgreement);
	mAcceptButton->setVisible(mIsLicenseAgreement);
	mDeclineButton->setVisible(mIsLicenseAgreement);
	(mIsLicenseAgreement ? mAcceptButton : mOKButton)->setDefault(true);

	QObject::connect(mOKButton, &QPushButton::clicked, this, [this]() { ok(); });
	QObject::connect(mAcceptButton, &QPushButton::clicked, this, [this]() { accept(); });
	QObject::connect(mDeclineButton, &QPushButton::clicked, this, [this]() { decline(); });

	sReadTextFile(*mTextView, textFilePath);
	window()->awakeFromInterfaceFile();
}

UInt64 TextDisplayWindowController::runModal() {
	// Reset so that a second run does not report the previous run's click.
	mClickedButtonType = kClickedButtonNone;
	(void)runModalAndReturnClickedButtonTag();
	if (mClickedButtonType == kClickedButtonNone)
		mClickedButtonType = mIsLicenseAgreement ? kClickedButtonDecline : kClickedButtonOK;
	return mClickedButtonType;
}

void TextDisplayWindowController::ok() {
	clickButton(kClickedButtonOK);
}

void TextDisplayWindowController::accept() {
	clickButton(kClickedButtonAccept);
}

void TextDisplayWindowController::decline() {
	clickButton(kClickedButtonDecline);
}

void TextDisplayWindowController::clickButton(UInt64 type) {
	// Set before confirmModal ends the run, because runModal reads it once the run returns.
	mClickedButtonType = type;
	confirmModal();
}
