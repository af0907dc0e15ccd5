// The HTTP task against the fixture server on 127.0.0.1: its events, where
// the answer goes, and that a failed or empty download never harms a file.
#include "CDictionaryX.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CHTTPRequestThread.h"
#include "CNetworkStreamFactory.h"
#include "CURLX.h"
#include "MainLoop.h"

#include "../../Platform/Network/STestServer.h"
#include "../XML/SLogRecorder.h"
#include "SNetworkEventRecorder.h"
#include "SOpenSwap.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CHTTPRequestThreadTests {

namespace {

// Tests that must call setTimeout, set header fields or add credentials before the transfer begins
// pass CThreadX::kOptionReport without kOptionStartNow, and then call start() themselves.
constexpr UInt32 kOptions = CThreadX::kOptionReport | CThreadX::kOptionStartNow;

// The tests expect the server's /bytes/N and /drop answers to match this sequence, so byte i is
// (i*7+3) mod 251, e.g. 3, 10, 17 for i = 0, 1, 2.
std::string sPattern(std::size_t count) {
	std::string bytes;
	for (std::size_t i = 0; i < count; i++)
		bytes += char((i * 7 + 3) % 251);
	return bytes;
}

// The length comes from getLength rather than from a terminator, so embedded zero bytes survive
// the copy.
std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// Returns entry names other than "." and ".." in the order readdir gives them. A folder that
// cannot be opened yields an empty list, and callers compare only against empty or one-name lists,
// so order does not matter.
std::vector<std::string> sFolderNames(const std::string& folder) {
	std::vector<std::string> names;
	if (DIR* directory = opendir(folder.c_str())) {
		while (dirent* entry = readdir(directory))
			if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
				names.push_back(entry->d_name);
		closedir(directory);
	}
	return names;
}

// True for any entry that exists, file or folder. A stat failure of any kind counts as absent.
bool sExists(const std::string& path) {
	struct stat status;
	return stat(path.c_str(), &status) == 0;
}

// Only wraps the path: nothing is opened or created here.
CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

class CHTTPRequestThreadTest : public testing::Test {
protected:
	void SetUp() override {
		// Clears the usual proxy variables so that a proxy configured in the environment plays no
		// part in requests to 127.0.0.1.
		unsetenv("http_proxy");
		unsetenv("HTTP_PROXY");
		unsetenv("all_proxy");
		ASSERT_NE(mServer.getPort(), 0) << "the fixture server did not start (needs python3)";
		// A folder of its own, also when the tests share one process.
		static int sCount = 0;
		// sCount survives across fixtures, so successive tests get downloads-1, downloads-2 and so
		// on. The folder-listing checks then see only the current test's files.
		mFolder = sTestTemporaryFolder() + "/downloads-" + std::to_string(++sCount);
		mkdir(mFolder.c_str(), 0700);
	}

	// Runs the main loop until the task has ended and its end event arrived.
	void finish(CHTTPRequestThread& task) {
		// Waiting on isRunning alone could read mEvents before the end event is handled. The wait
		// gives up and fails after 20 seconds.
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !task.isRunning() && mEvents.hasEnded(); }, 20.0));
	}

	CString address(const std::string& path) const { return CString(mServer.getURL(path).c_str()); }

	STestServer mServer{"http_test_server.py"};
	SNetworkEventRecorder mEvents;
	std::string mFolder;
};

