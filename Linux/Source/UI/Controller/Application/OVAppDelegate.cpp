#include "OVAppDelegate.h"

#include "AboutWindowController.h"
#include "AppDelegateCheckForUpdate.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CPreferences.h"
#include "CRecentItemsRegistry.h"
#include "CrashReporterSupport.h"
#include "HVWindow.h"
#include "HVWindowController.h"
#include "MediaInfoMetadataFamilies.h"
#include "ProgramStartUp.h"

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

void OVAppDelegate::showPreferencesWindow() {}

UInt64 OVAppDelegate::filesActionForOpenFilesModifierFlags(UInt32 modifierFlags) const {
	static constexpr UInt64 kActions[] = {kFilesActionImportToExistingSession, kFilesActionImportToNewSession,
	                                      kFilesActionRapidConvertStoredSettings, kFilesActionRapidConvertShowSettings};
	UInt32 option = ((modifierFlags & kOptionKeyModifierFlag) != 0) ? 1 : 0;
	UInt32 command = ((modifierFlags & kCommandKeyModifierFlag) != 0) ? 1 : 0;
	return kActions[option + 2 * command];
}

UInt64 OVAppDelegate::filesActionForInitiateProcessingCommandString(const CString& command,
                                                                    const CString& parameterString,
                                                                    const CData& parameterData) const {
	auto is = [&command](const char* text) { return command.equals(CString(text), 0); };
	if (is("Import"))
		return kFilesActionImportToExistingSession;
	if (is("Rapid Convert"))
		return kFilesActionRapidConvertStoredSettings;
	if (is("Rapid Convert Use Settings") || is("Rapid Convert With Options"))
		return ((parameterString.getLength() > 0) || (parameterData.getLength() > 0))
		           ? kFilesActionRapidConvertGivenSettings
		           : kFilesActionRapidConvertShowSettings;
	return kFilesActionNone;
}
