// The FTP upload task against a pyftpdlib server on 127.0.0.1.
#include "CDictionaryX.h"
#include "CFTPUploadStreamThread.h"
#include "CFileX.h"
#include "CNetworkStreamFactory.h"
#include "CURLX.h"
#include "MainLoop.h"

#include "../../Platform/Network/STestServer.h"
#include "../XML/SLogRecorder.h"
#include "SNetworkEventRecorder.h"
#include "SOpenSwap.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFTPUploadStreamThreadTests {

namespace {

// Every test that does not call start() itself passes these options and then only waits in
// finish(), so kOptionStartNow is what sets the upload going. Tests that call start() leave
// kOptionStartNow out.
constexpr UInt32 kOptions = CThreadX::kOptionReport | CThreadX::kOptionStartNow;

// Builds count deterministic bytes so that a cut, shifted or reordered copy compares unequal: byte
// i is (i*7+3) mod 251, which gives 3, 10 and 17 for i = 0, 1 and 2. The sequence repeats every
// 251 bytes.
std::string sPattern(std::size_t count) {
	std::string bytes;
	for (std::size_t i = 0; i < count; i++)
		bytes += char((i * 7 + 3) % 251);
	return bytes;
}

class CFTPUploadStreamThreadTest : public testing::Test {
protected:
	void SetUp() override {
		// A port of 0 means the server never came up, and stopping here keeps each test from
		// building a task against a closed port.
		ASSERT_NE(mServer.getPort(), 0) << "the FTP fixture server did not start (needs python3-pyftpdlib)";
	}

	// mkdir fails harmlessly when the folder already exists, so every fixture in the process
	// shares the same "ftp" folder. Each test therefore uploads under its own file name.
	static std::string makeFolder() {
		std::string folder = sTestTemporaryFolder() + "/ftp";
		mkdir(folder.c_str(), 0700);
		return folder;
	}

	CString address(const std::string& name) const {
		return CString(("127.0.0.1:" + std::to_string(mServer.getPort()) + "/" + name).c_str());
	}

	void finish(CFTPUploadStreamThread& task) {
		// Checking isRunning alone could let a test read mEvents before the end event has been
		// handled. The wait gives up after 20 seconds and fails the test.
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !task.isRunning() && mEvents.hasEnded(); }, 20.0));
	}

	// Declared before mServer so that it is initialized first, because the server is built with
	// this folder as its argument.
	std::string mFolder = makeFolder();
	STestServer mServer{"ftp_test_server.py", {mFolder}};
	// Passed to every task as its event handler; finish() and the checks read what it recorded.
	SNetworkEventRecorder mEvents;
};

TEST_F(CFTPUploadStreamThreadTest, UploadsBytesWithProgressEvents) {
	std::string body = sPattern(300000);
	CFTPUploadStreamThread task(address("data.bin"), CString("tester"), CString("secret-pw"),
	                            CData(body.data(), UInt32(body.size())), kOptions, &mEvents, CString::mEmpty);
	finish(task);
	EXPECT_EQ(sReadFile(mFolder + "/data.bin"), body);
	EXPECT_EQ(task.getWrittenByteCount(), body.size());
	ASSERT_FALSE(mEvents.mEvents.empty());
	// The connecting status must come first, before any upload progress.
	EXPECT_EQ(mEvents.mEvents.front().mStatus, "Connecting...");
	Float32 last = 0.0f;
	for (const SNetworkEvent& event : mEvents.mEvents) {
		EXPECT_NE(event.mKind, kNetworkStreamFailureEventKind);
		if (event.mHasProgress) {
			EXPECT_EQ(event.mStatus, "Uploading...");
			// Each progress value must be strictly greater than the one before, so a repeated
			// value fails the test, for example a second event at 0 before any byte has gone out.
			EXPECT_GT(event.mProgress, last) << "no empty burst";
			last = event.mProgress;
		}
	}
	// The final progress value must equal 1 within float rounding, so completion is itself
	// reported as progress.
	EXPECT_FLOAT_EQ(last, 1.0f);
}

