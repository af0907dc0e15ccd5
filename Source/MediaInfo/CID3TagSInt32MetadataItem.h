// CID3TagSInt32MetadataItem: an ID3v2 text frame that holds a number ('TBPM',
// 'TLEN', 'TDAT', ...), kept as an SInt32. It is an integer item named after
// its frame and editable as text; a clone is a plain SInt32 item with the same
// id, names and flags.
#pragma once

#include "TIntegerMetadataItem.h"

class CID3TagSInt32MetadataItem : public TIntegerMetadataItem<SInt32> {
public:
	explicit CID3TagSInt32MetadataItem(OSType itemID);
	~CID3TagSInt32MetadataItem() override;
};
