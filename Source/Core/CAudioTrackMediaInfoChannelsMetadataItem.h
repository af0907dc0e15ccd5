// CAudioTrackMediaInfoChannelsMetadataItem: 'AChn' "Channels": the channel
// count of the audio of an asset (its first file's only audio track, or one
// channel per file of a split group) or of an audio track, shown with the name
// of the count ("Stereo" for 2). An asset without audio and other providers
// have none (0xFFFD) and show nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TIntegerMetadataItem.h"

class CAudioTrackMediaInfoChannelsMetadataItem : public TIntegerMetadataItem<UInt16> {
public:
	static constexpr OSType kItemID = sFourCharCode("AChn");

	CAudioTrackMediaInfoChannelsMetadataItem();
	~CAudioTrackMediaInfoChannelsMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	UInt16 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CAudioTrackMediaInfoChannelsMetadataItem(const CAudioTrackMediaInfoChannelsMetadataItem& other);
};
