#include "SFileTestSupport.h"

#include "CFileDataSource.h"
#include "CFileReader.h"
#include "CMappedFileDataSource.h"
#include "SFifoWatchdog.h"
#include "SInPlaceRewrite.h"
#include "SOpenSwap.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CDataSourceTests {

namespace {

class CDataSourceTests : public CFileTestFolder {
public:
	void SetUp() override {
		CFileTestFolder::SetUp();
		for (int i = 0; i < 100; i++)
			mContent.push_back(char('A' + i % 26));
		sWriteFile(path("data"), mContent);
	}

	std::string read(CDataSource& source, UInt64 count, UInt64 expectedError = 0) {
		std::string bytes(count, '\0');
		EXPECT_EQ(source.readData(bytes.data(), count), expectedError);
		return bytes;
	}

	std::string mContent;
};

} // namespace

TEST_F(CDataSourceTests, BothSourcesReadAndPositionAlike) {
	// One at a time: each holds the file's exclusive lock while open.
	for (bool mapped : {false, true}) {
		SCOPED_TRACE(mapped ? "mapped" : "file");
		std::unique_ptr<CDataSource> source;
		if (mapped)
			source = std::make_unique<CMappedFileDataSource>(file("data"));
		else
			source = std::make_unique<CFileDataSource>(file("data"));
		EXPECT_EQ(source->getSize(), 100u);
		EXPECT_EQ(read(*source, 10), mContent.substr(0, 10));
		EXPECT_EQ(source->getPos(), 10u);

		// From the end, the offset counts back.
		EXPECT_EQ(source->setPos(CDataSource::kPositionFromEnd, 32), 0u);
		EXPECT_EQ(source->getPos(), 68u);
		EXPECT_EQ(read(*source, 32), mContent.substr(68));
		EXPECT_EQ(source->setPos(CDataSource::kPositionFromCurrent, -50), 0u);
		EXPECT_EQ(read(*source, 5), mContent.substr(50, 5));

		// Closed, then used again from the start.
		source->close();
		EXPECT_EQ(read(*source, 3), mContent.substr(0, 3));
	}
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CDataSourceTests, FileSourceReadsPastTheEndAsEndOfData) {
	CFileDataSource source(file("data"));
	ASSERT_EQ(source.setPos(CDataSource::kPositionFromBeginning, 90), 0u);
	EXPECT_EQ(read(source, 20, kFileEndOfDataError).substr(0, 10), mContent.substr(90));
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CDataSourceTests, MappedSourceBoundsEveryReadAndPosition) {
	CMappedFileDataSource source(file("data"));
	EXPECT_EQ(read(source, 100), mContent); // exactly up to the end
	EXPECT_EQ(read(source, 0), "");
	EXPECT_EQ(source.setPos(CDataSource::kPositionFromBeginning, 99), 0u);
	read(source, 2, kDataProviderReadBeyondEndError);
	EXPECT_EQ(source.getPos(), 99u);

	struct SCase {
		const char* mName;
		SInt32 mPosition;
		SInt64 mOffset;
		UInt64 mError;
		UInt64 mPositionAfter;
	};
	const SCase kCases[] = {
	    {"the end itself", CDataSource::kPositionFromBeginning, 100, kDataProviderSetPosAfterEndError, 99},
	    {"before the start", CDataSource::kPositionFromCurrent, -100, kDataProviderSetPosBeforeStartError, 99},
	    {"last byte from the end", CDataSource::kPositionFromEnd, 1, 0, 99},
	    {"zero from the end", CDataSource::kPositionFromEnd, 0, kDataProviderSetPosAfterEndError, 99},
	    {"too far back from the end", CDataSource::kPositionFromEnd, 101, kDataProviderSetPosBeforeStartError, 99},
	    {"start", 9, 0, 0, 0},
	    {"overflowing offset", CDataSource::kPositionFromEnd, INT64_MIN, kDataProviderSetPosAfterEndError, 0},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		EXPECT_EQ(source.setPos(c.mPosition, c.mOffset), c.mError);
		EXPECT_EQ(source.getPos(), c.mPositionAfter);
	}
	EXPECT_TRUE(errorEntries().empty());
}

