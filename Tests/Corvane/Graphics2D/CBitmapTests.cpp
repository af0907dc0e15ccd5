/*
 * Checks CBitmap: the geometry and zeroed storage of each pixel format, the refusal of sizes its
 * 16-bit row length and 32-bit data length cannot hold, format conversions and their rounding, the
 * eight transformations, how setPixel packs each format, and fill and clear over rectangles. A
 * failed internal check aborts the process unless an SInternalCheckCatcher is alive, so
 * EXPECT_EXIT shows the abort first and a catcher then counts the same failures. The helpers read
 * the pixel bytes straight from the bitmap's data, stepping by its own row length, so padding and
 * byte order are tested as stored.
 */
#include "CBitmap.h"
#include "CColor.h"
#include "SGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CBitmapTests {

namespace {

using PixelFormat = CBitmap::PixelFormat;

// Copies the whole pixel buffer, row padding included, so that entire buffers compare with one
// EXPECT_EQ.
std::vector<UInt8> sBytes(const CBitmap& bitmap) {
	const CData& data = bitmap.getPixelData();
	return std::vector<UInt8>(data.getBytes(), data.getBytes() + data.getLength());
}

// Steps by the bitmap's own row length, so padded rows are skipped over correctly; nothing checks
// bounds. For example, (1, 1) in a 2 × 2 RGBA8888 bitmap lies at 8 + 4 = 12.
const UInt8* sPixel(const CBitmap& bitmap, SInt32 x, SInt32 y) {
	return bitmap.getPixelData().getBytes() + y * bitmap.getBytesPerRow() + x * bitmap.getBytesPerPixel();
}

// memcpy reads the two bytes without an unaligned or type-punned access; the word comes back in
// host byte order, the same order sData16 uses for expectations.
UInt16 sPixel16(const CBitmap& bitmap, SInt32 x, SInt32 y) {
	UInt16 value;
	std::memcpy(&value, sPixel(bitmap, x, y), sizeof(value));
	return value;
}

// Lays out 16-bit words in host byte order, so the expected words of two-byte formats match what
// the bitmap stores.
CData sData16(std::initializer_list<UInt16> values) {
	std::vector<UInt16> words(values);
	return CData(words.data(), UInt32(words.size() * sizeof(UInt16)));
}

} // namespace

// A row length of 0 asks for the default, width × bytes per pixel; a given one is kept. The widest
// case is 16383 × 4 = 65532 bytes, just under the 65535 a UInt16 row length holds.
TEST(CBitmap, GeometryAndZeroedData) {
	struct SCase {
		const char* mName;
		SSize mSize;
		PixelFormat mFormat;
		UInt16 mBytesPerRow;
		UInt16 mExpectedBytesPerPixel;
		UInt16 mExpectedBytesPerRow;
		UInt32 mExpectedLength;
	};
	static const SCase kCases[] = {
	    {"RGB888 default row", {3, 2}, PixelFormat::RGB888, 0, 3, 9, 18},
	    {"RGB888 padded row", {3, 2}, PixelFormat::RGB888, 12, 3, 12, 24},
	    {"RGB565", {5, 1}, PixelFormat::RGB565, 0, 2, 10, 10},
	    {"RGBA4444", {1, 3}, PixelFormat::RGBA4444, 0, 2, 2, 6},
	    {"RGBA5551", {2, 2}, PixelFormat::RGBA5551, 0, 2, 4, 8},
	    {"RGBA8888", {4, 4}, PixelFormat::RGBA8888, 0, 4, 16, 64},
	    {"ARGB8888", {2, 3}, PixelFormat::ARGB8888, 0, 4, 8, 24},
	    {"widest RGBA8888 row", {16383, 1}, PixelFormat::RGBA8888, 0, 4, 65532, 65532},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CBitmap bitmap(testCase.mSize, testCase.mFormat, testCase.mBytesPerRow);
		EXPECT_EQ(bitmap.getSize(), testCase.mSize);
		EXPECT_EQ(bitmap.getPixelFormat(), testCase.mFormat);
		EXPECT_EQ(bitmap.getBytesPerPixel(), testCase.mExpectedBytesPerPixel);
		EXPECT_EQ(bitmap.getBytesPerRow(), testCase.mExpectedBytesPerRow);
		std::vector<UInt8> bytes = sBytes(bitmap);
		EXPECT_EQ(bytes.size(), testCase.mExpectedLength);
		// Every byte starts at zero, padding included: the padded case has 3 zero bytes after each
		// 9-byte row.
		EXPECT_EQ(bytes, std::vector<UInt8>(testCase.mExpectedLength, 0));
	}
}

