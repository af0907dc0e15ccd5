// CID3TagDataMetadataItem: an ID3v2 frame kept as its raw frame body ('GEOB',
// 'PRIV', 'USLT', 'UFID', ...; 'ID3D'). The body is copied and written as it
// is; it has no text form and cannot be edited.
#pragma once

#include "CDataMetadataItem.h"

class CID3TagDataMetadataItem : public CDataMetadataItem {
public:
	explicit CID3TagDataMetadataItem(OSType itemID);
	~CID3TagDataMetadataItem() override;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;

protected:
	CID3TagDataMetadataItem(const CID3TagDataMetadataItem& other);
};
