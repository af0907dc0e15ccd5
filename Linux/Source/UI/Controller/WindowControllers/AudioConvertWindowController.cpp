#include "AudioConvertWindowController.h"
#include "ui_AudioConvertWindowController.h"

#include "AlertAdditions.h"
#include "AudioConvertAudioVideoImportProgressSheet.h"
#include "AudioConvertWindowResources.h"
#include "CAudioConvertSession.h"
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandlerBridge.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetAnalyzer.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMetadataItemViewInfos.h"
#include "CMetadataRegistry.h"
#include "CTimeInfo.h"
#include "CURLX.h"
#include "ColorView.h"
#include "HVContentView.h"
#include "HVResponder.h"
#include "HVSplitSubview.h"
#include "HVStringsTable.h"
#include "HVTabView.h"
#include "HVWaveformEditButton.h"
#include "HVWindow.h"
#include "MediaAssetPlayerAnalysisProgressWindow.h"
#include "MediaAssetPlayerUI.h"
#include "MediaAssetProcessorProgressWindow.h"
#include "MediaAssetProcessorRunReport.h"
#include "MenuItemAdditions.h"
#include "PanelFolders.h"
#include "QtStrings.h"
#include "Status.h"
#include "StatusView.h"
#include "StepRecorder.h"
#include "TabViewAdditions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace {

const QString kStringsTable = QStringLiteral("AudioConvertWindow");

// Turns a window's close requests (its close box) into a call of the
// procedure; the window stays open.
class SCloseRequestFilter : public QObject {
public:
	SCloseRequestFilter(QObject* parent, std::function<void()> proc) : QObject(parent), mProc(std::move(proc)) {}

protected:
	bool eventFilter(QObject* watched, QEvent* event) override {
		if (event->type() != QEvent::Close)
			return QObject::eventFilter(watched, event);
		event->ignore();
		// Not from inside the close: the procedure may show an alert.
		QMetaObject::invokeMethod(
		    this, [this] { mProc(); }, Qt::QueuedConnection);
		return true;
	}

private:
	std::function<void()> mProc;
};

// Pane limits of the split view.
constexpr int kTopPaneMinimumHeight = 145;
constexpr int kMiddlePaneMinimumHeight = 50;
// The tab view's height in the window's layout.
constexpr int kBottomPaneInitialHeight = 330;

// Grey of the status line's background.
constexpr Float32 kStatusBackgroundGrey = 0.664f;

// An import reports every file it reads, many a second: the sheet shows the
// latest of them at most once a frame of the display (some 25 a second), so
// that the window draws frames, not files.
constexpr qint64 kImportSheetIntervalMilliseconds = 40;
// A finished library's assets reach the browser at most this often during an
// import. Each addition sorts the whole list again: adding library by
// library made an import of thousands of folders cost the square of their
// number.
constexpr qint64 kBrowserAdditionIntervalMilliseconds = 100;
// ... and never take more than a fifth of the import's time: the pause
// between two additions is at least this many times the last one's cost.
constexpr qint64 kBrowserAdditionCostFactor = 4;

// The sort orders of the browser.
constexpr UInt32 kSortOrderAscending = 1;

// Where the tab "process" is displayed in older documents' numeric key.
constexpr UInt32 kLegacyProcessTabIndex = 3;

// A protected track cannot be opened in an editor.
constexpr OSType kProtectedCodecTypeID = sFourCharCode("drms");

// The first character of Backspace, Delete and the forward-delete key.
constexpr char16_t kBackspaceCharacter = 8;
constexpr char16_t kDeleteCharacter = 127;

// The sort columns of older documents, by their stored codes.
struct SLegacySortCode {
	OSType mStored;
	OSType mItemID;
};
constexpr SLegacySortCode kLegacySortCodes[] = {
    {sFourCharCode("   0"), sFourCharCode("ARte")}, {sFourCharCode("   1"), sFourCharCode("AChn")},
    {sFourCharCode("   2"), sFourCharCode("ABts")}, {sFourCharCode("   3"), sFourCharCode("Dura")},
    {sFourCharCode("   4"), sFourCharCode("BtRt")}, {sFourCharCode("   5"), sFourCharCode("FlTy")},
    {sFourCharCode("   6"), sFourCharCode("ACdc")}, {sFourCharCode("   B"), sFourCharCode("FlNm")},
    {sFourCharCode("   V"), sFourCharCode("APek")}, {sFourCharCode("   W"), sFourCharCode("ARMS")},
};

OSType sReplaceLegacySortCode(OSType sortType) {
	for (const SLegacySortCode& code : kLegacySortCodes)
		if (code.mStored == sortType)
			return code.mItemID;
	return sortType;
}

const HVStringsTable& sStrings() {
	return HVStringsTable::get(kStringsTable);
}

QString sLocalized(const char* key) {
	return sStrings().localizedString(QString::fromLatin1(key));
}

// The broadcasts that the window follows.
const UInt64 kBroadcastIDs[] = {sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind),
                                sMakeEventID(kEventClassCustom, sFourCharCode("ACSa"))};

// An asset whose files are all present and which has at least one.
bool sHasFilesPresent(const CMediaAsset& asset) {
	return (asset.getAvailability() == CMediaAsset::kAvailabilityAvailable) && (asset.getFileMediaInfoCount() > 0);
}

// A folder that is set and exists (an unset one is not asked, which would
// report a URL error).
bool sFolderExists(const CFolderX& folder) {
	return (folder.getURL().getCFURLRef() != nullptr) && !folder.getURL().isUnknownPath() && folder.exists();
}

// The first value of the keys that is not 0.
UInt32 sFirstNonZeroUInt32(const CDictionaryX& dictionary, const CString& key, const CString& fallbackKey,
                           UInt32 fallbackValue) {
	UInt32 value = dictionary.getUInt32(key, 0);
	if (value == 0)
		value = dictionary.getUInt32(fallbackKey, 0);
	return (value != 0) ? value : fallbackValue;
}

// An open panel that chooses files and folders alike: Choose takes the
// selected folders instead of opening them (a double click still opens one).
class SFilesAndFoldersPanel : public QFileDialog {
public:
	using QFileDialog::QFileDialog;

	const QStringList& chosenPaths() const { return mChosenPaths; }

	void accept() override {
		QStringList paths = selectedFiles();
		bool allExist = !paths.isEmpty();
		for (const QString& path : paths)
			allExist = allExist && QFileInfo::exists(path);
		if (!allExist) {
			QFileDialog::accept();
			return;
		}
		mChosenPaths = paths;
		QDialog::accept();
	}

protected:
	void showEvent(QShowEvent* event) override {
		QFileDialog::showEvent(event);
		if (auto* nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); nameField != nullptr)
			nameField->installEventFilter(this);
	}

	// A folder's path typed into the name field and confirmed with Return
	// opens that folder, as the desktop's panels do, instead of taking the
	// whole folder; Choose takes it.
	bool eventFilter(QObject* watched, QEvent* event) override {
		auto* nameField = qobject_cast<QLineEdit*>(watched);
		if ((nameField == nullptr) || (event->type() != QEvent::KeyPress))
			return QFileDialog::eventFilter(watched, event);
		auto* key = static_cast<QKeyEvent*>(event);
		bool isReturn = (key->key() == Qt::Key_Return) || (key->key() == Qt::Key_Enter);
		QString typed = nameField->text();
		if (!isReturn || typed.isEmpty() || typed.startsWith(QLatin1Char('"')))
			return QFileDialog::eventFilter(watched, event);
		if (typed.startsWith(QLatin1String("~/")) || (typed == QLatin1String("~")))
			typed = QDir::homePath() + typed.mid(1);
		QFileInfo folder(QDir(directory()).absoluteFilePath(typed));
		if (!folder.isDir())
			return QFileDialog::eventFilter(watched, event);
		setDirectory(folder.absoluteFilePath());
		nameField->clear();
		// The panel selected the folder's entry as its name was typed; that
		// selection is no choice in the folder now shown.
		for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
			if (view->selectionModel() != nullptr)
				view->selectionModel()->clearSelection();
		return true;
	}

private:
	QStringList mChosenPaths;
};

// Keeps the controller in the window's keyboard input chain.
class SKeyboardInputHandler : public HVResponder {
public:
	explicit SKeyboardInputHandler(AudioConvertWindowController& controller)
	    : HVResponder(&controller), mController(controller) {}

	void keyDown(QKeyEvent& event) override { mController.keyDown(event); }
	void passOn(QKeyEvent& event) { HVResponder::keyDown(event); }

private:
	AudioConvertWindowController& mController;
};

} // namespace

const SFloat32Pref AudioConvertWindowController::kWindowXPref("convertWindowX", NAN);
const SFloat32Pref AudioConvertWindowController::kWindowYPref("convertWindowY", NAN);
const SFloat32Pref AudioConvertWindowController::kWindowWidthPref("convertWindowWidth", 0.0f);
const SFloat32Pref AudioConvertWindowController::kWindowHeightPref("convertWindowHeight", 0.0f);
const SFloat32Pref AudioConvertWindowController::kHSeparatorPosPref("convertWindowHSeparatorPos", NAN);
const SFloat32Pref AudioConvertWindowController::kHSeparatorOpenedPosPref("convertWindowHSeparatorOpenedPos", NAN);
const SPref AudioConvertWindowController::kDisplayedColumnsPref("convertDisplayedColumns");
const SUInt32Pref AudioConvertWindowController::kSortTypePref("convertSortType", 0);
const SUInt32Pref AudioConvertWindowController::kSortOrderPref("convertSortOrder", kSortOrderAscending);

const CString AudioConvertWindowController::kSortPropertyKey("mediaFileBrowserSortProperty");
const CString AudioConvertWindowController::kSortOrderKey("mediaFileBrowserSortOrder");
const CString AudioConvertWindowController::kExpandedItemsKey("mediaFileBrowserExpandedItems2");
const CString AudioConvertWindowController::kSelectedKey("mediaFileBrowserSelected");
const CString AudioConvertWindowController::kTabSelectedKey("infoProcessingTabSelected");
const CString AudioConvertWindowController::kMediaInfoViewSettingsKey("mediaInfoViewSettings");
const CString AudioConvertWindowController::kProcessSettingsViewSettingsKey("proConvertSettingsViewSettings");
const CString AudioConvertWindowController::kLegacySortPropertyKey("File Data Browser Sort Property");
const CString AudioConvertWindowController::kLegacySortOrderKey("File Data Browser Sort Order");
const CString AudioConvertWindowController::kLegacyExpandedItemsKey("mediaFileBrowserExpandedItems");
const CString AudioConvertWindowController::kLegacySelectedKey("File List Selected");
const CString AudioConvertWindowController::kLegacyTabDisplayedKey("infoProcessingTabDisplayed");
const CString AudioConvertWindowController::kOlderTabDisplayedKey("Info Processing Tab Displayed");

