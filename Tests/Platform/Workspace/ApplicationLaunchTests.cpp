// Starting an application from its desktop entry as the desktop starts it:
// %k in its Exec line names the entry's file, and an application that is
// D-Bus activatable is asked over the session bus (a private bus, with a
// stand-in application on it). The entries are read as data, never opened
// by name, so these are the parts of the file GIO does not see.
#include "SRunMainContext.h"
#include "SStandInApplication.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ApplicationLaunchTests {

namespace {

// A program that writes its arguments, one a line, to the file "launched"
// in its folder (whole or not at all).
struct SRecorder {
	explicit SRecorder(const std::string& folder) : mPath(folder + "/recorder"), mRecord(folder + "/launched") {
		sWriteFile(mPath, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + mRecord + ".new' && mv '" + mRecord + ".new' '" +
		                      mRecord + "'\n");
		::chmod(mPath.c_str(), 0755);
	}

	// The arguments of the one start awaited, once it has written them.
	std::vector<std::string> awaitArguments() {
		std::vector<std::string> arguments;
		if (!sRunMainContextUntil([this] { return std::filesystem::exists(mRecord); }, 60.0))
			return arguments;
		std::istringstream lines(sReadFile(mRecord));
		for (std::string line; std::getline(lines, line);)
			arguments.push_back(line);
		std::filesystem::remove(mRecord);
		return arguments;
	}

	std::string mPath;
	std::string mRecord;
};

std::string sWriteEntry(const std::string& path, const std::string& keys) {
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	sWriteFile(path, "[Desktop Entry]\nType=Application\nName=Recorder\n" + keys);
	return path;
}

} // namespace

// An entry read as data has no file for GIO, which used to expand %k to
// nothing: the program started without the argument that names its entry.
TEST(ApplicationLaunch, FieldCodeKNamesTheDesktopEntryFile) {
	std::string folder = sFreshTestFolder();
	SRecorder recorder(folder);
	std::string applications = Platform::Workspace::getUserDataFolder() + "/applications";
	std::vector<std::string> files = {folder + "/one.wav", folder + "/two two.wav"};
	for (const std::string& file : files)
		sWriteFile(file, "x");

	struct SCase {
		const char* mName;
		// The entry's file, and how openWithApplication is given it.
		std::string mEntry;
		std::string mApplication;
		std::string mFieldCodes;
		std::vector<std::string> mArguments;
	};
	const std::string byID = applications + "/org.orvalis.Recorder.desktop";
	// Quoted for the shell, and with a "%" that GIO must not read as a field
	// code of its own.
	const std::string oddName = folder + "/it's 100%f.desktop";
	const std::string literal = applications + "/org.orvalis.Literal.desktop";
	const SCase kCases[] = {
	    {"found by its id", byID, "org.orvalis.Recorder.desktop", "%k %F", {byID, files[0], files[1]}},
	    {"named by an odd path", oddName, oddName, "%k %F", {oddName, files[0], files[1]}},
	    {"after a literal %", literal, literal, "%%k %k %F", {"%k", literal, files[0], files[1]}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteEntry(testCase.mEntry, "Exec=\"" + recorder.mPath + "\" " + testCase.mFieldCodes + "\n");
		ASSERT_EQ(Platform::Workspace::openWithApplication(files, testCase.mApplication), 0);
		EXPECT_EQ(recorder.awaitArguments(), testCase.mArguments);
	}
}

// A D-Bus activatable entry read as data has no name for GIO, which used to
// start it by its Exec line instead: a second instance of the application,
// or none at all where the Exec line only makes sense with the bus.
TEST(ApplicationLaunch, ADBusActivatableApplicationIsAskedOnTheSessionBus) {
	ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
	std::string folder = sFreshTestFolder();
	SRecorder recorder(folder);
	std::vector<std::string> files = {folder + "/one.wav", folder + "/two two.wav"};
	for (const std::string& file : files)
		sWriteFile(file, "x");
	// The object path of a bus name: "." as "/", and "-" as "_".
	const std::string entry =
	    sWriteEntry(Platform::Workspace::getUserDataFolder() + "/applications/org.orvalis.Stand-In.desktop",
	                "DBusActivatable=true\nExec=\"" + recorder.mPath + "\" %F\n");

	{
		SStandInApplication application("org.orvalis.Stand-In", "/org/orvalis/Stand_In");
		ASSERT_TRUE(application.isReady()) << "the private session bus did not start";
		struct SCase {
			const char* mName;
			std::vector<std::string> mFiles;
			std::string mApplication;
			std::string mMethod;
			std::vector<std::string> mURIs;
		};
		const SCase kCases[] = {
		    {"files, by its id",
		     files,
		     "org.orvalis.Stand-In.desktop",
		     "Open",
		     {"file://" + folder + "/one.wav", "file://" + folder + "/two%20two.wav"}},
		    {"no files, by its path", {}, entry, "Activate", {}},
		};
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(testCase.mName);
			std::size_t earlier = application.calls().size();
			ASSERT_EQ(Platform::Workspace::openWithApplication(testCase.mFiles, testCase.mApplication), 0);
			ASSERT_TRUE(sRunMainContextUntil([&] { return application.calls().size() > earlier; }, 60.0))
			    << "the application was not asked on the bus";
			std::vector<SStandInApplication::SCall> calls = application.calls();
			ASSERT_EQ(calls.size(), earlier + 1);
			EXPECT_EQ(calls.back().mMethod, testCase.mMethod);
			EXPECT_EQ(calls.back().mURIs, testCase.mURIs);
		}
	}

	// Without a session bus, the Exec line starts it, as the desktop does.
	std::string previous = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
	setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/no-bus").c_str(), 1);
	EXPECT_EQ(Platform::Workspace::openWithApplication(files, "org.orvalis.Stand-In.desktop"), 0);
	EXPECT_EQ(recorder.awaitArguments(), files);
	if (previous.empty())
		unsetenv("DBUS_SESSION_BUS_ADDRESS");
	else
		setenv("DBUS_SESSION_BUS_ADDRESS", previous.c_str(), 1);
}

