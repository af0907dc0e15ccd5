/*
 * Checks the Linux build of the application class against the running system. Processor count,
 * brand, memory and page size are compared with what nproc, python3 reading /proc, and getconf
 * report. The system version is compared with os-release and uname, and the audio back end's
 * version with the installed package. Library and bundle loading are judged by the error reports
 * they raise. Reports are caught by one error proc, installed once and pointed by SErrorsScope at
 * a per-scope vector, and whether the spare library is resident is probed with dlopen's no-load
 * flag.
 */
#include "CLogFile.h"
#include "CMacOSApplication.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/utsname.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMacOSApplicationTests {

namespace {

// Error entries, recorded while a test listens.
std::vector<std::string>* sErrors = nullptr;

// Stays installed for the whole process; outside an SErrorsScope sErrors is null and the report is
// dropped, so a test sees only entries raised while its scope lives.
void sRecordError(const CString& text, void*) {
	if (sErrors != nullptr)
		sErrors->push_back(sUTF8(text));
}

struct SErrorsScope {
	// Scopes are not meant to nest: an inner scope's destructor sets sErrors to null and leaves an
	// outer scope deaf.
	SErrorsScope() {
		// The flag keeps later scopes from adding the proc again, so each report lands in the
		// vector once.
		static bool sInstalled = false;
		if (!sInstalled)
			sAddErrorProc(sRecordError, nullptr);
		sInstalled = true;
		sErrors = &mErrors;
	}
	~SErrorsScope() { sErrors = nullptr; }
	std::vector<std::string> mErrors;
};

// Runs the tool with empty input and strips trailing line ends, e.g. nproc printing "8\n" gives
// "8". A nonzero exit fails the test, naming the tool, but the output is still returned.
std::string sToolOutput(const std::vector<std::string>& arguments) {
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << arguments[0];
	while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
		output.pop_back();
	return output;
}

// A library of the C library's installation that the test program does not
// load by itself, so whether it is loaded tells what loaddylib did.
const char* kSpareLibrary = "libanl.so.1";

bool sIsLoaded(const char* library) {
	// With RTLD_NOLOAD, dlopen returns a handle only for a library already resident and loads
	// nothing; the handle adds a reference, so it is closed again to leave the count as it was.
	void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
	if (handle == nullptr)
		return false;
	dlclose(handle);
	return true;
}

} // namespace

// std::stoul and std::stoull throw on empty output, which gtest reports as a failure of this test.
TEST(CMacOSApplication, ProcessorCountBrandAndMemoryMatchTheSystem) {
	ASSERT_TRUE(sHasTool("nproc")) << "needs nproc (coreutils)";
	ASSERT_TRUE(sHasTool("python3")) << "needs python3";
	EXPECT_EQ(CMacOSApplication::getCPUCount(), UInt32(std::stoul(sToolOutput({"nproc"}))));

	std::string brand = sToolOutput({"python3", "-c",
	                                 "import sys\n"
	                                 "for line in open('/proc/cpuinfo'):\n"
	                                 "    key, _, value = line.partition(':')\n"
	                                 "    if key.strip() == 'model name':\n"
	                                 "        print(value.strip()); sys.exit(0)\n"});
	ASSERT_FALSE(brand.empty()) << "/proc/cpuinfo names no processor model";
	// The brand must equal the first "model name" entry of /proc/cpuinfo, trimmed of spaces.
	EXPECT_EQ(sUTF8(CMacOSApplication::getCPUBrandString()), brand);

	std::string memory = sToolOutput({"python3", "-c",
	                                  "for line in open('/proc/meminfo'):\n"
	                                  "    if line.startswith('MemTotal:'):\n"
	                                  "        print(int(line.split()[1]) * 1024)\n"});
	// MemTotal is given in kB and turned into bytes by python, e.g. 16318492 kB gives 16710135808.
	EXPECT_EQ(CMacOSApplication::getPhysicalMemorySize(), std::stoull(memory));

	EXPECT_EQ(CMacOSApplication::getPageSize(), UInt32(std::stoul(sToolOutput({"getconf", "PAGESIZE"}))));
}

