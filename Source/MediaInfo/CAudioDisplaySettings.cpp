/*
 * Holds the view state of one waveform display and converts it to and from a dictionary, using the
 * key constants below. The two process-wide units (time reference and vertical) are kept in file
 * statics and loaded lazily from the preferences. Each constructor and each static accessor calls
 * sLoadUnitsPreferences first, so the stored preferences are read once and a later setter is never
 * overwritten by that read. The setters update both the static value and the preference store.
 * getTimeInfoFlags turns a units value into a CTimeInfo format through a table indexed by that
 * value.
 */
#include "CAudioDisplaySettings.h"

namespace {

const CString kDisplayFadesKey("displayFades");
const CString kDisplayLoopsKey("displayLoops");
const CString kDisplayMarkersKey("displayMarkers");
const CString kDisplayRegionsKey("displayRegions");
const CString kSelectionStartTimeKey("selectionStartTime");
const CString kSelectionDurationKey("selectionDuration");
const CString kSelectionChannelCountKey("selectionChannelCount");
const CString kSelectionChannelBitmapKey("selectionChannelBitmap");
const CString kViewWindowStartTimeKey("viewWindowStartTime");
const CString kViewWindowDurationKey("viewWindowDuration");
const CString kPlayHeadCurrentTimeKey("playHeadCurrentTime");
const CString kMuteChannelBitmapKey("muteChannelBitmap");
const CString kSoloChannelBitmapKey("soloChannelBitmap");
const CString kHUnitsKey("hUnits");
const CString kVUnitsKey("vUnits");
const CString kSnapToGridKey("snapToGrid");
const CString kSnapToZeroCrossingKey("snapToZeroCrossing");

// The process-wide units, read from the preferences on first use.
bool sUnitsPreferencesLoaded = false;
UInt32 sTimeReferenceUnits = 0;
UInt32 sAudioVerticalUnits = 0;

// The loaded flag makes this run at most once. Every reader and writer of the two statics calls it
// before touching them, so a caller that skips it would see the zero initial values instead of the
// stored preferences.
void sLoadUnitsPreferences() {
	if (sUnitsPreferencesLoaded)
		return;
	sTimeReferenceUnits = CPreferences::getUInt32(CAudioDisplaySettings::kTimeReferenceUnitsPref);
	sAudioVerticalUnits = CPreferences::getUInt32(CAudioDisplaySettings::kAudioVerticalUnitsPref);
	sUnitsPreferencesLoaded = true;
}

// The CTimeInfo text formats of the time reference units, in units order.
struct STimeInfoFlags {
	UInt16 mFlags;
	// Whether a request for unit names adds the unit-names flag.
	bool mTakesUnitNames;
};

// Indexed directly by the time reference units value, so the row order must follow the enum from 0
// to 8. For example, row 0 is hours, minutes and seconds in whole seconds and takes unit letters,
// while row 1 is the compact form in whole seconds and never takes them.
const STimeInfoFlags kTimeInfoFlags[] = {
    {CTimeInfo::kFormatHoursMinutesSeconds | CTimeInfo::kFormatFlagWholeSeconds, true},
    {CTimeInfo::kFormatCompactHours | CTimeInfo::kFormatFlagWholeSeconds, false},
    {CTimeInfo::kFormatHoursMinutesSeconds, true},
    {CTimeInfo::kFormatCompactHours, false},
    {CTimeInfo::kFormatSamples, false},
    {CTimeInfo::kFormatTimecode24, false},
    {CTimeInfo::kFormatTimecode25, false},
    {CTimeInfo::kFormatTimecode30Corrected, false},
    {CTimeInfo::kFormatTimecode30, false},
};
// Adding a units value past kTimeReferenceUnitsTimecode30 without adding a row fails to compile,
// so getTimeInfoFlags can never index past the table.
static_assert(sizeof(kTimeInfoFlags) / sizeof(kTimeInfoFlags[0]) ==
                  CAudioDisplaySettings::kTimeReferenceUnitsTimecode30 + 1,
              "one row per time reference units value");

} // namespace

CAudioDisplaySettings::CAudioDisplaySettings() {
	sLoadUnitsPreferences();
	// Each instance takes its own copy of the current process units, so a later setter call does
	// not change settings that already exist.
	mHUnits = SInt32(sTimeReferenceUnits);
	mVUnits = SInt32(sAudioVerticalUnits);
}

