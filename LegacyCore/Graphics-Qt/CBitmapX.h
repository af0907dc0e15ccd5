// CBitmapX: the legacy core's older bitmap over a pixel buffer that it owns or
// borrows, with a drawing context (a QPainter) over the buffer. Kept beside
// CBitmap; pixel formats and packing are CBitmap's.
//
// RGBA8888, RGB888 and RGB565 are drawn in place. ARGB8888, RGBA4444 and
// RGBA5551, which Qt cannot draw in place, are drawn into a premultiplied
// RGBA copy that every member brings together with the buffer: getPixels and
// the copy constructor see all drawing done before the call, and bytes written
// through getPixels are drawn over after the next call of any member
// (getCGContext included). A pointer kept from getPixels does not see drawing
// done after it was taken until a member is called again.
#pragma once

#include "CBitmap.h"
#include "PlatformDefinitions.h"

class CBitmapXInternals;
class CColor;
class CImageX;
class QPainter;

class CBitmapX {
public:
	// Width and height below 1 fail the internal check and leave the bitmap
	// without pixels. With a buffer: it is used with the given bytes per row
	// (0: width × bytes per pixel; fewer fail the internal check and leave the
	// bitmap without pixels), and freed (with free) at the end when ownsPixels
	// is set, also when the bitmap could not use it. Without one: an owned
	// zero-filled buffer of width × bytes per pixel per row.
	CBitmapX(const SSize& size, CBitmap::PixelFormat pixelFormat = CBitmap::PixelFormat::RGBA8888,
	         void* pixels = nullptr, UInt16 bytesPerRow = 0, bool ownsPixels = false);
	// The image's picture, premultiplied, in an owned RGBA8888 buffer of its
	// size. An image without a format fails the internal check; one whose
	// picture cannot be decoded leaves the bitmap without pixels.
	explicit CBitmapX(const CImageX& image);
	// Same size and format; an owned copy of the other's rows.
	CBitmapX(const CBitmapX& other);
	CBitmapX& operator=(const CBitmapX& other) = delete;
	virtual ~CBitmapX();

	// A new owned zero-filled buffer of the size (unless unchanged); the
	// drawing context is released and a borrowed buffer let go (not freed).
	// A size below 1 fails the internal check and changes nothing.
	virtual void setSize(const SSize& size);

	SSize getSize() const;
	CBitmap::PixelFormat getPixelFormat() const;
	UInt32 getBytesPerRow() const;
	UInt32 getBytesPerPixel() const;
	// Null when the bitmap has no pixels. Holds all drawing done so far.
	void* getPixels() const;

	// The drawing context over the buffer, made on first use and kept until
	// the size changes. Its origin is the bottom-left corner with y upwards.
	// RGBA8888 is drawn premultiplied with alpha last, ARGB8888 premultiplied
	// with alpha first, the 16-bit formats in the layouts of the format
	// conversions. Null for a bitmap without pixels.
	QPainter* getCGContext();

	// All pixels to zero bytes.
	void clearPixels();
	// The rectangle, origin at the bottom-left corner, to zero bytes; one not
	// inside the bitmap fails the internal check.
	void clearPixels(const SRect& rect);
	// One pixel, as CBitmap::setPixel writes it; outside fails the check.
	void setPixel(const SPoint& point, const CColor& color);
	// The rectangle, top-down like pixel coordinates, to the colour (no
	// blending); one not inside the bitmap fails the internal check.
	void setPixels(const SRect& rect, const CColor& color);

private:
	CBitmapXInternals* mInternals;
};
