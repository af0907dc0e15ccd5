// Delivery order, the sender filter, removal (also from inside a delivery)
// and the shared standard centre.
#include "CDictionary.h"
#include "CNotificationCenter.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CNotificationCenterTests {

namespace {

// Each observer appends "<observer>:<name>:<sender>:<info value>" to the log.
struct SObserver;

// Shared by every observer of a fixture: the deliveries in the order they happened, and the centre
// that actions call back into.
struct SLog {
	std::vector<std::string> mCalls;
	CNotificationCenter* mCenter = nullptr;
};

// The observer's address is both its identity for adding and removing and the user data sProc
// receives. Each observer must therefore stay in place while registered; the tests keep them as
// locals for the whole test.
struct SObserver {
	std::string mName;
	SLog* mLog;
	// Optional action run from inside the delivery.
	void (*mAction)(SObserver& observer) = nullptr;
	SObserver* mOther = nullptr;

	// The identity and the user data are both this, so removeObserver(&observer) finds the
	// registrations made here.
	SNotificationObserverInfo getInfo() { return SNotificationObserverInfo{this, sProc, this}; }

	// senderRef is read as a C string, which holds here because every sender is a string literal
	// or null, printed as "-". The record is appended before the action runs, so a delivery shows
	// even if the action then removes its observer.
	static void sProc(const CString& name, const void* senderRef, const CDictionary& info, void* userData) {
		auto* observer = static_cast<SObserver*>(userData);
		observer->mLog->mCalls.push_back(observer->mName + ":" + sUTF8(name) + ":" +
		                                 std::string(senderRef != nullptr ? static_cast<const char*>(senderRef) : "-") +
		                                 ":" + std::to_string(info.getSInt32("value")));
		if (observer->mAction != nullptr)
			observer->mAction(*observer);
	}
};

// Each test gets its own centre, so registrations do not carry over between tests.
class CNotificationCenterTest : public testing::Test {
protected:
	// Aggregate initialisation leaves mAction and mOther null.
	SObserver makeObserver(const char* name) { return SObserver{name, &mLog}; }
	void post(const char* name, const char* sender, SInt32 value) {
		CDictionary info;
		info.set("value", value);
		mCenter.postNotification(CString(name), sender, info);
	}

	CNotificationCenter mCenter;
	SLog mLog{{}, &mCenter};
	const char* mSenderA = "A";
	const char* mSenderB = "B";
};

} // namespace

// Deliveries follow registration order. onlyA is called only when the sender is A. "other" and
// "nobody" never reach the "changed" observers, so post 3 records nothing.
TEST_F(CNotificationCenterTest, RegistrationOrderAndSenderFilter) {
	SObserver any = makeObserver("any");
	SObserver onlyA = makeObserver("onlyA");
	SObserver later = makeObserver("later");
	mCenter.addObserver("changed", any.getInfo());
	mCenter.addObserver("changed", mSenderA, onlyA.getInfo());
	mCenter.addObserver("changed", later.getInfo());
	mCenter.addObserver("other", later.getInfo());

	post("changed", mSenderB, 1);
	post("changed", mSenderA, 2);
	post("nobody", mSenderA, 3);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"any:changed:B:1", "later:changed:B:1", "any:changed:A:2",
	                                                 "onlyA:changed:A:2", "later:changed:A:2"}));
}

// A double registration under one name delivers twice. removeObserver(name, observer) drops both
// registrations under "n" but keeps "m". Removing under an absent name changes nothing.
TEST_F(CNotificationCenterTest, DoubleRegistrationAndRemoval) {
	SObserver twice = makeObserver("twice");
	SObserver other = makeObserver("other");
	mCenter.addObserver("n", twice.getInfo());
	mCenter.addObserver("n", other.getInfo());
	mCenter.addObserver("n", twice.getInfo());
	mCenter.addObserver("m", twice.getInfo());
	post("n", nullptr, 1);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"twice:n:-:1", "other:n:-:1", "twice:n:-:1"}));

	mLog.mCalls.clear();
	mCenter.removeObserver("n", &twice);
	post("n", nullptr, 2);
	post("m", nullptr, 3);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"other:n:-:2", "twice:m:-:3"}));

	// Removing the last registration removes the name; everywhere-removal
	// walks every name.
	mLog.mCalls.clear();
	mCenter.removeObserver(&other);
	mCenter.removeObserver(&twice);
	mCenter.removeObserver("absent", &twice);
	post("n", nullptr, 4);
	post("m", nullptr, 5);
	EXPECT_TRUE(mLog.mCalls.empty());
}

