/*
 * Converts a CImageX to a QPixmap through its bitmap, and returns a null pixmap when the image has
 * no bitmap.
 */
#include "ImageFromCImageX.h"

#include "CBitmap.h"
#include "CImageX.h"
#include "PictureImage.h"

QPixmap sQPixmapFromCImageX(const CImageX& image) {
	const CBitmap* bitmap = image.getCGImageRef();
	if (bitmap == nullptr)
		return QPixmap();
	QPixmap pixmap = QPixmap::fromImage(sQImageFromPicture(*bitmap));
	pixmap.setDevicePixelRatio(1.0);
	return pixmap;
}
