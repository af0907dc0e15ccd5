// CImage: a PNG or JPEG picture read through a byte parceller and decoded into
// a CBitmap by libpng or libjpeg-turbo, plus the tables that map file name
// extensions and MIME types to the format codes.
#pragma once

#include "CBitmap.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TOptional.h"

class CByteParceller;
class CImageInternals;

class CImage {
public:
	static constexpr OSType kFormatJPEG = sFourCharCode("JPEG");
	static constexpr OSType kFormatPNG = sFourCharCode("PNG ");

	// Pictures are outside input: anything wider or taller than this, or with
	// more pixels than kMaxPixelCount, is refused before decoding.
	static constexpr UInt32 kMaxDimension = 16384;
	static constexpr UInt64 kMaxPixelCount = UInt64(8192) * 8192;

	// Shares the parceller (and so its data source and position) with the
	// caller. Without a format, the format is detected from the bytes on the
	// first decode and kept.
	CImage(const CByteParceller& byteParceller, const TOptional<OSType>& imageFormat = TOptional<OSType>());
	CImage(const CImage& other);
	~CImage();

	CImage& operator=(const CImage& other);

	// Reads the bytes from the parceller's position to its end, closes its data
	// source and decodes them. Never fails outwardly: unreadable bytes, an
	// unknown format and every decoder error give a 1 × 1 RGBA8888 bitmap of
	// zeros (transparent black); nothing is reported, the detail is one line
	// in the log file (none without one). PNG and JPEG pictures
	// decode to RGB888 rows, or RGBA8888 where the picture has alpha or
	// transparency.
	CBitmap getBitmap();
	// The bitmap of a temporary image over the parceller, with no format.
	static CBitmap getBitmap(const CByteParceller& byteParceller);

	// Decodes encoded bytes directly; the format is detected from the bytes
	// when not given. When they cannot be decoded: outDecoded false (the
	// detail in the log file only) and the 1 × 1 bitmap, so that callers can tell a failure
	// from a real 1 × 1 picture.
	static CBitmap decodeBitmap(const CData& data, const TOptional<OSType>& imageFormat, bool& outDecoded);

	// 'JPEG' for a JFIF signature (bytes 6 to 9), else 'PNG ' for the PNG
	// signature, else none.
	static TOptional<OSType> getImageFormatForData(const CData& data);
	// By suffix of the lower-cased text, so a whole file name works.
	static TOptional<OSType> getImageFormatForExtension(const CString& extension);
	// "png", "IMAGE/PNG", "image/jpg" and the like.
	static TOptional<OSType> getImageFormatForMIMEType(const CString& MIMEType);
	// ".png", ".jpg", or the empty text for any other code.
	static CString getExtensionForImageFormat(OSType imageFormat);
	// "image/png", "image/jpeg", or the empty text for any other code.
	static CString getMIMETypeForImageFormat(OSType imageFormat);

private:
	CImageInternals* mInternals;
};
