/*
 * Draws an image scaled onto a transparent premultiplied canvas of a new size, and encodes an
 * image as JPEG or PNG into an in-memory buffer, choosing the format by a MIME type identifier.
 * Both functions return a null image or empty data instead of failing, and a failed encode is also
 * logged.
 */
#include "ImageAdditions.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

QImage resizedImageWithSize(const QImage& image, const QSize& size) {
	if (size.isEmpty())
		return QImage();
	QImage resized(size, QImage::Format_ARGB32_Premultiplied);
	// The canvas is filled first so that transparent parts of the source stay transparent under
	// source-over drawing.
	resized.fill(Qt::transparent);
	QPainter painter(&resized);
	painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
	painter.setOpacity(1.0);
	painter.setRenderHint(QPainter::SmoothPixmapTransform);
	painter.drawImage(QRectF(QPointF(0.0, 0.0), QSizeF(size)), image, QRectF(image.rect()));
	painter.end();
	return resized;
}

QByteArray dataForImageFormatUTI(const QImage& image, const QString& typeIdentifier) {
	QByteArray format;
	// -1 leaves the writer's default quality; only JPEG overrides it, with 100.
	int quality = -1;
	if (typeIdentifier == QLatin1String(kImageTypeJPEG)) {
		format = "jpeg";
		quality = 100;
	} else if (typeIdentifier == QLatin1String(kImageTypePNG)) {
		format = "png";
	} else {
		return QByteArray();
	}
	if (image.isNull())
		return QByteArray();

	QByteArray data;
	QBuffer buffer(&data);
	// The buffer writes straight into data, so data holds the encoded bytes once the write
	// succeeds.
	buffer.open(QIODevice::WriteOnly);
	QImageWriter writer(&buffer, format);
	writer.setQuality(quality);
	// JPEG has no transparency: what is transparent becomes white, not black.
	QImage source = image;
	if ((format == "jpeg") && image.hasAlphaChannel()) {
		source = QImage(image.size(), QImage::Format_RGB32);
		source.fill(Qt::white);
		QPainter painter(&source);
		painter.drawImage(0, 0, image);
	}
	if (!writer.write(source)) {
		qWarning().noquote() << "Image additions - could not encode the image as" << format << ":"
		                     << writer.errorString();
		return QByteArray();
	}
	return data;
}
