/*
 * Checks an update feed set by preference on a worker thread and reports the outcome in alerts on
 * the main thread. Construction defers start to the next event-loop turn; start checks the
 * endpoint and, when automatic checks are on and the interval has passed, runs a background check.
 * runCheck records the check time and starts a thread that calls Platform::checkUpdateFeed and
 * posts the result to the main loop, where checkDidEnd shows the fitting alert. The thread and the
 * updater share an SCheckThread, which the destructor detaches, cancels and joins.
 */
#include "UpdaterInstance.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "ApplicationResources.h"
#include "Bundle.h"
#include "CLogFile.h"
#include "HVWorkspace.h"

#include "MainLoop.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

// Built on first use: a text preference holds a CString, which must not be
// made before the text library during static initialisation.
const SStringPref& UpdaterInstance::feedEndpointPref() {
	// An empty endpoint means not configured: start refuses to run and runCheck reports it.
	static const SStringPref sPref("updateFeedEndpoint", CString::mEmpty);
	return sPref;
}
const SUInt32Pref UpdaterInstance::kSendsSystemProfilePref("updateSendsSystemProfile", 0);
const SUInt32Pref UpdaterInstance::kAutomaticallyChecksPref("updateAutomaticallyChecks", 0);
// 86400 seconds, one day, between automatic checks unless set.
const SFloat64Pref UpdaterInstance::kUpdateCheckIntervalPref("updateCheckInterval", 86400.0);
// Zero means never checked: with automatic checks on, the first start finds now minus 0 far past
// the default interval and checks at once.
const SFloat64Pref UpdaterInstance::kLastCheckTimePref("updateLastCheckTime", 0.0);

namespace {

const QString kUpdaterStringsTable = QStringLiteral("UpdaterInstance");

// Empty when there is no main bundle or the key is missing; the version and build then go out
// empty.
QString sMainBundleText(std::u16string_view key) {
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	if (!bundle)
		return QString();
	std::optional<std::u16string> text = bundle->getInfoText(key);
	return text.has_value() ? QString::fromStdU16String(*text) : QString();
}

// Requires http or https and a host: an ftp address, or an https one with no host, is refused by
// start.
bool sIsWebAddress(const QString& address) {
	QUrl url(address);
	return url.isValid() && ((url.scheme() == QLatin1String("http")) || (url.scheme() == QLatin1String("https"))) &&
	       !url.host().isEmpty();
}

SInt32 sShowAlert(const QString& stem, const QString& buttonTitlesKey, const QList<SAlertTextReplacement>& replacements,
                  UInt32 style) {
	// Texts come from the table under the stem plus a suffix, so the stem "upToDate" reads
	// upToDateMessageText and upToDateInfoText; the result is the index of the button clicked.
	return showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
	    style, kUpdaterStringsTable, stem + QStringLiteral("MessageText"), stem + QStringLiteral("InfoText"),
	    buttonTitlesKey, QString(), replacements);
}

} // namespace

// The thread of one check and what it shares with the main thread. The
// updater is cleared (on the main thread) when it goes, so a result that
// arrives later finds nobody; the abandoned flag ends the request early.
struct UpdaterInstance::SCheckThread {
	UpdaterInstance* mUpdater = nullptr;
	std::atomic<bool> mAbandoned{false};
	std::thread mThread;
};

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