TEST_F(CHTTPRequestThreadTest, GetIntoABufferPostsStartAndProgressEvents) {
	// The buffer starts out holding "old content".
	CData buffer(CString("old content").getData(CString::kEncodingUTF8));
	CHTTPRequestThread task(address("/bytes/70000"), CHTTPRequestThread::kMethodGet, &buffer, kOptions, &mEvents,
	                        CString::mEmpty);
	finish(task);
	EXPECT_EQ(sBytes(buffer), sPattern(70000)) << "the buffer is emptied first";
	EXPECT_EQ(task.getStatusCode(), 200u);
	// rfind starting at position 0 can match only at the start, so the status line must begin with
	// "HTTP/1.".
	EXPECT_EQ(sBytes(CData(task.getStatusLine().getData(CString::kEncodingUTF8))).rfind("HTTP/1.", 0), 0u);

	const std::vector<SNetworkEvent>& events = mEvents.mEvents;
	// At least the connecting event, one download progress event and the end event.
	ASSERT_GE(events.size(), 3u);
	EXPECT_EQ(events.front().mKind, kNetworkStreamProgressEventKind);
	EXPECT_EQ(events.front().mStatus, "Connecting...");
	// The recorder's default of 0xFFFFFFFF marks the parameter as absent, so reading 0 proves the
	// connecting event carried show-progress set to 0.
	EXPECT_EQ(events.front().mShowProgress, 0u);
	EXPECT_FALSE(events.front().mHasProgress);
	Float32 last = 0.0f;
	int progressEvents = 0;
	for (const SNetworkEvent& event : events) {
		EXPECT_NE(event.mKind, kNetworkStreamFailureEventKind);
		// Events without a progress value are skipped, such as the connecting event and the end
		// event.
		if (event.mKind != kNetworkStreamProgressEventKind || !event.mHasProgress)
			continue;
		progressEvents++;
		EXPECT_EQ(event.mStatus, "Downloading...");
		EXPECT_EQ(event.mShowProgress, 1u);
		// Unlike the FTP upload, equal consecutive values are allowed here; the value only may not
		// go down.
		EXPECT_GE(event.mProgress, last);
		last = event.mProgress;
	}
	EXPECT_GT(progressEvents, 0);
	EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(CHTTPRequestThreadTest, ProgressWithoutAContentLengthStaysFinite) {
	CData buffer;
	// "Fetching" passed here must replace "Downloading..." as the status of the progress events.
	CHTTPRequestThread task(address("/chunked/50000"), CHTTPRequestThread::kMethodGet, &buffer, kOptions, &mEvents,
	                        CString("Fetching"));
	finish(task);
	EXPECT_EQ(buffer.getLength(), 50000u);
	for (const SNetworkEvent& event : mEvents.mEvents)
		if (event.mHasProgress) {
			// The chunked answer carries no total length. Even so, every progress value must be
			// finite, neither NaN nor infinite.
			EXPECT_TRUE(std::isfinite(event.mProgress));
			EXPECT_EQ(event.mStatus, "Fetching");
		}
}

struct SDownloadCase {
	const char* mName;
	const char* mPath;
	UInt32 mOptions;
	bool mExisting;      // the destination holds "old" before
	const char* mResult; // "old", "new" (the pattern) or "" (no file)
	// Whether exactly one failure event and one "HTTP request" log message are expected; otherwise
	// none of either.
	bool mFailureEvent;
	// The code getStatusCode must return, which is 200 also in the dropped cases.
	UInt32 mStatusCode;
};

// Test output names the case rather than dumping its bytes.
void PrintTo(const SDownloadCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

// Each row gives name, path, extra options, prior "old" file, expected result, failure event and
// status code. For example, "DroppedLeavesNoFile" fetches /drop/30000 with no file present and
// expects no file afterwards, one failure event and 200. The /empty and /missing rows write
// nothing, yet post no failure.
const SDownloadCase kDownloadCases[] = {
    {"NewFile", "/bytes/70000", 0, false, "new", false, 200},
    {"ReplacesExistingFile", "/bytes/70000", 0, true, "new", false, 200},
    {"EmptyAnswerLeavesNoFile", "/empty", 0, false, "", false, 200},
    {"EmptyAnswerKeepsExistingFile", "/empty", 0, true, "old", false, 200},
    {"NotFoundKeepsExistingFile", "/missing", 0, true, "old", false, 404},
    {"NotFoundLeavesNoFile", "/missing", 0, false, "", false, 404},
    {"DroppedKeepsExistingFile", "/drop/30000", 0, true, "old", true, 200},
    {"DroppedWithDiscardKeepsExistingFile", "/drop/30000", kNetworkStreamOptionDiscard, true, "old", true, 200},
    {"DroppedLeavesNoFile", "/drop/30000", 0, false, "", true, 200},
};

// Reuses the fixture's server, folder and recorder, with one SDownloadCase per instance.
class CHTTPRequestThreadDownload : public CHTTPRequestThreadTest, public testing::WithParamInterface<SDownloadCase> {};

TEST_P(CHTTPRequestThreadDownload, ReplacesTheFileOnlyWithACompleteAnswer) {
	// A failed or empty GET used to truncate the file, or remove it.
	const SDownloadCase& testCase = GetParam();
	std::string path = mFolder + "/target.bin";
	// Rows without an existing destination start from the fresh, empty folder made in SetUp.
	if (testCase.mExisting)
		sWriteFile(path, "old");
	CFileX file = sFile(path);
	{
		SLogRecorder log;
		CHTTPRequestThread task(address(testCase.mPath), CHTTPRequestThread::kMethodGet, &file,
		                        kOptions | testCase.mOptions, &mEvents, CString::mEmpty);
		finish(task);
		EXPECT_EQ(task.getStatusCode(), testCase.mStatusCode);
		EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), testCase.mFailureEvent ? 1 : 0);
		// The failure is logged exactly when a failure event is posted.
		EXPECT_EQ(log.count("HTTP request"), testCase.mFailureEvent ? 1 : 0) << log.getAll();
	}
	std::string expected = testCase.mResult;
	// An empty result means neither the target nor any other entry may be left, not even a partial
	// download under another name.
	if (expected.empty()) {
		EXPECT_FALSE(sExists(path));
		EXPECT_TRUE(sFolderNames(mFolder).empty());
	} else {
		// "new" stands for the 70000-byte pattern, the only size the "new" rows fetch.
		EXPECT_EQ(sReadFile(path), expected == "new" ? sPattern(70000) : expected);
		EXPECT_EQ(sFolderNames(mFolder), std::vector<std::string>{"target.bin"}) << "no download left behind";
	}
}

