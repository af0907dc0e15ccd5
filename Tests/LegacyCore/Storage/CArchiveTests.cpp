// The binary property list archive: the exact bytes of both writers, round
// trips judged by Python's plistlib, lazy reading through the views, and
// damaged or hostile documents.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CArchiveTestSupport.h"
#include "CDictionaryCFImplementation.h"
#include "CFile.h"
#include "CFileX.h"
#include "SFifoWatchdog.h"
#include "SInPlaceRewrite.h"
#include "SOpenSwap.h"
#include "SReadCounter.h"
#include "StorageTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CArchiveTests {

namespace {

// Trailer fields by their offset from the end of a file.
constexpr size_t kTrailerOffsetSizeFromEnd = 26;
constexpr size_t kTrailerReferenceSizeFromEnd = 25;
constexpr size_t kTrailerObjectCountFromEnd = 24;
constexpr size_t kTrailerTopObjectFromEnd = 16;
constexpr size_t kTrailerTableStartFromEnd = 8;

UInt64 sReadBigEndian(const std::string& bytes, size_t offset, size_t count) {
	UInt64 value = 0;
	for (size_t i = 0; i < count; i++)
		value = (value << 8) | UInt8(bytes[offset + i]);
	return value;
}

UInt64 sTrailerField(const std::string& bytes, size_t fromEnd, size_t count = 8) {
	return sReadBigEndian(bytes, bytes.size() - fromEnd, count);
}

// The bytes of the top object (up to count bytes).
std::string sTopObjectBytes(const std::string& bytes, size_t count) {
	UInt64 offsetSize = sTrailerField(bytes, kTrailerOffsetSizeFromEnd, 1);
	UInt64 top = sTrailerField(bytes, kTrailerTopObjectFromEnd);
	UInt64 tableStart = sTrailerField(bytes, kTrailerTableStartFromEnd);
	UInt64 offset = sReadBigEndian(bytes, tableStart + top * offsetSize, offsetSize);
	return bytes.substr(offset, count);
}

std::string sFilePath(const std::string& name) {
	return sTestTemporaryFolder() + "/" + name;
}

CFileX sFile(const std::string& name) {
	return CFileX(CURLX(CString(sFilePath(name).c_str()), false, CURLX::kPathStylePOSIX));
}

bool sFileExists(const std::string& name) {
	return access(sFilePath(name).c_str(), F_OK) == 0;
}

// The archive written into a buffer with the reference size.
std::string sWriteBuffer(UInt32 referenceSizeMinusOne, const std::function<void(CArchive&)>& fill,
                         UInt64* closeError = nullptr) {
	CData buffer;
	CArchive archive(buffer, 0, referenceSizeMinusOne);
	EXPECT_EQ(archive.openWriteArchive(), 0u);
	fill(archive);
	UInt64 error = archive.closeWriteArchive();
	if (closeError != nullptr)
		*closeError = error;
	else
		EXPECT_EQ(error, 0u);
	return sBytes(buffer);
}

const std::string kMagic = "bplist00";

// The Python check of a tree written by us: strict types, so that an integer
// written as a real (or the other way) is caught.
const std::string kStrictCompare = R"(
def same(a, b, path=""):
    if type(a) is not type(b):
        return "%s: %r is not %r" % (path, a, b)
    if isinstance(a, dict):
        if list(sorted(a)) != list(sorted(b)):
            return "%s: keys %r, expected %r" % (path, sorted(a), sorted(b))
        for k in a:
            r = same(a[k], b[k], path + "/" + k)
            if r: return r
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: length %d, expected %d" % (path, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            r = same(x, y, "%s[%d]" % (path, i))
            if r: return r
        return None
    return None if a == b else "%s: %r, expected %r" % (path, a, b)
)";

void sExpectPlistlibReads(const CData& data, bool withManyNumbers) {
	std::string output = sRunPlistlib(kStrictCompare +
	                                      "loaded = plistlib.loads(data)\n"
	                                      "problem = same(loaded, " +
	                                      sTestTreePython(withManyNumbers) +
	                                      ")\n"
	                                      "print(problem or 'same')\n",
	                                  data);
	EXPECT_EQ(output, "same\n");
}

CDictionaryX sMakeTestTree(bool withManyNumbers) {
	CArchiveDocument document;
	sFillTestTree(document, withManyNumbers);
	return *document.getRoot();
}

} // namespace

// MARK: The format's bytes

TEST(CArchiveTests, EmptyDictionaryIsThe42BytesThatPlistlibWrites) {
	CData data = CDictionaryX(UInt32(0)).getAsBinaryPropertyList(0);
	const std::string expected = kMagic + std::string("\xD0\x08", 2) + std::string(6, '\0') +
	                             std::string("\x01\x01", 2) + std::string(7, '\0') + "\x01" + std::string(8, '\0') +
	                             std::string(7, '\0') + "\x09";
	ASSERT_EQ(expected.size(), 42u);
	EXPECT_EQ(sBytes(data), expected);

	std::string plistlib = sRunPlistlib("sys.stdout.write(base64.b64encode(plistlib.dumps({}, "
	                                    "fmt=plistlib.FMT_BINARY)).decode())\n",
	                                    CData());
	EXPECT_EQ(sBytes(CData(CString(plistlib.c_str()))), expected);
}

TEST(CArchiveTests, EmptyArchiveWithReferenceSize3IsThe42BytesWith3) {
	std::string bytes = sWriteBuffer(2, [](CArchive&) {});
	std::string expected = sBytes(CDictionaryX(UInt32(0)).getAsBinaryPropertyList(0));
	expected[expected.size() - kTrailerReferenceSizeFromEnd] = 3;
	EXPECT_EQ(bytes, expected);
}

