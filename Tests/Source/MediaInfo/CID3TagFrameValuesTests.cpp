// The four structured ID3v2 frame values (APIC/PIC, COMM, TXXX, WXXX): their
// bodies read and built byte by byte, bodies written by ffmpeg and mutagen
// read as mutagen reads them, and the bodies we build read by mutagen.
#include "CID3TagAttachedPicture.h"
#include "CID3TagComments.h"
#include "CID3TagUserDefinedText.h"
#include "CID3TagUserDefinedURL.h"
#include "SID3EncodedString.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CID3TagFrameValuesTests {

namespace {

using Bytes = std::vector<UInt8>;

// Wraps the vector's bytes in a CData of the same length; a 0-length vector gives a 0-length
// CData, which the Empty cases depend on.
CData sData(const Bytes& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// Same wrapping for a std::string, so fixture files read as strings, and test texts reused as
// picture payloads, become bodies with no terminator added.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// Copies a CData back into a vector so gtest can compare bodies and print both sides byte by byte
// when they differ.
Bytes sBytes(const CData& data) {
	return Bytes(data.getBytes(), data.getBytes() + data.getLength());
}

// Concatenates the parts in order, so a body can be written field by field, e.g. {0x00},
// sText("eng"), {0x00} gives 00 'e' 'n' 'g' 00.
Bytes sJoin(std::initializer_list<Bytes> parts) {
	Bytes joined;
	for (const Bytes& part : parts)
		joined.insert(joined.end(), part.begin(), part.end());
	return joined;
}

// One byte per char and no terminating zero: every terminator in an expected body is written out
// as its own {0x00} part.
Bytes sText(const std::string& text) {
	return Bytes(text.begin(), text.end());
}

// Short payloads that stand for image data; the readers keep them as the opaque bytes after the
// last text field, and the tests compare them unchanged.
const Bytes kPNGBytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const Bytes kJPEGBytes = {0xFF, 0xD8, 0xFF, 0xE0};
// The text that the cases below expect to need a Unicode encoding byte, while "Caf\xC3\xA9" stays
// at encoding 0.
const char* const kWide = "Caf\xC3\xA9 \xE2\x98\x95";

// MARK: Attached picture

TEST(ID3AttachedPicture, ReadsAnAPICBody) {
	// The 2.3 layout: encoding byte 0, the MIME string and its zero, picture type 3, the
	// description and its zero, then the image bytes to the end.
	CData body = sData(sJoin({{0x00}, sText("image/png"), {0x00, 0x03}, sText("Front"), {0x00}, kPNGBytes}));
	CID3TagAttachedPicture picture(body, kID3TagVersion2_3);
	EXPECT_EQ(picture.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(sBytes(picture.getImageData()), kPNGBytes);
	EXPECT_EQ(picture.getPictureType(), 3);
	EXPECT_EQ(sUTF8(picture.getDescription()), "Front");
	EXPECT_FALSE(picture.isEmpty());

	// Read with the 2.2 layout the three bytes after the encoding byte ("ima")
	// name no format.
	EXPECT_EQ(CID3TagAttachedPicture(body, kID3TagVersion2_2).getImageType(), 0u);
}

// The 2.2 layout: encoding byte, a fixed three-character format with no zero, picture type 0, an
// empty description (its lone zero), then the image bytes.
TEST(ID3AttachedPicture, ReadsAPICBodyAndBuildsItAgainAsAPIC) {
	CData body = sData(sJoin({{0x00}, sText("JPG"), {0x00, 0x00}, kJPEGBytes}));
	CID3TagAttachedPicture picture(body, kID3TagVersion2_2);
	EXPECT_EQ(picture.getImageType(), CImageX::kFormatJPEG);
	EXPECT_EQ(sBytes(picture.getImageData()), kJPEGBytes);
	EXPECT_EQ(picture.getPictureType(), 0);
	EXPECT_EQ(sUTF8(picture.getDescription()), "");

	// Built as 2.3, the format becomes a MIME string with its own zero, so three zeros follow it:
	// the MIME terminator, picture type 0 and the empty description's terminator.
	EXPECT_EQ(sBytes(picture.getFrameData(kID3TagVersion2_3)),
	          sJoin({{0x00}, sText("image/jpeg"), {0x00, 0x00, 0x00}, kJPEGBytes}));
	// Built again as 2.2, the body matches the input byte for byte.
	EXPECT_EQ(sBytes(picture.getFrameData(kID3TagVersion2_2)), sBytes(body));
}

TEST(ID3AttachedPicture, AnEmptyDescriptionIsOneZeroByteInEveryVersion) {
	CID3TagAttachedPicture picture(CImageX::kFormatPNG, sData(kPNGBytes), 4, CString());
	// Even an empty description writes its terminator, so the picture type 0x04 is followed by
	// 0x00 before the image bytes.
	EXPECT_EQ(sBytes(picture.getFrameData(kID3TagVersion2_2)), sJoin({{0x00}, sText("PNG"), {0x04, 0x00}, kPNGBytes}));
	for (UInt32 version : {kID3TagVersion2_3, kID3TagVersion2_4})
		EXPECT_EQ(sBytes(picture.getFrameData(version)),
		          sJoin({{0x00}, sText("image/png"), {0x00, 0x04, 0x00}, kPNGBytes}));
}

TEST(ID3AttachedPicture, AnUnknownImageTypeIsWrittenAsNoFormat) {
	// A code the writer has no format name for.
	CID3TagAttachedPicture picture(sFourCharCode("GIFf"), sData(kPNGBytes), 0, CString());
	// In 2.2 the six zeros are encoding 0, three zero format bytes, picture type 0 and the
	// description terminator.
	EXPECT_EQ(sBytes(picture.getFrameData(kID3TagVersion2_2)),
	          sJoin({{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, kPNGBytes}));
	// In 2.3 the four zeros are encoding 0, an empty MIME string's terminator, picture type 0 and
	// the description terminator.
	EXPECT_EQ(sBytes(picture.getFrameData(kID3TagVersion2_3)), sJoin({{0x00, 0x00, 0x00, 0x00}, kPNGBytes}));
}

TEST(ID3AttachedPicture, DescriptionEncodingFollowsTheVersion) {
	struct SCase {
		const char* mDescription;
		UInt32 mVersion;
		UInt8 mExpectedEncodingByte;
	};
	// Text that fits ISO-8859-1 keeps encoding 0 in every version; kWide takes encoding 1 (UTF-16
	// with a mark) in 2.2 and 2.3 and encoding 3 (UTF-8) only in 2.4.
	const SCase cases[] = {
	    {"Caf\xC3\xA9", kID3TagVersion2_2, 0}, {"Caf\xC3\xA9", kID3TagVersion2_4, 0}, {kWide, kID3TagVersion2_2, 1},
	    {kWide, kID3TagVersion2_3, 1},         {kWide, kID3TagVersion2_4, 3},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.mDescription) + " in version " + std::to_string(c.mVersion));
		CID3TagAttachedPicture picture(CImageX::kFormatJPEG, sData(kJPEGBytes), 3, CString(c.mDescription));
		CData body = picture.getFrameData(c.mVersion);
		// Stops this case before index 0 is read from an empty body.
		ASSERT_GT(body.getLength(), 0u);
		EXPECT_EQ(body.getBytes()[0], c.mExpectedEncodingByte);

		// Reading with the same version checks that build and read agree on the layout the
		// encoding byte selects.
		CID3TagAttachedPicture read(body, c.mVersion);
		EXPECT_EQ(read.getImageType(), CImageX::kFormatJPEG);
		EXPECT_EQ(read.getPictureType(), 3);
		EXPECT_EQ(sUTF8(read.getDescription()), c.mDescription);
		EXPECT_EQ(sBytes(read.getImageData()), kJPEGBytes);
	}
}

TEST(ID3AttachedPicture, UTF16DescriptionEndsAtAZeroUnitAtAnEvenDistance) {
	// "A" then U+4100: the zero bytes between them are not a terminator.
	CData body = sData(
	    sJoin({{0x01}, sText("image/png"), {0x00, 0x03, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x41, 0x00, 0x00}, kPNGBytes}));
	// After the FF FE mark the units are 41 00, 00 41 and 00 00; the pair 00 00 starting at an odd
	// offset inside them is skipped, and the third unit ends the description.
	CID3TagAttachedPicture picture(body, kID3TagVersion2_3);
	EXPECT_EQ(sUTF8(picture.getDescription()), "A\xE4\x84\x80");
	EXPECT_EQ(sBytes(picture.getImageData()), kPNGBytes);
}

TEST(ID3AttachedPicture, ShortBodiesGiveWhatCouldBeRead) {
	struct SCase {
		const char* mName;
		Bytes mBody;
		UInt32 mVersion;
		OSType mImageType;
		UInt8 mPictureType;
		const char* mDescription;
		Bytes mImageData;
	};
	// Each case holds a body that ends early; fields the reader never reaches keep their defaults
	// (format 0, type 0, empty text, no data).
	const SCase cases[] = {
	    {"Empty", {}, kID3TagVersion2_3, 0, 0, "", {}},
	    {"EncodingByteOnly", {0x01}, kID3TagVersion2_3, 0, 0, "", {}},
	    {"MIMEWithoutZero", sJoin({{0x00}, sText("image/png")}), kID3TagVersion2_3, CImageX::kFormatPNG, 0, "", {}},
	    {"NoDescriptionTerminator",
	     sJoin({{0x00}, sText("image/png"), {0x00, 0x05}, sText("abc")}),
	     kID3TagVersion2_4,
	     CImageX::kFormatPNG,
	     5,
	     "abc",
	     {}},
	    {"PICFormatCut", {0x00, 'J', 'P'}, kID3TagVersion2_2, 0, 'J', "P", {}},
	    {"UTF16OddByteIsPictureData",
	     {0x01, 0x00, 0x07, 0xFF, 0xFE, 0x41, 0x00, 0x99},
	     kID3TagVersion2_3,
	     0,
	     7,
	     "A",
	     {0x99}},
	};
	// In PICFormatCut fewer than three format bytes remain, so the format stays 0; 'J' is read as
	// the picture type and "P" as the description. In UTF16OddByteIsPictureData, 0x99 is too short
	// to be a unit, so it becomes image data.
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.mName);
		CID3TagAttachedPicture picture(sData(c.mBody), c.mVersion);
		EXPECT_EQ(picture.getImageType(), c.mImageType);
		EXPECT_EQ(picture.getPictureType(), c.mPictureType);
		EXPECT_EQ(sUTF8(picture.getDescription()), c.mDescription);
		EXPECT_EQ(sBytes(picture.getImageData()), c.mImageData);
	}
}

