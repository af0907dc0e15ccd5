// CMP4StringMetadataItem: the item of one text tag of MPEG-4 files ('M4Ti'
// for the title, ...): a string item named from the 'MP4 ' family's table,
// text-valued and editable. It adds no behaviour; its clone is a plain
// CStringMetadataItem with the same id, names and flags.
#pragma once

#include "CStringMetadataItem.h"

class CMP4StringMetadataItem : public CStringMetadataItem {
public:
	// The id's names from the family's table; flags: has a text value,
	// editable.
	explicit CMP4StringMetadataItem(OSType itemID);
	~CMP4StringMetadataItem() override;

	// A new CStringMetadataItem with this item's id, names and flags; the
	// caller owns it.
	CMetadataItem* clone() const override;
};
