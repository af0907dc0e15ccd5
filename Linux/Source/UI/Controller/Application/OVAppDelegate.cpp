/*
 * Launches the application and then acts for it as the shared application delegate's
 * specialisation. At launch it starts crash reporting, sets the window background colour, the
 * session extension, preferences and recent documents, media types and their settings windows,
 * metadata, the splash screen, update checks and the About window; it then runs pending actions or
 * opens an empty convert window. It opens session documents into convert windows; a document that
 * cannot be read gets one non-blocking alert that gathers what its reading reported. It runs rapid
 * conversions with stored, given or preset settings, and maps modifier keys and command strings to
 * files actions.
 */
#include "OVAppDelegate.h"

#include "AboutWindowController.h"
#include "AlertAdditions.h"
#include "AppDelegateCheckForUpdate.h"
#include "CApplication.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaFileRegistry.h"
#include "CPreferences.h"
#include "CRecentItemsRegistry.h"
#include "CReportCapture.h"
#include "CURLX.h"
#include "CrashReporterSupport.h"
#include "HVWindow.h"
#include "HVWindowController.h"
#include "MediaInfoMetadataFamilies.h"
#include "PreferencesWindowController.h"
#include "ProgramStartUp.h"
#include "PropertyList.h"
#include "QtStrings.h"
#include "SettingsDialogRunners.h"
#include "UpdaterInstance.h"
#include "Values.h"

#include <QMessageBox>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// What a session document's alert says under the sentence that names it, by
// the error of its reading; any other error is a document that is damaged
// or of another kind.
struct SDocumentNotOpenedReason {
	// Compared by equality with the error code that the reading returned.
	UInt64 mError;
	const char* mText;
};
const SDocumentNotOpenedReason kDocumentNotOpenedReasons[] = {
    {kMemFailedError, "There is not enough memory to open it."},
    {sMakePOSIXError(EAGAIN), "It kept changing while it was read; another program may be writing it."},
};

// The first entry whose code equals the error gives the text: kMemFailedError gives "There is not
// enough memory to open it.", and any code not in the table gives the closing sentence.
QString sDocumentNotOpenedReason(UInt64 error) {
	for (const SDocumentNotOpenedReason& reason : kDocumentNotOpenedReasons)
		if (reason.mError == error)
			return QString::fromUtf8(reason.mText);
	return QStringLiteral("It is damaged, or it is not a session document.");
}

CURLX sURLForPath(const QString& path, bool isFolder) {
	// isFolder tells the URL that the path names a folder; the path is read in POSIX style.
	return CURLX(sCString(path), isFolder, CURLX::kPathStylePOSIX);
}

// The settings of a property list dictionary; false, with the reason, for
// data that is not one. The data comes from outside the program.
bool sSettingsFromPropertyListData(const CData& data, CMediaAssetProcessSettings& settings, QString& outReason) {
	// Filled by the reader only when reading fails.
	std::string reason;
	Platform::Ref<const Platform::Object> value = Platform::readPropertyList(
	    data.getBytes(), data.getLength(), Platform::PropertyListMutability::kMutableContainers, nullptr, &reason);
	// Null both when the data could not be read and when it was read as something other than a
	// dictionary.
	const Platform::MutableDictionary* dictionary = Platform::MutableDictionary::cast(value.get());
	if (dictionary == nullptr) {
		// A value that was read but is not a dictionary gets a fixed reason; data that could not
		// be read gets the reader's own words.
		outReason = value ? QStringLiteral("its top level is not a dictionary") : QString::fromStdString(reason);
		return false;
	}
	// settings is replaced only here; on failure the caller's value stays as it was.
	settings = CMediaAssetProcessSettings(CDictionaryX(dictionary));
	return true;
}

// One preferences batch for as long as it lives.
struct SPreferencesBatch {
	// Copying is deleted so that each beginBatch has exactly one endBatch, when the object goes
	// out of scope.
	SPreferencesBatch() { CPreferences::beginBatch(); }
	SPreferencesBatch(const SPreferencesBatch&) = delete;
	SPreferencesBatch& operator=(const SPreferencesBatch&) = delete;
	// A destructor cannot hand back the result, so it is dropped.
	~SPreferencesBatch() { (void)CPreferences::endBatch(); }
};

} // namespace

// Only a reference is kept, so the registry must outlive the delegate.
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

	// Set before finishLaunchingWithColorRegistry, which receives the registry with this colour
	// already in it.
	mColorRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
	                        CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	finishLaunchingWithColorRegistry(mColorRegistry);
	// Set before any session is created, including the window opened at the end of launch.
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
	// Marked complete before pending actions run, so the actions see a finished start-up.
	setApplicationStartupIsComplete(true);
	// When no pending action is handled, an empty convert window with no file opens.
	if (!handlePendingActions())
		(void)createAudioConvertWindowControllerWithFileOrNil(nullptr);
}

