/*
 * Low Complexity AAC settings window: sets up its interface file in the content view, then hands
 * the four controls to the base class, with its class name for the strings table and its record
 * class's bit-rate menu function.
 */
#include "AACLCAudioCodecSettingsWindow.h"

#include "CAACLCAudioCodecEncodingSettings.h"
#include "HVContentView.h"
#include "ui_AACLCAudioCodecSettingsWindow.h"

AACLCAudioCodecSettingsWindow::AACLCAudioCodecSettingsWindow(QWidget* parent)
    : AACAudioCodecSettingsWindow(parent, QStringLiteral("AACLCAudioCodecSettingsWindow"),
                                  CAACLCAudioCodecEncodingSettings::getBitRateInfos),
      mUi(std::make_unique<Ui::AACLCAudioCodecSettingsWindow>()) {
	mUi->setupUi(contentView());
	// Must follow setupUi, which creates the controls passed here.
	awakeFromInterfaceFile(mUi->bitrateControlModePopUpButton, mUi->bitrateTitleTextField, mUi->bitratePopUpButton,
	                       mUi->qualitySlider);
}

AACLCAudioCodecSettingsWindow::~AACLCAudioCodecSettingsWindow() = default;

void AACLCAudioCodecSettingsWindow::setup(CAACLCAudioCodecEncodingSettings* settings,
                                          const CAudioTrackMediaInfo* audioTrackMediaInfo) {
	setupRecord(settings, audioTrackMediaInfo);
}