namespace {

struct SValueEncodingCase {
	const char* mName;
	std::function<void(CDictionaryX&)> mSet;
	std::string mExpected;
};

const std::vector<SValueEncodingCase>& sValueEncodingCases() {
	static const std::vector<SValueEncodingCase> sCases = {
	    {"ASCII15", [](CDictionaryX& d) { d.set("k", "abcdefghijklmno"); },
	     "\x5F\x10\x0F"
	     "abcdefghijklmno"},
	    {"ASCII14", [](CDictionaryX& d) { d.set("k", "abcdefghijklmn"); },
	     "\x5E"
	     "abcdefghijklmn"},
	    {"EAcute", [](CDictionaryX& d) { d.set("k", "\u00e9"); }, std::string("\x61\x00\xE9", 3)},
	    {"UInt8Max", [](CDictionaryX& d) { d.set("k", UInt8(255)); }, "\x10\xFF"},
	    {"Value256", [](CDictionaryX& d) { d.set("k", UInt16(256)); }, std::string("\x11\x01\x00", 3)},
	    {"Value65536", [](CDictionaryX& d) { d.set("k", UInt32(65536)); }, std::string("\x12\x00\x01\x00\x00", 5)},
	    {"Value2Pow40", [](CDictionaryX& d) { d.set("k", SInt64(1) << 40); },
	     std::string("\x13\x00\x00\x01\x00\x00\x00\x00\x00", 9)},
	    {"SInt8MinusOne", [](CDictionaryX& d) { d.set("k", SInt8(-1)); }, "\x13" + std::string(8, '\xFF')},
	    {"Float32", [](CDictionaryX& d) { d.set("k", Float32(1.5f)); }, std::string("\x22\x3F\xC0\x00\x00", 5)},
	    {"Float64", [](CDictionaryX& d) { d.set("k", Float64(1.5)); },
	     std::string("\x23\x3F\xF8\x00\x00\x00\x00\x00\x00", 9)},
	    {"True", [](CDictionaryX& d) { d.set("k", true); }, "\x09"},
	    {"False", [](CDictionaryX& d) { d.set("k", false); }, "\x08"},
	    {"Data", [](CDictionaryX& d) { d.set("k", CData("\x01\x02", 2)); }, "\x42\x01\x02"},
	};
	return sCases;
}

// Both writers put the key "k" (0x51 'k') at offset 8 and the value right
// after it.
constexpr size_t kValueOffset = 10;

} // namespace

TEST(CArchiveTests, ValuesAreEncodedAsTheFormatStatesByBothWriters) {
	for (const SValueEncodingCase& testCase : sValueEncodingCases()) {
		SCOPED_TRACE(testCase.mName);
		CDictionaryX dictionary(UInt32(0));
		testCase.mSet(dictionary);
		std::string whole = sBytes(dictionary.getAsBinaryPropertyList(0));
		EXPECT_EQ(whole.substr(8, 2), "\x51k");
		EXPECT_EQ(whole.substr(kValueOffset, testCase.mExpected.size()), testCase.mExpected);

		std::string streamed = sWriteBuffer(2, [&](CArchive& archive) { testCase.mSet(archive.getRootDictionary()); });
		EXPECT_EQ(streamed.substr(8, 2), "\x51k");
		EXPECT_EQ(streamed.substr(kValueOffset, testCase.mExpected.size()), testCase.mExpected);
	}
}

TEST(CArchiveTests, DictionaryOf15EntriesHasAnExtendedCount) {
	CDictionaryX dictionary(UInt32(0));
	for (SInt32 i = 0; i < 15; i++)
		dictionary.set(CString::format("key%d", int(i)), i);
	std::string whole = sBytes(dictionary.getAsBinaryPropertyList(0));
	EXPECT_EQ(sTopObjectBytes(whole, 3), "\xDF\x10\x0F");
	EXPECT_EQ(whole.size() - sTrailerField(whole, kTrailerTableStartFromEnd) - 32,
	          sTrailerField(whole, kTrailerObjectCountFromEnd) * sTrailerField(whole, kTrailerOffsetSizeFromEnd, 1));

	std::string streamed = sWriteBuffer(2, [&](CArchive& archive) {
		for (SInt32 i = 0; i < 15; i++)
			archive.getRootDictionary().set(CString::format("key%d", int(i)), i);
	});
	EXPECT_EQ(sTopObjectBytes(streamed, 3), "\xDF\x10\x0F");
	// 15 key references and 15 value references of 3 bytes follow, up to the
	// offset table.
	std::string rest = streamed.substr(0, sTrailerField(streamed, kTrailerTableStartFromEnd));
	EXPECT_EQ(rest.size() - rest.rfind("\xDF\x10\x0F"), 3u + 30u * 3u);
}

TEST(CArchiveTests, ShortOrForeignDataIsRefused) {
	struct SCase {
		const char* mName;
		std::string mBytes;
		UInt64 mError;
	};
	const SCase cases[] = {
	    {"Empty", "", CArchive::kUnknownFormatError},
	    {"SevenBytes", "bplist0", CArchive::kUnknownFormatError},
	    {"MagicAnd31Bytes", kMagic + std::string(31, '\0'), CArchive::kNotBigEnoughError},
	    {"WrongMagic", "bplist01" + std::string(40, '\0'), CArchive::kUnknownFormatError},
	    {"XMLPropertyList", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist/>", CArchive::kUnknownFormatError},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CData data = sData(testCase.mBytes);
		CArchive archive(data);
		EXPECT_EQ(archive.open(), testCase.mError);
		EXPECT_EQ(archive.getRootDictionary().getCount(), 0u);
	}
}

// A root changed before opening is a platform-backed dictionary (or a view
// of another archive); opening used to cast it to this archive's view
// without looking.
TEST(CArchiveTests, OpeningAfterTheRootWasReplacedFailsWithAnError) {
	CData data = sData(sWriteBuffer(2, [](CArchive& archive) { archive.getRootDictionary().set("k", "v"); }));
	CArchive other(data);
	ASSERT_EQ(other.open(), 0u);
	struct SCase {
		const char* mName;
		std::function<void(CDictionaryX&)> mChange;
	};
	const SCase cases[] = {
	    {"ChangedIntoAPlatformCopy", [](CDictionaryX& root) { root.set("x", SInt32(1)); }},
	    {"AssignedTheRootOfAnotherArchive", [&](CDictionaryX& root) { root = other.getRootDictionary(); }},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CArchive archive(data);
		testCase.mChange(archive.getRootDictionary());
		testing::internal::CaptureStdout();
		EXPECT_EQ(archive.open(), kParamError);
		std::string output = testing::internal::GetCapturedStdout();
		EXPECT_NE(output.find("when checking root dictionary"), std::string::npos) << output;
	}
	EXPECT_EQ(other.getRootDictionary().getString("k"), CString("v"));
}

TEST(CArchiveTests, AMissingFileGivesTheFilesOpenError) {
	CArchive archive(sFile("missing.plist"));
	UInt64 error = archive.open();
	EXPECT_NE(error, 0u);
	EXPECT_NE(sGetErrorDomain(error), CArchive::kErrorDomain);
	EXPECT_EQ(archive.getRootDictionary().getCount(), 0u);
}

// A session document renamed over by a FIFO after it was looked at used to
// hold the thread that opened its archive for good: the opening waited for a
// writer. What the path names is now opened without waiting and refused
// unless it is a regular file; a folder likewise.
TEST(CArchiveTests, AFIFOOrFolderInTheFilesPlaceIsRefusedWithoutWaitingForAWriter) {
	struct SCase {
		const char* mName;
		std::function<int(const std::string&)> mMake;
	};
	const SCase kCases[] = {
	    {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }},
	    {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700); }},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::string name = std::string("special-") + testCase.mName + ".ovcf";
		ASSERT_EQ(testCase.mMake(sFilePath(name)), 0);
		SFifoWatchdog watchdog(sFilePath(name), 60);
		UInt64 error = 0;
		{
			CArchive archive(sFile(name));
			error = archive.open();
		}
		watchdog.stop();
		EXPECT_FALSE(watchdog.hasFired()) << "the opening waited for a writer";
		EXPECT_EQ(error, kFileIsNotRegularError);
	}
}

