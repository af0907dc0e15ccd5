// MediaAssetProcessSettingsViewController: the view that edits one
// processing settings record in place. Every control writes straight into
// the bound record; the owner keeps the record alive while the view exists,
// binds it with setup, and hears of each change through its listener with an
// item code:
// - 0: only the view's own state changed (tab, the metadata outline's sort);
// - 1: a processing setting changed;
// - 2: a setting that changes the produced audio changed (the destination
//   format, the normalise, forced-sample-rate and keep-tails windows, the
//   plug-in pipeline, a preset applied after its item 1).
//
// The interface file holds the general, "generalPro", "portion", "audioPro",
// "audio", "plugins" and metadata tabs. "generalPro" and general are two
// layouts of the destination, naming and open-with controls, "audioPro" and
// "audio" two layouts of the format and normalise controls; the tabs
// "generalPro", "portion", "audioPro" and "plugins" are taken out when the
// view is made, so it shows general, "audio" and metadata. The taken-out
// tabs' controls stay alive with their actions.
//
// The preset pop-ups and the naming and open-with pop-ups are filled by a
// MediaAssetProcessSettingsPresetsUIHelper. The option windows belong to the
// layer above and are run through a runner installed at start-up. Texts
// come from the strings table "MediaAssetProcessSettingsViewController".
// Main thread only.
#pragma once

#include "AKTViewController.h"
#include "CDictionaryX.h"
#include "HVMetadataOutlineView.h"
#include "MediaAssetProcessSettingsPresetsUIHelper.h"
#include "MediaFileFormatUIHelper.h"
#include "PlatformDefinitions.h"

// The format chooser's accessors hand out its controls, so their classes
// must be known.
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

class CEvent;
class CEventHandlerBridge;
class CHVMetadataRegistry;
class CMediaAssetArray;
class CMediaAssetProcessSettings;
class HVOutlineView;
class HVPathControl;
class HVPopUpButton;
class HVSplitView;
class MediaAssetProcessSettingsViewController;
class QCheckBox;
class QGroupBox;
class QTabWidget;
class RadioMatrix;
class ValueSlider;

// What the view reports; the listener is not owned.
class MediaAssetProcessSettingsViewControllerListener {
public:
	virtual ~MediaAssetProcessSettingsViewControllerListener() = default;
	virtual void mediaAssetProcessSettingsViewControllerItemChanged(MediaAssetProcessSettingsViewController& controller,
	                                                                UInt32 item) = 0;
};

