// The legacy bitmap: its failure paths (sizes, rectangles and points outside,
// resizing, borrowed buffers) and its drawing context in every pixel format.
#include "CBitmap.h"
#include "CBitmapX.h"
#include "CColor.h"
#include "CString.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CBitmapXTests {

namespace {

using PixelFormat = CBitmap::PixelFormat;

void sEnsureApplication() {
	static int sArgc = 1;
	static char sName[] = "CBitmapXTests";
	static char* sArgv[] = {sName, nullptr};
	if (QGuiApplication::instance() != nullptr)
		return;
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	static QGuiApplication* sApplication = new QGuiApplication(sArgc, sArgv);
	(void)sApplication;
}

// Runs the call with a SIGABRT handler that returns, so that a failed
// internal check goes on to its fallback; gives the number of failed checks.
template <typename Call>
int sFailedChecks(Call call) {
	static volatile sig_atomic_t sCount;
	sCount = 0;
	struct sigaction returning = {};
	struct sigaction previous = {};
	returning.sa_handler = [](int) { sCount = sCount + 1; };
	sigemptyset(&returning.sa_mask);
	sigaction(SIGABRT, &returning, &previous);
	call();
	sigaction(SIGABRT, &previous, nullptr);
	return sCount;
}

std::string sFormatName(PixelFormat format) {
	static const char* const kNames[] = {"RGB565", "RGBA4444", "RGBA5551", "RGB888", "RGBA8888", "ARGB8888"};
	return kNames[UInt32(format)];
}

// The bitmap's bytes, row by row, without row padding.
std::vector<UInt8> sBytes(const CBitmapX& bitmap) {
	std::vector<UInt8> bytes;
	const UInt8* pixels = static_cast<const UInt8*>(bitmap.getPixels());
	if (pixels == nullptr)
		return bytes;
	for (SInt32 y = 0; y < bitmap.getSize().mHeight; y++) {
		const UInt8* row = pixels + size_t(y) * bitmap.getBytesPerRow();
		bytes.insert(bytes.end(), row, row + size_t(bitmap.getSize().mWidth) * bitmap.getBytesPerPixel());
	}
	return bytes;
}

std::vector<UInt8> sPixel(const CBitmapX& bitmap, SInt32 x, SInt32 y) {
	const UInt8* pixel = static_cast<const UInt8*>(bitmap.getPixels()) + size_t(y) * bitmap.getBytesPerRow() +
	                     size_t(x) * bitmap.getBytesPerPixel();
	return std::vector<UInt8>(pixel, pixel + bitmap.getBytesPerPixel());
}

// Every byte a different value, so that any change shows.
void sFillWithPattern(CBitmapX& bitmap) {
	UInt8* pixels = static_cast<UInt8*>(bitmap.getPixels());
	for (SInt32 y = 0; y < bitmap.getSize().mHeight; y++)
		for (UInt32 i = 0; i < UInt32(bitmap.getSize().mWidth) * bitmap.getBytesPerPixel(); i++)
			pixels[size_t(y) * bitmap.getBytesPerRow() + i] = UInt8(1 + y * 64 + i);
}

constexpr PixelFormat kAllFormats[] = {PixelFormat::RGB565, PixelFormat::RGBA4444, PixelFormat::RGBA5551,
                                       PixelFormat::RGB888, PixelFormat::RGBA8888, PixelFormat::ARGB8888};

} // namespace

