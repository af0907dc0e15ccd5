/*
 * Exercises CDictionaryX: default values for absent or mistyped keys, numeric reads across widths,
 * value-type classification, how copies share nested stores, read-only views from
 * sMakeReadOnlyDictionary that turn platform-backed on their first change, object counts,
 * equality, addFrom and key order. A CCheckCatcher counts the internal checks and errors raised
 * while it lives, so a case can assert that a read raised none. Each case builds its own
 * dictionaries; only kKey and the shared empty dictionary are common to several.
 */
#include "CDictionaryX.h"
#include "StorageTestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <limits>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CDictionaryXTests {

namespace {

// A key for the cases where its name plays no part; getDictionary and getArray read it back on the
// same key.
const CString kKey("key");

} // namespace

TEST(CDictionaryX, AbsentKeysGiveTheDefaults) {
	// Made before any read, so a check raised by any getter below is counted and the last line can
	// assert that defaults come without one.
	CCheckCatcher catcher;
	CDictionaryX dictionary;
	const CString missing("missing");
	EXPECT_EQ(dictionary.getUInt32(missing, 7), 7u);
	EXPECT_EQ(dictionary.getSInt64(missing, -3), -3);
	EXPECT_EQ(dictionary.getFloat32(missing, 1.5f), 1.5f);
	// Without an explicit default, numeric reads give zero and getBool gives false.
	EXPECT_EQ(dictionary.getFloat64(missing), 0.0);
	EXPECT_TRUE(dictionary.getBool(missing, true));
	EXPECT_FALSE(dictionary.getBool(missing));
	EXPECT_EQ(dictionary.getString(missing, CString("fallback")), CString("fallback"));
	EXPECT_EQ(dictionary.getString(missing), CString());
	EXPECT_EQ(dictionary.getNumber(missing, CNumber(SInt32(4))).getSInt32(), 4);
	EXPECT_EQ(dictionary.getData(missing).getLength(), 0u);
	EXPECT_EQ(dictionary.getDictionary(missing).getCount(), 0u);
	// An absent array is empty and also has no element type, so callers cannot take the type of a
	// missing array for a real one.
	CArrayX array = dictionary.getArray(missing);
	EXPECT_EQ(array.getCount(), 0u);
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeNone);
	EXPECT_EQ(dictionary.getValueType(missing), CDictionaryX::kValueTypeNone);
	// The pointer form gives nullptr for an absent key, unlike the typed readers that return a
	// default.
	EXPECT_EQ(dictionary.getValue(missing), nullptr);
	UInt16 value = 0;
	// The out-parameter form writes the default, here 12, when the key is absent.
	dictionary.getValue(missing, value, UInt16(12));
	EXPECT_EQ(value, 12);
	EXPECT_EQ(catcher.getCheckCount(), 0);
}

TEST(CDictionaryX, NumbersReadBackThroughEveryType) {
	CDictionaryX dictionary;
	dictionary.set(CString("max"), std::numeric_limits<UInt64>::max());
	dictionary.set(CString("u8"), UInt8(200));
	dictionary.set(CString("s16"), SInt16(-300));
	dictionary.set(CString("f32"), 2.75f);
	dictionary.set(CString("f64"), -1.25);

	EXPECT_EQ(dictionary.getUInt64(CString("max")), std::numeric_limits<UInt64>::max());
	// The stored value is read by reinterpreting its bits at the asked width: the UInt64 maximum
	// has all 64 bits set, which as SInt64 is -1.
	EXPECT_EQ(dictionary.getSInt64(CString("max")), -1);
	EXPECT_EQ(dictionary.getSInt32(CString("u8")), 200);
	EXPECT_EQ(dictionary.getFloat64(CString("u8")), 200.0);
	// 200 does not fit SInt8, so it wraps to 200 - 256 = -56.
	EXPECT_EQ(dictionary.getSInt8(CString("u8")), SInt8(-56));
	// -300 read as UInt16 wraps to 65536 - 300 = 65236.
	EXPECT_EQ(dictionary.getUInt16(CString("s16")), UInt16(65236));
	EXPECT_EQ(dictionary.getFloat32(CString("f32")), 2.75f);
	// A real read as an integer is truncated toward zero: -1.25 gives -1.
	EXPECT_EQ(dictionary.getSInt32(CString("f64")), -1);
	UInt8 byteSize = 0;
	// A UInt8 is stored widened: it reports 8 bytes and not a float.
	EXPECT_FALSE(dictionary.getNumber(CString("u8")).getByteSizeAndIsFloat(byteSize));
	EXPECT_EQ(byteSize, 8);
	Float64 real = 0.0;
	// When the key is present the out-parameter gets the stored -1.25 and the default 9.0 is
	// ignored.
	dictionary.getValue(CString("f64"), real, 9.0);
	EXPECT_EQ(real, -1.25);
}

