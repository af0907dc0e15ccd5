/*
 * Implements the drawing helpers by turning the base library's points and rectangles into Qt's
 * double-precision forms and handing them to one QPainter-based worker per operation; the Float32
 * and Float64 overloads only convert and forward. Strokes build a QPainterPath, set antialiasing
 * and pen width on the painter, and stroke with the painter's pen, while fills use its brush. Path
 * conversion installs a local builder's static callbacks as the T2DPath's procs, walks the path
 * once, then clears the procs, so the builder lives only for that call. Arcs arrive in SVG
 * endpoint form and are turned into cubic Béziers in untransformed coordinates, with each
 * resulting point transformed as it is added.
 */
#include "CCGUtils.h"

#include "CColor.h"
#include "CErrors.h"
#include "CImageX.h"
#include "ColorConversion.h"
#include "PictureImage.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// A full turn in radians; a quarter of it bounds each cubic segment of an arc.
constexpr Float64 kTwoPi = 6.283185307179586;

// Widens either precision to Qt's double point; every Float32 and Float64 overload goes through
// this.
template <typename T>
QPointF sPoint(const T2DPoint<T>& point) {
	return QPointF(Float64(point.mX), Float64(point.mY));
}

// Origin and size map straight to QRectF's x, y, width and height, with no normalising of a
// negative size.
template <typename T>
QRectF sRect(const T2DRect<T>& rect) {
	return QRectF(Float64(rect.mOrigin.mX), Float64(rect.mOrigin.mY), Float64(rect.mSize.mWidth),
	              Float64(rect.mSize.mHeight));
}

// The line width and antialiasing of the next stroke, kept on the painter.
void sSetStroke(QPainter* context, bool antialias, Float64 lineWidth) {
	context->setRenderHint(QPainter::Antialiasing, antialias);
	// The pen is copied, changed and set back, so the colour set by setRGBStrokeColor and the
	// pen's other attributes survive.
	QPen pen = context->pen();
	pen.setWidthF(lineWidth);
	context->setPen(pen);
}

// MARK: Paths

template <typename T>
struct SPathBuilder {
	// Holds points already transformed; sCreatePath returns it by value.
	QPainterPath mPath;
	// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
	Float64 mTransform[6];
	// The untransformed current point, where the next arc starts.
	T2DPoint<Float64> mCurrentPoint;

	// Applies the affine transform, e.g. with {2, 0, 0, 2, 10, 0} the point (1, 1) becomes (2·1 +
	// 10, 2·1) = (12, 2).
	QPointF apply(Float64 x, Float64 y) const {
		return QPointF(mTransform[0] * x + mTransform[2] * y + mTransform[4],
		               mTransform[1] * x + mTransform[3] * y + mTransform[5]);
	}
	QPointF apply(const T2DPoint<T>& point) const { return apply(Float64(point.mX), Float64(point.mY)); }
	// Kept untransformed because addArc's centre-form maths runs in path coordinates.
	void setCurrentPoint(const T2DPoint<T>& point) { mCurrentPoint = {Float64(point.mX), Float64(point.mY)}; }

	// Recovers the builder from the procs' user data; the pointer is valid only while
	// sCreatePath's local builder exists.
	static SPathBuilder& from(void* userData) { return *static_cast<SPathBuilder*>(userData); }

	// Each callback adds its transformed points to mPath, then records the untransformed end
	// point, so a following arc starts from the right place.
	static void moveTo(void* userData, const T2DPoint<T>& point) {
		SPathBuilder& builder = from(userData);
		builder.mPath.moveTo(builder.apply(point));
		builder.setCurrentPoint(point);
	}
	static void lineTo(void* userData, const T2DPoint<T>& point) {
		SPathBuilder& builder = from(userData);
		builder.mPath.lineTo(builder.apply(point));
		builder.setCurrentPoint(point);
	}
	static void quadCurveTo(void* userData, const T2DPoint<T>& controlPoint, const T2DPoint<T>& point) {
		SPathBuilder& builder = from(userData);
		builder.mPath.quadTo(builder.apply(controlPoint), builder.apply(point));
		builder.setCurrentPoint(point);
	}
	static void curveTo(void* userData, const T2DPoint<T>& controlPoint1, const T2DPoint<T>& controlPoint2,
	                    const T2DPoint<T>& point) {
		SPathBuilder& builder = from(userData);
		builder.mPath.cubicTo(builder.apply(controlPoint1), builder.apply(controlPoint2), builder.apply(point));
		builder.setCurrentPoint(point);
	}
	// The rotation goes straight into sin and cos, so it is in radians.
	static void arcTo(void* userData, bool isLargeArc, bool isSweep, const T2DPoint<T>& point, T radiusX, T radiusY,
	                  T rotation) {
		SPathBuilder& builder = from(userData);
		builder.addArc(isLargeArc, isSweep, Float64(point.mX), Float64(point.mY), Float64(radiusX), Float64(radiusY),
		               Float64(rotation));
		builder.setCurrentPoint(point);
	}

