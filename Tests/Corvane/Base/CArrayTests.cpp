// Growth, copy on write, ownership, sorting and iteration of CArray and its
// templates.
#include "CArray.h"
#include "CString.h"
#include "InternalCheck.h"
#include "STextTestSupport.h"
#include "TArray.h"
#include "TILockingArray.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CArrayTests {

namespace {

// Items are plain ints owned elsewhere; the procs count their calls.
int gDisposeCount = 0;
// Bumped by sCountingCopy and zeroed again in SetUp, so each test reads only the copies its own
// calls made.
int gCopyCount = 0;

// Dispose proc that only counts its calls; it frees nothing, since every item is a slot of the
// fixture's mItems.
void sCountingDispose(CArrayItemRef) {
	gDisposeCount++;
}
// Returns the same pointer, so a detached copy still holds &mItems[i] and only gCopyCount shows
// that copying took place.
CArrayItemRef sCountingCopy(CArrayItemRef item) {
	gCopyCount++;
	return item;
}

// Fixture whose ints serve as distinct non-null items: tests compare items by address, so slot i
// stands for item i and its value is never read.
class CArrayTest : public testing::Test {
protected:
	// The counters are globals shared by every test, so they must be reset before each one or
	// counts would carry over.
	void SetUp() override {
		gDisposeCount = 0;
		gCopyCount = 0;
	}

	// The filter test recovers an item's index by subtracting this array's address from the item
	// pointer.
	int mItems[64] = {};
};

// Turns a typed array into UTF-8 strings so that gtest can compare and print whole contents in one
// assertion.
std::vector<std::string> sStrings(const TArray<CString>& array) {
	std::vector<std::string> strings;
	for (const CString& text : array)
		strings.push_back(sUTF8(text));
	return strings;
}

// Three-way compare returning -1, 0 or 1; the context pointer is ignored.
SInt32 sCompareInts(const int& a, const int& b, void*) {
	return (a < b) ? -1 : ((a > b) ? 1 : 0);
}

// A class with a virtual destructor, counting live objects.
class CCounted {
public:
	explicit CCounted(int value) : mValue(value) { sLive++; }
	CCounted(const CCounted& other) : mValue(other.mValue) { sLive++; }
	// Every constructor, the copy included, raises sLive and the destructor lowers it. sLive is
	// thus the number of live objects, and the tests reset it to 0 before they use it.
	virtual ~CCounted() { sLive--; }

	int mValue;
	// Atomic: the locking-array test makes and deletes them on several threads.
	static std::atomic<int> sLive;
};
std::atomic<int> CCounted::sLive{0};

// Sorts descending: it returns -1 when a is larger, and otherwise the bool a < b, which is 1 or 0.
// Values 1, 3, 2 sort to 3, 2, 1.
SInt32 sCompareCounted(CCounted* a, CCounted* b, void*) {
	return (a->mValue > b->mValue) ? -1 : (a->mValue < b->mValue);
}

} // namespace

// Below 10 the capacity is raised to 10, and from 10 up it is kept as given (0 gives 10, 11 gives
// 11). A new array is empty, counts as sorted and has made no changes.
TEST_F(CArrayTest, InitialCapacityHasAMinimumOfTen) {
	struct SCase {
		UInt32 mInitial;
		UInt32 mCapacity;
	};
	for (const SCase& c : {SCase{0, 10}, SCase{10, 10}, SCase{11, 11}, SCase{25, 25}}) {
		CArray array(c.mInitial);
		EXPECT_EQ(array.getCapacity(), c.mCapacity) << c.mInitial;
		EXPECT_EQ(array.getCount(), 0u);
		EXPECT_TRUE(array.isSorted());
		EXPECT_EQ(array.getChangeCount(), 0u);
	}
}

// The first ten adds fit the default 10 slots, and the eleventh doubles the capacity to 20.
TEST_F(CArrayTest, GrowthDoublesOrFitsTheAppendedItems) {
	CArray array;
	for (int i = 0; i < 10; i++)
		array.add(&mItems[i]);
	EXPECT_EQ(array.getCapacity(), 10u);
	array.add(&mItems[10]);
	EXPECT_EQ(array.getCapacity(), 20u);

	// Appending 30 items to 5 in 10 slots needs 35, more than 2 x 10, so the capacity becomes
	// exactly 35 and the appended items follow at index 5.
	CArray five;
	for (int i = 0; i < 5; i++)
		five.add(&mItems[i]);
	CArray thirty(30);
	for (int i = 0; i < 30; i++)
		thirty.add(&mItems[30 + i]);
	five.addFrom(thirty);
	EXPECT_EQ(five.getCapacity(), 35u);
	EXPECT_EQ(five.getCount(), 35u);
	EXPECT_EQ(five.getItemAt(5), &mItems[30]);
	EXPECT_EQ(five.getLast(), &mItems[59]);
}

