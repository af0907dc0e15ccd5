// Writing ID3v2.2 and 2.3 tags: the bytes of each kind of frame, what each
// version can hold, the encoder frame, and tags that ffprobe and mutagen
// read back with the values written.
#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagComments.h"
#include "CID3TagUserDefinedText.h"
#include "CID3TagUserDefinedURL.h"
#include "EncoderNameAndVersion.h"
#include "ID3MetadataItems.h"
#include "ID3v2Tag.h"
#include "SID3EncodedString.h"
#include "SID3TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ID3v2TagWritingTests {

namespace fs = std::filesystem;

namespace {

using namespace ID3Test;
using PictureItem = CID3TagAttachedPictureMetadataItem;

// A three-byte UTF-8 character that ISO-8859-1 lacks. The case "a title ISO-8859-1 lacks" shows
// that a text holding it is written as UTF-16 with a byte-order mark.
const char* const kCoffee = "\xE2\x98\x95";

// The frames of a tag we wrote: id (2.2 ids as they are) and body, in order.
// The tag must be well formed: header, sizes and flags as we write them.
std::vector<std::pair<std::string, Bytes>> sFrames(const CData& tagData) {
	Bytes tag = sBytes(tagData);
	std::vector<std::pair<std::string, Bytes>> frames;
	// Short data fails this expectation and then yields no frames, so nothing below reads past the
	// end.
	EXPECT_GE(tag.size(), 10u);
	if (tag.size() < 10)
		return frames;
	// The "ID3" mark is followed by the major version (2 or 3 here), a revision byte of 0 and a
	// flags byte of 0.
	EXPECT_EQ(std::string(tag.begin(), tag.begin() + 3), "ID3");
	UInt8 major = tag[3];
	EXPECT_EQ(tag[4], 0);
	EXPECT_EQ(tag[5], 0);
	// The tag size is synchsafe: each byte gives 7 bits. For example, bytes 00 00 02 01 give (2 <<
	// 7) | 1 = 257. It leaves out the 10-byte header, so the data must be size + 10 bytes long.
	UInt32 size = (UInt32(tag[6]) << 21) | (UInt32(tag[7]) << 14) | (UInt32(tag[8]) << 7) | tag[9];
	EXPECT_EQ(size + 10, tag.size());
	std::size_t position = 10;
	// A version 2.2 frame header is a 3-byte id and a 3-byte size. A version 2.3 header adds a
	// fourth byte to each and then 2 flag bytes.
	std::size_t headerSize = (major == 2) ? 6 : 10;
	// The loop stops once no full frame header is left. Any bytes left over then fail the check at
	// the end.
	while (position + headerSize <= tag.size()) {
		std::size_t idSize = (major == 2) ? 3 : 4;
		std::string frameID(tag.begin() + position, tag.begin() + position + idSize);
		std::size_t bodySize = 0;
		// The size field has as many bytes as the id and is read big-endian, not synchsafe. For
		// example, 00 00 01 00 gives 256.
		for (std::size_t i = 0; i < idSize; i++)
			bodySize = (bodySize << 8) | tag[position + idSize + i];
		if (major == 3) {
			// Every frame we write is marked read-only, nothing else.
			EXPECT_EQ(tag[position + 8], 0x20) << frameID;
			EXPECT_EQ(tag[position + 9], 0x00) << frameID;
		}
		position += headerSize;
		// A body that runs past the tag fails here and ends the walk before any read out of range.
		EXPECT_LE(position + bodySize, tag.size()) << frameID;
		if (position + bodySize > tag.size())
			break;
		frames.emplace_back(frameID, Bytes(tag.begin() + position, tag.begin() + position + bodySize));
		position += bodySize;
	}
	// The last frame must end exactly at the end of the tag, so any padding or stray bytes after
	// the frames fail.
	EXPECT_EQ(position, tag.size());
	return frames;
}

// Returns the body of the first frame with this id. The id must be in the form of the tag's
// version, for example "TT2" for a version 2.2 tag.
Bytes sBody(const CData& tag, const std::string& frameID) {
	for (const auto& [id, body] : sFrames(tag))
		if (id == frameID)
			return body;
	// No frame that these tests write has the body {0xEE}. Cases that expect a frame to be left
	// out therefore compare against this value.
	return Bytes{0xEE};
}

// The text that every written tag puts in its encoder frame, as UTF-8. Tests that read a tag back
// compare with it.
std::string sEncoderText() {
	return sUTF8(getEncoderNameAndVersion());
}

class ID3v2TagWriting : public SMetadataTest {
public:
	void SetUp() override {
		SMetadataTest::SetUp();
		// The ID3 items go into the shared registry before each test. The writers and the family
		// lookup below both depend on them.
		sRegisterID3MetadataItems();
	}
};

// MARK: Frames

TEST_F(ID3v2TagWriting, ATitleAloneGivesTheEncoderAndTheTitle) {
	CMetadataMap values;
	values.setString(sFourCharCode("TIT2"), CString("Title"));
	CData tag = makeID3v2_3TagData(values);
	std::vector<std::pair<std::string, Bytes>> frames = sFrames(tag);
	ASSERT_EQ(frames.size(), 2u);
	EXPECT_EQ(frames[0].first, "TENC");
	// A text body is the encoding byte (0, ISO-8859-1), the text, and a terminating 0. The encoder
	// frame comes before the title.
	EXPECT_EQ(frames[0].second, sJoin({{0x00}, sText(sEncoderText()), {0x00}}));
	EXPECT_EQ(frames[1].first, "TIT2");
	EXPECT_EQ(frames[1].second, sJoin({{0x00}, sText("Title"), {0x00}}));

	// Without values a tag still holds the encoder.
	EXPECT_EQ(sFrames(makeID3v2_2TagData(CMetadataMap())).size(), 1u);
	// Even an empty map gives one frame in both versions, the encoder.
	EXPECT_EQ(sFrames(makeID3v2_3TagData(CMetadataMap())).size(), 1u);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(messages().empty());
}

TEST_F(ID3v2TagWriting, EachKindOfFrameBody) {
	// Each case sets one value, then names the version 2.3 id and the body expected in each
	// version. The version 2.2 id is looked up at run time.
	struct SCase {
		const char* mName;
		const char* mFrameID;
		// Sets the value.
		void (*mSet)(CMetadataMap& values);
		Bytes mVersion2_2Body;
		Bytes mVersion2_3Body;
	};
	// Every text here is normalized in the same way: "3 of 12" and "3of12" become "3/12", and "of
	// 12" becomes "/12". Numbers are written as decimal text with no terminator, so 312 stays
	// "312". A URL has no encoding byte and no terminator, and it stops at the first character
	// ISO-8859-1 lacks. Data bodies are copied byte for byte unless their encoding is one these
	// versions lack. Such a body is re-encoded in ISO-8859-1 where every character fits, otherwise
	// in UTF-16 little-endian with a mark on each string. An empty text writes no frame.
	const SCase kCases[] = {
	    {"track with blanks", "TRCK", [](CMetadataMap& v) { v.setString(sFourCharCode("TRCK"), CString("3 of 12")); },
	     sJoin({{0x00}, sText("3/12"), {0x00}}), sJoin({{0x00}, sText("3/12"), {0x00}})},
	    {"track without blanks", "TRCK", [](CMetadataMap& v) { v.setString(sFourCharCode("TRCK"), CString("3of12")); },
	     sJoin({{0x00}, sText("3/12"), {0x00}}), sJoin({{0x00}, sText("3/12"), {0x00}})},
	    {"track without a number before", "TRCK",
	     [](CMetadataMap& v) { v.setString(sFourCharCode("TRCK"), CString("of 12")); },
	     sJoin({{0x00}, sText("/12"), {0x00}}), sJoin({{0x00}, sText("/12"), {0x00}})},
	    {"track with a slash", "TRCK", [](CMetadataMap& v) { v.setString(sFourCharCode("TRCK"), CString("3/12")); },
	     sJoin({{0x00}, sText("3/12"), {0x00}}), sJoin({{0x00}, sText("3/12"), {0x00}})},
	    // A disc of an MPEG-4 file used to keep the form "2 of 3", which ID3
	    // readers do not take apart.
	    {"disc with blanks", "TPOS", [](CMetadataMap& v) { v.setString(sFourCharCode("TPOS"), CString("2 of 3")); },
	     sJoin({{0x00}, sText("2/3"), {0x00}}), sJoin({{0x00}, sText("2/3"), {0x00}})},
	    {"a number",
	     "TBPM",
	     [](CMetadataMap& v) { v.setSInt32(sFourCharCode("TBPM"), 120); },
	     {0x00, '1', '2', '0'},
	     {0x00, '1', '2', '0'}},
	    {"a negative number",
	     "TLEN",
	     [](CMetadataMap& v) { v.setSInt32(sFourCharCode("TLEN"), -5); },
	     {0x00, '-', '5'},
	     {0x00, '-', '5'}},
	    {"a date loses its leading zero",
	     "TDAT",
	     [](CMetadataMap& v) { v.setSInt32(sFourCharCode("TDAT"), 312); },
	     {0x00, '3', '1', '2'},
	     {0x00, '3', '1', '2'}},
	    {"a year",
	     "TYER",
	     [](CMetadataMap& v) { v.setUInt32(sFourCharCode("TYER"), 2004); },
	     {0x00, '2', '0', '0', '4'},
	     {0x00, '2', '0', '0', '4'}},
	    {"a URL is cut before a character ISO-8859-1 lacks", "WOAR",
	     [](CMetadataMap& v) {
		     v.setString(sFourCharCode("WOAR"), CString("http://example.com/caf\xC3\xA9\xE2\x98\x95/x"));
	     },
	     sText("http://example.com/caf\xE9"), sText("http://example.com/caf\xE9")},
	    {"a title ISO-8859-1 lacks",
	     "TIT2",
	     [](CMetadataMap& v) { v.setString(sFourCharCode("TIT2"), CString("A\xE2\x98\x95")); },
	     {0x01, 0xFF, 0xFE, 'A', 0x00, 0x15, 0x26, 0x00, 0x00},
	     {0x01, 0xFF, 0xFE, 'A', 0x00, 0x15, 0x26, 0x00, 0x00}},
	    {"a data frame byte for byte",
	     "GEOB",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("GEOB"), sData(Bytes{0x03, 0xFF, 0x00}));
	     },
	     {0x03, 0xFF, 0x00},
	     {0x03, 0xFF, 0x00}},
	    {"a UTF-16 comment byte for byte", "COMM",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("COMM"),
		               CID3TagComments(CString("eng"), CString(""), CString(kCoffee)).getFrameData());
	     },
	     sBytes(CID3TagComments(CString("eng"), CString(""), CString(kCoffee)).getFrameData()),
	     sBytes(CID3TagComments(CString("eng"), CString(""), CString(kCoffee)).getFrameData())},
	    // Version 2.4 and some tools write UTF-8 and UTF-16 big-endian without
	    // a mark, which versions 2.2 and 2.3 lack; such bodies used to go
	    // into the tag unchanged.
	    {"a UTF-8 comment in ISO-8859-1", "COMM",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("COMM"),
		               sData(sJoin({{0x03}, sText("eng"), sText("D"), {0x00}, sText("caf\xC3\xA9")})));
	     },
	     sJoin({{0x00}, sText("eng"), sText("D"), {0x00}, sText("caf\xE9"), {0x00}}),
	     sJoin({{0x00}, sText("eng"), sText("D"), {0x00}, sText("caf\xE9"), {0x00}})},
	    {"UTF-8 lyrics in UTF-16", "USLT",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("USLT"), sData(sJoin({{0x03}, sText("eng"), {0x00}, sText(kCoffee)})));
	     },
	     sJoin({{0x01}, sText("eng"), {0xFF, 0xFE, 0x00, 0x00}, {0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00}}),
	     sJoin({{0x01}, sText("eng"), {0xFF, 0xFE, 0x00, 0x00}, {0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00}})},
	    {"big-endian user-defined text with a mark",
	     "TXXX",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("TXXX"), sData(Bytes{0x02, 0x00, 'K', 0x00, 0x00, 0x26, 0x15}));
	     },
	     {0x01, 0xFF, 0xFE, 'K', 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00},
	     {0x01, 0xFF, 0xFE, 'K', 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00}},
	    {"a UTF-8 user-defined URL", "WXXX",
	     [](CMetadataMap& v) {
		     v.setData(sFourCharCode("WXXX"), sData(sJoin({{0x03}, sText("Home"), {0x00}, sText("http://a.b/")})));
	     },
	     sJoin({{0x00}, sText("Home"), {0x00}, sText("http://a.b/"), {0x00}}),
	     sJoin({{0x00}, sText("Home"), {0x00}, sText("http://a.b/"), {0x00}})},
	    {"an empty text gives no frame",
	     "TALB",
	     [](CMetadataMap& v) { v.setString(sFourCharCode("TALB"), CString()); },
	     {0xEE},
	     {0xEE}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataMap values;
		testCase.mSet(values);
		// Each case is checked in both versions from the same map.
		EXPECT_EQ(sBody(makeID3v2_3TagData(values), testCase.mFrameID), testCase.mVersion2_3Body);
		// The version 2.2 frame of each id.
		std::map<std::string, std::string> version2_2IDs = {
		    {"TRCK", "TRK"}, {"TBPM", "TBP"}, {"TLEN", "TLE"}, {"TDAT", "TDA"}, {"TYER", "TYE"},
		    {"WOAR", "WAR"}, {"TIT2", "TT2"}, {"GEOB", "GEO"}, {"COMM", "COM"}, {"USLT", "ULT"},
		    {"TXXX", "TXX"}, {"WXXX", "WXX"}, {"TALB", "TAL"}, {"TPOS", "TPA"}};
		// Every id used in the table has an entry in this map, so operator[] never yields an empty
		// id here.
		EXPECT_EQ(sBody(makeID3v2_2TagData(values), version2_2IDs[testCase.mFrameID]), testCase.mVersion2_2Body);
	}
	EXPECT_TRUE(warnings().empty());
}

