#include "CFileX.h"
#include "CFolderX.h"
#include "CImageX.h"

#include "SFifoWatchdog.h"
#include "SInPlaceRewrite.h"
#include "SLegacyFileTestSupport.h"
#include "SOpenSwap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileXTests {

namespace {

class CFileXTests : public SLegacyFileTest {
public:
	CURLX url(const std::string& name) const {
		return CURLX(CString(path(name).c_str()), false, CURLX::kPathStylePOSIX);
	}
	CFileX file(const std::string& name) const { return CFileX(url(name)); }
	bool exists(const std::string& name) const { return ::access(path(name).c_str(), F_OK) == 0; }
	std::string fileLine(const std::string& name) const { return "File: " + path(name); }
	std::string forFile(const std::string& what, const std::string& name) const {
		return what + " for file \"" + name + "\"";
	}
};

std::string sRead(CFileX& file, UInt64 count, UInt64* outError = nullptr) {
	std::string bytes(count, '\0');
	UInt64 error = file.readData(bytes.data(), count);
	if (outError != nullptr)
		*outError = error;
	return (error == 0) ? bytes : std::string("<error>");
}

} // namespace

// Every mode on real files: what opens, what can be read and written, the
// permission bits of created files, and what is left once the object is
// destroyed while still open.
TEST_F(CFileXTests, OpenModes) {
	struct SCase {
		const char* mName;
		UInt32 mMode;
		bool mExists; // the file holds "hello" before opening
		UInt64 mOpenError;
		const char* mWrite;   // nullptr: nothing written
		const char* mRead;    // read from the start after writing; nullptr: not read
		const char* mContent; // after destruction while open; nullptr: no file left
		bool mNoPermissions;  // created with permission bits 0000
	};
	static const SCase kCases[] = {
	    {"0 reads", 0, true, 0, nullptr, "hello", "hello", false},
	    {"0 on a missing file", 0, false, sMakePOSIXError(ENOENT), nullptr, nullptr, nullptr, false},
	    {"1 reads", 1, true, 0, nullptr, "hello", "hello", false},
	    {"1 on a missing file", 1, false, sMakePOSIXError(ENOENT), nullptr, nullptr, nullptr, false},
	    {"2 creates", 2, false, 0, "abc", "abc", "abc", true},
	    {"2 on an existing file", 2, true, sMakePOSIXError(EEXIST), nullptr, nullptr, "hello", false},
	    {"3 truncates and writes", 3, true, 0, "abc", nullptr, "abc", false},
	    {"3 creates", 3, false, 0, "abc", nullptr, "abc", false},
	    {"4 creates and is removed", 4, false, 0, "abc", "abc", nullptr, true},
	    {"4 on an existing file", 4, true, sMakePOSIXError(EEXIST), nullptr, nullptr, "hello", false},
	    {"5 is removed", 5, true, 0, "abc", nullptr, nullptr, false},
	    {"6 appends", 6, true, 0, "XY", "helloXY", "helloXY", false},
	    {"6 on a missing file", 6, false, sMakePOSIXError(ENOENT), nullptr, nullptr, nullptr, false},
	    {"7 appends", 7, true, 0, "XY", "helloXY", "helloXY", false},
	    {"7 creates", 7, false, 0, "XY", "XY", "XY", false},
	    {"9 as 0", 9, true, 0, nullptr, "hello", "hello", false},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		std::filesystem::remove(path("f"));
		if (c.mExists)
			sWriteFile(path("f"), "hello");
		clearEntries();

		CFileX* f = new CFileX(url("f"));
		ASSERT_EQ(f->open(c.mMode), c.mOpenError);
		if (c.mOpenError != 0) {
			// One entry without an instance line. It used to name neither the
			// file nor the reason ("Domain: 'Posx', Error: '    '").
			ASSERT_EQ(entries().size(), 1u);
			EXPECT_NE(entries()[0].find("when opening file \"f\", in open()"), std::string::npos) << entries()[0];
			EXPECT_NE(entries()[0].find(std::strerror(int(sGetErrorCode(c.mOpenError)))), std::string::npos)
			    << entries()[0];
			EXPECT_FALSE(f->isOpen());
		} else {
			EXPECT_TRUE(f->isOpen());
			if (c.mWrite != nullptr) {
				EXPECT_EQ(f->write(c.mWrite, std::strlen(c.mWrite)), 0u);
			}
			if (c.mRead != nullptr) {
				EXPECT_EQ(f->setPos(0, 0), 0u);
				EXPECT_EQ(sRead(*f, std::strlen(c.mRead)), c.mRead);
			}
			if (c.mNoPermissions) {
				struct stat status {};
				ASSERT_EQ(::stat(path("f").c_str(), &status), 0);
				EXPECT_EQ(status.st_mode & 07777, 0u);
			}
			EXPECT_TRUE(entries().empty()) << entries()[0];
		}
		delete f;
		if (c.mContent == nullptr) {
			EXPECT_FALSE(exists("f"));
		} else {
			EXPECT_EQ(sReadFile(path("f")), c.mContent);
		}
	}
}

TEST_F(CFileXTests, ClosedOutputOfModes4And5IsKept) {
	for (UInt32 mode : {4u, 5u}) {
		SCOPED_TRACE(mode);
		std::filesystem::remove(path("out"));
		{
			CFileX f = file("out");
			ASSERT_EQ(f.open(mode), 0u);
			EXPECT_EQ(f.write(CString("data")), 0u);
			EXPECT_EQ(f.close(), 0u);
		}
		EXPECT_TRUE(exists("out"));
	}
}

