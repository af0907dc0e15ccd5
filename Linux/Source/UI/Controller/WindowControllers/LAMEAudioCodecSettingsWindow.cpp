/*
 * Wires the LAME encoder window's pop-ups and check boxes to handlers that keep enabling and
 * bitrate order consistent. The index of the method pop-up decides what is active, and each
 * bitrate pop-up handler passes all three pop-ups to sOrderBitRatePopUps, naming the one just
 * chosen. The handlers listen to QComboBox::activated and QCheckBox::clicked, which Qt emits only
 * for user actions, so changes made by code do not trigger them.
 */
#include "LAMEAudioCodecSettingsWindow.h"

#include "HVContentView.h"
#include "ui_LAMEAudioCodecSettingsWindow.h"

namespace {

// These are compared with the method pop-up's current index; any other index, such as 0, counts as
// neither average nor variable.
constexpr int kMethodAverageBitRate = 1;
constexpr int kMethodVariableBitRate = 2;

} // namespace

LAMEAudioCodecSettingsWindow::LAMEAudioCodecSettingsWindow(QWidget* parent)
    : AudioCodecSettingsWindow(parent), mUi(std::make_unique<Ui::LAMEAudioCodecSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("LAMEAudioCodecSettingsWindow"));
	connect(mUi->methodPopUpButton, &QComboBox::activated, this, [this](int) { methodChanged(); });
	connect(mUi->bitratePopUpButton, &QComboBox::activated, this, [this](int) { bitrateChanged(); });
	connect(mUi->bitrateMinimumPopUpButton, &QComboBox::activated, this, [this](int) { minimumBitrateChanged(); });
	connect(mUi->bitrateMaximumPopUpButton, &QComboBox::activated, this, [this](int) { maximumBitrateChanged(); });
	connect(mUi->bitrateMinimumEnabledCheckBox, &QCheckBox::clicked, this,
	        [this]() { minimumBitrateEnabledChanged(); });
	connect(mUi->bitrateMaximumEnabledCheckBox, &QCheckBox::clicked, this,
	        [this]() { maximumBitrateEnabledChanged(); });
}

LAMEAudioCodecSettingsWindow::~LAMEAudioCodecSettingsWindow() = default;

QComboBox* LAMEAudioCodecSettingsWindow::methodPopUpButton() const {
	return mUi->methodPopUpButton;
}
QGroupBox* LAMEAudioCodecSettingsWindow::bitrateBox() const {
	return mUi->bitrateBox;
}
QComboBox* LAMEAudioCodecSettingsWindow::bitratePopUpButton() const {
	return mUi->bitratePopUpButton;
}
QCheckBox* LAMEAudioCodecSettingsWindow::bitrateMinimumEnabledCheckBox() const {
	return mUi->bitrateMinimumEnabledCheckBox;
}
QComboBox* LAMEAudioCodecSettingsWindow::bitrateMinimumPopUpButton() const {
	return mUi->bitrateMinimumPopUpButton;
}
QCheckBox* LAMEAudioCodecSettingsWindow::bitrateMinimumStrictlyEnforcedCheckBox() const {
	return mUi->bitrateMinimumStrictlyEnforcedCheckBox;
}
QCheckBox* LAMEAudioCodecSettingsWindow::bitrateMaximumEnabledCheckBox() const {
	return mUi->bitrateMaximumEnabledCheckBox;
}
QComboBox* LAMEAudioCodecSettingsWindow::bitrateMaximumPopUpButton() const {
	return mUi->bitrateMaximumPopUpButton;
}
QCheckBox* LAMEAudioCodecSettingsWindow::bitrateAllowSampleRateAdjustmentCheckBox() const {
	return mUi->bitrateAllowSampleRateAdjustmentCheckBox;
}
QGroupBox* LAMEAudioCodecSettingsWindow::qualityBox() const {
	return mUi->qualityBox;
}
QSlider* LAMEAudioCodecSettingsWindow::qualitySlider() const {
	return mUi->qualitySlider;
}
QComboBox* LAMEAudioCodecSettingsWindow::stereoModePopUpButton() const {
	return mUi->stereoModePopUpButton;
}
QCheckBox* LAMEAudioCodecSettingsWindow::audioIsCopyrightedCheckBox() const {
	return mUi->audioIsCopyrightedCheckBox;
}
QCheckBox* LAMEAudioCodecSettingsWindow::originalMaterialCheckBox() const {
	return mUi->originalMaterialCheckBox;
}
QCheckBox* LAMEAudioCodecSettingsWindow::enforceStrictISOComplianceCheckBox() const {
	return mUi->enforceStrictISOComplianceCheckBox;
}

// Traces: index 1 with the minimum check box on and the maximum off enables the bitrate box, the
// minimum pop-up and the strict-minimum box, and disables quality and the maximum pop-up. Index 2
// enables only the quality box. Index 0 enables the bitrate box alone.
void LAMEAudioCodecSettingsWindow::methodChanged() {
	int method = mUi->methodPopUpButton->currentIndex();
	bool average = method == kMethodAverageBitRate;
	mUi->bitrateBox->setEnabled(method != kMethodVariableBitRate);
	mUi->qualityBox->setEnabled(method == kMethodVariableBitRate);
	mUi->bitrateMinimumEnabledCheckBox->setEnabled(average);
	mUi->bitrateMaximumEnabledCheckBox->setEnabled(average);
	bool minimum = average && mUi->bitrateMinimumEnabledCheckBox->isChecked();
	mUi->bitrateMinimumPopUpButton->setEnabled(minimum);
	mUi->bitrateMinimumStrictlyEnforcedCheckBox->setEnabled(minimum);
	mUi->bitrateMaximumPopUpButton->setEnabled(average && mUi->bitrateMaximumEnabledCheckBox->isChecked());
}

// The pop-ups go in as minimum, target and maximum, with the one the user just chose as the last
// argument.
void LAMEAudioCodecSettingsWindow::bitrateChanged() {
	sOrderBitRatePopUps(*mUi->bitrateMinimumPopUpButton, *mUi->bitratePopUpButton, *mUi->bitrateMaximumPopUpButton,
	                    *mUi->bitratePopUpButton);
}

// The method is not checked here: the box is enabled only in average mode, and a disabled check
// box cannot be clicked.
void LAMEAudioCodecSettingsWindow::minimumBitrateEnabledChanged() {
	bool on = mUi->bitrateMinimumEnabledCheckBox->isChecked();
	mUi->bitrateMinimumPopUpButton->setEnabled(on);
	mUi->bitrateMinimumStrictlyEnforcedCheckBox->setEnabled(on);
}

void LAMEAudioCodecSettingsWindow::minimumBitrateChanged() {
	sOrderBitRatePopUps(*mUi->bitrateMinimumPopUpButton, *mUi->bitratePopUpButton, *mUi->bitrateMaximumPopUpButton,
	                    *mUi->bitrateMinimumPopUpButton);
}

// The maximum has no strict-enforcement box, so only its pop-up follows the check box.
void LAMEAudioCodecSettingsWindow::maximumBitrateEnabledChanged() {
	mUi->bitrateMaximumPopUpButton->setEnabled(mUi->bitrateMaximumEnabledCheckBox->isChecked());
}

void LAMEAudioCodecSettingsWindow::maximumBitrateChanged() {
	sOrderBitRatePopUps(*mUi->bitrateMinimumPopUpButton, *mUi->bitratePopUpButton, *mUi->bitrateMaximumPopUpButton,
	                    *mUi->bitrateMaximumPopUpButton);
}
