/*
 * Unit tests for CArrayX, run through its public calls. An array starts untyped and takes its
 * element type from the first typed append. Later appends, writes and reads of another type, or at
 * a bad index, are refused, and a CCheckCatcher counts the checks they fire. Arrays of platform
 * objects are compared with arrays of raw pointers, which stay untyped. Views, nested arrays and
 * dictionaries are checked for whether their items are shared or copied.
 */
#include "CDictionaryX.h"
#include "StorageTestSupport.h"
#include "Values.h"

#include <gtest/gtest.h>

#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CArrayXTests {

namespace {

// Appends each text in order, so a non-empty list gives a string-typed array; an empty list leaves
// the array untyped.
CArrayX sMakeStrings(std::initializer_list<const char*> texts) {
	CArrayX array;
	for (const char* text : texts)
		array += CString(text);
	return array;
}

} // namespace

TEST(CArrayX, NewArrayAndFirstTypedAppend) {
	CArrayX array;
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeNone);
	EXPECT_EQ(array.getCount(), 0u);
	// An empty new array reports sorted, and the first append clears the flag.
	EXPECT_TRUE(array.isSorted());

	array += CString("one");
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeString);
	EXPECT_EQ(array.getCount(), 1u);
	EXPECT_FALSE(array.isSorted());
	EXPECT_EQ(array.getStringAtIndex(0), CString("one"));
}

TEST(CArrayX, TypedAppendsMustMatchTheElementType) {
	CCheckCatcher catcher;
	CArrayX strings = sMakeStrings({"a", "b"});
	// Each of these four appends is of another kind than the string elements, so each fires one
	// check and adds nothing, leaving the count at 4 and the array at 2 items.
	strings += CNumber(SInt32(3));
	strings += CData(UInt32(4));
	strings += CDictionaryX();
	strings += CArrayX();
	EXPECT_EQ(catcher.getCheckCount(), 4);
	EXPECT_EQ(strings.getCount(), 2u);
	EXPECT_EQ(strings.getElementType(), CArrayX::kElementTypeString);

	// An emptied array of strings takes another element type.
	strings.removeAll();
	// removeAll keeps the old element type; the next typed append replaces it and fires no check.
	EXPECT_EQ(strings.getElementType(), CArrayX::kElementTypeString);
	strings += CNumber(SInt32(3));
	EXPECT_EQ(catcher.getCheckCount(), 4);
	EXPECT_EQ(strings.getElementType(), CArrayX::kElementTypeNumber);
	EXPECT_EQ(strings.getNumberAtIndex(0).getSInt32(), 3);
}

TEST(CArrayX, TypedReadersCheckIndexAndElementType) {
	CCheckCatcher catcher;
	CArrayX strings = sMakeStrings({"a"});
	// Each of the six calls uses a bad index or the wrong type, so each fires one check. Each
	// returns an empty value: an empty string, the shared zero number, zero-length data, an empty
	// array or dictionary, or null.
	EXPECT_EQ(strings.getStringAtIndex(1), CString());
	EXPECT_EQ(strings.getNumberAtIndex(0).getCFNumberRef(), CNumber::mZero.getCFNumberRef());
	EXPECT_EQ(strings.getDataAtIndex(0).getLength(), 0u);
	EXPECT_EQ(strings.getArrayAtIndex(0).getCount(), 0u);
	EXPECT_EQ(strings.getDictionaryAtIndex(0).getCount(), 0u);
	EXPECT_EQ(strings.getItemAt(1), nullptr);
	EXPECT_EQ(catcher.getCheckCount(), 6);
}

TEST(CArrayX, SetAtIndexChecksTypeAndIndex) {
	CCheckCatcher catcher;
	CArrayX strings = sMakeStrings({"a", "b"});
	// A comparator that always returns 0 leaves the order unchanged but still sets the sorted
	// flag, so the test can see setAtIndex clear it.
	strings.sort([](const void*, const void*, void*) -> SInt32 { return 0; }, nullptr);
	ASSERT_TRUE(strings.isSorted());

	strings.setAtIndex(CString("c"), 1);
	EXPECT_EQ(strings.getStringAtIndex(1), CString("c"));
	EXPECT_FALSE(strings.isSorted());
	// Index 2 equals the count, the number is the wrong type, and a raw item written into a typed
	// array is refused, so these three calls give three checks and item 0 stays "a".
	strings.setAtIndex(CString("d"), 2);
	strings.setAtIndex(CNumber(SInt32(1)), 0);
	strings.setAtIndex(strings.getItemAt(0), 0);
	EXPECT_EQ(catcher.getCheckCount(), 3);
	EXPECT_EQ(strings.getStringAtIndex(0), CString("a"));
	EXPECT_EQ(strings.getCount(), 2u);
}

