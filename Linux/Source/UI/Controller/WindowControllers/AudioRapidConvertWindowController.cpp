/*
 * Runs one rapid convert through the phases created, settings, importing, processing and finished.
 * The caller adds folders and files, sets the settings record and calls start; loadWindow builds
 * both windows and the import sheet from one interface file and wires their buttons. Engine events
 * reach handleEvent through the bridge: import progress feeds the sheet, the importer's end starts
 * the processor on every imported asset, and the processor's end finishes the job. Each action
 * checks the phase first, so late clicks and events do nothing; Stop only pauses an engine and the
 * destructor ends both.
 */
#include "AudioRapidConvertWindowController.h"
#include "QtStrings.h"

#include "AudioRapidConvertImportProgressSheet.h"
#include "AudioRapidConvertProcessProgressWindow.h"
#include "AudioRapidConvertSettingsWindow.h"
#include "BookmarkData.h"
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CPreferencesX.h"
#include "HVStringsTable.h"
#include "HVWindow.h"
#include "MediaAssetProcessorUI.h"
#include "WindowAdditions.h"
#include "ui_AudioRapidConvertWindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <memory>
#include <vector>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeAudioRapidConvertWindowResources() {
	// A function-local static is initialised once, so Q_INIT_RESOURCE runs on the first call only,
	// however many windows and controllers register.
	static bool sInitialized = [] {
		Q_INIT_RESOURCE(AudioRapidConvertWindow);
		return true;
	}();
	(void)sInitialized;
}

// Called by each window's constructor and by the controller's, before any view of the interface
// file is used.
void sRegisterAudioRapidConvertWindowResources() {
	sInitializeAudioRapidConvertWindowResources();
}

namespace {

const QString kStringsTable = QStringLiteral("AudioRapidConvertWindow");

// A library made for the job: no parent, no stored description; its location
// is set afterwards, as for a library a user adds to a session.
constexpr UInt32 kNewLibraryFlags = CMediaAssetLibrary::kFlagResolveLocationReference;

// Hands the engines' events to the controller while it lives.
class SRapidConvertEventReceiver : public CEventReceiver {
public:
	// Keeps a reference, not ownership. The controller's destructor resets its pointer to the
	// receiver before anything else.
	explicit SRapidConvertEventReceiver(AudioRapidConvertWindowController& controller) : mController(controller) {}

	// Returns the controller's answer: 0 for the kinds it knows, kEventNotHandledError for the
	// rest.
	UInt64 handleEvent(CEvent* event) override { return mController.handleEvent(event); }

private:
	AudioRapidConvertWindowController& mController;
};

// Centres the window on its screen.
void sCenterWindow(QWidget& window) {
	// A window not yet shown may have no screen, so the primary one is used; with no screen at all
	// the position stays as it is.
	QScreen* screen = (window.screen() != nullptr) ? window.screen() : QGuiApplication::primaryScreen();
	if (screen == nullptr)
		return;
	QRect frame = window.frameGeometry();
	// Keeps the frame's size and centres it in the area free of panels. For example, with
	// 1920×1040 available at the origin and a 400×300 frame, the top-left becomes (760, 370).
	frame.moveCenter(screen->availableGeometry().center());
	window.move(frame.topLeft());
}

// Hides the window with the alerts and sheets shown on it: a question of a
// stopped run must not stay open, since answering it would wake the run.
void sHideWindowAndItsSheets(QWidget& window) {
	// Only separate windows among the direct children, such as alerts and sheets, are hidden one
	// by one; plain child widgets go with the window itself.
	for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
		if (child->isWindow() && child->isVisible())
			child->hide();
	}
	window.hide();
}

} // namespace

// All state of one job. The phase moves kCreated, then kSettings when settings are shown or a
// problem is reported, then kImporting, kProcessing and kFinished. It never goes back.
struct AudioRapidConvertWindowControllerInternals {
	enum class EPhase { kCreated, kSettings, kImporting, kProcessing, kFinished };