// A session document renamed over by another file just after its opening
// used to be mapped from the open file but measured by its path: with a
// larger file in its place the trailer was read past the end of the mapping
// (the program stopped with SIGSEGV), with a smaller one from the middle of
// the document. Both now come from the open file.
TEST(CArchiveTests, ADocumentRenamedOverAfterItsOpeningIsReadFromTheOpenFile) {
	std::string document = sWriteBuffer(2, [](CArchive& archive) { archive.getRootDictionary().set("k", "v"); });
	struct SCase {
		const char* mName;
		size_t mReplacementSize;
	};
	static const SCase kCases[] = {
	    {"a larger file", size_t(1) << 20},
	    {"a smaller file", 48},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(sFilePath("swapped.ovcf"), document);
		sWriteFile(sFilePath("replacement"), std::string(testCase.mReplacementSize, '\xff'));
		CArchive archive(sFile("swapped.ovcf"));
		UInt64 error = 1;
		{
			SOpenSwap swap(sFilePath("swapped.ovcf"), sFilePath("replacement"), SOpenSwap::EStep::kAfterTheOpen);
			error = archive.open();
			EXPECT_TRUE(swap.hasSwapped());
		}
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(archive.getRootDictionary().getString("k"), CString("v"));
	}
}

// A document rewritten in place while it opened (cp over it, an editor or a
// sync client saving in place: the same file truncated, then written again)
// used to end the program with SIGBUS: the archive mapped the file, and the
// views read the map past the file's new end. At the open's own measure the
// archive then held a size the file no longer had and read past the map's
// end. The archive now reads the file into memory through its descriptor,
// again while the file changes under the read: what it gives is one whole
// version of the document (its marker and its whole payload agree), or a
// refusal, never a crash.
TEST(CArchiveTests, ADocumentRewrittenInPlaceWhileItOpensIsReadAsOneOfItsVersionsOrRefused) {
	// Each version of the document: a marker and a payload of its own size
	// filled with its own letter, so that bytes of two versions cannot pass
	// for one.
	struct SVersion {
		const char* mName;
		size_t mPayloadSize;
		char mFill;
	};
	static const SVersion kOriginal{"original", 65536, 'o'};
	static const SVersion kSmaller{"smaller", 100, 's'};
	static const SVersion kLarger{"larger", size_t(1) << 18, 'l'};
	auto document = [](const SVersion& version) {
		return sWriteBuffer(2, [&](CArchive& archive) {
			archive.getRootDictionary().set("version", version.mName);
			std::string payload(version.mPayloadSize, version.mFill);
			archive.getRootDictionary().set("payload", CData(payload.data(), UInt32(payload.size())));
		});
	};
	const std::string larger = document(kLarger);
	enum EOutcome : unsigned { kReadOriginal = 1, kReadReplacement = 2, kRefused = 4 };
	struct SCase {
		const char* mName;
		SInPlaceRewrite::EStep mStep;
		int mMeasure;
		// The replacement's bytes: a whole version, nothing (cp between its
		// truncation and its first write) or the first half of one (cp
		// between two writes).
		const SVersion* mReplacement;
		size_t mReplacementLength;
		unsigned mOutcomes;
	};
	using EStep = SInPlaceRewrite::EStep;
	constexpr size_t kWhole = size_t(-1);
	const SCase kCases[] = {
	    {"a smaller one after the opening", EStep::kAfterTheOpen, 0, &kSmaller, kWhole, kReadReplacement},
	    {"a larger one after the opening", EStep::kAfterTheOpen, 0, &kLarger, kWhole, kReadReplacement},
	    {"nothing after the opening", EStep::kAfterTheOpen, 0, &kLarger, 0, kRefused},
	    {"half a document after the opening", EStep::kAfterTheOpen, 0, &kLarger, larger.size() / 2, kRefused},
	    // The opening's own look at what it opened.
	    {"a smaller one after the first measure", EStep::kAfterAMeasure, 1, &kSmaller, kWhole, kReadReplacement},
	    {"a larger one after the first measure", EStep::kAfterAMeasure, 1, &kLarger, kWhole, kReadReplacement},
	    // The measures of the read: the reader holds a size that is no longer
	    // the file's.
	    {"a smaller one after the second measure", EStep::kAfterAMeasure, 2, &kSmaller, kWhole,
	     kReadOriginal | kReadReplacement},
	    {"a larger one after the second measure", EStep::kAfterAMeasure, 2, &kLarger, kWhole,
	     kReadOriginal | kReadReplacement},
	    {"nothing after the second measure", EStep::kAfterAMeasure, 2, &kLarger, 0, kReadOriginal | kRefused},
	    {"half a document after the second measure", EStep::kAfterAMeasure, 2, &kLarger, larger.size() / 2,
	     kReadOriginal | kRefused},
	    {"a smaller one after the third measure", EStep::kAfterAMeasure, 3, &kSmaller, kWhole,
	     kReadOriginal | kReadReplacement},
	    {"a larger one after the third measure", EStep::kAfterAMeasure, 3, &kLarger, kWhole,
	     kReadOriginal | kReadReplacement},
	    {"nothing after the third measure", EStep::kAfterAMeasure, 3, &kLarger, 0, kReadOriginal | kRefused},
	    // A file that never stays the same while it is read.
	    {"a smaller one and back after every measure", EStep::kAfterEveryMeasure, 0, &kSmaller, kWhole,
	     kReadOriginal | kReadReplacement | kRefused},
	    {"a larger one and back after every measure", EStep::kAfterEveryMeasure, 0, &kLarger, kWhole,
	     kReadOriginal | kReadReplacement | kRefused},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(sFilePath("rewritten.ovcf"), document(kOriginal));
		std::string replacement = document(*testCase.mReplacement).substr(0, testCase.mReplacementLength);
		CArchive archive(sFile("rewritten.ovcf"));
		UInt64 error = 0;
		{
			SInPlaceRewrite rewrite(sFilePath("rewritten.ovcf"), replacement, testCase.mStep, testCase.mMeasure);
			error = archive.open();
			EXPECT_GE(rewrite.getRewriteCount(), 1) << "the file was not rewritten at that step";
		}
		CDictionaryX& root = archive.getRootDictionary();
		unsigned outcome = kRefused;
		if (error != 0)
			EXPECT_EQ(root.getCount(), 0u);
		else {
			CString version = root.getString("version");
			const SVersion* read = (version == CString(kOriginal.mName)) ? &kOriginal : testCase.mReplacement;
			EXPECT_EQ(version, CString(read->mName));
			EXPECT_EQ(sBytes(root.getData("payload")), std::string(read->mPayloadSize, read->mFill))
			    << "the payload is not the one of the version read";
			outcome = (read == &kOriginal) ? kReadOriginal : kReadReplacement;
		}
		EXPECT_NE(outcome & testCase.mOutcomes, 0u)
		    << "outcome " << outcome << " (1 the original, 2 the replacement, 4 refused: error " << std::hex << error
		    << std::dec << "), expected one of " << testCase.mOutcomes;
	}
}

