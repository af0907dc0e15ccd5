/*
 * Maps Vorbis comments to the FLAC comment family through one table of item ids, stream field
 * names and plain names. The same table drives registration, naming, reading and writing. Reading
 * splits a comment at its first "=", decodes both halves as chunk text and looks the name up
 * whatever its case; an unknown name may still be a total tied to a number field. Writing walks
 * the table, skips the encoder's field and hands track and disc numbers to the position helpers.
 * The channel-mask comment is parsed and built separately as hexadecimal.
 */
#include "FLACCommentMetadata.h"

#include "CByteCursor.h"
#include "CFLACStringMetadataItem.h"
#include "CMetadataRegistry.h"
#include "ChunkTexts.h"
#include "VorbisCommentPositions.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr SFLACCommentField kFLACCommentFields[] = {
    {sFourCharCode("FLAl"), "ALBUM", "Album"},
    {sFourCharCode("FLAr"), "ARTIST", "Artist"},
    {sFourCharCode("FLCo"), "COMMENT", "Comment"},
    {sFourCharCode("FLCO"), "COMPOSER", "Composer"},
    {sFourCharCode("FLCN"), "CONDUCTOR", "Conductor"},
    {sFourCharCode("FLCn"), "CONTACT", "Contact"},
    {sFourCharCode("FLCp"), "COPYRIGHT", "Copyright"},
    {sFourCharCode("FLDa"), "DATE", "Date"},
    {sFourCharCode("FLDe"), "DESCRIPTION", "Description"},
    {sFourCharCode("FLDi"), "DISCNUMBER", "Disc Number"},
    {kFLACCommentEncoderItemID, "ENCODER", "Encoder"},
    {sFourCharCode("FLGe"), "GENRE", "Genre"},
    {sFourCharCode("FLIS"), "ISRC", "ISRC"},
    {sFourCharCode("FLLi"), "LICENSE", "License"},
    {sFourCharCode("FLLo"), "LOCATION", "Location"},
    {sFourCharCode("FLOr"), "ORGANIZATION", "Organization"},
    {sFourCharCode("FLPe"), "PERFORMER", "Performer"},
    {sFourCharCode("FLTi"), "TITLE", "Title"},
    {sFourCharCode("FLTr"), "TRACKNUMBER", "Track Number"},
    {sFourCharCode("FLVe"), "VERSION", "Version"},
    {sFourCharCode("FLYe"), "YEAR", "Year"},
};
// Pins the table size, so adding or removing a field also means updating the count of twenty-one
// stated in the header.
static_assert(std::size(kFLACCommentFields) == 21);

constexpr UInt8 kNameValueSeparator = '=';

const SFLACCommentField* sFindFieldNamed(const CString& fieldName) {
	// Uppercasing first lets "title" and "Title" both find TITLE.
	CString upperName = fieldName.getUppercase();
	for (const SFLACCommentField& field : kFLACCommentFields)
		if (upperName.equals(CString(field.mFieldName), CString::kCompareNonLiteral | CString::kCompareLocalized))
			return &field;
	return nullptr;
}

const SFLACCommentField* sFindField(OSType itemID) {
	for (const SFLACCommentField& field : kFLACCommentFields)
		if (field.mItemID == itemID)
			return &field;
	return nullptr;
}

// The text of bytes in a comment: UTF-8, else ISO Latin-1; up to a NUL.
CString sCommentText(const UInt8* bytes, UInt32 length) {
	CByteCursor cursor(bytes, length, CByteCursor::kLittleEndian);
	// The length bounds the read, so the text ends at the comment's end even when no NUL is
	// present.
	return sReadChunkText(cursor, length);
}

} // namespace

std::span<const SFLACCommentField> sGetFLACCommentFields() {
	return kFLACCommentFields;
}

CString getFLACCommentMetadataFamilyName() {
	return CString("FLAC Comment");
}

CString getFLACCommentMetadataItemName(OSType itemID, bool qualified) {
	const SFLACCommentField* field = sFindField(itemID);
	if (field == nullptr)
		return CString::mEmpty;
	CString name(field->mName);
	if (qualified)
		name += CString(" (") + getFLACCommentMetadataFamilyName() + CString(")");
	return name;
}

void sRegisterFLACCommentMetadataFamily(CMetadataRegistry& registry) {
	registry.addMetadataFamily(kFLACCommentMetadataFamilyID, getFLACCommentMetadataFamilyName(),
	                           kMetadataFamilyKindTag);
	for (const SFLACCommentField& field : kFLACCommentFields)
		registry.addMetadataItem(kFLACCommentMetadataFamilyID, CFLACStringMetadataItem(field.mItemID));
}

