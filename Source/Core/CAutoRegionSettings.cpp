/*
 * Converts the automatic region settings to and from two dictionary kinds under one set of keys,
 * and compares two instances. Both reading constructors copy each missing value from a
 * default-constructed instance. The five times are the exception: they pass literal defaults to
 * sReadTimeInfo instead. The two writers set every field under the same keys, writing the times as
 * nested dictionaries from each time's own conversion. setSampleRate changes only the five times.
 */
#include "CAutoRegionSettings.h"

#include "SettingsValues.h"

namespace {

// Both readers and both writers share these keys, so changing one stops stored settings from being
// read under the old name.
const CString kCreateRegionsKey("createRegions");
const CString kDisplayResultsKey("displayResults");
const CString kDoFadeInKey("doFadeIn");
const CString kDoFadeOutKey("doFadeOut");
const CString kReplaceRegionsKey("replaceRegions");
const CString kFadeInTypeKey("fadeInType");
const CString kFadeOutTypeKey("fadeOutType");
const CString kContentStringKey("contentString");
const CString kPrefixStringKey("prefixString");
const CString kSuffixStringKey("suffixString");
const CString kFadeInDurationKey("fadeInDuration");
const CString kFadeOutDurationKey("fadeOutDuration");
const CString kMinSilenceDurationKey("minSilenceDuration");
const CString kPostRollDurationKey("postRollDuration");
const CString kPreRollDurationKey("preRollDuration");
const CString kThresholdKey("threshold");
const CString kContentTypeKey("contentType");
const CString kPrefixTypeKey("prefixType");
const CString kSuffixTypeKey("suffixType");
const CString kNamingMethodKey("namingMethod");
const CString kRegionNamesKey("regionNames");

// One set of flags for every text compared in operator==.
constexpr UInt32 kTextCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// A single heap instance, made on the first call and never deleted, so it outlasts static
// destruction. The readers copy their defaults from it rather than repeating the values.
const CAutoRegionSettings& sDefaults() {
	static const CAutoRegionSettings* sSettings = new CAutoRegionSettings;
	return *sSettings;
}

} // namespace

// Every value comes from the member initializers in the header.
CAutoRegionSettings::CAutoRegionSettings() = default;

// Members are default-initialized first, and then each is overwritten by its stored value or the
// default's.
CAutoRegionSettings::CAutoRegionSettings(const CDictionaryX& dictionary) {
	const CAutoRegionSettings& defaults = sDefaults();
	mCreateRegions = dictionary.getBool(kCreateRegionsKey, defaults.mCreateRegions);
	mDisplayResults = dictionary.getBool(kDisplayResultsKey, defaults.mDisplayResults);
	mDoFadeIn = dictionary.getBool(kDoFadeInKey, defaults.mDoFadeIn);
	mDoFadeOut = dictionary.getBool(kDoFadeOutKey, defaults.mDoFadeOut);
	mReplaceRegions = dictionary.getBool(kReplaceRegionsKey, defaults.mReplaceRegions);
	mFadeInType = dictionary.getUInt32(kFadeInTypeKey, defaults.mFadeInType);
	mFadeOutType = dictionary.getUInt32(kFadeOutTypeKey, defaults.mFadeOutType);
	mContentString = dictionary.getString(kContentStringKey, defaults.mContentString);
	mPrefixString = dictionary.getString(kPrefixStringKey, defaults.mPrefixString);
	mSuffixString = dictionary.getString(kSuffixStringKey, defaults.mSuffixString);
	// The literals 1.0 and 0.5 repeat the member initializers. Changing a default time means
	// changing it there, here and in the CDictionary reader.
	mFadeInDur = sReadTimeInfo(dictionary, kFadeInDurationKey, 1.0f);
	mFadeOutDur = sReadTimeInfo(dictionary, kFadeOutDurationKey, 1.0f);
	mMinSilenceDur = sReadTimeInfo(dictionary, kMinSilenceDurationKey, 1.0f);
	mPostRollDur = sReadTimeInfo(dictionary, kPostRollDurationKey, 0.5f);
	mPreRollDur = sReadTimeInfo(dictionary, kPreRollDurationKey, 0.5f);
	mThreshold = dictionary.getFloat32(kThresholdKey, defaults.mThreshold);
	// The choices are stored as UInt32 and cast back, matching the casts in both writers.
	mContentType = SInt32(dictionary.getUInt32(kContentTypeKey, UInt32(defaults.mContentType)));
	mPrefixType = SInt32(dictionary.getUInt32(kPrefixTypeKey, UInt32(defaults.mPrefixType)));
	mSuffixType = SInt32(dictionary.getUInt32(kSuffixTypeKey, UInt32(defaults.mSuffixType)));
	mRegionNamingMethod = SInt32(dictionary.getUInt32(kNamingMethodKey, UInt32(defaults.mRegionNamingMethod)));
	// Only this reader caps the names at kMaxStoredListCount; the CDictionary reader takes the
	// whole list.
	mRegionNamesArray = sReadStrings(dictionary, kRegionNamesKey, kMaxStoredListCount);
}