// A large file named as a document used to be read whole before its magic
// was looked at, and copied once more: 3.9 GiB of something else held the
// thread for minutes and took twice its size in memory, and a file past what
// the bytes of an archive can hold was refused as a bad call. The magic is
// now read first, alone: a file without it is refused at once whatever its
// size, and one too large for memory is refused as such before any more of
// it is read. (The large files are sparse: they take no room on the disk.)
TEST(CArchiveTests, ADocumentIsRefusedByItsMagicOrItsSizeBeforeTheRestIsRead) {
	// The 8 bytes of the magic, and no more.
	constexpr std::uint64_t kMagicSize = 8;
	struct SCase {
		const char* mName;
		std::string mFirstBytes;
		// The file's size, past its first bytes by a hole of zeros.
		std::uint64_t mSize;
		UInt64 mError;
	};
	const SCase kCases[] = {
	    {"shorter than the magic", "bpl", 3, CArchive::kUnknownFormatError},
	    {"3.9 GiB of something else", "not an archive", (std::uint64_t(39) << 30) / 10,
	     CArchive::kUnknownFormatError},
	    {"the magic and more than memory for its bytes can be asked for", kMagic, std::uint64_t(5) << 30,
	     kMemFailedError},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(sFilePath("large.ovcf"), testCase.mFirstBytes);
		ASSERT_EQ(truncate(sFilePath("large.ovcf").c_str(), off_t(testCase.mSize)), 0);
		CArchive archive(sFile("large.ovcf"));
		SReadCounter counter(sFilePath("large.ovcf"));
		EXPECT_EQ(archive.open(), testCase.mError);
		EXPECT_EQ(archive.getRootDictionary().getCount(), 0u);
		ASSERT_GE(counter.getOpeningCount(), 1) << "the document was not opened by its path";
		EXPECT_LE(counter.getByteCount(), kMagicSize) << "more than the magic was read";
	}
	(void)unlink(sFilePath("large.ovcf").c_str());
}

