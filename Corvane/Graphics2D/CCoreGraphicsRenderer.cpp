/*
 * Draws polylines straight into a bitmap's pixel bytes. The public renderer forwards each call to
 * an internals object, which keeps the bitmap's byte pointer, size, row stride and pixel format
 * from construction, plus colours clamped when set. For each stroke it converts the points to
 * device coordinates and builds one convex polygon per segment and per join. It then marks a
 * 64-sample coverage mask for each pixel in the clipped bounding box, taking the union over all
 * polygons, and blends the stroke colour by the fraction of samples set.
 */
#include "CCoreGraphicsRenderer.h"

#include "CBitmap.h"
#include "CColor.h"
#include "CErrors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// Antialiased coverage is sampled on an 8 × 8 grid per pixel, one bit per
// sample, so that overlapping pieces of one stroke (segments and joins) are
// united before blending instead of darkening where they meet.
constexpr SInt32 kSamplesPerSide = 8;
// A join is bevelled once its mitre length over the line width exceeds this, that is when cos(turn
// / 2) < 0.1, a turn of more than about 168.5 degrees.
constexpr double kMiterLimit = 10.0;

// The defaults are opaque black, which is the colour both stroke and fill hold until set.
struct SColorComponents {
	double mRed = 0.0;
	double mGreen = 0.0;
	double mBlue = 0.0;
	double mAlpha = 1.0;
};

// A NaN component becomes 0; others are clamped, so red 1.5 gives 1.0 and alpha −0.2 gives 0.
SColorComponents sComponents(const CColor& color) {
	// The drawing model clamps colour components to 0 to 1.
	auto clamp = [](Float32 value) { return std::isnan(value) ? 0.0 : std::clamp(double(value), 0.0, 1.0); };

	return {clamp(color.getRed()), clamp(color.getGreen()), clamp(color.getBlue()), clamp(color.getAlpha())};
}

// A convex polygon of up to four corners in device coordinates (x to the
// right, y down, pixel (i, j) covering [i, i + 1] × [j, j + 1]), with its edges
// as normalised half-planes: a·x + b·y + c ≥ 0 inside.
struct SConvexPolygon {
	// The number of edges in use, 3 or 4; only the first mCount entries of mA, mB and mC are read.
	SInt32 mCount = 0;
	double mA[4] = {};
	double mB[4] = {};
	double mC[4] = {};
	double mMinX = 0.0;
	double mMinY = 0.0;
	double mMaxX = 0.0;
	double mMaxY = 0.0;

	// False for a degenerate polygon (no area).
	bool set(const double (*corners)[2], SInt32 count) {
		// The shoelace sum, twice the signed area; its sign orients every edge normal inward. For
		// the square (0,0), (1,0), (1,1), (0,1) the sum is 2, and its first edge gives a = 0, b =
		// 1, c = 0, so y ≥ 0 is inside.
		double area = 0.0;
		for (SInt32 i = 0; i < count; i++) {
			const double* p = corners[i];
			const double* q = corners[(i + 1) % count];
			area += p[0] * q[1] - q[0] * p[1];
		}
		// Written as a negated comparison so that a NaN area is rejected too.
		if (!(std::fabs(area) > 1e-12))
			return false;

		double orientation = (area > 0.0) ? 1.0 : -1.0;
		mCount = count;
		mMinX = mMaxX = corners[0][0];
		mMinY = mMaxY = corners[0][1];
		for (SInt32 i = 0; i < count; i++) {
			const double* p = corners[i];
			const double* q = corners[(i + 1) % count];
			double a = -(q[1] - p[1]) * orientation;
			double b = (q[0] - p[0]) * orientation;
			double length = std::hypot(a, b);
			// 0·x + 0·y + 1 ≥ 0 holds everywhere, so this edge never excludes a point.
			if (length == 0.0) {
				// Two equal corners: an edge that bounds nothing.
				mA[i] = 0.0, mB[i] = 0.0, mC[i] = 1.0;
			} else {
				mA[i] = a / length;
				mB[i] = b / length;
				mC[i] = -(mA[i] * p[0] + mB[i] * p[1]);
			}
			mMinX = std::min(mMinX, p[0]);
			mMaxX = std::max(mMaxX, p[0]);
			mMinY = std::min(mMinY, p[1]);
			mMaxY = std::max(mMaxY, p[1]);
		}
		return true;
	}

