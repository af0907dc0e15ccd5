/*
 * Pixel geometry shared by the playback controls. It maps between a ratio along the knob track and
 * x positions, places pictures and text against the view's bottom edge, and loads pictures from
 * the compiled-in PlaybackViews resources.
 */
#include "SPlaybackControlGeometry.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QtDebug>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializePlaybackViewsResources() {
	Q_INIT_RESOURCE(PlaybackViews);
}

int SPlaybackControlGeometry::sRound(double value) {
	// Adds just under one half away from zero, then truncates. So 2.6 gives 3 and -2.6 gives -3,
	// but 2.5 gives 2, because 2.99999997 truncates down.
	return int(value + ((value < 0.0) ? -0.49999997 : 0.49999997));
}

int SPlaybackControlGeometry::sKnobX(double ratio, int knobWidth) {
	// The knob's left edge, placed so that its centre sits at ratio times the track length past
	// kKnobTrackStart.
	return sRound(ratio * kKnobTrackLength + kKnobTrackStart - double(knobWidth) / 2.0);
}

double SPlaybackControlGeometry::sRatioForX(double x) {
	// The inverse of the knob's centre, not of sKnobX's left edge, and unclamped: an x before the
	// track gives a negative ratio, and one past its end gives more than 1.
	return (x - kKnobTrackStart) / kKnobTrackLength;
}

QImage SPlaybackControlGeometry::sPicture(const QString& name) {
	// The resources are registered once, on the first request for a picture.
	static const bool sInitialized = [] {
		sInitializePlaybackViewsResources();
		return true;
	}();
	(void)sInitialized;
	QString path = QStringLiteral(":/Pictures/") + name + QStringLiteral(".png");
	QImage picture;
	// A missing or unreadable picture comes back as a null QImage, after the warning.
	if (!QFile::exists(path) || !picture.load(path))
		qWarning().noquote() << "Playback controls - no picture named" << name;
	return picture;
}

QRect SPlaybackControlGeometry::sPictureRect(int x, const QImage& picture, int viewHeight) {
	// The picture's bottom rests on the view's bottom edge.
	return QRect(x, viewHeight - picture.height(), picture.width(), picture.height());
}

QRectF SPlaybackControlGeometry::sTextRect(int viewHeight) {
	return QRectF(kTextX, viewHeight - kTextY - kTextHeight, kTextWidth, kTextHeight);
}

void SPlaybackControlGeometry::sDrawText(QPainter& painter, const QString& text, int viewHeight) {
	QFont font = QApplication::font();
	font.setPixelSize(9);
	painter.setFont(font);
	painter.setPen(Qt::white);
	painter.drawText(sTextRect(viewHeight), Qt::AlignRight | Qt::AlignVCenter, text);
}

QSize SPlaybackControlGeometry::sViewSize() {
	// The track pictures are 168 points wide and 14 high.
	return QSize(kTrackPictureX + 168, 14);
}
