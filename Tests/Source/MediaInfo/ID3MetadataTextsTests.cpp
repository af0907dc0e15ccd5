// The fixed texts of the ID3 family and the conversions between the stored
// frame texts and the texts shown: content type (genres), media type,
// copyright and the one-line form of user-defined text and URL values.
#include "CID3TagContentTypeMetadataItem.h"
#include "CID3TagCopyrightMessageMetadataItem.h"
#include "CID3TagMediaTypeMetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "CMetadataMap.h"
#include "ID3MetadataTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ID3MetadataTextsTests {

namespace {

// Copies the CString's characters into a std::string, so EXPECT_EQ compares the contents and
// prints readable text when a check fails.
std::string sText(const CString& text) {
	return text.getCString().getChars();
}

using Item = CID3TagContentTypeMetadataItem;
using MediaItem = CID3TagMediaTypeMetadataItem;

// Turns a stored content-type frame text, such as "(17)", into the text shown to the user.
std::string sDisplay(const char* stored) {
	return sText(Item::getContentTypeDisplayString(CString(stored)));
}

// Turns shown content-type text back into the form written to the frame; sDisplay does the
// opposite direction.
std::string sStored(const char* text) {
	return sText(Item::getContentTypeStoredString(CString(text)));
}

// Takes std::string rather than const char*, so round-trip checks can pass the result of
// sMediaStored straight back in.
std::string sMediaDisplay(const std::string& stored) {
	return sText(MediaItem::getMediaTypeDisplayString(CString(stored.c_str())));
}

std::string sMediaStored(const std::string& text) {
	return sText(MediaItem::getMediaTypeStoredString(CString(text.c_str())));
}

// MARK: Names

TEST(ID3MetadataTexts, FamilyAndFrameNames) {
	// The family name is the suffix that qualified item names carry in parentheses.
	EXPECT_EQ(sText(getID3MetadataFamilyName()), "ID3 Tag");
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("TCON"), false)), "Content Type");
	// With the second argument true, the plain name gets " (ID3 Tag)" appended, for example
	// "Content Type" becomes "Content Type (ID3 Tag)".
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("TCON"), true)), "Content Type (ID3 Tag)");
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("TPE4"), false)), "Interpreted/Remixed/Otherwise");
	// "CRM " ends in a space and has a name. The loop below shows that a code differing from it
	// only in the last byte has none.
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("CRM "), false)), "Encrypted Meta Frame");
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("WXXX"), true)), "User Defined URL (ID3 Tag)");
	// An unknown frame code, a near miss of "CRM ", and zero all yield the empty string in both
	// the plain and the qualified form.
	for (bool qualified : {false, true}) {
		EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("XXXX"), qualified)), "");
		EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("CRM\0"), qualified)), "");
		EXPECT_EQ(sText(getID3MetadataItemName(0, qualified)), "");
	}
	// The description text used for the comment frame that comes from an ID3v1.1 tag.
	EXPECT_EQ(sText(kID3v1CommentDescription), "v1.1Comment");
}

