/*
 * Connects a set of optional auto-region widgets (the outlets) to CAutoRegionSettings. setOutlets
 * must come first: it stores the widgets and connects their signals, and every later call reads
 * them from mOutlets. setupUIWithSettings pushes a settings record into the widgets, and
 * collectUIToSettings copies the widgets back. updateUI recomputes which widgets are enabled from
 * the check boxes, the naming matrix and mEnabled. chooseFile reads a region names file, asks in
 * ARSUIHRegionNamingImportQueryWindow which field holds the names, and keeps those names in
 * mRegionNamesArray. Any outlet may be null, and each use checks for that.
 */
#include "AutoRegionSettingsUIHelper.h"

#include "ARSUIHRegionNamingImportQueryWindow.h"
#include "CAutoRegionSettings.h"
#include "CFileX.h"
#include "CURLX.h"
#include "HVStringsTable.h"
#include "HVWindowController.h"
#include "OptionWindowHelperResources.h"
#include "RadioMatrix.h"
#include "RegionNamesFile.h"
#include "ValueSlider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kStringsTableName = QStringLiteral("AutoRegionSettingsUIHelper");

// Runs an application-modal Qt file panel for one existing file. It returns the chosen path, or
// nothing when the panel is cancelled or returns no file.
std::optional<QString> sRunOpenPanel() {
	const HVStringsTable& strings = HVStringsTable::get(kStringsTableName);
	QFileDialog panel;
	// Qt's own panel, the same on every desktop.
	panel.setOption(QFileDialog::DontUseNativeDialog, true);
	panel.setFileMode(QFileDialog::ExistingFile);
	panel.setWindowTitle(strings.localizedString(QStringLiteral("selectFileMessage")));
	panel.setLabelText(QFileDialog::Accept, strings.localizedString(QStringLiteral("selectFilePrompt")));
	panel.setWindowModality(Qt::ApplicationModal);
	int answer = panel.exec();
	panel.close();
	if ((answer != QDialog::Accepted) || panel.selectedFiles().isEmpty())
		return std::nullopt;
	return panel.selectedFiles().first();
}

// A function-local static, so it is built on first use. It starts as the open panel and is shared
// by every helper; setChooseFileProc replaces it.
AutoRegionSettingsUIHelper::ChooseFileProc& sChooseFileProc() {
	static AutoRegionSettingsUIHelper::ChooseFileProc sProc = sRunOpenPanel;
	return sProc;
}

// whenMissing is the answer for an absent box. updateUI passes true, so a missing box never
// disables the controls that depend on it.
bool sIsOn(const QAbstractButton* button, bool whenMissing) {
	return (button != nullptr) ? button->isChecked() : whenMissing;
}

void sSetChecked(QAbstractButton* button, bool on) {
	if (button != nullptr)
		button->setChecked(on);
}

void sSetEnabled(QWidget* widget, bool enabled) {
	if (widget != nullptr)
		widget->setEnabled(enabled);
}

void sSelectRow(RadioMatrix* matrix, SInt32 row) {
	// The stored value is mapped through sRowForStoredValue against the matrix's own row count
	// before it is selected.
	if (matrix != nullptr)
		matrix->selectRow(sRowForStoredValue(row, matrix->rowCount()));
}

void sSetText(QLineEdit* field, const CString& text) {
	if (field != nullptr)
		field->setText(sQString(text));
}

void sSetupFadePopUp(QComboBox* popUp, bool fadeIn, UInt32 type) {
	if (popUp == nullptr)
		return;
	// The pop-up is filled before the type is selected, because selecting needs the type's item to
	// exist.
	sFillFadePopUp(*popUp, fadeIn);
	sSelectFadeType(*popUp, type);
}

// editingFinished fires on Return or when the field loses focus. The helper is the connection's
// context object, so Qt drops the connection when the helper is destroyed.
void sConnect(QLineEdit* field, AutoRegionSettingsUIHelper* helper, void (AutoRegionSettingsUIHelper::*action)()) {
	if (field != nullptr)
		QObject::connect(field, &QLineEdit::editingFinished, helper, [helper, action]() { (helper->*action)(); });
}

} // namespace

AutoRegionSettingsUIHelper::AutoRegionSettingsUIHelper(QObject* parent) : QObject(parent) {
	sInitializeOptionWindowHelperResources();
}