	EPhase mPhase = EPhase::kCreated;
	// Read by start: true shows the settings window before importing.
	bool mPresentSettingsToUser = false;
	// Not owned; told once when the job finishes.
	AudioRapidConvertWindowControllerDelegate* mDelegate = nullptr;

	// In this order, so that they go in the reverse one: the engines before
	// the settings they read and the libraries whose assets they hold.
	TPtrArray<CMediaAssetLibrary*> mLibraryArray{true};
	// The settings window edits this record in place, and the processor is given its address.
	CMediaAssetProcessSettings mMediaAssetProcessorSettings;
	CMediaAssetImporter mMediaAssetImporter;
	CMediaAssetProcessor mMediaAssetProcessor;
	// Shared with the bridge that is built from it.
	std::shared_ptr<SRapidConvertEventReceiver> mReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;

	// The interface file's views, shared by the windows made of them.
	std::shared_ptr<Ui::AudioRapidConvertWindow> mUi;
	// Only the temporary parent for setupUi.
	std::unique_ptr<QWidget> mInterfaceFileRoot;
	std::unique_ptr<AudioRapidConvertSettingsWindow> mAudioRapidConvertSettingsWindow;
	std::unique_ptr<AudioRapidConvertProcessProgressWindow> mAudioRapidConvertProcessProgressWindow;
	std::unique_ptr<AudioRapidConvertImportProgressSheet> mAudioRapidConvertImportProgressAudioSheet;
	// Set when the sheet is begun over the progress window. While it is null, import progress
	// events are dropped.
	AudioRapidConvertImportProgressSheet* mActiveImportProgressSheet = nullptr;
	// Null until the progress window is shown.
	HVWindow* mWindow = nullptr;
};

// Uses the stored record when it is not empty and names a file type. Otherwise it sets AIFF with a
// big-endian PCM track.
void AudioRapidConvertWindowController::getMediaAssetProcessSettingsFromPreferences(
    CMediaAssetProcessSettings& settings) {
	// The stored destination folder is resolved within the preferences' one
	// bound for stale bookmarks.
	Platform::BookmarkResolutionScope bookmarks(Platform::BookmarkSearchBudget::getPreferencesBudget());
	CDictionaryX stored = CPreferencesX::getDictionaryX(kRapidConvertProcessSettingsPref);
	if (stored.getCount() > 0) {
		// If the stored record has file type 0, its other fields stay and only the file and track
		// fields below are overwritten.
		settings = CMediaAssetProcessSettings(stored);
		if (settings.mFileMediaInfo.getFileTypeID() != 0)
			return;
	}
	settings.mFileMediaInfo.setFileTypeID(CAIFFMediaFile::kFileTypeAIFF);
	settings.mFileMediaInfo.setFileSettings(CAIFFMediaFileSettings(CData()).getData());
	// Reuses the first audio track if there is one, else adds one, so the defaults never add a
	// second track.
	CAudioTrackMediaInfo* track = (settings.mFileMediaInfo.getAudioTrackMediaInfoCount() > 0)
	                                  ? settings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)
	                                  : settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(0);
	track->setSampleRate(0.0f);
	track->setChannels(0);
	track->setDataIsBigEndian(true);
}

void AudioRapidConvertWindowController::setMediaAssetProcessSettingsToPreferences(
    const CMediaAssetProcessSettings& settings) {
	// Written under the same key that getMediaAssetProcessSettingsFromPreferences reads.
	CArchiveDocument document;
	(void)CPreferencesX::set(kRapidConvertProcessSettingsPref, settings.toDictionary(document));
}

