/*
 * Implements a date item stored as a Float64 absolute time, with date and time styles kept in a
 * separately owned internals object. Display treats 0 as no date and otherwise formats through
 * SDateTime in both styles. Edits go through sParseDate: text that parses is stored, and text that
 * does not is logged and leaves storage untouched. Conditions are of kind date. Their value is a
 * plain Float64 number of seconds, both when read from text and when shown as text; neither
 * direction uses date text.
 */
#include "CUniversalTimeMetadataItem.h"

#include "CLogFile.h"
#include "SDateTime.h"

#include "Dates.h"

#include <optional>

// Both styles are passed to SDateTime for display and to sParseDate for parsing, so what is shown
// and what is parsed use the same styles.
class CUniversalTimeMetadataItemInternals {
public:
	// kDateTimeStyle... numbers of the text form.
	UInt32 mDateFormat = kDateTimeStyleNone;
	UInt32 mTimeFormat = kDateTimeStyleNone;
};

namespace {

// Maps each style number to the platform's date style. kDateTimeStyleNone and any unknown number
// map to kNone.
Platform::DateStyle sGetPlatformStyle(UInt32 style) {
	switch (style) {
	case kDateTimeStyleShort:
		return Platform::DateStyle::kShort;
	case kDateTimeStyleMedium:
		return Platform::DateStyle::kMedium;
	case kDateTimeStyleLong:
		return Platform::DateStyle::kLong;
	case kDateTimeStyleFull:
		return Platform::DateStyle::kFull;
	default:
		return Platform::DateStyle::kNone;
	}
}

// The absolute time of a date text in the user's locale and the styles, with
// the fields that the text leaves out taken from now; nothing when the text
// does not parse. SDateTime parses the same way but answers the current time
// for text that does not parse, which must never replace a stored date.
std::optional<CFAbsoluteTime> sParseDate(const CString& text, UInt32 dateStyle, UInt32 timeStyle) {
	// The current time is passed so the platform can supply the fields that the text leaves out.
	return Platform::parseLocalDate(text.getUnits(), sGetPlatformStyle(dateStyle), sGetPlatformStyle(timeStyle),
	                                sGetCurrentTime());
}

} // namespace

CUniversalTimeMetadataItem::CUniversalTimeMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName,
                                                       UInt32 flags, UInt32 dateFormat, UInt32 timeFormat)
    : TFloatMetadataItem<Float64>(itemID, name, qualifiedName, flags, 0, 0),
      mInternals(new CUniversalTimeMetadataItemInternals) {
	mInternals->mDateFormat = dateFormat;
	mInternals->mTimeFormat = timeFormat;
}

CUniversalTimeMetadataItem::CUniversalTimeMetadataItem(const CUniversalTimeMetadataItem& other)
    : TFloatMetadataItem<Float64>(other), mInternals(new CUniversalTimeMetadataItemInternals(*other.mInternals)) {}

CUniversalTimeMetadataItem::~CUniversalTimeMetadataItem() {
	delete mInternals;
}

OSType CUniversalTimeMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeUniversalTime;
}

CMetadataItem* CUniversalTimeMetadataItem::clone() const {
	return new CUniversalTimeMetadataItem(*this);
}

CString CUniversalTimeMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	// The reference date itself stands for "no date".
	CFAbsoluteTime time = provider.getFloat64(getID());
	// A date stored at exactly 0 also shows as empty, so it cannot be told apart from a missing
	// date.
	if (time == 0.0)
		return CString::mEmpty;
	return SDateTime(time).getString(mInternals->mDateFormat, mInternals->mTimeFormat);
}

void CUniversalTimeMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	std::optional<CFAbsoluteTime> time = sParseDate(text, mInternals->mDateFormat, mInternals->mTimeFormat);
	// On failure the function returns before touching storage, so the previous value stays as it
	// was. The log line names the text and the item id.
	if (!time) {
		sLogMessage(CString::format("Metadata Item - \"%@\" is not a date; the value of '%@' is left unchanged",
		                            text.getPlatformText(),
		                            CString(getID(), false, CString::kOSType).getPlatformText()));
		return;
	}
	// Only a date that parsed reaches storage.
	storage.setFloat64(getID(), *time);
}

CMetadataItemValueCompareInfo
CUniversalTimeMetadataItem::getValueCompareInfo(const CDictionaryX& compareDictionary) const {
	return makeValueCompareInfo(compareDictionary, CMetadataItemValueCompareInfo::kKindDate);
}

CString CUniversalTimeMetadataItem::getCompareValueString(const CDictionaryX& compareDictionary) const {
	// The condition value is shown as a number of seconds, not as a date in the item's styles.
	return CString(getCompareValue(compareDictionary), 0, 0);
}

Float64 CUniversalTimeMetadataItem::getCompareValueFloat64(const CDictionaryX& compareDictionary) const {
	return getCompareValue(compareDictionary);
}

CDictionaryX CUniversalTimeMetadataItem::makeCompareDictionaryFromText(UInt8 operation,
                                                                       const CString& valueText) const {
	// The text is read as a number with getFloat64, not parsed as a date, so it reads back what
	// getCompareValueString writes.
	return makeCompareDictionaryWithValue(operation, valueText.getFloat64());
}

// Shares makeCompareDictionaryWithValue with the text path, so both paths build the same
// dictionary shape.
CDictionaryX CUniversalTimeMetadataItem::makeCompareDictionaryFromFloat64(UInt8 operation, Float64 value) const {
	return makeCompareDictionaryWithValue(operation, value);
}