AutoRegionSettingsUIHelper::~AutoRegionSettingsUIHelper() = default;

void AutoRegionSettingsUIHelper::setChooseFileProc(ChooseFileProc proc) {
	// An empty proc restores the default open panel, so the stored proc can always be called.
	sChooseFileProc() = proc ? std::move(proc) : ChooseFileProc(sRunOpenPanel);
}

const SAutoRegionSettingsOutlets& AutoRegionSettingsUIHelper::outlets() const {
	return mOutlets;
}

const TNArray<CString>& AutoRegionSettingsUIHelper::regionNames() const {
	return mRegionNamesArray;
}

// The outlets are copied first, because the group accessors and updateUI read them from mOutlets.
void AutoRegionSettingsUIHelper::setOutlets(const SAutoRegionSettingsOutlets& outlets) {
	mOutlets = outlets;
	const SAutoRegionSettingsOutlets& o = mOutlets;
	for (QAbstractButton* checkBox : {o.createRegionsCheckBox.data(), o.replaceCurrentRegionsCheckBox.data(),
	                                  o.fadeInCheckBox.data(), o.fadeOutCheckBox.data()}) {
		if (checkBox != nullptr)
			QObject::connect(checkBox, &QAbstractButton::clicked, this, [this]() { updateUI(); });
	}
	for (ValueSlider* slider :
	     {o.preRollSlider.data(), o.fadeInSlider.data(), o.thresholdSlider.data(), o.postRollSlider.data(),
	      o.fadeOutSlider.data(), o.minimumSilenceDurationSlider.data()}) {
		if (slider != nullptr)
			slider->setAction([this]() { updateUI(); });
	}
	for (RadioMatrix* matrix :
	     {o.regionNamingMatrix.data(), o.regionNamingAutoNamePrefixMatrix.data(),
	      o.regionNamingAutoNameContentMatrix.data(), o.regionNamingAutoNameSuffixMatrix.data()}) {
		if (matrix != nullptr)
			matrix->setAction([this]() { updateUI(); });
	}
	sConnect(o.preRollTextField, this, &AutoRegionSettingsUIHelper::preRollTextFieldChanged);
	sConnect(o.fadeInTextField, this, &AutoRegionSettingsUIHelper::fadeInTextFieldChanged);
	sConnect(o.postRollTextField, this, &AutoRegionSettingsUIHelper::postRollTextFieldChanged);
	sConnect(o.fadeOutTextField, this, &AutoRegionSettingsUIHelper::fadeOutTextFieldChanged);
	sConnect(o.minimumSilenceDurationTextField, this,
	         &AutoRegionSettingsUIHelper::minimumSilenceDurationTextFieldChanged);
	sConnect(o.thresholdDBTextField, this, &AutoRegionSettingsUIHelper::thresholdDBTextFieldChanged);
	sConnect(o.thresholdPercentTextField, this, &AutoRegionSettingsUIHelper::thresholdPercentTextFieldChanged);
	if (o.regionNamingImportChooseFileButton != nullptr)
		QObject::connect(o.regionNamingImportChooseFileButton, &QAbstractButton::clicked, this,
		                 [this]() { chooseFile(); });
}

// Groups are rebuilt from the outlets on every call, so they always reflect the current mOutlets.
STimeSliderGroup AutoRegionSettingsUIHelper::preRollGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	return {o.preRollTitleTextField, o.preRollSlider, o.preRollSliderMinTextField, o.preRollSliderMaxTextField,
	        o.preRollTextField};
}

STimeSliderGroup AutoRegionSettingsUIHelper::fadeInGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	// The fade groups have no title label, so nullptr fills that slot.
	return {nullptr, o.fadeInSlider, o.fadeInSliderMinTextField, o.fadeInSliderMaxTextField, o.fadeInTextField};
}

STimeSliderGroup AutoRegionSettingsUIHelper::postRollGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	return {o.postRollTitleTextField, o.postRollSlider, o.postRollSliderMinTextField, o.postRollSliderMaxTextField,
	        o.postRollTextField};
}

STimeSliderGroup AutoRegionSettingsUIHelper::fadeOutGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	return {nullptr, o.fadeOutSlider, o.fadeOutSliderMinTextField, o.fadeOutSliderMaxTextField, o.fadeOutTextField};
}

