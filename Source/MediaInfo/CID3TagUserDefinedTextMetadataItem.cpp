#include "CID3TagUserDefinedTextMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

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
	CID3TagUserDefinedText value;
	if (provider.hasValue(getID()))
		value = CID3TagUserDefinedText(provider.getData(getID()));
	return getDisplayString(value, forEditing);
}

CString CID3TagUserDefinedTextMetadataItem::getDisplayString(const CID3TagUserDefinedText& value, bool forEditing) {
	return sGetID3DescriptionAndTextDisplayString(value.getDescription(), value.getText(), forEditing);
}