CAudioDisplaySettings::CAudioDisplaySettings(const CDictionaryX& info) {
	sLoadUnitsPreferences();
	mDisplayFades = info.getBool(kDisplayFadesKey, true);
	mDisplayLoops = info.getBool(kDisplayLoopsKey, true);
	mDisplayMarkers = info.getBool(kDisplayMarkersKey, true);
	mDisplayRegions = info.getBool(kDisplayRegionsKey, true);
	mSelectionStartTime = CTimeInfo(info.getDictionary(kSelectionStartTimeKey));
	mSelectionDuration = CTimeInfo(info.getDictionary(kSelectionDurationKey));
	mSelectionChannelCount = info.getUInt16(kSelectionChannelCountKey, 0);
	mSelectionChannelBitmap = info.getUInt64(kSelectionChannelBitmapKey, 0);
	mViewWindowStartTime = CTimeInfo(info.getDictionary(kViewWindowStartTimeKey));
	mViewWindowDuration = CTimeInfo(info.getDictionary(kViewWindowDurationKey));
	mPlayHeadCurrentTime = CTimeInfo(info.getDictionary(kPlayHeadCurrentTimeKey));
	mMuteChannelBitmap = info.getUInt64(kMuteChannelBitmapKey, 0);
	mSoloChannelBitmap = info.getUInt64(kSoloChannelBitmapKey, 0);
	// Units are read as UInt16 to match getDictionary. A document without these keys takes the
	// process units at load time rather than 0.
	mHUnits = info.getUInt16(kHUnitsKey, UInt16(sTimeReferenceUnits));
	mVUnits = info.getUInt16(kVUnitsKey, UInt16(sAudioVerticalUnits));
	mSnapToGridEnabled = info.getBool(kSnapToGridKey, true);
	mSnapToZeroCrossingEnabled = info.getBool(kSnapToZeroCrossingKey, true);
}

CAudioDisplaySettings::~CAudioDisplaySettings() = default;

CDictionaryX CAudioDisplaySettings::getDictionary() const {
	CDictionaryX info;
	info.set(kDisplayFadesKey, mDisplayFades);
	info.set(kDisplayLoopsKey, mDisplayLoops);
	info.set(kDisplayMarkersKey, mDisplayMarkers);
	info.set(kDisplayRegionsKey, mDisplayRegions);
	info.set(kSelectionStartTimeKey, mSelectionStartTime.getAsDictionaryX());
	info.set(kSelectionDurationKey, mSelectionDuration.getAsDictionaryX());
	info.set(kSelectionChannelCountKey, mSelectionChannelCount);
	info.set(kSelectionChannelBitmapKey, mSelectionChannelBitmap);
	info.set(kViewWindowStartTimeKey, mViewWindowStartTime.getAsDictionaryX());
	info.set(kViewWindowDurationKey, mViewWindowDuration.getAsDictionaryX());
	info.set(kPlayHeadCurrentTimeKey, mPlayHeadCurrentTime.getAsDictionaryX());
	info.set(kMuteChannelBitmapKey, mMuteChannelBitmap);
	info.set(kSoloChannelBitmapKey, mSoloChannelBitmap);
	// Narrowed to UInt16 to match the reading in the dictionary constructor.
	info.set(kHUnitsKey, UInt16(mHUnits));
	info.set(kVUnitsKey, UInt16(mVUnits));
	info.set(kSnapToGridKey, mSnapToGridEnabled);
	info.set(kSnapToZeroCrossingKey, mSnapToZeroCrossingEnabled);
	return info;
}

UInt32 CAudioDisplaySettings::getTimeReferenceUnits() {
	sLoadUnitsPreferences();
	return sTimeReferenceUnits;
}

void CAudioDisplaySettings::setTimeReferenceUnits(UInt32 timeReferenceUnits) {
	// Loaded first, so that a later first read cannot replace the new value.
	sLoadUnitsPreferences();
	sTimeReferenceUnits = timeReferenceUnits;
	(void)CPreferences::set(kTimeReferenceUnitsPref, timeReferenceUnits);
}

UInt32 CAudioDisplaySettings::getAudioVerticalUnits() {
	sLoadUnitsPreferences();
	return sAudioVerticalUnits;
}

void CAudioDisplaySettings::setAudioVerticalUnits(UInt32 audioVerticalUnits) {
	sLoadUnitsPreferences();
	// Loaded before the assignment for the same reason as in setTimeReferenceUnits.
	sAudioVerticalUnits = audioVerticalUnits;
	(void)CPreferences::set(kAudioVerticalUnitsPref, audioVerticalUnits);
}

UInt16 CAudioDisplaySettings::getTimeInfoFlags(UInt32 timeReferenceUnits, bool withUnitNames) {
	// Any value past the last row, for example 9, takes this fallback instead of reading beyond
	// the table.
	if (timeReferenceUnits > kTimeReferenceUnitsTimecode30)
		return CTimeInfo::kFormatHoursMinutesSeconds;
	const STimeInfoFlags& flags = kTimeInfoFlags[timeReferenceUnits];
	// For example, units 0 with withUnitNames gives HMS | WholeSeconds | UnitLetters; units 3
	// gives CompactHours alone because its row does not take names.
	return (withUnitNames && flags.mTakesUnitNames) ? UInt16(flags.mFlags | CTimeInfo::kFormatFlagUnitLetters)
	                                                : flags.mFlags;
}
