// The tags of MPEG-4 files: each item atom is read into its item by its data
// type and size, what is not understood is logged, and the list is written
// back in the format's order with the forms ffmpeg and other readers take.
#include "CAtomFile.h"
#include "CByteCursor.h"
#include "CFileX.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMetadataAtomContainer.h"
#include "CMetadataMap.h"
#include "CMetadataObject.h"
#include "EncoderNameAndVersion.h"
#include "MP4ItemList.h"
#include "SMP4TestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MP4ItemListTests {

namespace {

class CMP4ItemListTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartMP4MediaFiles(); }
	void SetUp() override {
		SMediaFileTest::SetUp();
		mFolder = sFreshTestFolder();
	}
	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
};

const OSType kTitle = sMP4SignType("nam");
const OSType kTrackText = sMP4SignType("trk");

struct SItemValue {
	OSType mItemID;
	const char* mText;
};

struct SReadCase {
	const char* mName;
	std::string mItems;
	std::vector<SItemValue> mValues;
	std::vector<std::string> mMessages;
};

std::string sLog(const char* type, UInt32 dataType, UInt32 size) {
	return std::string("MP4 Media File - Don't know what to do with metadata '") + type + "' with flags " +
	       std::to_string(dataType) + " and size " + std::to_string(size);
}