// A file renamed over by another one just after a source opened it used to
// be measured by its path: the mapped source mapped no more than the other
// file held, and the file source gave the other file's size, so reading from
// the end missed the open file's last bytes.
TEST_F(CDataSourceTests, AFileRenamedOverAfterItsOpeningIsMeasuredFromTheOpenFile) {
	for (bool mapped : {false, true})
		for (std::size_t replacementSize : {std::size_t(300), std::size_t(10)}) {
			SCOPED_TRACE(std::string(mapped ? "mapped, " : "file, ") + std::to_string(replacementSize));
			sWriteFile(path("swapped"), mContent);
			sWriteFile(path("replacement"), std::string(replacementSize, '-'));
			std::unique_ptr<CDataSource> source;
			if (mapped)
				source = std::make_unique<CMappedFileDataSource>(file("swapped"));
			else
				source = std::make_unique<CFileDataSource>(file("swapped"));
			{
				SOpenSwap swap(path("swapped"), path("replacement"), SOpenSwap::EStep::kAfterTheOpen);
				EXPECT_EQ(read(*source, 10), mContent.substr(0, 10));
				EXPECT_TRUE(swap.hasSwapped());
			}
			EXPECT_EQ(source->getSize(), 100u);
			EXPECT_EQ(source->setPos(CDataSource::kPositionFromEnd, 20), 0u);
			EXPECT_EQ(read(*source, 20), mContent.substr(80));
		}
	EXPECT_TRUE(errorEntries().empty());
}

// The mapped source used to be a memory map of the file: once another
// program cut the file short (cp over it, an editor or a sync client saving
// in place), the next read past the file's new end stopped the program with
// SIGBUS. It now reads the file into memory of its own at its first use:
// what it gives is the file as it was then, however it is rewritten later;
// one cut short at the source's own measure of it gives what it held then.
TEST_F(CDataSourceTests, AMappedSourceGivesTheFileAsReadWhenItIsRewrittenInPlace) {
	const std::size_t kPage = std::size_t(sysconf(_SC_PAGESIZE));
	std::string content;
	for (std::size_t i = 0; i < 3 * kPage; i++)
		content.push_back(char('a' + i % 26));
	// What cp writes over the file: the same file, truncated, with other
	// bytes.
	const std::string kRewritten(10, '#');
	struct SCase {
		const char* mName;
		// At the source's measure of the file for its map (the third: the
		// opening's, the size's, the map's), else after its first read.
		bool mAtTheMeasure;
		std::string mGiven;
	};
	const SCase kCases[] = {
	    {"after the first read", false, content},
	    {"at the map's measure", true, kRewritten},
	};
	for (const SCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		sWriteFile(path("rewritten"), content);
		CMappedFileDataSource source(file("rewritten"));
		std::string given;
		if (c.mAtTheMeasure) {
			SInPlaceRewrite rewrite(path("rewritten"), kRewritten, SInPlaceRewrite::EStep::kAfterAMeasure, 3);
			given = read(source, 5);
			EXPECT_EQ(rewrite.getRewriteCount(), 1);
		} else {
			given = read(source, 5);
			sWriteFile(path("rewritten"), kRewritten);
		}
		ASSERT_EQ(source.getSize(), c.mGiven.size());
		given += read(source, c.mGiven.size() - 5);
		EXPECT_EQ(given, c.mGiven);
		source.close();
	}
	EXPECT_TRUE(errorEntries().empty());
}

TEST_F(CDataSourceTests, MissingFilesGiveErrorValues) {
	CFileDataSource fileSource(file("missing"));
	// A failed open answers as a reader that is not open.
	std::string byte(1, '\0');
	EXPECT_EQ(fileSource.readData(byte.data(), 1), kFileIsNotOpenError);

	CMappedFileDataSource mapped(file("missing"));
	EXPECT_EQ(mapped.getSize(), 0u);
	EXPECT_EQ(mapped.readData(byte.data(), 1), sMakePOSIXError(ENOENT));
	EXPECT_EQ(mapped.setPos(CDataSource::kPositionFromBeginning, 0), sMakePOSIXError(ENOENT));

	// An empty file cannot be mapped.
	sWriteFile(path("empty"), "");
	CMappedFileDataSource empty(file("empty"));
	EXPECT_EQ(empty.readData(byte.data(), 0), sMakePOSIXError(EINVAL));
}
// A FIFO in the file's place used to hold the first use of either source
// until a writer came; it is refused at once.
TEST_F(CDataSourceTests, AFifoInTheFilesPlaceIsRefusedWithoutWaiting) {
	ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
	SFifoWatchdog watchdog(path("pipe"), 20);
	std::string byte(1, '\0');
	CFileDataSource fileSource(file("pipe"));
	EXPECT_EQ(fileSource.readData(byte.data(), 1), kFileIsNotOpenError);
	CMappedFileDataSource mapped(file("pipe"));
	EXPECT_EQ(mapped.getSize(), 0u);
	EXPECT_EQ(mapped.readData(byte.data(), 1), kFileIsNotRegularError);
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "a source waited for a writer of the FIFO";
}
} // namespace CDataSourceTests