void OVAppDelegate::startCrashReporter(const CString& logFilePath) {
	CrashReporterSupport::setupWithDSN(CPreferences::getString(CrashReporterSupport::endpointPref()), logFilePath);
}

void OVAppDelegate::startUpMediaFileRegistry() {
	CMediaFileRegistry::startUp();
	// The write types exist from now on: the format and codec settings
	// windows behind every "Settings…" button of the format choosers (convert
	// window, rapid convert, Preferences) are attached to them.
	sRegisterSettingsDialogRunners();
}

void OVAppDelegate::registerMediaInfoMetadata() {
	registerMediaInfoMetadataFamilies();
}

void OVAppDelegate::setupCheckForUpdateWithApplicationName(const CString& applicationName) {
	::setupCheckForUpdateWithApplicationName(applicationName);
}

std::unique_ptr<HVWindowController> OVAppDelegate::createAboutWindowController() {
	return std::make_unique<AboutWindowController>();
}

void OVAppDelegate::showAboutWindow() {
	if (auto* about = dynamic_cast<AboutWindowController*>(mAboutWindowController.get()); about != nullptr)
		about->showWindow();
}

// Returns the shown controller, or nullptr when the document cannot be read, in which case the
// alert is already open.
SessionWindowController* OVAppDelegate::createAudioConvertWindowControllerWithFileOrNil(const CFileX* file) {
	// Setting the window up stores its browser's columns and sort, its frame
	// and its pane sizes: written together once it is shown.
	SPreferencesBatch preferencesBatch;
	auto* session = (file != nullptr) ? new CAudioConvertSession(*file) : new CAudioConvertSession;
	UInt64 error = 0;
	std::unique_ptr<AudioConvertWindowController> controller;
	std::vector<CString> reports;
	{
		// A document that cannot be read is told once below, by its name;
		// what the reading reported goes under that alert's details instead
		// of into alerts of its own that name only the source code.
		CReportCapture capture;
		// error is left at zero on success and set to the reading's error on failure.
		controller = AudioConvertWindowController::audioConvertWindowControllerWithWindowNibName(
		    QStringLiteral("AudioConvertWindow"), session, error);
		// The texts are taken inside the block, while the capture still holds them.
		reports = capture.getTexts();
	}
	if (error != 0) {
		// Shown without blocking the caller; the controller and its session go.
		QStringList details;
		for (const CString& report : reports)
			details.append(sQString(report));
		// The error's own description comes last, after the captured reports, one per line.
		details.append(sQString(sGetErrorDescription(error)));
		// Made on the heap because open() returns at once; deleteLater on finished frees it when
		// it closes.
		auto* alert = new QMessageBox;
		alert->setObjectName(QStringLiteral("documentNotOpenedAlert"));
		// The name goes in as a placeholder's replacement, which the alert
		// shows isolated inside its sentence.
		setupAlertWithAlertStyle(
		    *alert, kAlertStyleCritical, QStringLiteral("The session document \"<FILENAME>\" cannot be opened."),
		    sDocumentNotOpenedReason(error), {QStringLiteral("OK")}, QString(),
		    {{QStringLiteral("<FILENAME>"), (file != nullptr) ? sQString(file->getName()) : QString()}});
		setAlertDetailedText(*alert, details.join(QLatin1Char('\n')));
		// Application modal: other windows take no input until it closes, yet this call returns
		// without waiting.
		alert->setWindowModality(Qt::ApplicationModal);
		QObject::connect(alert, &QMessageBox::finished, alert, &QObject::deleteLater);
		alert->open();
		return nullptr;
	}
	// Taken before the move, since controller is empty afterwards.
	AudioConvertWindowController* shown = controller.get();
	(void)addSessionWindowController(std::move(controller));
	shown->showWindow();
	return shown;
}

void OVAppDelegate::audioConvertWindowControllerReceivedURLs(AudioConvertWindowController& controller,
                                                             const QList<QUrl>& urls) {
	QStringList paths;
	// Only local files pass on; other URLs are dropped without a report.
	for (const QUrl& url : urls)
		if (url.isLocalFile())
			paths.append(url.toLocalFile());
	HVAppDelegate::audioConvertWindowControllerReceivedURLs(controller, paths);
}

bool OVAppDelegate::audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(
    AudioConvertWindowController& controller, const CMediaAssetArray&) {
	return HVAppDelegate::audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(controller);
}

void OVAppDelegate::showPreferencesWindow() {
	// Made on the first showing and kept, so the system profile preference is set only once.
	if (mOVPreferencesWindowController == nullptr) {
		mOVPreferencesWindowController = std::make_unique<OVPreferencesWindowController>();
		mOVPreferencesWindowController->setSendsSystemProfilePref(&UpdaterInstance::kSendsSystemProfilePref);
	}
	// The run centres the window, fills and shows it (showWindow), already
	// modal; OK and Cancel end it, and it closes it.
	(void)mOVPreferencesWindowController->runModalAndReturnClickedButtonTag();
}

