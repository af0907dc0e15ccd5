/*
 * Shows a CBitmap's pixels to Qt as a QImage. RGB888 and RGBA8888 wrap the bitmap's own memory
 * without a copy, using its row stride. ARGB8888 is reordered into a newly allocated image. Any
 * other format, and a bitmap with zero width or no pixel bytes, gives a null image.
 */
#include "BitmapImage.h"

#include "CBitmap.h"

QImage sQImageOverBitmap(const CBitmap& bitmap) {
	SSize size = bitmap.getSize();
	const CData& pixelData = bitmap.getPixelData();
	if ((size.mWidth == 0) || (pixelData.getLength() == 0))
		return QImage();

	const uchar* bytes = pixelData.getBytes();
	switch (bitmap.getPixelFormat()) {
	case CBitmap::PixelFormat::RGB888:
		return QImage(bytes, size.mWidth, size.mHeight, bitmap.getBytesPerRow(), QImage::Format_RGB888);
	case CBitmap::PixelFormat::RGBA8888:
		return QImage(bytes, size.mWidth, size.mHeight, bitmap.getBytesPerRow(), QImage::Format_RGBA8888_Premultiplied);
	case CBitmap::PixelFormat::ARGB8888: {
		QImage image(size.mWidth, size.mHeight, QImage::Format_RGBA8888_Premultiplied);
		if (image.isNull())
			return image;
		for (SInt32 y = 0; y < size.mHeight; y++) {
			const uchar* source = bytes + qsizetype(y) * bitmap.getBytesPerRow();
			uchar* destination = image.scanLine(y);
			// The four bytes of each pixel move one place left and alpha goes last, so source
			// A,R,G,B becomes R,G,B,A in the destination.
			for (SInt32 x = 0; x < size.mWidth; x++, source += 4, destination += 4) {
				destination[0] = source[1];
				destination[1] = source[2];
				destination[2] = source[3];
				destination[3] = source[0];
			}
		}
		return image;
	}
	default:
		return QImage();
	}
}