AudioRapidConvertWindowController::AudioRapidConvertWindowController()
    : mInternals(new AudioRapidConvertWindowControllerInternals) {
	sRegisterAudioRapidConvertWindowResources();
	mInternals->mReceiver = std::make_shared<SRapidConvertEventReceiver>(*this);
	mInternals->mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mInternals->mReceiver);
	// Only the stored value 1 turns on reading Finder comments; any other value, unset included,
	// leaves the flags 0.
	UInt32 importFlags = (CPreferences::getUInt32(CMediaAssetImporter::kImportFinderCommentFlagPref) == 1)
	                         ? UInt32(CMediaAssetImporter::kImportFlagReadFinderComment)
	                         : 0;
	mInternals->mMediaAssetImporter.setEventTarget(mInternals->mEventHandlerBridge.get(), importFlags);
}

AudioRapidConvertWindowController::~AudioRapidConvertWindowController() {
	// From here on the bridge drops the engines' events.
	mInternals->mReceiver.reset();
	// The importer ends its queued libraries; the processor's run ends and
	// removes its unfinished outputs. Neither may step into the libraries
	// once they are gone.
	mInternals->mMediaAssetImporter.stop();
	// Both are ended here, before the libraries are deleted with mInternals.
	mInternals->mMediaAssetProcessor.stopProcessing();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->endSheet();
	// The sheet and the settings view before the windows and the record they
	// show.
	mInternals->mAudioRapidConvertImportProgressAudioSheet.reset();
	mInternals->mAudioRapidConvertSettingsWindow.reset();
	mInternals->mAudioRapidConvertProcessProgressWindow.reset();
	// Deleting the internals destroys the rest of its members in reverse order of declaration,
	// engines before libraries.
	delete mInternals;
}

// Each folder becomes its own library, even when the same folder is given twice.
void AudioRapidConvertWindowController::addFolders(const TPtrArray<CFolderX*>& folders) {
	for (CFolderX* folder : folders) {
		auto* library = new CMediaAssetLibrary(nullptr, CDictionaryX(), kNewLibraryFlags);
		library->setLocation(*folder);
		mInternals->mLibraryArray.add(library);
		mInternals->mMediaAssetImporter.addLibrary(library, CMediaAssetImporter::kRecordFlagsRapidConvertFolder);
	}
}

// Groups the files by the folder made from each file, one library per distinct folder, in
// first-seen order. For example, a/x, b/y, a/z give library a with x and z, then library b with y.
void AudioRapidConvertWindowController::addFiles(const TPtrArray<CFileX*>& files) {
	struct SGroup {
		CMediaAssetLibrary* mLibrary;
		TPtrArray<CFileX*> mFiles;
	};
	std::vector<SGroup> groups;
	for (CFileX* file : files) {
		CFolderX folder(*file);
		SGroup* group = nullptr;
		for (SGroup& candidate : groups) {
			if (candidate.mLibrary->getLocation() == folder) {
				group = &candidate;
				break;
			}
		}
		// The search matches on the library's location, which is set as soon as the library is
		// made.
		if (group == nullptr) {
			auto* library = new CMediaAssetLibrary(nullptr, CDictionaryX(), kNewLibraryFlags);
			library->setLocation(folder);
			// push_back may move the elements, so the group pointer is taken afterwards from
			// back() and is not kept past this file.
			groups.push_back(SGroup{library, TPtrArray<CFileX*>()});
			group = &groups.back();
		}
		group->mFiles.add(file);
	}
	for (SGroup& group : groups) {
		mInternals->mLibraryArray.add(group.mLibrary);
		mInternals->mMediaAssetImporter.addLibrary(group.mLibrary, CMediaAssetImporter::kRecordFlagsFiles,
		                                           &group.mFiles);
	}
}

// Copies the record. Call it before start, since the settings window and the processor use this
// copy.
void AudioRapidConvertWindowController::setMediaAssetProcessSettings(const CMediaAssetProcessSettings& settings) {
	mInternals->mMediaAssetProcessorSettings = settings;
}

CMediaAssetProcessSettings& AudioRapidConvertWindowController::mediaAssetProcessSettings() {
	return mInternals->mMediaAssetProcessorSettings;
}

bool AudioRapidConvertWindowController::presentSettingsToUser() const {
	return mInternals->mPresentSettingsToUser;
}

