/*
 * Makes an ID3 number frame into a signed 32-bit integer item, named through
 * getID3MetadataItemName, flagged as having a string value and as editable.
 */
#include "CID3TagSInt32MetadataItem.h"

#include "ID3MetadataTexts.h"

CID3TagSInt32MetadataItem::CID3TagSInt32MetadataItem(OSType itemID)
    : TIntegerMetadataItem<SInt32>(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                                   kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagSInt32MetadataItem::~CID3TagSInt32MetadataItem() = default;
