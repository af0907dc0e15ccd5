/*
 * Builds a media-asset processing settings panel from a generated interface form, translates its
 * key texts, and binds its controls to a CMediaAssetProcessSettings record handed in by setup.
 * Each control's action copies control state into the record, calls updateUI to redraw every bound
 * control from the record, then tells the listener which kind of item changed. Until setup
 * supplies the record, the setting actions and updateUI return at once. Naming-option and
 * open-with broadcasts arrive through a receiver and bridge and refresh the presets helper. Option
 * windows are run by one process-wide runner installed with setOptionWindowRunner.
 */
#include "MediaAssetProcessSettingsViewController.h"

#include "CAudioTrackMediaInfo.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFileRegistry.h"
#include "CNamingOptionsRegistry.h"
#include "CNormalizeSettings.h"
#include "COpenWithApplicationsRegistry.h"
#include "CURLX.h"
#include "HVOutlineView.h"
#include "HVPathControl.h"
#include "HVPopUpButton.h"
#include "HVSplitView.h"
#include "HVStringsTable.h"
#include "OptionWindowSupport.h"
#include "PanelFolders.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"
#include "ui_MediaAssetProcessSettingsViewController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeProcessSettingsViewControllerResources() {
	// Registers the resources compiled under this name; loadView calls it before setupUi so the
	// generated form can find them.
	Q_INIT_RESOURCE(MediaAssetProcessSettingsViewController);
}

namespace {

// Name of the strings table that sLocalized and sLocalizeTexts read.
const QString kStringsTable = QStringLiteral("MediaAssetProcessSettingsViewController");

// A function-local static, created on first use and shared by every controller; it stays empty
// until setOptionWindowRunner fills it, and runOptionWindow does nothing while it is empty.
MediaAssetProcessSettingsViewController::OptionWindowRunner& sOptionWindowRunner() {
	static MediaAssetProcessSettingsViewController::OptionWindowRunner sRunner;
	return sRunner;
}

// Looks the key up in this controller's table; used for pop-up items and the destination panel's
// title and prompt.
QString sLocalized(const QString& key) {
	return HVStringsTable::get(kStringsTable).localizedString(key);
}

// The interface file names its texts by key: each becomes the table's text.
void sLocalizeTexts(QWidget& root) {
	const HVStringsTable& strings = HVStringsTable::get(kStringsTable);
	// QAbstractButton covers check boxes and radio buttons as well as push buttons; text that is
	// not a key in the table is left as written.
	for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
		if (strings.contains(button->text()))
			button->setText(strings.localizedString(button->text()));
	for (QLabel* label : root.findChildren<QLabel*>())
		if (strings.contains(label->text()))
			label->setText(strings.localizedString(label->text()));
	// Tab titles belong to the tab widget, not to a child widget, so they are walked by index.
	for (QTabWidget* tabs : root.findChildren<QTabWidget*>())
		for (int index = 0; index < tabs->count(); index++)
			if (strings.contains(tabs->tabText(index)))
				tabs->setTabText(index, strings.localizedString(tabs->tabText(index)));
}

// Replaces every item with translated texts in the order of keys, so an item's index is its key's
// position; the change actions store that index, or index plus one, in the record.
void sFillPopUp(HVPopUpButton* popUpButton, const std::vector<const char*>& keys) {
	popUpButton->popUpMenu().clear();
	for (const char* key : keys)
		popUpButton->popUpMenu().addAction(sLocalized(key));
	// For example, the audio format pop-up gets formatInterleaved at 0, formatSplit at 1 and
	// formatAsSource at 2, and updateUI selects mSplitAudioFileOption as that index directly.
	popUpButton->selectItemAtIndex(0);
}

// Gives the path control an empty QUrl, meaning no folder, when the stored folder has no URL or an
// empty path; otherwise a local file URL of its path.
QUrl sURLOfFolder(const CFolderX& folder) {
	// A stored destination that could not be found is empty: it has no path
	// to ask for, and asking reports an error.
	if (folder.getURL().getCFURLRef() == nullptr)
		return QUrl();
	CString path = folder.getPath();
	return (path.getLength() == 0) ? QUrl() : QUrl::fromLocalFile(sQString(path));
}

// The preference that keeps the folder the destination panel was last left
// in.
const char* const kDestinationPanelFolderKey = "destinationPanelFolder";

// Reverse of sURLOfFolder: any URL that is not a local file, the empty QUrl included, becomes a
// default CFolderX.
CFolderX sFolderOfURL(const QUrl& url) {
	if (!url.isLocalFile())
		return CFolderX();
	return CFolderX(CURLX(sCString(url.toLocalFile()), true, CURLX::kPathStylePOSIX));
}

} // namespace

// Forwards the broadcasts; held weakly by the bridge, so a broadcast that
// arrives after the controller went is dropped.
struct MediaAssetProcessSettingsViewController::SEventReceiver : public CEventReceiver {
	// Holds a reference, so the controller must unregister the bridge before it is destroyed, as
	// its destructor does.
	explicit SEventReceiver(MediaAssetProcessSettingsViewController& controller) : mController(controller) {}
	// Returns the controller's result: 0 for the two registered kinds, kEventNotHandledError
	// otherwise.
	UInt64 handleEvent(CEvent* event) override { return mController.handleEvent(event); }

	MediaAssetProcessSettingsViewController& mController;
};

// These three keys name the entries of the dictionary UISettings builds and setUISettings reads
// back.
const CString MediaAssetProcessSettingsViewController::mTabSelectedKey("tabSelected");
const CString MediaAssetProcessSettingsViewController::mFileFormatUIHelperKey("fileFormatUIHelper");
const CString MediaAssetProcessSettingsViewController::mMetadataOutlineViewKey("metadataOutlineView");

