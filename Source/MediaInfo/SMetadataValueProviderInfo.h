// SMetadataValueProviderInfo: a sort record of CMetadataItem::sortProviders,
// one provider (borrowed) with the item's value in it, read once before
// sorting. TMetadataValueProviderInfo<T> holds the value in the type that the
// item class compares: a CString for text items, the number type for numeric,
// date and time-interval items, a CTimeInfo for time-info items.
#pragma once

#include "CMetadataValueProvider.h"

struct SMetadataValueProviderInfo {
	explicit SMetadataValueProviderInfo(const CMetadataValueProvider* provider) : mProvider(provider) {}
	SMetadataValueProviderInfo(const SMetadataValueProviderInfo&) = delete;
	SMetadataValueProviderInfo& operator=(const SMetadataValueProviderInfo&) = delete;
	virtual ~SMetadataValueProviderInfo() = default;

	const CMetadataValueProvider* mProvider;
};

// Negative when a sorts before b, positive when after, 0 when equal, in the
// order that *ascending asks for. Serves as the compare proc of an array sort.
using CMetadataValueProviderInfoCompareProc = SInt32 (*)(const SMetadataValueProviderInfo* a,
                                                         const SMetadataValueProviderInfo* b, const bool* ascending);

template <typename T>
struct TMetadataValueProviderInfo : public SMetadataValueProviderInfo {
	TMetadataValueProviderInfo(const CMetadataValueProvider* provider, const T& value)
	    : SMetadataValueProviderInfo(provider), mValue(value) {}

	// Orders records of this type by the value's < and > operators (numbers,
	// times). A NaN is neither before nor after anything.
	static SInt32 compareValues(const SMetadataValueProviderInfo* a, const SMetadataValueProviderInfo* b,
	                            const bool* ascending) {
		const T& valueA = static_cast<const TMetadataValueProviderInfo*>(a)->mValue;
		const T& valueB = static_cast<const TMetadataValueProviderInfo*>(b)->mValue;
		if (valueA < valueB)
			return *ascending ? -1 : 1;
		if (valueA > valueB)
			return *ascending ? 1 : -1;
		return 0;
	}

	T mValue;
};