TEST_F(ID3v2TagWriting, PicturesAreWrittenInTheLayoutOfTheVersion) {
	std::string png = sReadFile(sFixturePath("cover.png"));
	// A PNG picture with picture type 3 and a description.
	CID3TagAttachedPicture picture(CImageX::kFormatPNG, sData(png), 3, CString("Front"));
	CMetadataMap values;
	PictureItem::setAttachedPicture(picture, CMetadataValueStorageArray().add(&values));
	// The layout of the frame differs by version: APIC in 2.3 and PIC in 2.2. Each body must equal
	// what the picture itself builds for that version.
	EXPECT_EQ(sBody(makeID3v2_3TagData(values), "APIC"), sBytes(picture.getFrameData(kID3TagVersion2_3)));
	EXPECT_EQ(sBody(makeID3v2_2TagData(values), "PIC"), sBytes(picture.getFrameData(kID3TagVersion2_2)));

	// A reference is read from its file while the frame is built.
	CData body = picture.getFrameData(kID3TagVersion2_3);
	// Four bytes come before the body in this file, so a reference at offset 4 with the body's
	// length covers exactly the body.
	SFileMetadataMap referenced("0123" + sString(body));
	// The reference is recorded in the version 2.3 layout, yet the version 2.2 tag below must hold
	// the PIC layout. The writer rebuilds the frame from the bytes it reads.
	PictureItem::setAttachedPictureReference(4, body.getLength(), body, kID3TagVersion2_3, referenced);
	EXPECT_EQ(sBody(makeID3v2_2TagData(referenced), "PIC"), sBytes(picture.getFrameData(kID3TagVersion2_2)));

	// A reference whose bytes are gone gives no frame.
	SFileMetadataMap gone("");
	// The file is empty, so the referenced bytes cannot be read and the writer leaves the frame
	// out.
	PictureItem::setAttachedPictureReference(4, body.getLength(), body, kID3TagVersion2_3, gone);
	EXPECT_EQ(sBody(makeID3v2_3TagData(gone), "APIC"), Bytes{0xEE});
}

