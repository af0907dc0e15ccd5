/*
 * Builds the Vorbis settings window and keeps its controls consistent while the user edits them.
 * The two radio rows form a button group whose choice enables either the bit-rate controls or the
 * quality slider. Each minimum or maximum check box enables its own pop-up, and a change to any of
 * the three bit-rate pop-ups goes to sOrderBitRatePopUps to restore their order. The handlers hang
 * on activated and clicked, which Qt emits only for user actions, so setting the controls from
 * code runs no handler and leaves the enabled states unchanged until encodeBasedOnChanged is
 * called.
 */
#include "VorbisAudioCodecSettingsWindow.h"

#include "HVContentView.h"
#include "ui_VorbisAudioCodecSettingsWindow.h"

#include <QButtonGroup>

VorbisAudioCodecSettingsWindow::VorbisAudioCodecSettingsWindow(QWidget* parent)
    : AudioCodecSettingsWindow(parent), mUi(std::make_unique<Ui::VorbisAudioCodecSettingsWindow>()),
      mEncodeBasedOnMatrix(new QButtonGroup(this)) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("VorbisAudioCodecSettingsWindow"));
	// These ids are what checkedId returns: 0 for average bit rate, 1 for quality.
	mEncodeBasedOnMatrix->addButton(mUi->encodeBasedOnRow0, 0);
	mEncodeBasedOnMatrix->addButton(mUi->encodeBasedOnRow1, 1);
	connect(mEncodeBasedOnMatrix, &QButtonGroup::idClicked, this, [this](int) { encodeBasedOnChanged(); });
	// activated fires only when the user picks an entry, not when code sets the index.
	connect(mUi->averageBitratePopUpButton, &QComboBox::activated, this, [this](int) { averageBitrateChanged(); });
	connect(mUi->averageBitrateMinimumPopUpButton, &QComboBox::activated, this,
	        [this](int) { averageBitrateMinimumChanged(); });
	connect(mUi->averageBitrateMaximumPopUpButton, &QComboBox::activated, this,
	        [this](int) { averageBitrateMaximumChanged(); });
	connect(mUi->averageBitrateMinimumEnabledCheckBox, &QCheckBox::clicked, this,
	        [this]() { averageBitrateMinimumEnabledChanged(); });
	connect(mUi->averageBitrateMaximumEnabledCheckBox, &QCheckBox::clicked, this,
	        [this]() { averageBitrateMaximumEnabledChanged(); });
}

VorbisAudioCodecSettingsWindow::~VorbisAudioCodecSettingsWindow() = default;

QComboBox* VorbisAudioCodecSettingsWindow::averageBitratePopUpButton() const {
	return mUi->averageBitratePopUpButton;
}
QComboBox* VorbisAudioCodecSettingsWindow::averageBitrateMinimumPopUpButton() const {
	return mUi->averageBitrateMinimumPopUpButton;
}
QComboBox* VorbisAudioCodecSettingsWindow::averageBitrateMaximumPopUpButton() const {
	return mUi->averageBitrateMaximumPopUpButton;
}
QCheckBox* VorbisAudioCodecSettingsWindow::averageBitrateMinimumEnabledCheckBox() const {
	return mUi->averageBitrateMinimumEnabledCheckBox;
}
QCheckBox* VorbisAudioCodecSettingsWindow::averageBitrateMaximumEnabledCheckBox() const {
	return mUi->averageBitrateMaximumEnabledCheckBox;
}
QWidget* VorbisAudioCodecSettingsWindow::averageBitrateNotAvailableView() const {
	return mUi->averageBitrateNotAvailableView;
}
QWidget* VorbisAudioCodecSettingsWindow::averageBitrateMinMaxView() const {
	return mUi->averageBitrateMinMaxView;
}
QSlider* VorbisAudioCodecSettingsWindow::qualitySlider() const {
	return mUi->qualitySlider;
}
QLabel* VorbisAudioCodecSettingsWindow::qualitySliderLowestTextField() const {
	return mUi->qualitySliderLowestTextField;
}
QLabel* VorbisAudioCodecSettingsWindow::qualitySliderHighestTextField() const {
	return mUi->qualitySliderHighestTextField;
}

void VorbisAudioCodecSettingsWindow::encodeBasedOnChanged() {
	// checkedId returns -1 when no row is checked, which counts as quality here.
	bool byBitRate = mEncodeBasedOnMatrix->checkedId() == 0;
	mUi->averageBitratePopUpButton->setEnabled(byBitRate);
	mUi->averageBitrateMinimumEnabledCheckBox->setEnabled(byBitRate);
	mUi->averageBitrateMaximumEnabledCheckBox->setEnabled(byBitRate);
	// Example: in bit-rate mode with the minimum box unchecked, the minimum pop-up stays disabled
	// while the check box itself is enabled.
	mUi->averageBitrateMinimumPopUpButton->setEnabled(byBitRate &&
	                                                  mUi->averageBitrateMinimumEnabledCheckBox->isChecked());
	mUi->averageBitrateMaximumPopUpButton->setEnabled(byBitRate &&
	                                                  mUi->averageBitrateMaximumEnabledCheckBox->isChecked());
	mUi->qualitySlider->setEnabled(!byBitRate);
	mUi->qualitySliderLowestTextField->setEnabled(!byBitRate);
	mUi->qualitySliderHighestTextField->setEnabled(!byBitRate);
}

void VorbisAudioCodecSettingsWindow::averageBitrateChanged() {
	// The last argument names the pop-up the user just moved. The minimum and maximum handlers
	// make the same call with their own pop-up in that place.
	sOrderBitRatePopUps(*mUi->averageBitrateMinimumPopUpButton, *mUi->averageBitratePopUpButton,
	                    *mUi->averageBitrateMaximumPopUpButton, *mUi->averageBitratePopUpButton);
}

void VorbisAudioCodecSettingsWindow::averageBitrateMinimumEnabledChanged() {
	// The bit-rate mode is not checked here, because the check box is disabled in quality mode and
	// can only be clicked in bit-rate mode.
	mUi->averageBitrateMinimumPopUpButton->setEnabled(mUi->averageBitrateMinimumEnabledCheckBox->isChecked());
}

void VorbisAudioCodecSettingsWindow::averageBitrateMinimumChanged() {
	sOrderBitRatePopUps(*mUi->averageBitrateMinimumPopUpButton, *mUi->averageBitratePopUpButton,
	                    *mUi->averageBitrateMaximumPopUpButton, *mUi->averageBitrateMinimumPopUpButton);
}

void VorbisAudioCodecSettingsWindow::averageBitrateMaximumEnabledChanged() {
	mUi->averageBitrateMaximumPopUpButton->setEnabled(mUi->averageBitrateMaximumEnabledCheckBox->isChecked());
}

void VorbisAudioCodecSettingsWindow::averageBitrateMaximumChanged() {
	sOrderBitRatePopUps(*mUi->averageBitrateMinimumPopUpButton, *mUi->averageBitratePopUpButton,
	                    *mUi->averageBitrateMaximumPopUpButton, *mUi->averageBitrateMaximumPopUpButton);
}
