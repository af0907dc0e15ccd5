#include "CBitmapX.h"

#include "CColor.h"
#include "CErrors.h"
#include "CImageX.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Bytes per pixel of formats 0 to 5.
constexpr UInt32 kBytesPerPixel[] = {2, 2, 2, 3, 4, 4};

UInt32 sBytesPerPixel(CBitmap::PixelFormat format) {
	UInt32 index = UInt32(format);
	return (index < 6) ? kBytesPerPixel[index] : 4;
}

// The bytes of one pixel as CBitmap's setPixel and fillPixels write it: a
// 1 × 1 bitmap keeps the packing (truncation, the 16-bit layouts) defined in
// one place. A format above 5 writes nothing.
void sPixelBytes(CBitmap::PixelFormat format, const CColor& color, UInt8* outPixel) {
	if (UInt32(format) >= std::size(kBytesPerPixel))
		return;

	CBitmap pixel(SSize{1, 1}, format);
	pixel.setPixel(SPoint{0, 0}, color);
	std::memcpy(outPixel, pixel.getPixelData().getBytes(), sBytesPerPixel(format));
}

bool sIsInside(const SRect& rect, const SSize& size) {
	return (rect.mX >= 0) && (rect.mX < size.mWidth) && (rect.mY >= 0) && (rect.mY < size.mHeight) &&
	       (rect.mWidth >= 0) && (rect.mHeight >= 0) && (SInt64(rect.mX) + rect.mWidth <= size.mWidth) &&
	       (SInt64(rect.mY) + rect.mHeight <= size.mHeight);
}

// MARK: Formats drawn through a converted copy

// Qt has no format with the bytes alpha, red, green, blue, nor the 16-bit
// layouts with alpha, so these are drawn into a premultiplied RGBA copy. The
// 16-bit values are those of the format conversions (machine byte order),
// widened and narrowed with their rounding, so that a pixel that is not drawn
// on comes back unchanged.
UInt8 sWiden(UInt32 value, UInt32 maximum) {
	return UInt8((value * 255 + maximum / 2) / maximum);
}

UInt32 sNarrow(UInt32 value, UInt32 maximum) {
	return (value * maximum + 127) / 255;
}

// One pixel of the format to red, green, blue, alpha bytes.
void sUnpack(CBitmap::PixelFormat format, const UInt8* pixel, UInt8* rgba) {
	if (format == CBitmap::PixelFormat::ARGB8888) {
		rgba[0] = pixel[1];
		rgba[1] = pixel[2];
		rgba[2] = pixel[3];
		rgba[3] = pixel[0];
		return;
	}

	UInt16 value = 0;
	std::memcpy(&value, pixel, sizeof(value));
	switch (format) {
	case CBitmap::PixelFormat::RGBA4444:
		rgba[0] = sWiden((value >> 12) & 0x0F, 15);
		rgba[1] = sWiden((value >> 8) & 0x0F, 15);
		rgba[2] = sWiden((value >> 4) & 0x0F, 15);
		rgba[3] = sWiden(value & 0x0F, 15);
		break;
	default:
		rgba[0] = sWiden((value >> 11) & 0x1F, 31);
		rgba[1] = sWiden((value >> 6) & 0x1F, 31);
		rgba[2] = sWiden((value >> 1) & 0x1F, 31);
		rgba[3] = (value & 0x01) ? 255 : 0;
		break;
	}
}

// Red, green, blue, alpha bytes to one pixel of the format.
void sPack(CBitmap::PixelFormat format, const UInt8* rgba, UInt8* pixel) {
	UInt16 value = 0;
	switch (format) {
	case CBitmap::PixelFormat::ARGB8888:
		pixel[0] = rgba[3];
		pixel[1] = rgba[0];
		pixel[2] = rgba[1];
		pixel[3] = rgba[2];
		return;
	case CBitmap::PixelFormat::RGBA4444:
		value = UInt16((sNarrow(rgba[0], 15) << 12) | (sNarrow(rgba[1], 15) << 8) | (sNarrow(rgba[2], 15) << 4) |
		               sNarrow(rgba[3], 15));
		break;
	default:
		value = UInt16((sNarrow(rgba[0], 31) << 11) | (sNarrow(rgba[1], 31) << 6) | (sNarrow(rgba[2], 31) << 1) |
		               (rgba[3] >> 7));
		break;
	}
	std::memcpy(pixel, &value, sizeof(value));
}

} // namespace

