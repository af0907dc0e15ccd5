/*
 * Shared logic of the AAC encoder settings windows: a subclass sets up its controls, passes them
 * to awakeFromInterfaceFile, then calls setupRecord with the record and the track. updateUI
 * rebuilds the bit-rate list from the encoder's menu function for the chosen mode whenever the
 * mode changes, and retrieveSettingsFromUI writes the controls back into the record. The controls
 * are held through QPointer, which turns null if a control is deleted.
 */
#include "AACAudioCodecSettingsWindow.h"
#include "QtStrings.h"

#include "CAACAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaInfoBitrateInfo.h"
#include "HVStringsTable.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

AACAudioCodecSettingsWindow::AACAudioCodecSettingsWindow(QWidget* parent, const QString& className,
                                                         BitRateInfosProc bitRateInfosProc)
    : AudioCodecSettingsWindow(parent), mClassName(className), mBitRateInfosProc(bitRateInfosProc) {}

AACAudioCodecSettingsWindow::~AACAudioCodecSettingsWindow() = default;

QComboBox* AACAudioCodecSettingsWindow::bitrateControlModePopUpButton() const {
	return mBitrateControlModePopUpButton;
}
QLabel* AACAudioCodecSettingsWindow::bitrateTitleTextField() const {
	return mBitrateTitleTextField;
}
QComboBox* AACAudioCodecSettingsWindow::bitratePopUpButton() const {
	return mBitratePopUpButton;
}
QSlider* AACAudioCodecSettingsWindow::qualitySlider() const {
	return mQualitySlider;
}

void AACAudioCodecSettingsWindow::awakeFromInterfaceFile(QComboBox* bitrateControlModePopUpButton,
                                                         QLabel* bitrateTitleTextField, QComboBox* bitratePopUpButton,
                                                         QSlider* qualitySlider) {
	mBitrateControlModePopUpButton = bitrateControlModePopUpButton;
	mBitrateTitleTextField = bitrateTitleTextField;
	mBitratePopUpButton = bitratePopUpButton;
	mQualitySlider = qualitySlider;
	AudioCodecSettingsWindow::awakeFromInterfaceFile(mClassName);
	// activated fires on user choice only, not on setCurrentIndex in setupRecord, which calls
	// updateUI itself.
	connect(mBitrateControlModePopUpButton, &QComboBox::activated, this, [this](int) { bitrateControlModeChanged(); });
}

void AACAudioCodecSettingsWindow::setupRecord(CAACAudioCodecEncodingSettings* settings,
                                              const CAudioTrackMediaInfo* audioTrackMediaInfo) {
	mSettings = settings;
	mAudioTrackMediaInfo = audioTrackMediaInfo;
	// With either missing, the pointers are still kept but the controls stay as they were.
	if ((settings == nullptr) || (audioTrackMediaInfo == nullptr))
		return;
	// The mode pop-up's item index is the stored mode value.
	mBitrateControlModePopUpButton->setCurrentIndex(settings->mBitrateControlMode);
	mQualitySlider->setValue(int(settings->mQuality));
	updateUI();
}

void AACAudioCodecSettingsWindow::updateUI() {
	if ((mSettings == nullptr) || (mAudioTrackMediaInfo == nullptr))
		return;
	constexpr int kModeVariableConstrained = CAACAudioCodecEncodingSettings::kBitrateControlModeVariableConstrained;
	int mode = mBitrateControlModePopUpButton->currentIndex();
	// In the variable constrained mode the title names a bit-rate range; in any other mode a
	// single target bit rate.
	mBitrateTitleTextField->setText(HVStringsTable::get(mClassName).localizedString(
	    (mode == kModeVariableConstrained) ? QStringLiteral("targetBitRateRange") : QStringLiteral("targetBitRate")));
	mBitratePopUpButton->clear();
	// Index 0 is the fallback: with a menu of 64000, 96000 and 128000 and a stored 100000, the
	// first entry is selected.
	int selected = 0;
	for (const CMediaInfoBitrateInfo* info : mBitRateInfosProc(*mAudioTrackMediaInfo, mode)) {
		// Each entry carries its bit rate as item data, read back by retrieveSettingsFromUI.
		mBitratePopUpButton->addItem(sQString(info->getLabel()), qlonglong(SInt32(info->getBitRate())));
		if (SInt32(info->getBitRate()) == mSettings->mBitrate)
			selected = mBitratePopUpButton->count() - 1;
	}
	mBitratePopUpButton->setCurrentIndex(selected);
}

void AACAudioCodecSettingsWindow::bitrateControlModeChanged() {
	updateUI();
}

void AACAudioCodecSettingsWindow::retrieveSettingsFromUI() {
	if (mSettings == nullptr)
		return;
	mSettings->mBitrateControlMode = mBitrateControlModePopUpButton->currentIndex();
	// currentIndex is -1 when the list is empty; the record's bit rate then stays unchanged.
	if (mBitratePopUpButton->currentIndex() >= 0)
		mSettings->mBitrate = SInt32(mBitratePopUpButton->currentData().toLongLong());
	mSettings->mQuality = UInt32(mQualitySlider->value());
}