// Reads the same keys and defaults through the sRead helpers for CDictionary values.
CAutoRegionSettings::CAutoRegionSettings(const CDictionary& dictionary) {
	const CAutoRegionSettings& defaults = sDefaults();
	mCreateRegions = sReadBool(dictionary, kCreateRegionsKey, defaults.mCreateRegions);
	mDisplayResults = sReadBool(dictionary, kDisplayResultsKey, defaults.mDisplayResults);
	mDoFadeIn = sReadBool(dictionary, kDoFadeInKey, defaults.mDoFadeIn);
	mDoFadeOut = sReadBool(dictionary, kDoFadeOutKey, defaults.mDoFadeOut);
	mReplaceRegions = sReadBool(dictionary, kReplaceRegionsKey, defaults.mReplaceRegions);
	mFadeInType = sReadUInt32(dictionary, kFadeInTypeKey, defaults.mFadeInType);
	mFadeOutType = sReadUInt32(dictionary, kFadeOutTypeKey, defaults.mFadeOutType);
	mContentString = sReadString(dictionary, kContentStringKey, defaults.mContentString);
	mPrefixString = sReadString(dictionary, kPrefixStringKey, defaults.mPrefixString);
	mSuffixString = sReadString(dictionary, kSuffixStringKey, defaults.mSuffixString);
	mFadeInDur = sReadTimeInfo(dictionary, kFadeInDurationKey, 1.0f);
	mFadeOutDur = sReadTimeInfo(dictionary, kFadeOutDurationKey, 1.0f);
	mMinSilenceDur = sReadTimeInfo(dictionary, kMinSilenceDurationKey, 1.0f);
	mPostRollDur = sReadTimeInfo(dictionary, kPostRollDurationKey, 0.5f);
	mPreRollDur = sReadTimeInfo(dictionary, kPreRollDurationKey, 0.5f);
	mThreshold = sReadFloat32(dictionary, kThresholdKey, defaults.mThreshold);
	mContentType = SInt32(sReadUInt32(dictionary, kContentTypeKey, UInt32(defaults.mContentType)));
	mPrefixType = SInt32(sReadUInt32(dictionary, kPrefixTypeKey, UInt32(defaults.mPrefixType)));
	mSuffixType = SInt32(sReadUInt32(dictionary, kSuffixTypeKey, UInt32(defaults.mSuffixType)));
	mRegionNamingMethod = SInt32(sReadUInt32(dictionary, kNamingMethodKey, UInt32(defaults.mRegionNamingMethod)));
	mRegionNamesArray = sReadStrings(dictionary, kRegionNamesKey);
}

bool CAutoRegionSettings::operator==(const CAutoRegionSettings& other) const {
	// Every scalar and both name counts are checked first. The names are compared only once the
	// counts agree, so indexing other never runs past its end.
	if ((mCreateRegions != other.mCreateRegions) || (mDisplayResults != other.mDisplayResults) ||
	    (mDoFadeIn != other.mDoFadeIn) || (mDoFadeOut != other.mDoFadeOut) ||
	    (mReplaceRegions != other.mReplaceRegions) || (mFadeInType != other.mFadeInType) ||
	    (mFadeOutType != other.mFadeOutType) || !mContentString.equals(other.mContentString, kTextCompareFlags) ||
	    !mPrefixString.equals(other.mPrefixString, kTextCompareFlags) ||
	    !mSuffixString.equals(other.mSuffixString, kTextCompareFlags) || (mFadeInDur != other.mFadeInDur) ||
	    (mFadeOutDur != other.mFadeOutDur) || (mMinSilenceDur != other.mMinSilenceDur) ||
	    (mPostRollDur != other.mPostRollDur) || (mPreRollDur != other.mPreRollDur) ||
	    !(mThreshold == other.mThreshold) || (mContentType != other.mContentType) ||
	    (mPrefixType != other.mPrefixType) || (mSuffixType != other.mSuffixType) ||
	    (mRegionNamingMethod != other.mRegionNamingMethod) ||
	    (mRegionNamesArray.getCount() != other.mRegionNamesArray.getCount()))
		return false;
	// Compared index by index, so the same names in a different order are unequal.
	for (UInt32 i = 0; i < mRegionNamesArray.getCount(); i++)
		if (!mRegionNamesArray[i].equals(other.mRegionNamesArray[i], kTextCompareFlags))
			return false;

	return true;
}