	// SVG's endpoint arc turned into centre form (SVG 1.1 implementation
	// notes F.6.5, radii scaled up as in F.6.6), then drawn as the unit
	// circle's arc under translate(centre) · rotate(φ) · scale(rx, ry). The
	// arc is built in path coordinates and transformed point by point, so it
	// joins the transformed path under any affine transform.
	void addArc(bool isLargeArc, bool isSweep, Float64 x2, Float64 y2, Float64 rx, Float64 ry, Float64 phi) {
		Float64 x1 = mCurrentPoint.mX;
		Float64 y1 = mCurrentPoint.mY;
		Float64 sinPhi = std::sin(phi);
		Float64 cosPhi = std::cos(phi);

		// Half the chord, rotated by -φ, gives (x1', y1'), the start in the ellipse's own axes.
		Float64 dx = (x1 - x2) / 2.0;
		Float64 dy = (y1 - y2) / 2.0;
		Float64 x1p = cosPhi * dx + sinPhi * dy;
		Float64 y1p = -sinPhi * dx + cosPhi * dy;

		// Radii too short to reach the end point give λ > 1; scaling both by √λ makes the ellipse
		// just fit. E.g. start (0, 0), end (4, 0), rx = ry = 1, φ = 0: x1' = -2, y1' = 0, λ = 4,
		// so both radii become 2.
		Float64 lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
		if (lambda > 1.0) {
			rx *= std::sqrt(lambda);
			ry *= std::sqrt(lambda);
		}

		Float64 numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
		Float64 denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
		// The absolute value keeps a numerator rounded just below zero inside sqrt's domain. In
		// the example the numerator is 16 - 0 - 16 = 0, so the centre is the chord's midpoint (2,
		// 0).
		Float64 factor = std::sqrt(std::fabs(numerator / denominator));
		// Of the two possible centres, matching large-arc and sweep flags take the one on the
		// other side.
		if (isLargeArc == isSweep)
			factor = -factor;
		Float64 cxp = factor * rx * y1p / ry;
		Float64 cyp = -factor * ry * x1p / rx;
		Float64 cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2.0;
		Float64 cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2.0;

		// Start and end as vectors of the unit circle around the centre; in the example u = (-1,
		// 0) and v = (1, 0), giving θ1 = π and Δθ = π.
		Float64 ux = (x1p - cxp) / rx;
		Float64 uy = (y1p - cyp) / ry;
		Float64 vx = (-x1p - cxp) / rx;
		Float64 vy = (-y1p - cyp) / ry;
		Float64 theta1 = sAngle(1.0, 0.0, ux, uy, uy);
		Float64 deltaTheta = sAngle(ux, uy, vx, vy, ux * vy - uy * vx);
		// Without sweep the turn must be negative and with it positive; in the example sweep 0
		// turns Δθ = π into -π.
		if (!isSweep && (deltaTheta > 0.0))
			deltaTheta -= kTwoPi;
		else if (isSweep && (deltaTheta < 0.0))
			deltaTheta += kTwoPi;

		// A point of the unit circle in path coordinates.
		auto pointAt = [&](Float64 x, Float64 y) {
			// Scales by the radii, rotates by φ, moves to the centre, then applies the path
			// transform, so the result is already in output coordinates.
			return apply(cx + cosPhi * rx * x - sinPhi * ry * y, cy + sinPhi * rx * x + cosPhi * ry * y);
		};

		// As a platform arc does: a line to the arc's start when the path is
		// elsewhere.
		QPointF start = pointAt(std::cos(theta1), std::sin(theta1));
		// An empty path needs a moveTo first; a start that already matches the current position
		// adds no line.
		if (mPath.elementCount() == 0)
			mPath.moveTo(start);
		else if (mPath.currentPosition() != start)
			mPath.lineTo(start);

		// Cubic segments of at most a quarter turn each.
		int segmentCount = std::max(1, int(std::ceil(std::fabs(deltaTheta) / (kTwoPi / 4.0) - 1e-9)));
		// The count is ceil(|Δθ| / (π/2)), with a small tolerance so exactly a quarter turn stays
		// one segment, and at least one; in the example |Δθ| = π gives two steps of -π/2.
		Float64 step = deltaTheta / segmentCount;
		// The cubic handle length for a unit-circle arc of this step, about 0.5523 for a quarter
		// turn; its sign follows the step, so negative sweeps get mirrored handles.
		Float64 handle = 4.0 / 3.0 * std::tan(step / 4.0);
		Float64 angle = theta1;
		for (int i = 0; i < segmentCount; i++) {
			Float64 cos1 = std::cos(angle);
			Float64 sin1 = std::sin(angle);
			Float64 cos2 = std::cos(angle + step);
			Float64 sin2 = std::sin(angle + step);
			// The control points lie along the tangents at each end: the start plus handle·(-sin,
			// cos) and the end minus it.
			mPath.cubicTo(pointAt(cos1 - handle * sin1, sin1 + handle * cos1),
			              pointAt(cos2 + handle * sin2, sin2 - handle * cos2), pointAt(cos2, sin2));
			angle += step;
		}
	}