TEST(CArrayX, IndexOfRemoveAndInsertOfRawItems) {
	CCheckCatcher catcher;
	int a = 1, b = 2, c = 3, absent = 4;
	CArrayX array;
	// Raw pointers keep the array at kElementTypeNone.
	array.add(&a);
	array.add(&b);
	EXPECT_EQ(array.getIndexOf(&absent), CArrayX::kNotFound);
	// Removing an item that is not present fires no check and changes nothing.
	array.remove(&absent);
	EXPECT_EQ(array.getCount(), 2u);

	// Inserting at an index equal to the count appends; index 4 is past the count of 3 and fires
	// the only check so far.
	array.insertAtIndex(&c, 2);
	EXPECT_EQ(array.getItemAt(2), &c);
	array.insertAtIndex(&c, 4);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(array.getCount(), 3u);

	// With true, an item already present is not added again, so the count stays 3.
	array.add(&a, true);
	EXPECT_EQ(array.getCount(), 3u);
	array.remove(&a);
	EXPECT_EQ(array.getItemAt(0), &b);
	EXPECT_EQ(array.getLastItem(), &c);
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeNone);

	// The null append and the null lookup together raise the check count from 1 to 3.
	array.add(nullptr);
	EXPECT_EQ(array.getIndexOf(nullptr), CArrayX::kNotFound);
	EXPECT_EQ(catcher.getCheckCount(), 3);
}

TEST(CArrayX, RemoveDuplicatesKeepsTheLastOccurrence) {
	int a = 1, b = 2;
	CArrayX array;
	for (const void* item : {(const void*)&a, (const void*)&b, (const void*)&a, (const void*)&a})
		array.add(item);
	// Traced with a, b, a, a: the earlier copies of a are dropped, leaving b then a.
	array.removeDuplicates();
	ASSERT_EQ(array.getCount(), 2u);
	EXPECT_EQ(array.getItemAt(0), &b);
	EXPECT_EQ(array.getItemAt(1), &a);
}

TEST(CArrayX, RemoveDuplicatesGoesByIdentityInPlatformStores) {
	// Two equal texts that are different objects both stay.
	CArrayX array = sMakeStrings({"x", "x"});
	const void* first = array.getItemAt(0);
	// Item 0 is appended again, so its earlier copy goes. The other "x", a different object, stays
	// first, and the re-added item is second.
	array.add(first);
	array.removeDuplicates();
	ASSERT_EQ(array.getCount(), 2u);
	EXPECT_NE(array.getItemAt(0), array.getItemAt(1));
	EXPECT_EQ(array.getItemAt(1), first);
}

TEST(CArrayX, AddFromTakesTypeAndFlagsOrChecksThem) {
	CCheckCatcher catcher;
	CArrayX target;
	CArrayX source = sMakeStrings({"a", "b", "a"});
	// Sorting strings by a dictionary key is refused with one check.
	source.sortCDictionaryArray(CString("k"));
	EXPECT_EQ(catcher.getCheckCount(), 1);

	// An untyped target takes the source's element type and items, and is left unsorted.
	target.addFrom(source);
	EXPECT_EQ(target.getElementType(), CArrayX::kElementTypeString);
	EXPECT_EQ(target.getCount(), 3u);
	EXPECT_FALSE(target.isSorted());

	CArrayX numbers;
	numbers += CNumber(SInt32(1));
	// Number elements cannot join a string array, so one check fires and nothing is added.
	target.addFrom(numbers);
	EXPECT_EQ(catcher.getCheckCount(), 2);
	EXPECT_EQ(target.getCount(), 3u);

	target.addFrom(sMakeStrings({"c"}), true);
	EXPECT_EQ(target.getCount(), 4u);
	EXPECT_EQ(target.getStringAtIndex(3), CString("c"));

	// The items of a platform store are shared, not copied.
	CArrayX copy;
	// Both arrays then point at the same element objects.
	copy.addFrom(target);
	EXPECT_EQ(copy.getItemAt(0), target.getItemAt(0));
}