TEST(ID3AttachedPicture, GivesTheImageOfItsBytes) {
	// The fixture is an 8 by 8 PNG, which getImage must decode from the stored bytes.
	std::string png = sReadFile(sTestFixturePath("ID3", "cover.png"));
	ASSERT_FALSE(png.empty());
	CImageX image = CID3TagAttachedPicture(CImageX::kFormatPNG, sData(png), 3, CString()).getImage();
	EXPECT_EQ(image.getFormat(), CImageX::kFormatPNG);
	EXPECT_EQ(image.getSize().mWidth, 8);
	EXPECT_EQ(image.getSize().mHeight, 8);

	// A default-made picture has no bytes, and its image reports format 0.
	EXPECT_EQ(CID3TagAttachedPicture().getImage().getFormat(), 0u);
}

TEST(ID3AttachedPicture, CopiesAreIndependent) {
	CID3TagAttachedPicture first(CImageX::kFormatPNG, sData(kPNGBytes), 3, CString("one"));
	CID3TagAttachedPicture copy(first);
	CID3TagAttachedPicture assigned;
	// Copy construction and assignment are both checked, then the source is reset, so any storage
	// the copies still shared with it would show up in the loop.
	assigned = first;
	first = CID3TagAttachedPicture();
	for (const CID3TagAttachedPicture* picture : {&copy, &assigned}) {
		EXPECT_EQ(picture->getImageType(), CImageX::kFormatPNG);
		EXPECT_EQ(sBytes(picture->getImageData()), kPNGBytes);
		EXPECT_EQ(picture->getPictureType(), 3);
		EXPECT_EQ(sUTF8(picture->getDescription()), "one");
	}
	// Assigning a default-made picture makes isEmpty true again.
	EXPECT_TRUE(first.isEmpty());
}