void AudioRapidConvertWindowController::setPresentSettingsToUser(bool presentSettingsToUser) {
	mInternals->mPresentSettingsToUser = presentSettingsToUser;
}

AudioRapidConvertWindowControllerDelegate* AudioRapidConvertWindowController::delegate() const {
	return mInternals->mDelegate;
}

void AudioRapidConvertWindowController::setDelegate(AudioRapidConvertWindowControllerDelegate* delegate) {
	mInternals->mDelegate = delegate;
}

// Idempotent: once the views are loaded, later calls return at once.
void AudioRapidConvertWindowController::loadWindow() {
	if (mInternals->mUi != nullptr)
		return;
	mInternals->mUi = std::make_shared<Ui::AudioRapidConvertWindow>();
	mInternals->mInterfaceFileRoot = std::make_unique<QWidget>();
	mInternals->mUi->setupUi(mInternals->mInterfaceFileRoot.get());
	// All three take views from the same loaded file through the shared mUi.
	mInternals->mAudioRapidConvertSettingsWindow = std::make_unique<AudioRapidConvertSettingsWindow>(mInternals->mUi);
	mInternals->mAudioRapidConvertProcessProgressWindow =
	    std::make_unique<AudioRapidConvertProcessProgressWindow>(mInternals->mUi);
	mInternals->mAudioRapidConvertImportProgressAudioSheet =
	    std::make_unique<AudioRapidConvertImportProgressSheet>(mInternals->mUi);
	// Every view has moved into its window.
	mInternals->mInterfaceFileRoot.reset();

	AudioRapidConvertSettingsWindow* settingsWindow = mInternals->mAudioRapidConvertSettingsWindow.get();
	connect(settingsWindow->processButton(), &QPushButton::clicked, this, [this] { settingsGo(); });
	connect(settingsWindow->cancelButton(), &QPushButton::clicked, this, [this] { settingsCancel(); });
	// A title-bar close of the settings window counts as Cancel.
	settingsWindow->setCloseProc([this] { settingsCancel(); });

	AudioRapidConvertImportProgressSheet* sheet = mInternals->mAudioRapidConvertImportProgressAudioSheet.get();
	connect(sheet->pauseButton(), &QPushButton::clicked, this, [this] { importPause(); });
	connect(sheet->resumeButton(), &QPushButton::clicked, this, [this] { importResume(); });
	connect(sheet->stopButton(), &QPushButton::clicked, this, [this] { importStop(); });
	// Closing the sheet counts as Stop.
	sheet->setCloseProc([this] { importStop(); });

	AudioRapidConvertProcessProgressWindow* progressWindow = mInternals->mAudioRapidConvertProcessProgressWindow.get();
	QToolButton* triangle = progressWindow->detailsDisclosureTriangle();
	// The triangle is captured so the handler can read its checked state after the click.
	connect(triangle, &QToolButton::clicked, this, [this, triangle] { processToggleDetails(*triangle); });
	connect(progressWindow->pauseButton(), &QPushButton::clicked, this, [this] { processPause(); });
	connect(progressWindow->resumeButton(), &QPushButton::clicked, this, [this] { processResume(); });
	connect(progressWindow->stopButton(), &QPushButton::clicked, this, [this] { processStop(); });
	// Closing the window from its title bar ends the job as Stop does; the
	// job would otherwise go on with no window to follow or stop it.
	progressWindow->setCloseProc([this] {
		// While importing, the sheet covers the progress window and the importer is what must
		// stop.
		if (mInternals->mPhase == AudioRapidConvertWindowControllerInternals::EPhase::kImporting)
			importStop();
		else
			processStop();
	});
}

