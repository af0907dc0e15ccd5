// CNumber: the number value of the older containers. It holds one immutable
// platform number and converts it to whatever type a reader asks for. Copies
// share the platform number; unsigned values are kept as signed 64-bit
// numbers, so values from 2^63 up read back as negative signed numbers.
#pragma once

#include "PlatformDefinitions.h"

namespace Platform {
class Number;
}

class CNumberInternals;

class CNumber {
public:
	explicit CNumber(Float32 value);
	explicit CNumber(Float64 value);
	explicit CNumber(SInt8 value);
	explicit CNumber(SInt16 value);
	explicit CNumber(SInt32 value);
	explicit CNumber(SInt64 value);
	explicit CNumber(UInt8 value);
	explicit CNumber(UInt16 value);
	explicit CNumber(UInt32 value);
	explicit CNumber(UInt64 value);
	// A private copy: a new platform number of the same type and value. A null
	// number gives an empty CNumber.
	explicit CNumber(const Platform::Number* number);
	CNumber(const CNumber& other);
	~CNumber();

	CNumber& operator=(const CNumber& other);

	// The held platform number, not retained for the caller; null only for an
	// empty number.
	const Platform::Number* getCFNumberRef() const;

	Float32 getFloat32() const;
	Float64 getFloat64() const;
	SInt8 getSInt8() const;
	SInt16 getSInt16() const;
	SInt32 getSInt32() const;
	SInt64 getSInt64() const;
	// The low bits of getSInt64().
	UInt8 getUInt8() const;
	UInt16 getUInt16() const;
	UInt32 getUInt32() const;
	UInt64 getUInt64() const;
	// The byte size of the stored type (1, 2, 4 or 8) into byteSize; true for
	// a floating-point type.
	bool getByteSizeAndIsFloat(UInt8& byteSize) const;

	// -1, 0 or 1 by numeric value, whatever the two stored types.
	SInt32 compare(const CNumber& other) const;
	bool operator==(const CNumber& other) const;
	bool operator!=(const CNumber& other) const { return !(*this == other); }
	bool operator<(const CNumber& other) const { return compare(other) == -1; }
	bool operator<=(const CNumber& other) const { return compare(other) != 1; }
	bool operator>(const CNumber& other) const { return compare(other) == 1; }
	bool operator>=(const CNumber& other) const { return compare(other) != -1; }

	// The shared zero (a 64-bit signed 0): the default number of the older
	// containers.
	static const CNumber mZero;

private:
	const Platform::Number* getCheckedNumber(const char* function) const;

	CNumberInternals* mInternals;
};