// MARK: Comments, user-defined text and URL

struct SCommentCase {
	const char* mName;
	Bytes mBody;
	const char* mLanguage;
	const char* mDescription;
	const char* mText;
};

// Each COMM body is an encoding byte, three language bytes, the description and its terminator,
// then the text. ShortBody shows that with fewer than three language bytes the default "eng" stays
// and the bytes left are read as the description. LanguageWithZeroByte shows that the language
// stops at a zero byte.
const SCommentCase kCommentCases[] = {
    {"Empty", {}, "eng", "", ""},
    {"ShortBodyKeepsDefaultLanguage", {0x00, 0x65, 0x6E}, "eng", "en", ""},
    {"ISOLatin1", sJoin({{0x00}, sText("deu"), sText("Desc"), {0x00}, sText("Text")}), "deu", "Desc", "Text"},
    {"UTF16WithMarks",
     {0x01, 0x65, 0x6E, 0x67, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x42, 0x00, 0x00, 0x00},
     "eng",
     "A",
     "B"},
    {"UTF16BigEndian", {0x02, 0x65, 0x6E, 0x67, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, "eng", "A", "B"},
    // The text's own mark decides its order, whatever the description's.
    {"UTF16TextWithOtherMark",
     {0x01, 0x65, 0x6E, 0x67, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x42},
     "eng",
     "A",
     "B"},
    // A text without a mark used to be read in the host's order.
    {"UTF16TextWithoutMarkIsBigEndian",
     {0x01, 0x65, 0x6E, 0x67, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x00, 0x42},
     "eng",
     "A",
     "B"},
    {"UTF16WithoutDescriptionTerminator", {0x01, 0x65, 0x6E, 0x67, 0xFF, 0xFE, 0x41, 0x00, 0x42}, "eng", "A", ""},
    {"UTF8MultiByteDescription",
     sJoin({{0x03}, sText("fra"), {0xC3, 0x89, 't', 0xC3, 0xA9, 0x00}, sText("Caf"), {0xC3, 0xA9}}), "fra",
     "\xC3\x89t\xC3\xA9", "Caf\xC3\xA9"},
    {"LanguageIsISOLatin1WhateverTheEncoding", {0x03, 0xE9, 'n', 'g', 'd', 0x00, 't'}, "\xC3\xA9ng", "d", "t"},
    {"LanguageWithZeroByte", {0x00, 'e', 'n', 0x00, 'd', 0x00, 't'}, "en", "d", "t"},
};

// The parameterized fixture runs one case per entry of kCommentCases.
class ID3CommentsReading : public testing::TestWithParam<SCommentCase> {};

TEST_P(ID3CommentsReading, GivesLanguageDescriptionAndText) {
	const SCommentCase& c = GetParam();
	CID3TagComments comments(sData(c.mBody));
	EXPECT_EQ(sUTF8(comments.getLanguage()), c.mLanguage);
	EXPECT_EQ(sUTF8(comments.getDescription()), c.mDescription);
	EXPECT_EQ(sUTF8(comments.getText()), c.mText);
}

// gtest takes each mName as the test's name, so names must stay unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ID3CommentsReading, testing::ValuesIn(kCommentCases),
                         [](const auto& info) { return std::string(info.param.mName); });