TEST_F(CFileXTests, ReopeningRewindsWithoutClosing) {
	sWriteFile(path("f"), "abcdef");
	for (UInt32 mode : {0u, 1u}) {
		SCOPED_TRACE(mode);
		CFileX f = file("f");
		ASSERT_EQ(f.open(mode), 0u);
		EXPECT_EQ(sRead(f, 3), "abc");
		EXPECT_EQ(f.open(mode), 0u);
		EXPECT_EQ(f.getPos(), 0u);
		EXPECT_EQ(sRead(f, 6), "abcdef");
	}
	// A copy never shares the open state.
	CFileX f = file("f");
	ASSERT_EQ(f.open(1), 0u);
	CFileX copy(f);
	EXPECT_FALSE(copy.isOpen());
}

// Reopening only rewinds: the file already open stays in use, even once its
// name is gone (a real reopen would fail), with the access it was opened with.
TEST_F(CFileXTests, ReopeningKeepsTheOpenFileAndItsAccess) {
	for (UInt32 mode : {0u, 1u}) {
		SCOPED_TRACE(mode);
		sWriteFile(path("f"), "abcdef");
		CFileX f = file("f");
		ASSERT_EQ(f.open(mode), 0u);
		EXPECT_EQ(sRead(f, 3), "abc");
		std::filesystem::remove(path("f"));
		EXPECT_EQ(f.open(mode), 0u);
		EXPECT_EQ(sRead(f, 6), "abcdef");
		EXPECT_EQ(f.close(), 0u);
	}
	// A reader asked to reopen as a writer is only rewound: nothing is cut.
	sWriteFile(path("g"), "keep");
	CFileX g = file("g");
	ASSERT_EQ(g.open(1), 0u);
	EXPECT_EQ(g.open(3), 0u);
	EXPECT_EQ(g.close(), 0u);
	EXPECT_EQ(sReadFile(path("g")), "keep");
	EXPECT_TRUE(entries().empty());
}

// The exclusive lock of modes 0 and 6 used to wait until granted, which hung
// the caller while another object held the file.
TEST_F(CFileXTests, ExclusiveOpensNeverWait) {
	sWriteFile(path("f"), "x");
	CFileX holder = file("f");
	ASSERT_EQ(holder.open(0), 0u);
	for (UInt32 mode : {0u, 6u, 8u}) {
		SCOPED_TRACE(mode);
		CFileX other = file("f");
		EXPECT_EQ(other.open(mode), sMakePOSIXError(EWOULDBLOCK));
		EXPECT_FALSE(other.isOpen());
	}
	// Unlocked modes still open.
	CFileX reader = file("f");
	EXPECT_EQ(reader.open(1), 0u);
	EXPECT_EQ(holder.close(), 0u);
	CFileX later = file("f");
	EXPECT_EQ(later.open(0), 0u);
}

// A descriptor read used to return success after a short read, leaving the
// rest of the caller's buffer unfilled; it now reads on and ends like a
// stream.
TEST_F(CFileXTests, ReadingPastTheEndGivesTheUnreportedEndOfFile) {
	sWriteFile(path("f"), "0123456789");
	for (UInt32 mode : {0u, 1u}) {
		SCOPED_TRACE(mode);
		clearEntries();
		CFileX f = file("f");
		ASSERT_EQ(f.open(mode), 0u);
		ASSERT_EQ(f.setPos(2, -4), 0u);
		UInt64 error = 0;
		sRead(f, 10, &error);
		EXPECT_EQ(error, kFileEndOfFileError);
		EXPECT_TRUE(entries().empty()) << entries()[0];

		// The CData form reports it.
		ASSERT_EQ(f.setPos(0, 8), 0u);
		CData data = f.readData(5, error);
		EXPECT_EQ(error, kFileEndOfFileError);
		EXPECT_EQ(data.getLength(), 0u);
		expectReport(kFileEndOfFileError, forFile("reading data", "f"), fileLine("f"));

		ASSERT_EQ(f.setPos(0, 1), 0u);
		data = f.readData(3, error);
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()), "123");
	}
}

// A descriptor may deliver fewer bytes than asked before the end, as a pipe
// does between two writes of its writer; such a read used to succeed with the
// rest of the buffer unfilled.
TEST_F(CFileXTests, DescriptorReadsAreComplete) {
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	std::thread writer([this] {
		int descriptor = ::open(path("pipe").c_str(), O_WRONLY);
		ASSERT_NE(descriptor, -1);
		EXPECT_EQ(::write(descriptor, "abc", 3), 3);
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		EXPECT_EQ(::write(descriptor, "def", 3), 3);
		::close(descriptor);
	});
	CFileX f = file("pipe");
	ASSERT_EQ(f.open(0), 0u);
	EXPECT_EQ(sRead(f, 6), "abcdef");
	UInt64 error = 0;
	sRead(f, 1, &error);
	EXPECT_EQ(error, kFileEndOfFileError);
	writer.join();
	EXPECT_TRUE(entries().empty());
}