class CBitmapXInternals {
public:
	~CBitmapXInternals() { release(); }

	void releaseContext() {
		synchronize();
		mContext.reset();
		mImage.reset();
		mSynchronized.clear();
	}
	void release() {
		releaseContext();
		if (mOwnsPixels)
			std::free(mPixels);
		mPixels = nullptr;
		mOwnsPixels = false;
	}
	// An owned zero-filled buffer of the size with default bytes per row.
	void allocate(const SSize& size) {
		mSize = size;
		mBytesPerRow = UInt32(size.mWidth) * mBytesPerPixel;
		mPixels = std::calloc(size_t(size.mHeight) * mBytesPerRow, 1);
		mOwnsPixels = true;
		if (mPixels == nullptr)
			mSize = SSize();
	}
	UInt8* getRow(SInt32 row) const { return static_cast<UInt8*>(mPixels) + size_t(row) * mBytesPerRow; }
	size_t getRowLength() const { return size_t(mSize.mWidth) * mBytesPerPixel; }

	// For a context that draws into a converted copy: brings the copy and the
	// buffer together, pixel by pixel, against the buffer as it was at the
	// last synchronisation. A pixel drawn since then goes into the buffer; one
	// written into the buffer since then (by this class or through
	// getPixels) goes into the copy; where both changed, the drawing wins.
	void synchronize() {
		if (!mImage || mSynchronized.empty())
			return;
		size_t rowLength = getRowLength();
		for (SInt32 y = 0; y < mSize.mHeight; y++) {
			UInt8* row = getRow(y);
			UInt8* synchronized = mSynchronized.data() + size_t(y) * rowLength;
			uchar* drawn = mImage->scanLine(y);
			for (SInt32 x = 0; x < mSize.mWidth; x++, drawn += 4) {
				size_t offset = size_t(x) * mBytesPerPixel;
				UInt8 packed[4];
				sPack(mPixelFormat, drawn, packed);
				if (std::memcmp(packed, synchronized + offset, mBytesPerPixel) != 0)
					std::memcpy(row + offset, packed, mBytesPerPixel);
				else if (std::memcmp(row + offset, synchronized + offset, mBytesPerPixel) != 0)
					sUnpack(mPixelFormat, row + offset, drawn);
			}
			std::memcpy(synchronized, row, rowLength);
		}
	}

	CBitmap::PixelFormat mPixelFormat = CBitmap::PixelFormat::RGBA8888;
	bool mOwnsPixels = false;
	SSize mSize;
	void* mPixels = nullptr;
	UInt32 mBytesPerPixel = 4;
	UInt32 mBytesPerRow = 0;
	// The context draws into an image, over the buffer or (for the converted
	// formats) over a copy of its own; the painter goes first.
	std::unique_ptr<QImage> mImage;
	std::unique_ptr<QPainter> mContext;
	// The converted formats' buffer bytes as of the last synchronisation,
	// rows without padding; empty otherwise.
	std::vector<UInt8> mSynchronized;
};

CBitmapX::CBitmapX(const SSize& size, CBitmap::PixelFormat pixelFormat, void* pixels, UInt16 bytesPerRow,
                   bool ownsPixels)
    : mInternals(new CBitmapXInternals) {
	mInternals->mPixelFormat = pixelFormat;
	mInternals->mBytesPerPixel = sBytesPerPixel(pixelFormat);
	// A buffer the bitmap was given is freed even when it cannot be used.
	auto refuse = [&]() {
		if ((pixels != nullptr) && ownsPixels)
			std::free(pixels);
	};
	if (AssertFailIf((size.mWidth < 1) || (size.mHeight < 1))) {
		refuse();
		return;
	}
	if (pixels == nullptr) {
		mInternals->allocate(size);
		return;
	}

	UInt32 rowLength = UInt32(size.mWidth) * mInternals->mBytesPerPixel;
	UInt32 rowBytes = (bytesPerRow != 0) ? bytesPerRow : rowLength;
	if (AssertFailIf(rowBytes < rowLength)) {
		refuse();
		return;
	}
	mInternals->mSize = size;
	mInternals->mPixels = pixels;
	mInternals->mBytesPerRow = rowBytes;
	mInternals->mOwnsPixels = ownsPixels;
}

