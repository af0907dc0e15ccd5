// CWAVEINFOStringMetadataItem: the item of one WAVE INFO text ('IART',
// 'INAM', ...): a string item named from the WAVE INFO table, text-valued and
// editable. It adds no behaviour; its clone is a plain CStringMetadataItem
// with the same id, names and flags.
#pragma once

#include "CStringMetadataItem.h"

class CWAVEINFOStringMetadataItem : public CStringMetadataItem {
public:
	// The id's names from the WAVE INFO table; flags: has a text value,
	// editable.
	explicit CWAVEINFOStringMetadataItem(OSType itemID);
	~CWAVEINFOStringMetadataItem() override;

	// A new CStringMetadataItem with this item's id, names and flags; the
	// caller owns it.
	CMetadataItem* clone() const override;
};