TEST(CDictionaryX, ValueTypes) {
	CDictionaryX dictionary;
	dictionary.set(CString("bool"), true);
	dictionary.set(CString("array"), CArrayX());
	dictionary.set(CString("data"), CData(UInt32(2)));
	dictionary.set(CString("dictionary"), CDictionaryX());
	dictionary.set(CString("number"), SInt32(1));
	dictionary.set(CString("string"), "text");
	// The date is stored raw through setValue; the table below expects getValueType to report it
	// as kValueTypeString.
	dictionary.setValue(CString("date"), Platform::DateValue::make(10.0).get());
	const std::pair<const char*, UInt32> cases[] = {
	    {"bool", CDictionaryX::kValueTypeBool},     {"array", CDictionaryX::kValueTypeArray},
	    {"data", CDictionaryX::kValueTypeData},     {"dictionary", CDictionaryX::kValueTypeDictionary},
	    {"number", CDictionaryX::kValueTypeNumber}, {"string", CDictionaryX::kValueTypeString},
	    {"date", CDictionaryX::kValueTypeString},   {"absent", CDictionaryX::kValueTypeNone},
	};
	for (const auto& [key, type] : cases)
		EXPECT_EQ(dictionary.getValueType(CString(key)), type) << key;
	// Seven were set; asking the type of "absent" adds no key.
	EXPECT_EQ(dictionary.getCount(), 7u);
	EXPECT_EQ(dictionary.getString(CString("string")), CString("text"));
}

TEST(CDictionaryX, ValuesOfTheWrongTypeGiveTheDefault) {
	CCheckCatcher catcher;
	CDictionaryX dictionary;
	dictionary.set(CString("one"), SInt32(1));
	dictionary.set(CString("text"), "12");
	dictionary.set(CString("flag"), true);

	// Used to go wrong: a present non-boolean read as the default, so a
	// number 1 under a default of true read true. Only the true boolean reads
	// true, whatever the default (as in an archive view).
	EXPECT_FALSE(dictionary.getBool(CString("one")));
	EXPECT_FALSE(dictionary.getBool(CString("one"), true));
	EXPECT_FALSE(dictionary.getBool(CString("text"), true));
	EXPECT_TRUE(dictionary.getBool(CString("flag"), false));
	// The string "12" is not parsed as a number, so the default 5 is returned.
	EXPECT_EQ(dictionary.getSInt32(CString("text"), 5), 5);
	// A boolean is not read as a number either: the default 8 comes back.
	EXPECT_EQ(dictionary.getUInt64(CString("flag"), 8), 8u);
	EXPECT_EQ(dictionary.getNumber(CString("text"), CNumber(SInt32(6))).getSInt32(), 6);
	EXPECT_EQ(dictionary.getString(CString("one"), CString("d")), CString("d"));
	EXPECT_EQ(dictionary.getArray(CString("text")).getCount(), 0u);
	EXPECT_EQ(dictionary.getDictionary(CString("one")).getCount(), 0u);
	EXPECT_EQ(dictionary.getData(CString("flag")).getLength(), 0u);
	// A type mismatch is a quiet fallback: neither a check nor an error is counted.
	EXPECT_EQ(catcher.getCheckCount(), 0);
	EXPECT_EQ(catcher.getErrorCount(), 0);
}

