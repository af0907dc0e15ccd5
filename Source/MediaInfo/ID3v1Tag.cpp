#include "ID3v1Tag.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CID3TagComments.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagContentTypeMetadataItem.h"
#include "ID3MetadataTexts.h"
#include "SID3EncodedString.h"

#include <string>
#include <vector>

namespace {

constexpr UInt32 kTagSize = 128;
constexpr UInt32 kTagMagic = ('T' << 16) | ('A' << 8) | 'G';

constexpr UInt32 kTitleOffset = 3;
constexpr UInt32 kArtistOffset = 33;
constexpr UInt32 kAlbumOffset = 63;
constexpr UInt32 kTextSize = 30;
constexpr UInt32 kYearOffset = 93;
constexpr UInt32 kYearSize = 4;
constexpr UInt32 kCommentOffset = 97;
// Version 1.0 comments run to byte 126; a version 1.1 comment stops before
// the zero byte 125 and the track byte 126.
constexpr UInt32 kVersion1_0CommentSize = 30;
constexpr UInt32 kVersion1_1CommentSize = 28;
// The comment we write without a track: byte 126 stays 0, so no reader takes
// a comment byte for a track.
constexpr UInt32 kWrittenCommentSize = 29;
constexpr UInt32 kTrackMarkerOffset = 125;
constexpr UInt32 kTrackOffset = 126;
constexpr UInt32 kGenreOffset = 127;
constexpr UInt8 kNoGenre = 255;
constexpr UInt32 kMaxTrack = 255;

constexpr OSType kTitleItemID = sFourCharCode("TIT2");
constexpr OSType kArtistItemID = sFourCharCode("TPE1");
constexpr OSType kAlbumItemID = sFourCharCode("TALB");
constexpr OSType kYearItemID = sFourCharCode("TYER");
constexpr OSType kCommentItemID = sFourCharCode("COMM");
constexpr OSType kTrackItemID = sFourCharCode("TRCK");
constexpr OSType kGenreItemID = sFourCharCode("TCON");

// The field's text up to its first zero byte: UTF-8 when it is valid UTF-8,
// else ISO-8859-1, so a text is never the failure text of CString.
CString sReadField(const CData& tag, UInt32 offset, UInt32 size) {
	CByteCursor cursor(tag);
	cursor.skip(offset);
	CByteCursor field = cursor.readSubCursor(size);
	return sReadID3Text(field, CString::kEncodingUTF8);
}

UInt8 sByteAt(const CData& tag, UInt32 offset) {
	CByteCursor cursor(tag);
	cursor.skip(offset);
	return cursor.readUInt8();
}

// The text's ISO-8859-1 bytes, the only text a version 1 reader knows: one
// byte per character, "?" for a character that ISO-8859-1 cannot hold (a
// character outside the basic plane counts once), cut at size bytes.
CData sFieldBytes(const CString& text, UInt32 size) {
	const std::u16string& units = text.getUnits();
	std::vector<UInt8> bytes;
	for (std::size_t i = 0; (i < units.size()) && (bytes.size() < size); i++) {
		char16_t unit = units[i];
		if ((unit >= 0xD800) && (unit < 0xDC00) && (i + 1 < units.size()) && (units[i + 1] >= 0xDC00) &&
		    (units[i + 1] < 0xE000))
			i++;
		bytes.push_back(UInt8((unit <= 0xFF) ? unit : u'?'));
	}
	return CData(bytes.data(), UInt32(bytes.size()));
}

void sWriteField(CByteWriter& writer, const CString& text, UInt32 size) {
	CData bytes = sFieldBytes(text, size);
	writer.writeData(bytes);
	writer.writeZeros(size - bytes.getLength());
}

// N for the text "(N)" with N from 0 to 254 (the form in which reading stores
// a genre byte); otherwise the number of the genre the text names, or 255.
UInt8 sGenreByte(const CString& text) {
	const std::u16string& units = text.getUnits();
	if ((units.size() >= 3) && (units.front() == u'(') && (units.back() == u')') && (units.size() <= 5)) {
		UInt32 number = 0;
		bool digits = true;
		for (std::size_t i = 1; i + 1 < units.size(); i++) {
			digits = digits && (units[i] >= u'0') && (units[i] <= u'9');
			number = number * 10 + UInt32(units[i] - u'0');
		}
		if (digits && (number < kNoGenre))
			return UInt8(number);
	}
	return CID3TagContentTypeMetadataItem::getGenreIndex(text);
}

} // namespace

