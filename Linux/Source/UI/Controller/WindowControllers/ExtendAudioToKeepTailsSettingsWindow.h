// ExtendAudioToKeepTailsSettingsWindow: the option window that sets how far
// the audio is extended so that the tails of plug-in effects are kept: in
// the silence-detecting mode, until a silence below the threshold that
// lasts at least the shortest silence.
#pragma once

#include "OptionWindow.h"
#include "OptionWindowSupport.h"

#include <memory>

class ExtendAudioToKeepTailsSettingsWindowInternals;
class QLabel;
class QLineEdit;
class RadioMatrix;
class ValueSlider;

class ExtendAudioToKeepTailsSettingsWindow : public OptionWindow {
public:
	static constexpr double kThresholdMaximum = 1.0;
	static constexpr double kMinimumSilenceMaximum = 5.0;

	explicit ExtendAudioToKeepTailsSettingsWindow(QWidget* parent = nullptr);
	~ExtendAudioToKeepTailsSettingsWindow() override;

	// Also gives the record's shortest silence the output's sample rate,
	// which stays in the record even when the run is cancelled.
	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;
	// The two groups are enabled in the silence-detecting mode (row 1); the
	// fields show the sliders' values.
	void updateUI();

	// Typed values.
	void silenceThresholdDBTextFieldChanged();
	void silenceThresholdPercentTextFieldChanged();
	void minimumSilenceDurationTextFieldChanged();

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	RadioMatrix* modeMatrix() const;
	ValueSlider* detectSilenceSilenceThresholdSlider() const;
	QLineEdit* detectSilenceSilenceThresholdDBTextField() const;
	QLineEdit* detectSilenceSilenceThresholdPercentTextField() const;
	ValueSlider* detectSilenceMinimumSilenceDurationSlider() const;
	QLineEdit* detectSilenceMinimumSilenceDurationTextField() const;
	// Every control of the two groups: titles, sliders, limit labels and
	// fields.
	std::vector<QWidget*> detectSilenceControls() const;

private:
	SLevelSliderGroup thresholdGroup() const;
	STimeSliderGroup minimumSilenceGroup() const;

	std::unique_ptr<ExtendAudioToKeepTailsSettingsWindowInternals> mInternals;
};