// Only the first call acts; later calls, and calls after finishWithSettingsProblem, return here.
void AudioRapidConvertWindowController::start() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kCreated)
		return;
	loadWindow();
	// With presentSettingsToUser false, the import starts without showing the settings.
	if (!mInternals->mPresentSettingsToUser) {
		startImport();
		return;
	}
	mInternals->mPhase = AudioRapidConvertWindowControllerInternals::EPhase::kSettings;
	AudioRapidConvertSettingsWindow* settingsWindow = mInternals->mAudioRapidConvertSettingsWindow.get();
	settingsWindow->setupWithMediaAssetProcessSettings(mInternals->mMediaAssetProcessorSettings);
	sCenterWindow(*settingsWindow);
	settingsWindow->show();
	settingsWindow->raise();
	settingsWindow->activateWindow();
}

// Acts only in kCreated. Moving to kSettings keeps a later start from running while the alert
// shows, and settingsGo stays unreachable because the settings window never shows.
void AudioRapidConvertWindowController::finishWithSettingsProblem(const QString& infoTextKey,
                                                                  const QList<SAlertTextReplacement>& replacements) {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kCreated)
		return;
	mInternals->mPhase = AudioRapidConvertWindowControllerInternals::EPhase::kSettings;
	QString text = HVStringsTable::get(kStringsTable).localizedString(infoTextKey);
	// For the log, each replacement is applied to the whole text in list order; the alert is given
	// the key and the replacements itself.
	for (const SAlertTextReplacement& replacement : replacements)
		text.replace(replacement.mToBeReplacedString, replacement.mReplacementString);
	sLogError(CString("AudioRapidConvertWindowController - rapid convert not started: ") + sCString(text));
	// The alert's answer may come after the controller is gone; the guarded pointer is then null
	// and nothing runs.
	QPointer<AudioRapidConvertWindowController> controller(this);
	showWindowModalAlertStyleWithStringsTable(
	    kAlertStyleCritical, kStringsTable, QStringLiteral("badSettingsMessageText"), infoTextKey,
	    QStringLiteral("badSettingsButtonTitles"), QString(), replacements, nullptr, [controller](SInt32, bool) {
		    if (controller != nullptr)
			    controller->finish();
	    });
}

void AudioRapidConvertWindowController::settingsGo() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kSettings)
		return;
	// Hidden before the import starts, so the settings window's close procedure will not cancel.
	mInternals->mAudioRapidConvertSettingsWindow->hide();
	startImport();
}

void AudioRapidConvertWindowController::settingsCancel() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kSettings)
		return;
	mInternals->mAudioRapidConvertSettingsWindow->hide();
	finish();
}

void AudioRapidConvertWindowController::startImport() {
	using EPhase = AudioRapidConvertWindowControllerInternals::EPhase;
	// Accepted both directly from start and after the settings window; any later phase returns.
	if ((mInternals->mPhase != EPhase::kCreated) && (mInternals->mPhase != EPhase::kSettings))
		return;
	loadWindow();
	mInternals->mPhase = EPhase::kImporting;
	(void)mInternals->mMediaAssetImporter.start();
	// Without queued work the importer ends at once, and with nothing to
	// process so does the job: there is nothing to show then.
	if (mInternals->mPhase == EPhase::kFinished)
		return;

	AudioRapidConvertProcessProgressWindow* progressWindow = mInternals->mAudioRapidConvertProcessProgressWindow.get();
	// The record is read as the settings window left it.
	progressWindow->setupWithMediaAssetProcessSettings(mInternals->mMediaAssetProcessorSettings);
	sCenterWindow(*progressWindow);
	mInternals->mWindow = progressWindow;
	progressWindow->show();
	progressWindow->raise();
	progressWindow->activateWindow();
	// Checked again: if the phase has left kImporting by now, the import has already ended and no
	// sheet is begun.
	if (mInternals->mPhase != EPhase::kImporting)
		return;

	mInternals->mActiveImportProgressSheet = mInternals->mAudioRapidConvertImportProgressAudioSheet.get();
	mInternals->mActiveImportProgressSheet->setupUI();
	mInternals->mActiveImportProgressSheet->beginSheet(*progressWindow);
}

