/*
 * Makes an ID3 frame into a string item, named through getID3MetadataItemName, flagged as having a
 * string value and as editable.
 */
#include "CID3TagStringMetadataItem.h"

#include "ID3MetadataTexts.h"

CID3TagStringMetadataItem::CID3TagStringMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagStringMetadataItem::~CID3TagStringMetadataItem() = default;