// Replaces the runner for every controller, including those already built, since all read the same
// static.
void MediaAssetProcessSettingsViewController::setOptionWindowRunner(OptionWindowRunner runner) {
	sOptionWindowRunner() = std::move(runner);
}

// The whole view is built and wired here; the settings record is bound later by setup.
MediaAssetProcessSettingsViewController::MediaAssetProcessSettingsViewController() {
	loadView();
}

// The bridge is unregistered before it is reset, so no registry keeps a pointer to a freed bridge.
MediaAssetProcessSettingsViewController::~MediaAssetProcessSettingsViewController() {
	// No broadcast may reach a controller that is going.
	if (mEventHandlerBridge != nullptr)
		unregisterEventHandler(mEventHandlerBridge.get());
	mEventHandlerBridge.reset();
	// Listeners are cleared before the view is deleted, so no callback made while the widgets tear
	// down reaches this half-destroyed controller.
	if (mControls.mMetadataMetadataOutlineView != nullptr)
		mControls.mMetadataMetadataOutlineView->setListener(nullptr);
	mActiveMediaFileFormatUIHelper->setListener(nullptr);
	mPresetsUIHelper->setListener(nullptr);
	// Releases the pages that removeTab detached from the tab widget; no parent would delete them.
	mRemovedTabs.clear();
	// Once the view has been put into a parent, that parent deletes it; only a view never embedded
	// is deleted here.
	if ((view() != nullptr) && (view()->parent() == nullptr))
		delete view();
}

