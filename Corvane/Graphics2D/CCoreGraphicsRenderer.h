// CCoreGraphicsRenderer: the line renderer over a CBitmap, drawing straight
// into its pixel bytes. It follows the drawing model of the platform it is
// named for: the origin is the bottom-left corner of the bitmap (whose first
// row in memory is its top row), strokes have flat ends and mitred joins
// (mitre limit 10, bevelled beyond), and the stroke colour is blended over
// the pixels (source over). RGBA8888 and ARGB8888 pixels hold premultiplied
// colour; RGB888 pixels are opaque. The 16-bit formats are not drawn into.
#pragma once

#include "T2DRenderer.h"

class CBitmap;
class CCoreGraphicsRendererInternals;

class CCoreGraphicsRenderer : public T2DRenderer<double> {
public:
	// The bitmap's bytes are taken once, without a private copy of shared
	// internals; the bitmap must outlive the renderer and keep its pixel
	// data. Stroke and fill colours start as opaque black.
	explicit CCoreGraphicsRenderer(CBitmap& bitmap);
	CCoreGraphicsRenderer(const CCoreGraphicsRenderer&) = delete;
	CCoreGraphicsRenderer& operator=(const CCoreGraphicsRenderer&) = delete;
	~CCoreGraphicsRenderer() override;

	// The fill colour is kept for fills; lines use the stroke colour.
	void setFillColor(const CColor& color) override;
	void setStrokeColor(const CColor& color) override;
	void strokeLine(const T2DPoint<double>& point1, const T2DPoint<double>& point2, bool antialias,
	                double lineWidth) override;
	void strokeLines(const T2DPoint<double>* points, UInt32 count, bool antialias, double lineWidth) override;

private:
	CCoreGraphicsRendererInternals* mInternals;
};