// Files that are only ever regular ones (documents, archives) are opened for
// reading without waiting: a FIFO renamed over the file after its caller
// looked at it used to hold the opening thread until a writer came. Writing
// modes open as open does.
TEST_F(CFileXTests, OpeningARegularFileNeverWaitsAndRefusesAnythingElse) {
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	ASSERT_EQ(::mkdir(path("folder").c_str(), 0700), 0);
	sWriteFile(path("file"), "hello");
	struct SCase {
		const char* mName;
		const char* mItem;
		UInt32 mMode;
		UInt64 mOpenError;
		const char* mRead; // nullptr: not read
	};
	const SCase kCases[] = {
	    {"0 on a FIFO", "pipe", 0, kFileIsNotRegularError, nullptr},
	    {"1 on a FIFO", "pipe", 1, kFileIsNotRegularError, nullptr},
	    {"9 on a FIFO", "pipe", 9, kFileIsNotRegularError, nullptr},
	    {"0 on a folder", "folder", 0, kFileIsNotRegularError, nullptr},
	    {"1 on a folder", "folder", 1, kFileIsNotRegularError, nullptr},
	    {"0 on a missing file", "missing", 0, sMakePOSIXError(ENOENT), nullptr},
	    {"0 reads a file", "file", 0, 0, "hello"},
	    {"1 reads a file", "file", 1, 0, "hello"},
	    {"6 appends to a file", "file", 6, 0, nullptr},
	};
	SFifoWatchdog watchdog(path("pipe"), 60);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		clearEntries();
		CFileX f = file(testCase.mItem);
		EXPECT_EQ(f.openRegularFile(testCase.mMode), testCase.mOpenError);
		EXPECT_EQ(f.isOpen(), testCase.mOpenError == 0);
		if (testCase.mRead != nullptr) {
			EXPECT_EQ(sRead(f, 5), testCase.mRead);
		}
		if (testCase.mOpenError != 0) {
			ASSERT_EQ(entries().size(), 1u);
			EXPECT_NE(entries()[0].find("opening file \"" + std::string(testCase.mItem) + "\""), std::string::npos)
			    << entries()[0];
		}
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "an opening waited for a writer of the FIFO";
}

TEST_F(CFileXTests, ReadLine) {
	struct SCase {
		const char* mName;
		std::string mBytes;
		std::vector<std::string> mLines; // then the empty text with the end of file
	};
	const SCase kCases[] = {
	    {"CR LF runs count as one", "a\r\n\r\nb", {"a", "b"}},
	    {"LF CR and lone CR", "a\n\rb\rc\n", {"a", "b", "c"}},
	    {"leading line end gives an empty line", "\n\nx\n", {"", "x"}},
	    {"last line without an end", "one\ntwo", {"one", "two"}},
	    {"CR LF across the chunk end", std::string(1023, 'a') + "\r\nb", {std::string(1023, 'a'), "", "b"}},
	    {"line longer than a chunk", std::string(1500, 'x') + "\ny", {std::string(1500, 'x'), "y"}},
	    {"NUL ends the line text", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
	    // Decoding each chunk alone used to break such a character in two.
	    {"UTF-8 character across the chunk end",
	     std::string(1023, 'a') + "\xC3\xA9\n",
	     {std::string(1023, 'a') + "\xC3\xA9"}},
	    {"UTF-8", "d\xC3\xA9j\xC3\xA0\n\xE2\x82\xAC", {"d\xC3\xA9j\xC3\xA0", "\xE2\x82\xAC"}},
	    {"empty file", "", {}},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		sWriteFile(path("lines"), c.mBytes);
		CFileX f = file("lines");
		ASSERT_EQ(f.open(1), 0u);
		for (const std::string& expected : c.mLines) {
			UInt64 error = 1;
			EXPECT_EQ(sUTF8(f.readLine(error)), expected);
			EXPECT_EQ(error, 0u);
		}
		UInt64 error = 0;
		EXPECT_EQ(sUTF8(f.readLine(error)), "");
		EXPECT_EQ(error, kFileEndOfFileError);
	}
}

TEST_F(CFileXTests, Mapping) {
	std::string bytes;
	for (int i = 0; i < 10000; i++)
		bytes += char('a' + (i % 26));
	sWriteFile(path("f"), bytes);

	CFileX stream = file("f");
	ASSERT_EQ(stream.open(1), 0u);
	UInt64 error = 0;
	UInt64 length = 1;
	EXPECT_EQ(stream.map(0, 10, length, error), nullptr);
	EXPECT_EQ(error, kFileIsNotOpenError);
	EXPECT_EQ(length, 0u);
	expectReport(kFileIsNotOpenError, forFile("mapping data", "f"), fileLine("f"));
	ASSERT_EQ(stream.close(), 0u);

	CFileX f = file("f");
	ASSERT_EQ(f.open(0), 0u);
	struct SCase {
		UInt64 mOffset;
		UInt64 mLength;
		std::size_t mMapped; // bytes that may be read
	};
	static const SCase kCases[] = {
	    {0, 100, 100},
	    {0, 1000000, 10000},
	    // Not a multiple of the page size.
	    {5000, 200, 200},
	    {9990, 100, 10},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mOffset);
		const void* mapping = f.map(c.mOffset, c.mLength, length, error);
		ASSERT_NE(mapping, nullptr);
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(length, c.mMapped);
		EXPECT_EQ(std::string(static_cast<const char*>(mapping), c.mMapped), bytes.substr(c.mOffset, c.mMapped));
	}
	clearEntries();
	EXPECT_EQ(f.map(20000, 10, length, error), nullptr);
	EXPECT_EQ(error, sMakePOSIXError(EINVAL));
	EXPECT_EQ(length, 0u);
	expectReport(error, forFile("mapping data", "f"), fileLine("f"));
	EXPECT_EQ(f.close(), 0u);
}