const SReadCase kReadCases[] = {
    {"Disc", sMP4Item(sFourCharCode("disk"), 0, std::string("\0\0\0\2\0\3", 6)), {{kMP4DiscItemID, "2 of 3"}}, {}},
    // One disc of one, or no total: nothing, and nothing logged.
    {"DiscOfOne", sMP4Item(sFourCharCode("disk"), 0, std::string("\0\0\0\1\0\1", 6)), {{kMP4DiscItemID, ""}}, {}},
    {"DiscWithoutTotal",
     sMP4Item(sFourCharCode("disk"), 0, std::string("\0\0\0\1\0\0", 6)),
     {{kMP4DiscItemID, ""}},
     {}},
    // A later disc without a total, as a disc number alone is written, used
    // to be dropped on reading.
    {"SecondDiscWithoutTotal",
     sMP4Item(sFourCharCode("disk"), 0, std::string("\0\0\0\2\0\0", 6)),
     {{kMP4DiscItemID, "2"}},
     {}},
    // ffmpeg writes discs in the 8 bytes of a track number.
    {"DiscOfEightBytes",
     sMP4Item(sFourCharCode("disk"), 0, std::string("\0\0\0\1\0\2\0\0", 8)),
     {{kMP4DiscItemID, "1 of 2"}},
     {}},
    {"Track",
     sMP4Item(sFourCharCode("trkn"), 0, std::string("\0\0\0\5\0\x0C\0\0", 8)),
     {{kMP4TrackItemID, "5 of 12"}},
     {}},
    {"TrackWithoutTotal",
     sMP4Item(sFourCharCode("trkn"), 0, std::string("\0\0\0\5\0\0\0\0", 8)),
     {{kMP4TrackItemID, "5"}},
     {}},
    // Numbers keep their 16 bits; only the low byte used to be read, so
    // that track 300 of 1000 read as 44 of 232.
    {"TrackAbove255",
     sMP4Item(sFourCharCode("trkn"), 0, std::string("\0\0\x01\x2C\x03\xE8\0\0", 8)),
     {{kMP4TrackItemID, "300 of 1000"}},
     {}},
    {"TrackOfSixBytes",
     sMP4Item(sFourCharCode("trkn"), 0, std::string("\0\0\0\5\0\x0C", 6)),
     {{kMP4TrackItemID, ""}},
     {sLog("trkn", 0, 6)}},
    // The genre number is the ID3v1 genre + 1: 16 is "Reggae".
    {"GenreNumber", sMP4Item(sFourCharCode("gnre"), 0, std::string("\0\x11", 2)), {{kMP4GenreItemID, "Reggae"}}, {}},
    {"GenreNumberZero", sMP4Item(sFourCharCode("gnre"), 0, std::string("\0\0", 2)), {{kMP4GenreItemID, "(65535)"}}, {}},
    {"CompilationYes", sMP4Item(sFourCharCode("cpil"), 21, std::string("\1", 1)), {{kMP4CompilationItemID, "Yes"}}, {}},
    {"CompilationNo", sMP4Item(sFourCharCode("cpil"), 21, std::string("\0", 1)), {{kMP4CompilationItemID, ""}}, {}},
    {"CompilationOfTwoBytes",
     sMP4Item(sFourCharCode("cpil"), 21, std::string("\0\1", 2)),
     {{kMP4CompilationItemID, ""}},
     {sLog("cpil", 21, 2)}},
    {"PodcastAndGapless",
     sMP4Item(sFourCharCode("pcst"), 21, std::string("\1", 1)) + sMP4Item(sFourCharCode("pgap"), 21, "\1"),
     {{kMP4PodcastItemID, "Yes"}, {kMP4GaplessPlaybackItemID, "Yes"}},
     {}},
    {"DescriptionAsBytes",
     sMP4Item(sFourCharCode("desc"), 0, "Hello"),
     {{kMP4DescriptionItemID, ""}},
     {sLog("desc", 0, 5)}},
    {"TVItems",
     sMP4Item(sFourCharCode("tvnn"), 1, "Net") + sMP4Item(sFourCharCode("tvsh"), 1, "Show"),
     {{kMP4TVNetworkNameItemID, "Net"},
      {kMP4TVShowNameItemID, "Show"},
      {kMP4TVSeasonItemID, ""},
      {kMP4TVEpisodeNumberItemID, ""}},
     {}},
    {"BytesItems",
     sMP4Item(sFourCharCode("egid"), 0, "urn:1") + sMP4Item(sFourCharCode("purl"), 0, "http://a/b"),
     {{kMP4EpisodeGlobalUniqueIDItemID, "urn:1"}, {kMP4PodcastURLItemID, "http://a/b"}},
     {}},
    // Both artist spellings; the later item wins.
    {"ArtistSpellings",
     sMP4Item(sMP4SignType("art"), 1, "first") + sMP4Item(sMP4SignType("ART"), 1, "second"),
     {{kMP4ArtistItemID, "second"}},
     {}},
    {"TrackTextAndNumber",
     sMP4Item(kTrackText, 1, "7 of 9") + sMP4Item(sFourCharCode("trkn"), 0, std::string("\0\0\0\1\0\2\0\0", 8)),
     {{kMP4TrackItemID, "1 of 2"}},
     {}},
    // Text that is not UTF-8 (an older tagger's code page) reads as Latin-1.
    {"Latin1Text", sMP4Item(kTitle, 1, "Caf\xE9"), {{kMP4TitleItemID, "Caf\xC3\xA9"}}, {}},
    // Known types the family keeps nothing of.
    {"Rating", sMP4Item(sFourCharCode("rtng"), 21, std::string("\0", 1)), {}, {sLog("rtng", 21, 1)}},
    {"TempoZero", sMP4Item(sFourCharCode("tmpo"), 21, std::string("\0\0", 2)), {}, {}},
    {"TempoSet", sMP4Item(sFourCharCode("tmpo"), 21, std::string("\0\x78", 2)), {}, {sLog("tmpo", 21, 2)}},
    {"FreeForm",
     sMP4Atom("----", sMP4Atom("mean", sMP4BE(0, 4) + "com.apple.iTunes") + sMP4Atom("name", sMP4BE(0, 4) + "X") +
                          sMP4Atom("data", sMP4BE(1, 4) + sMP4BE(0, 4) + "value")),
     {},
     {}},
    // Types the family does not declare, items without 'data', and 'data'
    // shorter than its header are stepped over or read as empty.
    {"UnknownType", sMP4Item(sFourCharCode("xyzw"), 1, "x"), {}, {}},
    {"NoData", sMP4Atom(kTitle, sMP4Atom("name", "x")), {{kMP4TitleItemID, ""}}, {}},
    {"ShortData",
     sMP4Atom(kTitle, sMP4Atom("data", std::string("\0\0", 2))),
     {{kMP4TitleItemID, ""}},
     {sLog("\xC2\xA9nam", 0, 0)}},
};

