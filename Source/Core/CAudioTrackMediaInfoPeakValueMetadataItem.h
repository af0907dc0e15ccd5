// CAudioTrackMediaInfoPeakValueMetadataItem: 'APek' "Peak Value": the analysed
// peak level (linear, full scale 1.0) of the audio of an asset (its first
// file's only audio track) or of an audio track, shown in decibels against
// full scale ("-6.0dB", "-∞dB" for silence, "Unknown" before analysis). Other
// providers have none (-1) and show nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TFloatMetadataItem.h"

class CAudioTrackMediaInfoPeakValueMetadataItem : public TFloatMetadataItem<Float32> {
public:
	static constexpr OSType kItemID = sFourCharCode("APek");

	CAudioTrackMediaInfoPeakValueMetadataItem();
	~CAudioTrackMediaInfoPeakValueMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	Float32 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CAudioTrackMediaInfoPeakValueMetadataItem(const CAudioTrackMediaInfoPeakValueMetadataItem& other);
};
