// Owning and borrowing sets, their iteration guard and copy on write, and the
// bit array's storage figures.
#include "CBits.h"
#include "CDictionary.h"
#include "CSet.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSetTests {

namespace {

// A hashable that counts live instances, to see what an owning set deletes.
class CCountedKey : public CHashable {
public:
	// Each live instance adds one to sLive, so the count after a set operation shows how many
	// items the set deleted.
	explicit CCountedKey(int value) : mValue(value) { sLive++; }
	~CCountedKey() override { sLive--; }

	// Only another CCountedKey with the same value is equal; the cast gives nullptr for any other
	// type.
	bool equals(const CEquatable& other) const override {
		const auto* key = dynamic_cast<const CCountedKey*>(&other);
		return (key != nullptr) && (key->mValue == mValue);
	}
	// Hashes the decimal text of mValue, so keys that are equal also hash alike.
	void addToHash(CHasher& hasher) const override { hasher.add(std::to_string(mValue).c_str()); }

	int mValue;
	static int sLive;
};
int CCountedKey::sLive = 0;

} // namespace

TEST(CSet, OwningSetDeletesDuplicatesAndRemovedItems) {
	// sLive is shared by every test, so it is reset first.
	CCountedKey::sLive = 0;
	{
		CSet set(true);
		// Three keys are made and the set keeps two: the owning set deletes the duplicate it was
		// handed, leaving sLive at 2.
		set.add(new CCountedKey(1)).add(new CCountedKey(2)).add(new CCountedKey(1));
		EXPECT_EQ(set.getCount(), 2u);
		EXPECT_EQ(CCountedKey::sLive, 2); // the duplicate was deleted
		EXPECT_TRUE(set.contains(CCountedKey(2)));
		// The probe is a temporary equal to the stored key; the stored key is deleted, taking
		// sLive from 2 to 1.
		set.remove(CCountedKey(2));
		EXPECT_FALSE(set.contains(CCountedKey(2)));
		EXPECT_EQ(CCountedKey::sLive, 1);
	}
	EXPECT_EQ(CCountedKey::sLive, 0);

	// A borrowing set never deletes.
	CCountedKey a(1);
	CCountedKey duplicate(1);
	{
		CSet set;
		set.add(&a).add(&duplicate);
		EXPECT_EQ(set.getCount(), 1u);
		// Neither removeAll nor the set's destruction deletes the two stack keys, so sLive stays
		// 2.
		set.removeAll();
	}
	EXPECT_EQ(CCountedKey::sLive, 2);
}

TEST(CSet, TypedSetOfStrings) {
	TSet<CString> set;
	set.add(CString("x")).add(CString("y")).add(CString("x"));
	EXPECT_EQ(set.getCount(), 2u);
	EXPECT_TRUE(set.contains(CString("y")));
	std::vector<std::string> walked;
	for (const CString& text : set)
		walked.push_back(sUTF8(text));
	EXPECT_EQ(walked.size(), 2u);

	std::vector<std::string> applied;
	// The callback gets each item as a CHashable; casting back to CString holds because a
	// TSet<CString> holds only CString items.
	set.apply(
	    [](const CHashable& item, void* userData) {
		    static_cast<std::vector<std::string>*>(userData)->push_back(sUTF8(static_cast<const CString&>(item)));
	    },
	    &applied);
	EXPECT_EQ(applied, walked);
}

TEST(CSet, KeysFollowTheDictionaryOrder) {
	CDictionary dictionary;
	for (int i = 0; i < 30; i++)
		dictionary.set(CString("name") + CString(SInt32(i * 7)), true);
	std::vector<std::string> fromDictionary;
	for (TIterator iterator = dictionary.getIterator(); iterator.hasValue(); iterator.advance())
		fromDictionary.push_back(sUTF8(static_cast<const SDictionaryItemInfo*>(iterator.getValue())->mKey));
	std::vector<std::string> fromSet;
	for (const CString& key : dictionary.getKeys())
		fromSet.push_back(sUTF8(key));
	// The key set is walked in the same order as the dictionary's own iterator, item for item.
	EXPECT_EQ(fromSet, fromDictionary);
}

