/*
 * Reads, writes and compares the tail-extension settings through a dictionary of three keys. Each
 * key's fallback matches the member default.
 */
#include "CExtendAudioForTailsSettings.h"

#include "SettingsValues.h"

namespace {

const CString kModeKey("mode");
const CString kMinSilenceDurationKey("minSilenceDuration");
const CString kSilenceThresholdKey("silenceThreshold");

} // namespace

CExtendAudioForTailsSettings::CExtendAudioForTailsSettings() = default;

// The mode is read as one byte and widened into the SInt32 member, so only 0 to 255 come back from
// a dictionary.
CExtendAudioForTailsSettings::CExtendAudioForTailsSettings(const CDictionaryX& dictionary)
    : mMode(dictionary.getUInt8(kModeKey, 0)), mMinSilenceDur(sReadTimeInfo(dictionary, kMinSilenceDurationKey, 3.0f)),
      mSilenceThreshold(dictionary.getFloat32(kSilenceThresholdKey, 0.001f)) {}

bool CExtendAudioForTailsSettings::operator==(const CExtendAudioForTailsSettings& other) const {
	return (mMode == other.mMode) && (mMinSilenceDur == other.mMinSilenceDur) &&
	       (mSilenceThreshold == other.mSilenceThreshold);
}

CDictionaryX CExtendAudioForTailsSettings::toDictionary() const {
	CDictionaryX dictionary;
	// The cast keeps the stored type at one byte, matching the UInt8 read above; a mode above 255
	// would keep only its low byte.
	dictionary.set(kModeKey, UInt8(mMode));
	dictionary.set(kMinSilenceDurationKey, mMinSilenceDur.getAsDictionaryX());
	dictionary.set(kSilenceThresholdKey, mSilenceThreshold);

	return dictionary;
}
