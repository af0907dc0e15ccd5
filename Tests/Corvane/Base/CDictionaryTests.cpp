// Typed getters and their signedness rules, iteration order, equality, copy
// on write, the change-count guard, procs dictionaries and the typed
// dictionary templates.
#include "CDictionary.h"
#include "CSet.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CDictionaryTests {

namespace {

// Walks the dictionary's own iterator, whose values are SDictionaryItemInfo records, and collects
// each mKey in the order it is visited.
std::vector<std::string> sKeysInIterationOrder(const CDictionary& dictionary) {
	std::vector<std::string> keys;
	for (TIterator iterator = dictionary.getIterator(); iterator.hasValue(); iterator.advance())
		keys.push_back(sUTF8(static_cast<const SDictionaryItemInfo*>(iterator.getValue())->mKey));
	return keys;
}

// Keys whose hashes share one bucket.
std::vector<CString> sKeysInOneBucket(UInt32 count) {
	// Groups the generated keys "key" + i by hash & 15 and returns the first group that reaches
	// count; with 16 groups, at most 16 * (count - 1) + 1 keys are tried.
	std::map<UInt32, std::vector<CString>> byBucket;
	for (UInt32 i = 0;; i++) {
		CString key = CString("key") + CString(i);
		std::vector<CString>& keys = byBucket[key.getHash() & 15];
		keys.push_back(key);
		if (keys.size() == count)
			return keys;
	}
}

} // namespace

// Every getter on a missing key returns its default, and the getters for object types return the
// caller's default object itself.
TEST(CDictionary, AbsentKeysGiveTheDefaults) {
	CDictionary dictionary;
	CString key("absent");
	TNArray<CString> strings(CString("s"));
	TNArray<CDictionary> dictionaries;
	CData data(UInt8(7));
	CDictionary nested;
	nested.set("n", true);
	CString text("default");

	EXPECT_TRUE(dictionary.getBool(key, true));
	// Equal addresses show that the default comes back by reference, not as a copy.
	EXPECT_EQ(&dictionary.getArrayOfStrings(key, strings), &strings);
	EXPECT_EQ(&dictionary.getArrayOfDictionaries(key, dictionaries), &dictionaries);
	EXPECT_EQ(&dictionary.getData(key, data), &data);
	EXPECT_EQ(&dictionary.getDictionary(key, nested), &nested);
	EXPECT_EQ(&dictionary.getString(key, text), &text);
	EXPECT_EQ(dictionary.getFloat32(key, 1.5f), 1.5f);
	EXPECT_EQ(dictionary.getFloat64(key, 2.5), 2.5);
	EXPECT_EQ(dictionary.getSInt8(key, -3), -3);
	EXPECT_EQ(dictionary.getSInt16(key, -4), -4);
	EXPECT_EQ(dictionary.getSInt32(key, -5), -5);
	EXPECT_EQ(dictionary.getSInt64(key, -6), -6);
	EXPECT_EQ(dictionary.getUInt8(key, 7), 7);
	EXPECT_EQ(dictionary.getUInt16(key, 8), 8);
	EXPECT_EQ(dictionary.getUInt32(key, 9), 9u);
	EXPECT_EQ(dictionary.getUInt64(key, 10), 10u);
	EXPECT_FALSE(dictionary.getItemRef(key).hasValue());
	EXPECT_FALSE(dictionary.containsKey(key));
}

