/*
 * Provides the shared logic for items whose time comes from the abstract getTimeInfo. Display,
 * condition filtering and sorting all start from getTimeInfo, and both time texts go through
 * getTimeFormat. A compare dictionary keeps seconds as a Float32 under the value key.
 * sGetCompareTime rebuilds a CTimeInfo from those seconds for display and for filtering. Sorting
 * keeps one CTimeInfo per provider and orders them with
 * TMetadataValueProviderInfo<CTimeInfo>::compareValues.
 */
#include "CTimeInfoMetadataItem.h"

#include "CTimeInfo.h"

namespace {

// Used by both getCompareValueString and filterProviders, so both read the condition value in the
// same way.
CTimeInfo sGetCompareTime(const CDictionaryX& compareDictionary) {
	return CTimeInfo(compareDictionary.getFloat32(CMetadataItemValueCompareInfo::mValueKey));
}

} // namespace

CTimeInfoMetadataItem::CTimeInfoMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName,
                                             UInt32 flags)
    : CMetadataItem(itemID, name, qualifiedName, flags) {}

CTimeInfoMetadataItem::CTimeInfoMetadataItem(const CTimeInfoMetadataItem& other) = default;

CTimeInfoMetadataItem::~CTimeInfoMetadataItem() = default;

// A subclass that overrides this changes both the shown text and the way condition text is parsed,
// since both use this format.
UInt32 CTimeInfoMetadataItem::getTimeFormat() const {
	return CTimeInfo::kFormatHoursMinutesSeconds;
}

OSType CTimeInfoMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeTimeInfo;
}

CString CTimeInfoMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	return getTimeInfo(provider).getTimeAsString(getTimeFormat());
}

CMetadataItemValueCompareInfo CTimeInfoMetadataItem::getValueCompareInfo(const CDictionaryX& compareDictionary) const {
	return makeValueCompareInfo(compareDictionary, CMetadataItemValueCompareInfo::kKindNumeric);
}

CString CTimeInfoMetadataItem::getCompareValueString(const CDictionaryX& compareDictionary) const {
	return sGetCompareTime(compareDictionary).getTimeAsString(getTimeFormat());
}

CDictionaryX CTimeInfoMetadataItem::makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const {
	// The time is set to 0 seconds before parsing, so it has a defined value when
	// setTimeFromString is called.
	CTimeInfo time(0.0f);
	time.setTimeFromString(valueText, getTimeFormat());
	CDictionaryX compareDictionary = makeCompareDictionary(operation);
	compareDictionary.set(CMetadataItemValueCompareInfo::mValueKey, time.getSecondCount());

	return compareDictionary;
}

CMetadataValueProviderArray
CTimeInfoMetadataItem::filterProviders(const CMetadataValueProviderArray& providers,
                                       const CMetadataItemValueCompareInfo& compareInfo) const {
	// The condition time is built once, outside the loop.
	CTimeInfo compareTime = sGetCompareTime(compareInfo.getCompareDictionary());
	CMetadataValueProviderArray selected;
	// getTimeInfo runs once for each provider, and meetsNumericCondition tests that time against
	// the condition time with the stored operation.
	for (const CMetadataValueProvider* provider : providers)
		if (CMetadataItemValueCompareInfo::meetsNumericCondition(getTimeInfo(*provider), compareTime,
		                                                         compareInfo.getOperation()))
			selected.add(provider);

	return selected;
}

SMetadataValueProviderInfo* CTimeInfoMetadataItem::newValueProviderInfo(const CMetadataValueProvider* provider) const {
	return new TMetadataValueProviderInfo<CTimeInfo>(provider, getTimeInfo(*provider));
}

CMetadataValueProviderInfoCompareProc CTimeInfoMetadataItem::getValueProviderInfoCompareProc() const {
	return TMetadataValueProviderInfo<CTimeInfo>::compareValues;
}