// A mapped range used to be a memory map of the file: once another program
// cut the file short (cp over it, an editor or a sync client saving in place)
// the first read of the range past the file's new end stopped the program
// with SIGBUS. The range is now read into memory of the file object's own:
// it stays as read however the file is rewritten, until the next map or
// close; a file cut short at the map's own measure gives the bytes that were
// there, and says how many.
TEST_F(CFileXTests, AMappedRangeStaysAsReadWhenTheFileIsRewrittenInPlace) {
	std::string bytes;
	for (int i = 0; i < 5 * 4096; i++)
		bytes += char('a' + (i % 26));
	struct SCase {
		const char* mName;
		// At the map's measure of the file (its only one), else after the map.
		bool mAtTheMeasure;
		size_t mRewrittenLength;
		UInt64 mOffset;
		UInt64 mLength;
		size_t mMapped;
		UInt64 mError;
	};
	static const SCase kCases[] = {
	    {"cut short after the map", false, 100, 4096, 3 * 4096, 3 * 4096, 0},
	    {"emptied after the map", false, 0, 0, 5 * 4096, 5 * 4096, 0},
	    {"cut short at the measure", true, 6000, 4096, 3 * 4096, 6000 - 4096, 0},
	    {"cut short before the offset at the measure", true, 100, 4096, 3 * 4096, 0, sMakePOSIXError(EINVAL)},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		sWriteFile(path("rewritten"), bytes);
		// What cp writes over the file: the same file, truncated, with other
		// bytes.
		std::string rewritten(c.mRewrittenLength, '#');
		CFileX f = file("rewritten");
		UInt64 length = 0;
		UInt64 error = 0;
		const void* mapping = nullptr;
		if (c.mAtTheMeasure) {
			SInPlaceRewrite rewrite(path("rewritten"), rewritten, SInPlaceRewrite::EStep::kAfterAMeasure, 1);
			ASSERT_EQ(f.open(0), 0u);
			mapping = f.map(c.mOffset, c.mLength, length, error);
			EXPECT_EQ(rewrite.getRewriteCount(), 1);
		} else {
			ASSERT_EQ(f.open(0), 0u);
			mapping = f.map(c.mOffset, c.mLength, length, error);
			sWriteFile(path("rewritten"), rewritten);
		}
		EXPECT_EQ(error, c.mError);
		EXPECT_EQ(length, c.mMapped);
		if (c.mError != 0) {
			EXPECT_EQ(mapping, nullptr);
			clearEntries();
		} else {
			ASSERT_NE(mapping, nullptr);
			// What the file held when the range was read.
			const std::string& held = c.mAtTheMeasure ? rewritten : bytes;
			EXPECT_EQ(std::string(static_cast<const char*>(mapping), length), held.substr(c.mOffset, length));
		}
		EXPECT_EQ(f.close(), 0u);
	}
}

TEST_F(CFileXTests, SizeAndPositionOfStreams) {
	CFileX f = file("f");
	ASSERT_EQ(f.open(3), 0u);
	ASSERT_EQ(f.write(CString("0123456789")), 0u);
	// Bytes still in the stream's buffer are not counted.
	EXPECT_EQ(f.getSize(), 0u);
	EXPECT_EQ(f.getPos(), 10u);

	// Setting the size used to leave buffered bytes to be written after the
	// cut, undoing it; the stream is flushed first.
	ASSERT_EQ(f.setSize(4), 0u);
	EXPECT_EQ(f.getSize(), 4u);
	ASSERT_EQ(f.close(), 0u);
	EXPECT_EQ(sReadFile(path("f")), "0123");
	EXPECT_TRUE(entries().empty());
}

// The size of an open file used to be that of whatever its path named: a
// file renamed over it after the open gave its own size, and readers bounded
// by it read past the end of the open file or stopped short of it.
TEST_F(CFileXTests, AnOpenFileIsSizedThroughItsDescriptor) {
	struct SCase {
		const char* mName;
		UInt32 mMode;
		std::size_t mReplacementSize;
	};
	static const SCase kCases[] = {
	    {"descriptor, a larger file renamed over it", 0, 10000},
	    {"descriptor, a smaller file renamed over it", 0, 2},
	    {"stream, a larger file renamed over it", 1, 10000},
	    {"stream, a smaller file renamed over it", 1, 2},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		sWriteFile(path("f"), "hello\n");
		sWriteFile(path("other"), std::string(c.mReplacementSize, 'x'));
		CFileX f = file("f");
		ASSERT_EQ(f.openRegularFile(c.mMode), 0u);
		ASSERT_EQ(::rename(path("other").c_str(), path("f").c_str()), 0);
		EXPECT_EQ(f.getSize(), 6u);
		UInt64 error = 1;
		EXPECT_EQ(sUTF8(f.readLine(error)), "hello");
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(f.close(), 0u);
		// Closed, the size is the path's again.
		EXPECT_EQ(f.getSize(), c.mReplacementSize);
	}
	EXPECT_TRUE(entries().empty()) << entries()[0];
}

TEST_F(CFileXTests, SetSizeOfADescriptor) {
	sWriteFile(path("f"), "0123456789");
	CFileX f = file("f");
	ASSERT_EQ(f.open(6), 0u);
	ASSERT_EQ(f.setSize(3), 0u);
	ASSERT_EQ(f.write(CString("X")), 0u);
	ASSERT_EQ(f.close(), 0u);
	EXPECT_EQ(sReadFile(path("f")), "012X");
}

