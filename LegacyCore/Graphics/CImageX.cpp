/*
 * Backs CImageX with a reference-counted record that all copies of an image share. The record
 * holds the source (given bytes, a file or a URL), the format, and the decoded bitmap once there
 * is one. getCGImageRef decodes on first use and keeps the bitmap in the shared record, so every
 * copy sees both the decode and any crop made by trimToContent. writeToFile works from that
 * decoded bitmap and needs the encoder installed through setEncodeProc. The format helpers map
 * between extensions, MIME types, signatures and formats, and keep no state.
 */
#include "CImageX.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CImage.h"
#include "CLogFile.h"
#include "CURLX.h"
#include "TReferenceCountable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

// Shared by copies through addReference and removeReference. mData holds the given bytes or the
// bytes getData read from the file. mImage is empty until a decode succeeds.
class CImageInternalsX : public TReferenceCountable<CImageInternalsX> {
public:
	CData mData;
	std::unique_ptr<CFileX> mFile;
	std::optional<CBitmap> mImage;
	OSType mFormat = CImageX::kFormatDetect;
	std::unique_ptr<CURLX> mURL;
};

namespace {

// Process-wide and null until setEncodeProc is called. While it is null, writeToFile fails with
// 'CIma' 1.
CImageX::EncodeProc sEncodeProc = nullptr;

// The whole file, or nothing; errors are the file object's to report.
CData sReadFile(const CFileX& file) {
	CData data;
	(void)file.readContents(data);
	return data;
}

// A URL without a POSIX filesystem path gives no file, so getCGImageRef returns null for it.
std::optional<CFileX> sFileForURL(const CURLX& url) {
	const Platform::URL* platformURL = url.getCFURLRef();
	if ((platformURL == nullptr) || !platformURL->getFilesystemPath(Platform::PathStyle::kPOSIX).has_value())
		return std::nullopt;

	return CFileX(url);
}

// Whether a pixel would leave any byte set when drawn into a zeroed RGBA
// buffer with premultiplied alpha: only fully transparent pixels do not.
bool sIsVisible(const UInt8* pixel, CBitmap::PixelFormat format) {
	switch (format) {
	case CBitmap::PixelFormat::RGBA8888:
		return pixel[3] != 0;
	case CBitmap::PixelFormat::ARGB8888:
		return pixel[0] != 0;
	// Formats without alpha, such as RGB888, count every pixel as visible.
	default:
		return true;
	}
}

} // namespace

// MARK: Construction

CImageX::CImageX() : mInternals(nullptr) {}

// The existence check comes before the format check, so a missing file logs even when the format
// is 0. An unrecognised name still makes a record, with format 0. For example, "notes.txt" gives
// format 0, and getCGImageRef then reports 'CIma' 0.
CImageX::CImageX(const CFileX& file, OSType format) : mInternals(nullptr) {
	if (!file.exists()) {
		sLogMessage(CString("unable to load image from file ") + file.getPath());
		return;
	}
	if (format == 0)
		return;

	mInternals = new CImageInternalsX;
	mInternals->mFile = std::make_unique<CFileX>(file);
	mInternals->mFormat = (format == kFormatDetect) ? getImageFormatForExtension(file.getName()) : format;
}

CImageX::CImageX(const CData& data, OSType format) : mInternals(nullptr) {
	// Bytes carry no name to detect a format from, so kFormatDetect is refused here.
	if ((data.getLength() == 0) || (format == 0) || (format == kFormatDetect))
		return;

	mInternals = new CImageInternalsX;
	mInternals->mData = data;
	mInternals->mFormat = format;
}

// Nothing is checked for existence yet. A non-file URL makes a record that never decodes.
CImageX::CImageX(const CURLX& url, OSType format) : mInternals(nullptr) {
	if (format == 0)
		return;

	mInternals = new CImageInternalsX;
	mInternals->mURL = std::make_unique<CURLX>(url);
	if (format != kFormatDetect)
		mInternals->mFormat = format;
	else
		mInternals->mFormat = getImageFormatForExtension(
		    url.isCreatedFromString() ? url.getString() : url.getFilesystemLastPathComponent());
}

// mFormat keeps its default, kFormatDetect. getCGImageRef returns the bitmap before it checks the
// format, so this image still works.
CImageX::CImageX(const CBitmap& platformImage) : mInternals(new CImageInternalsX) {
	mInternals->mImage = platformImage;
}

CImageX::CImageX(const CImageX& other)
    : mInternals((other.mInternals != nullptr) ? other.mInternals->addReference() : nullptr) {}