TEST(CDictionary, StoredValuesComeBack) {
	TNArray<CString> strings;
	strings.add(CString("a"));
	TNArray<CDictionary> dictionaries;
	CDictionary nested;
	nested.set("inner", SInt32(1));
	dictionaries.add(nested);
	CData data("xyz", 3);
	int referenced = 0;

	CDictionary dictionary;
	// set returns the dictionary, so the calls chain; nine distinct keys give the count of 9
	// checked below.
	dictionary.set("bool", true)
	    .set("strings", strings)
	    .set("dictionaries", dictionaries)
	    .set("data", data)
	    .set("dictionary", nested)
	    .set("string", "text")
	    .set("f32", 1.25f)
	    .set("f64", 2.5)
	    .setItemRef("ref", &referenced);
	EXPECT_EQ(dictionary.getCount(), 9u);
	EXPECT_TRUE(dictionary.getBool("bool"));
	// Object values share the given contents.
	EXPECT_TRUE(dictionary.getArrayOfStrings("strings", TNArray<CString>()).equals(strings));
	EXPECT_TRUE(dictionary.getArrayOfDictionaries("dictionaries", TNArray<CDictionary>()).equals(dictionaries));
	EXPECT_TRUE(dictionary.getData("data") == data);
	EXPECT_TRUE(dictionary.getDictionary("dictionary").equals(nested));
	EXPECT_EQ(sUTF8(dictionary.getString("string")), "text");
	EXPECT_EQ(dictionary.getFloat32("f32"), 1.25f);
	EXPECT_EQ(dictionary.getFloat64("f64"), 2.5);
	// getItemRef returns an optional whose value is the stored pointer, unchanged.
	EXPECT_EQ(*dictionary.getItemRef("ref"), &referenced);

	// Later changes to the caller's objects do not reach the dictionary.
	strings.add(CString("b"));
	// The dictionary took its own copies when set was called, so these later changes leave both
	// counts at 1.
	nested.set("other", false);
	EXPECT_EQ(dictionary.getArrayOfStrings("strings", TNArray<CString>()).getCount(), 1u);
	EXPECT_EQ(dictionary.getDictionary("dictionary").getCount(), 1u);
}

TEST(CDictionary, IntegersAreExtendedByTheirOwnSignedness) {
	CDictionary dictionary;
	dictionary.set("s8", SInt8(-1))
	    .set("u8", UInt8(200))
	    .set("u32", UInt32(300))
	    .set("s32two", SInt32(2))
	    .set("s32one", SInt32(1))
	    .set("u64max", std::numeric_limits<UInt64>::max())
	    .set("s16", SInt16(-300));

	// Integers convert as C casts do, from the stored type's signedness: SInt8 -1 widens to all
	// ones, so it reads as 4294967295 as UInt32.
	EXPECT_EQ(dictionary.getUInt32("s8"), 4294967295u);
	EXPECT_EQ(dictionary.getSInt64("s8"), -1);
	EXPECT_EQ(dictionary.getUInt64("s8"), std::numeric_limits<UInt64>::max());
	// Narrowing keeps the low byte: 300 - 256 = 44. In the same way, UInt8 200 read as SInt8 is
	// 200 - 256 = -56, and SInt16 -300 read as UInt16 is 65536 - 300 = 65236.
	EXPECT_EQ(dictionary.getUInt8("u32"), 44);
	EXPECT_EQ(dictionary.getSInt16("u8"), 200);
	EXPECT_EQ(dictionary.getSInt8("u8"), -56);
	EXPECT_EQ(dictionary.getSInt64("u64max"), -1);
	EXPECT_EQ(dictionary.getUInt16("s16"), 65236);

	// getBool on an integer is true only for 1, so 2 gives false.
	EXPECT_FALSE(dictionary.getBool("s32two"));
	EXPECT_TRUE(dictionary.getBool("s32one"));
	EXPECT_FALSE(dictionary.getBool("s8")); // -1 is not 1

	// Floating getters convert integers by value, unsigned ones as unsigned.
	EXPECT_EQ(dictionary.getFloat64("s8"), -1.0);
	// UInt64 max converts as an unsigned value, to 2^64 once rounded to a double, not to -1.0.
	EXPECT_EQ(dictionary.getFloat64("u64max"), 18446744073709551615.0);
	EXPECT_EQ(dictionary.getFloat32("u8"), 200.0f);
	dictionary.set("f64", 0.1);
	// A stored Float64 is narrowed to the nearest float, which equals the literal 0.1f.
	EXPECT_EQ(dictionary.getFloat32("f64"), 0.1f);
}