bool sReadFLACComment(const UInt8* bytes, UInt32 length, SFLACComment& outComment) {
	if (bytes == nullptr)
		return false;
	const UInt8* end = bytes + length;
	const UInt8* separator = std::find(bytes, end, kNameValueSeparator);
	// "TITLE" and "TITLE=" are refused before outComment changes; "TITLE=a=b" keeps "a=b" as the
	// value.
	if ((separator == end) || (separator + 1 == end))
		return false;
	CString value = sCommentText(separator + 1, UInt32(end - (separator + 1)));
	// A value that is only a NUL and what follows it is empty too.
	if (value.getLength() == 0)
		return false;

	// The name is everything before the first "=", and it may be empty: "=x" gives an empty name
	// with item 0.
	outComment.mName = sCommentText(bytes, UInt32(separator - bytes));
	outComment.mValue = value;
	// Both ids are reset, so a reused SFLACComment keeps nothing from an earlier comment.
	outComment.mItemID = 0;
	outComment.mTotalOfItemID = 0;
	// A known field name wins. Only an unknown name is tried as a total, whose number field is
	// then looked up in the table to fill mTotalOfItemID while mItemID stays 0.
	if (const SFLACCommentField* field = sFindFieldNamed(outComment.mName); field != nullptr)
		outComment.mItemID = field->mItemID;
	else if (const char* numberField = sGetVorbisCommentNumberFieldOfTotal(outComment.mName); numberField != nullptr)
		outComment.mTotalOfItemID = sFindFieldNamed(CString(numberField))->mItemID;
	return true;
}

namespace {

constexpr const char* kChannelMaskFieldName = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK";

} // namespace

bool sReadFLACChannelMaskComment(const SFLACComment& comment, UInt32& outMask) {
	constexpr UInt32 kMaximumDigits = 8;
	// Only the name's letter case is ignored; the value is then taken as UTF-8 bytes.
	if (!comment.mName.getUppercase().equals(CString(kChannelMaskFieldName)))
		return false;
	std::string value = comment.mValue.getCString(CString::kEncodingUTF8).getChars();
	// The prefix is dropped only when digits follow it, so a bare "0x" stays whole and fails on
	// its 'x'.
	if ((value.size() > 2) && (value[0] == '0') && ((value[1] == 'x') || (value[1] == 'X')))
		value.erase(0, 2);
	// Eight hex digits at most keep the value within 32 bits, so no shift below loses bits.
	// "0x0107" leaves the four digits "0107".
	if (value.empty() || (value.size() > kMaximumDigits))
		return false;
	UInt32 mask = 0;
	for (char digit : value) {
		UInt32 nibble;
		if ((digit >= '0') && (digit <= '9'))
			nibble = UInt32(digit - '0');
		else if ((digit >= 'a') && (digit <= 'f'))
			nibble = UInt32(digit - 'a' + 10);
		else if ((digit >= 'A') && (digit <= 'F'))
			nibble = UInt32(digit - 'A' + 10);
		else
			return false;
		// For "0107" the mask goes 0, 0x1, 0x10 and then 0x107.
		mask = (mask << 4) | nibble;
	}
	// outMask is written only once every digit has parsed.
	outMask = mask;
	return true;
}

std::pair<std::string, CString> sMakeFLACChannelMaskComment(UInt32 mask) {
	constexpr const char* kDigits = "0123456789abcdef";
	std::string digits;
	// The do-while gives mask 0 the single digit "0". Digits are prepended from the lowest nibble,
	// so 0x107 becomes "0x107" with no leading zeros.
	do {
		digits.insert(digits.begin(), kDigits[mask & 0xF]);
		mask >>= 4;
	} while (mask != 0);
	return {kChannelMaskFieldName, CString(("0x" + digits).c_str())};
}

std::vector<std::pair<std::string, CString>> sGetFLACCommentsToWrite(const std::function<CString(OSType)>& getValue) {
	std::vector<std::pair<std::string, CString>> comments;
	for (const SFLACCommentField& field : kFLACCommentFields) {
		// The encoder writes its own ENCODER comment, so the metadata's value is never used.
		if (field.mItemID == kFLACCommentEncoderItemID)
			continue;
		CString value = getValue(field.mItemID);
		// Number fields go to sAppendVorbisCommentPosition whatever their value; other fields are
		// added only when their text is not empty.
		if (sIsVorbisCommentNumberField(field.mFieldName))
			sAppendVorbisCommentPosition(field.mFieldName, value, comments);
		else if (value.getLength() != 0)
			comments.emplace_back(field.mFieldName, value);
	}
	return comments;
}
