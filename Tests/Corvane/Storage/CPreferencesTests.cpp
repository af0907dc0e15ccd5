#include "CLogFile.h"
#include "CPreferences.h"
#include "MainLoop.h"
#include "Preferences.h"
#include "SPreferencesFileWriteCounter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CPreferencesTests {

namespace {

const SUInt32Pref kUInt32Pref("testUInt32", 11);
const SSInt32Pref kSInt32Pref("testSInt32", -3);
const SUInt32Pref kSInt32AsUInt32Pref("testSInt32", 0);
const SUInt64Pref kUInt64Pref("testUInt64", 0x100000000ull);
const SFloat32Pref kFloat32Pref("testFloat32", 1.5f);
const SFloat64Pref kFloat64Pref("testFloat64", 2.25);
const SStringPref kStringPref("testString", CString("default text"));
const SPref kDataPref("testData");
const SPref kDictionaryPref("testDictionary");
const SPref kDataArrayPref("testDataArray");
const SPref kDictionaryArrayPref("testDictionaryArray");
const SPref kUInt32ArrayPref("testUInt32Array");
const SPref kNullPref(nullptr);

std::string sConfigFolder() {
	return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Orvalis";
}
std::string sStoreFile() {
	return sConfigFolder() + "/Orvalis.plist";
}

struct SLogCounts {
	int mWarnings = 0;
	int mErrors = 0;
	std::string mLastWarning;
};
SLogCounts gLogCounts;

void sCountWarning(const CString& text, void*) {
	gLogCounts.mWarnings++;
	gLogCounts.mLastWarning = text.getCString().getChars();
}
void sCountError(const CString&, void*) {
	gLogCounts.mErrors++;
}

class CPreferencesTest : public testing::Test {
protected:
	void SetUp() override {
		static bool sProcsAdded = false;
		if (!sProcsAdded) {
			sAddWarningProc(sCountWarning, nullptr);
			sAddErrorProc(sCountError, nullptr);
			sProcsAdded = true;
		}
		gLogCounts = SLogCounts();
		std::filesystem::remove_all(sConfigFolder());
		Platform::Preferences::resetForTesting();
		CPreferences::setFallbackApplicationID(CString::mEmpty);
	}
};

// Runs the named side of a test (a disabled test of this program) in a
// second process that reads and writes this process's preferences; returns
// its status as sRunTool does.
int sRunSide(const char* sideTest, std::string& output) {
	setenv("ORVALIS_PREFERENCES_PARENT_CONFIG", std::getenv("XDG_CONFIG_HOME"), 1);
	return sRunTool({"/proc/self/exe", "--gtest_also_run_disabled_tests",
	                 std::string("--gtest_filter=CPreferencesTest.") + sideTest},
	                "", &output);
}

// In the second process: the preferences of the process that started it.
void sUseParentsPreferences() {
	const char* configHome = std::getenv("ORVALIS_PREFERENCES_PARENT_CONFIG");
	ASSERT_NE(configHome, nullptr);
	setenv("XDG_CONFIG_HOME", configHome, 1);
	Platform::Preferences::resetForTesting();
}

// Every descriptor kind, written by one side and checked by the other.
void sWriteEveryKind() {
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(4000000000u)), 0u);
	EXPECT_EQ(CPreferences::set(kSInt32Pref, SInt32(-7)), 0u);
	EXPECT_EQ(CPreferences::set(kUInt64Pref, UInt64(0xFFFFFFFFFFFFFFFEull)), 0u);
	EXPECT_EQ(CPreferences::set(kFloat32Pref, 0.1f), 0u);
	EXPECT_EQ(CPreferences::set(kFloat64Pref, 0.1), 0u);
	EXPECT_EQ(CPreferences::set(kStringPref, CString("caf\xC3\xA9")), 0u);
	EXPECT_EQ(CPreferences::set(kDataPref, CData("\0\1\2", 3)), 0u);
	EXPECT_EQ(CPreferences::set(kDictionaryPref, CDictionary().set("n", SInt32(5)).set("s", CString("x"))), 0u);
	TNArray<CData> dataArray;
	dataArray.add(CData("ab", 2)).add(CData());
	EXPECT_EQ(CPreferences::set(kDataArrayPref, dataArray), 0u);
	TNArray<CDictionary> dictionaryArray;
	dictionaryArray.add(CDictionary().set("k", true));
	EXPECT_EQ(CPreferences::set(kDictionaryArrayPref, dictionaryArray), 0u);
	TNumericArray<UInt32> numbers;
	numbers.add(0xFFFFFFFFu).add(3);
	EXPECT_EQ(CPreferences::set(kUInt32ArrayPref, numbers), 0u);
}

