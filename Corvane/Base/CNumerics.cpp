#include "CNumerics.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

bool sRandomIsSeeded = false;

int sGetNextRandom() {
	if (!sRandomIsSeeded) {
		std::srand(UInt32(std::time(nullptr)));
		sRandomIsSeeded = true;
	}

	return std::rand();
}

} // namespace

UInt16 sGetNextPowerOfTwo(UInt16 value) {
	UInt16 v = UInt16(value - 1);
	v = UInt16(v | ((v >> 8) & 0xFF));
	v = UInt16(v | (v >> 4));
	v = UInt16(v | (v >> 2));
	v = UInt16(v | (v >> 1));

	return UInt16(v + 1);
}

bool sGetRandomBool() {
	return (sGetNextRandom() % 2) == 0;
}

Float32 sGetRandomFloat32(Float32 minimum, Float32 maximum) {
	// Below one whole step there is nothing to choose, and the modulo would
	// divide by zero.
	Float64 width = std::trunc(Float64(maximum) - Float64(minimum));
	if (!(width >= 1.0))
		return minimum;

	// Whole numbers in a double: the modulo of integers, for any width.
	return Float32(Float64(minimum) + std::fmod(Float64(sGetNextRandom()), width));
}

UInt32 sGetRandomUInt32(UInt32 minimum, UInt32 maximum) {
	if (minimum == maximum)
		return maximum;

	return minimum + (UInt32(sGetNextRandom()) % (maximum - minimum));
}

SInt32 compareUInt32(UInt32 a, UInt32 b) {
	if (a < b)
		return -1;

	return (a > b) ? 1 : 0;
}