TEST_F(CArrayTest, PrivateCopyHasExactlyAsManySlotsAsItems) {
	// Only a copy proc is given, so gCopyCount counts how many items a detach copies.
	CArray array(0, sCountingCopy, nullptr);
	for (int i = 0; i < 3; i++)
		array.add(&mItems[i]);
	// The copy shares the original's record, so it reports that record's capacity of 10 until it
	// is changed.
	CArray copy(array);
	EXPECT_EQ(copy.getCapacity(), 10u);
	// A change to a shared copy detaches it first; the original still has all 3 items afterwards.
	copy.detachAtIndex(2);
	// Detached: 3 slots, items through the copy proc, change count restarted.
	EXPECT_EQ(gCopyCount, 3);
	EXPECT_EQ(copy.getCapacity(), 3u);
	EXPECT_EQ(copy.getChangeCount(), 1u);
	EXPECT_EQ(array.getCount(), 3u);
	copy.add(&mItems[5]).add(&mItems[6]);
	EXPECT_EQ(copy.getCapacity(), 6u); // max(2 x 3, 3 + 1)

	// A copy of an empty array also shares its record, and adding to it must still find room.
	CArray empty;
	CArray emptyCopy(empty);
	emptyCopy.add(&mItems[0]);
	EXPECT_EQ(emptyCopy.getCapacity(), 1u); // 0 slots, then max(0, 1)
	EXPECT_EQ(empty.getCount(), 0u);
}

// An index equal to the count appends, while an index past the count fails the check with the
// method's name.
TEST_F(CArrayTest, InsertAtTheCountAppends) {
	CArray array;
	array.add(&mItems[0]).add(&mItems[1]);
	// Each call returns the array, so calls chain; afterwards the order is items 3, 0, 1, 2.
	array.insertAtIndex(&mItems[2], 2).insertAtIndex(&mItems[3], 0);
	ASSERT_EQ(array.getCount(), 4u);
	EXPECT_EQ(array.getItemAt(0), &mItems[3]);
	EXPECT_EQ(array.getItemAt(3), &mItems[2]);
	EXPECT_INTERNAL_CHECK("ASRT", "insertAtIndex", array.insertAtIndex(&mItems[4], 5));
}

// Null items and out-of-range indexes each fail the check with their own code and the method's
// name. getLast on an empty array counts as out of range.
TEST_F(CArrayTest, MisuseFailsTheInternalCheck) {
	CArray array;
	array.add(&mItems[0]);
	EXPECT_INTERNAL_CHECK("nil!", "add", array.add(nullptr));
	EXPECT_INTERNAL_CHECK("nil!", "contains", array.contains(nullptr));
	EXPECT_INTERNAL_CHECK("nil!", "getIndexOf", array.getIndexOf(nullptr));
	EXPECT_INTERNAL_CHECK("ASRT", "getItemAt", array.getItemAt(1));
	EXPECT_INTERNAL_CHECK("ASRT", "removeAtIndex", array.removeAtIndex(1));
	EXPECT_INTERNAL_CHECK("ASRT", "detachAtIndex", array.detachAtIndex(1));
	EXPECT_INTERNAL_CHECK("ASRT", "getLast", CArray().getLast());
}