	// Points exactly on an edge count as inside.
	bool contains(double x, double y) const {
		for (SInt32 i = 0; i < mCount; i++)
			if (mA[i] * x + mB[i] * y + mC[i] < 0.0)
				return false;
		return true;
	}
};

struct SPoint2 {
	double mX;
	double mY;
};

} // namespace

class CCoreGraphicsRendererInternals {
public:
	explicit CCoreGraphicsRendererInternals(CBitmap& bitmap)
	    : mBytes(bitmap.getPixelData().getMutableBytes()), mSize(bitmap.getSize()),
	      mBytesPerRow(bitmap.getBytesPerRow()), mPixelFormat(bitmap.getPixelFormat()) {}

	// Draws the polyline through the points, given in drawing coordinates.
	void stroke(const T2DPoint<double>* points, UInt32 count, bool antialias, double lineWidth);

	UInt8* mBytes = nullptr;
	SSize mSize;
	UInt32 mBytesPerRow = 0;
	CBitmap::PixelFormat mPixelFormat = CBitmap::PixelFormat::RGBA8888;
	SColorComponents mFillColor;
	SColorComponents mStrokeColor;

private:
	void addPolygon(const double (*corners)[2], SInt32 count);
	void addSegment(const SPoint2& point1, const SPoint2& point2, double halfWidth);
	void addJoin(const SPoint2& point, const SPoint2& direction1, const SPoint2& direction2, double halfWidth);
	void blend(SInt32 x, SInt32 y, double coverage);

	// Rebuilt by each stroke; mCoverage holds one 64-bit mask per pixel of that stroke's clipped
	// bounding box.
	std::vector<SConvexPolygon> mPolygons;
	std::vector<UInt64> mCoverage;
	bool mAntialias = true;
};

void CCoreGraphicsRendererInternals::addPolygon(const double (*corners)[2], SInt32 count) {
	SConvexPolygon polygon;
	if (polygon.set(corners, count))
		mPolygons.push_back(polygon);
}

// Builds the segment's rectangle, offset by halfWidth on both sides, with no caps. For (0,0) to
// (10,0) and halfWidth 2 the offset is (0, 2), giving corners (0,2), (10,2), (10,−2), (0,−2).
void CCoreGraphicsRendererInternals::addSegment(const SPoint2& point1, const SPoint2& point2, double halfWidth) {
	double dx = point2.mX - point1.mX;
	double dy = point2.mY - point1.mY;
	double length = std::hypot(dx, dy);
	// Flat ends: a segment of no length draws nothing.
	if (!(length > 0.0))
		return;

	double nx = -dy / length * halfWidth;
	double ny = dx / length * halfWidth;
	double corners[4][2] = {{point1.mX + nx, point1.mY + ny},
	                        {point2.mX + nx, point2.mY + ny},
	                        {point2.mX - nx, point2.mY - ny},
	                        {point1.mX - nx, point1.mY - ny}};
	addPolygon(corners, 4);
}

