// VorbisAudioCodecSettingsWindow: the settings window of the Vorbis encoder:
// encode at an average bit rate (with an optional minimum and maximum) or at
// a quality. The three bit-rate pop-ups list the same entries, kept in order
// minimum <= average <= maximum; without entries (a rate no Vorbis band
// covers) only the quality can be chosen.
#pragma once

#include "AudioCodecSettingsWindow.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QWidget;

namespace Ui {
class VorbisAudioCodecSettingsWindow;
}

class VorbisAudioCodecSettingsWindow : public AudioCodecSettingsWindow {
public:
	explicit VorbisAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~VorbisAudioCodecSettingsWindow() override;

	// Row 0: average bit rate; row 1: quality.
	QButtonGroup* encodeBasedOnMatrix() const { return mEncodeBasedOnMatrix; }
	QComboBox* averageBitratePopUpButton() const;
	QComboBox* averageBitrateMinimumPopUpButton() const;
	QComboBox* averageBitrateMaximumPopUpButton() const;
	QCheckBox* averageBitrateMinimumEnabledCheckBox() const;
	QCheckBox* averageBitrateMaximumEnabledCheckBox() const;
	QWidget* averageBitrateNotAvailableView() const;
	QWidget* averageBitrateMinMaxView() const;
	QSlider* qualitySlider() const;
	QLabel* qualitySliderLowestTextField() const;
	QLabel* qualitySliderHighestTextField() const;

	void encodeBasedOnChanged();
	void averageBitrateChanged();
	void averageBitrateMinimumEnabledChanged();
	void averageBitrateMinimumChanged();
	void averageBitrateMaximumEnabledChanged();
	void averageBitrateMaximumChanged();

private:
	std::unique_ptr<Ui::VorbisAudioCodecSettingsWindow> mUi;
	QButtonGroup* mEncodeBasedOnMatrix;
};
