// SID3EncodedString: the text-encoding rules that every ID3v2 frame reader and
// writer shares.
//
// A frame body that holds text starts with one encoding byte:
//
//     byte  text                          CString encoding   terminator
//     0     ISO-8859-1                    kEncodingISOLatin1 00
//     1     UTF-16 with byte-order mark   kEncodingUTF16     00 00
//     2     UTF-16 big-endian, no mark    kEncodingUTF16BE   00 00
//     3     UTF-8                         kEncodingUTF8      00
//     4-255 read as 0
//
// Reading is lenient, because tags come from many writers: UTF-16 without a
// byte-order mark is taken as big-endian (the order ID3v2 prescribes when no
// mark states one), a mark is honoured wherever it appears at the start of a
// UTF-16 text, unpaired surrogates become U+FFFD, and UTF-8 that does not
// decode is read as ISO-8859-1. A decoded text is therefore never the failure
// text of CString.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

// The layout of a frame body, named id3TagVersion wherever it is passed or
// stored: the tag's major version less 2.
enum : UInt32 {
	kID3TagVersion2_2 = 0,
	kID3TagVersion2_3 = 1,
	kID3TagVersion2_4 = 2,
};

// The encoding byte at the start of a frame body.
enum : UInt8 {
	kID3TextEncodingISOLatin1 = 0,
	kID3TextEncodingUTF16 = 1,
	kID3TextEncodingUTF16BE = 2,
	kID3TextEncodingUTF8 = 3,
};

// One text as it goes into a frame body: its CString encoding index and its
// bytes, terminator included.
struct SID3EncodedString {
	UInt32 mEncoding = CString::kEncodingISOLatin1;
	CData mBytes;
};

// Two texts of one body (description and value) in one encoding, each with its
// terminator.
struct SID3EncodedStringPair {
	UInt32 mEncoding = CString::kEncodingISOLatin1;
	CData mFirst;
	CData mSecond;
};

// The text in ISO-8859-1 when every character fits; otherwise, for tag
// versions 2.2 and 2.3, UTF-16 with a byte-order mark, and for 2.4 UTF-8. An
// empty text gives ISO-8859-1 and one zero byte.
SID3EncodedString sEncodeID3String(const CString& text, UInt32 id3TagVersion);
// Both texts in ISO-8859-1 when every non-empty one fits, otherwise both in the
// wider encoding of the version (as sEncodeID3String).
SID3EncodedStringPair sEncodeID3StringPair(const CString& first, const CString& second, UInt32 id3TagVersion);

// The value of a text frame: encoding byte, then the text up to its terminator
// (later texts of a 2.4 multi-value frame are ignored). A body too short to
// hold a text gives the empty text.
CString sDecodeID3TextFrame(const CData& frameBody);

// The CString encoding index of an encoding byte (unknown bytes read as
// ISO-8859-1), and the byte written for an encoding index (0 for any index
// that has no byte of its own).
CString::Encoding sGetID3TextEncodingForByte(UInt8 encodingByte);
UInt8 sGetID3TextEncodingByte(UInt32 encoding);

// Reads one text in the encoding from the cursor: the bytes up to its
// terminator (the first zero byte, or in UTF-16 the first zero unit at an even
// distance), and steps over the terminator. Without a terminator the text runs
// to the end; in UTF-16 an odd last byte is left unread.
CString sReadID3Text(CByteCursor& cursor, UInt32 encoding);

// The text in ISO-8859-1, one byte per character; a character outside
// ISO-8859-1 becomes "?". No terminator.
CData sGetID3ISOLatin1Bytes(const CString& text);
