// HVPlaybackSliderView: the position slider of the playback controls. It
// shows the play-head time as text on the left and as a knob on a track, and
// lets the user click or drag to a new position, which it reports to its
// listener (the playback controls). Disabled, it shows the inactive knob at
// the start and no text.
//
// The knob sits at current / total along the track; with a total of zero
// (nothing loaded) it sits at the start. Main thread only.
#pragma once

#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

#include <QImage>
#include <QWidget>

class HVPlaybackSliderView;

// What the slider reports; all required. The listener is not owned.
class HVPlaybackSliderViewListener {
public:
	virtual ~HVPlaybackSliderViewListener() = default;

	// A press on the enabled slider starts a change.
	virtual void playbackSliderViewPlayheadWillChange(HVPlaybackSliderView& view) = 0;
	// The user moved the position to the time (between 0 and the total).
	virtual void playbackSliderViewChangePlaybackTimeTo(HVPlaybackSliderView& view, const CTimeInfo& time) = 0;
	// The mouse went up: the change is over.
	virtual void playbackSliderViewPlayheadDidChange(HVPlaybackSliderView& view) = 0;
};

class HVPlaybackSliderView : public QWidget {
public:
	explicit HVPlaybackSliderView(QWidget* parent = nullptr);

	const CTimeInfo& currentTime() const { return mCurrentTime; }
	// Both redraw when the time differs from the one shown.
	void setCurrentTime(const CTimeInfo& time);
	const CTimeInfo& totalTime() const { return mTotalTime; }
	void setTotalTime(const CTimeInfo& time);
	// The format of the time text; until set, the one of the user's time
	// reference units.
	void setTimeInfoFlags(UInt32 flags);

	HVPlaybackSliderViewListener* listener() const { return mListener; }
	void setListener(HVPlaybackSliderViewListener* listener) { mListener = listener; }

	// Where the knob is: current / total, or 0 for a total of zero.
	double knobRatio() const;
	// The text shown: the current time, or nothing when disabled.
	QString timeText() const;
	bool isDraggingKnob() const { return mIsDraggingKnob; }

	QSize sizeHint() const override;

protected:
	void paintEvent(QPaintEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;

private:
	void setPositionFromX(double x);

	CTimeInfo mCurrentTime{0.0f};
	CTimeInfo mTotalTime{0.0f};
	bool mIsDraggingKnob = false;
	UInt32 mTimeInfoFlags = 0;
	bool mTimeInfoFlagsSet = false;
	QImage mBGImage;
	QImage mTabActiveImage;
	QImage mTabInactiveImage;
	HVPlaybackSliderViewListener* mListener = nullptr;
};
