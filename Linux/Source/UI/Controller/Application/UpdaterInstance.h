// UpdaterInstance: the program's update check. It asks the update feed at the
// configured endpoint whether a newer version than the running one is
// published and tells the user; it never downloads or runs anything. The
// feed's address is "<endpoint>/updates?application=<name>"; the endpoint is
// a preference and empty by default, so no request leaves the computer until
// one is configured. The application's version and build go with the request
// only while the user agrees to send the system profile (a preference, off
// by default).
//
// A check asks the feed on a thread of its own, so the window keeps running
// however long the server takes; the whole request ends after
// kRequestTimeoutSeconds and a feed over 1 MiB is refused. The result comes
// back to the main loop and ends in an application-modal alert: a newer
// version (with the release notes, opened in the web browser on request), up
// to date, or the error. Automatic checks alert only when a newer version is
// found. The feed's texts are shown as plain text, never as markup or links.
#pragma once

#include "CPreferences.h"
#include "CString.h"
#include "UpdateFeed.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QMessageBox;

class UpdaterInstance : public QObject {
public:
	// The update endpoint's scheme, host and optional path ("https://host");
	// empty: not configured.
	static const SStringPref& feedEndpointPref();
	// 1 when the user agreed to send the system profile (version and build).
	static const SUInt32Pref kSendsSystemProfilePref;
	// The updater's own settings: automatic checks (1 on), their interval in
	// seconds, and when the last check ran (seconds since 1970).
	static const SUInt32Pref kAutomaticallyChecksPref;
	static const SFloat64Pref kUpdateCheckIntervalPref;
	static const SFloat64Pref kLastCheckTimePref;
	static constexpr double kRequestTimeoutSeconds = 20.0;

	// The running version and build are the main bundle's
	// CFBundleShortVersionString and CFBundleVersion. Starting is queued on
	// the main thread's event loop (start).
	explicit UpdaterInstance(const CString& applicationName);
	UpdaterInstance(const CString& applicationName, const QString& runningVersion, const QString& runningBuild);
	~UpdaterInstance() override;

	const QString& applicationName() const { return mApplicationName; }
	const QString& runningVersion() const { return mRunningVersion; }

	bool automaticallyChecksForUpdates() const;
	void setAutomaticallyChecksForUpdates(bool automatically);
	double updateCheckInterval() const;
	void setUpdateCheckInterval(double seconds);
	bool sendsSystemProfile() const;

	// "<endpoint>/updates?application=<name>"; empty when no endpoint is set.
	QString feedURL() const;
	// The address a check asks: the feed address with the feed parameters
	// of feedParametersSendingSystemProfile(sendsSystemProfile()).
	QString feedRequestURL() const;

	// The version and build parameters while the system profile is sent;
	// empty otherwise.
	std::vector<Platform::UpdateFeedParameter> feedParametersSendingSystemProfile(bool sending) const;
	// The found update's release notes address gets "&fromVersion=" and the
	// running version appended.
	void updaterDidFindValidUpdate(Platform::UpdateFeedItem& item) const;

	// False, with "HVAppDelegate+CheckForUpdate failed to start updater with
	// error: <reason>" in the log and on standard error, when the endpoint is
	// not configured or not an http or https address. Otherwise runs an
	// automatic check when automatic checks are on and the interval has
	// passed since the last check.
	bool start();

	// A check the user asked for: always ends in an alert. Returns at once;
	// the alert comes when the check ends. A check asked for while one runs
	// joins it (and so ends in an alert when the user asked for either).
	void checkForUpdates();
	// An automatic check: alerts only about a newer version.
	void checkForUpdatesInBackground();
	// Whether a check is waiting for the feed.
	bool isChecking() const { return mChecking; }
	// What the last finished check found.
	const Platform::UpdateCheckResult& lastResult() const { return mLastResult; }

	// The alert about a newer version: "Show Release Notes" and "Later", or
	// "OK" alone when the item has no release notes.
	static void setupUpdateAvailableAlert(QMessageBox& alert, const Platform::UpdateFeedItem& item,
	                                      const QString& runningVersion);

private:
	struct SCheckThread;
	void runCheck(bool userInitiated);
	// On the main thread, when the check's thread has its result.
	void checkDidEnd(const Platform::UpdateCheckResult& result);

	QString mApplicationName;
	QString mRunningVersion;
	QString mRunningBuild;
	Platform::UpdateCheckResult mLastResult;
	bool mChecking = false;
	bool mUserWaiting = false;
	std::shared_ptr<SCheckThread> mCheckThread;
};
