#include "ColorConversion.h"

#include "CColor.h"

#include <algorithm>
#include <cmath>

namespace {

// Qt makes an invalid colour of an alpha outside 0 to 1 (a colour sum holds
// alpha 2), and a NaN would reach its float-to-integer conversion, so only
// here are the components brought into what Qt takes; the CColor keeps them
// as they are. Red, green and blue outside 0 to 1 are valid for Qt: they give
// an extended-range colour, which drawing into 8-bit pixels saturates.
float sColorComponent(Float32 value) {
	return std::isnan(value) ? 0.0f : value;
}

float sAlphaComponent(Float32 value) {
	return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

QColor sQColorFromCColor(const CColor& color) {
	return QColor::fromRgbF(sColorComponent(color.getRed()), sColorComponent(color.getGreen()),
	                        sColorComponent(color.getBlue()), sAlphaComponent(color.getAlpha()));
}
