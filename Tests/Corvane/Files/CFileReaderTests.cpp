#include "SFileTestSupport.h"

#include "CFileReader.h"
#include "SFifoWatchdog.h"
#include "SInPlaceRewrite.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileReaderTests {

namespace {

class CFileReaderTests : public CFileTestFolder {
public:
	// 0, 1, 2, ... 255, 0, 1, ...
	static std::string sPattern(std::size_t count) {
		std::string bytes(count, '\0');
		for (std::size_t i = 0; i < count; i++)
			bytes[i] = char(i & 0xFF);
		return bytes;
	}
};

struct SModeCase {
	const char* mName;
	bool mBuffered;
};
const SModeCase kModes[] = {{"buffered", true}, {"unbuffered", false}};

} // namespace

TEST_F(CFileReaderTests, ReadsPositionsAndReachesTheEndInEveryMode) {
	const std::string kContent = sPattern(1000);
	sWriteFile(path("f"), kContent);
	for (const SModeCase& mode : kModes) {
		SCOPED_TRACE(mode.mName);
		SErrorEntries::shared().clear();
		CFileReader reader(file("f"));
		ASSERT_EQ(reader.open(mode.mBuffered), 0u);

		std::string bytes(600, '\0');
		EXPECT_EQ(reader.readData(bytes.data(), 600), 0u);
		EXPECT_EQ(bytes, kContent.substr(0, 600));
		EXPECT_EQ(reader.getPos(), 600);

		EXPECT_EQ(reader.setPos(CFileReader::kPositionFromCurrent, -100), 0u);
		EXPECT_EQ(reader.getPos(), 500);
		EXPECT_EQ(reader.setPos(CFileReader::kPositionFromEnd, -10), 0u);
		EXPECT_EQ(reader.getPos(), 990);
		EXPECT_EQ(reader.setPos(77, 20), 0u); // any other mode is from the start
		EXPECT_EQ(reader.getPos(), 20);

		// The end before the count: end of data, unreported, and the bytes that
		// were there stay in the buffer. Unbuffered reads used to return 0 here.
		EXPECT_EQ(reader.setPos(CFileReader::kPositionFromBeginning, 900), 0u);
		bytes.assign(200, 'x');
		EXPECT_EQ(reader.readData(bytes.data(), 200), kFileEndOfDataError);
		EXPECT_EQ(bytes.substr(0, 100), kContent.substr(900));
		bytes.assign(1, 'x');
		EXPECT_EQ(reader.readData(bytes.data(), 1), kFileEndOfDataError);
		EXPECT_EQ(reader.readData(bytes.data(), 0), 0u);
		EXPECT_TRUE(errorEntries().empty());
		EXPECT_EQ(reader.close(), 0u);
	}
}

TEST_F(CFileReaderTests, NotOpenAndMissingFilesAreReported) {
	CFileReader reader(file("missing"));
	char byte = 0;
	const std::string kFileLine = "    File: " + path("missing");

	EXPECT_EQ(reader.readData(&byte, 1), kFileIsNotOpenError);
	expectReport(kFileIsNotOpenError, "reading data", kFileLine);
	SErrorEntries::shared().clear();
	EXPECT_EQ(reader.setPos(CFileReader::kPositionFromBeginning, 0), kFileIsNotOpenError);
	expectReport(kFileIsNotOpenError, "setting position", kFileLine);
	SErrorEntries::shared().clear();
	EXPECT_EQ(reader.getPos(), 0);
	expectReport(kFileIsNotOpenError, "getting position", kFileLine);

	SErrorEntries::shared().clear();
	EXPECT_EQ(reader.open(true), sMakePOSIXError(ENOENT));
	expectReport(sMakePOSIXError(ENOENT), "opening buffered", kFileLine);
	SErrorEntries::shared().clear();
	EXPECT_EQ(reader.open(false), sMakePOSIXError(ENOENT));
	EXPECT_EQ(errorEntries().size(), 2u);
	// A failed open leaves nothing open.
	SErrorEntries::shared().clear();
	EXPECT_EQ(reader.readData(&byte, 1), kFileIsNotOpenError);
}