CBitmapX::CBitmapX(const CImageX& image) : mInternals(new CBitmapXInternals) {
	if (AssertFailIf(image.getFormat() == 0))
		return;
	const CBitmap* picture = image.getCGImageRef();
	if (picture == nullptr)
		return;

	// What drawing the picture into a premultiplied RGBA context gives.
	CBitmap source = *picture;
	if ((source.getPixelFormat() != CBitmap::PixelFormat::RGB888) &&
	    (source.getPixelFormat() != CBitmap::PixelFormat::RGBA8888) &&
	    (source.getPixelFormat() != CBitmap::PixelFormat::ARGB8888))
		source = CBitmap(source, CBitmap::PixelFormat::RGBA8888);
	mInternals->allocate(source.getSize());
	const UInt8* bytes = source.getPixelData().getBytes();
	for (SInt32 y = 0; y < mInternals->mSize.mHeight; y++) {
		const UInt8* from = bytes + size_t(y) * source.getBytesPerRow();
		UInt8* to = mInternals->getRow(y);
		for (SInt32 x = 0; x < mInternals->mSize.mWidth; x++, to += 4) {
			UInt32 red = 0, green = 0, blue = 0, alpha = 255;
			switch (source.getPixelFormat()) {
			case CBitmap::PixelFormat::RGB888:
				red = from[0], green = from[1], blue = from[2];
				from += 3;
				break;
			case CBitmap::PixelFormat::ARGB8888:
				alpha = from[0], red = from[1], green = from[2], blue = from[3];
				from += 4;
				break;
			default:
				red = from[0], green = from[1], blue = from[2], alpha = from[3];
				from += 4;
				break;
			}
			to[0] = UInt8((red * alpha + 127) / 255);
			to[1] = UInt8((green * alpha + 127) / 255);
			to[2] = UInt8((blue * alpha + 127) / 255);
			to[3] = UInt8(alpha);
		}
	}
}

CBitmapX::CBitmapX(const CBitmapX& other) : mInternals(new CBitmapXInternals) {
	mInternals->mPixelFormat = other.mInternals->mPixelFormat;
	mInternals->mBytesPerPixel = other.mInternals->mBytesPerPixel;
	if (other.mInternals->mPixels == nullptr)
		return;

	other.mInternals->synchronize();
	mInternals->allocate(other.mInternals->mSize);
	if (mInternals->mPixels == nullptr)
		return;
	// Row by row: the other's rows may be longer than ours.
	for (SInt32 y = 0; y < mInternals->mSize.mHeight; y++)
		std::memcpy(mInternals->getRow(y), other.mInternals->getRow(y), mInternals->getRowLength());
}

CBitmapX::~CBitmapX() {
	delete mInternals;
}

void CBitmapX::setSize(const SSize& size) {
	if (size == mInternals->mSize)
		return;
	if (AssertFailIf((size.mWidth < 1) || (size.mHeight < 1)))
		return;

	mInternals->release();
	mInternals->allocate(size);
}

SSize CBitmapX::getSize() const {
	return mInternals->mSize;
}

CBitmap::PixelFormat CBitmapX::getPixelFormat() const {
	return mInternals->mPixelFormat;
}

UInt32 CBitmapX::getBytesPerRow() const {
	return mInternals->mBytesPerRow;
}

UInt32 CBitmapX::getBytesPerPixel() const {
	return mInternals->mBytesPerPixel;
}

void* CBitmapX::getPixels() const {
	mInternals->synchronize();

	return mInternals->mPixels;
}

