/*
 * Checks how version texts are made and how the application object behaves. SVersionInfo and
 * SSystemVersionInfo are tested from tables of inputs and expected texts and numbers. The
 * CApplication tests record cleanup and init procs into a vector that sProcCalls points at while
 * an SProcCallsScope lives. They also cover the activate proc, the fallbacks used when there is no
 * bundle, and a last test that reruns this test program from bundle folders it builds. That test
 * passes the expected values to the rerun copy through environment variables.
 */
#include "CApplication.h"
#include "CEvent.h"
#include "CLogFile.h"
#include "CMacOSApplication.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CApplicationTests {

namespace {

namespace fs = std::filesystem;

// Writes a property list made by python3's plistlib from a Python literal.
void sWritePropertyList(const std::string& path, const std::string& pythonValue) {
	// An ASSERT here only returns from this helper, so a caller without python3 goes on without
	// the file being written.
	ASSERT_TRUE(sHasTool("python3")) << "needs python3";
	fs::create_directories(fs::path(path).parent_path());
	std::string bytes;
	// The Python value is pasted into the script source, so it must be a valid Python literal; the
	// property list bytes come back on standard output, and the run must exit with status 0.
	ASSERT_EQ(sRunTool({"python3", "-c",
	                    "import plistlib, sys\nsys.stdout.buffer.write(plistlib.dumps(" + pythonValue + "))\n"},
	                   "", &bytes),
	          0);
	sWriteFile(path, bytes);
}

// Stays null outside an SProcCallsScope; sRecordCall dereferences it, so procs may only run while
// a scope is alive.
std::vector<std::string>* sProcCalls = nullptr;

// The user data is one of the string literals passed at registration, recorded as the call's
// label.
void sRecordCall(void* userData) {
	auto* label = static_cast<const char*>(userData);
	sProcCalls->push_back(label);
}

// Registers a further cleanup proc while cleanup is running; the test expects that proc to run
// after all the earlier ones.
void sAddingCleanupProc(void* userData) {
	sRecordCall(userData);
	CApplication::addCleanupProc(sRecordCall, const_cast<char*>("added while cleaning up"));
}

// Registers a further init proc while init procs are running; the test expects it to run last.
void sAddingInitProc(void* userData) {
	sRecordCall(userData);
	CApplication::addInitProc(sRecordCall, const_cast<char*>("added while initialising"));
}

// Each test declares the scope before its application, so the scope outlives the application whose
// destructor runs the cleanup procs.
struct SProcCallsScope {
	SProcCallsScope() { sProcCalls = &mCalls; }
	~SProcCallsScope() { sProcCalls = nullptr; }
	std::vector<std::string> mCalls;
};

} // namespace

// For example, "257.300.2" keeps 257 & 0xFF = 1 and 300 & 0xFF = 44, giving "1.44.2". "256.3"
// wraps to major 0, so its text is kept as written. Trailing letters such as "b4" are dropped, and
// a patch of 0 is left out of the text.
TEST(SVersionInfo, BundleVersionTextFollowsTheMajorNumber) {
	struct SCase {
		const char* mVersion;
		const char* mText;
		UInt8 mMajor;
		UInt8 mMinor;
		UInt8 mPatch;
	};
	static const SCase kCases[] = {
	    {"2.0.0", "2.0", 2, 0, 0},
	    {"2.1.3", "2.1.3", 2, 1, 3},
	    {"2.1.3b4", "2.1.3", 2, 1, 3},
	    {"3", "3.0", 3, 0, 0},
	    {"1.2.0", "1.2", 1, 2, 0},
	    {"1..5", "1.0.5", 1, 0, 5},
	    {"1.2.3.4", "1.2.3", 1, 2, 3},
	    // Only the low 8 bits of each number remain.
	    {"257.300.2", "1.44.2", 1, 44, 2},
	    // Major 0: the text stays as it is, every number 0.
	    {"0.9", "0.9", 0, 0, 0},
	    {"256.3", "256.3", 0, 0, 0},
	    {"v2.1", "v2.1", 0, 0, 0},
	    {"Unknown", "Unknown", 0, 0, 0},
	    {"", "", 0, 0, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mVersion);
		SVersionInfo info = SVersionInfo::fromBundleVersion(CString(testCase.mVersion));
		EXPECT_EQ(sUTF8(info), testCase.mText);
		EXPECT_EQ(info.mMajor, testCase.mMajor);
		EXPECT_EQ(info.mMinor, testCase.mMinor);
		EXPECT_EQ(info.mPatch, testCase.mPatch);
	}
}

