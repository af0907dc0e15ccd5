// CMediaInfoDurationMetadataItem: 'Dura' "Duration": the duration of any media
// information (a file's longest track, an asset's longest file), written in the
// program's time reference units (CAudioDisplaySettings) as they are when the
// text is asked for. A provider that is no media information has no duration
// (0 seconds) and shows nothing.
//
// The item is read-only and has no value text of its own to edit or search by
// text; conditions and sorting compare the times.
#pragma once

#include "CTimeInfoMetadataItem.h"

class CMediaInfoDurationMetadataItem : public CTimeInfoMetadataItem {
public:
	static constexpr OSType kItemID = sFourCharCode("Dura");

	CMediaInfoDurationMetadataItem();
	~CMediaInfoDurationMetadataItem() override;

	CMetadataItem* clone() const override;
	// A copy of the provider's duration.
	CTimeInfo getTimeInfo(const CMetadataValueProvider& provider) const override;
	// The text format of the current time reference units.
	UInt32 getTimeFormat() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

protected:
	CMediaInfoDurationMetadataItem(const CMediaInfoDurationMetadataItem& other);
};
