// The WAVE INFO family: its registration and names, and the "LIST"/"INFO"
// chunk written byte by byte and read back.
#include "CMetadataRegistry.h"
#include "CStringMetadataItem.h"
#include "CWAVEINFOStringMetadataItem.h"
#include "SWAVETestSupport.h"
#include "WAVEInfoMetadata.h"

#include <gtest/gtest.h>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace WAVEInfoMetadataTests {

namespace {

// Builds one INFO subchunk. It holds the id, a little-endian size that counts the text plus its
// terminating zero, then the text and that zero. Example: "Joe" has size 4 and takes 12 bytes,
// while "Name" has size 5 and takes 13 bytes plus a pad.
std::string sSubchunk(const std::string& id, const std::string& text) {
	std::string bytes = id + sLE(text.size() + 1, 4) + text + std::string(1, '\0');
	// An odd size gets one pad byte that the size field does not count, so the next subchunk
	// starts at an even offset.
	if (((text.size() + 1) % 2) != 0)
		bytes += '\0';
	return bytes;
}

// Wraps a body in a "LIST" header whose size counts only the body; callers put the "INFO" list
// type at the start of the body.
std::string sList(const std::string& body) {
	return "LIST" + sLE(body.size(), 4) + body;
}

// The family is registered in SetUp, which runs before each test body, so every test starts from a
// registry that holds this family alone.
class WAVEInfoMetadata : public testing::Test {
public:
	void SetUp() override { sRegisterWAVEInfoMetadataFamily(mRegistry); }

	CMetadataRegistry mRegistry;
};

TEST_F(WAVEInfoMetadata, FamilyHasItsTwentyFourTextItems) {
	CMetadataFamilyArray families = mRegistry.getFamilies(kMetadataFamilyKindTag, 0);
	ASSERT_EQ(families.getCount(), 1u);
	EXPECT_EQ(families.getAt(0)->mFamilyID, kWAVEInfoMetadataFamilyID);
	EXPECT_EQ(sWAVEUTF8(families.getAt(0)->mName), "WAVE Info");
	EXPECT_EQ(families.getAt(0)->mKindMask, UInt32(kMetadataFamilyKindTag));

	CMetadataItemArray items = mRegistry.getItemsOfFamily(kWAVEInfoMetadataFamilyID, 0, kMetadataItemNameKindPlain);
	// Each of the 24 items must be an editable string item whose qualified name is its plain name
	// followed by " (WAVE Info)".
	ASSERT_EQ(items.getCount(), 24u);
	for (const CMetadataItem* item : items) {
		// The item id is shown as four characters so that a failing expectation names its item.
		SCOPED_TRACE(sWAVEUTF8(CString(item->getID(), false, CString::kOSType)));
		EXPECT_EQ(item->getDataTypeID(), kMetadataDataTypeString);
		EXPECT_EQ(item->getFlags(), UInt32(kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable));
		EXPECT_EQ(item->getName(kMetadataItemNameKindQualified),
		          item->getName(kMetadataItemNameKindPlain) + CString(" (WAVE Info)"));
	}
	const CMetadataItem* artist = mRegistry.getItem(sFourCharCode("IART"));
	ASSERT_NE(artist, nullptr);
	EXPECT_EQ(sWAVEUTF8(artist->getName(kMetadataItemNameKindQualified)), "Artist (WAVE Info)");
	EXPECT_EQ(sWAVEUTF8(getWAVEInfoMetadataItemName(sFourCharCode("IDPI"), false)), "Dots Per Inch");
	// The track number was once not an item, so a WAVE file's track was lost
	// in every conversion.
	EXPECT_EQ(sWAVEUTF8(getWAVEInfoMetadataItemName(sFourCharCode("IPRT"), false)), "Track Number");
	// An id outside the family gives an empty name.
	EXPECT_EQ(sWAVEUTF8(getWAVEInfoMetadataItemName(sFourCharCode("IXYZ"), true)), "");
}

TEST_F(WAVEInfoMetadata, CloneIsAPlainStringItem) {
	CWAVEINFOStringMetadataItem item(sFourCharCode("ICOP"));
	// clone() hands over a new object, which the unique_ptr owns and deletes.
	std::unique_ptr<CMetadataItem> clone(item.clone());
	// The clone is a plain CStringMetadataItem rather than the WAVE subclass, yet it keeps the id,
	// both names and the flags checked below.
	EXPECT_EQ(dynamic_cast<CWAVEINFOStringMetadataItem*>(clone.get()), nullptr);
	ASSERT_NE(dynamic_cast<CStringMetadataItem*>(clone.get()), nullptr);
	EXPECT_EQ(clone->getID(), sFourCharCode("ICOP"));
	EXPECT_EQ(sWAVEUTF8(clone->getName(kMetadataItemNameKindPlain)), "Copyright");
	EXPECT_EQ(sWAVEUTF8(clone->getName(kMetadataItemNameKindQualified)), "Copyright (WAVE Info)");
	EXPECT_EQ(clone->getFlags(), item.getFlags());
}

TEST_F(WAVEInfoMetadata, WritesEachTextWithItsTerminatorAndPad) {
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("IART"), CString("Joe"));
	metadata.setString(sFourCharCode("INAM"), CString("Name"));
	metadata.setString(sFourCharCode("ICMT"), CString(""));
	// IXYZ is not a registered item and ICMT is empty; the size check below shows that neither one
	// is written.
	metadata.setString(sFourCharCode("IXYZ"), CString("not an item"));
	std::string chunk = sWAVEBytes(sMakeWAVEInfoListChunk(metadata, mRegistry));
	EXPECT_NE(chunk.find(std::string("IART\x04\x00\x00\x00Joe\x00", 12)), std::string::npos);
	EXPECT_NE(chunk.find(std::string("INAM\x05\x00\x00\x00Name\x00\x00", 14)), std::string::npos);
	// The expected 38 bytes are 12 for "LIST", its size and "INFO", 12 for IART and 14 for padded
	// INAM.
	EXPECT_EQ(chunk.size(), 12u + 12u + 14u);
	// The LIST size is the whole chunk less its 8-byte id and size: 38 - 8 = 30.
	EXPECT_EQ(chunk.substr(0, 12), "LIST" + sLE(chunk.size() - 8, 4) + "INFO");
}