// close used to return 0 always, hiding bytes lost when the stream's buffer
// could not be written out.
TEST_F(CFileXTests, CloseReturnsTheFlushError) {
	CFileX full(CURLX(CString("/dev/full"), false, CURLX::kPathStylePOSIX));
	ASSERT_EQ(full.open(3), 0u);
	ASSERT_EQ(full.write(CString("lost bytes")), 0u);
	EXPECT_EQ(full.close(), sMakePOSIXError(ENOSPC));
	EXPECT_FALSE(full.isOpen());
	expectReport(sMakePOSIXError(ENOSPC), forFile("closing", "full"), "File: /dev/full");
}

// A write that the stream's buffer cannot hold fails at once on a full disk;
// its report used to read only "Unable to write", without the reason.
TEST_F(CFileXTests, AShortStreamWriteNamesTheSystemsReason) {
	CFileX full(CURLX(CString("/dev/full"), false, CURLX::kPathStylePOSIX));
	ASSERT_EQ(full.open(3), 0u);
	std::string bytes(1 << 20, 'x');
	EXPECT_EQ(full.write(bytes.data(), bytes.size()), kFileUnableToWriteError);
	ASSERT_EQ(entries().size(), 2u);
	EXPECT_NE(entries()[0].find("\"Unable to write: " + std::string(std::strerror(ENOSPC)) +
	                            " (errno 28)\" when "
	                            "writing data for file \"full\""),
	          std::string::npos)
	    << entries()[0];
	EXPECT_EQ(entries()[1], "M:     File: /dev/full");
	clearEntries();
	(void)full.close();
}

TEST_F(CFileXTests, AssigningToAnOpenFileChangesNothing) {
	sWriteFile(path("a"), "a");
	CFileX a = file("a");
	ASSERT_EQ(a.open(1), 0u);
	a = file("b");
	EXPECT_EQ(sUTF8(a.getPath()), path("a"));
	expectReport(kFileIsOpenError, forFile("copying file object", "a"), fileLine("a"));
	ASSERT_EQ(a.close(), 0u);
	a = file("b");
	EXPECT_EQ(sUTF8(a.getPath()), path("b"));
	EXPECT_TRUE(a == file("b"));
}

TEST_F(CFileXTests, Rename) {
	sWriteFile(path("old.wav"), "x");
	CFileX f = file("old.wav");
	EXPECT_EQ(f.rename(CString("new.wav")), 0u);
	EXPECT_EQ(sUTF8(f.getPath()), path("new.wav"));
	EXPECT_TRUE(f == file("new.wav"));
	EXPECT_TRUE(exists("new.wav"));
	EXPECT_FALSE(exists("old.wav"));

	// Units one by one, so that the NUL stays in the name.
	static const UInt16 kNameWithNul[] = {'a', 0, 'b'};
	struct SCase {
		const char* mName;
		CString mNewName;
		UInt64 mError;
	};
	const SCase kCases[] = {
	    {"a separator would move it", CString("../escaped.wav"), sMakePOSIXError(EINVAL)},
	    {"slash", CString("/"), sMakePOSIXError(EINVAL)},
	    {"empty", CString(""), sMakePOSIXError(EINVAL)},
	    {"dot", CString("."), sMakePOSIXError(EINVAL)},
	    {"dot dot", CString(".."), sMakePOSIXError(EINVAL)},
	    {"NUL", CString(kNameWithNul, 3, CString::kEncodingUnicode), sMakePOSIXError(EINVAL)},
	    {"missing file", CString("x"), sMakePOSIXError(ENOENT)},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		clearEntries();
		CFileX target = (c.mError == sMakePOSIXError(ENOENT)) ? file("missing") : file("new.wav");
		std::string before = sUTF8(target.getPath());
		EXPECT_EQ(target.rename(c.mNewName), c.mError);
		EXPECT_EQ(sUTF8(target.getPath()), before);
		expectReport(c.mError, forFile("renaming file", sUTF8(target.getName())), "File: " + before);
	}
	EXPECT_TRUE(exists("new.wav"));
}

// The parent of an item directly under the root is an empty URL, whose
// fallback is the relative text "unknown path": renaming such an item used to
// move it out of the root, into the current folder under that name.
TEST_F(CFileXTests, RenameDirectlyUnderTheRootMovesNothing) {
	const char* kPath = "/orvalis-no-such-item.wav";
	CFileX f(CURLX(CString(kPath), false, CURLX::kPathStylePOSIX));
	EXPECT_EQ(f.rename(CString("new.wav")), kURLNoURLError);
	EXPECT_EQ(sUTF8(f.getPath()), kPath);
	expectReport(kURLNoURLError, forFile("renaming file", "orvalis-no-such-item.wav"), std::string("File: ") + kPath);
}