// Names each instance after mName, e.g.
// Cases/CHTTPRequestThreadDownload.ReplacesTheFileOnlyWithACompleteAnswer/NewFile.
INSTANTIATE_TEST_SUITE_P(Cases, CHTTPRequestThreadDownload, testing::ValuesIn(kDownloadCases),
                         [](const testing::TestParamInfo<SDownloadCase>& info) {
	                         return std::string(info.param.mName);
                         });

TEST_F(CHTTPRequestThreadTest, FailedGetIntoABufferKeepsOrDiscardsTheBytesByOption) {
	for (UInt32 options : {UInt32(0), UInt32(kNetworkStreamOptionDiscard)}) {
		SCOPED_TRACE(options);
		// Without this clearing, the previous round's end event would satisfy hasEnded in finish()
		// at once, and its failure event would double the count.
		mEvents.mEvents.clear();
		CData buffer;
		CHTTPRequestThread task(address("/drop/30000"), CHTTPRequestThread::kMethodGet, &buffer,
		                        kOptions | options | kNetworkStreamOptionQuiet, &mEvents, CString::mEmpty);
		finish(task);
		EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
		// Without the discard option, the 30000 bytes received before the drop stay in the buffer.
		// With it, the buffer is emptied.
		EXPECT_EQ(buffer.getLength(), options == 0 ? 30000u : 0u);
	}
}