TEST(SSystemVersionInfo, TextIsNameVersionAndBuild) {
	struct SCase {
		const char* mName;
		const char* mVersion;
		const char* mBuild;
		const char* mText;
	};
	static const SCase kCases[] = {
	    {"macOS", "14.4.1", "23E224", "macOS 14.4.1 (23E224)"},
	    {"Debian GNU/Linux", "12", "6.1.0-18-amd64", "Debian GNU/Linux 12.0 (6.1.0-18-amd64)"},
	    {"Fedora Linux", "39.0.0", "", "Fedora Linux 39.0"},
	    // Patch only from exactly three pieces; major 0 still shows.
	    {"X", "1.2.3.4", "b", "X 1.2 (b)"},
	    {"X", "0.5", "", "X 0.5"},
	    {"", "1.2", "", "1.2"},
	    // A rolling system has no version.
	    {"Arch Linux", "", "6.6.1", "Arch Linux (6.6.1)"},
	    {"", "", "", ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mText);
		SSystemVersionInfo info =
		    SSystemVersionInfo::make(CString(testCase.mName), CString(testCase.mVersion), CString(testCase.mBuild));
		EXPECT_EQ(sUTF8(info), testCase.mText);
		EXPECT_EQ(sUTF8(info.mProductName), testCase.mName);
		EXPECT_EQ(sUTF8(info.mBuild), testCase.mBuild);
	}
}

// Only a live application is returned, and it is null again once the object is destroyed. The
// CMacOSApplication getter gives null when the live object is a plain CApplication, and an event
// with an unknown code is not handled.
TEST(CApplication, IsTheApplicationObjectWhileItLives) {
	EXPECT_EQ(CApplication::getApplication(), nullptr);
	{
		CMacOSApplication application;
		EXPECT_EQ(CApplication::getApplication(), &application);
		EXPECT_EQ(CMacOSApplication::getApplication(), &application);
		CEvent event(sFourCharCode("test"));
		EXPECT_EQ(application.handleEvent(&event), kEventNotHandledError);
	}
	EXPECT_EQ(CApplication::getApplication(), nullptr);
	{
		CApplication plain;
		EXPECT_EQ(CMacOSApplication::getApplication(), nullptr);
	}
}

// Cleanup procs run when the application is destroyed, in the order they were added. An init proc
// that was added but never run is not called then.
TEST(CApplication, CleanupProcsRunInOrderWhenTheApplicationGoes) {
	SProcCallsScope scope;
	{
		CApplication application;
		CApplication::addCleanupProc(sRecordCall, const_cast<char*>("first"));
		CApplication::addCleanupProc(sAddingCleanupProc, const_cast<char*>("second"));
		CApplication::addCleanupProc(sRecordCall, const_cast<char*>("third"));
		CApplication::addInitProc(sRecordCall, const_cast<char*>("init never run"));
		EXPECT_TRUE(scope.mCalls.empty());
	}
	EXPECT_EQ(scope.mCalls, (std::vector<std::string>{"first", "second", "third", "added while cleaning up"}));

	// The lists went with the application: a new one starts empty.
	scope.mCalls.clear();
	{
		// This second application starts with empty lists, so running its init procs records
		// nothing.
		CApplication application;
		application.runInitProcs();
	}
	EXPECT_TRUE(scope.mCalls.empty());
}