	// The angle from one vector to another through the single-precision arc
	// cosine, with the sign of signSource.
	static Float64 sAngle(Float64 x1, Float64 y1, Float64 x2, Float64 y2, Float64 signSource) {
		Float64 cosine = (x1 * x2 + y1 * y2) / (std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2));
		// Clamping keeps rounding just past ±1 out of acos's domain.
		cosine = std::clamp(cosine, -1.0, 1.0);
		Float64 angle = Float64(std::acos(Float32(cosine)));

		// A zero sign source gives the positive angle, as for θ1 when the start lies on the
		// positive-y side or the x axis.
		return (signSource < 0.0) ? -angle : angle;
	}
};

template <typename T>
QPainterPath sCreatePath(T2DPath<T>& path, const T transform[6]) {
	SPathBuilder<T> builder;
	// Reads six values; the caller's array must hold at least six.
	for (int i = 0; i < 6; i++)
		builder.mTransform[i] = Float64(transform[i]);

	typename T2DPath<T>::Procs procs;
	procs.mMoveToProc = SPathBuilder<T>::moveTo;
	procs.mLineToProc = SPathBuilder<T>::lineTo;
	procs.mQuadCurveToProc = SPathBuilder<T>::quadCurveTo;
	procs.mCurveToProc = SPathBuilder<T>::curveTo;
	procs.mArcToProc = SPathBuilder<T>::arcTo;
	procs.mUserData = &builder;
	path.setProcs(procs);
	path.iterate(false);
	// The builder goes with this call; procs left on the path would point at it.
	path.setProcs(typename T2DPath<T>::Procs());

	// The builder and its procs end with this call; only the path is kept.
	return builder.mPath;
}

// The convert function lets one body serve Qt points and both base-library precisions.
template <typename T>
void sStrokeLines(QPainter* context, const T* points, UInt32 count, bool antialias, Float64 lineWidth,
                  QPointF (*convert)(const T&)) {
	// With fewer than two points the check fails and nothing is drawn; count must not exceed the
	// array's length.
	if (AssertFailIfNil(context) || AssertFailIfNil(points) || AssertFailIf(count < 2))
		return;

	// Starts at the first point and adds a straight segment to each later one; the polyline is
	// left open.
	QPainterPath path(convert(points[0]));
	for (UInt32 i = 1; i < count; i++)
		path.lineTo(convert(points[i]));
	sSetStroke(context, antialias, lineWidth);
	// strokePath only strokes, so the painter's brush plays no part.
	context->strokePath(path, context->pen());
}

// An identity conversion so QPointF arrays fit sStrokeLines' convert signature.
QPointF sSamePoint(const QPointF& point) {
	return point;
}

} // namespace

// MARK: Colours

void CCGUtils::setRGBFillColor(QPainter* context, const CColor& color) {
	if (AssertFailIfNil(context))
		return;

	// Replaces the brush with a solid one of the colour.
	context->setBrush(sQColorFromCColor(color));
}