TEST_F(CArrayTest, AddFromItselfAppendsInPlace) {
	// Appending an unshared array to itself used to make a private copy
	// first: the change count restarted and the capacity shrank to the count.
	CArray array;
	for (int i = 0; i < 4; i++)
		array.add(&mItems[i]);
	// Four adds made 4 changes and appending itself is a fifth; the record is unshared, so it is
	// extended in place to 8 items in 10 slots.
	array.addFrom(array);
	EXPECT_EQ(array.getChangeCount(), 5u);
	EXPECT_EQ(array.getCapacity(), 10u);
	ASSERT_EQ(array.getCount(), 8u);
	for (UInt32 i = 0; i < 8; i++)
		EXPECT_EQ(array.getItemAt(i), &mItems[i % 4]) << i;
	// With the only-if-absent flag set, every candidate is already present, so nothing is added.
	array.addFrom(array, true);
	EXPECT_EQ(array.getCount(), 8u);

	// Growth while appending itself: max(2 x 10, 8 + 8).
	array.addFrom(array);
	EXPECT_EQ(array.getCapacity(), 20u);
	ASSERT_EQ(array.getCount(), 16u);
	EXPECT_EQ(array.getItemAt(15), &mItems[3]);

	// A shared array detaches first and appends its own private items.
	CArray shared;
	// keeper shares the record, so addFrom has to detach shared before it writes; keeper keeps its
	// 2 items.
	shared.add(&mItems[0]).add(&mItems[1]);
	CArray keeper(shared);
	shared.addFrom(shared);
	EXPECT_EQ(shared.getCount(), 4u);
	EXPECT_EQ(shared.getCapacity(), 4u); // 2 slots, then max(2 x 2, 2 + 2)
	EXPECT_EQ(keeper.getCount(), 2u);
}

// The sort sets the sorted flag. An only-if-absent add that finds its item still clears that flag
// and counts one change.
TEST_F(CArrayTest, OnlyIfAbsentAddSkipsButCountsAsAChange) {
	CArray array;
	array.add(&mItems[0]);
	array.sort([](CArrayItemRef, CArrayItemRef, void*) { return SInt32(0); });
	UInt32 changeCount = array.getChangeCount();
	array.add(&mItems[0], true);
	EXPECT_EQ(array.getCount(), 1u);
	EXPECT_FALSE(array.isSorted());
	EXPECT_EQ(array.getChangeCount(), changeCount + 1);

	// Candidates are tested against the items appended earlier in the call.
	CArray source;
	// source holds item 1 twice and then item 0. The first 1 is added, the second is skipped
	// because of the one just appended, and 0 is already present, which leaves items 0 and 1.
	source.add(&mItems[1]).add(&mItems[1]).add(&mItems[0]);
	array.addFrom(source, true);
	EXPECT_EQ(array.getCount(), 2u);
	EXPECT_EQ(array.getItemAt(1), &mItems[1]);
}

TEST_F(CArrayTest, RemoveAllDisposesButKeepsCapacityAndSortedFlag) {
	// On an empty array removeAll counts no change.
	CArray array(0, nullptr, sCountingDispose);
	array.removeAll();
	EXPECT_EQ(array.getChangeCount(), 0u);

	// Twelve adds grow the capacity from 10 to 20, and removeAll keeps those slots.
	for (int i = 0; i < 12; i++)
		array.add(&mItems[i]);
	array.sort([](CArrayItemRef a, CArrayItemRef b, void*) { return SInt32((a < b) ? -1 : (a > b)); });
	UInt32 changeCount = array.getChangeCount();
	array.removeAll();
	EXPECT_EQ(gDisposeCount, 12);
	EXPECT_EQ(array.getCount(), 0u);
	EXPECT_EQ(array.getCapacity(), 20u);
	EXPECT_TRUE(array.isSorted());
	EXPECT_EQ(array.getChangeCount(), changeCount + 1);
}

// A new array counts as sorted, and sort sets the flag. An add or insert clears it, removal and
// detach keep it, and an addFrom that appends nothing keeps it.
TEST_F(CArrayTest, SortedFlagFollowsAddsNotRemovals) {
	auto compare = [](CArrayItemRef a, CArrayItemRef b, void*) { return SInt32((a < b) ? -1 : (a > b)); };
	CArray array;
	EXPECT_TRUE(array.isSorted());
	array.add(&mItems[2]);
	EXPECT_FALSE(array.isSorted());
	array.add(&mItems[1]).add(&mItems[0]).sort(compare);
	EXPECT_TRUE(array.isSorted());
	EXPECT_EQ(array.getItemAt(0), &mItems[0]);
	array.removeAtIndex(0).detach(&mItems[1]);
	EXPECT_TRUE(array.isSorted());
	array.insertAtIndex(&mItems[3], 0);
	EXPECT_FALSE(array.isSorted());
	array.sort(compare);
	CArray other;
	array.addFrom(other);
	EXPECT_TRUE(array.isSorted()); // nothing appended
	other.add(&mItems[9]);
	array.addFrom(other);
	EXPECT_FALSE(array.isSorted());
}