// Each failing operation reports once, naming the step and the file, then
// writes the file's line.
TEST_F(CFileXTests, FailuresReportTheStepForTheFile) {
	struct SCase {
		const char* mName;
		std::function<UInt64(CFileXTests&)> mOperation;
		UInt64 mError;
		const char* mWhat;
	};
	const SCase kCases[] = {
	    {"read closed",
	     [](CFileXTests& t) {
		     char buffer[4];
		     CFileX f = t.file("missing");
		     return f.readData(buffer, 4);
	     },
	     kFileIsNotOpenError, "reading data"},
	    {"write closed",
	     [](CFileXTests& t) {
		     CFileX f = t.file("missing");
		     return f.write("ab", 2);
	     },
	     kFileIsNotOpenError, "writing data"},
	    {"set position closed",
	     [](CFileXTests& t) {
		     CFileX f = t.file("missing");
		     return f.setPos(0, 0);
	     },
	     kFileIsNotOpenError, "setting position"},
	    {"get position closed",
	     [](CFileXTests& t) {
		     EXPECT_EQ(t.file("missing").getPos(), 0u);
		     return kFileIsNotOpenError;
	     },
	     kFileIsNotOpenError, "getting position"},
	    {"set size closed",
	     [](CFileXTests& t) {
		     CFileX f = t.file("missing");
		     return f.setSize(0);
	     },
	     kFileIsNotOpenError, "setting size"},
	    {"size of a missing file",
	     [](CFileXTests& t) {
		     EXPECT_EQ(t.file("missing").getSize(), 0u);
		     return sMakePOSIXError(ENOENT);
	     },
	     sMakePOSIXError(ENOENT), "getting size"},
	    {"remove missing", [](CFileXTests& t) { return t.file("missing").remove(); }, sMakePOSIXError(ENOENT),
	     "removing file"},
	    {"lock missing", [](CFileXTests& t) { return t.file("missing").setLocked(true); }, sMakePOSIXError(ENOENT),
	     "getting flags when setting file locked"},
	    {"permissions of missing", [](CFileXTests& t) { return t.file("missing").setPermissions(0644); },
	     sMakePOSIXError(ENOENT), "setting permissions"},
	    {"creation date of missing",
	     [](CFileXTests& t) {
		     EXPECT_EQ(t.file("missing").getCreationDate(), CFileX::kUnknownDate);
		     return sMakeError(kPlatformErrorDomain, SInt32(ENOENT));
	     },
	     sMakeError(kPlatformErrorDomain, SInt32(ENOENT)), "getting creation date of file"},
	    {"modification date of missing",
	     [](CFileXTests& t) {
		     EXPECT_EQ(t.file("missing").getModificationDate(), CFileX::kUnknownDate);
		     return sMakeError(kPlatformErrorDomain, SInt32(ENOENT));
	     },
	     sMakeError(kPlatformErrorDomain, SInt32(ENOENT)), "getting modification date of file"},
	    {"copy from a missing source",
	     [](CFileXTests& t) {
		     CFileX f = t.file("other");
		     return f.copyFrom(t.file("missing"));
	     },
	     kFileDoesNotExistError, "checking source file"},
	    {"replace with a missing file",
	     [](CFileXTests& t) {
		     CFileX f = t.file("missing");
		     return f.replaceContentsWith(t.file("missing2"));
	     },
	     sMakeError(kPlatformErrorDomain, SInt32(ENOENT)), "replacing contents of file"},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		clearEntries();
		EXPECT_EQ(c.mOperation(*this), c.mError);
		expectReport(c.mError, forFile(c.mWhat, "missing"), fileLine("missing"));
	}
}

TEST_F(CFileXTests, ProtectedFilesHideTheirPath) {
	CFileX f(url("secret.wav"), true);
	EXPECT_EQ(sUTF8(f.getName()), "PROTECTED FILE");
	EXPECT_EQ(sUTF8(f.getNameWithoutExtension()), "PROTECTED FILE");
	EXPECT_EQ(sUTF8(f.getPath()), "File uses FSRef (PROTECTED FILE)");
	EXPECT_EQ(sUTF8(file("a.b.wav").getNameWithoutExtension()), "a.b");
}

TEST_F(CFileXTests, LockPermissionsVisibilityAndAliases) {
	sWriteFile(path("f"), "x");
	sWriteFile(path(".hidden"), "x");
	std::filesystem::create_symlink(path("f"), path("link"));
	CFileX f = file("f");
	ASSERT_EQ(f.setPermissions(0644), 0u);
	EXPECT_FALSE(f.isLocked());
	ASSERT_EQ(f.setLocked(true), 0u);
	EXPECT_TRUE(f.isLocked());
	EXPECT_EQ(f.getPermissions() & 07777, 0444u);
	EXPECT_TRUE(S_ISREG(f.getPermissions()));
	ASSERT_EQ(f.setLocked(false), 0u);
	EXPECT_EQ(f.getPermissions() & 07777, 0644u);
	EXPECT_EQ(file("missing").getPermissions(), 0u);
	EXPECT_FALSE(file("missing").isLocked());

	EXPECT_TRUE(f.isVisible());
	EXPECT_FALSE(file(".hidden").isVisible());
	EXPECT_FALSE(file("missing").isVisible());
	EXPECT_TRUE(file("link").isAlias());
	EXPECT_FALSE(f.isAlias());
	EXPECT_TRUE(entries().empty());
}

TEST_F(CFileXTests, CreationDate) {
	sWriteFile(path("f"), "x");
	Float64 date = file("f").getCreationDate();
	Float64 now = Float64(::time(nullptr)) - 978307200.0;
	// Some file systems keep no creation time: that is reported, not invented.
	if (date == CFileX::kUnknownDate)
		expectReport(sMakeError(kPlatformErrorDomain, SInt32(ENODATA)), forFile("getting creation date of file", "f"),
		             fileLine("f"));
	else
		EXPECT_NEAR(date, now, 60.0);
}