TEST_F(CHTTPRequestThreadTest, StalledTransferTimesOutWith408) {
	CData buffer;
	CHTTPRequestThread task(address("/stall"), CHTTPRequestThread::kMethodGet, &buffer, CThreadX::kOptionReport,
	                        &mEvents, CString::mEmpty);
	// Set before start(): the server sends nothing on /stall, and after one second the task must
	// end with status 408 and exactly one failure event.
	task.setTimeout(1.0);
	ASSERT_EQ(task.start(), 0u);
	finish(task);
	EXPECT_EQ(task.getStatusCode(), 408u);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
}

TEST_F(CHTTPRequestThreadTest, PostAndPutSendABufferOrAFile) {
	std::string path = mFolder + "/body.bin";
	std::string body = sPattern(20000);
	sWriteFile(path, body);
	for (UInt32 method : {UInt32(CHTTPRequestThread::kMethodPost), UInt32(CHTTPRequestThread::kMethodPut)}) {
		std::string prefix = method == CHTTPRequestThread::kMethodPost ? "POST " : "PUT ";
		{
			CData data(body.data(), UInt32(body.size()));
			CHTTPRequestThread task(address("/echo"), method, &data, kOptions, &mEvents, CString::mEmpty);
			finish(task);
			// The echo path answers with the method name and a space in front of the received
			// body, e.g. "PUT " followed by 20000 bytes.
			EXPECT_EQ(sBytes(task.getResponseBody()), prefix + body);
			EXPECT_EQ(sBytes(data), body) << "the sent buffer is not changed";
		}
		{
			CFileX file = sFile(path);
			CHTTPRequestThread task(address("/echo"), method, &file, kOptions, &mEvents, CString::mEmpty);
			finish(task);
			EXPECT_EQ(sBytes(task.getResponseBody()), prefix + body);
			// Sending a file as the body leaves the file unchanged.
			EXPECT_EQ(sReadFile(path), body);
		}
	}
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 0);
}

// A body file renamed over by another file just after its opening used to be
// read for as many bytes as the other file held: a larger one failed the
// request, a smaller one sent a cut body. The open file is sent whole.
TEST_F(CHTTPRequestThreadTest, ABodyFileRenamedOverAfterItsOpeningIsSentFromTheOpenFile) {
	std::string path = mFolder + "/swapped.bin";
	std::string replacementPath = mFolder + "/replacement.bin";
	std::string body = sPattern(20000);
	// One replacement larger (50000) and one smaller (100) than the 20000-byte body.
	for (std::size_t replacementSize : {std::size_t(50000), std::size_t(100)}) {
		SCOPED_TRACE(replacementSize);
		sWriteFile(path, body);
		sWriteFile(replacementPath, std::string(replacementSize, 'x'));
		SOpenSwap swap(path, replacementPath, SOpenSwap::EStep::kAfterTheOpen);
		CFileX file = sFile(path);
		CHTTPRequestThread task(address("/echo"), CHTTPRequestThread::kMethodPut, &file, kOptions, &mEvents,
		                        CString::mEmpty);
		finish(task);
		EXPECT_TRUE(swap.hasSwapped());
		std::string echoed = sBytes(task.getResponseBody());
		// EXPECT_TRUE so that a failure prints the echoed size instead of the bytes.
		EXPECT_TRUE(echoed == "PUT " + body) << echoed.size() << " bytes echoed";
	}
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 0);
}

TEST_F(CHTTPRequestThreadTest, HeaderFieldsGoWithTheRequest) {
	CData buffer;
	CHTTPRequestThread task(address("/headers"), CHTTPRequestThread::kMethodGet, &buffer, CThreadX::kOptionReport,
	                        &mEvents, CString::mEmpty);
	CDictionaryX fields;
	fields.set(CString("X-First"), CString("one"));
	fields.set(CString("X-Second"), CString("two"));
	task.setHeaderFieldValues(fields);
	// Set after the dictionary, this replaces the value of X-First rather than adding a second
	// field.
	task.setHeaderFieldValue(CString("X-First"), CString("replaced"));
	ASSERT_EQ(task.start(), 0u);
	finish(task);
	std::string answer = sBytes(buffer);
	EXPECT_NE(answer.find("X-First: replaced"), std::string::npos) << answer;
	EXPECT_NE(answer.find("X-Second: two"), std::string::npos) << answer;
	// "one" may appear nowhere in the echoed fields, so the replaced value is not also sent.
	EXPECT_EQ(answer.find("one"), std::string::npos) << answer;
}