TEST(CDictionaryX, StoredDictionaryIsSharedAndReadBackAsACopy) {
	CDictionaryX inner;
	CDictionaryX outer;
	// The dictionary is stored by reference to its store, so the key set on inner afterwards is
	// seen through outer.
	outer.set(kKey, inner);
	inner.set(CString("late"), SInt32(1));
	EXPECT_EQ(outer.getDictionary(kKey).getSInt32(CString("late")), 1);

	// getDictionary gives a copy: adding to readBack reaches neither outer's stored value nor
	// inner.
	CDictionaryX readBack = outer.getDictionary(kKey);
	readBack.set(CString("other"), SInt32(2));
	EXPECT_FALSE(outer.getDictionary(kKey).containsKey(CString("other")));
	EXPECT_FALSE(inner.containsKey(CString("other")));
}

TEST(CDictionaryX, ShallowCopiesShareNestedStores) {
	CDictionaryX inner;
	CArrayX list;
	CDictionaryX original;
	original.set(CString("inner"), inner);
	original.set(CString("list"), list);
	original.set(CString("top"), SInt32(1));

	// Copy construction and assignment are shallow: original, copy and assigned all hold the same
	// nested inner dictionary and list, so the changes made after copying show through all three.
	CDictionaryX copy(original);
	CDictionaryX assigned;
	assigned = original;
	inner.set(CString("x"), SInt32(5));
	list += CString("item");
	for (const CDictionaryX* dictionary : {&original, &copy, &assigned}) {
		EXPECT_EQ(dictionary->getDictionary(CString("inner")).getSInt32(CString("x")), 5);
		EXPECT_EQ(dictionary->getArray(CString("list")).getCount(), 1u);
	}

	// The top level of a copy is its own.
	copy.set(CString("top"), SInt32(2));
	// Removing a key from the copy leaves the original's key in place, as its own top-level store
	// is separate.
	copy.removeKey(CString("inner"));
	EXPECT_EQ(original.getSInt32(CString("top")), 1);
	EXPECT_TRUE(original.containsKey(CString("inner")));

	// A dictionary made from a platform dictionary shares its nested stores too.
	CDictionaryX fromPlatform(original.getCFDictionaryRef());
	inner.set(CString("y"), SInt32(6));
	EXPECT_EQ(fromPlatform.getDictionary(CString("inner")).getSInt32(CString("y")), 6);
	// Setting on the dictionary made from the platform dictionary leaves the original's "top" at
	// 1.
	fromPlatform.set(CString("top"), SInt32(3));
	EXPECT_EQ(original.getSInt32(CString("top")), 1);
}

TEST(CDictionaryX, ReadOnlyViewBecomesPlatformBackedOnFirstChange) {
	CDictionaryX contents;
	contents.set(CString("a"), "alpha");
	contents.set(CString("n"), SInt32(3));
	CArrayX list;
	list += CString("x");
	contents.set(CString("list"), list);

	struct SCase {
		const char* mName;
		void (*mChange)(CDictionaryX& dictionary);
		UInt32 mCount;
	};
	// Expected counts from the three entries of contents: set adds "b" giving 4, removeKey drops
	// "a" giving 2, removeAll gives 0, and copyValueFrom brings "c" from another dictionary giving
	// 4.
	const SCase cases[] = {
	    {"set", [](CDictionaryX& d) { d.set(CString("b"), true); }, 4},
	    {"removeKey", [](CDictionaryX& d) { d.removeKey(CString("a")); }, 2},
	    {"removeAll", [](CDictionaryX& d) { d.removeAll(); }, 0},
	    {"copyValueFrom",
	     [](CDictionaryX& d) {
		     CDictionaryX other;
		     other.set(CString("c"), SInt32(9));
		     d.copyValueFrom(CString("c"), other);
	     },
	     4},
	};
	CCheckCatcher catcher;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.mName);
		// A new view for each case, so one case's change never reaches the next.
		CDictionaryX view = sMakeReadOnlyDictionary(contents);
		// A read-only view has no platform dictionary until it is changed, but it still answers
		// reads.
		EXPECT_EQ(view.getCFDictionaryRef(), nullptr);
		EXPECT_EQ(view.getString(CString("a")), CString("alpha"));
		c.mChange(view);
		EXPECT_NE(view.getCFDictionaryRef(), nullptr);
		// After any of the four changes the view runs on CDictionaryCFImplementation, with the
		// untouched entries carried over.
		EXPECT_EQ(view.getImplementation()->getKind(), CDictionaryCFImplementation::kKind);
		EXPECT_EQ(view.getCount(), c.mCount);
		// Only the set and copyValueFrom cases are checked for the carried-over number and nested
		// list.
		if (c.mCount > 2) {
			EXPECT_EQ(view.getSInt32(CString("n")), 3);
			EXPECT_EQ(view.getArray(CString("list")).getStringAtIndex(0), CString("x"));
		}
	}
	EXPECT_EQ(catcher.getCheckCount(), 0);
	// The views were changed, never the source: contents still has its three entries.
	EXPECT_EQ(contents.getCount(), 3u);
}

