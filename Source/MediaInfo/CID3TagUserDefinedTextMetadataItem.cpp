/*
 * Shows and sorts the 'TXXX' frame body by its parsed description and text. Reading parses the
 * body into a CID3TagUserDefinedText and formats it with sGetID3DescriptionAndTextDisplayString.
 * The static helpers read one provider, merge several storages under a placeholder, and write or
 * remove the body. All of them look the value up under the fixed 'TXXX' id, not under the id the
 * item was made with.
 */
#include "CID3TagUserDefinedTextMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

namespace {

constexpr OSType kItemID = sFourCharCode("TXXX");

} // namespace

// The flags are a string value and a custom editor. Unlike the plain text items, this item does
// not have the editable flag.
CID3TagUserDefinedTextMetadataItem::CID3TagUserDefinedTextMetadataItem(OSType itemID)
    : CDataMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                        kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor) {}

CID3TagUserDefinedTextMetadataItem::CID3TagUserDefinedTextMetadataItem(
    const CID3TagUserDefinedTextMetadataItem& other) = default;

CID3TagUserDefinedTextMetadataItem::~CID3TagUserDefinedTextMetadataItem() = default;

OSType CID3TagUserDefinedTextMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeID3UserDefinedText;
}

CMetadataItem* CID3TagUserDefinedTextMetadataItem::clone() const {
	return new CID3TagUserDefinedTextMetadataItem(*this);
}

CString CID3TagUserDefinedTextMetadataItem::getValueString(const CMetadataValueProvider& provider,
                                                           bool forEditing) const {
	return getDisplayString(getUserDefinedText(provider), forEditing);
}

CString CID3TagUserDefinedTextMetadataItem::getDisplayString(const CID3TagUserDefinedText& value, bool forEditing) {
	return sGetID3DescriptionAndTextDisplayString(value.getDescription(), value.getText(), forEditing);
}

SMetadataValueProviderInfo*
CID3TagUserDefinedTextMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	// The sort key is the display string without editing, so records sort by the text shown for
	// them. The provider is dereferenced.
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

CID3TagUserDefinedText CID3TagUserDefinedTextMetadataItem::getUserDefinedText(const CMetadataValueProvider& provider) {
	// A provider with no 'TXXX' value gives the empty record.
	if (!provider.hasValue(kItemID))
		return CID3TagUserDefinedText();
	return CID3TagUserDefinedText(provider.getData(kItemID));
}

CID3TagUserDefinedText
CID3TagUserDefinedTextMetadataItem::getUserDefinedText(const CMetadataValueStorageArray& storages,
                                                       const CString& placeholder) {
	if (storages.getCount() == 0)
		return CID3TagUserDefinedText();

	// The first storage sets the starting values. With no storages, the code returns the empty
	// record before reaching this line.
	CID3TagUserDefinedText first = getUserDefinedText(*storages[0]);
	CString description = first.getDescription();
	CString value = first.getText();
	// Each field is compared on its own. Storages holding ("Mood", "Calm") and ("Mood", "Loud")
	// give "Mood" and the placeholder for the text.
	for (UInt32 i = 1; i < storages.getCount(); i++) {
		CID3TagUserDefinedText other = getUserDefinedText(*storages[i]);
		if (!(other.getDescription() == description))
			description = placeholder;
		if (!(other.getText() == value))
			value = placeholder;
	}
	return CID3TagUserDefinedText(description, value);
}

void CID3TagUserDefinedTextMetadataItem::setUserDefinedText(const CID3TagUserDefinedText& value,
                                                            const CMetadataValueStorageArray& storages) {
	// The body is encoded once, and the same bytes go to every storage in the array.
	CData body = value.getFrameData();
	for (CMetadataValueStorage* storage : storages)
		storage->setData(kItemID, body);
}

void CID3TagUserDefinedTextMetadataItem::removeUserDefinedText(const CMetadataValueStorageArray& storages) {
	// Every storage in the array drops its 'TXXX' value. An empty array does nothing.
	for (CMetadataValueStorage* storage : storages)
		storage->removeValue(kItemID);
}
