#include "ColorConversion.h"

#include "CColor.h"

namespace Platform {

QColor colorFromCColor(const CColor& color) {
	return QColor::fromRgbF(color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha());
}

} // namespace Platform