const QString AudioConvertWindowController::kAssetInfoTab = QStringLiteral("assetInfo");
const QString AudioConvertWindowController::kVideoPreviewTab = QStringLiteral("videoPreview");
const QString AudioConvertWindowController::kProcessTab = QStringLiteral("process");

const QByteArray AudioConvertWindowController::kProcessAction("process");
const QByteArray AudioConvertWindowController::kImportFilesFoldersAction("importFilesFolders");
const QByteArray AudioConvertWindowController::kRemoveAssetsFromSessionAction("removeAssetsFromSession");
const QByteArray AudioConvertWindowController::kRevealInFinderAction("revealInFinder");
const QByteArray AudioConvertWindowController::kExportAssetListAsCSVAction("exportAssetListAsCSV");
const QByteArray AudioConvertWindowController::kOpenInWaveformEditorAction("openInWaveformEditor");
const QByteArray AudioConvertWindowController::kImportMetadataAction("importMetadata");

struct AudioConvertWindowControllerInternals {
	Ui::AudioConvertWindowController mUi;
	QPointer<Status> mStatus;
	UInt32 mImportingAssetsAddedCount = 0;

	QPointer<HVSplitSubview> mTopSplitSubview;
	std::unique_ptr<HVSplitSubview> mMiddleSplitSubview;
	QPointer<HVSplitSubview> mBottomSplitSubview;
	Float64 mBottomSplitSubviewInitialDimension = 0.0;
	// The bottom pane's height that the user chose, else its full height: a
	// window made too small for it squeezes the pane, and gives this height
	// back as it grows again.
	int mBottomSplitSubviewChosenDimension = 0;

	// Keeps the height that the user chose for the bottom pane (0:
	// collapsed), for this window and the ones opened later.
	void storeBottomSplitSubviewDimension(Float32 height) {
		(void)CPreferences::set(AudioConvertWindowController::kHSeparatorPosPref, height);
		if (height > 0.0f) {
			(void)CPreferences::set(AudioConvertWindowController::kHSeparatorOpenedPosPref, height);
			mBottomSplitSubviewChosenDimension = int(std::lround(height));
		}
	}

	std::unique_ptr<MediaInfosViewController> mMediaInfosViewController;
	std::unique_ptr<MediaAssetProcessSettingsViewController> mMediaAssetProcessSettingsViewController;
	std::unique_ptr<MediaAssetAudioWaveformViewController> mMediaAssetAudioWaveformViewController;
	QPointer<PlaybackControlsUIHelper> mPlaybackControlsUIHelper;
	// Where the player's questions go; outlives the playback controls.
	SMediaAssetPlayerUIObjects mPlayerUIObjects;
	QPointer<SKeyboardInputHandler> mKeyboardInputHandler;

	QPointer<AudioConvertAudioVideoImportProgressSheet> mAudioConvertAudioImportProgressSheet;
	QPointer<AudioConvertAudioVideoImportProgressSheet> mActiveImportProgressSheet;
	QPointer<MediaAssetProcessorProgressWindow> mMediaAssetProcessorProgressWindow;
	QPointer<MediaAssetPlayerAnalysisProgressWindow> mMediaAssetPlayerAnalysisProgressWindow;

	QPointer<QMenuBar> mMenuBar;
	// The sheet attached with attachSheet, and the parts of the window it
	// disabled.
	QPointer<QWidget> mAttachedSheet;
	std::vector<QPointer<QWidget>> mDisabledBySheet;
	QPointer<QMenu> mMediaAssetsOutlineViewNormalContextualMenu;
	QList<QPointer<QMenu>> mValidatedMenus;

	// The import's progress not yet shown by the sheet: the latest asset (or
	// the importer's text) and file count.
	QTimer* mImportSheetTimer = nullptr;
	QElapsedTimer mImportSheetUpdated;
	bool mImportSheetUpdatePending = false;
	CMediaAsset* mPendingImportAsset = nullptr;
	CString mPendingImportText;
	UInt32 mPendingImportFileCount = 0;

	// Assets of finished libraries on their way to the browser (borrowed),
	// in the order of the libraries.
	QTimer* mBrowserAdditionTimer = nullptr;
	CMediaAssetArray mPendingBrowserAssets;
	QSet<const CMediaAsset*> mPendingBrowserAssetSet;
	QElapsedTimer mBrowserAdded;
	qint64 mBrowserAdditionMilliseconds = 0;

	// When the import under way started, for its line in the log.
	QElapsedTimer mImportStarted;

	void showPendingImportProgress();
	void addPendingAssetsToBrowser(HVMediaAssetsOutlineView& browser);
	void scheduleBrowserAddition();
	// Forgets the pending progress and additions that name the assets.
	void forgetPendingAssets(const CMediaAssetArray& assets);
};

void AudioConvertWindowControllerInternals::showPendingImportProgress() {
	mImportSheetTimer->stop();
	if (!mImportSheetUpdatePending || (mActiveImportProgressSheet == nullptr))
		return;
	mImportSheetUpdatePending = false;
	mImportSheetUpdated.start();
	CEvent event(kEventClassCustom, CMediaAssetImporter::kProgressEventKind);
	event.setParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(UInt32),
	                   &mPendingImportFileCount);
	if (mPendingImportAsset != nullptr) {
		event.setObjectParameter(CMediaAssetImporter::kAssetParameter, mPendingImportAsset);
		mActiveImportProgressSheet->updateUIFromMediaAssetEvent(*mPendingImportAsset, event);
	} else {
		event.setObjectParameter(CMediaAssetImporter::kStatusTextParameter, &mPendingImportText);
		mActiveImportProgressSheet->updateUIFromEvent(event);
	}
}

void AudioConvertWindowControllerInternals::addPendingAssetsToBrowser(HVMediaAssetsOutlineView& browser) {
	mBrowserAdditionTimer->stop();
	if (mPendingBrowserAssets.getCount() == 0)
		return;
	CMediaAssetArray assets;
	for (CMediaAsset* asset : mPendingBrowserAssets)
		assets.add(asset);
	mPendingBrowserAssets = CMediaAssetArray();
	mPendingBrowserAssetSet.clear();
	QElapsedTimer cost;
	cost.start();
	browser.addMediaAssets(assets);
	mBrowserAdditionMilliseconds = cost.elapsed();
	mBrowserAdded.start();
}

void AudioConvertWindowControllerInternals::scheduleBrowserAddition() {
	if (mBrowserAdditionTimer->isActive())
		return;
	qint64 pause =
	    std::max(kBrowserAdditionIntervalMilliseconds, kBrowserAdditionCostFactor * mBrowserAdditionMilliseconds);
	qint64 since = mBrowserAdded.isValid() ? mBrowserAdded.elapsed() : pause;
	mBrowserAdditionTimer->start(int(std::clamp<qint64>(pause - since, 0, pause)));
}

void AudioConvertWindowControllerInternals::forgetPendingAssets(const CMediaAssetArray& assets) {
	QSet<const CMediaAsset*> gone;
	for (CMediaAsset* asset : assets)
		gone.insert(asset);
	if (gone.contains(mPendingImportAsset)) {
		mPendingImportAsset = nullptr;
		mImportSheetUpdatePending = false;
	}
	CMediaAssetArray kept;
	for (CMediaAsset* asset : mPendingBrowserAssets)
		if (!gone.contains(asset))
			kept.add(asset);
		else
			mPendingBrowserAssetSet.remove(asset);
	mPendingBrowserAssets = kept;
}

std::unique_ptr<AudioConvertWindowController>
AudioConvertWindowController::audioConvertWindowControllerWithWindowNibName(const QString& windowNibName,
                                                                            CAudioConvertSession* session,
                                                                            UInt64& outReadSessionFromFileError) {
	return std::make_unique<AudioConvertWindowController>(windowNibName, session, outReadSessionFromFileError);
}

AudioConvertWindowController::AudioConvertWindowController(const QString&, CAudioConvertSession* session,
                                                           UInt64& outReadSessionFromFileError)
    : SessionWindowController(new HVWindow, session, outReadSessionFromFileError, kWindowXPref, kWindowYPref,
                              kWindowWidthPref, kWindowHeightPref),
      mInternals(new AudioConvertWindowControllerInternals) {
	sRegisterAudioConvertWindowResources();
	setUp();
}

AudioConvertWindowController::~AudioConvertWindowController() {
	unregisterEventHandlerForEventClassAndKinds(kBroadcastIDs, UInt32(std::size(kBroadcastIDs)), eventHandlerBridge());
	if (window() != nullptr)
		window()->removeEventFilter(this);
	// The views let go of the session's assets before the session goes with
	// the base class.
	if (mInternals->mPlaybackControlsUIHelper != nullptr) {
		mInternals->mPlaybackControlsUIHelper->setListener(nullptr);
		mInternals->mPlaybackControlsUIHelper->stop();
		mInternals->mPlaybackControlsUIHelper->setMediaAssets(CMediaAssetArray());
		// Before the window: the controls watch their buttons, which go with
		// the window.
		delete mInternals->mPlaybackControlsUIHelper;
	}
	if (HVMediaAssetsOutlineView* browser = mediaAssetsOutlineView(); browser != nullptr) {
		browser->setListener(nullptr);
		browser->setMediaAssets(CMediaAssetArray());
	}
	if (mInternals->mMediaInfosViewController != nullptr) {
		mInternals->mMediaInfosViewController->setListener(nullptr);
		mInternals->mMediaInfosViewController->setMediaInfos(CMediaInfoArray());
	}
	if (mInternals->mMediaAssetProcessSettingsViewController != nullptr)
		mInternals->mMediaAssetProcessSettingsViewController->setListener(nullptr);
	delete mInternals;
}