void MediaAssetProcessSettingsViewController::loadView() {
	sInitializeProcessSettingsViewControllerResources();
	auto* content = new QWidget;
	// The form object only holds widget pointers and lives just for this call, so every widget
	// needed later is copied into mControls or handed to a helper.
	Ui::MediaAssetProcessSettingsViewController ui;
	ui.setupUi(content);
	// Translation runs before setView and before any pop-up is filled, so only texts from the form
	// itself are looked up.
	sLocalizeTexts(*content);
	setView(content);

	SControls& c = mControls;
	c.mMainPresetPopUpButton = ui.mainPresetPopUpButton;
	c.mMainPresetActionPopUpButton = ui.mainPresetActionPopUpButton;
	c.mMainTabView = ui.mainTabView;
	// Each radio group becomes a RadioMatrix owned by the controller; its action runs when the
	// selected row changes, and selectedRow gives the row index in the order of rows.
	auto matrix = [this](std::vector<QAbstractButton*> rows, std::function<void()> action) {
		auto* radioMatrix = new RadioMatrix(this);
		radioMatrix->setRows(rows);
		radioMatrix->setAction(std::move(action));
		return radioMatrix;
	};
	// Using the controller as context object makes Qt drop the connection when the controller is
	// destroyed.
	auto onClick = [this](QAbstractButton* button, void (MediaAssetProcessSettingsViewController::*action)()) {
		QObject::connect(button, &QAbstractButton::clicked, this, [this, action]() { (this->*action)(); });
	};
	// Listens to the pop-up's menu rather than the button, so the action sees the newly chosen
	// index.
	auto onChoose = [this](HVPopUpButton* popUpButton, void (MediaAssetProcessSettingsViewController::*action)()) {
		// The button selects the chosen item before this runs.
		QObject::connect(&popUpButton->popUpMenu(), &QMenu::triggered, this,
		                 [this, action](QAction*) { (this->*action)(); });
	};

	// general
	c.mGeneralDestinationMatrix =
	    matrix({ui.generalDestinationSourceFolderRadioButton, ui.generalDestinationFolderRadioButton},
	           [this]() { generalSettingChanged(); });
	c.mGeneralDestinationPathControl = ui.generalDestinationPathControl;
	c.mGeneralDestinationSetPathButton = ui.generalDestinationSetPathButton;
	c.mGeneralRetainOriginalFolderStructureCheckBox = ui.generalRetainOriginalFolderStructureCheckBox;
	c.mGeneralNamingOptionPopUpButton = ui.generalNamingOptionPopUpButton;
	c.mGeneralLimitFilenameLengthCheckBox = ui.generalLimitFilenameLengthCheckBox;
	c.mGeneralOpenWithCheckBox = ui.generalOpenWithCheckBox;
	c.mGeneralOpenWithPopUpButton = ui.generalOpenWithPopUpButton;
	// The set-path button opens a folder panel; the setting itself changes only when the panel is
	// accepted.
	onClick(c.mGeneralDestinationSetPathButton, &MediaAssetProcessSettingsViewController::generalSetDestination);
	onClick(c.mGeneralRetainOriginalFolderStructureCheckBox,
	        &MediaAssetProcessSettingsViewController::generalSettingChanged);
	onChoose(c.mGeneralNamingOptionPopUpButton, &MediaAssetProcessSettingsViewController::generalSettingChanged);
	onClick(c.mGeneralLimitFilenameLengthCheckBox, &MediaAssetProcessSettingsViewController::generalSettingChanged);
	onClick(c.mGeneralOpenWithCheckBox, &MediaAssetProcessSettingsViewController::generalSettingChanged);
	onChoose(c.mGeneralOpenWithPopUpButton, &MediaAssetProcessSettingsViewController::generalSettingChanged);

	// "generalPro"
	c.mGeneralProDestinationMatrix =
	    matrix({ui.generalProDestinationSourceFolderRadioButton, ui.generalProDestinationFolderRadioButton},
	           [this]() { generalProSettingChanged(); });
	c.mGeneralProDestinationPathControl = ui.generalProDestinationPathControl;
	c.mGeneralProDestinationSetPathButton = ui.generalProDestinationSetPathButton;
	c.mGeneralProRetainOriginalFolderStructureCheckBox = ui.generalProRetainOriginalFolderStructureCheckBox;
	c.mGeneralProOpenWithCheckBox = ui.generalProOpenWithCheckBox;
	c.mGeneralProOpenWithPopUpButton = ui.generalProOpenWithPopUpButton;
	onClick(c.mGeneralProDestinationSetPathButton, &MediaAssetProcessSettingsViewController::generalProSetDestination);
	onClick(c.mGeneralProRetainOriginalFolderStructureCheckBox,
	        &MediaAssetProcessSettingsViewController::generalProSettingChanged);
	onClick(c.mGeneralProOpenWithCheckBox, &MediaAssetProcessSettingsViewController::generalProSettingChanged);
	onChoose(c.mGeneralProOpenWithPopUpButton, &MediaAssetProcessSettingsViewController::generalProSettingChanged);

	// "portion"
	c.mPortionExportSelectionMatrix =
	    matrix({ui.portionExportEntireContentRadioButton, ui.portionExportSpecifiedPortionRadioButton,
	            ui.portionExportRegionsRadioButton, ui.portionExportLoopsRadioButton},
	           [this]() { portionSettingChanged(); });
	c.mPortionNamingOptionPopUpButton = ui.portionNamingOptionPopUpButton;
	c.mPortionLimitFilenameLengthCheckBox = ui.portionLimitFilenameLengthCheckBox;
	c.mPortionExportSpecifiedPortionSettingsButton = ui.portionExportSpecifiedPortionSettingsButton;
	c.mPortionExportRegionsSettingsButton = ui.portionExportRegionsSettingsButton;
	c.mPortionExportLoopsSettingsButton = ui.portionExportLoopsSettingsButton;
	// The stored naming option is the index plus one, so OriginalFilenameChangeExtension stores 1
	// and NoChange stores 3.
	sFillPopUp(c.mPortionNamingOptionPopUpButton,
	           {"namingOptionOriginalFilenameChangeExtension", "namingOptionOriginalFilenameAddExtension",
	            "namingOptionOriginalFilenameNoChange"});
	onChoose(c.mPortionNamingOptionPopUpButton, &MediaAssetProcessSettingsViewController::portionSettingChanged);
	onClick(c.mPortionLimitFilenameLengthCheckBox, &MediaAssetProcessSettingsViewController::portionSettingChanged);
	onClick(c.mPortionExportSpecifiedPortionSettingsButton,
	        &MediaAssetProcessSettingsViewController::portionExportSpecifiedPortionSettings);
	onClick(c.mPortionExportRegionsSettingsButton,
	        &MediaAssetProcessSettingsViewController::portionExportRegionsSettings);
	onClick(c.mPortionExportLoopsSettingsButton, &MediaAssetProcessSettingsViewController::portionExportLoopsSettings);

	// "audioPro"
	mAudioProMediaFileFormatUIHelper = new MediaFileFormatUIHelper(this);
	// This helper drives the audioPro tab's format controls; no listener is set on it here.
	mAudioProMediaFileFormatUIHelper->setFileTypePopUpButton(ui.audioProFileTypePopUpButton);
	mAudioProMediaFileFormatUIHelper->setFileTypeSettingsButton(ui.audioProFileTypeSettingsButton);
	mAudioProMediaFileFormatUIHelper->setCodecPopUpButton(ui.audioProCodecPopUpButton);
	mAudioProMediaFileFormatUIHelper->setCodecSettingsButton(ui.audioProCodecSettingsButton);
	mAudioProMediaFileFormatUIHelper->setBitDepthPopUpButton(ui.audioProBitDepthPopUpButton);
	mAudioProMediaFileFormatUIHelper->setSampleRatePopUpButton(ui.audioProSampleRatePopUpButton);
	mAudioProMediaFileFormatUIHelper->setSampleRateTextField(ui.audioProSampleRateTextField);
	mAudioProMediaFileFormatUIHelper->setChannelsPopUpButton(ui.audioProChannelsPopUpButton);
	c.mAudioProFormatPopUpButton = ui.audioProFormatPopUpButton;
	c.mAudioProNormalizeCheckBox = ui.audioProNormalizeCheckBox;
	c.mAudioProRetainVideoTracksCheckBox = ui.audioProRetainVideoTracksCheckBox;
	c.mAudioProForceSampleRateCheckBox = ui.audioProForceSampleRateCheckBox;
	c.mAudioProDitheringTitleTextField = ui.audioProDitheringTitleTextField;
	c.mAudioProDitheringPopUpButton = ui.audioProDitheringPopUpButton;
	c.mAudioProNormalizeSettingsButton = ui.audioProNormalizeSettingsButton;
	c.mAudioProForceSampleRateSettingsButton = ui.audioProForceSampleRateSettingsButton;
	sFillPopUp(c.mAudioProFormatPopUpButton, {"formatInterleaved", "formatSplit", "formatAsSource"});
	// The item order must match kDitheringOptions in audioProSettingChanged, which maps the chosen
	// index to the record's value.
	sFillPopUp(c.mAudioProDitheringPopUpButton,
	           {"ditheringNone", "ditheringPOWr1", "ditheringPOWr2", "ditheringPOWr3"});
	onChoose(c.mAudioProFormatPopUpButton, &MediaAssetProcessSettingsViewController::audioProSettingChanged);
	onClick(c.mAudioProNormalizeCheckBox, &MediaAssetProcessSettingsViewController::audioProSettingChanged);
	onClick(c.mAudioProRetainVideoTracksCheckBox, &MediaAssetProcessSettingsViewController::audioProSettingChanged);
	onClick(c.mAudioProForceSampleRateCheckBox, &MediaAssetProcessSettingsViewController::audioProSettingChanged);
	onChoose(c.mAudioProDitheringPopUpButton, &MediaAssetProcessSettingsViewController::audioProSettingChanged);
	onClick(c.mAudioProNormalizeSettingsButton, &MediaAssetProcessSettingsViewController::audioProNormalizeSettings);
	onClick(c.mAudioProForceSampleRateSettingsButton,
	        &MediaAssetProcessSettingsViewController::audioProForceSampleRateSettings);

	// "audio"
	c.mAudioFormatPopUpButton = ui.audioFormatPopUpButton;
	c.mAudioNormalizeCheckBox = ui.audioNormalizeCheckBox;
	c.mAudioNormalizeBox = ui.audioNormalizeBox;
	c.mAudioNormalizePopUpButton = ui.audioNormalizePopUpButton;
	c.mAudioNormalizeSlider = ui.audioNormalizeSlider;
	c.mAudioNormalizeDBTextField = ui.audioNormalizeDBTextField;
	c.mAudioNormalizePercentTextField = ui.audioNormalizePercentTextField;
	sFillPopUp(c.mAudioFormatPopUpButton, {"formatInterleaved", "formatSplit", "formatAsSource"});
	// Peak is index 0 and RMS index 1; the record keeps the method as index plus one, and updateUI
	// selects method minus one.
	sFillPopUp(c.mAudioNormalizePopUpButton, {"normalizeMethodPeak", "normalizeMethodRMS"});
	onChoose(c.mAudioFormatPopUpButton, &MediaAssetProcessSettingsViewController::audioSettingChanged);
	onClick(c.mAudioNormalizeCheckBox, &MediaAssetProcessSettingsViewController::audioSettingChanged);
	onChoose(c.mAudioNormalizePopUpButton, &MediaAssetProcessSettingsViewController::audioSettingChanged);
	// The slider reports through its own action callback rather than a Qt signal.
	c.mAudioNormalizeSlider->setAction([this]() { audioSettingChanged(); });

	// "plugins"
	c.mPluginsSplitView = ui.pluginsSplitView;
	c.mPluginsPluginsOutlineView = ui.pluginsPluginsOutlineView;
	c.mPluginsPipelineOutlineView = ui.pluginsPipelineOutlineView;
	c.mPluginsClearPipelineButton = ui.pluginsClearPipelineButton;
	c.mPluginsExtendAudioToKeepTailsCheckBox = ui.pluginsExtendAudioToKeepTailsCheckBox;
	c.mPluginsExtendAudioToKeepTailsSettingsButton = ui.pluginsExtendAudioToKeepTailsSettingsButton;
	onClick(c.mPluginsClearPipelineButton, &MediaAssetProcessSettingsViewController::pluginsClearPipeline);
	onClick(c.mPluginsExtendAudioToKeepTailsCheckBox, &MediaAssetProcessSettingsViewController::pluginsSettingChanged);
	onClick(c.mPluginsExtendAudioToKeepTailsSettingsButton,
	        &MediaAssetProcessSettingsViewController::pluginsExtendAudioToKeepTailsSettings);

	// metadata
	c.mMetadataProduceMetadataCheckBox = ui.metadataProduceMetadataCheckBox;
	c.mMetadataCopyFromSelectionButton = ui.metadataCopyFromSelectionButton;
	c.mMetadataResetAllButton = ui.metadataResetAllButton;
	c.mMetadataMetadataOutlineView = ui.metadataMetadataOutlineView;
	// Makes the controller receive the outline view's UIUpdated and MetadataUpdated callbacks.
	c.mMetadataMetadataOutlineView->setListener(this);
	onClick(c.mMetadataProduceMetadataCheckBox, &MediaAssetProcessSettingsViewController::metadataSettingChanged);
	// Copy and reset act on the outline view itself, which works on the metadata source setup
	// hands it.
	QObject::connect(c.mMetadataCopyFromSelectionButton, &QAbstractButton::clicked, this,
	                 [this]() { mControls.mMetadataMetadataOutlineView->setMetadataItemsFromMediaAsset(); });
	QObject::connect(c.mMetadataResetAllButton, &QAbstractButton::clicked, this,
	                 [this]() { mControls.mMetadataMetadataOutlineView->resetAllMetadataItems(); });

	// The preset pop-ups, then the layout reduced to three tabs with the
	// general tab's naming and open-with controls and the "audio" tab's
	// format chooser active.
	mPresetsUIHelper = new MediaAssetProcessSettingsPresetsUIHelper;
	// Parenting to the controller ties the helper's lifetime to it.
	mPresetsUIHelper->setParent(this);
	mPresetsUIHelper->setListener(this);
	// Tabs are detached before any record is bound; their controls stay wired but are no longer
	// shown.
	removeTab("generalPro");
	removeTab("portion");
	// The setting actions and updateUI read naming and open-with state through these pointers, so
	// they and the presets helper must point at the same controls.
	mActiveNamingOptionPopUpButton = c.mGeneralNamingOptionPopUpButton;
	mActiveOpenWithCheckBox = c.mGeneralOpenWithCheckBox;
	mActiveOpenWithApplicationPopUpButton = c.mGeneralOpenWithPopUpButton;
	mPresetsUIHelper->setup(content, c.mMainPresetPopUpButton, c.mMainPresetActionPopUpButton,
	                        mActiveNamingOptionPopUpButton, mActiveOpenWithCheckBox,
	                        mActiveOpenWithApplicationPopUpButton);
	// The path control may report after the controller is gone; the QPointer then reads null and
	// the update is dropped.
	QPointer<MediaAssetProcessSettingsViewController> weakSelf(this);
	// Choosing a folder in the path control also switches the destination to the folder option, so
	// the radio row follows the pick after updateUI.
	c.mGeneralDestinationPathControl->setUrlUpdatedProc([weakSelf](const QUrl& url) {
		if ((weakSelf == nullptr) || (weakSelf->mSettings == nullptr))
			return;
		weakSelf->mSettings->mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		weakSelf->mSettings->mDestFolder = sFolderOfURL(url);
		weakSelf->updateUI();
		weakSelf->tellListener(kItemSetting);
	});
	// Removed only after its format helper was wired, so those buttons keep their configuration
	// while hidden.
	removeTab("audioPro");
	// The audio tab is shown first; the tab-change connection is made only at the end, so this
	// switch tells the listener nothing.
	c.mMainTabView->setCurrentWidget(ui.audio);
	// The format helper for the audio tab, and the only one with a listener, so format changes
	// arrive at mediaFileFormatUIHelperFileMediaInfoChanged.
	mActiveMediaFileFormatUIHelper = new MediaFileFormatUIHelper(this);
	mActiveMediaFileFormatUIHelper->setFileTypePopUpButton(ui.audioFileTypePopUpButton);
	mActiveMediaFileFormatUIHelper->setFileTypeSettingsButton(ui.audioFileTypeSettingsButton);
	mActiveMediaFileFormatUIHelper->setCodecPopUpButton(ui.audioCodecPopUpButton);
	mActiveMediaFileFormatUIHelper->setCodecSettingsButton(ui.audioCodecSettingsButton);
	mActiveMediaFileFormatUIHelper->setBitDepthPopUpButton(ui.audioBitDepthPopUpButton);
	mActiveMediaFileFormatUIHelper->setSampleRatePopUpButton(ui.audioSampleRatePopUpButton);
	mActiveMediaFileFormatUIHelper->setSampleRateTextField(ui.audioSampleRateTextField);
	mActiveMediaFileFormatUIHelper->setChannelsPopUpButton(ui.audioChannelsPopUpButton);
	mActiveMediaFileFormatUIHelper->setListener(this);
	removeTab("plugins");
	// Enabled later by setSelectedMediaAssets, only when exactly one asset is selected.
	c.mMetadataCopyFromSelectionButton->setEnabled(false);
	c.mMetadataMetadataOutlineView->setShowContextualMenu(false);

	// The receiver is shared and the bridge takes it; both registrations below use the same
	// bridge, and handleEvent tells the two kinds apart.
	mEventReceiver = std::make_shared<SEventReceiver>(*this);
	mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mEventReceiver);
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kOpenWithApplicationAddedEventKind),
	                                         mEventHandlerBridge.get());
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kNamingOptionsChangedEventKind),
	                                         mEventHandlerBridge.get());

	// The tab changes of the set-up above are not the user's.
	QObject::connect(c.mMainTabView, &QTabWidget::currentChanged, this, [this](int) { tellListener(kItemViewState); });
}

