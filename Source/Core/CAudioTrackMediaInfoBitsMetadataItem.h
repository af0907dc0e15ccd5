// CAudioTrackMediaInfoBitsMetadataItem: 'ABts' "Bits": the bit depth of the
// audio of an asset (its first file's only audio track) or of an audio track,
// shown as the number ("unchanged" for 0). An asset without audio and other
// providers have none (253) and show nothing.
//
// Sorting and searching use the number, so they agree with the text.
#pragma once

#include "TIntegerMetadataItem.h"

class CAudioTrackMediaInfoBitsMetadataItem : public TIntegerMetadataItem<UInt8> {
public:
	static constexpr OSType kItemID = sFourCharCode("ABts");

	CAudioTrackMediaInfoBitsMetadataItem();
	~CAudioTrackMediaInfoBitsMetadataItem() override;

	CMetadataItem* clone() const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	UInt8 getNumericValue(const CMetadataValueProvider& provider) const override;

protected:
	CAudioTrackMediaInfoBitsMetadataItem(const CAudioTrackMediaInfoBitsMetadataItem& other);
};