void AudioConvertWindowController::setUp() {
	QElapsedTimer setUpTime;
	setUpTime.start();
	Ui::AudioConvertWindowController& ui = mInternals->mUi;
	HVWindow* theWindow = window();
	ui.setupUi(theWindow->contentView());
	theWindow->awakeFromInterfaceFile();

	// 1. Status, view state, registry.
	mInternals->mStatus = Status::status(this);
	CAudioConvertSession* theSession = audioConvertSession();
	CDictionaryX viewState = theSession->getViewState();
	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();

	// 2. Panes: the browser above the tab view, one divider between them;
	// the middle pane is taken out.
	HVSplitView* theSplitView = ui.splitView;
	theSplitView->setHorizontal(true);
	mInternals->mTopSplitSubview = theSplitView->subviewAtPosition(0);
	HVSplitSubview* middle = theSplitView->subviewAtPosition(1);
	mInternals->mBottomSplitSubview = theSplitView->subviewAtPosition(2);
	mInternals->mTopSplitSubview->setMinDimension(kTopPaneMinimumHeight);
	middle->setMinDimension(kMiddlePaneMinimumHeight);
	middle->setCanCollapse(true);
	mInternals->mBottomSplitSubview->setCanCollapse(true);
	theSplitView->removeSubview(middle);
	middle->hide();
	mInternals->mMiddleSplitSubview.reset(middle);

	// 3. The browser.
	HVMediaAssetsOutlineView* browser = ui.mediaAssetsOutlineView;
	browser->setOptions(0);
	browser->setSortTypePref(kSortTypePref);
	browser->setSortOrderPref(kSortOrderPref);
	OSType sortType = sReplaceLegacySortCode(sFirstNonZeroUInt32(viewState, kSortPropertyKey, kLegacySortPropertyKey,
	                                                             CPreferences::getUInt32(kSortTypePref)));
	UInt32 sortOrder =
	    sFirstNonZeroUInt32(viewState, kSortOrderKey, kLegacySortOrderKey, CPreferences::getUInt32(kSortOrderPref));
	browser->setupWithMetadataItemViewInfos(getConvertColumnSettingsViewInfos(), *registry, kDisplayedColumnsPref,
	                                        sortType, sortOrder);

	// 4. The session's assets, library by library, in one addition: an
	// addition per library sorted every row again for each, and a document
	// of thousands of libraries took minutes to open.
	CMediaAssetArray sessionAssets;
	for (CMediaAssetLibrary* library : theSession->getMediaAssetLibraries())
		for (CMediaAsset* asset : library->getAllMediaAssets())
			sessionAssets.add(asset);
	browser->addMediaAssets(sessionAssets);

	// 5. Expanded rows and selection.
	browser->setMediaAssetsOpenedAsContainersArray(viewState.getArray(kExpandedItemsKey));
	browser->setMediaAssetsOpenedAsContainersArray(viewState.getArray(kLegacyExpandedItemsKey));
	browser->setSelectedMediaInfosArray(viewState.getArray(kSelectedKey));
	browser->setSelectedMediaInfosArray(viewState.getArray(kLegacySelectedKey));

	// 6. Menus, the contextual menu, the browser takes the keys.
	setUpMenus();
	browser->setContextualMenu(mInternals->mMediaAssetsOutlineViewNormalContextualMenu);
	browser->setFocus();

	// 7. No waveform editor to open assets in.
	ui.waveformEditButton->hide();
	connect(ui.waveformEditButton, &QAbstractButton::clicked, this, [this] { openInWaveformEditor(); });

	// 8. Tabs.
	HVTabView* theTabView = ui.tabView;
	theTabView->setMaximumY(theTabView->frame().y());
	theTabView->setMinimumHeight(theTabView->frame().height());
	if (QWidget* processTab = tabViewItemForIdentifier(*theTabView, kProcessTab); processTab != nullptr)
		theTabView->setTabText(theTabView->indexOf(processTab), sLocalized("convertTabTitle"));
	removeTabViewItemWithIdentifier(*theTabView, kVideoPreviewTab);
	QString selectedTab = kAssetInfoTab;
	if (viewState.containsKey(kTabSelectedKey)) {
		QString stored = sQString(viewState.getString(kTabSelectedKey));
		selectedTab = ((stored == kAssetInfoTab) || (stored == kVideoPreviewTab)) ? kAssetInfoTab : kProcessTab;
	} else if (viewState.containsKey(kLegacyTabDisplayedKey) || viewState.containsKey(kOlderTabDisplayedKey)) {
		const CString& key =
		    viewState.containsKey(kLegacyTabDisplayedKey) ? kLegacyTabDisplayedKey : kOlderTabDisplayedKey;
		selectedTab = (viewState.getUInt32(key, 0) == kLegacyProcessTabIndex) ? kProcessTab : kAssetInfoTab;
	}
	if (QWidget* page = tabViewItemForIdentifier(*theTabView, selectedTab); page != nullptr)
		theTabView->setCurrentWidget(page);
	connect(theTabView, &QTabWidget::currentChanged, this, [this](int) { setSessionNeedsSave(); });

	// 9. The information panel.
	mInternals->mMediaInfosViewController = std::make_unique<MediaInfosViewController>();
	MediaInfosViewController& infos = *mInternals->mMediaInfosViewController;
	infos.setupWithHVMetadataRegistryMetadataFamiliesDisplayOptions(
	    registry, registry->getFamilies(kMetadataFamilyKindTag, kMetadataRegistryFlagSortByName), 1);
	ui.mediaInfosParentView->setLayout(new QVBoxLayout);
	ui.mediaInfosParentView->layout()->setContentsMargins(0, 0, 0, 0);
	ui.mediaInfosParentView->layout()->addWidget(infos.view());
	// The panel keeps no settings of its own; an empty record resets it.
	infos.setUISettings(CDictionary());
	infos.setListener(this);

	// 10. The processing settings view.
	mInternals->mMediaAssetProcessSettingsViewController = std::make_unique<MediaAssetProcessSettingsViewController>();
	MediaAssetProcessSettingsViewController& settingsView = *mInternals->mMediaAssetProcessSettingsViewController;
	settingsView.setup(&theSession->getMediaAssetProcessSettings(), registry, 1);
	ui.mediaAssetProcessSettingsParentView->setLayout(new QVBoxLayout);
	ui.mediaAssetProcessSettingsParentView->layout()->setContentsMargins(0, 0, 0, 0);
	ui.mediaAssetProcessSettingsParentView->layout()->addWidget(settingsView.view());
	settingsView.setUISettings(viewState.getDictionary(kProcessSettingsViewSettingsKey));
	settingsView.setListener(this);

	// 11. The process button.
	ui.processButton->setText(sLocalized("convertButtonTitle"));
	connect(ui.processButton, &QPushButton::clicked, this, [this] { process(); });

	// 12. The status line.
	ui.statusBGView->setColor(QColor::fromRgbF(kStatusBackgroundGrey, kStatusBackgroundGrey, kStatusBackgroundGrey));
	ui.statusView->setStatus(mInternals->mStatus);

	// 13. Playback controls; the waveform controller only reports range
	// changes (its view is not placed).
	mInternals->mPlaybackControlsUIHelper = new PlaybackControlsUIHelper(this);
	PlaybackControlsUIHelper& playback = *mInternals->mPlaybackControlsUIHelper;
	ui.playbackControlsParentView->setLayout(new QHBoxLayout);
	ui.playbackControlsParentView->layout()->setContentsMargins(0, 0, 0, 0);
	ui.playbackControlsParentView->layout()->addWidget(playback.loadView());
	playback.setListener(this);
	mInternals->mPlayerUIObjects.mWindow = theWindow;
	playback.setPlayerUIInfo(makeMediaAssetPlayerUIInfo(mInternals->mPlayerUIObjects));
	playback.setMediaAssetProcessSettings(&theSession->getMediaAssetProcessSettings());
	theWindow->addKeyboardInputHandler(&playback);
	// Its transport keys work whatever control has the focus, a text editor
	// aside (the browser would take Space and letters for itself).
	theWindow->setKeysTakenBeforeControls(PlaybackControlsUIHelper::transportKeys());
	mInternals->mMediaAssetAudioWaveformViewController = std::make_unique<MediaAssetAudioWaveformViewController>();
	mInternals->mMediaAssetAudioWaveformViewController->setListener(this);

	// 14. The sheets.
	auto* importSheet = new AudioConvertAudioVideoImportProgressSheet(theWindow);
	importSheet->setImportPauseAction([this] { importPause(); });
	importSheet->setImportResumeAction([this] { importResume(); });
	importSheet->setImportStopAction([this] { importStop(); });
	mInternals->mAudioConvertAudioImportProgressSheet = importSheet;
	mInternals->mActiveImportProgressSheet = importSheet;

	auto* processorWindow = new MediaAssetProcessorProgressWindow(theWindow);
	connect(processorWindow->mPauseButton(), &QPushButton::clicked, this, [this] { processPause(); });
	connect(processorWindow->mResumeButton(), &QPushButton::clicked, this, [this] { processResume(); });
	// Its close box asks whether to stop the conversion: hiding the window
	// would leave a run going on that nothing shows.
	processorWindow->installEventFilter(new SCloseRequestFilter(processorWindow, [this] {
		if (isRunningWork())
			askToStopRunningWork(QStringLiteral("askStopConversionMessageText"), nullptr);
	}));
	mInternals->mMediaAssetProcessorProgressWindow = processorWindow;
	auto* analysisWindow = new MediaAssetPlayerAnalysisProgressWindow(theWindow);
	connect(analysisWindow->mPauseButton(), &QPushButton::clicked, this, [this] { playbackAnalysisPause(); });
	connect(analysisWindow->mResumeButton(), &QPushButton::clicked, this, [this] { playbackAnalysisResume(); });
	mInternals->mMediaAssetPlayerAnalysisProgressWindow = analysisWindow;
	// Both sheets come with pause and resume only; the window gives them the
	// stop button that ends their work.
	auto addStopButton = [this](HVWindow& sheet, void (AudioConvertWindowController::*action)()) {
		auto* buttons = sheet.contentView()->findChild<QHBoxLayout*>(QStringLiteral("buttonsLayout"));
		if (buttons == nullptr)
			return;
		auto* stop = new QPushButton(sLocalized("stopButtonTitle"), sheet.contentView());
		stop->setObjectName(QStringLiteral("stopButton"));
		buttons->addWidget(stop);
		connect(stop, &QPushButton::clicked, this, action);
	};
	addStopButton(*processorWindow, &AudioConvertWindowController::processStop);
	addStopButton(*analysisWindow, &AudioConvertWindowController::playbackAnalysisStop);
	for (QWidget* sheet : std::initializer_list<QWidget*>{importSheet, processorWindow, analysisWindow}) {
		sheet->setWindowFlags(Qt::Dialog);
		sheet->hide();
	}

	// The import's progress and its assets reach the views at the display's
	// pace.
	mInternals->mImportSheetTimer = new QTimer(this);
	mInternals->mImportSheetTimer->setSingleShot(true);
	connect(mInternals->mImportSheetTimer, &QTimer::timeout, this, [this] { mInternals->showPendingImportProgress(); });
	mInternals->mBrowserAdditionTimer = new QTimer(this);
	mInternals->mBrowserAdditionTimer->setSingleShot(true);
	connect(mInternals->mBrowserAdditionTimer, &QTimer::timeout, this,
	        [this] { mInternals->addPendingAssetsToBrowser(*mediaAssetsOutlineView()); });

	// 15. The panes take their share of the window as laid out: the tab view
	// its own height, the browser the rest.
	theWindow->contentView()->layout()->activate();
	int available = theSplitView->height() - theSplitView->dividersLength();
	// The pane opens tall enough to show the whole tab view where the window
	// has room for it; it scrolls only in a smaller window. The pages' views
	// came after the layouts measured them.
	for (QWidget* view : {ui.mediaInfosParentView, ui.mediaAssetProcessSettingsParentView, ui.assetInfo, ui.process,
	                      static_cast<QWidget*>(theTabView)})
		view->updateGeometry();
	int naturalBottomHeight = ui.tabViewScrollAreaContents->minimumSizeHint().height();
	if (QLayout* paneLayout = ui.bottomPane->layout(); paneLayout != nullptr)
		naturalBottomHeight += paneLayout->contentsMargins().top() + paneLayout->contentsMargins().bottom();
	int fullBottomHeight = std::max(kBottomPaneInitialHeight, naturalBottomHeight);
	int bottomHeight = std::max(0, std::min(fullBottomHeight, available - kTopPaneMinimumHeight));
	theSplitView->setSizes({available - bottomHeight, bottomHeight});
	QList<int> sizes = theSplitView->sizes();
	mInternals->mBottomSplitSubviewInitialDimension =
	    ((mInternals->mBottomSplitSubview != nullptr) && !sizes.isEmpty()) ? sizes.last() : 0.0;
	mInternals->mBottomSplitSubviewChosenDimension = fullBottomHeight;
	// The tab view's limits are its frame as laid out in the pane's first
	// height (the window is not shown yet, so nothing is laid out): the
	// pane's height within its margins, from its lower margin up.
	if (QWidget* pane = ui.bottomPane; pane->layout() != nullptr) {
		QMargins margins = pane->layout()->contentsMargins();
		theTabView->setMaximumY(margins.bottom());
		int minimumHeight = std::max(0, bottomHeight - margins.top() - margins.bottom());
		theTabView->setMinimumHeight(minimumHeight);
		// A smaller pane (a small window, the divider dragged down) scrolls
		// the tab view rather than cutting off its lower controls: the
		// scroll area learns the height it keeps.
		theTabView->QWidget::setMinimumHeight(minimumHeight);
	}
	// The scroll area shows the window's background, as the pane did. It
	// scrolls up and down only: it is as wide as the tab view needs beside
	// its scroll bar, so that no control hides behind a horizontal one.
	QScrollArea* scrollArea = ui.tabViewScrollArea;
	scrollArea->viewport()->setAutoFillBackground(false);
	ui.tabViewScrollAreaContents->setAutoFillBackground(false);
	scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	scrollArea->setMinimumWidth(ui.tabViewScrollAreaContents->minimumSizeHint().width() +
	                            scrollArea->verticalScrollBar()->sizeHint().width());

	// 16. The window's keys come here first.
	mInternals->mKeyboardInputHandler = new SKeyboardInputHandler(*this);
	theWindow->addKeyboardInputHandler(mInternals->mKeyboardInputHandler);

	// The browser reports from here on, once every view it reports to is
	// there.
	browser->setListener(this);

	// 17, 18. Nothing to save yet; controls and status.
	theSession->setNeedsSave(false);
	mediaAssetsOutlineViewDidUpdate();
	updateUI();
	updateStatus();

	// 19. The broadcasts.
	registerEventHandlerForEventClassAndKinds(kBroadcastIDs, UInt32(std::size(kBroadcastIDs)), eventHandlerBridge());

	// 20. Files and folders may be dropped on the window.
	theWindow->setAcceptDrops(true);
	browser->viewport()->installEventFilter(this);

	sLogMessage(sCString(QStringLiteral("AudioConvertWindowController - session window set up with %1 assets in %2 s")
	                         .arg(sessionAssets.getCount())
	                         .arg(double(setUpTime.elapsed()) / 1000.0, 0, 'f', 3)));
}