UpdaterInstance::~UpdaterInstance() {
	// Without a thread, nothing ran; otherwise clearing mUpdater here, on the main thread, makes a
	// result posted later skip checkDidEnd.
	if (!mCheckThread)
		return;
	mCheckThread->mUpdater = nullptr;
	mCheckThread->mAbandoned = true;
	// The request notices within about a second (libcurl asks the cancel
	// check at least that often); the thread must not outlive what it uses.
	if (mCheckThread->mThread.joinable())
		mCheckThread->mThread.join();
}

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
	// The endpoint is trimmed but not checked for a scheme here, unlike in start; feedURL never
	// carries the profile parameters.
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
	// Two entries, version then build, each with a key, a label and the running value twice; empty
	// when not sending.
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
	// With a running version of "2.1", a notes address gains "&fromVersion=2.1"; an empty address
	// stays empty, and the alert then uses the without-notes button titles.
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
		// The result is still recorded as an error; only a user's check alerts, while a background
		// one stays silent.
		mLastResult = Platform::UpdateCheckResult();
		mLastResult.mErrorText = "no update feed endpoint is configured";
		if (userInitiated)
			(void)sShowAlert(QStringLiteral("updateNotConfigured"), QStringLiteral("updateNotConfiguredButtonTitles"),
			                 replacements, kAlertStyleWarning);
		return;
	}
	if (mChecking) {
		// A running check is not restarted; a user request joins it, so its result will be shown
		// to them.
		mUserWaiting = mUserWaiting || userInitiated;
		return;
	}
	(void)CPreferences::set(kLastCheckTimePref, Float64(std::time(nullptr)));
	// The time was stored as the check starts, so a failed check also waits out the interval
	// before the next automatic one.
	mChecking = true;
	mUserWaiting = userInitiated;
	// The thread of the previous check has posted its result and is ending.
	if (mCheckThread && mCheckThread->mThread.joinable())
		mCheckThread->mThread.join();
	mCheckThread = std::make_shared<SCheckThread>();
	mCheckThread->mUpdater = this;
	std::shared_ptr<SCheckThread> shared = mCheckThread;
	// The thread captures copies of the address and version plus the shared record, so it touches
	// nothing of the updater; the cancel callback reads the abandoned flag.
	mCheckThread->mThread = std::thread([shared, address = url.toStdString(), version = mRunningVersion.toStdString()] {
		Platform::UpdateCheckResult result = Platform::checkUpdateFeed(address, version, kRequestTimeoutSeconds,
		                                                               [&shared] { return shared->mAbandoned.load(); });
		Platform::MainLoop::post([shared, result = std::move(result)] {
			// Runs on the main thread, where mUpdater is cleared, so this test and the call cannot
			// interleave with destruction.
			if (shared->mUpdater != nullptr)
				shared->mUpdater->checkDidEnd(result);
		});
	});
}

void UpdaterInstance::checkDidEnd(const Platform::UpdateCheckResult& result) {
	mChecking = false;
	// The waiting flag is taken and cleared, so the next check starts without it.
	bool userInitiated = mUserWaiting;
	mUserWaiting = false;
	mLastResult = result;
	QList<SAlertTextReplacement> replacements = {{QStringLiteral("<CURRENTVERSION>"), mRunningVersion}};
	switch (mLastResult.mKind) {
	case Platform::UpdateCheckResult::Kind::kUpdateAvailable: {
		updaterDidFindValidUpdate(*mLastResult.mItem);
		QMessageBox alert;
		setupUpdateAvailableAlert(alert, *mLastResult.mItem, mRunningVersion);
		alert.exec();
		// The first button, the default one, is "Show Release Notes".
		bool showNotes = !mLastResult.mItem->mReleaseNotesURL.empty() && (alert.clickedButton() != nullptr) &&
		                 (alert.clickedButton() == alert.defaultButton());
		// Only with notes and a click on the default button; closing the box or clicking another
		// button opens nothing.
		if (showNotes)
			(void)HVWorkspace::openURL(QUrl(QString::fromStdString(mLastResult.mItem->mReleaseNotesURL)));
		break;
	}
	case Platform::UpdateCheckResult::Kind::kUpToDate:
		// An up-to-date result from a background check shows nothing.
		if (userInitiated)
			(void)sShowAlert(QStringLiteral("upToDate"), QStringLiteral("upToDateButtonTitles"), replacements,
			                 kAlertStyleInformational);
		break;
	case Platform::UpdateCheckResult::Kind::kError:
		// Errors are always logged; a user's check also gets an alert whose <REASON> is the same
		// text.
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
	// Without release notes, a different set of button titles is used; <NEWVERSION> takes the feed
	// item's short version.
	QString buttonsKey = item.mReleaseNotesURL.empty() ? QStringLiteral("updateAvailableWithoutNotesButtonTitles")
	                                                   : QStringLiteral("updateAvailableButtonTitles");
	setupAlertWithAlertStyleAndStringsTable(
	    alert, kAlertStyleInformational, kUpdaterStringsTable, QStringLiteral("updateAvailableMessageText"),
	    QStringLiteral("updateAvailableInfoText"), buttonsKey, QString(),
	    {{QStringLiteral("<NEWVERSION>"), QString::fromStdString(item.mShortVersion)},
	     {QStringLiteral("<CURRENTVERSION>"), runningVersion}});
}