// Only remove calls the dispose proc. detach, detachAtIndex and move take the item out without
// disposing of it, and move appends it to the target.
TEST_F(CArrayTest, OnlyRemoveDisposes) {
	CArray array(0, nullptr, sCountingDispose);
	array.add(&mItems[0]).add(&mItems[1]).add(&mItems[2]).add(&mItems[3]);
	CArray target;
	array.detach(&mItems[0]);
	array.detachAtIndex(0);
	array.move(&mItems[2], target);
	EXPECT_EQ(gDisposeCount, 0);
	EXPECT_EQ(target.getCount(), 1u);
	EXPECT_EQ(target.getItemAt(0), &mItems[2]);
	array.remove(&mItems[3]);
	EXPECT_EQ(gDisposeCount, 1);
	array.remove(&mItems[3]); // absent: nothing
	EXPECT_EQ(gDisposeCount, 1);
	EXPECT_EQ(array.getCount(), 0u);
}

// An empty array's iterator has no value from the start.
TEST_F(CArrayTest, IteratorWalksTheRecordItWasMadeOn) {
	CArray empty;
	EXPECT_FALSE(empty.getIterator().hasValue());

	CArray array;
	array.add(&mItems[0]).add(&mItems[1]).add(&mItems[2]);
	CArray keeper(array);
	// The iterator is taken while array and keeper share one record.
	TIterator iterator = array.getIterator();
	// The array detaches; the iterator keeps walking the record keeper holds.
	array.removeAtIndex(0).add(&mItems[9]);
	std::vector<void*> seen;
	for (; iterator.hasValue(); iterator.advance())
		seen.push_back(*static_cast<CArrayItemRef*>(iterator.getValue()));
	EXPECT_EQ(seen, (std::vector<void*>{&mItems[0], &mItems[1], &mItems[2]}));
}

TEST_F(CArrayTest, FilteredAndSortedCopies) {
	CArray array;
	for (int i : {5, 1, 4, 2, 3})
		array.add(&mItems[i]);
	// Filter: keeps items whose index in mItems, found from the context base, is odd.
	auto isOdd = [](CArrayItemRef item, void* base) {
		return ((static_cast<int*>(item) - static_cast<int*>(base)) % 2) == 1;
	};
	// The filtered copy keeps the source order: 5, 1, 3.
	CArray odd(array, isOdd, mItems);
	ASSERT_EQ(odd.getCount(), 3u);
	EXPECT_EQ(odd.getItemAt(0), &mItems[5]);
	EXPECT_EQ(odd.getItemAt(2), &mItems[3]);

	// This constructor copies the items and sorts the copy by address, so the lowest index comes
	// first.
	CArray sorted(
	    array, [](CArrayItemRef a, CArrayItemRef b, void*) { return SInt32((a < b) ? -1 : (a > b)); }, nullptr);
	EXPECT_TRUE(sorted.isSorted());
	EXPECT_EQ(sorted.getItemAt(0), &mItems[1]);
	EXPECT_EQ(array.getItemAt(0), &mItems[5]); // the original keeps its order
}

// Arrays holding equal texts are still unequal, because equals compares item pointers.
TEST(TNArray, EqualityIsByItemPointer) {
	TNArray<CString> a;
	a.add(CString("x")).add(CString("y"));
	TNArray<CString> b;
	b.add(CString("x")).add(CString("y"));
	EXPECT_FALSE(a.equals(b));

	// A copy shares the record, so its pointers match until it changes; then it detaches and its
	// pointers differ.
	TNArray<CString> copy(a);
	EXPECT_TRUE(a.equals(copy));
	copy.add(CString("z"));
	copy.removeAtIndex(2);
	// The detached copy holds new copies of the texts.
	EXPECT_EQ(sStrings(copy), sStrings(a));
	EXPECT_FALSE(a.equals(copy));
}

TEST(TNArray, OwnsValueCopiesAndSortsAndIterates) {
	// The constructor takes a first value. add stores a copy of apple, so the stored item has
	// another address.
	TNArray<CString> array(CString("pear"));
	CString apple("apple");
	array.add(apple).add(CString("fig")).insertAtIndex(CString("kiwi"), 1);
	EXPECT_NE(&array.getAt(1), &apple);
	array.sort(sCompareStrings, static_cast<UInt32*>(nullptr));
	EXPECT_EQ(sStrings(array), (std::vector<std::string>{"apple", "fig", "kiwi", "pear"}));
	EXPECT_TRUE(array.isSorted());

	// A view shares the record and sees the same values.
	TArray<CString> view(array);
	// The view shares the owner's record, so the same CString objects sit at the same addresses.
	EXPECT_EQ(&view.getAt(0), &array.getAt(0));
	std::vector<std::string> walked;
	for (TIterator iterator = view.getIterator(); iterator.hasValue(); iterator.advance())
		walked.push_back(sUTF8(**static_cast<CString**>(iterator.getValue())));
	EXPECT_EQ(walked, sStrings(array));
}

