#include "ID3v2Tag.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagComments.h"
#include "CID3TagUserDefinedText.h"
#include "CID3TagUserDefinedURL.h"
#include "CLogFile.h"
#include "EncoderNameAndVersion.h"
#include "ID3MetadataTexts.h"
#include "SID3EncodedString.h"

#include <algorithm>
#include <iterator>

namespace {

// MARK: Layouts

constexpr UInt32 kTagHeaderSize = 10;
constexpr UInt32 kTagMagic = ('I' << 16) | ('D' << 8) | '3';
constexpr UInt32 kVersion2_2FrameHeaderSize = 6;
constexpr UInt32 kFrameHeaderSize = 10;

// Tag header flags.
constexpr UInt8 kTagFlagUnsynchronisation = 0x80;
// 2.3 and 2.4; in 2.2 the same bit marks a compressed tag, for which no
// compression scheme was ever defined.
constexpr UInt8 kTagFlagExtendedHeader = 0x40;
constexpr UInt8 kTagFlagVersion2_2Compression = 0x40;

// The second flag byte of a frame header.
constexpr UInt8 kVersion2_3FrameFlagCompression = 0x80;
constexpr UInt8 kVersion2_3FrameFlagEncryption = 0x40;
constexpr UInt8 kVersion2_3FrameFlagGrouping = 0x20;
constexpr UInt8 kVersion2_4FrameFlagGrouping = 0x40;
constexpr UInt8 kVersion2_4FrameFlagCompression = 0x08;
constexpr UInt8 kVersion2_4FrameFlagEncryption = 0x04;
constexpr UInt8 kVersion2_4FrameFlagUnsynchronisation = 0x02;
constexpr UInt8 kVersion2_4FrameFlagDataLengthIndicator = 0x01;

// The flag bytes of every frame we write: read-only set, nothing else.
constexpr UInt8 kWrittenFrameFlags1 = 0x20;
constexpr UInt8 kWrittenFrameFlags2 = 0x00;

// The largest numbers the size fields hold: four 7-bit digits for the tag,
// three bytes for a 2.2 frame, four for a 2.3 frame.
constexpr UInt64 kMaxTagSize = 0x0FFFFFFF;
constexpr UInt64 kMaxVersion2_2FrameSize = 0xFFFFFF;
constexpr UInt64 kMaxVersion2_3FrameSize = 0xFFFFFFFF;

// Unknown and skipped frames of one tag are logged up to this count; a
// hostile tag can hold millions of them.
constexpr UInt32 kMaxLoggedFrames = 10;

constexpr OSType kPaddingFrameID = 0;
// A frame that some writers put into 2.3 tags; nothing of ours.
constexpr OSType kXHD3FrameID = sFourCharCode("XHD3");
constexpr OSType kTENCFrameID = sFourCharCode("TENC");
constexpr OSType kTRCKFrameID = sFourCharCode("TRCK");
constexpr OSType kTPOSFrameID = sFourCharCode("TPOS");
constexpr OSType kTYERFrameID = sFourCharCode("TYER");
constexpr OSType kCOMMFrameID = sFourCharCode("COMM");
constexpr OSType kUSLTFrameID = sFourCharCode("USLT");
constexpr OSType kTXXXFrameID = sFourCharCode("TXXX");
constexpr OSType kWXXXFrameID = sFourCharCode("WXXX");

// MARK: Frame tables

// How a frame's body holds its value.
enum class EFrameKind {
	// Encoding byte and text: a string.
	kText,
	// Encoding byte and text: a number in decimal digits.
	kSInt32,
	kUInt32,
	// ISO-8859-1 text without an encoding byte.
	kURL,
	// Kept as the body.
	kData,
	kAttachedPicture,
	kComments,
};

struct SFrameRow {
	OSType mFrameID;
	EFrameKind mKind;
};

constexpr SFrameRow sRow(const char (&frameID)[5], EFrameKind kind) {
	return {sFourCharCode(frameID), kind};
}

// Every frame of the 'ID3 ' family. A version 2.3 tag holds its frames in this
// order.
constexpr SFrameRow kFrameRows[] = {
    sRow("TALB", EFrameKind::kText),
    sRow("TPE2", EFrameKind::kText),
    sRow("WCOM", EFrameKind::kURL),
    sRow("TCOM", EFrameKind::kText),
    sRow("TPE3", EFrameKind::kText),
    sRow("TIT1", EFrameKind::kText),
    sRow("WCOP", EFrameKind::kURL),
    sRow("TENC", EFrameKind::kText),
    sRow("TOWN", EFrameKind::kText),
    sRow("TFLT", EFrameKind::kText),
    sRow("TKEY", EFrameKind::kText),
    sRow("TRSN", EFrameKind::kText),
    sRow("TRSO", EFrameKind::kText),
    sRow("TPE4", EFrameKind::kText),
    sRow("TSRC", EFrameKind::kText),
    sRow("TLAN", EFrameKind::kText),
    sRow("TPE1", EFrameKind::kText),
    sRow("TEXT", EFrameKind::kText),
    sRow("WOAR", EFrameKind::kURL),
    sRow("WOAF", EFrameKind::kURL),
    sRow("WOAS", EFrameKind::kURL),
    sRow("WORS", EFrameKind::kURL),
    sRow("TOAL", EFrameKind::kText),
    sRow("TOPE", EFrameKind::kText),
    sRow("TOFN", EFrameKind::kText),
    sRow("TOLY", EFrameKind::kText),
    sRow("TPOS", EFrameKind::kText),
    sRow("WPAY", EFrameKind::kURL),
    sRow("TPUB", EFrameKind::kText),
    sRow("WPUB", EFrameKind::kURL),
    sRow("TRDA", EFrameKind::kText),
    sRow("TSSE", EFrameKind::kText),
    sRow("TIT3", EFrameKind::kText),
    sRow("TIT2", EFrameKind::kText),
    sRow("TRCK", EFrameKind::kText),
    sRow("TBPM", EFrameKind::kSInt32),
    sRow("TCMP", EFrameKind::kSInt32),
    sRow("TDAT", EFrameKind::kSInt32),
    sRow("TLEN", EFrameKind::kSInt32),
    sRow("TORY", EFrameKind::kSInt32),
    sRow("TDLY", EFrameKind::kSInt32),
    sRow("TSIZ", EFrameKind::kSInt32),
    sRow("TIME", EFrameKind::kSInt32),
    sRow("TYER", EFrameKind::kUInt32),
    sRow("TCON", EFrameKind::kText),
    sRow("TCOP", EFrameKind::kText),
    sRow("TMED", EFrameKind::kText),
    sRow("AENC", EFrameKind::kData),
    sRow("COMR", EFrameKind::kData),
    sRow("CRM ", EFrameKind::kData),
    sRow("ENCR", EFrameKind::kData),
    sRow("EQUA", EFrameKind::kData),
    sRow("ETCO", EFrameKind::kData),
    sRow("GEOB", EFrameKind::kData),
    sRow("GRID", EFrameKind::kData),
    sRow("IPLS", EFrameKind::kData),
    sRow("LINK", EFrameKind::kData),
    sRow("MLLT", EFrameKind::kData),
    sRow("MCDI", EFrameKind::kData),
    sRow("OWNE", EFrameKind::kData),
    sRow("PCNT", EFrameKind::kData),
    sRow("POPM", EFrameKind::kData),
    sRow("POSS", EFrameKind::kData),
    sRow("PRIV", EFrameKind::kData),
    sRow("RBUF", EFrameKind::kData),
    sRow("RVAD", EFrameKind::kData),
    sRow("RVRB", EFrameKind::kData),
    sRow("SYLT", EFrameKind::kData),
    sRow("SYTC", EFrameKind::kData),
    sRow("USER", EFrameKind::kData),
    sRow("UFID", EFrameKind::kData),
    sRow("USLT", EFrameKind::kData),
    sRow("APIC", EFrameKind::kAttachedPicture),
    sRow("COMM", EFrameKind::kComments),
    sRow("TXXX", EFrameKind::kData),
    sRow("WXXX", EFrameKind::kData),
};
static_assert(std::size(kFrameRows) == 76, "one row per item of the ID3 family");

struct SVersion2_2Row {
	UInt32 mVersion2_2ID;
	OSType mFrameID;
};

constexpr SVersion2_2Row sRow2_2(const char (&version2_2ID)[4], const char (&frameID)[5]) {
	return {(UInt32(UInt8(version2_2ID[0])) << 16) | (UInt32(UInt8(version2_2ID[1])) << 8) |
	            UInt32(UInt8(version2_2ID[2])),
	        sFourCharCode(frameID)};
}

// The three-character ids of version 2.2 and the frames they are read as. A
// version 2.2 tag holds its frames in this order.
constexpr SVersion2_2Row kVersion2_2Rows[] = {
    sRow2_2("UFI", "UFID"), sRow2_2("TT1", "TIT1"), sRow2_2("TT2", "TIT2"), sRow2_2("TT3", "TIT3"),
    sRow2_2("TP1", "TPE1"), sRow2_2("TP2", "TPE2"), sRow2_2("TP3", "TPE3"), sRow2_2("TP4", "TPE4"),
    sRow2_2("TCM", "TCOM"), sRow2_2("TXT", "TEXT"), sRow2_2("TLA", "TLAN"), sRow2_2("TCO", "TCON"),
    sRow2_2("TAL", "TALB"), sRow2_2("TPA", "TPOS"), sRow2_2("TRK", "TRCK"), sRow2_2("TRC", "TSRC"),
    sRow2_2("TYE", "TYER"), sRow2_2("TDA", "TDAT"), sRow2_2("TIM", "TIME"), sRow2_2("TRD", "TRDA"),
    sRow2_2("TMT", "TMED"), sRow2_2("TBP", "TBPM"), sRow2_2("TCR", "TCOP"), sRow2_2("TPB", "TPUB"),
    sRow2_2("TEN", "TENC"), sRow2_2("TSS", "TSSE"), sRow2_2("TOF", "TOFN"), sRow2_2("TLE", "TLEN"),
    sRow2_2("TSI", "TSIZ"), sRow2_2("TDY", "TDLY"), sRow2_2("TKE", "TKEY"), sRow2_2("TOT", "TOAL"),
    sRow2_2("TOA", "TOPE"), sRow2_2("TOL", "TOLY"), sRow2_2("TOR", "TORY"), sRow2_2("TXX", "TXXX"),
    sRow2_2("WAF", "WOAF"), sRow2_2("WAR", "WOAR"), sRow2_2("WAS", "WOAS"), sRow2_2("WCM", "WCOM"),
    sRow2_2("WCP", "WCOP"), sRow2_2("WPB", "WPUB"), sRow2_2("WXX", "WXXX"), sRow2_2("IPL", "IPLS"),
    sRow2_2("MCI", "MCDI"), sRow2_2("ETC", "ETCO"), sRow2_2("MLL", "MLLT"), sRow2_2("STC", "SYTC"),
    sRow2_2("ULT", "USLT"), sRow2_2("SLT", "SYLT"), sRow2_2("COM", "COMM"), sRow2_2("RVA", "RVAD"),
    sRow2_2("EQU", "EQUA"), sRow2_2("REV", "RVRB"), sRow2_2("PIC", "APIC"), sRow2_2("GEO", "GEOB"),
    sRow2_2("CNT", "PCNT"), sRow2_2("POP", "POPM"), sRow2_2("BUF", "RBUF"), sRow2_2("CRM", "CRM "),
    sRow2_2("CRA", "AENC"), sRow2_2("LNK", "LINK"), sRow2_2("TCP", "TCMP"),
};
static_assert(std::size(kVersion2_2Rows) == 63, "63 frames have a version 2.2 form");

const SFrameRow* sFindFrameRow(OSType frameID) {
	for (const SFrameRow& row : kFrameRows)
		if (row.mFrameID == frameID)
			return &row;
	return nullptr;
}

OSType sFrameIDForVersion2_2ID(UInt32 version2_2ID) {
	for (const SVersion2_2Row& row : kVersion2_2Rows)
		if (row.mVersion2_2ID == version2_2ID)
			return row.mFrameID;
	return 0;
}

// MARK: Reading

// A number of four 7-bit digits. The bytes are taken whole: bit 7 is not
// masked off, so a writer that put a plain 32-bit number there gives a large
// size, which the checks against the bytes present then refuse.
UInt64 sReadSyncSafe(CByteCursor& cursor) {
	UInt64 value = 0;
	for (UInt32 i = 0; i < 4; i++)
		value = (value << 7) + cursor.readUInt8();
	return value;
}

// Undoes unsynchronisation: every FF 00 becomes FF.
CData sResynchronise(const CData& data) {
	CByteCursor cursor(data);
	CByteWriter writer;
	bool afterFF = false;
	while (!cursor.isAtEnd()) {
		UInt8 byte = cursor.readUInt8();
		if (!(afterFF && (byte == 0x00)))
			writer.writeUInt8(byte);
		afterFF = (byte == 0xFF);
	}
	return writer.getData();
}

// The frame id as four printable characters for a log line.
CString sFrameIDText(OSType frameID) {
	char characters[4];
	for (UInt32 i = 0; i < 4; i++) {
		char character = char((frameID >> (24 - 8 * i)) & 0xFF);
		characters[i] = ((character >= 0x20) && (character < 0x7F)) ? character : '?';
	}
	return CString("'") + CString(characters, 4, CString::kEncodingASCII) + CString("'");
}

// Logs the first unknown or skipped frames of one tag and counts the rest.
class SFrameLog {
public:
	SFrameLog() = default;
	SFrameLog(const SFrameLog&) = delete;
	SFrameLog& operator=(const SFrameLog&) = delete;
	~SFrameLog() {
		if (mCount > kMaxLoggedFrames)
			sLogMessage(
			    CString::format("ID3Tag - %u more unknown or skipped tags not listed", mCount - kMaxLoggedFrames));
	}

