// CCGUtils: drawing helpers over a QPainter (the drawing context) with the
// base library's colours, points, rectangles and 2D paths. Each geometric
// helper takes the platform's points and rectangles or the base library's
// single- or double-precision ones; single precision is widened to double.
//
// Coordinates are the painter's own. A missing painter (or point array) is a
// programming error: the internal check fails and nothing is drawn. The
// antialiasing flag and the line width stay set on the painter after a
// stroke; only shadeRect saves and restores the painter's state.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"
#include "T2DPath.h"
#include "T2DPoint.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class CColor;
class CImageX;
class QPainter;

template <typename T>
struct T2DSize {
	T mWidth = 0;
	T mHeight = 0;
};

// A rectangle of an origin and a size.
template <typename T>
struct T2DRect {
	T2DPoint<T> mOrigin;
	T2DSize<T> mSize;
};

class CCGUtils {
public:
	static void setRGBFillColor(QPainter* context, const CColor& color);
	static void setRGBStrokeColor(QPainter* context, const CColor& color);

	static void strokeLine(QPainter* context, const QPointF& fromPoint, const QPointF& toPoint, bool antialias,
	                       Float64 lineWidth);
	static void strokeLine(QPainter* context, const T2DPoint<Float32>& fromPoint, const T2DPoint<Float32>& toPoint,
	                       bool antialias, Float64 lineWidth);
	static void strokeLine(QPainter* context, const T2DPoint<Float64>& fromPoint, const T2DPoint<Float64>& toPoint,
	                       bool antialias, Float64 lineWidth);

	// One polyline through the points; fewer than two points fail the
	// internal check.
	static void strokeLines(QPainter* context, const QPointF* points, UInt32 count, bool antialias, Float64 lineWidth);
	static void strokeLines(QPainter* context, const T2DPoint<Float32>* points, UInt32 count, bool antialias,
	                        Float64 lineWidth);
	static void strokeLines(QPainter* context, const T2DPoint<Float64>* points, UInt32 count, bool antialias,
	                        Float64 lineWidth);

	static void strokeRect(QPainter* context, const QRectF& rect, bool antialias, Float64 lineWidth);
	static void strokeRect(QPainter* context, const T2DRect<Float32>& rect, bool antialias, Float64 lineWidth);
	static void strokeRect(QPainter* context, const T2DRect<Float64>& rect, bool antialias, Float64 lineWidth);

	// With the current fill colour.
	static void fillRect(QPainter* context, const QRectF& rect);
	static void fillRect(QPainter* context, const T2DRect<Float32>& rect);
	static void fillRect(QPainter* context, const T2DRect<Float64>& rect);

	// Fills the rectangle with the axial gradient from the start colour at the
	// start point to the end colour at the end point, extended beyond both.
	static void shadeRect(QPainter* context, const QRectF& rect, const QPointF& startPoint, const QPointF& endPoint,
	                      const CColor& startColor, const CColor& endColor);
	static void shadeRect(QPainter* context, const T2DRect<Float32>& rect, const T2DPoint<Float32>& startPoint,
	                      const T2DPoint<Float32>& endPoint, const CColor& startColor, const CColor& endColor);
	static void shadeRect(QPainter* context, const T2DRect<Float64>& rect, const T2DPoint<Float64>& startPoint,
	                      const T2DPoint<Float64>& endPoint, const CColor& startColor, const CColor& endColor);

	// The text as it reads in the encoding (characters the encoding lacks
	// become its loss byte), its baseline starting at the point, in the
	// painter's font and pen colour.
	static void drawTextAtPoint(QPainter* context, const QPointF& point, const CString& string,
	                            CString::Encoding encoding);
	static void drawTextAtPoint(QPainter* context, const T2DPoint<Float32>& point, const CString& string,
	                            CString::Encoding encoding);
	static void drawTextAtPoint(QPainter* context, const T2DPoint<Float64>& point, const CString& string,
	                            CString::Encoding encoding);

	// 'Core' 'Parm' without drawing when the image has no decoded picture,
	// else 0.
	[[nodiscard]] static UInt64 drawImage(QPainter* context, const CImageX& image, const QRectF& rect);
	[[nodiscard]] static UInt64 drawImage(QPainter* context, const CImageX& image, const T2DRect<Float32>& rect);
	[[nodiscard]] static UInt64 drawImage(QPainter* context, const CImageX& image, const T2DRect<Float64>& rect);

	// The path under the transform (a, b, c, d, tx, ty: x' = a·x + c·y + tx,
	// y' = b·x + d·y + ty). Arcs are converted from SVG's endpoint form and
	// transformed like every other element. The walk uses the path's procs;
	// they are cleared afterwards (the conversion's user data lives only for
	// the call).
	static QPainterPath createCGPath(T2DPath<Float32>& path, const Float32 transform[6]);
	static QPainterPath createCGPath(T2DPath<Float64>& path, const Float64 transform[6]);

	static Float64 getDistance(const QPointF& point1, const QPointF& point2);
	static Float64 getDistance(const T2DPoint<Float64>& point1, const T2DPoint<Float64>& point2);

	// Maps a three-valued setting (0, 1, 2) to another numbering: 0 → 1,
	// 1 → 0, 2 → 2, anything else → 1.
	static UInt32 getSettingMapping1(UInt32 setting);
	// 0 → 1, 1 → 2, 2 → 0, anything else → 1.
	static UInt32 getSettingMapping2(UInt32 setting);
};
