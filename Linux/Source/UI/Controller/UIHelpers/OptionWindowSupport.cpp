/*
 * Helpers shared by the option windows. STimeContext turns seconds into text and back at one
 * sample rate and time format, and the level functions do the same for linear gains. The fade
 * helpers tie pop-up items to fade types through four-character tags. The slider groups keep a
 * ValueSlider, its limit labels and its value fields in step, and every group call checks each
 * widget for null, so a group with missing parts still works. The usual order is setup, then
 * update after the slider moves, or readField after the user edits a field.
 */
#include "OptionWindowSupport.h"
#include "QtStrings.h"

#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CFade.h"
#include "CFileMediaInfo.h"
#include "CMediaAssetProcessSettings.h"
#include "CPlugin.h"
#include "HVStringsTable.h"
#include "ValueSlider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace {

// Used when the format has no audio track.
constexpr Float32 kDefaultSampleRate = 44100.0f;

// The null-checking setters accept any group member, since a QPointer member becomes null once its
// widget is destroyed.
void sSetText(QLabel* label, const QString& text) {
	if (label != nullptr)
		label->setText(text);
}

void sSetText(QLineEdit* field, const QString& text) {
	if (field != nullptr)
		field->setText(text);
}

void sSetOptionEnabled(QWidget* widget, bool enabled) {
	if (widget != nullptr)
		widget->setEnabled(enabled);
}

} // namespace

STimeContext STimeContext::forFileMediaInfo(const CFileMediaInfo& fileMediaInfo) {
	STimeContext context;
	// Only the first audio track's rate counts; a format without tracks uses 44100.
	context.mSampleRate = (fileMediaInfo.getAudioTrackMediaInfoCount() > 0)
	                          ? fileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getSampleRate(true)
	                          : kDefaultSampleRate;
	// The flags are read from the user's time reference units when the context is made. A context
	// made before the units change keeps the old format.
	context.mTimeInfoFlags =
	    CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
	return context;
}

STimeContext STimeContext::forSettings(const CMediaAssetProcessSettings& settings) {
	return forFileMediaInfo(settings.mFileMediaInfo);
}

QString STimeContext::timeText(double seconds) const {
	// The seconds narrow to Float32 for CTimeInfo. The rate is set before formatting so that the
	// text is produced at the context's rate.
	CTimeInfo time{Float32(seconds)};
	time.setSampleRate(mSampleRate);
	return sQString(time.getTimeAsString(mTimeInfoFlags));
}

double STimeContext::secondsFromText(const QString& text) const {
	// The rate is set before parsing, as in timeText, so both directions use the same rate.
	CTimeInfo time{0.0f};
	time.setSampleRate(mSampleRate);
	time.setTimeFromString(sCString(text), mTimeInfoFlags);
	return time.getSecondCount();
}

void STimeContext::readTextInto(const QString& text, CTimeInfo& time) const {
	// Unlike secondsFromText, the caller's time keeps its own sample rate; only the text is parsed
	// into it.
	time.setTimeFromString(sCString(text), mTimeInfoFlags);
}

QString sLevelDecibelText(double level, Float32 fullScale) {
	return sQString(CAudioTrackMediaInfo::getLevelDecibelString(Float32(level), fullScale));
}

QString sLevelPercentText(double level, Float32 fullScale) {
	return sQString(CAudioTrackMediaInfo::getLevelPercentString(Float32(level), fullScale));
}

QString sLevelLimitText(double level, Float32 fullScale) {
	return sLevelDecibelText(level, fullScale) + QStringLiteral(" / ") + sLevelPercentText(level, fullScale);
}

double sLevelFromText(const QString& text, Float32 fullScale) {
	return CAudioTrackMediaInfo::getLevelFromString(sCString(text), fullScale);
}

void sFillFadePopUp(QComboBox& popUp, bool fadeIn) {
	popUp.clear();
	// Walks the whole fade table. Entries that fail to read, belong to the other direction or have
	// no tag are skipped, so the pop-up may hold fewer items than the table.
	for (UInt32 index = 0; index < CFade::getFadeInfoCount(); index++) {
		bool isFadeIn = false;
		UInt32 type = 0;
		CString curveName;
		if ((CFade::getFadeInfoAtIndex(index, &isFadeIn, &type, &curveName, nullptr) != 0) || (isFadeIn != fadeIn))
			continue;
		OSType tag = 0;
		if (sGetFadeTypeInfo(type, &tag, nullptr, nullptr) != 0)
			continue;
		// The item data is the tag, not the type, so selecting and reading back both convert
		// through the tag.
		popUp.addItem(sQString(curveName), QVariant::fromValue(UInt32(tag)));
	}
}

void sSelectFadeType(QComboBox& popUp, UInt32 fadeType) {
	OSType tag = 0;
	int index = -1;
	if (sGetFadeTypeInfo(fadeType, &tag, nullptr, nullptr) == 0)
		index = popUp.findData(QVariant::fromValue(UInt32(tag)));
	// A stored type that this pop-up does not offer shows its first curve.
	popUp.setCurrentIndex(std::max(index, (popUp.count() > 0) ? 0 : -1));
}