TEST(CDictionary, AWrongItemTypeFailsTheCheck) {
	CDictionary dictionary;
	dictionary.set("string", "text").set("f32", 1.0f).set("u8", UInt8(1)).set("bool", true);
	struct SCase {
		const char* mGetter;
		std::function<void()> mCall;
	};
	const SCase cases[] = {
	    {"getFloat32", [&] { (void)dictionary.getFloat32("string"); }},
	    {"getBool", [&] { (void)dictionary.getBool("f32"); }},
	    {"getSInt32", [&] { (void)dictionary.getSInt32("f32"); }},
	    {"getItemRef", [&] { (void)dictionary.getItemRef("u8"); }},
	    {"getString", [&] { (void)dictionary.getString("bool"); }},
	    {"getUInt8", [&] { (void)dictionary.getUInt8("bool"); }},
	    {"getDictionary", [&] { (void)dictionary.getDictionary("string"); }},
	};
	// EXPECT_EXIT runs each call in a child process, so an abort ends only that child, and gtest
	// matches the pattern against the child's standard error.
	for (const SCase& c : cases)
		EXPECT_EXIT(
		    {
			    sEchoErrorsToStandardError();
			    c.mCall();
		    },
		    testing::KilledBySignal(SIGABRT), std::string("Error: 'ASRT'.*, in ") + c.mGetter + "\\(\\)")
		    << c.mGetter;
}

TEST(CDictionary, ReplacingKeepsPlaceAndIteratorsAddingBreaksThem) {
	// The keys share one hash & 15 value, so adding them in the order 2, 0, 3, 1 should give that
	// same order when iterating.
	std::vector<CString> keys = sKeysInOneBucket(4);
	CDictionary dictionary;
	for (const CString& key : {keys[2], keys[0], keys[3], keys[1]})
		dictionary.set(key, SInt32(1));
	// One bucket: insertion order.
	EXPECT_EQ(sKeysInIterationOrder(dictionary),
	          (std::vector<std::string>{sUTF8(keys[2]), sUTF8(keys[0]), sUTF8(keys[3]), sUTF8(keys[1])}));

	UInt32 changeCount = dictionary.getChangeCount();
	TIterator iterator = dictionary.getIterator();
	// Replacing the value of an existing key leaves the change count as it is, so the iterator
	// made before it can still advance, now to keys[0] and its new value.
	dictionary.set(keys[0], "replaced");
	EXPECT_EQ(dictionary.getChangeCount(), changeCount);
	iterator.advance();
	EXPECT_EQ(sUTF8(static_cast<const SDictionaryItemInfo*>(iterator.getValue())->mKey), sUTF8(keys[0]));
	EXPECT_EQ(sUTF8(dictionary.getString(static_cast<const SDictionaryItemInfo*>(iterator.getValue())->mKey)),
	          "replaced");

	// Adding a key, or removing one, raises the change count, and the next advance of the older
	// iterator fails its check in iteratorAdvance.
	EXPECT_INTERNAL_CHECK("ASRT", "iteratorAdvance", dictionary.set("new key", true); iterator.advance(););
	EXPECT_INTERNAL_CHECK("ASRT", "iteratorAdvance", dictionary.remove(keys[3]); iterator.advance(););
}

TEST(CDictionary, ChangeCountCountsKeysNotValues) {
	CDictionary dictionary;
	// removeAll on an empty dictionary is not counted, so the count stays 0.
	dictionary.removeAll();
	EXPECT_EQ(dictionary.getChangeCount(), 0u);
	dictionary.set("a", true).set("b", true).set("a", false);
	// Adding "a" and "b" counts 2, and replacing the value of "a" adds nothing.
	EXPECT_EQ(dictionary.getChangeCount(), 2u);
	dictionary.remove("absent");
	EXPECT_EQ(dictionary.getChangeCount(), 2u);
	dictionary.remove("a");
	// Removing a missing key changes nothing, while removing "a" counts 3 and removeAll counts 4.
	EXPECT_EQ(dictionary.getChangeCount(), 3u);
	dictionary.removeAll();
	EXPECT_EQ(dictionary.getChangeCount(), 4u);
	EXPECT_EQ(dictionary.getCount(), 0u);
}

