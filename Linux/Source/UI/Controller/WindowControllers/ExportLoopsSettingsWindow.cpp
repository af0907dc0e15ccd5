/*
 * Edits the part of the process settings that names the files written when loops are exported. The
 * constructor builds the generated form into the content view, localizes it, groups the two
 * identifier rows into a RadioMatrix and wires the check box. setupUIWithSettings copies
 * mExportLoopsSettings into the widgets and collectUIToSettings copies them back, so collecting
 * only makes sense after a setup. Both methods reach the widgets through the internals object,
 * which holds the form and the matrix for as long as the window lives.
 */
#include "ExportLoopsSettingsWindow.h"

#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "OptionWindowSupport.h"
#include "RadioMatrix.h"
#include "ui_ExportLoopsSettingsWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Keeps the generated form and the matrix behind a type the header only forward-declares, so users
// of the header need not include the generated form.
class ExportLoopsSettingsWindowInternals {
public:
	Ui::ExportLoopsSettingsWindow mUi;
	RadioMatrix* mLoopIdentifierMatrix = nullptr;
};

ExportLoopsSettingsWindow::ExportLoopsSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<ExportLoopsSettingsWindowInternals>()) {
	Ui::ExportLoopsSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(QStringLiteral("ExportLoopsSettingsWindow"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	// The matrix is made with the window as owner; the internals keep only a plain pointer to it.
	mInternals->mLoopIdentifierMatrix = new RadioMatrix(this);
	mInternals->mLoopIdentifierMatrix->setRows({ui.loopIdentifierMatrixRow0, ui.loopIdentifierMatrixRow1});
	QObject::connect(ui.includeOriginalFilenameCheckBox, &QAbstractButton::clicked, this,
	                 [this]() { includeOriginalFilenameChanged(); });
	// Fitting runs after localization, so the layout is sized for the translated texts.
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ExportLoopsSettingsWindow::~ExportLoopsSettingsWindow() = default;

void ExportLoopsSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	Ui::ExportLoopsSettingsWindow& ui = mInternals->mUi;
	const CExportLoopsSettings& loops = settings.mExportLoopsSettings;
	ui.includeOriginalFilenameCheckBox->setChecked(loops.mIncludeOriginalFilename);
	ui.includeOriginalFilenameDelimiterTextField->setText(sQString(loops.mOriginalFilenameDelimiter));
	ui.textTextField->setText(sQString(loops.mText));
	// Only the label bits of mOptions choose the row; the row count (2 here) is passed so
	// sRowForStoredValue can map the stored value onto a row that exists.
	mInternals->mLoopIdentifierMatrix->selectRow(sRowForStoredValue(
	    loops.mOptions & CExportLoopsSettings::kOptionsLabelMask, mInternals->mLoopIdentifierMatrix->rowCount()));
	// setChecked emits no clicked signal, so the delimiter field's enabling is refreshed by hand
	// from the value just shown.
	includeOriginalFilenameChanged();
}

void ExportLoopsSettingsWindow::includeOriginalFilenameChanged() {
	Ui::ExportLoopsSettingsWindow& ui = mInternals->mUi;
	ui.includeOriginalFilenameDelimiterTextField->setEnabled(ui.includeOriginalFilenameCheckBox->isChecked());
}

void ExportLoopsSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	const Ui::ExportLoopsSettingsWindow& ui = mInternals->mUi;
	CExportLoopsSettings& loops = settings.mExportLoopsSettings;
	loops.mIncludeOriginalFilename = ui.includeOriginalFilenameCheckBox->isChecked();
	// The delimiter is saved even while its field is disabled, so it is kept when the check box is
	// turned off and on again.
	loops.mOriginalFilenameDelimiter = sCString(ui.includeOriginalFilenameDelimiterTextField->text());
	loops.mText = sCString(ui.textTextField->text());
	// The whole mOptions word is replaced, so any bit outside kOptionsLabelMask is cleared; row 1,
	// for example, stores 1 & kOptionsLabelMask.
	loops.mOptions = UInt32(mInternals->mLoopIdentifierMatrix->selectedRow()) & CExportLoopsSettings::kOptionsLabelMask;
}

// The accessors return the form's widgets and the matrix; they stay valid only while the window
// exists.
QAbstractButton* ExportLoopsSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* ExportLoopsSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
QAbstractButton* ExportLoopsSettingsWindow::includeOriginalFilenameCheckBox() const {
	return mInternals->mUi.includeOriginalFilenameCheckBox;
}
QLineEdit* ExportLoopsSettingsWindow::includeOriginalFilenameDelimiterTextField() const {
	return mInternals->mUi.includeOriginalFilenameDelimiterTextField;
}
QLineEdit* ExportLoopsSettingsWindow::textTextField() const {
	return mInternals->mUi.textTextField;
}
RadioMatrix* ExportLoopsSettingsWindow::loopIdentifierMatrix() const {
	return mInternals->mLoopIdentifierMatrix;
}