void sCheckEveryKind(const CString& applicationID) {
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref, applicationID), 4000000000u);
	EXPECT_EQ(CPreferences::getUInt32(kSInt32AsUInt32Pref, applicationID), 0xFFFFFFF9u);
	EXPECT_EQ(CPreferences::getUInt64(kUInt64Pref, applicationID), 0xFFFFFFFFFFFFFFFEull);
	EXPECT_EQ(CPreferences::getFloat32(kFloat32Pref, applicationID), 0.1f);
	EXPECT_EQ(CPreferences::getFloat64(kFloat64Pref, applicationID), 0.1);
	EXPECT_TRUE(CPreferences::getString(kStringPref, applicationID) == CString("caf\xC3\xA9"));
	EXPECT_TRUE(CPreferences::getData(kDataPref, applicationID) == CData("\0\1\2", 3));
	CDictionary dictionary = CPreferences::getDictionary(kDictionaryPref, applicationID);
	EXPECT_EQ(dictionary.getSInt32("n"), 5);
	EXPECT_TRUE(dictionary.getString("s") == CString("x"));
	TNArray<CData> dataArray = CPreferences::getDataArray(kDataArrayPref, applicationID);
	ASSERT_EQ(dataArray.getCount(), 2u);
	EXPECT_TRUE(dataArray[0] == CData("ab", 2));
	TNArray<CDictionary> dictionaryArray = CPreferences::getDictionaryArray(kDictionaryArrayPref, applicationID);
	ASSERT_EQ(dictionaryArray.getCount(), 1u);
	EXPECT_TRUE(dictionaryArray[0].getBool("k"));
	TNumericArray<UInt32> numbers = CPreferences::getUInt32Array(kUInt32ArrayPref, applicationID);
	ASSERT_EQ(numbers.getCount(), 2u);
	EXPECT_EQ(numbers[0], 0xFFFFFFFFu);
	EXPECT_EQ(numbers[1], 3u);
}

// Run by ValuesCrossProcessBoundaries in a second process of this program.
TEST_F(CPreferencesTest, DISABLED_ChildProcessSide) {
	ASSERT_NO_FATAL_FAILURE(sUseParentsPreferences());
	sCheckEveryKind(CString::mEmpty);
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(42)), 0u);
}

TEST_F(CPreferencesTest, ValuesCrossProcessBoundariesWithTheirTypes) {
	sWriteEveryKind();
	sCheckEveryKind(CString::mEmpty);

	std::string output;
	int status = sRunSide("DISABLED_ChildProcessSide", output);
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;

	// Our own domain is not re-read until synchronised; naming the
	// application synchronises it first.
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 4000000000u);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref, CString("Orvalis")), 42u);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 42u);
	EXPECT_EQ(gLogCounts.mWarnings, 0);
}

TEST_F(CPreferencesTest, StoreFileLoadsInPythonWithTheRightTypes) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 is needed to read the preferences file";
	sWriteEveryKind();
	const char* script = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    head = f.read(5)
    f.seek(0)
    p = plistlib.load(f)
checks = [
    head == b'<?xml',
    type(p['testUInt32']) is int and p['testUInt32'] == 4000000000,
    type(p['testSInt32']) is int and p['testSInt32'] == -7,
    p['testUInt64'] == -2,
    type(p['testFloat32']) is float and abs(p['testFloat32'] - 0.1) < 1e-7,
    type(p['testFloat64']) is float and p['testFloat64'] == 0.1,
    p['testString'] == 'caf\u00e9',
    p['testData'] == b'\x00\x01\x02',
    p['testDictionary'] == {'n': 5, 's': 'x'},
    p['testDataArray'] == [b'ab', b''],
    p['testDictionaryArray'] == [{'k': True}],
    p['testUInt32Array'] == [4294967295, 3],
]
print(' '.join('1' if c else '0' for c in checks))
)";
	std::string output;
	ASSERT_EQ(sRunTool({"python3", "-c", script, sStoreFile()}, "", &output), 0) << output;
	EXPECT_EQ(output, "1 1 1 1 1 1 1 1 1 1 1 1\n");
}