// The times are written as nested CDictionaryX values, and the names are gathered into a CArrayX.
CDictionaryX CAutoRegionSettings::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kCreateRegionsKey, mCreateRegions);
	dictionary.set(kDisplayResultsKey, mDisplayResults);
	dictionary.set(kDoFadeInKey, mDoFadeIn);
	dictionary.set(kDoFadeOutKey, mDoFadeOut);
	dictionary.set(kReplaceRegionsKey, mReplaceRegions);
	dictionary.set(kFadeInTypeKey, mFadeInType);
	dictionary.set(kFadeOutTypeKey, mFadeOutType);
	dictionary.set(kContentStringKey, mContentString);
	dictionary.set(kPrefixStringKey, mPrefixString);
	dictionary.set(kSuffixStringKey, mSuffixString);
	dictionary.set(kFadeInDurationKey, mFadeInDur.getAsDictionaryX());
	dictionary.set(kFadeOutDurationKey, mFadeOutDur.getAsDictionaryX());
	dictionary.set(kMinSilenceDurationKey, mMinSilenceDur.getAsDictionaryX());
	dictionary.set(kPostRollDurationKey, mPostRollDur.getAsDictionaryX());
	dictionary.set(kPreRollDurationKey, mPreRollDur.getAsDictionaryX());
	dictionary.set(kThresholdKey, mThreshold);
	dictionary.set(kContentTypeKey, UInt32(mContentType));
	dictionary.set(kPrefixTypeKey, UInt32(mPrefixType));
	dictionary.set(kSuffixTypeKey, UInt32(mSuffixType));
	dictionary.set(kNamingMethodKey, UInt32(mRegionNamingMethod));
	CArrayX names;
	for (const CString& name : mRegionNamesArray)
		names += name;
	dictionary.set(kRegionNamesKey, names);

	return dictionary;
}

// Uses the same keys, but stores the names as the array itself.
CDictionary CAutoRegionSettings::toCDictionary() const {
	CDictionary dictionary;
	dictionary.set(kCreateRegionsKey, mCreateRegions);
	dictionary.set(kDisplayResultsKey, mDisplayResults);
	dictionary.set(kDoFadeInKey, mDoFadeIn);
	dictionary.set(kDoFadeOutKey, mDoFadeOut);
	dictionary.set(kReplaceRegionsKey, mReplaceRegions);
	dictionary.set(kFadeInTypeKey, mFadeInType);
	dictionary.set(kFadeOutTypeKey, mFadeOutType);
	dictionary.set(kContentStringKey, mContentString);
	dictionary.set(kPrefixStringKey, mPrefixString);
	dictionary.set(kSuffixStringKey, mSuffixString);
	dictionary.set(kFadeInDurationKey, mFadeInDur.getAsDictionary());
	dictionary.set(kFadeOutDurationKey, mFadeOutDur.getAsDictionary());
	dictionary.set(kMinSilenceDurationKey, mMinSilenceDur.getAsDictionary());
	dictionary.set(kPostRollDurationKey, mPostRollDur.getAsDictionary());
	dictionary.set(kPreRollDurationKey, mPreRollDur.getAsDictionary());
	dictionary.set(kThresholdKey, mThreshold);
	dictionary.set(kContentTypeKey, UInt32(mContentType));
	dictionary.set(kPrefixTypeKey, UInt32(mPrefixType));
	dictionary.set(kSuffixTypeKey, UInt32(mSuffixType));
	dictionary.set(kNamingMethodKey, UInt32(mRegionNamingMethod));
	dictionary.set(kRegionNamesKey, mRegionNamesArray);

	return dictionary;
}

// Only the five times carry a rate; the other fields stay as they are.
void CAutoRegionSettings::setSampleRate(Float32 sampleRate) {
	mFadeInDur.setSampleRate(sampleRate);
	mFadeOutDur.setSampleRate(sampleRate);
	mMinSilenceDur.setSampleRate(sampleRate);
	mPostRollDur.setSampleRate(sampleRate);
	mPreRollDur.setSampleRate(sampleRate);
}
