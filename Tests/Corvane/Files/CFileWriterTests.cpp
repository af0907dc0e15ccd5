#include "SFileTestSupport.h"

#include "CFileReader.h"
#include "CFileWriter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileWriterTests {

namespace {

class CFileWriterTests : public CFileTestFolder {};

// Writes through a writer and exits 0 when the first error of writing and
// closing is the expected one and the file holds exactly the bytes the limit
// let through. Runs in a child process, where the file size limit cannot
// disturb other tests.
void sWriteBeyondSizeLimit(const std::string& filePath, bool buffered, UInt64 expectedError) {
	struct rlimit limit = {1000, 1000};
	std::signal(SIGXFSZ, SIG_IGN);
	if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
		std::exit(2);
	CFileWriter writer(CFile(CFilesystemPath(CString(filePath.c_str()))));
	if (writer.open(false, buffered, false) != 0)
		std::exit(3);
	std::string bytes(3000, 'w');
	// A stream may keep what it could not write in its buffer: then the
	// failure shows when closing.
	UInt64 error = writer.write(bytes.data(), bytes.size());
	UInt64 closeError = writer.close();
	if (error == 0)
		error = closeError;
	if (error != expectedError) {
		std::fprintf(stderr, "error %llx\n", (unsigned long long)error);
		std::exit(4);
	}
	std::exit((sReadFile(filePath).size() == 1000) ? 0 : 5);
}

} // namespace