// The directions must be unit vectors. The join fills the wedge on the outer side between the two
// segment rectangles, so that the outline stays continuous at the corner.
void CCoreGraphicsRendererInternals::addJoin(const SPoint2& point, const SPoint2& direction1, const SPoint2& direction2,
                                             double halfWidth) {
	double cross = direction1.mX * direction2.mY - direction1.mY * direction2.mX;
	double dot = direction1.mX * direction2.mX + direction1.mY * direction2.mY;
	if (std::fabs(cross) < 1e-12)
		// Straight on, or straight back (whose mitre is infinitely long and
		// whose bevel has no area).
		return;

	// The join fills the outer side of the turn.
	double side = (cross > 0.0) ? -1.0 : 1.0;
	SPoint2 normal1{-direction1.mY, direction1.mX};
	SPoint2 normal2{-direction2.mY, direction2.mX};
	double outer1[2] = {point.mX + side * halfWidth * normal1.mX, point.mY + side * halfWidth * normal1.mY};
	double outer2[2] = {point.mX + side * halfWidth * normal2.mX, point.mY + side * halfWidth * normal2.mY};
	// Mitre length over line width is 1 / cos(turn / 2).
	double halfTurnCosine = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
	// The mitre tip lies at point + side·halfWidth·(n1 + n2) / (1 + dot). For a right angle dot is
	// 0, so the tip is halfWidth·√2 from the point, a ratio of √2, and a mitre is drawn. The first
	// test keeps the division away from zero.
	if ((halfTurnCosine > 0.0) && (1.0 / halfTurnCosine <= kMiterLimit)) {
		double scale = side * halfWidth / (1.0 + dot);
		double corners[4][2] = {
		    {point.mX, point.mY},
		    {outer1[0], outer1[1]},
		    {point.mX + scale * (normal1.mX + normal2.mX), point.mY + scale * (normal1.mY + normal2.mY)},
		    {outer2[0], outer2[1]}};
		addPolygon(corners, 4);
	} else {
		double corners[3][2] = {{point.mX, point.mY}, {outer1[0], outer1[1]}, {outer2[0], outer2[1]}};
		addPolygon(corners, 3);
	}
}

// Coverage runs from 0 to 1 and scales the stroke alpha. With alpha 1 and coverage 0.5, red 1 over
// a destination of 0 gives 127.5, rounded to 128.
void CCoreGraphicsRendererInternals::blend(SInt32 x, SInt32 y, double coverage) {
	double alpha = mStrokeColor.mAlpha * coverage;
	if (alpha <= 0.0)
		return;

	// Source over with premultiplied colour: d' = s·α + d·(1 − α).
	double keep = 1.0 - alpha;
	auto mix = [keep, alpha](UInt8 destination, double source) {
		return UInt8(std::lround(std::clamp(source * alpha * 255.0 + destination * keep, 0.0, 255.0)));
	};
	// Row y begins y·mBytesPerRow bytes in. No bounds are checked here; stroke only passes pixels
	// inside its clipped box.
	UInt8* pixel = mBytes + UInt64(y) * mBytesPerRow;
	switch (mPixelFormat) {
	case CBitmap::PixelFormat::RGB888:
		pixel += UInt64(x) * 3;
		pixel[0] = mix(pixel[0], mStrokeColor.mRed);
		pixel[1] = mix(pixel[1], mStrokeColor.mGreen);
		pixel[2] = mix(pixel[2], mStrokeColor.mBlue);
		break;
	case CBitmap::PixelFormat::RGBA8888:
		pixel += UInt64(x) * 4;
		pixel[0] = mix(pixel[0], mStrokeColor.mRed);
		pixel[1] = mix(pixel[1], mStrokeColor.mGreen);
		pixel[2] = mix(pixel[2], mStrokeColor.mBlue);
		// The alpha byte blends towards a source of 1, so it becomes α·255 + d·(1 − α); ARGB8888
		// does the same in its first byte.
		pixel[3] = mix(pixel[3], 1.0);
		break;
	case CBitmap::PixelFormat::ARGB8888:
		pixel += UInt64(x) * 4;
		pixel[0] = mix(pixel[0], 1.0);
		pixel[1] = mix(pixel[1], mStrokeColor.mRed);
		pixel[2] = mix(pixel[2], mStrokeColor.mGreen);
		pixel[3] = mix(pixel[3], mStrokeColor.mBlue);
		break;
	default:
		break;
	}
}