STimeSliderGroup AutoRegionSettingsUIHelper::minimumSilenceGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	return {o.minimumSilenceDurationTitleTextField, o.minimumSilenceDurationSlider,
	        o.minimumSilenceDurationSliderMinTextField, o.minimumSilenceDurationSliderMaxTextField,
	        o.minimumSilenceDurationTextField};
}

SLevelSliderGroup AutoRegionSettingsUIHelper::thresholdGroup() const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	return {o.thresholdTitleTextField,     o.thresholdSlider,      o.thresholdSliderMinTextField,
	        o.thresholdSliderMaxTextField, o.thresholdDBTextField, o.thresholdPercentTextField};
}

void AutoRegionSettingsUIHelper::setupUIWithSettings(CAutoRegionSettings& settings, Float32 sampleRate,
                                                     UInt32 timeInfoFlags) {
	// Setup always re-enables the helper. The time context is stored before any time group is set
	// up, because those groups format their times with it.
	mEnabled = true;
	mTimeContext.mSampleRate = sampleRate;
	mTimeContext.mTimeInfoFlags = timeInfoFlags;
	mRegionNamesArray = settings.mRegionNamesArray;
	// This changes the caller's settings, which take on the same sample rate that the widgets use.
	settings.setSampleRate(sampleRate);

	const SAutoRegionSettingsOutlets& o = mOutlets;
	sSetChecked(o.createRegionsCheckBox, settings.mCreateRegions);
	sSetChecked(o.replaceCurrentRegionsCheckBox, settings.mReplaceRegions);
	preRollGroup().setup(mTimeContext, settings.mPreRollDur.getSecondCount(), kRollMaximum);
	sSetChecked(o.fadeInCheckBox, settings.mDoFadeIn);
	fadeInGroup().setup(mTimeContext, settings.mFadeInDur.getSecondCount(), kFadeMaximum);
	sSetupFadePopUp(o.fadeInPopUpButton, true, settings.mFadeInType);
	thresholdGroup().setup(settings.mThreshold, kThresholdMaximum);
	postRollGroup().setup(mTimeContext, settings.mPostRollDur.getSecondCount(), kRollMaximum);
	sSetChecked(o.fadeOutCheckBox, settings.mDoFadeOut);
	fadeOutGroup().setup(mTimeContext, settings.mFadeOutDur.getSecondCount(), kFadeMaximum);
	sSetupFadePopUp(o.fadeOutPopUpButton, false, settings.mFadeOutType);
	minimumSilenceGroup().setup(mTimeContext, settings.mMinSilenceDur.getSecondCount(), kMinimumSilenceMaximum);

	sSelectRow(o.regionNamingMatrix, settings.mRegionNamingMethod);
	sSelectRow(o.regionNamingAutoNamePrefixMatrix, settings.mPrefixType);
	sSetText(o.regionNamingAutoNamePrefixTextField, settings.mPrefixString);
	sSelectRow(o.regionNamingAutoNameContentMatrix, settings.mContentType);
	sSetText(o.regionNamingAutoNameContentTextField, settings.mContentString);
	sSelectRow(o.regionNamingAutoNameSuffixMatrix, settings.mSuffixType);
	sSetText(o.regionNamingAutoNameSuffixTextField, settings.mSuffixString);

	// One updateUI after all the values are in place settles the enabled states and the import
	// count text.
	updateUI();
}

