/*
 * Shows and sorts the 'WXXX' frame body by its description and URL. Values are parsed into
 * CID3TagUserDefinedURL and formatted with sGetID3DescriptionAndTextDisplayString, with the URL in
 * the place of the text. The static helpers read one provider, merge several storages under a
 * placeholder, and write or remove the body. All of them use the fixed 'WXXX' id, not the item's
 * own id.
 */
#include "CID3TagUserDefinedURLMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

namespace {

constexpr OSType kItemID = sFourCharCode("WXXX");

} // namespace

// The flags are a string value and a custom editor. The item does not have the editable flag.
CID3TagUserDefinedURLMetadataItem::CID3TagUserDefinedURLMetadataItem(OSType itemID)
    : CDataMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                        kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor) {}

CID3TagUserDefinedURLMetadataItem::CID3TagUserDefinedURLMetadataItem(const CID3TagUserDefinedURLMetadataItem& other) =
    default;

CID3TagUserDefinedURLMetadataItem::~CID3TagUserDefinedURLMetadataItem() = default;

OSType CID3TagUserDefinedURLMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeID3UserDefinedURL;
}

CMetadataItem* CID3TagUserDefinedURLMetadataItem::clone() const {
	return new CID3TagUserDefinedURLMetadataItem(*this);
}

CString CID3TagUserDefinedURLMetadataItem::getValueString(const CMetadataValueProvider& provider,
                                                          bool forEditing) const {
	return getDisplayString(getUserDefinedURL(provider), forEditing);
}

CString CID3TagUserDefinedURLMetadataItem::getDisplayString(const CID3TagUserDefinedURL& value, bool forEditing) {
	return sGetID3DescriptionAndTextDisplayString(value.getDescription(), value.getURL(), forEditing);
}

SMetadataValueProviderInfo*
CID3TagUserDefinedURLMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	// Records sort by their display string without editing. The provider is dereferenced.
	return new TMetadataValueProviderInfo<CString>(provider, getValueString(*provider, false));
}

CID3TagUserDefinedURL CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(const CMetadataValueProvider& provider) {
	// A provider with no 'WXXX' value gives the empty record.
	if (!provider.hasValue(kItemID))
		return CID3TagUserDefinedURL();
	return CID3TagUserDefinedURL(provider.getData(kItemID));
}

CID3TagUserDefinedURL CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(const CMetadataValueStorageArray& storages,
                                                                           const CString& placeholder) {
	if (storages.getCount() == 0)
		return CID3TagUserDefinedURL();

	CID3TagUserDefinedURL first = getUserDefinedURL(*storages[0]);
	CString description = first.getDescription();
	CString value = first.getURL();
	// Description and URL are compared separately. Two storages with different descriptions but
	// the same URL give the placeholder description and the shared URL.
	for (UInt32 i = 1; i < storages.getCount(); i++) {
		CID3TagUserDefinedURL other = getUserDefinedURL(*storages[i]);
		if (!(other.getDescription() == description))
			description = placeholder;
		if (!(other.getURL() == value))
			value = placeholder;
	}
	return CID3TagUserDefinedURL(description, value);
}

void CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(const CID3TagUserDefinedURL& value,
                                                          const CMetadataValueStorageArray& storages) {
	// getFrameData percent-encodes URL characters outside ISO-8859-1. So after this write, reading
	// a storage returns the percent-encoded URL, which differs from value's URL when the URL had
	// such characters.
	CData body = value.getFrameData();
	for (CMetadataValueStorage* storage : storages)
		storage->setData(kItemID, body);
}

void CID3TagUserDefinedURLMetadataItem::removeUserDefinedURL(const CMetadataValueStorageArray& storages) {
	// Every storage in the array drops its 'WXXX' value. An empty array does nothing.
	for (CMetadataValueStorage* storage : storages)
		storage->removeValue(kItemID);
}