TEST_F(CFTPUploadStreamThreadTest, UploadsADictionaryAsABinaryPropertyList) {
	// The check below decodes the uploaded file with python3, so the test fails rather than skips
	// when python3 is absent.
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed";
	CDictionaryX dictionary;
	dictionary.set(CString("name"), CString("session"));
	dictionary.set(CString("count"), SInt32(3));
	CFTPUploadStreamThread task(address("settings.plist"), CString("tester"), CString("secret-pw"), dictionary,
	                            kOptions, &mEvents, CString("Sending"));
	finish(task);
	std::string output;
	// The script exits 0 only when the file parses as a binary property list equal to the two
	// entries set above. Any other format or value exits 1 and prints what was read.
	EXPECT_EQ(sRunTool({"python3", "-c",
	                    "import plistlib, sys; d = plistlib.loads(sys.stdin.buffer.read(), fmt=plistlib.FMT_BINARY); "
	                    "print(d); sys.exit(0 if d == {'name': 'session', 'count': 3} else 1)"},
	                   sReadFile(mFolder + "/settings.plist"), &output),
	          0)
	    << output;
	// The dictionary's own binary form, byte for byte (it used to be written
	// by another writer, with another layout).
	CData expected = dictionary.getAsBinaryPropertyList(0);
	// Beyond decoding to the same values, the uploaded bytes must match the dictionary's own
	// binary property list exactly.
	EXPECT_EQ(sReadFile(mFolder + "/settings.plist"),
	          std::string(reinterpret_cast<const char*>(expected.getBytes()), expected.getLength()));
}

TEST_F(CFTPUploadStreamThreadTest, OnlyASuccessfulStartPostsConnecting) {
	// "Connecting..." used to be posted before the task started, so a start
	// that failed (a second start of a running task) posted it as well.
	CFTPUploadStreamThread task(address("twice.bin"), CString("tester"), CString("secret-pw"),
	                            CData(sPattern(100).data(), 100),
	                            CThreadX::kOptionCooperative | CThreadX::kOptionReport, &mEvents, CString::mEmpty);
	// Without kOptionStartNow the task waits for this call. The second call, made while the first
	// run is still going, must return kThreadAlreadyRunningError and post nothing.
	ASSERT_EQ(task.start(), 0u);
	EXPECT_EQ(task.start(), kThreadAlreadyRunningError);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !task.isRunning(); }, 20.0));
	// Runs the loop for 0.2 more seconds with nothing to wait for, so events still queued after
	// the task stopped are recorded before counting.
	Platform::MainLoop::runUntil([] { return false; }, 0.2);
	int connecting = 0;
	for (const SNetworkEvent& event : mEvents.mEvents)
		connecting += (event.mStatus == "Connecting...");
	EXPECT_EQ(connecting, 1);
	// The refused second start must not disturb the upload of the first.
	EXPECT_EQ(sReadFile(mFolder + "/twice.bin"), sPattern(100));
}

TEST_F(CFTPUploadStreamThreadTest, UploadsAFilesContent) {
	std::string path = sTestTemporaryFolder() + "/source.bin";
	sWriteFile(path, sPattern(5000));
	CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
	CFTPUploadStreamThread task(CString(("ftp://" + std::string(address("copy.bin").getCString().getChars())).c_str()),
	                            CString("tester"), CString("secret-pw"), file, kOptions, &mEvents, CString::mEmpty);
	finish(task);
	EXPECT_EQ(sReadFile(mFolder + "/copy.bin"), sPattern(5000));
}