void AudioConvertWindowController::setUpMenus() {
	HVWindow* theWindow = window();
	auto* bar = new QMenuBar(theWindow);
	mInternals->mMenuBar = bar;
	if (QLayout* layout = theWindow->contentView()->layout(); layout != nullptr)
		layout->setMenuBar(bar);

	auto addItem = [this](QMenu& menu, const char* titleKey, const QByteArray& action,
	                      const QKeySequence& shortcut = QKeySequence()) {
		QAction* item = menu.addAction(sLocalized(titleKey));
		setTargetAction(*item, this, action);
		item->setShortcut(shortcut);
		return item;
	};
	auto validateOnShow = [this](QMenu* menu) {
		mInternals->mValidatedMenus.append(menu);
		connect(menu, &QMenu::aboutToShow, this, [this, menu] { validateMenu(*menu); });
	};

	QMenu* sessionMenu = bar->addMenu(sLocalized("sessionMenuTitle"));
	sessionMenu->setObjectName(QStringLiteral("sessionMenu"));
	addItem(*sessionMenu, "addFilesMenuItemTitle", kImportFilesFoldersAction, QKeySequence(Qt::CTRL | Qt::Key_I));
	sessionMenu->addSeparator();
	addItem(*sessionMenu, "saveMenuItemTitle", kSaveSessionAction, QKeySequence::Save);
	addItem(*sessionMenu, "saveAsMenuItemTitle", kSaveSessionAsAction, QKeySequence::SaveAs);
	addItem(*sessionMenu, "exportAssetListMenuItemTitle", kExportAssetListAsCSVAction);
	sessionMenu->addSeparator();
	addItem(*sessionMenu, "closeMenuItemTitle", kCloseWindowAction, QKeySequence::Close);
	validateOnShow(sessionMenu);

	// Delete and Backspace remove the selected files through the window's
	// own keys (keyDown), which ask first: the remove items show the key
	// without taking it.
	auto addRemoveItem = [&addItem](QMenu& menu) {
		setShownKey(*addItem(menu, "removeMenuItemTitle", kRemoveAssetsFromSessionAction),
		            QKeySequence(Qt::Key_Delete));
	};
	QMenu* assetsMenu = bar->addMenu(sLocalized("assetsMenuTitle"));
	assetsMenu->setObjectName(QStringLiteral("assetsMenu"));
	addRemoveItem(*assetsMenu);
	addItem(*assetsMenu, "revealMenuItemTitle", kRevealInFinderAction);
	addItem(*assetsMenu, "openInWaveformEditorMenuItemTitle", kOpenInWaveformEditorAction);
	validateOnShow(assetsMenu);

	auto* contextual = new QMenu(theWindow);
	contextual->setObjectName(QStringLiteral("mediaAssetsOutlineViewNormalContextualMenu"));
	addRemoveItem(*contextual);
	addItem(*contextual, "revealMenuItemTitle", kRevealInFinderAction);
	contextual->addSeparator();
	addItem(*contextual, "exportAssetListMenuItemTitle", kExportAssetListAsCSVAction);
	validateOnShow(contextual);
	mInternals->mMediaAssetsOutlineViewNormalContextualMenu = contextual;
}

void AudioConvertWindowController::validateMenu(QMenu& menu) {
	for (QAction* item : menu.actions())
		if (!item->isSeparator())
			item->setEnabled(validateMenuItem(item).value_or(false));
}

void AudioConvertWindowController::validateMenus() {
	// The items' shortcuts follow the window's state, not only the menus
	// the user opens.
	for (const QPointer<QMenu>& menu : mInternals->mValidatedMenus)
		if (menu != nullptr)
			validateMenu(*menu);
}

CAudioConvertSession* AudioConvertWindowController::audioConvertSession() const {
	return static_cast<CAudioConvertSession*>(session());
}

AudioConvertWindowControllerDelegate* AudioConvertWindowController::audioConvertDelegate() const {
	return dynamic_cast<AudioConvertWindowControllerDelegate*>(delegate());
}

QMenuBar* AudioConvertWindowController::menuBar() const {
	return mInternals->mMenuBar;
}

// Parts of the window.

HVSplitView* AudioConvertWindowController::splitView() const {
	return mInternals->mUi.splitView;
}

HVSplitSubview* AudioConvertWindowController::topSplitSubview() const {
	return mInternals->mTopSplitSubview;
}

HVSplitSubview* AudioConvertWindowController::bottomSplitSubview() const {
	return mInternals->mBottomSplitSubview;
}

Float64 AudioConvertWindowController::bottomSplitSubviewInitialDimension() const {
	return mInternals->mBottomSplitSubviewInitialDimension;
}

HVMediaAssetsOutlineView* AudioConvertWindowController::mediaAssetsOutlineView() const {
	return mInternals->mUi.mediaAssetsOutlineView;
}

HVTabView* AudioConvertWindowController::tabView() const {
	return mInternals->mUi.tabView;
}

MediaInfosViewController* AudioConvertWindowController::mediaInfosViewController() const {
	return mInternals->mMediaInfosViewController.get();
}

MediaAssetProcessSettingsViewController* AudioConvertWindowController::mediaAssetProcessSettingsViewController() const {
	return mInternals->mMediaAssetProcessSettingsViewController.get();
}

MediaAssetAudioWaveformViewController* AudioConvertWindowController::mediaAssetAudioWaveformViewController() const {
	return mInternals->mMediaAssetAudioWaveformViewController.get();
}

PlaybackControlsUIHelper* AudioConvertWindowController::playbackControlsUIHelper() const {
	return mInternals->mPlaybackControlsUIHelper;
}

HVWaveformEditButton* AudioConvertWindowController::waveformEditButton() const {
	return mInternals->mUi.waveformEditButton;
}

QPushButton* AudioConvertWindowController::processButton() const {
	return mInternals->mUi.processButton;
}

