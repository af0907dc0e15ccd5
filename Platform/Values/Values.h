// The property-list values of the platform layer: boolean, typed number, text
// (Platform::Text), data, date, array and dictionary. Every value is a
// reference-counted Platform::Object held through Ref<>. Booleans, numbers,
// data and dates are immutable; arrays and dictionaries come in an immutable
// and a mutable form. Containers hold their elements by reference: copying a
// container (either form) makes a new container over the same elements, so a
// nested container is shared, not copied.
#pragma once

#include "Object.h"
#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

enum class ValueKind {
	kOther,
	kBoolean,
	kNumber,
	kText,
	kData,
	kDate,
	kArray,
	kDictionary,
};

// What the object is as a property-list value; null gives kOther.
ValueKind getValueKind(const Object* object);
// Deep equality: same kind and equal contents (texts compare their units
// literally, numbers by numeric value whatever their types, containers
// element by element; dictionary order does not matter). Two nulls are equal.
bool areValuesEqual(const Object* a, const Object* b);

// The base of every value kind except Text (which is Platform/Text's).
class Value : public Object {
public:
	virtual ValueKind getKind() const = 0;
	virtual bool isEqual(const Value& other) const = 0;
};

class Boolean final : public Value {
public:
	// The two shared instances; they live until the process ends.
	static Ref<const Boolean> getTrue();
	static Ref<const Boolean> getFalse();
	static Ref<const Boolean> make(bool value) { return value ? getTrue() : getFalse(); }

	bool getValue() const noexcept { return mValue; }

	ValueKind getKind() const override { return ValueKind::kBoolean; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

private:
	explicit Boolean(bool value) : mValue(value) {}

	const bool mValue;
};

// The type tag a number was made with, kept exactly as given (the numbering
// is the one the stored documents and the container conversions rely on).
enum class NumberType : int {
	kSInt8 = 1,
	kSInt16 = 2,
	kSInt32 = 3,
	kSInt64 = 4,
	kFloat32 = 5,
	kFloat64 = 6,
	kChar = 7,
	kShort = 8,
	kInt = 9,
	kLong = 10,
	kLongLong = 11,
	kFloat = 12,
	kDouble = 13,
	kIndex = 14,
	kInteger = 15,
	kGraphicsFloat = 16,
};

class Number final : public Value {
public:
	// A number of the type. The value is stored at the type's width: integer
	// types keep the low bits of value (two's complement), floating-point
	// types the value converted (Float32 rounds). An integer type given a
	// floating-point value truncates toward zero, saturating at the type's
	// range (NaN gives 0).
	static Ref<const Number> make(NumberType type, std::int64_t value);
	static Ref<const Number> make(NumberType type, double value);
	static Ref<const Number> makeSInt64(std::int64_t value) { return make(NumberType::kSInt64, value); }
	static Ref<const Number> makeFloat32(float value) { return make(NumberType::kFloat32, double(value)); }
	static Ref<const Number> makeFloat64(double value) { return make(NumberType::kFloat64, value); }

	NumberType getType() const noexcept { return mType; }
	// 1, 2, 4 or 8: the width of the type on this platform (long, index,
	// integer and graphics float are 8).
	std::size_t getByteSize() const noexcept;
	bool isFloatType() const noexcept;

	// The value read at the requested width: integers from an integer number
	// keep the low bits; an integer from a floating-point number truncates
	// toward zero, saturating (NaN gives 0); a float from an integer number is
	// the nearest one. Exact when the number fits.
	std::int8_t getSInt8() const noexcept { return std::int8_t(getSInt64()); }
	std::int16_t getSInt16() const noexcept { return std::int16_t(getSInt64()); }
	std::int32_t getSInt32() const noexcept { return std::int32_t(getSInt64()); }
	std::int64_t getSInt64() const noexcept;
	float getFloat32() const noexcept { return float(getFloat64()); }
	double getFloat64() const noexcept;

	// -1, 0 or 1 by numeric value, exactly (an integer and a float are
	// compared without rounding either); NaN equals NaN and is below every
	// other number.
	int compare(const Number& other) const noexcept;

	ValueKind getKind() const override { return ValueKind::kNumber; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

private:
	Number(NumberType type, std::int64_t integer, double real) : mType(type), mInteger(integer), mReal(real) {}

	const NumberType mType;
	// One of the two, by isFloatType().
	const std::int64_t mInteger;
	const double mReal;
};

class Data final : public Value {
public:
	static Ref<const Data> make(const void* bytes, std::size_t length);
	static Ref<const Data> make(std::string bytes);

	const std::uint8_t* getBytes() const noexcept { return reinterpret_cast<const std::uint8_t*>(mBytes.data()); }
	std::size_t getLength() const noexcept { return mBytes.size(); }
	const std::string& getByteString() const noexcept { return mBytes; }

	ValueKind getKind() const override { return ValueKind::kData; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

private:
	explicit Data(std::string bytes) : mBytes(std::move(bytes)) {}

	const std::string mBytes;
};

// A point in time as seconds since 2001-01-01 00:00:00 UTC.
class DateValue final : public Value {
public:
	static Ref<const DateValue> make(double absoluteTime);

