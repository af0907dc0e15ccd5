/*
 * Controls the preferences window, which has a general pane, a convert pane with a column chooser
 * and a rapid-convert pane that embeds a settings view. showWindow fills all three panes from the
 * stored preferences before showing the window. OK stores everything inside one preferences batch,
 * applies and saves the chosen columns, writes the rapid-convert record and then tells the views.
 * Cancel and Escape revert the chooser and drop the edited record. The controller is the delegate
 * of both the outline view and its data source and answers their queries from the
 * CMetadataItemViewInfoConfigurators entries; SCheckBoxCell draws and toggles the displayed
 * column.
 */
#include "PreferencesWindowController.h"

#include "AudioRapidConvertWindowController.h"
#include "CAudioConvertSession.h"
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CCoreAudioPlayerReaderThread.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMetadataItemViewInfoConfigurators.h"
#include "CMetadataItemViewInfos.h"
#include "CPreferencesX.h"
#include "CProcessingServices.h"
#include "HVContentView.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVStringsTable.h"
#include "HVTableView.h"
#include "HVWindow.h"
#include "MediaAssetAudioWaveformViewController.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaInfosViewController.h"
#include "OptionWindowSupport.h"
#include "OutlineViewDataSource.h"
#include "QtStrings.h"
#include "ui_OVPreferencesWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializePreferencesWindowResources() {
	Q_INIT_RESOURCE(PreferencesWindowController);
}

namespace {

// The stored rapid-convert settings: the dictionary form of a
// CMediaAssetProcessSettings.
const HVStringsTable& sStrings() {
	// The static's initialiser runs only on the first call, so the resources are registered once,
	// before any table is read.
	static const bool sRegistered = [] {
		sInitializePreferencesWindowResources();
		return true;
	}();
	(void)sRegistered;
	return HVStringsTable::get(QStringLiteral("PreferencesWindow"));
}

// The mItem pointer was set by sRecords to a configurator; a null item, the root, gives null.
CMetadataItemViewInfoConfigurator* sEntry(const SOutlineViewDataSourceItem* item) {
	return (item != nullptr) ? static_cast<CMetadataItemViewInfoConfigurator*>(item->mItem) : nullptr;
}

// Wraps each configurator as a record whose other two fields are null, in the entries' order.
std::vector<SOutlineViewDataSourceItem> sRecords(const CMetadataItemViewInfoConfigurators& entries) {
	std::vector<SOutlineViewDataSourceItem> records;
	for (CMetadataItemViewInfoConfigurator* entry : entries)
		records.push_back(SOutlineViewDataSourceItem{entry, nullptr, nullptr});
	return records;
}

// The check box of the "displayed" column: it draws the row's check state
// (off, mixed or on) and, when clicked or given Space, hands the model the
// opposite of "on" as the cell's new value. It never opens an editor, so no
// edit is ever left pending in the chooser.
class SCheckBoxCell : public QStyledItemDelegate {
public:
	using QStyledItemDelegate::QStyledItemDelegate;

	// The text is cleared so the cell draws only its background and the check indicator, which
	// initStyleOption takes from the check-state role.
	void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
		QStyleOptionViewItem cellOption(option);
		initStyleOption(&cellOption, index);
		cellOption.text.clear();
		const QWidget* widget = option.widget;
		QStyle* style = (widget != nullptr) ? widget->style() : QApplication::style();
		style->drawControl(QStyle::CE_ItemViewItem, &cellOption, painter, widget);
	}

	// No editor ever opens; all toggling happens in editorEvent.
	QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

	// The check box's rectangle in the view's viewport.
	QRect checkBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
		QStyleOptionViewItem cellOption(option);
		initStyleOption(&cellOption, index);
		const QWidget* widget = option.widget;
		QStyle* style = (widget != nullptr) ? widget->style() : QApplication::style();
		return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cellOption, widget);
	}

