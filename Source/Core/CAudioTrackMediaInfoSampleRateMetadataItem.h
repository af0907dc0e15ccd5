// CAudioTrackMediaInfoSampleRateMetadataItem: 'ARte' "Sample Rate": the sample
// rate in Hz of the audio of an asset (its first file's only audio track) or
// of an audio track, as stored (no default rate for an unset one), shown in
// kHz ("44.100 kHz"). An asset without audio and other providers have none
// (-40) and show nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TFloatMetadataItem.h"

class CAudioTrackMediaInfoSampleRateMetadataItem : public TFloatMetadataItem<Float32> {
public:
	static constexpr OSType kItemID = sFourCharCode("ARte");

	CAudioTrackMediaInfoSampleRateMetadataItem();
	~CAudioTrackMediaInfoSampleRateMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	Float32 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CAudioTrackMediaInfoSampleRateMetadataItem(const CAudioTrackMediaInfoSampleRateMetadataItem& other);
};
