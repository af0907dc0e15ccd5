// Pictures (decoded CBitmaps) as Qt images, and their encoding into PNG and
// JPEG bytes. Decoded pictures are RGB888 or RGBA8888 with straight (not
// premultiplied) alpha.
#pragma once

#include "PlatformDefinitions.h"

#include <QImage>

class CBitmap;
class CData;

// A copy of the picture as a Qt image: RGB888 as RGB, RGBA8888 as straight
// RGBA, ARGB8888 as straight ARGB reordered; the 16-bit formats by way of
// RGBA8888. An empty bitmap gives a null image.
QImage sQImageFromPicture(const CBitmap& bitmap);
// A Qt image as a picture: RGBA8888 with straight alpha. A null image gives a
// 1 × 1 transparent picture.
CBitmap sPictureFromQImage(const QImage& image);

// Encodes the picture as 'PNG ' or 'JPEG' (Qt's default quality, no other
// option) into outData; false for another format or when Qt cannot write it.
// The legacy image objects install it as their encoder.
bool sEncodePicture(const CBitmap& bitmap, OSType format, CData& outData);