protected:
	// Returning false leaves the event to the view; returning true takes it without a change.
	bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
	                 const QModelIndex& index) override {
		switch (event->type()) {
		case QEvent::MouseButtonPress:
		case QEvent::MouseButtonDblClick:
		case QEvent::MouseButtonRelease: {
			auto* mouseEvent = static_cast<QMouseEvent*>(event);
			// A click outside the indicator or with another button is not taken, so it still
			// selects the row.
			if ((mouseEvent->button() != Qt::LeftButton) ||
			    !checkBoxRect(option, index).contains(mouseEvent->position().toPoint()))
				return false;
			// The press and the second click of a double-click are taken here
			// so that only the release toggles, once.
			if (event->type() != QEvent::MouseButtonRelease)
				return true;
			break;
		}
		case QEvent::KeyPress: {
			int key = static_cast<QKeyEvent*>(event)->key();
			// Only Space and Select toggle; any other key stays with the view.
			if ((key != Qt::Key_Space) && (key != Qt::Key_Select))
				return false;
			break;
		}
		default:
			return false;
		}
		// Mixed counts as not on, so a mixed row becomes on; an on row goes off and an off row
		// goes on.
		bool isOn = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
		// The new value goes through the data source's set-object-value path; the model's answer
		// is returned.
		return model->setData(index, !isOn, Qt::EditRole);
	}
};

} // namespace

// Identifiers of the chooser's two columns, compared by the data source queries and by the cell
// lookup.
const QString PreferencesWindowController::kMetadataIDColumn = QStringLiteral("metadataID");
const QString PreferencesWindowController::kDisplayedColumn = QStringLiteral("displayed");

class PreferencesWindowControllerInternals {
public:
	Ui::OVPreferencesWindow mUi;
	// Created at the first show; replaced, not deleted, at each later show,
	// since the settings view keeps pointers into the record it was bound to.
	std::unique_ptr<CMediaAssetProcessSettings> mRapidConvertSettings;
	// Made on the first fillConvertPane and kept for every later show.
	std::unique_ptr<CMetadataItemViewInfoConfigurators> mConvertMetadataItemViewInfoConfigurators;
	// Children of the controller, deleted first by its destructor.
	OutlineViewDataSource* mConvertOutlineViewDataSource = nullptr;
	SCheckBoxCell* mDisplayedCell = nullptr;
	std::unique_ptr<MediaAssetProcessSettingsViewController> mRapidConvertMediaAssetProcessSettingsViewController;
	// Null while no pref has been given; fill and store then skip the privacy check box.
	const SUInt32Pref* mSendsSystemProfilePref = nullptr;
};

PreferencesWindowController::PreferencesWindowController()
    : HVWindowController(new HVWindow), mInternals(new PreferencesWindowControllerInternals) {
	const HVStringsTable& strings = sStrings();
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	ui.setupUi(window()->contentView());
	// The content view's window title from the interface file is the key for the localized title.
	window()->setWindowTitle(strings.localizedString(window()->contentView()->windowTitle()));
	sLocalizeTexts(*window()->contentView(), strings);
	// The item texts of every pop-up button are keys into the same strings table.
	for (QComboBox* popUpButton : window()->contentView()->findChildren<QComboBox*>())
		for (int index = 0; index < popUpButton->count(); index++)
			popUpButton->setItemText(index, strings.localizedString(popUpButton->itemText(index)));
	for (int index = 0; index < ui.tabView->count(); index++)
		ui.tabView->setTabText(index, strings.localizedString(ui.tabView->tabText(index)));
	ui.rapidConvertExplanation->setWordWrap(true);
	// Hidden until setSendsSystemProfilePref gives a pref.
	ui.generalPrivacySendsSystemProfileCheckBox->setVisible(false);
	ui.privacyBox->setVisible(false);

	ui.convertOutlineView->setDelegate(this);
	// Shows the expand handles that categories with children need.
	ui.convertOutlineView->setRootIsDecorated(true);
	// Parented to the controller, and handed out by outlineViewDataCellForTableColumn for the
	// displayed column only.
	mInternals->mDisplayedCell = new SCheckBoxCell(this);

	// The settings view fills the Rapid Convert pane.
	mInternals->mRapidConvertMediaAssetProcessSettingsViewController =
	    std::make_unique<MediaAssetProcessSettingsViewController>();
	// A margin-free layout lets the settings view fill the whole pane.
	auto* parentLayout = new QVBoxLayout(ui.rapidConvertParentView);
	parentLayout->setContentsMargins(0, 0, 0, 0);
	parentLayout->addWidget(mInternals->mRapidConvertMediaAssetProcessSettingsViewController->view());

	QObject::connect(ui.okButton, &QPushButton::clicked, this, [this]() { closeWindowAndSaveChanges(); });
	QObject::connect(ui.cancelButton, &QPushButton::clicked, this, [this]() { closeWindow(); });
	// Escape answers Cancel, as in every dialog.
	auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window());
	// Escape goes through the Cancel button, so it reaches closeWindow and reverts like a click.
	QObject::connect(escape, &QShortcut::activated, ui.cancelButton, &QPushButton::click);
	// Every move of the slider rewrites its seconds label.
	QObject::connect(ui.generalPlaybackReadAheadBufferSizeSlider, &QSlider::valueChanged, this,
	                 [this]() { generalPlaybackReadAheadBufferSizeSliderChanged(); });

	window()->awakeFromInterfaceFile();
}