// One body is read both as TXXX and as WXXX; mText and mURL differ only where the URL is read by
// its own rule.
struct SUserDefinedCase {
	const char* mName;
	Bytes mBody;
	const char* mDescription;
	const char* mText;
	const char* mURL;
};

// In UTF16BigEndian the value bytes start with 0x00, so read as an ISO-8859-1 URL they end at
// once, giving "", while the text reads "V".
const SUserDefinedCase kUserDefinedCases[] = {
    {"Empty", {}, "", "", ""},
    {"DescriptionAndValue", {0x00, 0x4B, 0x00, 0x56, 0x00}, "K", "V", "V"},
    {"NoDescriptionTerminator", {0x00, 0x4B}, "K", "", ""},
    {"ValueWithoutTerminator", {0x00, 0x4B, 0x00, 0x56}, "K", "V", "V"},
    {"UTF8", {0x03, 0xE2, 0x98, 0x95, 0x00, 0xC3, 0xA9}, "\xE2\x98\x95", "\xC3\xA9", "\xC3\xA9"},
    // A URL after its own byte-order mark is UTF-16, as older writers made it.
    {"UTF16WithMarks", {0x01, 0xFF, 0xFE, 0x4B, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x56, 0x00, 0x00, 0x00}, "K", "V", "V"},
    // Otherwise the URL is ISO-8859-1 whatever the description's encoding,
    // as other writers make it (it used to be read as UTF-16 and came out as
    // CJK characters).
    {"UTF16DescriptionWithISOLatin1URL",
     {0x01, 0xFF, 0xFE, 0x4B, 0x00, 0x00, 0x00, 'h', 't', 0x00},
     "K",
     "\xE6\xA1\xB4",
     "ht"},
    {"UTF16BigEndian", {0x02, 0x00, 0x4B, 0x00, 0x00, 0x00, 0x56, 0x00, 0x00}, "K", "V", ""},
};

class ID3UserDefinedReading : public testing::TestWithParam<SUserDefinedCase> {};

TEST_P(ID3UserDefinedReading, GivesDescriptionAndValue) {
	const SUserDefinedCase& c = GetParam();
	// Both readers get the same body, so a change to the shared description parsing shows up in
	// both columns.
	CID3TagUserDefinedText text(sData(c.mBody));
	EXPECT_EQ(sUTF8(text.getDescription()), c.mDescription);
	EXPECT_EQ(sUTF8(text.getText()), c.mText);
	CID3TagUserDefinedURL url(sData(c.mBody));
	EXPECT_EQ(sUTF8(url.getDescription()), c.mDescription);
	EXPECT_EQ(sUTF8(url.getURL()), c.mURL);
}

INSTANTIATE_TEST_SUITE_P(Cases, ID3UserDefinedReading, testing::ValuesIn(kUserDefinedCases),
                         [](const auto& info) { return std::string(info.param.mName); });

TEST(ID3Comments, BuildsTheBody) {
	// The built text is terminated too: 'h' 'i' 00 ends the body, and the empty description is its
	// lone 00.
	EXPECT_EQ(sBytes(CID3TagComments(CString("eng"), CString(), CString("hi")).getFrameData()),
	          (Bytes{0x00, 0x65, 0x6E, 0x67, 0x00, 0x68, 0x69, 0x00}));
	// A wide text makes both texts UTF-16 with a mark, as in a 2.3 tag.
	EXPECT_EQ(sBytes(CID3TagComments(CString("eng"), CString("d"), CString("\xE2\x98\x95")).getFrameData()),
	          (Bytes{0x01, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00}));
}

