/*
 * Exposes the 'COMM' frame body as a metadata item. The display text is built from the parsed
 * CID3TagComments, and typed text becomes a whole new comment. The static helpers read, merge,
 * write and remove the body across storages for the editor sheet.
 */
#include "CID3TagCommentsMetadataItem.h"

#include "ID3MetadataTexts.h"

namespace {

// Every operation here reads and writes this id, not the item id passed to the constructor.
constexpr OSType kCommentsItemID = sFourCharCode("COMM");

} // namespace

const CString CID3TagCommentsMetadataItem::mDefaultLanguage("eng");

// Flagged editable as well as having a string value and a custom editor.
CID3TagCommentsMetadataItem::CID3TagCommentsMetadataItem(OSType itemID)
    : CDataMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                        kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable |
                            kMetadataItemFlagHasCustomEditor) {}

CID3TagCommentsMetadataItem::CID3TagCommentsMetadataItem(const CID3TagCommentsMetadataItem& other) = default;

CID3TagCommentsMetadataItem::~CID3TagCommentsMetadataItem() = default;

OSType CID3TagCommentsMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeID3Comments;
}

CMetadataItem* CID3TagCommentsMetadataItem::clone() const {
	return new CID3TagCommentsMetadataItem(*this);
}

CString CID3TagCommentsMetadataItem::getValueString(const CMetadataValueProvider& provider, bool forEditing) const {
	CID3TagComments comments = getComments(provider);
	// forEditing changes only how empty parts are shown; the parsed language is not used.
	return sGetID3DescriptionAndTextDisplayString(comments.getDescription(), comments.getText(), forEditing);
}

void CID3TagCommentsMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// The stored comment is replaced, not merged: its language becomes "eng" and its description
	// empty.
	setComments(CID3TagComments(mDefaultLanguage, CString::mEmpty, text), CMetadataValueStorageArray().add(&storage));
}

SMetadataValueProviderInfo*
CID3TagCommentsMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

CID3TagComments CID3TagCommentsMetadataItem::getComments(const CMetadataValueProvider& provider) {
	// Without a stored body, the empty record ("eng", empty, empty) is returned instead of parsing
	// empty data.
	if (!provider.hasValue(kCommentsItemID))
		return CID3TagComments();
	return CID3TagComments(provider.getData(kCommentsItemID));
}

CID3TagComments CID3TagCommentsMetadataItem::getComments(const CMetadataValueStorageArray& storages,
                                                         const CString& placeholder) {
	if (storages.getCount() == 0)
		return CID3TagComments();

	CID3TagComments first = getComments(*storages[0]);
	CString description = first.getDescription();
	CString text = first.getText();
	// Each later storage is compared with the current values, so once a field becomes the
	// placeholder it stays so. Example: texts "a", "a", "b" end as the placeholder.
	for (UInt32 i = 1; i < storages.getCount(); i++) {
		CID3TagComments other = getComments(*storages[i]);
		if (!(other.getDescription() == description))
			description = placeholder;
		if (!(other.getText() == text))
			text = placeholder;
	}
	// The language is taken from the first storage without comparing the others.
	return CID3TagComments(first.getLanguage(), description, text);
}

void CID3TagCommentsMetadataItem::setComments(const CID3TagComments& comments,
                                              const CMetadataValueStorageArray& storages) {
	// The body is built once, and the same bytes are stored in each storage.
	CData body = comments.getFrameData();
	for (CMetadataValueStorage* storage : storages)
		storage->setData(kCommentsItemID, body);
}

void CID3TagCommentsMetadataItem::removeComments(const CMetadataValueStorageArray& storages) {
	for (CMetadataValueStorage* storage : storages)
		storage->removeValue(kCommentsItemID);
}