TEST(CArrayX, SortDictionaryArrayInLiteralOrder) {
	const char* const values[] = {"b", nullptr, "a", "B"};
	CArrayX array;
	for (const char* value : values) {
		CDictionaryX dictionary;
		dictionary.set(CString("tag"), CString((value != nullptr) ? value : "missing"));
		if (value != nullptr)
			dictionary.set(CString("name"), CString(value));
		array += dictionary;
	}
	// Trace: b, (no name), a, B sorts to (no name), B, a, b. Elements without the key come first,
	// and uppercase comes before lowercase.
	array.sortCDictionaryArray(CString("name"));
	EXPECT_TRUE(array.isSorted());

	std::vector<CString> order;
	for (UInt32 i = 0; i < array.getCount(); i++)
		order.push_back(array.getDictionaryAtIndex(i).getString(CString("tag")));
	EXPECT_EQ(order, (std::vector<CString>{CString("missing"), CString("B"), CString("a"), CString("b")}));
}

TEST(CArrayX, SortWithAProc) {
	CArrayX array;
	for (SInt32 value : {3, 1, 2})
		array += CNumber(value);
	array.sort(
	    [](const void* a, const void* b, void*) -> SInt32 {
		    // Items of a number array are platform number objects, so they are wrapped back into
		    // CNumber to compare.
		    CNumber x(static_cast<const Platform::Number*>(static_cast<const Platform::Object*>(a)));
		    CNumber y(static_cast<const Platform::Number*>(static_cast<const Platform::Object*>(b)));
		    return x.compare(y);
	    },
	    nullptr);
	for (UInt32 i = 0; i < 3; i++)
		EXPECT_EQ(array.getNumberAtIndex(i).getSInt32(), SInt32(i + 1));
}

TEST(CArrayX, EqualityIsItemIdentity) {
	CArrayX a = sMakeStrings({"x", "y"});
	CArrayX copy(a);
	// A copy shares the item objects, so it is equal. A separately built array has new string
	// objects, so it is unequal although the texts match.
	EXPECT_TRUE(copy == a);
	CArrayX separate = sMakeStrings({"x", "y"});
	EXPECT_FALSE(separate == a);
	EXPECT_TRUE(separate != a);
}

TEST(CArrayX, CopiesAreShallowAndIndependent) {
	CArrayX a = sMakeStrings({"x"});
	CArrayX copy(a);
	// The copy has its own store, so appending to it leaves the original at one item.
	copy += CString("y");
	EXPECT_EQ(a.getCount(), 1u);
	EXPECT_EQ(copy.getCount(), 2u);

	CArrayX assigned;
	assigned = a;
	// Self-assignment keeps the element type and the items.
	assigned = assigned;
	EXPECT_EQ(assigned.getElementType(), CArrayX::kElementTypeString);
	EXPECT_TRUE(assigned == a);
}

TEST(CArrayX, AppendedDictionaryIsSharedAndReadBackAsACopy) {
	CDictionaryX dictionary;
	dictionary.set(CString("a"), SInt32(1));
	CArrayX array;
	array += dictionary;
	dictionary.set(CString("b"), SInt32(2));
	// The array holds the same dictionary object, so a later set on the original shows through it.
	EXPECT_EQ(array.getDictionaryAtIndex(0).getSInt32(CString("b")), 2);

	CDictionaryX element = array.getDictionaryAtIndex(0);
	// getDictionaryAtIndex returns a copy, so this set reaches neither the stored element nor the
	// original.
	element.set(CString("c"), SInt32(3));
	EXPECT_FALSE(array.getDictionaryAtIndex(0).containsKey(CString("c")));
	EXPECT_FALSE(dictionary.containsKey(CString("c")));
}