// Length 8 is encoding 1, language 3, 'd' and 0, 't' and 0, so the language always fills three
// bytes, and reading back gives at most its first three characters.
TEST(ID3Comments, ALanguageOfAnotherLengthKeepsTheLayout) {
	// A language of two or four characters used to be written as it was,
	// which shifted the description and text by a byte when read back.
	for (const char* language : {"", "en", "engl"}) {
		SCOPED_TRACE(language);
		CData body = CID3TagComments(CString(language), CString("d"), CString("t")).getFrameData();
		EXPECT_EQ(body.getLength(), 8u);
		CID3TagComments read(body);
		EXPECT_EQ(sUTF8(read.getLanguage()), std::string(language).substr(0, 3));
		EXPECT_EQ(sUTF8(read.getDescription()), "d");
		EXPECT_EQ(sUTF8(read.getText()), "t");
	}
}

TEST(ID3UserDefined, BuildsTheBody) {
	// Plain texts give encoding 0 with single-byte terminators; a wide value moves both parts to
	// encoding 1, each with its mark and a two-byte terminator.
	EXPECT_EQ(sBytes(CID3TagUserDefinedText(CString("K"), CString("V")).getFrameData()),
	          (Bytes{0x00, 'K', 0x00, 'V', 0x00}));
	EXPECT_EQ(sBytes(CID3TagUserDefinedText(CString("K"), CString("\xE2\x98\x95")).getFrameData()),
	          (Bytes{0x01, 0xFF, 0xFE, 'K', 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00}));
	// A default URL frame is encoding 0, an empty description's zero and an empty URL's zero.
	EXPECT_EQ(sBytes(CID3TagUserDefinedURL().getFrameData()), (Bytes{0x00, 0x00, 0x00}));
}

TEST(ID3UserDefined, TheURLIsWrittenInISOLatin1) {
	// The URL used to follow a wide description into UTF-16, which other
	// readers take as ISO-8859-1 and show as "\xC3\xBF\xC3\xBEu".
	EXPECT_EQ(sBytes(CID3TagUserDefinedURL(CString("\xE2\x98\x95"), CString("u")).getFrameData()),
	          (Bytes{0x01, 0xFF, 0xFE, 0x15, 0x26, 0x00, 0x00, 'u', 0x00}));

	// Characters outside ISO-8859-1 are percent-encoded, as in URIs.
	CID3TagUserDefinedURL url(CString(), CString("http://x/\xC3\xA9\xE2\x98\x95\xF0\x9F\x8E\xB5"));
	// The ISO-8859-1 character becomes the single byte 0xE9, and the others become percent escapes
	// of their UTF-8 bytes.
	EXPECT_EQ(sBytes(url.getFrameData()),
	          sJoin({{0x00, 0x00}, sText("http://x/"), {0xE9}, sText("%E2%98%95%F0%9F%8E%B5"), {0x00}}));
	// Reading turns 0xE9 back into UTF-8 and leaves the escapes as plain text.
	EXPECT_EQ(sUTF8(CID3TagUserDefinedURL(url.getFrameData()).getURL()), "http://x/\xC3\xA9%E2%98%95%F0%9F%8E%B5");

	// Found by fuzzing: a URL starting with the bytes FE FF after a UTF-16
	// description read back as UTF-16 text.
	CID3TagUserDefinedURL markLike(CString("\xE2\x98\x95"), CString("\xC3\xBE\xC3\xBFx"));
	// The first character, which would be byte FE, is written as an escape, so the URL doesn't
	// open with mark bytes; the second character is written as one byte.
	EXPECT_EQ(sUTF8(CID3TagUserDefinedURL(markLike.getFrameData()).getURL()), "%C3%BE\xC3\xBFx");
}

TEST(ID3FrameValues, BuiltBodiesReadBack) {
	// All 25 description and value pairs are built and read back through all four frame kinds.
	const char* texts[] = {"", "Plain", "Caf\xC3\xA9", kWide, "\xF0\x9F\x8E\xB5"};
	for (const char* description : texts)
		for (const char* value : texts) {
			SCOPED_TRACE(std::string(description) + " / " + value);
			CID3TagComments comments(
			    CID3TagComments(CString("fra"), CString(description), CString(value)).getFrameData());
			EXPECT_EQ(sUTF8(comments.getLanguage()), "fra");
			EXPECT_EQ(sUTF8(comments.getDescription()), description);
			EXPECT_EQ(sUTF8(comments.getText()), value);

			CID3TagUserDefinedText text(CID3TagUserDefinedText(CString(description), CString(value)).getFrameData());
			EXPECT_EQ(sUTF8(text.getDescription()), description);
			EXPECT_EQ(sUTF8(text.getText()), value);

			// URLs outside ISO-8859-1 are percent-encoded (tested above).
			CID3TagUserDefinedURL url(CID3TagUserDefinedURL(CString(description), CString(value)).getFrameData());
			EXPECT_EQ(sUTF8(url.getDescription()), description);
			// kWide and the value starting with byte 0xF0 come back percent-encoded, so only the
			// other values are compared.
			if ((value != std::string(kWide)) && (value[0] != '\xF0')) {
				EXPECT_EQ(sUTF8(url.getURL()), value);
			}

			for (UInt32 version : {kID3TagVersion2_2, kID3TagVersion2_3, kID3TagVersion2_4}) {
				// The value's bytes serve as the image data, so the empty value also checks a
				// picture with no data, in each version.
				CID3TagAttachedPicture picture(
				    CID3TagAttachedPicture(CImageX::kFormatPNG, sData(value), 7, CString(description))
				        .getFrameData(version),
				    version);
				EXPECT_EQ(picture.getImageType(), CImageX::kFormatPNG);
				EXPECT_EQ(picture.getPictureType(), 7);
				EXPECT_EQ(sUTF8(picture.getDescription()), description);
				EXPECT_EQ(sBytes(picture.getImageData()), sText(value));
			}
		}
}