// Detaches the first page whose object name matches, unparents and hides it so it survives the tab
// widget, and keeps it in mRemovedTabs; an unknown name does nothing.
void MediaAssetProcessSettingsViewController::removeTab(const QString& identifier) {
	QTabWidget* tabs = mControls.mMainTabView;
	for (int index = 0; index < tabs->count(); index++) {
		QWidget* page = tabs->widget(index);
		if (page->objectName() != identifier)
			continue;
		tabs->removeTab(index);
		page->setParent(nullptr);
		page->hide();
		mRemovedTabs.emplace_back(page);
		return;
	}
}

// Finds a page previously detached by removeTab; returns nullptr when none has that name.
QWidget* MediaAssetProcessSettingsViewController::removedTab(const QString& identifier) const {
	for (const auto& page : mRemovedTabs)
		if (page->objectName() == identifier)
			return page.get();
	return nullptr;
}

// The item tells the listener what changed: kItemSetting, kItemAudioSetting or kItemViewState;
// with no listener the call does nothing.
void MediaAssetProcessSettingsViewController::tellListener(UInt32 item) {
	if (mListener != nullptr)
		mListener->mediaAssetProcessSettingsViewControllerItemChanged(*this, item);
}

// MARK: Binding

void MediaAssetProcessSettingsViewController::setup(CMediaAssetProcessSettings* settings,
                                                    CHVMetadataRegistry* metadataRegistry, UInt32 options) {
	// From here on the setting actions and updateUI work on this record in place.
	mSettings = settings;
	// The helper is given the record's own mFileMediaInfo, so format choices are written straight
	// into the record.
	mActiveMediaFileFormatUIHelper->setupWithFileMediaInfo(&settings->mFileMediaInfo, true, true, true, true);
	mControls.mMetadataMetadataOutlineView->setMetadataRegistry(metadataRegistry);
	mControls.mMetadataMetadataOutlineView->setMetadataSource(&settings->mMetadataSource);
	// Bit 0 of the options decides whether the copy-from-selection button is shown.
	mControls.mMetadataCopyFromSelectionButton->setVisible((options & 1) != 0);
	mPresetsUIHelper->setSettings(settings);
	// Fills every bound control from the newly bound record.
	updateUI();
}

