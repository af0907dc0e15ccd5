// The Qt image of a CBitmap, for drawing it in the interface and for writing
// it out.
#pragma once

#include <QImage>

class CBitmap;

// An image over the bitmap's pixel bytes, read in place: the bitmap must
// outlive the image and must not be written while the image is in use. The
// image is read-only (writing to it detaches a private copy). RGBA8888 reads
// as premultiplied RGBA, RGB888 as opaque RGB. ARGB8888, for which Qt has no
// byte-ordered format, gives a converted copy instead. The 16-bit formats and
// an empty bitmap give a null image.
QImage sQImageOverBitmap(const CBitmap& bitmap);