// runInitProcs sets the done flag even when no proc is registered; a proc added during the run is
// appended and runs last.
TEST(CApplication, InitProcsRunInOrderAndSetTheFlag) {
	SProcCallsScope scope;
	{
		CApplication application;
		EXPECT_FALSE(application.getInitProcsDone());
		application.runInitProcs();
		// With no proc registered only the flag changes.
		EXPECT_TRUE(application.getInitProcsDone());
		EXPECT_TRUE(scope.mCalls.empty());
	}
	{
		CApplication application;
		CApplication::addInitProc(sAddingInitProc, const_cast<char*>("first"));
		CApplication::addInitProc(sRecordCall, const_cast<char*>("second"));
		application.runInitProcs();
		EXPECT_TRUE(application.getInitProcsDone());
	}
	EXPECT_EQ(scope.mCalls, (std::vector<std::string>{"first", "second", "added while initialising"}));
}

// Reads process-wide state, so this depends on no earlier test leaving a mode or the quiet flag
// set; it turns the flag back off so later tests see the default.
TEST(CApplication, ReportingModeAndQuietFlagStartClear) {
	EXPECT_EQ(gErrorReportingMode.load(), 0u);
	EXPECT_FALSE(getSuppressWarningAlerts());
	setSuppressWarningAlerts(true);
	EXPECT_TRUE(getSuppressWarningAlerts());
	setSuppressWarningAlerts(false);
	EXPECT_FALSE(getSuppressWarningAlerts());
}

// The windows belong to the interface: activate hands the options to the
// proc it registered and answers what the proc answers; it used to do
// nothing at all.
TEST(CApplication, ActivateGoesThroughTheRegisteredProc) {
	// With no proc registered, activate answers -1.
	CApplication application;
	EXPECT_EQ(application.activate(1), -1);
	// Static so that the lambda, which captures nothing, can still reach it.
	static std::vector<UInt32> sOptions;
	sOptions.clear();
	CApplication::setActivateProc([](UInt32 options) -> SInt32 {
		sOptions.push_back(options);
		return 0;
	});
	EXPECT_EQ(application.activate(1), 0);
	EXPECT_EQ(application.activate(2), 0);
	EXPECT_EQ(sOptions, (std::vector<UInt32>{1, 2}));
	// Clearing the proc brings back the -1 answer and leaves no proc behind for later tests.
	CApplication::setActivateProc(nullptr);
	EXPECT_EQ(application.activate(1), -1);
}

// Running outside a bundle gives empty texts, so name and version joined by one space read " ".
// Resource lookups fall back to the temporary file or the desktop folder, and application lookups
// give process identifier 0.
TEST(CApplication, WithoutABundleTheTextsAreEmptyAndResourcesFallBack) {
	CMacOSApplication application;
	EXPECT_EQ(sUTF8(CApplication::getName()), "");
	EXPECT_EQ(sUTF8(CApplication::getVersionString()), "");
	EXPECT_EQ(sUTF8(CApplication::getBundleIdentifier()), "");
	EXPECT_EQ(sUTF8(application.getCopyright()), "");
	EXPECT_EQ(sUTF8(application.getNameAndVersion()), " ");
	EXPECT_EQ(application.getResourceFile(CString("DropletInfo.plist")), CFileX::getTemporaryFile());
	EXPECT_EQ(application.getResourceFolder(CString("Docs")), CFolderX::getDesktopFolder());
	SVersionInfo version = application.getBundleResourceVersion(CString("Sub.bundle"));
	EXPECT_EQ(sUTF8(version), "Unknown");
	EXPECT_EQ(version.mMajor, 0);
	SRunningApplicationInfo running = application.getRunningApplicationFolder(CString("org.example.none"));
	EXPECT_EQ(running.mFolder, CFolderX::getDesktopFolder());
	EXPECT_EQ(running.mProcessIdentifier, 0);
	SRunningApplicationInfo launched = application.launchApplication(CString("org.example.none"));
	EXPECT_EQ(launched.mFolder, CFolderX::getDesktopFolder());
	EXPECT_EQ(launched.mProcessIdentifier, 0);
}

