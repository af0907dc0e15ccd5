// Reading ID3v2 tags: finding the tag in a region, reading frames of each
// version byte by byte, what writers put into tags (extended headers,
// unsynchronisation, frame flags), and the tags lame, ffmpeg and mutagen
// write, read into the same values that mutagen reads from them.
#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagComments.h"
#include "CID3TagUserDefinedText.h"
#include "CID3TagUserDefinedURL.h"
#include "ID3MetadataItems.h"
#include "ID3MetadataTexts.h"
#include "ID3v1Tag.h"
#include "SID3EncodedString.h"
#include "SID3TestSupport.h"
#include "SMetadataTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ID3v2TagReadingTests {

namespace {

using namespace ID3Test;
using PictureItem = CID3TagAttachedPictureMetadataItem;

// Image payloads that the picture tests compare byte for byte after reading.
const Bytes kPNGBytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x01};
const Bytes kJPEGBytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0xFF, 0xD9};

// Prefixes encoding byte 0, which in ID3v2 means ISO-8859-1, so frames built with it read back as
// the plain text.
Bytes sLatin1(const std::string& text) {
	return sJoin({{0x00}, sText(text)});
}

// A value of the storage as text: strings as they are, numbers in decimal,
// data in hex, a picture reference as "ref" with its start, count and
// version; "-" when there is none.
std::string sValue(const CMetadataValueProvider& values, const std::string& itemID) {
	OSType id = sCode(itemID);
	if (!values.hasValue(id))
		return "-";
	// A picture reference is a dictionary, so it is printed before the registry lookup decides the
	// text form by data type.
	if (id == PictureItem::kAttachedPictureReferenceItemID) {
		CDictionaryX reference = values.getDictionary(id);
		// Worked example: a 27-byte body whose reference starts at 1020, from a version 2.3 tag,
		// prints "ref 1020 27 v1". The version key holds 0, 1 and 2 for versions 2.2, 2.3 and 2.4,
		// as the cases below show.
		return "ref " + std::to_string(reference.getUInt64(PictureItem::mStartKey)) + " " +
		       std::to_string(reference.getUInt32(PictureItem::mCountKey)) + " v" +
		       std::to_string(reference.getSInt32(PictureItem::mID3TagVersionKey));
	}
	// The recording time is kept as text beside the family's items.
	if (id == kID3RecordingTimeItemID)
		return sUTF8(values.getString(id));
	// Registration is repeated here so the lookup finds the ID3 items whoever calls sValue. An id
	// the registry lacks falls back to the data type and prints in hex.
	sRegisterID3MetadataItems();
	const CMetadataItem* item = CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(id);
	OSType dataType = (item != nullptr) ? item->getDataTypeID() : kMetadataDataTypeID3Data;
	if (dataType == kMetadataDataTypeString)
		return sUTF8(values.getString(id));
	if (dataType == kMetadataDataTypeSInt32)
		return std::to_string(values.getSInt32(id));
	if (dataType == kMetadataDataTypeUInt32)
		return std::to_string(values.getUInt32(id));
	return sHex(sBytes(values.getData(id)));
}

class ID3v2TagReading : public SMetadataTest {
public:
	// Registers the ID3 items after the base setup, so frame ids map to registry items before any
	// tag is read. messages() and warnings() come from SMetadataTest.
	void SetUp() override {
		SMetadataTest::SetUp();
		sRegisterID3MetadataItems();
	}
};

// MARK: Finding the tag

