// PreferencesWindowController: the application's Preferences window, run
// application-modally by the application delegate. Three panes:
// - General: import, display, editing, playback and processing options, and
//   the user's consent to sending the system profile;
// - Convert: the column chooser of the convert window's media browser (the
//   shared column settings, "convertColumnSettings") and two convert-session
//   options;
// - Rapid Convert: the processing settings that rapid convert uses
//   ("rapidConvertProcessSettings"), edited in an embedded settings view.
//
// showWindow fills every control from its preference. Nothing is stored until
// OK (closeWindowAndSaveChanges), which writes every control back in one
// preferences batch, broadcasts that the convert settings changed ('Cust'
// 'ACSa'), tells the browsers, information panels and waveform views, and
// ends the modal run. Cancel (closeWindow) writes nothing: the column
// chooser's edits are thrown away, and the rapid-convert settings are read
// again from the preferences at the next show.
//
// The interface file is "OVPreferencesWindow"; texts come from the strings
// table "PreferencesWindow". Main thread only.
#pragma once

#include "CPreferences.h"
#include "HVOutlineView.h"
#include "HVWindowController.h"
#include "OutlineViewDataSourceDelegate.h"
#include "PlatformDefinitions.h"

#include <optional>

class CMediaAssetProcessSettings;
class CMetadataItemViewInfoConfigurators;
class MediaAssetProcessSettingsViewController;
class OutlineViewDataSource;
class PreferencesWindowControllerInternals;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

