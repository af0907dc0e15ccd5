// ID3v1 tags: found at a region's end, read by the version 1.0 and 1.1
// rules, built from values, and read back by lame's, ffprobe's and mutagen's
// readers.
#include "CID3TagComments.h"
#include "ID3MetadataItems.h"
#include "ID3MetadataTexts.h"
#include "ID3v1Tag.h"
#include "SID3TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ID3v1TagTests {

namespace {

using namespace ID3Test;

// A tag of the fields; texts are cut or padded with zero bytes.
Bytes sTag(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
           const Bytes& commentAndTrack, UInt8 genre) {
	// The lambda copies the text's bytes and then pads or cuts them to the field's size: "Title"
	// in a 30-byte field becomes 5 letters and 25 zero bytes, and a 40-letter text keeps its first
	// 30.
	auto field = [](const std::string& text, std::size_t size) {
		Bytes bytes(text.begin(), text.end());
		bytes.resize(size, 0);
		return bytes;
	};
	// The comment area is 30 bytes in every tag: a shorter commentAndTrack is padded with zeros,
	// which leaves bytes 125 and 126 of the tag zero.
	Bytes tail = commentAndTrack;
	tail.resize(30, 0);
	// The widths add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128, the tag's fixed size. The comment
	// area is bytes 97 to 126, and the genre is byte 127.
	return sJoin({sText("TAG"), field(title, 30), field(artist, 30), field(album, 30), field(year, 4), tail, {genre}});
}

// Pads or cuts the comment to 29 bytes and appends the track, so the track lands at tag byte 126.
// Only a comment of at most 28 letters leaves byte 125 zero, the mark of a version 1.1 track.
Bytes sCommentAndTrack(const std::string& comment, UInt8 track) {
	Bytes bytes(comment.begin(), comment.end());
	bytes.resize(29, 0);
	bytes.push_back(track);
	return bytes;
}

// Returns "-" when no comment is stored. Otherwise it also checks that the reader tagged the
// comment with language "eng" and the fixed ID3v1 description, whatever the tag held.
std::string sComment(const CMetadataValueProvider& values) {
	if (!values.hasValue(sFourCharCode("COMM")))
		return "-";
	CID3TagComments comments(values.getData(sFourCharCode("COMM")));
	EXPECT_EQ(sUTF8(comments.getLanguage()), "eng");
	EXPECT_EQ(sUTF8(comments.getDescription()), sUTF8(kID3v1CommentDescription));
	return sUTF8(comments.getText());
}

// "-" means no stored value, so a field stored as an empty string (shown as "") stays distinct
// from a field that was not stored.
std::string sStringValue(const CMetadataValueProvider& values, const char* itemID) {
	return values.hasValue(sCode(itemID)) ? sUTF8(values.getString(sCode(itemID))) : "-";
}

// The year is read back as a number, so it prints in decimal without leading zeros.
std::string sYear(const CMetadataValueProvider& values) {
	return values.hasValue(sFourCharCode("TYER")) ? std::to_string(values.getUInt32(sFourCharCode("TYER"))) : "-";
}

// MARK: Finding the tag

TEST(ID3v1Tag, IsFoundInTheLast128Bytes) {
	// Genre 255 reads as no genre, so this tag stores only a title.
	Bytes tag = sTag("Title", "", "", "", {}, 255);
	struct SCase {
		const char* mName;
		Bytes mRegion;
		bool mFailRead;
		bool mFound;
	};
	// Only the last 128 bytes of a region are searched. Dropping the first byte leaves too few
	// bytes, and one byte appended moves "TAG" off the start of that window.
	const SCase kCases[] = {
	    {"audio and tag", sJoin({Bytes(50, 0xFF), tag}), false, true},
	    {"tag alone", tag, false, true},
	    {"127 bytes", Bytes(tag.begin() + 1, tag.end()), false, false},
	    {"TAG not at the start of the last 128 bytes", sJoin({tag, {0x00}}), false, false},
	    {"read fails", tag, true, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The region is rebuilt for each case, so its position and failure flags never carry over
		// to the next case.
		SMemoryRegion region(std::string(testCase.mRegion.begin(), testCase.mRegion.end()));
		region.mFailRead = testCase.mFailRead;
		// The callbacks take the region as their context, so the search runs on memory. A miss or
		// a failing read yields empty data, which is compared here to an empty Bytes.
		CData found = getID3v1TagData(SMemoryRegion::getSize, SMemoryRegion::setPos, SMemoryRegion::read, &region);
		EXPECT_EQ(sBytes(found), testCase.mFound ? tag : Bytes());
	}
}

// MARK: Reading

TEST(ID3v1Tag, ReadsTheFieldsByTheVersion10And11Rules) {
	struct SCase {
		const char* mName;
		Bytes mTag;
		std::string mTitle, mArtist, mAlbum, mYear, mComment, mTrack, mGenre;
	};
	// The version is chosen by byte 125: a zero there makes byte 126 the track (version 1.1), and
	// anything else keeps all 30 comment bytes and no track. A year of "0000" or no year stores
	// nothing, "19xx" keeps its leading digits 19, genre 255 stores no genre, and any other genre
	// code reads as "(n)".
	const SCase kCases[] = {
	    {"version 1.1", sTag("Title", "Artist", "Album", "1999", sCommentAndTrack("Hello", 5), 17), "Title", "Artist",
	     "Album", "1999", "Hello", "5", "(17)"},
	    // A version 1.0 comment runs over bytes 125 and 126; its last letter
	    // used to be read as a track number and cut off the comment.
	    {"version 1.0, a comment of 30 letters",
	     sTag("T", "A", "B", "2001", sText("abcdefghijklmnopqrstuvwxyz1234"), 0), "T", "A", "B", "2001",
	     "abcdefghijklmnopqrstuvwxyz1234", "-", "(0)"},
	    {"version 1.0, a comment of 29 letters", sTag("T", "A", "B", "", sText("abcdefghijklmnopqrstuvwxyz123"), 255),
	     "T", "A", "B", "-", "abcdefghijklmnopqrstuvwxyz123", "-", "-"},
	    {"nothing but zero bytes", sTag("", "", "", "0000", {}, 255), "", "", "", "-", "-", "-", "-"},
	    {"track numbers above 99", sTag("T", "", "", "", sCommentAndTrack("", 150), 80), "T", "", "", "-", "-", "150",
	     "(80)"},
	    {"blanks: kept in a title, trimmed from a comment", sTag("Title   ", "", "", "", sText("  Note \t "), 255),
	     "Title   ", "", "", "-", "Note", "-", "-"},
	    // Bytes above 127 used to read as the failure text of CString.
	    {"ISO-8859-1 texts", sTag("Caf\xE9", "\xC4rtist", "", "", sCommentAndTrack("\xFC", 1), 255), "Caf\xC3\xA9",
	     "\xC3\x84rtist", "", "-", "\xC3\xBC", "1", "-"},
	    {"UTF-8 texts", sTag("Caf\xC3\xA9 \xE2\x98\x95", "", "", "", {}, 255), "Caf\xC3\xA9 \xE2\x98\x95", "", "", "-",
	     "-", "-", "-"},
	    {"a year with letters", sTag("", "", "", "19xx", {}, 255), "", "", "", "19", "-", "-", "-"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// Guards the helper: a tag that is not exactly 128 bytes would exercise the size check
		// instead of the field rules.
		ASSERT_EQ(testCase.mTag.size(), 128u);
		CMetadataMap values;
		readID3v1TagData(sData(testCase.mTag), values);
		EXPECT_EQ(sStringValue(values, "TIT2"), testCase.mTitle);
		EXPECT_EQ(sStringValue(values, "TPE1"), testCase.mArtist);
		EXPECT_EQ(sStringValue(values, "TALB"), testCase.mAlbum);
		EXPECT_EQ(sYear(values), testCase.mYear);
		EXPECT_EQ(sComment(values), testCase.mComment);
		EXPECT_EQ(sStringValue(values, "TRCK"), testCase.mTrack);
		EXPECT_EQ(sStringValue(values, "TCON"), testCase.mGenre);
	}

	// Data of 127 bytes and empty data both fall short of a tag, so neither adds any value to the
	// map.
	CMetadataMap values;
	readID3v1TagData(sData(Bytes(127, 0)), values);
	readID3v1TagData(CData(), values);
	EXPECT_FALSE(values.hasValue(sFourCharCode("TIT2")));
}

TEST(ID3v1Tag, ReadsTheTagsLameWrites) {
	struct SCase {
		const char* mFile;
		std::string mTitle, mArtist, mAlbum, mYear, mComment, mTrack, mGenre;
	};
	// lame writes ISO-8859-1 and "?" for a character it lacks.
	const SCase kCases[] = {
	    {"lame-v11.mp3", "Caf\xC3\xA9 Title", "Lame Artist", "Album", "1999", "Short comment", "7", "(7)"},
	    {"lame-v10.mp3", "Title", "Artist", "Album", "2010", "A comment exactly thirty chars", "-", "(0)"},
	    {"lame-v23.mp3", "Caf\xC3\xA9 ? Title", "Lame Artist", "\xC3\x85lbum", "2004", "Lame comment", "3", "(17)"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mFile);
		// Fixture files are whole MP3 files, so the tag is found through the same end-of-region
		// search as in the first test.
		SMemoryRegion region(sReadFile(sFixturePath(std::string("tags/") + testCase.mFile)));
		CData tag = getID3v1TagData(SMemoryRegion::getSize, SMemoryRegion::setPos, SMemoryRegion::read, &region);
		ASSERT_EQ(tag.getLength(), 128u);
		CMetadataMap values;
		readID3v1TagData(tag, values);
		EXPECT_EQ(sStringValue(values, "TIT2"), testCase.mTitle);
		EXPECT_EQ(sStringValue(values, "TPE1"), testCase.mArtist);
		EXPECT_EQ(sStringValue(values, "TALB"), testCase.mAlbum);
		EXPECT_EQ(sYear(values), testCase.mYear);
		EXPECT_EQ(sComment(values), testCase.mComment);
		EXPECT_EQ(sStringValue(values, "TRCK"), testCase.mTrack);
		EXPECT_EQ(sStringValue(values, "TCON"), testCase.mGenre);
	}
}

// MARK: Writing

TEST(ID3v1Tag, BuildsTheFields) {
	struct SCase {
		const char* mName;
		std::map<std::string, std::string> mStrings;
		UInt32 mYear;
		const char* mComment;
		Bytes mExpected;
	};
	// Forty digits: the title field keeps the first 30, and a year of 12345 keeps its first four
	// digits, "1234".
	const std::string forty = "0123456789012345678901234567890123456789";
	const SCase kCases[] = {
	    {"all fields",
	     {{"TIT2", "Title"}, {"TPE1", "Artist"}, {"TALB", "Album"}, {"TRCK", "3/12"}, {"TCON", "(17)"}},
	     1999,
	     "Hello",
	     sTag("Title", "Artist", "Album", "1999", sCommentAndTrack("Hello", 3), 17)},
	    {"long texts are cut", {{"TIT2", forty}}, 12345, nullptr, sTag(forty.substr(0, 30), "", "", "1234", {}, 255)},
	    // Texts used to be written in UTF-8, which version 1 readers show as
	    // ISO-8859-1 ("T\xC3\x83\xC2\xAFtle"); a character takes one byte now.
	    {"ISO-8859-1 texts",
	     {{"TIT2", "T\xC3\xAFtle"}, {"TPE1", std::string(29, 'a') + "\xC3\xA9"}},
	     0,
	     "Caf\xC3\xA9",
	     sTag("T\xEFtle", std::string(29, 'a') + "\xE9", "", "", sText("Caf\xE9"), 255)},
	    {"a character that ISO-8859-1 cannot hold is a question mark",
	     {{"TIT2", "Tea \xE2\x98\x95, \xF0\x9F\x98\x80!"}},
	     0,
	     nullptr,
	     sTag("Tea ?, ?!", "", "", "", {}, 255)},
	    {"a genre name gives its number", {{"TCON", "Rock"}}, 0, nullptr, sTag("", "", "", "", {}, 17)},
	    {"a genre name in another case", {{"TCON", "hip-hop"}}, 0, nullptr, sTag("", "", "", "", {}, 7)},
	    {"a genre code with a refinement", {{"TCON", "(17)(RX)"}}, 0, nullptr, sTag("", "", "", "", {}, 255)},
	    {"the last genre code", {{"TCON", "(254)"}}, 0, nullptr, sTag("", "", "", "", {}, 254)},
	    {"free text", {{"TCON", "Chiptune"}}, 0, nullptr, sTag("", "", "", "", {}, 255)},
	    {"a comment of 29 bytes without a track",
	     {},
	     0,
	     "abcdefghijklmnopqrstuvwxyz123",
	     sTag("", "", "", "", sText("abcdefghijklmnopqrstuvwxyz123"), 255)},
	    // A track number used to leave 29 bytes to the comment, whose last
	    // byte then hid the track (byte 125 must be 0).
	    {"a comment of 29 bytes with a track",
	     {{"TRCK", "9"}},
	     0,
	     "abcdefghijklmnopqrstuvwxyz123",
	     sTag("", "", "", "", sCommentAndTrack("abcdefghijklmnopqrstuvwxyz12", 9), 255)},
	    {"the largest track", {{"TRCK", "255"}}, 0, nullptr, sTag("", "", "", "", sCommentAndTrack("", 255), 255)},
	    // A track above 255 used to be written as its low eight bits.
	    {"a track above 255", {{"TRCK", "300"}}, 0, "x", sTag("", "", "", "", sText("x"), 255)},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataMap values;
		for (const auto& [itemID, text] : testCase.mStrings)
			values.setString(sCode(itemID), CString(text.c_str()));
		// A year of 0 in a case means no year item, so the year field stays four zero bytes.
		if (testCase.mYear != 0)
			values.setUInt32(sFourCharCode("TYER"), testCase.mYear);
		// The comment is stored with language "deu" and a non-empty description, yet only its text
		// reaches the tag, as the expected bytes show.
		if (testCase.mComment != nullptr)
			values.setData(
			    sFourCharCode("COMM"),
			    CID3TagComments(CString("deu"), CString("Description"), CString(testCase.mComment)).getFrameData());
		// Track "3/12" gives 3, and both "(17)" and the name "Rock" give genre 17. A refinement
		// after the code, or a name outside the table, gives 255. A track of 255 fits the byte,
		// while 300 writes no track and leaves bytes 125 and 126 as comment padding.
		EXPECT_EQ(sBytes(makeID3v1TagData(values)), testCase.mExpected);
	}
}

TEST(ID3v1Tag, WrittenTagsReadBackTheSame) {
	CMetadataMap values;
	values.setString(sFourCharCode("TIT2"), CString("Caf\xC3\xA9 \xE2\x98\x95"));
	values.setString(sFourCharCode("TPE1"), CString("Artist"));
	values.setString(sFourCharCode("TALB"), CString("Album"));
	values.setUInt32(sFourCharCode("TYER"), 2004);
	values.setString(sFourCharCode("TRCK"), CString("200"));
	values.setString(sFourCharCode("TCON"), CString("(17)"));
	values.setData(sFourCharCode("COMM"),
	               CID3TagComments(CString("eng"), CString(""), CString("Comment \xC3\xBC")).getFrameData());
	CMetadataMap readBack;
	readID3v1TagData(makeID3v1TagData(values), readBack);
	// These four items round-trip unchanged: TRCK "200" fits the single track byte, and TCON
	// "(17)" comes back in its code form.
	for (const char* itemID : {"TPE1", "TALB", "TRCK", "TCON"})
		EXPECT_EQ(sStringValue(readBack, itemID), sStringValue(values, itemID)) << itemID;
	// ISO-8859-1 has no cup.
	EXPECT_EQ(sStringValue(readBack, "TIT2"), "Caf\xC3\xA9 ?");
	EXPECT_EQ(sYear(readBack), "2004");
	// The comment text round-trips, but its language and description come back as the reader's
	// fixed ones, which sComment checks.
	EXPECT_EQ(sComment(readBack), "Comment \xC3\xBC");
}

TEST(ID3v1Tag, FfprobeAndMutagenReadTheTagsWritten) {
	// A missing ffprobe fails this test instead of skipping it.
	ASSERT_TRUE(sHasTool("ffprobe")) << "ffprobe (Debian ffmpeg) is needed";
	sExpectPython();
	struct SCase {
		const char* mName;
		std::map<std::string, std::string> mStrings;
		const char* mComment;
		// What ffprobe shows for track and genre, and what mutagen reads.
		const char* mTrack;
		const char* mGenre;
	};
	// The 28-character comment leaves byte 125 zero, so track 3 is written. The 29-character
	// comment fills byte 125, so no track is written and ffprobe prints no track line. Both
	// readers report genre code 0 by its name.
	const SCase kCases[] = {
	    {"version 1.1",
	     {{"TIT2", "Title"}, {"TRCK", "3/12"}, {"TCON", "Rock"}},
	     "A comment of 28 characters!!",
	     "3",
	     "Rock"},
	    {"without a track", {{"TIT2", "Title"}, {"TCON", "(0)"}}, "A comment of 29 characters!!!", nullptr, "Blues"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataMap values;
		for (const auto& [itemID, text] : testCase.mStrings)
			values.setString(sCode(itemID), CString(text.c_str()));
		values.setString(sFourCharCode("TPE1"), CString("Artist"));
		values.setString(sFourCharCode("TALB"), CString("Album"));
		values.setUInt32(sFourCharCode("TYER"), 2004);
		values.setData(sFourCharCode("COMM"),
		               CID3TagComments(CString("eng"), CString(""), CString(testCase.mComment)).getFrameData());
		std::string path = sFreshTestFolder() + "/v1.mp3";
		// The tag is appended after the audio of a fixture file, at the end of the file where
		// version 1 tags are read from.
		sWriteFile(path, sReadFile(sFixturePath("tags/tone.mp3")) + sString(makeID3v1TagData(values)));

		std::string output;
		ASSERT_EQ(sRunTool({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of",
		                    "default=noprint_wrappers=1", path},
		                   "", &output),
		          0);
		// ffprobe prints one "TAG:key=value" line per tag in this order, and the track line
		// appears only when a track was written.
		std::string expected =
		    "TAG:title=Title\nTAG:artist=Artist\nTAG:album=Album\nTAG:date=2004\nTAG:comment=" +
		    std::string(testCase.mComment) + "\n" +
		    ((testCase.mTrack != nullptr) ? std::string("TAG:track=") + testCase.mTrack + "\n" : "") +
		    "TAG:genre=" + testCase.mGenre + "\n";
		EXPECT_EQ(output, expected);

		std::map<std::string, std::vector<std::string>> frames;
		// Each mutagen row holds the frame id followed by its fields in hex. The map keeps the
		// fields after the id, and the last row wins for each id.
		for (const std::vector<std::string>& row : sMutagenFrames(path, true))
			frames[row[0]] = std::vector<std::string>(row.begin() + 1, row.end());
		EXPECT_EQ(sUnhex(frames["TIT2"].at(0)), "Title");
		// mutagen reports the version 1 year as a TDRC frame. In the COMM fields, at(2) is the
		// text, after the language and the description.
		EXPECT_EQ(sUnhex(frames["TDRC"].at(0)), "2004");
		EXPECT_EQ(sUnhex(frames["COMM"].at(2)), testCase.mComment);
		// A tag with no track must give mutagen no TRCK frame at all.
		EXPECT_EQ(frames.count("TRCK"), (testCase.mTrack != nullptr) ? 1u : 0u);
		if (testCase.mTrack != nullptr) {
			EXPECT_EQ(sUnhex(frames["TRCK"].at(0)), testCase.mTrack);
		}
	}
}

} // namespace
} // namespace ID3v1TagTests