TEST(CBitmap, GivenPixelDataIsSharedNotCopied) {
	CData data(UInt32(16));
	CBitmap bitmap({2, 2}, PixelFormat::RGBA8888, data);
	// Equal addresses show that the bitmap works on the very bytes it was given.
	EXPECT_EQ(bitmap.getPixelData().getBytes(), data.getBytes());
}

// Sizes whose rows or whole data do not fit the 16-bit row length or the
// 32-bit data length used to give a buffer shorter than the pixels written
// into it; they are now refused with an error entry.
TEST(CBitmap, RefusesSizesItsFieldsCannotHold) {
	struct SCase {
		const char* mName;
		SSize mSize;
		PixelFormat mFormat;
		UInt16 mBytesPerRow;
		UInt32 mGivenDataLength;
	};
	// Traced: 16384 × 4 = 65536 and 21846 × 3 = 65538 exceed 65535; 15 < 4 × 4; 65535 × 65538 =
	// 4295032830 passes 2^32 − 1 although each row of 16000 × 4 = 64000 fits; 31 < 4 × 2 × 4 = 32.
	static const SCase kCases[] = {
	    {"row longer than 65535 bytes", {16384, 1}, PixelFormat::RGBA8888, 0, 0},
	    {"wide RGB888 row", {21846, 2}, PixelFormat::RGB888, 0, 0},
	    {"given row shorter than its pixels", {4, 2}, PixelFormat::RGBA8888, 15, 0},
	    {"more than 4 GiB of pixels", {16000, 65538}, PixelFormat::RGBA8888, 65535, 0},
	    {"given data shorter than the pixels", {4, 2}, PixelFormat::RGBA8888, 0, 31},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		SInternalCheckCatcher catcher;
		// A given length of 0 picks the constructor that makes its own data.
		CBitmap bitmap =
		    (testCase.mGivenDataLength != 0)
		        ? CBitmap(testCase.mSize, testCase.mFormat, CData(testCase.mGivenDataLength), testCase.mBytesPerRow)
		        : CBitmap(testCase.mSize, testCase.mFormat, testCase.mBytesPerRow);
		// A refused bitmap has an empty size and no data; the refusal is logged as an error, not a
		// failed check, so the failure count stays 0.
		EXPECT_EQ(bitmap.getSize(), SSize());
		EXPECT_EQ(bitmap.getPixelData().getLength(), 0u);
		EXPECT_NE(catcher.getErrors().find("creating a bitmap"), std::string::npos) << catcher.getErrors();
		EXPECT_EQ(catcher.getFailureCount(), 0);

		// Whatever is done with the refused bitmap writes nothing.
		bitmap.fillPixels({0, 0, 1, 1}, CColor::mBlack);
		EXPECT_EQ(CBitmap(bitmap, CBitmap::kTransformationRotateClockwise).getSize(), SSize());
		EXPECT_EQ(CBitmap(bitmap, PixelFormat::RGB565).getSize(), SSize());
	}
}

TEST(CBitmap, SizeBelowOneFailsTheCheckAndBecomesOne) {
	// Without a catcher the failed check aborts. Under the catcher width 0 and height −2 count as
	// two failures, each side is raised to 1, and the 1 × 1 RGB888 bitmap holds 3 bytes.
	EXPECT_EXIT(CBitmap({0, 3}, PixelFormat::RGB888), testing::KilledBySignal(SIGABRT), "");

	SInternalCheckCatcher catcher;
	CBitmap bitmap({0, -2}, PixelFormat::RGB888);
	EXPECT_EQ(catcher.getFailureCount(), 2);
	EXPECT_EQ(bitmap.getSize(), (SSize{1, 1}));
	EXPECT_EQ(bitmap.getPixelData().getLength(), 3u);
}

