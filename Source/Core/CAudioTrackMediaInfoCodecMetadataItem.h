// CAudioTrackMediaInfoCodecMetadataItem: 'ACdc' "Codec" ("Audio Codec"): the
// decoder name of the audio codec of an asset (its first file's only audio
// track) or of an audio track. An asset without audio names the codec 0, which
// the codec registry calls "Unknown Audio Codec". Other providers show
// nothing.
//
// Searching and sorting work on this text.
#pragma once

#include "CStringMetadataItem.h"

class CAudioTrackMediaInfoCodecMetadataItem : public CStringMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("ACdc");

	CAudioTrackMediaInfoCodecMetadataItem();
	~CAudioTrackMediaInfoCodecMetadataItem() override;

	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CAudioTrackMediaInfoCodecMetadataItem(const CAudioTrackMediaInfoCodecMetadataItem& other);
};
