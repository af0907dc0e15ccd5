// Additions to images: a copy drawn at another size, and the image encoded
// as JPEG or PNG data for a type identifier. Type identifiers are MIME types
// here ("image/jpeg", "image/png").
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

inline const char* const kImageTypeJPEG = "image/jpeg";
inline const char* const kImageTypePNG = "image/png";

// A new image of the size with the whole image drawn over all of it (source
// over, full opacity): the aspect ratio is not kept. A null image for an
// empty size.
QImage resizedImageWithSize(const QImage& image, const QSize& size);
// JPEG at full quality for kImageTypeJPEG, PNG for kImageTypePNG; empty data
// for any other type or when the image cannot be encoded.
QByteArray dataForImageFormatUTI(const QImage& image, const QString& typeIdentifier);