PreferencesWindowController::~PreferencesWindowController() {
	// The settings view first, while the window holding its view exists; the
	// data source before this delegate goes.
	mInternals->mRapidConvertMediaAssetProcessSettingsViewController.reset();
	// The view's delegate link is cleared before this controller goes, so the view never calls
	// back into a destroyed delegate.
	if (mInternals->mUi.convertOutlineView != nullptr)
		mInternals->mUi.convertOutlineView->setDelegate(nullptr);
	if (mInternals->mConvertOutlineViewDataSource != nullptr) {
		// Unhooked from this delegate before it is deleted.
		mInternals->mConvertOutlineViewDataSource->setDelegate(nullptr);
		delete mInternals->mConvertOutlineViewDataSource;
	}
	// The cell and the internals are deleted by hand; mInternals is a plain pointer.
	delete mInternals->mDisplayedCell;
	delete mInternals;
}

// A non-null pref shows the privacy box and its check box, null hides them; fill and store read
// and write the check box only while a pref is set.
void PreferencesWindowController::setSendsSystemProfilePref(const SUInt32Pref* pref) {
	mInternals->mSendsSystemProfilePref = pref;
	mInternals->mUi.generalPrivacySendsSystemProfileCheckBox->setVisible(pref != nullptr);
	mInternals->mUi.privacyBox->setVisible(pref != nullptr);
}

// Filling and storing

void PreferencesWindowController::setCheckBoxValueFromPref(QCheckBox* checkBox, const SUInt32Pref& pref) {
	// Only a stored 1 checks the box; any other value, such as 2, leaves it unchecked.
	if (checkBox != nullptr)
		checkBox->setChecked(CPreferences::getUInt32(pref) == 1);
}

void PreferencesWindowController::setPrefValueFromCheckBox(const SUInt32Pref& pref, const QCheckBox* checkBox) {
	if (checkBox != nullptr)
		(void)CPreferences::set(pref, UInt32(checkBox->isChecked() ? 1 : 0));
}

void PreferencesWindowController::setPopUpButtonValueFromPref(QComboBox* popUpButton, const SUInt32Pref& pref) {
	if (popUpButton == nullptr)
		return;
	// With three items a stored 3 selects none.
	UInt32 value = CPreferences::getUInt32(pref);
	// A value past the items selects none.
	popUpButton->setCurrentIndex((value < UInt32(popUpButton->count())) ? int(value) : -1);
}

void PreferencesWindowController::setPrefValueFromPopUpButton(const SUInt32Pref& pref, const QComboBox* popUpButton) {
	// No selection (-1) is stored as UInt32's largest value, which the fill side reads back as no
	// selection.
	if (popUpButton != nullptr)
		(void)CPreferences::set(pref, UInt32(popUpButton->currentIndex()));
}