TEST(CBitmapXTests, SizesBelowOneFailTheCheckAndLeaveNoPixels) {
	sEnsureApplication();
	for (SSize size : {SSize{0, 1}, SSize{1, 0}, SSize{-3, 2}, SSize{0, 0}}) {
		SCOPED_TRACE(std::to_string(size.mWidth) + " x " + std::to_string(size.mHeight));
		int checks = sFailedChecks([&] {
			CBitmapX owned(size);
			EXPECT_EQ(owned.getPixels(), nullptr);
			EXPECT_EQ(owned.getSize(), SSize());
			EXPECT_EQ(owned.getCGContext(), nullptr);
			owned.clearPixels();

			UInt8 borrowed[16] = {};
			CBitmapX overBuffer(size, PixelFormat::RGBA8888, borrowed, 8, false);
			EXPECT_EQ(overBuffer.getPixels(), nullptr);
			EXPECT_EQ(overBuffer.getCGContext(), nullptr);
		});
		EXPECT_EQ(checks, 2);
	}

	// The bitmap was given the buffer, so it frees it even though it cannot
	// use it: this used to leak.
	EXPECT_EQ(sFailedChecks([] { CBitmapX bitmap(SSize{0, 2}, PixelFormat::RGBA8888, std::malloc(64), 8, true); }), 1);
	// Rows that do not fit in the row length are a caller's mistake too.
	EXPECT_EQ(sFailedChecks([] {
		          CBitmapX bitmap(SSize{4, 2}, PixelFormat::RGBA8888, std::malloc(64), 12, true);
		          EXPECT_EQ(bitmap.getPixels(), nullptr);
	          }),
	          1);
}

TEST(CBitmapXTests, RectanglesOutsideTheBitmapFailTheCheckAndChangeNothing) {
	struct SCase {
		const char* mName;
		SRect mRect;
		int mChecks;
	};
	// On a bitmap of 4 × 3 pixels.
	static const SCase kCases[] = {
	    {"x below 0", {-1, 0, 1, 1}, 1},          {"x at the width", {4, 0, 0, 1}, 1},
	    {"y below 0", {0, -1, 1, 1}, 1},          {"y at the height", {0, 3, 1, 0}, 1},
	    {"past the right edge", {2, 0, 3, 1}, 1}, {"past the top edge", {0, 1, 1, 3}, 1},
	    {"negative width", {2, 1, -1, 1}, 1},     {"negative height", {2, 1, 1, -1}, 1},
	    {"width 0 inside", {1, 1, 0, 2}, 0},      {"height 0 inside", {1, 1, 2, 0}, 0},
	};
	for (PixelFormat format : {PixelFormat::RGB888, PixelFormat::RGBA8888, PixelFormat::RGB565}) {
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(sFormatName(format) + ", " + testCase.mName);
			CBitmapX bitmap(SSize{4, 3}, format);
			sFillWithPattern(bitmap);
			std::vector<UInt8> before = sBytes(bitmap);
			EXPECT_EQ(sFailedChecks([&] { bitmap.clearPixels(testCase.mRect); }), testCase.mChecks);
			EXPECT_EQ(sFailedChecks([&] { bitmap.setPixels(testCase.mRect, CColor::mBlack); }), testCase.mChecks);
			EXPECT_EQ(sBytes(bitmap), before);
		}
	}

	// The corner rectangles that do fit: clearing counts from the bottom-left
	// corner, filling from the first row in memory.
	CBitmapX bitmap(SSize{4, 3}, PixelFormat::RGB888);
	sFillWithPattern(bitmap);
	std::vector<UInt8> expected = sBytes(bitmap);
	bitmap.clearPixels(SRect{3, 0, 1, 1});
	std::fill_n(expected.begin() + 2 * 12 + 9, 3, 0);
	bitmap.setPixels(SRect{3, 0, 1, 1}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	std::fill_n(expected.begin() + 9, 3, 255);
	EXPECT_EQ(sBytes(bitmap), expected);
}

