// CID3TagStringMetadataItem: an ID3v2 text or URL frame whose value is one
// string ('TIT2', 'TALB', 'WOAR', ...). It is a string item named after its
// frame and editable as text; a clone is a plain string item with the same id,
// names and flags.
#pragma once

#include "CStringMetadataItem.h"

class CID3TagStringMetadataItem : public CStringMetadataItem {
public:
	explicit CID3TagStringMetadataItem(OSType itemID);
	~CID3TagStringMetadataItem() override;
};