namespace {

// Whether the program runs with AddressSanitizer, whose allocator stands in
// for the C library's.
bool sHasAddressSanitizer() {
	return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

// The options for a child of this program in which every allocation of more
// than megabytes fails instead of ending the program; with AddressSanitizer
// its own options at start do that, without it sLimitMemory in the child.
void sAskForFailingAllocations(std::uint64_t megabytes) {
	const char* options = getenv("ASAN_OPTIONS");
	std::string limited = (options != nullptr) ? std::string(options) + ":" : std::string();
	limited += "allocator_may_return_null=1:max_allocation_size_mb=" + std::to_string(megabytes);
	setenv("ASAN_OPTIONS", limited.c_str(), 1);
}

// Without AddressSanitizer: the address space this process holds now, and
// megabytes more.
void sLimitMemory(std::uint64_t megabytes) {
	if (sHasAddressSanitizer())
		return;
	std::uint64_t pages = 0;
	if (FILE* statm = fopen("/proc/self/statm", "r")) {
		if (fscanf(statm, "%" SCNu64, &pages) != 1)
			pages = 0;
		fclose(statm);
	}
	rlimit limit{};
	limit.rlim_cur = limit.rlim_max = rlim_t(pages * std::uint64_t(sysconf(_SC_PAGESIZE)) + (megabytes << 20));
	setrlimit(RLIMIT_AS, &limit);
}

} // namespace

// With less memory than a document's bytes took twice over (once as read,
// once copied into the archive), opening it ended the whole program with
// SIGABRT, and the unsaved work of every other session with it. Memory that
// cannot be had now refuses the document ('Core' 'MeMF'), and the program
// goes on. The document is opened in a child process that cannot have its
// bytes.
TEST(CArchiveTests, ADocumentWhoseBytesMemoryCannotHoldIsRefusedAndTheProgramGoesOn) {
	constexpr std::uint64_t kAllowedMegabytes = 16;
	sWriteFile(sFilePath("larger-than-memory.ovcf"), kMagic);
	ASSERT_EQ(truncate(sFilePath("larger-than-memory.ovcf").c_str(), off_t(4 * kAllowedMegabytes) << 20), 0);
	const char* options = getenv("ASAN_OPTIONS");
	std::string savedOptions = (options != nullptr) ? options : "";
	sAskForFailingAllocations(kAllowedMegabytes);
	EXPECT_EXIT(
	    {
		    sLimitMemory(kAllowedMegabytes);
		    UInt64 error = 0;
		    {
			    CArchive archive(sFile("larger-than-memory.ovcf"));
			    error = archive.open();
		    }
		    // Something small can still be had: the program goes on.
		    CData more(UInt32(4096));
		    fprintf(stderr, "opened with error %llx, then took %u bytes\n", (unsigned long long)error,
		            more.getLength());
		    std::filesystem::remove_all(sTestTemporaryFolder());
		    _Exit((error == kMemFailedError) ? 0 : 1);
	    },
	    testing::ExitedWithCode(0), "then took 4096 bytes");
	if (options != nullptr)
		setenv("ASAN_OPTIONS", savedOptions.c_str(), 1);
	else
		unsetenv("ASAN_OPTIONS");
	(void)unlink(sFilePath("larger-than-memory.ovcf").c_str());
}

// MARK: Round trips

// MARK: Round trips

TEST(CArchiveTests, StreamedTreesLoadInPlistlibAndReadBackThroughTheViews) {
	for (bool withManyNumbers : {false, true}) {
		SCOPED_TRACE(withManyNumbers ? "with many numbers" : "plain");
		CFileX file = sFile("streamed.plist");
		{
			CArchive archive(file, 0, 2);
			ASSERT_EQ(archive.openWriteArchive(), 0u);
			{
				CArchiveDocument document(archive);
				sFillTestTree(document, withManyNumbers);
			}
			ASSERT_EQ(archive.closeWriteArchive(), 0u);
		}
		std::string bytes = sReadFile(sFilePath("streamed.plist"));
		ASSERT_GT(bytes.size(), 42u);
		EXPECT_EQ(sTrailerField(bytes, kTrailerReferenceSizeFromEnd, 1), 3u);
		EXPECT_EQ(sTrailerField(bytes, kTrailerTopObjectFromEnd), sTrailerField(bytes, kTrailerObjectCountFromEnd) - 1);
		sExpectPlistlibReads(sData(bytes), withManyNumbers);

		CCheckCatcher catcher;
		CArchive reader(file);
		ASSERT_EQ(reader.open(), 0u);
		sExpectSameTree(sMakeTestTree(withManyNumbers), reader.getRootDictionary());
		EXPECT_EQ(catcher.getCheckCount(), 0);
	}
}

TEST(CArchiveTests, BinaryPropertyListsLoadInPlistlibAndReadBackThroughTheViews) {
	for (bool withManyNumbers : {false, true}) {
		SCOPED_TRACE(withManyNumbers ? "with many numbers" : "plain");
		CDictionaryX tree = sMakeTestTree(withManyNumbers);
		CData data = tree.getAsBinaryPropertyList(0);
		std::string bytes = sBytes(data);
		EXPECT_EQ(sTrailerField(bytes, kTrailerReferenceSizeFromEnd, 1), withManyNumbers ? 2u : 1u);
		sExpectPlistlibReads(data, withManyNumbers);

		CCheckCatcher catcher;
		CArchive reader(data);
		ASSERT_EQ(reader.open(), 0u);
		sExpectSameTree(tree, reader.getRootDictionary());
		EXPECT_EQ(catcher.getCheckCount(), 0);
	}
}

TEST(CArchiveTests, FilesWrittenByPlistlibReadBack) {
	for (bool withManyNumbers : {false, true}) {
		SCOPED_TRACE(withManyNumbers ? "reference size 2" : "reference size 1");
		std::string output =
		    sRunPlistlib("sys.stdout.write(base64.b64encode(plistlib.dumps(" + sTestTreePython(withManyNumbers) +
		                     ", fmt=plistlib.FMT_BINARY, sort_keys=False)).decode())\n",
		                 CData());
		CData data(CString(output.c_str()));
		std::string bytes = sBytes(data);
		ASSERT_GT(bytes.size(), 42u);
		// plistlib writes the root first and shares equal values.
		EXPECT_EQ(sTrailerField(bytes, kTrailerTopObjectFromEnd), 0u);
		EXPECT_EQ(sTrailerField(bytes, kTrailerReferenceSizeFromEnd, 1), withManyNumbers ? 2u : 1u);

		CArchive reader(data);
		ASSERT_EQ(reader.open(), 0u);
		sExpectSameTree(sMakeTestTree(withManyNumbers), reader.getRootDictionary());
	}
}

// MARK: Reading

TEST(CArchiveTests, ViewsAnswerByTheMarkersOfTheValues) {
	std::string output = sRunPlistlib(R"(
value = {
    "int": 7, "big": 2**32 + 5, "byte": 255, "minus": -1, "real": 2.5,
    "bools": [True, False], "strs": ["a", "b"], "when": datetime.datetime(2020, 1, 2),
    "t": True, "f": False,
    "twenty": {"z%02d" % (19 - i): i for i in range(20)},
}
sys.stdout.write(base64.b64encode(plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=False)).decode())
)",
	                                  CData());
	CData data(CString(output.c_str()));
	CArchive archive(data);
	ASSERT_EQ(archive.open(), 0u);
	const CDictionaryX& root = archive.getRootDictionary();

	EXPECT_EQ(root.getValueType("missing"), CDictionaryX::kValueTypeNone);
	EXPECT_EQ(root.getValueType("when"), CDictionaryX::kValueTypeNone);
	EXPECT_TRUE(root.getBool("missing", true));
	EXPECT_TRUE(root.getBool("t", false));
	EXPECT_FALSE(root.getBool("f", true));
	EXPECT_EQ(root.getFloat32("int", 9.0f), 0.0f);
	EXPECT_EQ(root.getFloat64("real"), 2.5);
	EXPECT_EQ(root.getSInt32("big"), 5);
	EXPECT_EQ(root.getUInt64("big"), (UInt64(1) << 32) + 5);
	UInt8 byteSize = 0;
	CNumber byte = root.getNumber("byte");
	EXPECT_FALSE(byte.getByteSizeAndIsFloat(byteSize));
	EXPECT_EQ(byte.getSInt64(), 255);
	EXPECT_EQ(root.getNumber("minus").getSInt64(), -1);
	EXPECT_EQ(root.getString("int", "default"), CString("default"));
	EXPECT_EQ(root.getArray("bools").getElementType(), UInt32(CArrayX::kElementTypeNone));
	EXPECT_EQ(root.getArray("strs").getElementType(), UInt32(CArrayX::kElementTypeString));
	EXPECT_EQ(root.getArray("missing").getCount(), 0u);
	EXPECT_EQ(root.getDictionary("missing").getCount(), 0u);

	TPtrArray<CString*> keys = root.getDictionary("twenty").getKeys();
	ASSERT_EQ(keys.getCount(), 20u);
	for (UInt32 i = 0; i < 20; i++)
		EXPECT_EQ(*keys[i], CString::format("z%02d", int(19 - i)));
	EXPECT_EQ(root.getDictionary("twenty").getSInt32("z00"), 19);

	CArrayX strings = root.getArray("strs");
	CCheckCatcher catcher;
	EXPECT_EQ(strings.getImplementation()->getStringAtIndex(2), CString());
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