// An absent outlet leaves its field of the settings as it was. The region names are always written
// back, even when no import has been made.
void AutoRegionSettingsUIHelper::collectUIToSettings(CAutoRegionSettings& settings) const {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	if (o.createRegionsCheckBox != nullptr)
		settings.mCreateRegions = o.createRegionsCheckBox->isChecked();
	if (o.replaceCurrentRegionsCheckBox != nullptr)
		settings.mReplaceRegions = o.replaceCurrentRegionsCheckBox->isChecked();
	if (o.preRollSlider != nullptr)
		settings.mPreRollDur.setSecondCount(Float32(o.preRollSlider->doubleValue()));
	if (o.fadeInCheckBox != nullptr)
		settings.mDoFadeIn = o.fadeInCheckBox->isChecked();
	if (o.fadeInSlider != nullptr)
		settings.mFadeInDur.setSecondCount(Float32(o.fadeInSlider->doubleValue()));
	if (o.fadeInPopUpButton != nullptr)
		(void)sGetSelectedFadeType(*o.fadeInPopUpButton, settings.mFadeInType);
	if (o.thresholdSlider != nullptr)
		settings.mThreshold = Float32(o.thresholdSlider->doubleValue());
	if (o.postRollSlider != nullptr)
		settings.mPostRollDur.setSecondCount(Float32(o.postRollSlider->doubleValue()));
	if (o.fadeOutCheckBox != nullptr)
		settings.mDoFadeOut = o.fadeOutCheckBox->isChecked();
	if (o.fadeOutSlider != nullptr)
		settings.mFadeOutDur.setSecondCount(Float32(o.fadeOutSlider->doubleValue()));
	if (o.fadeOutPopUpButton != nullptr)
		(void)sGetSelectedFadeType(*o.fadeOutPopUpButton, settings.mFadeOutType);
	if (o.minimumSilenceDurationSlider != nullptr)
		settings.mMinSilenceDur.setSecondCount(Float32(o.minimumSilenceDurationSlider->doubleValue()));
	if (o.regionNamingMatrix != nullptr)
		settings.mRegionNamingMethod = o.regionNamingMatrix->selectedRow();
	if (o.regionNamingAutoNamePrefixMatrix != nullptr)
		settings.mPrefixType = o.regionNamingAutoNamePrefixMatrix->selectedRow();
	if (o.regionNamingAutoNamePrefixTextField != nullptr)
		settings.mPrefixString = sCString(o.regionNamingAutoNamePrefixTextField->text());
	if (o.regionNamingAutoNameContentMatrix != nullptr)
		settings.mContentType = o.regionNamingAutoNameContentMatrix->selectedRow();
	if (o.regionNamingAutoNameContentTextField != nullptr)
		settings.mContentString = sCString(o.regionNamingAutoNameContentTextField->text());
	if (o.regionNamingAutoNameSuffixMatrix != nullptr)
		settings.mSuffixType = o.regionNamingAutoNameSuffixMatrix->selectedRow();
	if (o.regionNamingAutoNameSuffixTextField != nullptr)
		settings.mSuffixString = sCString(o.regionNamingAutoNameSuffixTextField->text());
	settings.mRegionNamesArray = mRegionNamesArray;
}

void AutoRegionSettingsUIHelper::setEnabled(bool enabled) {
	mEnabled = enabled;
	updateUI();
}

bool AutoRegionSettingsUIHelper::isEnabled() const {
	return mEnabled;
}

