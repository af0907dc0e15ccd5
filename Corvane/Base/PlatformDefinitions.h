// The fixed-width types, four-character codes and error-value composition that
// every file of the program uses.
#pragma once

#include <cstddef>
#include <cstdint>

using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;
using SInt8 = std::int8_t;
using SInt16 = std::int16_t;
using SInt32 = std::int32_t;
using SInt64 = std::int64_t;
using Float32 = float;
using Float64 = double;
using OSType = UInt32;
using UniChar = char16_t;

// A four-character code from its four characters, the first in the most
// significant byte: sFourCharCode("WAVE").
constexpr OSType sFourCharCode(const char (&code)[5]) {
	return (OSType(UInt8(code[0])) << 24) | (OSType(UInt8(code[1])) << 16) | (OSType(UInt8(code[2])) << 8) |
	       OSType(UInt8(code[3]));
}

// Error values: a four-character domain in bits 63 to 32 and a code in bits 31
// to 0, either a second four-character code or a signed 32-bit number. 0 is
// success.
constexpr UInt64 sMakeError(OSType domain, OSType code) {
	return (UInt64(domain) << 32) | UInt64(code);
}
constexpr UInt64 sMakeError(OSType domain, SInt32 code) {
	return (UInt64(domain) << 32) | UInt64(UInt32(code));
}
constexpr OSType sGetErrorDomain(UInt64 error) {
	return OSType(error >> 32);
}
constexpr UInt32 sGetErrorCode(UInt64 error) {
	return UInt32(error & 0xFFFFFFFFu);
}

// A span of UTF-16 units or bytes.
struct SRange32 {
	UInt32 mStart = 0;
	UInt32 mLength = 0;

	bool operator==(const SRange32&) const = default;
};
