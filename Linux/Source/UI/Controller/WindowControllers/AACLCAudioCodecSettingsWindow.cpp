#include "AACLCAudioCodecSettingsWindow.h"
#include "QtStrings.h"

#include "CAACLCAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CMediaInfoBitrateInfo.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "ui_AACLCAudioCodecSettingsWindow.h"

namespace {

const QString kClassName = QStringLiteral("AACLCAudioCodecSettingsWindow");

} // namespace

AACLCAudioCodecSettingsWindow::AACLCAudioCodecSettingsWindow(QWidget* parent)
    : AudioCodecSettingsWindow(parent), mUi(std::make_unique<Ui::AACLCAudioCodecSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(kClassName);
	connect(mUi->bitrateControlModePopUpButton, &QComboBox::activated, this,
	        [this](int) { bitrateControlModeChanged(); });
}

AACLCAudioCodecSettingsWindow::~AACLCAudioCodecSettingsWindow() = default;

QComboBox* AACLCAudioCodecSettingsWindow::bitrateControlModePopUpButton() const {
	return mUi->bitrateControlModePopUpButton;
}
QLabel* AACLCAudioCodecSettingsWindow::bitrateTitleTextField() const {
	return mUi->bitrateTitleTextField;
}
QComboBox* AACLCAudioCodecSettingsWindow::bitratePopUpButton() const {
	return mUi->bitratePopUpButton;
}
QSlider* AACLCAudioCodecSettingsWindow::qualitySlider() const {
	return mUi->qualitySlider;
}

void AACLCAudioCodecSettingsWindow::setup(CAACLCAudioCodecEncodingSettings* settings,
                                          const CAudioTrackMediaInfo* audioTrackMediaInfo) {
	mAACLCAudioCodecEncodingSettings = settings;
	mAudioTrackMediaInfo = audioTrackMediaInfo;
	if ((settings == nullptr) || (audioTrackMediaInfo == nullptr))
		return;
	mUi->bitrateControlModePopUpButton->setCurrentIndex(settings->mBitrateControlMode);
	mUi->qualitySlider->setValue(int(settings->mQuality));
	updateUI();
}

void AACLCAudioCodecSettingsWindow::updateUI() {
	if ((mAACLCAudioCodecEncodingSettings == nullptr) || (mAudioTrackMediaInfo == nullptr))
		return;
	constexpr int kModeVariableConstrained = CAACAudioCodecEncodingSettings::kBitrateControlModeVariableConstrained;
	int mode = mUi->bitrateControlModePopUpButton->currentIndex();
	mUi->bitrateTitleTextField->setText(HVStringsTable::get(kClassName)
	                                        .localizedString((mode == kModeVariableConstrained)
	                                                             ? QStringLiteral("targetBitRateRange")
	                                                             : QStringLiteral("targetBitRate")));
	mUi->bitratePopUpButton->clear();
	int selected = 0;
	for (const CMediaInfoBitrateInfo* info :
	     CAACLCAudioCodecEncodingSettings::getBitRateInfos(*mAudioTrackMediaInfo, mode)) {
		mUi->bitratePopUpButton->addItem(sQString(info->getLabel()), qlonglong(SInt32(info->getBitRate())));
		if (SInt32(info->getBitRate()) == mAACLCAudioCodecEncodingSettings->mBitrate)
			selected = mUi->bitratePopUpButton->count() - 1;
	}
	mUi->bitratePopUpButton->setCurrentIndex(selected);
}

void AACLCAudioCodecSettingsWindow::bitrateControlModeChanged() {
	updateUI();
}

void AACLCAudioCodecSettingsWindow::retrieveSettingsFromUI() {
	if (mAACLCAudioCodecEncodingSettings == nullptr)
		return;
	mAACLCAudioCodecEncodingSettings->mBitrateControlMode = mUi->bitrateControlModePopUpButton->currentIndex();
	if (mUi->bitratePopUpButton->currentIndex() >= 0)
		mAACLCAudioCodecEncodingSettings->mBitrate = SInt32(mUi->bitratePopUpButton->currentData().toLongLong());
	mAACLCAudioCodecEncodingSettings->mQuality = UInt32(mUi->qualitySlider->value());
}