bool sGetSelectedFadeType(const QComboBox& popUp, UInt32& outFadeType) {
	QVariant data = popUp.currentData();
	// An empty pop-up, or one without a selection, has invalid data and answers false.
	if (!data.isValid())
		return false;
	bool isFadeIn = false;
	UInt32 type = 0;
	// The fade-in flag from the lookup is not used; only the type is reported.
	if (sGetFadeTypeForCode(OSType(data.toUInt()), &isFadeIn, &type) != 0)
		return false;
	outFadeType = type;
	return true;
}

int sRowForStoredValue(SInt64 value, int rowCount) {
	if (rowCount <= 0)
		return -1;
	// A stored 7 with 3 rows shows row 2, and -1 shows row 0; zero rows answers -1.
	return int(std::clamp<SInt64>(value, 0, rowCount - 1));
}

void sFitToLayout(QWidget& view) {
	// expandedTo keeps the larger of each dimension, so a view of 500 by 200 with a hint of 400 by
	// 260 becomes 500 by 260.
	view.resize(view.size().expandedTo(view.sizeHint()));
}

void sLocalizeTexts(QWidget& root, const HVStringsTable& strings) {
	// Only texts that are keys are replaced, so literal or already localized texts stay as they
	// are.
	if (strings.contains(root.windowTitle()))
		root.setWindowTitle(strings.localizedString(root.windowTitle()));
	// findChildren searches recursively, so widgets inside nested containers are covered too.
	for (QLabel* label : root.findChildren<QLabel*>()) {
		if (strings.contains(label->text()))
			label->setText(strings.localizedString(label->text()));
	}
	for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
		if (strings.contains(button->text()))
			button->setText(strings.localizedString(button->text()));
	}
	for (QGroupBox* box : root.findChildren<QGroupBox*>()) {
		if (strings.contains(box->title()))
			box->setTitle(strings.localizedString(box->title()));
	}
}

void STimeSliderGroup::setup(const STimeContext& context, double seconds, double maximum) const {
	if (mSlider != nullptr) {
		// The range is set before the value, so the value is applied against the new range.
		mSlider->setMinimumValue(0.0);
		mSlider->setMaximumValue(maximum);
		mSlider->setDoubleValue(seconds);
	}
	// The limit labels are written even when there is no slider.
	sSetText(mMinLabel, context.timeText(0.0));
	sSetText(mMaxLabel, context.timeText(maximum));
}

void STimeSliderGroup::update(const STimeContext& context) const {
	// Without a slider, the field is left unchanged.
	if (mSlider != nullptr)
		sSetText(mField, context.timeText(mSlider->doubleValue()));
}

void STimeSliderGroup::readField(const STimeContext& context) const {
	if ((mField == nullptr) || (mSlider == nullptr))
		return;
	// The parsed time goes through the slider first, and update then rewrites the field from the
	// slider. The field therefore shows the value the slider actually took.
	mSlider->setDoubleValue(context.secondsFromText(mField->text()));
	update(context);
}

void STimeSliderGroup::setEnabled(bool enabled) const {
	// The QPointer members are cast to QWidget* so that the braced list has a single element type.
	for (QWidget* widget :
	     {static_cast<QWidget*>(mTitle), static_cast<QWidget*>(mSlider), static_cast<QWidget*>(mMinLabel),
	      static_cast<QWidget*>(mMaxLabel), static_cast<QWidget*>(mField)})
		sSetOptionEnabled(widget, enabled);
}

double STimeSliderGroup::seconds() const {
	// A missing slider reads as 0 seconds.
	return (mSlider != nullptr) ? mSlider->doubleValue() : 0.0;
}

void SLevelSliderGroup::setup(double level, double maximum) const {
	if (mSlider != nullptr) {
		mSlider->setMinimumValue(0.0);
		mSlider->setMaximumValue(maximum);
		mSlider->setDoubleValue(level);
	}
	// The limit labels always use full scale 1.0, matching the group's linear levels.
	sSetText(mMinLabel, sLevelLimitText(0.0, 1.0f));
	sSetText(mMaxLabel, sLevelLimitText(maximum, 1.0f));
}

void SLevelSliderGroup::update() const {
	if (mSlider == nullptr)
		return;
	sSetText(mDecibelField, sLevelDecibelText(mSlider->doubleValue(), 1.0f));
	sSetText(mPercentField, sLevelPercentText(mSlider->doubleValue(), 1.0f));
}

void SLevelSliderGroup::readDecibelField() const {
	if ((mDecibelField == nullptr) || (mSlider == nullptr))
		return;
	mSlider->setDoubleValue(sLevelFromText(mDecibelField->text(), 1.0f));
	update();
}

void SLevelSliderGroup::readPercentField() const {
	if ((mPercentField == nullptr) || (mSlider == nullptr))
		return;
	// A percent sign is appended so that sLevelFromText reads the text as per cent; for example
	// "50" becomes "50%".
	mSlider->setDoubleValue(sLevelFromText(mPercentField->text() + QStringLiteral("%"), 1.0f));
	update();
}

void SLevelSliderGroup::setEnabled(bool enabled) const {
	for (QWidget* widget :
	     {static_cast<QWidget*>(mTitle), static_cast<QWidget*>(mSlider), static_cast<QWidget*>(mMinLabel),
	      static_cast<QWidget*>(mMaxLabel), static_cast<QWidget*>(mDecibelField), static_cast<QWidget*>(mPercentField)})
		sSetOptionEnabled(widget, enabled);
}

double SLevelSliderGroup::level() const {
	// A missing slider reads as level 0.
	return (mSlider != nullptr) ? mSlider->doubleValue() : 0.0;
}
