// CBitmap: an in-memory raster of width × height pixels in one of six pixel
// formats. Rows follow each other in memory, the first row first; pixel (x, y)
// starts at byte y × bytes-per-row + x × bytes-per-pixel. Copies share the
// pixels (copy on write for setPixel; clearing, filling and drawing write
// through to every copy).
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

class CBitmapInternals;
class CColor;

struct SSize {
	SInt32 mWidth = 0;
	SInt32 mHeight = 0;

	bool operator==(const SSize&) const = default;
};

struct SPoint {
	SInt32 mX = 0;
	SInt32 mY = 0;

	bool operator==(const SPoint&) const = default;
};

struct SRect {
	SInt32 mX = 0;
	SInt32 mY = 0;
	SInt32 mWidth = 0;
	SInt32 mHeight = 0;

	bool operator==(const SRect&) const = default;
};

class CBitmap {
public:
	// The layout of one pixel as the format conversions read and write it.
	// The 16-bit formats are one value in the machine's byte order.
	enum class PixelFormat : UInt32 {
		// Red bits 11-15, green 5-10, blue 0-4.
		RGB565 = 0,
		// Red bits 12-15, green 8-11, blue 4-7, alpha 0-3.
		RGBA4444 = 1,
		// Red bits 11-15, green 6-10, blue 1-5, alpha bit 0.
		RGBA5551 = 2,
		// Bytes red, green, blue.
		RGB888 = 3,
		// Bytes red, green, blue, alpha (premultiplied when drawn into).
		RGBA8888 = 4,
		// Bytes alpha, red, green, blue (premultiplied when drawn into).
		ARGB8888 = 5,
	};

	// Bits 0-1: quarter turns clockwise; bit 2: a left-right mirror after the
	// turn.
	enum Transformation : UInt32 {
		kTransformationNone = 0,
		kTransformationRotateClockwise = 1,
		kTransformationRotate180 = 2,
		kTransformationRotateCounterClockwise = 3,
		kTransformationMirrorLeftRight = 4,
		kTransformationTranspose = 5,
		kTransformationMirrorTopBottom = 6,
		kTransformationTransverse = 7,
	};

	// A zero-filled bitmap. Width and height below 1 fail the internal check
	// and are taken as 1; bytesPerRow 0 means bytes per pixel × width. A size
	// whose rows do not fit in bytesPerRow, whose row length exceeds 65535
	// bytes or whose total exceeds 4 GiB is refused: an error entry is logged
	// and the bitmap is empty (size 0 × 0, no pixel data).
	CBitmap(const SSize& size, PixelFormat pixelFormat, UInt16 bytesPerRow = 0);
	// As above, but a non-empty pixelData is shared as the pixels (no copy);
	// it must already have the layout. Data shorter than height × bytes per
	// row is refused like an oversized bitmap.
	CBitmap(const SSize& size, PixelFormat pixelFormat, const CData& pixelData, UInt16 bytesPerRow = 0);
	// Shares the other bitmap's internals.
	CBitmap(const CBitmap& other);
	// A new bitmap of the same size, converted to the format. Only the pairs
	// to and from RGBA8888 that the system uses are provided (RGB565,
	// RGBA4444, RGBA5551 and RGB888 to RGBA8888; RGBA8888 to the three 16-bit
	// formats); any other pair fails the internal check ('Core' '!imp') and
	// gives a zero-filled bitmap.
	CBitmap(const CBitmap& other, PixelFormat pixelFormat);
	// A new bitmap of the same format, turned and/or mirrored; an odd number
	// of quarter turns swaps width and height. A value above 7 copies the
	// pixels unchanged.
	CBitmap(const CBitmap& other, Transformation transformation);
	virtual ~CBitmap();

	CBitmap& operator=(const CBitmap& other);

	SSize getSize() const;
	PixelFormat getPixelFormat() const;
	UInt16 getBytesPerPixel() const;
	UInt16 getBytesPerRow() const;
	// The pixels themselves (not a copy): writing through the mutable form
	// changes every bitmap that shares these internals.
	CData& getPixelData();
	const CData& getPixelData() const;

	// Writes one pixel, after taking a private copy of shared internals. A
	// point outside the bitmap fails the internal check and writes nothing.
	// The 16-bit formats are packed with red in the lowest bits here (RGB565:
	// red 0-4, green 5-10, blue 11-15; RGBA4444: red 0-3 ... alpha 12-15;
	// RGBA5551: red 0-4, green 5-9, blue 10-14, alpha bit 15).
	void setPixel(const SPoint& point, const CColor& color);

	// Sets the rectangle, given with its origin at the bottom-left corner (the
	// drawing coordinates of the renderer), to all zero bytes. A rectangle
	// not inside the bitmap fails the internal check and changes nothing.
	void clearPixels(const SRect& rect);
	// Sets the rectangle, given top-down like pixel coordinates, to the colour
	// (no blending, no premultiplying). A rectangle not inside the bitmap is
	// ignored.
	void fillPixels(const SRect& rect, const CColor& color);
	// The same, under the name the interface's drawing code uses.
	void fillRect(const SRect& rect, const CColor& color) { fillPixels(rect, color); }

private:
	CBitmapInternals* mInternals;
};
