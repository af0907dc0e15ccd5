/*
 * Checks the value types of Values.h through their public calls: numbers at each NumberType width,
 * exact comparison and equality across kinds, shallow and deep copies of arrays and dictionaries,
 * dictionary order, and array bounds. Each test builds its own values with the make factories,
 * held in Ref, and walks a table of cases under SCOPED_TRACE so that a failing row is named.
 * Comparison and equality rows are checked in both argument orders, so the tables also pin
 * symmetry. No state is shared between tests.
 */
#include "Values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ValuesTests {
namespace {

// One row of the integer table: the type asked for, the value passed to Number::make, the expected
// byte size, and the value expected back once it is stored at that width.
struct SIntegerCase {
	const char* mName;
	NumberType mType;
	std::int64_t mValue;
	std::size_t mByteSize;
	std::int64_t mStored;
};

// Wrapping rows keep the low bits and read them signed: 300 is 0x12C, whose low byte 0x2C is 44;
// 0x18000 kept to 16 bits is 0x8000, read as -32768; 0x100000001 kept to 32 bits is 1.
const SIntegerCase kIntegerCases[] = {
    {"SInt8 keeps the low byte", NumberType::kSInt8, 300, 1, 44},
    {"char is one byte", NumberType::kChar, -1, 1, -1},
    {"SInt16 wraps", NumberType::kSInt16, 0x18000, 2, -32768},
    {"short", NumberType::kShort, 12, 2, 12},
    {"SInt32 wraps", NumberType::kSInt32, 0x100000001, 4, 1},
    {"int", NumberType::kInt, -7, 4, -7},
    {"SInt64 keeps everything", NumberType::kSInt64, std::numeric_limits<std::int64_t>::min(), 8,
     std::numeric_limits<std::int64_t>::min()},
    {"long is 8 bytes", NumberType::kLong, 1, 8, 1},
    {"long long", NumberType::kLongLong, 2, 8, 2},
    {"index", NumberType::kIndex, 3, 8, 3},
    {"integer", NumberType::kInteger, 4, 8, 4},
};

TEST(Number, IntegerTypesKeepTheirTagAndWidth) {
	for (const SIntegerCase& testCase : kIntegerCases) {
		SCOPED_TRACE(testCase.mName);
		Ref<const Number> number = Number::make(testCase.mType, testCase.mValue);
		EXPECT_EQ(number->getType(), testCase.mType);
		EXPECT_EQ(number->getByteSize(), testCase.mByteSize);
		EXPECT_FALSE(number->isFloatType());
		EXPECT_EQ(number->getSInt64(), testCase.mStored);
		// Compared with the stored value, not the one passed in, so the float view is read from
		// the already narrowed integer.
		EXPECT_EQ(number->getFloat64(), double(testCase.mStored));
	}
}

// kFloat32 rounds 0.1 to the nearest float, so getFloat64 returns double(0.1f), which is not 0.1,
// while getFloat32 gives it back exactly; kFloat64 keeps 0.1 as is.
TEST(Number, FloatingPointTypesRoundAtTheirWidth) {
	Ref<const Number> float32 = Number::make(NumberType::kFloat32, 0.1);
	EXPECT_EQ(float32->getByteSize(), 4u);
	EXPECT_TRUE(float32->isFloatType());
	EXPECT_EQ(float32->getFloat64(), double(0.1f));
	EXPECT_EQ(float32->getFloat32(), 0.1f);

	Ref<const Number> float64 = Number::makeFloat64(0.1);
	EXPECT_EQ(float64->getFloat64(), 0.1);
	EXPECT_EQ(Number::make(NumberType::kGraphicsFloat, 1.5)->getByteSize(), 8u);
	EXPECT_TRUE(Number::make(NumberType::kGraphicsFloat, 1.5)->isFloatType());
	// An integer given for a float type is converted: 3 is read back as 3.0.
	EXPECT_EQ(Number::make(NumberType::kFloat, std::int64_t(3))->getFloat64(), 3.0);
}

// Converting a double to an integer type truncates toward zero (3.9 gives 3, -3.9 gives -3),
// clamps to the type's range (1e10 gives 127 for SInt8, -1e10 gives -32768 for SInt16), and turns
// NaN into 0.
TEST(Number, ConversionsBetweenIntegerAndFloatAreDefined) {
	struct SCase {
		double mValue;
		NumberType mType;
		std::int64_t mExpected;
	};
	const SCase kCases[] = {
	    {3.9, NumberType::kSInt32, 3},
	    {-3.9, NumberType::kSInt32, -3},
	    {1e10, NumberType::kSInt8, 127},
	    {-1e10, NumberType::kSInt16, -32768},
	    {1e30, NumberType::kSInt64, std::numeric_limits<std::int64_t>::max()},
	    {std::nan(""), NumberType::kSInt32, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mValue);
		EXPECT_EQ(Number::make(testCase.mType, testCase.mValue)->getSInt64(), testCase.mExpected);
	}
	// getSInt32 on -2.5 truncates to -2, and 1e300 clamps to the int64 maximum; getSInt8 of the
	// integer 0x1FF keeps the low byte 0xFF, read signed as -1, so the narrowing getters wrap
	// integers but clamp floats.
	EXPECT_EQ(Number::makeFloat64(-2.5)->getSInt32(), -2);
	EXPECT_EQ(Number::makeFloat64(1e300)->getSInt64(), std::numeric_limits<std::int64_t>::max());
	EXPECT_EQ(Number::makeSInt64(0x1FF)->getSInt8(), -1);
}

// compare returns -1, 0 or 1 by exact value rather than after converting both sides to double.
// 2^53 + 1 has no double and would round to 2^53 and compare equal, yet 1 is expected; int64 max
// likewise converts up to 2^63 but is expected below it. NaN sorts below every number, -infinity
// included, and equals NaN, so the order is total.
TEST(Number, ComparesExactlyAcrossTypes) {
	struct SCase {
		const char* mName;
		Ref<const Number> mA;
		Ref<const Number> mB;
		int mExpected;
	};
	const double kNaN = std::nan("");
	const SCase kCases[] = {
	    {"integers", Number::makeSInt64(-5), Number::make(NumberType::kSInt8, std::int64_t(3)), -1},
	    {"integer and equal float", Number::makeSInt64(2), Number::makeFloat32(2.0f), 0},
	    {"integer below a fraction", Number::makeSInt64(2), Number::makeFloat64(2.5), -1},
	    {"integer above a negative fraction", Number::makeSInt64(-2), Number::makeFloat64(-2.5), 1},
	    {"2^53 + 1 above its nearest double", Number::makeSInt64((std::int64_t(1) << 53) + 1),
	     Number::makeFloat64(9007199254740992.0), 1},
	    {"maximum integer below 2^63", Number::makeSInt64(std::numeric_limits<std::int64_t>::max()),
	     Number::makeFloat64(9223372036854775808.0), -1},
	    {"float above integer", Number::makeFloat64(1e300), Number::makeSInt64(1), 1},
	    {"NaN below integer", Number::makeFloat64(kNaN), Number::makeSInt64(-1000), -1},
	    {"NaN below infinity", Number::makeFloat64(kNaN), Number::makeFloat64(-INFINITY), -1},
	    {"NaN equals NaN", Number::makeFloat32(kNaN), Number::makeFloat64(kNaN), 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(testCase.mA->compare(*testCase.mB), testCase.mExpected);
		// The reversed call must give the negated result, which holds compare to antisymmetry.
		EXPECT_EQ(testCase.mB->compare(*testCase.mA), -testCase.mExpected);
	}
}

// The two helpers differ only in return type: Ref<const Object> for tables of mixed values,
// Ref<const Text> where a dictionary key is wanted.
Ref<const Object> sText(const char16_t* units) {
	return Text::make(std::u16string_view(units));
}
Ref<const Text> sKey(const char16_t* units) {
	return Text::make(std::u16string_view(units));
}

// Numbers are equal by exact value across types, so SInt8 1 equals 1.0, but float32 0.1 differs
// from float64 0.1 because it was rounded. A boolean never equals a number, text compares code
// units without normalising and never equals data, arrays compare deeply in order whether mutable
// or not, and dictionaries compare regardless of order.
TEST(Values, EqualityIsByKindAndContent) {
	struct SCase {
		const char* mName;
		Ref<const Object> mA;
		Ref<const Object> mB;
		bool mEqual;
	};
	const SCase kCases[] = {
	    {"same number in two types", Number::make(NumberType::kSInt8, std::int64_t(1)), Number::makeFloat64(1.0), true},
	    {"integer and fraction", Number::makeSInt64(1), Number::makeFloat64(1.5), false},
	    {"float32 and float64 of 0.1", Number::makeFloat32(0.1f), Number::makeFloat64(0.1), false},
	    {"NaN is itself", Number::makeFloat64(std::nan("")), Number::makeFloat64(std::nan("")), true},
	    {"large integer and its nearest double", Number::makeSInt64((std::int64_t(1) << 53) + 1),
	     Number::makeFloat64(double(std::int64_t(1) << 53)), false},
	    {"boolean and number", Boolean::getTrue(), Number::makeSInt64(1), false},
	    {"booleans", Boolean::make(true), Boolean::getTrue(), true},
	    {"texts literally", sText(u"abc"), sText(u"abc"), true},
	    {"composed and decomposed text", sText(u"\u00E9"), sText(u"e\u0301"), false},
	    {"text and data", sText(u"a"), Data::make("a"), false},
	    {"data", Data::make("a\0b", 3), Data::make(std::string("a\0b", 3)), true},
	    {"dates", DateValue::make(1.5), DateValue::make(1.5), true},
	    {"arrays deep", Array::make({Number::makeSInt64(1), Array::make({sText(u"x")})}),
	     MutableArray::make({Number::makeFloat64(1.0), Array::make({sText(u"x")})}), true},
	    {"arrays in another order", Array::make({Number::makeSInt64(1), Number::makeSInt64(2)}),
	     Array::make({Number::makeSInt64(2), Number::makeSInt64(1)}), false},
	    {"dictionaries in any order",
	     Dictionary::make({{sKey(u"a"), Number::makeSInt64(1)}, {sKey(u"b"), sText(u"t")}}),
	     MutableDictionary::make({{sKey(u"b"), sText(u"t")}, {sKey(u"a"), Number::makeSInt64(1)}}), true},
	    {"dictionaries with a different value",
	     Dictionary::make({{sKey(u"a"), Dictionary::make({{sKey(u"n"), Boolean::getTrue()}})}}),
	     Dictionary::make({{sKey(u"a"), Dictionary::make({{sKey(u"n"), Boolean::getFalse()}})}}), false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(areValuesEqual(testCase.mA.get(), testCase.mB.get()), testCase.mEqual);
		EXPECT_EQ(areValuesEqual(testCase.mB.get(), testCase.mA.get()), testCase.mEqual);
	}
	// Two nulls are equal; a value is never equal to null.
	EXPECT_TRUE(areValuesEqual(nullptr, nullptr));
	EXPECT_FALSE(areValuesEqual(Boolean::getTrue().get(), nullptr));
}

// copy and mutableCopy each make a new top-level dictionary but reuse the nested containers, so a
// change made through any of the three to a nested container is seen in all of them.
TEST(Values, ShallowCopiesShareNestedContainers) {
	Ref<MutableDictionary> nested = MutableDictionary::make();
	nested->set(u"inner", Number::makeSInt64(1));
	Ref<MutableArray> list = MutableArray::make({sText(u"first")});
	Ref<MutableDictionary> original = MutableDictionary::make();
	original->set(u"nested", nested);
	original->set(u"list", list);

	Ref<MutableDictionary> copy = original->mutableCopy();
	Ref<const Dictionary> frozen = original->copy();
	EXPECT_NE(copy.get(), original.get());
	EXPECT_NE(frozen.get(), static_cast<const Dictionary*>(original.get()));
	EXPECT_FALSE(frozen->isMutable());

	// The nested containers are the same objects in all three.
	EXPECT_EQ(copy->get(u"nested"), static_cast<const Object*>(nested.get()));
	EXPECT_EQ(frozen->get(u"list"), static_cast<const Object*>(list.get()));
	// The nested dictionary is still mutable inside the copy, so the cast succeeds and the change
	// reaches the original's nested object.
	MutableDictionary::cast(copy->get(u"nested"))->set(u"added", Boolean::getTrue());
	// Freezing only covers the top level: the list reached through the immutable copy can still be
	// appended to.
	MutableArray::cast(frozen->get(u"list"))->append(sText(u"second"));
	EXPECT_TRUE(nested->contains(u"added"));
	EXPECT_EQ(list->getCount(), 2u);

	// The top level is not shared.
	copy->set(u"onlyInCopy", Boolean::getFalse());
	copy->remove(u"list");
	EXPECT_FALSE(original->contains(u"onlyInCopy"));
	EXPECT_TRUE(original->contains(u"list"));
	// The frozen copy keeps its two entries while the mutable copy gains one and loses one, so the
	// three top levels are separate.
	EXPECT_EQ(frozen->getCount(), 2u);

	// An immutable container is its own immutable copy, and cannot be cast
	// to the mutable form.
	EXPECT_EQ(frozen->copy().get(), frozen.get());
	EXPECT_EQ(MutableDictionary::cast(frozen.get()), nullptr);
	EXPECT_EQ(MutableArray::cast(Array::make().get()), nullptr);
	// mutableCopy of an immutable array gives a new mutable array that takes appends.
	Ref<MutableArray> mutableList = Array::make({sText(u"a")})->mutableCopy();
	mutableList->append(sText(u"b"));
	EXPECT_EQ(mutableList->getCount(), 2u);
}

// copyDeep builds new containers all the way down, immutable when its flag is false and mutable
// when true, and keeps the leaves themselves; a null source gives an empty Ref.
TEST(Values, DeepCopiesShareNoContainer) {
	Ref<MutableDictionary> nested = MutableDictionary::make({{sKey(u"n"), Number::makeSInt64(1)}});
	Ref<const Object> original = Array::make({nested, Data::make("x")});

	Ref<const Object> frozen = copyDeep(original.get(), false);
	Ref<const Object> thawed = copyDeep(original.get(), true);
	EXPECT_TRUE(areValuesEqual(frozen.get(), original.get()));
	EXPECT_TRUE(areValuesEqual(thawed.get(), original.get()));
	EXPECT_EQ(MutableArray::cast(frozen.get()), nullptr);
	// The nested dictionary was mutable in the source, but in the frozen deep copy it is not.
	EXPECT_EQ(MutableDictionary::cast(asArray(frozen.get())->getAt(0)), nullptr);
	MutableDictionary* thawedNested = MutableDictionary::cast(asArray(thawed.get())->getAt(0));
	ASSERT_NE(thawedNested, nullptr);
	// A different object from the source's nested dictionary, so changing it leaves the source
	// alone.
	EXPECT_NE(thawedNested, nested.get());

	thawedNested->set(u"added", Boolean::getTrue());
	EXPECT_FALSE(nested->contains(u"added"));
	// Leaves never change, so they are shared.
	EXPECT_EQ(asArray(thawed.get())->getAt(1), asArray(original.get())->getAt(1));
	EXPECT_FALSE(copyDeep(nullptr, true));
}

// Replacing a key keeps its first position, setting an empty Ref removes the key as remove does,
// removing an absent key does nothing, and a new key goes to the end: c a b d, then a b d, then a
// d, then a d e, giving "ade".
TEST(Dictionary, KeepsFirstInsertionOrderThroughReplaceAndRemove) {
	Ref<MutableDictionary> dictionary = MutableDictionary::make();
	for (const char16_t* key : {u"c", u"a", u"b", u"d"})
		dictionary->set(key, sText(key));
	dictionary->set(u"a", Number::makeSInt64(9));
	dictionary->remove(u"c");
	dictionary->set(u"b", Ref<const Object>());
	dictionary->remove(u"missing");
	dictionary->set(u"e", Boolean::getTrue());

	std::u16string order;
	for (const Dictionary::Entry& entry : dictionary->getEntries())
		order += entry.first->getUnits();
	EXPECT_EQ(order, u"ade");
	EXPECT_EQ(asNumber(dictionary->get(u"a"))->getSInt64(), 9);
	EXPECT_EQ(asText(dictionary->get(u"d"))->getUnits(), u"d");
	EXPECT_EQ(dictionary->get(u"b"), nullptr);
	EXPECT_EQ(dictionary->get(u"c"), nullptr);

	// Keys compare unit by unit.
	dictionary->set(u"\u00E9", Boolean::getTrue());
	// U+00E9 and "e" followed by U+0301 are different unit sequences, so the decomposed form is
	// not found.
	EXPECT_EQ(dictionary->get(u"e\u0301"), nullptr);

	// removeAll leaves the dictionary usable for new entries.
	dictionary->removeAll();
	EXPECT_EQ(dictionary->getCount(), 0u);
	dictionary->set(u"x", Boolean::getTrue());
	EXPECT_TRUE(dictionary->contains(u"x"));
}

// The index finds an entry by a view of the key text that the entry holds, so
// the view must stay good whatever else held that text, through replaced
// values, copies, removals and repeated keys (the keys are longer than a text
// keeps inline, so each lives in a buffer of its own).
TEST(Dictionary, KeysAreFoundAfterEveryOtherHolderOfTheirTextsLetGo) {
	// Kept as std::u16string so that each Text::make builds a new Text, leaving the dictionary as
	// the only holder of each key text once the temporaries are gone.
	const std::u16string kKeys[] = {u"locationBookmarkData", u"childLibraries", u"metadataMapInfo"};
	Ref<MutableDictionary> dictionary = MutableDictionary::make();
	for (const std::u16string& key : kKeys)
		dictionary->set(Text::make(key), sText(key.c_str()));
	// Replaced through another text of the same units: the first key stays.
	dictionary->set(Text::make(kKeys[1]), Number::makeSInt64(2));
	// Taken after the replacement and before the removal, so the copy holds all three keys in
	// first order.
	Ref<MutableDictionary> copy = dictionary->mutableCopy();
	dictionary->remove(kKeys[0]);
	dictionary->set(Text::make(kKeys[0]), Number::makeSInt64(0));
	// Releasing the original drops every key text it held; the copy must still find its own keys.
	dictionary = Ref<MutableDictionary>();

	for (const std::u16string& key : kKeys)
		ASSERT_NE(copy->get(key), nullptr);
	EXPECT_EQ(asText(copy->get(kKeys[0]))->getUnits(), kKeys[0]);
	EXPECT_EQ(asNumber(copy->get(kKeys[1]))->getSInt64(), 2);
	copy->remove(kKeys[2]);
	copy->set(Text::make(kKeys[2]), Boolean::getTrue());
	EXPECT_EQ(copy->get(kKeys[2]), Boolean::getTrue().get());
	// An eight-unit prefix of a key is not found: lookup compares the whole key.
	EXPECT_EQ(copy->get(kKeys[2].substr(0, 8)), nullptr);
	std::u16string order;
	for (const Dictionary::Entry& entry : copy->getEntries())
		order += entry.first->getUnits() + u",";
	// Removing and setting the last key again puts it back at the end, where it already was, and
	// the original's remove and re-add do not touch the copy's order.
	EXPECT_EQ(order, kKeys[0] + u"," + kKeys[1] + u"," + kKeys[2] + u",");
}

// Null values are dropped by make and append; insertAt past the end appends, so "end" lands at
// index 2, while setAt and removeAt ignore an index past the end: z, a, end.
TEST(Array, IgnoresNullValuesAndOutOfRangeIndexes) {
	Ref<MutableArray> array = MutableArray::make({sText(u"a"), Ref<const Object>()});
	EXPECT_EQ(array->getCount(), 1u);
	array->append(Ref<const Object>());
	array->insertAt(0, sText(u"z"));
	array->insertAt(99, sText(u"end"));
	array->setAt(99, sText(u"nowhere"));
	array->removeAt(99);
	ASSERT_EQ(array->getCount(), 3u);
	EXPECT_EQ(asText(array->getAt(0))->getUnits(), u"z");
	EXPECT_EQ(asText(array->getAt(2))->getUnits(), u"end");
	EXPECT_EQ(array->getAt(3), nullptr);
	array->removeAt(0);
	EXPECT_EQ(asText(array->getAt(0))->getUnits(), u"a");
}

// getValueKind of null is kOther, asNumber of a text is null, and Data::make with a null buffer
// gives an empty Data whatever length is passed.
TEST(Values, KindsAndTypedViews) {
	EXPECT_EQ(getValueKind(nullptr), ValueKind::kOther);
	EXPECT_EQ(getValueKind(sText(u"").get()), ValueKind::kText);
	EXPECT_EQ(getValueKind(Boolean::getFalse().get()), ValueKind::kBoolean);
	EXPECT_EQ(getValueKind(DateValue::make(0).get()), ValueKind::kDate);
	EXPECT_EQ(getValueKind(MutableArray::make().get()), ValueKind::kArray);
	EXPECT_EQ(getValueKind(MutableDictionary::make().get()), ValueKind::kDictionary);
	EXPECT_EQ(asNumber(sText(u"1").get()), nullptr);
	EXPECT_NE(asData(Data::make(nullptr, 0).get()), nullptr);
	EXPECT_EQ(Data::make(nullptr, 5)->getLength(), 0u);
}

} // namespace
} // namespace ValuesTests

} // namespace Platform
