#include "OVAppDelegate.h"

#include "AboutWindowController.h"
#include "AlertAdditions.h"
#include "AppDelegateCheckForUpdate.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CPreferences.h"
#include "CRecentItemsRegistry.h"
#include "CrashReporterSupport.h"
#include "HVWindow.h"
#include "HVWindowController.h"
#include "MediaInfoMetadataFamilies.h"
#include "PreferencesWindowController.h"
#include "ProgramStartUp.h"
#include "QtStrings.h"
#include "UpdaterInstance.h"

OVAppDelegate::OVAppDelegate(CColorRegistry& colorRegistry) : mColorRegistry(colorRegistry) {}

OVAppDelegate::~OVAppDelegate() = default;

CColorRegistry& OVAppDelegate::colorRegistry() const {
	return mColorRegistry;
}

HVWindowController* OVAppDelegate::aboutWindowController() const {
	return mAboutWindowController.get();
}

void OVAppDelegate::applicationDidFinishLaunching() {
	// The entry point has made the default log by now.
	startCrashReporter(sGetStartUpLogFilePath().getString());

	mColorRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
	                        CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	finishLaunchingWithColorRegistry(mColorRegistry);
	CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
	CPreferences::setFallbackApplicationID(CString(kLegacyApplicationID));
	CRecentItemsRegistry::addCategory(kRecentDocumentsCategory, CString::mEmpty);
	showLicenseAgreement();

	startUpMediaFileRegistry();
	registerMediaInfoMetadata();
	showSplashScreenWithActions({});
	setupCheckForUpdateWithApplicationName(CString(kUpdateApplicationName));
	startupInstallFinderContextualMenuPlugin();
	mAboutWindowController = createAboutWindowController();
	setApplicationStartupIsComplete(true);
	if (!handlePendingActions())
		(void)createAudioConvertWindowControllerWithFileOrNil(nullptr);
}

void OVAppDelegate::startCrashReporter(const CString& logFilePath) {
	CrashReporterSupport::setupWithDSN(CPreferences::getString(CrashReporterSupport::endpointPref()), logFilePath);
}

void OVAppDelegate::startUpMediaFileRegistry() {
	CMediaFileRegistry::startUp();
}

void OVAppDelegate::registerMediaInfoMetadata() {
	registerMediaInfoMetadataFamilies();
}

void OVAppDelegate::setupCheckForUpdateWithApplicationName(const CString& applicationName) {
	::setupCheckForUpdateWithApplicationName(applicationName);
}

void OVAppDelegate::startupInstallFinderContextualMenuPlugin() {}

std::unique_ptr<HVWindowController> OVAppDelegate::createAboutWindowController() {
	return std::make_unique<AboutWindowController>();
}

void OVAppDelegate::showAboutWindow() {
	if (auto* about = dynamic_cast<AboutWindowController*>(mAboutWindowController.get()); about != nullptr)
		about->showWindow();
}

SessionWindowController* OVAppDelegate::createAudioConvertWindowControllerWithFileOrNil(const CFileX* file) {
	auto* session = (file != nullptr) ? new CAudioConvertSession(*file) : new CAudioConvertSession;
	UInt64 error = 0;
	std::unique_ptr<AudioConvertWindowController> controller =
	    AudioConvertWindowController::audioConvertWindowControllerWithWindowNibName(
	        QStringLiteral("AudioConvertWindow"), session, error);
	if (error != 0) {
		// Shown without blocking the caller; the controller and its session go.
		showWindowModalAlertStyle(kAlertStyleCritical, sQString(sGetErrorDescription(error)), QString(),
		                          {QStringLiteral("OK")}, QString(), {}, nullptr, nullptr);
		return nullptr;
	}
	AudioConvertWindowController* shown = controller.get();
	(void)addSessionWindowController(std::move(controller));
	shown->showWindow();
	return shown;
}

void OVAppDelegate::audioConvertWindowControllerReceivedURLs(AudioConvertWindowController& controller,
                                                             const QList<QUrl>& urls) {
	QStringList paths;
	for (const QUrl& url : urls)
		if (url.isLocalFile())
			paths.append(url.toLocalFile());
	performAction(2, paths, CString::mEmpty, CData(), &controller);
}

bool OVAppDelegate::audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(AudioConvertWindowController&,
                                                                                const CMediaAssetArray&) {
	return false;
}

void OVAppDelegate::showPreferencesWindow() {
	if (mOVPreferencesWindowController == nullptr) {
		mOVPreferencesWindowController = std::make_unique<OVPreferencesWindowController>();
		mOVPreferencesWindowController->setSendsSystemProfilePref(&UpdaterInstance::kSendsSystemProfilePref);
	}
	// The run centres the window; OK and Cancel end it, and it closes it.
	mOVPreferencesWindowController->showWindow();
	(void)mOVPreferencesWindowController->runModalAndReturnClickedButtonTag();
}