TEST_F(CFileWriterTests, WritesInEveryMode) {
	struct SCase {
		const char* mName;
		bool mAppend;
		bool mBuffered;
		const char* mBefore; // null: no file before
		const char* mAfter;
	};
	const SCase kCases[] = {
	    {"buffered, create", false, true, nullptr, "onetwo"},
	    {"buffered, truncate", false, true, "old content", "onetwo"},
	    {"buffered, append", true, true, "old-", "old-onetwo"},
	    {"buffered, append to new file", true, true, nullptr, "onetwo"},
	    {"unbuffered, create", false, false, nullptr, "onetwo"},
	    {"unbuffered, append", true, false, "old-", "old-onetwo"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		std::filesystem::remove(path("f"));
		if (c.mBefore != nullptr)
			sWriteFile(path("f"), c.mBefore);
		CFileWriter writer(file("f"));
		ASSERT_EQ(writer.open(c.mAppend, c.mBuffered, false), 0u);
		EXPECT_EQ(writer.write("one", 3), 0u);
		EXPECT_EQ(writer.write("two", 3), 0u);
		EXPECT_EQ(writer.write(nullptr, 0), 0u);
		EXPECT_EQ(writer.flush(), 0u);
		EXPECT_EQ(sReadFile(path("f")), c.mAfter); // on disk after the flush
		EXPECT_EQ(writer.close(), 0u);
		EXPECT_EQ(sReadFile(path("f")), c.mAfter);
		EXPECT_EQ(writer.close(), 0u);
	}
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CFileWriterTests, UnbufferedOpensNeedTheRightStartingPoint) {
	sWriteFile(path("exists"), "keep");
	CFileWriter create(file("exists"));
	EXPECT_EQ(create.open(false, false, false), sMakePOSIXError(EEXIST));
	expectReport(sMakePOSIXError(EEXIST), "opening unbuffered", "    File: " + path("exists"));
	EXPECT_EQ(sReadFile(path("exists")), "keep");

	SErrorEntries::shared().clear();
	CFileWriter append(file("missing"));
	EXPECT_EQ(append.open(true, false, false), sMakePOSIXError(ENOENT));
	EXPECT_EQ(errorEntries().size(), 2u);
	EXPECT_FALSE(std::filesystem::exists(path("missing")));

	SErrorEntries::shared().clear();
	EXPECT_EQ(append.write("x", 1), kFileIsNotOpenError);
	expectReport(kFileIsNotOpenError, "writing", "    File: " + path("missing"));
	SErrorEntries::shared().clear();
	EXPECT_EQ(append.flush(), kFileIsNotOpenError);
	expectReport(kFileIsNotOpenError, "flushing", "    File: " + path("missing"));
	SErrorEntries::shared().clear();
	EXPECT_EQ(append.setSize(0), kFileIsNotOpenError);
	expectReport(kFileIsNotOpenError, "setting size", "    File: " + path("missing"));
}

TEST_F(CFileWriterTests, AppendingTakesTheExclusiveLockWithoutWaiting) {
	sWriteFile(path("f"), "");
	CFileWriter first(file("f"));
	ASSERT_EQ(first.open(true, false, false), 0u);

	CFileWriter second(file("f"));
	auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(second.open(true, false, false), sMakePOSIXError(EWOULDBLOCK));
	CFileReader reader(file("f"));
	EXPECT_EQ(reader.open(false), sMakePOSIXError(EWOULDBLOCK));
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

	EXPECT_EQ(first.close(), 0u);
	EXPECT_EQ(second.open(true, false, false), 0u);
}

// An unfinished output must not remain.
TEST_F(CFileWriterTests, RemovesItsFileWhenDestroyedOpen) {
	struct SCase {
		const char* mName;
		bool mBuffered;
		bool mRemove;
		bool mClose;
		bool mRemains;
	};
	const SCase kCases[] = {
	    {"buffered, destroyed open", true, true, false, false},
	    {"unbuffered, destroyed open", false, true, false, false},
	    {"buffered, closed first", true, true, true, true},
	    {"unbuffered, closed first", false, true, true, true},
	    {"without the option", false, false, false, true},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		std::filesystem::remove(path("out"));
		{
			CFileWriter writer(file("out"));
			ASSERT_EQ(writer.open(false, c.mBuffered, c.mRemove), 0u);
			CFileWriter copy = writer; // the last copy decides
			EXPECT_EQ(copy.write("data", 4), 0u);
			if (c.mClose) {
				EXPECT_EQ(writer.close(), 0u);
			}
		}
		EXPECT_EQ(std::filesystem::exists(path("out")), c.mRemains);
		if (c.mRemains) {
			EXPECT_EQ(sReadFile(path("out")), "data");
		}
	}
	EXPECT_TRUE(errorEntries().empty());
}

// Truncating under a full stream buffer used to let the buffered bytes grow
// the file again afterwards.
TEST_F(CFileWriterTests, SettingTheSizeFlushesTheStreamFirst) {
	for (bool buffered : {true, false}) {
		SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
		std::filesystem::remove(path("f"));
		CFileWriter writer(file("f"));
		ASSERT_EQ(writer.open(false, buffered, false), 0u);
		ASSERT_EQ(writer.write(std::string(100, 'a').data(), 100), 0u);
		EXPECT_EQ(writer.setSize(10), 0u);
		EXPECT_EQ(writer.setPos(CFileWriter::kPositionFromEnd, 0), 0u);
		EXPECT_EQ(writer.getPos(), 10);
		ASSERT_EQ(writer.write("b", 1), 0u);
		EXPECT_EQ(writer.close(), 0u);
		EXPECT_EQ(sReadFile(path("f")), std::string(10, 'a') + "b");
	}
}

// Buffered bytes that cannot be written when closing used to be lost
// silently: close now returns the error.
TEST_F(CFileWriterTests, CloseReturnsTheErrorOfTheFinalFlush) {
	CFileWriter writer(CFile(CFilesystemPath(CString("/dev/full"))));
	ASSERT_EQ(writer.open(true, true, false), 0u);
	EXPECT_EQ(writer.write("x", 1), 0u); // still in the buffer
	EXPECT_EQ(writer.close(), sMakePOSIXError(ENOSPC));
	expectReport(sMakePOSIXError(ENOSPC), "closing", "    File: /dev/full");

	SErrorEntries::shared().clear();
	CFileWriter unbuffered(CFile(CFilesystemPath(CString("/dev/full"))));
	ASSERT_EQ(unbuffered.open(true, false, false), 0u);
	EXPECT_EQ(unbuffered.write("x", 1), sMakePOSIXError(ENOSPC));
	expectReport(sMakePOSIXError(ENOSPC), "writing", "    File: /dev/full");
	EXPECT_EQ(unbuffered.close(), 0u);
}

// A partial write used to count as success, losing the rest of the bytes.
TEST_F(CFileWriterTests, WritesThatStopShortAreErrors) {
	EXPECT_EXIT(sWriteBeyondSizeLimit(path("unbuffered"), false, sMakePOSIXError(EFBIG)), testing::ExitedWithCode(0),
	            "");
	EXPECT_EXIT(sWriteBeyondSizeLimit(path("buffered"), true, sMakePOSIXError(EFBIG)), testing::ExitedWithCode(0), "");
}
} // namespace CFileWriterTests