TEST(CBitmapXTests, SetPixelWritesWhatCBitmapWritesAndOnlyInside) {
	// Components between two steps: CBitmap truncates them; the legacy bitmap
	// used to round them, so the two classes wrote different bytes.
	const CColor colors[] = {
	    CColor(false, 0.5f, 0.25f, 0.75f, 0.5f),
	    CColor(false, 0.999f, 0.01f, 0.6f, 1.0f),
	    CColor(false, 1.0f, 1.0f, 1.0f, 0.0f),
	};
	for (PixelFormat format : kAllFormats)
		for (const CColor& color : colors) {
			SCOPED_TRACE(sFormatName(format) + ", " + std::string(color.getDescription().getCString()));
			CBitmap reference(SSize{3, 2}, format);
			reference.setPixel(SPoint{2, 1}, color);
			CBitmapX bitmap(SSize{3, 2}, format);
			bitmap.setPixel(SPoint{2, 1}, color);
			const CData& referenceData = reference.getPixelData();
			EXPECT_EQ(sBytes(bitmap), std::vector<UInt8>(referenceData.getBytes(),
			                                             referenceData.getBytes() + referenceData.getLength()));
		}

	CBitmapX bitmap(SSize{3, 2}, PixelFormat::RGBA8888);
	sFillWithPattern(bitmap);
	std::vector<UInt8> before = sBytes(bitmap);
	for (SPoint point : {SPoint{-1, 0}, SPoint{3, 0}, SPoint{0, -1}, SPoint{0, 2}}) {
		SCOPED_TRACE(std::to_string(point.mX) + ", " + std::to_string(point.mY));
		EXPECT_EQ(sFailedChecks([&] { bitmap.setPixel(point, CColor::mBlack); }), 1);
	}
	EXPECT_EQ(sBytes(bitmap), before);
}