// MARK: Hostile bodies

// Every prefix of a set of bodies and a run of pseudo-random bodies go through
// every reader (under the sanitizers) and never give more bytes than came in.
TEST(ID3FrameValues, TruncatedAndRandomBodiesAreReadSafely) {
	// The seed bodies are the comment cases, a 2.3 picture with a UTF-16 description and a 2.2
	// picture whose description has an FE FF mark.
	std::vector<Bytes> bodies;
	for (const SCommentCase& c : kCommentCases)
		bodies.push_back(c.mBody);
	bodies.push_back(sJoin({{0x01}, sText("image/png"), {0x00, 0x03, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}, kPNGBytes}));
	bodies.push_back(sJoin({{0x01}, sText("PNG"), {0x03, 0xFE, 0xFF, 0xD8, 0x00, 0x00, 0x00}, kPNGBytes}));

	// A fixed seed and a linear congruential step give the same 300 bodies on each run, so a
	// failure can be repeated.
	UInt32 seed = 12345;
	for (int i = 0; i < 300; i++) {
		// Lengths cycle from 0 to 39.
		Bytes body(i % 40);
		for (UInt8& byte : body) {
			seed = seed * 1103515245u + 12345u;
			// Mostly small values, so that encodings, zeros and marks occur.
			UInt8 value = UInt8(seed >> 16);
			// With bit 7 set the byte becomes 0 to 3; else with bit 6 set it becomes 0xFE or 0xFF;
			// else it stays below 0x40. For example 0x85 gives 1, 0x41 gives 0xFF and 0x12 stays
			// 0x12.
			byte = (value & 0x80) ? UInt8(value % 4) : (value & 0x40) ? 0xFE + (value & 1) : value;
		}
		bodies.push_back(body);
	}

	// Every prefix is tried, from length 0 up to the whole body.
	for (const Bytes& whole : bodies)
		for (std::size_t length = 0; length <= whole.size(); length++) {
			CData body = sData(Bytes(whole.begin(), whole.begin() + length));
			for (UInt32 version :
			     {UInt32(kID3TagVersion2_2), UInt32(kID3TagVersion2_3), UInt32(kID3TagVersion2_4), 7u}) {
				CID3TagAttachedPicture picture(body, version);
				EXPECT_LE(picture.getImageData().getLength(), length);
				EXPECT_LE(picture.getDescription().getLength(), length);
			}
			CID3TagComments comments(body);
			EXPECT_LE(comments.getText().getLength(), length);
			CID3TagUserDefinedText text(body);
			EXPECT_LE(text.getText().getLength(), length);
			CID3TagUserDefinedURL url(body);
			EXPECT_LE(url.getURL().getLength(), length);
			EXPECT_LE(sDecodeID3TextFrame(body).getLength(), length);
			// No decoded text may contain the kUnableToCreateText marker.
			for (const CString& decoded : {comments.getDescription(), comments.getText(), text.getText(), url.getURL(),
			                               sDecodeID3TextFrame(body)})
				EXPECT_EQ(sUTF8(decoded).find(CString::kUnableToCreateText), std::string::npos);
		}
}

// MARK: Real tools

std::string sUnhex(const std::string& hex) {
	std::string bytes;
	// Each pair of hex digits becomes one byte; an odd trailing digit is ignored, and std::stoi
	// throws on a pair that isn't hex.
	for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
		bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
	return bytes;
}

std::vector<std::vector<std::string>> sReadTSV(const std::string& text) {
	std::vector<std::vector<std::string>> rows;
	std::istringstream lines(text);
	std::string line;
	// Blank lines are skipped, and each line splits at tabs.
	while (std::getline(lines, line)) {
		if (line.empty())
			continue;
		std::vector<std::string> fields;
		std::istringstream cells(line);
		std::string cell;
		while (std::getline(cells, cell, '\t'))
			fields.push_back(cell);
		// getline drops an empty last field, so "a\tb\t" would give only a and b; this adds the ""
		// back so field counts match the columns.
		if (!line.empty() && line.back() == '\t')
			fields.push_back("");
		rows.push_back(fields);
	}
	return rows;
}

