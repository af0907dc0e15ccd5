/*
 * Builds a string item for one MPEG-4 text tag, taking its plain and qualified names from the
 * family's table by id. clone returns a plain CStringMetadataItem carrying the same id, names and
 * flags.
 */
#include "CMP4StringMetadataItem.h"

#include "MP4MetadataItems.h"

CMP4StringMetadataItem::CMP4StringMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getMPEG4MetadataItemName(itemID, false), getMPEG4MetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CMP4StringMetadataItem::~CMP4StringMetadataItem() = default;

CMetadataItem* CMP4StringMetadataItem::clone() const {
	return new CStringMetadataItem(getID(), getName(kMetadataItemNameKindPlain),
	                               getName(kMetadataItemNameKindQualified), getFlags());
}