void AutoRegionSettingsUIHelper::updateUI() {
	const SAutoRegionSettingsOutlets& o = mOutlets;
	bool enabled = mEnabled;
	bool create = sIsOn(o.createRegionsCheckBox, true);
	bool fadeIn = sIsOn(o.fadeInCheckBox, true);
	bool fadeOut = sIsOn(o.fadeOutCheckBox, true);
	// Reading the names from a file is row 0 of the naming matrix. Without that matrix, reading
	// from a file is off.
	bool fromFile = (o.regionNamingMatrix != nullptr) && (o.regionNamingMatrix->selectedRow() == 0);

	sSetEnabled(o.createRegionsCheckBox, enabled);
	for (QAbstractButton* checkBox :
	     {o.replaceCurrentRegionsCheckBox.data(), o.fadeInCheckBox.data(), o.fadeOutCheckBox.data()})
		sSetEnabled(checkBox, enabled && create);

	for (const STimeSliderGroup& group : {preRollGroup(), postRollGroup(), minimumSilenceGroup()}) {
		// Each group is updated even when it is disabled, so its display keeps matching its
		// slider.
		group.setEnabled(enabled && create);
		group.update(mTimeContext);
	}
	thresholdGroup().setEnabled(enabled && create);
	thresholdGroup().update();

	// A fade group and its pop-up need both create and their own fade box to be on.
	fadeInGroup().setEnabled(enabled && create && fadeIn);
	sSetEnabled(o.fadeInPopUpButton, enabled && create && fadeIn);
	fadeInGroup().update(mTimeContext);
	fadeOutGroup().setEnabled(enabled && create && fadeOut);
	sSetEnabled(o.fadeOutPopUpButton, enabled && create && fadeOut);
	fadeOutGroup().update(mTimeContext);

	sSetEnabled(o.regionNamingImportChooseFileButton, enabled && fromFile);
	sSetEnabled(o.regionNamingImportTextField, enabled && fromFile);
	if (o.regionNamingImportTextField != nullptr) {
		QString format = HVStringsTable::get(kStringsTableName)
		                     .localizedString(QStringLiteral("regionNamingImportTextFieldStringFormat"));
		// The count fills the format's placeholder: with 12 names imported, the field's text is
		// the format with 12 in place of the placeholder.
		o.regionNamingImportTextField->setText(format.arg(mRegionNamesArray.getCount()));
	}

	struct SNamingRow {
		QLabel* mTitle;
		RadioMatrix* mMatrix;
		QLineEdit* mField;
	};
	for (const SNamingRow& row :
	     {SNamingRow{o.regionNamingAutoNamePrefixTitleTextField, o.regionNamingAutoNamePrefixMatrix,
	                 o.regionNamingAutoNamePrefixTextField},
	      SNamingRow{o.regionNamingAutoNameContentTitleTextField, o.regionNamingAutoNameContentMatrix,
	                 o.regionNamingAutoNameContentTextField},
	      SNamingRow{o.regionNamingAutoNameSuffixTitleTextField, o.regionNamingAutoNameSuffixMatrix,
	                 o.regionNamingAutoNameSuffixTextField}}) {
		// The auto-name rows are the opposite of the file import, and they do not depend on
		// create. Each text field also needs row 1 of its own matrix.
		bool automatic = enabled && !fromFile;
		sSetEnabled(row.mTitle, automatic);
		if (row.mMatrix != nullptr)
			row.mMatrix->setEnabled(automatic);
		sSetEnabled(row.mField, automatic && (row.mMatrix != nullptr) && (row.mMatrix->selectedRow() == 1));
	}
}

void AutoRegionSettingsUIHelper::preRollTextFieldChanged() {
	// Each field handler lets its group parse the typed text, and then refreshes the whole panel.
	preRollGroup().readField(mTimeContext);
	updateUI();
}

void AutoRegionSettingsUIHelper::fadeInTextFieldChanged() {
	fadeInGroup().readField(mTimeContext);
	updateUI();
}

void AutoRegionSettingsUIHelper::postRollTextFieldChanged() {
	postRollGroup().readField(mTimeContext);
	updateUI();
}

void AutoRegionSettingsUIHelper::fadeOutTextFieldChanged() {
	fadeOutGroup().readField(mTimeContext);
	updateUI();
}

void AutoRegionSettingsUIHelper::minimumSilenceDurationTextFieldChanged() {
	minimumSilenceGroup().readField(mTimeContext);
	updateUI();
}

void AutoRegionSettingsUIHelper::thresholdDBTextFieldChanged() {
	thresholdGroup().readDecibelField();
	updateUI();
}

void AutoRegionSettingsUIHelper::thresholdPercentTextFieldChanged() {
	thresholdGroup().readPercentField();
	updateUI();
}

void AutoRegionSettingsUIHelper::chooseFile() {
	// A cancelled panel, or a file that fails to open, returns without changing the names.
	std::optional<QString> path = sChooseFileProc()();
	if (!path.has_value())
		return;

	CFileX file(CURLX(sCString(*path), false, CURLX::kPathStylePOSIX), false);
	if (file.openRegularFile(1) != 0)
		return;
	TRegionNamesLines lines;
	// A read error ends the reading; the lines read before it are offered.
	(void)sReadRegionNamesLines(file, lines);
	(void)file.close();

	auto* queryWindow = new ARSUIHRegionNamingImportQueryWindow;
	HVWindowController controller(queryWindow);
	queryWindow->setupWithItemsArray(lines);
	controller.setCancelButton(queryWindow->cancelButton());
	controller.setOKButton(queryWindow->okButton());
	// Any tag other than 0 leaves the names as they were. Only OK goes on to pick the names.
	if (controller.runModalAndReturnClickedButtonTag() != 0)
		return;

	// The selected radio row is the field position. The names taken from that field of every line
	// replace the stored ones, and updateUI then shows the new count.
	mRegionNamesArray = sGetRegionNamesAtFieldPosition(lines, queryWindow->matrix()->selectedRow());
	updateUI();
}
