// Pictures of the image objects (CImageX) as platform images, and their
// encoding into PNG and JPEG bytes. Decoded pictures are RGB888 or RGBA8888
// with straight (not premultiplied) alpha.
#pragma once

#include "PlatformDefinitions.h"

#include <QImage>

class CBitmap;
class CData;

namespace Platform {

// A copy of the picture as a platform image: RGB888 as RGB, RGBA8888 as
// straight RGBA, ARGB8888 as straight ARGB reordered; the 16-bit formats by
// way of RGBA8888. An empty bitmap gives a null image.
QImage imageFromPicture(const CBitmap& bitmap);
// A platform image as a picture: RGBA8888 with straight alpha. A null image
// gives a 1 × 1 transparent picture.
CBitmap pictureFromImage(const QImage& image);

// Encodes the picture as 'PNG ' or 'JPEG' (the platform's default quality,
// no other option) into outData; false for another format or when the
// platform cannot write it. This is the encoder of CImageX.
bool encodePicture(const CBitmap& bitmap, OSType format, CData& outData);
// Installs encodePicture as the encoder of CImageX; called at start-up.
void registerPictureEncoder();

} // namespace Platform
