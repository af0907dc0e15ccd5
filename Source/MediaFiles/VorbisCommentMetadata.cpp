/*
 * The one field table drives the whole family. Item names are looked up by item id. Comments that
 * are read are looked up by field name, including the total fields, which map to their number's
 * item. Registration and the comments to write both walk the table, so its order is their order.
 */
#include "VorbisCommentMetadata.h"

#include "CMetadataRegistry.h"
#include "CVorbisCommentStringMetadataItem.h"
#include "VorbisCommentPositions.h"

#include <iterator>

namespace {

// Each row holds the item id, the comment's field name in upper case, and the plain name. The
// ENCODER row uses the id declared in the header, so that other code can test for it.
const SVorbisCommentField kVorbisCommentFields[] = {
    {sFourCharCode("VoAl"), "ALBUM", "Album"},
    {sFourCharCode("VoAr"), "ARTIST", "Artist"},
    {sFourCharCode("VoCo"), "COMMENT", "Comment"},
    {sFourCharCode("VoCn"), "CONTACT", "Contact"},
    {sFourCharCode("VoCp"), "COPYRIGHT", "Copyright"},
    {sFourCharCode("VoDa"), "DATE", "Date"},
    {sFourCharCode("VoDe"), "DESCRIPTION", "Description"},
    {sFourCharCode("VoDi"), "DISCNUMBER", "Disc Number"},
    {kVorbisCommentEncoderItemID, "ENCODER", "Encoder"},
    {sFourCharCode("VoGe"), "GENRE", "Genre"},
    {sFourCharCode("VoIS"), "ISRC", "ISRC"},
    {sFourCharCode("VoLi"), "LICENSE", "License"},
    {sFourCharCode("VoLo"), "LOCATION", "Location"},
    {sFourCharCode("VoOr"), "ORGANIZATION", "Organization"},
    {sFourCharCode("VoPe"), "PERFORMER", "Performer"},
    {sFourCharCode("VoTi"), "TITLE", "Title"},
    {sFourCharCode("VoTr"), "TRACKNUMBER", "Track Number"},
    {sFourCharCode("VoVe"), "VERSION", "Version"},
};
// Keeps the table at the eighteen items that the header's getVorbisCommentFields promises.
static_assert(std::size(kVorbisCommentFields) == 18);

// A linear search that returns the first row with the id, or null.
const SVorbisCommentField* sFindField(OSType itemID) {
	for (const SVorbisCommentField& field : kVorbisCommentFields)
		if (field.mItemID == itemID)
			return &field;
	return nullptr;
}

} // namespace

std::span<const SVorbisCommentField> getVorbisCommentFields() {
	return kVorbisCommentFields;
}

CString getVorbisCommentMetadataFamilyName() {
	return CString("Vorbis Comment");
}

CString getVorbisCommentMetadataItemName(OSType itemID, bool qualified) {
	const SVorbisCommentField* field = sFindField(itemID);
	if (field == nullptr)
		return CString::mEmpty;
	CString name(field->mName);
	if (qualified)
		name += CString(" (") + getVorbisCommentMetadataFamilyName() + CString(")");
	return name;
}

const SVorbisCommentField* findVorbisCommentField(const CString& fieldName) {
	// The name is uppercased before the comparison because every table name is upper case. This
	// lets "album" and "Album" both find 'VoAl'.
	CString upperCaseName = fieldName.getUppercase();
	for (const SVorbisCommentField& field : kVorbisCommentFields)
		if (upperCaseName.equals(CString(field.mFieldName), CString::kCompareNonLiteral | CString::kCompareLocalized))
			return &field;
	return nullptr;
}

const SVorbisCommentField* findVorbisCommentTotalField(const CString& fieldName) {
	// A total field maps to the item of its number field. For example, "tracktotal" maps to
	// "TRACKNUMBER" and so to 'VoTr', so the reader can store the total in the same item as the
	// number.
	const char* numberField = sGetVorbisCommentNumberFieldOfTotal(fieldName);
	return (numberField != nullptr) ? findVorbisCommentField(CString(numberField)) : nullptr;
}

std::vector<std::pair<std::string, CString>> getVorbisCommentsToWrite(const std::function<CString(OSType)>& getValue) {
	std::vector<std::pair<std::string, CString>> comments;
	for (const SVorbisCommentField& field : kVorbisCommentFields) {
		// ENCODER is skipped because the Vorbis encoder writes that field itself.
		if (field.mItemID == kVorbisCommentEncoderItemID)
			continue;
		CString value = getValue(field.mItemID);
		// TRACKNUMBER and DISCNUMBER go through position splitting, which also skips an empty
		// value. Any other field is written only when its text is not empty.
		if (sIsVorbisCommentNumberField(field.mFieldName))
			sAppendVorbisCommentPosition(field.mFieldName, value, comments);
		else if (value.getLength() != 0)
			comments.emplace_back(field.mFieldName, value);
	}
	return comments;
}

void sRegisterVorbisCommentMetadataFamily(CMetadataRegistry& registry) {
	// The family is added before its items, which are added in table order.
	registry.addMetadataFamily(kVorbisCommentMetadataFamilyID, getVorbisCommentMetadataFamilyName(),
	                           kMetadataFamilyKindTag);
	for (const SVorbisCommentField& field : kVorbisCommentFields)
		registry.addMetadataItem(kVorbisCommentMetadataFamilyID, CVorbisCommentStringMetadataItem(field.mItemID));
}
