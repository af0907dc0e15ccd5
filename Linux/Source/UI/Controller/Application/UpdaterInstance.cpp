#include "UpdaterInstance.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "ApplicationResources.h"
#include "Bundle.h"
#include "CLogFile.h"
#include "HVWorkspace.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <ctime>

// Built on first use: a text preference holds a CString, which must not be
// made before the text library during static initialisation.
const SStringPref& UpdaterInstance::feedEndpointPref() {
	static const SStringPref sPref("updateFeedEndpoint", CString::mEmpty);
	return sPref;
}
const SUInt32Pref UpdaterInstance::kSendsSystemProfilePref("updateSendsSystemProfile", 0);
const SUInt32Pref UpdaterInstance::kAutomaticallyChecksPref("updateAutomaticallyChecks", 0);
const SFloat64Pref UpdaterInstance::kUpdateCheckIntervalPref("updateCheckInterval", 86400.0);
const SFloat64Pref UpdaterInstance::kLastCheckTimePref("updateLastCheckTime", 0.0);

namespace {

const QString kUpdaterStringsTable = QStringLiteral("UpdaterInstance");

QString sMainBundleText(std::u16string_view key) {
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	if (!bundle)
		return QString();
	std::optional<std::u16string> text = bundle->getInfoText(key);
	return text.has_value() ? QString::fromStdU16String(*text) : QString();
}

bool sIsWebAddress(const QString& address) {
	QUrl url(address);
	return url.isValid() && ((url.scheme() == QLatin1String("http")) || (url.scheme() == QLatin1String("https"))) &&
	       !url.host().isEmpty();
}

SInt32 sShowAlert(const QString& stem, const QString& buttonTitlesKey, const QList<SAlertTextReplacement>& replacements,
                  UInt32 style) {
	return showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
	    style, kUpdaterStringsTable, stem + QStringLiteral("MessageText"), stem + QStringLiteral("InfoText"),
	    buttonTitlesKey, QString(), replacements);
}

} // namespace

UpdaterInstance::UpdaterInstance(const CString& applicationName)
    : UpdaterInstance(applicationName, sMainBundleText(u"CFBundleShortVersionString"),
                      sMainBundleText(u"CFBundleVersion")) {}

UpdaterInstance::UpdaterInstance(const CString& applicationName, const QString& runningVersion,
                                 const QString& runningBuild)
    : mApplicationName(sQString(applicationName)), mRunningVersion(runningVersion), mRunningBuild(runningBuild) {
	sRegisterApplicationResources();
	// After the current launch step has returned.
	QTimer::singleShot(0, this, [this]() { (void)start(); });
}

UpdaterInstance::~UpdaterInstance() = default;

bool UpdaterInstance::automaticallyChecksForUpdates() const {
	return CPreferences::getUInt32(kAutomaticallyChecksPref) != 0;
}

void UpdaterInstance::setAutomaticallyChecksForUpdates(bool automatically) {
	(void)CPreferences::set(kAutomaticallyChecksPref, UInt32(automatically ? 1 : 0));
}

double UpdaterInstance::updateCheckInterval() const {
	return CPreferences::getFloat64(kUpdateCheckIntervalPref);
}

void UpdaterInstance::setUpdateCheckInterval(double seconds) {
	(void)CPreferences::set(kUpdateCheckIntervalPref, Float64(seconds));
}

bool UpdaterInstance::sendsSystemProfile() const {
	return CPreferences::getUInt32(kSendsSystemProfilePref) != 0;
}

QString UpdaterInstance::feedURL() const {
	QString endpoint = sQString(CPreferences::getString(feedEndpointPref())).trimmed();
	if (endpoint.isEmpty())
		return QString();
	return QString::fromStdString(
	    Platform::makeUpdateFeedURL(endpoint.toStdString(), mApplicationName.toStdString(), {}));
}

QString UpdaterInstance::feedRequestURL() const {
	QString endpoint = sQString(CPreferences::getString(feedEndpointPref())).trimmed();
	if (endpoint.isEmpty())
		return QString();
	return QString::fromStdString(
	    Platform::makeUpdateFeedURL(endpoint.toStdString(), mApplicationName.toStdString(),
	                                feedParametersSendingSystemProfile(sendsSystemProfile())));
}

std::vector<Platform::UpdateFeedParameter> UpdaterInstance::feedParametersSendingSystemProfile(bool sending) const {
	if (!sending)
		return {};
	std::string version = mRunningVersion.toStdString();
	std::string build = mRunningBuild.toStdString();
	return {{"applicationVersion", "Application Version", version, version},
	        {"applicationBuild", "Application Build", build, build}};
}

