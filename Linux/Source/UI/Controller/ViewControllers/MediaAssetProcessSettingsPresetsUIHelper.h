// MediaAssetProcessSettingsPresetsUIHelper: the top of the processing
// settings view and two of its pop-ups, over the settings record the view is
// bound to:
// - the preset pop-up: item 0 "no preset", then one item per usable preset
//   (one whose destination file type the media file registry can write with
//   at least one audio codec), in the list's order; the item of the first
//   preset whose settings equal the record is selected, else item 0;
//   choosing a preset copies its settings over the record;
// - the preset action pop-up: create preset (the name sheet), update preset
//   (a submenu of every preset, after a question), manage presets (the
//   manage sheet) and create droplet, enabled by the rules of
//   menuNeedsUpdate;
// - the naming-option pop-up: the three built-in options;
// - the open-with application pop-up and its check box: one item per
//   application of the open-with registry, or one disabled item when there
//   is none.
//
// The sheets and the droplet builder belong to the windows above this layer:
// they reach the helper through services registered at start-up
// (setServices). The widgets belong to the view's interface file; the helper
// is handed them once (setup) and fills and watches them. Texts come from the
// strings table "MediaAssetProcessSettingsView". Main thread only.
#pragma once

#include "PlatformDefinitions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CMediaAssetProcessSettings;
class CMediaAssetProcessSettingsPreset;
class HVPopUpButton;
class MediaAssetProcessSettingsPresetsUIHelper;
class QAction;
class QCheckBox;
class QMenu;
class QWidget;

// What the helper asks of the windows above it.
struct SPresetsUIHelperServices {
	// Resets the new-preset name sheet and begins it on the window; the
	// completion receives the end code (1 for OK) and the typed name.
	std::function<void(QWidget* window, std::function<void(SInt32 returnCode, const QString& name)> completion)>
	    mBeginNewPresetNameSheet;
	// Updates the manage-presets sheet and begins it on the window; the
	// completion receives the end code.
	std::function<void(QWidget* window, std::function<void(SInt32 returnCode)> completion)> mBeginManagePresetsSheet;
	// Builds a droplet that carries the settings.
	std::function<void(const CMediaAssetProcessSettings& settings, QWidget* window)> mMakeDroplet;
};

// What the helper reports; the listener is not owned.
class MediaAssetProcessSettingsPresetsUIHelperListener {
public:
	virtual ~MediaAssetProcessSettingsPresetsUIHelperListener() = default;

	// A preset's settings were copied over the bound record: the view shows
	// them (its controls, the format chooser, the metadata source) and tells
	// its own listener that a setting and the produced audio changed.
	virtual void presetsUIHelperDidApplyPreset(MediaAssetProcessSettingsPresetsUIHelper& helper) = 0;
};

class MediaAssetProcessSettingsPresetsUIHelper : public QObject {
	Q_OBJECT

public:
	// The strings table of the view, whose texts the helper shows.
	static const char* const kStringsTable;

	// Installed once at start-up by the layer that builds the sheets; the
	// commands do nothing for a service that is not there.
	static void setServices(SPresetsUIHelperServices services);

	MediaAssetProcessSettingsPresetsUIHelper();
	~MediaAssetProcessSettingsPresetsUIHelper() override;

	// Takes the view's widgets (none owned; any may be null when the view
	// lacks it), builds the preset action menu into presetActionPopUpButton
	// and fills the preset and open-with pop-ups. The view is the one whose
	// window the sheets and alerts go on.
	void setup(QWidget* view, HVPopUpButton* presetPopUpButton, HVPopUpButton* presetActionPopUpButton,
	           HVPopUpButton* namingOptionPopUpButton, QCheckBox* openWithCheckBox,
	           HVPopUpButton* openWithApplicationPopUpButton);
	// The record the controls show and write (not owned; null for none).
	void setSettings(CMediaAssetProcessSettings* settings);
	void setListener(MediaAssetProcessSettingsPresetsUIHelperListener* listener) { mListener = listener; }

	QMenu* presetActionMenu() const { return mPresetActionMenu; }
	QAction* createPresetMenuItem() const { return mCreatePresetMenuItem; }
	QAction* updatePresetMenuItem() const { return mUpdatePresetMenuItem; }
	QMenu* updatePresetMenu() const { return mUpdatePresetMenu; }
	QAction* managePresetsMenuItem() const { return mManagePresetsMenuItem; }
	QAction* createDropletMenuItem() const { return mCreateDropletMenuItem; }

	// Whether the preset has an item in the preset pop-up.
	static bool isPresetUsable(const CMediaAssetProcessSettingsPreset& preset);

	void reloadPresetPopUpButton();
	void updatePresetPopUpButtonSelection();
	// The enabling and the update submenu, as the action menu opens.
	void menuNeedsUpdate();
	void updateNamingOptionPopUpButton();
	// One item per registered application, the record's application (else
	// the first) selected; with none, the one disabled item that says so,
	// and Open with off and disabled.
	void reloadOpenWithApplicationPopUpButton();
	// Selects the first application of the registry whose name equals that
	// of the record's open-with application; the selection stays without
	// one.
	void updateOpenWithApplicationSelection();
	// After 'Cust' 'OWAA': reloads the open-with pop-up, enables it and its
	// check box when it offers an application, and selects the preset
	// again.
	void openWithApplicationsChanged();

	// The actions of the pop-ups' items (each takes the chosen item).
	Q_INVOKABLE void mainSelectPreset(QAction* item);
	Q_INVOKABLE void mainCreatePreset(QAction* item = nullptr);
	Q_INVOKABLE void mainUpdatePreset(QAction* item);
	Q_INVOKABLE void mainManagePresets(QAction* item = nullptr);
	Q_INVOKABLE void mainCreateDroplet(QAction* item = nullptr);

private:
	QWidget* window() const;

	CMediaAssetProcessSettings* mSettings = nullptr;
	MediaAssetProcessSettingsPresetsUIHelperListener* mListener = nullptr;
	QPointer<QWidget> mView;
	QPointer<HVPopUpButton> mMainPresetPopUpButton;
	QPointer<HVPopUpButton> mMainPresetActionPopUpButton;
	QPointer<HVPopUpButton> mNamingOptionPopUpButton;
	QPointer<QCheckBox> mOpenWithCheckBox;
	QPointer<HVPopUpButton> mOpenWithApplicationPopUpButton;
	QMenu* mPresetActionMenu = nullptr;
	QAction* mCreatePresetMenuItem = nullptr;
	QAction* mUpdatePresetMenuItem = nullptr;
	QMenu* mUpdatePresetMenu = nullptr;
	QAction* mManagePresetsMenuItem = nullptr;
	QAction* mCreateDropletMenuItem = nullptr;
};
