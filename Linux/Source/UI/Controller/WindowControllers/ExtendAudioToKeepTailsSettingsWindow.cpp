/*
 * Builds the window that sets how audio is extended to keep effect tails. The controls come from a
 * generated form placed in the content view: a two-row mode matrix, a threshold slider group with
 * decibel and percent fields, and a minimum-silence time slider group. setupUIWithSettings loads
 * the record into the controls and keeps the time context that the duration group uses when
 * reading and showing seconds; collectUIToSettings writes the row, level and seconds back. Every
 * slider move, mode click or finished edit ends in updateUI, which enables both groups only in row
 * 1 and refreshes their fields.
 */
#include "ExtendAudioToKeepTailsSettingsWindow.h"

#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"
#include "ui_ExtendAudioToKeepTailsSettingsWindow.h"

#include <QLineEdit>
#include <QPushButton>

// The header only forward-declares this class, so its users never need the generated form's
// header.
class ExtendAudioToKeepTailsSettingsWindowInternals {
public:
	Ui::ExtendAudioToKeepTailsSettingsWindow mUi;
	// Created in the constructor with the window as its Qt parent, so the window deletes it; it
	// stays null until then.
	RadioMatrix* mModeMatrix = nullptr;
	// Replaced on each setupUIWithSettings; the duration group reads with it and shows through it,
	// so it must be set before the group is set up.
	STimeContext mTimeContext;
};