void MediaAssetProcessSettingsViewController::setSelectedMediaAssets(const CMediaAssetArray& selectedMediaAssets,
                                                                     const CMediaAssetArray&) {
	// Copying metadata needs exactly one source asset; the second array is not used.
	mControls.mMetadataCopyFromSelectionButton->setEnabled(selectedMediaAssets.getCount() == 1);
	mControls.mMetadataMetadataOutlineView->setMediaAssets(selectedMediaAssets);
}

CDictionaryX MediaAssetProcessSettingsViewController::UISettings() const {
	CDictionaryX settings;
	// Stored as index plus one, so the first tab is 1 and no current tab (index -1) is stored as
	// 0, which setUISettings ignores.
	settings.set(mTabSelectedKey, SInt32(mControls.mMainTabView->currentIndex() + 1));
	// Missing parts give an empty dictionary, so the result always has all three keys.
	settings.set(mFileFormatUIHelperKey, (mActiveMediaFileFormatUIHelper != nullptr)
	                                         ? mActiveMediaFileFormatUIHelper->UISettings()
	                                         : CDictionaryX());
	settings.set(mMetadataOutlineViewKey, (mControls.mMetadataMetadataOutlineView != nullptr)
	                                          ? mControls.mMetadataMetadataOutlineView->UISettings()
	                                          : CDictionaryX());
	return settings;
}