class MediaAssetProcessSettingsViewController : public AKTViewController,
                                                public MediaFileFormatUIHelperListener,
                                                public HVMetadataOutlineViewListener,
                                                public MediaAssetProcessSettingsPresetsUIHelperListener {
public:
	// The listener's item codes.
	enum : UInt32 { kItemViewState = 0, kItemSetting = 1, kItemAudioSetting = 2 };

	// The option windows the buttons of the taken-out tabs open.
	enum class EOptionWindow {
		kExportSpecifiedPortion,
		kExportRegions,
		kExportLoops,
		kNormalize,
		kForceSampleRate,
		kExtendAudioToKeepTails,
	};
	// Runs the option window over the record application-modally: 0 after OK
	// (the window was collected into the record), 1 after Cancel.
	using OptionWindowRunner = std::function<int(EOptionWindow window, CMediaAssetProcessSettings& settings)>;
	// Installed once at start-up by the layer that builds the windows; without
	// a runner the buttons do nothing.
	static void setOptionWindowRunner(OptionWindowRunner runner);

	// The keys of the view-state dictionary.
	static const CString mTabSelectedKey;
	static const CString mFileFormatUIHelperKey;
	static const CString mMetadataOutlineViewKey;

	// Makes the view: three tabs shown, "audio" selected, the broadcasts of
	// open-with applications and naming options listened to.
	MediaAssetProcessSettingsViewController();
	~MediaAssetProcessSettingsViewController() override;

	// Binds the record (not owned). Option bit 0 shows the copy-from-selection
	// button.
	void setup(CMediaAssetProcessSettings* settings, CHVMetadataRegistry* metadataRegistry, UInt32 options);
	void setSelectedMediaAssets(const CMediaAssetArray& selectedMediaAssets,
	                            const CMediaAssetArray& playbackMediaAssets);

	CDictionaryX UISettings() const;
	void setUISettings(const CDictionaryX& settings);

	MediaAssetProcessSettingsViewControllerListener* listener() const { return mListener; }
	void setListener(MediaAssetProcessSettingsViewControllerListener* listener) { mListener = listener; }

	// Shows the record in the shown tabs.
	void updateUI();

	// The actions of the controls.
	void generalSettingChanged();
	void generalProSettingChanged();
	void generalSetDestination();
	void generalProSetDestination();
	void audioSettingChanged();
	void audioProSettingChanged();
	void metadataSettingChanged();
	void portionSettingChanged();
	void pluginsSettingChanged();
	void pluginsClearPipeline();
	void portionExportSpecifiedPortionSettings();
	void portionExportRegionsSettings();
	void portionExportLoopsSettings();
	void audioProNormalizeSettings();
	void audioProForceSampleRateSettings();
	void pluginsExtendAudioToKeepTailsSettings();

	// Broadcast events, by way of the bridge: 0 when handled, 'CEvt' 1 not.
	UInt64 handleEvent(CEvent* event);

	// MediaFileFormatUIHelperListener.
	void mediaFileFormatUIHelperFileMediaInfoChanged(MediaFileFormatUIHelper& helper) override;
	// HVMetadataOutlineViewListener.
	void HVMetadataOutlineViewUIUpdated(HVMetadataOutlineView& view) override;
	void HVMetadataOutlineViewMetadataUpdated(HVMetadataOutlineView& view) override;
	// MediaAssetProcessSettingsPresetsUIHelperListener.
	void presetsUIHelperDidApplyPreset(MediaAssetProcessSettingsPresetsUIHelper& helper) override;

	// The controls, for the owner's layout and for tests.
	struct SControls {
		HVPopUpButton* mMainPresetPopUpButton = nullptr;
		HVPopUpButton* mMainPresetActionPopUpButton = nullptr;
		QTabWidget* mMainTabView = nullptr;
		// general
		RadioMatrix* mGeneralDestinationMatrix = nullptr;
		HVPathControl* mGeneralDestinationPathControl = nullptr;
		QPushButton* mGeneralDestinationSetPathButton = nullptr;
		QCheckBox* mGeneralRetainOriginalFolderStructureCheckBox = nullptr;
		HVPopUpButton* mGeneralNamingOptionPopUpButton = nullptr;
		QCheckBox* mGeneralLimitFilenameLengthCheckBox = nullptr;
		QCheckBox* mGeneralOpenWithCheckBox = nullptr;
		HVPopUpButton* mGeneralOpenWithPopUpButton = nullptr;
		// "audio"
		HVPopUpButton* mAudioFormatPopUpButton = nullptr;
		QCheckBox* mAudioNormalizeCheckBox = nullptr;
		QGroupBox* mAudioNormalizeBox = nullptr;
		HVPopUpButton* mAudioNormalizePopUpButton = nullptr;
		ValueSlider* mAudioNormalizeSlider = nullptr;
		QLabel* mAudioNormalizeDBTextField = nullptr;
		QLabel* mAudioNormalizePercentTextField = nullptr;
		// metadata
		QCheckBox* mMetadataProduceMetadataCheckBox = nullptr;
		QPushButton* mMetadataCopyFromSelectionButton = nullptr;
		QPushButton* mMetadataResetAllButton = nullptr;
		HVMetadataOutlineView* mMetadataMetadataOutlineView = nullptr;
		// "generalPro"
		RadioMatrix* mGeneralProDestinationMatrix = nullptr;
		HVPathControl* mGeneralProDestinationPathControl = nullptr;
		QPushButton* mGeneralProDestinationSetPathButton = nullptr;
		QCheckBox* mGeneralProRetainOriginalFolderStructureCheckBox = nullptr;
		QCheckBox* mGeneralProOpenWithCheckBox = nullptr;
		HVPopUpButton* mGeneralProOpenWithPopUpButton = nullptr;
		// "portion"
		RadioMatrix* mPortionExportSelectionMatrix = nullptr;
		HVPopUpButton* mPortionNamingOptionPopUpButton = nullptr;
		QCheckBox* mPortionLimitFilenameLengthCheckBox = nullptr;
		QPushButton* mPortionExportSpecifiedPortionSettingsButton = nullptr;
		QPushButton* mPortionExportRegionsSettingsButton = nullptr;
		QPushButton* mPortionExportLoopsSettingsButton = nullptr;
		// "audioPro"
		HVPopUpButton* mAudioProFormatPopUpButton = nullptr;
		QCheckBox* mAudioProNormalizeCheckBox = nullptr;
		QCheckBox* mAudioProRetainVideoTracksCheckBox = nullptr;
		QCheckBox* mAudioProForceSampleRateCheckBox = nullptr;
		QLabel* mAudioProDitheringTitleTextField = nullptr;
		HVPopUpButton* mAudioProDitheringPopUpButton = nullptr;
		QPushButton* mAudioProNormalizeSettingsButton = nullptr;
		QPushButton* mAudioProForceSampleRateSettingsButton = nullptr;
		// "plugins"
		HVSplitView* mPluginsSplitView = nullptr;
		HVOutlineView* mPluginsPluginsOutlineView = nullptr;
		HVOutlineView* mPluginsPipelineOutlineView = nullptr;
		QPushButton* mPluginsClearPipelineButton = nullptr;
		QCheckBox* mPluginsExtendAudioToKeepTailsCheckBox = nullptr;
		QPushButton* mPluginsExtendAudioToKeepTailsSettingsButton = nullptr;
	};
	const SControls& controls() const { return mControls; }
	// The pages of the taken-out tabs, kept alive here, by identifier.
	QWidget* removedTab(const QString& identifier) const;
	MediaFileFormatUIHelper& activeMediaFileFormatUIHelper() const { return *mActiveMediaFileFormatUIHelper; }
	MediaFileFormatUIHelper& audioProMediaFileFormatUIHelper() const { return *mAudioProMediaFileFormatUIHelper; }
	MediaAssetProcessSettingsPresetsUIHelper& presetsUIHelper() const { return *mPresetsUIHelper; }
	// The set-destination panel while it is open.
	QFileDialog* setDestinationPanel() const { return mSetDestinationPanel; }

private:
	struct SEventReceiver;

	void loadView();
	void tellListener(UInt32 item);
	void removeTab(const QString& identifier);
	void runOptionWindow(EOptionWindow window, UInt32 item);
	void beginSetDestinationPanel();

	CMediaAssetProcessSettings* mSettings = nullptr;
	MediaAssetProcessSettingsViewControllerListener* mListener = nullptr;
	std::shared_ptr<SEventReceiver> mEventReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;
	SControls mControls;
	std::vector<std::unique_ptr<QWidget>> mRemovedTabs;
	MediaFileFormatUIHelper* mActiveMediaFileFormatUIHelper = nullptr;
	MediaFileFormatUIHelper* mAudioProMediaFileFormatUIHelper = nullptr;
	MediaAssetProcessSettingsPresetsUIHelper* mPresetsUIHelper = nullptr;
	HVPopUpButton* mActiveNamingOptionPopUpButton = nullptr;
	QCheckBox* mActiveOpenWithCheckBox = nullptr;
	HVPopUpButton* mActiveOpenWithApplicationPopUpButton = nullptr;
	QPointer<QFileDialog> mSetDestinationPanel;
};
