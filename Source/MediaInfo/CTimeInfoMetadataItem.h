// CTimeInfoMetadataItem: the base of items whose value is a time computed from
// other values of the provider ('TInf'), such as a duration from a sample
// count and a rate. Subclasses compute it in getTimeInfo. The time is shown in
// the item's CTimeInfo format; it is never copied or parsed, as it is not
// stored under the item's id. Conditions compare times in seconds; their
// value is kept as Float32 seconds.
#pragma once

#include "CMetadataItem.h"

class CTimeInfo;

class CTimeInfoMetadataItem : public CMetadataItem {
public:
	CTimeInfoMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	~CTimeInfoMetadataItem() override;

	// The time of the provider's values.
	virtual CTimeInfo getTimeInfo(const CMetadataValueProvider& provider) const = 0;
	// The CTimeInfo text format; hours, minutes and seconds here.
	virtual UInt32 getTimeFormat() const;

	OSType getDataTypeID() const override;
	// getTimeInfo in getTimeFormat; forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;

	// Kind numeric.
	CMetadataItemValueCompareInfo getValueCompareInfo(const CDictionaryX& compareDictionary) const override;
	// "value" seconds as a time text.
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// The seconds of the time text, as Float32.
	CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const override;
	// Times compared in seconds.
	CMetadataValueProviderArray filterProviders(const CMetadataValueProviderArray& providers,
	                                            const CMetadataItemValueCompareInfo& compareInfo) const override;
	// The value of getTimeInfo.
	SMetadataValueProviderInfo* newValueProviderInfo(const CMetadataValueProvider* provider) const override;
	CMetadataValueProviderInfoCompareProc getValueProviderInfoCompareProc() const override;

protected:
	CTimeInfoMetadataItem(const CTimeInfoMetadataItem& other);
};