void CCoreGraphicsRendererInternals::stroke(const T2DPoint<double>* points, UInt32 count, bool antialias,
                                            double lineWidth) {
	// Nothing is drawn with no pixel bytes, zero width, or a width that is not positive (NaN
	// included).
	if ((mBytes == nullptr) || (mSize.mWidth == 0) || !(lineWidth > 0.0))
		return;
	if ((mPixelFormat != CBitmap::PixelFormat::RGB888) && (mPixelFormat != CBitmap::PixelFormat::RGBA8888) &&
	    (mPixelFormat != CBitmap::PixelFormat::ARGB8888))
		return;

	// To device coordinates: y down from the top row in memory. Repeated
	// points add nothing to a stroke.
	std::vector<SPoint2> devicePoints;
	devicePoints.reserve(count);
	for (UInt32 i = 0; i < count; i++) {
		// Flips y: with height 100, a drawing y of 10 becomes device y 90.
		SPoint2 point{points[i].mX, double(mSize.mHeight) - points[i].mY};
		// A single non-finite point cancels the whole stroke.
		if (!std::isfinite(point.mX) || !std::isfinite(point.mY))
			return;
		if (devicePoints.empty() || (point.mX != devicePoints.back().mX) || (point.mY != devicePoints.back().mY))
			devicePoints.push_back(point);
	}

	double halfWidth = lineWidth / 2.0;
	mPolygons.clear();
	// Each segment is followed by the join at its far end whenever another segment comes after it.
	// Repeats were dropped, so both lengths are nonzero.
	for (std::size_t i = 0; i + 1 < devicePoints.size(); i++) {
		addSegment(devicePoints[i], devicePoints[i + 1], halfWidth);
		if (i + 2 < devicePoints.size()) {
			const SPoint2& p0 = devicePoints[i];
			const SPoint2& p1 = devicePoints[i + 1];
			const SPoint2& p2 = devicePoints[i + 2];
			double length1 = std::hypot(p1.mX - p0.mX, p1.mY - p0.mY);
			double length2 = std::hypot(p2.mX - p1.mX, p2.mY - p1.mY);
			addJoin(p1, {(p1.mX - p0.mX) / length1, (p1.mY - p0.mY) / length1},
			        {(p2.mX - p1.mX) / length2, (p2.mY - p1.mY) / length2}, halfWidth);
		}
	}
	if (mPolygons.empty())
		return;

	// The pixels any polygon may touch, within the bitmap.
	double minX = mPolygons[0].mMinX, maxX = mPolygons[0].mMaxX;
	double minY = mPolygons[0].mMinY, maxY = mPolygons[0].mMaxY;
	for (const SConvexPolygon& polygon : mPolygons) {
		minX = std::min(minX, polygon.mMinX), maxX = std::max(maxX, polygon.mMaxX);
		minY = std::min(minY, polygon.mMinY), maxY = std::max(maxY, polygon.mMaxY);
	}
	// Turns a span into whole pixels, clamped to [0, limit]. Low 3.2, high 7.8 and limit 5 give 3
	// and 5; false means the span misses the bitmap.
	auto pixelRange = [](double low, double high, SInt32 limit, SInt32* first, SInt32* last) {
		*first = SInt32(std::clamp(std::floor(low), 0.0, double(limit)));
		*last = SInt32(std::clamp(std::ceil(high), 0.0, double(limit)));
		return *first < *last;
	};
	SInt32 left, right, top, bottom;
	if (!pixelRange(minX, maxX, mSize.mWidth, &left, &right) || !pixelRange(minY, maxY, mSize.mHeight, &top, &bottom))
		return;

	mAntialias = antialias;
	SInt32 boxWidth = right - left;
	// Reset to zero on every stroke, so coverage never carries over between calls.
	mCoverage.assign(std::size_t(boxWidth) * std::size_t(bottom - top), 0);
	// Without antialiasing a pixel is drawn when its centre is inside.
	constexpr UInt64 kAllSamples = ~UInt64(0);
	const double kHalfDiagonal = std::sqrt(0.5);
	for (const SConvexPolygon& polygon : mPolygons) {
		SInt32 x0, x1, y0, y1;
		if (!pixelRange(polygon.mMinX, polygon.mMaxX, mSize.mWidth, &x0, &x1) ||
		    !pixelRange(polygon.mMinY, polygon.mMaxY, mSize.mHeight, &y0, &y1))
			continue;
		for (SInt32 y = y0; y < y1; y++) {
			// Offset by −left so that row[x] is indexed with the bitmap x.
			UInt64* row = mCoverage.data() + std::size_t(y - top) * std::size_t(boxWidth) - left;
			for (SInt32 x = x0; x < x1; x++) {
				double centreX = x + 0.5;
				double centreY = y + 0.5;
				// Without antialiasing, a covered pixel sets all 64 bits and blends at full
				// coverage.
				if (!mAntialias) {
					if (polygon.contains(centreX, centreY))
						row[x] = kAllSamples;
					continue;
				}
				// A full mask cannot gain samples, so any further polygons are skipped for this
				// pixel.
				if (row[x] == kAllSamples)
					continue;

				// Whole pixels inside or outside every edge need no samples.
				bool isInside = true;
				bool isOutside = false;
				for (SInt32 i = 0; i < polygon.mCount; i++) {
					// The edges are normalised, so this is a signed distance. No point of the
					// pixel lies farther than √0.5 from its centre, so a distance of at least that
					// means the whole pixel is inside the edge, and one at or below −√0.5 means it
					// is wholly outside.
					double distance = polygon.mA[i] * centreX + polygon.mB[i] * centreY + polygon.mC[i];
					if (distance < kHalfDiagonal)
						isInside = false;
					if (distance <= -kHalfDiagonal)
						isOutside = true;
				}
				if (isOutside)
					continue;
				if (isInside) {
					row[x] = kAllSamples;
					continue;
				}
				// Sample (sx, sy) sits at bit sy·8 + sx. ORing the masks counts where segments and
				// joins overlap only once.
				UInt64 samples = 0;
				for (SInt32 sy = 0; sy < kSamplesPerSide; sy++)
					for (SInt32 sx = 0; sx < kSamplesPerSide; sx++)
						if (polygon.contains(x + (sx + 0.5) / kSamplesPerSide, y + (sy + 0.5) / kSamplesPerSide))
							samples |= UInt64(1) << (sy * kSamplesPerSide + sx);
				row[x] |= samples;
			}
		}
	}

	// Coverage is the share of set samples: 32 bits set gives 0.5.
	for (SInt32 y = top; y < bottom; y++) {
		const UInt64* row = mCoverage.data() + std::size_t(y - top) * std::size_t(boxWidth);
		for (SInt32 x = left; x < right; x++)
			if (row[x - left] != 0)
				blend(x, y, double(std::popcount(row[x - left])) / 64.0);
	}
}

CCoreGraphicsRenderer::CCoreGraphicsRenderer(CBitmap& bitmap)
    : mInternals(new CCoreGraphicsRendererInternals(bitmap)) {}

CCoreGraphicsRenderer::~CCoreGraphicsRenderer() {
	delete mInternals;
}

void CCoreGraphicsRenderer::setFillColor(const CColor& color) {
	mInternals->mFillColor = sComponents(color);
}

void CCoreGraphicsRenderer::setStrokeColor(const CColor& color) {
	mInternals->mStrokeColor = sComponents(color);
}

void CCoreGraphicsRenderer::strokeLine(const T2DPoint<double>& point1, const T2DPoint<double>& point2, bool antialias,
                                       double lineWidth) {
	T2DPoint<double> points[2] = {point1, point2};
	// A single line goes through the same polyline path with two points, so it also has flat ends
	// and no join.
	mInternals->stroke(points, 2, antialias, lineWidth);
}

void CCoreGraphicsRenderer::strokeLines(const T2DPoint<double>* points, UInt32 count, bool antialias,
                                        double lineWidth) {
	if (AssertFailIfNil(points))
		return;
	if (AssertFailIf(count < 2))
		return;

	mInternals->stroke(points, count, antialias, lineWidth);
}
