/*
 * Builds the editable string item of one WAVE INFO text, named from the WAVE INFO table.
 */
#include "CWAVEINFOStringMetadataItem.h"

#include "WAVEInfoMetadata.h"

// False asks the table for the plain name and true for the qualified one, matching the base
// constructor's order.
CWAVEINFOStringMetadataItem::CWAVEINFOStringMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getWAVEInfoMetadataItemName(itemID, false), getWAVEInfoMetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CWAVEINFOStringMetadataItem::~CWAVEINFOStringMetadataItem() = default;

CMetadataItem* CWAVEINFOStringMetadataItem::clone() const {
	return new CStringMetadataItem(getID(), getName(kMetadataItemNameKindPlain),
	                               getName(kMetadataItemNameKindQualified), getFlags());
}