TEST_F(ID3v2TagWriting, EachVersionHoldsTheFramesItHasAFormFor) {
	// A value for every item of the family.
	CMetadataMap values;
	// The count pins the size of the family. Adding or removing an ID3 item changes it, and with
	// it the count of version 2.2 frames below.
	CMetadataItemArray items = CHVMetadataRegistry::getSharedMetadataRegistry()->getItemsOfFamily(
	    kID3MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	ASSERT_EQ(items.getCount(), 76u);
	std::set<std::string> all;
	for (const CMetadataItem* item : items) {
		OSType id = item->getID();
		all.insert(sUTF8(CString(id, false, CString::kOSType)));
		switch (item->getDataTypeID()) {
		case kMetadataDataTypeString:
			values.setString(id, CString("1"));
			break;
		case kMetadataDataTypeSInt32:
			values.setSInt32(id, 1);
			break;
		case kMetadataDataTypeUInt32:
			values.setUInt32(id, 1);
			break;
		case kMetadataDataTypeID3AttachedPicture:
			PictureItem::setAttachedPicture(
			    CID3TagAttachedPicture(CImageX::kFormatJPEG, sData(Bytes{0xFF, 0xD8}), 0, CString()),
			    CMetadataValueStorageArray().add(&values));
			break;
		default:
			// Any other data type gets a two-byte data value.
			values.setData(id, sData(Bytes{0x00, 0x01}));
			break;
		}
	}

	std::set<std::string> version2_3;
	for (const auto& [frameID, body] : sFrames(makeID3v2_3TagData(values)))
		EXPECT_TRUE(version2_3.insert(frameID).second) << frameID;
	// Version 2.3 writes exactly one frame for each item, and its frame ids are the item ids.
	EXPECT_EQ(version2_3, all);

	std::vector<std::pair<std::string, Bytes>> version2_2 = sFrames(makeID3v2_2TagData(values));
	// 76 items less the 13 ids listed below, which version 2.2 has no frame for, leaves 63.
	EXPECT_EQ(version2_2.size(), 63u);
	std::set<std::string> read;
	CMetadataMap readBack;
	readID3v2TagData(makeID3v2_2TagData(values), readBack, 0);
	// These items had no version 2.2 frame written, so reading the tag back cannot give them a
	// value.
	for (const char* frameID :
	     {"COMR", "ENCR", "GRID", "OWNE", "POSS", "PRIV", "TFLT", "TOWN", "TRSN", "TRSO", "USER", "WORS", "WPAY"})
		EXPECT_FALSE(readBack.hasValue(sCode(frameID))) << frameID;
	// Frames written in version 2.2 are read back under the item ids, including "CRM " with its
	// trailing blank.
	for (const char* frameID : {"UFID", "TIT2", "TCMP", "CRM ", "AENC", "WXXX", "TENC"})
		EXPECT_TRUE(readBack.hasValue(sCode(frameID))) << frameID;
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(messages().empty());
}

TEST_F(ID3v2TagWriting, TheEncoderOfAReadTagIsReplaced) {
	CMetadataMap values;
	// A version 2.4 source tag with another encoder and a UTF-8 title (encoding byte 3).
	readID3v2TagData(sData(sTag(4, sJoin({sFrame(4, "TENC", sJoin({{0x00}, sText("Someone Else")})),
	                                      sFrame(4, "TIT2", sJoin({{0x03}, sText(kCoffee)}))}))),
	                 values, 0);
	ASSERT_EQ(sUTF8(values.getString(sFourCharCode("TENC"))), "Someone Else");
	CMetadataMap readBack;
	readID3v2TagData(makeID3v2_3TagData(values), readBack, 0);
	// Writing replaces the encoder that was read with this program's own, while the title keeps
	// its text.
	EXPECT_EQ(sUTF8(readBack.getString(sFourCharCode("TENC"))), sEncoderText());
	EXPECT_EQ(sUTF8(readBack.getString(sFourCharCode("TIT2"))), kCoffee);
}

TEST_F(ID3v2TagWriting, AFrameTooLongForItsSizeFieldIsLeftOut) {
	// A version 2.2 frame holds at most 2^24 - 1 bytes; its size used to be
	// cut to its low 24 bits, so the frame ran into the frames after it.
	CMetadataMap values;
	// 0x1000000 is 16777216 bytes, one more than a 3-byte size field can hold.
	values.setData(sFourCharCode("GEOB"), CData(UInt32(0x1000000)));
	values.setString(sFourCharCode("TIT2"), CString("Kept"));
	CData tag = makeID3v2_2TagData(values);
	std::vector<std::pair<std::string, Bytes>> frames = sFrames(tag);
	// Only the title and the encoder remain, in that order. The warning names the frame, its size
	// and the version.
	ASSERT_EQ(frames.size(), 2u);
	EXPECT_EQ(frames[0].first, "TT2");
	EXPECT_EQ(frames[1].first, "TEN");
	ASSERT_EQ(warnings().size(), 1u);
	EXPECT_NE(warnings()[0].find("ID3 Tag - Frame 'GEOB' of 16777216 bytes does not fit the size field of a "
	                             "version 2.2 frame; left out"),
	          std::string::npos)
	    << warnings()[0];

	// One byte less fits, and version 2.3 has room for it.
	clearLog();
	// 0xFFFFFF is 16777215 bytes, the largest size that fits 3 bytes, so all three frames are
	// written.
	values.setData(sFourCharCode("GEOB"), CData(UInt32(0xFFFFFF)));
	EXPECT_EQ(sFrames(makeID3v2_2TagData(values)).size(), 3u);
	values.setData(sFourCharCode("GEOB"), CData(UInt32(0x1000000)));
	// The 4-byte size field of version 2.3 holds 16777216, so that version keeps the frame with no
	// warning.
	EXPECT_EQ(sFrames(makeID3v2_3TagData(values)).size(), 3u);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(ID3v2TagWriting, AnUnknownFrameIsLoggedAndGivesNoBody) {
	// TDRC has no form in the version 2.3 writer. It yields empty data and one logged message, not
	// a warning.
	EXPECT_EQ(sAddID3v2Tag(sFourCharCode("TDRC"), CMetadataMap(), kID3TagVersion2_3).getLength(), 0u);
	ASSERT_EQ(messages().size(), 1u);
	EXPECT_EQ(sWithoutTimeStamp(messages()[0]), "ID3 Tag - Unknown tag 'TDRC' in sAddID3v2Tag()");
}

// MARK: Round trips through real readers

// The tag in front of the audio of an MP3 file without tags.
std::string sWriteMP3(const CData& tag) {
	std::string audio = sReadFile(sFixturePath("tags/tone.mp3"));
	EXPECT_FALSE(audio.empty());
	std::string path = sFreshTestFolder() + "/written.mp3";
	// The tag goes in front of the untagged audio, where readers look for an ID3v2 tag.
	sWriteFile(path, sString(tag) + audio);
	return path;
}

// The values of the tag that ffprobe reads: key to value.
std::map<std::string, std::string> sFfprobeTags(const std::string& path) {
	std::string output;
	// With "-v error" only errors are logged. The other options print one "TAG:key=value" line for
	// each tag with no section wrappers, and these lines are parsed below.
	int status =
	    sRunTool({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "default=noprint_wrappers=1", path},
	             "", &output);
	EXPECT_EQ(status, 0) << output;
	std::map<std::string, std::string> tags;
	std::size_t start = 0;
	while (start < output.size()) {
		std::size_t end = output.find('\n', start);
		// A last line without a newline is still taken in.
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(start, end - start);
		const std::string prefix = "TAG:";
		std::size_t equals = line.find('=');
		// Only lines of the form "TAG:key=value" count. The key ends at the first '=', and the
		// value is the rest of the line, even if it holds more '=' signs.
		if ((line.compare(0, prefix.size(), prefix) == 0) && (equals != std::string::npos))
			tags[line.substr(prefix.size(), equals - prefix.size())] = line.substr(equals + 1);
		start = end + 1;
	}
	return tags;
}

// Values of most kinds of frame, with texts that need UTF-16.
SFileMetadataMap sRoundTripValues() {
	// The map refers to no file content, so every value must be held in the map itself.
	SFileMetadataMap values("");
	values.setString(sFourCharCode("TIT2"), CString((std::string("Caf\xC3\xA9 ") + kCoffee + " Title").c_str()));
	values.setString(sFourCharCode("TPE1"), CString("Plain Artist"));
	values.setString(sFourCharCode("TALB"), CString("\xC3\x85lbum"));
	values.setString(sFourCharCode("TPE2"), CString("Band"));
	values.setString(sFourCharCode("TCOM"), CString("Composer"));
	values.setString(sFourCharCode("TCOP"), CString("2004 Label"));
	// A genre code in parentheses. The ffprobe test expects a genre name, while mutagen gives
	// "(17)" unchanged.
	values.setString(sFourCharCode("TCON"), CString("(17)"));
	// Written as "3/12", as checked after reading back.
	values.setString(sFourCharCode("TRCK"), CString("3 of 12"));
	values.setString(sFourCharCode("TPOS"), CString("1/2"));
	values.setString(sFourCharCode("TPUB"), CString("Publisher"));
	values.setString(sFourCharCode("TSSE"), CString("Settings"));
	values.setString(sFourCharCode("WOAR"), CString("http://example.com/artist"));
	values.setUInt32(sFourCharCode("TYER"), 2004);
	values.setSInt32(sFourCharCode("TBPM"), 120);
	// An encoder that the writer replaces with its own.
	values.setString(sFourCharCode("TENC"), CString("Someone Else"));
	values.setData(sFourCharCode("COMM"),
	               CID3TagComments(CString("eng"), CString(""), CString((std::string("Comment ") + kCoffee).c_str()))
	                   .getFrameData());
	values.setData(sFourCharCode("TXXX"),
	               CID3TagUserDefinedText(CString("custom key"), CString((std::string(kCoffee) + " value").c_str()))
	                   .getFrameData());
	values.setData(sFourCharCode("WXXX"),
	               CID3TagUserDefinedURL(CString("Home"), CString("http://example.com/home")).getFrameData());
	// Lyrics as a version 2.4 tag holds them, in UTF-8.
	values.setData(sFourCharCode("USLT"),
	               sData(sJoin({{0x03}, sText("eng"), {0x00}, sText(std::string("Lyrics ") + kCoffee)})));
	std::string png = sReadFile(sFixturePath("cover.png"));
	PictureItem::setAttachedPicture(CID3TagAttachedPicture(CImageX::kFormatPNG, sData(png), 3, CString("Front")),
	                                CMetadataValueStorageArray().add(&values));
	return values;
}

TEST_F(ID3v2TagWriting, WrittenTagsReadBackTheSameWithoutWarnings) {
	SFileMetadataMap values = sRoundTripValues();
	for (bool version2_2 : {true, false}) {
		SCOPED_TRACE(version2_2 ? "2.2" : "2.3");
		CData tag = version2_2 ? makeID3v2_2TagData(values) : makeID3v2_3TagData(values);
		// A few bytes after the tag stand for the audio of a file.
		std::string file = sString(tag) + "audio";
		SMemoryRegion region(file);
		// The read-back map refers to the same file text, so values stored as references can be
		// resolved from it.
		SFileMetadataMap readBack(file);
		readID3v2TagData(region.getID3v2TagData(), readBack, 0);
		for (const char* itemID : {"TIT2", "TPE1", "TALB", "TPE2", "TCOM", "TCOP", "TCON", "TPOS", "TPUB", "TSSE",
		                           "WOAR", "TYER", "TBPM", "COMM", "TXXX", "WXXX"}) {
			SCOPED_TRACE(itemID);
			const CMetadataItem* item = CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(sCode(itemID));
			// Each item's display text is compared, so values of different storage that show the
			// same text count as equal.
			EXPECT_EQ(sUTF8(item->getValueString(readBack, true)), sUTF8(item->getValueString(values, true)));
		}
		// The track is compared on its own because the writer turns "3 of 12" into "3/12".
		EXPECT_EQ(sUTF8(readBack.getString(sFourCharCode("TRCK"))), "3/12");
		EXPECT_EQ(sUTF8(readBack.getString(sFourCharCode("TENC"))), sEncoderText());
		// The lyrics body is parsed with the comment class. The lyrics must come back as text,
		// whatever encoding was written.
		CID3TagComments lyrics(readBack.getData(sFourCharCode("USLT")));
		EXPECT_EQ(sUTF8(lyrics.getText()), std::string("Lyrics ") + kCoffee);
		CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(readBack);
		CID3TagAttachedPicture written = PictureItem::getAttachedPicture(values);
		EXPECT_EQ(picture.getImageType(), written.getImageType());
		EXPECT_EQ(picture.getPictureType(), written.getPictureType());
		EXPECT_EQ(sUTF8(picture.getDescription()), "Front");
		EXPECT_TRUE(picture.getImageData() == written.getImageData());
	}
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(messages().empty());
}

TEST_F(ID3v2TagWriting, FfprobeReadsTheValuesWritten) {
	// A missing ffprobe fails the test rather than skipping it.
	ASSERT_TRUE(sHasTool("ffprobe")) << "ffprobe (Debian ffmpeg) is needed";
	SFileMetadataMap values = sRoundTripValues();
	// ffprobe reports tag values as UTF-8, so UTF-16 texts must come back as these strings.
	const std::string title = std::string("Caf\xC3\xA9 ") + kCoffee + " Title";
	// ffprobe names the frames it knows and keeps the ids of the others;
	// the year and date frames of version 2.3 become "date", the genre code a
	// name, a user-defined text its description.
	const std::map<std::string, std::string> kVersion2_3 = {
	    {"title", title},
	    {"artist", "Plain Artist"},
	    {"album", "\xC3\x85lbum"},
	    {"album_artist", "Band"},
	    {"composer", "Composer"},
	    {"copyright", "2004 Label"},
	    {"genre", "Rock"},
	    {"track", "3/12"},
	    {"disc", "1/2"},
	    {"publisher", "Publisher"},
	    {"encoder", "Settings"},
	    {"encoded_by", sEncoderText()},
	    {"date", "2004"},
	    {"TBPM", "120"},
	    {"comment", std::string("Comment ") + kCoffee},
	    {"custom key", std::string(kCoffee) + " value"},
	    {"lyrics-eng", std::string("Lyrics ") + kCoffee},
	};
	// A key ffprobe did not report reads as empty through operator[], so it fails as a mismatch
	// and is not skipped.
	std::map<std::string, std::string> read = sFfprobeTags(sWriteMP3(makeID3v2_3TagData(values)));
	for (const auto& [key, value] : kVersion2_3)
		EXPECT_EQ(read[key], value) << key;

	// Version 2.2: ffprobe names fewer frames and keeps the version 2.2 ids
	// of the others.
	const std::map<std::string, std::string> kVersion2_2 = {
	    {"title", title},
	    {"artist", "Plain Artist"},
	    {"album", "\xC3\x85lbum"},
	    {"album_artist", "Band"},
	    {"genre", "Rock"},
	    {"track", "3/12"},
	    {"encoded_by", sEncoderText()},
	    {"date", "2004"},
	    {"TBP", "120"},
	    {"TCM", "Composer"},
	    {"TCR", "2004 Label"},
	    {"TPA", "1/2"},
	    {"TPB", "Publisher"},
	    {"TSS", "Settings"},
	    {"comment", std::string("Comment ") + kCoffee},
	    {"custom key", std::string(kCoffee) + " value"},
	};
	// No lyrics are expected for version 2.2.
	read = sFfprobeTags(sWriteMP3(makeID3v2_2TagData(values)));
	for (const auto& [key, value] : kVersion2_2)
		EXPECT_EQ(read[key], value) << key;
}

TEST_F(ID3v2TagWriting, MutagenReadsTheValuesWritten) {
	// Fails unless Python is available to run mutagen.
	sExpectPython();
	SFileMetadataMap values = sRoundTripValues();
	const std::string title = std::string("Caf\xC3\xA9 ") + kCoffee + " Title";
	std::string png = sReadFile(sFixturePath("cover.png"));
	for (bool version2_2 : {true, false}) {
		SCOPED_TRACE(version2_2 ? "2.2" : "2.3");
		// Each row is a frame id followed by its fields, most of them in hex.
		std::vector<std::vector<std::string>> rows =
		    sMutagenFrames(sWriteMP3(version2_2 ? makeID3v2_2TagData(values) : makeID3v2_3TagData(values)));
		std::map<std::string, std::vector<std::string>> frames;
		for (const std::vector<std::string>& row : rows) {
			std::vector<std::string> fields;
			for (std::size_t i = 1; i < row.size(); i++)
				fields.push_back(((row[0] == "APIC") && ((i == 2) || (i == 4))) ? row[i] : sUnhex(row[i]));
			// A later row with the same id replaces an earlier one.
			frames[row[0]] = fields;
		}
		using Fields = std::vector<std::string>;
		EXPECT_EQ(frames["TIT2"], Fields{title});
		EXPECT_EQ(frames["TPE1"], Fields{"Plain Artist"});
		EXPECT_EQ(frames["TALB"], Fields{"\xC3\x85lbum"});
		EXPECT_EQ(frames["TCON"], Fields{"(17)"});
		EXPECT_EQ(frames["TRCK"], Fields{"3/12"});
		EXPECT_EQ(frames["TYER"], Fields{"2004"});
		EXPECT_EQ(frames["TBPM"], Fields{"120"});
		EXPECT_EQ(frames["TENC"], Fields{sEncoderText()});
		EXPECT_EQ(frames["WOAR"], Fields{"http://example.com/artist"});
		EXPECT_EQ(frames["COMM"], (Fields{"eng", "", std::string("Comment ") + kCoffee}));
		EXPECT_EQ(frames["USLT"], (Fields{"eng", "", std::string("Lyrics ") + kCoffee}));
		EXPECT_EQ(frames["TXXX"], (Fields{"custom key", std::string(kCoffee) + " value"}));
		EXPECT_EQ(frames["WXXX"], (Fields{"Home", "http://example.com/home"}));
		// The version 2.2 frame stores a three-letter image format, while version 2.3 stores a
		// MIME type. mutagen reports both under the 2.3 ids.
		EXPECT_EQ(frames["APIC"], (Fields{version2_2 ? "PNG" : "image/png", "3", "Front", sHex(png)}));
	}
}

// MARK: The encoder frame

TEST(ID3v2TagEncoder, NamesThisProgramAndItsVersion) {
	// Set only when the test runs again as the copied program below. That run just checks the
	// encoder in an empty tag of each version.
	const char* expected = std::getenv("ORVALIS_TEST_EXPECTED_ENCODER");
	if (expected != nullptr) {
		for (CData tag : {makeID3v2_2TagData(CMetadataMap()), makeID3v2_3TagData(CMetadataMap())}) {
			CMetadataMap values;
			readID3v2TagData(tag, values, 0);
			EXPECT_EQ(sUTF8(values.getString(sFourCharCode("TENC"))), expected);
		}
		return;
	}

	// The program's name and version come from its bundle: the test program
	// runs itself from inside one.
	sExpectPython();
	// A bundle layout: the executable goes under Contents/MacOS, and Contents/Info.plist beside it
	// supplies the name and short version.
	std::string bundle = sFreshTestFolder() + "/Orvalis.app";
	fs::create_directories(bundle + "/Contents/MacOS");
	std::string plist;
	// Python's plistlib writes the Info.plist bytes to standard output, and they are saved as they
	// are.
	ASSERT_EQ(sRunTool({sPython(), "-c",
	                    "import plistlib, sys\nsys.stdout.buffer.write(plistlib.dumps({'CFBundleName': 'Orvalis', "
	                    "'CFBundleShortVersionString': '2.1.3'}))\n"},
	                   "", &plist),
	          0);
	sWriteFile(bundle + "/Contents/Info.plist", plist);
	// /proc/self/exe names the running test program. This path exists only on Linux.
	std::string program = fs::read_symlink("/proc/self/exe").string();
	std::string copy = bundle + "/Contents/MacOS/" + fs::path(program).filename().string();
	std::error_code error;
	// A hard link fails across file systems, and a copy is made instead.
	fs::create_hard_link(program, copy, error);
	if (error)
		fs::copy_file(program, copy);

	// The expected encoder is the bundle name and short version joined by a blank. The variable is
	// set before the child runs, so the child takes the first branch, and it is cleared right
	// after.
	setenv("ORVALIS_TEST_EXPECTED_ENCODER", "Orvalis 2.1.3", 1);
	std::string output;
	// The filter runs only this test in the child, so it cannot start the bundle step again.
	int status = sRunTool({copy, "--gtest_filter=ID3v2TagEncoder.NamesThisProgramAndItsVersion"}, "", &output);
	unsetenv("ORVALIS_TEST_EXPECTED_ENCODER");
	EXPECT_EQ(status, 0) << output;
	// Checking the passed count as well as the status catches a child in which the filter matched
	// no test.
	EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

} // namespace
} // namespace ID3v2TagWritingTests