void PrintTo(const SReadCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP4ItemListReading : public CMP4ItemListTest, public testing::WithParamInterface<SReadCase> {};

} // namespace

TEST_P(CMP4ItemListReading, StoresWhatItUnderstands) {
	const SReadCase& testCase = GetParam();
	SMP4TestFile testFile;
	testFile.mTracks = {sMP4TestAACTrack(std::string("\x12\x10", 2))};
	testFile.mItemList = testCase.mItems;
	std::string file = path("items.m4a");
	sWriteFile(file, testFile.make());
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMP4MediaFile::identify(fileX, info, metadata));
	for (const SItemValue& value : testCase.mValues) {
		SCOPED_TRACE(sMP4UTF8(CString(value.mItemID, true, CString::kOSType)));
		EXPECT_EQ(sMP4UTF8(info.getString(value.mItemID)), value.mText);
		EXPECT_EQ(info.hasValue(value.mItemID), std::string(value.mText) != "");
	}
	EXPECT_EQ(messages(), testCase.mMessages);
	EXPECT_TRUE(warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CMP4ItemListReading, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<SReadCase>& info) { return std::string(info.param.mName); });

TEST_F(CMP4ItemListTest, CoverArtTakesTheFirstPicture) {
	std::string png = "\x89PNG\r\n\x1A\nfirst";
	std::string items = sMP4Atom("covr", sMP4Atom("data", sMP4BE(14, 4) + sMP4BE(0, 4) + png) +
	                                         sMP4Atom("data", sMP4BE(13, 4) + sMP4BE(0, 4) + "\xFF\xD8second"));
	SMP4TestFile testFile;
	testFile.mTracks = {sMP4TestAACTrack(std::string("\x12\x10", 2))};
	testFile.mItemList = items;
	std::string bytes = testFile.make();
	std::string file = path("cover.m4a");
	sWriteFile(file, bytes);
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMP4MediaFile::identify(fileX, info, metadata));
	CDictionaryX reference = info.getDictionary(CMP4CoverArtMetadataItem::kCoverArtReferenceItemID);
	EXPECT_EQ(reference.getUInt32(CMP4CoverArtMetadataItem::mImageTypeKey), CImageX::kFormatPNG);
	EXPECT_EQ(reference.getUInt64(CMP4CoverArtMetadataItem::mStartKey), bytes.find(png));
	EXPECT_EQ(reference.getUInt32(CMP4CoverArtMetadataItem::mCountKey), png.size());
	EXPECT_TRUE(messages().empty());
}

TEST_F(CMP4ItemListTest, LogsAtMostTenItemsOneByOne) {
	std::string items;
	for (int i = 0; i < 25; i++)
		items += sMP4Item(sFourCharCode("stik"), 21, std::string("\1", 1));
	SMP4TestFile testFile;
	testFile.mTracks = {sMP4TestAACTrack(std::string("\x12\x10", 2))};
	testFile.mItemList = items;
	std::string file = path("many.m4a");
	sWriteFile(file, testFile.make());
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata metadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMP4MediaFile::identify(fileX, info, metadata));
	ASSERT_EQ(messages().size(), 11u);
	EXPECT_EQ(messages()[9], sLog("stik", 21, 1));
	EXPECT_EQ(messages()[10], "MP4 Media File - 15 more metadata items not understood");
}

namespace {

// The items of a written 'ilst': type, data type, payload.
struct SWrittenItem {
	OSType mType;
	UInt32 mDataType;
	std::string mPayload;