TEST(CDictionaryX, MakeWritableCopiesNestedViewsIntoPlatformStores) {
	CDictionaryX nested;
	nested.set(CString("deep"), 1.5);
	CDictionaryX contents;
	contents.set(CString("nested"), nested);
	contents.set(CString("data"), CData("\x01\x02", 2));
	contents.set(CString("flag"), true);

	CDictionaryX view = sMakeReadOnlyDictionary(contents);
	// makeWritable also turns the nested view into a platform dictionary, as the asDictionary
	// lookup on the raw store shows.
	view.makeWritable();
	const Platform::Dictionary* platform = view.getCFDictionaryRef();
	ASSERT_NE(platform, nullptr);
	EXPECT_NE(Platform::asDictionary(platform->get(u"nested")), nullptr);
	EXPECT_EQ(view.getDictionary(CString("nested")).getFloat64(CString("deep")), 1.5);
	EXPECT_EQ(view.getData(CString("data")), CData("\x01\x02", 2));
	EXPECT_TRUE(view.getBool(CString("flag")));
	// The converted view still equals the source it was made from.
	EXPECT_TRUE(view == contents);
}

TEST(CDictionaryX, ObjectCounts) {
	CDictionaryX twoStrings;
	twoStrings.set(CString("a"), "x");
	twoStrings.set(CString("b"), "y");

	CArrayX numbers;
	for (SInt32 value : {1, 2, 3})
		numbers += CNumber(value);
	CDictionaryX withArray;
	withArray.set(kKey, numbers);

	CDictionaryX one;
	one.set(CString("k"), SInt32(1));
	CDictionaryX withDictionary;
	withDictionary.set(kKey, one);

	CDictionaryX nestedTwice;
	nestedTwice.set(CString("d"), withDictionary);
	nestedTwice.set(CString("a"), numbers);

	// Each key, each value and each element of a nested value counts one. withArray: key, array
	// and 3 numbers make 5; withDictionary: key, dictionary, inner key and inner value make 4;
	// nestedTwice: key "d", withDictionary and its 4, key "a", the array and its 3 make 11.
	const std::pair<const CDictionaryX*, UInt32> cases[] = {
	    {&twoStrings, 4},
	    {&withArray, 5},
	    {&withDictionary, 4},
	    {&nestedTwice, 2 + 4 + 2 + 3},
	};
	for (const auto& [dictionary, count] : cases) {
		EXPECT_EQ(dictionary->getObjectCount(), count);
		// A read-only view of the same contents gives the same count.
		EXPECT_EQ(sMakeReadOnlyDictionary(*dictionary).getObjectCount(), count);
	}
}