TEST_F(CPreferencesTest, NothingStoredGivesTheDefaults) {
	EXPECT_FALSE(CPreferences::hasValue(kUInt32Pref));
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 11u);
	EXPECT_EQ(CPreferences::getUInt64(kUInt64Pref), 0x100000000ull);
	EXPECT_EQ(CPreferences::getFloat32(kFloat32Pref), 1.5f);
	EXPECT_EQ(CPreferences::getFloat64(kFloat64Pref), 2.25);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("default text"));
	EXPECT_EQ(CPreferences::getData(kDataPref).getLength(), 0u);
	EXPECT_EQ(CPreferences::getDictionary(kDictionaryPref).getCount(), 0u);
	EXPECT_EQ(CPreferences::getDataArray(kDataArrayPref).getCount(), 0u);
	EXPECT_EQ(CPreferences::getDictionaryArray(kDictionaryArrayPref).getCount(), 0u);
	EXPECT_EQ(CPreferences::getUInt32Array(kUInt32ArrayPref).getCount(), 0u);

	// A null key reads as nothing and writes nothing.
	EXPECT_FALSE(CPreferences::hasValue(kNullPref));
	EXPECT_EQ(CPreferences::set(kNullPref, CString("x")), 0u);
	EXPECT_FALSE(std::filesystem::exists(sStoreFile()));
}

TEST_F(CPreferencesTest, IntegersAreSigned64BitAndReadAtTheGetterWidth) {
	const SUInt64Pref wide("wide", 0);
	const SUInt32Pref narrow("wide", 0);
	EXPECT_EQ(CPreferences::set(wide, UInt64(4294967296ull)), 0u);
	EXPECT_EQ(CPreferences::getUInt32(narrow), 0u);
	EXPECT_EQ(CPreferences::set(kSInt32Pref, SInt32(-1)), 0u);
	EXPECT_EQ(CPreferences::getUInt32(kSInt32AsUInt32Pref), 4294967295u);
}

TEST_F(CPreferencesTest, FallbackDomainIsReadWhenTheOwnDomainHasNothing) {
	// The legacy application's domain holds one value of every kind.
	Platform::Preferences::setCurrentApplicationID(u"Legacy");
	sWriteEveryKind();
	Platform::Preferences::setCurrentApplicationID(u"Orvalis");
	Platform::Preferences::resetForTesting();

	CPreferences::setFallbackApplicationID(CString("Legacy"));
	EXPECT_TRUE(CPreferences::hasValue(kUInt32Pref));
	sCheckEveryKind(CString::mEmpty);

	// The whole-container reads of the older containers skip the fallback.
	EXPECT_FALSE(CPreferences::copyPlatformValue(kDictionaryPref, CString::mEmpty, false));
	EXPECT_TRUE(CPreferences::copyPlatformValue(kDictionaryPref, CString::mEmpty, true));

	// Once written, the own domain wins; removed, the fallback shows again.
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(1)), 0u);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 1u);
	EXPECT_EQ(CPreferences::remove(kUInt32Pref), 0u);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 4000000000u);

	CPreferences::setFallbackApplicationID(CString::mEmpty);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 11u);
}

TEST_F(CPreferencesTest, NestedBatchesSynchroniseOnceAtTheOutermostEnd) {
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(1)), 0u);
	std::string before = sReadFile(sStoreFile());
	ASSERT_NE(before.find("<integer>1</integer>"), std::string::npos);

	CPreferences::beginBatch();
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(2)), 0u);
	CPreferences::beginBatch();
	EXPECT_EQ(CPreferences::set(kStringPref, CString("in batch")), 0u);
	EXPECT_EQ(CPreferences::endBatch(), 0u);
	EXPECT_EQ(CPreferences::set(kFloat64Pref, 9.5), 0u);

	// Readable at once, but the file is untouched until the outermost end.
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 2u);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("in batch"));
	EXPECT_EQ(sReadFile(sStoreFile()), before);

	EXPECT_EQ(CPreferences::endBatch(), 0u);
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 2u);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("in batch"));
	EXPECT_EQ(CPreferences::getFloat64(kFloat64Pref), 9.5);
}