TEST_F(CFileXTests, ModificationDate) {
	sWriteFile(path("f"), "x");
	// 2021-01-01 00:00:00.5 UTC.
	struct timespec times[2] = {{1609459200, 500000000}, {1609459200, 500000000}};
	ASSERT_EQ(::utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
	EXPECT_DOUBLE_EQ(file("f").getModificationDate(), 1609459200.5 - 978307200.0);
}

// Comments used to be set by running a script built from the path and the
// comment; they are now the user.xdg.comment attribute, written directly.
TEST_F(CFileXTests, CommentsAreTheExtendedAttribute) {
	sWriteFile(path("f"), "x");
	CFileX f = file("f");
	EXPECT_EQ(sUTF8(f.getComment()), "");
	const char* kComment = "take \"2\"; rm -rf ~ \xE2\x80\x94 \\";
	ASSERT_EQ(f.setComment(CString(kComment)), 0u);
	EXPECT_EQ(sUTF8(f.getComment()), kComment);
	char buffer[100] = {};
	ssize_t length = ::getxattr(path("f").c_str(), "user.xdg.comment", buffer, sizeof(buffer));
	EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(length, 0))), kComment);

	EXPECT_EQ(file("missing").setComment(CString("c")), kParamError);
	EXPECT_TRUE(entries().empty());
}

// Copying used to remove the destination first, so a failed copy lost it, and
// a copy onto the source itself destroyed the source.
TEST_F(CFileXTests, CopyFrom) {
	sWriteFile(path("source"), "new contents");
	ASSERT_EQ(file("source").setComment(CString("the comment")), 0u);
	sWriteFile(path("destination"), "old");
	CFileX destination = file("destination");
	EXPECT_EQ(destination.copyFrom(file("source")), 0u);
	EXPECT_EQ(sReadFile(path("destination")), "new contents");
	EXPECT_EQ(sUTF8(destination.getComment()), "the comment");
	EXPECT_EQ(sReadFile(path("source")), "new contents");

	CFileX fresh = file("fresh");
	EXPECT_EQ(fresh.copyFrom(file("source")), 0u);
	EXPECT_EQ(sReadFile(path("fresh")), "new contents");
	EXPECT_TRUE(entries().empty());

	// A comment that is not UTF-8 (Latin-1 here) arrives as its bytes; it
	// used to arrive as the text that its failed decoding gave.
	const std::string latin1 = "caf\xe9";
	ASSERT_EQ(::setxattr(path("source").c_str(), "user.xdg.comment", latin1.data(), latin1.size(), 0), 0);
	EXPECT_EQ(file("latin1 copy").copyFrom(file("source")), 0u);
	char bytes[100] = {};
	ssize_t length = ::getxattr(path("latin1 copy").c_str(), "user.xdg.comment", bytes, sizeof(bytes));
	EXPECT_EQ(std::string(bytes, std::size_t(std::max<ssize_t>(length, 0))), latin1);

	CFileX self = file("source");
	UInt64 error = self.copyFrom(file("source"));
	EXPECT_EQ(error, sMakeError(kPlatformErrorDomain, SInt32(EINVAL)));
	expectReport(error, forFile("copying file", "source"), fileLine("source"));
	EXPECT_EQ(sReadFile(path("source")), "new contents");

	// Into a folder that does not exist: the destination is untouched.
	clearEntries();
	CFileX nowhere(CURLX(CString(path("none/x").c_str()), false, CURLX::kPathStylePOSIX));
	EXPECT_NE(nowhere.copyFrom(file("source")), 0u);
	EXPECT_EQ(entries().size(), 2u);
}

// A source replaced by a FIFO (or any other item that is not a regular
// file) used to hold the copy in open until a writer came. It is refused at
// once, the reason reported, and nothing is written.
TEST_F(CFileXTests, CopyFromAFifoIsRefusedWithoutWaiting) {
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	sWriteFile(path("destination"), "old");
	SFifoWatchdog watchdog(path("pipe"), 20);
	CFileX destination = file("destination");
	UInt64 error = destination.copyFrom(file("pipe"));
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the copy waited for a writer of the FIFO";
	EXPECT_EQ(error, kFileIsNotRegularError);
	expectReport(error, forFile("copying file", "destination"), fileLine("destination"));
	EXPECT_EQ(sReadFile(path("destination")), "old");
}

// The icon of a file whose name does not settle its type (a dragged row's
// picture) used to come from the desktop library, which looked at the path
// and then opened the file blocking to read its first bytes: a FIFO renamed
// over the file between the two held the caller until a writer came.
TEST_F(CFileXTests, AnIconNeverWaitsOnAFifoRenamedOverTheFileAtItsOpening) {
	static const char* const kNames[] = {"take", "take.ovcf"};
	for (const char* name : kNames) {
		SCOPED_TRACE(name);
		sWriteFile(path(name), "a take of unknown kind");
		std::string fifo = path(name) + ".fifo";
		ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
		SFifoWatchdog watchdog(path(name), 20);
		{
			SOpenSwap swap(path(name), fifo, SOpenSwap::EStep::kBeforeTheOpen);
			(void)file(name).getIcon();
		}
		watchdog.stop();
		EXPECT_FALSE(watchdog.hasFired()) << "the icon waited for a writer of the FIFO";
	}
}

TEST_F(CFileXTests, ReplaceContentsWith) {
	sWriteFile(path("document"), "old");
	sWriteFile(path("document.tempSave"), "new");
	CFileX document = file("document");
	EXPECT_EQ(document.replaceContentsWith(file("document.tempSave")), 0u);
	EXPECT_EQ(sReadFile(path("document")), "new");
	EXPECT_FALSE(exists("document.tempSave"));
}