class PreferencesWindowController : public HVWindowController,
                                    public HVOutlineViewDelegate,
                                    public OutlineViewDataSourceDelegate {
public:
	// The identifiers of the column chooser's columns.
	static const QString kMetadataIDColumn;
	static const QString kDisplayedColumn;

	// The rates of the sample-rate pop-up's items, by index; the last item is
	// "automatic" (the processing chains choose the rate).
	static constexpr Float32 kAutomaticSampleRate = -20.0f;
	static constexpr Float32 kSampleRates[] = {
	    44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, kAutomaticSampleRate};
	static constexpr int kSampleRateCount = int(sizeof(kSampleRates) / sizeof(kSampleRates[0]));

	// Builds the window from its interface file, hidden and unfilled.
	PreferencesWindowController();
	~PreferencesWindowController() override;

	// The preference of the consent check box (1 when the user agrees to send
	// the system profile). It belongs to the updater, above this layer, which
	// hands it over once; the check box is hidden while there is none. The
	// descriptor must outlive the controller.
	void setSendsSystemProfilePref(const SUInt32Pref* pref);

	// Fills every pane from the preferences, then shows the window (the
	// modal run shows it so).
	void showWindow() override;
	// The OK button: stores every control, tells the interested views and
	// ends the modal run with 0.
	void closeWindowAndSaveChanges();
	// The Cancel button and the close menu item: drops the changes and ends
	// the modal run with 1. Nothing is written.
	void closeWindow();
	// The read-ahead slider: its text shows the slider value / 1000 as
	// seconds ("0.25s").
	void generalPlaybackReadAheadBufferSizeSliderChanged();

	// The item named "closeWindow" is enabled and titled
	// "closeWindowMenuItemTitle"; every other item is disabled.
	std::optional<bool> validateMenuItem(QAction* item) override;

	// Filling and storing. A check box is on exactly when its preference is
	// 1 and stores 1 or 0; a pop-up selects the item at its preference's value
	// (none when there is no such item) and stores the selected index, the
	// "no item" index (0xFFFFFFFF) when nothing is selected. Each does nothing
	// with a null control.
	static void setCheckBoxValueFromPref(QCheckBox* checkBox, const SUInt32Pref& pref);
	static void setPrefValueFromCheckBox(const SUInt32Pref& pref, const QCheckBox* checkBox);
	static void setPopUpButtonValueFromPref(QComboBox* popUpButton, const SUInt32Pref& pref);
	static void setPrefValueFromPopUpButton(const SUInt32Pref& pref, const QComboBox* popUpButton);

	// The settings being edited in the Rapid Convert pane; null before the
	// first show.
	CMediaAssetProcessSettings* rapidConvertSettings() const;
	// The column chooser's entries; null before the first show.
	CMetadataItemViewInfoConfigurators* convertMetadataItemViewInfoConfigurators() const;
	OutlineViewDataSource* convertOutlineViewDataSource() const;

	// The controls (outlets).
	QTabWidget* tabView() const;
	QPushButton* okButton() const;
	QPushButton* cancelButton() const;
	QCheckBox* generalImportSpotlightCommentsCheckBox() const;
	QComboBox* generalImportErrorReportingPopUpButton() const;
	QComboBox* generalDisplayTimeReferencePopUpButton() const;
	QCheckBox* generalDisplayHelpInAssetListCheckBox() const;
	QComboBox* generalEditingDoubleClickInAssetListPopUpButton() const;
	QComboBox* generalEditingDoubleClickInOtherListsPopUpButton() const;
	QSlider* generalPlaybackReadAheadBufferSizeSlider() const;
	QLabel* generalPlaybackReadAheadBufferSizeTextField() const;
	QCheckBox* generalProcessingLogErrorsAndContinueProcessingCheckBox() const;
	QCheckBox* generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox() const;
	QCheckBox* generalProcessingAutomaticallyMakeOutputFormatValidCheckBox() const;
	QComboBox* generalProcessingSplitFilesNamingPopUpButton() const;
	// Null when the interface file has no sample-rate pop-up.
	QComboBox* generalProcessingSampleRatePopUpButton() const;
	QCheckBox* generalPrivacySendsSystemProfileCheckBox() const;
	HVOutlineView* convertOutlineView() const;
	QCheckBox* convertAnalyzeImportedAssetsCheckBox() const;
	QCheckBox* convertDisplayAlertForUnsavedChangesCheckBox() const;
	QWidget* rapidConvertParentView() const;
	MediaAssetProcessSettingsViewController* rapidConvertMediaAssetProcessSettingsViewController() const;

	// OutlineViewDataSourceDelegate: the column chooser. A row's mItem is its
	// CMetadataItemViewInfoConfigurator.
	bool outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(OutlineViewDataSource& dataSource,
	                                                                SOutlineViewDataSourceItem* item) override;
	bool outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(OutlineViewDataSource& dataSource,
	                                                                       SOutlineViewDataSourceItem* item) override;
	void outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                 SOutlineViewDataSourceItem* item) override;
	// What the cells display: the entry's name in "metadataID", its check
	// state (Qt::CheckStateRole: off, mixed or on) in "displayed".
	QVariant outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(OutlineViewDataSource& dataSource,
	                                                                                 SOutlineViewDataSourceItem* item,
	                                                                                 const QString& tableColumn,
	                                                                                 int role) override;
	bool implementsOptionalOperation(EOptionalOperation operation) const override;
	// "displayed": the entry (a category: each of its items) is shown when the
	// value is true; the chooser then shows the new states.
	void outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
	    OutlineViewDataSource& dataSource, const QVariant& value, SOutlineViewDataSourceItem* item,
	    const QString& tableColumn) override;

	// HVOutlineViewDelegate: only "displayed" is edited, through its check
	// box cell.
	bool outlineViewShouldEditTableColumn(HVOutlineView& outlineView, int column, const QModelIndex& item) override;
	QAbstractItemDelegate* outlineViewDataCellForTableColumn(HVOutlineView& outlineView, int column,
	                                                         const QModelIndex& item) override;

private:
	void fillGeneralPane();
	void fillConvertPane();
	void fillRapidConvertPane();
	void storeGeneralPane();

	PreferencesWindowControllerInternals* mInternals;
};

// The product's Preferences window controller; it adds nothing.
class OVPreferencesWindowController : public PreferencesWindowController {
public:
	OVPreferencesWindowController() = default;
};