TEST_F(CFileReaderTests, OpeningAgainRewindsAndTheOtherKindClosesTheFirst) {
	sWriteFile(path("f"), "abcdef");
	for (const SModeCase& mode : kModes) {
		SCOPED_TRACE(mode.mName);
		CFileReader reader(file("f"));
		ASSERT_EQ(reader.open(mode.mBuffered), 0u);
		char bytes[3] = {};
		ASSERT_EQ(reader.readData(bytes, 3), 0u);
		EXPECT_EQ(reader.open(mode.mBuffered), 0u);
		EXPECT_EQ(reader.getPos(), 0);
	}

	// Switching to buffered closes the locked descriptor, so another reader
	// can take the lock.
	CFileReader first(file("f"));
	ASSERT_EQ(first.open(false), 0u);
	ASSERT_EQ(first.open(true), 0u);
	CFileReader second(file("f"));
	EXPECT_EQ(second.open(false), 0u);
	UInt64 error = 1;
	CFileMemoryMap map = first.getFileMemoryMap(0, 6, error);
	EXPECT_EQ(error, kFileIsNotOpenError); // a stream cannot be mapped
	EXPECT_EQ(map.getBytes(), nullptr);
	EXPECT_EQ(map.getByteCount(), 0u);
}

// The exclusive lock used to wait without end for another holder; a second
// opener is now refused at once.
TEST_F(CFileReaderTests, ASecondExclusiveOpenIsRefusedPromptly) {
	sWriteFile(path("f"), "abc");
	CFileReader first(file("f"));
	ASSERT_EQ(first.open(false), 0u);

	CFileReader second(file("f"));
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(second.open(false), sMakePOSIXError(EWOULDBLOCK));
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
	expectReport(sMakePOSIXError(EWOULDBLOCK), "locking when opening unbuffered", "    File: " + path("f"));

	// A buffered reader takes no lock.
	CFileReader buffered(file("f"));
	EXPECT_EQ(buffered.open(true), 0u);

	EXPECT_EQ(first.close(), 0u);
	EXPECT_EQ(first.close(), 0u);
	EXPECT_EQ(second.open(false), 0u);
}

TEST_F(CFileReaderTests, CopiesShareTheOpenFileUntilOneOpensAgain) {
	sWriteFile(path("f"), "abcdef");
	CFileReader reader(file("f"));
	ASSERT_EQ(reader.open(false), 0u);
	CFileReader copy = reader;
	char byte = 0;
	ASSERT_EQ(copy.readData(&byte, 1), 0u);
	EXPECT_EQ(reader.getPos(), 1);

	// Opening detaches: the copy gets its own record with nothing open, and
	// the lock is still held by the original's descriptor.
	EXPECT_EQ(copy.open(false), sMakePOSIXError(EWOULDBLOCK));
	EXPECT_EQ(reader.getPos(), 1);
	EXPECT_EQ(copy.open(true), 0u);
	ASSERT_EQ(copy.readData(&byte, 1), 0u);
	EXPECT_EQ(byte, 'a');
}