	bool operator==(const SWrittenItem& other) const {
		return (mType == other.mType) && (mDataType == other.mDataType) && (mPayload == other.mPayload);
	}
};

void PrintTo(const SWrittenItem& item, std::ostream* stream) {
	*stream << sMP4UTF8(CString(item.mType, true, CString::kOSType)) << " " << item.mDataType << " \"" << item.mPayload
	        << "\"";
}

std::vector<SWrittenItem> sWrittenItems(const std::string& file, const CMetadataValueProvider& metadata) {
	CMetadataAtomContainer itemList;
	sAddMP4Items(itemList, metadata);
	CFileX fileX = sMP4File(file);
	EXPECT_EQ(fileX.open(3), 0u);
	EXPECT_EQ(itemList.write(&fileX, kAtomByteOrderBigEndian), 0u);
	EXPECT_EQ(fileX.close(), 0u);
	std::string bytes = sReadFile(file);
	std::vector<SWrittenItem> items;
	EXPECT_EQ(bytes.substr(4, 4), "ilst");
	size_t position = 8;
	while (position + 24 <= bytes.size()) {
		UInt32 size = UInt32(CByteCursor(bytes.data() + position, 4).readUInt32());
		CByteCursor cursor(bytes.data() + position + 4, 4);
		OSType type = cursor.readOSType();
		EXPECT_EQ(bytes.substr(position + 12, 4), "data");
		UInt32 dataType = CByteCursor(bytes.data() + position + 16, 4).readUInt32();
		items.push_back({type, dataType, bytes.substr(position + 24, size - 24)});
		position += size;
	}
	EXPECT_EQ(position, bytes.size());
	return items;
}

std::string sEncoderText() {
	return sMP4UTF8(getEncoderNameAndVersion());
}

} // namespace

TEST_F(CMP4ItemListTest, WritesEveryItemInTheFormatsOrder) {
	CMetadataObject metadata;
	const std::pair<OSType, const char*> kTexts[] = {
	    {kMP4AlbumItemID, "Album"},         {kMP4AlbumArtistItemID, "Album Artist"},
	    {kMP4ArtistItemID, "Artist"},       {kMP4CategoryItemID, "Category"},
	    {kMP4CommentItemID, "Comment"},     {kMP4CompilationItemID, "Yes"},
	    {kMP4ComposerItemID, "Composer"},   {kMP4CopyrightItemID, "Copyright"},
	    {kMP4DescriptionItemID, "Desc"},    {kMP4DiscItemID, "2 of 3"},
	    {kMP4EncoderItemID, "Not Written"}, {kMP4EpisodeGlobalUniqueIDItemID, "urn"},
	    {kMP4GaplessPlaybackItemID, "Yes"}, {kMP4GenreItemID, "Jazz"},
	    {kMP4GroupingItemID, "Group"},      {kMP4KeywordItemID, "Keys"},
	    {kMP4LyricsItemID, "Lyrics"},       {kMP4PodcastItemID, "Yes"},
	    {kMP4PodcastURLItemID, "http://x"}, {kMP4PurchaseDateItemID, "2020-01-01"},
	    {kMP4TitleItemID, "Title"},         {kMP4TrackItemID, "300 of 1000"},
	    {kMP4TVEpisodeNumberItemID, "E2"},  {kMP4TVNetworkNameItemID, "Net"},
	    {kMP4TVSeasonItemID, "S1"},         {kMP4TVShowNameItemID, "Show"},
	    {kMP4WriterItemID, "Writer"},       {kMP4YearItemID, "1999"},
	};
	for (const auto& [itemID, text] : kTexts)
		metadata.setString(itemID, CString(text));
	std::string jpeg = "\xFF\xD8\xFF\xE0picture";
	CMP4CoverArtMetadataItem::setCoverArt(CMetadataValueStorageArray().add(&metadata),
	                                      CMP4CoverArt(CImageX::kFormatJPEG, CData(jpeg.data(), UInt32(jpeg.size()))));

	const std::vector<SWrittenItem> kExpected = {
	    {sMP4SignType("alb"), 1, "Album"},
	    {sFourCharCode("aART"), 1, "Album Artist"},
	    {sMP4SignType("ART"), 1, "Artist"},
	    {sFourCharCode("catg"), 1, "Category"},
	    {sMP4SignType("cmt"), 1, "Comment"},
	    {sFourCharCode("cpil"), 21, std::string("\1", 1)},
	    {sMP4SignType("com"), 1, "Composer"},
	    {sFourCharCode("cprt"), 1, "Copyright"},
	    {sFourCharCode("covr"), 13, jpeg},
	    {sFourCharCode("desc"), 1, "Desc"},
	    {sFourCharCode("disk"), 0, std::string("\0\0\0\2\0\3", 6)},
	    {sMP4SignType("too"), 1, sEncoderText()},
	    {sFourCharCode("egid"), 0, "urn"},
	    {sFourCharCode("pgap"), 21, std::string("\1", 1)},
	    {sMP4SignType("gen"), 1, "Jazz"},
	    {sMP4SignType("grp"), 1, "Group"},
	    {sFourCharCode("keyw"), 1, "Keys"},
	    {sMP4SignType("lyr"), 1, "Lyrics"},
	    {sFourCharCode("pcst"), 21, std::string("\1", 1)},
	    {sFourCharCode("purl"), 0, "http://x"},
	    {sFourCharCode("purd"), 1, "2020-01-01"},
	    {sMP4SignType("nam"), 1, "Title"},
	    // The text track item with the track's text, then the pair; track
	    // numbers keep their 16 bits. The text item used to be left out.
	    {kTrackText, 1, "300 of 1000"},
	    {sFourCharCode("trkn"), 0, std::string("\0\0\x01\x2C\x03\xE8\0\0", 8)},
	    {sFourCharCode("tven"), 1, "E2"},
	    {sFourCharCode("tvnn"), 1, "Net"},
	    {sFourCharCode("tvsn"), 1, "S1"},
	    {sFourCharCode("tvsh"), 1, "Show"},
	    {sMP4SignType("wrt"), 1, "Writer"},
	    {sMP4SignType("day"), 1, "1999"},
	};
	EXPECT_EQ(sWrittenItems(path("all.ilst"), metadata), kExpected);
}

