// Pictures of the legacy core shown in the interface: a decoded CImageX as a
// Qt pixmap at the picture's own width and height.
#pragma once

#include <QPixmap>

class CImageX;

// The picture's pixmap, one pixel per point; a null pixmap for an empty image
// and for one that cannot be decoded.
QPixmap sQPixmapFromCImageX(const CImageX& image);
