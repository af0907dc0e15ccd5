// The main of every test program: each test process works in a temporary
// folder of its own, with HOME and the XDG folders pointing into it, and the
// engine registered as the program's entry point registers it.
//
// ctest runs a program's tests together in a few shards, except the tests
// that expect process-wide state that is set up once and never reset (the
// recent-items registry loaded from the preferences, registrations made on
// first use) to be fresh: Tests/CMakeLists.txt names those, and ctest runs each
// of them in a process of its own. Run by hand, a whole test program may
// therefore fail where ctest passes; run such tests one at a time
// (--gtest_filter) or through ctest.
#include "CCorvane.h"
#if defined(ORVALIS_TEST_LEGACY_CORE)
#include "CLegacyCore.h"
#endif
#include "TestSupport.h"
#if defined(ORVALIS_TEST_QT)
#include <QApplication>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern std::string gTestTemporaryFolder;

namespace {

// The test run gives a program its shard and its filter through the
// environment (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX, GTEST_FILTER). Tests that
// start this program again as a child name the one test they want, so the
// child must not inherit them. gtest has read all three by the time it sets up
// the environments, before the first test runs.
class CShardEnvironmentRemover : public testing::Environment {
public:
	void SetUp() override {
		for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER"})
			unsetenv(name);
	}
};

} // namespace

// Leaks of the system libraries' own, for every test program: libvorbisenc
// 1.3.7 loses one residue record (2848 bytes) of every encoder it sets up for
// more than two channels, however the encoder is cleared afterwards; the font
// library keeps its caches, and the session bus that Qt's X11 platform opens
// for accessibility stays open, for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
	return "leak:vorbis_encode_setup_init\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
	testing::InitGoogleTest(&argc, argv);
	// Death tests run their child by re-executing the program.
	testing::GTEST_FLAG(death_test_style) = "threadsafe";
	testing::AddGlobalTestEnvironment(new CShardEnvironmentRemover);

	char folder[] = "/tmp/orvalis-test-XXXXXX";
	if (mkdtemp(folder) == nullptr)
		return 2;
	gTestTemporaryFolder = folder;
	setenv("HOME", folder, 1);
	for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
		std::string path = std::string(folder) + "/" + name;
		std::filesystem::create_directories(path);
		setenv(name, path.c_str(), 1);
	}
	// A runtime folder of the test's own (the user's, closed to others), so
	// that an orvalis a test starts never hands its request to one that runs
	// for the user or for another test program.
	std::string runtime = std::string(folder) + "/XDG_RUNTIME_DIR";
	std::filesystem::create_directories(runtime);
	std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
	setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
	setenv("TZ", "UTC", 0);
	// Tests judge with the tools that scripts/install-deps installs from the
	// distribution: the system's folders come first on the PATH, so that a
	// user's version-manager shims (shell scripts that take a second or two
	// per start, and may lead to another version without the same modules)
	// do not stand in for them.
	const char* path = getenv("PATH");
	std::string systemFirst = "/usr/bin:/bin";
	if (path != nullptr && *path != '\0')
		systemFirst += std::string(":") + path;
	setenv("PATH", systemFirst.c_str(), 1);

	sRegisterCorvane();
#if defined(ORVALIS_TEST_LEGACY_CORE)
	sRegisterLegacyCore();
#endif
#if defined(ORVALIS_TEST_QT)
	// Widget tests need the application object; without a display they run
	// on Qt's offscreen platform.
	setenv("QT_QPA_PLATFORM", "offscreen", 0);
	QApplication application(argc, argv);
#endif
	int result = RUN_ALL_TESTS();

	std::error_code error;
	std::filesystem::remove_all(folder, error);
	return result;
}