TEST_F(CMP4ItemListTest, WritesOnlyWellFormedValues) {
	struct SCase {
		const char* mName;
		std::vector<std::pair<OSType, const char*>> mValues;
		std::vector<SWrittenItem> mItems;
	};
	const SCase kCases[] = {
	    // Flags are "Yes", with its case.
	    {"LowerCaseYes", {{kMP4CompilationItemID, "yes"}}, {}},
	    // A disc is a number and a total, in the form of any family; a text
	    // that holds none writes nothing.
	    {"DiscWithThreeParts", {{kMP4DiscItemID, "2 of 3 of 4"}}, {}},
	    {"DiscNotANumber", {{kMP4DiscItemID, "B"}}, {}},
	    // A disc number without a total, or one from ID3 or Vorbis comments
	    // ("2/3"), used to write no 'disk' at all.
	    {"DiscWithoutTotal", {{kMP4DiscItemID, "2"}}, {{sFourCharCode("disk"), 0, std::string("\0\0\0\2\0\0", 6)}}},
	    {"DiscWithSlash", {{kMP4DiscItemID, "2/3"}}, {{sFourCharCode("disk"), 0, std::string("\0\0\0\2\0\3", 6)}}},
	    // A track alone: the text item with it, then the pair with a total of
	    // 0.
	    {"TrackAlone",
	     {{kMP4TrackItemID, "7"}},
	     {{kTrackText, 1, "7"}, {sFourCharCode("trkn"), 0, std::string("\0\0\0\7\0\0\0\0", 8)}}},
	    // The form of ID3 and Vorbis comments: the text as given, the pair
	    // from it.
	    {"TrackWithSlash",
	     {{kMP4TrackItemID, " 3 / 8 "}},
	     {{kTrackText, 1, " 3 / 8 "}, {sFourCharCode("trkn"), 0, std::string("\0\0\0\3\0\x08\0\0", 8)}}},
	    // Numbers past 16 bits stay at the largest.
	    {"TrackTooLarge",
	     {{kMP4TrackItemID, "70000 of 2"}},
	     {{kTrackText, 1, "70000 of 2"}, {sFourCharCode("trkn"), 0, std::string("\0\0\xFF\xFF\0\2\0\0", 8)}}},
	    // A track that is no number has no place in the pair: the text item
	    // keeps it.
	    {"TrackNotANumber", {{kMP4TrackItemID, "A1"}}, {{kTrackText, 1, "A1"}}},
	    {"EmptyTexts", {{kMP4TitleItemID, ""}, {kMP4PodcastURLItemID, ""}}, {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataObject metadata;
		for (const auto& [itemID, text] : testCase.mValues)
			metadata.setString(itemID, CString(text));
		std::vector<SWrittenItem> items = sWrittenItems(path("case.ilst"), metadata);
		// The encoder item is always there, after the disc; the rest are the
		// case's.
		std::vector<SWrittenItem> expected = testCase.mItems;
		SWrittenItem encoder{sMP4SignType("too"), 1, sEncoderText()};
		auto position = expected.begin();
		while ((position != expected.end()) && (position->mType == sFourCharCode("disk")))
			position++;
		expected.insert(position, encoder);
		EXPECT_EQ(items, expected);
	}
}

TEST_F(CMP4ItemListTest, WrittenItemsReadBack) {
	CMetadataObject metadata;
	metadata.setString(kMP4TitleItemID, CString("\xE2\x99\xAB Title"));
	metadata.setString(kMP4TrackItemID, CString("300 of 1000"));
	metadata.setString(kMP4DiscItemID, CString("4 of 5"));
	metadata.setString(kMP4GaplessPlaybackItemID, CString("Yes"));
	(void)sWrittenItems(path("back.ilst"), metadata);
	std::string bytes = sReadFile(path("back.ilst"));
	SMP4TestFile testFile;
	testFile.mTracks = {sMP4TestAACTrack(std::string("\x12\x10", 2))};
	testFile.mItemList = bytes.substr(8);
	std::string file = path("back.m4a");
	sWriteFile(file, testFile.make());
	CFileMediaInfo info(nullptr);
	CMediaFileMetadata fileMetadata;
	CFileX fileX = sMP4File(file);
	ASSERT_TRUE(CMP4MediaFile::identify(fileX, info, fileMetadata));
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4TitleItemID)), "\xE2\x99\xAB Title");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4TrackItemID)), "300 of 1000");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4DiscItemID)), "4 of 5");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4GaplessPlaybackItemID)), "Yes");
	EXPECT_EQ(sMP4UTF8(info.getString(kMP4EncoderItemID)), sEncoderText());
	EXPECT_TRUE(messages().empty());
}

