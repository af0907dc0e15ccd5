// CGUIElement: the base of the pieces a view draws and asks geometric
// questions of. An element is an event handler (which may handle nothing),
// draws itself into a painter inside the rectangle it is given, and knows
// its own size, which the view changes by deltas when it is resized. It
// keeps no state of its own.
#pragma once

#include "CEventHandler.h"
#include "PlatformDefinitions.h"

class QPainter;
class QRectF;

class CGUIElement : public CEventHandler {
public:
	CGUIElement() = default;
	~CGUIElement() override = default;

	UInt64 handleEvent(CEvent* event) override = 0;
	// Draws into the painter, whose y axis grows downwards, inside the
	// element's rectangle.
	virtual void draw(QPainter& painter, const QRectF& elementRect) = 0;
	virtual void getSize(Float64& width, Float64& height) const = 0;
	virtual void resizeBy(Float64 deltaWidth, Float64 deltaHeight) = 0;
};
