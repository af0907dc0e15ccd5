/*
 * Checks Platform::Bundle against folders built under the test temporary folder. Property lists
 * are written through python3's plistlib. Each bundle is then made from its folder or from an
 * executable path, and its information dictionary, standard folder paths, resource lookup and
 * symbol lookup are compared with what was written. Each test rebuilds its folders with
 * sFreshFolder first, so leftovers of an earlier run or an earlier case cannot change a result.
 * The symbol test copies a system library, found through dlopen and dladdr, into the bundle, so it
 * needs libm.so.6 to load.
 */
#include "Bundle.h"
#include "SFifoWatchdog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace BundleTests {

namespace {

namespace fs = std::filesystem;

// Writes a property list made by python3's plistlib from a Python literal.
void sWritePropertyList(const std::string& path, const std::string& pythonValue, bool binary = false) {
	// An ASSERT in a void helper returns only from the helper. The calling test keeps running with
	// the failure recorded, and its later checks on the unwritten file fail too.
	ASSERT_TRUE(sHasTool("python3")) << "needs python3";
	fs::create_directories(fs::path(path).parent_path());
	// The Python literal is pasted into the script as it stands, so it must be valid Python. The
	// binary flag adds fmt=plistlib.FMT_BINARY; without it plistlib writes XML.
	std::string script = "import plistlib, sys\n"
	                     "sys.stdout.buffer.write(plistlib.dumps(" +
	                     pythonValue + (binary ? ", fmt=plistlib.FMT_BINARY" : "") + "))\n";
	std::string bytes;
	// The output is captured as raw bytes, because a binary property list may contain zero bytes.
	ASSERT_EQ(sRunTool({"python3", "-c", script}, "", &bytes), 0);
	sWriteFile(path, bytes);
}

std::string sFreshFolder(const std::string& name) {
	std::string path = sTestTemporaryFolder() + "/" + name;
	// Removing whatever is left at the path gives a case that reuses a name, such as Broken.app,
	// an empty folder.
	fs::remove_all(path);
	fs::create_directories(path);
	return path;
}

// A shared library of the system, whose path dlopen knows.
std::string sSystemLibraryPath(const char* name, const char* symbol) {
	// The handle is only used to learn the library's file path, and it is closed before returning.
	void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
	if (handle == nullptr)
		return std::string();
	Dl_info info = {};
	void* address = dlsym(handle, symbol);
	// dladdr maps a known symbol's address back to the file that holds it, which gives a full path
	// although only a short name was opened. An empty string means the library or the symbol was
	// not found.
	std::string path = (address != nullptr && dladdr(address, &info) != 0) ? info.dli_fname : "";
	dlclose(handle);
	return path;
}

} // namespace

TEST(Bundle, ReadsTheInformationDictionaryInEitherFormat) {
	// Both formats must give the same dictionary, so the same checks run once for XML and once for
	// binary.
	for (bool binary : {false, true}) {
		SCOPED_TRACE(binary ? "binary" : "XML");
		std::string bundle = sFreshFolder(binary ? "Binary.app" : "XML.app");
		sWritePropertyList(
		    bundle + "/Contents/Info.plist",
		    "{'CFBundleName': 'Orvalis', 'CFBundleIdentifier': 'org.example.orvalis', 'CFBundleVersion': 7}", binary);

		Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(bundle);
		ASSERT_TRUE(made);
		EXPECT_EQ(made->getPath(), bundle);
		EXPECT_EQ(made->getInfoText(u"CFBundleName"), std::u16string(u"Orvalis"));
		EXPECT_EQ(made->getIdentifier(), std::u16string(u"org.example.orvalis"));
		// A number is no text.
		EXPECT_FALSE(made->getInfoText(u"CFBundleVersion").has_value());
		// The value is still read as a number, so the key is present; getInfoText answers only for
		// text values.
		EXPECT_NE(Platform::asNumber(made->getInfoValue(u"CFBundleVersion")), nullptr);
		// A key absent from the dictionary gives no value, not an empty text.
		EXPECT_FALSE(made->getInfoText(u"CFBundleDisplayName").has_value());
	}
}