TEST_F(CPreferencesTest, WholeContainerWritesDoNotWaitForTheBatch) {
	CPreferences::beginBatch();
	Platform::Ref<const Platform::Object> array = Platform::Array::make({Platform::Text::make(std::u16string(u"now"))});
	EXPECT_EQ(CPreferences::setPlatformValue(kDataArrayPref, array.get(), true), 0u);
	EXPECT_NE(sReadFile(sStoreFile()).find("<string>now</string>"), std::string::npos);
	EXPECT_EQ(CPreferences::endBatch(), 0u);

	EXPECT_EQ(CPreferences::setPlatformValue(kDataArrayPref, nullptr, true), 0u);
	EXPECT_EQ(sReadFile(sStoreFile()).find("now"), std::string::npos);
}

TEST_F(CPreferencesTest, WrongTypesInTheFileGiveTheDefaultsAndAWarning) {
	std::filesystem::create_directories(sConfigFolder());
	sWriteFile(sStoreFile(), R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>testUInt32</key><string>12</string>
<key>testFloat64</key><date>2020-01-01T00:00:00Z</date>
<key>testString</key><integer>5</integer>
<key>testData</key><string>not data</string>
<key>testDictionary</key><array><string>x</string></array>
<key>testUInt32Array</key><array><integer>1</integer><string>two</string><integer>3</integer></array>
<key>testDataArray</key><dict/>
</dict></plist>)");
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 11u);
	EXPECT_EQ(gLogCounts.mWarnings, 1);
	EXPECT_NE(gLogCounts.mLastWarning.find("\"testUInt32\" is a text, expected a number"), std::string::npos)
	    << gLogCounts.mLastWarning;
	EXPECT_EQ(CPreferences::getFloat64(kFloat64Pref), 2.25);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("default text"));
	EXPECT_EQ(CPreferences::getData(kDataPref).getLength(), 0u);
	EXPECT_EQ(CPreferences::getDictionary(kDictionaryPref).getCount(), 0u);
	EXPECT_EQ(CPreferences::getDataArray(kDataArrayPref).getCount(), 0u);
	TNumericArray<UInt32> numbers = CPreferences::getUInt32Array(kUInt32ArrayPref);
	ASSERT_EQ(numbers.getCount(), 2u);
	EXPECT_EQ(numbers[1], 3u);
	EXPECT_EQ(gLogCounts.mWarnings, 7);

	// Reading again does not repeat the warnings.
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 11u);
	EXPECT_EQ(gLogCounts.mWarnings, 7);
	EXPECT_EQ(gLogCounts.mErrors, 0);
}

TEST_F(CPreferencesTest, UnreadableFileIsKeptAsideAndReplacedByTheNextWrite) {
	std::filesystem::create_directories(sConfigFolder());
	sWriteFile(sStoreFile(), "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 11u);
	EXPECT_EQ(gLogCounts.mWarnings, 1);

	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(5)), 0u);
	EXPECT_EQ(sReadFile(sStoreFile() + ".unreadable"), "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 5u);
	EXPECT_EQ(gLogCounts.mErrors, 0);
}

TEST_F(CPreferencesTest, FailedSynchronisationIsReportedAndRetried) {
	// A file where the folder should be: no temporary file can be made.
	std::filesystem::create_directories(std::getenv("XDG_CONFIG_HOME"));
	sWriteFile(sConfigFolder(), "in the way");

	UInt64 error = CPreferences::set(kUInt32Pref, UInt32(8));
	EXPECT_NE(error, 0u);
	EXPECT_EQ(sGetErrorDomain(error), kPOSIXErrorDomain);
	EXPECT_GE(gLogCounts.mErrors, 2);
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 8u);

	CPreferences::beginBatch();
	EXPECT_EQ(CPreferences::set(kFloat64Pref, 1.0), 0u);
	EXPECT_NE(CPreferences::endBatch(), 0u);

	// Once the folder can be made, the next synchronisation writes everything
	// still pending.
	std::filesystem::remove(sConfigFolder());
	EXPECT_EQ(CPreferences::set(kStringPref, CString("later")), 0u);
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 8u);
	EXPECT_EQ(CPreferences::getFloat64(kFloat64Pref), 1.0);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("later"));
	std::filesystem::path folder(sConfigFolder());
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		EXPECT_EQ(entry.path().filename(), "Orvalis.plist") << "a temporary file was left behind";
}