CData getID3v1TagData(CID3RegionGetSizeProc getSize, CID3RegionSetPosProc setPos, CID3RegionReadProc read,
                      void* userData) {
	if (getSize(userData) < kTagSize)
		return CData();
	CData tag(kTagSize);
	if ((setPos(userData, kID3RegionPositionBeforeEnd, kTagSize) != 0) ||
	    (read(userData, tag.getMutableBytes(), kTagSize) != 0))
		return CData();
	if (CByteCursor(tag).readUInt24() != kTagMagic)
		return CData();
	return tag;
}

void readID3v1TagData(const CData& tagData, CMetadataValueStorage& storage) {
	if (tagData.getLength() < kTagSize)
		return;

	storage.setString(kTitleItemID, sReadField(tagData, kTitleOffset, kTextSize));
	storage.setString(kArtistItemID, sReadField(tagData, kArtistOffset, kTextSize));
	storage.setString(kAlbumItemID, sReadField(tagData, kAlbumOffset, kTextSize));

	UInt32 year = sReadField(tagData, kYearOffset, kYearSize).getUInt32(10);
	if (year != 0)
		storage.setUInt32(kYearItemID, year);

	// Version 1.1 marks its track byte with a zero byte before it; in version
	// 1.0 both bytes belong to the comment.
	UInt8 track = (sByteAt(tagData, kTrackMarkerOffset) == 0) ? sByteAt(tagData, kTrackOffset) : 0;
	UInt32 commentSize = (track != 0) ? kVersion1_1CommentSize : kVersion1_0CommentSize;
	CString comment = sReadField(tagData, kCommentOffset, commentSize).getTrimmed();
	if (comment.getLength() > 0)
		storage.setData(kCommentItemID, CID3TagComments(CID3TagCommentsMetadataItem::mDefaultLanguage,
		                                                kID3v1CommentDescription, comment)
		                                    .getFrameData());
	if (track != 0)
		storage.setString(kTrackItemID, CString(UInt32(track)));

	UInt8 genre = sByteAt(tagData, kGenreOffset);
	if (genre != kNoGenre)
		storage.setString(kGenreItemID, CString("(") + CString(UInt32(genre)) + CString(")"));
}

CData makeID3v1TagData(const CMetadataValueProvider& provider) {
	CByteWriter writer;
	writer.writeUInt24(kTagMagic);
	sWriteField(writer, provider.getString(kTitleItemID), kTextSize);
	sWriteField(writer, provider.getString(kArtistItemID), kTextSize);
	sWriteField(writer, provider.getString(kAlbumItemID), kTextSize);

	UInt32 year = provider.getUInt32(kYearItemID);
	// A longer number keeps its first four digits.
	sWriteField(writer, (year != 0) ? CString(year) : CString::mEmpty, kYearSize);

	UInt32 track = 0;
	CString trackText = provider.getString(kTrackItemID);
	if (trackText.getLength() > 0) {
		// "3/12" gives 3: parsing stops at the first character that is not a
		// digit. A number the byte cannot hold gives no track.
		track = trackText.getUInt32(10);
		if (track > kMaxTrack)
			track = 0;
	}

	CString comment;
	if (provider.hasValue(kCommentItemID))
		comment = CID3TagComments(provider.getData(kCommentItemID)).getText();
	UInt32 commentSize = (track != 0) ? kVersion1_1CommentSize : kWrittenCommentSize;
	sWriteField(writer, comment, commentSize);
	writer.writeZeros(kTrackOffset - kCommentOffset - commentSize);
	writer.writeUInt8(UInt8(track));
	writer.writeUInt8(sGenreByte(provider.getString(kGenreItemID)));
	return writer.getData();
}
