// FLACAudioCodecSettingsWindow: the settings window of the FLAC encoder: the
// compression level slider (0 to 8) and the detailed controls it sets (LPC
// order, block size, the three stereo and search check boxes, the minimum
// and maximum residual partition orders).
#pragma once

#include "AudioCodecSettingsWindow.h"

#include <memory>

class CFLACAudioCodecEncodingSettings;
class QCheckBox;
class QComboBox;
class QSlider;

namespace Ui {
class FLACAudioCodecSettingsWindow;
}

class FLACAudioCodecSettingsWindow : public AudioCodecSettingsWindow {
public:
	// The block sizes offered, in frames: the block size pop-up's item tags.
	static constexpr int kBlockSizes[] = {192, 576, 1152, 2304, 4096, 4608, 8192};

	explicit FLACAudioCodecSettingsWindow(QWidget* parent = nullptr);
	~FLACAudioCodecSettingsWindow() override;

	QSlider* presetSlider() const;
	QSlider* linearPredictionConstantOrderSlider() const;
	QComboBox* blockSizePopUpButton() const;
	QCheckBox* doAdaptiveMidSideCheckBox() const;
	QCheckBox* doMidSideCheckBox() const;
	QCheckBox* doExhaustiveModelSearchCheckBox() const;
	QSlider* minimumResidualPartionOrderSlider() const;
	QSlider* maximumResidualPartionOrderSlider() const;

	// Sets the detailed controls from the record; the preset slider is left
	// as it is.
	void setupUIWithSettings(const CFLACAudioCodecEncodingSettings& settings);
	// Copies the controls into the record, the level as the preset slider
	// shows it.
	void collectUIToSettings(CFLACAudioCodecEncodingSettings& settings) const;

	// The detailed controls take the values of the preset slider's level.
	void presetChanged();
	// The other partition order slider follows so that minimum <= maximum.
	void minimumResidualPartitionOrderChanged();
	void maximumResidualPartitionOrderChanged();

private:
	std::unique_ptr<Ui::FLACAudioCodecSettingsWindow> mUi;
};
