/*
 * Makes an ID3 frame into an unsigned 32-bit integer item, named through getID3MetadataItemName,
 * flagged as having a string value and as editable.
 */
#include "CID3TagUInt32MetadataItem.h"

#include "ID3MetadataTexts.h"

CID3TagUInt32MetadataItem::CID3TagUInt32MetadataItem(OSType itemID)
    : TIntegerMetadataItem<UInt32>(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                                   kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagUInt32MetadataItem::~CID3TagUInt32MetadataItem() = default;