	void log(const CString& message) {
		if (++mCount <= kMaxLoggedFrames)
			sLogMessage(message);
	}

private:
	UInt32 mCount = 0;
};

// A frame's body as the frame's value is read from it, and whether its bytes
// lie in the file as they are, at the body position (not so when
// unsynchronisation was undone), so that a picture can be referenced there.
struct SFrameBody {
	CData mBytes;
	UInt64 mPosition = 0;
	bool mIsInFile = true;
};

bool sReadText(const CData& body, CString& text) {
	// An encoding byte and at least one byte of text.
	if (body.getLength() < 2)
		return false;
	text = sDecodeID3TextFrame(body);
	return true;
}

void sReadComments(const CData& body, CMetadataValueStorage& storage) {
	if (storage.hasValue(kCOMMFrameID)) {
		// The first ordinary comment of a tag wins. Comments whose
		// description begins "iTun" hold player data (normalisation, gapless
		// information) and never displace another comment; the comment of an
		// ID3v1 tag, read before the ID3v2 tag, gives way to one of the tag.
		static const CString sPlayerDataPrefix("iTun");
		CID3TagComments stored(storage.getData(kCOMMFrameID));
		CID3TagComments read(body);
		bool replace = !read.getDescription().hasPrefix(sPlayerDataPrefix) &&
		               (stored.getDescription().hasPrefix(sPlayerDataPrefix) ||
		                (stored.getDescription() == kID3v1CommentDescription));
		if (!replace)
			return;
	}
	storage.setData(kCOMMFrameID, body);
}

// A recording time ("2011", "2011-05-03", "2011-05-03T10:20"): the whole
// text, and its year as the family's year, so that ID3 outputs, which have
// the year only, carry it too. A text that does not start with a year gives
// no year.
void sReadRecordingTime(const CData& body, CMetadataValueStorage& storage) {
	CString text;
	if (!sReadText(body, text))
		return;
	text = text.getTrimmed();
	if (text.getLength() == 0)
		return;
	storage.setString(kID3RecordingTimeItemID, text);
	UInt32 first = text.getCharacterAtIndex(0);
	if ((first >= '0') && (first <= '9'))
		storage.setUInt32(kTYERFrameID, text.getUInt32(10));
}

void sReadFrame(OSType frameID, UInt32 id3TagVersion, const SFrameBody& frame, CMetadataValueStorage& storage,
                SFrameLog& log) {
	if ((frameID == kPaddingFrameID) || (frameID == kXHD3FrameID))
		return;
	if (frameID == kID3RecordingTimeItemID) {
		sReadRecordingTime(frame.mBytes, storage);
		return;
	}
	const SFrameRow* row = sFindFrameRow(frameID);
	if (row == nullptr) {
		log.log(CString("ID3Tag - Unknown tag: ") + sFrameIDText(frameID) + CString(" in sReadID3v2Tag()"));
		return;
	}

	const CData& body = frame.mBytes;
	CString text;
	switch (row->mKind) {
	case EFrameKind::kText:
		if (sReadText(body, text))
			storage.setString(frameID, text);
		break;
	case EFrameKind::kSInt32:
		if (sReadText(body, text))
			storage.setSInt32(frameID, text.getSInt32(10));
		break;
	case EFrameKind::kUInt32:
		if (sReadText(body, text))
			storage.setUInt32(frameID, text.getUInt32(10));
		break;
	case EFrameKind::kURL:
		// URL frames have no encoding byte.
		if (body.getLength() >= 1) {
			CByteCursor cursor(body);
			storage.setString(frameID, sReadID3Text(cursor, CString::kEncodingISOLatin1));
		}
		break;
	case EFrameKind::kData:
		storage.setData(frameID, body);
		break;
	case EFrameKind::kAttachedPicture:
		if (frame.mIsInFile)
			CID3TagAttachedPictureMetadataItem::setAttachedPictureReference(frame.mPosition, body.getLength(), body,
			                                                                id3TagVersion, storage);
		else
			// The file holds the bytes in another form: the picture is kept.
			CID3TagAttachedPictureMetadataItem::setAttachedPicture(CID3TagAttachedPicture(body, id3TagVersion),
			                                                       CMetadataValueStorageArray().add(&storage));
		break;
	case EFrameKind::kComments:
		sReadComments(body, storage);
		break;
	}
}

// Steps over the extended header of a 2.3 or 2.4 tag. Some writers set its
// flag without writing one: when the next bytes are a frame of ours, there is
// none. The 2.3 size counts the bytes after itself, the 2.4 size the whole
// header.
void sSkipExtendedHeader(CByteCursor& cursor, UInt32 majorVersion) {
	CByteCursor peek(cursor);
	if (sFindFrameRow(peek.readOSType()) != nullptr)
		return;

	UInt64 size = (majorVersion == 3) ? cursor.readUInt32() : sReadSyncSafe(cursor);
	if (majorVersion != 3)
		size = (size > 4) ? size - 4 : 0;
	cursor.skip(std::min(size, cursor.remaining()));
}

// The body of a 2.3 or 2.4 frame after its flags are applied: false for a
// frame that cannot be read (compressed or encrypted).
bool sApplyFrameFlags(UInt32 majorVersion, UInt8 frameFlags, bool tagUnsynchronised, CByteCursor& body,
                      SFrameBody& frame) {
	UInt64 start = body.getPosition();
	UInt64 dataLength = 0;
	bool hasDataLength = false;
	bool unsynchronised = false;
	if (majorVersion == 3) {
		if ((frameFlags & (kVersion2_3FrameFlagCompression | kVersion2_3FrameFlagEncryption)) != 0)
			return false;
		if ((frameFlags & kVersion2_3FrameFlagGrouping) != 0)
			body.skip(1);
	} else if (majorVersion == 4) {
		if ((frameFlags & (kVersion2_4FrameFlagCompression | kVersion2_4FrameFlagEncryption)) != 0)
			return false;
		if ((frameFlags & kVersion2_4FrameFlagGrouping) != 0)
			body.skip(1);
		if ((frameFlags & kVersion2_4FrameFlagDataLengthIndicator) != 0) {
			dataLength = sReadSyncSafe(body);
			hasDataLength = true;
		}
		// Writers set the tag's flag, the frame's or both.
		unsynchronised = tagUnsynchronised || ((frameFlags & kVersion2_4FrameFlagUnsynchronisation) != 0);
	}
	if (body.hasFailed())
		return false;

	frame.mPosition += body.getPosition() - start;
	frame.mBytes = body.readData(body.remaining());
	if (unsynchronised) {
		frame.mBytes = sResynchronise(frame.mBytes);
		frame.mIsInFile = false;
	}
	if (hasDataLength && (dataLength < frame.mBytes.getLength()))
		frame.mBytes.setLength(UInt32(dataLength));
	return true;
}

// MARK: Writing

CData sTextBody(const CString& text, UInt32 id3TagVersion) {
	SID3EncodedString encoded = sEncodeID3String(text, id3TagVersion);
	CData body(sGetID3TextEncodingByte(encoded.mEncoding));
	body.append(encoded.mBytes);
	return body;
}

// The encoder frame: this program's name and version.
CData sTENCBody(UInt32 id3TagVersion) {
	return sTextBody(getEncoderNameAndVersion(), id3TagVersion);
}

// "3 of 12" and "3of12" (the MPEG-4 reader's form) are written as 3/12, for
// tracks and discs (TPOS) alike.
CString sTrackText(const CString& text) {
	static const CString sOf("of");
	if (!text.contains(sOf))
		return text;
	TArray<CString> parts = text.getComponents(sOf, true);
	if (parts.getCount() < 2)
		return text;
	return parts[0].getTrimmed() + CString("/") + parts[1].getTrimmed();
}

// A URL's ISO-8859-1 bytes up to its first character that has none.
CData sURLBody(const CString& url) {
	CByteWriter writer;
	for (char16_t unit : url.getUnits()) {
		if (unit > 0xFF)
			break;
		writer.writeUInt8(UInt8(unit));
	}
	return writer.getData();
}

// Versions 2.2 and 2.3 know ISO-8859-1 and UTF-16 with a byte-order mark
// only. Bodies read from a 2.4 tag (UTF-8) or written by tools that use
// UTF-16 big-endian without a mark are built again in those encodings.
CData sBodyForVersion2_3(OSType frameID, const CData& body) {
	if (body.getLength() == 0)
		return body;
	UInt8 encodingByte = body.getBytes()[0];
	if ((encodingByte != kID3TextEncodingUTF16BE) && (encodingByte != kID3TextEncodingUTF8))
		return body;
	switch (frameID) {
	case kCOMMFrameID:
	case kUSLTFrameID:
		// Lyrics are laid out as comments: language, descriptor, text.
		return CID3TagComments(body).getFrameData();
	case kTXXXFrameID:
		return CID3TagUserDefinedText(body).getFrameData();
	case kWXXXFrameID:
		return CID3TagUserDefinedURL(body).getFrameData();
	default:
		return body;
	}
}

CData sDataBody(OSType frameID, const CMetadataValueProvider& provider, UInt32 id3TagVersion) {
	if (!provider.hasValue(frameID))
		return CData();
	CData body = provider.getData(frameID);
	if (id3TagVersion <= kID3TagVersion2_3)
		body = sBodyForVersion2_3(frameID, body);
	return body;
}

CData sFrameBody(OSType frameID, const CMetadataValueProvider& provider, UInt32 id3TagVersion) {
	return (frameID == kTENCFrameID) ? sTENCBody(id3TagVersion) : sAddID3v2Tag(frameID, provider, id3TagVersion);
}

// Whether a frame of the body size fits the version's size field and the tag
// so far; logs a frame left out.
bool sFrameFits(OSType frameID, UInt64 bodySize, UInt32 frameHeaderSize, UInt64 maxFrameSize,
                const CByteWriter& writer) {
	const char* limit = nullptr;
	if (bodySize > maxFrameSize)
		limit = "frame";
	else if (writer.getLength() - kTagHeaderSize + frameHeaderSize + bodySize > kMaxTagSize)
		limit = "tag";
	if (limit == nullptr)
		return true;
	sLogWarning(CString("ID3 Tag - Frame ") + sFrameIDText(frameID) +
	            CString::format(" of %llu bytes does not fit the size field of a version 2.%u %s; left out",
	                            (unsigned long long)bodySize, (frameHeaderSize == kFrameHeaderSize) ? 3u : 2u, limit));
	return false;
}

void sWriteTagHeader(CByteWriter& writer, UInt8 majorVersion) {
	writer.writeUInt8('I');
	writer.writeUInt8('D');
	writer.writeUInt8('3');
	writer.writeUInt8(majorVersion);
	writer.writeUInt8(0);
	writer.writeUInt8(0);
	writer.writeUInt32(0);
}

CData sFinishTag(CByteWriter& writer) {
	UInt64 size = writer.getLength() - kTagHeaderSize;
	UInt32 syncSafe = UInt32(((size >> 21) & 0x7F) << 24) | UInt32(((size >> 14) & 0x7F) << 16) |
	                  UInt32(((size >> 7) & 0x7F) << 8) | UInt32(size & 0x7F);
	writer.patchUInt32(6, syncSafe);
	return writer.getData();
}

} // namespace

