// CVideoTrackMediaInfoFrameSizeMetadataItem: 'VSze' "Frame Size": the frame
// width and height of the video of an asset (its first file's only video
// track) or of a video track ("640 x 480"), nothing when either is unknown.
// Other providers show nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CVideoTrackMediaInfoFrameSizeMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("VSze");

	CVideoTrackMediaInfoFrameSizeMetadataItem();
	~CVideoTrackMediaInfoFrameSizeMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CVideoTrackMediaInfoFrameSizeMetadataItem(const CVideoTrackMediaInfoFrameSizeMetadataItem& other);
};
