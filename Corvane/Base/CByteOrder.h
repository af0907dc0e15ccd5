// Byte-order packing shared by the byte cursor and the byte writer: integers
// of 1 to 8 bytes and the 80-bit extended float, in either order.
#pragma once

#include "PlatformDefinitions.h"

#include <cmath>

constexpr UInt32 kFloat80Size = 10;

inline UInt64 sUnpackUInt(const UInt8* bytes, UInt32 byteCount, bool littleEndian) {
	UInt64 value = 0;
	for (UInt32 i = 0; i < byteCount; i++)
		value = (value << 8) | bytes[littleEndian ? (byteCount - 1 - i) : i];
	return value;
}

inline void sPackUInt(UInt64 value, UInt8* bytes, UInt32 byteCount, bool littleEndian) {
	for (UInt32 i = 0; i < byteCount; i++) {
		bytes[littleEndian ? i : (byteCount - 1 - i)] = UInt8(value & 0xFF);
		value >>= 8;
	}
}

// Big-endian: sign and exponent (2 bytes), then the mantissa (8 bytes);
// little-endian: the same ten bytes reversed.
constexpr SInt32 kFloat80ExponentBias = 16383;
constexpr UInt16 kFloat80ExponentMask = 0x7FFF;
constexpr UInt16 kFloat80SignBit = 0x8000;

inline Float64 sUnpackFloat80(const UInt8* bytes, bool littleEndian) {
	UInt16 signAndExponent =
	    littleEndian ? UInt16(sUnpackUInt(bytes + 8, 2, true)) : UInt16(sUnpackUInt(bytes, 2, false));
	UInt64 mantissa = littleEndian ? sUnpackUInt(bytes, 8, true) : sUnpackUInt(bytes + 2, 8, false);
	SInt32 exponent = signAndExponent & kFloat80ExponentMask;
	Float64 value;
	if ((exponent == 0) && (mantissa == 0))
		value = 0.0;
	else if (exponent == kFloat80ExponentMask)
		value = ((mantissa << 1) == 0) ? HUGE_VAL : NAN;
	else
		value = std::ldexp(Float64(mantissa), exponent - kFloat80ExponentBias - 63);
	return (signAndExponent & kFloat80SignBit) ? -value : value;
}

inline void sPackFloat80(Float64 value, UInt8* bytes, bool littleEndian) {
	UInt16 signAndExponent = std::signbit(value) ? kFloat80SignBit : 0;
	UInt64 mantissa = 0;
	Float64 magnitude = std::fabs(value);
	if (std::isnan(value)) {
		signAndExponent |= kFloat80ExponentMask;
		mantissa = 0xC000000000000000ull;
	} else if (std::isinf(value)) {
		signAndExponent |= kFloat80ExponentMask;
		mantissa = 0x8000000000000000ull;
	} else if (magnitude != 0.0) {
		// Every double, subnormals included, is a normal extended value.
		int exponent = 0;
		Float64 fraction = std::frexp(magnitude, &exponent);
		mantissa = UInt64(std::ldexp(fraction, 64));
		signAndExponent |= UInt16(exponent - 1 + kFloat80ExponentBias);
	}
	if (littleEndian) {
		sPackUInt(mantissa, bytes, 8, true);
		sPackUInt(signAndExponent, bytes + 8, 2, true);
	} else {
		sPackUInt(signAndExponent, bytes, 2, false);
		sPackUInt(mantissa, bytes + 2, 8, false);
	}
}
