// HVPlaybackVolumeView: the volume control of the playback controls. It
// shows the playback gain in decibels and as a knob on a track spanning
// -200 dB (mute, shown as "-∞dB" with the mute knob) to +10 dB, with 0 dB at
// ratio 0.76, and lets the user click or drag to a new gain, which it
// reports to its listener. An Option (Alt) click anywhere resets the gain to
// 0 dB when the mouse goes up. Main thread only.
#pragma once

#include "PlatformDefinitions.h"

#include <QImage>
#include <QWidget>

class HVPlaybackVolumeView;

// What the volume control reports. The listener is not owned.
class HVPlaybackVolumeViewListener {
public:
	virtual ~HVPlaybackVolumeViewListener() = default;

	// The user set the gain (linear, 1.0 for 0 dB).
	virtual void playbackVolumeViewGainChangedTo(HVPlaybackVolumeView& view, Float32 gain) = 0;
};

class HVPlaybackVolumeView : public QWidget {
public:
	explicit HVPlaybackVolumeView(QWidget* parent = nullptr);

	// The linear gain; 1.0 at first.
	Float32 gain() const { return mGain; }
	// Redraws; the listener is not told.
	void setGain(Float32 gain);

	HVPlaybackVolumeViewListener* listener() const { return mListener; }
	void setListener(HVPlaybackVolumeViewListener* listener) { mListener = listener; }

	// The knob's ratio along the track for the current gain.
	Float64 pixelsRatioFromGain() const;
	// The mapping between linear gains and ratios along the track (0 to 1),
	// linear in decibels on each stretch: -200 to -60 dB over the first 0.04, -60
	// to -40 dB up to 0.16, -40 to -10 dB up to 0.52, -10 to +10 dB up to 1.
	// Gains below -200 dB give 0, gains of +10 dB and above give 1.
	static Float64 sPixelsRatioFromGain(Float32 gain);
	static Float32 sGainFromPixelsRatio(Float64 ratio);
	// The text shown: "-∞dB" at ratio 0, else the gain in decibels with one
	// decimal, with a leading "+" above 0 dB.
	QString gainText() const;
	bool isDraggingKnob() const { return mIsDraggingKnob; }

	QSize sizeHint() const override;

protected:
	void paintEvent(QPaintEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;

private:
	void setGainFromX(double x);

	Float32 mGain = 1.0f;
	bool mIsDraggingKnob = false;
	QImage mBGImage;
	QImage mKnobImage;
	QImage mKnobMuteImage;
	HVPlaybackVolumeViewListener* mListener = nullptr;
};