// A start over the bus used to be sent off without anyone hearing how it
// went: an application that refused it, or a name that no application
// owns, opened nothing without a word. Its end now reaches the caller's
// completion, on the main loop, with the reason in words.
TEST(ApplicationLaunch, TheEndOfAStartOverTheBusReachesItsCompletionInWords) {
	ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
	std::string folder = sFreshTestFolder();
	std::string file = folder + "/one.wav";
	sWriteFile(file, "x");
	std::string applications = Platform::Workspace::getUserDataFolder() + "/applications/";
	sWriteEntry(applications + "org.orvalis.Taker.desktop", "DBusActivatable=true\nExec=true %F\n");
	sWriteEntry(applications + "org.orvalis.Nobody.desktop", "DBusActivatable=true\nExec=true %F\n");
	SStandInApplication application("org.orvalis.Taker", "/org/orvalis/Taker");
	ASSERT_TRUE(application.isReady()) << "the private session bus did not start";

	struct SCase {
		const char* mName;
		std::string mApplication;
		int mError;
		// What the reason starts with.
		std::string mReason;
	};
	const SCase kCases[] = {
	    {"an application that takes it", "org.orvalis.Taker.desktop", 0, ""},
	    {"a name no application owns", "org.orvalis.Nobody.desktop", Platform::Workspace::kServiceFailed,
	     "the application did not take the request: "},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		bool ended = false;
		int error = -100;
		std::string reason;
		ASSERT_EQ(Platform::Workspace::openWithApplication({file}, testCase.mApplication,
		                                                   [&](int result, const std::string& words) {
			                                                   ended = true;
			                                                   error = result;
			                                                   reason = words;
		                                                   }),
		          0);
		EXPECT_FALSE(ended) << "the start ended before the bus was asked";
		ASSERT_TRUE(sRunMainContextUntil([&] { return ended; }, 60.0)) << "the start never ended";
		EXPECT_EQ(error, testCase.mError);
		EXPECT_EQ(reason.substr(0, testCase.mReason.size()), testCase.mReason);
		if (testCase.mError != 0) {
			EXPECT_NE(reason.find("org.orvalis.Nobody"), std::string::npos) << reason;
		}
	}
}

} // namespace ApplicationLaunchTests