// Appending itself copies each value, so the two halves hold separate objects with equal text.
TEST(TNArray, AddFromItselfCopiesEachValue) {
	TNArray<CString> array;
	array.add(CString("a")).add(CString("b"));
	array.addFrom(array);
	EXPECT_EQ(sStrings(array), (std::vector<std::string>{"a", "b", "a", "b"}));
	EXPECT_NE(&array.getAt(0), &array.getAt(2));
}

TEST(TPtrArray, OwningArrayDeletesItsObjectsOnce) {
	CCounted::sLive = 0;
	{
		// With the owning flag set, removing an item deletes it: 3 made and 1 removed leaves 2
		// live.
		TPtrArray<CCounted*> owning(new CCounted(1), true);
		owning.add(new CCounted(3)).add(new CCounted(2));
		owning.sort(sCompareCounted, static_cast<void*>(nullptr));
		std::vector<int> values;
		for (CCounted* item : owning)
			values.push_back(item->mValue);
		EXPECT_EQ(values, (std::vector<int>{3, 2, 1}));
		owning.removeAtIndex(0);
		EXPECT_EQ(CCounted::sLive.load(), 2);

		// Borrowing arrays never delete.
		CCounted borrowed(7);
		// A borrowing array: removeAll drops the pointers and deletes nothing, so the 2 owned
		// objects plus borrowed make 3 live.
		TPtrArray<CCounted*> borrowing;
		borrowing.add(&borrowed).add(owning.getAt(0));
		borrowing.removeAll();
		EXPECT_EQ(CCounted::sLive.load(), 3);
	}
	// Leaving the scope deletes the 2 owned objects and destroys borrowed as a local, so none
	// remain.
	EXPECT_EQ(CCounted::sLive.load(), 0);
}

TEST(TPtrArray, ChangingASharedOwningArrayFailsTheCheck) {
	// Both records would delete the same objects.
	EXPECT_INTERNAL_CHECK("ASRT", "CArrayInternals", TPtrArray<CCounted*> owning(new CCounted(1), true);
	                      TPtrArray<CCounted*> copy(owning); copy.add(new CCounted(2)););

	// An empty owning array, or a borrowing one, may be copied and changed.
	int items[2] = {};
	TPtrArray<CCounted*> owning(true);
	TPtrArray<CCounted*> emptyCopy(owning);
	emptyCopy.add(new CCounted(5));
	TPtrArray<int*> borrowing(&items[0], false);
	// The copy detaches when it adds, giving 2 items while the borrowing original keeps 1.
	TPtrArray<int*> copy(borrowing);
	copy.add(&items[1]);
	EXPECT_EQ(copy.getCount(), 2u);
	EXPECT_EQ(borrowing.getCount(), 1u);
}

TEST(TIArray, OwnsItsObjectsAndCannotBeCopied) {
	// These asserts stop the build if TIArray ever gains copy construction or copy assignment.
	static_assert(!std::is_copy_constructible_v<TIArray<CCounted>>);
	static_assert(!std::is_copy_assignable_v<TIArray<CCounted>>);
	CCounted::sLive = 0;
	{
		TIArray<CCounted> array;
		array.add(new CCounted(2)).add(new CCounted(9)).insertAtIndex(new CCounted(4), 1);
		// The unary plus turns the captureless lambda into a function pointer for the typed sort;
		// ascending order gives 2, 4, 9.
		array.sort(
		    +[](const CCounted& a, const CCounted& b, void*) { return SInt32(a.mValue - b.mValue); },
		    static_cast<void*>(nullptr));
		std::vector<int> values;
		for (const CCounted& item : array)
			values.push_back(item.mValue);
		EXPECT_EQ(values, (std::vector<int>{2, 4, 9}));
		// remove takes the object's address and deletes the object: 3 made and 1 removed leaves 2
		// live.
		array.remove(&array.getAt(1));
		EXPECT_EQ(CCounted::sLive.load(), 2);
	}
	EXPECT_EQ(CCounted::sLive.load(), 0);
}