TEST(CApplication, FailureToOpenInTheDefaultViewerGoesToStandardErrorOnly) {
	CApplication application;
	testing::internal::CaptureStderr();
	// A scheme that nothing handles makes the open fail with ENOTSUP in the platform domain.
	UInt64 error = application.openFileInDefaultViewer(CURLX(CString("nosuchscheme-orvalis://page")));
	std::string console = testing::internal::GetCapturedStderr();
	EXPECT_EQ(error, sMakeError(kPlatformErrorDomain, SInt32(ENOTSUP)));
	// rfind from position 0 only matches at the start, so this checks that the message begins with
	// the prefix.
	EXPECT_EQ(console.rfind("Error when opening file nosuchscheme-orvalis://page in default viewer: ", 0), 0u)
	    << console;
}

// The program's own texts and resources come from the main bundle, so this
// test copies the test program into a bundle layout and runs it there.
TEST(CApplication, ReadsTheMainBundleOfTheRunningProgram) {
	// Set only in the copy run from a bundle, which takes this branch; the original process builds
	// the bundles below.
	const char* expectedName = std::getenv("ORVALIS_TEST_EXPECTED_NAME");
	if (expectedName != nullptr) {
		CMacOSApplication application;
		// The executable sits in bundle/Contents/MacOS, so three parent_path steps reach the
		// bundle folder.
		std::string bundle =
		    fs::path(Platform::Bundle::getRunningExecutablePath()).parent_path().parent_path().parent_path();
		EXPECT_EQ(sUTF8(CApplication::getName()), expectedName);
		EXPECT_EQ(sUTF8(CApplication::getVersionString()), std::getenv("ORVALIS_TEST_EXPECTED_VERSION"));
		EXPECT_EQ(sUTF8(application.getNameAndVersion()),
		          std::string(expectedName) + " " + std::getenv("ORVALIS_TEST_EXPECTED_VERSION"));
		EXPECT_EQ(sUTF8(application.getCopyright()), std::getenv("ORVALIS_TEST_EXPECTED_COPYRIGHT"));
		EXPECT_EQ(sUTF8(CApplication::getBundleIdentifier()), "org.example.orvalis");

		CFileX resource = application.getResourceFile(CString("Help.txt"));
		EXPECT_EQ(sUTF8(resource.getPath()), bundle + "/Contents/Resources/Help.txt");
		EXPECT_TRUE(resource.exists());
		EXPECT_EQ(application.getResourceFile(CString("Missing.txt")), CFileX::getTemporaryFile());
		// Adding "/" makes the comparison hold whether or not getPath ends with a slash.
		EXPECT_EQ(sUTF8(application.getResourceFolder(CString("Docs")).getPath()) + "/",
		          bundle + "/Contents/Resources/Docs/");
		EXPECT_EQ(application.getResourceFolder(CString("Missing")), CFolderX::getDesktopFolder());

		// A name with or without the ".framework" extension gives the same folder.
		for (const char* name : {"Codec", "Codec.framework"})
			EXPECT_EQ(sUTF8(application.getPrivateFrameworkFolder(CString(name)).getPath()) + "/",
			          bundle + "/Contents/Frameworks/Codec.framework/");

		// Sub.bundle stores "4.5.0", which reads "4.5" under the same patch-0 rule. A bundle with
		// no Info.plist reads "Unknown", as does a missing one.
		EXPECT_EQ(sUTF8(application.getBundleResourceVersion(CString("Sub.bundle"))), "4.5");
		EXPECT_EQ(sUTF8(application.getBundleResourceVersion(CString("Unversioned.bundle"))), "Unknown");
		EXPECT_EQ(sUTF8(application.getBundleResourceVersion(CString("Missing.bundle"))), "Unknown");

		EXPECT_NE(application.loadExecutableBundle(CString("Helper.bundle")), nullptr);
		EXPECT_NE(application.loadPlugInBundle(CString("Codec.bundle")), nullptr);
		// Static so that the capture-free error proc can fill it; each failed load below should
		// log exactly one error.
		static std::vector<std::string> sErrors;
		sAddErrorProc([](const CString& text, void*) { sErrors.push_back(sUTF8(text)); }, nullptr);
		EXPECT_EQ(application.loadPlugInBundle(CString("Helper.bundle")), nullptr);
		EXPECT_EQ(application.loadExecutableBundle(CString("Missing.bundle")), nullptr);
		ASSERT_EQ(sErrors.size(), 2u);
		EXPECT_NE(sErrors[0].find("error \"Could not open Helper.bundle Plug-in\""), std::string::npos) << sErrors[0];
		EXPECT_NE(sErrors[1].find("error \"Could not open Missing.bundle Executable\""), std::string::npos)
		    << sErrors[1];

		// Looking up the bundle's own identifier finds this very process and its bundle folder.
		SRunningApplicationInfo running = application.getRunningApplicationFolder(CString("org.example.orvalis"));
		EXPECT_EQ(running.mProcessIdentifier, SInt32(getpid()));
		EXPECT_EQ(sUTF8(running.mFolder.getPath()) + "/", bundle + "/");
		// Leaves before the bundle-building part, which belongs only to the original process.
		return;
	}

	struct SCase {
		const char* mFolder;
		const char* mInfo;
		const char* mName;
		const char* mVersion;
		const char* mCopyright;
	};
	static const SCase kCases[] = {
	    {"Plain.app",
	     "{'CFBundleName': 'Orvalis', 'CFBundleShortVersionString': '2.1.3b4', "
	     "'CFBundleIdentifier': 'org.example.orvalis', 'CFBundleShortCopyrightString': '\\u00a9 2026 "
	     "Example'}",
	     "Orvalis", "2.1.3", "\u00a9 2026 Example"},
	    {"Display.app",
	     "{'CFBundleDisplayName': 'Orvalis Pro', 'CFBundleName': 'Orvalis', "
	     "'CFBundleShortVersionString': '3', 'CFBundleIdentifier': 'org.example.orvalis'}",
	     "Orvalis Pro", "3.0", ""},
	};
	std::string program = Platform::Bundle::getRunningExecutablePath();
	ASSERT_FALSE(program.empty());
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFolder);
		std::string bundle = sTestTemporaryFolder() + "/" + testCase.mFolder;
		// Clears folders left by an earlier run, because copy_file fails when the target file
		// already exists.
		fs::remove_all(bundle);
		sWritePropertyList(bundle + "/Contents/Info.plist", testCase.mInfo);
		fs::create_directories(bundle + "/Contents/MacOS/Helper.bundle");
		fs::create_directories(bundle + "/Contents/PlugIns/Codec.bundle");
		fs::create_directories(bundle + "/Contents/Resources/Docs");
		sWriteFile(bundle + "/Contents/Resources/Help.txt", "help");
		sWritePropertyList(bundle + "/Contents/Resources/Sub.bundle/Contents/Info.plist",
		                   "{'CFBundleShortVersionString': '4.5.0'}");
		fs::create_directories(bundle + "/Contents/Resources/Unversioned.bundle");
		std::string copy = bundle + "/Contents/MacOS/" + fs::path(program).filename().string();
		fs::copy_file(program, copy);

		// These tell the copy what to expect; they are unset afterwards so that only the copy
		// takes the checking branch.
		setenv("ORVALIS_TEST_EXPECTED_NAME", testCase.mName, 1);
		setenv("ORVALIS_TEST_EXPECTED_VERSION", testCase.mVersion, 1);
		setenv("ORVALIS_TEST_EXPECTED_COPYRIGHT", testCase.mCopyright, 1);
		std::string output;
		int status = sRunTool({copy, "--gtest_filter=CApplication.ReadsTheMainBundleOfTheRunningProgram"}, "", &output);
		unsetenv("ORVALIS_TEST_EXPECTED_NAME");
		unsetenv("ORVALIS_TEST_EXPECTED_VERSION");
		unsetenv("ORVALIS_TEST_EXPECTED_COPYRIGHT");
		EXPECT_EQ(status, 0) << output;
		// Also requires that one test passed, since an exit status of 0 alone would also come from
		// a run that matched no test.
		EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
	}
}
} // namespace CApplicationTests