TEST(CDictionary, Equality) {
	TNArray<CString> strings(CString("s"));
	CDictionary a;
	a.set("x", SInt32(5)).set("y", "text").set("z", strings).set("w", 1.5);
	CDictionary b;
	b.set("w", 1.5).set("z", strings).set("y", "text").set("x", SInt32(5));
	// Order of insertion does not matter, and storing the same array object in both dictionaries
	// compares equal.
	EXPECT_TRUE(a.equals(b)); // different order, shared array

	struct SCase {
		const char* mName;
		std::function<void(CDictionary&)> mChange;
	};
	// Integers must match in both width and signedness, and a separately built array with equal
	// strings is unequal, so arrays compare as the same object, not by their contents.
	const SCase unequal[] = {
	    {"SInt32 5 against SInt64 5", [](CDictionary& d) { d.set("x", SInt64(5)); }},
	    {"UInt32 5 against SInt32 5", [](CDictionary& d) { d.set("x", UInt32(5)); }},
	    {"a separately built array of equal strings",
	     [](CDictionary& d) { d.set("z", TNArray<CString>(CString("s"))); }},
	    {"another text", [](CDictionary& d) { d.set("y", "other"); }},
	    {"one key more", [](CDictionary& d) { d.set("extra", true); }},
	    {"one key less", [](CDictionary& d) { d.remove("w"); }},
	};
	for (const SCase& c : unequal) {
		// changed begins as a copy of b, and a must still equal b afterwards, which shows the
		// change never reached b.
		CDictionary changed(b);
		c.mChange(changed);
		EXPECT_FALSE(a.equals(changed)) << c.mName;
		EXPECT_TRUE(a.equals(b)) << c.mName;
	}

	// Nested dictionaries and data compare by contents.
	CDictionary nested1;
	nested1.set("n", UInt8(3));
	CDictionary nested2;
	nested2.set("n", UInt8(3));
	CDictionary c1;
	c1.set("d", nested1).set("data", CData("ab", 2));
	CDictionary c2;
	c2.set("d", nested2).set("data", CData("ab", 2));
	EXPECT_TRUE(c1 == c2);
	nested2.set("n", UInt8(4));
	// c2 kept the copy taken when "d" was first set, so nested2 has to be stored again before the
	// difference shows.
	c2.set("d", nested2);
	EXPECT_FALSE(c1 == c2);
}

TEST(CDictionary, CopiesAreIndependent) {
	CDictionary original;
	original.set("a", SInt32(1)).set("s", "one");
	CDictionary copy(original);
	// Changes to the copy reach neither "a" nor "b" in the original, and removing "s" from the
	// original leaves the copy with a, s and b.
	copy.set("a", SInt32(2)).set("b", true);
	EXPECT_EQ(original.getSInt32("a"), 1);
	EXPECT_FALSE(original.containsKey("b"));
	original.remove("s");
	EXPECT_EQ(sUTF8(copy.getString("s")), "one");
	EXPECT_EQ(copy.getCount(), 3u);
	CDictionary assigned;
	assigned = copy;
	// Clearing the assigned dictionary detaches it and leaves copy with its three keys.
	assigned.removeAll();
	EXPECT_EQ(copy.getCount(), 3u);
}

TEST(CDictionary, KeysComeInIterationOrder) {
	CDictionary dictionary;
	// Forty keys are enough to spread over several hash groups, so the order of getKeys is checked
	// beyond a single group.
	for (int i = 0; i < 40; i++)
		dictionary.set(CString("k") + CString(SInt32(i)), SInt32(i));
	std::vector<std::string> fromSet;
	for (const CString& key : dictionary.getKeys())
		fromSet.push_back(sUTF8(key));
	EXPECT_EQ(fromSet, sKeysInIterationOrder(dictionary));
	EXPECT_EQ(fromSet.size(), 40u);
}

