#include "CBitmap.h"
#include "CColor.h"
#include "CCoreGraphicsRenderer.h"
#include "SGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CCoreGraphicsRendererTests {

namespace {

using PixelFormat = CBitmap::PixelFormat;

const UInt8* sPixel(const CBitmap& bitmap, SInt32 x, SInt32 y) {
	return bitmap.getPixelData().getBytes() + y * bitmap.getBytesPerRow() + x * bitmap.getBytesPerPixel();
}

// The alpha bytes of an RGBA8888 bitmap, row by row from the top.
std::vector<std::vector<int>> sAlphaRows(const CBitmap& bitmap) {
	std::vector<std::vector<int>> rows;
	for (SInt32 y = 0; y < bitmap.getSize().mHeight; y++) {
		rows.emplace_back();
		for (SInt32 x = 0; x < bitmap.getSize().mWidth; x++)
			rows.back().push_back(sPixel(bitmap, x, y)[3]);
	}
	return rows;
}

double sAlphaSum(const CBitmap& bitmap) {
	double sum = 0.0;
	for (const std::vector<int>& row : sAlphaRows(bitmap))
		for (int alpha : row)
			sum += alpha / 255.0;
	return sum;
}

} // namespace

TEST(CCoreGraphicsRenderer, HorizontalLinesCountRowsFromTheBottom) {
	struct SCase {
		const char* mName;
		double mY;
		double mWidth;
		bool mAntialias;
		// Alpha of the rows 0 to 5 from the top, in columns the line spans.
		std::vector<int> mRows;
	};
	static const SCase kCases[] = {
	    {"on a pixel boundary, aliased", 3.0, 2.0, false, {0, 0, 255, 255, 0, 0}},
	    {"on a pixel boundary, antialiased", 3.0, 2.0, true, {0, 0, 255, 255, 0, 0}},
	    {"through pixel centres, antialiased", 3.5, 1.0, true, {0, 0, 255, 0, 0, 0}},
	    {"between pixel centres, antialiased", 3.0, 1.0, true, {0, 0, 128, 128, 0, 0}},
	    {"a quarter into a pixel, antialiased", 5.25, 0.5, true, {128, 0, 0, 0, 0, 0}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CBitmap bitmap({8, 6}, PixelFormat::RGBA8888);
		CCoreGraphicsRenderer renderer(bitmap);
		renderer.strokeLine({1.0, testCase.mY}, {7.0, testCase.mY}, testCase.mAntialias, testCase.mWidth);
		std::vector<std::vector<int>> rows = sAlphaRows(bitmap);
		for (SInt32 y = 0; y < 6; y++) {
			// Flat ends: columns 0 and 7 stay empty.
			EXPECT_EQ(rows[y][0], 0);
			EXPECT_EQ(rows[y][7], 0);
			for (SInt32 x = 1; x < 7; x++)
				EXPECT_EQ(rows[y][x], testCase.mRows[y]) << x << ", " << y;
		}
	}
}

TEST(CCoreGraphicsRenderer, BlendsThePremultipliedStrokeColour) {
	struct SCase {
		PixelFormat mFormat;
		std::vector<UInt8> mExpected;
	};
	// Half-transparent red over opaque blue (or over nothing).
	const SCase kCases[] = {
	    {PixelFormat::RGBA8888, {128, 0, 128, 255}},
	    {PixelFormat::ARGB8888, {255, 128, 0, 128}},
	    {PixelFormat::RGB888, {128, 0, 128}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(UInt32(testCase.mFormat));
		CBitmap bitmap({4, 4}, testCase.mFormat);
		bitmap.fillPixels({0, 0, 4, 4}, CColor(false, 0.0f, 0.0f, 1.0f, 1.0f));
		CCoreGraphicsRenderer renderer(bitmap);
		renderer.setFillColor(CColor(false, 0.0f, 1.0f, 0.0f, 1.0f));
		renderer.setStrokeColor(CColor(false, 1.0f, 0.0f, 0.0f, 0.5f));
		renderer.strokeLine({0.0, 2.0}, {4.0, 2.0}, true, 2.0);
		EXPECT_EQ(std::vector<UInt8>(sPixel(bitmap, 2, 1), sPixel(bitmap, 2, 1) + bitmap.getBytesPerPixel()),
		          testCase.mExpected);
		// Rows outside the line keep the blue.
		EXPECT_EQ(sPixel(bitmap, 2, 0)[testCase.mFormat == PixelFormat::ARGB8888 ? 3 : 2], 255);
	}

	CBitmap bitmap({2, 2}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer renderer(bitmap);
	// The stroke colour starts as opaque black.
	renderer.strokeLine({0.0, 1.0}, {2.0, 1.0}, false, 2.0);
	EXPECT_EQ(std::vector<UInt8>(sPixel(bitmap, 1, 1), sPixel(bitmap, 1, 1) + 4), (std::vector<UInt8>{0, 0, 0, 255}));
}

TEST(CCoreGraphicsRenderer, AntialiasedCoverageMatchesTheStrokeArea) {
	struct SCase {
		T2DPoint<double> mFrom;
		T2DPoint<double> mTo;
		double mWidth;
	};
	static const SCase kCases[] = {
	    {{2.3, 3.1}, {27.7, 17.4}, 1.0},
	    {{5.0, 25.0}, {20.0, 2.0}, 3.0},
	    {{10.2, 2.0}, {10.9, 28.0}, 1.5},
	};
	for (const SCase& testCase : kCases) {
		CBitmap bitmap({32, 32}, PixelFormat::RGBA8888);
		CCoreGraphicsRenderer renderer(bitmap);
		renderer.strokeLine(testCase.mFrom, testCase.mTo, true, testCase.mWidth);
		double length = std::hypot(testCase.mTo.mX - testCase.mFrom.mX, testCase.mTo.mY - testCase.mFrom.mY);
		EXPECT_NEAR(sAlphaSum(bitmap), length * testCase.mWidth, 0.01 * length * testCase.mWidth);
	}
}

TEST(CCoreGraphicsRenderer, PolylinePiecesAreUnitedNotBlendedTwice) {
	CBitmap bitmap({12, 6}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer renderer(bitmap);
	renderer.setStrokeColor(CColor(false, 0.0f, 0.0f, 0.0f, 0.5f));
	// Out and back along the same row, then a right angle: where the pieces
	// overlap the colour is laid down once.
	const T2DPoint<double> kPoints[] = {{1.0, 3.5}, {10.0, 3.5}, {4.0, 3.5}, {4.0, 0.0}};
	renderer.strokeLines(kPoints, 4, true, 1.0);
	std::vector<std::vector<int>> rows = sAlphaRows(bitmap);
	for (SInt32 x = 1; x < 10; x++)
		EXPECT_EQ(rows[2][x], 128) << x;
	for (SInt32 y = 3; y < 6; y++)
		EXPECT_EQ(rows[y][3], 64) << y;
}

TEST(CCoreGraphicsRenderer, MitreJoinsFillTheOuterCorner) {
	CBitmap bitmap({10, 10}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer renderer(bitmap);
	// Along the bottom, then up: a 4-wide stroke whose corner square (0, 6)
	// to (4, 10) from the top is covered only by the mitre.
	const T2DPoint<double> kPoints[] = {{9.0, 2.0}, {2.0, 2.0}, {2.0, 9.0}};
	renderer.strokeLines(kPoints, 3, false, 4.0);
	std::vector<std::vector<int>> rows = sAlphaRows(bitmap);
	for (SInt32 y = 6; y < 10; y++)
		for (SInt32 x = 0; x < 4; x++)
			EXPECT_EQ(rows[y][x], 255) << x << ", " << y;
	// Beyond the flat ends nothing is drawn.
	EXPECT_EQ(rows[7][9], 0);
	EXPECT_EQ(rows[0][1], 0);
}

TEST(CCoreGraphicsRenderer, SharpTurnsAreBevelledBeyondTheMitreLimit) {
	// A spike whose mitre would reach 16 line widths past the turn: beyond
	// the limit of 10 the corner is cut at the turn point.
	CBitmap bitmap({24, 10}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer renderer(bitmap);
	const T2DPoint<double> kPoints[] = {{2.0, 4.0}, {18.0, 5.0}, {2.0, 6.0}};
	renderer.strokeLines(kPoints, 3, false, 2.0);
	std::vector<std::vector<int>> rows = sAlphaRows(bitmap);
	EXPECT_EQ(rows[5][17], 255);
	for (SInt32 y = 0; y < 10; y++)
		for (SInt32 x = 19; x < 24; x++)
			EXPECT_EQ(rows[y][x], 0) << x << ", " << y;

	// A gentler turn keeps its mitre tip past the turn point.
	CBitmap mitred({24, 10}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer mitreRenderer(mitred);
	const T2DPoint<double> kGentle[] = {{2.0, 1.0}, {12.0, 5.0}, {2.0, 9.0}};
	mitreRenderer.strokeLines(kGentle, 3, false, 4.0);
	// The segments' own corners end before x = 13; the tip is at x = 17.4.
	EXPECT_EQ(sAlphaRows(mitred)[5][14], 255);
	EXPECT_EQ(sAlphaRows(mitred)[5][18], 0);
}

TEST(CCoreGraphicsRenderer, StrokeLinesChecksItsArguments) {
	CBitmap bitmap({4, 4}, PixelFormat::RGBA8888);
	CCoreGraphicsRenderer renderer(bitmap);
	const T2DPoint<double> kPoints[] = {{0.0, 2.0}, {4.0, 2.0}};
	EXPECT_EXIT(renderer.strokeLines(kPoints, 1, true, 1.0), testing::KilledBySignal(SIGABRT), "");

	SInternalCheckCatcher catcher;
	renderer.strokeLines(kPoints, 1, true, 1.0);
	renderer.strokeLines(nullptr, 2, true, 1.0);
	EXPECT_EQ(catcher.getFailureCount(), 2);
	EXPECT_NE(catcher.getErrors().find("'nil!'"), std::string::npos);
	EXPECT_NE(catcher.getErrors().find("strokeLines()"), std::string::npos);
	EXPECT_EQ(sAlphaSum(bitmap), 0.0);

	// Lines entirely outside the bitmap, or of no length, draw nothing.
	renderer.strokeLine({-5.0, -5.0}, {-1.0, -1.0}, true, 1.0);
	renderer.strokeLine({2.0, 2.0}, {2.0, 2.0}, true, 3.0);
	EXPECT_EQ(sAlphaSum(bitmap), 0.0);
}
} // namespace CCoreGraphicsRendererTests
