// CVideoTrackMediaInfoCodecMetadataItem: 'VCdc' "Codec" ("Video Codec"): the
// name of the video codec of an asset (its first file's only video track) or
// of a video track, as the file types that read video name it ("Unknown" when
// none does). No video (codec 0) and other providers show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CVideoTrackMediaInfoCodecMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("VCdc");

	CVideoTrackMediaInfoCodecMetadataItem();
	~CVideoTrackMediaInfoCodecMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CVideoTrackMediaInfoCodecMetadataItem(const CVideoTrackMediaInfoCodecMetadataItem& other);
};
