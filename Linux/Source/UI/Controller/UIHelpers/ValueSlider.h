// ValueSlider: a horizontal slider over a real-valued range (seconds, linear
// levels). It keeps the exact value it was given, so a value set and read
// back unchanged is the same number; the handle's position only mirrors it.
// Values outside the range end at the nearer limit. When the user moves the
// handle the value follows the position and the action runs.
#pragma once

#include <QSlider>

#include <functional>

class ValueSlider : public QSlider {
public:
	explicit ValueSlider(QWidget* parent = nullptr);

	void setMinimumValue(double minimum);
	void setMaximumValue(double maximum);
	double minimumValue() const { return mMinimum; }
	double maximumValue() const { return mMaximum; }

	// Clamped into the range; a NaN ends at the minimum.
	void setDoubleValue(double value);
	double doubleValue() const { return mValue; }

	void setAction(std::function<void()> action);

private:
	void updatePosition();
	void positionChanged(int position);

	double mMinimum = 0.0;
	double mMaximum = 1.0;
	double mValue = 0.0;
	bool mIsSettingPosition = false;
	std::function<void()> mAction;
};
