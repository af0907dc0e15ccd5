// AACLDAudioCodecSettingsWindow: the settings window of the AAC Low Delay
// encoder: the controls of AACAudioCodecSettingsWindow over the
// CAACLDAudioCodecEncodingSettings record and its bit-rate menus.
#pragma once

#include "AACAudioCodecSettingsWindow.h"

#include <memory>

class CAACLDAudioCodecEncodingSettings;

namespace Ui {
class AACLDAudioCodecSettingsWindow;
}

class AACLDAudioCodecSettingsWindow : public AACAudioCodecSettingsWindow {
public:
	explicit AACLDAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~AACLDAudioCodecSettingsWindow() override;

	// Keeps both (neither is owned; both must outlive the window) and fills
	// the controls from the record.
	void setup(CAACLDAudioCodecEncodingSettings* settings, const CAudioTrackMediaInfo* audioTrackMediaInfo);

private:
	std::unique_ptr<Ui::AACLDAudioCodecSettingsWindow> mUi;
};