void PreferencesWindowController::fillGeneralPane() {
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	setCheckBoxValueFromPref(ui.generalImportSpotlightCommentsCheckBox,
	                         CMediaAssetImporter::kImportFinderCommentFlagPref);
	setPopUpButtonValueFromPref(ui.generalImportErrorReportingPopUpButton,
	                            CMediaAssetImporter::kErrorReportingModePref);
	// The same range check as setPopUpButtonValueFromPref, for a value kept outside the
	// preferences helpers.
	UInt32 timeReferenceUnits = CAudioDisplaySettings::getTimeReferenceUnits();
	ui.generalDisplayTimeReferencePopUpButton->setCurrentIndex(
	    (timeReferenceUnits < UInt32(ui.generalDisplayTimeReferencePopUpButton->count())) ? int(timeReferenceUnits)
	                                                                                      : -1);
	setCheckBoxValueFromPref(ui.generalDisplayHelpInAssetListCheckBox, HVMediaAssetsOutlineView::displayHelpPref());
	UInt32 assetListAction = HVMediaAssetsOutlineView::doubleClickAction();
	ui.generalEditingDoubleClickInAssetListPopUpButton->setCurrentIndex(
	    (assetListAction < UInt32(ui.generalEditingDoubleClickInAssetListPopUpButton->count())) ? int(assetListAction)
	                                                                                            : -1);
	UInt32 otherListsAction = HVOutlineView::doubleClickAction();
	ui.generalEditingDoubleClickInOtherListsPopUpButton->setCurrentIndex(
	    (otherListsAction < UInt32(ui.generalEditingDoubleClickInOtherListsPopUpButton->count()))
	        ? int(otherListsAction)
	        : -1);

	// Stored in seconds, shown in milliseconds: 1.5 s sets 1500. A NaN or infinite value sets 0.
	Float64 readAheadSeconds = CPreferences::getFloat64(CCoreAudioPlayerReaderThread::readAheadTimePref());
	ui.generalPlaybackReadAheadBufferSizeSlider->setValue(
	    std::isfinite(readAheadSeconds) ? int(std::lround(readAheadSeconds * 1000.0)) : 0);
	// Called by hand because valueChanged fires only when the value differs from the slider's
	// current one, so the label would otherwise stay stale.
	generalPlaybackReadAheadBufferSizeSliderChanged();

	setCheckBoxValueFromPref(ui.generalProcessingLogErrorsAndContinueProcessingCheckBox,
	                         CMediaAssetProcessor::kSilentPref);
	setCheckBoxValueFromPref(ui.generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox,
	                         CProcessingServices::kProcessingInfoInFinderCommentPref);
	setCheckBoxValueFromPref(ui.generalProcessingAutomaticallyMakeOutputFormatValidCheckBox,
	                         CMediaAssetProcessor::kAutoBoundOutputFormatPref);
	setPopUpButtonValueFromPref(ui.generalProcessingSplitFilesNamingPopUpButton,
	                            CMediaAssetProcessor::kSplitFileNameModePref);
	if (QComboBox* sampleRatePopUpButton = generalProcessingSampleRatePopUpButton()) {
		Float32 sampleRate = CPreferences::getFloat32(CProcessingServices::kInternalProcessingSampleRatePref);
		// Every rate that is not one of the items shows as "automatic".
		int selected = kSampleRateCount - 1;
		for (int index = 0; index < kSampleRateCount - 1; index++)
			if (sampleRate == kSampleRates[index])
				selected = index;
		sampleRatePopUpButton->setCurrentIndex(selected);
	}
	if (mInternals->mSendsSystemProfilePref != nullptr)
		setCheckBoxValueFromPref(ui.generalPrivacySendsSystemProfileCheckBox, *mInternals->mSendsSystemProfilePref);
}

