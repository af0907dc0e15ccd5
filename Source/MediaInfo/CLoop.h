// CLoop: one loop of a media file's time-based metadata, a plain record: its
// play mode, name, start, length and the play count the file carries.
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CArchiveDocument;

class CLoop {
public:
	// Play modes.
	enum : SInt32 {
		kTypeNoLoop = 0,
		kTypeForward = 1,
		kTypeBackward = 2,
		kTypeForwardBackward = 3,
	};
	// Parts of getDescription.
	enum : UInt32 {
		kDescriptionName = 0x02,
		kDescriptionTimes = 0x04,
		kDescriptionType = 0x08,
		kDescriptionPlayCount = 0x10,
	};

	// No loop, no name, zero times, play count 0.
	CLoop();
	// From the dictionary form; absent keys read as the defaults above.
	explicit CLoop(const CDictionaryX& info);
	CLoop(const CLoop& other) = default;
	CLoop& operator=(const CLoop& other) = default;
	~CLoop();

	// A new loop with every field of this one, owned by the caller.
	CLoop* copy() const;
	// "type" holds the low byte of the play mode.
	CDictionaryX getInfo(const CArchiveDocument& document) const;
	// The parts chosen by the flags, separated by ", ": the name; "(Start: "
	// start ", Dur: " duration ")" in the time format; the play mode as text;
	// "Play count: " and the count.
	CString getDescription(UInt32 flags, UInt32 timeFormat) const;

	SInt32 mType = kTypeNoLoop;
	CString mName;
	CTimeInfo mStartTime{0.0f};
	CTimeInfo mDuration{0.0f};
	UInt32 mPlayCount = 0;
};
