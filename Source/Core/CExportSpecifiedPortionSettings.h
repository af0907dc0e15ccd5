// CExportSpecifiedPortionSettings: the portion of each source that is
// exported when the processing settings export a specified portion: its
// length and start, and its fades.
//
// Dictionary form (the default when reading): "doFadeIn", "doFadeOut" bool
// (true); "fadeInType" UInt32 (1); "fadeOutType" UInt32 (0x10001);
// "duration", "fadeInDuration", "fadeOutDuration", "start" CTimeInfo
// dictionaries (30, 1, 1 and 30 s; an empty dictionary reads as the
// default); "options" UInt32 (1).
#pragma once

#include "CDictionaryX.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CExportSpecifiedPortionSettings {
public:
	// The portion modes of mOptions' low 4 bits (the interface's row + 1).
	static constexpr UInt32 kOptionsModeMask = 0x0F;

	CExportSpecifiedPortionSettings();
	explicit CExportSpecifiedPortionSettings(const CDictionaryX& dictionary);
	CExportSpecifiedPortionSettings(const CExportSpecifiedPortionSettings& other) = default;

	CExportSpecifiedPortionSettings& operator=(const CExportSpecifiedPortionSettings& other) = default;
	// Fade flags and types, the four times in seconds, and the options.
	bool operator==(const CExportSpecifiedPortionSettings& other) const;
	bool operator!=(const CExportSpecifiedPortionSettings& other) const { return !(*this == other); }

	CDictionaryX toDictionary() const;

	bool mDoFadeIn = true;
	bool mDoFadeOut = true;
	// Fade types as CFade holds them: curve 0 to 2, plus 0x10000 for a
	// fade-out.
	UInt32 mFadeInType = 1;
	UInt32 mFadeOutType = 0x10001;
	CTimeInfo mDuration{30.0f};
	CTimeInfo mFadeInDur{1.0f};
	CTimeInfo mFadeOutDur{1.0f};
	// The start of the portion in mode 2.
	CTimeInfo mStart{30.0f};
	// Low 4 bits: the portion mode 1 to 3.
	UInt32 mOptions = 1;
};