// MARK: Reading

CData getID3v2TagData(CID3RegionGetSizeProc getSize, CID3RegionSetPosProc setPos, CID3RegionReadProc read,
                      void* userData) {
	UInt64 regionSize = getSize(userData);
	if (regionSize < kTagHeaderSize)
		return CData();

	UInt8 header[kTagHeaderSize];
	if ((setPos(userData, kID3RegionPositionFromStart, 0) != 0) || (read(userData, header, kTagHeaderSize) != 0) ||
	    (setPos(userData, kID3RegionPositionFromStart, 0) != 0))
		return CData();

	CByteCursor cursor(header, kTagHeaderSize);
	if (cursor.readUInt24() != kTagMagic)
		return CData();
	cursor.skip(3);
	// The size is checked against the region before anything is allocated.
	UInt64 tagSize = sReadSyncSafe(cursor) + kTagHeaderSize;
	if (regionSize < tagSize)
		return CData();

	CData tag(static_cast<UInt32>(tagSize));
	if (read(userData, tag.getMutableBytes(), tagSize) != 0) {
		(void)setPos(userData, kID3RegionPositionFromStart, 0);
		return CData();
	}
	return tag;
}

void readID3v2TagData(const CData& tagData, CMetadataValueStorage& storage, UInt64 tagPosition) {
	CByteCursor tag(tagData);
	if ((tag.getLength() < kTagHeaderSize) || (tag.readUInt24() != kTagMagic))
		return;
	UInt32 majorVersion = tag.readUInt8();
	tag.skip(1);
	UInt8 tagFlags = tag.readUInt8();
	UInt64 declaredSize = sReadSyncSafe(tag);
	if ((majorVersion < 2) || (majorVersion > 4))
		return;

	SFrameLog log;
	if ((majorVersion == 2) && ((tagFlags & kTagFlagVersion2_2Compression) != 0)) {
		log.log(CString("ID3Tag - Compressed version 2.2 tag skipped in readID3v2TagData()"));
		return;
	}

	// Frames end with the declared size, or with the data when they are
	// shorter (a tag cut short).
	CData frames = tag.readData(std::min(declaredSize, tag.remaining()));
	bool framesAreInFile = true;
	if ((majorVersion < 4) && ((tagFlags & kTagFlagUnsynchronisation) != 0)) {
		frames = sResynchronise(frames);
		framesAreInFile = false;
	}

	CByteCursor cursor(frames);
	if ((majorVersion > 2) && ((tagFlags & kTagFlagExtendedHeader) != 0))
		sSkipExtendedHeader(cursor, majorVersion);

	UInt32 id3TagVersion = majorVersion - 2;
	bool tagUnsynchronised = (tagFlags & kTagFlagUnsynchronisation) != 0;
	UInt32 headerSize = (majorVersion == 2) ? kVersion2_2FrameHeaderSize : kFrameHeaderSize;
	while (cursor.remaining() >= headerSize) {
		OSType frameID = 0;
		UInt64 size = 0;
		UInt8 frameFlags = 0;
		if (majorVersion == 2) {
			frameID = sFrameIDForVersion2_2ID(cursor.readUInt24());
			size = cursor.readUInt24();
		} else {
			frameID = cursor.readOSType();
			size = (majorVersion == 3) ? cursor.readUInt32() : sReadSyncSafe(cursor);
			cursor.skip(1);
			frameFlags = cursor.readUInt8();
		}
		if (size > cursor.remaining())
			break;

		SFrameBody frame;
		frame.mPosition = tagPosition + kTagHeaderSize + cursor.getPosition();
		frame.mIsInFile = framesAreInFile;
		CByteCursor body = cursor.readSubCursor(size);
		// A version 2.2 id outside the table is passed over silently.
		if ((majorVersion == 2) && (frameID == 0))
			continue;
		if (!sApplyFrameFlags(majorVersion, frameFlags, tagUnsynchronised, body, frame)) {
			log.log(CString("ID3Tag - Compressed or encrypted tag ") + sFrameIDText(frameID) +
			        CString(" skipped in sReadID3v2Tag()"));
			continue;
		}
		sReadFrame(frameID, id3TagVersion, frame, storage, log);
	}
}

