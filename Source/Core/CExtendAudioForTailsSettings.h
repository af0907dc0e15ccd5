// CExtendAudioForTailsSettings: how the audio is extended so that plug-in
// tails are kept: the mode chosen in the interface, and the silence that ends
// a tail.
//
// Dictionary form (the default when reading): "mode" UInt8 (0),
// "minSilenceDuration" CTimeInfo dictionary (3 s; an empty dictionary reads
// as the default), "silenceThreshold" Float32 (0.001).
#pragma once

#include "CDictionaryX.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CExtendAudioForTailsSettings {
public:
	CExtendAudioForTailsSettings();
	explicit CExtendAudioForTailsSettings(const CDictionaryX& dictionary);
	CExtendAudioForTailsSettings(const CExtendAudioForTailsSettings& other) = default;

	CExtendAudioForTailsSettings& operator=(const CExtendAudioForTailsSettings& other) = default;
	// Mode, the shortest silence in seconds and the threshold (exactly).
	bool operator==(const CExtendAudioForTailsSettings& other) const;
	bool operator!=(const CExtendAudioForTailsSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	// The row of the interface's mode choice; stored as one byte.
	SInt32 mMode = 0;
	CTimeInfo mMinSilenceDur{3.0f};
	// Linear amplitude.
	Float32 mSilenceThreshold = 0.001f;
};
