/*
 * Reads and writes normalise settings as a dictionary under three keys, compares them field by
 * field, and gives a target-level ceiling that is 1.0 whatever the method.
 */
#include "CNormalizeSettings.h"

namespace {

const CString kMethodKey("method");
const CString kSourceKey("source");
const CString kTargetLevelKey("targetLevel");

} // namespace

CNormalizeSettings::CNormalizeSettings() = default;

// Missing keys take the same values as the member defaults, so an empty dictionary gives settings
// equal to default-constructed ones.
CNormalizeSettings::CNormalizeSettings(const CDictionaryX& dictionary)
    : mMethod(dictionary.getUInt16(kMethodKey, 1)), mSource(dictionary.getUInt16(kSourceKey, 0)),
      mTargetLevel(dictionary.getFloat32(kTargetLevelKey, 1.0f)) {}

bool CNormalizeSettings::operator==(const CNormalizeSettings& other) const {
	return (mMethod == other.mMethod) && (mSource == other.mSource) && (mTargetLevel == other.mTargetLevel);
}

CDictionaryX CNormalizeSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kMethodKey, UInt16(mMethod));
	dictionary.set(kSourceKey, UInt16(mSource));
	dictionary.set(kTargetLevelKey, mTargetLevel);

	return dictionary;
}

Float32 CNormalizeSettings::getMaxTargetLevel(SInt32) {
	return 1.0f;
}
