#include "CBitmapX.h"

#include "CColor.h"
#include "CErrors.h"
#include "CImageX.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Bytes per pixel of formats 0 to 5.
constexpr UInt32 kBytesPerPixel[] = {2, 2, 2, 3, 4, 4};

UInt32 sBytesPerPixel(CBitmap::PixelFormat format) {
	UInt32 index = UInt32(format);
	return (index < 6) ? kBytesPerPixel[index] : 4;
}

UInt32 sComponent(Float32 value, UInt32 maximum) {
	value = std::min(std::max(value, 0.0f), 1.0f);
	return UInt32(std::lround(value * Float32(maximum)));
}

// The packing of CBitmap::setPixel: bytes in order for the 8-bit formats, one
// machine-order value with red in the lowest bits for the 16-bit ones.
void sWritePixel(UInt8* pixel, CBitmap::PixelFormat format, const CColor& color) {
	UInt32 red8 = sComponent(color.getRed(), 255);
	UInt32 green8 = sComponent(color.getGreen(), 255);
	UInt32 blue8 = sComponent(color.getBlue(), 255);
	UInt32 alpha8 = sComponent(color.getAlpha(), 255);
	UInt16 value = 0;
	switch (format) {
	case CBitmap::PixelFormat::RGB565:
		value = UInt16(sComponent(color.getRed(), 31) | (sComponent(color.getGreen(), 63) << 5) |
		               (sComponent(color.getBlue(), 31) << 11));
		break;
	case CBitmap::PixelFormat::RGBA4444:
		value = UInt16(sComponent(color.getRed(), 15) | (sComponent(color.getGreen(), 15) << 4) |
		               (sComponent(color.getBlue(), 15) << 8) | (sComponent(color.getAlpha(), 15) << 12));
		break;
	case CBitmap::PixelFormat::RGBA5551:
		value = UInt16(sComponent(color.getRed(), 31) | (sComponent(color.getGreen(), 31) << 5) |
		               (sComponent(color.getBlue(), 31) << 10) | (sComponent(color.getAlpha(), 1) << 15));
		break;
	case CBitmap::PixelFormat::RGB888:
		pixel[0] = UInt8(red8);
		pixel[1] = UInt8(green8);
		pixel[2] = UInt8(blue8);
		return;
	case CBitmap::PixelFormat::RGBA8888:
		pixel[0] = UInt8(red8);
		pixel[1] = UInt8(green8);
		pixel[2] = UInt8(blue8);
		pixel[3] = UInt8(alpha8);
		return;
	case CBitmap::PixelFormat::ARGB8888:
		pixel[0] = UInt8(alpha8);
		pixel[1] = UInt8(red8);
		pixel[2] = UInt8(green8);
		pixel[3] = UInt8(blue8);
		return;
	}
	std::memcpy(pixel, &value, sizeof(value));
}

bool sIsInside(const SRect& rect, const SSize& size) {
	return (rect.mX >= 0) && (rect.mX < size.mWidth) && (rect.mY >= 0) && (rect.mY < size.mHeight) &&
	       (rect.mWidth >= 0) && (rect.mHeight >= 0) && (SInt64(rect.mX) + rect.mWidth <= size.mWidth) &&
	       (SInt64(rect.mY) + rect.mHeight <= size.mHeight);
}

} // namespace

class CBitmapXInternals {
public:
	~CBitmapXInternals() { release(); }

