/*
 * Edits which portion of every source is exported and how it fades. The constructor builds and
 * localizes the form, groups the three portion rows, routes the matrix, the fade check boxes and
 * the fade sliders to updateUI, and routes each time field's editingFinished to its own handler.
 * setupUIWithSettings stores an STimeContext for the output's sample rate in the internals and
 * fills the widgets; the handlers, updateUI and collectUIToSettings all reuse that context, so
 * setup must run before any of them. Fade lengths pass through STimeSliderGroup values that bundle
 * each slider with its limit labels and text field.
 */
#include "ExportSpecifiedPortionSettingsWindow.h"

#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"
#include "ui_ExportSpecifiedPortionSettingsWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// mTimeContext is set by each setup and read by the time handlers, updateUI and collect.
class ExportSpecifiedPortionSettingsWindowInternals {
public:
	Ui::ExportSpecifiedPortionSettingsWindow mUi;
	RadioMatrix* mPortionMatrix = nullptr;
	STimeContext mTimeContext;
};

ExportSpecifiedPortionSettingsWindow::ExportSpecifiedPortionSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<ExportSpecifiedPortionSettingsWindowInternals>()) {
	Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(QStringLiteral("ExportSpecifiedPortionSettingsWindow"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	mInternals->mPortionMatrix = new RadioMatrix(this);
	mInternals->mPortionMatrix->setRows({ui.portionMatrixRow0, ui.portionMatrixRow1, ui.portionMatrixRow2});
	// Every control that changes what is enabled or a fade's length ends in updateUI.
	mInternals->mPortionMatrix->setAction([this]() { updateUI(); });
	for (QAbstractButton* checkBox : {ui.fadeInCheckBox, ui.fadeOutCheckBox})
		QObject::connect(checkBox, &QAbstractButton::clicked, this, [this]() { updateUI(); });
	for (ValueSlider* slider : {ui.fadeInSlider, ui.fadeOutSlider})
		slider->setAction([this]() { updateUI(); });
	// Typed times are handled only when editing ends, not on each keystroke.
	QObject::connect(ui.durationTextField, &QLineEdit::editingFinished, this, [this]() { durationTimeChanged(); });
	QObject::connect(ui.portionMiddleStartTextField, &QLineEdit::editingFinished, this,
	                 [this]() { portionStartTimeChanged(); });
	QObject::connect(ui.fadeInTextField, &QLineEdit::editingFinished, this, [this]() { fadeInTimeChanged(); });
	QObject::connect(ui.fadeOutTextField, &QLineEdit::editingFinished, this, [this]() { fadeOutTimeChanged(); });
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

ExportSpecifiedPortionSettingsWindow::~ExportSpecifiedPortionSettingsWindow() = default;

// Made fresh on each call from the form's widgets; it holds only pointers, so every copy acts on
// the same widgets.
STimeSliderGroup ExportSpecifiedPortionSettingsWindow::fadeInGroup() const {
	const Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	return {nullptr, ui.fadeInSlider, ui.fadeInSliderMinTextField, ui.fadeInSliderMaxTextField, ui.fadeInTextField};
}

STimeSliderGroup ExportSpecifiedPortionSettingsWindow::fadeOutGroup() const {
	const Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	return {nullptr, ui.fadeOutSlider, ui.fadeOutSliderMinTextField, ui.fadeOutSliderMaxTextField, ui.fadeOutTextField};
}

void ExportSpecifiedPortionSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	STimeContext& context = mInternals->mTimeContext;
	// Replaced on every setup so texts and later handlers follow the current output rate.
	context = STimeContext::forSettings(settings);
	CExportSpecifiedPortionSettings& portion = settings.mExportSpecifiedPortionSettings;
	// All four times get the rate before any of them is turned into text.
	for (CTimeInfo* time : {&portion.mDuration, &portion.mStart, &portion.mFadeInDur, &portion.mFadeOutDur})
		time->setSampleRate(context.mSampleRate);

	ui.durationTextField->setText(sQString(portion.mDuration.getTimeAsString(context.mTimeInfoFlags)));
	// Options 1 to 3 are rows 0 to 2; a stored 0 (or anything past 3) shows
	// the nearest row rather than no selection.
	mInternals->mPortionMatrix->selectRow(
	    sRowForStoredValue(SInt64(portion.mOptions & CExportSpecifiedPortionSettings::kOptionsModeMask) - 1,
	                       mInternals->mPortionMatrix->rowCount()));
	ui.portionMiddleStartTextField->setText(sQString(portion.mStart.getTimeAsString(context.mTimeInfoFlags)));

	ui.fadeInCheckBox->setChecked(portion.mDoFadeIn);
	// The group gets the stored fade length in seconds and kFadeMaximum (5.0) as its upper limit.
	fadeInGroup().setup(context, portion.mFadeInDur.getSecondCount(), kFadeMaximum);
	// The pop-up is filled before its type is selected so the selection can find its item; the
	// flag is true for the fade-in pop-up and false for the fade-out one.
	sFillFadePopUp(*ui.fadeInPopUpButton, true);
	sSelectFadeType(*ui.fadeInPopUpButton, portion.mFadeInType);
	ui.fadeOutCheckBox->setChecked(portion.mDoFadeOut);
	fadeOutGroup().setup(context, portion.mFadeOutDur.getSecondCount(), kFadeMaximum);
	sFillFadePopUp(*ui.fadeOutPopUpButton, false);
	sSelectFadeType(*ui.fadeOutPopUpButton, portion.mFadeOutType);

	// Enabling and the fade texts are set last, from all the values just shown; setChecked and
	// selectRow alone are not relied on to do it.
	updateUI();
}

void ExportSpecifiedPortionSettingsWindow::updateUI() {
	Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	// Only row 1 (a start at a given time) enables the start title and field; rows 0 and 2 leave
	// them disabled.
	bool fromStart = mInternals->mPortionMatrix->selectedRow() == 1;
	ui.portionMiddleStartTitleTextField->setEnabled(fromStart);
	ui.portionMiddleStartTextField->setEnabled(fromStart);

	bool fadeIn = ui.fadeInCheckBox->isChecked();
	// Each fade's slider group and pop-up follow its check box; the group is then refreshed with
	// the stored context.
	fadeInGroup().setEnabled(fadeIn);
	ui.fadeInPopUpButton->setEnabled(fadeIn);
	fadeInGroup().update(mInternals->mTimeContext);
	bool fadeOut = ui.fadeOutCheckBox->isChecked();
	fadeOutGroup().setEnabled(fadeOut);
	ui.fadeOutPopUpButton->setEnabled(fadeOut);
	fadeOutGroup().update(mInternals->mTimeContext);
}

void ExportSpecifiedPortionSettingsWindow::durationTimeChanged() {
	QLineEdit* field = mInternals->mUi.durationTextField;
	// The typed text is parsed into seconds and written back in the context's format, so the field
	// shows normalized text; collect later parses that text again.
	field->setText(mInternals->mTimeContext.timeText(mInternals->mTimeContext.secondsFromText(field->text())));
}

void ExportSpecifiedPortionSettingsWindow::portionStartTimeChanged() {
	QLineEdit* field = mInternals->mUi.portionMiddleStartTextField;
	field->setText(mInternals->mTimeContext.timeText(mInternals->mTimeContext.secondsFromText(field->text())));
}

void ExportSpecifiedPortionSettingsWindow::fadeInTimeChanged() {
	// readField takes the typed fade length into the group, then updateUI refreshes the enabling
	// and the fade texts.
	fadeInGroup().readField(mInternals->mTimeContext);
	updateUI();
}

void ExportSpecifiedPortionSettingsWindow::fadeOutTimeChanged() {
	fadeOutGroup().readField(mInternals->mTimeContext);
	updateUI();
}

void ExportSpecifiedPortionSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	const Ui::ExportSpecifiedPortionSettingsWindow& ui = mInternals->mUi;
	const STimeContext& context = mInternals->mTimeContext;
	CExportSpecifiedPortionSettings& portion = settings.mExportSpecifiedPortionSettings;
	portion.mDoFadeIn = ui.fadeInCheckBox->isChecked();
	portion.mDoFadeOut = ui.fadeOutCheckBox->isChecked();
	(void)sGetSelectedFadeType(*ui.fadeInPopUpButton, portion.mFadeInType);
	(void)sGetSelectedFadeType(*ui.fadeOutPopUpButton, portion.mFadeOutType);
	// Duration and start are read from their texts, while the fade lengths come from the sliders,
	// so a typed fade length counts only once its editingFinished handler has run.
	context.readTextInto(ui.durationTextField->text(), portion.mDuration);
	portion.mFadeInDur.setSecondCount(Float32(ui.fadeInSlider->doubleValue()));
	portion.mFadeOutDur.setSecondCount(Float32(ui.fadeOutSlider->doubleValue()));
	context.readTextInto(ui.portionMiddleStartTextField->text(), portion.mStart);
	// Rows 0 to 2 store options 1 to 3, e.g. row 2 stores 3; the whole mOptions word is replaced.
	portion.mOptions = UInt32(mInternals->mPortionMatrix->selectedRow() + 1);
}

// The accessors return the form's widgets and the matrix; they stay valid only while the window
// exists.
QAbstractButton* ExportSpecifiedPortionSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* ExportSpecifiedPortionSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
QLineEdit* ExportSpecifiedPortionSettingsWindow::durationTextField() const {
	return mInternals->mUi.durationTextField;
}
RadioMatrix* ExportSpecifiedPortionSettingsWindow::portionMatrix() const {
	return mInternals->mPortionMatrix;
}
QLabel* ExportSpecifiedPortionSettingsWindow::portionMiddleStartTitleTextField() const {
	return mInternals->mUi.portionMiddleStartTitleTextField;
}
QLineEdit* ExportSpecifiedPortionSettingsWindow::portionMiddleStartTextField() const {
	return mInternals->mUi.portionMiddleStartTextField;
}
QAbstractButton* ExportSpecifiedPortionSettingsWindow::fadeInCheckBox() const {
	return mInternals->mUi.fadeInCheckBox;
}
ValueSlider* ExportSpecifiedPortionSettingsWindow::fadeInSlider() const {
	return mInternals->mUi.fadeInSlider;
}
QLabel* ExportSpecifiedPortionSettingsWindow::fadeInSliderMinTextField() const {
	return mInternals->mUi.fadeInSliderMinTextField;
}
QLabel* ExportSpecifiedPortionSettingsWindow::fadeInSliderMaxTextField() const {
	return mInternals->mUi.fadeInSliderMaxTextField;
}
QLineEdit* ExportSpecifiedPortionSettingsWindow::fadeInTextField() const {
	return mInternals->mUi.fadeInTextField;
}
QComboBox* ExportSpecifiedPortionSettingsWindow::fadeInPopUpButton() const {
	return mInternals->mUi.fadeInPopUpButton;
}
QAbstractButton* ExportSpecifiedPortionSettingsWindow::fadeOutCheckBox() const {
	return mInternals->mUi.fadeOutCheckBox;
}
ValueSlider* ExportSpecifiedPortionSettingsWindow::fadeOutSlider() const {
	return mInternals->mUi.fadeOutSlider;
}
QLabel* ExportSpecifiedPortionSettingsWindow::fadeOutSliderMinTextField() const {
	return mInternals->mUi.fadeOutSliderMinTextField;
}
QLabel* ExportSpecifiedPortionSettingsWindow::fadeOutSliderMaxTextField() const {
	return mInternals->mUi.fadeOutSliderMaxTextField;
}
QLineEdit* ExportSpecifiedPortionSettingsWindow::fadeOutTextField() const {
	return mInternals->mUi.fadeOutTextField;
}
QComboBox* ExportSpecifiedPortionSettingsWindow::fadeOutPopUpButton() const {
	return mInternals->mUi.fadeOutPopUpButton;
}
