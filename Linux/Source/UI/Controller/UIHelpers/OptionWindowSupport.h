// What the option windows of the processing settings share: the time context
// in which they show and read times, the texts of linear levels, the fade
// curve pop-ups, the slider groups (a slider, its two limit labels and the
// fields that show its value), the row of a stored choice, and the
// localisation of an interface file's texts from a strings table.
#pragma once

#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "QtStrings.h"

#include <QPointer>
#include <QString>

class CFileMediaInfo;
class CMediaAssetProcessSettings;
class HVStringsTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class ValueSlider;

// How the times of a window are written and read: at the sample rate of the
// output format, in the text format of the user's time reference units.
struct STimeContext {
	// The sample rate of the first audio track of the format (a rate of 0 or
	// less, or no track at all, reads as 44100) and the current units.
	static STimeContext forFileMediaInfo(const CFileMediaInfo& fileMediaInfo);
	static STimeContext forSettings(const CMediaAssetProcessSettings& settings);

	QString timeText(double seconds) const;
	// The text read as a time at the context's rate. Text the parser cannot
	// read gives whatever the parser makes of it.
	double secondsFromText(const QString& text) const;
	// Reads the text into the time itself (which keeps its own kind when the
	// format has no reading).
	void readTextInto(const QString& text, CTimeInfo& time) const;

	Float32 mSampleRate = 44100.0f;
	UInt32 mTimeInfoFlags = 0;
};

// Linear levels (full scale given): "-6.0dB", "50.0%", and the limit label
// "-6.0dB / 50.0%".
QString sLevelDecibelText(double level, Float32 fullScale);
QString sLevelPercentText(double level, Float32 fullScale);
QString sLevelLimitText(double level, Float32 fullScale);
// A typed level: per cent when the text holds "%", else decibels; -1 for
// text holding "unknown".
double sLevelFromText(const QString& text, Float32 fullScale);

// Fills the pop-up with the three fade-in or fade-out curves in table order,
// each tagged with its four-character code.
void sFillFadePopUp(QComboBox& popUp, bool fadeIn);
// Selects the item of the type; a type that is not one of the pop-up's
// selects its first item.
void sSelectFadeType(QComboBox& popUp, UInt32 fadeType);
// The type of the selected item; false (and the type untouched) when the
// item's tag is no fade code.
bool sGetSelectedFadeType(const QComboBox& popUp, UInt32& outFadeType);

// The row that shows a stored choice: rows before the first or after the last
// show the nearest row, so every stored value shows a selection.
int sRowForStoredValue(SInt64 value, int rowCount);

// Grows the view to the size its layout asks for, once its texts are set,
// so that no control is squeezed; a larger size from the interface file is
// kept.
void sFitToLayout(QWidget& view);

// Replaces the texts of labels, buttons, group boxes and the window title
// that are keys of the table by their values.
void sLocalizeTexts(QWidget& root, const HVStringsTable& strings);

// A slider of seconds with its limit labels and its time field; any part may
// be missing.
struct STimeSliderGroup {
	// Range 0 to maximum, value, limit labels.
	void setup(const STimeContext& context, double seconds, double maximum) const;
	// The field shows the slider's value.
	void update(const STimeContext& context) const;
	// The field's text moves the slider (within its range), and the field is
	// rewritten from the slider.
	void readField(const STimeContext& context) const;
	void setEnabled(bool enabled) const;
	double seconds() const;

	QPointer<QLabel> mTitle;
	QPointer<ValueSlider> mSlider;
	QPointer<QLabel> mMinLabel;
	QPointer<QLabel> mMaxLabel;
	QPointer<QLineEdit> mField;
};

// A slider of linear levels (full scale 1.0) with its limit labels and its
// decibel and percent fields; any part may be missing.
struct SLevelSliderGroup {
	void setup(double level, double maximum) const;
	void update() const;
	// Typed decibels (or per cent when the text holds "%").
	void readDecibelField() const;
	// Typed per cent, whatever the text holds.
	void readPercentField() const;
	void setEnabled(bool enabled) const;
	double level() const;

	QPointer<QLabel> mTitle;
	QPointer<ValueSlider> mSlider;
	QPointer<QLabel> mMinLabel;
	QPointer<QLabel> mMaxLabel;
	QPointer<QLineEdit> mDecibelField;
	QPointer<QLineEdit> mPercentField;
};
