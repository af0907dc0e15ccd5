// The main of every test program: each test process works in a temporary
// folder of its own, with HOME and the XDG folders pointing into it, and the
// engine registered as the program's entry point registers it.
//
// ctest runs every test in a process of its own, and some tests of the legacy
// core rely on it: they expect process-wide state that is set up once and
// never reset (the recent-items registry loaded from the preferences, the
// preferences themselves, registrations made on first use) to be fresh. Run
// by hand, a whole test program may therefore fail where ctest passes; run
// such tests one at a time (--gtest_filter) or through ctest.
#include "CCorvane.h"
#if defined(ORVALIS_TEST_LEGACY_CORE)
#include "CLegacyCore.h"
#endif
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern std::string gTestTemporaryFolder;

// A leak of the system library's own: libvorbisenc 1.3.7 loses one residue
// record (2848 bytes) of every encoder it sets up for more than two
// channels, however the encoder is cleared afterwards.
extern "C" const char* __lsan_default_suppressions() {
	return "leak:vorbis_encode_setup_init\n";
}

int main(int argc, char** argv) {
	testing::InitGoogleTest(&argc, argv);
	// Death tests run their child by re-executing the program.
	testing::GTEST_FLAG(death_test_style) = "threadsafe";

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
	setenv("TZ", "UTC", 0);

	sRegisterCorvane();
#if defined(ORVALIS_TEST_LEGACY_CORE)
	sRegisterLegacyCore();
#endif
	int result = RUN_ALL_TESTS();

	std::error_code error;
	std::filesystem::remove_all(folder, error);
	return result;
}