CImageX::~CImageX() {
	if (mInternals != nullptr)
		mInternals->removeReference();
}

// Without the self-check, an image with the only reference could free the record it is about to
// copy.
CImageX& CImageX::operator=(const CImageX& other) {
	if (this == &other)
		return *this;

	if (mInternals != nullptr)
		mInternals->removeReference();
	mInternals = (other.mInternals != nullptr) ? other.mInternals->addReference() : nullptr;

	return *this;
}

// MARK: Properties

OSType CImageX::getFormat() const {
	return (mInternals != nullptr) ? mInternals->mFormat : 0;
}

SSize CImageX::getSize() const {
	const CBitmap* image = getCGImageRef();

	return (image != nullptr) ? image->getSize() : SSize();
}

// A kept bitmap is returned first, which skips the format check. The bytes read here are not
// stored in mData, and a failed decode is not kept, so later calls read and decode again.
const CBitmap* CImageX::getCGImageRef() const {
	if (mInternals == nullptr)
		return nullptr;
	if (mInternals->mImage.has_value())
		return &*mInternals->mImage;

	// The bytes: given, else from the file, else from a file URL. A file
	// that has gone gives no picture.
	CData data = mInternals->mData;
	if (data.getLength() == 0) {
		std::optional<CFileX> file;
		if (mInternals->mFile)
			file = *mInternals->mFile;
		else if (mInternals->mURL)
			file = sFileForURL(*mInternals->mURL);
		if (!file.has_value() || !file->exists())
			return nullptr;
		data = sReadFile(*file);
	}

	// This check runs after the bytes are read, so 0 or kFormatDetect reports 'CIma' 0 on every
	// call.
	if ((mInternals->mFormat != kFormatJPEG) && (mInternals->mFormat != kFormatPNG)) {
		CReportError(kImageUnknownTypeError, CString("creating image"));
		return nullptr;
	}

	bool decoded = false;
	CBitmap bitmap = CImage::decodeBitmap(data, TOptional<OSType>(mInternals->mFormat), decoded);
	if (!decoded)
		return nullptr;
	// Stored in the shared record, so every copy gets the same decoded bitmap from now on.
	mInternals->mImage = bitmap;

	return &*mInternals->mImage;
}

// Reads only from a file, never from a URL. An image made from a URL or a bitmap gives empty data.
// Once read, the bytes stay in mData, and getCGImageRef then decodes them without touching the
// file again.
CData CImageX::getData() const {
	if (mInternals == nullptr)
		return CData::mEmpty;
	if ((mInternals->mData.getLength() == 0) && mInternals->mFile)
		mInternals->mData = sReadFile(*mInternals->mFile);

	return mInternals->mData;
}

// MARK: Operations

UInt64 CImageX::writeToFile(const CFileX& file, OSType format) const {
	// Checked before anything is decoded. This error is returned without being reported.
	if ((format != kFormatJPEG) && (format != kFormatPNG))
		return kImageUnknownTypeError;

	const CBitmap* image = getCGImageRef();
	CData data;
	// The conditions short-circuit, so the encoder is not called when there is no picture.
	if ((image == nullptr) || (sEncodeProc == nullptr) || !sEncodeProc(*image, format, data)) {
		CReportError(kImageCannotCreateError, CString("finalizing destination"));
		return kImageCannotCreateError;
	}

	// Mode 5 removes the file when this object goes while it is still open,
	// so a failed write leaves nothing behind.
	CFileX output(file);
	// Open and write errors are returned unreported, and the open file is removed when output
	// goes.
	UInt64 error = output.open(5);
	if (error != 0)
		return error;
	error = output.write(data);
	if (error != 0)
		return error;
	error = output.close();
	if (error != 0)
		// The last bytes may not have reached the file.
		(void)output.remove();

	return error;
}