// The store file's inode: a new one each time the file is rewritten (written
// beside it and renamed over it).
ino_t sStoreFileInode() {
	struct stat status {};
	return (::stat(sStoreFile().c_str(), &status) == 0) ? status.st_ino : 0;
}

// Every write used to rewrite the whole file, also of a value it held
// already: each program start rewrote it a dozen times and more.
TEST_F(CPreferencesTest, WritingAStoredValueAgainWritesNothing) {
	sWriteEveryKind();
	ino_t written = sStoreFileInode();
	ASSERT_NE(written, 0u);
	SPreferencesFileWriteCounter counter(sStoreFile());
	ASSERT_TRUE(counter.isWatching());

	sWriteEveryKind();
	EXPECT_EQ(CPreferences::set(kNullPref, CString("x")), 0u);
	// And once read back from the file, as the next start reads them.
	Platform::Preferences::resetForTesting();
	sWriteEveryKind();
	EXPECT_EQ(CPreferences::remove(SPref("neverStored")), 0u);
	EXPECT_EQ(sStoreFileInode(), written);
	EXPECT_EQ(counter.count(), 0);
	sCheckEveryKind(CString::mEmpty);
}

// Each write used to rewrite the whole file at once: a window moved, laid out
// or set up rewrote it once for each of its values.
TEST_F(CPreferencesTest, WritesMadeInOneTurnOfTheMainLoopAreWrittenOnceAfterIt) {
	EXPECT_EQ(CPreferences::set(kStringPref, CString("before")), 0u);
	SPreferencesFileWriteCounter counter(sStoreFile());
	ASSERT_TRUE(counter.isWatching());

	bool turnDone = false;
	Platform::MainLoop::post([&turnDone] {
		EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(1)), 0u);
		EXPECT_EQ(CPreferences::set(kFloat32Pref, 2.5f), 0u);
		EXPECT_EQ(CPreferences::set(kStringPref, CString("during")), 0u);
		// Readable at once, on disk once the turn is over.
		EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 1u);
		EXPECT_EQ(sReadFile(sStoreFile()).find("during"), std::string::npos);
		turnDone = true;
	});
	bool written = Platform::MainLoop::runUntil(
	    [&] { return turnDone && (sReadFile(sStoreFile()).find("during") != std::string::npos); }, 120.0);
	ASSERT_TRUE(written) << "the writes of the turn did not reach the file";
	// The loop goes on a while: nothing more is written.
	Platform::MainLoop::runFor(0.2);
	EXPECT_EQ(counter.count(), 1);

	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 1u);
	EXPECT_EQ(CPreferences::getFloat32(kFloat32Pref), 2.5f);
	EXPECT_TRUE(CPreferences::getString(kStringPref) == CString("during"));
	EXPECT_EQ(gLogCounts.mErrors, 0);
}

TEST_F(CPreferencesTest, WritesOfATurnInsideAnOpenBatchWaitForItsEnd) {
	SPreferencesFileWriteCounter counter(sStoreFile());
	ASSERT_TRUE(counter.isWatching());
	bool turnDone = false;
	Platform::MainLoop::post([&turnDone] {
		CPreferences::beginBatch();
		EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(3)), 0u);
		turnDone = true;
	});
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return turnDone; }, 120.0));
	Platform::MainLoop::runFor(0.2);
	EXPECT_EQ(counter.count(), 0);
	EXPECT_EQ(CPreferences::endBatch(), 0u);
	EXPECT_EQ(counter.count(), 1);
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 3u);
}

// Run by AChangeMadeInATurnReachesTheFileWhenTheProcessEnds in a second
// process of this program: a change made in the last turn, then the loop ends
// and the process returns from main.
TEST_F(CPreferencesTest, DISABLED_ChangeInTheLastTurnSide) {
	ASSERT_NO_FATAL_FAILURE(sUseParentsPreferences());
	Platform::MainLoop::post([] {
		EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(77)), 0u);
		Platform::MainLoop::quit();
	});
	Platform::MainLoop::run();
}

TEST_F(CPreferencesTest, AChangeMadeInATurnReachesTheFileWhenTheProcessEnds) {
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(1)), 0u);
	std::string output;
	int status = sRunSide("DISABLED_ChangeInTheLastTurnSide", output);
	EXPECT_EQ(status, 0) << output;
	EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 77u);
}