TEST_F(CHTTPRequestThreadTest, AddressesGetHTTPInFrontUnlessTheyHaveAScheme) {
	std::string hostAndPath = "127.0.0.1:" + std::to_string(mServer.getPort()) + "/bytes/10";
	CData buffer;
	CHTTPRequestThread task(CString(hostAndPath.c_str()), CHTTPRequestThread::kMethodGet, &buffer, kOptions, &mEvents,
	                        CString::mEmpty);
	finish(task);
	EXPECT_TRUE(task.getAddress() == CString(("http://" + hostAndPath).c_str()));
	EXPECT_EQ(buffer.getLength(), 10u);

	// No options, no handler and never started: only the stored address is checked, and an https
	// address is kept as it was given.
	CHTTPRequestThread secure(CString("https://example.invalid/x"), CHTTPRequestThread::kMethodGet, &buffer, 0, nullptr,
	                          CString::mEmpty);
	EXPECT_TRUE(secure.getAddress() == CString("https://example.invalid/x"));
}

TEST_F(CHTTPRequestThreadTest, CredentialsAreUsedButNeverLoggedOrPosted) {
	CData buffer;
	{
		CHTTPRequestThread task(address("/auth"), CHTTPRequestThread::kMethodGet, &buffer, CThreadX::kOptionReport,
		                        &mEvents, CString::mEmpty);
		EXPECT_TRUE(task.addCredentials(CHTTPRequestThread::kAuthenticationSchemeBasic, CString("user"),
		                                CString("pass"), false));
		ASSERT_EQ(task.start(), 0u);
		finish(task);
		EXPECT_EQ(sBytes(buffer), "granted");
	}
	// Drops the events of the first request so that the checks below cover only the failing one.
	mEvents.mEvents.clear();
	SLogRecorder log;
	{
		CHTTPRequestThread task(address("/drop/100"), CHTTPRequestThread::kMethodGet, &buffer, CThreadX::kOptionReport,
		                        &mEvents, CString::mEmpty);
		EXPECT_TRUE(task.addCredentials(CHTTPRequestThread::kAuthenticationSchemeBasic, CString("secret-user"),
		                                CString("secret-password"), false));
		EXPECT_FALSE(task.addCredentials(0, CString("secret-user"), CString("secret-password"), false))
		    << "no scheme and no answer to choose one from";
		ASSERT_EQ(task.start(), 0u);
		finish(task);
	}
	// The failing request is logged once.
	EXPECT_EQ(log.count("HTTP request"), 1) << log.getAll();
	// Neither the user name nor the password of the failing request may appear in the log or in
	// any event status.
	EXPECT_EQ(log.getAll().find("secret-"), std::string::npos) << log.getAll();
	for (const SNetworkEvent& event : mEvents.mEvents)
		EXPECT_EQ(event.mStatus.find("secret-"), std::string::npos);
}

TEST_F(CHTTPRequestThreadTest, QuietFailuresPostButDoNotReport) {
	SLogRecorder log;
	CData buffer;
	CHTTPRequestThread task(address("/drop/100"), CHTTPRequestThread::kMethodGet, &buffer,
	                        kOptions | kNetworkStreamOptionQuiet, &mEvents, CString::mEmpty);
	finish(task);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
	EXPECT_EQ(log.count("HTTP request"), 0) << log.getAll();
}

