// The FLAC comment family: its registration and names, how one Vorbis
// comment of a FLAC stream is taken apart, and which comments the family's
// values become.
#include "CFLACStringMetadataItem.h"
#include "CMetadataRegistry.h"
#include "CStringMetadataItem.h"
#include "FLACCommentMetadata.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace FLACCommentMetadataTests {

namespace {

// The code of four characters given at run time.
OSType sCode(const char* text) {
	return (OSType(UInt8(text[0])) << 24) | (OSType(UInt8(text[1])) << 16) | (OSType(UInt8(text[2])) << 8) |
	       OSType(UInt8(text[3]));
}

class FLACCommentMetadata : public testing::Test {
public:
	void SetUp() override { sRegisterFLACCommentMetadataFamily(mRegistry); }

	CMetadataRegistry mRegistry;
};

TEST_F(FLACCommentMetadata, FamilyHasItsTwentyOneTextItemsInTableOrder) {
	CMetadataFamilyArray families = mRegistry.getFamilies(kMetadataFamilyKindTag, 0);
	ASSERT_EQ(families.getCount(), 1u);
	EXPECT_EQ(families.getAt(0)->mFamilyID, sFourCharCode("FLAC"));
	EXPECT_EQ(sUTF8(families.getAt(0)->mName), "FLAC Comment");
	EXPECT_EQ(families.getAt(0)->mKindMask, UInt32(kMetadataFamilyKindTag));

	const char* const kExpectedIDs[] = {"FLAl", "FLAr", "FLCo", "FLCO", "FLCN", "FLCn", "FLCp",
	                                    "FLDa", "FLDe", "FLDi", "FLEn", "FLGe", "FLIS", "FLLi",
	                                    "FLLo", "FLOr", "FLPe", "FLTi", "FLTr", "FLVe", "FLYe"};
	// The registry keeps no order among a family's items; the table does.
	std::span<const SFLACCommentField> fields = sGetFLACCommentFields();
	ASSERT_EQ(fields.size(), std::size(kExpectedIDs));
	for (size_t i = 0; i < fields.size(); i++)
		EXPECT_EQ(fields[i].mItemID, sCode(kExpectedIDs[i])) << kExpectedIDs[i];
	CMetadataItemArray items = mRegistry.getItemsOfFamily(sFourCharCode("FLAC"), 0, kMetadataItemNameKindPlain);
	ASSERT_EQ(items.getCount(), 21u);
	for (const char* itemID : kExpectedIDs) {
		const CMetadataItem* item = mRegistry.getItem(sCode(itemID));
		SCOPED_TRACE(itemID);
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(mRegistry.getFamilyOfItem(item->getID())->mFamilyID, sFourCharCode("FLAC"));
		EXPECT_EQ(item->getDataTypeID(), kMetadataDataTypeString);
		EXPECT_EQ(item->getFlags(), UInt32(kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable));
		EXPECT_EQ(item->getName(kMetadataItemNameKindQualified),
		          item->getName(kMetadataItemNameKindPlain) + CString(" (FLAC Comment)"));
	}
	EXPECT_EQ(sUTF8(getFLACCommentMetadataItemName(sFourCharCode("FLTr"), false)), "Track Number");
	EXPECT_EQ(sUTF8(getFLACCommentMetadataItemName(sFourCharCode("FLDi"), false)), "Disc Number");
	EXPECT_EQ(sUTF8(getFLACCommentMetadataItemName(sFourCharCode("FLIS"), true)), "ISRC (FLAC Comment)");
	EXPECT_EQ(sUTF8(getFLACCommentMetadataItemName(sFourCharCode("FLxx"), false)), "");
	EXPECT_EQ(sUTF8(getFLACCommentMetadataItemName(sFourCharCode("FLxx"), true)), "");
}

TEST_F(FLACCommentMetadata, CloneIsAPlainStringItem) {
	CFLACStringMetadataItem item(sFourCharCode("FLGe"));
	std::unique_ptr<CMetadataItem> clone(item.clone());
	EXPECT_EQ(dynamic_cast<CFLACStringMetadataItem*>(clone.get()), nullptr);
	ASSERT_NE(dynamic_cast<CStringMetadataItem*>(clone.get()), nullptr);
	EXPECT_EQ(clone->getID(), sFourCharCode("FLGe"));
	EXPECT_EQ(sUTF8(clone->getName(kMetadataItemNameKindQualified)), "Genre (FLAC Comment)");
	EXPECT_EQ(clone->getFlags(), item.getFlags());
}

struct SCommentCase {
	const char* mName;
	std::string mComment;
	bool mTaken;
	const char* mItemID;
	const char* mFieldName;
	const char* mValue;
	// The number item a total belongs to.
	const char* mTotalOfItemID = "";
};

const SCommentCase kCommentCases[] = {
    {"UpperCaseName", "TITLE=Song", true, "FLTi", "TITLE", "Song"},
    {"LowerCaseName", "title=Song", true, "FLTi", "title", "Song"},
    {"MixedCaseName", "TrackNumber=3/12", true, "FLTr", "TrackNumber", "3/12"},
    // A value holding "=" used to be dropped: the comment was split at every
    // "=" and taken only when that gave two parts.
    {"ValueWithEqualsSign", "TITLE=a=b", true, "FLTi", "TITLE", "a=b"},
    {"ValueOfEqualsSignsOnly", "COMMENT===", true, "FLCo", "COMMENT", "=="},
    {"EmptyValue", "TITLE=", false, "", "", ""},
    {"ValueOfANulOnly", std::string("TITLE=\0x", 8), false, "", "", ""},
    {"NoEqualsSign", "TITLE", false, "", "", ""},
    {"EmptyComment", "", false, "", "", ""},
    {"UnknownName", "FOO=bar", true, "", "FOO", "bar"},
    {"EmptyName", "=bar", true, "", "", "bar"},
    {"UTF8Value", "ALBUM=Caf\xC3\xA9", true, "FLAl", "ALBUM", "Caf\xC3\xA9"},
    // Taggers that wrote their code page: the bytes are not UTF-8.
    {"Latin1Value", "ARTIST=Caf\xE9", true, "FLAr", "ARTIST", "Caf\xC3\xA9"},
    {"EncoderField", "ENCODER=Other Program 1.0", true, "FLEn", "ENCODER", "Other Program 1.0"},
    {"DiscNumber", "DISCNUMBER=2", true, "FLDi", "DISCNUMBER", "2"},
    // Totals stand in fields of their own and join their numbers.
    {"TrackTotal", "TRACKTOTAL=8", true, "", "TRACKTOTAL", "8", "FLTr"},
    {"OlderTrackTotal", "totaltracks=8", true, "", "totaltracks", "8", "FLTr"},
    {"DiscTotal", "DISCTOTAL=3", true, "", "DISCTOTAL", "3", "FLDi"},
    {"OlderDiscTotal", "TOTALDISCS=3", true, "", "TOTALDISCS", "3", "FLDi"},
};

class FLACCommentReading : public testing::TestWithParam<SCommentCase> {};

TEST_P(FLACCommentReading, SplitsAtTheFirstEqualsSign) {
	const SCommentCase& testCase = GetParam();
	SFLACComment comment;
	comment.mItemID = sFourCharCode("none");
	bool taken = sReadFLACComment(reinterpret_cast<const UInt8*>(testCase.mComment.data()),
	                              UInt32(testCase.mComment.size()), comment);
	ASSERT_EQ(taken, testCase.mTaken);
	if (!taken) {
		EXPECT_EQ(comment.mItemID, sFourCharCode("none"));
		return;
	}
	EXPECT_EQ(comment.mItemID, (testCase.mItemID[0] != 0) ? sCode(testCase.mItemID) : 0u);
	EXPECT_EQ(comment.mTotalOfItemID, (testCase.mTotalOfItemID[0] != 0) ? sCode(testCase.mTotalOfItemID) : 0u);
	EXPECT_EQ(sUTF8(comment.mName), testCase.mFieldName);
	EXPECT_EQ(sUTF8(comment.mValue), testCase.mValue);
}

INSTANTIATE_TEST_SUITE_P(Comments, FLACCommentReading, testing::ValuesIn(kCommentCases),
                         [](const testing::TestParamInfo<SCommentCase>& info) { return info.param.mName; });

struct SCommentsToWriteCase {
	const char* mName;
	std::vector<std::pair<const char*, const char*>> mValues;
	std::vector<std::pair<std::string, std::string>> mComments;
};

// What the family's values become in a written comment block: each item's
// value in its own field, track and disc numbers in number and total fields.
// An MPEG-4 track 3 of 8 used to give TRACKNUMBER=3 of 8; YEAR was later left
// out whenever DATE held its year, so a reader of YEAR found nothing.
const SCommentsToWriteCase kCommentsToWriteCases[] = {
    {"TrackAndTotal", {{"FLTr", "3 of 8"}}, {{"TRACKNUMBER", "3"}, {"TRACKTOTAL", "8"}}},
    {"TrackWithSlash", {{"FLTr", "3/8"}}, {{"TRACKNUMBER", "3"}, {"TRACKTOTAL", "8"}}},
    {"TrackAlone", {{"FLTr", "3"}}, {{"TRACKNUMBER", "3"}}},
    {"TotalAlone", {{"FLTr", "/8"}}, {{"TRACKTOTAL", "8"}}},
    {"TrackThatIsNoNumber", {{"FLTr", "A1"}}, {{"TRACKNUMBER", "A1"}}},
    {"DiscAndTotal", {{"FLDi", "2 of 3"}}, {{"DISCNUMBER", "2"}, {"DISCTOTAL", "3"}}},
    {"DateAndItsYear", {{"FLDa", "2011"}, {"FLYe", "2011"}}, {{"DATE", "2011"}, {"YEAR", "2011"}}},
    {"WholeDateAndItsYear", {{"FLDa", "2011-05-03"}, {"FLYe", "2011"}}, {{"DATE", "2011-05-03"}, {"YEAR", "2011"}}},
    {"YearAlone", {{"FLYe", "2011"}}, {{"YEAR", "2011"}}},
    {"DateAlone", {{"FLDa", "2011-05-03"}}, {{"DATE", "2011-05-03"}}},
    {"DateAndAnotherYear", {{"FLDa", "2011"}, {"FLYe", "1999"}}, {{"DATE", "2011"}, {"YEAR", "1999"}}},
    // The encoder writes its own ENCODER; empty values write nothing.
    {"EncoderAndEmpty", {{"FLEn", "Other"}, {"FLTi", ""}, {"FLAr", "Artist"}}, {{"ARTIST", "Artist"}}},
};

class FLACCommentsToWrite : public testing::TestWithParam<SCommentsToWriteCase> {};

TEST_P(FLACCommentsToWrite, EachItemInItsOwnField) {
	const SCommentsToWriteCase& testCase = GetParam();
	std::vector<std::pair<std::string, CString>> comments = sGetFLACCommentsToWrite([&testCase](OSType itemID) {
		for (const auto& [valueItemID, value] : testCase.mValues)
			if (sCode(valueItemID) == itemID)
				return CString(value);
		return CString();
	});
	std::vector<std::pair<std::string, std::string>> written;
	for (const auto& [name, value] : comments)
		written.emplace_back(name, sUTF8(value));
	EXPECT_EQ(written, testCase.mComments);
}

INSTANTIATE_TEST_SUITE_P(Values, FLACCommentsToWrite, testing::ValuesIn(kCommentsToWriteCases),
                         [](const testing::TestParamInfo<SCommentsToWriteCase>& info) { return info.param.mName; });

} // namespace
} // namespace FLACCommentMetadataTests
