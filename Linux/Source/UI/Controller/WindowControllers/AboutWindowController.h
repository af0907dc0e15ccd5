// AboutWindowController: the About window, made once at launch and shown from
// the application menu. It shows the program's version, the versions of the
// FLAC and MP3-encoder libraries the program runs with (asked of the libraries
// themselves), and two links to the maker: the support e-mail address and the
// web site. The addresses are configuration (preferences below); a link that is
// not configured shows nothing.
#pragma once

#include "CPreferences.h"
#include "HVWindowController.h"
#include "LinkText.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class QAction;

class AboutWindowController : public HVWindowController {
public:
	// The support e-mail address ("support@example.org", opened as a
	// "mailto:" address), the web site's name as shown and its http or https
	// address. Empty by default.
	static const SStringPref& supportEmailAddressPref();
	static const SStringPref& webSiteNamePref();
	static const SStringPref& webSiteAddressPref();

	// Builds the window from its interface file (hidden) and fills it
	// (windowDidLoad).
	AboutWindowController();
	~AboutWindowController() override;

	// The version of the running libFLAC and libmp3lame, as they report it.
	static QString flacLibraryVersion();
	static QString lameLibraryVersion();

	// Fills the texts and links from the version and the preferences.
	void windowDidLoad();
	// The item named "closeWindow" is enabled and titled
	// "closeWindowMenuItemTitle"; every other item is disabled.
	std::optional<bool> validateMenuItem(QAction* item) override;
	// Closes the window as its close button does.
	void closeWindow();
	void showWindow();

	QLabel* appVersionTextField() const { return mAppVersionTextField; }
	LinkText* emailLinkText() const { return mEmailLinkText; }
	LinkText* webLinkText() const { return mWebLinkText; }
	QLabel* FLACVersionTextField() const { return mFLACVersionTextField; }
	QLabel* LAMEVersionTextField() const { return mLAMEVersionTextField; }

private:
	QPointer<QLabel> mAppVersionTextField;
	QPointer<LinkText> mEmailLinkText;
	QPointer<LinkText> mWebLinkText;
	QPointer<QLabel> mFLACVersionTextField;
	QPointer<QLabel> mLAMEVersionTextField;
};