void UpdaterInstance::updaterDidFindValidUpdate(Platform::UpdateFeedItem& item) const {
	if (item.mReleaseNotesURL.empty())
		return;
	item.mReleaseNotesURL += "&fromVersion=" + mRunningVersion.toStdString();
}

bool UpdaterInstance::start() {
	QString endpoint = sQString(CPreferences::getString(feedEndpointPref())).trimmed();
	QString reason;
	if (endpoint.isEmpty())
		reason = QStringLiteral("no update feed endpoint is configured");
	else if (!sIsWebAddress(endpoint))
		reason = QStringLiteral("the update feed endpoint \"%1\" is not an http or https address").arg(endpoint);
	if (!reason.isEmpty()) {
		QString message = QStringLiteral("HVAppDelegate+CheckForUpdate failed to start updater with error: ") + reason;
		sLogMessageToDefaultLogFile(sCString(message));
		std::fprintf(stderr, "%s\n", message.toUtf8().constData());
		return false;
	}
	if (automaticallyChecksForUpdates()) {
		double now = double(std::time(nullptr));
		if (now - CPreferences::getFloat64(kLastCheckTimePref) >= updateCheckInterval())
			checkForUpdatesInBackground();
	}
	return true;
}

void UpdaterInstance::checkForUpdates() {
	runCheck(true);
}

void UpdaterInstance::checkForUpdatesInBackground() {
	runCheck(false);
}

void UpdaterInstance::runCheck(bool userInitiated) {
	QList<SAlertTextReplacement> replacements = {{QStringLiteral("<CURRENTVERSION>"), mRunningVersion}};
	QString url = feedRequestURL();
	if (url.isEmpty()) {
		mLastResult = Platform::UpdateCheckResult();
		mLastResult.mErrorText = "no update feed endpoint is configured";
		if (userInitiated)
			(void)sShowAlert(QStringLiteral("updateNotConfigured"), QStringLiteral("updateNotConfiguredButtonTitles"),
			                 replacements, kAlertStyleWarning);
		return;
	}
	(void)CPreferences::set(kLastCheckTimePref, Float64(std::time(nullptr)));
	mLastResult = Platform::checkUpdateFeed(url.toStdString(), mRunningVersion.toStdString(), kRequestTimeoutSeconds);
	switch (mLastResult.mKind) {
	case Platform::UpdateCheckResult::Kind::kUpdateAvailable: {
		updaterDidFindValidUpdate(*mLastResult.mItem);
		QMessageBox alert;
		setupUpdateAvailableAlert(alert, *mLastResult.mItem, mRunningVersion);
		alert.exec();
		// The first button, the default one, is "Show Release Notes".
		bool showNotes = !mLastResult.mItem->mReleaseNotesURL.empty() && (alert.clickedButton() != nullptr) &&
		                 (alert.clickedButton() == alert.defaultButton());
		if (showNotes)
			(void)HVWorkspace::openURL(QUrl(QString::fromStdString(mLastResult.mItem->mReleaseNotesURL)));
		break;
	}
	case Platform::UpdateCheckResult::Kind::kUpToDate:
		if (userInitiated)
			(void)sShowAlert(QStringLiteral("upToDate"), QStringLiteral("upToDateButtonTitles"), replacements,
			                 kAlertStyleInformational);
		break;
	case Platform::UpdateCheckResult::Kind::kError:
		sLogMessageToDefaultLogFile(
		    sCString(QStringLiteral("Update Check - ") + QString::fromStdString(mLastResult.mErrorText)));
		if (userInitiated) {
			replacements.append({QStringLiteral("<REASON>"), QString::fromStdString(mLastResult.mErrorText)});
			(void)sShowAlert(QStringLiteral("updateError"), QStringLiteral("updateErrorButtonTitles"), replacements,
			                 kAlertStyleWarning);
		}
		break;
	}
}

void UpdaterInstance::setupUpdateAvailableAlert(QMessageBox& alert, const Platform::UpdateFeedItem& item,
                                                const QString& runningVersion) {
	sRegisterApplicationResources();
	QString buttonsKey = item.mReleaseNotesURL.empty() ? QStringLiteral("updateAvailableWithoutNotesButtonTitles")
	                                                   : QStringLiteral("updateAvailableButtonTitles");
	setupAlertWithAlertStyleAndStringsTable(
	    alert, kAlertStyleInformational, kUpdaterStringsTable, QStringLiteral("updateAvailableMessageText"),
	    QStringLiteral("updateAvailableInfoText"), buttonsKey, QString(),
	    {{QStringLiteral("<NEWVERSION>"), QString::fromStdString(item.mShortVersion)},
	     {QStringLiteral("<CURRENTVERSION>"), runningVersion}});
}
