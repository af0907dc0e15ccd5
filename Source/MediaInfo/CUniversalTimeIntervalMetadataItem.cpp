/*
 * Implements an interval item stored as Float64 seconds and shown or edited as time text in a
 * per-item CTimeInfo format. The format lives in an internals object that the copy constructor
 * duplicates and the destructor deletes. Display narrows the stored seconds to Float32 to build a
 * CTimeInfo. Edits and condition text both pass through sParseSeconds: edits are stored widened to
 * Float64, while conditions keep the Float32. Everything else comes from
 * TFloatMetadataItem<Float64>.
 */
#include "CUniversalTimeIntervalMetadataItem.h"

#include "CTimeInfo.h"

class CUniversalTimeIntervalMetadataItemInternals {
public:
	// CTimeInfo::kFormat... of the text form.
	UInt32 mTimeFormat = CTimeInfo::kFormatHoursMinutesSeconds;
};

namespace {

// The seconds of a time text in the format; a text that the format cannot
// read leaves the time at 0.
Float32 sParseSeconds(const CString& text, UInt32 timeFormat) {
	// The time starts at 0 seconds, so a text the format cannot read gives 0.
	CTimeInfo time(0.0f);
	time.setTimeFromString(text, timeFormat);
	return time.getSecondCount();
}

} // namespace

CUniversalTimeIntervalMetadataItem::CUniversalTimeIntervalMetadataItem(OSType itemID, const CString& name,
                                                                       const CString& qualifiedName, UInt32 flags,
                                                                       UInt32 timeFormat)
    : TFloatMetadataItem<Float64>(itemID, name, qualifiedName, flags, 0, 0),
      mInternals(new CUniversalTimeIntervalMetadataItemInternals) {
	mInternals->mTimeFormat = timeFormat;
}

// Gives the copy its own internals, so clone and original do not share the format object.
CUniversalTimeIntervalMetadataItem::CUniversalTimeIntervalMetadataItem(const CUniversalTimeIntervalMetadataItem& other)
    : TFloatMetadataItem<Float64>(other),
      mInternals(new CUniversalTimeIntervalMetadataItemInternals(*other.mInternals)) {}

CUniversalTimeIntervalMetadataItem::~CUniversalTimeIntervalMetadataItem() {
	delete mInternals;
}

OSType CUniversalTimeIntervalMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeUniversalTimeInterval;
}

CMetadataItem* CUniversalTimeIntervalMetadataItem::clone() const {
	return new CUniversalTimeIntervalMetadataItem(*this);
}

CString CUniversalTimeIntervalMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// The Float32 narrowing keeps about 24 bits of precision, so above 16777216 seconds the shown
	// time moves in steps of whole seconds or more.
	return CTimeInfo(Float32(provider.getFloat64(getID()))).getTimeAsString(mInternals->mTimeFormat);
}

void CUniversalTimeIntervalMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// The parse yields Float32 seconds, which are widened before storing, so an edit never carries
	// more precision than a Float32.
	storage.setFloat64(getID(), Float64(sParseSeconds(text, mInternals->mTimeFormat)));
}

CString CUniversalTimeIntervalMetadataItem::getCompareValueString(const CDictionaryX& compareDictionary) const {
	// Reads the seconds stored by makeCompareDictionaryFromText and shows them in the same time
	// format, so condition text displays the way it was entered.
	Float32 seconds = compareDictionary.getFloat32(CMetadataItemValueCompareInfo::mValueKey);
	return CTimeInfo(seconds).getTimeAsString(mInternals->mTimeFormat);
}

CDictionaryX CUniversalTimeIntervalMetadataItem::makeCompareDictionaryFromText(UInt8 operation,
                                                                               const CString& valueText) const {
	CDictionaryX compareDictionary = makeCompareDictionary(operation);
	// Stores the parsed Float32 under the value key.
	compareDictionary.set(CMetadataItemValueCompareInfo::mValueKey, sParseSeconds(valueText, mInternals->mTimeFormat));

	return compareDictionary;
}