// Only custom-class events count; the class is the upper 32 bits of the event's ID.
UInt64 AudioRapidConvertWindowController::handleEvent(CEvent* event) {
	using EPhase = AudioRapidConvertWindowControllerInternals::EPhase;
	if ((event == nullptr) || ((event->getID() >> 32) != kEventClassCustom))
		return kEventNotHandledError;
	switch (event->getKind()) {
	// Progress that arrives before the sheet is set is dropped but still counted as handled.
	case CMediaAssetImporter::kProgressEventKind: {
		AudioRapidConvertImportProgressSheet* sheet = mInternals->mActiveImportProgressSheet;
		if (sheet == nullptr)
			return 0;
		// An event that carries an asset updates the sheet from that asset; otherwise it updates
		// from the event alone.
		auto* asset = event->hasParameter(CMediaAssetImporter::kAssetParameter)
		                  ? static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetImporter::kAssetParameter))
		                  : nullptr;
		if (asset != nullptr)
			sheet->updateUIFromMediaAsset(*asset, *event);
		else
			sheet->updateUIFromEvent(*event);
		return 0;
	}
	case CMediaAssetImporter::kFinishedEventKind: {
		// A late or repeated end of import, for example after Stop, is ignored.
		if (mInternals->mPhase != EPhase::kImporting)
			return 0;
		if (mInternals->mActiveImportProgressSheet != nullptr)
			mInternals->mActiveImportProgressSheet->endSheet();
		// Every asset of every library, in the order the libraries were added.
		CMediaAssetArray assets;
		for (CMediaAssetLibrary* library : mInternals->mLibraryArray) {
			for (CMediaAsset* asset : library->getAllMediaAssets())
				assets.add(asset);
		}
		// Set before the processor starts, so a finished event sent during start is accepted and
		// finishes the job.
		mInternals->mPhase = EPhase::kProcessing;
		// The processor reads the settings through this address, which is why the record is
		// declared before the engines.
		mInternals->mMediaAssetProcessor.setup(
		    makeMediaAssetProcessorUIInfo(nullptr, mInternals->mAudioRapidConvertProcessProgressWindow.get()),
		    mInternals->mEventHandlerBridge.get(), &mInternals->mMediaAssetProcessorSettings, assets,
		    CHVMetadataRegistry::getSharedMetadataRegistry());
		UInt64 error = mInternals->mMediaAssetProcessor.start();
		// If start fails, the error is reported and the job ends as if it had finished.
		if (error != 0) {
			CReportError(error, CString("starting the rapid convert's processor"));
			mInternals->mAudioRapidConvertProcessProgressWindow->hide();
			finish();
		}
		return 0;
	}
	case CMediaAssetProcessor::kStartedEventKind: {
		// The start text is optional; without it the message stays as it was.
		const auto* text =
		    event->hasParameter(CMediaAssetProcessor::kStartTextParameter)
		        ? static_cast<const CString*>(event->getObjectParameter(CMediaAssetProcessor::kStartTextParameter))
		        : nullptr;
		if (text != nullptr)
			mInternals->mAudioRapidConvertProcessProgressWindow->updateProcessingMessage(*text);
		return 0;
	}
	case CMediaAssetProcessor::kProgressEventKind:
		// Forwarded in any phase; the window only displays.
		mInternals->mAudioRapidConvertProcessProgressWindow->updateUIFromEvent(*event);
		return 0;
	case CMediaAssetProcessor::kFinishedEventKind:
		// Only the end of a running process finishes the job; a late one after Stop is ignored.
		if (mInternals->mPhase != EPhase::kProcessing)
			return 0;
		mInternals->mAudioRapidConvertProcessProgressWindow->hide();
		finish();
		return 0;
	default:
		return kEventNotHandledError;
	}
}

void AudioRapidConvertWindowController::importPause() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kImporting)
		return;
	// The sheet swaps its pause and resume buttons only after the engine has been told.
	mInternals->mMediaAssetImporter.pause();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->importerDidPause();
}

void AudioRapidConvertWindowController::importResume() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kImporting)
		return;
	mInternals->mMediaAssetImporter.resume();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->importerDidResume();
}

