// CVideoTrackMediaInfoFrameWidthMetadataItem: 'VWid' "Frame Width": the frame
// width in pixels of the video of an asset (its first file's only video track)
// or of a video track, shown with its unit ("640 pixels", "1 pixel"); an
// unknown width (-1) shows nothing. Other providers have none (-1) and show
// nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TFloatMetadataItem.h"

class CVideoTrackMediaInfoFrameWidthMetadataItem : public TFloatMetadataItem<Float32> {
public:
	static constexpr OSType kItemID = sFourCharCode("VWid");

	CVideoTrackMediaInfoFrameWidthMetadataItem();
	~CVideoTrackMediaInfoFrameWidthMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	Float32 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CVideoTrackMediaInfoFrameWidthMetadataItem(const CVideoTrackMediaInfoFrameWidthMetadataItem& other);
};