// Each version piece counts by its leading digits modulo 256, and the patch is used only with
// exactly three pieces and shown only when nonzero. NAME "Demo", VERSION_ID "22.04" and release
// "6.5.0-41-generic" give "Demo 22.4 (6.5.0-41-generic)".
TEST(CMacOSApplication, SystemVersionIsOSReleaseNameVersionAndKernelRelease) {
	ASSERT_TRUE(sHasTool("python3")) << "needs python3";
	ASSERT_TRUE(sHasTool("uname")) << "needs uname";
	std::string release = sToolOutput({"uname", "-r"});
	// The same text built by python from the os-release file and the kernel
	// release: "<NAME> <major>.<minor>[.<patch>] (<release>)".
	std::string expected =
	    sToolOutput({"python3", "-c",
	                 "import platform, re, sys\n"
	                 "info = platform.freedesktop_os_release()\n"
	                 "name, version = info.get('NAME', ''), info.get('VERSION_ID', '')\n"
	                 "pieces = [p for p in version.split('.') if p]\n"
	                 "number = lambda p: int(re.match(r'\\d*', p).group() or 0) % 256\n"
	                 "text = name\n"
	                 "if pieces:\n"
	                 "    major = number(pieces[0]); minor = number(pieces[1]) if len(pieces) > 1 else 0\n"
	                 "    patch = number(pieces[2]) if len(pieces) == 3 else 0\n"
	                 "    text += (' ' if text else '') + f'{major}.{minor}' + (f'.{patch}' if patch else '')\n"
	                 "text += (' ' if text else '') + '(' + sys.argv[1] + ')'\n"
	                 "print(text)\n",
	                 release});
	SSystemVersionInfo version = CMacOSApplication::getSystemVersion();
	EXPECT_EQ(sUTF8(version), expected);
	// mBuild holds the kernel release alone, while the whole text holds it in parentheses.
	EXPECT_EQ(sUTF8(version.mBuild), release);
}

// The audio back end's version used to read "Unknown" although PortAudio is
// linked: it is PortAudio's own text and numbers, those of the installed
// library's package.
TEST(CMacOSApplication, CoreAudioVersionIsTheAudioBackEndsOwn) {
	// The package version comes from the dpkg database, so the test needs a dpkg-based system.
	ASSERT_TRUE(sHasTool("dpkg-query")) << "needs dpkg-query";
	std::string package = sToolOutput({"dpkg-query", "-W", "-f", "${Version}", "libportaudio2"});
	// "19.6.0-1.2": the upstream version before the Debian revision.
	std::string upstream = package.substr(0, package.find('-'));
	// Exactly two dots, as in "19.6.0", so the text splits into the three numbers compared below.
	ASSERT_EQ(std::count(upstream.begin(), upstream.end(), '.'), 2) << package;
	SVersionInfo version = CMacOSApplication::getCoreAudioVersion();
	// Only the prefix is checked; whatever the back end appends after the number is free.
	EXPECT_THAT(sUTF8(version), ::testing::StartsWith("PortAudio V" + upstream));
	EXPECT_EQ(std::to_string(version.mMajor) + "." + std::to_string(version.mMinor) + "." +
	              std::to_string(version.mPatch),
	          upstream);
}

