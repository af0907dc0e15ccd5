// AACLCAudioCodecSettingsWindow: the settings window of the AAC Low Complexity
// encoder: the controls of AACAudioCodecSettingsWindow over the
// CAACLCAudioCodecEncodingSettings record and its bit-rate menus.
#pragma once

#include "AACAudioCodecSettingsWindow.h"

#include <memory>

class CAACLCAudioCodecEncodingSettings;

namespace Ui {
class AACLCAudioCodecSettingsWindow;
}

class AACLCAudioCodecSettingsWindow : public AACAudioCodecSettingsWindow {
public:
	explicit AACLCAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~AACLCAudioCodecSettingsWindow() override;

	// Keeps both (neither is owned; both must outlive the window) and fills
	// the controls from the record.
	void setup(CAACLCAudioCodecEncodingSettings* settings, const CAudioTrackMediaInfo* audioTrackMediaInfo);

private:
	std::unique_ptr<Ui::AACLCAudioCodecSettingsWindow> mUi;
};