SRect CImageX::trimToContent() {
	const CBitmap* image = getCGImageRef();
	if (image == nullptr)
		return SRect();

	// Formats other than the byte formats are looked at as RGBA8888.
	CBitmap source = *image;
	CBitmap::PixelFormat format = source.getPixelFormat();
	if ((format != CBitmap::PixelFormat::RGB888) && (format != CBitmap::PixelFormat::RGBA8888) &&
	    (format != CBitmap::PixelFormat::ARGB8888)) {
		source = CBitmap(source, CBitmap::PixelFormat::RGBA8888);
		format = CBitmap::PixelFormat::RGBA8888;
	}

	SSize size = source.getSize();
	UInt32 bytesPerPixel = source.getBytesPerPixel();
	UInt32 bytesPerRow = source.getBytesPerRow();
	const UInt8* pixels = source.getPixelData().getBytes();
	// These start-up values cannot survive a single visible pixel. For example, in a 4×3 picture
	// with visible pixels at (1,0) and (2,2), the bounds become left 1, right 2, top 0 and bottom
	// 2, giving {1, 0, 2, 3}.
	SInt32 left = size.mWidth;
	SInt32 right = -1;
	SInt32 top = size.mHeight;
	SInt32 bottom = -1;
	for (SInt32 y = 0; y < size.mHeight; y++) {
		const UInt8* row = pixels + size_t(y) * bytesPerRow;
		for (SInt32 x = 0; x < size.mWidth; x++) {
			if (!sIsVisible(row + size_t(x) * bytesPerPixel, format))
				continue;
			left = std::min(left, x);
			right = std::max(right, x);
			top = std::min(top, y);
			bottom = std::max(bottom, y);
		}
	}
	if (right < 0)
		return SRect();

	SRect rect{left, top, right - left + 1, bottom - top + 1};
	// The rows are copied one at a time because the new bitmap's row stride may differ from the
	// source's.
	CBitmap trimmed(SSize{rect.mWidth, rect.mHeight}, format);
	UInt8* trimmedPixels = trimmed.getPixelData().getMutableBytes();
	for (SInt32 y = 0; y < rect.mHeight; y++)
		std::memcpy(trimmedPixels + size_t(y) * trimmed.getBytesPerRow(),
		            pixels + size_t(rect.mY + y) * bytesPerRow + size_t(rect.mX) * bytesPerPixel,
		            size_t(rect.mWidth) * bytesPerPixel);
	// Every copy now sees the crop. mData and the file are untouched, so getData still gives the
	// uncropped bytes.
	mInternals->mImage = trimmed;

	return rect;
}

// MARK: Format tables

OSType CImageX::getImageFormatForExtension(const CString& extension) {
	static const char* const kJPEGSuffixes[] = {"jpg", "jpeg", "jpe", "jif", "jfif", "jfi"};

	// A whole file name also works. For example, "Photo.JPG" becomes "photo.jpg", which ends in
	// "jpg".
	CString lowercase = extension.getLowercase();
	if (lowercase.hasSuffix(CString("png")))
		return kFormatPNG;
	for (const char* suffix : kJPEGSuffixes)
		if (lowercase.hasSuffix(CString(suffix)))
			return kFormatJPEG;

	return 0;
}

OSType CImageX::getImageFormatForMIMEType(const CString& MIMEType) {
	// A bare subtype is completed. For example, "PNG" becomes "png", then "image/png", which gives
	// 'PNG '.
	CString type = MIMEType.getLowercase();
	if (!type.hasPrefix(CString("image/")))
		type = CString("image/") + type;

	constexpr UInt32 kFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;
	if (type.equals(CString("image/png"), kFlags))
		return kFormatPNG;
	if (type.equals(CString("image/jpeg"), kFlags) || type.equals(CString("image/jpg"), kFlags))
		return kFormatJPEG;

	return 0;
}

OSType CImageX::getImageFormatForData(const CData& data) {
	const UInt8* bytes = data.getBytes();
	// Only the first four signature bytes are compared. For JPEG, only data with "JFIF" at offset
	// 6 is recognised, which needs at least 10 bytes, and any other JPEG gives 0.
	if ((data.getLength() >= 4) && (std::memcmp(bytes, "\x89PNG", 4) == 0))
		return kFormatPNG;
	if ((data.getLength() >= 10) && (std::memcmp(bytes + 6, "JFIF", 4) == 0))
		return kFormatJPEG;

	return 0;
}

CString CImageX::getExtensionForImageFormat(OSType format) {
	if (format == kFormatJPEG)
		return CString(".jpg");
	if (format == kFormatPNG)
		return CString(".png");

	return CString::mEmpty;
}

CString CImageX::getMIMETypeForImageFormat(OSType format) {
	if (format == kFormatJPEG)
		return CString("image/jpeg");
	if (format == kFormatPNG)
		return CString("image/png");

	return CString::mEmpty;
}

// MARK: Registration

void CImageX::setEncodeProc(EncodeProc encodeProc) {
	// Replaces any earlier encoder; passing null removes it.
	sEncodeProc = encodeProc;
}

void CImageX::registerErrorDescriptions() {
	sRegisterErrorDescription(kImageUnknownTypeError, CString("unknown image type"));
	sRegisterErrorDescription(kImageCannotCreateError, CString("cannot create error"));
}