void PreferencesWindowController::fillConvertPane() {
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	// Only the first show builds the data source; later shows reuse it.
	if (mInternals->mConvertMetadataItemViewInfoConfigurators == nullptr) {
		mInternals->mConvertMetadataItemViewInfoConfigurators =
		    std::make_unique<CMetadataItemViewInfoConfigurators>(getConvertColumnSettingsViewInfos());
		auto* dataSource = new OutlineViewDataSource(this);
		mInternals->mConvertOutlineViewDataSource = dataSource;
		dataSource->setDelegate(this);
		// metadataID becomes column 0 and displayed becomes column 1, which is the order the
		// resize modes below assume.
		dataSource->addTableColumn(kMetadataIDColumn,
		                           sStrings().localizedString(QStringLiteral("metadataIDColumnTitle")));
		dataSource->addTableColumn(kDisplayedColumn,
		                           sStrings().localizedString(QStringLiteral("displayedColumnTitle")));
		dataSource->setOutlineView(ui.convertOutlineView);
		std::vector<SOutlineViewDataSourceItem> records =
		    sRecords(*mInternals->mConvertMetadataItemViewInfoConfigurators);
		// A null item fills the top level, one row per configurator.
		dataSource->setOutlineViewDataSourceItemItemsCount(nullptr, records.data(), UInt32(records.size()));
		QHeaderView* header = ui.convertOutlineView->header();
		header->setStretchLastSection(false);
		// The name column takes the spare width and the check column stays as narrow as its
		// content.
		header->setSectionResizeMode(0, QHeaderView::Stretch);
		header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
	} else {
		// The window may have been closed by other means than its buttons
		// (its close box): the entries start again from the saved columns.
		mInternals->mConvertMetadataItemViewInfoConfigurators->revertAll();
	}
	// Reloaded on every show, so reverted states are what the rows show.
	ui.convertOutlineView->reloadData();
	setCheckBoxValueFromPref(ui.convertAnalyzeImportedAssetsCheckBox, CAudioConvertSession::kAnalyzeInBackgroundPref);
	setCheckBoxValueFromPref(ui.convertDisplayAlertForUnsavedChangesCheckBox,
	                         CAudioConvertSession::kDisplaySaveAlertPref);
}

void PreferencesWindowController::fillRapidConvertPane() {
	// A fresh record on every show, read from the stored rapid-convert preferences.
	auto settings = std::make_unique<CMediaAssetProcessSettings>();
	AudioRapidConvertWindowController::getMediaAssetProcessSettingsFromPreferences(*settings);
	mInternals->mRapidConvertMediaAssetProcessSettingsViewController->setup(
	    settings.get(), CHVMetadataRegistry::getSharedMetadataRegistry(), 0);
	// Only now that the view is bound to the new record may the old one go.
	mInternals->mRapidConvertSettings = std::move(settings);
}

// The panes are filled before the window shows, so it never appears with the last session's edits.
void PreferencesWindowController::showWindow() {
	fillGeneralPane();
	fillConvertPane();
	fillRapidConvertPane();
	HVWindowController::showWindow();
	// Raising brings an already open window to the front.
	if (window() != nullptr)
		window()->raise();
}

void PreferencesWindowController::generalPlaybackReadAheadBufferSizeSliderChanged() {
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	// Milliseconds back to seconds with two decimals: 1500 shows "1.50s".
	ui.generalPlaybackReadAheadBufferSizeTextField->setText(
	    QString::asprintf("%1.2fs", double(ui.generalPlaybackReadAheadBufferSizeSlider->value()) / 1000.0));
}