TEST(CBitmap, ProvidedConversions) {
	struct SCase {
		const char* mName;
		PixelFormat mFrom;
		CData mSource;
		PixelFormat mTo;
		CData mExpected;
	};
	const UInt8 kRGBA[] = {255, 128, 0, 200, 17, 34, 51, 127, 0, 0, 0, 0};
	const UInt8 kRGBAWidened[] = {255, 130, 0, 255, 255, 130, 0, 255};
	const UInt8 kRGB[] = {1, 2, 3, 250, 251, 252, 9, 8, 7};
	const UInt8 kRGBAFromRGB[] = {1, 2, 3, 255, 250, 251, 252, 255, 9, 8, 7, 255};
	// Each 4-bit channel widens by × 17: 0x1234 gives 17, 34, 51, 68 and 0xF0F0 gives 255, 0, 255,
	// 0.
	const UInt8 k4444Widened[] = {17, 34, 51, 68, 255, 0, 255, 0, 0, 0, 0, 0};
	// Red 31 widens to 255, blue 1 to (255 + 15) / 31 = 8, alpha bit 1 to 255; the second word has
	// only green set and alpha bit 0.
	const UInt8 k5551Widened[] = {255, 0, 8, 255, 0, 255, 0, 0, 0, 0, 0, 0};
	// Widening rounds as (v × 255 + max / 2) / max: red 1 of 31 gives 270 / 31 = 8, green 1 of 63
	// gives 286 / 63 = 4, green 32 gives 8191 / 63 = 130.
	const UInt8 k565Widened[] = {8, 4, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
	// Narrowing rounds as (v × max + 127) / 255: the second pixel 17, 34, 51 gives (527 + 127) /
	// 255 = 2, (2142 + 127) / 255 = 8 and (1581 + 127) / 255 = 6. In RGBA5551, green 128 gives
	// (3968 + 127) / 255 = 16.
	const SCase kCases[] = {
	    // Red 255 → 31, green (128 × 63 + 127) / 255 = 32, blue 0; alpha dropped.
	    {"RGBA8888 to RGB565", PixelFormat::RGBA8888, CData(kRGBA, sizeof(kRGBA)), PixelFormat::RGB565,
	     sData16({(31 << 11) | (32 << 5), (2 << 11) | (8 << 5) | 6, 0})},
	    {"RGB565 back to RGBA8888", PixelFormat::RGB565, sData16({(31 << 11) | (32 << 5), (31 << 11) | (32 << 5)}),
	     PixelFormat::RGBA8888, CData(kRGBAWidened, sizeof(kRGBAWidened))},
	    {"RGB565 channels widen with rounding", PixelFormat::RGB565, sData16({(1 << 11) | (1 << 5) | 31, 0, 0xFFFF}),
	     PixelFormat::RGBA8888, CData(k565Widened, sizeof(k565Widened))},
	    {"RGBA8888 to RGBA4444", PixelFormat::RGBA8888, CData(kRGBA, sizeof(kRGBA)), PixelFormat::RGBA4444,
	     sData16({(15 << 12) | (8 << 8) | (0 << 4) | 12, (1 << 12) | (2 << 8) | (3 << 4) | 7, 0})},
	    {"RGBA4444 to RGBA8888", PixelFormat::RGBA4444, sData16({0x1234, 0xF0F0, 0}), PixelFormat::RGBA8888,
	     CData(k4444Widened, sizeof(k4444Widened))},
	    // Alpha 200 has its top bit set, alpha 127 not.
	    {"RGBA8888 to RGBA5551", PixelFormat::RGBA8888, CData(kRGBA, sizeof(kRGBA)), PixelFormat::RGBA5551,
	     sData16({(31 << 11) | (16 << 6) | 1, (2 << 11) | (4 << 6) | (6 << 1), 0})},
	    {"RGBA5551 to RGBA8888", PixelFormat::RGBA5551, sData16({(31 << 11) | (1 << 1) | 1, 31 << 6, 0}),
	     PixelFormat::RGBA8888, CData(k5551Widened, sizeof(k5551Widened))},
	    {"RGB888 to RGBA8888", PixelFormat::RGB888, CData(kRGB, sizeof(kRGB)), PixelFormat::RGBA8888,
	     CData(kRGBAFromRGB, sizeof(kRGBAFromRGB))},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The source formats in the table other than RGB888 and RGBA8888 all use two bytes per
		// pixel.
		UInt16 bytesPerPixel = (testCase.mFrom == PixelFormat::RGB888)     ? 3
		                       : (testCase.mFrom == PixelFormat::RGBA8888) ? 4
		                                                                   : 2;
		// Each source is one row whose width follows from the data: 12 bytes of RGBA8888 are 3
		// pixels.
		SInt32 width = SInt32(testCase.mSource.getLength() / bytesPerPixel);
		CBitmap source({width, 1}, testCase.mFrom, testCase.mSource);
		CBitmap converted(source, testCase.mTo);
		EXPECT_EQ(converted.getSize(), source.getSize());
		EXPECT_EQ(converted.getPixelFormat(), testCase.mTo);
		EXPECT_EQ(sBytes(converted),
		          std::vector<UInt8>(testCase.mExpected.getBytes(),
		                             testCase.mExpected.getBytes() + testCase.mExpected.getLength()));
	}
}

TEST(CBitmap, ConversionStepsByEachBitmapsOwnRowLength) {
	// Two rows of one RGB888 pixel, each row padded to 8 bytes.
	const UInt8 kPadded[] = {10, 20, 30, 99, 99, 99, 99, 99, 40, 50, 60, 99, 99, 99, 99, 99};
	// The source reads 3 bytes per 8-byte row, while the converted bitmap gets its own default row
	// of 4 bytes, so the 99 padding never reaches it.
	CBitmap source({1, 2}, PixelFormat::RGB888, CData(kPadded, sizeof(kPadded)), 8);
	CBitmap converted(source, PixelFormat::RGBA8888);
	EXPECT_EQ(converted.getBytesPerRow(), 4);
	EXPECT_EQ(sBytes(converted), (std::vector<UInt8>{10, 20, 30, 255, 40, 50, 60, 255}));
}

TEST(CBitmap, UnprovidedConversionsFailNamingTheMissingRoutine) {
	struct SCase {
		PixelFormat mFrom;
		PixelFormat mTo;
		const char* mFunction;
	};
	// Pairs ending in "CBitmap" fail in the constructor itself: a format to itself, or a pair with
	// no routine at all.
	static const SCase kCases[] = {
	    {PixelFormat::RGB565, PixelFormat::RGB888, "sConvertRGB565ToRGB888"},
	    {PixelFormat::RGB565, PixelFormat::ARGB8888, "sConvertRGB565ToARGB8888"},
	    {PixelFormat::RGBA4444, PixelFormat::ARGB8888, "sConvertRGBA4444ToARGB8888"},
	    {PixelFormat::RGBA5551, PixelFormat::ARGB8888, "sConvertRGBA5551ToARGB8888"},
	    {PixelFormat::RGB888, PixelFormat::RGB565, "sConvertRGB888ToRGB565"},
	    {PixelFormat::RGB888, PixelFormat::RGBA4444, "sConvertRGB888ToRGBA4444"},
	    {PixelFormat::RGB888, PixelFormat::RGBA5551, "sConvertRGB888ToRGBA5551"},
	    {PixelFormat::RGB888, PixelFormat::ARGB8888, "sConvertRGB888ToARGB8888"},
	    {PixelFormat::RGBA8888, PixelFormat::ARGB8888, "sConvertRGBA8888ToARGB8888"},
	    {PixelFormat::ARGB8888, PixelFormat::RGBA4444, "sConvertARGB8888ToRGBA4444"},
	    {PixelFormat::ARGB8888, PixelFormat::RGBA5551, "sConvertARGB8888ToRGBA5551"},
	    {PixelFormat::ARGB8888, PixelFormat::RGBA8888, "sConvertARGB8888ToRGBA8888"},
	    {PixelFormat::RGBA8888, PixelFormat::RGBA8888, "CBitmap"},
	    {PixelFormat::RGB565, PixelFormat::RGBA4444, "CBitmap"},
	    {PixelFormat::ARGB8888, PixelFormat::RGB888, "CBitmap"},
	    {PixelFormat::RGBA8888, PixelFormat::RGB888, "CBitmap"},
	};
	// Without a catcher the missing routine aborts the process.
	EXPECT_EXIT(CBitmap(CBitmap({1, 1}, PixelFormat::RGB888), PixelFormat::ARGB8888), testing::KilledBySignal(SIGABRT),
	            "");
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFunction);
		CBitmap source({2, 2}, testCase.mFrom);
		// The white fill makes an all-zero result show that nothing was converted.
		source.fillPixels({0, 0, 2, 2}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
		SInternalCheckCatcher catcher;
		CBitmap converted(source, testCase.mTo);
		EXPECT_EQ(catcher.getFailureCount(), 1);
		EXPECT_NE(catcher.getErrors().find(std::string("'!imp'")), std::string::npos) << catcher.getErrors();
		EXPECT_NE(catcher.getErrors().find(std::string(" in ") + testCase.mFunction + "()"), std::string::npos)
		    << catcher.getErrors();
		// After the one failed check the converted bitmap keeps zeroed bytes.
		EXPECT_EQ(sBytes(converted), std::vector<UInt8>(sBytes(converted).size(), 0));
	}
}