namespace {

// The values of a source media file: a cover reference reads its bytes from
// the file's contents.
class SSourceFileMap : public CMetadataMap {
public:
	explicit SSourceFileMap(std::string file) : mFile(std::move(file)) {}

	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		if ((position > mFile.size()) || (byteCount > mFile.size() - position))
			return CData();
		return CData(mFile.data() + position, byteCount);
	}

private:
	std::string mFile;
};

} // namespace

TEST_F(CMP4ItemListTest, ReferencedCoverIsReadFromTheSourceFile) {
	std::string png = "\x89PNG\r\n\x1A\nsource";
	SSourceFileMap source("header" + png);
	CMP4CoverArtMetadataItem::setCoverArtReference(CImageX::kFormatPNG, 6, UInt32(png.size()), source);
	std::vector<SWrittenItem> items = sWrittenItems(path("referenced.ilst"), source);
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[0], (SWrittenItem{sFourCharCode("covr"), 14, png}));

	// A reference whose bytes are gone writes no picture.
	SSourceFileMap gone("");
	CMP4CoverArtMetadataItem::setCoverArtReference(CImageX::kFormatPNG, 6, UInt32(png.size()), gone);
	items = sWrittenItems(path("gone.ilst"), gone);
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].mType, sMP4SignType("too"));
}
} // namespace MP4ItemListTests