TEST_F(ID3v2TagReading, FindsACompleteTagAtTheRegionsStart) {
	Bytes tag = sTag(3, sFrame(3, "TIT2", sLatin1("Title")));
	struct SCase {
		const char* mName;
		Bytes mRegion;
		bool mFailSetPos;
		bool mFailRead;
		bool mFound;
		UInt64 mPositionAfter;
	};
	const SCase kCases[] = {
	    {"tag and audio", sJoin({tag, {0xFF, 0xFB, 0x10}}), false, false, true, tag.size()},
	    {"tag alone", tag, false, false, true, tag.size()},
	    {"nine bytes", Bytes(tag.begin(), tag.begin() + 9), false, false, false, 0},
	    {"no ID3", sJoin({sText("ID4"), Bytes(tag.begin() + 3, tag.end())}), false, false, false, 0},
	    {"size beyond the region", Bytes(tag.begin(), tag.end() - 1), false, false, false, 0},
	    {"setPos fails", tag, true, false, false, 0},
	    {"read fails", tag, false, true, false, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		SMemoryRegion region(std::string(testCase.mRegion.begin(), testCase.mRegion.end()));
		// Starting at position 2 checks that the search reads from the region's start, not from
		// where the region currently stands.
		region.mPosition = 2;
		region.mFailSetPos = testCase.mFailSetPos;
		region.mFailRead = testCase.mFailRead;
		CData found = region.getID3v2TagData();
		EXPECT_EQ(sBytes(found), testCase.mFound ? tag : Bytes());
		// The frame scanner relies on where a search leaves the region; a
		// region too short to search is not touched.
		if (!testCase.mFailSetPos && !testCase.mFailRead) {
			// A found tag leaves the position just after it, at tag.size(). A region of 10 bytes
			// or more without a whole tag is left at 0, and a region below 10 bytes keeps its
			// starting 2.
			EXPECT_EQ(region.mPosition, (testCase.mRegion.size() < 10) ? 2u : testCase.mPositionAfter);
		}
	}
}

// MARK: Frames byte by byte

struct SReadCase {
	const char* mName;
	Bytes mTag;
	// Item id (or 'APIs') and its value as sValue shows it.
	std::vector<std::pair<std::string, std::string>> mValues;
	// Log lines written while reading.
	std::vector<std::string> mMessages;
};

// Lets gtest name a case by its name in failure output instead of dumping its bytes.
std::ostream& operator<<(std::ostream& stream, const SReadCase& testCase) {
	return stream << testCase.mName;
}

// Encoding 0, MIME "image/png" and its terminator, picture type 3, description "Front" and its
// terminator, then the image: 27 bytes in all.
const Bytes kPictureBody = sJoin({{0x00}, sText("image/png"), {0x00, 0x03}, sText("Front"), {0x00}, kPNGBytes});

// Worked offsets: the version 2.2 reference starts at 1026, which is the reading offset 1000, plus
// the 10-byte tag header, plus the 10-byte TT2 frame (6-byte header and 4-byte body), plus the PIC
// frame's 6-byte header. Its count, 1 + 3 + 1 + 6 + 9, is 20. In version 2.3 the APIC body starts
// at 1000 + 10 + 10 = 1020.
std::vector<SReadCase> sReadCases() {
	// Number frames parse their text: TDAT "0312" stores 312, TLEN "-5" stores -5 and TORY "circa
	// 1990" stores 0. GEOB, kept as data, stores its body unchanged. A text body of just the
	// encoding byte stores nothing, while a URL frame keeps even a single byte.
	return {
	    {"text and number frames of version 2.3",
	     sTag(3, sJoin({sFrame(3, "TIT2", sLatin1("Title")),
	                    sFrame(3, "TPE1", sJoin({{0x01, 0xFF, 0xFE}, {'A', 0, 0xE9, 0, 0x15, 0x26}})),
	                    sFrame(3, "TBPM", sLatin1("120")), sFrame(3, "TLEN", sLatin1("-5")),
	                    sFrame(3, "TYER", sLatin1("2004")), sFrame(3, "TDAT", sLatin1("0312")),
	                    sFrame(3, "TORY", sLatin1("circa 1990")), sFrame(3, "WOAR", sText("abcd")),
	                    sFrame(3, "GEOB", {0x00, 'x', 0x00, 0x01})})),
	     {{"TIT2", "Title"},
	      {"TPE1", "A\xC3\xA9\xE2\x98\x95"},
	      {"TBPM", "120"},
	      {"TLEN", "-5"},
	      {"TYER", "2004"},
	      {"TDAT", "312"},
	      {"TORY", "0"},
	      {"WOAR", "abcd"},
	      {"GEOB", "00780001"}},
	     {}},
	    {"bodies too short for a text store nothing",
	     sTag(3, sJoin({sFrame(3, "TIT2", {0x00}), sFrame(3, "TBPM", {0x00}), sFrame(3, "WOAR", {'a'})})),
	     {{"TIT2", "-"}, {"TBPM", "-"}, {"WOAR", "a"}},
	     {}},
	    // The recording time used to be logged as unknown and dropped, so a
	    // version 2.4 date reached no output.
	    {"version 2.4: UTF-8 text, the recording time, user-defined text",
	     sTag(4,
	          sJoin({sFrame(4, "TIT2", sJoin({{0x03}, sText("Caf\xC3\xA9")})), sFrame(4, "TDRC", sLatin1("2004-03-12")),
	                 sFrame(4, "TXXX", sJoin({{0x03}, sText("key"), {0x00}, sText("value")}))})),
	     {{"TIT2", "Caf\xC3\xA9"}, {"TDRC", "2004-03-12"}, {"TYER", "2004"}, {"TXXX", "036b65790076616c7565"}},
	     {}},
	    {"a recording time that is no date keeps its text and gives no year",
	     sTag(4, sFrame(4, "TDRC", sLatin1("sometime"))),
	     {{"TDRC", "sometime"}, {"TYER", "-"}},
	     {}},
	    {"a recording time replaces the year of an earlier frame",
	     sTag(3, sJoin({sFrame(3, "TYER", sLatin1("1999")), sFrame(3, "TDRC", sLatin1(" 2004 "))})),
	     {{"TDRC", "2004"}, {"TYER", "2004"}},
	     {}},
	    {"version 2.2: mapped ids, a picture reference, an id outside the table passed over",
	     sTag(2, sJoin({sFrame(2, "TT2", sLatin1("Old")),
	                    sFrame(2, "PIC", sJoin({{0x00}, sText("PNG"), {0x03}, sText("Front"), {0x00}, kPNGBytes})),
	                    sFrame(2, "TFT", sLatin1("MPG")), sFrame(2, "TYE", sLatin1("1999"))})),
	     {{"TIT2", "Old"}, {"APIs", "ref 1026 20 v0"}, {"TFLT", "-"}, {"TYER", "1999"}},
	     {}},
	    {"a frame running past the tag ends the reading",
	     sTag(3, sJoin({sFrame(3, "TIT2", sLatin1("Kept")),
	                    sText("TPE1"),
	                    sBigEndian32(100),
	                    {0x00, 0x00},
	                    sLatin1("Lost")})),
	     {{"TIT2", "Kept"}, {"TPE1", "-"}},
	     {}},
	    {"padding is read without a line",
	     sTag(3, sJoin({sFrame(3, "TIT2", sLatin1("Padded")), Bytes(1000, 0)})),
	     {{"TIT2", "Padded"}},
	     {}},
	    {"unknown frames are logged each time",
	     sTag(3, sJoin({sFrame(3, "ABCD", sLatin1("x")), sFrame(3, "XHD3", sLatin1("x")),
	                    sFrame(3, "ABCD", sLatin1("y"))})),
	     {},
	     {"ID3Tag - Unknown tag: 'ABCD' in sReadID3v2Tag()", "ID3Tag - Unknown tag: 'ABCD' in sReadID3v2Tag()"}},
	    {"the last of two frames wins",
	     sTag(3, sJoin({sFrame(3, "TXXX", sJoin({{0x00}, sText("a"), {0x00}, sText("1")})),
	                    sFrame(3, "TXXX", sJoin({{0x00}, sText("b"), {0x00}, sText("2")})),
	                    sFrame(3, "TIT2", sLatin1("First")), sFrame(3, "TIT2", sLatin1("Second"))})),
	     {{"TXXX", "00620032"}, {"TIT2", "Second"}},
	     {}},
	    {"the picture frame becomes a reference to its body",
	     sTag(3, sFrame(3, "APIC", kPictureBody)),
	     {{"APIs", "ref 1020 " + std::to_string(kPictureBody.size()) + " v1"}, {"APIC", "-"}},
	     {}},
	    {"a major version other than 2, 3 and 4 gives nothing",
	     sJoin({sText("ID3"), {0x05, 0x00, 0x00}, sSyncSafe(11), sFrame(3, "TIT2", sLatin1("Title"))}),
	     {{"TIT2", "-"}},
	     {}},
	    // Tags of these shapes used to be read as they stand: the extended
	    // header as a frame, unsynchronised bytes in texts and pictures,
	    // compressed bytes as text, and group bytes and data lengths as the
	    // start of the value.
	    {"a version 2.3 extended header is skipped",
	     sTag(3, sJoin({sBigEndian32(6), {0x00, 0x00}, sBigEndian32(0), sFrame(3, "TIT2", sLatin1("After"))}), 0x40),
	     {{"TIT2", "After"}},
	     {}},
	    {"a version 2.4 extended header is skipped",
	     sTag(4, sJoin({sSyncSafe(6), {0x01, 0x00}, sFrame(4, "TIT2", sLatin1("After"))}), 0x40),
	     {{"TIT2", "After"}},
	     {}},
	    {"an extended-header flag without an extended header",
	     sTag(3, sFrame(3, "TIT2", sLatin1("Direct")), 0x40),
	     {{"TIT2", "Direct"}},
	     {}},
	    {"a version 2.3 tag is unsynchronised as a whole",
	     sTag(
	         3,
	         sJoin(
	             {sText("TIT2"), sBigEndian32(7), {0x00, 0x00}, {0x01, 0xFF, 0x00, 0xFE, 'A', 0x00, 0xFF, 0x00, 0x00}}),
	         0x80),
	     {{"TIT2", "A\xC3\xBF"}},
	     {}},
	    {"a version 2.4 frame is unsynchronised on its own",
	     sTag(4, sJoin({sText("TIT2"),
	                    sSyncSafe(9),
	                    {0x00, 0x02},
	                    {0x01, 0xFF, 0x00, 0xFE, 'A', 0x00, 0xFF, 0x00, 0x00},
	                    sFrame(4, "TPE1", {0x00, 0xFF, 0x00, 'x'})})),
	     {{"TIT2", "A\xC3\xBF"}, {"TPE1", "\xC3\xBF"}},
	     {}},
	    {"the unsynchronisation flag of a version 2.4 tag covers every frame",
	     sTag(4, sFrame(4, "TPE1", {0x00, 0xFF, 0x00, 'x'}), 0x80),
	     {{"TPE1", "\xC3\xBFx"}},
	     {}},
	    {"group bytes and data length indicators are stepped over",
	     sTag(4, sJoin({sFrame(4, "TIT2", sJoin({{0x07}, sLatin1("Grouped")}), 0x0040),
	                    sFrame(4, "TPE1", sJoin({sSyncSafe(4), sLatin1("Cut"), sText("junk")}), 0x0001),
	                    sFrame(4, "TALB", sJoin({{0x07}, sSyncSafe(6), sLatin1("Album")}), 0x0041)})),
	     {{"TIT2", "Grouped"}, {"TPE1", "Cut"}, {"TALB", "Album"}},
	     {}},
	    {"a version 2.3 group byte is stepped over",
	     sTag(3, sFrame(3, "TIT2", sJoin({{0x07}, sLatin1("Grouped")}), 0x0020)),
	     {{"TIT2", "Grouped"}},
	     {}},
	    {"compressed and encrypted frames are skipped",
	     sTag(4, sJoin({sFrame(4, "TIT2", sJoin({sSyncSafe(6), {0x78, 0x9C, 0x01, 0x02}}), 0x0009),
	                    sFrame(4, "TPE1", sJoin({{0x80}, sLatin1("Secret")}), 0x0004),
	                    sFrame(3, "TALB", sLatin1("Plain"))})),
	     {{"TIT2", "-"}, {"TPE1", "-"}},
	     {"ID3Tag - Compressed or encrypted tag 'TIT2' skipped in sReadID3v2Tag()",
	      "ID3Tag - Compressed or encrypted tag 'TPE1' skipped in sReadID3v2Tag()"}},
	    {"version 2.3 compressed and encrypted frames are skipped",
	     sTag(3, sJoin({sFrame(3, "TIT2", sJoin({sBigEndian32(6), {0x78, 0x9C}}), 0x0080),
	                    sFrame(3, "TPE1", sJoin({{0x80}, sLatin1("Secret")}), 0x0040),
	                    sFrame(3, "TALB", sLatin1("Plain"))})),
	     {{"TIT2", "-"}, {"TPE1", "-"}, {"TALB", "Plain"}},
	     {"ID3Tag - Compressed or encrypted tag 'TIT2' skipped in sReadID3v2Tag()",
	      "ID3Tag - Compressed or encrypted tag 'TPE1' skipped in sReadID3v2Tag()"}},
	    {"a compressed version 2.2 tag is skipped",
	     sTag(2, sFrame(2, "TT2", sLatin1("Packed")), 0x40),
	     {{"TIT2", "-"}},
	     {"ID3Tag - Compressed version 2.2 tag skipped in readID3v2TagData()"}},
	};
}

// Runs StoresTheFrameValues once for each SReadCase, with the fixture's log capture and registered
// items.
class ID3v2FrameReading : public ID3v2TagReading, public testing::WithParamInterface<SReadCase> {};

TEST_P(ID3v2FrameReading, StoresTheFrameValues) {
	const SReadCase& testCase = GetParam();
	CMetadataMap values;
	// The third argument is where the tag starts in the file. It is added to the body offsets
	// stored in picture references, and is 1000 for all of these cases.
	readID3v2TagData(sData(testCase.mTag), values, 1000);
	for (const auto& [itemID, expected] : testCase.mValues)
		EXPECT_EQ(sValue(values, itemID), expected) << itemID;
	std::vector<std::string> lines;
	// Time stamps are stripped so the lines compare as fixed text. The expected lines must match
	// in order, and no warnings may appear.
	for (const std::string& message : messages())
		lines.push_back(sWithoutTimeStamp(message));
	EXPECT_EQ(lines, testCase.mMessages);
	EXPECT_TRUE(warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3v2FrameReading, testing::ValuesIn(sReadCases()));

TEST_F(ID3v2TagReading, PicturesAreReferencedWhereTheirBytesLieInTheFile) {
	// Group byte and data length indicator lie between the frame header and
	// the body: the reference starts after them.
	Bytes tag = sTag(
	    4, sJoin({sFrame(4, "TIT2", sLatin1("T")),
	              sFrame(4, "APIC", sJoin({{0x07}, sSyncSafe(UInt32(kPictureBody.size())), kPictureBody}), 0x0041)}));
	std::string file = "head" + std::string(tag.begin(), tag.end()) + "audio";
	// The map serves the bytes of "file", so getAttachedPicture can read the picture back through
	// the stored reference.
	SFileMetadataMap values(file);
	readID3v2TagData(sData(tag), values, 4);
	// Worked example: 4 bytes of "head", the 10-byte tag header, the TIT2 frame (10 header bytes
	// and a 2-byte body), the 10-byte APIC header, then 1 group byte and 4 length bytes, giving
	// 41. The count covers the body alone, and v2 marks version 2.4.
	EXPECT_EQ(sValue(values, "APIs"),
	          "ref " + std::to_string(4 + 10 + 12 + 10 + 5) + " " + std::to_string(kPictureBody.size()) + " v2");
	CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(values);
	EXPECT_EQ(picture.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(sBytes(picture.getImageData()), kPNGBytes);
	EXPECT_EQ(sUTF8(picture.getDescription()), "Front");
}

TEST_F(ID3v2TagReading, UnsynchronisedPicturesAreKeptWhole) {
	// The file holds the picture's bytes with zero bytes put in: a reference
	// could not read it back, so the picture itself is stored.
	auto unsynchronise = [](const Bytes& bytes) {
		Bytes unsynchronised;
		for (std::size_t i = 0; i < bytes.size(); i++) {
			unsynchronised.push_back(bytes[i]);
			// A 0x00 is inserted after each 0xFF that ends the data or precedes 0x00 or a byte of
			// 0xE0 and above.
			if ((bytes[i] == 0xFF) && ((i + 1 == bytes.size()) || (bytes[i + 1] == 0x00) || (bytes[i + 1] >= 0xE0)))
				unsynchronised.push_back(0x00);
		}
		return unsynchronised;
	};
	// Encoding 0, MIME "image/jpeg" and its terminator, picture type 3 and an empty description,
	// then the image.
	Bytes body = sJoin({{0x00}, sText("image/jpeg"), {0x00, 0x03, 0x00}, kJPEGBytes});
	for (UInt8 major : {UInt8(3), UInt8(4)}) {
		SCOPED_TRACE(int(major));
		// Version 2.3 unsynchronises the whole tag after the header, 2.4 each
		// frame's body.
		Bytes tag = (major == 3) ? sTag(3, unsynchronise(sFrame(3, "APIC", body)), 0x80)
		                         : sTag(4, sFrame(4, "APIC", unsynchronise(body), 0x0002));
		CMetadataMap values;
		readID3v2TagData(sData(tag), values, 0);
		// No reference is stored: the bytes in the file carry the inserted zeros, so the picture
		// is kept whole in the map.
		EXPECT_FALSE(values.hasValue(PictureItem::kAttachedPictureReferenceItemID));
		CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(values);
		EXPECT_EQ(picture.getImageType(), CImageX::kFormatJPEG);
		EXPECT_EQ(sBytes(picture.getImageData()), kJPEGBytes);
	}
}

TEST_F(ID3v2TagReading, TheFirstOrdinaryCommentWins) {
	// Builds a COMM body with language "eng" through the same class that writes comments, so the
	// reader sees what the writer produces.
	auto comment = [](const char* description, const char* text) {
		return sBytes(CID3TagComments(CString("eng"), CString(description), CString(text)).getFrameData());
	};
	struct SCase {
		const char* mName;
		std::vector<Bytes> mComments;
		bool mAfterID3v1;
		const char* mExpectedText;
	};
	// Comments described as iTunNORM or iTunSMPB count as player data. An ordinary comment wins
	// over them wherever it stands, the first ordinary comment wins over a later one, and with
	// only player data the first comment is kept.
	const SCase kCases[] = {
	    {"player data, then a comment", {comment("iTunNORM", "1 2"), comment("", "Ordinary")}, false, "Ordinary"},
	    {"two comments", {comment("", "First"), comment("Other", "Second")}, false, "First"},
	    {"a comment, then player data", {comment("", "Ordinary"), comment("iTunSMPB", "3 4")}, false, "Ordinary"},
	    {"two kinds of player data", {comment("iTunNORM", "1"), comment("iTunSMPB", "2")}, false, "1"},
	    {"the ID3v1 comment gives way", {comment("", "From ID3v2")}, true, "From ID3v2"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		Bytes frames;
		for (const Bytes& body : testCase.mComments)
			frames = sJoin({frames, sFrame(3, "COMM", body)});
		CMetadataMap values;
		if (testCase.mAfterID3v1) {
			// A 128-byte version 1 tag: "TAG", 94 zero bytes over the title, artist, album and
			// year, the comment at byte 97, and 21 zero bytes after it.
			Bytes v1 = sJoin({sText("TAG"), Bytes(94, 0), sText("From ID3v1"), Bytes(21, 0)});
			readID3v1TagData(sData(v1), values);
			ASSERT_EQ(sUTF8(CID3TagComments(values.getData(sFourCharCode("COMM"))).getText()), "From ID3v1");
		}
		// Reading the ID3v2 tag into the same map afterwards replaces the version 1 comment.
		readID3v2TagData(sData(sTag(3, frames)), values, 0);
		EXPECT_EQ(sUTF8(CID3TagComments(values.getData(sFourCharCode("COMM"))).getText()), testCase.mExpectedText);
	}
}

TEST_F(ID3v2TagReading, AHostileTagCannotFloodTheLog) {
	Bytes frames;
	for (int i = 0; i < 30; i++)
		frames = sJoin({frames, sFrame(3, "ABCD", sLatin1("x"))});
	CMetadataMap values;
	readID3v2TagData(sData(sTag(3, frames)), values, 0);
	// Worked example: 30 unknown frames give 10 listed lines and one summary line for the other
	// 20, 11 lines in all.
	ASSERT_EQ(messages().size(), 11u);
	EXPECT_EQ(sWithoutTimeStamp(messages().back()), "ID3Tag - 20 more unknown or skipped tags not listed");
}

TEST_F(ID3v2TagReading, OneFrameIsReadAlone) {
	CMetadataMap values;
	// Reads one frame body by its id and tag version. The last argument is the body's file offset,
	// so the reference starts at 77 and shows v1 for version 2.3.
	sReadID3v2Tag(sFourCharCode("APIC"), kID3TagVersion2_3, sData(kPictureBody), values, 77);
	EXPECT_EQ(sValue(values, "APIs"), "ref 77 " + std::to_string(kPictureBody.size()) + " v1");
	sReadID3v2Tag(sFourCharCode("TCON"), kID3TagVersion2_4, sData(sLatin1("(17)")), values, 0);
	EXPECT_EQ(sValue(values, "TCON"), "(17)");
	// A frame id of 0 stores nothing and, unlike an unknown id, writes no log line.
	sReadID3v2Tag(0, kID3TagVersion2_3, sData(sLatin1("x")), values, 0);
	EXPECT_TRUE(messages().empty());
}

// MARK: Tags real tools wrote

// Reads the file's ID3v2 tag as the MP3 reader does: found through the region
// callbacks, read into a map that serves the file's bytes.
SFileMetadataMap sReadFixtureTag(const std::string& name) {
	std::string file = sReadFile(sFixturePath("tags/" + name));
	EXPECT_FALSE(file.empty()) << name;
	SMemoryRegion region(file);
	// The tag is searched at the file's start, so reading at offset 0 makes picture references
	// point into the file's own bytes, which SFileMetadataMap serves.
	CData tag = region.getID3v2TagData();
	EXPECT_NE(tag.getLength(), 0u) << name;
	SFileMetadataMap values(file);
	readID3v2TagData(tag, values, 0);
	return values;
}

// Every frame mutagen reads from the file that the family holds is read into
// the same value; frames outside the family are not stored. Of several
// comments the one kept must be one of them.
void sExpectReadsAsMutagen(const std::string& name, const CMetadataValueProvider& values) {
	SCOPED_TRACE(name);
	// Each row holds a frame id followed by its fields in hex, as mutagen reads them from the
	// fixture.
	std::vector<std::vector<std::string>> rows = sMutagenFrames(sFixturePath("tags/" + name));
	ASSERT_FALSE(rows.empty());
	// Only the last row of each frame id is kept, matching the reader's last-frame-wins rule.
	// Comments are gathered instead, because the reader picks one of them by its own rule.
	std::map<std::string, std::vector<std::string>> last;
	std::vector<std::vector<std::string>> comments;
	const CMetadataRegistry& registry = *CHVMetadataRegistry::getSharedMetadataRegistry();
	for (const std::vector<std::string>& row : rows) {
		const std::string& frameID = row[0];
		SCOPED_TRACE(frameID);
		const CMetadataItem* item = registry.getItem(sCode(frameID));
		// TDRC is checked before the registry test because it is kept apart from the family's
		// items. Its text must also parse as the whole-number year.
		if (frameID == "TDRC") {
			// Kept whole, and its year as the family's year.
			EXPECT_EQ(sUTF8(values.getString(kID3RecordingTimeItemID)), sUnhex(row[1]));
			EXPECT_EQ(values.getUInt32(sFourCharCode("TYER")), UInt32(std::stoul(sUnhex(row[1]))));
			continue;
		}
		// A frame the registry lacks must leave nothing stored under its id.
		if (item == nullptr) {
			EXPECT_FALSE(values.hasValue(sCode(frameID)));
			continue;
		}
		if (frameID == "COMM")
			comments.push_back(row);
		else
			last[frameID] = row;
	}

	for (const auto& [frameID, row] : last) {
		SCOPED_TRACE(frameID);
		const CMetadataItem* item = registry.getItem(sCode(frameID));
		OSType id = sCode(frameID);
		// Frames with several fields are decoded through their classes and compared field by
		// field. Plain items are compared by the registry's data type, and an item of any other
		// type only has to be present.
		if (frameID == "APIC") {
			CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(values);
			EXPECT_EQ(picture.getImageType(), CImageX::getImageFormatForMIMEType(CString(sUnhex(row[1]).c_str())));
			EXPECT_EQ(std::to_string(picture.getPictureType()), row[2]);
			EXPECT_EQ(sUTF8(picture.getDescription()), sUnhex(row[3]));
			EXPECT_EQ(sHex(sBytes(picture.getImageData())), row[4]);
		} else if (frameID == "TXXX") {
			CID3TagUserDefinedText text(values.getData(id));
			EXPECT_EQ(sUTF8(text.getDescription()), sUnhex(row[1]));
			EXPECT_EQ(sUTF8(text.getText()), sUnhex(row[2]));
		} else if (frameID == "WXXX") {
			CID3TagUserDefinedURL url(values.getData(id));
			EXPECT_EQ(sUTF8(url.getDescription()), sUnhex(row[1]));
			EXPECT_EQ(sUTF8(url.getURL()), sUnhex(row[2]));
		} else if (frameID == "USLT") {
			CID3TagComments lyrics(values.getData(id));
			EXPECT_EQ(sUTF8(lyrics.getLanguage()), sUnhex(row[1]));
			EXPECT_EQ(sUTF8(lyrics.getDescription()), sUnhex(row[2]));
			EXPECT_EQ(sUTF8(lyrics.getText()), sUnhex(row[3]));
		} else if (item->getDataTypeID() == kMetadataDataTypeString) {
			EXPECT_EQ(sUTF8(values.getString(id)), sUnhex(row[1]));
		} else if (item->getDataTypeID() == kMetadataDataTypeSInt32) {
			EXPECT_EQ(values.getSInt32(id), std::stoi(sUnhex(row[1])));
		} else if (item->getDataTypeID() == kMetadataDataTypeUInt32) {
			EXPECT_EQ(values.getUInt32(id), UInt32(std::stoul(sUnhex(row[1]))));
		} else {
			EXPECT_TRUE(values.hasValue(id));
		}
	}

	// Passes when the kept comment equals any one of mutagen's comments in language, description
	// and text.
	if (!comments.empty()) {
		CID3TagComments kept(values.getData(sFourCharCode("COMM")));
		bool found = false;
		for (const std::vector<std::string>& row : comments)
			found = found ||
			        ((sUTF8(kept.getLanguage()) == sUnhex(row[1])) &&
			         (sUTF8(kept.getDescription()) == sUnhex(row[2])) && (sUTF8(kept.getText()) == sUnhex(row[3])));
		EXPECT_TRUE(found) << sUTF8(kept.getDescription()) << ": " << sUTF8(kept.getText());
	}
}

TEST_F(ID3v2TagReading, ReadsTagsWrittenByLameFfmpegAndMutagenAsMutagenDoes) {
	sExpectPython();
	struct SCase {
		const char* mFile;
		std::vector<std::pair<std::string, std::string>> mValues;
		// The comment kept: description and text.
		const char* mCommentDescription;
		const char* mCommentText;
		std::vector<std::string> mMessages;
	};
	const std::string coffee = "\xE2\x98\x95";
	// The TLEN and TSSE texts from lame, the TPOS and TCOP texts from ffmpeg, and a TDRC of "2005"
	// that also yields TYER 2005 are each read as the values listed.
	const SCase kCases[] = {
	    {"lame-v23.mp3",
	     {{"TIT2", "Caf\xC3\xA9 " + coffee + " Title"},
	      {"TALB", "\xC3\x85lbum"},
	      {"TYER", "2004"},
	      {"TRCK", "3/12"},
	      {"TCON", "Rock"},
	      {"TLEN", "50"},
	      {"TSSE", "LAME 64bits version 3.100 (http://lame.sf.net)"}},
	     "",
	     "Lame comment",
	     {}},
	    {"ffmpeg-v23.mp3",
	     {{"TIT2", "Caf\xC3\xA9 " + coffee + " Title"}, {"TPOS", "1/2"}, {"TCOP", "2004 Label"}, {"TYER", "2004"}},
	     nullptr,
	     nullptr,
	     {}},
	    {"ffmpeg-v24.mp3",
	     {{"TPE1", "\xC3\x84rtist"}, {"TCON", "Jazz"}, {"TRCK", "4"}, {"TDRC", "2005"}, {"TYER", "2005"}},
	     nullptr,
	     nullptr,
	     {}},
	    {"mutagen-v23.mp3",
	     {{"TDAT", "312"}, {"TMED", "(CD/DD)"}, {"TENC", "Someone Else"}, {"TBPM", "128"}},
	     "Beschreibung",
	     "Kommentar \xE2\x98\x95",
	     {}},
	    {"mutagen-v24.mp3",
	     {{"TDAT", "312"}, {"TALB", "\xC3\x85lbum " + coffee}, {"TKEY", "Am"}},
	     "Beschreibung",
	     "Kommentar \xE2\x98\x95",
	     {}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFile);
		// The log is cleared for each file, so the expected lines belong to that file alone.
		clearLog();
		SFileMetadataMap values = sReadFixtureTag(testCase.mFile);
		for (const auto& [itemID, expected] : testCase.mValues)
			EXPECT_EQ(sValue(values, itemID), expected) << itemID;
		if (testCase.mCommentText != nullptr) {
			CID3TagComments comment(values.getData(sFourCharCode("COMM")));
			EXPECT_EQ(sUTF8(comment.getDescription()), testCase.mCommentDescription);
			EXPECT_EQ(sUTF8(comment.getText()), testCase.mCommentText);
		}
		// Pictures stay in the file until they are wanted.
		EXPECT_FALSE(values.hasValue(PictureItem::kAttachedPictureItemID));
		std::vector<std::string> lines;
		for (const std::string& message : messages())
			lines.push_back(sWithoutTimeStamp(message));
		EXPECT_EQ(lines, testCase.mMessages);
		EXPECT_TRUE(warnings().empty());
		sExpectReadsAsMutagen(testCase.mFile, values);
	}
}

TEST_F(ID3v2TagReading, ReadsTagsWithWhatToolsSeldomWrite) {
	const std::string coffee = "\xE2\x98\x95";
	// The fixture folder is derived from one fixture's path, and the images the tags embed are
	// read from it so the pictures can be compared byte for byte.
	std::string fixtures = std::filesystem::path(sFixturePath("cover.png")).parent_path().string();
	std::string png = sReadFile(fixtures + "/cover.png");
	std::string jpeg = sReadFile(fixtures + "/cover.jpg");
	struct SCase {
		const char* mFile;
		std::vector<std::pair<std::string, std::string>> mValues;
		// The picture: image type, picture type, description, bytes.
		OSType mImageType;
		UInt8 mPictureType;
		std::string mDescription;
		std::string mImageData;
		const char* mCommentText;
		std::vector<std::string> mMessages;
	};
	// Cases without a picture expect what getAttachedPicture returns then: image type 0, picture
	// type 0, and an empty description and image data. Cases without a comment expect no COMM
	// value.
	const SCase kCases[] = {
	    {"v22.mp3",
	     {{"TIT2", "Version 2.2 Title"},
	      {"TPE1", "\xC3\x84rtist " + coffee},
	      {"TALB", "Album 22"},
	      {"TYER", "1999"},
	      {"TRCK", "7"},
	      {"TCON", "(17)"},
	      {"TXXX", "006b657932320076616c75653232"},
	      {"WOAR", "http://example.com/artist"},
	      {"TFLT", "-"}},
	     CImageX::kFormatPNG,
	     3,
	     "Cover 22",
	     png,
	     "Comment 22",
	     {}},
	    {"v23-unsync.mp3",
	     {{"TIT2", "Unsynchronised \xC3\xBF" + coffee}, {"TPE1", "Plain \xC3\xBF Artist"}},
	     CImageX::kFormatJPEG,
	     3,
	     "Front",
	     jpeg,
	     "\xC3\xBF\xC3\xBF",
	     {}},
	    {"v23-extended.mp3",
	     {{"TIT2", "After The Extended Header"}, {"TPE1", "Extended Artist"}},
	     0,
	     0,
	     "",
	     "",
	     nullptr,
	     {}},
	    {"v24-flags.mp3",
	     {{"TIT2", "Grouped " + coffee + " Title"}, {"TPE1", "-"}, {"TALB", "-"}, {"TXXX", "036b65790076616c7565"}},
	     CImageX::kFormatPNG,
	     3,
	     "Vorderseite " + coffee,
	     png,
	     "Kommentar \xE2\x98\x95",
	     {"ID3Tag - Compressed or encrypted tag 'TPE1' skipped in sReadID3v2Tag()",
	      "ID3Tag - Compressed or encrypted tag 'TALB' skipped in sReadID3v2Tag()"}},
	    {"v23-quirks.mp3",
	     {{"TIT2", "No Extended Header"}, {"TPE1", "Grouped Artist"}, {"TALB", "-"}, {"TRCK", "4/10"}},
	     0,
	     0,
	     "",
	     "",
	     nullptr,
	     {"ID3Tag - Unknown tag: 'XYZW' in sReadID3v2Tag()",
	      "ID3Tag - Compressed or encrypted tag 'TALB' skipped in sReadID3v2Tag()"}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFile);
		clearLog();
		SFileMetadataMap values = sReadFixtureTag(testCase.mFile);
		for (const auto& [itemID, expected] : testCase.mValues)
			EXPECT_EQ(sValue(values, itemID), expected) << itemID;
		CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(values);
		EXPECT_EQ(picture.getImageType(), testCase.mImageType);
		EXPECT_EQ(picture.getPictureType(), testCase.mPictureType);
		EXPECT_EQ(sUTF8(picture.getDescription()), testCase.mDescription);
		EXPECT_EQ(sString(picture.getImageData()), testCase.mImageData);
		if (testCase.mCommentText != nullptr)
			EXPECT_EQ(sUTF8(CID3TagComments(values.getData(sFourCharCode("COMM"))).getText()), testCase.mCommentText);
		else
			EXPECT_FALSE(values.hasValue(sFourCharCode("COMM")));
		std::vector<std::string> lines;
		for (const std::string& message : messages())
			lines.push_back(sWithoutTimeStamp(message));
		EXPECT_EQ(lines, testCase.mMessages);
	}
}

TEST_F(ID3v2TagReading, TruncatedAndDamagedTagsAreReadSafely) {
	// Every cut of every fixture tag, and each of its bytes flipped: whatever
	// is read, reading ends without a fault.
	for (const char* name : {"mutagen-v24.mp3", "v23-unsync.mp3", "v24-flags.mp3", "v22.mp3"}) {
		SCOPED_TRACE(name);
		std::string file = sReadFile(sFixturePath(std::string("tags/") + name));
		SMemoryRegion region(file);
		std::string tag = sString(region.getID3v2TagData());
		ASSERT_FALSE(tag.empty());
		// Lengths 0, 7, 14 and so on, up to the whole tag, are read. The test only needs every one
		// of these reads to return.
		for (std::size_t length = 0; length <= tag.size(); length += 7) {
			CMetadataMap values;
			readID3v2TagData(sData(tag.substr(0, length)), values, 0);
		}
		for (std::size_t i = 0; i < tag.size(); i += 3) {
			std::string damaged = tag;
			// XOR with 0xFF flips all eight bits of one byte per copy, at every third position.
			// getAttachedPicture then reads through whatever reference the damaged tag left.
			damaged[i] = char(damaged[i] ^ 0xFF);
			SFileMetadataMap values(damaged);
			readID3v2TagData(sData(damaged), values, 0);
			(void)PictureItem::getAttachedPicture(values);
		}
	}
}

} // namespace
} // namespace ID3v2TagReadingTests
