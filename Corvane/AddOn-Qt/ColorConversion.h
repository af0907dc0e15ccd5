// The Qt colour of a CColor, for drawing and for the interface.
#pragma once

#include <QColor>

class CColor;

// Always a valid colour. Red, green and blue outside 0 to 1 give an
// extended-range colour (drawing into 8-bit pixels saturates it); alpha is
// clamped to 0 to 1, which is all Qt takes. A NaN component reads as 0. The
// CColor itself is never changed.
QColor sQColorFromCColor(const CColor& color);