void sReadID3v2Tag(OSType frameID, UInt32 id3TagVersion, const CData& frameBody, CMetadataValueStorage& storage,
                   UInt64 bodyPosition) {
	SFrameLog log;
	SFrameBody frame;
	frame.mBytes = frameBody;
	frame.mPosition = bodyPosition;
	sReadFrame(frameID, id3TagVersion, frame, storage, log);
}

// MARK: Writing

CData makeID3v2_2TagData(const CMetadataValueProvider& provider) {
	CByteWriter writer;
	sWriteTagHeader(writer, 2);
	for (const SVersion2_2Row& row : kVersion2_2Rows) {
		CData body = sFrameBody(row.mFrameID, provider, kID3TagVersion2_2);
		if ((body.getLength() == 0) ||
		    !sFrameFits(row.mFrameID, body.getLength(), kVersion2_2FrameHeaderSize, kMaxVersion2_2FrameSize, writer))
			continue;
		writer.writeUInt24(row.mVersion2_2ID);
		writer.writeUInt24(body.getLength());
		writer.writeData(body);
	}
	return sFinishTag(writer);
}

CData makeID3v2_3TagData(const CMetadataValueProvider& provider) {
	CByteWriter writer;
	sWriteTagHeader(writer, 3);
	for (const SFrameRow& row : kFrameRows) {
		CData body = sFrameBody(row.mFrameID, provider, kID3TagVersion2_3);
		if ((body.getLength() == 0) ||
		    !sFrameFits(row.mFrameID, body.getLength(), kFrameHeaderSize, kMaxVersion2_3FrameSize, writer))
			continue;
		writer.writeOSType(row.mFrameID);
		writer.writeUInt32(body.getLength());
		writer.writeUInt8(kWrittenFrameFlags1);
		writer.writeUInt8(kWrittenFrameFlags2);
		writer.writeData(body);
	}
	return sFinishTag(writer);
}

