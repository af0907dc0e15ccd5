// ExportSpecifiedPortionSettingsWindow: the option window that chooses which
// portion of every source is exported when the settings export a specified
// portion: its length, where it starts (at the file's start, at a given
// time, or at the file's end) and its fades with their curves and lengths.
// Times are shown and typed in the user's time reference units at the
// output format's sample rate.
#pragma once

#include "OptionWindow.h"
#include "OptionWindowSupport.h"

#include <memory>

class ExportSpecifiedPortionSettingsWindowInternals;
class QComboBox;
class QLabel;
class QLineEdit;
class RadioMatrix;
class ValueSlider;

class ExportSpecifiedPortionSettingsWindow : public OptionWindow {
public:
	static constexpr double kFadeMaximum = 5.0;

	explicit ExportSpecifiedPortionSettingsWindow(QWidget* parent = nullptr);
	~ExportSpecifiedPortionSettingsWindow() override;

	// Also gives the record's four times the output's sample rate, which
	// stays in the record even when the run is cancelled.
	void setupUIWithSettings(CMediaAssetProcessSettings& settings) override;
	void collectUIToSettings(CMediaAssetProcessSettings& settings) override;
	// Enabling and the fade fields' texts.
	void updateUI();

	// Actions of the fields: typed times.
	void durationTimeChanged();
	void portionStartTimeChanged();
	void fadeInTimeChanged();
	void fadeOutTimeChanged();

	QAbstractButton* okButton() const override;
	QAbstractButton* cancelButton() const override;
	QLineEdit* durationTextField() const;
	RadioMatrix* portionMatrix() const;
	QLabel* portionMiddleStartTitleTextField() const;
	QLineEdit* portionMiddleStartTextField() const;
	QAbstractButton* fadeInCheckBox() const;
	ValueSlider* fadeInSlider() const;
	QLabel* fadeInSliderMinTextField() const;
	QLabel* fadeInSliderMaxTextField() const;
	QLineEdit* fadeInTextField() const;
	QComboBox* fadeInPopUpButton() const;
	QAbstractButton* fadeOutCheckBox() const;
	ValueSlider* fadeOutSlider() const;
	QLabel* fadeOutSliderMinTextField() const;
	QLabel* fadeOutSliderMaxTextField() const;
	QLineEdit* fadeOutTextField() const;
	QComboBox* fadeOutPopUpButton() const;

private:
	STimeSliderGroup fadeInGroup() const;
	STimeSliderGroup fadeOutGroup() const;

	std::unique_ptr<ExportSpecifiedPortionSettingsWindowInternals> mInternals;
};
