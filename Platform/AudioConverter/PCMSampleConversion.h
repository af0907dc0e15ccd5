// Samples at full scale ±1.0 as the integers of a bit depth: rounded to the
// nearest value and clipped, NaN as 0. An integer sample read at its depth
// comes back exactly.
#pragma once

#include <cmath>
#include <cstdint>

namespace Platform {

inline std::int32_t sSampleToInteger(double sample, unsigned bits) {
	double scale = std::ldexp(1.0, int(bits) - 1);
	double value = std::nearbyint(sample * scale);
	if (value >= scale - 1.0)
		return std::int32_t(scale - 1.0);
	if (value <= -scale)
		return std::int32_t(-scale);
	// NaN compares false both ways.
	return (value == value) ? std::int32_t(value) : 0;
}

inline std::int16_t sSampleToInt16(double sample) {
	return std::int16_t(sSampleToInteger(sample, 16));
}

} // namespace Platform
