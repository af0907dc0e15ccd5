// NormalizeSettingsWindow: the option window that sets how the level of
// every output is normalised: by peak or RMS level, to the level set with
// the slider or to the lowest, average or highest level measured over the
// whole batch. The slider's level is shown in decibels and per cent.
#pragma once

#include "OptionWindow.h"
#include "PlatformDefinitions.h"

#include <memory>

class NormalizeSettingsWindowInternals;
class QLineEdit;
class RadioButtonGroup;
class RadioMatrix;
class ValueSlider;

class NormalizeSettingsWindow : public OptionWindow {
public:
	explicit NormalizeSettingsWindow(QWidget* parent = nullptr);
	~NormalizeSettingsWindow() override;

	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;

	// The slider's maximum follows the chosen method.
	void methodChanged();
	// The slider and its texts are enabled only for the level set with it.
	void levelRadioButtonGroupChanged();
	// The texts show the slider's level.
	void levelSpecificValueSliderChanged();

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	// Row 0 peak level, row 1 RMS level.
	RadioMatrix* methodMatrix() const;
	// The set level, then the lowest, average and highest measured level.
	RadioButtonGroup* levelRadioButtonGroup() const;
	ValueSlider* levelSpecificValueSlider() const;
	QLineEdit* levelSpecificValueDBTextField() const;
	QLineEdit* levelSpecificValuePercentTextField() const;

private:
	SInt32 chosenMethod() const;

	std::unique_ptr<NormalizeSettingsWindowInternals> mInternals;
};
