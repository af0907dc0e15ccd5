/*
 * Reads the specified-portion settings from a dictionary, writes them back to one, and compares
 * them field by field. The key constants below serve both the constructor and toDictionary.
 * Renaming a key changes reading and writing together, so dictionaries stored under the old name
 * would then be read with the fallback values.
 */
#include "CExportSpecifiedPortionSettings.h"

#include "SettingsValues.h"

namespace {

// Each key is used for both reading and writing; a change here stops stored settings that use the
// old key from being read.
const CString kDoFadeInKey("doFadeIn");
const CString kDoFadeOutKey("doFadeOut");
const CString kFadeInTypeKey("fadeInType");
const CString kFadeOutTypeKey("fadeOutType");
const CString kDurationKey("duration");
const CString kFadeInDurationKey("fadeInDuration");
const CString kFadeOutDurationKey("fadeOutDuration");
const CString kStartKey("start");
const CString kOptionsKey("options");

} // namespace

CExportSpecifiedPortionSettings::CExportSpecifiedPortionSettings() = default;

// Each field's fallback equals its in-class default (true, true, 1, 0x10001, 30, 1, 1, 30 s, 1),
// so a dictionary with none of these keys gives the same settings as the default constructor.
CExportSpecifiedPortionSettings::CExportSpecifiedPortionSettings(const CDictionaryX& dictionary)
    : mDoFadeIn(dictionary.getBool(kDoFadeInKey, true)), mDoFadeOut(dictionary.getBool(kDoFadeOutKey, true)),
      mFadeInType(dictionary.getUInt32(kFadeInTypeKey, 1)),
      mFadeOutType(dictionary.getUInt32(kFadeOutTypeKey, 0x10001)),
      mDuration(sReadTimeInfo(dictionary, kDurationKey, 30.0f)),
      mFadeInDur(sReadTimeInfo(dictionary, kFadeInDurationKey, 1.0f)),
      mFadeOutDur(sReadTimeInfo(dictionary, kFadeOutDurationKey, 1.0f)),
      mStart(sReadTimeInfo(dictionary, kStartKey, 30.0f)), mOptions(dictionary.getUInt32(kOptionsKey, 1)) {}

// All nine fields are compared, the four times through CTimeInfo's own operator==. A field added
// to the class must also be added here, in the constructor and in toDictionary.
bool CExportSpecifiedPortionSettings::operator==(const CExportSpecifiedPortionSettings& other) const {
	return (mDoFadeIn == other.mDoFadeIn) && (mDoFadeOut == other.mDoFadeOut) && (mFadeInType == other.mFadeInType) &&
	       (mFadeOutType == other.mFadeOutType) && (mDuration == other.mDuration) && (mFadeInDur == other.mFadeInDur) &&
	       (mFadeOutDur == other.mFadeOutDur) && (mStart == other.mStart) && (mOptions == other.mOptions);
}

// Times are written as nested dictionaries from getAsDictionaryX, and the flags and UInt32 fields
// as plain values.
CDictionaryX CExportSpecifiedPortionSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kDoFadeInKey, mDoFadeIn);
	dictionary.set(kDoFadeOutKey, mDoFadeOut);
	dictionary.set(kFadeInTypeKey, mFadeInType);
	dictionary.set(kFadeOutTypeKey, mFadeOutType);
	dictionary.set(kDurationKey, mDuration.getAsDictionaryX());
	dictionary.set(kFadeInDurationKey, mFadeInDur.getAsDictionaryX());
	dictionary.set(kFadeOutDurationKey, mFadeOutDur.getAsDictionaryX());
	dictionary.set(kStartKey, mStart.getAsDictionaryX());
	dictionary.set(kOptionsKey, mOptions);

	return dictionary;
}
