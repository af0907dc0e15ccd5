// LAMEAudioCodecSettingsWindow: the settings window of the MP3 encoder: the
// method (constant, average or variable bit rate), the bit rate with its
// optional minimum and maximum (kept in order minimum <= bit rate <=
// maximum), the quality slider (showing 9 minus the encoder's quality, the
// better quality to the right), the stereo mode and the frame flags.
#pragma once

#include "AudioCodecSettingsWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSlider;

namespace Ui {
class LAMEAudioCodecSettingsWindow;
}

class LAMEAudioCodecSettingsWindow : public AudioCodecSettingsWindow {
public:
	explicit LAMEAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~LAMEAudioCodecSettingsWindow() override;

	QComboBox* methodPopUpButton() const;
	QGroupBox* bitrateBox() const;
	QComboBox* bitratePopUpButton() const;
	QCheckBox* bitrateMinimumEnabledCheckBox() const;
	QComboBox* bitrateMinimumPopUpButton() const;
	QCheckBox* bitrateMinimumStrictlyEnforcedCheckBox() const;
	QCheckBox* bitrateMaximumEnabledCheckBox() const;
	QComboBox* bitrateMaximumPopUpButton() const;
	QCheckBox* bitrateAllowSampleRateAdjustmentCheckBox() const;
	QGroupBox* qualityBox() const;
	QSlider* qualitySlider() const;
	QComboBox* stereoModePopUpButton() const;
	QCheckBox* audioIsCopyrightedCheckBox() const;
	QCheckBox* originalMaterialCheckBox() const;
	QCheckBox* enforceStrictISOComplianceCheckBox() const;

	void methodChanged();
	void bitrateChanged();
	void minimumBitrateEnabledChanged();
	void minimumBitrateChanged();
	void maximumBitrateEnabledChanged();
	void maximumBitrateChanged();

private:
	std::unique_ptr<Ui::LAMEAudioCodecSettingsWindow> mUi;
};
