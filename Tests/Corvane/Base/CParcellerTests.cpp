/*
 * Checks the byte and text parcellers over in-memory sources. It covers what a read gives and
 * which error it reports when it runs past the end or the source fails, how copies of one
 * parceller share position and ownership of the source, and how lines are cut from text read in
 * chunks. STrackedDataSource raises a flag from its destructor, so a test can see when the last
 * parceller holding it lets go. The line cases form a table driven through one parameterized test,
 * with each instance named after its mName.
 */
#include "CByteParceller.h"
#include "CTextParceller.h"
#include "SMemoryDataSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CParcellerTests {

namespace {

// A distinct error for sources built to fail, so the tests can see it passed on unchanged rather
// than replaced by the end-of-data error.
constexpr UInt64 kSourceError = sMakeError(sFourCharCode("Test"), SInt32(7));

class STrackedDataSource : public SMemoryDataSource {
public:
	STrackedDataSource(std::string bytes, bool* deleted) : SMemoryDataSource(std::move(bytes)), mDeleted(deleted) {}
	// The flag must outlive the source; here it is a local bool declared outside the scope that
	// holds the parcellers.
	~STrackedDataSource() override { *mDeleted = true; }

private:
	bool* mDeleted;
};

} // namespace

// Asking for 5 of 3 bytes returns none of the 3, not a short read.
TEST(CByteParcellerTests, ReadingMoreThanTheSourceHoldsGivesTheEmptyDataAndTheSourceError) {
	CByteParceller parceller(new SMemoryDataSource("abc"));
	UInt64 error = 0;
	CData data = parceller.readData(5, error);
	EXPECT_EQ(error, kDataProviderReadBeyondEndError);
	EXPECT_EQ(data.getLength(), 0u);
}

TEST(CByteParcellerTests, ReadingTheRestAtTheEndAsksForNothing) {
	auto* source = new SMemoryDataSource("abc");
	CByteParceller parceller(source);
	UInt64 error = 0;
	EXPECT_EQ(parceller.readData(error), CData("abc", 3));
	EXPECT_EQ(error, 0u);
	EXPECT_EQ(parceller.readData(error).getLength(), 0u);
	EXPECT_EQ(error, 0u);
	// The count of 2 shows that each of the two calls reaches the source once, and the second
	// call, made at the end, still returns no error.
	EXPECT_EQ(source->mReadCount, 2u);

	// This source holds no bytes, yet the empty read reports its error instead of succeeding.
	CByteParceller failing(new SMemoryDataSource("", kSourceError));
	EXPECT_EQ(failing.readData(error).getLength(), 0u);
	EXPECT_EQ(error, kSourceError);
}

TEST(CByteParcellerTests, CopiesSharePositionAndTheLastDeletesTheSource) {
	bool deleted = false;
	{
		CByteParceller parceller(new STrackedDataSource("0123456789", &deleted));
		CByteParceller copy(parceller);
		EXPECT_EQ(copy.getSize(), 10u);
		// 10 bytes minus 4 puts the shared position at 6, so the copy reads "67" and leaves both
		// at 8; 8 - 9 would be -1, which is refused, and the later read of "89" shows the position
		// stayed at 8.
		EXPECT_EQ(parceller.setPos(CDataSource::kPositionFromEnd, 4), 0u);
		UInt64 error = 0;
		EXPECT_EQ(copy.readData(2, error), CData("67", 2));
		EXPECT_EQ(parceller.getPos(), 8u);
		EXPECT_EQ(parceller.setPos(CDataSource::kPositionFromCurrent, -9), kDataProviderSetPosBeforeStartError);
		char buffer[2];
		EXPECT_EQ(parceller.readBytes(buffer, 2), 0u);
		EXPECT_EQ(std::string(buffer, 2), "89");
		// Reassigning drops only this parceller's hold on the tracked source; the copy keeps it
		// alive until the scope ends.
		parceller = CByteParceller(new SMemoryDataSource("x"));
		EXPECT_FALSE(deleted);
	}
	EXPECT_TRUE(deleted);
}

namespace {

struct SReadLineCase {
	const char* mName;
	std::string mBytes;
	std::vector<std::string> mExpectedLines;
};

const SReadLineCase kReadLineCases[] = {
    {"MixedTerminators", "a\r\nb\n\nc", {"a", "b", "c"}},
    {"TrailingTerminator", "one\ntwo\r", {"one", "two"}},
    // A line of nothing but terminators is one empty line.
    {"OnlyTerminators", "\n\r\n", {""}},
    {"LongLineFromSeveralChunks", std::string(3000, 'x') + "\nz", {std::string(3000, 'x'), "z"}},
    // The run of terminators is split by the chunk boundary: the rest of
    // the run reads as an empty line.
    {"TerminatorRunSplitByChunk", std::string(1023, 'x') + "\r\nz", {std::string(1023, 'x'), "", "z"}},
    // A character of two bytes across the boundary decodes whole.
    {"CharacterSplitByChunk", std::string(1023, 'x') + "\xC3\xA9\n", {std::string(1023, 'x') + "\xC3\xA9"}},
    {"NulEndsTheChunksText", std::string("ab\0cd\nef", 8), {"ab", "ef"}},
};

class CTextParcellerTests : public testing::TestWithParam<SReadLineCase> {};

} // namespace

TEST_P(CTextParcellerTests, ReadsLinesThenEndOfData) {
	const SReadLineCase& testCase = GetParam();
	CTextParceller parceller(new SMemoryDataSource(testCase.mBytes));
	for (const std::string& expectedLine : testCase.mExpectedLines) {
		// Starting at 1 shows that readLine sets the error to 0 on success instead of leaving it
		// alone.
		UInt64 error = 1;
		EXPECT_EQ(parceller.readLine(error),
		          CString(expectedLine.c_str(), SInt32(expectedLine.size()), CString::kEncodingUTF8));
		EXPECT_EQ(error, 0u);
	}
	UInt64 error = 0;
	EXPECT_EQ(parceller.readLine(error), CString::mEmpty);
	EXPECT_EQ(error, kDataProviderReadBeyondEndError);
}

// gtest needs each generated name to be unique and made only of letters, digits and underscores,
// which every mName here is.
INSTANTIATE_TEST_SUITE_P(Cases, CTextParcellerTests, testing::ValuesIn(kReadLineCases),
                         [](const testing::TestParamInfo<SReadLineCase>& info) { return info.param.mName; });

// The source holds a whole line, but its error wins: no text is returned.
TEST(CTextParcellerFailureTests, ReadErrorGivesEmptyTextAndTheSourceError) {
	CTextParceller parceller(new SMemoryDataSource("abc\n", kSourceError));
	UInt64 error = 0;
	EXPECT_EQ(parceller.readLine(error), CString::mEmpty);
	EXPECT_EQ(error, kSourceError);
}
} // namespace CParcellerTests
