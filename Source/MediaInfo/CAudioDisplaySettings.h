// CAudioDisplaySettings: the view state of the waveform display of a media
// asset (which time-based metadata are drawn, the selection, the visible time
// window, the play head, muted and soloed channels, units and snapping), a
// plain value whose members the views read and write directly.
//
// The class also owns the two process-wide display unit choices stored as
// preferences: the time reference units, which decide how every time value of
// the program is written as text (through getTimeInfoFlags), and the vertical
// units of the waveform display. Both are read from the preferences once per
// process, on first use; afterwards only the setters change them, and each
// change is stored as well. Main thread only.
#pragma once

#include "CDictionaryX.h"
#include "CPreferences.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CAudioDisplaySettings {
public:
	// Time reference units.
	enum : UInt32 {
		kTimeReferenceUnitsHMSWholeSeconds = 0,
		kTimeReferenceUnitsHMSLettersWholeSeconds = 1,
		kTimeReferenceUnitsHMS = 2,
		kTimeReferenceUnitsHMSLetters = 3,
		kTimeReferenceUnitsSamples = 4,
		kTimeReferenceUnitsTimecode24 = 5,
		kTimeReferenceUnitsTimecode25 = 6,
		kTimeReferenceUnitsTimecode30Corrected = 7,
		kTimeReferenceUnitsTimecode30 = 8,
	};

	static constexpr SUInt32Pref kTimeReferenceUnitsPref{"timeReferenceUnits", 0};
	static constexpr SUInt32Pref kAudioVerticalUnitsPref{"audioVerticalUnits", 0};

	// Everything drawn, nothing selected, muted or soloed, zero times, both
	// snaps on, and the current units of the process.
	CAudioDisplaySettings();
	// From the dictionary form; absent keys take the defaults above.
	explicit CAudioDisplaySettings(const CDictionaryX& info);
	CAudioDisplaySettings(const CAudioDisplaySettings& other) = default;
	CAudioDisplaySettings& operator=(const CAudioDisplaySettings& other) = default;
	~CAudioDisplaySettings();

	// Every member under its key (units as UInt16, times as CTimeInfo
	// dictionaries).
	CDictionaryX getDictionary() const;

	static UInt32 getTimeReferenceUnits();
	// Takes effect at once; a failure to store the preference is reported by
	// the preference store and the value still holds for this run.
	static void setTimeReferenceUnits(UInt32 timeReferenceUnits);
	static UInt32 getAudioVerticalUnits();
	static void setAudioVerticalUnits(UInt32 audioVerticalUnits);
	// The CTimeInfo text format for time reference units; withUnitNames adds
	// the unit-names flag for units 0 and 2 only. Units outside the table
	// give hours, minutes and seconds with hundredths, without names.
	static UInt16 getTimeInfoFlags(UInt32 timeReferenceUnits, bool withUnitNames);

	bool mDisplayFades = true;
	bool mDisplayLoops = true;
	bool mDisplayMarkers = true;
	bool mDisplayRegions = true;
	CTimeInfo mSelectionStartTime{0.0f};
	CTimeInfo mSelectionDuration{0.0f};
	UInt16 mSelectionChannelCount = 0;
	UInt64 mSelectionChannelBitmap = 0;
	CTimeInfo mViewWindowStartTime{0.0f};
	CTimeInfo mViewWindowDuration{0.0f};
	CTimeInfo mPlayHeadCurrentTime{0.0f};
	UInt64 mMuteChannelBitmap = 0;
	UInt64 mSoloChannelBitmap = 0;
	SInt32 mHUnits = 0;
	SInt32 mVUnits = 0;
	bool mSnapToGridEnabled = true;
	bool mSnapToZeroCrossingEnabled = true;
};