TEST(CBitmap, RotationAndMirroring) {
	struct SCase {
		CBitmap::Transformation mTransformation;
		SInt32 mExpectedWidth;
		// The destination of source pixel (x, y) of a W × H source.
		SPoint (*mDestination)(SInt32 x, SInt32 y, SInt32 width, SInt32 height);
	};
	// Transformation(8), past the named values, acts as no transformation.
	static const SCase kCases[] = {
	    {CBitmap::kTransformationNone, 4,
	     [](SInt32 x, SInt32 y, SInt32, SInt32) {
		     return SPoint{x, y};
	     }},
	    {CBitmap::kTransformationRotateClockwise, 3,
	     [](SInt32 x, SInt32 y, SInt32, SInt32 h) {
		     return SPoint{h - 1 - y, x};
	     }},
	    {CBitmap::kTransformationRotate180, 4,
	     [](SInt32 x, SInt32 y, SInt32 w, SInt32 h) {
		     return SPoint{w - 1 - x, h - 1 - y};
	     }},
	    {CBitmap::kTransformationRotateCounterClockwise, 3,
	     [](SInt32 x, SInt32 y, SInt32 w, SInt32) {
		     return SPoint{y, w - 1 - x};
	     }},
	    {CBitmap::kTransformationMirrorLeftRight, 4,
	     [](SInt32 x, SInt32 y, SInt32 w, SInt32) {
		     return SPoint{w - 1 - x, y};
	     }},
	    {CBitmap::kTransformationTranspose, 3,
	     [](SInt32 x, SInt32 y, SInt32, SInt32) {
		     return SPoint{y, x};
	     }},
	    {CBitmap::kTransformationMirrorTopBottom, 4,
	     [](SInt32 x, SInt32 y, SInt32, SInt32 h) {
		     return SPoint{x, h - 1 - y};
	     }},
	    {CBitmap::kTransformationTransverse, 3,
	     [](SInt32 x, SInt32 y, SInt32 w, SInt32 h) {
		     return SPoint{h - 1 - y, w - 1 - x};
	     }},
	    {CBitmap::Transformation(8), 4,
	     [](SInt32 x, SInt32 y, SInt32, SInt32) {
		     return SPoint{x, y};
	     }},
	};
	// 4 × 3 source pixels, each naming its own (x, y); RGB888 rows padded to
	// 16 bytes so that source and destination row lengths differ.
	for (PixelFormat format : {PixelFormat::RGB888, PixelFormat::RGBA8888, PixelFormat::RGB565}) {
		// Rows of 16 bytes pad RGB888 (12 used) and RGB565 (8 used), while RGBA8888 uses all 16.
		CBitmap source({4, 3}, format, 16);
		for (SInt32 y = 0; y < 3; y++)
			for (SInt32 x = 0; x < 4; x++)
				source.setPixel({x, y}, CColor(false, (x + 0.5f) / 31.0f, (y + 0.5f) / 31.0f, 0.5f, 1.0f));
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(testing::Message()
			             << "format " << UInt32(format) << ", transformation " << UInt32(testCase.mTransformation));
			CBitmap turned(source, testCase.mTransformation);
			// Turned or not, the 12 pixels keep their count, so height is 12 / width: 4 × 3 or 3 ×
			// 4.
			EXPECT_EQ(turned.getSize(), (SSize{testCase.mExpectedWidth, 12 / testCase.mExpectedWidth}));
			EXPECT_EQ(turned.getPixelFormat(), format);
			// The turned bitmap gets unpadded rows, whatever the source's row length.
			EXPECT_EQ(turned.getBytesPerRow(), turned.getSize().mWidth * turned.getBytesPerPixel());
			for (SInt32 y = 0; y < 3; y++)
				for (SInt32 x = 0; x < 4; x++) {
					// For example, clockwise sends (0, 0) of the 4 × 3 source to (3 − 1 − 0, 0) =
					// (2, 0).
					SPoint to = testCase.mDestination(x, y, 4, 3);
					EXPECT_EQ(
					    std::memcmp(sPixel(turned, to.mX, to.mY), sPixel(source, x, y), source.getBytesPerPixel()), 0)
					    << "source pixel " << x << ", " << y;
				}
		}
	}

	// The worked example: 4 × 2 turned a quarter clockwise is 2 × 4, and
	// pixel (3, 0) lands at (1, 3).
	CBitmap source({4, 2}, PixelFormat::RGBA8888);
	source.setPixel({3, 0}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	CBitmap turned(source, CBitmap::kTransformationRotateClockwise);
	EXPECT_EQ(turned.getSize(), (SSize{2, 4}));
	EXPECT_EQ(sPixel(turned, 1, 3)[0], 255);
}