// Each failed load must raise exactly one report naming the reason and the mode after loaddylib's
// mapping: mode 0 is reported as 9, mode 2 as 2.
TEST(CMacOSApplication, LibraryLoadingFailureNamesTheModeUsed) {
	struct SCase {
		const char* mPath;
		SInt32 mMode;
		const char* mReason;
		const char* mWhat;
	};
	static const SCase kCases[] = {
	    // Mode 0 opens lazily and globally: mode 9.
	    {"/nonexistent/libnothing.so", 0, "/nonexistent/libnothing.so: cannot open shared object file",
	     "loading dylib /nonexistent/libnothing.so with mode 9"},
	    {"/nonexistent/libnothing.so", 2, "/nonexistent/libnothing.so: cannot open shared object file",
	     "loading dylib /nonexistent/libnothing.so with mode 2"},
	    // "No load" fails for a library that is not loaded yet.
	    {kSpareLibrary, CMacOSApplication::kDynLibModeLazy | CMacOSApplication::kDynLibModeNoLoad,
	     "libanl.so.1: not loaded", "loading dylib libanl.so.1 with mode 17"},
	};
	// The no-load case needs the spare library not yet resident; this also catches an earlier test
	// leaving it loaded.
	ASSERT_FALSE(sIsLoaded(kSpareLibrary));
	CMacOSApplication application;
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mWhat);
		// A fresh scope per case, so the count of one report is per load.
		SErrorsScope errors;
		EXPECT_EQ(application.loaddylib(CString(testCase.mPath), testCase.mMode), nullptr);
		ASSERT_EQ(errors.mErrors.size(), 1u);
		const std::string& report = errors.mErrors[0];
		// Matched as substrings: the report must hold error "<reason> and also " when <what>, in
		// loaddylib().
		EXPECT_NE(report.find(std::string("\" when ") + testCase.mWhat + ", in loaddylib()"), std::string::npos)
		    << report;
		EXPECT_NE(report.find(std::string("error \"") + testCase.mReason), std::string::npos) << report;
	}
}

// Libraries opened through the application stay resident only while it lives: after the block
// destroys it, the spare library is gone again.
TEST(CMacOSApplication, LoadedLibrariesGiveSymbolsAndCloseWithTheApplication) {
	ASSERT_FALSE(sIsLoaded(kSpareLibrary));
	{
		CMacOSApplication application;
		SErrorsScope errors;
		CDynLib* spare = application.loaddylib(CString(kSpareLibrary), 0);
		ASSERT_NE(spare, nullptr) << "needs " << kSpareLibrary;
		EXPECT_NE(application.getFunctionPointerForName(spare, CString("getaddrinfo_a")), nullptr);
		// A missing symbol gives null without a report, which the empty error list below confirms.
		EXPECT_EQ(application.getFunctionPointerForName(spare, CString("no_such_symbol")), nullptr);
		CDynLib* math = application.loaddylib(CString("libm.so.6"), CMacOSApplication::kDynLibModeNow);
		ASSERT_NE(math, nullptr);
		auto cosine = reinterpret_cast<double (*)(double)>(application.getFunctionPointerForName(math, CString("cos")));
		ASSERT_NE(cosine, nullptr);
		// cos(0.0) is exactly 1.0, so exact equality holds.
		EXPECT_EQ(cosine(0.0), 1.0);
		EXPECT_TRUE(errors.mErrors.empty());
		EXPECT_TRUE(sIsLoaded(kSpareLibrary));
	}
	EXPECT_FALSE(sIsLoaded(kSpareLibrary));
}

TEST(CMacOSApplication, BundleLoadingWithoutAMainBundleReportsIt) {
	CMacOSApplication application;
	// With no main bundle, both the plug-in path and the executable path fail in loadBundle, each
	// with one report.
	for (bool plugIn : {false, true}) {
		SErrorsScope errors;
		CDynLib* loaded = plugIn ? application.loadPlugInBundle(CString("Codec.bundle"))
		                         : application.loadExecutableBundle(CString("Helper.bundle"));
		EXPECT_EQ(loaded, nullptr);
		ASSERT_EQ(errors.mErrors.size(), 1u);
		EXPECT_NE(errors.mErrors[0].find("error \"Could not get main bundle\", in loadBundle()"), std::string::npos)
		    << errors.mErrors[0];
	}
}
} // namespace CMacOSApplicationTests
