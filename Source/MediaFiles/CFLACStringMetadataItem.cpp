/*
 * Names each FLAC comment item from the FLAC comment table, plain (false) and qualified (true).
 * clone copies the id, names and flags into a plain CStringMetadataItem, so the copy is not of
 * this class.
 */
#include "CFLACStringMetadataItem.h"

#include "FLACCommentMetadata.h"

CFLACStringMetadataItem::CFLACStringMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getFLACCommentMetadataItemName(itemID, false),
                          getFLACCommentMetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CFLACStringMetadataItem::~CFLACStringMetadataItem() = default;

CMetadataItem* CFLACStringMetadataItem::clone() const {
	return new CStringMetadataItem(getID(), getName(kMetadataItemNameKindPlain),
	                               getName(kMetadataItemNameKindQualified), getFlags());
}
