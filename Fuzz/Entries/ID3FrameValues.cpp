// ID3v2 frame bodies from outside (tags of MP3, AIFF and WAVE files): the
// bytes read as a text frame, as an attached picture in each tag version, as a
// comment and as user-defined text and URL frames. What was read is built
// into a body again and must read back the same, and no text may come out as
// the failure text of an undecodable string.
#include "CID3TagAttachedPicture.h"
#include "CID3TagComments.h"
#include "CID3TagUserDefinedText.h"
#include "CID3TagUserDefinedURL.h"
#include "FuzzSupport.h"
#include "SID3EncodedString.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "ID3FrameValues: %s\n", what);
	std::abort();
}

void sExpectDecoded(const CString& text) {
	sExpect(text.getUnits().find(CString(CString::kUnableToCreateText).getUnits()) == std::u16string::npos,
	        "a text came out as the failure text");
}

// UTF-8 bodies drop a signature at the start of a text, so a text that begins
// with U+FEFF reads back without it.
bool sSameText(const CString& written, const CString& read) {
	const std::u16string& units = written.getUnits();
	if (!units.empty() && (units[0] == u'\uFEFF') && (read.getUnits() == units.substr(1)))
		return true;
	return written.getUnits() == read.getUnits();
}

// A URL is written in ISO-8859-1 as it is unless it has characters beyond it
// or starts with the two characters whose bytes are a byte-order mark: those
// are written percent-encoded.
bool sIsURLWrittenAsItIs(const CString& url) {
	const std::u16string& units = url.getUnits();
	for (char16_t unit : units)
		if (unit > 0xFF)
			return false;
	return (units.size() < 2) ||
	       !(((units[0] == 0xFE) && (units[1] == 0xFF)) || ((units[0] == 0xFF) && (units[1] == 0xFE)));
}

void sFuzzPicture(const CData& body, UInt32 id3TagVersion) {
	CID3TagAttachedPicture picture(body, id3TagVersion);
	sExpectDecoded(picture.getDescription());
	sExpect(picture.getImageData().getLength() <= body.getLength(), "picture data longer than its body");
	if (!picture.isEmpty())
		(void)picture.getImage().getFormat();

	CID3TagAttachedPicture read(picture.getFrameData(id3TagVersion), id3TagVersion);
	sExpect(read.getImageType() == picture.getImageType(), "picture type of image changed");
	sExpect(read.getPictureType() == picture.getPictureType(), "picture type changed");
	sExpect(sSameText(picture.getDescription(), read.getDescription()), "picture description changed");
	sExpect(read.getImageData() == picture.getImageData(), "picture data changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData body = sFuzzData(bytes, size);

	CString text = sDecodeID3TextFrame(body);
	sExpectDecoded(text);
	for (UInt32 version : {UInt32(kID3TagVersion2_2), UInt32(kID3TagVersion2_3), UInt32(kID3TagVersion2_4)}) {
		SID3EncodedString encoded = sEncodeID3String(text, version);
		CData written(sGetID3TextEncodingByte(encoded.mEncoding));
		written.append(encoded.mBytes);
		sExpect(sSameText(text, sDecodeID3TextFrame(written)), "a text frame changed");
		sFuzzPicture(body, version);
	}

	CID3TagComments comments(body);
	sExpectDecoded(comments.getLanguage());
	sExpectDecoded(comments.getDescription());
	sExpectDecoded(comments.getText());
	CID3TagComments commentsRead(comments.getFrameData());
	sExpect(commentsRead.getLanguage() == comments.getLanguage(), "comment language changed");
	sExpect(sSameText(comments.getDescription(), commentsRead.getDescription()), "comment description changed");
	sExpect(sSameText(comments.getText(), commentsRead.getText()), "comment text changed");

	CID3TagUserDefinedText userText(body);
	sExpectDecoded(userText.getDescription());
	sExpectDecoded(userText.getText());
	CID3TagUserDefinedText userTextRead(userText.getFrameData());
	sExpect(sSameText(userText.getDescription(), userTextRead.getDescription()), "TXXX description changed");
	sExpect(sSameText(userText.getText(), userTextRead.getText()), "TXXX text changed");

	CID3TagUserDefinedURL url(body);
	sExpectDecoded(url.getDescription());
	sExpectDecoded(url.getURL());
	CID3TagUserDefinedURL urlRead(url.getFrameData());
	sExpect(sSameText(url.getDescription(), urlRead.getDescription()), "WXXX description changed");
	if (sIsURLWrittenAsItIs(url.getURL()))
		sExpect(url.getURL().getUnits() == urlRead.getURL().getUnits(), "WXXX URL changed");
	return 0;
}