TEST(CArchiveTests, ChangingAReadRootMakesAPlatformCopyAndLeavesTheFileAlone) {
	CDictionaryX tree(UInt32(0));
	tree.set("kept", SInt32(1));
	CData data = tree.getAsBinaryPropertyList(0);
	sWriteFile(sFilePath("read.plist"), sBytes(data));

	CArchive archive(sFile("read.plist"));
	ASSERT_EQ(archive.open(), 0u);
	CDictionaryX& root = archive.getRootDictionary();
	root.set("added", SInt32(2));
	EXPECT_EQ(root.getImplementation()->getKind(), CDictionaryCFImplementation::kKind);
	EXPECT_EQ(root.getSInt32("kept"), 1);
	EXPECT_EQ(root.getSInt32("added"), 2);
	EXPECT_EQ(sReadFile(sFilePath("read.plist")), sBytes(data));
}

// MARK: Writing

TEST(CArchiveTests, StreamingSharesTextsAndKeepsRepeatedKeys) {
	std::string same = sWriteBuffer(2, [](CArchive& archive) { archive.getRootDictionary().set("same", "same"); });
	EXPECT_EQ(sTrailerField(same, kTrailerObjectCountFromEnd), 2u);

	CData twice = sData(sWriteBuffer(2, [](CArchive& archive) {
		archive.getRootDictionary().set("k", SInt32(1));
		archive.getRootDictionary().set("k", SInt32(2));
	}));
	CArchive reader(twice);
	ASSERT_EQ(reader.open(), 0u);
	EXPECT_EQ(reader.getRootDictionary().getCount(), 2u);
	EXPECT_EQ(reader.getRootDictionary().getSInt32("k"), 1);
}

TEST(CArchiveTests, NewContainersAreWrittenOnceWhileFilled) {
	CData data = sData(sWriteBuffer(2, [](CArchive& archive) {
		CDictionaryX child = archive.newDictionary();
		child.set("a", SInt32(1));
		child.set("b", SInt32(2));
		archive.getRootDictionary().set("child", child);
	}));
	std::string bytes = sBytes(data);
	// "a", 1, "b", 2, "child", the child, the root.
	EXPECT_EQ(sTrailerField(bytes, kTrailerObjectCountFromEnd), 7u);
	CArchive reader(data);
	ASSERT_EQ(reader.open(), 0u);
	EXPECT_EQ(reader.getRootDictionary().getDictionary("child").getSInt32("b"), 2);
}

// Appending a platform-backed array (or a view of another archive) to an
// array of the archive being written used to stop at the internal check; it
// is written element by element, as setting it into a dictionary does.
TEST(CArchiveTests, ArrayOfAnyKindAppendedToAnArchiveArrayIsWrittenElementByElement) {
	CArrayX strings;
	strings += CString("a");
	strings += CString("b\xC3\xA9");
	CArrayX numbers;
	numbers += CNumber(SInt32(7));
	CArrayX nested;
	nested += numbers;
	CData other = sData(sWriteBuffer(2, [&](CArchive& archive) { archive.getRootDictionary().set("s", strings); }));
	CArchive otherArchive(other);
	ASSERT_EQ(otherArchive.open(), 0u);

	CCheckCatcher catcher;
	CData data = sData(sWriteBuffer(2, [&](CArchive& archive) {
		CArrayX outer = archive.newArray();
		outer += strings;
		outer += nested;
		outer += CArrayX();
		outer += otherArchive.getRootDictionary().getArray("s");
		archive.getRootDictionary().set("outer", outer);
	}));
	EXPECT_EQ(catcher.getCheckCount(), 0);

	std::string output = sRunPlistlib(
	    "print(plistlib.loads(data) == {'outer': [['a', 'b\\u00e9'], [[7]], [], ['a', 'b\\u00e9']]})\n", data);
	EXPECT_EQ(output, "True\n");
	CArchive reader(data);
	ASSERT_EQ(reader.open(), 0u);
	CArrayX outer = reader.getRootDictionary().getArray("outer");
	ASSERT_EQ(outer.getCount(), 4u);
	EXPECT_EQ(outer.getElementType(), UInt32(CArrayX::kElementTypeArray));
	EXPECT_EQ(outer.getArrayAtIndex(0).getElementType(), UInt32(CArrayX::kElementTypeString));
	EXPECT_EQ(outer.getArrayAtIndex(1).getArrayAtIndex(0).getNumberAtIndex(0).getSInt32(), 7);
}