ColorView* AudioConvertWindowController::statusBGView() const {
	return mInternals->mUi.statusBGView;
}

StatusView* AudioConvertWindowController::statusView() const {
	return mInternals->mUi.statusView;
}

Status* AudioConvertWindowController::status() const {
	return mInternals->mStatus;
}

AudioConvertAudioVideoImportProgressSheet* AudioConvertWindowController::activeImportProgressSheet() const {
	return mInternals->mActiveImportProgressSheet;
}

MediaAssetProcessorProgressWindow* AudioConvertWindowController::mediaAssetProcessorProgressWindow() const {
	return mInternals->mMediaAssetProcessorProgressWindow;
}

MediaAssetPlayerAnalysisProgressWindow* AudioConvertWindowController::mediaAssetPlayerAnalysisProgressWindow() const {
	return mInternals->mMediaAssetPlayerAnalysisProgressWindow;
}

QMenu* AudioConvertWindowController::mediaAssetsOutlineViewNormalContextualMenu() const {
	return mInternals->mMediaAssetsOutlineViewNormalContextualMenu;
}

UInt32 AudioConvertWindowController::importingAssetsAddedCount() const {
	return mInternals->mImportingAssetsAddedCount;
}

QString AudioConvertWindowController::selectedTabIdentifier() const {
	QWidget* page = tabView()->currentWidget();
	return (page != nullptr) ? page->objectName() : QString();
}

// Layout of the panes.

void AudioConvertWindowController::finalizeSubviewSetup() {
	HVSplitSubview* bottom = mInternals->mBottomSplitSubview;
	if (bottom != nullptr) {
		Float32 openedPos = CPreferences::getFloat32(kHSeparatorOpenedPosPref);
		if (std::isfinite(openedPos) && (openedPos >= 0.0f))
			bottom->setDimension(int(std::lround(openedPos)));
		if (std::isfinite(openedPos) && (openedPos > 0.0f))
			mInternals->mBottomSplitSubviewChosenDimension = int(std::lround(openedPos));
		if (CPreferences::getFloat32(kHSeparatorPosPref) == 0.0f)
			bottom->collapse();
	}
	// From here on the pane sizes are stored.
	splitView()->setDelegate(this);
}

void AudioConvertWindowController::splitViewWasResized(HVSplitView& theSplitView, const QSize&, const QSize&) {
	HVSplitSubview* bottom = mInternals->mBottomSplitSubview;
	HVSplitSubview* top = mInternals->mTopSplitSubview;
	theSplitView.adjustSubviewsExcepting(bottom);
	// A window made too small squeezed the pane below the height the user
	// chose; as the window grows again, the pane takes that height back
	// before the browser grows.
	if ((bottom == nullptr) || (top == nullptr) || bottom->isCollapsed() || (theSplitView.count() != 2))
		return;
	int available = theSplitView.length() - theSplitView.dividersLength();
	int wanted = std::min(mInternals->mBottomSplitSubviewChosenDimension, available - top->minDimension());
	QList<int> sizes = theSplitView.sizes();
	if (wanted > sizes.last())
		theSplitView.setSizes({available - wanted, wanted});
}

bool AudioConvertWindowController::splitViewShouldHandleEventInDivider(HVSplitView&, QMouseEvent& event, int,
                                                                       HVSplitSubview*, HVSplitSubview* trailing) {
	HVSplitSubview* bottom = mInternals->mBottomSplitSubview;
	if ((bottom == nullptr) || (trailing != bottom) || (event.type() != QEvent::MouseButtonDblClick) ||
	    (event.button() != Qt::LeftButton))
		return true;
	if (event.modifiers() & Qt::AltModifier) {
		Float32 initial = Float32(mInternals->mBottomSplitSubviewInitialDimension);
		bottom->expand();
		bottom->setDimension(int(std::lround(initial)));
		(void)CPreferences::set(kHSeparatorPosPref, initial);
		(void)CPreferences::set(kHSeparatorOpenedPosPref, initial);
		mInternals->mBottomSplitSubviewChosenDimension = int(std::lround(initial));
	} else if (bottom->isCollapsed()) {
		bottom->expand();
		mInternals->storeBottomSplitSubviewDimension(Float32(bottom->dimension()));
	} else {
		bottom->collapse();
		mInternals->storeBottomSplitSubviewDimension(0.0f);
	}
	return false;
}

void AudioConvertWindowController::splitViewDidEndDividerDrag(HVSplitView&, int) {
	// Only the user's drag of the divider chooses the pane's height (the
	// double-clicks above store their own). A window made too small for
	// the pane squeezes it without the user choosing anything: stored, that
	// height opened every later window with a squeezed settings pane. The
	// height is stored once the drag ends: stored at each of its moves, it
	// rewrote the preferences file at each.
	HVSplitSubview* bottom = mInternals->mBottomSplitSubview;
	if (bottom == nullptr)
		return;
	mInternals->storeBottomSplitSubviewDimension(bottom->isCollapsed() ? 0.0f : Float32(bottom->dimension()));
}

// Saving and closing.

bool AudioConvertWindowController::saveAndReturnSuccess() {
	CDictionaryX viewState;
	HVMediaAssetsOutlineView* browser = mediaAssetsOutlineView();
	OSType sortType = 0;
	UInt32 sortOrder = kSortOrderAscending;
	browser->currentOutSortTypeOutSortOrder(sortType, sortOrder);
	viewState.set(kSortPropertyKey, UInt32(sortType));
	viewState.set(kSortOrderKey, sortOrder);

	CArrayX expanded;
	browser->mediaAssetsOpenedAsContainersOutArray(expanded);
	if (expanded.getCount() > 0)
		viewState.set(kExpandedItemsKey, expanded);
	CArrayX selected;
	browser->selectedMediaInfosOutArray(selected);
	if (selected.getCount() > 0)
		viewState.set(kSelectedKey, selected);

	QString tab = selectedTabIdentifier();
	if ((tab != kAssetInfoTab) && (tab != kVideoPreviewTab))
		tab = kProcessTab;
	viewState.set(kTabSelectedKey, sCString(tab));

	// The information panel keeps no settings: its record is always empty.
	viewState.set(kMediaInfoViewSettingsKey, CDictionaryX());
	viewState.set(kProcessSettingsViewSettingsKey,
	              (mInternals->mMediaAssetProcessSettingsViewController != nullptr)
	                  ? mInternals->mMediaAssetProcessSettingsViewController->UISettings()
	                  : CDictionaryX());

	CAudioConvertSession* theSession = audioConvertSession();
	theSession->setViewState(viewState);
	return theSession->writeToFile() == 0;
}

bool AudioConvertWindowController::needToSaveSession() {
	return (session() != nullptr) && session()->needsSave() &&
	       (CPreferences::getUInt32(CAudioConvertSession::kDisplaySaveAlertPref) == 1);
}

void AudioConvertWindowController::pauseActivity() {
	if ((mInternals->mPlaybackControlsUIHelper != nullptr) && mInternals->mPlaybackControlsUIHelper->isActive())
		mInternals->mPlaybackControlsUIHelper->pause();
}

void AudioConvertWindowController::resumeActivity() {
	if ((mInternals->mPlaybackControlsUIHelper != nullptr) && mInternals->mPlaybackControlsUIHelper->isActive())
		mInternals->mPlaybackControlsUIHelper->play();
}

void AudioConvertWindowController::doClose() {
	mInternals->mImportSheetTimer->stop();
	mInternals->mImportSheetUpdatePending = false;
	mInternals->mPendingImportAsset = nullptr;
	mInternals->mBrowserAdditionTimer->stop();
	mInternals->mPendingBrowserAssets = CMediaAssetArray();
	mInternals->mPendingBrowserAssetSet.clear();
	mediaAssetsOutlineView()->setMediaAssets(CMediaAssetArray());
	SessionWindowController::doClose();
}

// Events.