TEST(CBitmap, SetPixelPacksEachFormat) {
	struct SCase {
		PixelFormat mFormat;
		std::vector<UInt8> mExpected;
	};
	// Red 1, green 0.5, blue 0.25, alpha 1: truncated, not rounded.
	auto word = [](UInt16 value) {
		UInt8 bytes[2];
		std::memcpy(bytes, &value, 2);
		return std::vector<UInt8>{bytes[0], bytes[1]};
	};
	// RGB565 packs red in bits 0–4, green in 5–10, blue in 11–15: 0.5 × 63 = 31.5 → 31 and 0.25 ×
	// 31 = 7.75 → 7. RGBA4444 puts red in the lowest nibble: 7.5 → 7 and 3.75 → 3. The 8-bit forms
	// give 127.5 → 127 and 63.75 → 63, and ARGB8888 puts alpha first.
	const SCase kCases[] = {
	    {PixelFormat::RGB565, word(UInt16(31 | (31 << 5) | (7 << 11)))},
	    {PixelFormat::RGBA4444, word(UInt16(15 | (7 << 4) | (3 << 8) | (15 << 12)))},
	    {PixelFormat::RGBA5551, word(UInt16(31 | (15 << 5) | (7 << 10) | (1 << 15)))},
	    {PixelFormat::RGB888, {255, 127, 63}},
	    {PixelFormat::RGBA8888, {255, 127, 63, 255}},
	    {PixelFormat::ARGB8888, {255, 255, 127, 63}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(UInt32(testCase.mFormat));
		CBitmap bitmap({2, 2}, testCase.mFormat);
		bitmap.setPixel({1, 1}, CColor(false, 1.0f, 0.5f, 0.25f, 1.0f));
		std::vector<UInt8> bytes = sBytes(bitmap);
		// Pixel (1, 1) starts one row and one pixel in: 8 + 4 = 12 for RGBA8888.
		UInt32 offset = bitmap.getBytesPerRow() + bitmap.getBytesPerPixel();
		EXPECT_EQ(std::vector<UInt8>(bytes.begin() + offset, bytes.begin() + offset + bitmap.getBytesPerPixel()),
		          testCase.mExpected);
		// Nothing else was written.
		std::fill(bytes.begin() + offset, bytes.begin() + offset + bitmap.getBytesPerPixel(), 0);
		EXPECT_EQ(bytes, std::vector<UInt8>(bytes.size(), 0));
	}

	// The 1-bit alpha is set only for alpha 1; channels above 1 keep to their
	// own bits.
	CBitmap bitmap({1, 1}, PixelFormat::RGBA5551);
	bitmap.setPixel({0, 0}, CColor(false, 0.0f, 0.0f, 0.0f, 0.99f));
	EXPECT_EQ(sPixel16(bitmap, 0, 0), 0);
	bitmap.setPixel({0, 0}, CColor(false, 2.0f, 0.0f, 0.0f, 0.0f));
	// Red 2.0 gives 2 × 31 = 62, and only its five bits are kept: 62 & 31 = 30. Alpha 0 leaves bit
	// 15 clear.
	EXPECT_EQ(sPixel16(bitmap, 0, 0), (62 & 31));
}

TEST(CBitmap, SetPixelOutsideFailsTheCheckAndWritesNothing) {
	CBitmap bitmap({2, 2}, PixelFormat::RGBA8888);
	// Without a catcher, an x equal to the width aborts.
	EXPECT_EXIT(bitmap.setPixel({2, 0}, CColor::mBlack), testing::KilledBySignal(SIGABRT), "");

	SInternalCheckCatcher catcher;
	for (SPoint point : {SPoint{-1, 0}, SPoint{0, -1}, SPoint{2, 1}, SPoint{1, 2}})
		bitmap.setPixel(point, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	// Each of the four points outside the 2 × 2 bitmap is one failed check, and none of them
	// writes.
	EXPECT_EQ(catcher.getFailureCount(), 4);
	EXPECT_EQ(sBytes(bitmap), std::vector<UInt8>(16, 0));
}

TEST(CBitmap, SetPixelWritesOnlyItsOwnCopyButFillWritesThrough) {
	CBitmap original({2, 1}, PixelFormat::RGBA8888);
	CBitmap copy(original);
	// setPixel gives the copy bytes of its own, so the original stays zero.
	copy.setPixel({0, 0}, CColor(false, 1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_EQ(sBytes(original), std::vector<UInt8>(8, 0));
	EXPECT_EQ(sBytes(copy), (std::vector<UInt8>{255, 255, 255, 255, 0, 0, 0, 0}));

	// The sharer is copied from the original, which still shares its data, so fill and clear write
	// into the original's bytes.
	CBitmap sharer(original);
	sharer.fillPixels({1, 0, 1, 1}, CColor(false, 0.0f, 1.0f, 0.0f, 1.0f));
	EXPECT_EQ(sBytes(original), (std::vector<UInt8>{0, 0, 0, 0, 0, 255, 0, 255}));
	sharer.clearPixels({1, 0, 1, 1});
	EXPECT_EQ(sBytes(original), std::vector<UInt8>(8, 0));
	// The detached copy kept its own bytes throughout.
	EXPECT_EQ(sBytes(copy), (std::vector<UInt8>{255, 255, 255, 255, 0, 0, 0, 0}));
}

TEST(CBitmap, ClearCountsRowsFromTheBottomAndFillFromTheTop) {
	const CColor white(false, 1.0f, 1.0f, 1.0f, 1.0f);
	auto rowIsSet = [](const CBitmap& bitmap, SInt32 y) {
		bool set = true;
		for (SInt32 x = 0; x < 2; x++)
			set = set && (sPixel(bitmap, x, y)[0] == 255);
		return set;
	};

	CBitmap cleared({2, 4}, PixelFormat::RGBA8888);
	cleared.fillPixels({0, 0, 2, 4}, white);
	// Clear counts y from the bottom, so (0, 0, 2, 1) on 4 rows clears stored row 3, and its alpha
	// becomes 0 as well.
	cleared.clearPixels({0, 0, 2, 1});
	for (SInt32 y = 0; y < 4; y++)
		EXPECT_EQ(rowIsSet(cleared, y), y != 3) << "row " << y;
	EXPECT_EQ(sPixel(cleared, 0, 3)[3], 0);

	CBitmap filled({2, 4}, PixelFormat::RGBA8888);
	// Fill counts y from the top, so the same rectangle sets stored row 0.
	filled.fillPixels({0, 0, 2, 1}, white);
	for (SInt32 y = 0; y < 4; y++)
		EXPECT_EQ(rowIsSet(filled, y), y == 0) << "row " << y;
	// fillRect is the same fill.
	CBitmap filledRect({2, 4}, PixelFormat::RGBA8888);
	filledRect.fillRect({0, 0, 2, 1}, white);
	for (SInt32 y = 0; y < 4; y++)
		EXPECT_EQ(rowIsSet(filledRect, y), y == 0) << "row " << y;

	// A rectangle in the middle: clear (1, 1, 1, 2) on 4 rows clears rows 1
	// and 2 counted from the top, column 1 only.
	cleared.fillPixels({0, 0, 2, 4}, white);
	// From the bottom, y 1 with height 2 on 4 rows covers rows 4 − 1 − 2 = 1 through 2, the same
	// rows as counted from the top.
	cleared.clearPixels({1, 1, 1, 2});
	for (SInt32 y = 0; y < 4; y++) {
		EXPECT_EQ(sPixel(cleared, 0, y)[0], 255);
		EXPECT_EQ(sPixel(cleared, 1, y)[0], ((y == 1) || (y == 2)) ? 0 : 255) << "row " << y;
	}
}

TEST(CBitmap, FillWritesTheColourBytesOfEachFormat) {
	struct SCase {
		PixelFormat mFormat;
		std::vector<UInt8> mPixel;
	};
	// Alpha 0.5 is stored as 127; ARGB8888 puts it first, and RGB888 drops it.
	const SCase kCases[] = {
	    {PixelFormat::RGBA8888, {255, 127, 63, 127}},
	    {PixelFormat::ARGB8888, {127, 255, 127, 63}},
	    {PixelFormat::RGB888, {255, 127, 63}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(UInt32(testCase.mFormat));
		// Padded rows: the fill must step by the row length.
		CBitmap bitmap({3, 3}, testCase.mFormat, 20);
		bitmap.fillPixels({1, 1, 2, 2}, CColor(false, 1.0f, 0.5f, 0.25f, 0.5f));
		for (SInt32 y = 0; y < 3; y++)
			for (SInt32 x = 0; x < 3; x++) {
				std::vector<UInt8> pixel(sPixel(bitmap, x, y), sPixel(bitmap, x, y) + bitmap.getBytesPerPixel());
				// The rectangle (1, 1, 2, 2) covers x and y from 1 to 2, the bottom-right 2 × 2 of
				// the 3 × 3 bitmap.
				bool inside = (x >= 1) && (y >= 1);
				EXPECT_EQ(pixel, inside ? testCase.mPixel : std::vector<UInt8>(pixel.size(), 0)) << x << ", " << y;
			}
		// The padding stays untouched.
		for (SInt32 y = 0; y < 3; y++)
			for (SInt32 i = 3 * bitmap.getBytesPerPixel(); i < 20; i++)
				EXPECT_EQ(bitmap.getPixelData().getBytes()[y * 20 + i], 0);
	}
}

TEST(CBitmap, RectanglesNotInsideTheBitmap) {
	struct SCase {
		const char* mName;
		SRect mRect;
		bool mIsEmpty;
	};
	// Fill skips any of these rectangles without a check or an error. Clear fails one check for a
	// non-empty rectangle that leaves the bitmap and none for an empty one, and it never writes.
	static const SCase kCases[] = {
	    {"width 0", {0, 0, 0, 2}, true},
	    {"height 0", {1, 1, 2, 0}, true},
	    {"past the right edge", {2, 0, 3, 1}, false},
	    {"past the bottom edge", {0, 3, 1, 2}, false},
	    {"x outside", {4, 0, 0, 1}, false},
	    {"y negative", {0, -1, 1, 1}, false},
	    {"negative width", {2, 0, -1, 1}, false},
	    {"negative height", {0, 2, 1, -1}, false},
	};
	const CColor white(false, 1.0f, 1.0f, 1.0f, 1.0f);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CBitmap bitmap({4, 4}, PixelFormat::RGBA8888);
		SInternalCheckCatcher catcher;
		bitmap.fillPixels(testCase.mRect, white);
		EXPECT_EQ(sBytes(bitmap), std::vector<UInt8>(64, 0));
		EXPECT_EQ(catcher.getFailureCount(), 0);
		EXPECT_EQ(catcher.getErrors(), "");

		bitmap.fillPixels({0, 0, 4, 4}, white);
		bitmap.clearPixels(testCase.mRect);
		EXPECT_EQ(sBytes(bitmap), std::vector<UInt8>(64, 255));
		EXPECT_EQ(catcher.getFailureCount(), testCase.mIsEmpty ? 0 : 1);
	}
	CBitmap bitmap({4, 4}, PixelFormat::RGBA8888);
	// Without a catcher, clearing past the right edge aborts.
	EXPECT_EXIT(bitmap.clearPixels({3, 0, 2, 1}), testing::KilledBySignal(SIGABRT), "");
}
} // namespace CBitmapTests