TEST(ID3MetadataTexts, EveryFrameOfTheFamilyHasAName) {
	// Every frame ID checked below must have a non-empty plain name, and its qualified name must
	// be exactly that name plus " (ID3 Tag)".
	const char* frameIDs[] = {
	    "AENC", "APIC", "COMM", "COMR", "CRM ", "ENCR", "EQUA", "ETCO", "GEOB", "GRID", "IPLS", "LINK", "MCDI",
	    "MLLT", "OWNE", "PCNT", "POPM", "POSS", "PRIV", "RBUF", "RVAD", "RVRB", "SYLT", "SYTC", "TALB", "TBPM",
	    "TCMP", "TCOM", "TCON", "TCOP", "TDAT", "TDLY", "TENC", "TEXT", "TFLT", "TIME", "TIT1", "TIT2", "TIT3",
	    "TKEY", "TLAN", "TLEN", "TMED", "TOAL", "TOFN", "TOLY", "TOPE", "TORY", "TOWN", "TPE1", "TPE2", "TPE3",
	    "TPE4", "TPOS", "TPUB", "TRCK", "TRDA", "TRSN", "TRSO", "TSIZ", "TSRC", "TSSE", "TXXX", "TYER", "UFID",
	    "USER", "USLT", "WCOM", "WCOP", "WOAF", "WOAR", "WOAS", "WORS", "WPAY", "WPUB", "WXXX",
	};
	for (const char* frameID : frameIDs) {
		// Builds the code through CString::getOSType rather than sFourCharCode. The trailing space
		// of "CRM " is kept as part of the four characters.
		OSType id = CString(frameID).getOSType();
		std::string name = sText(getID3MetadataItemName(id, false));
		EXPECT_FALSE(name.empty()) << frameID;
		EXPECT_EQ(sText(getID3MetadataItemName(id, true)), name + " (ID3 Tag)");
	}
	// Spot checks of exact names: the loop above only proves that each name exists and how it is
	// suffixed.
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("TIT2"), false)), "Title/Song Name/Content Description");
	EXPECT_EQ(sText(getID3MetadataItemName(sFourCharCode("TSRC"), false)), "ISRC");
}

// MARK: Content type

struct SConversionCase {
	// Serves as the gtest parameter name, so it must be unique within its table and contain only
	// letters, digits and underscores.
	const char* mName;
	const char* mInput;
	const char* mExpected;
};

// Parenthesised indexes 0 to 125 become genre names, 255 becomes "Unknown", and RX and CR become
// Remix and Cover. Text after a code is appended after a space: "(4)Eurodisco" gives "Disco
// Eurodisco". Numbers outside the list and the zero-padded "(017)" are shown verbatim. Free text
// is trimmed of surrounding blanks.
const SConversionCase kContentTypeDisplayCases[] = {
    {"Genre", "(17)", "Rock"},
    {"GenreAndRemix", "(17)(RX)", "Rock Remix"},
    {"GenreAndRefinement", "(4)Eurodisco", "Disco Eurodisco"},
    {"EscapedGenre", "((17)", "Rock"},
    {"EscapedFreeText", "((Word)", "(Word)"},
    {"Unknown", "(255)", "Unknown"},
    {"Cover", "(CR)", "Cover"},
    {"FirstAndLastGenre", "(0)(125)", "Blues Dance Hall"},
    {"NumberOutsideTheList", "(126)", "(126)"},
    {"LeadingZero", "(017)", "(017)"},
    {"FreeText", "Rock", "Rock"},
    {"FreeTextTrimmed", " \tSynthwave \r\n", "Synthwave"},
    {"Empty", "", ""},
};

class ID3ContentTypeDisplay : public testing::TestWithParam<SConversionCase> {};

// Each case runs as its own test, so a single failing conversion does not hide the others.
TEST_P(ID3ContentTypeDisplay, ShowsCodesAsNames) {
	EXPECT_EQ(sDisplay(GetParam().mInput), GetParam().mExpected);
}