UInt64 AudioConvertWindowController::handleEvent(CEvent* event) {
	if ((event == nullptr) || ((event->getID() >> 32) != kEventClassCustom))
		return SessionWindowController::handleEvent(event);
	HVMediaAssetsOutlineView* browser = mediaAssetsOutlineView();
	CAudioConvertSession* theSession = audioConvertSession();
	AudioConvertAudioVideoImportProgressSheet* importSheet = mInternals->mActiveImportProgressSheet;
	MediaAssetProcessorProgressWindow* processorWindow = mInternals->mMediaAssetProcessorProgressWindow;

	switch (event->getKind()) {
	case sFourCharCode("ACSa"):
		browser->viewport()->update();
		if (mInternals->mPlaybackControlsUIHelper != nullptr)
			mInternals->mPlaybackControlsUIHelper->setTimeInfoFlags(
			    CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false));
		return 0;
	case kMediaAssetsUpdatedEventKind: {
		const auto* assets =
		    event->hasParameter(kMediaAssetArrayEventParameter)
		        ? static_cast<const CMediaAssetArray*>(event->getObjectParameter(kMediaAssetArrayEventParameter))
		        : nullptr;
		if ((assets != nullptr) && theSession->containsAnyMediaAsset(*assets)) {
			setSessionNeedsSave();
			browser->currentMediaAssetsUpdated();
			mInternals->mMediaInfosViewController->currentMediaInfosUpdated();
		}
		return 0;
	}
	case CMediaAssetImporter::kStartedEventKind:
		if (importSheet != nullptr) {
			importSheet->resetUI();
			attachSheet(importSheet);
		}
		mInternals->mImportingAssetsAddedCount = 0;
		mInternals->mImportSheetUpdated.invalidate();
		mInternals->mImportSheetUpdatePending = false;
		mInternals->mImportStarted.start();
		// The longest steps of the main loop during the import go into its
		// line in the log.
		Platform::StepRecorder::start();
		return 0;
	case CMediaAssetImporter::kLibraryFinishedEventKind:
	case CMediaAssetImporter::kExistingLibraryFinishedEventKind: {
		auto* library =
		    static_cast<CMediaAssetLibrary*>(event->getObjectParameter(CMediaAssetImporter::kLibraryParameter));
		if (library != nullptr) {
			// A library read again holds the assets shown already besides
			// its new ones; each asset gets one row.
			for (CMediaAsset* asset : library->getMediaAssets())
				if (!browser->containsMediaAsset(asset) && !mInternals->mPendingBrowserAssetSet.contains(asset)) {
					mInternals->mPendingBrowserAssets.add(asset);
					mInternals->mPendingBrowserAssetSet.insert(asset);
				}
			mInternals->scheduleBrowserAddition();
		}
		mInternals->mImportingAssetsAddedCount += UInt32(
		    event->getParameter(CMediaAssetImporter::kAssetCountParameter, kEventParameterTypeUInt32, sizeof(UInt32)));
		UInt32 total = mInternals->mImportingAssetsAddedCount;
		setStatusToText((total == 1) ? sLocalized("mediaAssetImporter1AssetAddedText")
		                             : sLocalized("mediaAssetImporterMultipleAssetsAddedFormat").arg(total));
		setSessionNeedsSave();
		return 0;
	}
	case CMediaAssetImporter::kProgressEventKind: {
		if (importSheet == nullptr)
			return 0;
		auto* asset = event->hasParameter(CMediaAssetImporter::kAssetParameter)
		                  ? static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetImporter::kAssetParameter))
		                  : nullptr;
		const auto* text =
		    ((asset == nullptr) && event->hasParameter(CMediaAssetImporter::kStatusTextParameter))
		        ? static_cast<const CString*>(event->getObjectParameter(CMediaAssetImporter::kStatusTextParameter))
		        : nullptr;
		mInternals->mPendingImportAsset = asset;
		mInternals->mPendingImportText = (text != nullptr) ? *text : CString::mEmpty;
		mInternals->mPendingImportFileCount = UInt32(
		    event->getParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(UInt32)));
		mInternals->mImportSheetUpdatePending = true;
		QElapsedTimer& updated = mInternals->mImportSheetUpdated;
		if (!updated.isValid() || (updated.elapsed() >= kImportSheetIntervalMilliseconds))
			mInternals->showPendingImportProgress();
		else if (!mInternals->mImportSheetTimer->isActive())
			mInternals->mImportSheetTimer->start(int(kImportSheetIntervalMilliseconds - updated.elapsed()));
		return 0;
	}
	case CMediaAssetImporter::kFinishedEventKind: {
		mInternals->mImportSheetTimer->stop();
		mInternals->mImportSheetUpdatePending = false;
		mInternals->mPendingImportAsset = nullptr;
		mInternals->addPendingAssetsToBrowser(*browser);
		detachSheet(importSheet);
		mediaAssetsOutlineViewDidUpdate();
		updateUI();
		updateStatus();
		Platform::StepRecorder::Statistics steps = Platform::StepRecorder::getStatistics();
		qint64 milliseconds = mInternals->mImportStarted.isValid() ? mInternals->mImportStarted.elapsed() : 0;
		sLogMessage(sCString(QStringLiteral("AudioConvertWindowController - import finished: %1 assets added in %2 s; "
		                                    "main loop: %3 steps, longest %4 ms")
		                         .arg(mInternals->mImportingAssetsAddedCount)
		                         .arg(double(milliseconds) / 1000.0, 0, 'f', 3)
		                         .arg(steps.mCount)
		                         .arg(steps.mLongestSeconds * 1000.0, 0, 'f', 1)));
		return 0;
	}
	case CMediaAssetAnalyzer::kStartedEventKind:
		return 0;
	case CMediaAssetAnalyzer::kProgressEventKind: {
		const auto* text =
		    event->hasParameter(CMediaAssetAnalyzer::kStatusParameter)
		        ? static_cast<const CString*>(event->getObjectParameter(CMediaAssetAnalyzer::kStatusParameter))
		        : nullptr;
		Float32 progress = 0.0f;
		event->getParameter(CMediaAssetAnalyzer::kProgressParameter, kEventParameterTypeFloat32, sizeof(Float32),
		                    &progress);
		setStatusToTextAndProgress((text != nullptr) ? sQString(*text) : QString(), progress);
		return 0;
	}
	case CMediaAssetAnalyzer::kFinishedEventKind:
		updateStatus();
		return 0;
	case CMediaAssetProcessor::kStartedEventKind:
		if (processorWindow != nullptr) {
			processorWindow->resetUI();
			const auto* text =
			    event->hasParameter(CMediaAssetProcessor::kStartTextParameter)
			        ? static_cast<const CString*>(event->getObjectParameter(CMediaAssetProcessor::kStartTextParameter))
			        : nullptr;
			processorWindow->updateUIProgressMessage((text != nullptr) ? *text : CString::mEmpty);
		}
		return 0;
	case CMediaAssetProcessor::kProgressEventKind:
		if (processorWindow != nullptr)
			processorWindow->updateUIFromEvent(*event);
		return 0;
	case CMediaAssetProcessor::kFinishedEventKind:
		detachSheet(processorWindow);
		updateUI();
		updateStatus();
		// The run's end says what it did; a failed file never held it up.
		setStatusToText(reportMediaAssetProcessorRun(theSession->getMediaAssetProcessor(), window()));
		return 0;
	default: {
		// 'Ses1' changes what can be saved, when it changes the window's
		// edited mark. An import marks the session for every file it reads:
		// the mark it has already changes nothing, and setting it again would
		// retitle the window on the display and revalidate every menu item,
		// each time costing more than the file.
		bool wasModified = (window() != nullptr) && window()->isWindowModified();
		if ((event->getID() == sMakeEventID(kEventClassCustom, CSession::kNeedsSaveChangedEventKind)) &&
		    (window() != nullptr) &&
		    ((event->getParameter(CSession::kNeedsSaveParameter, kEventParameterTypeUInt32, sizeof(UInt32)) == 1) ==
		     wasModified))
			return 0;
		UInt64 result = SessionWindowController::handleEvent(event);
		if ((window() == nullptr) || (window()->isWindowModified() != wasModified))
			validateMenus();
		return result;
	}
	}
}

// Status line and enabling.

void AudioConvertWindowController::setStatusToText(const QString& text) {
	mInternals->mStatus->setText(text);
	statusView()->setShowProgressIndicator(false);
}

void AudioConvertWindowController::setStatusToTextAndProgress(const QString& text, Float32 progress) {
	mInternals->mStatus->setText(text);
	mInternals->mStatus->setProgress(progress);
	statusView()->setShowProgressIndicator(true);
}

void AudioConvertWindowController::updateStatus() {
	UInt32 selectedCount = mediaAssetsOutlineView()->selectedMediaAssets().getCount();
	if (selectedCount == 1) {
		setStatusToText(sLocalized("status1AssetSelectedText"));
	} else if (selectedCount > 1) {
		setStatusToText(sLocalized("statusMultipleAssetsSelectedFormat").arg(selectedCount));
	} else {
		UInt32 count = audioConvertSession()->getAllMediaAssets().getCount();
		setStatusToText((count == 1) ? sLocalized("status1AssetText")
		                             : sLocalized("statusMultipleAssetsFormat").arg(count));
	}
}

void AudioConvertWindowController::updateUI() {
	HVMediaAssetsOutlineView* browser = mediaAssetsOutlineView();
	CAudioConvertSession* theSession = audioConvertSession();

	bool canEdit = false;
	for (CMediaAsset* asset : browser->selectedMediaAssets()) {
		if (!sHasFilesPresent(*asset))
			continue;
		CFileMediaInfo* file = asset->getFileMediaInfoAtIndex(0);
		CAudioTrackMediaInfo* track = ((file != nullptr) && (file->getAudioTrackMediaInfoCount() > 0))
		                                  ? file->getAudioTrackMediaInfoAtIndex(0)
		                                  : nullptr;
		if ((track != nullptr) && (track->getCodecTypeID() != kProtectedCodecTypeID)) {
			canEdit = true;
			break;
		}
	}
	waveformEditButton()->setEnabled(canEdit);

	bool working = theSession->isProcessing() || theSession->isImporting();
	bool haveAssets = browser->actionMediaAssetsCount() > 0;
	PlaybackControlsUIHelper* playback = mInternals->mPlaybackControlsUIHelper;
	if (playback != nullptr)
		playback->setEnabled(!working && haveAssets);

	const CMediaAssetProcessSettings& settings = theSession->getMediaAssetProcessSettings();
	bool destinationUsable =
	    (settings.mDestFolderOption == 0) || ((settings.mDestFolderOption == 1) && sFolderExists(settings.mDestFolder));
	bool playing = (playback != nullptr) && playback->isActive();
	processButton()->setEnabled(destinationUsable && !playing && !working && haveAssets);
	validateMenus();
}

void AudioConvertWindowController::mediaAssetsOutlineViewDidUpdate() {
	HVMediaAssetsOutlineView* browser = mediaAssetsOutlineView();
	CMediaInfoArray mediaInfos;
	for (CMetadataValueStorage* mediaInfo : browser->selectedMediaInfos())
		mediaInfos.add(static_cast<CMediaInfo*>(mediaInfo));
	mInternals->mMediaInfosViewController->setMediaInfos(mediaInfos);
	mInternals->mMediaAssetProcessSettingsViewController->setSelectedMediaAssets(browser->selectedMediaAssets(),
	                                                                             browser->actionMediaAssets());
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->setMediaAssets(browser->actionMediaAssets());
}

void AudioConvertWindowController::setSessionNeedsSave() {
	session()->setNeedsSave(true);
}

// Browser.

void AudioConvertWindowController::hvMediaAssetsOutlineViewSortingChanged(HVMediaAssetsOutlineView&) {
	mediaAssetsOutlineViewDidUpdate();
}

void AudioConvertWindowController::hvMediaAssetsOutlineViewContainerOpenedOrClosed(HVMediaAssetsOutlineView&) {
	setSessionNeedsSave();
}