TEST(CArchiveTests, AnUnclosedFileArchiveLeavesNoFile) {
	{
		CArchive archive(sFile("unclosed.plist"), 0, 2);
		ASSERT_EQ(archive.openWriteArchive(), 0u);
		archive.getRootDictionary().set("k", "v");
		EXPECT_TRUE(sFileExists("unclosed.plist"));
	}
	EXPECT_FALSE(sFileExists("unclosed.plist"));
}

TEST(CArchiveTests, ReferenceSizesAboveFourBytesAreRefused) {
	CData buffer;
	CArchive archive(buffer, 0, 4);
	// Containers made and stored before the refused open write nothing.
	CArrayX inner = archive.newArray();
	CArrayX outer = archive.newArray();
	outer += inner;
	archive.getRootDictionary().set("outer", outer);
	EXPECT_EQ(archive.openWriteArchive(), kParamError);
	EXPECT_NE(archive.closeWriteArchive(), 0u);
	EXPECT_EQ(buffer.getLength(), 0u);
}

// Used to go wrong: a write that failed inside a setter was lost, and the
// archive closed as if complete.
TEST(CArchiveTests, AWriteErrorIsReturnedByCloseAndTheFileRemoved) {
	struct SCase {
		const char* mName;
		UInt32 mDataSize;
	};
	// A big value fails inside its setter; a small one stays in the stream's
	// buffer and fails when closing flushes it.
	const SCase cases[] = {{"InSetter", 256 * 1024}, {"WhenClosing", 100}};
	rlimit previous{};
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
	void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		UInt64 error = 0;
		{
			CArchive archive(sFile("full.plist"), 0, 2);
			ASSERT_EQ(archive.openWriteArchive(), 0u);
			rlimit limit = previous;
			limit.rlim_cur = 64;
			ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
			archive.getRootDictionary().set("big", CData(testCase.mDataSize));
			archive.getRootDictionary().set("after", "more");
			error = archive.closeWriteArchive();
			setrlimit(RLIMIT_FSIZE, &previous);
			EXPECT_FALSE(sFileExists("full.plist"));
		}
		EXPECT_NE(error, 0u);
		EXPECT_FALSE(sFileExists("full.plist"));
	}
	setrlimit(RLIMIT_FSIZE, &previous);
	std::signal(SIGXFSZ, previousHandler);
}

// Used to go wrong: references were cut to the reference size, so a large
// document silently referred to the wrong objects.
TEST(CArchiveTests, TooManyObjectsForTheReferenceSizeFailInsteadOfWrapping) {
	auto fill = [](CArchive& archive) {
		for (int i = 0; i < 200; i++)
			archive.getRootDictionary().set(CString::format("key%d", i), CString::format("value%d", i));
	};
	UInt64 error = 0;
	std::string small = sWriteBuffer(0, fill, &error);
	EXPECT_EQ(error, CArchive::kTooManyObjectsError);
	EXPECT_TRUE(small.empty());

	CData wide = sData(sWriteBuffer(1, fill));
	CArchive reader(wide);
	ASSERT_EQ(reader.open(), 0u);
	EXPECT_EQ(reader.getRootDictionary().getCount(), 200u);
	EXPECT_EQ(reader.getRootDictionary().getString("key199"), CString("value199"));
}

// MARK: getAsBinaryPropertyList

TEST(CArchiveTests, BinaryPropertyListOfAnotherFormatIsEmpty) {
	CDictionaryX dictionary(UInt32(0));
	dictionary.set("k", "v");
	EXPECT_EQ(dictionary.getAsBinaryPropertyList(1).getLength(), 0u);
}

TEST(CArchiveTests, BinaryPropertyListReferenceSizeFollowsTheObjectBound) {
	struct SCase {
		int mEntries;
		UInt64 mReferenceSize;
	};
	for (const SCase& testCase : {SCase{127, 1}, SCase{128, 2}}) {
		SCOPED_TRACE(testCase.mEntries);
		CDictionaryX dictionary(UInt32(0));
		for (int i = 0; i < testCase.mEntries; i++)
			dictionary.set(CString::format("k%d", i), SInt32(i));
		std::string bytes = sBytes(dictionary.getAsBinaryPropertyList(0));
		EXPECT_EQ(sTrailerField(bytes, kTrailerReferenceSizeFromEnd, 1), testCase.mReferenceSize);
		CData data = sData(bytes);
		CArchive archive(data);
		ASSERT_EQ(archive.open(), 0u);
		EXPECT_EQ(archive.getRootDictionary().getSInt32(CString::format("k%d", testCase.mEntries - 1)),
		          testCase.mEntries - 1);
	}
}

TEST(CArchiveTests, BinaryPropertyListSharesKeysButNotValues) {
	CDictionaryX child(UInt32(0));
	child.set("name", "v");
	CDictionaryX root(UInt32(0));
	root.set("name", "v");
	root.set("child", child);
	std::string bytes = sBytes(root.getAsBinaryPropertyList(0));
	// "name", "child", "v", "v" again, the child, the root.
	EXPECT_EQ(sTrailerField(bytes, kTrailerObjectCountFromEnd), 6u);
	// The parent's keys come before everything of its values.
	std::string keys = bytes.substr(8, 11);
	EXPECT_TRUE((keys == "\x54"
	                     "name\x55"
	                     "child") ||
	            (keys == "\x55"
	                     "child\x54"
	                     "name"))
	    << keys;
}

TEST(CArchiveTests, BinaryPropertyListAbove64KiBUsesThreeByteOffsets) {
	CDictionaryX dictionary(UInt32(0));
	dictionary.set("big", CData(UInt32(70000)));
	dictionary.set("after", "x");
	std::string bytes = sBytes(dictionary.getAsBinaryPropertyList(0));
	EXPECT_EQ(sTrailerField(bytes, kTrailerOffsetSizeFromEnd, 1), 3u);
	CData data = sData(bytes);
	CArchive archive(data);
	ASSERT_EQ(archive.open(), 0u);
	EXPECT_EQ(archive.getRootDictionary().getData("big").getLength(), 70000u);
	EXPECT_EQ(archive.getRootDictionary().getString("after"), CString("x"));
}

