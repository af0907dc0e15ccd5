#include "CImage.h"

#include "CByteParceller.h"
#include "CLogFile.h"
#include "TReferenceCountable.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

// Both libraries report errors by long jump. Each decoding step that calls a
// library sets its own jump point in a function whose locals are all trivial,
// so a jump never skips a destructor; the C++ objects (bitmap, row pointers)
// live in the caller, outside every jump.

class CImageInternals : public TReferenceCountable<CImageInternals> {
public:
	CImageInternals(const CByteParceller& byteParceller, const TOptional<OSType>& imageFormat)
	    : mByteParceller(byteParceller), mImageFormat(imageFormat) {}

	CByteParceller mByteParceller;
	TOptional<OSType> mImageFormat;
};

namespace {

constexpr UInt32 kMaxBytesPerRow = 0xFFFF;

// The picture that stands for one that cannot be read: transparent black.
CBitmap sFallbackBitmap() {
	return CBitmap(SSize{1, 1}, CBitmap::PixelFormat::RGBA8888);
}

// Decoding never reports: a picture that cannot be shown is no failure of the
// caller's operation, and warnings reach the program's alerts. The detail
// goes to the log file alone, for whoever reads it.
void sLogDetail(const CString& text) {
	sLogMessageToDefaultLogFile(CString("CImage - ") + text);
}

void sLogRefusal(const char* format, const char* what) {
	sLogDetail(CString::format("%s picture not decoded: %s", format, what));
}

// Sizes from the picture's header, checked before any pixel memory is taken.
const char* sCheckSize(UInt64 width, UInt64 height, UInt64 bytesPerRow) {
	if ((width == 0) || (height == 0))
		return "the picture has no pixels";
	if ((width > CImage::kMaxDimension) || (height > CImage::kMaxDimension) ||
	    (width * height > CImage::kMaxPixelCount))
		return "the picture is larger than the limit";
	if (bytesPerRow > kMaxBytesPerRow)
		return "a row is longer than a bitmap row can be";
	return nullptr;
}

// MARK: JPEG

// The jump buffer follows the library's error manager in one record, so the
// error exit finds it from the manager alone.
struct SJPEGErrorManager {
	jpeg_error_mgr mManager;
	jmp_buf mJumpBuffer;
};

// The whole picture is one buffer: it is handed over on the first request,
// and any further request means the data ended early.
struct SJPEGSourceManager {
	jpeg_source_mgr mManager;
	const UInt8* mBytes;
	size_t mLength;
	bool mHandedOver;
};

struct SJPEGDecoder {
	jpeg_decompress_struct mInfo;
	SJPEGErrorManager mErrorManager;
	SJPEGSourceManager mSourceManager;
	// Only for the scanline step: where row 0 of the bitmap starts.
	UInt8* mPixels;
	UInt32 mBytesPerRow;
};

void sJPEGErrorExit(j_common_ptr info) {
	(*info->err->output_message)(info);
	longjmp(reinterpret_cast<SJPEGErrorManager*>(info->err)->mJumpBuffer, 1);
}

void sJPEGInitSource(j_decompress_ptr info) {
	info->src->next_input_byte = nullptr;
	info->src->bytes_in_buffer = 0;
}

boolean sJPEGFillInputBuffer(j_decompress_ptr info) {
	// The library reads a byte after every successful fill without looking at
	// the count, so empty data is the end of the input as well.
	auto* source = reinterpret_cast<SJPEGSourceManager*>(info->src);
	if (source->mHandedOver || (source->mLength == 0)) {
		info->err->msg_code = JERR_INPUT_EOF;
		(*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
	}
	source->mHandedOver = true;
	source->mManager.next_input_byte = source->mBytes;
	source->mManager.bytes_in_buffer = source->mLength;

	return TRUE;
}

void sJPEGSkipInputData(j_decompress_ptr info, long byteCount) {
	// The library never asks to skip nothing or a negative count.
	if (byteCount <= 0)
		return;
	jpeg_source_mgr* source = info->src;
	if (source->bytes_in_buffer <= size_t(byteCount)) {
		info->err->msg_code = JERR_INPUT_EOF;
		(*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
	}
	source->next_input_byte += byteCount;
	source->bytes_in_buffer -= size_t(byteCount);
}

void sJPEGTermSource(j_decompress_ptr) {}

// Up to the decompression start. False after a library error. Where the
// picture can be decoded to RGB only by conversion (greyscale) the output is
// set to RGB; colour spaces with no RGB output (CMYK, YCCK) are refused, so
// that the rows always hold three bytes per pixel.
bool sJPEGStart(SJPEGDecoder* decoder, const char** refusal) {
	if (setjmp(decoder->mErrorManager.mJumpBuffer) != 0)
		return false;

	// Creating keeps the error manager and clears everything else.
	jpeg_CreateDecompress(&decoder->mInfo, JPEG_LIB_VERSION, sizeof(decoder->mInfo));
	decoder->mInfo.src = &decoder->mSourceManager.mManager;
	jpeg_read_header(&decoder->mInfo, TRUE);
	if (decoder->mInfo.jpeg_color_space == JCS_GRAYSCALE)
		decoder->mInfo.out_color_space = JCS_RGB;
	if (decoder->mInfo.out_color_space != JCS_RGB) {
		*refusal = "its colour space has no RGB form";
		return false;
	}
	*refusal =
	    sCheckSize(decoder->mInfo.image_width, decoder->mInfo.image_height, UInt64(decoder->mInfo.image_width) * 3);
	if (*refusal != nullptr)
		return false;

	jpeg_start_decompress(&decoder->mInfo);
	if (decoder->mInfo.output_components != 3) {
		*refusal = "the decoded rows do not have three components";
		return false;
	}

	return true;
}

bool sJPEGReadScanlines(SJPEGDecoder* decoder) {
	if (setjmp(decoder->mErrorManager.mJumpBuffer) != 0)
		return false;

	while (decoder->mInfo.output_scanline < decoder->mInfo.output_height) {
		JSAMPROW row = decoder->mPixels + size_t(decoder->mInfo.output_scanline) * decoder->mBytesPerRow;
		jpeg_read_scanlines(&decoder->mInfo, &row, 1);
	}
	jpeg_finish_decompress(&decoder->mInfo);

	return true;
}

std::optional<CBitmap> sDecodeJPEG(const CData& data) {
	SJPEGDecoder decoder;
	std::memset(&decoder, 0, sizeof(decoder));
	decoder.mInfo.err = jpeg_std_error(&decoder.mErrorManager.mManager);
	decoder.mErrorManager.mManager.error_exit = sJPEGErrorExit;

	decoder.mSourceManager.mManager.init_source = sJPEGInitSource;
	decoder.mSourceManager.mManager.fill_input_buffer = sJPEGFillInputBuffer;
	decoder.mSourceManager.mManager.skip_input_data = sJPEGSkipInputData;
	decoder.mSourceManager.mManager.resync_to_restart = jpeg_resync_to_restart;
	decoder.mSourceManager.mManager.term_source = sJPEGTermSource;
	decoder.mSourceManager.mBytes = data.getBytes();
	decoder.mSourceManager.mLength = data.getLength();

	const char* refusal = nullptr;
	if (!sJPEGStart(&decoder, &refusal)) {
		jpeg_destroy_decompress(&decoder.mInfo);
		sLogRefusal("JPEG", (refusal != nullptr) ? refusal : "the decoder reported an error");
		return std::nullopt;
	}

	UInt32 bytesPerRow = decoder.mInfo.output_width * UInt32(decoder.mInfo.output_components);
	CBitmap bitmap(SSize{SInt32(decoder.mInfo.output_width), SInt32(decoder.mInfo.output_height)},
	               CBitmap::PixelFormat::RGB888, UInt16(bytesPerRow));
	decoder.mPixels = bitmap.getPixelData().getMutableBytes();
	decoder.mBytesPerRow = bytesPerRow;
	bool decoded = (decoder.mPixels != nullptr) && sJPEGReadScanlines(&decoder);
	jpeg_destroy_decompress(&decoder.mInfo);
	if (!decoded) {
		sLogRefusal("JPEG", "the decoder reported an error");
		return std::nullopt;
	}

	return bitmap;
}

// MARK: PNG

struct SPNGReadCursor {
	const UInt8* mBytes;
	size_t mRemaining;
};

void sPNGRead(png_structp png, png_bytep buffer, size_t byteCount) {
	auto* cursor = static_cast<SPNGReadCursor*>(png_get_io_ptr(png));
	if (byteCount > cursor->mRemaining)
		png_error(png, "Read beyond the end of the data");
	std::memcpy(buffer, cursor->mBytes, byteCount);
	cursor->mBytes += byteCount;
	cursor->mRemaining -= byteCount;
}

struct SPNGDecoder {
	png_structp mPNG;
	png_infop mInfo;
	SPNGReadCursor mCursor;
	// Filled by the header step.
	png_uint_32 mWidth;
	png_uint_32 mHeight;
	png_byte mChannels;
	png_byte mBitDepth;
	size_t mBytesPerRow;
	const char* mRefusal;
	// Only for the image step.
	png_bytepp mRows;
};

// Up to the decoded row layout. The transformations give 8-bit RGB or RGBA
// rows for every colour type and depth: grey becomes RGB, a palette RGB,
// small depths one byte per sample, 16-bit samples are scaled to 8 bits and
// a transparency chunk becomes alpha.
bool sPNGReadHeader(SPNGDecoder* decoder) {
	if (setjmp(png_jmpbuf(decoder->mPNG)) != 0)
		return false;

	png_set_read_fn(decoder->mPNG, &decoder->mCursor, sPNGRead);
	png_set_user_limits(decoder->mPNG, CImage::kMaxDimension, CImage::kMaxDimension);
	// Every ancillary chunk but the transparency is skipped unread: the pixels
	// need none of them, and libpng would allocate what a text or profile
	// chunk declares before finding that the data are not there.
	png_set_keep_unknown_chunks(decoder->mPNG, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
	png_read_info(decoder->mPNG, decoder->mInfo);

	png_uint_32 width = 0;
	png_uint_32 height = 0;
	int bitDepth = 0;
	int colorType = 0;
	png_get_IHDR(decoder->mPNG, decoder->mInfo, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
	if ((colorType == PNG_COLOR_TYPE_GRAY) || (colorType == PNG_COLOR_TYPE_GRAY_ALPHA))
		png_set_gray_to_rgb(decoder->mPNG);
	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(decoder->mPNG);
	if (bitDepth <= 7)
		png_set_packing(decoder->mPNG);
	if (png_get_valid(decoder->mPNG, decoder->mInfo, PNG_INFO_tRNS) != 0)
		png_set_tRNS_to_alpha(decoder->mPNG);
	if (bitDepth == 16)
		png_set_scale_16(decoder->mPNG);
	png_set_interlace_handling(decoder->mPNG);
	png_read_update_info(decoder->mPNG, decoder->mInfo);

	decoder->mWidth = width;
	decoder->mHeight = height;
	decoder->mChannels = png_get_channels(decoder->mPNG, decoder->mInfo);
	decoder->mBitDepth = png_get_bit_depth(decoder->mPNG, decoder->mInfo);
	decoder->mBytesPerRow = png_get_rowbytes(decoder->mPNG, decoder->mInfo);

	return true;
}

bool sPNGReadImage(SPNGDecoder* decoder) {
	if (setjmp(png_jmpbuf(decoder->mPNG)) != 0)
		return false;

	png_read_image(decoder->mPNG, decoder->mRows);

	return true;
}

std::optional<CBitmap> sDecodePNG(const CData& data) {
	SPNGDecoder decoder;
	std::memset(&decoder, 0, sizeof(decoder));
	decoder.mPNG = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	if (decoder.mPNG == nullptr) {
		sLogRefusal("PNG", "the decoder could not be created");
		return std::nullopt;
	}
	decoder.mInfo = png_create_info_struct(decoder.mPNG);
	if (decoder.mInfo == nullptr) {
		png_destroy_read_struct(&decoder.mPNG, nullptr, nullptr);
		sLogRefusal("PNG", "the decoder could not be created");
		return std::nullopt;
	}
	decoder.mCursor.mBytes = data.getBytes();
	decoder.mCursor.mRemaining = data.getLength();

	const char* refusal = "the decoder reported an error";
	bool decoded = sPNGReadHeader(&decoder);
	if (decoded) {
		// The transformations promise these; a library that did otherwise
		// would give rows the bitmap cannot describe.
		refusal = sCheckSize(decoder.mWidth, decoder.mHeight, decoder.mBytesPerRow);
		if ((refusal == nullptr) &&
		    (((decoder.mChannels != 3) && (decoder.mChannels != 4)) || (decoder.mBitDepth != 8) ||
		     (decoder.mBytesPerRow != size_t(decoder.mWidth) * decoder.mChannels)))
			refusal = "the decoded rows are not 8-bit RGB or RGBA";
		decoded = (refusal == nullptr);
	}

	std::optional<CBitmap> result;
	if (decoded) {
		CBitmap bitmap(SSize{SInt32(decoder.mWidth), SInt32(decoder.mHeight)},
		               (decoder.mChannels == 4) ? CBitmap::PixelFormat::RGBA8888 : CBitmap::PixelFormat::RGB888,
		               UInt16(decoder.mBytesPerRow));
		UInt8* pixels = bitmap.getPixelData().getMutableBytes();
		std::vector<png_bytep> rows(decoder.mHeight);
		for (png_uint_32 row = 0; row < decoder.mHeight; row++)
			rows[row] = pixels + size_t(row) * decoder.mBytesPerRow;
		decoder.mRows = rows.data();
		refusal = "the decoder reported an error";
		if ((pixels != nullptr) && sPNGReadImage(&decoder))
			result = bitmap;
	}
	png_destroy_read_struct(&decoder.mPNG, &decoder.mInfo, nullptr);
	if (!result.has_value())
		sLogRefusal("PNG", refusal);

	return result;
}

} // namespace

// MARK: CImage

CImage::CImage(const CByteParceller& byteParceller, const TOptional<OSType>& imageFormat)
    : mInternals(new CImageInternals(byteParceller, imageFormat)) {}

CImage::CImage(const CImage& other) : mInternals(other.mInternals->addReference()) {}

CImage::~CImage() {
	mInternals->removeReference();
}

CImage& CImage::operator=(const CImage& other) {
	if (this != &other) {
		CImageInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}

	return *this;
}

CBitmap CImage::getBitmap() {
	UInt64 error = 0;
	CData data = mInternals->mByteParceller.readData(error);
	mInternals->mByteParceller.close();
	if (error != 0) {
		sLogDetail(CString("the picture's bytes could not be read: ") + sGetErrorDescription(error));
		return sFallbackBitmap();
	}

	if (!mInternals->mImageFormat.hasValue())
		mInternals->mImageFormat = getImageFormatForData(data);
	if (!mInternals->mImageFormat.hasValue()) {
		sLogDetail(CString("the picture is neither JPEG nor PNG"));
		return sFallbackBitmap();
	}

	bool decoded = false;
	CBitmap bitmap = decodeBitmap(data, mInternals->mImageFormat, decoded);

	return decoded ? bitmap : sFallbackBitmap();
}

CBitmap CImage::getBitmap(const CByteParceller& byteParceller) {
	return CImage(byteParceller).getBitmap();
}

CBitmap CImage::decodeBitmap(const CData& data, const TOptional<OSType>& imageFormat, bool& outDecoded) {
	std::optional<CBitmap> bitmap;
	TOptional<OSType> format = imageFormat.hasValue() ? imageFormat : getImageFormatForData(data);
	if (!format.hasValue())
		sLogDetail(CString("the picture is neither JPEG nor PNG"));
	else
		bitmap = (*format == kFormatJPEG) ? sDecodeJPEG(data) : sDecodePNG(data);
	outDecoded = bitmap.has_value();

	return outDecoded ? *bitmap : sFallbackBitmap();
}

TOptional<OSType> CImage::getImageFormatForData(const CData& data) {
	const UInt8* bytes = data.getBytes();
	if ((data.getLength() >= 10) && (std::memcmp(bytes + 6, "JFIF", 4) == 0))
		return kFormatJPEG;
	if ((data.getLength() >= 4) && (std::memcmp(bytes, "\x89PNG", 4) == 0))
		return kFormatPNG;

	return TOptional<OSType>();
}

TOptional<OSType> CImage::getImageFormatForExtension(const CString& extension) {
	static const char* const kJPEGSuffixes[] = {"jpg", "jpeg", "jpe", "jif", "jfif", "jfi"};

	CString lowercase = extension.getLowercase();
	for (const char* suffix : kJPEGSuffixes)
		if (lowercase.hasSuffix(CString(suffix)))
			return kFormatJPEG;
	if (lowercase.hasSuffix(CString("png")))
		return kFormatPNG;

	return TOptional<OSType>();
}

TOptional<OSType> CImage::getImageFormatForMIMEType(const CString& MIMEType) {
	CString type = MIMEType.getLowercase();
	if (!type.hasPrefix(CString("image/")))
		type = CString("image/") + type;

	constexpr UInt32 kFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;
	if (type.equals(CString("image/jpeg"), kFlags) || type.equals(CString("image/jpg"), kFlags))
		return kFormatJPEG;
	if (type.equals(CString("image/png"), kFlags))
		return kFormatPNG;

	return TOptional<OSType>();
}

CString CImage::getExtensionForImageFormat(OSType imageFormat) {
	if (imageFormat == kFormatPNG)
		return CString(".png");
	if (imageFormat == kFormatJPEG)
		return CString(".jpg");

	return CString::mEmpty;
}

CString CImage::getMIMETypeForImageFormat(OSType imageFormat) {
	if (imageFormat == kFormatPNG)
		return CString("image/png");
	if (imageFormat == kFormatJPEG)
		return CString("image/jpeg");

	return CString::mEmpty;
}
