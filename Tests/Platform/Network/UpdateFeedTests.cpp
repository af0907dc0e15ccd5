// The software update feed: versions compared, feeds read, the request's
// address built, and whole checks against the feed server on 127.0.0.1.
#include "STestServer.h"
#include "UpdateFeed.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace UpdateFeedTests {
namespace {

struct SVersionCase {
	const char* mFirst;
	const char* mSecond;
	// Expected order of mFirst against mSecond: -1, 0 or 1.
	int mOrder;
};

const SVersionCase kVersionCases[] = {
    {"1.2", "1.2.0", 0}, {"1.10", "1.9", 1}, {"0.1.0", "2.5.1", -1}, {"2.4", "2.5.1", -1}, {"1.02", "1.2", 0},
    {"1.2b", "1.2a", 1}, {"", "0.0.1", -1},  {"3", "2.99.99", 1},    {"10.0", "9.9.9", 1},
};

TEST(UpdateFeedVersions, CompareComponentByComponent) {
	for (const SVersionCase& testCase : kVersionCases) {
		SCOPED_TRACE(std::string(testCase.mFirst) + " vs " + testCase.mSecond);
		EXPECT_EQ(compareUpdateVersions(testCase.mFirst, testCase.mSecond), testCase.mOrder);
		// Swapping the arguments must negate the result, so each case is checked in both
		// directions.
		EXPECT_EQ(compareUpdateVersions(testCase.mSecond, testCase.mFirst), -testCase.mOrder);
	}
}

struct SFeedCase {
	const char* mName;
	const char* mFeed;
	bool mReadable;
	std::size_t mItemCount;
	const char* mNewestAbove010; // "" when none is newer than 0.1.0
	const char* mReleaseNotes;
};

void PrintTo(const SFeedCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// TwoItems expects shortVersionString to be shown in preference to version, 0.2 to be newer than
// 0.1.5, and the spaces around the notes link to be trimmed. OnlyOlder is read, but 0.0.9 is not
// newer. ReleaseNotesOnlyOnTheWeb keeps the item but drops its file: link, leaving empty text.
// CDATAText reads the version from a CDATA section.
const SFeedCase kFeedCases[] = {
    {"TwoItems",
     "<rss><channel><item><shortVersionString>0.2</shortVersionString><version>20</version>"
     "<releaseNotesLink> https://x.test/n </releaseNotesLink></item>"
     "<item><shortVersionString>0.1.5</shortVersionString></item></channel></rss>",
     true, 2, "0.2", "https://x.test/n"},
    {"OnlyOlder", "<rss><channel><item><version>0.0.9</version></item></channel></rss>", true, 1, "", ""},
    {"NoItems", "<rss><channel><title>t</title></channel></rss>", true, 0, "", ""},
    {"ItemWithoutVersionSkipped", "<rss><channel><item><title>x</title></item></channel></rss>", true, 0, "", ""},
    {"ReleaseNotesOnlyOnTheWeb",
     "<rss><channel><item><version>3.0</version><releaseNotesLink>file:///etc/passwd</releaseNotesLink>"
     "</item></channel></rss>",
     true, 1, "3.0", ""},
    {"CDATAText", "<rss><channel><item><version><![CDATA[4.1]]></version></item></channel></rss>", true, 1, "4.1", ""},
    // An external entity must neither be fetched nor give a version.
    {"ExternalEntityNotRead",
     "<!DOCTYPE rss [<!ENTITY v SYSTEM \"file:///etc/hostname\">]>"
     "<rss><channel><item><version>&v;</version></item></channel></rss>",
     true, 0, "", ""},
    {"NotXML", "Service unavailable", false, 0, "", ""},
    {"OtherRoot", "<feed><entry/></feed>", false, 0, "", ""},
    {"Truncated", "<rss><channel><item><version>2.0</ver", false, 0, "", ""},
};

class UpdateFeedParse : public testing::TestWithParam<SFeedCase> {};

TEST_P(UpdateFeedParse, ReadsItemsAndFindsTheNewest) {
	const SFeedCase& testCase = GetParam();
	std::vector<UpdateFeedItem> items;
	std::string errorText;
	// The feed is passed with its length. A readable feed fills items, and an unreadable one must
	// set errorText.
	ASSERT_EQ(parseUpdateFeed(testCase.mFeed, std::strlen(testCase.mFeed), items, &errorText), testCase.mReadable);
	if (!testCase.mReadable) {
		EXPECT_FALSE(errorText.empty());
		return;
	}
	EXPECT_EQ(items.size(), testCase.mItemCount);
	// Only items newer than 0.1.0 can be chosen.
	std::optional<UpdateFeedItem> newest = findNewestUpdate(items, "0.1.0");
	if (*testCase.mNewestAbove010 == 0) {
		EXPECT_FALSE(newest.has_value());
		return;
	}
	ASSERT_TRUE(newest.has_value());
	EXPECT_EQ(newest->mShortVersion, testCase.mNewestAbove010);
	EXPECT_EQ(newest->mReleaseNotesURL, testCase.mReleaseNotes);
}

INSTANTIATE_TEST_SUITE_P(Feeds, UpdateFeedParse, testing::ValuesIn(kFeedCases),
                         [](const testing::TestParamInfo<SFeedCase>& info) { return info.param.mName; });

TEST(UpdateFeedURL, NamesTheApplicationAndEncodesEachParameter) {
	// makeUpdateFeedURL appends updates to the base without doubling its trailing slash. Values
	// are percent-encoded: & is %26, a space %20 and / %2F.
	EXPECT_EQ(makeUpdateFeedURL("https://updates.test/", "Orvalis_macOS", {}),
	          "https://updates.test/updates?application=Orvalis_macOS");
	EXPECT_EQ(makeUpdateFeedURL("http://h.test:8080/base", "A&B C",
	                            {{"applicationVersion", "Application Version", "0.1.0", "0.1.0"},
	                             {"applicationBuild", "Application Build", "1 2/3", "1 2/3"}}),
	          "http://h.test:8080/base/updates?application=A%26B%20C&applicationVersion=0.1.0"
	          "&applicationBuild=1%202%2F3");
}

// A loopback port nobody listens on.
int sClosedPort() {
	// Binding to port 0 picks a free port, and closing the socket without listening leaves nothing
	// there.
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
	socklen_t length = sizeof(address);
	getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
	close(fd);
	return ntohs(address.sin_port);
}

class UpdateFeedCheck : public testing::Test {
protected:
	// Proxy settings are cleared so requests go straight to the loopback server.
	void SetUp() override {
		unsetenv("http_proxy");
		unsetenv("HTTP_PROXY");
		unsetenv("all_proxy");
		ASSERT_NE(mServer.getPort(), 0) << "the feed server did not start (needs python3)";
	}

	std::string recordedRequests() const { return sReadFile(mRecordPath); }

	// mRecordPath is declared before mServer, so it is initialised first and can be passed to the
	// server. The server records each requested path there, one per line.
	std::string mRecordPath = sFreshTestFolder() + "/feed-requests.txt";
	STestServer mServer{"update_feed_server.py", {mRecordPath}};
};

TEST_F(UpdateFeedCheck, AnswersTheNewestNewerItem) {
	std::string url = makeUpdateFeedURL(mServer.getURL("/newer"), "Orvalis_macOS", {});
	// The third argument is the time-out in seconds.
	UpdateCheckResult result = checkUpdateFeed(url, "0.1.0", 10.0);
	ASSERT_EQ(result.mKind, UpdateCheckResult::Kind::kUpdateAvailable) << result.mErrorText;
	EXPECT_EQ(result.mItem->mShortVersion, "2.5.1");
	EXPECT_EQ(result.mItem->mVersion, "251");
	EXPECT_EQ(result.mItem->mReleaseNotesURL, "https://updates.test/notes?version=2.5.1");
	// Exactly one request must have been made, for the path built by makeUpdateFeedURL.
	EXPECT_EQ(recordedRequests(), "/newer/updates?application=Orvalis_macOS\n");
}

TEST_F(UpdateFeedCheck, UpToDateWhenNothingIsNewer) {
	// A feed with nothing newer and an empty feed both answer kUpToDate, without an item.
	for (const char* base : {"/same", "/empty"}) {
		SCOPED_TRACE(base);
		UpdateCheckResult result = checkUpdateFeed(makeUpdateFeedURL(mServer.getURL(base), "X", {}), "0.1.0", 10.0);
		EXPECT_EQ(result.mKind, UpdateCheckResult::Kind::kUpToDate) << result.mErrorText;
		EXPECT_FALSE(result.mItem.has_value());
	}
}

TEST_F(UpdateFeedCheck, ErrorsSayWhatWentWrong) {
	struct SCase {
		std::string mURL;
		const char* mTextPart;
	};
	// Each error text must contain its part. The refused connection's part is empty, which find
	// always locates, so for it only a non-empty text is checked.
	const SCase cases[] = {
	    {makeUpdateFeedURL(mServer.getURL("/broken"), "X", {}), "cannot be read"},
	    {makeUpdateFeedURL(mServer.getURL("/gone"), "X", {}), "404"},
	    {makeUpdateFeedURL("http://127.0.0.1:" + std::to_string(sClosedPort()), "X", {}), ""},
	    {makeUpdateFeedURL("ftp://127.0.0.1", "X", {}), "not an http"},
	    {makeUpdateFeedURL(mServer.getURL("/huge"), "X", {}), "larger than 1 MB"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mURL);
		UpdateCheckResult result = checkUpdateFeed(testCase.mURL, "0.1.0", 10.0);
		EXPECT_EQ(result.mKind, UpdateCheckResult::Kind::kError);
		EXPECT_FALSE(result.mErrorText.empty());
		EXPECT_NE(result.mErrorText.find(testCase.mTextPart), std::string::npos) << result.mErrorText;
	}
}

// A server that never answers, and one that trickles its feed (so the time-out
// without bytes never comes): each check ends at its time-out. The trickling
// one used to hold the check for as long as the server kept sending.
TEST_F(UpdateFeedCheck, TheWholeRequestEndsAtTheTimeOut) {
	constexpr double kTimeout = 1.5;
	for (const char* base : {"/silent", "/trickle"}) {
		SCOPED_TRACE(base);
		auto start = std::chrono::steady_clock::now();
		UpdateCheckResult result = checkUpdateFeed(makeUpdateFeedURL(mServer.getURL(base), "X", {}), "0.1.0", kTimeout);
		double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		EXPECT_EQ(result.mKind, UpdateCheckResult::Kind::kError);
		// The error text must state the time-out that was given, in seconds.
		EXPECT_NE(result.mErrorText.find("no complete answer within 1.5 seconds"), std::string::npos)
		    << result.mErrorText;
		// The trickled feed would take some 70 seconds to arrive.
		EXPECT_LT(seconds, kTimeout + 20.0);
	}
}

TEST_F(UpdateFeedCheck, ACancelledCheckEndsWithAnError) {
	UpdateCheckResult result =
	    checkUpdateFeed(makeUpdateFeedURL(mServer.getURL("/silent"), "X", {}), "0.1.0", 60.0, [] { return true; });
	EXPECT_EQ(result.mKind, UpdateCheckResult::Kind::kError);
	EXPECT_NE(result.mErrorText.find("cancelled"), std::string::npos) << result.mErrorText;
}

} // namespace
} // namespace UpdateFeedTests

} // namespace Platform