// MARK: Finding keys

// Keys are found through an index built once per view. It must answer as the
// search it replaces: a key of the same length that equals the asked one as
// texts do (canonically equivalent characters included), the first such
// entry of the dictionary.
TEST(CArchiveTests, KeysAreFoundByLengthAndTextEqualityFirstEntryFirst) {
	const CString precomposed("\xC3\xA9t\xC3\xA9");
	const CString decomposed("e\xCC\x81t\xC3\xA9");
	const CString kelvin("\xE2\x84\xAA");
	CData data = sData(sWriteBuffer(2, [&](CArchive& archive) {
		CDictionaryX& root = archive.getRootDictionary();
		root.set("k", SInt32(1));
		root.set("k", SInt32(2));
		root.set(precomposed, SInt32(3));
		root.set(decomposed, SInt32(4));
		root.set("K", SInt32(5));
	}));
	CArchive reader(data);
	ASSERT_EQ(reader.open(), 0u);
	const CDictionaryX& root = reader.getRootDictionary();
	EXPECT_EQ(root.getCount(), 5u);
	EXPECT_EQ(root.getSInt32("k"), 1);
	EXPECT_EQ(root.getSInt32(precomposed), 3);
	EXPECT_EQ(root.getSInt32(decomposed), 4);
	// The Kelvin sign decomposes to K, one unit each.
	EXPECT_EQ(root.getSInt32(kelvin), 5);
	EXPECT_FALSE(root.containsKey("missing"));
	EXPECT_FALSE(root.containsKey(""));
	EXPECT_EQ(root.getValueType("kk"), CDictionaryX::kValueTypeNone);
}

// A document of 4000 keys used to take 10 s to make writable and 25 s to write
// again: each key of the whole-dictionary operations was searched from the
// first entry. (The replay of the fuzz inputs fails an input that runs 10 s.)
TEST(CArchiveTests, AllKeysOfALargeDictionaryAreCopiedAndWrittenByTheirIndex) {
	std::string path =
	    std::string(std::getenv("ORVALIS_SOURCE_DIR")) + "/Fuzz/Regressions/Archive/archive-4000-keys.bplist";
	CData data = sData(sReadFile(path));
	ASSERT_EQ(data.getLength(), 56049u) << "regression input not found";
	CArchive reader(data);
	ASSERT_EQ(reader.open(), 0u);
	const CDictionaryX& root = reader.getRootDictionary();
	ASSERT_EQ(root.getCount(), 4000u);
	CDictionaryX copy(root);
	copy.makeWritable();
	EXPECT_EQ(copy.getCount(), 4000u);
	EXPECT_EQ(copy.getObjectCount(), root.getObjectCount());
	CData written = sData(sWriteBuffer(3, [&](CArchive& archive) { archive.getRootDictionary().addFrom(root); }));
	CArchive rereader(written);
	ASSERT_EQ(rereader.open(), 0u);
	sExpectSameTree(copy, rereader.getRootDictionary());
}

// Many entries of the offset table at one 64 KiB string were decoded once
// each (81 KB made 2.8 GB); strings at distinct offsets that overlap are
// bounded by four times the archive's size.
TEST(CArchiveTests, StringsAreDecodedOncePerOffsetAndBoundedByTheArchivesSize) {
	std::string path =
	    std::string(std::getenv("ORVALIS_SOURCE_DIR")) + "/Fuzz/Regressions/Archive/overlapping-string-objects.bplist";
	CData shared = sData(sReadFile(path));
	ASSERT_EQ(shared.getLength(), 81584u) << "regression input not found";
	CArchive sharedReader(shared);
	EXPECT_EQ(sharedReader.open(), 0u);

	// Object 0: {"s": object 1}; objects 1 to 1000 start 4 bytes apart in one
	// run of string headers, each an ASCII string of 4112 bytes.
	std::string bytes = kMagic + std::string("\xD1\x03\xE9\x00\x01", 5);
	for (int i = 0; i < 2040; i++)
		bytes += std::string("\x5F\x11\x10\x10", 4);
	UInt64 keyOffset = bytes.size();
	bytes += "\x51s";
	UInt64 tableStart = bytes.size();
	auto appendUInt = [&](UInt64 value, int size) {
		for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
			bytes.push_back(char((value >> shift) & 0xFF));
	};
	appendUInt(8, 2);
	for (int i = 0; i < 1000; i++)
		appendUInt(13 + 4 * i, 2);
	appendUInt(keyOffset, 2);
	bytes += std::string(6, '\0') + "\x02\x02";
	appendUInt(1002, 8);
	appendUInt(0, 8);
	appendUInt(tableStart, 8);
	CData overlapping = sData(bytes);
	CArchive overlappingReader(overlapping);
	EXPECT_EQ(overlappingReader.open(), CArchive::kUnknownFormatError);
}

// 4000 entries referring to one long text: views share it, but copying or
// writing the tree handled it once per entry (1.27 GB from 118 KB). Texts and
// data unfolded beyond 32 bytes per byte of the archive (64 MiB at least) are
// refused; a text shared by 1000 entries is far below that and opens.
TEST(CArchiveTests, SharedTextsAreBoundedByWhatTheyUnfoldTo) {
	std::string path = std::string(std::getenv("ORVALIS_SOURCE_DIR")) +
	                   "/Fuzz/Regressions/PlatformPropertyList/shared-string-references.bplist";
	CData shared = sData(sReadFile(path));
	ASSERT_EQ(shared.getLength(), 117596u) << "regression input not found";
	CArchive sharedReader(shared);
	EXPECT_EQ(sharedReader.open(), CArchive::kUnknownFormatError);

	CData modest = sData(sRunPlistlib("sys.stdout.buffer.write(plistlib.dumps({'k%d' % i: 'x' * 1000 for i in "
	                                  "range(1000)}, fmt=plistlib.FMT_BINARY))\n",
	                                  CData()));
	CArchive modestReader(modest);
	ASSERT_EQ(modestReader.open(), 0u);
	EXPECT_EQ(modestReader.getRootDictionary().getString("k999").getLength(), 1000u);
}
} // namespace CArchiveTests