TEST(CSet, ChangesDuringIterationFailTheNextAdvance) {
	TSet<CString> empty;
	EXPECT_FALSE(empty.getIterator().hasValue());
	UInt32 changeCount = empty.getChangeCount();
	// removeAll on an already empty set still counts as one change.
	empty.removeAll();
	EXPECT_EQ(empty.getChangeCount(), changeCount + 1);

	TSet<CString> set;
	set.add(CString("a")).add(CString("b"));
	// Each block expects one internal check with code ASRT, raised in iteratorAdvance, because the
	// set changed after the iterator was made.
	EXPECT_INTERNAL_CHECK("ASRT", "iteratorAdvance", TIterator iterator = set.getIterator(); set.removeAll();
	                      iterator.advance(););
	EXPECT_INTERNAL_CHECK("ASRT", "iteratorAdvance", TIterator iterator = set.getIterator(); set.add(CString("c"));
	                      iterator.advance(););
	// A duplicate is no change.
	TIterator iterator = set.getIterator();
	set.add(CString("a"));
	// With two items, two advances reach the end without a failed check.
	iterator.advance();
	iterator.advance();
	EXPECT_FALSE(iterator.hasValue());
}

TEST(CSet, SharedOwningSetCannotBeChanged) {
	// A copy of an owning set shares its storage, and adding to the copy raises a check in
	// CSetInternals instead of detaching.
	EXPECT_INTERNAL_CHECK("ASRT", "CSetInternals", TSet<CString> set; set.add(CString("a")); TSet<CString> copy(set);
	                      copy.add(CString("b")););

	// A borrowing set detaches and keeps the same item pointers.
	CCountedKey a(1);
	CCountedKey b(2);
	CSet set;
	set.add(&a);
	CSet copy(set);
	copy.add(&b);
	EXPECT_EQ(set.getCount(), 1u);
	EXPECT_EQ(copy.getCount(), 2u);
	EXPECT_TRUE(copy.contains(a) && copy.contains(b));
}

TEST(CBits, StorageFiguresAndGrowth) {
	CBits bits(10);
	EXPECT_EQ(bits.getCount(), 10u);
	// 10 bits round up to whole bytes: 2 bytes, so a capacity of 16 bits, all clear.
	EXPECT_EQ(bits.getCapacity(), 16u);
	EXPECT_EQ(bits.getByteCount(), 2u);
	for (UInt32 i = 0; i < 16; i++)
		EXPECT_FALSE(bits.get(i)) << i;

	bits.set(3).set(9);
	EXPECT_TRUE(bits.get(3));
	EXPECT_TRUE(bits.get(9));
	// Bit 20 lies in the third byte, so storage grows to 3 bytes and 24 bits, while getCount stays
	// at the 10 given to the constructor.
	bits.set(20);
	EXPECT_EQ(bits.getByteCount(), 3u);
	EXPECT_EQ(bits.getCapacity(), 24u);
	EXPECT_EQ(bits.getCount(), 10u);

	// Growth clears the bytes it adds.
	bits.set(1000);
	// Bit 1000 lies in byte 125 (1000 / 8), so storage grows to 126 bytes and a capacity of 1008
	// bits.
	EXPECT_EQ(bits.getByteCount(), 126u);
	for (UInt32 i = 0; i < bits.getCapacity(); i++)
		EXPECT_EQ(bits.get(i), i == 3 || i == 9 || i == 20 || i == 1000) << i;
	bits.clear(9);
	EXPECT_FALSE(bits.get(9));

	// Copies share the storage.
	CBits copy(bits);
	// Setting bit 5 through the copy shows in the original, so the storage is not copied on write.
	copy.set(5);
	EXPECT_TRUE(bits.get(5));
}
} // namespace CSetTests