TEST(CArrayX, NestedArrayIsSharedAndDeepCountIncludesIt) {
	CArrayX inner;
	inner += CNumber(SInt32(1));
	CArrayX outer;
	outer += inner;
	inner += CNumber(SInt32(2));
	EXPECT_EQ(outer.getElementType(), CArrayX::kElementTypeArray);
	EXPECT_EQ(outer.getArrayAtIndex(0).getCount(), 2u);
	EXPECT_EQ(outer.getArrayAtIndex(0).getElementType(), CArrayX::kElementTypeNumber);
	// 1 array element holding 2 numbers.
	EXPECT_EQ(outer.getDeepCount(), 3u);

	CArrayX dictionaries;
	CDictionaryX dictionary;
	dictionary.set(CString("k"), CString("v"));
	dictionaries += dictionary;
	dictionaries += dictionary;
	// Two dictionary elements, each holding one key and one value, give 2 + 2 + 2.
	EXPECT_EQ(dictionaries.getDeepCount(), 2u + 2u + 2u);
}

TEST(CArrayX, StoredEmptyPlatformArrayReadsUntypedAndTakesNumbers) {
	CDictionaryX dictionary;
	dictionary.set(CString("list"), CArrayX());
	CArrayX array = dictionary.getArray(CString("list"));
	EXPECT_EQ(array.getElementType(), CArrayX::kElementTypeNone);
	// The cast relies on the array read from the dictionary being platform-backed. It stays
	// untyped until the first number append types it.
	auto* implementation = static_cast<CArrayCFImplementation*>(array.getImplementation());
	EXPECT_FALSE(implementation->isTyped());
	array += CNumber(SInt32(9));
	EXPECT_EQ(array.getNumberAtIndex(0).getSInt32(), 9);
	EXPECT_TRUE(implementation->isTyped());
}

TEST(CArrayX, ElementTypeDetection) {
	struct SCase {
		const char* mName;
		Platform::Ref<const Platform::Object> mFirst;
		UInt32 mElementType;
		bool mTyped;
	};
	const SCase cases[] = {
	    {"array", Platform::Array::make(), CArrayX::kElementTypeArray, true},
	    {"data", Platform::Data::make(std::string("x")), CArrayX::kElementTypeData, true},
	    {"dictionary", Platform::Dictionary::make(), CArrayX::kElementTypeDictionary, true},
	    {"number", Platform::Number::makeSInt64(1), CArrayX::kElementTypeNumber, true},
	    {"string", Platform::Text::make(std::u16string(u"s")), CArrayX::kElementTypeString, true},
	    {"boolean", Platform::Boolean::getTrue(), CArrayX::kElementTypeNone, false},
	    {"date", Platform::DateValue::make(0.0), CArrayX::kElementTypeNone, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.mName);
		Platform::Ref<const Platform::Array> platformArray = Platform::Array::make({c.mFirst});
		// Preset to 99 to show that the constructor always writes the type.
		UInt32 elementType = 99;
		// With detection on, the first item's kind sets the type. Arrays, data, dictionaries,
		// numbers and strings map to their types; booleans and dates leave the array untyped.
		CArrayCFImplementation implementation(platformArray.get(), &elementType, true);
		EXPECT_EQ(elementType, c.mElementType);
		EXPECT_EQ(implementation.isTyped(), c.mTyped);
		EXPECT_EQ(implementation.getCount(), 1u);
		EXPECT_EQ(implementation.getItemAt(0), c.mFirst.get());

		// With detection off, the type is always None and the store untyped, whatever the first
		// item is.
		CArrayCFImplementation undetected(platformArray.get(), &elementType, false);
		EXPECT_EQ(elementType, CArrayX::kElementTypeNone);
		EXPECT_FALSE(undetected.isTyped());
	}
}

TEST(CArrayX, ElementOfAnotherKindFromOutsideReadsEmpty) {
	CCheckCatcher catcher;
	// An array whose first item is a string but which holds a number too, as
	// a damaged preference file could.
	Platform::Ref<const Platform::Array> mixed =
	    Platform::Array::make({Platform::Text::make(std::u16string(u"s")), Platform::Number::makeSInt64(5)});
	UInt32 elementType = CArrayX::kElementTypeNone;
	// Detection sees only the first item, a string, so the array is string-typed although item 1
	// is a number.
	CArrayCFImplementation* implementation = new CArrayCFImplementation(mixed.get(), &elementType, true);
	CArrayX array(implementation, elementType);
	// Reading the number at index 1 as a string returns an empty string without firing a check.
	EXPECT_EQ(array.getStringAtIndex(1), CString());
	EXPECT_EQ(catcher.getCheckCount(), 0);
}

