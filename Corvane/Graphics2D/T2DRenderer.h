// T2DRenderer<T>: the abstract line renderer. Coordinates have their origin at
// the bottom-left corner of the drawing surface, y growing upwards.
#pragma once

#include "PlatformDefinitions.h"
#include "T2DPoint.h"

class CColor;

template <typename T>
class T2DRenderer {
public:
	virtual ~T2DRenderer() = default;

	// Colours stay set until changed.
	virtual void setFillColor(const CColor& color) = 0;
	virtual void setStrokeColor(const CColor& color) = 0;
	// One straight line with flat ends, in the stroke colour.
	virtual void strokeLine(const T2DPoint<T>& point1, const T2DPoint<T>& point2, bool antialias, T lineWidth) = 0;
	// The polyline through count points, joined with mitres. A null points or
	// a count below 2 fails the internal check and draws nothing.
	virtual void strokeLines(const T2DPoint<T>* points, UInt32 count, bool antialias, T lineWidth) = 0;
};
