// CVorbisCommentStringMetadataItem: the item of one Vorbis comment field
// ('VoAl', 'VoTi', ...): a string item named from the Vorbis comment table,
// text-valued and editable. It adds no behaviour; its clone is a plain
// CStringMetadataItem with the same id, names and flags.
#pragma once

#include "CStringMetadataItem.h"

class CVorbisCommentStringMetadataItem : public CStringMetadataItem {
public:
	// The id's names from the Vorbis comment table; flags: has a text value,
	// editable.
	explicit CVorbisCommentStringMetadataItem(OSType itemID);
	~CVorbisCommentStringMetadataItem() override;

	// A new CStringMetadataItem with this item's id, names and flags; the
	// caller owns it.
	CMetadataItem* clone() const override;
};
