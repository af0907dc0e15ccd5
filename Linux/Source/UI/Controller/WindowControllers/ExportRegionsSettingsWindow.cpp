/*
 * Edits how the regions of every source are exported: the export choice, the naming of the
 * exported files and the embedded automatic region settings. The constructor builds and localizes
 * the form, makes six RadioMatrix objects through sMakeMatrix, and gives four of them, with every
 * widget of the automatic section, to an AutoRegionSettingsUIHelper. setupUIWithSettings fills
 * this window's widgets from mExportRegionsSettings and lets the helper fill its own part;
 * collectUIToSettings reads both back. The export choice decides, through exportOptionsChanged,
 * whether the helper's section can be used.
 */
#include "ExportRegionsSettingsWindow.h"

#include "AutoRegionSettingsUIHelper.h"
#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ui_ExportRegionsSettingsWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// The form, this window's two matrices and the helper; the matrices and the helper are made with
// the window as owner, so these are plain pointers.
class ExportRegionsSettingsWindowInternals {
public:
	Ui::ExportRegionsSettingsWindow mUi;
	RadioMatrix* mExportOptionsMatrix = nullptr;
	RadioMatrix* mRegionNamingMatrix = nullptr;
	AutoRegionSettingsUIHelper* mAutoRegionSettingsUIHelper = nullptr;
};

namespace {

// Makes a matrix owned by owner whose row i is rows[i].
RadioMatrix* sMakeMatrix(QObject* owner, const std::vector<QAbstractButton*>& rows) {
	auto* matrix = new RadioMatrix(owner);
	matrix->setRows(rows);
	return matrix;
}

} // namespace