TEST(CDictionaryX, Equality) {
	CDictionaryX a;
	a.set(CString("s"), "text");
	a.set(CString("n"), SInt32(5));
	a.set(CString("b"), true);
	EXPECT_TRUE(CDictionaryX(a) == a);

	CDictionaryX b;
	b.set(CString("b"), true);
	// Insertion order does not matter, and a number compares by value across types: SInt32 5
	// equals 5.0.
	b.set(CString("n"), 5.0);
	b.set(CString("s"), "text");
	EXPECT_TRUE(a == b);

	b.set(CString("s"), "other");
	EXPECT_TRUE(a != b);

	CArrayX list1;
	list1 += CString("same");
	CArrayX list2;
	list2 += CString("same");
	CDictionaryX withList1;
	withList1.set(kKey, list1);
	CDictionaryX withList2;
	withList2.set(kKey, list2);
	// Two distinct arrays with equal contents make the dictionaries unequal, while a copy holding
	// the same array is equal.
	EXPECT_FALSE(withList1 == withList2);
	EXPECT_TRUE(withList1 == CDictionaryX(withList1));
}

TEST(CDictionaryX, AddFromAcrossKinds) {
	CDictionaryX contents;
	contents.set(CString("a"), SInt32(1));
	contents.set(CString("b"), "two");
	CDictionaryX target;
	target.set(CString("a"), SInt32(0));
	target.set(CString("c"), true);

	// addFrom takes every entry of the source, here a read-only view: "a" is overwritten from 0 to
	// 1, "b" is added and "c" is kept, so 3 entries.
	target.addFrom(sMakeReadOnlyDictionary(contents));
	EXPECT_EQ(target.getCount(), 3u);
	EXPECT_EQ(target.getSInt32(CString("a")), 1);
	EXPECT_EQ(target.getString(CString("b")), CString("two"));

	CDictionaryX same;
	same.addFrom(contents);
	EXPECT_TRUE(same == contents);
	// Into a read-only view: it becomes platform-backed first.
	CDictionaryX view = sMakeReadOnlyDictionary(contents);
	CDictionaryX more;
	more.set(CString("z"), SInt32(26));
	// The view's "a" and "b" plus "z" make 3, and the view is platform-backed afterwards.
	view.addFrom(more);
	EXPECT_EQ(view.getCount(), 3u);
	EXPECT_NE(view.getCFDictionaryRef(), nullptr);
}

TEST(CDictionaryX, SetValueKeepsTheOtherValues) {
	CDictionaryX dictionary;
	dictionary.set(CString("kept"), SInt32(1));
	Platform::Ref<const Platform::Object> date = Platform::DateValue::make(5.0);
	dictionary.setValue(CString("raw"), date.get());
	// setValue stores the platform object itself, so the same pointer reads back, and the other
	// entries stay.
	EXPECT_EQ(dictionary.getValue(CString("raw")), date.get());
	EXPECT_EQ(dictionary.getSInt32(CString("kept")), 1);
	auto* implementation = static_cast<CDictionaryCFImplementation*>(dictionary.getImplementation());
	// After the raw value the implementation reports isTyped false.
	EXPECT_FALSE(implementation->isTyped());
}

TEST(CDictionaryX, KeysAndValuesInInsertionOrder) {
	CDictionaryX dictionary;
	dictionary.set(CString("z"), SInt32(1));
	dictionary.set(CString("a"), SInt32(2));
	// Overwriting "z" keeps its first position, so the keys come out z then a.
	dictionary.set(CString("z"), SInt32(3));
	TPtrArray<CString*> keys = dictionary.getKeys();
	ASSERT_EQ(keys.getCount(), 2u);
	EXPECT_EQ(*keys[0], CString("z"));
	EXPECT_EQ(*keys[1], CString("a"));
	TNArray<const void*> values = dictionary.getValues();
	ASSERT_EQ(values.getCount(), 2u);
	// Values follow the same order as the keys.
	EXPECT_EQ(values[0], dictionary.getValue(CString("z")));
}

TEST(CDictionaryX, SharedEmptyDictionary) {
	EXPECT_EQ(CDictionaryX::mEmpty.getCount(), 0u);
	// The shared empty dictionary is platform-backed yet holds nothing.
	EXPECT_NE(CDictionaryX::mEmpty.getCFDictionaryRef(), nullptr);
}
} // namespace CDictionaryXTests