void AudioRapidConvertWindowController::importStop() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kImporting)
		return;
	// Only paused: destroying the controller ends the import.
	mInternals->mMediaAssetImporter.pause();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->endSheet();
	// The progress window was shown under the sheet, so it is hidden too.
	mInternals->mAudioRapidConvertProcessProgressWindow->hide();
	finish();
}

void AudioRapidConvertWindowController::processToggleDetails(const QAbstractButton& sender) {
	if (mInternals->mAudioRapidConvertProcessProgressWindow == nullptr)
		return;
	// Checked opens the pane and adds kDetailsHeight; unchecked subtracts it, so the window grows
	// and shrinks by 240 pixels per click.
	double delta = sender.isChecked() ? AudioRapidConvertProcessProgressWindow::kDetailsHeight
	                                  : -AudioRapidConvertProcessProgressWindow::kDetailsHeight;
	offsetHeight(*mInternals->mAudioRapidConvertProcessProgressWindow, delta, true, true);
}

void AudioRapidConvertWindowController::processPause() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kProcessing)
		return;
	mInternals->mMediaAssetProcessor.pause();
	mInternals->mAudioRapidConvertProcessProgressWindow->processorDidPause();
}

void AudioRapidConvertWindowController::processResume() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kProcessing)
		return;
	mInternals->mMediaAssetProcessor.resume();
	mInternals->mAudioRapidConvertProcessProgressWindow->processorDidResume();
}

void AudioRapidConvertWindowController::processStop() {
	if (mInternals->mPhase != AudioRapidConvertWindowControllerInternals::EPhase::kProcessing)
		return;
	// Only paused: destroying the controller ends the run and removes its
	// unfinished outputs.
	mInternals->mMediaAssetProcessor.pause();
	// Unlike importStop, this also hides alerts open on the window.
	sHideWindowAndItsSheets(*mInternals->mAudioRapidConvertProcessProgressWindow);
	finish();
}

bool AudioRapidConvertWindowController::isFinished() const {
	return mInternals->mPhase == AudioRapidConvertWindowControllerInternals::EPhase::kFinished;
}

HVWindow* AudioRapidConvertWindowController::window() const {
	// Null until startImport shows the progress window; stays set after that.
	return mInternals->mWindow;
}

AudioRapidConvertSettingsWindow* AudioRapidConvertWindowController::audioRapidConvertSettingsWindow() {
	// These accessors load the windows on first use, so they never return null.
	loadWindow();
	return mInternals->mAudioRapidConvertSettingsWindow.get();
}

AudioRapidConvertProcessProgressWindow* AudioRapidConvertWindowController::audioRapidConvertProcessProgressWindow() {
	loadWindow();
	return mInternals->mAudioRapidConvertProcessProgressWindow.get();
}

AudioRapidConvertImportProgressSheet* AudioRapidConvertWindowController::audioRapidConvertImportProgressAudioSheet() {
	loadWindow();
	return mInternals->mAudioRapidConvertImportProgressAudioSheet.get();
}

const TPtrArray<CMediaAssetLibrary*>& AudioRapidConvertWindowController::libraries() const {
	return mInternals->mLibraryArray;
}

CMediaAssetImporter& AudioRapidConvertWindowController::mediaAssetImporter() {
	return mInternals->mMediaAssetImporter;
}

CMediaAssetProcessor& AudioRapidConvertWindowController::mediaAssetProcessor() {
	return mInternals->mMediaAssetProcessor;
}

// Runs once. The phase is set before the delegate is told, so a second call, from the delegate or
// elsewhere, returns at once.
void AudioRapidConvertWindowController::finish() {
	if (mInternals->mPhase == AudioRapidConvertWindowControllerInternals::EPhase::kFinished)
		return;
	mInternals->mPhase = AudioRapidConvertWindowControllerInternals::EPhase::kFinished;
	if (mInternals->mDelegate != nullptr)
		mInternals->mDelegate->audioRapidConvertWindowControllerFinished(*this);
}