// Post 1: first logs, removes itself from "n" and third from every name. Second then logs,
// registers added and clears its own action. Third is not called, and added, registered during the
// post, is not delivered in it. Post 2 therefore reaches second, then added.
TEST_F(CNotificationCenterTest, ChangesDuringDelivery) {
	SObserver first = makeObserver("first");
	SObserver second = makeObserver("second");
	SObserver third = makeObserver("third");
	SObserver added = makeObserver("added");
	// The first removes itself and the third, and registers another observer.
	first.mOther = &third;
	first.mAction = [](SObserver& observer) {
		observer.mLog->mCenter->removeObserver(CString("n"), &observer);
		observer.mLog->mCenter->removeObserver(observer.mOther);
	};
	second.mOther = &added;
	second.mAction = [](SObserver& observer) {
		observer.mLog->mCenter->addObserver(CString("n"), observer.mOther->getInfo());
		observer.mAction = nullptr;
	};
	mCenter.addObserver("n", first.getInfo());
	mCenter.addObserver("n", second.getInfo());
	mCenter.addObserver("n", third.getInfo());

	post("n", nullptr, 1);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"first:n:-:1", "second:n:-:1"}));
	mLog.mCalls.clear();
	post("n", nullptr, 2);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"second:n:-:2", "added:n:-:2"}));

	// An observer removes a later one and itself.
	mLog.mCalls.clear();
	added.mAction = [](SObserver& observer) {
		observer.mLog->mCenter->removeObserver(CString("n"), observer.mOther);
		observer.mLog->mCenter->removeObserver(CString("n"), &observer);
	};
	// Before post 3 the list for "n" becomes added, after, second, because second is removed and
	// registered again at the end. Added removes second before its turn comes, so post 3 records
	// added and after only.
	added.mOther = &second;
	SObserver after = makeObserver("after");
	mCenter.addObserver("n", after.getInfo());
	mCenter.removeObserver("n", &second);
	mCenter.addObserver("n", second.getInfo());
	post("n", nullptr, 3);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"added:n:-:3", "after:n:-:3"}));

	// The last registration removing itself deletes the name's live array
	// under the post.
	mLog.mCalls.clear();
	// After is by now the only registration for "n". Removing itself empties the name, so post 5
	// delivers nothing.
	after.mAction = [](SObserver& observer) { observer.mLog->mCenter->removeObserver(&observer); };
	post("n", nullptr, 4);
	post("n", nullptr, 5);
	EXPECT_EQ(mLog.mCalls, (std::vector<std::string>{"after:n:-:4"}));
}

// mStandard is one centre for the whole process, so the observer is removed by address before the
// test ends. sCalls is static because the captureless lambda must convert to a proc pointer and
// cannot capture locals. Only the first post adds 3.
TEST(CNotificationCenter, StandardCentreDelivers) {
	static int sCalls = 0;
	int observer = 0;
	auto proc = [](const CString&, const void*, const CDictionary& info, void*) { sCalls += info.getSInt32("v"); };
	CNotificationCenter::mStandard.addObserver("colorRegistryColorChangedNotification",
	                                           SNotificationObserverInfo{&observer, proc, nullptr});
	CDictionary info;
	info.set("v", SInt32(3));
	CNotificationCenter::mStandard.postNotification("colorRegistryColorChangedNotification", nullptr, info);
	CNotificationCenter::mStandard.removeObserver(&observer);
	CNotificationCenter::mStandard.postNotification("colorRegistryColorChangedNotification", nullptr, info);
	EXPECT_EQ(sCalls, 3);
}
} // namespace CNotificationCenterTests
