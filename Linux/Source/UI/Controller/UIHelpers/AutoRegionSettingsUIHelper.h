// AutoRegionSettingsUIHelper: drives the group of controls that edit one
// automatic region settings record: whether regions are made from the
// silences of a file and replace its regions, the silence threshold and
// shortest silence, the pre-roll and post-roll, the fades of each region,
// and the naming of the regions (names imported from a text file, or a
// prefix, a content and a suffix). It is not a window: the window that holds
// the controls hands them over (any of them may be missing) and sets the
// helper up for every run.
//
// The record changes only at collectUIToSettings, apart from the sample rate
// its times are given at set-up. Between the two the helper keeps its own
// copy of the imported names.
#pragma once

#include "CString.h"
#include "OptionWindowSupport.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CAutoRegionSettings;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class RadioMatrix;
class ValueSlider;

// The controls of the group, none owned; a missing one is null.
struct SAutoRegionSettingsOutlets {
	QPointer<QAbstractButton> createRegionsCheckBox;
	QPointer<QAbstractButton> replaceCurrentRegionsCheckBox;

	QPointer<QLabel> preRollTitleTextField;
	QPointer<ValueSlider> preRollSlider;
	QPointer<QLabel> preRollSliderMinTextField;
	QPointer<QLabel> preRollSliderMaxTextField;
	QPointer<QLineEdit> preRollTextField;

	QPointer<QAbstractButton> fadeInCheckBox;
	QPointer<ValueSlider> fadeInSlider;
	QPointer<QLabel> fadeInSliderMinTextField;
	QPointer<QLabel> fadeInSliderMaxTextField;
	QPointer<QLineEdit> fadeInTextField;
	QPointer<QComboBox> fadeInPopUpButton;

	QPointer<QLabel> thresholdTitleTextField;
	QPointer<ValueSlider> thresholdSlider;
	QPointer<QLabel> thresholdSliderMinTextField;
	QPointer<QLabel> thresholdSliderMaxTextField;
	QPointer<QLineEdit> thresholdDBTextField;
	QPointer<QLineEdit> thresholdPercentTextField;

	QPointer<QLabel> postRollTitleTextField;
	QPointer<ValueSlider> postRollSlider;
	QPointer<QLabel> postRollSliderMinTextField;
	QPointer<QLabel> postRollSliderMaxTextField;
	QPointer<QLineEdit> postRollTextField;

	QPointer<QAbstractButton> fadeOutCheckBox;
	QPointer<ValueSlider> fadeOutSlider;
	QPointer<QLabel> fadeOutSliderMinTextField;
	QPointer<QLabel> fadeOutSliderMaxTextField;
	QPointer<QLineEdit> fadeOutTextField;
	QPointer<QComboBox> fadeOutPopUpButton;

	QPointer<QLabel> minimumSilenceDurationTitleTextField;
	QPointer<ValueSlider> minimumSilenceDurationSlider;
	QPointer<QLabel> minimumSilenceDurationSliderMinTextField;
	QPointer<QLabel> minimumSilenceDurationSliderMaxTextField;
	QPointer<QLineEdit> minimumSilenceDurationTextField;

	// Row 0 names from a file, row 1 automatic names.
	QPointer<RadioMatrix> regionNamingMatrix;
	QPointer<QAbstractButton> regionNamingImportChooseFileButton;
	QPointer<QLabel> regionNamingImportTextField;

	// Rows are the record's type values; row 1 uses the text field.
	QPointer<QLabel> regionNamingAutoNamePrefixTitleTextField;
	QPointer<RadioMatrix> regionNamingAutoNamePrefixMatrix;
	QPointer<QLineEdit> regionNamingAutoNamePrefixTextField;
	QPointer<QLabel> regionNamingAutoNameContentTitleTextField;
	QPointer<RadioMatrix> regionNamingAutoNameContentMatrix;
	QPointer<QLineEdit> regionNamingAutoNameContentTextField;
	QPointer<QLabel> regionNamingAutoNameSuffixTitleTextField;
	QPointer<RadioMatrix> regionNamingAutoNameSuffixMatrix;
	QPointer<QLineEdit> regionNamingAutoNameSuffixTextField;
};

class AutoRegionSettingsUIHelper : public QObject {
public:
	// Slider maxima: seconds, and the linear threshold.
	static constexpr double kRollMaximum = 3.0;
	static constexpr double kFadeMaximum = 5.0;
	static constexpr double kThresholdMaximum = 1.0;
	static constexpr double kMinimumSilenceMaximum = 20.0;

	explicit AutoRegionSettingsUIHelper(QObject* parent = nullptr);
	~AutoRegionSettingsUIHelper() override;

	// Takes the controls and makes the helper their action: check boxes,
	// sliders and matrices re-evaluate the enabling, fields read typed
	// values, the choose button imports names.
	void setOutlets(const SAutoRegionSettingsOutlets& outlets);
	const SAutoRegionSettingsOutlets& outlets() const;

	// Enables the group, keeps a copy of the record's names, gives the
	// record's five times the sample rate (kept in the record) and fills
	// every control.
	void setupUIWithSettings(CAutoRegionSettings& settings, Float32 sampleRate, UInt32 timeInfoFlags);
	// Writes each field whose control exists, and always the names.
	void collectUIToSettings(CAutoRegionSettings& settings) const;

	void setEnabled(bool enabled);
	bool isEnabled() const;
	// Enabling of every control and the derived texts.
	void updateUI();

	// Typed values.
	void preRollTextFieldChanged();
	void fadeInTextFieldChanged();
	void postRollTextFieldChanged();
	void fadeOutTextFieldChanged();
	void minimumSilenceDurationTextFieldChanged();
	void thresholdDBTextFieldChanged();
	void thresholdPercentTextFieldChanged();

	// Asks for a text file, shows its lines in the query window and, after
	// OK, takes the chosen field of every line as the names. A cancelled
	// panel or window, or a file that cannot be opened, changes nothing.
	void chooseFile();
	// The file panel of chooseFile: the chosen path, or nothing when
	// cancelled. Replaceable so that the program can be driven without one.
	using ChooseFileProc = std::function<std::optional<QString>()>;
	static void setChooseFileProc(ChooseFileProc proc);

	// The working copy of the imported names.
	const TNArray<CString>& regionNames() const;

private:
	STimeSliderGroup preRollGroup() const;
	STimeSliderGroup fadeInGroup() const;
	STimeSliderGroup postRollGroup() const;
	STimeSliderGroup fadeOutGroup() const;
	STimeSliderGroup minimumSilenceGroup() const;
	SLevelSliderGroup thresholdGroup() const;

	SAutoRegionSettingsOutlets mOutlets;
	bool mEnabled = false;
	TNArray<CString> mRegionNamesArray;
	STimeContext mTimeContext;
};
