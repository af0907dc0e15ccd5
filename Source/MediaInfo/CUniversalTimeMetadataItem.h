// CUniversalTimeMetadataItem: a date ('UnTi'), held as a Float64 absolute time
// in seconds from 1 January 2001 00:00 GMT. It is shown as the calendar date
// and time in the current time zone, in the item's date and time styles
// (kDateTimeStyle...); a time of 0 shows as nothing. An edit is parsed in the
// user's locale with the same styles; text that does not parse as a date
// leaves the value as it was. Conditions are of kind date, on the Float64
// value.
#pragma once

#include "TFloatMetadataItem.h"

class CUniversalTimeMetadataItemInternals;

class CUniversalTimeMetadataItem : public TFloatMetadataItem<Float64> {
public:
	CUniversalTimeMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags,
	                           UInt32 dateFormat, UInt32 timeFormat);
	~CUniversalTimeMetadataItem() override;

	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// Kind date.
	CMetadataItemValueCompareInfo getValueCompareInfo(const CDictionaryX& compareDictionary) const override;
	// "value" as a whole number of seconds.
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// "value" as Float64.
	Float64 getCompareValueFloat64(const CDictionaryX& compareDictionary) const override;
	// The number in the text (seconds), as Float64.
	CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const override;
	CDictionaryX makeCompareDictionaryFromFloat64(UInt8 operation, Float64 value) const override;

protected:
	CUniversalTimeMetadataItem(const CUniversalTimeMetadataItem& other);

private:
	CUniversalTimeMetadataItemInternals* mInternals;
};
