/*
 * Maps a real-valued range onto the fixed integer range 0..kPositionCount of a QSlider, while
 * mValue keeps the exact number. Setting the value or a limit clamps mValue and moves the handle
 * inside updatePosition, with mIsSettingPosition raised. A position change that does not come
 * through updatePosition recomputes mValue from the position and runs the action.
 */
#include "ValueSlider.h"

#include <cmath>

namespace {

// Handle positions across the range: fine enough for milliseconds over the
// longest slider (20 s) and for levels down to 0.0001.
constexpr int kPositionCount = 20000;

} // namespace

ValueSlider::ValueSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
	QSlider::setRange(0, kPositionCount);
	// Page keys move 5% of the range (1000 positions) and arrow keys 0.5% (100).
	setPageStep(kPositionCount / 20);
	setSingleStep(kPositionCount / 200);
	QObject::connect(this, &QSlider::valueChanged, this, [this](int position) { positionChanged(position); });
}

void ValueSlider::setMinimumValue(double minimum) {
	mMinimum = minimum;
	if (mMaximum < mMinimum)
		mMaximum = mMinimum;
	setDoubleValue(mValue);
}

void ValueSlider::setMaximumValue(double maximum) {
	mMaximum = maximum;
	if (mMinimum > mMaximum)
		mMinimum = mMaximum;
	setDoubleValue(mValue);
}

void ValueSlider::setDoubleValue(double value) {
	if (std::isnan(value) || (value < mMinimum))
		value = mMinimum;
	else if (value > mMaximum)
		value = mMaximum;
	mValue = value;
	updatePosition();
}

void ValueSlider::setAction(std::function<void()> action) {
	mAction = std::move(action);
}

void ValueSlider::updatePosition() {
	double span = mMaximum - mMinimum;
	// In a 0..20 s range, 5 s gives 5 / 20 * 20000 = 5000. An empty range (minimum equal to
	// maximum) puts the handle at 0.
	int position = (span > 0.0) ? int(std::lround((mValue - mMinimum) / span * kPositionCount)) : 0;
	// The flag makes positionChanged ignore the valueChanged that setValue emits, so the exact
	// value is not replaced by the value of the rounded position.
	mIsSettingPosition = true;
	QSlider::setValue(position);
	mIsSettingPosition = false;
}

void ValueSlider::positionChanged(int position) {
	if (mIsSettingPosition)
		return;
	// In a 0..20 s range, position 5000 gives 0 + 20 * 5000 / 20000 = 5.0.
	mValue = mMinimum + (mMaximum - mMinimum) * double(position) / kPositionCount;
	if (mAction)
		mAction();
}