namespace {

struct SProvider {
	// State behind the procs dictionary: the items keyed by their UTF-8 text, and a counter that
	// is raised each time the dispose proc runs.
	std::map<std::string, SDictionaryItem> mItems;
	int* mDisposed = nullptr;
	int mLookups = 0;
};

UInt32 sProviderCount(void* userData) {
	return UInt32(static_cast<SProvider*>(userData)->mItems.size());
}

// Returns a pointer into the map, or null for a missing key; std::map does not move its nodes, so
// the pointer stays valid as long as the provider lives.
const SDictionaryItem* sProviderItem(const CString& key, void* userData) {
	auto* provider = static_cast<SProvider*>(userData);
	provider->mLookups++;
	auto found = provider->mItems.find(sUTF8(key));
	return (found != provider->mItems.end()) ? &found->second : nullptr;
}

// Counts the call, disposes each item and then deletes the provider, which is why sProcsDictionary
// creates it with new.
void sProviderDispose(void* userData) {
	auto* provider = static_cast<SProvider*>(userData);
	(*provider->mDisposed)++;
	for (auto& [key, item] : provider->mItems)
		SDictionaryItem::sDispose(item);
	delete provider;
}

CDictionary sProcsDictionary(int* disposed) {
	auto* provider = new SProvider;
	provider->mDisposed = disposed;
	provider->mItems["n"] = SDictionaryItem::sMake(SInt16(-2));
	provider->mItems["s"] = SDictionaryItem::sMake(CString("served"));
	// The dictionary takes over the provider through the procs info, and the dispose proc later
	// frees it.
	return CDictionary(SDictionaryProcsInfo{sProviderCount, sProviderItem, sProviderDispose, provider});
}

} // namespace

TEST(CDictionary, ProcsDictionaryIsReadOnly) {
	int disposed = 0;
	{
		CDictionary dictionary = sProcsDictionary(&disposed);
		// The copy shares the same provider, and reads such as getSInt32 and getString are
		// answered through its procs.
		CDictionary copy(dictionary);
		EXPECT_EQ(copy.getCount(), 2u);
		EXPECT_EQ(copy.getSInt32("n"), -2);
		EXPECT_EQ(sUTF8(copy.getString("s")), "served");
		EXPECT_TRUE(copy.containsKey("s"));
		EXPECT_FALSE(copy.containsKey("t"));

		// Any change, iteration or comparison fails with "!imp"; getKeys and equals fail inside
		// getIterator, which shows that both of them iterate.
		EXPECT_INTERNAL_CHECK("!imp", "set", copy.set("n", true));
		EXPECT_INTERNAL_CHECK("!imp", "remove", copy.remove("n"));
		EXPECT_INTERNAL_CHECK("!imp", "removeAll", copy.removeAll());
		EXPECT_INTERNAL_CHECK("!imp", "getIterator", copy.getIterator());
		EXPECT_INTERNAL_CHECK("!imp", "getIterator", copy.getKeys());
		CDictionary other;
		other.set("n", SInt16(-2)).set("s", "served");
		EXPECT_INTERNAL_CHECK("!imp", "getIterator", (void)copy.equals(other));
		// Nothing is disposed while either dictionary is still alive.
		EXPECT_EQ(disposed, 0);
	}
	// The user data goes with the last copy.
	EXPECT_EQ(disposed, 1);
}

TEST(CDictionary, SharedOwnedReferencesWithoutCopyProcCannotBeChanged) {
	// Both records would dispose the same pointer.
	EXPECT_INTERNAL_CHECK(
	    "ASRT", "CStandardDictionaryInternals",
	    CDictionary owning(nullptr, [](CDictionaryItemRef itemRef) { delete static_cast<int*>(itemRef); });
	    owning.setItemRef("p", new int(1)); CDictionary copy(owning); copy.set("q", true););
}