CData sAddID3v2Tag(OSType frameID, const CMetadataValueProvider& provider, UInt32 id3TagVersion) {
	const SFrameRow* row = sFindFrameRow(frameID);
	if (row == nullptr) {
		sLogMessage(CString("ID3 Tag - Unknown tag ") + sFrameIDText(frameID) + CString(" in sAddID3v2Tag()"));
		return CData();
	}

	switch (row->mKind) {
	case EFrameKind::kText: {
		CString text = provider.getString(frameID);
		if (text.getLength() == 0)
			return CData();
		bool isPosition = (frameID == kTRCKFrameID) || (frameID == kTPOSFrameID);
		return sTextBody(isPosition ? sTrackText(text) : text, id3TagVersion);
	}
	case EFrameKind::kSInt32:
		if (!provider.hasValue(frameID))
			return CData();
		// Numbers are written as ISO-8859-1 digits without a terminator.
		return CData(UInt8(kID3TextEncodingISOLatin1)) + sGetID3ISOLatin1Bytes(CString(provider.getSInt32(frameID)));
	case EFrameKind::kUInt32:
		if (!provider.hasValue(frameID))
			return CData();
		return CData(UInt8(kID3TextEncodingISOLatin1)) + sGetID3ISOLatin1Bytes(CString(provider.getUInt32(frameID)));
	case EFrameKind::kURL:
		return sURLBody(provider.getString(frameID));
	case EFrameKind::kData:
	case EFrameKind::kComments:
		return sDataBody(frameID, provider, id3TagVersion);
	case EFrameKind::kAttachedPicture: {
		CID3TagAttachedPicture picture = CID3TagAttachedPictureMetadataItem::getAttachedPicture(provider);
		if (picture.isEmpty())
			return CData();
		return picture.getFrameData(id3TagVersion);
	}
	}
	return CData();
}
