/*
 * Draws a button from PNG pictures named in the Qt resource file. setImage and setAlternateImage
 * load a picture only when its name changes, and they keep both the name and the pixmap.
 * paintEvent draws currentPicture scaled to fit the button and centred. changeEvent calls the
 * virtual refreshPictures whenever the enabled state changes, so that subclasses can choose new
 * names.
 */
#include "HVImageButton.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QtDebug>

HVImageButton::HVImageButton(QWidget* parent) : QAbstractButton(parent) {}

QPixmap HVImageButton::pictureNamed(const QString& name) {
	QString path = QStringLiteral(":/Pictures/") + name + QStringLiteral(".png");
	QPixmap picture;
	// A missing resource and a failed load both leave the pixmap null; paintEvent then draws
	// nothing, and sizeHint falls back to 30 by 24.
	if (!QFile::exists(path) || !picture.load(path))
		qWarning().noquote() << "Image button - no picture named" << name;
	return picture;
}

void HVImageButton::setImage(const QString& name) {
	if (name == mImageName)
		return;
	mImageName = name;
	mImage = pictureNamed(name);
	// Only the rest image feeds sizeHint, so only this setter asks for a new geometry.
	updateGeometry();
	update();
}

void HVImageButton::setAlternateImage(const QString& name) {
	if (name == mAlternateImageName)
		return;
	mAlternateImageName = name;
	mAlternateImage = pictureNamed(name);
	update();
}

QPixmap HVImageButton::currentPicture() const {
	return (isDown() && !mAlternateImage.isNull()) ? mAlternateImage : mImage;
}

QSize HVImageButton::sizeHint() const {
	// Dividing by the device pixel ratio makes a 2x picture of 60 by 48 pixels ask for 30 by 24.
	return mImage.isNull() ? QSize(30, 24) : mImage.size() / mImage.devicePixelRatio();
}

void HVImageButton::paintEvent(QPaintEvent*) {
	QPixmap picture = currentPicture();
	if (picture.isNull())
		return;
	QPainter painter(this);
	painter.setRenderHint(QPainter::SmoothPixmapTransform);
	// The whole picture, as large as fits, centred.
	QSizeF size = QSizeF(picture.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
	// Example: a 40 by 20 picture in a 30 by 30 button scales to 30 by 15, with its top edge at y
	// 7.5.
	QRectF target(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), size);
	painter.drawPixmap(target, picture, QRectF(picture.rect()));
}

void HVImageButton::changeEvent(QEvent* event) {
	QAbstractButton::changeEvent(event);
	if ((event->type() == QEvent::EnabledChange) && picturesFollowEnabledState())
		refreshPictures();
}

void HVImageButton::refreshPictures() {}