TEST(CBitmapXTests, SetSizeReplacesTheBufferOnlyWhenTheSizeChanges) {
	sEnsureApplication();
	CBitmapX bitmap(SSize{2, 2});
	sFillWithPattern(bitmap);
	void* pixels = bitmap.getPixels();
	QPainter* context = bitmap.getCGContext();
	ASSERT_NE(context, nullptr);

	// The same size keeps everything.
	std::vector<UInt8> before = sBytes(bitmap);
	bitmap.setSize(SSize{2, 2});
	EXPECT_EQ(bitmap.getPixels(), pixels);
	EXPECT_EQ(sBytes(bitmap), before);
	EXPECT_EQ(bitmap.getCGContext(), context);

	// A size below 1 fails the check and keeps the old buffer.
	EXPECT_EQ(sFailedChecks([&] { bitmap.setSize(SSize{0, 5}); }), 1);
	EXPECT_EQ(bitmap.getSize(), (SSize{2, 2}));
	EXPECT_EQ(sBytes(bitmap), before);

	// A new size: a zero-filled buffer with the default row length, and a
	// context that draws into it.
	bitmap.setSize(SSize{3, 1});
	EXPECT_EQ(bitmap.getSize(), (SSize{3, 1}));
	EXPECT_EQ(bitmap.getBytesPerRow(), 12u);
	EXPECT_EQ(sBytes(bitmap), std::vector<UInt8>(12, 0));
	context = bitmap.getCGContext();
	ASSERT_NE(context, nullptr);
	context->fillRect(QRectF(2, 0, 1, 1), QColor(0, 0, 255));
	EXPECT_EQ(sPixel(bitmap, 2, 0), (std::vector<UInt8>{0, 0, 255, 255}));

	// A borrowed buffer is let go, not freed, and no longer written.
	UInt8 borrowed[2 * 8] = {};
	{
		CBitmapX overBuffer(SSize{2, 2}, PixelFormat::RGBA8888, borrowed, 8, false);
		overBuffer.setSize(SSize{1, 1});
		overBuffer.setPixel(SPoint{0, 0}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
		EXPECT_NE(overBuffer.getPixels(), static_cast<void*>(borrowed));
	}
	EXPECT_EQ(std::vector<UInt8>(std::begin(borrowed), std::end(borrowed)), std::vector<UInt8>(16, 0));
}

TEST(CBitmapXTests, BorrowedBuffersAreUsedWithTheirRowLength) {
	sEnsureApplication();
	// Rows of 3 pixels in 16 bytes: 4 bytes of padding that nothing may touch.
	std::vector<UInt8> buffer(2 * 16, 0xEE);
	{
		CBitmapX bitmap(SSize{3, 2}, PixelFormat::RGBA8888, buffer.data(), 16, false);
		EXPECT_EQ(bitmap.getPixels(), buffer.data());
		EXPECT_EQ(bitmap.getBytesPerRow(), 16u);
		bitmap.clearPixels();
		bitmap.setPixel(SPoint{2, 1}, CColor(false, 1.0f, 0.0f, 0.0f, 1.0f));
		QPainter* context = bitmap.getCGContext();
		ASSERT_NE(context, nullptr);
		// The bottom-left pixel is the first of the second row.
		context->fillRect(QRectF(0, 0, 1, 1), QColor(0, 255, 0));

		// A copy owns its buffer, with the default row length.
		CBitmapX copy(bitmap);
		EXPECT_NE(copy.getPixels(), bitmap.getPixels());
		EXPECT_EQ(copy.getBytesPerRow(), 12u);
		EXPECT_EQ(sBytes(copy), sBytes(bitmap));
	}
	// The bitmap is gone and the buffer is still the caller's.
	EXPECT_EQ(std::vector<UInt8>(buffer.begin() + 16, buffer.begin() + 20), (std::vector<UInt8>{0, 255, 0, 255}));
	EXPECT_EQ(std::vector<UInt8>(buffer.begin() + 24, buffer.begin() + 28), (std::vector<UInt8>{255, 0, 0, 255}));
	for (size_t offset : {12, 13, 14, 15, 28, 29, 30, 31})
		EXPECT_EQ(buffer[offset], 0xEE) << "padding byte " << offset;

	// Row length 0 means the default, as for owned buffers.
	std::vector<UInt8> tight(2 * 6, 0);
	CBitmapX bitmap(SSize{2, 2}, PixelFormat::RGB888, tight.data(), 0, false);
	EXPECT_EQ(bitmap.getBytesPerRow(), 6u);
	bitmap.setPixel(SPoint{1, 1}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(tight[9], 255u);

	// An owned borrowed buffer is freed with the bitmap (the leak checker
	// would report it otherwise).
	CBitmapX owned(SSize{2, 2}, PixelFormat::RGBA8888, std::calloc(4, 4), 8, true);
	owned.setPixel(SPoint{0, 0}, CColor::mBlack);
}

TEST(CBitmapXTests, ContextsOfEveryFormatDrawIntoThePixels) {
	sEnsureApplication();
	struct SCase {
		PixelFormat mFormat;
		// Opaque red as the format holds it when drawn.
		std::vector<UInt8> mRed;
	};
	// The 16-bit formats are drawn in the layout of the format conversions,
	// one value in the machine's byte order.
	auto value16 = [](UInt16 value) {
		UInt8 bytes[2];
		std::memcpy(bytes, &value, 2);
		return std::vector<UInt8>{bytes[0], bytes[1]};
	};
	// ARGB8888 and the 16-bit formats with alpha had no context at all.
	const SCase cases[] = {
	    {PixelFormat::RGB565, value16(0xF800)},    {PixelFormat::RGBA4444, value16(0xF00F)},
	    {PixelFormat::RGBA5551, value16(0xF801)},  {PixelFormat::RGB888, {255, 0, 0}},
	    {PixelFormat::RGBA8888, {255, 0, 0, 255}}, {PixelFormat::ARGB8888, {255, 255, 0, 0}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(sFormatName(testCase.mFormat));
		CBitmapX bitmap(SSize{3, 2}, testCase.mFormat);
		QPainter* context = bitmap.getCGContext();
		ASSERT_NE(context, nullptr);
		// Origin at the bottom-left corner: the first pixel of the last row.
		context->fillRect(QRectF(0, 0, 1, 1), QColor(255, 0, 0));
		EXPECT_EQ(sPixel(bitmap, 0, 1), testCase.mRed);
		std::vector<UInt8> zero(bitmap.getBytesPerPixel(), 0);
		EXPECT_EQ(sPixel(bitmap, 0, 0), zero);
		EXPECT_EQ(sPixel(bitmap, 1, 1), zero);
	}

	// ARGB8888 is premultiplied with alpha first.
	CBitmapX bitmap(SSize{1, 1}, PixelFormat::ARGB8888);
	bitmap.getCGContext()->fillRect(QRectF(0, 0, 1, 1), QColor(255, 0, 0, 128));
	std::vector<UInt8> pixel = sPixel(bitmap, 0, 0);
	EXPECT_EQ(pixel[0], 128u);
	EXPECT_NEAR(pixel[1], 128, 1);
	EXPECT_EQ(pixel[2], 0u);
	EXPECT_EQ(pixel[3], 0u);
}

TEST(CBitmapXTests, DrawingInAConvertedFormatKeepsEveryOtherWrite) {
	sEnsureApplication();
	for (PixelFormat format : {PixelFormat::ARGB8888, PixelFormat::RGBA4444, PixelFormat::RGBA5551}) {
		SCOPED_TRACE(sFormatName(format));
		CBitmapX bitmap(SSize{4, 2}, format);
		sFillWithPattern(bitmap);
		std::vector<UInt8> expected = sBytes(bitmap);
		QPainter* context = bitmap.getCGContext();
		ASSERT_NE(context, nullptr);
		UInt32 bytesPerPixel = bitmap.getBytesPerPixel();
		auto at = [&](SInt32 x, SInt32 y) { return expected.begin() + (y * 4 + x) * bytesPerPixel; };

		// Drawing, then a pixel written by the class, then drawing again with
		// the same context: all three land, and nothing else changes.
		context->fillRect(QRectF(0, 0, 1, 1), QColor(255, 0, 0));
		std::vector<UInt8> red = sPixel(bitmap, 0, 1);
		std::copy(red.begin(), red.end(), at(0, 1));
		bitmap.setPixel(SPoint{3, 0}, CColor::mBlack);
		std::vector<UInt8> black = sPixel(bitmap, 3, 0);
		std::copy(black.begin(), black.end(), at(3, 0));
		context->fillRect(QRectF(1, 0, 1, 1), QColor(255, 0, 0));
		std::copy(red.begin(), red.end(), at(1, 1));
		EXPECT_EQ(sBytes(bitmap), expected);

		// Bytes written straight into the buffer are kept when the context is
		// asked for again.
		UInt8* pixels = static_cast<UInt8*>(bitmap.getPixels());
		std::memset(pixels + 2 * bytesPerPixel, 0x11, bytesPerPixel);
		std::fill_n(at(2, 0), bytesPerPixel, 0x11);
		bitmap.getCGContext()->fillRect(QRectF(2, 0, 1, 1), QColor(255, 0, 0));
		std::copy(red.begin(), red.end(), at(2, 1));
		EXPECT_EQ(sBytes(bitmap), expected);

		// Clearing goes through to the drawing: drawing elsewhere afterwards
		// brings nothing back.
		bitmap.clearPixels(SRect{0, 0, 1, 1});
		std::fill_n(at(0, 1), bytesPerPixel, 0);
		context->fillRect(QRectF(3, 1, 1, 1), QColor(255, 0, 0));
		std::copy(red.begin(), red.end(), at(3, 0));
		EXPECT_EQ(sBytes(bitmap), expected);
	}

	// A borrowed buffer gets the drawing back when the bitmap goes, without
	// its pixels ever being asked for.
	UInt8 borrowed[4] = {};
	{
		CBitmapX bitmap(SSize{1, 1}, PixelFormat::ARGB8888, borrowed, 4, false);
		bitmap.getCGContext()->fillRect(QRectF(0, 0, 1, 1), QColor(0, 0, 255));
	}
	EXPECT_EQ(std::vector<UInt8>(std::begin(borrowed), std::end(borrowed)), (std::vector<UInt8>{255, 0, 0, 255}));
}
} // namespace CBitmapXTests