void OVAppDelegate::audioRapidConvertWindowControllerFinished(AudioRapidConvertWindowController& controller) {
	HVAppDelegate::audioRapidConvertWindowControllerFinished(&controller);
}

void OVAppDelegate::performRapidConvert(UInt64 action, const QStringList& folderPaths, const QStringList& filePaths,
                                        const CString&, const CData& parameterData) {
	// Values outside the StoredSettings..ShowSettings range are logged and nothing is created.
	if ((action < kFilesActionRapidConvertStoredSettings) || (action > kFilesActionRapidConvertShowSettings)) {
		sLogError(CString::format("OVAppDelegate - action %llu is not a rapid convert", (unsigned long long)action));
		return;
	}
	// Registered and given its inputs before the settings are checked, so each settings problem
	// below is reported by a controller that already exists.
	auto owned = std::make_unique<AudioRapidConvertWindowController>();
	AudioRapidConvertWindowController* controller = owned.get();
	controller->setDelegate(this);
	addRapidConvertWindowController(std::move(owned));

	TPtrArray<CFolderX*> folders(true);
	for (const QString& path : folderPaths)
		folders.add(new CFolderX(sURLForPath(path, true)));
	TPtrArray<CFileX*> files(true);
	for (const QString& path : filePaths)
		files.add(new CFileX(sURLForPath(path, false)));
	controller->addFolders(folders);
	controller->addFiles(files);

	CMediaAssetProcessSettings settings;
	switch (action) {
	case kFilesActionRapidConvertStoredSettings:
	case kFilesActionRapidConvertShowSettings:
		AudioRapidConvertWindowController::getMediaAssetProcessSettingsFromPreferences(settings);
		// ShowSettings presents the stored settings to the user; StoredSettings uses them as they
		// are.
		controller->setPresentSettingsToUser(action == kFilesActionRapidConvertShowSettings);
		break;
	case kFilesActionRapidConvertGivenSettings: {
		// Given settings with no data end at once with a settings problem.
		if (parameterData.getLength() == 0) {
			controller->finishWithSettingsProblem(QStringLiteral("noSettingsDataInfoText"), {});
			return;
		}
		QString reason;
		if (!sSettingsFromPropertyListData(parameterData, settings, reason)) {
			controller->finishWithSettingsProblem(QStringLiteral("badSettingsDataInfoText"),
			                                      {{QStringLiteral("<REASON>"), reason}});
			return;
		}
		// Without a file type there is nothing to convert to.
		if (settings.mFileMediaInfo.getFileTypeID() == 0) {
			controller->finishWithSettingsProblem(QStringLiteral("noFileTypeInfoText"), {});
			return;
		}
		break;
	}
	case kFilesActionRapidConvertPreset: {
		// The parameter bytes are read as the preset's name in UTF-8; empty data gives an empty
		// name.
		QString name = QString::fromUtf8(reinterpret_cast<const char*>(parameterData.getBytes()),
		                                 qsizetype(parameterData.getLength()));
		if (name.isEmpty()) {
			controller->finishWithSettingsProblem(QStringLiteral("noPresetNameInfoText"), {});
			return;
		}
		const CMediaAssetProcessSettingsPreset* preset =
		    CMediaAssetProcessSettingsPreset::getPresetWithName(sCString(name));
		if (preset == nullptr) {
			controller->finishWithSettingsProblem(QStringLiteral("unknownPresetInfoText"),
			                                      {{QStringLiteral("<PRESETNAME>"), name}});
			return;
		}
		// The preset is copied, so the conversion does not share it.
		settings = *preset;
		break;
	}
	default:
		break;
	}
	controller->setMediaAssetProcessSettings(settings);

	// The application is brought forward before the conversion starts.
	if (CApplication* application = CApplication::getApplication(); application != nullptr)
		(void)application->activate(1);
	controller->start();
}

UInt64 OVAppDelegate::filesActionForOpenFilesModifierFlags(UInt32 modifierFlags) const {
	static constexpr UInt64 kActions[] = {kFilesActionImportToExistingSession, kFilesActionImportToNewSession,
	                                      kFilesActionRapidConvertStoredSettings, kFilesActionRapidConvertShowSettings};
	UInt32 option = ((modifierFlags & kOptionKeyModifierFlag) != 0) ? 1 : 0;
	UInt32 command = ((modifierFlags & kCommandKeyModifierFlag) != 0) ? 1 : 0;
	// Option adds 1 and command adds 2 to the index: no keys gives ImportToExistingSession, option
	// ImportToNewSession, command RapidConvertStoredSettings, and both RapidConvertShowSettings.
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
	// Either a parameter string or parameter data makes the given settings apply; with neither,
	// the stored settings are shown to the user first.
	if (is("Rapid Convert Use Settings") || is("Rapid Convert With Options"))
		return ((parameterString.getLength() > 0) || (parameterData.getLength() > 0))
		           ? kFilesActionRapidConvertGivenSettings
		           : kFilesActionRapidConvertShowSettings;
	// Any other command string has no files action.
	return kFilesActionNone;
}
