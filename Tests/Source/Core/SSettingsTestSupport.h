// What the settings tests share: the engine's registrations, the warnings and
// errors written since a test began, installed applications made as desktop
// entries in this test's private data folder, folders that exist, and
// property lists read back by Python's plistlib.
//
// The registries of presets, naming options and open-with applications are
// process-wide and load on first use; ctest runs each test in a process of
// its own, so each test starts with them unloaded and with empty preferences.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CDictionaryX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CString.h"
#include "CURLX.h"
#include "ID3MetadataItems.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SRecordedLog.h"
#include "STextTestSupport.h"
#include "TestSupport.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using SSettingsLog = SRecordedLog;

// Codecs, media file types (started) and the ID3 items, once per process.
inline void sStartSettingsEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterID3MetadataItems();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// A test that starts the engine and an empty record of warnings and errors.
class SSettingsTest : public testing::Test {
public:
	void SetUp() override {
		sStartSettingsEngine();
		SSettingsLog::shared();
		clearLog();
	}

	const std::vector<std::string>& warnings() const { return SSettingsLog::shared().mWarnings; }
	const std::vector<std::string>& errors() const { return SSettingsLog::shared().mErrors; }
	void clearLog() {
		SSettingsLog::shared().mWarnings.clear();
		SSettingsLog::shared().mErrors.clear();
	}
};

// An installed application: a desktop entry of the id in the per-user
// applications folder, whose program exists. Returns the entry's path.
inline std::string sInstallApplication(const std::string& identifier, const std::string& name = "Test Player") {
	std::string folder = Platform::Workspace::getUserDataFolder() + "/applications";
	std::filesystem::create_directories(folder);
	std::string path = folder + "/" + identifier;
	sWriteFile(path, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n");
	return path;
}

inline void sUninstallApplication(const std::string& identifier) {
	std::filesystem::remove(Platform::Workspace::getUserDataFolder() + "/applications/" + identifier);
}

// A folder that exists, inside the test's temporary folder.
inline CFolderX sMakeFolder(const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/folders/" + name;
	std::filesystem::create_directories(path);
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// Runs the Python expression over the property list file (bound to "v") and
// returns repr() of its value.
inline std::string sPlistlibRepr(const std::string& path, const std::string& expression) {
	std::string output;
	int status = sRunTool(
	    {"python3", "-c",
	     "import plistlib,sys\nv=plistlib.load(open(sys.argv[1],'rb'))\nsys.stdout.write(repr(" + expression + "))",
	     path},
	    "", &output);
	EXPECT_EQ(status, 0) << "python3 with plistlib is needed to read " << path;
	return output;
}

// The dictionary as a binary property list file of the test's folder.
inline std::string sWriteBinaryPropertyList(const CDictionaryX& dictionary, const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/" + name;
	CData data = dictionary.getAsBinaryPropertyList(0);
	sWriteFile(path, std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()));
	return path;
}

// A dictionary parsed from the body of an XML property list's top-level dict.
inline CDictionaryX sDictionaryFromPlistBody(const std::string& body) {
	std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
	                  "<plist version=\"1.0\"><dict>" +
	                  body + "</dict></plist>\n";
	return CDictionaryX(CData(xml.data(), UInt32(xml.size())));
}
