/*
 * Makes an ID3 frame into a raw-data item with no flags, so it has no string value and cannot be
 * edited. Its values are tagged as ID3 data, and clone copies the item.
 */
#include "CID3TagDataMetadataItem.h"

#include "ID3MetadataTexts.h"

CID3TagDataMetadataItem::CID3TagDataMetadataItem(OSType itemID)
    : CDataMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true), 0) {}

CID3TagDataMetadataItem::CID3TagDataMetadataItem(const CID3TagDataMetadataItem& other) = default;

CID3TagDataMetadataItem::~CID3TagDataMetadataItem() = default;

OSType CID3TagDataMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeID3Data;
}

CMetadataItem* CID3TagDataMetadataItem::clone() const {
	return new CID3TagDataMetadataItem(*this);
}
