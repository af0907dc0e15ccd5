#include "AboutWindowController.h"
#include "QtStrings.h"

#include "CApplication.h"
#include "CString.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "LinkText.h"
#include "ShellWindowResources.h"
#include "WindowPlacement.h"
#include "ui_AboutWindowController.h"

#include <FLAC/format.h>
#include <lame/lame.h>

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QUrl>

// Built on first use: a text preference holds a CString, which must not be
// made before the text library during static initialisation.
const SStringPref& AboutWindowController::supportEmailAddressPref() {
	static const SStringPref sPref("aboutSupportEmailAddress", CString::mEmpty);
	return sPref;
}
const SStringPref& AboutWindowController::webSiteNamePref() {
	static const SStringPref sPref("aboutWebSiteName", CString::mEmpty);
	return sPref;
}
const SStringPref& AboutWindowController::webSiteAddressPref() {
	static const SStringPref sPref("aboutWebSiteAddress", CString::mEmpty);
	return sPref;
}

namespace {

const HVStringsTable& sStrings() {
	return HVStringsTable::get(QStringLiteral("AboutWindow"));
}

QString sFormatted(const char* formatKey, const QString& value) {
	QString format = sStrings().localizedString(QString::fromLatin1(formatKey));
	return format.contains(QLatin1String("%@")) ? QString(format).replace(QLatin1String("%@"), value)
	                                            : format + QLatin1Char(' ') + value;
}

} // namespace

AboutWindowController::AboutWindowController() : HVWindowController(new HVWindow) {
	sRegisterShellWindowResources();
	Ui::AboutWindowController ui;
	ui.setupUi(window()->contentView());
	mAppVersionTextField = ui.appVersionTextField;
	mEmailLinkText = ui.emailLinkText;
	mWebLinkText = ui.webLinkText;
	mFLACVersionTextField = ui.FLACVersionTextField;
	mLAMEVersionTextField = ui.LAMEVersionTextField;
	const HVStringsTable& strings = sStrings();
	window()->setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));
	ui.productNameTextField->setText(strings.localizedString(ui.productNameTextField->text()));
	window()->awakeFromInterfaceFile();
	// The links place their text when it is set, so the controls get their
	// final widths first.
	if (QLayout* layout = window()->contentView()->layout())
		layout->activate();
	windowDidLoad();
	// Escape closes it, as it closes any window that only shows something.
	auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window());
	QObject::connect(escape, &QShortcut::activated, window(), [this] { closeWindow(); });
}

AboutWindowController::~AboutWindowController() = default;

QString AboutWindowController::flacLibraryVersion() {
	return QString::fromUtf8(FLAC__VERSION_STRING);
}

QString AboutWindowController::lameLibraryVersion() {
	return QString::fromUtf8(get_lame_version());
}

void AboutWindowController::windowDidLoad() {
	mAppVersionTextField->setText(sFormatted("appVersionStringFormat", sQString(CApplication::getVersionString())));

	QString email = sQString(CPreferences::getString(supportEmailAddressPref()));
	mEmailLinkText->setTextLinkURL(email, email.isEmpty() ? QUrl() : QUrl(QStringLiteral("mailto:") + email));

	// Only web addresses are links: a configured "file:" or other scheme
	// would open something on this computer instead of the maker's site.
	QUrl webAddress(sQString(CPreferences::getString(webSiteAddressPref())));
	bool isWebAddress =
	    (webAddress.scheme() == QLatin1String("http")) || (webAddress.scheme() == QLatin1String("https"));
	QString webName = sQString(CPreferences::getString(webSiteNamePref()));
	if (webName.isEmpty() && isWebAddress)
		webName = webAddress.toString();
	mWebLinkText->setTextLinkURL(isWebAddress ? webName : QString(), isWebAddress ? webAddress : QUrl());

	mFLACVersionTextField->setText(sFormatted("FLACVersionStringFormat", flacLibraryVersion()));
	mLAMEVersionTextField->setText(sFormatted("LAMEVersionStringFormat", lameLibraryVersion()));
}

std::optional<bool> AboutWindowController::validateMenuItem(QAction* item) {
	if ((item == nullptr) || (item->objectName() != QLatin1String("closeWindow")))
		return false;
	item->setText(sStrings().localizedString(QStringLiteral("closeWindowMenuItemTitle")));
	return true;
}

void AboutWindowController::closeWindow() {
	if (window() != nullptr)
		window()->close();
}

void AboutWindowController::showWindow() {
	if (window() == nullptr)
		return;
	// Opened afresh in the middle of the screen with the pointer; shown
	// again where the user left it.
	if (!window()->isVisible()) {
		centerWindowOnScreenWithPointer(*window());
		window()->show();
		keepFrameOnScreenOnceFramed(*window());
	}
	window()->show();
	window()->raise();
}
