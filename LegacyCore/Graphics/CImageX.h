// CImageX: the legacy core's picture, PNG or JPEG, from a file, from encoded
// bytes, from a URL or from a picture the platform already decoded. It is
// decoded lazily (by CImage) into a CBitmap that copies of the image share,
// and written back to a file through the encoder the platform layer
// registers. An image made from unusable arguments is empty: format 0, size
// (0, 0), no decoded picture and empty data.
#pragma once

#include "CBitmap.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CFileX;
class CImageInternalsX;
class CURLX;

constexpr OSType kImageErrorDomain = sFourCharCode("CIma");
// "unknown image type"
constexpr UInt64 kImageUnknownTypeError = sMakeError(kImageErrorDomain, SInt32(0));
// "cannot create error": the picture could not be encoded.
constexpr UInt64 kImageCannotCreateError = sMakeError(kImageErrorDomain, SInt32(1));

class CImageX {
public:
	static constexpr OSType kFormatPNG = sFourCharCode("PNG ");
	static constexpr OSType kFormatJPEG = sFourCharCode("JPEG");
	// The format is not fixed yet: detect it (from the name where there is one).
	static constexpr OSType kFormatDetect = sFourCharCode("FrRe");

	// Encodes a picture (as decoded by CImage: RGB888, or RGBA8888 with
	// straight alpha) in the format ('PNG ' or 'JPEG') into outData; false
	// when it cannot.
	using EncodeProc = bool (*)(const CBitmap& bitmap, OSType format, CData& outData);

	// An empty image.
	CImageX();
	// A missing file logs "unable to load image from file <path>" and leaves
	// the image empty; so does a format of 0. Nothing is read yet.
	CImageX(const CFileX& file, OSType format = kFormatDetect);
	// Empty data, a format of 0 or kFormatDetect leave the image empty.
	CImageX(const CData& data, OSType format);
	// A format of 0 leaves the image empty. Only file URLs can be read.
	CImageX(const CURLX& url, OSType format = kFormatDetect);
	// A picture the platform decoded (format kFormatDetect); RGBA8888 is
	// taken as straight alpha.
	explicit CImageX(const CBitmap& platformImage);
	// Copies share everything, the decoded picture included.
	CImageX(const CImageX& other);
	~CImageX();

	CImageX& operator=(const CImageX& other);

	// 0 for an empty image.
	OSType getFormat() const;
	// The decoded picture's size; (0, 0) when there is none.
	SSize getSize() const;
	// The decoded picture, decoded on first use and kept; owned by the image
	// (valid while a copy of it lives). Null for an empty image and when the
	// picture cannot be decoded; an unknown format reports 'CIma' 0 on every
	// call.
	const CBitmap* getCGImageRef() const;
	// The encoded bytes, read whole from the file on first use
	// (CFileX::readContents, which reports its own failure; a failed read
	// leaves no bytes). The shared empty data for an empty image.
	CData getData() const;

	// Writes the picture in the format, which need not be the image's own:
	// 'CIma' 0 for a format other than 'PNG ' or 'JPEG'; 'CIma' 1 (reported)
	// when there is no picture or no encoder or encoding fails; else the first
	// error of opening (in the mode that removes an unfinished file), writing
	// and closing.
	[[nodiscard]] UInt64 writeToFile(const CFileX& file, OSType format) const;
	// Crops the decoded picture to the smallest rectangle (top-left origin)
	// that holds every pixel that is not fully transparent, and returns it.
	// An empty image, one that cannot be decoded and one without a visible
	// pixel stay as they are and give (0, 0, 0, 0).
	SRect trimToContent();

	// Suffix of the lower-cased text: "png" 'PNG '; "jpg", "jpeg", "jpe",
	// "jif", "jfif", "jfi" 'JPEG'; else 0.
	static OSType getImageFormatForExtension(const CString& extension);
	// "png", "image/PNG", "jpg" and the like; else 0.
	static OSType getImageFormatForMIMEType(const CString& MIMEType);
	// 'PNG ' for the PNG signature, else 'JPEG' for JFIF bytes, else 0.
	static OSType getImageFormatForData(const CData& data);
	// ".jpg", ".png", else the empty text.
	static CString getExtensionForImageFormat(OSType format);
	// "image/jpeg", "image/png", else the empty text.
	static CString getMIMETypeForImageFormat(OSType format);

	// The Qt add-on installs its encoder at start-up (sRegisterPictureEncoder
	// of Graphics-Qt); without one no picture can be written.
	static void setEncodeProc(EncodeProc encodeProc);
	// Registers the 'CIma' texts; called at start-up.
	static void registerErrorDescriptions();

private:
	CImageInternalsX* mInternals;
};