void PreferencesWindowController::storeGeneralPane() {
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	setPrefValueFromCheckBox(CMediaAssetImporter::kImportFinderCommentFlagPref,
	                         ui.generalImportSpotlightCommentsCheckBox);
	setPrefValueFromPopUpButton(CMediaAssetImporter::kErrorReportingModePref,
	                            ui.generalImportErrorReportingPopUpButton);
	// No selection is stored as UInt32's largest value, as in setPrefValueFromPopUpButton.
	CAudioDisplaySettings::setTimeReferenceUnits(UInt32(ui.generalDisplayTimeReferencePopUpButton->currentIndex()));
	setPrefValueFromCheckBox(HVMediaAssetsOutlineView::displayHelpPref(), ui.generalDisplayHelpInAssetListCheckBox);
	(void)HVMediaAssetsOutlineView::setDoubleClickAction(
	    UInt32(ui.generalEditingDoubleClickInAssetListPopUpButton->currentIndex()));
	// The outline views and the table views share the key.
	UInt32 otherListsAction = UInt32(ui.generalEditingDoubleClickInOtherListsPopUpButton->currentIndex());
	(void)HVOutlineView::setDoubleClickAction(otherListsAction);
	(void)HVTableView::setDoubleClickAction(otherListsAction);
	(void)CPreferences::set(CCoreAudioPlayerReaderThread::readAheadTimePref(),
	                        Float64(ui.generalPlaybackReadAheadBufferSizeSlider->value()) / 1000.0);
	setPrefValueFromCheckBox(CMediaAssetProcessor::kSilentPref,
	                         ui.generalProcessingLogErrorsAndContinueProcessingCheckBox);
	setPrefValueFromCheckBox(CProcessingServices::kProcessingInfoInFinderCommentPref,
	                         ui.generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox);
	setPrefValueFromCheckBox(CMediaAssetProcessor::kAutoBoundOutputFormatPref,
	                         ui.generalProcessingAutomaticallyMakeOutputFormatValidCheckBox);
	setPrefValueFromPopUpButton(CMediaAssetProcessor::kSplitFileNameModePref,
	                            ui.generalProcessingSplitFilesNamingPopUpButton);
	if (QComboBox* sampleRatePopUpButton = generalProcessingSampleRatePopUpButton()) {
		// Without a selection the rate is automatic: 0 is no rate the
		// processing chains could use.
		int selected = sampleRatePopUpButton->currentIndex();
		// Any index inside the rate table stores that table entry; an index outside it stores
		// kAutomaticSampleRate.
		Float32 sampleRate =
		    ((selected >= 0) && (selected < kSampleRateCount)) ? kSampleRates[selected] : kAutomaticSampleRate;
		(void)CPreferences::set(CProcessingServices::kInternalProcessingSampleRatePref, sampleRate);
	}
	if (mInternals->mSendsSystemProfilePref != nullptr)
		setPrefValueFromCheckBox(*mInternals->mSendsSystemProfilePref, ui.generalPrivacySendsSystemProfileCheckBox);
}

void PreferencesWindowController::closeWindowAndSaveChanges() {
	Ui::OVPreferencesWindow& ui = mInternals->mUi;
	// All writes up to endBatch form one batch; the batch's result is ignored.
	CPreferences::beginBatch();
	storeGeneralPane();

	// The column chooser's only editable cell is its check box, which commits
	// on the click: no edit is pending here.
	if (mInternals->mConvertMetadataItemViewInfoConfigurators != nullptr) {
		// The checked states are applied to the entries first, then the column settings are saved.
		mInternals->mConvertMetadataItemViewInfoConfigurators->applyAll();
		// A failed write has been reported; the columns hold in this run.
		(void)getConvertColumnSettingsViewInfos().save();
	}
	setPrefValueFromCheckBox(CAudioConvertSession::kAnalyzeInBackgroundPref, ui.convertAnalyzeImportedAssetsCheckBox);
	setPrefValueFromCheckBox(CAudioConvertSession::kDisplaySaveAlertPref,
	                         ui.convertDisplayAlertForUnsavedChangesCheckBox);

	// Null only when the window was never shown, so there is no record to write.
	if (mInternals->mRapidConvertSettings != nullptr)
		AudioRapidConvertWindowController::setMediaAssetProcessSettingsToPreferences(*mInternals->mRapidConvertSettings);
	(void)CPreferences::endBatch();

	// Listeners are told only after the batch has ended, so they read the new values.
	CAudioConvertSession::broadcastConvertSettingsChanged();
	MediaAssetAudioWaveformViewController::preferencesWereUpdated();
	MediaInfosViewController::preferencesWereUpdated();
	HVMediaAssetsOutlineView::preferencesWereUpdated();
	// Ends the modal session as confirmed.
	confirmModal();
}

void PreferencesWindowController::closeWindow() {
	// The chooser's entries go back to the saved columns, so nothing unchosen is kept for the next
	// show.
	if (mInternals->mConvertMetadataItemViewInfoConfigurators != nullptr)
		mInternals->mConvertMetadataItemViewInfoConfigurators->revertAll();
	// The edited rapid-convert settings are dropped: the next show reads the
	// stored ones again.
	cancelModal();
}