void AudioConvertWindowController::hvMediaAssetsOutlineViewSelectionChanged(HVMediaAssetsOutlineView&) {
	setSessionNeedsSave();
	mediaAssetsOutlineViewDidUpdate();
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::hvMediaAssetsOutlineViewMetadataUpdated(HVMediaAssetsOutlineView&) {
	setSessionNeedsSave();
}

void AudioConvertWindowController::hvMediaAssetsOutlineViewPlaySelectedMediaAssets(HVMediaAssetsOutlineView&) {
	PlaybackControlsUIHelper* playback = mInternals->mPlaybackControlsUIHelper;
	if (playback == nullptr)
		return;
	if (playback->isActive())
		playback->stop();
	playback->play();
}

void AudioConvertWindowController::hvMediaAssetsOutlineViewWillBeginEditing(HVMediaAssetsOutlineView&) {
	PlaybackControlsUIHelper* playback = mInternals->mPlaybackControlsUIHelper;
	if ((playback != nullptr) && playback->isActive())
		playback->stop();
}

// Panels.

bool AudioConvertWindowController::mediaInfosViewControllerValidateRevealInFinder(MediaInfosViewController&) {
	return isActionEnabled(kRevealInFinderAction, nullptr);
}

void AudioConvertWindowController::mediaInfosViewControllerRevealInFinder(MediaInfosViewController&) {
	revealInFinder();
}

void AudioConvertWindowController::mediaAssetProcessSettingsViewControllerItemChanged(
    MediaAssetProcessSettingsViewController&, UInt32 item) {
	if (item == MediaAssetProcessSettingsViewController::kItemViewState) {
		setSessionNeedsSave();
	} else if ((item == MediaAssetProcessSettingsViewController::kItemSetting) ||
	           (item == MediaAssetProcessSettingsViewController::kItemAudioSetting)) {
		audioConvertSession()->storeLastProcessSettings();
		setSessionNeedsSave();
		if (mInternals->mPlaybackControlsUIHelper != nullptr)
			mInternals->mPlaybackControlsUIHelper->informMediaAssetProcessSettingsChanged();
	}
	updateUI();
}

void AudioConvertWindowController::mediaAssetAudioWaveformViewControllerSelectionWillChange(
    MediaAssetAudioWaveformViewController&) {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->playbackRangeWillChange();
}

void AudioConvertWindowController::mediaAssetAudioWaveformViewControllerSelectionChanged(
    MediaAssetAudioWaveformViewController&, const CTimeInfo& startTime, const CTimeInfo& duration, bool playPreview) {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->setPlaybackRange(startTime, duration, playPreview);
}

void AudioConvertWindowController::mediaAssetAudioWaveformViewControllerSelectionDidFinishChanging(
    MediaAssetAudioWaveformViewController&) {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->playbackRangeDidFinishChanging();
}

// Sheets.

bool AudioConvertWindowController::hasAttachedSheet() const {
	HVWindow* theWindow = window();
	if (theWindow == nullptr)
		return false;
	if ((mInternals->mAttachedSheet != nullptr) && mInternals->mAttachedSheet->isVisible())
		return true;
	for (QWidget* child : theWindow->findChildren<QWidget*>()) {
		if (child->isWindow() && child->isVisible() && (child->windowModality() != Qt::NonModal))
			return true;
	}
	return false;
}

void AudioConvertWindowController::attachSheet(QWidget* sheet) {
	HVWindow* theWindow = window();
	if ((sheet == nullptr) || (theWindow == nullptr))
		return;
	// The sheet blocks the window's contents, not the window: a window
	// blocked by a modal child would take neither its menus (where Quit is)
	// nor its close box, and a batch could then only be stopped, never quit.
	// The close and the quit ask whether to stop the work first.
	sheet->setWindowModality(Qt::NonModal);
	mInternals->mAttachedSheet = sheet;
	setContentsEnabledWhileSheetAttached(false);
	sheet->adjustSize();
	// Centred over the top of the window, where a sheet drops from.
	QRect frame = theWindow->frameGeometry();
	sheet->move(frame.center().x() - sheet->width() / 2, frame.top() + 40);
	sheet->show();
	sheet->raise();
	validateMenus();
}

void AudioConvertWindowController::detachSheet(QWidget* sheet) {
	if (sheet == nullptr)
		return;
	sheet->hide();
	sheet->setWindowModality(Qt::NonModal);
	if (sheet == mInternals->mAttachedSheet) {
		mInternals->mAttachedSheet = nullptr;
		setContentsEnabledWhileSheetAttached(true);
	}
	validateMenus();
}

void AudioConvertWindowController::setContentsEnabledWhileSheetAttached(bool enabled) {
	HVWindow* theWindow = window();
	if (theWindow == nullptr)
		return;
	if (!enabled) {
		// Every part of the window but its menu bar; those already disabled
		// stay as they are when the sheet goes.
		mInternals->mDisabledBySheet.clear();
		for (QWidget* child : theWindow->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
			if ((child == mInternals->mMenuBar) || child->isWindow() || !child->isEnabled())
				continue;
			child->setEnabled(false);
			mInternals->mDisabledBySheet.emplace_back(child);
		}
		return;
	}
	for (const QPointer<QWidget>& child : mInternals->mDisabledBySheet)
		if (child != nullptr)
			child->setEnabled(true);
	mInternals->mDisabledBySheet.clear();
}

bool AudioConvertWindowController::isRunningWork() const {
	return audioConvertSession()->isProcessing();
}

void AudioConvertWindowController::stopRunningWork() {
	processStop();
}

void AudioConvertWindowController::mediaAssetProcessorShowSheet(CMediaAssetProcessor&) {
	if (!hasAttachedSheet())
		attachSheet(mInternals->mMediaAssetProcessorProgressWindow);
}

void AudioConvertWindowController::mediaAssetProcessorHideSheet(CMediaAssetProcessor&) {
	detachSheet(mInternals->mMediaAssetProcessorProgressWindow);
}

// Playback controls.

void AudioConvertWindowController::playbackControlsUIHelperWillStart(PlaybackControlsUIHelper&) {
	audioConvertSession()->suspendBackgroundAnalysis();
	updateUI();
}

void AudioConvertWindowController::playbackControlsUIHelperDidStartOrResume(PlaybackControlsUIHelper&) {}

void AudioConvertWindowController::playbackControlsUIHelperPaused(PlaybackControlsUIHelper&) {
	audioConvertSession()->resumeBackgroundAnalysis();
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::playbackControlsUIHelperFinished(PlaybackControlsUIHelper&) {
	audioConvertSession()->resumeBackgroundAnalysis();
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::playbackControlsUIHelperContinuing(
    PlaybackControlsUIHelper&, const CString& phaseString, UInt32 currentAssetIndex, UInt32 totalAssetsCount,
    const CString& currentAssetName, const CTimeInfo& currentAssetTime, const CTimeInfo& totalAssetTime,
    const CTimeInfo& currentOverallTime, const CTimeInfo& totalOverallTime) {
	if (phaseString.getLength() > 0) {
		if (mInternals->mMediaAssetPlayerAnalysisProgressWindow != nullptr)
			mInternals->mMediaAssetPlayerAnalysisProgressWindow->updateUIWithCurrentAssetIndex(
			    currentAssetIndex, totalAssetsCount, currentAssetName, currentAssetTime, totalAssetTime,
			    currentOverallTime, totalOverallTime);
		return;
	}
	UInt32 flags = CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
	// The name stands inside the status line's sentence.
	setStatusToText(sLocalized("playbackControlsUIHelperStatusFormat")
	                    .arg(currentAssetIndex)
	                    .arg(totalAssetsCount)
	                    .arg(sIsolatedText(sQString(currentAssetName), Platform::OutsideTextLines::kOneLine),
	                         sQString(currentAssetTime.getTimeAsString(flags)),
	                         sQString(totalAssetTime.getTimeAsString(flags))));
}

void AudioConvertWindowController::playbackControlsUIHelperPlayheadChangedToTime(PlaybackControlsUIHelper&,
                                                                                 const CTimeInfo&) {}

void AudioConvertWindowController::playbackControlsUIHelperShowSheet(PlaybackControlsUIHelper&) {
	MediaAssetPlayerAnalysisProgressWindow* analysisWindow = mInternals->mMediaAssetPlayerAnalysisProgressWindow;
	if (!hasAttachedSheet() && (analysisWindow != nullptr)) {
		analysisWindow->resetUI();
		attachSheet(analysisWindow);
	}
	updateStatus();
}

void AudioConvertWindowController::playbackControlsUIHelperHideSheet(PlaybackControlsUIHelper&) {
	detachSheet(mInternals->mMediaAssetPlayerAnalysisProgressWindow);
}

void AudioConvertWindowController::playbackControlsUIHelperPlaybackMediaAssetChangedTo(PlaybackControlsUIHelper&,
                                                                                       CMediaAsset* asset) {
	mediaAssetsOutlineView()->setCurrentPlaybackMediaAsset(asset);
}

// Actions.

void AudioConvertWindowController::process() {
	CMediaAssetArray assets = mediaAssetsOutlineView()->actionMediaAssets();
	if (assets.getCount() == 0)
		return;
	SMediaAssetProcessorUIInfo uiInfo = makeMediaAssetProcessorUIInfo(this, window());
	audioConvertSession()->process(uiInfo, assets, CHVMetadataRegistry::getSharedMetadataRegistry());
	updateUI();
}

void AudioConvertWindowController::importFilesFolders() {
	auto* panel = new SFilesAndFoldersPanel(window(), QStringLiteral("Select File(s) and Folder(s)"));
	panel->setObjectName(QStringLiteral("importFilesFoldersPanel"));
	// The program's own panel, the same on every desktop.
	panel->setOption(QFileDialog::DontUseNativeDialog, true);
	panel->setFileMode(QFileDialog::ExistingFiles);
	panel->setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
	panel->setWindowModality(Qt::WindowModal);
	panel->setAttribute(Qt::WA_DeleteOnClose);
	QStringList fallbacks;
	if (const CFileX& document = audioConvertSession()->getFile(); document.exists())
		fallbacks.append(QFileInfo(sQString(document.getPath())).absolutePath());
	usePanelFolderForPurpose(*panel, "addFilesPanelFolder", fallbacks);
	QPointer<AudioConvertWindowController> self(this);
	connect(panel, &QFileDialog::finished, this, [self, panel](int result) {
		if ((self == nullptr) || (result != QDialog::Accepted))
			return;
		QList<QUrl> urls;
		for (const QString& path : panel->chosenPaths())
			urls.append(QUrl::fromLocalFile(path));
		if (AudioConvertWindowControllerDelegate* theDelegate = self->audioConvertDelegate(); theDelegate != nullptr)
			theDelegate->audioConvertWindowControllerReceivedURLs(*self, urls);
	});
	panel->open();
}

QList<QUrl> AudioConvertWindowController::droppedURLs(const QMimeData& mimeData) {
	QList<QUrl> fileURLs;
	for (const QUrl& url : mimeData.urls())
		if (url.isLocalFile())
			fileURLs.append(url);
	// One file name that also comes as a URL: that URL as it was given.
	if ((fileURLs.size() == 1) && mimeData.hasUrls())
		return {mimeData.urls().first()};
	QList<QUrl> urls;
	for (const QUrl& url : fileURLs)
		urls.append(QUrl::fromLocalFile(url.toLocalFile()));
	return urls;
}

bool AudioConvertWindowController::eventFilter(QObject* watched, QEvent* event) {
	bool isWindow = (watched == window());
	bool isBrowser = (watched == mediaAssetsOutlineView()->viewport());
	if (isWindow || isBrowser) {
		switch (event->type()) {
		case QEvent::DragEnter:
		case QEvent::DragMove: {
			auto* drag = static_cast<QDragMoveEvent*>(event);
			// Assets cannot be dropped on their own window.
			auto* source = qobject_cast<QWidget*>(drag->source());
			bool fromOwnBrowser = (source != nullptr) && ((source == mediaAssetsOutlineView()) ||
			                                              mediaAssetsOutlineView()->isAncestorOf(source));
			// Nor while a sheet is attached: the window takes no new files then.
			if (fromOwnBrowser || hasAttachedSheet()) {
				drag->ignore();
			} else {
				drag->setDropAction(Qt::CopyAction);
				drag->accept();
			}
			return true;
		}
		case QEvent::Drop: {
			auto* drop = static_cast<QDropEvent*>(event);
			QList<QUrl> urls = droppedURLs(*drop->mimeData());
			drop->setDropAction(Qt::CopyAction);
			drop->accept();
			if (AudioConvertWindowControllerDelegate* theDelegate = audioConvertDelegate(); theDelegate != nullptr)
				theDelegate->audioConvertWindowControllerReceivedURLs(*this, urls);
			return true;
		}
		default:
			break;
		}
	}
	if (isBrowser)
		return false;
	return SessionWindowController::eventFilter(watched, event);
}

void AudioConvertWindowController::removeAssetsFromSession() {
	CMediaAssetArray selected = mediaAssetsOutlineView()->selectedMediaAssets();
	if (selected.getCount() == 0)
		return;
	bool one = selected.getCount() == 1;
	SInt32 answer = showAppModalAlertStyleAndReturnButtonClickedIndexWithStringsTable(
	    kAlertStyleCritical, kStringsTable,
	    one ? QStringLiteral("confirmRemoveAssetMessageTextKey") : QStringLiteral("confirmRemoveAssetsMessageTextKey"),
	    one ? QStringLiteral("confirmRemoveAssetInfoTextKey") : QStringLiteral("confirmRemoveAssetsInfoTextKey"),
	    one ? QStringLiteral("confirmRemoveAssetButtonTitlesKey")
	        : QStringLiteral("confirmRemoveAssetsButtonTitlesKey"),
	    QString(), {});
	if (answer == 0)
		remove(mediaAssetsOutlineView()->selectedMediaAssets());
}

void AudioConvertWindowController::remove(const CMediaAssetArray& mediaAssets) {
	// Ctrl+Delete with nothing selected: nothing is removed, so nothing
	// changes, not even the session's edited mark.
	if (mediaAssets.getCount() == 0)
		return;
	// A borrowing copy: the caller's array may be the browser's own. The
	// browser, the panels and the player let go of the assets before the
	// session deletes them, so that no view is left holding a deleted asset.
	CMediaAssetArray removed(mediaAssets, nullptr, nullptr);
	mInternals->forgetPendingAssets(removed);
	mediaAssetsOutlineView()->removeMediaAssets(removed);
	mediaAssetsOutlineViewDidUpdate();
	audioConvertSession()->removeMediaAssets(removed);
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::keyDown(QKeyEvent& event) {
	QString text = event.text();
	char16_t first = text.isEmpty() ? 0 : text.at(0).unicode();
	bool isDeleteKey = (first == kBackspaceCharacter) || (first == kDeleteCharacter) ||
	                   (event.key() == Qt::Key_Delete) || (event.key() == Qt::Key_Backspace);
	if (!isDeleteKey) {
		if (mInternals->mKeyboardInputHandler != nullptr)
			mInternals->mKeyboardInputHandler->passOn(event);
		return;
	}
	if (event.modifiers() & Qt::ControlModifier)
		remove(mediaAssetsOutlineView()->selectedMediaAssets());
	else
		removeAssetsFromSession();
}

bool AudioConvertWindowController::isRevealInFinderAvailable() const {
	for (CMediaAsset* asset : mediaAssetsOutlineView()->selectedMediaAssets())
		if (sHasFilesPresent(*asset))
			return true;
	return false;
}

void AudioConvertWindowController::revealInFinder() {
	// One request for every file, never waited for: a file manager that
	// hangs must not hold the window, and the desktop opens one window with
	// all of them selected. A failure is reported when the desktop answers.
	TPtrArray<CFileX*> firstFiles(true);
	for (CMediaAsset* asset : mediaAssetsOutlineView()->selectedMediaAssets()) {
		if (!sHasFilesPresent(*asset))
			continue;
		TPtrArray<CFileX*> files = asset->getFiles();
		if (files.getCount() > 0)
			firstFiles.add(new CFileX(*files[0]));
	}
	if (firstFiles.getCount() > 0)
		CFileX::revealFilesInFinder(firstFiles);
}

UInt64 AudioConvertWindowController::exportAssetListAsCSVToFile(const QString& path) {
	QString filePath = path;
	if (QFileInfo(filePath).suffix().isEmpty()) {
		if (!filePath.endsWith(QLatin1Char('.')))
			filePath += QLatin1Char('.');
		filePath += QStringLiteral("csv");
	}
	CFileX file(CURLX(sCString(filePath), false, 0));
	UInt64 error = mediaAssetsOutlineView()->exportAllMediaAssetsAsCSVToFile(file);
	if (error != 0)
		CReportError(error, CString("exporting CSV"));
	return error;
}

void AudioConvertWindowController::exportAssetListAsCSV() {
	auto* panel = new QFileDialog(window());
	panel->setObjectName(QStringLiteral("exportAssetListPanel"));
	panel->setAcceptMode(QFileDialog::AcceptSave);
	panel->setFileMode(QFileDialog::AnyFile);
	panel->setOption(QFileDialog::DontUseNativeDialog, true);
	panel->setDefaultSuffix(QString());
	// Never the process's working folder: the folder last exported to, else
	// the session document's, else home.
	QStringList fallbacks;
	if (const CFileX& document = audioConvertSession()->getFile(); document.exists())
		fallbacks.append(QFileInfo(sQString(document.getPath())).absolutePath());
	usePanelFolderForPurpose(*panel, "exportAssetListPanelFolder", fallbacks);
	panel->selectFile(QStringLiteral("Untitled.csv"));
	panel->setWindowModality(Qt::WindowModal);
	panel->setAttribute(Qt::WA_DeleteOnClose);
	QPointer<AudioConvertWindowController> self(this);
	connect(panel, &QFileDialog::finished, this, [self, panel](int result) {
		if ((self == nullptr) || (result != QDialog::Accepted) || panel->selectedFiles().isEmpty())
			return;
		(void)self->exportAssetListAsCSVToFile(panel->selectedFiles().first());
	});
	panel->open();
}

void AudioConvertWindowController::openInWaveformEditor() {
	AudioConvertWindowControllerDelegate* theDelegate = audioConvertDelegate();
	if ((theDelegate != nullptr) &&
	    theDelegate->audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(
	        *this, mediaAssetsOutlineView()->selectedMediaAssets()) &&
	    (mInternals->mPlaybackControlsUIHelper != nullptr))
		mInternals->mPlaybackControlsUIHelper->stop();
}

void AudioConvertWindowController::importMetadata() {}

void AudioConvertWindowController::importPause() {
	audioConvertSession()->pauseImport();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->importerDidPause();
}

void AudioConvertWindowController::importResume() {
	audioConvertSession()->resumeImport();
	if (mInternals->mActiveImportProgressSheet != nullptr)
		mInternals->mActiveImportProgressSheet->importerDidResume();
}

void AudioConvertWindowController::importStop() {
	audioConvertSession()->stopImport();
	detachSheet(mInternals->mActiveImportProgressSheet);
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::processPause() {
	audioConvertSession()->pauseProcessing();
	if (mInternals->mMediaAssetProcessorProgressWindow != nullptr)
		mInternals->mMediaAssetProcessorProgressWindow->processorDidPause();
}

void AudioConvertWindowController::processResume() {
	audioConvertSession()->resumeProcessing();
	if (mInternals->mMediaAssetProcessorProgressWindow != nullptr)
		mInternals->mMediaAssetProcessorProgressWindow->processorDidResume();
}

void AudioConvertWindowController::processStop() {
	audioConvertSession()->stopProcessing();
	detachSheet(mInternals->mMediaAssetProcessorProgressWindow);
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::playbackAnalysisPause() {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->pause();
	if (mInternals->mMediaAssetPlayerAnalysisProgressWindow != nullptr)
		mInternals->mMediaAssetPlayerAnalysisProgressWindow->playbackAnalysisDidPause();
}

void AudioConvertWindowController::playbackAnalysisResume() {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->play();
	if (mInternals->mMediaAssetPlayerAnalysisProgressWindow != nullptr)
		mInternals->mMediaAssetPlayerAnalysisProgressWindow->playbackAnalysisDidResume();
}

void AudioConvertWindowController::playbackAnalysisStop() {
	if (mInternals->mPlaybackControlsUIHelper != nullptr)
		mInternals->mPlaybackControlsUIHelper->stop();
	detachSheet(mInternals->mMediaAssetPlayerAnalysisProgressWindow);
	updateUI();
	updateStatus();
}

void AudioConvertWindowController::spotRegionPause() {}

void AudioConvertWindowController::spotRegionResume() {}

void AudioConvertWindowController::spotRegionStop() {}

// Menu validation.

std::optional<bool> AudioConvertWindowController::validateMenuItem(QAction* item) {
	if ((item != nullptr) && (getAction(*item) == kExportAssetListAsCSVAction))
		return mediaAssetsOutlineView()->allMediaAssets().getCount() > 0;
	return SessionWindowController::validateMenuItem(item);
}

bool AudioConvertWindowController::isActionEnabled(const QByteArray& action, QAction* menuItem) {
	if (action == kImportFilesFoldersAction)
		return !hasAttachedSheet();
	if (action == kImportMetadataAction)
		return audioConvertSession()->getMediaAssetLibraries().getCount() > 0;
	if (action == kRemoveAssetsFromSessionAction)
		return mediaAssetsOutlineView()->selectedMediaAssets().getCount() > 0;
	if (action == kRevealInFinderAction)
		return isRevealInFinderAvailable();
	if ((action == kCloseWindowAction) || (action == kSaveSessionAction) || (action == kSaveSessionAsAction))
		return SessionWindowController::isActionEnabled(action, menuItem);
	return false;
}