TEST(Bundle, FolderWithoutAUsableInfoPlistHasAnEmptyDictionary) {
	struct SCase {
		const char* mName;
		const char* mInfoPlist; // null: none
	};
	// Every case must end with an empty dictionary and no identifier: no file, a file cut off
	// inside the dict, and a well-formed plist whose root is an array.
	static const SCase kCases[] = {
	    {"missing", nullptr},
	    {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key>"},
	    {"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string bundle = sFreshFolder("Broken.app");
		if (testCase.mInfoPlist != nullptr) {
			fs::create_directories(bundle + "/Contents");
			sWriteFile(bundle + "/Contents/Info.plist", testCase.mInfoPlist);
		}
		Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(bundle);
		ASSERT_TRUE(made);
		EXPECT_EQ(made->getInfoDictionary().getCount(), 0u);
		EXPECT_FALSE(made->getIdentifier().has_value());
	}
	// Unlike a folder with a broken Info.plist, a path that does not exist, or a plain file, makes
	// no bundle at all.
	EXPECT_FALSE(Platform::Bundle::make(sTestTemporaryFolder() + "/no such folder"));
	sWriteFile(sTestTemporaryFolder() + "/plain file", "x");
	EXPECT_FALSE(Platform::Bundle::make(sTestTemporaryFolder() + "/plain file"));
}

// Bundles are also made for other programs' folders: an Info.plist that is
// a FIFO used to hold the reading thread until a writer came.
TEST(Bundle, AnInfoPlistThatIsNoRegularFileIsNeverWaitedFor) {
	struct SCase {
		const char* mName;
		void (*mMake)(const std::string& path);
	};
	static const SCase kCases[] = {
	    {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
	    {"folder", [](const std::string& path) { fs::create_directories(path); }},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string bundle = sFreshFolder("Piped.app");
		fs::create_directories(bundle + "/Contents");
		std::string infoPath = bundle + "/Contents/Info.plist";
		testCase.mMake(infoPath);
		// The watchdog is started before make and stopped right after it, so hasFired only reports
		// a wait that happened during make.
		SFifoWatchdog watchdog(infoPath, 20);
		Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(bundle);
		watchdog.stop();
		EXPECT_FALSE(watchdog.hasFired()) << "reading Info.plist waited on the FIFO";
		ASSERT_TRUE(made);
		// A FIFO or a folder in place of Info.plist still makes a bundle, just one with an empty
		// dictionary.
		EXPECT_EQ(made->getInfoDictionary().getCount(), 0u);
	}
}

TEST(Bundle, ExecutableInTheLayoutMakesItsBundle) {
	std::string root = sFreshFolder("Layouts");
	sWritePropertyList(root + "/Good.app/Contents/Info.plist", "{'CFBundleName': 'Good'}");
	fs::create_directories(root + "/Good.app/Contents/MacOS");
	fs::create_directories(root + "/NoInfo.app/Contents/MacOS");
	sWritePropertyList(root + "/Odd.app/Contents/Info.plist", "{}");
	fs::create_directories(root + "/Odd.app/Contents/bin");

	struct SCase {
		const char* mExecutable;
		const char* mBundle; // null: no bundle
	};
	// Only an executable directly inside Contents/MacOS of a folder that has an Info.plist gives a
	// bundle. NoInfo.app lacks the plist, Odd.app uses bin instead of MacOS, and the last path
	// sits in Contents itself.
	static const SCase kCases[] = {
	    {"/Good.app/Contents/MacOS/good", "/Good.app"},
	    {"/NoInfo.app/Contents/MacOS/tool", nullptr},
	    {"/Odd.app/Contents/bin/tool", nullptr},
	    {"/Good.app/Contents/good", nullptr},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mExecutable);
		Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::makeForExecutable(root + testCase.mExecutable);
		if (testCase.mBundle == nullptr) {
			EXPECT_FALSE(bundle);
			continue;
		}
		ASSERT_TRUE(bundle);
		EXPECT_EQ(bundle->getPath(), root + testCase.mBundle);
		// The executable path is given back as passed, although no file was created at it.
		EXPECT_EQ(bundle->getExecutablePath(), root + testCase.mExecutable);
		EXPECT_EQ(bundle->getInfoText(u"CFBundleName"), std::u16string(u"Good"));
	}
	EXPECT_FALSE(Platform::Bundle::makeForExecutable(""));
}

TEST(Bundle, TestProgramIsNotInABundle) {
	EXPECT_FALSE(Platform::Bundle::getMainBundle());
}

TEST(Bundle, FindsResourcesDirectlyInTheResourcesFolder) {
	std::string bundle = sFreshFolder("Resources.app");
	sWritePropertyList(bundle + "/Contents/Info.plist", "{}");
	fs::create_directories(bundle + "/Contents/Resources/Nested.bundle");
	sWriteFile(bundle + "/Contents/Resources/DropletInfo.plist", "x");
	Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(bundle);
	ASSERT_TRUE(made);

	// The three folder paths follow from the bundle path, even though PlugIns and Frameworks were
	// never created.
	EXPECT_EQ(made->getResourcesPath(), bundle + "/Contents/Resources");
	EXPECT_EQ(made->getBuiltInPlugInsPath(), bundle + "/Contents/PlugIns");
	EXPECT_EQ(made->getPrivateFrameworksPath(), bundle + "/Contents/Frameworks");
	EXPECT_EQ(made->getResourcePath("DropletInfo.plist"), bundle + "/Contents/Resources/DropletInfo.plist");
	// A resource may be a file or a folder, and is looked up by its full name.
	EXPECT_EQ(made->getResourcePath("Nested.bundle"), bundle + "/Contents/Resources/Nested.bundle");
	// A name without its extension does not match DropletInfo.plist.
	EXPECT_FALSE(made->getResourcePath("DropletInfo").has_value());
	EXPECT_FALSE(made->getResourcePath("Missing.icns").has_value());
	EXPECT_FALSE(made->getResourcePath("").has_value());
}

TEST(Bundle, LooksUpSymbolsOfItsExecutable) {
	// cos is used because cos(0.0) is exactly 1.0, so the pointer found can be checked by calling
	// it.
	std::string library = sSystemLibraryPath("libm.so.6", "cos");
	ASSERT_FALSE(library.empty()) << "needs the C library's libm.so.6";

	struct SCase {
		const char* mName;
		const char* mInfo;
		const char* mExecutableName;
	};
	// The executable is named by CFBundleExecutable when present. Otherwise the expected name is
	// the bundle folder's name without its extension, so Math.bundle gives Contents/MacOS/Math.
	static const SCase kCases[] = {
	    {"Named.bundle", "{'CFBundleExecutable': 'MathCode'}", "MathCode"},
	    {"Math.bundle", "{}", "Math"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string bundle = sFreshFolder(testCase.mName);
		sWritePropertyList(bundle + "/Contents/Info.plist", testCase.mInfo);
		fs::create_directories(bundle + "/Contents/MacOS");
		// A real shared library is copied in as the executable, so symbol lookup has code to open.
		fs::copy_file(library, bundle + "/Contents/MacOS/" + testCase.mExecutableName);

		Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(bundle);
		ASSERT_TRUE(made);
		EXPECT_EQ(made->getExecutablePath(), bundle + "/Contents/MacOS/" + testCase.mExecutableName);
		auto cosine = reinterpret_cast<double (*)(double)>(made->getFunctionPointer("cos"));
		ASSERT_NE(cosine, nullptr);
		EXPECT_EQ(cosine(0.0), 1.0);
		// A symbol the library lacks gives a null pointer.
		EXPECT_EQ(made->getFunctionPointer("no_such_symbol_here"), nullptr);
	}

	// A folder with no Contents at all still makes a bundle, but it has no executable path and so
	// no symbols.
	std::string codeless = sFreshFolder("Codeless.bundle");
	Platform::Ref<const Platform::Bundle> made = Platform::Bundle::make(codeless);
	ASSERT_TRUE(made);
	EXPECT_FALSE(made->getExecutablePath().has_value());
	EXPECT_EQ(made->getFunctionPointer("cos"), nullptr);
}
} // namespace BundleTests