// Only the item named "closeWindow" is enabled, with a localized title; a null item and any other
// item are disabled. No case returns an empty optional.
std::optional<bool> PreferencesWindowController::validateMenuItem(QAction* item) {
	if ((item == nullptr) || (item->objectName() != QLatin1String("closeWindow")))
		return false;
	item->setText(sStrings().localizedString(QStringLiteral("closeWindowMenuItemTitle")));
	return true;
}

// Outlets

CMediaAssetProcessSettings* PreferencesWindowController::rapidConvertSettings() const {
	return mInternals->mRapidConvertSettings.get();
}

CMetadataItemViewInfoConfigurators* PreferencesWindowController::convertMetadataItemViewInfoConfigurators() const {
	return mInternals->mConvertMetadataItemViewInfoConfigurators.get();
}

OutlineViewDataSource* PreferencesWindowController::convertOutlineViewDataSource() const {
	return mInternals->mConvertOutlineViewDataSource;
}

QTabWidget* PreferencesWindowController::tabView() const {
	return mInternals->mUi.tabView;
}
QPushButton* PreferencesWindowController::okButton() const {
	return mInternals->mUi.okButton;
}
QPushButton* PreferencesWindowController::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
QCheckBox* PreferencesWindowController::generalImportSpotlightCommentsCheckBox() const {
	return mInternals->mUi.generalImportSpotlightCommentsCheckBox;
}
QComboBox* PreferencesWindowController::generalImportErrorReportingPopUpButton() const {
	return mInternals->mUi.generalImportErrorReportingPopUpButton;
}
QComboBox* PreferencesWindowController::generalDisplayTimeReferencePopUpButton() const {
	return mInternals->mUi.generalDisplayTimeReferencePopUpButton;
}
QCheckBox* PreferencesWindowController::generalDisplayHelpInAssetListCheckBox() const {
	return mInternals->mUi.generalDisplayHelpInAssetListCheckBox;
}
QComboBox* PreferencesWindowController::generalEditingDoubleClickInAssetListPopUpButton() const {
	return mInternals->mUi.generalEditingDoubleClickInAssetListPopUpButton;
}
QComboBox* PreferencesWindowController::generalEditingDoubleClickInOtherListsPopUpButton() const {
	return mInternals->mUi.generalEditingDoubleClickInOtherListsPopUpButton;
}
QSlider* PreferencesWindowController::generalPlaybackReadAheadBufferSizeSlider() const {
	return mInternals->mUi.generalPlaybackReadAheadBufferSizeSlider;
}
QLabel* PreferencesWindowController::generalPlaybackReadAheadBufferSizeTextField() const {
	return mInternals->mUi.generalPlaybackReadAheadBufferSizeTextField;
}
QCheckBox* PreferencesWindowController::generalProcessingLogErrorsAndContinueProcessingCheckBox() const {
	return mInternals->mUi.generalProcessingLogErrorsAndContinueProcessingCheckBox;
}
QCheckBox* PreferencesWindowController::generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox() const {
	return mInternals->mUi.generalProcessingPutProcessingInfoInSpotlightCommentsCheckBox;
}
QCheckBox* PreferencesWindowController::generalProcessingAutomaticallyMakeOutputFormatValidCheckBox() const {
	return mInternals->mUi.generalProcessingAutomaticallyMakeOutputFormatValidCheckBox;
}
QComboBox* PreferencesWindowController::generalProcessingSplitFilesNamingPopUpButton() const {
	return mInternals->mUi.generalProcessingSplitFilesNamingPopUpButton;
}
QComboBox* PreferencesWindowController::generalProcessingSampleRatePopUpButton() const {
	return mInternals->mUi.generalProcessingSampleRatePopUpButton;
}
QCheckBox* PreferencesWindowController::generalPrivacySendsSystemProfileCheckBox() const {
	return mInternals->mUi.generalPrivacySendsSystemProfileCheckBox;
}
HVOutlineView* PreferencesWindowController::convertOutlineView() const {
	return mInternals->mUi.convertOutlineView;
}
QCheckBox* PreferencesWindowController::convertAnalyzeImportedAssetsCheckBox() const {
	return mInternals->mUi.convertAnalyzeImportedAssetsCheckBox;
}
QCheckBox* PreferencesWindowController::convertDisplayAlertForUnsavedChangesCheckBox() const {
	return mInternals->mUi.convertDisplayAlertForUnsavedChangesCheckBox;
}
QWidget* PreferencesWindowController::rapidConvertParentView() const {
	return mInternals->mUi.rapidConvertParentView;
}
MediaAssetProcessSettingsViewController*
PreferencesWindowController::rapidConvertMediaAssetProcessSettingsViewController() const {
	return mInternals->mRapidConvertMediaAssetProcessSettingsViewController.get();
}

