// SPlaybackControlGeometry: the layout that the playback slider and the
// volume control share: a text box on the left and a knob track of 126
// points whose start is at x = 83, with the track picture drawn at x = 62.
// Positions are in view coordinates with y upwards from the view's bottom,
// as the pictures are laid out; the views turn them into widget coordinates.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

struct SPlaybackControlGeometry {
	static constexpr int kTrackPictureX = 62;
	static constexpr double kKnobTrackStart = 83.0;
	static constexpr double kKnobTrackLength = 126.0;
	// The text box: x, y (upwards), width, height.
	static constexpr int kTextX = 0;
	static constexpr int kTextY = 1;
	static constexpr int kTextWidth = 58;
	static constexpr int kTextHeight = 12;

	// Rounds half away from zero as the drawing has always done: adds
	// ±0.49999997 towards the value's sign and truncates.
	static int sRound(double value);
	// The left edge of a knob of the width whose centre is at the ratio (0 at
	// the track's start, 1 at its end).
	static int sKnobX(double ratio, int knobWidth);
	// The ratio of a point's x along the knob track (not clamped).
	static double sRatioForX(double x);

	// The picture of that name from the program's resources (a null picture,
	// with a warning, when it is missing). The pictures are registered on
	// first use.
	static QImage sPicture(const QString& name);
	// The widget rectangle of a picture drawn at x, y = 0 (its bottom on the
	// view's bottom) in a view of the height.
	static QRect sPictureRect(int x, const QImage& picture, int viewHeight);
	// The widget rectangle of the text box in a view of the height.
	static QRectF sTextRect(int viewHeight);
	// Draws text as both views do: white, the small system font, aligned
	// right in the text box.
	static void sDrawText(QPainter& painter, const QString& text, int viewHeight);
	// The views' size: the text box, a gap and the track picture.
	static QSize sViewSize();
};