TEST(TNumericArray, HoldsHeapCopiesAndSorts) {
	// 10 is added twice and both are kept, so the insert brings the count to 5.
	TNumericArray<UInt32> array;
	for (UInt32 value : {30u, 10u, 20u, 10u})
		array.add(value);
	array.insertAtIndex(5u, 0);
	EXPECT_EQ(array.getCount(), 5u);
	// Called without arguments, sort orders ascending.
	array.sort();
	std::vector<UInt32> values(array.begin(), array.end());
	EXPECT_EQ(values, (std::vector<UInt32>{5, 10, 10, 20, 30}));

	// Descending through a typed proc, on a copy; the original stays put.
	TNumericArray<UInt32> copy(array);
	copy.sort(
	    +[](UInt32 a, UInt32 b, void*) { return SInt32((a > b) ? -1 : (a < b)); }, static_cast<void*>(nullptr));
	EXPECT_EQ(copy.getAt(0), 30u);
	EXPECT_EQ(array.getAt(0), 5u);
	// equals compares item pointers, and the detached copy holds different ones.
	EXPECT_FALSE(copy.equals(array));
}

TEST(TArray, TypedSortOverAView) {
	TNArray<int> owner;
	for (int value : {3, 1, 2})
		owner.add(value);
	TArray<int> view(owner);
	// The view detaches and sorts its own items to 1, 2, 3.
	view.sort(sCompareInts, static_cast<void*>(nullptr));
	std::vector<int> values(view.begin(), view.end());
	EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
	// Sorting detached the view; the owner keeps its order.
	EXPECT_EQ(owner.getAt(0), 3);
}

// One reader walks under the read lock while 4 writers each add 200 objects and then remove every
// other one of their own. In the end 4 x 200 / 2 = 400 remain and 400 are live, so remove deletes
// what it takes out.
TEST(TILockingArray, ConcurrentAddsRemovesAndWalks) {
	static_assert(!std::is_copy_constructible_v<TILockingArray<int>>);
	CCounted::sLive = 0;
	{
		TILockingArray<CCounted> array;
		constexpr int kThreads = 4;
		constexpr int kItemsPerThread = 200;
		std::atomic<bool> stop{false};
		std::atomic<int> walks{0};
		std::thread reader([&] {
			while (!stop.load()) {
				// The read lock holds the count and items still between getCount and getAt; each
				// readLock needs an unlock.
				array.readLock();
				int sum = 0;
				for (UInt32 i = 0; i < array.getCount(); i++)
					sum += array.getAt(i).mValue;
				array.unlock();
				// Each value is a writer's index from 0 to 3, so the sum is never negative.
				EXPECT_GE(sum, 0);
				walks++;
			}
		});
		std::vector<std::thread> writers;
		for (int t = 0; t < kThreads; t++)
			writers.emplace_back([&array, t] {
				std::vector<CCounted*> mine;
				for (int i = 0; i < kItemsPerThread; i++) {
					auto* item = new CCounted(t);
					array.add(item);
					mine.push_back(item);
				}
				// Remove every other one of this thread's items.
				for (std::size_t i = 0; i < mine.size(); i += 2) {
					// Only this thread removes its own items, so each one is still present when it
					// is looked up.
					EXPECT_TRUE(array.getIndexOf(mine[i]).hasValue());
					array.remove(mine[i]);
				}
			});
		for (std::thread& writer : writers)
			writer.join();
		// The reader is stopped only after every writer has joined; the test expects it to have
		// walked at least once.
		stop = true;
		reader.join();
		EXPECT_GT(walks.load(), 0);
		EXPECT_EQ(array.getCount(), UInt32(kThreads * kItemsPerThread / 2));
		EXPECT_EQ(CCounted::sLive.load(), kThreads * kItemsPerThread / 2);

		// The items stay in the order of adding within each thread; sort by
		// value with the typed view of CArray's sort.
		array.sort([](CArrayItemRef a, CArrayItemRef b, void*) {
			// The untyped items are CCounted pointers; values from 0 to 3 subtract without
			// overflow.
			return SInt32(static_cast<CCounted*>(a)->mValue - static_cast<CCounted*>(b)->mValue);
		});
		for (UInt32 i = 1; i < array.getCount(); i++)
			EXPECT_LE(array.getAt(i - 1).mValue, array.getAt(i).mValue);
	}
	// Leaving the scope deleted the 400 remaining objects.
	EXPECT_EQ(CCounted::sLive.load(), 0);
}
} // namespace CArrayTests
