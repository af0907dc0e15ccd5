// The platform colour of a CColor, for the interface.
#pragma once

#include <QColor>

class CColor;

namespace Platform {

// The colour's red, green, blue and alpha as they are; components outside 0
// to 1 give an extended-range colour rather than being clamped.
QColor colorFromCColor(const CColor& color);

} // namespace Platform
