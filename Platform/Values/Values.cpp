/*
 * Implements the scalar values and the free helpers that classify, compare and deep-copy value
 * trees. Every type test is a dynamic_cast, and Text is checked on its own before Value in both
 * getValueKind and areValuesEqual. Number holds either a 64-bit integer or a double, as its
 * NumberType dictates, and normalises at make time. Integer types wrap to their width when given
 * an integer and saturate when given a double, while 4-byte float types round through float.
 * Comparisons between numbers are exact across the integer and real forms, and NaN is ordered so
 * that equality stays reflexive.
 */
#include "Values.h"

#include <cmath>
#include <limits>

namespace Platform {

namespace {

// Widens each byte to one UTF-16 unit; this is only correct for ASCII, which is all that the
// number and date formatting here produces.
std::u16string sFromASCII(const std::string& text) {
	return std::u16string(text.begin(), text.end());
}

// Decides which of Number's two fields holds the value.
bool sIsFloatType(NumberType type) {
	switch (type) {
	case NumberType::kFloat32:
	case NumberType::kFloat64:
	case NumberType::kFloat:
	case NumberType::kDouble:
	case NumberType::kGraphicsFloat:
		return true;
	default:
		return false;
	}
}

// Every type not listed, including kFloat64, kDouble and kGraphicsFloat, is treated as 8 bytes.
std::size_t sByteSize(NumberType type) {
	switch (type) {
	case NumberType::kSInt8:
	case NumberType::kChar:
		return 1;
	case NumberType::kSInt16:
	case NumberType::kShort:
		return 2;
	case NumberType::kSInt32:
	case NumberType::kInt:
	case NumberType::kFloat32:
	case NumberType::kFloat:
		return 4;
	default:
		return 8;
	}
}

// The low bits of value at the width, sign-extended back to 64 bits.
std::int64_t sTruncate(std::int64_t value, std::size_t byteSize) {
	// For 1 byte, 300 keeps its low byte and becomes 44, and 200 becomes -56.
	switch (byteSize) {
	case 1:
		return std::int8_t(value);
	case 2:
		return std::int16_t(value);
	case 4:
		return std::int32_t(value);
	default:
		return value;
	}
}

// C conversion without its undefined cases: toward zero, saturating, NaN 0.
std::int64_t sSaturatingInteger(double value) {
	if (std::isnan(value))
		return 0;
	// This literal is 2^63 as a double, so any value at or above it, including +infinity, maps to
	// the maximum before the cast could be undefined.
	if (value >= 9223372036854775807.0)
		return std::numeric_limits<std::int64_t>::max();
	// -2^63 is exact, so it and anything below it, including -infinity, give the minimum.
	if (value <= -9223372036854775808.0)
		return std::numeric_limits<std::int64_t>::min();
	return std::int64_t(value);
}

std::int64_t sSaturate(std::int64_t value, std::size_t byteSize) {
	if (byteSize >= 8)
		return value;
	// limit is 2^(bits-1); for 2 bytes that is 32768, so 40000 gives 32767 and -40000 gives
	// -32768.
	std::int64_t limit = std::int64_t(1) << (byteSize * 8 - 1);
	if (value >= limit)
		return limit - 1;
	if (value < -limit)
		return -limit;
	return value;
}

int sCompareReals(double a, double b) {
	bool aIsNaN = std::isnan(a);
	bool bIsNaN = std::isnan(b);
	// NaN orders below every other real and equal to itself, which makes the order total:
	// comparing NaN with 1.0 gives -1.
	if (aIsNaN || bIsNaN)
		return (aIsNaN && bIsNaN) ? 0 : (aIsNaN ? -1 : 1);
	return (a < b) ? -1 : ((a > b) ? 1 : 0);
}

// The integer against the double, without rounding either.
int sCompareIntegerToReal(std::int64_t integer, double real) {
	// The integer counts as above NaN, matching sCompareReals.
	if (std::isnan(real))
		return 1;
	// Reals outside the int64 range are ordered by their side alone, before a cast that would be
	// undefined for them.
	if (real < -9223372036854775808.0)
		return 1;
	if (real >= 9223372036854775808.0)
		return -1;
	// The whole parts are compared as integers, and the fraction breaks a tie. For 3 against 3.5
	// both truncate to 3, and 3.5 > 3 gives -1. For -3 against -3.5 both truncate to -3, and -3.5
	// < -3 gives 1.
	double whole = std::trunc(real);
	std::int64_t truncated = std::int64_t(whole);
	if (integer != truncated)
		return (integer < truncated) ? -1 : 1;
	return (real > whole) ? -1 : ((real < whole) ? 1 : 0);
}

} // namespace

ValueKind getValueKind(const Object* object) {
	if (object == nullptr)
		return ValueKind::kOther;
	// Text is tested before Value and reported as kText without asking the object.
	if (dynamic_cast<const Text*>(object) != nullptr)
		return ValueKind::kText;
	if (const Value* value = dynamic_cast<const Value*>(object))
		return value->getKind();
	return ValueKind::kOther;
}

bool areValuesEqual(const Object* a, const Object* b) {
	// Identical pointers, including two nulls, are equal; a single null is not.
	if (a == b)
		return true;
	if (a == nullptr || b == nullptr)
		return false;
	const Text* textA = dynamic_cast<const Text*>(a);
	const Text* textB = dynamic_cast<const Text*>(b);
	// A Text equals only another Text with the same UTF-16 units.
	if (textA != nullptr || textB != nullptr)
		return textA != nullptr && textB != nullptr && textA->getUnits() == textB->getUnits();
	const Value* valueA = dynamic_cast<const Value*>(a);
	const Value* valueB = dynamic_cast<const Value*>(b);
	if (valueA == nullptr || valueB == nullptr)
		return false;
	// isEqual is reached only for two values that report the same kind.
	return valueA->getKind() == valueB->getKind() && valueA->isEqual(*valueB);
}

// Rebuilds arrays and dictionaries all the way down. Other objects and dictionary keys are
// retained rather than duplicated.
Ref<const Object> copyDeep(const Object* object, bool mutableContainers) {
	if (const Array* array = asArray(object)) {
		std::vector<Ref<const Object>> items;
		items.reserve(array->getCount());
		for (const Ref<const Object>& item : array->getItems())
			items.push_back(copyDeep(item.get(), mutableContainers));
		if (mutableContainers)
			return MutableArray::make(std::move(items));
		return Array::make(std::move(items));
	}
	if (const Dictionary* dictionary = asDictionary(object)) {
		std::vector<Dictionary::Entry> entries;
		entries.reserve(dictionary->getCount());
		for (const Dictionary::Entry& entry : dictionary->getEntries())
			entries.emplace_back(entry.first, copyDeep(entry.second.get(), mutableContainers));
		if (mutableContainers)
			return MutableDictionary::make(std::move(entries));
		return Dictionary::make(std::move(entries));
	}
	return Ref<const Object>::retain(object);
}

const Boolean* asBoolean(const Object* object) noexcept {
	return dynamic_cast<const Boolean*>(object);
}
const Number* asNumber(const Object* object) noexcept {
	return dynamic_cast<const Number*>(object);
}
const Text* asText(const Object* object) noexcept {
	return dynamic_cast<const Text*>(object);
}
const Data* asData(const Object* object) noexcept {
	return dynamic_cast<const Data*>(object);
}
const DateValue* asDate(const Object* object) noexcept {
	return dynamic_cast<const DateValue*>(object);
}
const Array* asArray(const Object* object) noexcept {
	return dynamic_cast<const Array*>(object);
}
const Dictionary* asDictionary(const Object* object) noexcept {
	return dynamic_cast<const Dictionary*>(object);
}

// Boolean

Ref<const Boolean> Boolean::getTrue() {
	// Never released: the shared instances outlive every holder.
	static const Boolean* sTrue = new Boolean(true);
	return Ref<const Boolean>::retain(sTrue);
}

Ref<const Boolean> Boolean::getFalse() {
	static const Boolean* sFalse = new Boolean(false);
	return Ref<const Boolean>::retain(sFalse);
}

bool Boolean::isEqual(const Value& other) const {
	const Boolean* boolean = dynamic_cast<const Boolean*>(&other);
	return boolean != nullptr && boolean->mValue == mValue;
}

std::u16string Boolean::getDescription() const {
	return mValue ? u"true" : u"false";
}

// Number

Ref<const Number> Number::make(NumberType type, std::int64_t value) {
	if (sIsFloatType(type)) {
		// A 4-byte float type rounds through float, so make(kFloat32, 16777217) stores 16777216.
		double real = (sByteSize(type) == 4) ? double(float(value)) : double(value);
		return Ref<const Number>::adopt(new Number(type, 0, real));
	}
	return Ref<const Number>::adopt(new Number(type, sTruncate(value, sByteSize(type)), 0.0));
}

Ref<const Number> Number::make(NumberType type, double value) {
	if (sIsFloatType(type)) {
		double real = (sByteSize(type) == 4) ? double(float(value)) : value;
		return Ref<const Number>::adopt(new Number(type, 0, real));
	}
	// A double given to an integer type is truncated toward zero and then clamped. make(kSInt8,
	// 300.7) gives 127 where an integer 300 would wrap to 44, and NaN gives 0.
	return Ref<const Number>::adopt(new Number(type, sSaturate(sSaturatingInteger(value), sByteSize(type)), 0.0));
}

std::size_t Number::getByteSize() const noexcept {
	return sByteSize(mType);
}

bool Number::isFloatType() const noexcept {
	return sIsFloatType(mType);
}

std::int64_t Number::getSInt64() const noexcept {
	// A real is read as an integer by the same saturating rule, so 1e30 gives the int64 maximum.
	return isFloatType() ? sSaturatingInteger(mReal) : mInteger;
}

double Number::getFloat64() const noexcept {
	// Integers beyond 2^53 may round when read as a double.
	return isFloatType() ? mReal : double(mInteger);
}

int Number::compare(const Number& other) const noexcept {
	bool floatA = isFloatType();
	bool floatB = other.isFloatType();
	if (!floatA && !floatB)
		return (mInteger < other.mInteger) ? -1 : ((mInteger > other.mInteger) ? 1 : 0);
	if (floatA && floatB)
		return sCompareReals(mReal, other.mReal);
	// In the mixed case the helper orders the integer against the real, and the sign is flipped
	// when this number is the real one.
	return floatA ? -sCompareIntegerToReal(other.mInteger, mReal) : sCompareIntegerToReal(mInteger, other.mReal);
}

bool Number::isEqual(const Value& other) const {
	// NaN equals NaN, so that equality stays reflexive.
	const Number* number = dynamic_cast<const Number*>(&other);
	return number != nullptr && compare(*number) == 0;
}

std::u16string Number::getDescription() const {
	if (!isFloatType())
		return sFromASCII(std::to_string(mInteger));
	char buffer[64];
	// %.17g prints enough digits for the double to read back as the same value.
	std::snprintf(buffer, sizeof(buffer), "%.17g", mReal);
	return sFromASCII(buffer);
}

// Data

Ref<const Data> Data::make(const void* bytes, std::size_t length) {
	// Null bytes and a zero length both give empty data, and bytes is never read.
	if (bytes == nullptr || length == 0)
		return Ref<const Data>::adopt(new Data(std::string()));
	return Ref<const Data>::adopt(new Data(std::string(static_cast<const char*>(bytes), length)));
}

Ref<const Data> Data::make(std::string bytes) {
	return Ref<const Data>::adopt(new Data(std::move(bytes)));
}

bool Data::isEqual(const Value& other) const {
	const Data* data = dynamic_cast<const Data*>(&other);
	return data != nullptr && data->mBytes == mBytes;
}

std::u16string Data::getDescription() const {
	static const char kHex[] = "0123456789abcdef";
	std::u16string text = u"<";
	for (std::size_t i = 0; i < mBytes.size(); i++) {
		// Bytes are printed in groups of four: 01 02 03 04 05 reads as <01020304 05>.
		if (i > 0 && i % 4 == 0)
			text += u' ';
		std::uint8_t byte = std::uint8_t(mBytes[i]);
		text += char16_t(kHex[byte >> 4]);
		text += char16_t(kHex[byte & 15]);
	}
	return text + u">";
}

// DateValue

Ref<const DateValue> DateValue::make(double absoluteTime) {
	return Ref<const DateValue>::adopt(new DateValue(absoluteTime));
}

bool DateValue::isEqual(const Value& other) const {
	const DateValue* date = dynamic_cast<const DateValue*>(&other);
	// This is a plain double comparison, so unlike Number, a date holding NaN is not equal to
	// itself.
	return date != nullptr && date->mAbsoluteTime == mAbsoluteTime;
}

std::u16string DateValue::getDescription() const {
	char buffer[64];
	// Seconds are printed with six fractional digits, which is microsecond precision.
	std::snprintf(buffer, sizeof(buffer), "%.6f", mAbsoluteTime);
	return sFromASCII(buffer);
}

} // namespace Platform