TEST_F(CFileXTests, MoveFilesToTrash) {
	EXPECT_EQ(CFileX::moveFilesToTrash(TPtrArray<CFileX*>()), 0u);

	sWriteFile(path("trash me"), "x");
	TPtrArray<CFileX*> files(true);
	files.add(new CFileX(url("trash me")));
	files.add(new CFileX(url("missing")));
	TPtrArray<CFileX*> failures;
	UInt64 error = CFileX::moveFilesToTrash(files, &failures);
	EXPECT_EQ(sGetErrorDomain(error), kPlatformErrorDomain);
	EXPECT_FALSE(exists("trash me"));
	ASSERT_EQ(failures.getCount(), 1u);
	EXPECT_EQ(failures[0], files[1]);
	expectReport(error, forFile("moving file to trash", "missing"), fileLine("missing"));
}

TEST_F(CFileXTests, OpeningWithAMissingApplicationReportsForTheApplication) {
	TPtrArray<CFileX*> files(true);
	files.add(new CFileX(url("a.wav")));
	CFolderX application(CURLX(CString("org.orvalis.NoSuchApplication.desktop"), true, CURLX::kPathStylePOSIX));
	UInt64 error = CFileX::openFilesWithApp(files, application);
	EXPECT_EQ(error, sMakeError(kPlatformErrorDomain, SInt32(ENOENT)));
	expectReport(error, "opening files with app for folder \"org.orvalis.NoSuchApplication.desktop\"",
	             "Folder: org.orvalis.NoSuchApplication.desktop");
}

TEST_F(CFileXTests, FilesInFoldersAndTheTemporaryFile) {
	CFolderX folder(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX));
	CFileX f(folder, CString("x.aif"));
	EXPECT_EQ(sUTF8(f.getPath()), path("x.aif"));
	EXPECT_EQ(sUTF8(f.getURL().getString()).back(), 'f');
	EXPECT_TRUE(CFolderX(f) == folder);

	const CFileX& temporary = CFileX::getTemporaryFile();
	EXPECT_EQ(&temporary, &CFileX::getTemporaryFile());
	EXPECT_TRUE(CFolderX(temporary) == CFolderX::getTemporaryFolder());
	std::string name = sUTF8(temporary.getName());
	ASSERT_EQ(name.size(), 36u) << name;
	for (std::size_t i = 0; i < name.size(); i++) {
		SCOPED_TRACE(i);
		if ((i == 8) || (i == 13) || (i == 18) || (i == 23)) {
			EXPECT_EQ(name[i], '-');
		} else {
			EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(name[i])) && !std::isupper(name[i]));
		}
	}
	EXPECT_FALSE(temporary.exists());
}

// The fallback of a URL query on an empty URL is the relative path "unknown
// path": opening or copying onto it used to make a file of that name in the
// current folder.
TEST_F(CFileXTests, UnknownPathsAreNeverOpenedOrCopiedTo) {
	std::string working = path("working");
	sWriteFile(path("source"), "bytes");
	std::optional<SCurrentFolder> current(std::in_place, working);

	CURLX empty(CString("/a"), false, 3);
	CFileX unknown(empty.getFilesystemURLByAppendingPathComponent(CString("x"), false));
	CFileX unknownParent(empty.getFilesystemURLByDeletingLastPathComponent());
	for (CFileX* f : {&unknown, &unknownParent}) {
		for (UInt32 mode = 0; mode < 8; mode++) {
			SCOPED_TRACE(mode);
			EXPECT_EQ(f->open(mode), kURLNoURLError);
			EXPECT_FALSE(f->isOpen());
		}
		clearEntries();
		EXPECT_EQ(f->copyFrom(file("source")), kURLNoURLError);
		ASSERT_FALSE(entries().empty());
		EXPECT_NE(entries()[0].find("\"No URL\" when copying file"), std::string::npos) << entries()[0];
		EXPECT_EQ(file("copy").copyFrom(*f), kURLNoURLError);
		EXPECT_EQ(f->remove(), kURLNoURLError);
	}
	current.reset();
	EXPECT_TRUE(std::filesystem::is_empty(working));
	EXPECT_FALSE(std::filesystem::exists(path("copy")));
}

TEST_F(CFileXTests, SortByName) {
	TPtrArray<CFileX*> files(true);
	for (const char* name : {"b10.wav", "B2.wav", "a.wav"})
		files.add(new CFileX(url(name)));
	files.sort(CFileX::compareByName, static_cast<void*>(nullptr));
	std::vector<std::string> names;
	for (CFileX* f : files)
		names.push_back(sUTF8(f->getName()));
	// Localized and not numeric: case is a later difference than the letters
	// and digits, and "10" sorts before "2".
	EXPECT_EQ(names, (std::vector<std::string>{"a.wav", "b10.wav", "B2.wav"}));
}

TEST_F(CFileXTests, ErrorTextsAreRegistered) {
	struct SCase {
		UInt64 mError;
		const char* mText;
	};
	static const SCase kCases[] = {
	    {kFileDoesNotExistError, "File Does Not Exist"},
	    {kFileIsOpenError, "File Is Open"},
	    {kFileIsNotOpenError, "Is Not Open"},
	    {kFileIsNotFoundError, "Is Not Found"},
	    {kFileUnableToRevealError, "Unable to show in the file manager"},
	    {kFileUnableToReadError, "Unable to read"},
	    {kFileUnableToWriteError, "Unable to write"},
	    {kFolderDoesNotExistError, "Folder Does Not Exist"},
	    {kFolderAlreadyExistsError, "Folder Already Exists"},
	};
	for (const SCase& c : kCases)
		EXPECT_EQ(sUTF8(sGetErrorDescription(c.mError)), c.mText);
}
} // namespace CFileXTests