// Files from outside are opened with openRegularFile: a FIFO put in a file's
// place after its caller looked at it used to hold the opening thread until a
// writer came. What is not a regular file is refused with the reason and the
// file named; a regular file reads as with open.
TEST_F(CFileReaderTests, OpeningARegularFileNeverWaitsAndRefusesAnythingElse) {
	sWriteFile(path("file"), "hello");
	ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
	ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
	struct SCase {
		const char* mName;
		std::string mPath;
		UInt64 mError;
	};
	const SCase kCases[] = {
	    {"file", path("file"), 0},
	    {"FIFO", path("pipe"), kFileIsNotRegularError},
	    {"folder", path("folder"), kFileIsNotRegularError},
	    {"device", "/dev/zero", kFileIsNotRegularError},
	    {"missing", path("missing"), sMakePOSIXError(ENOENT)},
	};
	SFifoWatchdog watchdog(path("pipe"), 20);
	for (const SModeCase& mode : kModes) {
		for (const SCase& testCase : kCases) {
			SCOPED_TRACE(std::string(mode.mName) + " " + testCase.mName);
			SErrorEntries::shared().clear();
			CFileReader reader(CFile(CFilesystemPath(CString(testCase.mPath.c_str()))));
			EXPECT_EQ(reader.openRegularFile(mode.mBuffered), testCase.mError);
			if (testCase.mError != 0) {
				expectReport(testCase.mError, mode.mBuffered ? "opening buffered" : "opening unbuffered",
				             "    File: " + testCase.mPath);
				continue;
			}
			std::string bytes(5, '\0');
			EXPECT_EQ(reader.readData(bytes.data(), 5), 0u);
			EXPECT_EQ(bytes, "hello");
		}
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the opening waited for a writer of the FIFO";
}

// Reads of a pipe come in pieces; the reader used to return after the first.
TEST_F(CFileReaderTests, UnbufferedReadsLoopOverShortTransfers) {
	ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
	std::thread writer([this] {
		FILE* stream = std::fopen(path("fifo").c_str(), "wb");
		if (stream == nullptr)
			return;
		std::fputs("first-", stream);
		std::fflush(stream);
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		std::fputs("second", stream);
		std::fclose(stream);
	});
	CFileReader reader(file("fifo"));
	UInt64 openError = reader.open(false);
	std::string bytes(12, '\0');
	UInt64 readError = (openError == 0) ? reader.readData(bytes.data(), 12) : openError;
	writer.join();
	ASSERT_EQ(openError, 0u);
	EXPECT_EQ(readError, 0u);
	EXPECT_EQ(bytes, "first-second");
}

TEST_F(CFileReaderTests, MapsARangeThatOutlivesTheReader) {
	const long kPage = sysconf(_SC_PAGESIZE);
	const std::string kContent = sPattern(std::size_t(kPage) + 100);
	sWriteFile(path("f"), kContent);

	UInt64 error = 1;
	std::optional<CFileMemoryMap> map;
	{
		CFileReader reader(file("f"));
		ASSERT_EQ(reader.open(false), 0u);
		CFileMemoryMap whole = reader.getFileMemoryMap(0, 1u << 30, error);
		EXPECT_EQ(error, 0u);
		ASSERT_EQ(whole.getByteCount(), kContent.size()); // clamped to the end
		EXPECT_EQ(std::memcmp(whole.getBytes(), kContent.data(), kContent.size()), 0);

		CFileMemoryMap tail = reader.getFileMemoryMap(UInt64(kPage), 50, error);
		EXPECT_EQ(error, 0u);
		ASSERT_EQ(tail.getByteCount(), 50u);
		EXPECT_EQ(std::memcmp(tail.getBytes(), kContent.data() + kPage, 50), 0);
		map.emplace(tail);
		EXPECT_EQ(reader.close(), 0u);
	}
	// Reader gone and closed: the bytes stay readable.
	EXPECT_EQ(std::memcmp(map->getBytes(), kContent.data() + kPage, 50), 0);
	// The mapping holds the locked file until it goes.
	map.reset();

	// Nothing to map at or past the end.
	CFileReader reader(file("f"));
	ASSERT_EQ(reader.open(false), 0u);
	SErrorEntries::shared().clear();
	CFileMemoryMap none = reader.getFileMemoryMap(UInt64(kPage) * 4, 10, error);
	EXPECT_EQ(error, sMakePOSIXError(EINVAL));
	EXPECT_EQ(none.getBytes(), nullptr);
	expectReport(sMakePOSIXError(EINVAL), "mapping data", "    File: " + path("f"));
}

// A map used to be a memory map of the file: once another program cut the
// file short (cp over it, an editor or a sync client saving in place) the
// first read of the map past the file's new end stopped the program with
// SIGBUS. A map now holds its bytes read into memory of its own, which stay
// as read however the file is rewritten; a file cut short at the map's own
// measure gives the bytes that were there, and the count says how many.
TEST_F(CFileReaderTests, AMapStaysAsReadWhenTheFileIsRewrittenInPlace) {
	const long kPage = sysconf(_SC_PAGESIZE);
	const std::string kContent = sPattern(std::size_t(kPage) * 5);
	struct SCase {
		const char* mName;
		// At the map's measure of the file (its only one), else after the map.
		bool mAtTheMeasure;
		std::size_t mRewrittenLength;
		UInt64 mOffset;
		UInt64 mByteCount;
		UInt64 mMapped;
		UInt64 mError;
	};
	const UInt64 kPageBytes = UInt64(kPage);
	const SCase kCases[] = {
	    {"cut short after the map", false, 100, kPageBytes, 3 * kPageBytes, 3 * kPageBytes, 0},
	    {"emptied after the map", false, 0, 0, 5 * kPageBytes, 5 * kPageBytes, 0},
	    {"cut short at the measure", true, std::size_t(kPage) + 500, kPageBytes, 3 * kPageBytes, 500, 0},
	    {"cut short before the offset at the measure", true, 100, kPageBytes, 3 * kPageBytes, 0,
	     sMakePOSIXError(EINVAL)},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		sWriteFile(path("rewritten"), kContent);
		// What cp writes over the file: the same file, truncated, with other
		// bytes.
		std::string rewritten(c.mRewrittenLength, '#');
		CFileReader reader(file("rewritten"));
		UInt64 error = 1;
		std::optional<CFileMemoryMap> map;
		if (c.mAtTheMeasure) {
			SInPlaceRewrite rewrite(path("rewritten"), rewritten, SInPlaceRewrite::EStep::kAfterAMeasure, 1);
			ASSERT_EQ(reader.open(false), 0u);
			map.emplace(reader.getFileMemoryMap(c.mOffset, c.mByteCount, error));
			EXPECT_EQ(rewrite.getRewriteCount(), 1);
		} else {
			ASSERT_EQ(reader.open(false), 0u);
			map.emplace(reader.getFileMemoryMap(c.mOffset, c.mByteCount, error));
			sWriteFile(path("rewritten"), rewritten);
		}
		EXPECT_EQ(error, c.mError);
		ASSERT_EQ(map->getByteCount(), c.mMapped);
		// What the file held when the range was read.
		const std::string& held = c.mAtTheMeasure ? rewritten : kContent;
		if (c.mError != 0)
			EXPECT_EQ(map->getBytes(), nullptr);
		else
			EXPECT_EQ(std::memcmp(map->getBytes(), held.data() + c.mOffset, std::size_t(c.mMapped)), 0);
		map.reset();
		EXPECT_EQ(reader.close(), 0u);
		SErrorEntries::shared().clear();
	}
}

TEST_F(CFileReaderTests, MapMadeFromAReaderAnOffsetAndACount) {
	const long kPage = sysconf(_SC_PAGESIZE);
	const std::string kContent = sPattern(std::size_t(kPage) + 100);
	sWriteFile(path("f"), kContent);

	CFileReader reader(file("f"));
	ASSERT_EQ(reader.open(false), 0u);
	std::optional<CFileMemoryMap> map;
	map.emplace(reader, UInt64(kPage), 1000);
	ASSERT_EQ(map->getByteCount(), 100u); // clamped to the end
	EXPECT_EQ(std::memcmp(map->getBytes(), kContent.data() + kPage, 100), 0);
	EXPECT_TRUE(errorEntries().empty());

	// Copies share the mapping.
	CFileMemoryMap copy = *map;
	map.reset();
	EXPECT_EQ(std::memcmp(copy.getBytes(), kContent.data() + kPage, 100), 0);

	// A reader open buffered has no descriptor to map: no bytes, and the
	// report of the mapping.
	CFileReader buffered(file("f"));
	ASSERT_EQ(buffered.open(true), 0u);
	CFileMemoryMap none(buffered, 0, 10);
	EXPECT_EQ(none.getBytes(), nullptr);
	EXPECT_EQ(none.getByteCount(), 0u);
	expectReport(kFileIsNotOpenError, "mapping data", "    File: " + path("f"));
}
} // namespace CFileReaderTests