void CCGUtils::setRGBStrokeColor(QPainter* context, const CColor& color) {
	if (AssertFailIfNil(context))
		return;

	QPen pen = context->pen();
	// Only the colour changes; the width and other pen attributes stay.
	pen.setColor(sQColorFromCColor(color));
	context->setPen(pen);
}

// MARK: Lines

void CCGUtils::strokeLine(QPainter* context, const QPointF& fromPoint, const QPointF& toPoint, bool antialias,
                          Float64 lineWidth) {
	if (AssertFailIfNil(context))
		return;

	QPainterPath path(fromPoint);
	path.lineTo(toPoint);
	sSetStroke(context, antialias, lineWidth);
	context->strokePath(path, context->pen());
}

void CCGUtils::strokeLine(QPainter* context, const T2DPoint<Float32>& fromPoint, const T2DPoint<Float32>& toPoint,
                          bool antialias, Float64 lineWidth) {
	strokeLine(context, sPoint(fromPoint), sPoint(toPoint), antialias, lineWidth);
}

void CCGUtils::strokeLine(QPainter* context, const T2DPoint<Float64>& fromPoint, const T2DPoint<Float64>& toPoint,
                          bool antialias, Float64 lineWidth) {
	strokeLine(context, sPoint(fromPoint), sPoint(toPoint), antialias, lineWidth);
}

void CCGUtils::strokeLines(QPainter* context, const QPointF* points, UInt32 count, bool antialias, Float64 lineWidth) {
	sStrokeLines<QPointF>(context, points, count, antialias, lineWidth, sSamePoint);
}

void CCGUtils::strokeLines(QPainter* context, const T2DPoint<Float32>* points, UInt32 count, bool antialias,
                           Float64 lineWidth) {
	sStrokeLines<T2DPoint<Float32>>(context, points, count, antialias, lineWidth, sPoint<Float32>);
}

void CCGUtils::strokeLines(QPainter* context, const T2DPoint<Float64>* points, UInt32 count, bool antialias,
                           Float64 lineWidth) {
	sStrokeLines<T2DPoint<Float64>>(context, points, count, antialias, lineWidth, sPoint<Float64>);
}

// MARK: Rectangles

void CCGUtils::strokeRect(QPainter* context, const QRectF& rect, bool antialias, Float64 lineWidth) {
	if (AssertFailIfNil(context))
		return;

	QPainterPath path;
	// addRect makes a closed outline, so all four corners are joined.
	path.addRect(rect);
	sSetStroke(context, antialias, lineWidth);
	context->strokePath(path, context->pen());
}

void CCGUtils::strokeRect(QPainter* context, const T2DRect<Float32>& rect, bool antialias, Float64 lineWidth) {
	strokeRect(context, sRect(rect), antialias, lineWidth);
}

void CCGUtils::strokeRect(QPainter* context, const T2DRect<Float64>& rect, bool antialias, Float64 lineWidth) {
	strokeRect(context, sRect(rect), antialias, lineWidth);
}

void CCGUtils::fillRect(QPainter* context, const QRectF& rect) {
	if (AssertFailIfNil(context))
		return;

	// The brush alone is used; no outline is drawn.
	context->fillRect(rect, context->brush());
}

void CCGUtils::fillRect(QPainter* context, const T2DRect<Float32>& rect) {
	fillRect(context, sRect(rect));
}

void CCGUtils::fillRect(QPainter* context, const T2DRect<Float64>& rect) {
	fillRect(context, sRect(rect));
}

void CCGUtils::shadeRect(QPainter* context, const QRectF& rect, const QPointF& startPoint, const QPointF& endPoint,
                         const CColor& startColor, const CColor& endColor) {
	if (AssertFailIfNil(context))
		return;

	// The state is saved so the added clip ends with this call.
	context->save();
	context->setClipRect(rect, Qt::IntersectClip);
	QLinearGradient gradient(startPoint, endPoint);
	// Each component runs straight from start to end, as the colours are
	// given (not premultiplied); beyond both ends the end colours continue.
	gradient.setInterpolationMode(QGradient::ComponentInterpolation);
	gradient.setSpread(QGradient::PadSpread);
	// Position 0 sits at the start point and 1 at the end point, along the axis between them.
	gradient.setColorAt(0.0, sQColorFromCColor(startColor));
	gradient.setColorAt(1.0, sQColorFromCColor(endColor));
	context->fillRect(rect, gradient);
	context->restore();
}

