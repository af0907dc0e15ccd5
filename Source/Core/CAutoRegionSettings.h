// CAutoRegionSettings: how regions are found in a source's silences and how
// they are named: the silence threshold and shortest silence, the pre-roll and
// post-roll kept around each region, fades, whether existing regions are
// replaced, and the naming of the new regions (prefix, content and suffix
// choices, or a list of imported names). It lives inside the regions export
// settings and is edited by the automatic region settings of the interface;
// the processing steps do not read it.
//
// Dictionary form (written in this order; the default when reading):
//   "createRegions", "displayResults", "doFadeIn", "doFadeOut",
//   "replaceRegions"                          bool, true
//   "fadeInType"                              UInt32, 1
//   "fadeOutType"                             UInt32, 0x10001
//   "contentString"                           string, empty
//   "prefixString"                            string, "Region "
//   "suffixString"                            string, empty
//   "fadeInDuration", "fadeOutDuration",
//   "minSilenceDuration"                      CTimeInfo dictionary, 1 s
//   "postRollDuration", "preRollDuration"     CTimeInfo dictionary, 0.5 s
//   "threshold"                               Float32, 0.1
//   "contentType"                             UInt32, 0
//   "prefixType", "suffixType", "namingMethod" UInt32, 1
//   "regionNames"                             array of strings, empty
// A time whose dictionary is empty reads as its default, not as zero.
#pragma once

#include "CDictionary.h"
#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CAutoRegionSettings {
public:
	// The defaults above.
	CAutoRegionSettings();
	// Reads the dictionary form; never fails.
	explicit CAutoRegionSettings(const CDictionaryX& dictionary);
	// The same keys, defaults and value kinds in a CDictionary (the names as
	// its array of strings).
	explicit CAutoRegionSettings(const CDictionary& dictionary);
	CAutoRegionSettings(const CAutoRegionSettings& other) = default;

	CAutoRegionSettings& operator=(const CAutoRegionSettings& other) = default;
	// Every field: texts case-sensitively (non-literal, localized), times in
	// seconds, the threshold exactly (a NaN is never equal), and the names
	// list index by index.
	bool operator==(const CAutoRegionSettings& other) const;
	bool operator!=(const CAutoRegionSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;
	CDictionary toCDictionary() const;

	// The sample rate of the five times (a time in samples keeps its length).
	void setSampleRate(Float32 sampleRate);

	bool mCreateRegions = true;
	bool mDisplayResults = true;
	bool mDoFadeIn = true;
	bool mDoFadeOut = true;
	bool mReplaceRegions = true;
	// Fade types as CFade holds them: curve 0 to 2, plus 0x10000 for a
	// fade-out.
	UInt32 mFadeInType = 1;
	UInt32 mFadeOutType = 0x10001;
	CString mContentString;
	CString mPrefixString{"Region "};
	CString mSuffixString;
	CTimeInfo mFadeInDur{1.0f};
	CTimeInfo mFadeOutDur{1.0f};
	CTimeInfo mMinSilenceDur{1.0f};
	CTimeInfo mPostRollDur{0.5f};
	CTimeInfo mPreRollDur{0.5f};
	// Linear amplitude of full scale 1.0.
	Float32 mThreshold = 0.1f;
	// The rows chosen in the interface's choices.
	SInt32 mContentType = 0;
	SInt32 mPrefixType = 1;
	SInt32 mSuffixType = 1;
	SInt32 mRegionNamingMethod = 1;
	// Imported from a text file by the settings interface.
	TNArray<CString> mRegionNamesArray;
};
