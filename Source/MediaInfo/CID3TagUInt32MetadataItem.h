// CID3TagUInt32MetadataItem: the ID3v2 year frame 'TYER', kept as a UInt32.
// It is an integer item named after its frame and editable as text; a clone is
// a plain UInt32 item with the same id, names and flags.
#pragma once

#include "TIntegerMetadataItem.h"

class CID3TagUInt32MetadataItem : public TIntegerMetadataItem<UInt32> {
public:
	explicit CID3TagUInt32MetadataItem(OSType itemID);
	~CID3TagUInt32MetadataItem() override;
};