	void releaseContext() {
		mContext.reset();
		mImage.reset();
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

	CBitmap::PixelFormat mPixelFormat = CBitmap::PixelFormat::RGBA8888;
	bool mOwnsPixels = false;
	SSize mSize;
	void* mPixels = nullptr;
	UInt32 mBytesPerPixel = 4;
	UInt32 mBytesPerRow = 0;
	// The context draws into an image over the buffer; the painter goes first.
	std::unique_ptr<QImage> mImage;
	std::unique_ptr<QPainter> mContext;
};

CBitmapX::CBitmapX(const SSize& size, CBitmap::PixelFormat pixelFormat, void* pixels, UInt16 bytesPerRow,
                   bool ownsPixels)
    : mInternals(new CBitmapXInternals) {
	mInternals->mPixelFormat = pixelFormat;
	mInternals->mBytesPerPixel = sBytesPerPixel(pixelFormat);
	if (AssertFailIf((size.mWidth < 1) || (size.mHeight < 1)))
		return;

	if (pixels != nullptr) {
		mInternals->mSize = size;
		mInternals->mPixels = pixels;
		mInternals->mBytesPerRow = bytesPerRow;
		mInternals->mOwnsPixels = ownsPixels;
	} else
		mInternals->allocate(size);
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

	mInternals->allocate(other.mInternals->mSize);
	if (mInternals->mPixels == nullptr)
		return;
	// Row by row: the other's rows may be longer than ours.
	for (SInt32 y = 0; y < mInternals->mSize.mHeight; y++)
		std::memcpy(mInternals->getRow(y), other.mInternals->getRow(y),
		            std::min(mInternals->mBytesPerRow, other.mInternals->mBytesPerRow));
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
	return mInternals->mPixels;
}

QPainter* CBitmapX::getCGContext() {
	if (mInternals->mContext)
		return mInternals->mContext.get();
	if (mInternals->mPixels == nullptr)
		return nullptr;

	QImage::Format format = QImage::Format_Invalid;
	switch (mInternals->mPixelFormat) {
	case CBitmap::PixelFormat::RGBA8888:
		format = QImage::Format_RGBA8888_Premultiplied;
		break;
	case CBitmap::PixelFormat::RGB888:
		format = QImage::Format_RGB888;
		break;
	case CBitmap::PixelFormat::RGB565:
		format = QImage::Format_RGB16;
		break;
	default:
		return nullptr;
	}
	mInternals->mImage =
	    std::make_unique<QImage>(static_cast<uchar*>(mInternals->mPixels), mInternals->mSize.mWidth,
	                             mInternals->mSize.mHeight, qsizetype(mInternals->mBytesPerRow), format);
	mInternals->mContext = std::make_unique<QPainter>(mInternals->mImage.get());
	// The context's origin is the bottom-left corner.
	mInternals->mContext->translate(0.0, mInternals->mSize.mHeight);
	mInternals->mContext->scale(1.0, -1.0);

	return mInternals->mContext.get();
}

void CBitmapX::clearPixels() {
	if (mInternals->mPixels != nullptr)
		for (SInt32 y = 0; y < mInternals->mSize.mHeight; y++)
			std::memset(mInternals->getRow(y), 0, size_t(mInternals->mSize.mWidth) * mInternals->mBytesPerPixel);
}

void CBitmapX::clearPixels(const SRect& rect) {
	if (AssertFailIf(!sIsInside(rect, mInternals->mSize)))
		return;
	if ((rect.mHeight <= 0) || (rect.mWidth == 0))
		return;

	SInt32 firstRow = mInternals->mSize.mHeight - rect.mY - rect.mHeight;
	for (SInt32 row = firstRow; row < firstRow + rect.mHeight; row++)
		std::memset(mInternals->getRow(row) + size_t(rect.mX) * mInternals->mBytesPerPixel, 0,
		            size_t(rect.mWidth) * mInternals->mBytesPerPixel);
}

void CBitmapX::setPixel(const SPoint& point, const CColor& color) {
	if (AssertFailIf((point.mX < 0) || (point.mX >= mInternals->mSize.mWidth) || (point.mY < 0) ||
	                 (point.mY >= mInternals->mSize.mHeight)))
		return;

	sWritePixel(mInternals->getRow(point.mY) + size_t(point.mX) * mInternals->mBytesPerPixel, mInternals->mPixelFormat,
	            color);
}

void CBitmapX::setPixels(const SRect& rect, const CColor& color) {
	if (AssertFailIf(!sIsInside(rect, mInternals->mSize)))
		return;
	if ((rect.mHeight <= 0) || (rect.mWidth == 0))
		return;

	UInt8 pixel[4] = {};
	sWritePixel(pixel, mInternals->mPixelFormat, color);
	for (SInt32 row = rect.mY; row < rect.mY + rect.mHeight; row++) {
		UInt8* to = mInternals->getRow(row) + size_t(rect.mX) * mInternals->mBytesPerPixel;
		for (SInt32 x = 0; x < rect.mWidth; x++, to += mInternals->mBytesPerPixel)
			std::memcpy(to, pixel, mInternals->mBytesPerPixel);
	}
}