void MediaAssetProcessSettingsViewController::setUISettings(const CDictionaryX& settings) {
	if (settings.containsKey(mTabSelectedKey)) {
		SInt32 tab = 0;
		settings.getValue(mTabSelectedKey, tab, SInt32(0));
		// Only 1 to count is used: with three tabs, a stored 4 or 0 leaves the current tab as it
		// is.
		if ((tab >= 1) && (tab <= mControls.mMainTabView->count()))
			mControls.mMainTabView->setCurrentIndex(tab - 1);
	}
	mActiveMediaFileFormatUIHelper->setUISettings(settings.getDictionary(mFileFormatUIHelperKey));
	mControls.mMetadataMetadataOutlineView->setUISettings(settings.getDictionary(mMetadataOutlineViewKey));
}

// MARK: Showing the record

void MediaAssetProcessSettingsViewController::updateUI() {
	// Before setup there is nothing to show, and controls keep their form defaults.
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	mPresetsUIHelper->updatePresetPopUpButtonSelection();

	// The option value is used as the row index, so the option constants must follow the row order
	// given in loadView: source folder, then destination folder.
	c.mGeneralDestinationMatrix->selectRow(mSettings->mDestFolderOption);
	c.mGeneralDestinationPathControl->setURL(sURLOfFolder(mSettings->mDestFolder));
	// The set-path button and structure check box make sense only when writing to a chosen folder,
	// so they follow that option.
	bool toFolder = mSettings->mDestFolderOption == CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
	c.mGeneralDestinationSetPathButton->setEnabled(toFolder);
	c.mGeneralRetainOriginalFolderStructureCheckBox->setEnabled(toFolder);
	c.mGeneralRetainOriginalFolderStructureCheckBox->setChecked(mSettings->mRetainStructure);

	// The helper fills the naming and open-with controls, since their items come from registries
	// it keeps in step with.
	mPresetsUIHelper->updateNamingOptionPopUpButton();
	c.mGeneralLimitFilenameLengthCheckBox->setChecked(mSettings->mLimitFilenameLength);
	mActiveOpenWithCheckBox->setChecked(mSettings->mOpenWithEnabled);
	mPresetsUIHelper->updateOpenWithApplicationSelection();

	c.mAudioFormatPopUpButton->selectItemAtIndex(mSettings->mSplitAudioFileOption);
	c.mAudioNormalizeCheckBox->setChecked(mSettings->mNormalizeEnabled);
	// The whole normalize box is enabled with its check box, so the method and level controls lock
	// when normalizing is off.
	c.mAudioNormalizeBox->setEnabled(mSettings->mNormalizeEnabled);
	// Method 1 selects Peak at index 0 and method 2 selects RMS at index 1.
	c.mAudioNormalizePopUpButton->selectItemAtIndex(mSettings->mNormalizeSettings.mMethod - 1);

	Float32 level = mSettings->mNormalizeSettings.mTargetLevel;
	// The maximum depends on the method, so the texts and slider are rebuilt whenever the method
	// changes.
	Float32 maximum = CNormalizeSettings::getMaxTargetLevel(mSettings->mNormalizeSettings.mMethod);
	c.mAudioNormalizeDBTextField->setText(sQString(CAudioTrackMediaInfo::getLevelDecibelString(level, maximum)));
	c.mAudioNormalizePercentTextField->setText(sQString(CAudioTrackMediaInfo::getLevelPercentString(level, maximum)));
	// The maximum is set before the value so the level is placed against the current method's
	// range.
	c.mAudioNormalizeSlider->setMaximumValue(maximum);
	c.mAudioNormalizeSlider->setDoubleValue(level);

	// Any non-zero option set shows as checked; the check box itself only ever writes
	// kMetadataOptionsProduce or 0.
	c.mMetadataProduceMetadataCheckBox->setChecked(mSettings->mMetadataOptions != 0);
}

// MARK: Setting actions