TEST(CArrayX, PlatformArrayOfViewsAndUntypedStores) {
	CArrayX strings = sMakeStrings({"a"});
	EXPECT_NE(strings.getCFArrayRef(), nullptr);

	CArrayX view = sMakeReadOnlyArray(strings);
	// A read-only view has no platform array, though its items still read back.
	EXPECT_EQ(view.getCFArrayRef(), nullptr);
	EXPECT_EQ(view.getStringAtIndex(0), CString("a"));

	CArrayX empty;
	// An empty new array still yields a platform array, with zero items.
	const Platform::Array* emptyArray = empty.getCFArrayRef();
	ASSERT_NE(emptyArray, nullptr);
	EXPECT_EQ(emptyArray->getCount(), 0u);

	int item = 0;
	CArrayX pointers;
	pointers.add(&item);
	// An array of raw pointers has no platform array.
	EXPECT_EQ(pointers.getCFArrayRef(), nullptr);
}

TEST(CArrayX, ViewsAreCopiedIntoPlatformArraysWhenNested) {
	CArrayX inner = sMakeStrings({"p", "q"});
	CArrayX view = sMakeReadOnlyArray(inner);
	CArrayX outer;
	// Appending a view stores it as a platform array, so the nested element reads back
	// string-typed.
	outer += view;
	ASSERT_EQ(outer.getCount(), 1u);
	CArrayX back = outer.getArrayAtIndex(0);
	EXPECT_EQ(back.getElementType(), CArrayX::kElementTypeString);
	EXPECT_EQ(back.getStringAtIndex(1), CString("q"));

	CArrayX target;
	// addFrom copies the view's items one by one.
	target.addFrom(view);
	EXPECT_EQ(target.getCount(), 2u);
	EXPECT_EQ(target.getStringAtIndex(0), CString("p"));
}

TEST(CArrayX, ApplyVisitsItemsInOrder) {
	CCheckCatcher catcher;
	int a = 1, b = 2;
	CArrayX array;
	array.add(&a);
	array.add(&b);
	std::vector<const void*> seen;
	// The proc is called for each item in order, with the context pointer passed through.
	array.apply(
	    [](const void* item, void* context) { static_cast<std::vector<const void*>*>(context)->push_back(item); },
	    &seen);
	EXPECT_EQ(seen, (std::vector<const void*>{&a, &b}));
	// A null proc fires one check.
	array.apply(nullptr, nullptr);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

TEST(CArrayX, RemoveFromAndContains) {
	CArrayX a = sMakeStrings({"x", "y", "z"});
	CArrayX some;
	some.add(a.getItemAt(0));
	some.add(a.getItemAt(2));
	// Removes every item of the argument, here x and z, leaving y.
	a.removeFrom(some);
	ASSERT_EQ(a.getCount(), 1u);
	EXPECT_EQ(a.getStringAtIndex(0), CString("y"));
	// A platform store compares by value.
	Platform::Ref<const Platform::Text> equal = Platform::Text::make(std::u16string(u"y"));
	// A new text object equal to "y" is still found, because this lookup compares platform objects
	// by value.
	EXPECT_TRUE(a.contains(equal.get()));
	EXPECT_EQ(a.getIndexOf(equal.get()), 0u);
}

TEST(CArrayX, AddFromItself) {
	int a = 1, b = 2;
	CArrayX pointers;
	pointers.add(&a);
	pointers.add(&b);
	// Trace: a, b doubled gives a, b, a, b, so only the items present at the start are appended.
	pointers.addFrom(pointers);
	ASSERT_EQ(pointers.getCount(), 4u);
	EXPECT_EQ(pointers.getItemAt(3), &b);

	CArrayX strings;
	strings += CString("x");
	strings.addFrom(strings);
	ASSERT_EQ(strings.getCount(), 2u);
	// For a string array, the added item is the same object as the original.
	EXPECT_EQ(strings.getItemAt(0), strings.getItemAt(1));
}
} // namespace CArrayXTests
