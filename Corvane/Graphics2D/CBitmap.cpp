/*
 * Keeps bitmap pixels in reference-counted internals that copies share, and converts, turns and
 * writes those pixels. Every bitmap gets its internals from make, which checks the size and row
 * length and substitutes an empty 0 × 0 bitmap when they cannot be held. The converting and
 * transforming constructors build a fresh bitmap through make, then fill it from the source.
 * Format conversion goes through a table indexed by source and destination format. setPixel takes
 * writable internals first, while clearPixels and fillPixels write into the shared bytes directly.
 */
#include "CBitmap.h"

#include "CColor.h"
#include "CErrors.h"
#include "CString.h"
#include "TReferenceCountable.h"

#include <cstring>

namespace {

constexpr UInt32 kPixelFormatCount = 6;
// Indexed by the PixelFormat value and must stay in the enum's order: index 3, RGB888, gives 3
// bytes.
constexpr UInt16 kBytesPerPixel[kPixelFormatCount] = {2, 2, 2, 3, 4, 4};
// The row length must fit the UInt16 bytes per row kept in the internals.
constexpr UInt64 kMaxBytesPerRow = 0xFFFF;
// The total must fit the UInt32 length passed to CData when zero-filled pixels are allocated.
constexpr UInt64 kMaxPixelDataLength = 0xFFFFFFFF;

UInt32 sFormatIndex(CBitmap::PixelFormat pixelFormat) {
	return UInt32(pixelFormat);
}

UInt16 sBytesPerPixel(CBitmap::PixelFormat pixelFormat) {
	// Only a programming error gives another format; 4 keeps the arithmetic
	// valid while setPixel writes nothing for it.
	if (AssertFailIf(sFormatIndex(pixelFormat) >= kPixelFormatCount))
		return 4;

	return kBytesPerPixel[sFormatIndex(pixelFormat)];
}

CString sFormatName(CBitmap::PixelFormat pixelFormat) {
	static const char* const kNames[kPixelFormatCount] = {"RGB565", "RGBA4444", "RGBA5551",
	                                                      "RGB888", "RGBA8888", "ARGB8888"};

	// An unknown format is named by its number, so the error message still shows which value was
	// given.
	return (sFormatIndex(pixelFormat) < kPixelFormatCount) ? CString(kNames[sFormatIndex(pixelFormat)])
	                                                       : CString(UInt32(pixelFormat));
}

// memcpy reads the two bytes at any alignment, in the machine's order, which is how the 16-bit
// formats are stored.
UInt16 sReadUInt16(const UInt8* bytes) {
	UInt16 value;
	std::memcpy(&value, bytes, sizeof(value));

	return value;
}

void sWriteUInt16(UInt8* bytes, UInt16 value) {
	std::memcpy(bytes, &value, sizeof(value));
}

// n-bit channel value to 8 bits, rounded: (v × 255 + m / 2) / m with m = 2^n − 1.
UInt8 sWiden(UInt32 value, UInt32 max) {
	// Example: a 5-bit 16 gives (16 × 255 + 15) / 31 = 4095 / 31 = 132, and the maximum, 31, gives
	// 255.
	return UInt8((value * 255 + max / 2) / max);
}

// 8-bit channel value to n bits, rounded.
UInt32 sNarrow(UInt32 value, UInt32 max) {
	// Example: 200 narrowed to 5 bits gives (200 × 31 + 127) / 255 = 6327 / 255 = 24.
	return (value * max + 127) / 255;
}

using SConvertRowProc = void (*)(const UInt8* source, UInt8* destination, SInt32 width);

void sConvertRGB565ToRGBA8888(const UInt8* source, UInt8* destination, SInt32 width) {
	// Reads two source bytes and writes four destination bytes per pixel, so the destination row
	// must hold width × 4 bytes.
	for (SInt32 x = 0; x < width; x++, source += 2, destination += 4) {
		UInt16 value = sReadUInt16(source);
		destination[0] = sWiden((value >> 11) & 0x1F, 31);
		destination[1] = sWiden((value >> 5) & 0x3F, 63);
		destination[2] = sWiden(value & 0x1F, 31);
		destination[3] = 255;
	}
}

void sConvertRGBA4444ToRGBA8888(const UInt8* source, UInt8* destination, SInt32 width) {
	for (SInt32 x = 0; x < width; x++, source += 2, destination += 4) {
		UInt16 value = sReadUInt16(source);
		destination[0] = sWiden((value >> 12) & 0x0F, 15);
		destination[1] = sWiden((value >> 8) & 0x0F, 15);
		destination[2] = sWiden((value >> 4) & 0x0F, 15);
		destination[3] = sWiden(value & 0x0F, 15);
	}
}

void sConvertRGBA5551ToRGBA8888(const UInt8* source, UInt8* destination, SInt32 width) {
	for (SInt32 x = 0; x < width; x++, source += 2, destination += 4) {
		UInt16 value = sReadUInt16(source);
		destination[0] = sWiden((value >> 11) & 0x1F, 31);
		destination[1] = sWiden((value >> 6) & 0x1F, 31);
		destination[2] = sWiden((value >> 1) & 0x1F, 31);
		// The single alpha bit becomes either fully opaque or fully transparent.
		destination[3] = (value & 0x01) ? 255 : 0;
	}
}

void sConvertRGB888ToRGBA8888(const UInt8* source, UInt8* destination, SInt32 width) {
	for (SInt32 x = 0; x < width; x++, source += 3, destination += 4) {
		destination[0] = source[0];
		destination[1] = source[1];
		destination[2] = source[2];
		destination[3] = 255;
	}
}

void sConvertRGBA8888ToRGB565(const UInt8* source, UInt8* destination, SInt32 width) {
	for (SInt32 x = 0; x < width; x++, source += 4, destination += 2)
		sWriteUInt16(destination,
		             UInt16((sNarrow(source[0], 31) << 11) | (sNarrow(source[1], 63) << 5) | sNarrow(source[2], 31)));
}

void sConvertRGBA8888ToRGBA4444(const UInt8* source, UInt8* destination, SInt32 width) {
	for (SInt32 x = 0; x < width; x++, source += 4, destination += 2)
		sWriteUInt16(destination, UInt16((sNarrow(source[0], 15) << 12) | (sNarrow(source[1], 15) << 8) |
		                                 (sNarrow(source[2], 15) << 4) | sNarrow(source[3], 15)));
}

void sConvertRGBA8888ToRGBA5551(const UInt8* source, UInt8* destination, SInt32 width) {
	// Alpha keeps only its top bit, so 128 and above becomes opaque and anything lower becomes
	// transparent.
	for (SInt32 x = 0; x < width; x++, source += 4, destination += 2)
		sWriteUInt16(destination, UInt16((sNarrow(source[0], 31) << 11) | (sNarrow(source[1], 31) << 6) |
		                                 (sNarrow(source[2], 31) << 1) | (source[3] >> 7)));
}

struct SConversion {
	// Null where no routine exists; the converting constructor then reports mName instead of
	// converting.
	SConvertRowProc mProc;
	// The routine the internal check names when mProc is missing.
	const char* mName;
};

// [source][destination]. The system asks only for the pairs with a proc.
const SConversion kConversions[kPixelFormatCount][kPixelFormatCount] = {
    // From RGB565.
    {{nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "sConvertRGB565ToRGB888"},
     {sConvertRGB565ToRGBA8888, nullptr},
     {nullptr, "sConvertRGB565ToARGB8888"}},
    // From RGBA4444.
    {{nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {sConvertRGBA4444ToRGBA8888, nullptr},
     {nullptr, "sConvertRGBA4444ToARGB8888"}},
    // From RGBA5551.
    {{nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {sConvertRGBA5551ToRGBA8888, nullptr},
     {nullptr, "sConvertRGBA5551ToARGB8888"}},
    // From RGB888.
    {{nullptr, "sConvertRGB888ToRGB565"},
     {nullptr, "sConvertRGB888ToRGBA4444"},
     {nullptr, "sConvertRGB888ToRGBA5551"},
     {nullptr, "CBitmap"},
     {sConvertRGB888ToRGBA8888, nullptr},
     {nullptr, "sConvertRGB888ToARGB8888"}},
    // From RGBA8888.
    {{sConvertRGBA8888ToRGB565, nullptr},
     {sConvertRGBA8888ToRGBA4444, nullptr},
     {sConvertRGBA8888ToRGBA5551, nullptr},
     {nullptr, "CBitmap"},
     {nullptr, "CBitmap"},
     {nullptr, "sConvertRGBA8888ToARGB8888"}},
    // From ARGB8888.
    {{nullptr, "CBitmap"},
     {nullptr, "sConvertARGB8888ToRGBA4444"},
     {nullptr, "sConvertARGB8888ToRGBA5551"},
     {nullptr, "CBitmap"},
     {nullptr, "sConvertARGB8888ToRGBA8888"},
     {nullptr, "CBitmap"}},
};

// Channel values as setPixel writes them: scaled in double precision and
// truncated toward zero.
UInt32 sScaled(Float32 component, UInt32 max) {
	// Example: 0.5 at a maximum of 31 gives 15.5, which is truncated to 15.
	Float64 value = Float64(component) * Float64(max);
	// Out of any channel's range (or NaN): converting would be undefined.
	if (!((value > -2147483648.0) && (value < 2147483648.0)))
		return 0;

	return UInt32(SInt64(value));
}

// One pixel as setPixel and fillPixels write it; a format above 5 writes
// nothing.
void sWritePixel(UInt8* pixel, CBitmap::PixelFormat pixelFormat, const CColor& color) {
	// Each case writes only its own format's 2, 3 or 4 bytes, so a four-byte buffer can hold any
	// of them.
	switch (pixelFormat) {
	case CBitmap::PixelFormat::RGB565: {
		UInt16 value = UInt16(sScaled(color.getRed(), 31) & 0x1F) |
		               UInt16((sScaled(color.getGreen(), 63) & 0x3F) << 5) |
		               UInt16((sScaled(color.getBlue(), 31) & 0x1F) << 11);
		sWriteUInt16(pixel, value);
		break;
	}
	case CBitmap::PixelFormat::RGBA4444: {
		UInt16 value =
		    UInt16(sScaled(color.getRed(), 15) & 0x0F) | UInt16((sScaled(color.getGreen(), 15) & 0x0F) << 4) |
		    UInt16((sScaled(color.getBlue(), 15) & 0x0F) << 8) | UInt16((sScaled(color.getAlpha(), 15) & 0x0F) << 12);
		sWriteUInt16(pixel, value);
		break;
	}
	case CBitmap::PixelFormat::RGBA5551: {
		UInt16 value =
		    UInt16(sScaled(color.getRed(), 31) & 0x1F) | UInt16((sScaled(color.getGreen(), 31) & 0x1F) << 5) |
		    UInt16((sScaled(color.getBlue(), 31) & 0x1F) << 10) | UInt16((sScaled(color.getAlpha(), 1) & 0x01) << 15);
		sWriteUInt16(pixel, value);
		break;
	}
	case CBitmap::PixelFormat::RGB888:
		pixel[0] = UInt8(sScaled(color.getRed(), 255));
		pixel[1] = UInt8(sScaled(color.getGreen(), 255));
		pixel[2] = UInt8(sScaled(color.getBlue(), 255));
		break;
	case CBitmap::PixelFormat::RGBA8888:
		pixel[0] = UInt8(sScaled(color.getRed(), 255));
		pixel[1] = UInt8(sScaled(color.getGreen(), 255));
		pixel[2] = UInt8(sScaled(color.getBlue(), 255));
		pixel[3] = UInt8(sScaled(color.getAlpha(), 255));
		break;
	case CBitmap::PixelFormat::ARGB8888:
		pixel[0] = UInt8(sScaled(color.getAlpha(), 255));
		pixel[1] = UInt8(sScaled(color.getRed(), 255));
		pixel[2] = UInt8(sScaled(color.getGreen(), 255));
		pixel[3] = UInt8(sScaled(color.getBlue(), 255));
		break;
	}
}

} // namespace

// Shared by reference count: copying a CBitmap raises the count, and destroying one lowers it.
class CBitmapInternals : public TCopyOnWriteReferenceCountable<CBitmapInternals> {
public:
	CBitmapInternals(CBitmap::PixelFormat pixelFormat, const SSize& size, const CData& pixelData, UInt16 bytesPerPixel,
	                 UInt16 bytesPerRow)
	    : mPixelFormat(pixelFormat), mSize(size), mPixelData(pixelData), mBytesPerPixel(bytesPerPixel),
	      mBytesPerRow(bytesPerRow) {}
	CBitmapInternals(const CBitmapInternals& other) = default;

	// The internals of a new bitmap; pixelData empty for zero-filled pixels.
	static CBitmapInternals* make(SSize size, CBitmap::PixelFormat pixelFormat, const CData& pixelData,
	                              UInt16 bytesPerRow);

	CBitmap::PixelFormat mPixelFormat = CBitmap::PixelFormat::RGBA8888;
	SSize mSize;
	CData mPixelData;
	UInt16 mBytesPerPixel = 0;
	// 0 for a refused bitmap.
	UInt16 mBytesPerRow = 0;
};

CBitmapInternals* CBitmapInternals::make(SSize size, CBitmap::PixelFormat pixelFormat, const CData& pixelData,
                                         UInt16 bytesPerRow) {
	// A non-positive side is set to 1 after the check reports it, so a 0 × 0 request gives a 1 × 1
	// bitmap rather than a refused one.
	if (AssertFailIf(size.mWidth < 1))
		size.mWidth = 1;
	if (AssertFailIf(size.mHeight < 1))
		size.mHeight = 1;
	UInt16 bytesPerPixel = sBytesPerPixel(pixelFormat);

	// Rows longer than the 16-bit row length or pixel data beyond the 32-bit
	// data length would make every write past the end of the buffer, so such
	// a size gives an empty bitmap instead.
	UInt64 rowLength = UInt64(bytesPerPixel) * UInt64(size.mWidth);
	// Example: RGB888 at width 100 gives a row length of 300. With bytesPerRow 0 the stride is
	// 300, and a height of 50 needs 15000 bytes. With bytesPerRow 256, the 300-byte row does not
	// fit and the size is refused.
	UInt64 stride = (bytesPerRow != 0) ? bytesPerRow : rowLength;
	UInt64 length = stride * UInt64(size.mHeight);
	CString problem;
	if (rowLength > kMaxBytesPerRow)
		problem = CString("row length of ") + CString(rowLength) + CString(" bytes exceeds 65535");
	else if (rowLength > stride)
		problem = CString("row length of ") + CString(rowLength) + CString(" bytes exceeds the bytes per row ") +
		          CString(UInt32(stride));
	else if (length > kMaxPixelDataLength)
		problem = CString("pixel data of ") + CString(length) + CString(" bytes exceeds 4294967295");
	else if ((pixelData.getLength() != 0) && (pixelData.getLength() < length))
		problem = CString("pixel data of ") + CString(pixelData.getLength()) +
		          CString(" bytes is shorter than the bytes needed, ") + CString(length);
	// The checks run in order, so only the first problem found is reported.
	if (problem.getLength() != 0) {
		CReportErrorMessage(CString("Bitmap of ") + CString(size.mWidth) + CString(" x ") + CString(size.mHeight) +
		                        CString(" pixels in ") + sFormatName(pixelFormat) + CString(": ") + problem,
		                    CString("creating a bitmap"));
		// The refused bitmap keeps its format and bytes per pixel but has size 0 × 0, no data and
		// bytes per row 0. The other constructors recognise it by its width of 0.
		return new CBitmapInternals(pixelFormat, SSize(), CData(), bytesPerPixel, 0);
	}

	// Supplied data longer than needed is taken whole; only its first height × stride bytes are
	// ever addressed.
	return new CBitmapInternals(pixelFormat, size, (pixelData.getLength() != 0) ? pixelData : CData(UInt32(length)),
	                            bytesPerPixel, UInt16(stride));
}

CBitmap::CBitmap(const SSize& size, PixelFormat pixelFormat, UInt16 bytesPerRow)
    : mInternals(CBitmapInternals::make(size, pixelFormat, CData(), bytesPerRow)) {}

CBitmap::CBitmap(const SSize& size, PixelFormat pixelFormat, const CData& pixelData, UInt16 bytesPerRow)
    : mInternals(CBitmapInternals::make(size, pixelFormat, pixelData, bytesPerRow)) {}

// Only raises the reference count; the pixels are not copied.
CBitmap::CBitmap(const CBitmap& other) : mInternals(other.mInternals->addReference()) {}

CBitmap::CBitmap(const CBitmap& other, PixelFormat pixelFormat) {
	const CBitmapInternals& source = *other.mInternals;
	if (source.mSize.mWidth == 0) {
		// A refused bitmap converts to another empty one.
		mInternals = new CBitmapInternals(pixelFormat, SSize(), CData(), sBytesPerPixel(pixelFormat), 0);
		return;
	}
	// The destination always gets a tight stride, whatever the source's stride. make can still
	// refuse it: RGB565 at width 20000 has 40000-byte rows, but RGBA8888 needs 80000, which is
	// over 65535, so the result is empty.
	mInternals = CBitmapInternals::make(source.mSize, pixelFormat, CData(), 0);
	if (mInternals->mSize.mWidth == 0)
		return;

	UInt32 sourceIndex = sFormatIndex(source.mPixelFormat);
	UInt32 destinationIndex = sFormatIndex(pixelFormat);
	// With a valid enum this is never taken; if it is, the zero-filled bitmap is kept.
	if ((sourceIndex >= kPixelFormatCount) || (destinationIndex >= kPixelFormatCount))
		return;
	const SConversion& conversion = kConversions[sourceIndex][destinationIndex];
	if (conversion.mProc == nullptr) {
		// The table entry's name is passed where a routine name goes, and the zero-filled bitmap
		// is kept.
		sAssertionFailed(kUnimplementedError, __FILE__, conversion.mName, __LINE__);
		return;
	}

	const UInt8* sourceRow = source.mPixelData.getBytes();
	UInt8* destinationRow = mInternals->mPixelData.getMutableBytes();
	// Each side advances by its own bytes per row, so a source with padded rows converts into a
	// tight destination.
	for (SInt32 y = 0; y < source.mSize.mHeight;
	     y++, sourceRow += source.mBytesPerRow, destinationRow += mInternals->mBytesPerRow)
		conversion.mProc(sourceRow, destinationRow, source.mSize.mWidth);
}

CBitmap::CBitmap(const CBitmap& other, Transformation transformation) {
	const CBitmapInternals& source = *other.mInternals;
	SInt32 width = source.mSize.mWidth;
	SInt32 height = source.mSize.mHeight;
	if (width == 0) {
		mInternals = new CBitmapInternals(source.mPixelFormat, SSize(), CData(), source.mBytesPerPixel, 0);
		return;
	}
	// Reset before swapsSides is derived, so a value such as 9, whose bit 0 is set, does not swap
	// the sides.
	if (UInt32(transformation) > 7)
		transformation = kTransformationNone;
	bool swapsSides = (UInt32(transformation) & 1) != 0;
	// Example: a 2 × 3 source turned one quarter clockwise gives a 3 × 2 bitmap.
	SSize size = swapsSides ? SSize{height, width} : SSize{width, height};
	mInternals = CBitmapInternals::make(size, source.mPixelFormat, CData(), 0);
	if (mInternals->mSize.mWidth == 0)
		return;

	UInt16 bytesPerPixel = source.mBytesPerPixel;
	const UInt8* sourceBytes = source.mPixelData.getBytes();
	UInt8* destinationBytes = mInternals->mPixelData.getMutableBytes();
	UInt32 destinationBytesPerRow = mInternals->mBytesPerRow;
	for (SInt32 y = 0; y < height; y++) {
		const UInt8* sourcePixel = sourceBytes + UInt64(y) * source.mBytesPerRow;
		for (SInt32 x = 0; x < width; x++, sourcePixel += bytesPerPixel) {
			SInt32 dx = x;
			SInt32 dy = y;
			switch (transformation) {
			case kTransformationNone:
				break;
			case kTransformationRotateClockwise:
				// Example with width 2 and height 3: source (0, 0) goes to (2, 0), so the top-left
				// pixel becomes the top-right one.
				dx = height - 1 - y, dy = x;
				break;
			case kTransformationRotate180:
				dx = width - 1 - x, dy = height - 1 - y;
				break;
			case kTransformationRotateCounterClockwise:
				dx = y, dy = width - 1 - x;
				break;
			case kTransformationMirrorLeftRight:
				dx = width - 1 - x;
				break;
			case kTransformationTranspose:
				// Swaps x and y, so (1, 2) goes to (2, 1).
				dx = y, dy = x;
				break;
			case kTransformationMirrorTopBottom:
				dy = height - 1 - y;
				break;
			case kTransformationTransverse:
				dx = height - 1 - y, dy = width - 1 - x;
				break;
			}
			// Destination offsets use the new bytes per row, which differs from the source's when
			// the sides are swapped.
			std::memcpy(destinationBytes + UInt64(dy) * destinationBytesPerRow + UInt64(dx) * bytesPerPixel,
			            sourcePixel, bytesPerPixel);
		}
	}
}

CBitmap::~CBitmap() {
	mInternals->removeReference();
}

CBitmap& CBitmap::operator=(const CBitmap& other) {
	// Assigning a bitmap that already shares these internals leaves the reference count unchanged.
	if (mInternals != other.mInternals) {
		CBitmapInternals* previous = mInternals;
		mInternals = other.mInternals->addReference();
		previous->removeReference();
	}

	return *this;
}

SSize CBitmap::getSize() const {
	return mInternals->mSize;
}
CBitmap::PixelFormat CBitmap::getPixelFormat() const {
	return mInternals->mPixelFormat;
}
UInt16 CBitmap::getBytesPerPixel() const {
	return mInternals->mBytesPerPixel;
}
UInt16 CBitmap::getBytesPerRow() const {
	return mInternals->mBytesPerRow;
}
CData& CBitmap::getPixelData() {
	return mInternals->mPixelData;
}
const CData& CBitmap::getPixelData() const {
	return mInternals->mPixelData;
}

void CBitmap::setPixel(const SPoint& point, const CColor& color) {
	// Checked against top-down pixel coordinates, unlike the bottom-up rectangle of clearPixels.
	if (AssertFailIf((point.mX < 0) || (point.mX >= mInternals->mSize.mWidth) || (point.mY < 0) ||
	                 (point.mY >= mInternals->mSize.mHeight)))
		return;
	if (sFormatIndex(mInternals->mPixelFormat) >= kPixelFormatCount)
		return;

	// Assigned back because the internals that prepareForWrite returns may be a different object
	// from the one held before; the write goes only into what it returns.
	mInternals = mInternals->prepareForWrite();
	// The offset is built in 64 bits, so y × bytes per row cannot overflow 32 bits.
	sWritePixel(mInternals->mPixelData.getMutableBytes() + UInt64(point.mY) * mInternals->mBytesPerRow +
	                UInt64(point.mX) * mInternals->mBytesPerPixel,
	            mInternals->mPixelFormat, color);
}

namespace {

// Whether the rectangle lies inside a bitmap of the size; an empty rectangle
// at a valid origin does.
bool sIsInside(const SRect& rect, const SSize& size) {
	// Example: in a bitmap 12 wide, a rectangle at mX 10 with width 5 ends at 15, so it is
	// outside. The sums are taken in 64 bits so that a huge width cannot wrap around and look
	// inside. An empty rectangle at mX 12 is also outside, because its origin must itself be a
	// pixel.
	return (rect.mX >= 0) && (rect.mX < size.mWidth) && (rect.mY >= 0) && (rect.mY < size.mHeight) &&
	       (rect.mWidth >= 0) && (rect.mHeight >= 0) && (SInt64(rect.mX) + rect.mWidth <= size.mWidth) &&
	       (SInt64(rect.mY) + rect.mHeight <= size.mHeight);
}

} // namespace

void CBitmap::clearPixels(const SRect& rect) {
	if (AssertFailIf(!sIsInside(rect, mInternals->mSize)))
		return;
	// An empty rectangle passes the check but has nothing to clear.
	if ((rect.mWidth == 0) || (rect.mHeight == 0))
		return;

	// The rectangle's origin is the bottom-left corner: its rows, counted from
	// the last row in memory upwards, are rect.mY to rect.mY + height − 1.
	UInt8* bytes = mInternals->mPixelData.getMutableBytes();
	// Written without taking writable internals, so every bitmap sharing them sees the change.
	// Example: with height 10, rect.mY 2 and height 3 give firstRow 10 − 2 − 3 = 5, so memory rows
	// 5, 6 and 7 are cleared.
	SInt32 firstRow = mInternals->mSize.mHeight - rect.mY - rect.mHeight;
	for (SInt32 row = firstRow; row < firstRow + rect.mHeight; row++)
		std::memset(bytes + UInt64(row) * mInternals->mBytesPerRow + UInt64(rect.mX) * mInternals->mBytesPerPixel, 0,
		            UInt64(rect.mWidth) * mInternals->mBytesPerPixel);
}

void CBitmap::fillPixels(const SRect& rect, const CColor& color) {
	// Unlike clearPixels, a rectangle outside the bitmap is ignored without failing the internal
	// check.
	if (!sIsInside(rect, mInternals->mSize) || (rect.mWidth == 0) || (rect.mHeight == 0))
		return;
	if (sFormatIndex(mInternals->mPixelFormat) >= kPixelFormatCount)
		return;

	// Four bytes hold the largest pixel. The colour is encoded once here and then copied to every
	// position.
	UInt8 pixel[4] = {};
	sWritePixel(pixel, mInternals->mPixelFormat, color);
	UInt32 bytesPerPixel = mInternals->mBytesPerPixel;
	UInt8* bytes = mInternals->mPixelData.getMutableBytes();
	// Rows run from rect.mY downward in memory, with no flip.
	for (SInt32 row = rect.mY; row < rect.mY + rect.mHeight; row++) {
		UInt8* destination =
		    bytes + UInt64(row) * mInternals->mBytesPerRow + UInt64(rect.mX) * mInternals->mBytesPerPixel;
		for (SInt32 x = 0; x < rect.mWidth; x++, destination += bytesPerPixel)
			std::memcpy(destination, pixel, bytesPerPixel);
	}
}
