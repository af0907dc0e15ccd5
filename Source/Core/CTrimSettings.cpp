/*
 * Reads, compares and writes the trim settings under one fixed set of eleven keys, for both the
 * CDictionaryX and the CDictionary forms. The flags, fade types and threshold are stored as plain
 * values, and the four durations as nested CTimeInfo dictionaries. A key missing on reading falls
 * back to the same value the member initialisers give, so an empty dictionary yields the same
 * settings as the default constructor. setSampleRate gives one rate to the four durations.
 */
#include "CTrimSettings.h"

#include "SettingsValues.h"

namespace {

// These names are the stored form of the settings; renaming one makes settings already stored fall
// back to that field's default when read.
const CString kDoTrimBeginningKey("doTrimBeginning");
const CString kDoTrimEndingKey("doTrimEnding");
const CString kDoFadeInKey("doFadeIn");
const CString kDoFadeOutKey("doFadeOut");
const CString kFadeInTypeKey("fadeInType");
const CString kFadeOutTypeKey("fadeOutType");
const CString kFadeInDurationKey("fadeInDuration");
const CString kFadeOutDurationKey("fadeOutDuration");
const CString kPostRollDurationKey("postRollDuration");
const CString kPreRollDurationKey("preRollDuration");
const CString kThresholdKey("threshold");

} // namespace

// The member initialisers give the same values the dictionary constructors fall back to.
CTrimSettings::CTrimSettings() = default;

// Plain values come from the dictionary's own getters and durations from sReadTimeInfo; each
// default must match its member initialiser, or a missing key and a default-constructed object
// would differ.
CTrimSettings::CTrimSettings(const CDictionaryX& dictionary)
    : mDoTrimBeginning(dictionary.getBool(kDoTrimBeginningKey, true)),
      mDoTrimEnding(dictionary.getBool(kDoTrimEndingKey, true)), mDoFadeIn(dictionary.getBool(kDoFadeInKey, true)),
      mDoFadeOut(dictionary.getBool(kDoFadeOutKey, true)), mFadeInType(dictionary.getUInt32(kFadeInTypeKey, 1)),
      mFadeOutType(dictionary.getUInt32(kFadeOutTypeKey, 0x10001)),
      mFadeInDur(sReadTimeInfo(dictionary, kFadeInDurationKey, 1.0f)),
      mFadeOutDur(sReadTimeInfo(dictionary, kFadeOutDurationKey, 1.0f)),
      mPostRollDur(sReadTimeInfo(dictionary, kPostRollDurationKey, 0.5f)),
      mPreRollDur(sReadTimeInfo(dictionary, kPreRollDurationKey, 0.5f)),
      mThreshold(dictionary.getFloat32(kThresholdKey, 0.1f)) {}

// The same keys and defaults as the CDictionaryX constructor, read through the sRead helpers; a
// field added to the class must be added to both constructors.
CTrimSettings::CTrimSettings(const CDictionary& dictionary)
    : mDoTrimBeginning(sReadBool(dictionary, kDoTrimBeginningKey, true)),
      mDoTrimEnding(sReadBool(dictionary, kDoTrimEndingKey, true)),
      mDoFadeIn(sReadBool(dictionary, kDoFadeInKey, true)), mDoFadeOut(sReadBool(dictionary, kDoFadeOutKey, true)),
      mFadeInType(sReadUInt32(dictionary, kFadeInTypeKey, 1)),
      mFadeOutType(sReadUInt32(dictionary, kFadeOutTypeKey, 0x10001)),
      mFadeInDur(sReadTimeInfo(dictionary, kFadeInDurationKey, 1.0f)),
      mFadeOutDur(sReadTimeInfo(dictionary, kFadeOutDurationKey, 1.0f)),
      mPostRollDur(sReadTimeInfo(dictionary, kPostRollDurationKey, 0.5f)),
      mPreRollDur(sReadTimeInfo(dictionary, kPreRollDurationKey, 0.5f)),
      mThreshold(sReadFloat32(dictionary, kThresholdKey, 0.1f)) {}

// Compares all eleven fields, the durations with CTimeInfo's operator==; a new member left out
// here would let two differing settings compare equal.
bool CTrimSettings::operator==(const CTrimSettings& other) const {
	return (mDoTrimBeginning == other.mDoTrimBeginning) && (mDoTrimEnding == other.mDoTrimEnding) &&
	       (mDoFadeIn == other.mDoFadeIn) && (mDoFadeOut == other.mDoFadeOut) && (mFadeInType == other.mFadeInType) &&
	       (mFadeOutType == other.mFadeOutType) && (mFadeInDur == other.mFadeInDur) &&
	       (mFadeOutDur == other.mFadeOutDur) && (mPostRollDur == other.mPostRollDur) &&
	       (mPreRollDur == other.mPreRollDur) && (mThreshold == other.mThreshold);
}

// Durations are written as nested dictionaries by getAsDictionaryX; the CDictionaryX constructor
// reads them back with sReadTimeInfo under the same keys.
CDictionaryX CTrimSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kDoTrimBeginningKey, mDoTrimBeginning);
	dictionary.set(kDoTrimEndingKey, mDoTrimEnding);
	dictionary.set(kDoFadeInKey, mDoFadeIn);
	dictionary.set(kDoFadeOutKey, mDoFadeOut);
	dictionary.set(kFadeInTypeKey, mFadeInType);
	dictionary.set(kFadeOutTypeKey, mFadeOutType);
	dictionary.set(kFadeInDurationKey, mFadeInDur.getAsDictionaryX());
	dictionary.set(kFadeOutDurationKey, mFadeOutDur.getAsDictionaryX());
	dictionary.set(kPostRollDurationKey, mPostRollDur.getAsDictionaryX());
	dictionary.set(kPreRollDurationKey, mPreRollDur.getAsDictionaryX());
	dictionary.set(kThresholdKey, mThreshold);

	return dictionary;
}

// Mirrors toDictionary for CDictionary, using getAsDictionary for the durations; the two writers
// must list the same keys.
CDictionary CTrimSettings::toCDictionary() const {
	CDictionary dictionary;
	dictionary.set(kDoTrimBeginningKey, mDoTrimBeginning);
	dictionary.set(kDoTrimEndingKey, mDoTrimEnding);
	dictionary.set(kDoFadeInKey, mDoFadeIn);
	dictionary.set(kDoFadeOutKey, mDoFadeOut);
	dictionary.set(kFadeInTypeKey, mFadeInType);
	dictionary.set(kFadeOutTypeKey, mFadeOutType);
	dictionary.set(kFadeInDurationKey, mFadeInDur.getAsDictionary());
	dictionary.set(kFadeOutDurationKey, mFadeOutDur.getAsDictionary());
	dictionary.set(kPostRollDurationKey, mPostRollDur.getAsDictionary());
	dictionary.set(kPreRollDurationKey, mPreRollDur.getAsDictionary());
	dictionary.set(kThresholdKey, mThreshold);

	return dictionary;
}

// Only the four durations carry a rate; the flags, fade types and threshold are left unchanged.
void CTrimSettings::setSampleRate(Float32 sampleRate) {
	mFadeInDur.setSampleRate(sampleRate);
	mFadeOutDur.setSampleRate(sampleRate);
	mPostRollDur.setSampleRate(sampleRate);
	mPreRollDur.setSampleRate(sampleRate);
}
