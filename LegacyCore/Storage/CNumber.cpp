/*
 * Wraps one platform number in a heap-allocated CNumberInternals, so the header needs no platform
 * types. Each constructor picks a platform number type for its C++ type and stores every unsigned
 * width as a signed 64-bit number. Copies and assignment share the same immutable platform number
 * through its reference. Readers go through getCheckedNumber, which reports an empty number and
 * lets each getter return 0. compare orders numbers by value across integer and real types with
 * two local helpers that keep NaN below everything.
 */
#include "CNumber.h"

#include "CErrors.h"
#include "CString.h"
#include "Values.h"

#include <cmath>
#include <new>

class CNumberInternals {
public:
	Platform::Ref<const Platform::Number> mNumber;
};

namespace {

// On allocation failure the error is reported and an empty reference is returned, so the CNumber
// built from it is empty and its readers give 0 after an assertion report.
template <typename T>
Platform::Ref<const Platform::Number> sMakeNumber(Platform::NumberType type, T value) {
	try {
		return Platform::Number::make(type, value);
	} catch (const std::bad_alloc&) {
		sReportError(kMemFailedError, CString("creating CFNumberRef"), __FILE__, "CNumber", __LINE__);
		return {};
	}
}

// A new internals object is allocated even for an empty reference; the CNumber destructor deletes
// it.
CNumberInternals* sMakeInternals(Platform::Ref<const Platform::Number> number) {
	CNumberInternals* internals = new CNumberInternals;
	internals->mNumber = std::move(number);
	return internals;
}

// -1, 0 or 1 for a real against an integer, exactly (no rounding of the
// integer to a double). NaN orders below everything.
SInt32 sCompareRealToInteger(Float64 real, SInt64 integer) {
	if (std::isnan(real))
		return -1;
	// 2^63 is exact as a double; every double from there up is above any SInt64.
	if (real >= 9223372036854775808.0)
		return 1;
	if (real < -9223372036854775808.0)
		return -1;
	// The truncated whole part is compared as an integer, which keeps large values exact: real
	// 2^53 against integer 2^53+1 would tie if the integer became a double, but here wholeInteger
	// 2^53 is lower and -1 results. When the whole parts match, the fraction decides: 3.5 against
	// 3 gives 1, and -2.5 against -2 truncates to -2 and gives -1.
	Float64 whole = std::trunc(real);
	SInt64 wholeInteger = SInt64(whole);
	if (wholeInteger != integer)
		return (wholeInteger < integer) ? -1 : 1;
	if (real > whole)
		return 1;
	if (real < whole)
		return -1;
	return 0;
}

SInt32 sCompareReals(Float64 a, Float64 b) {
	bool aIsNaN = std::isnan(a);
	bool bIsNaN = std::isnan(b);
	// NaN equals NaN and sorts below every other value, the same rule sCompareRealToInteger uses,
	// so the order stays the same across mixed types.
	if (aIsNaN || bIsNaN)
		return (aIsNaN && bIsNaN) ? 0 : (aIsNaN ? -1 : 1);
	return (a < b) ? -1 : ((a > b) ? 1 : 0);
}

} // namespace

const CNumber CNumber::mZero(UInt32(0));

// The value is widened to Float64 for the call, but the platform number keeps the 32-bit float
// type.
CNumber::CNumber(Float32 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kFloat32, Float64(value)))) {}

CNumber::CNumber(Float64 value) : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kFloat64, value))) {}

CNumber::CNumber(SInt8 value) : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt8, SInt64(value)))) {}

CNumber::CNumber(SInt16 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt16, SInt64(value)))) {}

CNumber::CNumber(SInt32 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt32, SInt64(value)))) {}

CNumber::CNumber(SInt64 value) : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt64, value))) {}

// Every unsigned width is stored as kSInt64, so a UInt8 of 200 reports byte size 8 and compares as
// the integer 200.
CNumber::CNumber(UInt8 value) : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt64, SInt64(value)))) {}

CNumber::CNumber(UInt16 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt64, SInt64(value)))) {}

CNumber::CNumber(UInt32 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt64, SInt64(value)))) {}

