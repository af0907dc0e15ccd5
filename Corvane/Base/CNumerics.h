// Small numeric helpers: the next power of two, random numbers from the C
// library's generator (seeded once per process from the time, shared without
// locking) and a three-way comparison of unsigned numbers.
#pragma once

#include "PlatformDefinitions.h"

// The smallest power of two not below the value; 0 for 0 and for values above
// 32768 (the result does not fit).
UInt16 sGetNextPowerOfTwo(UInt16 value);

bool sGetRandomBool();
// minimum plus a whole number of steps below the width: (2.0, 5.0) gives 2.0,
// 3.0 or 4.0. The minimum when the width is below one step (equal bounds, a
// width under 1.0, or a maximum below the minimum).
Float32 sGetRandomFloat32(Float32 minimum, Float32 maximum);
// From minimum up to but not including maximum (unsigned arithmetic); the
// maximum when both are equal.
UInt32 sGetRandomUInt32(UInt32 minimum, UInt32 maximum);

// -1 when a is below b, 1 when above, 0 when equal.
SInt32 compareUInt32(UInt32 a, UInt32 b);