	double getAbsoluteTime() const noexcept { return mAbsoluteTime; }

	ValueKind getKind() const override { return ValueKind::kDate; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

private:
	explicit DateValue(double absoluteTime) : mAbsoluteTime(absoluteTime) {}

	const double mAbsoluteTime;
};

class MutableArray;

// An ordered list of values (never null elements).
class Array : public Value {
public:
	static Ref<const Array> make(std::vector<Ref<const Object>> items = {});

	std::size_t getCount() const noexcept { return mItems.size(); }
	// Null past the end.
	const Object* getAt(std::size_t index) const noexcept;
	const std::vector<Ref<const Object>>& getItems() const noexcept { return mItems; }
	bool isMutable() const noexcept { return mMutable; }

	// Shallow copies: the new array holds the same elements.
	Ref<const Array> copy() const;
	Ref<MutableArray> mutableCopy() const;

	ValueKind getKind() const override { return ValueKind::kArray; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

protected:
	Array(std::vector<Ref<const Object>> items, bool isMutable) : mItems(std::move(items)), mMutable(isMutable) {}

	std::vector<Ref<const Object>> mItems;

private:
	const bool mMutable;
};

class MutableArray final : public Array {
public:
	static Ref<MutableArray> make(std::vector<Ref<const Object>> items = {});
	// The array itself when the object is a mutable array, else null. Lets a
	// holder of a shared nested container change it in place.
	static MutableArray* cast(const Object* object) noexcept;

	// Null values are ignored; an index past the end appends.
	void append(Ref<const Object> value);
	void insertAt(std::size_t index, Ref<const Object> value);
	// Past the end: nothing happens.
	void setAt(std::size_t index, Ref<const Object> value);
	void removeAt(std::size_t index);
	void removeAll() { mItems.clear(); }

private:
	explicit MutableArray(std::vector<Ref<const Object>> items) : Array(std::move(items), true) {}
};

class MutableDictionary;

// Text keys (compared unit by unit) to values, iterated in the order the keys
// were first added.
class Dictionary : public Value {
public:
	using Entry = std::pair<Ref<const Text>, Ref<const Object>>;

	static Ref<const Dictionary> make(std::vector<Entry> entries = {});

	std::size_t getCount() const noexcept { return mEntries.size(); }
	// Null when the key is absent.
	const Object* get(std::u16string_view key) const;
	const Object* get(const Text& key) const { return get(std::u16string_view(key.getUnits())); }
	bool contains(std::u16string_view key) const { return get(key) != nullptr; }
	const std::vector<Entry>& getEntries() const noexcept { return mEntries; }
	bool isMutable() const noexcept { return mMutable; }

	// Shallow copies: the new dictionary holds the same keys and values.
	Ref<const Dictionary> copy() const;
	Ref<MutableDictionary> mutableCopy() const;

	ValueKind getKind() const override { return ValueKind::kDictionary; }
	bool isEqual(const Value& other) const override;
	std::u16string getDescription() const override;

protected:
	Dictionary(std::vector<Entry> entries, bool isMutable);

	void setValue(Ref<const Text> key, Ref<const Object> value);
	void removeValue(std::u16string_view key);
	void removeAllValues();

	std::vector<Entry> mEntries;

private:
	// Each key's position in mEntries, by a view of the units of the key text
	// that its entry holds: texts never change, and the entry keeps its key
	// alive as long as the view is here, so keys are neither copied when set
	// nor when looked up.
	std::unordered_map<std::u16string_view, std::size_t> mIndex;
	const bool mMutable;
};

class MutableDictionary final : public Dictionary {
public:
	static Ref<MutableDictionary> make(std::vector<Entry> entries = {});
	// The dictionary itself when the object is a mutable dictionary, else null.
	static MutableDictionary* cast(const Object* object) noexcept;

	// Adds or replaces; a null value removes the key.
	void set(Ref<const Text> key, Ref<const Object> value) { setValue(std::move(key), std::move(value)); }
	void set(std::u16string_view key, Ref<const Object> value) { set(Text::make(key), std::move(value)); }
	void remove(std::u16string_view key) { removeValue(key); }
	void removeAll() { removeAllValues(); }

private:
	explicit MutableDictionary(std::vector<Entry> entries) : Dictionary(std::move(entries), true) {}
};

// A copy in which every array and dictionary, at every depth, is a new one
// (mutable with kMutableContainers); booleans, numbers, texts, data and dates
// are shared, since they never change. Null for null.
Ref<const Object> copyDeep(const Object* object, bool mutableContainers);

// Typed views of an object: null when it is of another kind (or null).
const Boolean* asBoolean(const Object* object) noexcept;
const Number* asNumber(const Object* object) noexcept;
const Text* asText(const Object* object) noexcept;
const Data* asData(const Object* object) noexcept;
const DateValue* asDate(const Object* object) noexcept;
const Array* asArray(const Object* object) noexcept;
const Dictionary* asDictionary(const Object* object) noexcept;

} // namespace Platform
