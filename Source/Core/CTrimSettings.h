// CTrimSettings: trimming the silence at the beginning and the end of a file,
// with fades and the pre-roll and post-roll kept. A sibling of
// CAutoRegionSettings with the same operations.
//
// Dictionary form (written in this order; the default when reading):
//   "doTrimBeginning", "doTrimEnding", "doFadeIn", "doFadeOut"   bool, true
//   "fadeInType"                                                UInt32, 1
//   "fadeOutType"                                               UInt32, 0x10001
//   "fadeInDuration", "fadeOutDuration"                         CTimeInfo dictionary, 1 s
//   "postRollDuration", "preRollDuration"                       CTimeInfo dictionary, 0.5 s
//   "threshold"                                                 Float32, 0.1
#pragma once

#include "CDictionary.h"
#include "CDictionaryX.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CTrimSettings {
public:
	CTrimSettings();
	explicit CTrimSettings(const CDictionaryX& dictionary);
	explicit CTrimSettings(const CDictionary& dictionary);
	CTrimSettings(const CTrimSettings& other) = default;

	CTrimSettings& operator=(const CTrimSettings& other) = default;
	// Every field; times in seconds, the threshold exactly (a NaN is never
	// equal).
	bool operator==(const CTrimSettings& other) const;
	bool operator!=(const CTrimSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;
	CDictionary toCDictionary() const;

	// The sample rate of the four times.
	void setSampleRate(Float32 sampleRate);

	bool mDoTrimBeginning = true;
	bool mDoTrimEnding = true;
	bool mDoFadeIn = true;
	bool mDoFadeOut = true;
	UInt32 mFadeInType = 1;
	UInt32 mFadeOutType = 0x10001;
	CTimeInfo mFadeInDur{1.0f};
	CTimeInfo mFadeOutDur{1.0f};
	CTimeInfo mPostRollDur{0.5f};
	CTimeInfo mPreRollDur{0.5f};
	Float32 mThreshold = 0.1f;
};