// A file renamed over by another one just after its opening used to be read
// for as many bytes as the other one held: a larger one failed the upload, a
// smaller one uploaded a cut copy. The open file is uploaded whole.
TEST_F(CFTPUploadStreamThreadTest, AFileRenamedOverAfterItsOpeningIsUploadedFromTheOpenFile) {
	std::string path = sTestTemporaryFolder() + "/swapped.bin";
	std::string replacementPath = sTestTemporaryFolder() + "/replacement.bin";
	// One replacement larger (12000) and one smaller (100) than the 5000-byte original. Each round
	// uploads under its own name, e.g. "swapped-12000.bin".
	for (std::size_t replacementSize : {std::size_t(12000), std::size_t(100)}) {
		SCOPED_TRACE(replacementSize);
		sWriteFile(path, sPattern(5000));
		sWriteFile(replacementPath, std::string(replacementSize, 'x'));
		SOpenSwap swap(path, replacementPath, SOpenSwap::EStep::kAfterTheOpen);
		CFileX file(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
		std::string name = "swapped-" + std::to_string(replacementSize) + ".bin";
		CFTPUploadStreamThread task(CString(("ftp://" + std::string(address(name).getCString().getChars())).c_str()),
		                            CString("tester"), CString("secret-pw"), file, kOptions, &mEvents, CString::mEmpty);
		finish(task);
		// Confirms the swap really happened, so a pass cannot come from a file that was never
		// replaced.
		EXPECT_TRUE(swap.hasSwapped());
		std::string uploaded = sReadFile(mFolder + "/" + name);
		// EXPECT_TRUE rather than EXPECT_EQ, so a failure prints the uploaded size instead of
		// thousands of bytes.
		EXPECT_TRUE(uploaded == sPattern(5000)) << uploaded.size() << " bytes uploaded";
	}
}

TEST_F(CFTPUploadStreamThreadTest, AnUnreadableFileFailsWithoutUploadingNothing) {
	// Uploading an empty body in place of an unreadable file used to look
	// like a success.
	SLogRecorder log;
	// No test here creates this path, so opening it fails.
	CFileX file(CURLX(CString((sTestTemporaryFolder() + "/absent.bin").c_str()), false, CURLX::kPathStylePOSIX));
	CFTPUploadStreamThread task(address("absent.bin"), CString("tester"), CString("secret-pw"), file, kOptions,
	                            &mEvents, CString::mEmpty);
	finish(task);
	// Exactly one failure event is posted for the file that could not be opened.
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
	// access returning nonzero means the server holds no file of that name, not even an empty one.
	EXPECT_NE(access((mFolder + "/absent.bin").c_str(), F_OK), 0);
	// The log must hold at least one message about the opening.
	EXPECT_GE(log.count("opening"), 1) << log.getAll();
}

TEST_F(CFTPUploadStreamThreadTest, ARefusedLoginIsReportedWithoutTheCredentials) {
	SLogRecorder log;
	// The wrong password, together with the quiet option, checks that the failure is still logged
	// while the credentials stay out of the log.
	CFTPUploadStreamThread task(address("denied.bin"), CString("tester"), CString("wrong-secret"),
	                            CData(sPattern(100).data(), 100), kOptions | kNetworkStreamOptionQuiet, &mEvents,
	                            CString::mEmpty);
	finish(task);
	EXPECT_EQ(mEvents.count(kNetworkStreamFailureEventKind), 1);
	EXPECT_EQ(log.count("uploading FTP"), 1) << "reported even when quiet: " << log.getAll();
	// Neither the password nor the user name may appear anywhere in the log.
	EXPECT_EQ(log.getAll().find("wrong-secret"), std::string::npos) << log.getAll();
	EXPECT_EQ(log.getAll().find("tester"), std::string::npos) << log.getAll();
	for (const SNetworkEvent& event : mEvents.mEvents)
		EXPECT_EQ(event.mStatus.find("secret"), std::string::npos);
	// A refused login must leave no file on the server.
	EXPECT_NE(access((mFolder + "/denied.bin").c_str(), F_OK), 0);
}

} // namespace
} // namespace CFTPUploadStreamThreadTests