void CCGUtils::shadeRect(QPainter* context, const T2DRect<Float32>& rect, const T2DPoint<Float32>& startPoint,
                         const T2DPoint<Float32>& endPoint, const CColor& startColor, const CColor& endColor) {
	shadeRect(context, sRect(rect), sPoint(startPoint), sPoint(endPoint), startColor, endColor);
}

void CCGUtils::shadeRect(QPainter* context, const T2DRect<Float64>& rect, const T2DPoint<Float64>& startPoint,
                         const T2DPoint<Float64>& endPoint, const CColor& startColor, const CColor& endColor) {
	shadeRect(context, sRect(rect), sPoint(startPoint), sPoint(endPoint), startColor, endColor);
}

// MARK: Text and images

void CCGUtils::drawTextAtPoint(QPainter* context, const QPointF& point, const CString& string,
                               CString::Encoding encoding) {
	if (AssertFailIfNil(context))
		return;

	// The text as the encoding holds it, read back through its own byte
	// count: in a multi-byte encoding the UTF-16 length is not the number of
	// bytes.
	CStringBuffer bytes = string.getCString(encoding);
	CString encoded(bytes.getChars(), SInt32(bytes.getLength()), encoding);
	// The UTF-16 units become a QString directly, with no further conversion.
	const std::u16string& units = encoded.getUnits();
	context->drawText(point, QString::fromUtf16(units.data(), qsizetype(units.size())));
}

void CCGUtils::drawTextAtPoint(QPainter* context, const T2DPoint<Float32>& point, const CString& string,
                               CString::Encoding encoding) {
	drawTextAtPoint(context, sPoint(point), string, encoding);
}

void CCGUtils::drawTextAtPoint(QPainter* context, const T2DPoint<Float64>& point, const CString& string,
                               CString::Encoding encoding) {
	drawTextAtPoint(context, sPoint(point), string, encoding);
}

UInt64 CCGUtils::drawImage(QPainter* context, const CImageX& image, const QRectF& rect) {
	// An image without a decoded picture returns kParamError before the painter is checked, so a
	// null painter with such an image fails no check.
	const CBitmap* bitmap = image.getCGImageRef();
	if (bitmap == nullptr)
		return kParamError;
	if (AssertFailIfNil(context))
		return kNilValueError;

	// QPainter::drawImage scales the picture to fill the target rectangle.
	context->drawImage(rect, sQImageFromPicture(*bitmap));

	return 0;
}

UInt64 CCGUtils::drawImage(QPainter* context, const CImageX& image, const T2DRect<Float32>& rect) {
	return drawImage(context, image, sRect(rect));
}

UInt64 CCGUtils::drawImage(QPainter* context, const CImageX& image, const T2DRect<Float64>& rect) {
	return drawImage(context, image, sRect(rect));
}

// MARK: Paths and numbers

QPainterPath CCGUtils::createCGPath(T2DPath<Float32>& path, const Float32 transform[6]) {
	return sCreatePath(path, transform);
}

QPainterPath CCGUtils::createCGPath(T2DPath<Float64>& path, const Float64 transform[6]) {
	return sCreatePath(path, transform);
}

Float64 CCGUtils::getDistance(const QPointF& point1, const QPointF& point2) {
	Float64 dx = point2.x() - point1.x();
	Float64 dy = point2.y() - point1.y();

	// Euclidean distance, e.g. (0, 0) to (3, 4) gives 5.
	return std::sqrt(dx * dx + dy * dy);
}

Float64 CCGUtils::getDistance(const T2DPoint<Float64>& point1, const T2DPoint<Float64>& point2) {
	return getDistance(sPoint(point1), sPoint(point2));
}

UInt32 CCGUtils::getSettingMapping1(UInt32 setting) {
	switch (setting) {
	case 0:
		return 1;
	case 1:
		return 0;
	case 2:
		return 2;
	// Out-of-range settings fall back to the result for 0.
	default:
		return 1;
	}
}

UInt32 CCGUtils::getSettingMapping2(UInt32 setting) {
	switch (setting) {
	case 0:
		return 1;
	case 1:
		return 2;
	case 2:
		return 0;
	// As in the first mapping, anything outside 0 to 2 maps like 0.
	default:
		return 1;
	}
}