TEST_F(CPreferencesTest, WritesLeftForAfterTheTurnCanBeWrittenAtOnce) {
	// What a process ending by a signal does before it ends.
	Platform::MainLoop::post([] {
		EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(5)), 0u);
		Platform::MainLoop::quit();
	});
	Platform::MainLoop::run();
	EXPECT_EQ(sReadFile(sStoreFile()).find("testUInt32"), std::string::npos);
	EXPECT_EQ(CPreferences::synchronizeQueuedWrites(), 0u);
	EXPECT_NE(sReadFile(sStoreFile()).find("testUInt32"), std::string::npos);
	// Nothing is left to write when the turn's own synchronisation runs.
	SPreferencesFileWriteCounter counter(sStoreFile());
	Platform::MainLoop::runFor(0.2);
	EXPECT_EQ(counter.count(), 0);
}

// A process ended by a signal while a batch was open lost the batch's
// writes: its handler wrote only the writes left for after the turn, and
// the batch's end, which would have written them, never came.
TEST_F(CPreferencesTest, TheWritesOfAnOpenBatchAreWrittenBeforeAProcessEndsOtherwise) {
	struct SCase {
		const char* mName;
		int mBatchDepth;
		// Whether the batch is opened inside a turn of the main loop.
		bool mInsideATurn;
	};
	const SCase cases[] = {
	    {"a batch", 1, false},
	    {"nested batches", 2, false},
	    {"a batch opened inside a turn", 1, true},
	};
	UInt32 value = 20;
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		value++;
		auto openBatch = [&testCase, value] {
			for (int depth = 0; depth < testCase.mBatchDepth; depth++)
				CPreferences::beginBatch();
			EXPECT_EQ(CPreferences::set(kUInt32Pref, value), 0u);
		};
		if (testCase.mInsideATurn) {
			bool turnDone = false;
			Platform::MainLoop::post([&] {
				openBatch();
				turnDone = true;
			});
			ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return turnDone; }, 120.0));
		} else {
			openBatch();
		}
		const std::string written = "<integer>" + std::to_string(value) + "</integer>";
		EXPECT_EQ(sReadFile(sStoreFile()).find(written), std::string::npos) << "the batch waits for its end";

		EXPECT_EQ(CPreferences::synchronizeQueuedWrites(), 0u);
		EXPECT_NE(sReadFile(sStoreFile()).find(written), std::string::npos);
		// The batch's end (if it comes after all) has nothing left to write.
		SPreferencesFileWriteCounter counter(sStoreFile());
		for (int depth = 0; depth < testCase.mBatchDepth; depth++)
			EXPECT_EQ(CPreferences::endBatch(), 0u);
		Platform::MainLoop::runFor(0.1);
		EXPECT_EQ(counter.count(), 0);
	}
	EXPECT_EQ(gLogCounts.mErrors, 0);
}

// Run by ASignalInsideAnOpenBatchStillWritesIt in a second process of this
// program: ended by SIGTERM as the window program ends, its handler run by a
// loop nested inside an open batch.
TEST_F(CPreferencesTest, DISABLED_SignalInsideAnOpenBatchSide) {
	ASSERT_NO_FATAL_FAILURE(sUseParentsPreferences());
	Platform::MainLoop::setTerminationHandler([](int signal) {
		(void)CPreferences::synchronizeQueuedWrites();
		Platform::MainLoop::endBySignal(signal);
	});
	Platform::MainLoop::post([] {
		CPreferences::beginBatch();
		EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(88)), 0u);
		// A dialog's loop inside the batch, when the signal comes.
		::kill(getpid(), SIGTERM);
		Platform::MainLoop::runFor(60.0);
		(void)CPreferences::endBatch();
	});
	Platform::MainLoop::runFor(60.0);
}

TEST_F(CPreferencesTest, ASignalInsideAnOpenBatchStillWritesIt) {
	EXPECT_EQ(CPreferences::set(kUInt32Pref, UInt32(1)), 0u);
	std::string output;
	int status = sRunSide("DISABLED_SignalInsideAnOpenBatchSide", output);
	// Ended by the signal, not by the end of its loops.
	EXPECT_EQ(status, -1) << output;
	Platform::Preferences::resetForTesting();
	EXPECT_EQ(CPreferences::getUInt32(kUInt32Pref), 88u);
}

} // namespace
} // namespace CPreferencesTests
