/*
 * Converts between CBitmap pictures and QImages by copying rows, and encodes pictures as PNG or
 * JPEG through Qt's image writer. sQImageFromPicture copies RGB888 and RGBA8888 rows unchanged and
 * reorders ARGB8888 into RGBA. It handles other formats by converting the bitmap to RGBA8888 and
 * calling itself again. sEncodePicture builds on it and flattens alpha onto black for JPEG.
 * sPictureFromQImage goes the other way and always produces RGBA8888.
 */
#include "PictureImage.h"

#include "CBitmap.h"
#include "CData.h"
#include "CImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

QImage sQImageFromPicture(const CBitmap& bitmap) {
	SSize size = bitmap.getSize();
	if ((size.mWidth <= 0) || (size.mHeight <= 0) || (bitmap.getPixelData().getLength() == 0))
		return QImage();

	QImage::Format format = QImage::Format_Invalid;
	switch (bitmap.getPixelFormat()) {
	case CBitmap::PixelFormat::RGB888:
		format = QImage::Format_RGB888;
		break;
	case CBitmap::PixelFormat::RGBA8888:
	case CBitmap::PixelFormat::ARGB8888:
		format = QImage::Format_RGBA8888;
		break;
	default:
		// Another format goes through an RGBA8888 copy of the bitmap, which the RGBA8888 case
		// above handles on the second call.
		return sQImageFromPicture(CBitmap(bitmap, CBitmap::PixelFormat::RGBA8888));
	}

	QImage image(size.mWidth, size.mHeight, format);
	if (image.isNull())
		return image;
	const UInt8* pixels = bitmap.getPixelData().getBytes();
	// Each row copies only width × bytes per pixel, because the bitmap's row stride and the
	// QImage's scan line stride can differ.
	size_t rowLength = size_t(size.mWidth) * bitmap.getBytesPerPixel();
	bool reorder = bitmap.getPixelFormat() == CBitmap::PixelFormat::ARGB8888;
	for (SInt32 y = 0; y < size.mHeight; y++) {
		const UInt8* source = pixels + size_t(y) * bitmap.getBytesPerRow();
		uchar* destination = image.scanLine(y);
		if (!reorder) {
			std::memcpy(destination, source, rowLength);
			continue;
		}
		for (SInt32 x = 0; x < size.mWidth; x++, source += 4, destination += 4) {
			destination[0] = source[1];
			destination[1] = source[2];
			destination[2] = source[3];
			destination[3] = source[0];
		}
	}

	return image;
}

CBitmap sPictureFromQImage(const QImage& image) {
	if (image.isNull())
		return CBitmap(SSize{1, 1}, CBitmap::PixelFormat::RGBA8888);

	// Converting gives straight, byte-ordered RGBA whatever the source format was. That matches
	// the bitmap's layout, so whole rows can be copied as plain bytes.
	QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
	CBitmap bitmap(SSize{rgba.width(), rgba.height()}, CBitmap::PixelFormat::RGBA8888);
	UInt8* pixels = bitmap.getPixelData().getMutableBytes();
	if (pixels == nullptr)
		// Refused by the bitmap as too large; it logged why.
		return bitmap;
	for (int y = 0; y < rgba.height(); y++)
		std::memcpy(pixels + size_t(y) * bitmap.getBytesPerRow(), rgba.constScanLine(y), size_t(rgba.width()) * 4);

	return bitmap;
}

bool sEncodePicture(const CBitmap& bitmap, OSType format, CData& outData) {
	const char* formatName = (format == CImage::kFormatPNG)    ? "png"
	                         : (format == CImage::kFormatJPEG) ? "jpeg"
	                                                           : nullptr;
	QImage image = sQImageFromPicture(bitmap);
	if ((formatName == nullptr) || image.isNull())
		return false;
	// JPEG has no alpha: the picture is written as composed over black.
	if ((format == CImage::kFormatJPEG) && image.hasAlphaChannel()) {
		QImage opaque(image.size(), QImage::Format_RGB888);
		opaque.fill(Qt::black);
		QPainter painter(&opaque);
		painter.drawImage(0, 0, image);
		painter.end();
		image = opaque;
	}

	QBuffer buffer;
	buffer.open(QIODevice::WriteOnly);
	QImageWriter writer(&buffer, formatName);
	if (!writer.write(image))
		return false;
	// The buffer holds the whole encoded file once the write succeeds. Its size is cast to UInt32
	// to build the CData.
	const QByteArray& bytes = buffer.data();
	outData = CData(bytes.constData(), UInt32(bytes.size()));

	return true;
}