// The lambda names each instance after mName, so a failure reports, for example,
// Cases/ID3ContentTypeDisplay.ShowsCodesAsNames/Genre.
INSTANTIATE_TEST_SUITE_P(Cases, ID3ContentTypeDisplay, testing::ValuesIn(kContentTypeDisplayCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// Genre names and the words Remix, Cover and Unknown are matched regardless of letter case and
// surrounding blanks, then stored as their codes. Any text that matches nothing is stored as
// typed, blanks included. Empty text stays empty.
const SConversionCase kContentTypeStoredCases[] = {
    {"Genre", "Rock", "(17)"},
    {"LastGenre", "Dance Hall", "(125)"},
    {"Remix", "Remix", "(RX)"},
    {"Cover", "Cover", "(CR)"},
    {"Unknown", "Unknown", "(255)"},
    // Genre names used to be matched with their case, so "rock" became
    // "(255)" and showed "Unknown".
    {"GenreInLowerCase", "rock", "(17)"},
    {"GenreInUpperCase", "DANCE HALL", "(125)"},
    {"RemixInLowerCase", "remix", "(RX)"},
    {"GenreWithBlanks", " Jazz ", "(8)"},
    // Free text used to be stored as "(255)": the typed genre was lost and
    // showed "Unknown".
    {"FreeText", "Synthwave", "Synthwave"},
    {"FreeTextKeptAsTyped", " Dream Pop ", " Dream Pop "},
    // The empty text used to be stored as "(255)" too, so clearing the field
    // showed "Unknown".
    {"Empty", "", ""},
};

class ID3ContentTypeStored : public testing::TestWithParam<SConversionCase> {};

TEST_P(ID3ContentTypeStored, StoresNamesAsCodes) {
	EXPECT_EQ(sStored(GetParam().mInput), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3ContentTypeStored, testing::ValuesIn(kContentTypeStoredCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// getGenreIndex matches only genre names from the list, ignoring case: "psychadelic" gives 67. Any
// other text returns 255, including code forms, other spellings, Remix, and Unknown itself. A
// result of 255 therefore cannot tell "Unknown" apart from no match.
TEST(ID3ContentType, GenreIndex) {
	struct SCase {
		const char* mText;
		UInt8 mIndex;
	};
	const SCase cases[] = {
	    {"Blues", 0},        {"Dance Hall", 125}, {"Psychadelic", 67}, {"Psychedelic Rock", 93}, {"R&B", 14},
	    {"Rock & Roll", 78}, {"A capella", 123},  {"psychadelic", 67}, {"Psychedelic", 255},     {"Rock and Roll", 255},
	    {"", 255},           {"(17)", 255},       {"Unknown", 255},    {"Remix", 255},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Item::getGenreIndex(CString(c.mText)), c.mIndex) << c.mText;
}

TEST(ID3ContentType, EveryGenreRoundTrips) {
	// Covers all 126 genre indexes. Each code must display as a name that differs from the code,
	// map back to the same index, store back to the same code, survive store-then-display, and
	// still store correctly when written in upper case.
	for (UInt32 index = 0; index < 126; index++) {
		std::string code = "(" + std::to_string(index) + ")";
		std::string name = sDisplay(code.c_str());
		SCOPED_TRACE(code + " " + name);
		EXPECT_NE(name, code);
		EXPECT_EQ(Item::getGenreIndex(CString(name.c_str())), index);
		EXPECT_EQ(sStored(name.c_str()), code);
		EXPECT_EQ(sDisplay(sStored(name.c_str()).c_str()), name);
		EXPECT_EQ(sStored(sText(CString(name.c_str()).getUppercase()).c_str()), code);
	}
	// The special words, untabled free text and the empty string must come back unchanged after
	// being stored and then shown.
	for (const char* text : {"Remix", "Cover", "Unknown", "Synthwave", "Dream Pop", "Nu-Jazz", ""}) {
		SCOPED_TRACE(text);
		EXPECT_EQ(sDisplay(sStored(text).c_str()), text);
	}
}

// MARK: Media type

const SConversionCase kMediaTypeDisplayCases[] = {
    {"Refinement", "(CD/DD)", "CD (DDD)"},
    {"DisplayOnlyOrder", "(VID/BETA/PAL)", "Video - PAL - Beta"},
    {"BothOrders", "(VID/PAL/BETA)", "Video - PAL - Beta"},
    {"SystemAndFormat", "(VID/SECAM/SVHS)", "Video - SECAM - SVHS"},
    {"Format", "(VID/BETA)", "Video - Beta"},
    {"Turntable", "(TT/45)", "Turntable record (45rpm)"},
    {"TurntableSeventySix", "(TT/76)", "Turntable record (76.59rpm)"},
    {"TwoCodes", "(CD)(DVD)", "CDDVD"},
    {"UnknownCode", "(XYZ)", "(XYZ)"},
    {"EscapeAfterCodes", "((Tape)(CD)", "(Tape)CD"},
    {"EscapedFreeText", "((live) tape", "(live) tape"},
    {"Cassette", "(MC/4/II)", "Normal Cassette - 4.75cm/s - Type II cassette (chrome)"},
    {"CassetteOtherOrder", "(MC/II/4)", "Normal Cassette - 4.75cm/s - Type II cassette (chrome)"},
    {"CassetteType", "(MC/I)", "Normal Cassette - Type I cassette (ferric/normal)"},
    {"Reel", "(REE/76/IV)", "Reel - 76cm/s - Type IV cassette (metal)"},
    {"WideTrack", "(DAT/6)", "DAT (mode 6) 44.1kHz, 16bits, \"wide track\" play"},
    {"LowerCaseOther", "(DIG/A)", "Analog Transfer from other digital media"},
    {"NotTrimmed", " (CD) ", " CD "},
};

// In the cases above, refinements may come in either order: "(VID/BETA/PAL)" and "(VID/PAL/BETA)"
// both show "Video - PAL - Beta". Adjacent codes are joined with no separator, so "(CD)(DVD)"
// gives "CDDVD". Unknown codes stay verbatim, "((" yields a literal parenthesis, and surrounding
// blanks are kept, unlike for content type.
class ID3MediaTypeDisplay : public testing::TestWithParam<SConversionCase> {};

TEST_P(ID3MediaTypeDisplay, ShowsCodesAsText) {
	EXPECT_EQ(sMediaDisplay(GetParam().mInput), GetParam().mExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3MediaTypeDisplay, testing::ValuesIn(kMediaTypeDisplayCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// A text that equals a whole table row becomes its full code, as with "(DIG/A)". Otherwise, known
// head texts become bare codes and each "(" is doubled. For example, "(CD)" becomes "((" then
// "(CD)" then ")", giving "(((CD))". In "Video - PAL - VHS" only Video is replaced.
const SConversionCase kMediaTypeStoredCases[] = {
    {"Empty", "", ""},
    {"Parenthesis", "(", "(("},
    {"TwoTexts", "CDCD", "(CD)(CD)"},
    {"Code", "(CD)", "(((CD))"},
    {"Composite", "Video - PAL - VHS", "(VID) - PAL - VHS"},
    {"WithParentheses", "CD (DDD)", "(CD) ((DDD)"},
    {"LeadingWords", "Analog Transfer from CD", "Analog Transfer from (CD)"},
    {"WholeRow", "Analog Transfer from other digital media", "(DIG/A)"},
    {"FreeText", "Shellac (brittle)", "Shellac ((brittle)"},
};

class ID3MediaTypeStored : public testing::TestWithParam<SConversionCase> {};

TEST_P(ID3MediaTypeStored, StoresTextsAsCodes) {
	const SConversionCase& c = GetParam();
	EXPECT_EQ(sMediaStored(c.mInput), c.mExpected);
	// Besides the exact stored form, the stored text must also display back as the original input,
	// character for character.
	EXPECT_EQ(sMediaDisplay(sMediaStored(c.mInput)), c.mInput);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3MediaTypeStored, testing::ValuesIn(kMediaTypeStoredCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// Every code of the table, in its order.
const char* const kMediaTypeCodes[] = {
    "DIG",
    "DIG/A",
    "ANA",
    "ANA/WAC",
    "ANA/8CA",
    "CD",
    "CD/A",
    "CD/DD",
    "CD/AD",
    "CD/AA",
    "LD",
    "LD/A",
    "TT",
    "TT/33",
    "TT/45",
    "TT/71",
    "TT/76",
    "TT/78",
    "TT/80",
    "MD",
    "MD/A",
    "DAT",
    "DAT/A",
    "DAT/1",
    "DAT/2",
    "DAT/3",
    "DAT/4",
    "DAT/5",
    "DAT/6",
    "DCC",
    "DCC/A",
    "DVD",
    "DVD/A",
    "TV",
    "TV/PAL",
    "TV/NTSC",
    "TV/SECAM",
    "VID",
    "VID/PAL",
    "VID/PAL/VHS",
    "VID/PAL/SVHS",
    "VID/PAL/BETA",
    "VID/NTSC",
    "VID/NTSC/VHS",
    "VID/NTSC/SVHS",
    "VID/NTSC/BETA",
    "VID/SECAM",
    "VID/SECAM/VHS",
    "VID/SECAM/SVHS",
    "VID/SECAM/BETA",
    "VID/VHS",
    "VID/VHS/PAL",
    "VID/VHS/NTSC",
    "VID/VHS/SECAM",
    "VID/SVHS",
    "VID/SVHS/PAL",
    "VID/SVHS/NTSC",
    "VID/SVHS/SECAM",
    "VID/BETA",
    "VID/BETA/PAL",
    "VID/BETA/NTSC",
    "VID/BETA/SECAM",
    "RAD",
    "RAD/AM",
    "RAD/FM",
    "RAD/LW",
    "RAD/MW",
    "TEL",
    "TEL/I",
    "MC",
    "MC/4",
    "MC/4/I",
    "MC/4/II",
    "MC/4/III",
    "MC/4/IV",
    "MC/9",
    "MC/9/I",
    "MC/9/II",
    "MC/9/III",
    "MC/9/IV",
    "MC/I",
    "MC/I/4",
    "MC/I/9",
    "MC/II",
    "MC/II/4",
    "MC/II/9",
    "MC/III",
    "MC/III/4",
    "MC/III/9",
    "MC/IV",
    "MC/IV/4",
    "MC/IV/9",
    "REE",
    "REE/9",
    "REE/9/I",
    "REE/9/II",
    "REE/9/III",
    "REE/9/IV",
    "REE/19",
    "REE/19/I",
    "REE/19/II",
    "REE/19/III",
    "REE/19/IV",
    "REE/38",
    "REE/38/I",
    "REE/38/II",
    "REE/38/III",
    "REE/38/IV",
    "REE/76",
    "REE/76/I",
    "REE/76/II",
    "REE/76/III",
    "REE/76/IV",
    "REE/I",
    "REE/I/9",
    "REE/I/19",
    "REE/I/38",
    "REE/I/76",
    "REE/II",
    "REE/II/9",
    "REE/II/19",
    "REE/II/38",
    "REE/II/76",
    "REE/III",
    "REE/III/9",
    "REE/III/19",
    "REE/III/38",
    "REE/III/76",
    "REE/IV",
    "REE/IV/9",
    "REE/IV/19",
    "REE/IV/38",
    "REE/IV/76",
};

TEST(ID3MediaType, EveryCodeHasATextThatRoundTrips) {
	// Keeps this list tied to the table's size of 133, so that dropping or adding a code breaks
	// the build rather than silently shrinking the test.
	static_assert(std::size(kMediaTypeCodes) == 133);
	// Each code must be known, meaning its display differs from the parenthesised code, and its
	// text must survive store-then-display. The stored form itself is not compared with the code.
	for (const char* code : kMediaTypeCodes) {
		std::string stored = std::string("(") + code + ")";
		std::string text = sMediaDisplay(stored);
		SCOPED_TRACE(stored + " " + text);
		EXPECT_NE(text, stored);
		EXPECT_EQ(sMediaDisplay(sMediaStored(text)), text);
	}
}

TEST(ID3MediaType, RefinementsGivenInTheOtherOrderShowTheSameText) {
	struct SPair {
		const char* mCode;
		const char* mOtherOrder;
	};
	// Each pair lists the same refinements in the two orders, for video system and format, and for
	// tape speed and cassette type.
	const SPair pairs[] = {{"(VID/PAL/VHS)", "(VID/VHS/PAL)"},
	                       {"(VID/SECAM/BETA)", "(VID/BETA/SECAM)"},
	                       {"(MC/9/III)", "(MC/III/9)"},
	                       {"(REE/19/I)", "(REE/I/19)"},
	                       {"(REE/38/IV)", "(REE/IV/38)"}};
	for (const SPair& pair : pairs)
		EXPECT_EQ(sMediaDisplay(pair.mCode), sMediaDisplay(pair.mOtherOrder)) << pair.mCode;
}

// MARK: Items

TEST(ID3TextItems, ContentAndMediaTypeItemsShowAndStoreTheirForms) {
	// Each item is bound to a frame ID, which is the key it reads from and writes to in a
	// CMetadataMap.
	CID3TagContentTypeMetadataItem contentType(sFourCharCode("TCON"));
	CID3TagMediaTypeMetadataItem mediaType(sFourCharCode("TMED"));
	EXPECT_EQ(sText(contentType.getName(kMetadataItemNameKindQualified)), "Content Type (ID3 Tag)");
	EXPECT_EQ(sText(mediaType.getName(kMetadataItemNameKindPlain)), "Media Type");
	EXPECT_EQ(contentType.getFlags(), 6u);
	EXPECT_EQ(mediaType.getDataTypeID(), kMetadataDataTypeString);

	CMetadataMap map;
	// An item whose frame is absent from the map shows the empty string.
	EXPECT_EQ(sText(contentType.getValueString(map, false)), "");
	// setString writes the raw frame text. getValueString applies the display conversion when
	// reading, and here the boolean argument leaves the content-type result unchanged.
	map.setString(sFourCharCode("TCON"), CString("(17)(RX)"));
	map.setString(sFourCharCode("TMED"), CString("(CD/DD)"));
	EXPECT_EQ(sText(contentType.getValueString(map, true)), "Rock Remix");
	EXPECT_EQ(sText(mediaType.getValueString(map, false)), "CD (DDD)");

	// setValueString runs the stored conversion before writing, so "jazz" is matched ignoring case
	// and stored as "(8)".
	contentType.setValueString(CString("jazz"), map);
	mediaType.setValueString(CString("Video - PAL - VHS"), map);
	EXPECT_EQ(sText(map.getString(sFourCharCode("TCON"))), "(8)");
	EXPECT_EQ(sText(map.getString(sFourCharCode("TMED"))), "(VID) - PAL - VHS");

	// The clone keeps its dynamic type and frame ID, so it reads the same frame and converts "(8)"
	// back to "Jazz".
	std::unique_ptr<CMetadataItem> clone(contentType.clone());
	ASSERT_NE(dynamic_cast<CID3TagContentTypeMetadataItem*>(clone.get()), nullptr);
	EXPECT_EQ(sText(clone->getValueString(map, false)), "Jazz");
	std::unique_ptr<CMetadataItem> mediaClone(mediaType.clone());
	EXPECT_EQ(sText(mediaClone->getValueString(map, false)), "Video - PAL - VHS");
}

TEST(ID3TextItems, CopyrightShowsItsPrefixExceptInAnEditor) {
	CID3TagCopyrightMessageMetadataItem copyright(sFourCharCode("TCOP"));
	EXPECT_EQ(sText(copyright.getName(kMetadataItemNameKindPlain)), "Copyright Message");
	CMetadataMap map;
	EXPECT_EQ(sText(copyright.getValueString(map, false)), "");
	// An absent frame shows empty text both with and without the prefix; the prefix is never added
	// to nothing.
	EXPECT_EQ(sText(copyright.getValueString(map, true)), "");

	map.setString(sFourCharCode("TCOP"), CString("2004 Label"));
	EXPECT_EQ(sText(copyright.getValueString(map, false)), "Copyright (c) 2004 Label");
	EXPECT_EQ(sText(copyright.getValueString(map, true)), "2004 Label");

	// Typing the text with or without the prefix stores it without the prefix, so editing a shown
	// value does not double it.
	for (const char* typed : {"2005 Other", "Copyright (c) 2005 Other"}) {
		copyright.setValueString(CString(typed), map);
		EXPECT_EQ(sText(map.getString(sFourCharCode("TCOP"))), "2005 Other") << typed;
	}
	// Storing an empty CString keeps the key with an empty value rather than removing it from the
	// map.
	copyright.setValueString(CString(), map);
	EXPECT_TRUE(map.hasValue(sFourCharCode("TCOP")));
	EXPECT_EQ(sText(map.getString(sFourCharCode("TCOP"))), "");

	// The clone reads the map when it is called, so it sees "x", which was written after the clone
	// was made.
	std::unique_ptr<CMetadataItem> clone(copyright.clone());
	map.setString(sFourCharCode("TCOP"), CString("x"));
	EXPECT_EQ(sText(clone->getValueString(map, false)), "Copyright (c) x");
}

TEST(ID3TextItems, UserDefinedValuesShowOnOneLine) {
	struct SCase {
		const char* mDescription;
		const char* mValue;
		bool mForEditing;
		const char* mExpected;
	};
	// The result is "description: value". When showing, an empty description drops its "D: " part,
	// and two empty parts give "". When editing, each empty part is replaced by its angle-bracket
	// placeholder.
	const SCase cases[] = {
	    {"D", "T", false, "D: T"}, {"D", "T", true, "D: T"},
	    {"", "T", false, "T"},     {"", "T", true, "<DESCRIPTION>: T"},
	    {"D", "", false, "D: "},   {"D", "", true, "D: <TEXT>"},
	    {"", "", false, ""},       {"", "", true, "<DESCRIPTION>: <TEXT>"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.mDescription) + "|" + c.mValue + "|" + (c.mForEditing ? "editing" : "showing"));
		// The text and URL items must format every case identically.
		EXPECT_EQ(sText(CID3TagUserDefinedTextMetadataItem::getDisplayString(
		              CID3TagUserDefinedText(CString(c.mDescription), CString(c.mValue)), c.mForEditing)),
		          c.mExpected);
		EXPECT_EQ(sText(CID3TagUserDefinedURLMetadataItem::getDisplayString(
		              CID3TagUserDefinedURL(CString(c.mDescription), CString(c.mValue)), c.mForEditing)),
		          c.mExpected);
	}
}

TEST(ID3TextItems, UserDefinedItemsShowTheStoredFrameBody) {
	CID3TagUserDefinedTextMetadataItem text(sFourCharCode("TXXX"));
	CID3TagUserDefinedURLMetadataItem url(sFourCharCode("WXXX"));
	EXPECT_EQ(text.getDataTypeID(), kMetadataDataTypeID3UserDefinedText);
	EXPECT_EQ(url.getDataTypeID(), kMetadataDataTypeID3UserDefinedURL);
	EXPECT_EQ(text.getFlags(), 10u);
	EXPECT_EQ(sText(url.getName(kMetadataItemNameKindQualified)), "User Defined URL (ID3 Tag)");

	CMetadataMap map;
	EXPECT_EQ(sText(text.getValueString(map, true)), "<DESCRIPTION>: <TEXT>");
	// getFrameData gives the encoded frame body. The items decode it on read, rather than taking a
	// plain string as the content-type item does.
	map.setData(sFourCharCode("TXXX"), CID3TagUserDefinedText(CString("Mood"), CString("Calm")).getFrameData());
	map.setData(sFourCharCode("WXXX"), CID3TagUserDefinedURL(CString(), CString("http://x/")).getFrameData());
	EXPECT_EQ(sText(text.getValueString(map, false)), "Mood: Calm");
	// A URL with an empty description shows the bare URL. The clone, asked for the editing form,
	// fills in the description placeholder instead.
	EXPECT_EQ(sText(url.getValueString(map, false)), "http://x/");
	std::unique_ptr<CMetadataItem> clone(url.clone());
	EXPECT_EQ(sText(clone->getValueString(map, true)), "<DESCRIPTION>: http://x/");
}

} // namespace
} // namespace ID3MetadataTextsTests