QPainter* CBitmapX::getCGContext() {
	if (mInternals->mContext) {
		// Takes in what was written into the buffer directly.
		mInternals->synchronize();
		return mInternals->mContext.get();
	}
	if (mInternals->mPixels == nullptr)
		return nullptr;

	SSize size = mInternals->mSize;
	switch (mInternals->mPixelFormat) {
	case CBitmap::PixelFormat::RGBA8888:
	case CBitmap::PixelFormat::RGB888:
	case CBitmap::PixelFormat::RGB565: {
		QImage::Format format = (mInternals->mPixelFormat == CBitmap::PixelFormat::RGBA8888)
		                            ? QImage::Format_RGBA8888_Premultiplied
		                        : (mInternals->mPixelFormat == CBitmap::PixelFormat::RGB888) ? QImage::Format_RGB888
		                                                                                     : QImage::Format_RGB16;
		mInternals->mImage = std::make_unique<QImage>(static_cast<uchar*>(mInternals->mPixels), size.mWidth,
		                                              size.mHeight, qsizetype(mInternals->mBytesPerRow), format);
		break;
	}
	case CBitmap::PixelFormat::ARGB8888:
	case CBitmap::PixelFormat::RGBA4444:
	case CBitmap::PixelFormat::RGBA5551: {
		auto image = std::make_unique<QImage>(size.mWidth, size.mHeight, QImage::Format_RGBA8888_Premultiplied);
		if (image->isNull())
			return nullptr;
		size_t rowLength = mInternals->getRowLength();
		std::vector<UInt8> synchronized(size_t(size.mHeight) * rowLength);
		for (SInt32 y = 0; y < size.mHeight; y++) {
			const UInt8* row = mInternals->getRow(y);
			uchar* drawn = image->scanLine(y);
			for (SInt32 x = 0; x < size.mWidth; x++, drawn += 4)
				sUnpack(mInternals->mPixelFormat, row + size_t(x) * mInternals->mBytesPerPixel, drawn);
			std::memcpy(synchronized.data() + size_t(y) * rowLength, row, rowLength);
		}
		mInternals->mImage = std::move(image);
		mInternals->mSynchronized = std::move(synchronized);
		break;
	}
	default:
		return nullptr;
	}
	mInternals->mContext = std::make_unique<QPainter>(mInternals->mImage.get());
	// The context's origin is the bottom-left corner.
	mInternals->mContext->translate(0.0, size.mHeight);
	mInternals->mContext->scale(1.0, -1.0);

	return mInternals->mContext.get();
}

void CBitmapX::clearPixels() {
	if (mInternals->mPixels == nullptr)
		return;

	mInternals->synchronize();
	for (SInt32 y = 0; y < mInternals->mSize.mHeight; y++)
		std::memset(mInternals->getRow(y), 0, mInternals->getRowLength());
	mInternals->synchronize();
}

void CBitmapX::clearPixels(const SRect& rect) {
	if (AssertFailIf(!sIsInside(rect, mInternals->mSize)))
		return;
	if ((rect.mHeight <= 0) || (rect.mWidth == 0))
		return;

	mInternals->synchronize();
	SInt32 firstRow = mInternals->mSize.mHeight - rect.mY - rect.mHeight;
	for (SInt32 row = firstRow; row < firstRow + rect.mHeight; row++)
		std::memset(mInternals->getRow(row) + size_t(rect.mX) * mInternals->mBytesPerPixel, 0,
		            size_t(rect.mWidth) * mInternals->mBytesPerPixel);
	mInternals->synchronize();
}

void CBitmapX::setPixel(const SPoint& point, const CColor& color) {
	if (AssertFailIf((point.mX < 0) || (point.mX >= mInternals->mSize.mWidth) || (point.mY < 0) ||
	                 (point.mY >= mInternals->mSize.mHeight)))
		return;

	mInternals->synchronize();
	sPixelBytes(mInternals->mPixelFormat, color,
	            mInternals->getRow(point.mY) + size_t(point.mX) * mInternals->mBytesPerPixel);
	mInternals->synchronize();
}

void CBitmapX::setPixels(const SRect& rect, const CColor& color) {
	if (AssertFailIf(!sIsInside(rect, mInternals->mSize)))
		return;
	if ((rect.mHeight <= 0) || (rect.mWidth == 0))
		return;

	UInt8 pixel[4] = {};
	sPixelBytes(mInternals->mPixelFormat, color, pixel);
	mInternals->synchronize();
	for (SInt32 row = rect.mY; row < rect.mY + rect.mHeight; row++) {
		UInt8* to = mInternals->getRow(row) + size_t(rect.mX) * mInternals->mBytesPerPixel;
		for (SInt32 x = 0; x < rect.mWidth; x++, to += mInternals->mBytesPerPixel)
			std::memcpy(to, pixel, mInternals->mBytesPerPixel);
	}
	mInternals->synchronize();
}