ExportRegionsSettingsWindow::ExportRegionsSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<ExportRegionsSettingsWindowInternals>()) {
	Ui::ExportRegionsSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(QStringLiteral("ExportRegionsSettingsWindow"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	mInternals->mExportOptionsMatrix =
	    sMakeMatrix(this, {ui.exportOptionsMatrixRow0, ui.exportOptionsMatrixRow1, ui.exportOptionsMatrixRow2});
	// Changing the export choice switches the automatic section on or off at once.
	mInternals->mExportOptionsMatrix->setAction([this]() { exportOptionsChanged(); });
	mInternals->mRegionNamingMatrix = sMakeMatrix(this, {ui.regionNamingMatrixRow0, ui.regionNamingMatrixRow1});
	QObject::connect(ui.includeOriginalFilenameCheckBox, &QAbstractButton::clicked, this,
	                 [this]() { includeOriginalFilenameChanged(); });

	// Gathers every widget of the automatic region section so the helper can drive them; it
	// receives them in a single setOutlets call once all are set.
	SAutoRegionSettingsOutlets outlets;
	outlets.createRegionsCheckBox = ui.createRegionsCheckBox;
	outlets.replaceCurrentRegionsCheckBox = ui.replaceCurrentRegionsCheckBox;
	outlets.preRollTitleTextField = ui.preRollTitleTextField;
	outlets.preRollSlider = ui.preRollSlider;
	outlets.preRollSliderMinTextField = ui.preRollSliderMinTextField;
	outlets.preRollSliderMaxTextField = ui.preRollSliderMaxTextField;
	outlets.preRollTextField = ui.preRollTextField;
	outlets.fadeInCheckBox = ui.fadeInCheckBox;
	outlets.fadeInSlider = ui.fadeInSlider;
	outlets.fadeInSliderMinTextField = ui.fadeInSliderMinTextField;
	outlets.fadeInSliderMaxTextField = ui.fadeInSliderMaxTextField;
	outlets.fadeInTextField = ui.fadeInTextField;
	outlets.fadeInPopUpButton = ui.fadeInPopUpButton;
	outlets.thresholdTitleTextField = ui.thresholdTitleTextField;
	outlets.thresholdSlider = ui.thresholdSlider;
	outlets.thresholdSliderMinTextField = ui.thresholdSliderMinTextField;
	outlets.thresholdSliderMaxTextField = ui.thresholdSliderMaxTextField;
	outlets.thresholdDBTextField = ui.thresholdDBTextField;
	outlets.thresholdPercentTextField = ui.thresholdPercentTextField;
	outlets.postRollTitleTextField = ui.postRollTitleTextField;
	outlets.postRollSlider = ui.postRollSlider;
	outlets.postRollSliderMinTextField = ui.postRollSliderMinTextField;
	outlets.postRollSliderMaxTextField = ui.postRollSliderMaxTextField;
	outlets.postRollTextField = ui.postRollTextField;
	outlets.fadeOutCheckBox = ui.fadeOutCheckBox;
	outlets.fadeOutSlider = ui.fadeOutSlider;
	outlets.fadeOutSliderMinTextField = ui.fadeOutSliderMinTextField;
	outlets.fadeOutSliderMaxTextField = ui.fadeOutSliderMaxTextField;
	outlets.fadeOutTextField = ui.fadeOutTextField;
	outlets.fadeOutPopUpButton = ui.fadeOutPopUpButton;
	outlets.minimumSilenceDurationTitleTextField = ui.minimumSilenceDurationTitleTextField;
	outlets.minimumSilenceDurationSlider = ui.minimumSilenceDurationSlider;
	outlets.minimumSilenceDurationSliderMinTextField = ui.minimumSilenceDurationSliderMinTextField;
	outlets.minimumSilenceDurationSliderMaxTextField = ui.minimumSilenceDurationSliderMaxTextField;
	outlets.minimumSilenceDurationTextField = ui.minimumSilenceDurationTextField;
	// This naming matrix belongs to the automatic settings and is separate from
	// mRegionNamingMatrix, which names the exported files.
	outlets.regionNamingMatrix = sMakeMatrix(this, {ui.arsRegionNamingMatrixRow0, ui.arsRegionNamingMatrixRow1});
	outlets.regionNamingImportChooseFileButton = ui.regionNamingImportChooseFileButton;
	outlets.regionNamingImportTextField = ui.regionNamingImportTextField;
	outlets.regionNamingAutoNamePrefixTitleTextField = ui.regionNamingAutoNamePrefixTitleTextField;
	outlets.regionNamingAutoNamePrefixMatrix =
	    sMakeMatrix(this, {ui.regionNamingAutoNamePrefixMatrixRow0, ui.regionNamingAutoNamePrefixMatrixRow1});
	outlets.regionNamingAutoNamePrefixTextField = ui.regionNamingAutoNamePrefixTextField;
	outlets.regionNamingAutoNameContentTitleTextField = ui.regionNamingAutoNameContentTitleTextField;
	outlets.regionNamingAutoNameContentMatrix =
	    sMakeMatrix(this, {ui.regionNamingAutoNameContentMatrixRow0, ui.regionNamingAutoNameContentMatrixRow1});
	outlets.regionNamingAutoNameContentTextField = ui.regionNamingAutoNameContentTextField;
	outlets.regionNamingAutoNameSuffixTitleTextField = ui.regionNamingAutoNameSuffixTitleTextField;
	outlets.regionNamingAutoNameSuffixMatrix =
	    sMakeMatrix(this, {ui.regionNamingAutoNameSuffixMatrixRow0, ui.regionNamingAutoNameSuffixMatrixRow1});
	outlets.regionNamingAutoNameSuffixTextField = ui.regionNamingAutoNameSuffixTextField;
	// The helper is created with the window as owner and given its outlets before sFitToLayout and
	// awakeFromInterfaceFile run.
	mInternals->mAutoRegionSettingsUIHelper = new AutoRegionSettingsUIHelper(this);
	mInternals->mAutoRegionSettingsUIHelper->setOutlets(outlets);
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ExportRegionsSettingsWindow::~ExportRegionsSettingsWindow() = default;

void ExportRegionsSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	Ui::ExportRegionsSettingsWindow& ui = mInternals->mUi;
	// A local context: nothing else in this window converts times, and the helper receives the
	// rate and flags directly below.
	STimeContext context = STimeContext::forSettings(settings);
	CExportRegionsSettings& regions = settings.mExportRegionsSettings;
	// The rate is set on the record before the helper reads it, so the automatic settings' times
	// are shown at the output's rate.
	regions.mAutoRegionSettings.setSampleRate(context.mSampleRate);

	// The export bits select the row; out-of-range values are mapped onto an existing row by
	// sRowForStoredValue with the row count (3).
	mInternals->mExportOptionsMatrix->selectRow(sRowForStoredValue(
	    regions.mOptions & CExportRegionsSettings::kOptionsExportMask, mInternals->mExportOptionsMatrix->rowCount()));
	ui.includeOriginalFilenameCheckBox->setChecked(regions.mIncludeOriginalFilename);
	ui.includeOriginalFilenameDelimiterTextField->setText(sQString(regions.mOriginalFilenameDelimiter));
	ui.textTextField->setText(sQString(regions.mText));
	// The naming bits sit above kOptionsLabelShift: they are masked, shifted down to start at 0,
	// then mapped onto a row the same way.
	mInternals->mRegionNamingMatrix->selectRow(sRowForStoredValue(
	    (regions.mOptions & CExportRegionsSettings::kOptionsLabelMask) >> CExportRegionsSettings::kOptionsLabelShift,
	    mInternals->mRegionNamingMatrix->rowCount()));
	mInternals->mAutoRegionSettingsUIHelper->setupUIWithSettings(regions.mAutoRegionSettings, context.mSampleRate,
	                                                             context.mTimeInfoFlags);
	// Both enabling rules are refreshed from the values just shown; setChecked on the check box
	// sends no clicked signal.
	exportOptionsChanged();
	includeOriginalFilenameChanged();
}

void ExportRegionsSettingsWindow::exportOptionsChanged() {
	// Row 0 disables the automatic section and its title; rows 1 and 2 enable them.
	bool on = mInternals->mExportOptionsMatrix->selectedRow() != 0;
	mInternals->mUi.autoRegionSettingsTitleTextField->setEnabled(on);
	mInternals->mAutoRegionSettingsUIHelper->setEnabled(on);
}

void ExportRegionsSettingsWindow::includeOriginalFilenameChanged() {
	Ui::ExportRegionsSettingsWindow& ui = mInternals->mUi;
	ui.includeOriginalFilenameDelimiterTextField->setEnabled(ui.includeOriginalFilenameCheckBox->isChecked());
}

void ExportRegionsSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	const Ui::ExportRegionsSettingsWindow& ui = mInternals->mUi;
	CExportRegionsSettings& regions = settings.mExportRegionsSettings;
	// The delimiter is saved even while its field is disabled, so it is kept when the check box is
	// turned off and on again.
	regions.mIncludeOriginalFilename = ui.includeOriginalFilenameCheckBox->isChecked();
	regions.mOriginalFilenameDelimiter = sCString(ui.includeOriginalFilenameDelimiterTextField->text());
	regions.mText = sCString(ui.textTextField->text());
	UInt32 exportRow =
	    UInt32(mInternals->mExportOptionsMatrix->selectedRow()) & CExportRegionsSettings::kOptionsExportMask;
	// The naming row is cut to four bits before it is shifted, so it occupies only four bits above
	// kOptionsLabelShift.
	UInt32 namingRow = UInt32(mInternals->mRegionNamingMatrix->selectedRow()) & 0x0F;
	// mOptions is rebuilt from these two fields alone, so other bits are cleared; export row 1
	// with naming row 1 gives (1 & kOptionsExportMask) | (1 << kOptionsLabelShift).
	regions.mOptions = exportRow | (namingRow << CExportRegionsSettings::kOptionsLabelShift);
	// The helper writes the automatic settings last, into the same record whose sample rate setup
	// set.
	mInternals->mAutoRegionSettingsUIHelper->collectUIToSettings(regions.mAutoRegionSettings);
}

// The accessors return the form's widgets, the matrices and the helper; they stay valid only while
// the window exists.
QAbstractButton* ExportRegionsSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* ExportRegionsSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
RadioMatrix* ExportRegionsSettingsWindow::exportOptionsMatrix() const {
	return mInternals->mExportOptionsMatrix;
}
QAbstractButton* ExportRegionsSettingsWindow::includeOriginalFilenameCheckBox() const {
	return mInternals->mUi.includeOriginalFilenameCheckBox;
}
QLineEdit* ExportRegionsSettingsWindow::includeOriginalFilenameDelimiterTextField() const {
	return mInternals->mUi.includeOriginalFilenameDelimiterTextField;
}
QLineEdit* ExportRegionsSettingsWindow::textTextField() const {
	return mInternals->mUi.textTextField;
}
RadioMatrix* ExportRegionsSettingsWindow::regionNamingMatrix() const {
	return mInternals->mRegionNamingMatrix;
}
QLabel* ExportRegionsSettingsWindow::autoRegionSettingsTitleTextField() const {
	return mInternals->mUi.autoRegionSettingsTitleTextField;
}
AutoRegionSettingsUIHelper* ExportRegionsSettingsWindow::autoRegionSettingsUIHelper() const {
	return mInternals->mAutoRegionSettingsUIHelper;
}
