/*
 * Builds the normalise options window from its interface file and keeps the method matrix (row 0
 * peak, row 1 RMS) and the level group in an internals object. setupUIWithSettings loads a
 * CNormalizeSettings into these controls and collectUIToSettings writes them back. The slider's
 * maximum comes from getMaxTargetLevel for the chosen method, so a method change resets that
 * maximum and recomputes the decibel and per-cent texts. Those texts are recomputed from the
 * slider's value and the same full scale each time the slider moves.
 */
#include "NormalizeSettingsWindow.h"

#include "CMediaAssetProcessSettings.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "OptionWindowResources.h"
#include "OptionWindowSupport.h"
#include "RadioButtonGroup.h"
#include "RadioMatrix.h"
#include "ValueSlider.h"
#include "ui_NormalizeSettingsWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Holds the generated interface and the two button groups, so the header needs none of their
// types.
class NormalizeSettingsWindowInternals {
public:
	Ui::NormalizeSettingsWindow mUi;
	RadioMatrix* mMethodMatrix = nullptr;
	RadioButtonGroup* mLevelRadioButtonGroup = nullptr;
};

NormalizeSettingsWindow::NormalizeSettingsWindow(QWidget* parent)
    : OptionWindow(parent), mInternals(std::make_unique<NormalizeSettingsWindowInternals>()) {
	Ui::NormalizeSettingsWindow& ui = mInternals->mUi;
	ui.setupUi(contentView());
	const HVStringsTable& strings = sOptionWindowStrings(QStringLiteral("NormalizeSettingsWindow"));
	sLocalizeTexts(*contentView(), strings);
	setWindowTitle(strings.localizedString(QStringLiteral("windowTitle")));

	// Each change of method row runs methodChanged, which resets the slider's maximum.
	mInternals->mMethodMatrix = new RadioMatrix(this);
	mInternals->mMethodMatrix->setRows({ui.methodMatrixRow0, ui.methodMatrixRow1});
	mInternals->mMethodMatrix->setAction([this]() { methodChanged(); });
	mInternals->mLevelRadioButtonGroup = new RadioButtonGroup(this);
	mInternals->mLevelRadioButtonGroup->setRadioButton1(ui.levelRadioButtonRow0);
	mInternals->mLevelRadioButtonGroup->setRadioButton2(ui.levelRadioButtonRow1);
	mInternals->mLevelRadioButtonGroup->setRadioButton3(ui.levelRadioButtonRow2);
	mInternals->mLevelRadioButtonGroup->setRadioButton4(ui.levelRadioButtonRow3);
	ui.levelSpecificValueSlider->setAction([this]() { levelSpecificValueSliderChanged(); });
	// The two texts only show the slider's level.
	ui.levelSpecificValueDBTextField->setReadOnly(true);
	ui.levelSpecificValuePercentTextField->setReadOnly(true);
	sFitToLayout(*contentView());
	awakeFromInterfaceFile();
}

NormalizeSettingsWindow::~NormalizeSettingsWindow() = default;

SInt32 NormalizeSettingsWindow::chosenMethod() const {
	// Only row 0 means peak; row 1 and no selection (-1) both give RMS.
	return (mInternals->mMethodMatrix->selectedRow() != 0) ? CNormalizeSettings::kMethodRMS
	                                                       : CNormalizeSettings::kMethodPeak;
}