// The column chooser

bool PreferencesWindowController::outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* item) {
	// A row is a container exactly when its entry has children.
	CMetadataItemViewInfoConfigurator* entry = sEntry(item);
	return (entry != nullptr) && (entry->getChildren().getCount() > 0);
}

bool PreferencesWindowController::outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(
    OutlineViewDataSource&, SOutlineViewDataSourceItem*) {
	// Every container starts collapsed.
	return false;
}

void PreferencesWindowController::outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(
    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item) {
	// A null item means the root, whose children are the top-level configurators. An empty list
	// sets no records.
	CMetadataItemViewInfoConfigurator* entry = sEntry(item);
	const CMetadataItemViewInfoConfigurators* children =
	    (entry != nullptr) ? &entry->getChildren() : mInternals->mConvertMetadataItemViewInfoConfigurators.get();
	if ((children == nullptr) || (children->getCount() == 0))
		return;
	std::vector<SOutlineViewDataSourceItem> records = sRecords(*children);
	dataSource.setOutlineViewDataSourceItemItemsCount(item, records.data(), UInt32(records.size()));
}

QVariant PreferencesWindowController::outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* item, const QString& tableColumn, int role) {
	CMetadataItemViewInfoConfigurator* entry = sEntry(item);
	if (entry == nullptr)
		return QVariant();
	// The display role of the metadataID column shows the entry's name.
	if ((tableColumn == kMetadataIDColumn) && (role == Qt::DisplayRole))
		return sQString(entry->getName());
	if ((tableColumn == kDisplayedColumn) && (role == Qt::CheckStateRole)) {
		// The entry's state maps to the check state: all is checked, mixed is partly checked and
		// anything else is unchecked.
		switch (entry->getState()) {
		case CMetadataItemViewInfoConfigurator::kStateAll:
			return int(Qt::Checked);
		case CMetadataItemViewInfoConfigurator::kStateMixed:
			return int(Qt::PartiallyChecked);
		default:
			return int(Qt::Unchecked);
		}
	}
	return QVariant();
}

bool PreferencesWindowController::implementsOptionalOperation(EOptionalOperation operation) const {
	// Setting a value is the only optional operation this delegate takes on.
	return operation == kSetObjectValue;
}

void PreferencesWindowController::outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, const QVariant& value, SOutlineViewDataSourceItem* item, const QString& tableColumn) {
	CMetadataItemViewInfoConfigurator* entry = sEntry(item);
	if ((entry == nullptr) || (tableColumn != kDisplayedColumn))
		return;
	// SCheckBoxCell sends the opposite of "on", so true turns the entry on and false turns it off.
	entry->setState(value.toBool());
	// A category's row and its items' rows change together.
	mInternals->mUi.convertOutlineView->reloadData();
}

bool PreferencesWindowController::outlineViewShouldEditTableColumn(HVOutlineView& outlineView, int column,
                                                                   const QModelIndex& item) {
	// Only a real row's displayed column may be edited.
	return item.isValid() && (outlineView.identifierOfTableColumn(column) == kDisplayedColumn);
}

QAbstractItemDelegate* PreferencesWindowController::outlineViewDataCellForTableColumn(HVOutlineView& outlineView,
                                                                                      int column, const QModelIndex&) {
	// That column gets the shared check-box cell.
	if (outlineView.identifierOfTableColumn(column) == kDisplayedColumn)
		return mInternals->mDisplayedCell;
	// "metadataID" draws with the view's own cell.
	return nullptr;
}
