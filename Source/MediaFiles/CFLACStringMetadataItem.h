// CFLACStringMetadataItem: the item of one FLAC comment field ('FLTi' for
// "TITLE", ...): a string item named from the FLAC comment table, text-valued
// and editable. It adds no behaviour; its clone is a plain CStringMetadataItem
// with the same id, names and flags.
#pragma once

#include "CStringMetadataItem.h"

class CFLACStringMetadataItem : public CStringMetadataItem {
public:
	// The id's names from the FLAC comment table; flags: has a text value,
	// editable.
	explicit CFLACStringMetadataItem(OSType itemID);
	~CFLACStringMetadataItem() override;

	// A new CStringMetadataItem with this item's id, names and flags; the
	// caller owns it.
	CMetadataItem* clone() const override;
};