void MediaAssetProcessSettingsViewController::generalSettingChanged() {
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	// Reads every general control, not only the one that changed, so the record always matches the
	// whole tab.
	mSettings->mDestFolderOption = c.mGeneralDestinationMatrix->selectedRow();
	// An empty path control gives a default CFolderX.
	mSettings->mDestFolder = sFolderOfURL(c.mGeneralDestinationPathControl->url());
	mSettings->mRetainStructure = c.mGeneralRetainOriginalFolderStructureCheckBox->isChecked();
	// Index plus one: the first naming item is stored as 1.
	mSettings->mNamingOption = mActiveNamingOptionPopUpButton->indexOfSelectedItem() + 1;
	mSettings->mLimitFilenameLength = c.mGeneralLimitFilenameLengthCheckBox->isChecked();
	mSettings->mOpenWithEnabled = mActiveOpenWithCheckBox->isChecked();
	// With no applications registered, or no item selected (index -1), the stored application is
	// kept.
	if (COpenWithApplicationsRegistry::getOpenWithApplicationCount() > 0) {
		int index = mActiveOpenWithApplicationPopUpButton->indexOfSelectedItem();
		if (index >= 0)
			mSettings->mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(UInt32(index));
	}
	// Redrawing from the record refreshes controls that depend on the change, such as the set-path
	// button after the destination radio moves.
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::generalProSettingChanged() {
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	mSettings->mDestFolderOption = c.mGeneralProDestinationMatrix->selectedRow();
	// Same rules as generalSettingChanged, for the controls of the generalPro tab, which has no
	// naming or length controls.
	mSettings->mDestFolder = sFolderOfURL(c.mGeneralProDestinationPathControl->url());
	mSettings->mRetainStructure = c.mGeneralProRetainOriginalFolderStructureCheckBox->isChecked();
	mSettings->mOpenWithEnabled = c.mGeneralProOpenWithCheckBox->isChecked();
	if (COpenWithApplicationsRegistry::getOpenWithApplicationCount() > 0) {
		int index = c.mGeneralProOpenWithPopUpButton->indexOfSelectedItem();
		if (index >= 0)
			mSettings->mOpenWithApp = COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(UInt32(index));
	}
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::audioSettingChanged() {
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	// The format index is stored as is: choosing formatAsSource stores 2.
	mSettings->mSplitAudioFileOption = c.mAudioFormatPopUpButton->indexOfSelectedItem();
	mSettings->mNormalizeEnabled = c.mAudioNormalizeCheckBox->isChecked();
	mSettings->mNormalizeSettings.mMethod = c.mAudioNormalizePopUpButton->indexOfSelectedItem() + 1;
	// The slider's double is narrowed to the record's Float32 level.
	mSettings->mNormalizeSettings.mTargetLevel = Float32(c.mAudioNormalizeSlider->doubleValue());
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::audioProSettingChanged() {
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	mSettings->mSplitAudioFileOption = c.mAudioProFormatPopUpButton->indexOfSelectedItem();
	mSettings->mNormalizeEnabled = c.mAudioProNormalizeCheckBox->isChecked();
	mSettings->mRetainVideoTracks = c.mAudioProRetainVideoTracksCheckBox->isChecked();
	mSettings->mForceSampleRateEnabled = c.mAudioProForceSampleRateCheckBox->isChecked();
	// Maps the dithering pop-up index to the record's constants; the table order must match the
	// items filled in loadView.
	static constexpr SInt32 kDitheringOptions[] = {
	    CMediaAssetProcessSettings::kDitheringNone, CMediaAssetProcessSettings::kDitheringPOWr1,
	    CMediaAssetProcessSettings::kDitheringPOWr2, CMediaAssetProcessSettings::kDitheringPOWr3};
	int dithering = c.mAudioProDitheringPopUpButton->indexOfSelectedItem();
	// A missing selection (-1) or any index past the table leaves the stored dithering option
	// unchanged.
	if ((dithering >= 0) && (dithering < 4))
		mSettings->mDitheringOption = kDitheringOptions[dithering];
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::metadataSettingChanged() {
	if (mSettings == nullptr)
		return;
	// Checking stores only the produce flag; unchecking clears every option bit.
	mSettings->mMetadataOptions = mControls.mMetadataProduceMetadataCheckBox->isChecked()
	                                  ? CMediaAssetProcessSettings::kMetadataOptionsProduce
	                                  : 0;
	// Here the listener hears before the redraw, the reverse of the other actions.
	tellListener(kItemSetting);
	updateUI();
}

void MediaAssetProcessSettingsViewController::portionSettingChanged() {
	if (mSettings == nullptr)
		return;
	const SControls& c = mControls;
	// The row index is the export option: Regions, the third row, stores 2.
	mSettings->mExportPortionOption = c.mPortionExportSelectionMatrix->selectedRow();
	mSettings->mNamingOption = c.mPortionNamingOptionPopUpButton->indexOfSelectedItem() + 1;
	mSettings->mLimitFilenameLength = c.mPortionLimitFilenameLengthCheckBox->isChecked();
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::pluginsSettingChanged() {
	if (mSettings == nullptr)
		return;
	// Writes only the record; neither updateUI nor the listener is called.
	mSettings->mExtendAudioForTails = mControls.mPluginsExtendAudioToKeepTailsCheckBox->isChecked();
}

void MediaAssetProcessSettingsViewController::pluginsClearPipeline() {
	if (mSettings == nullptr)
		return;
	// Empties the record's pipeline, then reloads the pipeline list so it shows the empty state.
	mSettings->mAudioPipeline.removeAllPlugins();
	mControls.mPluginsPipelineOutlineView->reloadData();
}

// MARK: The destination panel

void MediaAssetProcessSettingsViewController::generalSetDestination() {
	// Both general tabs share the one panel and its handling.
	beginSetDestinationPanel();
}

void MediaAssetProcessSettingsViewController::generalProSetDestination() {
	beginSetDestinationPanel();
}

void MediaAssetProcessSettingsViewController::beginSetDestinationPanel() {
	// Without a record, or while a panel is already open, a second request is ignored.
	if ((mSettings == nullptr) || (mSetDestinationPanel != nullptr))
		return;
	// Parented to the view's window so the window-modal panel sits over it; WA_DeleteOnClose frees
	// it once closed.
	auto* panel = new QFileDialog(view()->window());
	panel->setAttribute(Qt::WA_DeleteOnClose);
	panel->setOption(QFileDialog::DontUseNativeDialog);
	panel->setOption(QFileDialog::ShowDirsOnly);
	panel->setFileMode(QFileDialog::Directory);
	panel->setAcceptMode(QFileDialog::AcceptOpen);
	panel->setWindowTitle(sLocalized("setDestinationTitle"));
	panel->setLabelText(QFileDialog::Accept, sLocalized("setDestinationPrompt"));
	panel->setWindowModality(Qt::WindowModal);
	// The current destination path is offered alongside the key under which the panel's last
	// folder is kept.
	usePanelFolderForPurpose(*panel, kDestinationPanelFolderKey, {sQString(mSettings->mDestFolder.getPath())});
	mSetDestinationPanel = panel;
	QPointer<MediaAssetProcessSettingsViewController> weakSelf(this);
	// The panel pointer stays valid here because finished is emitted before the close deletes it;
	// the QPointer covers a controller destroyed while the panel was open.
	QObject::connect(panel, &QFileDialog::finished, this, [weakSelf, panel](int result) {
		if ((weakSelf == nullptr) || (weakSelf->mSettings == nullptr) || (result != QDialog::Accepted))
			return;
		QList<QUrl> urls = panel->selectedUrls();
		if (urls.isEmpty())
			return;
		// Only the folder changes; unlike the path control's callback, the destination option is
		// left as it was.
		weakSelf->mSettings->mDestFolder = sFolderOfURL(urls.first());
		weakSelf->updateUI();
		// The new folder is a change of the settings like any other: the
		// owner stores it and marks its document as changed.
		weakSelf->tellListener(kItemSetting);
	});
	// open shows the panel window-modally and returns at once; the result comes through finished.
	panel->open();
}

// MARK: Option windows

void MediaAssetProcessSettingsViewController::runOptionWindow(EOptionWindow window, UInt32 item) {
	// Nothing runs without a record or with no runner installed.
	if ((mSettings == nullptr) || !sOptionWindowRunner())
		return;
	// The runner edits the record directly; only a zero result tells the listener, with the item
	// the caller chose.
	if (sOptionWindowRunner()(window, *mSettings) != 0)
		return;
	tellListener(item);
}

void MediaAssetProcessSettingsViewController::portionExportSpecifiedPortionSettings() {
	// Portion options count as general settings, so they report kItemSetting.
	runOptionWindow(EOptionWindow::kExportSpecifiedPortion, kItemSetting);
}

void MediaAssetProcessSettingsViewController::portionExportRegionsSettings() {
	runOptionWindow(EOptionWindow::kExportRegions, kItemSetting);
}

void MediaAssetProcessSettingsViewController::portionExportLoopsSettings() {
	runOptionWindow(EOptionWindow::kExportLoops, kItemSetting);
}

void MediaAssetProcessSettingsViewController::audioProNormalizeSettings() {
	// Audio option windows report kItemAudioSetting instead.
	runOptionWindow(EOptionWindow::kNormalize, kItemAudioSetting);
}

void MediaAssetProcessSettingsViewController::audioProForceSampleRateSettings() {
	runOptionWindow(EOptionWindow::kForceSampleRate, kItemAudioSetting);
}

void MediaAssetProcessSettingsViewController::pluginsExtendAudioToKeepTailsSettings() {
	runOptionWindow(EOptionWindow::kExtendAudioToKeepTails, kItemAudioSetting);
}

// MARK: Events and embedded views

UInt64 MediaAssetProcessSettingsViewController::handleEvent(CEvent* event) {
	// Only the two kinds registered in loadView are handled, each by refreshing the presets
	// helper's matching control.
	switch (event->getID()) {
	case sMakeEventID(kEventClassCustom, kNamingOptionsChangedEventKind):
		mPresetsUIHelper->updateNamingOptionPopUpButton();
		return 0;
	case sMakeEventID(kEventClassCustom, kOpenWithApplicationAddedEventKind):
		mPresetsUIHelper->openWithApplicationsChanged();
		return 0;
	default:
		return kEventNotHandledError;
	}
}

void MediaAssetProcessSettingsViewController::mediaFileFormatUIHelperFileMediaInfoChanged(MediaFileFormatUIHelper&) {
	if (mSettings == nullptr)
		return;
	// Called when the audio tab's format helper changed the record's file type or format.
	const CMediaFileWriteInfo* writeInfo =
	    CMediaFileRegistry::getWriteFileInfo(mSettings->mFileMediaInfo.getFileTypeID());
	// A file type with no write info, or none that can carry video codecs, turns off keeping video
	// tracks.
	if ((writeInfo == nullptr) || (writeInfo->getVideoCodecInfoCount() == 0))
		mSettings->mRetainVideoTracks = false;
	// Likewise, forcing a sample rate is turned off when the type has no write info or does not
	// accept a forced rate.
	if ((writeInfo == nullptr) || !writeInfo->getAcceptsForcedSampleRate())
		mSettings->mForceSampleRateEnabled = false;
	updateUI();
	tellListener(kItemAudioSetting);
}

void MediaAssetProcessSettingsViewController::HVMetadataOutlineViewUIUpdated(HVMetadataOutlineView&) {
	// Only the view's own state changed, not the record.
	tellListener(kItemViewState);
}

void MediaAssetProcessSettingsViewController::HVMetadataOutlineViewMetadataUpdated(HVMetadataOutlineView&) {
	// A metadata edit changes the record, so the preset selection, the controls and the listener
	// are all brought up to date.
	mPresetsUIHelper->updatePresetPopUpButtonSelection();
	updateUI();
	tellListener(kItemSetting);
}

void MediaAssetProcessSettingsViewController::presetsUIHelperDidApplyPreset(MediaAssetProcessSettingsPresetsUIHelper&) {
	// Called after the presets helper has copied a preset into the bound record.
	if (mSettings == nullptr)
		return;
	updateUI();
	// The format helper is told separately, since updateUI does not touch its controls.
	mActiveMediaFileFormatUIHelper->informFileMediaInfoChanged();
	// The metadata source is handed again after the preset, as setup does.
	mControls.mMetadataMetadataOutlineView->setMetadataSource(&mSettings->mMetadataSource);
	// A preset can change both general and audio settings, so the listener hears both items.
	tellListener(kItemSetting);
	tellListener(kItemAudioSetting);
}