void NormalizeSettingsWindow::setupUIWithSettings(CMediaAssetProcessSettings& settings) {
	const CNormalizeSettings& normalize = settings.mNormalizeSettings;
	// Methods 1 and 2 are rows 0 and 1; a stored 0 or a larger value shows
	// the nearest row rather than no selection.
	mInternals->mMethodMatrix->selectRow(
	    sRowForStoredValue(SInt64(normalize.mMethod) - 1, mInternals->mMethodMatrix->rowCount()));
	// The stored source is the button index itself: 0 is the level set with the slider, and 1 to 3
	// are the lowest, average and highest measured level.
	mInternals->mLevelRadioButtonGroup->selectButtonAtIndex(unsigned(normalize.mSource));
	ValueSlider* slider = mInternals->mUi.levelSpecificValueSlider;
	// The range is set for the stored method before the stored level is placed on the slider.
	slider->setMinimumValue(0.0);
	slider->setMaximumValue(CNormalizeSettings::getMaxTargetLevel(normalize.mMethod));
	slider->setDoubleValue(normalize.mTargetLevel);
	// The target is this window, so the callback casts it back and refreshes which controls are
	// enabled.
	mInternals->mLevelRadioButtonGroup->setTargetAction(this, [](QObject* target, RadioButtonGroup*) {
		if (target != nullptr)
			static_cast<NormalizeSettingsWindow*>(target)->levelRadioButtonGroupChanged();
	});
	// Run once by hand so the enabled state and both texts match the settings just loaded.
	levelRadioButtonGroupChanged();
	levelSpecificValueSliderChanged();
}

void NormalizeSettingsWindow::levelRadioButtonGroupChanged() {
	Ui::NormalizeSettingsWindow& ui = mInternals->mUi;
	// Only button 0, the level set with the slider, enables the slider and its two texts.
	bool specific = mInternals->mLevelRadioButtonGroup->indexOfSelectedButton() == 0;
	ui.levelSpecificValueSlider->setEnabled(specific);
	ui.levelSpecificValueDBTextField->setEnabled(specific);
	ui.levelSpecificValuePercentTextField->setEnabled(specific);
}

void NormalizeSettingsWindow::methodChanged() {
	// A new method changes the full scale, so the texts are recomputed after the new maximum is
	// set.
	mInternals->mUi.levelSpecificValueSlider->setMaximumValue(CNormalizeSettings::getMaxTargetLevel(chosenMethod()));
	levelSpecificValueSliderChanged();
}

void NormalizeSettingsWindow::levelSpecificValueSliderChanged() {
	Ui::NormalizeSettingsWindow& ui = mInternals->mUi;
	double level = ui.levelSpecificValueSlider->doubleValue();
	// Both texts are measured against this full scale, so the same slider value reads differently
	// for peak and for RMS.
	Float32 fullScale = CNormalizeSettings::getMaxTargetLevel(chosenMethod());
	ui.levelSpecificValueDBTextField->setText(sLevelDecibelText(level, fullScale));
	ui.levelSpecificValuePercentTextField->setText(sLevelPercentText(level, fullScale));
}

void NormalizeSettingsWindow::collectUIToSettings(CMediaAssetProcessSettings& settings) {
	CNormalizeSettings& normalize = settings.mNormalizeSettings;
	// The inverse of the row shown in setup: row 0 stores 1 and row 1 stores 2.
	normalize.mMethod = mInternals->mMethodMatrix->selectedRow() + 1;
	normalize.mSource = SInt32(mInternals->mLevelRadioButtonGroup->indexOfSelectedButton());
	// The slider's double is narrowed to the Float32 that the settings keep.
	normalize.mTargetLevel = Float32(mInternals->mUi.levelSpecificValueSlider->doubleValue());
}

QAbstractButton* NormalizeSettingsWindow::okButton() const {
	return mInternals->mUi.okButton;
}
QAbstractButton* NormalizeSettingsWindow::cancelButton() const {
	return mInternals->mUi.cancelButton;
}
RadioMatrix* NormalizeSettingsWindow::methodMatrix() const {
	return mInternals->mMethodMatrix;
}
RadioButtonGroup* NormalizeSettingsWindow::levelRadioButtonGroup() const {
	return mInternals->mLevelRadioButtonGroup;
}
ValueSlider* NormalizeSettingsWindow::levelSpecificValueSlider() const {
	return mInternals->mUi.levelSpecificValueSlider;
}
QLineEdit* NormalizeSettingsWindow::levelSpecificValueDBTextField() const {
	return mInternals->mUi.levelSpecificValueDBTextField;
}
QLineEdit* NormalizeSettingsWindow::levelSpecificValuePercentTextField() const {
	return mInternals->mUi.levelSpecificValuePercentTextField;
}
