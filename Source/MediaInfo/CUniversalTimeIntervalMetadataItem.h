// CUniversalTimeIntervalMetadataItem: a time interval in seconds ('UnTI'),
// held as a Float64. It is shown and edited as a time text in the item's
// CTimeInfo format (CTimeInfo::kFormat...), through a time value in seconds;
// an absent value shows as the time 0. Conditions compare the seconds; their
// value is kept as Float32 seconds.
#pragma once

#include "TFloatMetadataItem.h"

class CUniversalTimeIntervalMetadataItemInternals;

class CUniversalTimeIntervalMetadataItem : public TFloatMetadataItem<Float64> {
public:
	CUniversalTimeIntervalMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags,
	                                   UInt32 timeFormat);
	~CUniversalTimeIntervalMetadataItem() override;

	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	// The seconds of the time text (0 for text of no time).
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// "value" seconds as a time text.
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// The seconds of the time text, as Float32.
	CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const override;

protected:
	CUniversalTimeIntervalMetadataItem(const CUniversalTimeIntervalMetadataItem& other);

private:
	CUniversalTimeIntervalMetadataItemInternals* mInternals;
};