TEST(TDictionary, OwnsCopiesOfItsValues) {
	TDictionary<TNArray<CString>> dictionary;
	TNArray<CString> names(CString("a"));
	dictionary.set("names", names);
	// get returns the dictionary's own copy of the value, at a different address from names, and
	// null for a missing key.
	TNArray<CString>* held = dictionary.get("names");
	ASSERT_NE(held, nullptr);
	EXPECT_NE(held, &names);
	EXPECT_EQ(dictionary.get("absent"), nullptr);

	// A copy detaches with its own copy of each value.
	TDictionary<TNArray<CString>> copy(dictionary);
	// Setting a key on the copy detaches it, after which its "names" is a separate object that can
	// grow while the original's count stays 1.
	copy.set("other", names);
	ASSERT_NE(copy.get("names"), nullptr);
	EXPECT_NE(copy.get("names"), held);
	copy.get("names")->add(CString("b"));
	EXPECT_EQ(dictionary.get("names")->getCount(), 1u);

	for (TIterator iterator = copy.getIterator(); iterator.hasValue(); iterator.advance()) {
		const auto& itemInfo = *static_cast<const SDictionaryItemInfo*>(iterator.getValue());
		// The static getValue turns an item record into the typed value; every entry holds at
		// least one name.
		EXPECT_GE(TDictionary<TNArray<CString>>::getValue(itemInfo).getCount(), 1u);
	}
}

TEST(TKeyConvertibleDictionary, KeysAreDecimalTexts) {
	TKeyConvertibleDictionary<UInt64, CString> dictionary;
	// Numeric keys are stored as decimal text: 1 << 40 becomes "1099511627776", which is why
	// containsKey accepts the strings.
	dictionary.set(42u, CString("forty-two")).set(UInt64(1) << 40, CString("big"));
	EXPECT_TRUE(dictionary.containsKey("42"));
	EXPECT_TRUE(dictionary.containsKey("1099511627776"));
	ASSERT_NE(dictionary.get(42u), nullptr);
	EXPECT_EQ(sUTF8(*dictionary.get(42u)), "forty-two");
	EXPECT_EQ(dictionary.get(7u), nullptr);
	dictionary.remove(42u);
	EXPECT_FALSE(dictionary.contains(42u));

	// Values compare only when asked to.
	TKeyConvertibleDictionary<UInt32, CString> byValue(true);
	// The constructor flag true makes equals compare the values themselves; by default it compares
	// pointers, so two separately set equal strings are unequal.
	byValue.set(1u, CString("v"));
	TKeyConvertibleDictionary<UInt32, CString> otherByValue(true);
	otherByValue.set(1u, CString("v"));
	EXPECT_TRUE(byValue.equals(otherByValue));
	TKeyConvertibleDictionary<UInt32, CString> byPointer;
	byPointer.set(1u, CString("v"));
	TKeyConvertibleDictionary<UInt32, CString> otherByPointer;
	otherByPointer.set(1u, CString("v"));
	EXPECT_FALSE(byPointer.equals(otherByPointer));
}

TEST(TDictionaryX, BorrowsItsObjects) {
	int objects[2] = {1, 2};
	TDictionaryX<int*> dictionary;
	dictionary.set("first", &objects[0]).set("second", &objects[1]);
	TDictionaryX<int*> copy(dictionary);
	// The dictionary stores the pointers without copying the objects; replacing "second" in the
	// copy changes only the copy, which then differs from the original.
	copy.set("second", &objects[0]);
	EXPECT_EQ(dictionary.get("second"), &objects[1]);
	EXPECT_EQ(copy.get("second"), &objects[0]);
	EXPECT_EQ(copy.get("third"), nullptr);
	EXPECT_FALSE(copy.equals(dictionary));
}
} // namespace CDictionaryTests