TEST_F(WAVEInfoMetadata, EmptyChunkIsJustTheListType) {
	CMetadataObject metadata;
	// With no values the chunk is 12 bytes, and its size of 4 covers only "INFO".
	EXPECT_EQ(sWAVEBytes(sMakeWAVEInfoListChunk(metadata, mRegistry)), "LIST" + sLE(4, 4) + "INFO");
}

TEST_F(WAVEInfoMetadata, ReadingAndWritingAgainGivesTheSameBytes) {
	std::string chunk = sList("INFO" + sSubchunk("IART", "Joe") + sSubchunk("INAM", "Name"));
	CMetadataObject metadata;
	// substr(8) skips the "LIST" id and size, so the reader gets a body that starts with the
	// "INFO" type.
	sReadWAVEInfoListChunkBody(metadata, sWAVEData(chunk.substr(8)));
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("IART"))), "Joe");
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("INAM"))), "Name");

	// The registry's order decides the written order; compare as sets of
	// subchunks by reading both.
	std::string written = sWAVEBytes(sMakeWAVEInfoListChunk(metadata, mRegistry));
	// Equal lengths, with both subchunks found, leave no room for an extra or a duplicated
	// subchunk.
	EXPECT_EQ(written.size(), chunk.size());
	EXPECT_NE(written.find(sSubchunk("IART", "Joe")), std::string::npos);
	EXPECT_NE(written.find(sSubchunk("INAM", "Name")), std::string::npos);
}

TEST_F(WAVEInfoMetadata, UnknownSubchunksKeepTheWalkAligned) {
	// The reader has to step by each declared size plus pad. "odd" is size 4 with no pad, "Tool"
	// is size 5 plus a pad, and the empty ICMT is size 1 plus a pad. ISRC is built by hand with
	// size 5 and its own pad byte.
	std::string body = "INFO" + sSubchunk("IXYZ", "odd") + sSubchunk("ISFT", "Tool") + sSubchunk("ICMT", "") +
	                   // Not valid UTF-8: ISO Latin-1.
	                   "ISRC" + sLE(5, 4) + std::string("Caf\xe9\0", 5) + std::string(1, '\0');
	CMetadataObject metadata;
	sReadWAVEInfoListChunkBody(metadata, sWAVEData(body));
	// The unknown id is skipped by its size, and the subchunks after it are still read.
	EXPECT_FALSE(metadata.hasValue(sFourCharCode("IXYZ")));
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("ISFT"))), "Tool");
	// An empty text read from a file is kept as a value, although the writer leaves empty texts
	// out.
	EXPECT_TRUE(metadata.hasValue(sFourCharCode("ICMT")));
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("ICMT"))), "");
	// The byte 0xE9 is read as ISO Latin-1 and comes back as é.
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("ISRC"))), "Caf\u00e9");
}

TEST_F(WAVEInfoMetadata, SubchunkPastTheListEndsTheWalk) {
	// INAM declares 100 bytes but only 5 follow: the walk stops there, and the IART read before it
	// is kept.
	std::string body = "INFO" + sSubchunk("IART", "Joe") + "INAM" + sLE(100, 4) + "Short";
	CMetadataObject metadata;
	sReadWAVEInfoListChunkBody(metadata, sWAVEData(body));
	EXPECT_EQ(sWAVEUTF8(metadata.getString(sFourCharCode("IART"))), "Joe");
	EXPECT_FALSE(metadata.hasValue(sFourCharCode("INAM")));

	CMetadataObject empty;
	// Two bodies too short to hold a subchunk header: only "IN", and "INFO" followed by just 4
	// more bytes. Neither may add a value.
	sReadWAVEInfoListChunkBody(empty, sWAVEData("IN"));
	sReadWAVEInfoListChunkBody(empty, sWAVEData("INFO" + sLE(0, 4)));
	EXPECT_FALSE(empty.hasValue(sFourCharCode("IART")));
}

} // namespace
} // namespace WAVEInfoMetadataTests