CNumber::CNumber(UInt64 value)
    : mInternals(sMakeInternals(sMakeNumber(Platform::NumberType::kSInt64, SInt64(value)))) {}

CNumber::CNumber(const Platform::Number* number) : mInternals(new CNumberInternals) {
	if (number == nullptr)
		return;
	// Never share the given object: callers may hand in a number they do not own.
	if (number->isFloatType())
		mInternals->mNumber = sMakeNumber(number->getType(), number->getFloat64());
	else
		mInternals->mNumber = sMakeNumber(number->getType(), number->getSInt64());
}

// The new internals object shares the other's platform number; an empty other gives an empty copy.
CNumber::CNumber(const CNumber& other) : mInternals(sMakeInternals(other.mInternals->mNumber)) {}

CNumber::~CNumber() {
	delete mInternals;
}

CNumber& CNumber::operator=(const CNumber& other) {
	// Only the reference is replaced; the internals object stays this CNumber's own.
	if (this != &other)
		mInternals->mNumber = other.mInternals->mNumber;
	return *this;
}

const Platform::Number* CNumber::getCFNumberRef() const {
	return mInternals->mNumber.get();
}

// An empty number fails the assertion with kNilValueError under the caller's function name and
// returns null, which each getter turns into 0.
const Platform::Number* CNumber::getCheckedNumber(const char* function) const {
	const Platform::Number* number = mInternals->mNumber.get();
	if (number == nullptr)
		sAssertionFailed(kNilValueError, __FILE__, function, __LINE__);
	return number;
}

Float32 CNumber::getFloat32() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getFloat32() : 0.0f;
}

Float64 CNumber::getFloat64() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getFloat64() : 0.0;
}

SInt8 CNumber::getSInt8() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getSInt8() : 0;
}

SInt16 CNumber::getSInt16() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getSInt16() : 0;
}

SInt32 CNumber::getSInt32() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getSInt32() : 0;
}

SInt64 CNumber::getSInt64() const {
	const Platform::Number* number = getCheckedNumber(__func__);
	return (number != nullptr) ? number->getSInt64() : 0;
}

// Narrowing keeps the low bits: a stored 300 reads as 44, and a stored -1 reads as 255.
UInt8 CNumber::getUInt8() const {
	return UInt8(getSInt64());
}

UInt16 CNumber::getUInt16() const {
	return UInt16(getSInt64());
}

UInt32 CNumber::getUInt32() const {
	return UInt32(getSInt64());
}

UInt64 CNumber::getUInt64() const {
	return UInt64(getSInt64());
}

// An empty number gives byte size 0 and false.
bool CNumber::getByteSizeAndIsFloat(UInt8& byteSize) const {
	const Platform::Number* number = getCheckedNumber(__func__);
	if (number == nullptr) {
		byteSize = 0;
		return false;
	}
	byteSize = UInt8(number->getByteSize());
	return number->isFloatType();
}

SInt32 CNumber::compare(const CNumber& other) const {
	const Platform::Number* a = getCheckedNumber(__func__);
	const Platform::Number* b = other.getCheckedNumber(__func__);
	// An empty number on either side is reported and compares as equal, so < and > are both false
	// for it.
	if (a == nullptr || b == nullptr)
		return 0;
	bool aIsFloat = a->isFloatType();
	bool bIsFloat = b->isFloatType();
	if (!aIsFloat && !bIsFloat) {
		SInt64 x = a->getSInt64();
		SInt64 y = b->getSInt64();
		return (x < y) ? -1 : ((x > y) ? 1 : 0);
	}
	if (aIsFloat && bIsFloat)
		return sCompareReals(a->getFloat64(), b->getFloat64());
	// For mixed types the real side is compared exactly to the integer; when the real is on the
	// right, the result is negated.
	if (aIsFloat)
		return sCompareRealToInteger(a->getFloat64(), b->getSInt64());
	return -sCompareRealToInteger(b->getFloat64(), a->getSInt64());
}

// Equality uses the platform's own value test rather than compare.
bool CNumber::operator==(const CNumber& other) const {
	return Platform::areValuesEqual(mInternals->mNumber.get(), other.mInternals->mNumber.get());
}
