/*
 * Builds the editable string item of one Vorbis comment field, named from the Vorbis comment
 * table.
 */
#include "CVorbisCommentStringMetadataItem.h"

#include "VorbisCommentMetadata.h"

// False asks the table for the plain name and true for the qualified one, in the order the base
// constructor takes them.
CVorbisCommentStringMetadataItem::CVorbisCommentStringMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getVorbisCommentMetadataItemName(itemID, false),
                          getVorbisCommentMetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CVorbisCommentStringMetadataItem::~CVorbisCommentStringMetadataItem() = default;

CMetadataItem* CVorbisCommentStringMetadataItem::clone() const {
	return new CStringMetadataItem(getID(), getName(kMetadataItemNameKindPlain),
	                               getName(kMetadataItemNameKindQualified), getFlags());
}