ExtendAudioToKeepTailsSettingsWindow::ExtendAudioToKeepTailsSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<ExtendAudioToKeepTailsSettingsWindowInternals>()) {
	Ui::ExtendAudioToKeepTailsSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(QStringLiteral("ExtendAudioToKeepTailsSettingsWindow"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	// The rows are the form's two row widgets; row 0 and row 1 are the only indexes that updateUI
	// and collectUIToSettings see.
	mInternals->mModeMatrix = new RadioMatrix(this);
	mInternals->mModeMatrix->setRows({ui.modeMatrixRow0, ui.modeMatrixRow1});
	mInternals->mModeMatrix->setAction([this]() { updateUI(); });
	// The sliders and the matrix take one action each, and all of them only refresh the window;
	// the values are read later by collectUIToSettings.
	ui.detectSilenceSilenceThresholdSlider->setAction([this]() { updateUI(); });
	ui.detectSilenceMinimumSilenceDurationSlider->setAction([this]() { updateUI(); });
	// editingFinished fires on Return or when focus leaves, so a half-typed number is never read.
	QObject::connect(ui.detectSilenceSilenceThresholdDBTextField, &QLineEdit::editingFinished, this,
	                 [this]() { silenceThresholdDBTextFieldChanged(); });
	QObject::connect(ui.detectSilenceSilenceThresholdPercentTextField, &QLineEdit::editingFinished, this,
	                 [this]() { silenceThresholdPercentTextFieldChanged(); });
	QObject::connect(ui.detectSilenceMinimumSilenceDurationTextField, &QLineEdit::editingFinished, this,
	                 [this]() { minimumSilenceDurationTextFieldChanged(); });
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ExtendAudioToKeepTailsSettingsWindow::~ExtendAudioToKeepTailsSettingsWindow() = default;

// A fresh group over the form's widgets on each call, in the order title, slider, limit labels,
// decibel field, percent field; detectSilenceControls relies on that layout.
SLevelSliderGroup ExtendAudioToKeepTailsSettingsWindow::thresholdGroup() const {
	const Ui::ExtendAudioToKeepTailsSettingsWindow& ui = mInternals->mUi;
	return {ui.detectSilenceSilenceThresholdTitleTextField,     ui.detectSilenceSilenceThresholdSlider,
	        ui.detectSilenceSilenceThresholdSliderMinTextField, ui.detectSilenceSilenceThresholdSliderMaxTextField,
	        ui.detectSilenceSilenceThresholdDBTextField,        ui.detectSilenceSilenceThresholdPercentTextField};
}

STimeSliderGroup ExtendAudioToKeepTailsSettingsWindow::minimumSilenceGroup() const {
	const Ui::ExtendAudioToKeepTailsSettingsWindow& ui = mInternals->mUi;
	return {ui.detectSilenceMinimumSilenceDurationTitleTextField, ui.detectSilenceMinimumSilenceDurationSlider,
	        ui.detectSilenceMinimumSilenceDurationSliderMinTextField,
	        ui.detectSilenceMinimumSilenceDurationSliderMaxTextField, ui.detectSilenceMinimumSilenceDurationTextField};
}

void ExtendAudioToKeepTailsSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	STimeContext& context = mInternals->mTimeContext;
	// The context comes first because the next two steps depend on it: the sample rate for the
	// record's duration and the conversion for the duration group.
	context = STimeContext::forSettings(settings);
	CExtendAudioForTailsSettings& tails = settings.mExtendAudioForTailsSettings;
	tails.mMinSilenceDur.setSampleRate(context.mSampleRate);
	// The stored mode is turned into a row index with the matrix's row count given, so a stored
	// value outside the rows is not passed straight to selectRow.
	mInternals->mModeMatrix->selectRow(sRowForStoredValue(tails.mMode, mInternals->mModeMatrix->rowCount()));
	// The threshold slider spans up to kThresholdMaximum (1.0) and the duration slider up to
	// kMinimumSilenceMaximum (5.0 seconds).
	thresholdGroup().setup(tails.mSilenceThreshold, kThresholdMaximum);
	minimumSilenceGroup().setup(context, tails.mMinSilenceDur.getSecondCount(), kMinimumSilenceMaximum);
	// Called last so the enabled state follows the mode just loaded instead of the one left from
	// an earlier run.
	updateUI();
}

void ExtendAudioToKeepTailsSettingsWindow::updateUI() {
	// Only row 1 enables the groups; row 0, or any other value selectedRow returns, disables them.
	bool on = mInternals->mModeMatrix->selectedRow() == 1;
	thresholdGroup().setEnabled(on);
	minimumSilenceGroup().setEnabled(on);
	thresholdGroup().update();
	minimumSilenceGroup().update(mInternals->mTimeContext);
}

void ExtendAudioToKeepTailsSettingsWindow::silenceThresholdDBTextFieldChanged() {
	// The typed decibel value goes into the group first, and then updateUI brings the slider and
	// the percent field in line with it; the percent handler below works the other way round.
	thresholdGroup().readDecibelField();
	updateUI();
}

void ExtendAudioToKeepTailsSettingsWindow::silenceThresholdPercentTextFieldChanged() {
	thresholdGroup().readPercentField();
	updateUI();
}

void ExtendAudioToKeepTailsSettingsWindow::minimumSilenceDurationTextFieldChanged() {
	// The same time context used at set-up converts the typed text, so the field's units match
	// what setupUIWithSettings showed.
	minimumSilenceGroup().readField(mInternals->mTimeContext);
	updateUI();
}

void ExtendAudioToKeepTailsSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	CExtendAudioForTailsSettings& tails = settings.mExtendAudioForTailsSettings;
	// The mode is stored as the bare row index, 0 or 1, which is the same value sRowForStoredValue
	// maps back at the next set-up.
	tails.mMode = mInternals->mModeMatrix->selectedRow();
	tails.mSilenceThreshold = Float32(thresholdGroup().level());
	// Only the seconds are written; the sample rate was put on this duration in
	// setupUIWithSettings.
	tails.mMinSilenceDur.setSecondCount(Float32(minimumSilenceGroup().seconds()));
}

// Eleven widgets: the six of the threshold group, then the five of the duration group, each in its
// group's field order.
std::vector<QWidget*> ExtendAudioToKeepTailsSettingsWindow::detectSilenceControls() const {
	SLevelSliderGroup threshold = thresholdGroup();
	STimeSliderGroup silence = minimumSilenceGroup();
	return {threshold.mTitle,        threshold.mSlider,       threshold.mMinLabel, threshold.mMaxLabel,
	        threshold.mDecibelField, threshold.mPercentField, silence.mTitle,      silence.mSlider,
	        silence.mMinLabel,       silence.mMaxLabel,       silence.mField};
}

QAbstractButton* ExtendAudioToKeepTailsSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* ExtendAudioToKeepTailsSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
RadioMatrix* ExtendAudioToKeepTailsSettingsWindow::modeMatrix() const {
	return mInternals->mModeMatrix;
}
ValueSlider* ExtendAudioToKeepTailsSettingsWindow::detectSilenceSilenceThresholdSlider() const {
	return mInternals->mUi.detectSilenceSilenceThresholdSlider;
}
QLineEdit* ExtendAudioToKeepTailsSettingsWindow::detectSilenceSilenceThresholdDBTextField() const {
	return mInternals->mUi.detectSilenceSilenceThresholdDBTextField;
}
QLineEdit* ExtendAudioToKeepTailsSettingsWindow::detectSilenceSilenceThresholdPercentTextField() const {
	return mInternals->mUi.detectSilenceSilenceThresholdPercentTextField;
}
ValueSlider* ExtendAudioToKeepTailsSettingsWindow::detectSilenceMinimumSilenceDurationSlider() const {
	return mInternals->mUi.detectSilenceMinimumSilenceDurationSlider;
}
QLineEdit* ExtendAudioToKeepTailsSettingsWindow::detectSilenceMinimumSilenceDurationTextField() const {
	return mInternals->mUi.detectSilenceMinimumSilenceDurationTextField;
}
