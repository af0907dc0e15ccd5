#include "CID3TagUserDefinedURLMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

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
	CID3TagUserDefinedURL value;
	if (provider.hasValue(getID()))
		value = CID3TagUserDefinedURL(provider.getData(getID()));
	return getDisplayString(value, forEditing);
}

CString CID3TagUserDefinedURLMetadataItem::getDisplayString(const CID3TagUserDefinedURL& value, bool forEditing) {
	return sGetID3DescriptionAndTextDisplayString(value.getDescription(), value.getURL(), forEditing);
}
