// AACLCAudioCodecSettingsWindow: the settings window of the AAC Low
// Complexity encoder: the bit-rate control mode, the bit rate (or bit-rate
// range) offered for the track's sample rate in that mode, "Recommended"
// first, and the quality. The window edits a record the runner owns; the
// record changes only through retrieveSettingsFromUI.
#pragma once

#include "AudioCodecSettingsWindow.h"

#include <memory>

class CAACLCAudioCodecEncodingSettings;
class CAudioTrackMediaInfo;
class QComboBox;
class QLabel;
class QSlider;

namespace Ui {
class AACLCAudioCodecSettingsWindow;
}

class AACLCAudioCodecSettingsWindow : public AudioCodecSettingsWindow {
public:
	explicit AACLCAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~AACLCAudioCodecSettingsWindow() override;

	QComboBox* bitrateControlModePopUpButton() const;
	QLabel* bitrateTitleTextField() const;
	QComboBox* bitratePopUpButton() const;
	QSlider* qualitySlider() const;

	// Keeps both (neither is owned; both must outlive the window) and fills
	// the controls from the record.
	void setup(CAACLCAudioCodecEncodingSettings* settings, const CAudioTrackMediaInfo* audioTrackMediaInfo);
	// The bit-rate title and list for the selected mode, the record's bit rate
	// selected where the list holds it, else "Recommended".
	void updateUI();
	void bitrateControlModeChanged();
	// Copies the mode, the selected entry's bit rate and the quality into the
	// record.
	void retrieveSettingsFromUI();

private:
	std::unique_ptr<Ui::AACLCAudioCodecSettingsWindow> mUi;
	CAACLCAudioCodecEncodingSettings* mAACLCAudioCodecEncodingSettings = nullptr;
	const CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
};
