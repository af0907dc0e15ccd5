// TextDisplayWindowController: a modal window that shows a text file of the
// program's resources (the licence agreement, the read-me) and reports which
// of its buttons closed it. The text is HTML (".html", ".htm"), Markdown
// (".md") or plain text (any other name).
//
// Two layouts come from the one interface file: "LicenseAgreementWindow" has
// an accept and a decline button, any other ("ReadmeWindow") an OK button.
#pragma once

#include "HVWindowController.h"
#include "PlatformDefinitions.h"

#include <QString>

class QPushButton;
class QTextBrowser;

class TextDisplayWindowController : public HVWindowController {
public:
	// The clicked button types.
	enum : UInt64 {
		kClickedButtonNone = 0,
		kClickedButtonOK = 1,
		kClickedButtonAccept = 2,
		kClickedButtonDecline = 3,
	};

	// Shows the file in the layout, runs the window modally for the whole
	// program, closes it and returns the clicked button type.
	static UInt64 showTextDisplayWindowControllerWithWindowNibName(const QString& interfaceFileName,
	                                                               const QString& textFilePath);

	// Loads the window (hidden) and reads the file into the text view; a file
	// that cannot be read leaves the text empty.
	TextDisplayWindowController(const QString& interfaceFileName, const QString& textFilePath);

	// Shows, runs and closes the window; the clicked button type. A window
	// closed without a button (the window manager's close, Escape) answers
	// as its safe button does: decline for the licence, OK otherwise, so
	// that closing the licence never counts as accepting it.
	UInt64 runModal();

	// Set the clicked button type (1, 2, 3) and end the modal run.
	void ok();
	void accept();
	void decline();
	UInt64 clickedButtonType() const { return mClickedButtonType; }

	QTextBrowser* textView() const { return mTextView; }
	QPushButton* okButton() const { return mOKButton; }
	QPushButton* acceptButton() const { return mAcceptButton; }
	QPushButton* declineButton() const { return mDeclineButton; }
	bool isLicenseAgreement() const { return mIsLicenseAgreement; }

private:
	void clickButton(UInt64 type);

	UInt64 mClickedButtonType = kClickedButtonNone;
	bool mIsLicenseAgreement = false;
	QTextBrowser* mTextView = nullptr;
	QPushButton* mOKButton = nullptr;
	QPushButton* mAcceptButton = nullptr;
	QPushButton* mDeclineButton = nullptr;
};