TEST_F(CHTTPRequestThreadTest, AFileThatCannotBeOpenedIsReportedAndPosted) {
	SLogRecorder log;
	// missing-folder is never created, so the destination cannot be opened.
	CFileX file = sFile(mFolder + "/missing-folder/target.bin");
	CHTTPRequestThread task(address("/bytes/10"), CHTTPRequestThread::kMethodGet, &file, kOptions, &mEvents,
	                        CString::mEmpty);
	finish(task);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
	EXPECT_EQ(log.count("opening file for HTTP request"), 1) << log.getAll();
	// Nothing is left behind in the download folder.
	EXPECT_TRUE(sFolderNames(mFolder).empty());
}

// A method the task does not know makes no request; the task used to stop at
// the internal check when it ran.
TEST_F(CHTTPRequestThreadTest, AnUnknownMethodEndsAsAFailureEvent) {
	SLogRecorder log;
	CData buffer;
	// The method value here is not one the task handles, so no request is made: the buffer stays
	// empty, and one failure is posted and logged.
	CHTTPRequestThread task(address("/bytes/10"), 3, &buffer, kOptions, &mEvents, CString::mEmpty);
	finish(task);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
	EXPECT_EQ(log.count("HTTP request"), 1) << log.getAll();
	EXPECT_EQ(buffer.getLength(), 0u);
}

// "Connecting..." used to be posted before the task started, so a start that
// failed (here: a second start of a running task) posted it as well.
TEST_F(CHTTPRequestThreadTest, OnlyASuccessfulStartPostsConnecting) {
	SLogRecorder log;
	CData buffer;
	CHTTPRequestThread task(address("/bytes/10"), CHTTPRequestThread::kMethodGet, &buffer,
	                        CThreadX::kOptionCooperative | CThreadX::kOptionReport, &mEvents, CString::mEmpty);
	ASSERT_EQ(task.start(), 0u);
	EXPECT_EQ(task.start(), kThreadAlreadyRunningError);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !task.isRunning(); }, 20.0));
	// Lets events still queued after the task stopped reach mEvents before they are counted.
	Platform::MainLoop::runUntil([] { return false; }, 0.2);
	int connecting = 0;
	for (const SNetworkEvent& event : mEvents.mEvents)
		connecting += (event.mStatus == "Connecting...");
	EXPECT_EQ(connecting, 1);
	ASSERT_FALSE(mEvents.mEvents.empty());
	// Connecting must be the first event.
	EXPECT_EQ(mEvents.mEvents.front().mStatus, "Connecting...");
	EXPECT_EQ(sBytes(buffer), sPattern(10));
}

TEST_F(CHTTPRequestThreadTest, StoppingAStalledDownloadEndsItWithoutAFailure) {
	std::string path = mFolder + "/target.bin";
	sWriteFile(path, "old");
	CFileX file = sFile(path);
	// Held in a unique_ptr so that the task can be destroyed while /stall is still sending
	// nothing.
	auto task = std::make_unique<CHTTPRequestThread>(address("/stall"), CHTTPRequestThread::kMethodGet, &file, kOptions,
	                                                 &mEvents, CString::mEmpty);
	// The connecting event counts as one progress event, so a second one means the transfer is
	// under way.
	ASSERT_TRUE(
	    Platform::MainLoop::runUntil([&] { return mEvents.count(kNetworkStreamProgressEventKind) >= 2; }, 10.0));
	auto start = std::chrono::steady_clock::now();
	// Destroying the task stops the transfer, and destruction must return within 3 seconds even
	// though the server stays silent.
	task.reset();
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
	Platform::MainLoop::runUntil([] { return false; }, 0.2);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 0);
	// The stopped download leaves the existing file as "old" and no partial file next to it.
	EXPECT_EQ(sReadFile(path), "old");
	EXPECT_EQ(sFolderNames(mFolder), std::vector<std::string>{"target.bin"});
}

} // namespace
} // namespace CHTTPRequestThreadTests
