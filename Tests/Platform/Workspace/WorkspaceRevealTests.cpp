// Revealing items in the file manager: one ShowItems request for all of them
// on the session bus, never waited for, and every way it can fail told to the
// caller. The file manager is a stand-in on a private bus.
#include "SRunMainContext.h"
#include "SStandInFileManager.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WorkspaceRevealTests {
namespace {

// Whether the desktop would open a folder when the file manager fails.
bool sHasFolderApplication() {
	GAppInfo* application = g_app_info_get_default_for_type("inode/directory", FALSE);
	if (application == nullptr)
		return false;
	g_object_unref(application);
	return true;
}

struct SOutcome {
	std::optional<int> mError;
	std::string mReason;
};

Platform::Workspace::RevealCompletion sRecordInto(SOutcome& outcome) {
	return [&outcome](int error, const std::string& reason) {
		outcome.mError = error;
		outcome.mReason = reason;
	};
}

std::string sURI(const std::string& path) {
	GFile* file = g_file_new_for_path(path.c_str());
	char* uri = g_file_get_uri(file);
	std::string text = uri;
	g_free(uri);
	g_object_unref(file);
	return text;
}

class WorkspaceReveal : public testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
		mFolder = sFreshTestFolder();
		for (const char* name : {"one.wav", "two two.flac", "three#.aiff"}) {
			sWriteFile(mFolder + "/" + name, "x");
			mPaths.push_back(mFolder + "/" + name);
		}
	}

	std::string mFolder;
	std::vector<std::string> mPaths;
};

TEST_F(WorkspaceReveal, ShowsEveryItemInOneRequest) {
	SStandInFileManager fileManager(SStandInFileManager::Answer::kShow);
	ASSERT_TRUE(fileManager.isReady()) << "the private session bus did not start";
	SOutcome outcome;
	Platform::Workspace::revealItems(mPaths, sRecordInto(outcome));
	ASSERT_TRUE(sRunMainContextUntil([&] { return outcome.mError.has_value(); }, 60.0));
	EXPECT_EQ(*outcome.mError, 0) << outcome.mReason;
	std::vector<std::vector<std::string>> calls = fileManager.calls();
	ASSERT_EQ(calls.size(), 1u);
	EXPECT_EQ(calls[0], (std::vector<std::string>{sURI(mPaths[0]), sURI(mPaths[1]), sURI(mPaths[2])}));
}

// A file manager that never answers holds nobody: the call returns at once,
// and the caller hears of the failure when the file manager gives up. The
// request used to be made and waited for on the caller's thread, once per
// item.
TEST_F(WorkspaceReveal, ASilentFileManagerHoldsNobodyAndItsFailureIsTold) {
	if (sHasFolderApplication())
		GTEST_SKIP() << "this desktop opens folders itself when the file manager fails";
	SStandInFileManager fileManager(SStandInFileManager::Answer::kSilent);
	ASSERT_TRUE(fileManager.isReady()) << "the private session bus did not start";
	SOutcome outcome;
	Platform::Workspace::revealItems(mPaths, sRecordInto(outcome));
	EXPECT_FALSE(outcome.mError.has_value());
	// The request arrives and stays unanswered; the caller's loop goes on.
	ASSERT_TRUE(sRunMainContextUntil([&] { return fileManager.calls().size() == 1; }, 60.0));
	EXPECT_FALSE(outcome.mError.has_value());

	fileManager.release();
	ASSERT_TRUE(sRunMainContextUntil([&] { return outcome.mError.has_value(); }, 60.0));
	EXPECT_EQ(*outcome.mError, Platform::Workspace::kServiceFailed);
	EXPECT_NE(outcome.mReason.find(SStandInFileManager::kRefusalMessage), std::string::npos) << outcome.mReason;
	EXPECT_NE(outcome.mReason.find("the folder could not be opened"), std::string::npos) << outcome.mReason;
	EXPECT_EQ(fileManager.calls().size(), 1u);
}

TEST_F(WorkspaceReveal, ARefusalOrAMissingBusIsToldWithTheReason) {
	if (sHasFolderApplication())
		GTEST_SKIP() << "this desktop opens folders itself when the file manager fails";
	struct SCase {
		const char* mName;
		bool mWithBus;
		const char* mReasonPart;
	};
	const SCase cases[] = {
	    {"a file manager that refuses", true, SStandInFileManager::kRefusalMessage},
	    {"no bus", false, "there is no session bus"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// A file manager that refuses, or a bus address that leads nowhere.
		std::optional<SStandInFileManager> bus;
		if (testCase.mWithBus)
			bus.emplace(SStandInFileManager::Answer::kRefuse);
		std::string previous = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
		if (!testCase.mWithBus)
			setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + mFolder + "/no-bus").c_str(), 1);
		SOutcome outcome;
		Platform::Workspace::revealItems({mPaths[0]}, sRecordInto(outcome));
		ASSERT_TRUE(sRunMainContextUntil([&] { return outcome.mError.has_value(); }, 60.0));
		EXPECT_EQ(*outcome.mError, Platform::Workspace::kServiceFailed);
		EXPECT_NE(outcome.mReason.find(testCase.mReasonPart), std::string::npos) << outcome.mReason;
		EXPECT_NE(outcome.mReason.find("the folder could not be opened"), std::string::npos) << outcome.mReason;
		if (!testCase.mWithBus)
			setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
	}
}

TEST(WorkspaceRevealNothing, NoItemsIsDoneAtOnce) {
	std::optional<int> error;
	Platform::Workspace::revealItems({}, [&error](int result, const std::string&) { error = result; });
	ASSERT_TRUE(error.has_value());
	EXPECT_EQ(*error, 0);
}

} // namespace
} // namespace WorkspaceRevealTests
