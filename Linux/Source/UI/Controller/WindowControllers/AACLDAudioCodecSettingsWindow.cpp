/*
 * Low Delay AAC settings window: sets up its interface file in the content view, then hands the
 * four controls to the base class, with its class name for the strings table and its record
 * class's bit-rate menu function.
 */
#include "AACLDAudioCodecSettingsWindow.h"

#include "CAACLDAudioCodecEncodingSettings.h"
#include "HVContentView.h"
#include "ui_AACLDAudioCodecSettingsWindow.h"

AACLDAudioCodecSettingsWindow::AACLDAudioCodecSettingsWindow(QWidget* parent)
    : AACAudioCodecSettingsWindow(parent, QStringLiteral("AACLDAudioCodecSettingsWindow"),
                                  CAACLDAudioCodecEncodingSettings::getBitRateInfos),
      mUi(std::make_unique<Ui::AACLDAudioCodecSettingsWindow>()) {
	mUi->setupUi(contentView());
	// Must follow setupUi, which creates the controls passed here.
	awakeFromInterfaceFile(mUi->bitrateControlModePopUpButton, mUi->bitrateTitleTextField, mUi->bitratePopUpButton,
	                       mUi->qualitySlider);
}

AACLDAudioCodecSettingsWindow::~AACLDAudioCodecSettingsWindow() = default;

void AACLDAudioCodecSettingsWindow::setup(CAACLDAudioCodecEncodingSettings* settings,
                                          const CAudioTrackMediaInfo* audioTrackMediaInfo) {
	setupRecord(settings, audioTrackMediaInfo);
}
