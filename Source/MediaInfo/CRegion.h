// CRegion: one region of a media file's time-based metadata, a plain record:
// a named stretch with its sync point, the two time stamps of region records,
// and whether region export writes it.
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CArchiveDocument;

class CRegion {
public:
	// Parts of getDescription.
	enum : UInt32 {
		kDescriptionName = 0x02,
		kDescriptionTimes = 0x04,
		kDescriptionIncludeInExport = 0x08,
	};

	// Included in export, no name, five times of 0 seconds.
	CRegion();
	// From the dictionary form. The export flag is set exactly when
	// "includeInExport" is present, whatever its value (only a set flag is
	// ever written).
	explicit CRegion(const CDictionaryX& info);
	CRegion(const CRegion& other) = default;
	CRegion& operator=(const CRegion& other) = default;
	~CRegion();

	// A new region, owned by the caller, with this one's name, start and
	// duration only: it is included in export and its sync point and time
	// stamps are 0 seconds. (The copy constructor copies every field.)
	CRegion* copy() const;
	CDictionaryX getInfo(const CArchiveDocument& document) const;
	// The parts chosen by the flags, separated by ", ": the name; "(Start: "
	// start ", Dur: " duration ")" in the time format; "include in export"
	// when the flag is set.
	CString getDescription(UInt32 flags, UInt32 timeFormat) const;

	bool mIncludeInExport = true;
	CString mName;
	CTimeInfo mStartTime{0.0f};
	CTimeInfo mDuration{0.0f};
	CTimeInfo mSynchPoint{0.0f};
	CTimeInfo mUserTimeStamp{0.0f};
	CTimeInfo mOrigTimeStamp{0.0f};
};
