// CVideoTrackMediaInfoFramerateMetadataItem: 'VRte' "Framerate": the frames
// per second of the video of an asset (its first file's only video track) or
// of a video track, shown without a unit and without decimals when whole
// ("25", "29.97"); an unknown rate (-1) shows nothing. Other providers have
// none (-1) and show nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TFloatMetadataItem.h"

class CVideoTrackMediaInfoFramerateMetadataItem : public TFloatMetadataItem<Float32> {
public:
	static constexpr OSType kItemID = sFourCharCode("VRte");

	CVideoTrackMediaInfoFramerateMetadataItem();
	~CVideoTrackMediaInfoFramerateMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	Float32 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CVideoTrackMediaInfoFramerateMetadataItem(const CVideoTrackMediaInfoFramerateMetadataItem& other);
};