// Compares our reading of a body with the row that split-frames.py wrote
// from mutagen's reading of it; pictureFolder holds the pictures named in
// APIC rows.
void sExpectReadsAsMutagen(const std::vector<std::string>& row, const CData& body, const std::string& pictureFolder) {
	// Row columns are the body's file name, the frame ID, the version, then hex-encoded fields;
	// row[2] is passed on directly as the version value.
	SCOPED_TRACE(row[0]);
	const std::string& frameID = row[1];
	UInt32 version = UInt32(std::stoul(row[2]));
	if (frameID == "APIC") {
		ASSERT_EQ(row.size(), 7u);
		CID3TagAttachedPicture picture(body, version);
		EXPECT_EQ(picture.getImageType(), CImageX::getImageFormatForMIMEType(CString(sUnhex(row[3]).c_str())));
		// Also required to be non-zero, so a MIME type unknown to both sides can't pass as 0
		// equals 0.
		EXPECT_NE(picture.getImageType(), 0u);
		EXPECT_EQ(picture.getPictureType(), std::stoi(row[4]));
		EXPECT_EQ(sUTF8(picture.getDescription()), sUnhex(row[5]));
		ASSERT_FALSE(row[6].empty()) << "mutagen found no known picture in the frame";
		// row[6] names the file mutagen saved the picture bytes to, in pictureFolder.
		EXPECT_EQ(sBytes(picture.getImageData()), sText(sReadFile(pictureFolder + "/" + row[6])));
	} else if (frameID == "COMM") {
		ASSERT_EQ(row.size(), 6u);
		CID3TagComments comments(body);
		EXPECT_EQ(sUTF8(comments.getLanguage()), sUnhex(row[3]));
		EXPECT_EQ(sUTF8(comments.getDescription()), sUnhex(row[4]));
		EXPECT_EQ(sUTF8(comments.getText()), sUnhex(row[5]));
	} else if (frameID == "TXXX") {
		ASSERT_EQ(row.size(), 5u);
		CID3TagUserDefinedText text(body);
		EXPECT_EQ(sUTF8(text.getDescription()), sUnhex(row[3]));
		EXPECT_EQ(sUTF8(text.getText()), sUnhex(row[4]));
	} else if (frameID == "WXXX") {
		ASSERT_EQ(row.size(), 5u);
		CID3TagUserDefinedURL url(body);
		EXPECT_EQ(sUTF8(url.getDescription()), sUnhex(row[3]));
		EXPECT_EQ(sUTF8(url.getURL()), sUnhex(row[4]));
	} else {
		// Any other frame ID is taken as a text frame with one value column, read by
		// sDecodeID3TextFrame.
		ASSERT_EQ(row.size(), 4u);
		EXPECT_EQ(sUTF8(sDecodeID3TextFrame(body)), sUnhex(row[3]));
	}
}

TEST(ID3FrameValues, ReadsBodiesWrittenByFfmpegAndMutagenAsMutagenDoes) {
	std::string folder = std::filesystem::path(sTestFixturePath("ID3", "frames.tsv")).parent_path().string();
	std::vector<std::vector<std::string>> rows = sReadTSV(sReadFile(folder + "/frames.tsv"));
	std::set<std::string> frameIDs;
	for (const std::vector<std::string>& row : rows) {
		// Checked before row[1] and row[2] are read, since the helper reads them before its own
		// size checks.
		ASSERT_GE(row.size(), 4u);
		std::string body = sReadFile(folder + "/" + row[0]);
		ASSERT_FALSE(body.empty()) << row[0];
		sExpectReadsAsMutagen(row, sData(body), folder);
		frameIDs.insert(row[1]);
	}
	// The fixtures hold every kind of frame this reads.
	for (const char* frameID : {"APIC", "COMM", "TXXX", "WXXX", "TIT2"})
		EXPECT_TRUE(frameIDs.count(frameID)) << frameID;
}

Bytes sSyncsafe(UInt32 value) {
	// Seven bits per byte with the top bit clear: 200 gives 00 00 01 48. Values of 2^28 or more
	// lose their top bits.
	return {UInt8((value >> 21) & 0x7F), UInt8((value >> 14) & 0x7F), UInt8((value >> 7) & 0x7F), UInt8(value & 0x7F)};
}

// One frame of a tag of the major version (2.4 sizes are syncsafe).
Bytes sFrame(UInt8 majorVersion, const std::string& frameID, const CData& body) {
	// A frame header is the four-character ID, four size bytes and two zero flag bytes, followed
	// by the body.
	UInt32 size = body.getLength();
	// 2.3 sizes are a plain big-endian 32-bit number; only major version 4 uses syncsafe.
	Bytes sizeBytes = (majorVersion == 4) ? sSyncsafe(size)
	                                      : Bytes{UInt8(size >> 24), UInt8(size >> 16), UInt8(size >> 8), UInt8(size)};
	return sJoin({sText(frameID), sizeBytes, {0x00, 0x00}, sBytes(body)});
}

std::string sHex(const std::string& bytes) {
	// Lowercase digits, as the expected fields are compared as strings against the TSV's hex
	// columns.
	static const char* const kDigits = "0123456789abcdef";
	std::string hex;
	for (unsigned char byte : bytes) {
		hex.push_back(kDigits[byte >> 4]);
		hex.push_back(kDigits[byte & 0xF]);
	}
	return hex;
}

TEST(ID3FrameValues, MutagenReadsTheBodiesWeBuild) {
	const char* python = "/usr/bin/python3";
	// A missing python3 fails the test rather than skipping it.
	ASSERT_EQ(access(python, X_OK), 0) << "python3 with mutagen (Debian python3-mutagen) is needed";
	std::string fixtures = std::filesystem::path(sTestFixturePath("ID3", "frames.tsv")).parent_path().string();
	std::string png = sReadFile(fixtures + "/cover.png");
	std::string jpeg = sReadFile(fixtures + "/cover.jpg");
	ASSERT_FALSE(png.empty());
	ASSERT_FALSE(jpeg.empty());

	for (UInt8 major : {UInt8(3), UInt8(4)}) {
		SCOPED_TRACE("ID3v2." + std::to_string(major));
		// Majors 3 and 4 give version values 1 and 2 for getFrameData.
		UInt32 version = major - 2;
		// Each frame with the fields mutagen should read from it.
		struct SFrame {
			const char* mFrameID;
			CData mBody;
			std::vector<std::string> mExpectedFields;
		};
		const std::string wide = sHex(kWide);
		// Expected fields follow the TSV columns after the first three: for APIC the MIME type,
		// picture type, description and the saved picture's file name; an empty description is an
		// empty field.
		const std::vector<SFrame> frames = {
		    {"APIC",
		     CID3TagAttachedPicture(CImageX::kFormatPNG, sData(png), 3, CString(kWide)).getFrameData(version),
		     {sHex("image/png"), "3", wide, "cover.png"}},
		    {"APIC",
		     CID3TagAttachedPicture(CImageX::kFormatJPEG, sData(jpeg), 4, CString()).getFrameData(version),
		     {sHex("image/jpeg"), "4", "", "cover.jpg"}},
		    {"COMM",
		     CID3TagComments(CString("deu"), CString(kWide), CString("Kommentar")).getFrameData(),
		     {sHex("deu"), wide, sHex("Kommentar")}},
		    {"COMM",
		     CID3TagComments(CString("eng"), CString(), CString("Plain")).getFrameData(),
		     {sHex("eng"), "", sHex("Plain")}},
		    {"TXXX", CID3TagUserDefinedText(CString("Key"), CString(kWide)).getFrameData(), {sHex("Key"), wide}},
		    {"WXXX",
		     CID3TagUserDefinedURL(CString(kWide), CString("http://example.com/")).getFrameData(),
		     {wide, sHex("http://example.com/")}},
		    {"WXXX",
		     CID3TagUserDefinedURL(CString("Home"), CString("http://example.com/x")).getFrameData(),
		     {sHex("Home"), sHex("http://example.com/x")}},
		};
		Bytes frameBytes;
		// Frames go into the tag in this order, and the check below expects one row per frame in
		// the same order.
		for (const SFrame& frame : frames)
			frameBytes = sJoin({frameBytes, sFrame(major, frame.mFrameID, frame.mBody)});
		// The tag header is "ID3", the major version, revision 0, flags 0 and the syncsafe size of
		// all frames, syncsafe in both versions.
		Bytes tag = sJoin({sText("ID3"), {major, 0x00, 0x00}, sSyncsafe(UInt32(frameBytes.size())), frameBytes});

		// Each version runs in its own fresh folder, so rows from the 2.3 run can't be read in the
		// 2.4 run.
		std::string folder = sFreshTestFolder();
		std::filesystem::create_directories(folder + "/frames");
		sWriteFile(folder + "/tag.mp3", std::string(tag.begin(), tag.end()));
		std::string output;
		// The script gets the folder for extracted pictures, the TSV to write and the tag file;
		// its input is empty and its output is captured.
		int status = sRunTool(
		    {python, fixtures + "/split-frames.py", folder + "/frames", folder + "/frames.tsv", folder + "/tag.mp3"},
		    "", &output);
		ASSERT_EQ(status, 0) << "split-frames.py failed; python3-mutagen is needed";

		std::vector<std::vector<std::string>> rows = sReadTSV(sReadFile(folder + "/frames.tsv"));
		// A missing or extra row fails here, before rows are matched to frames by index.
		ASSERT_EQ(rows.size(), frames.size());
		for (std::size_t i = 0; i < rows.size(); i++) {
			SCOPED_TRACE(rows[i][0]);
			EXPECT_EQ(rows[i][1], frames[i].mFrameID);
			// Compares every field from column 3 on, so the ID's order and count must match too.
			EXPECT_EQ(std::vector<std::string>(rows[i].begin() + 3, rows[i].end()), frames[i].mExpectedFields);
		}
	}
}

} // namespace
} // namespace CID3TagFrameValuesTests
