// CVideoData: the record in which video travels between processing units.
// The program processes audio only: the units hand the record to the media
// file and pass on what it reports, without looking inside.
#pragma once

#include "CData.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CVideoDataInternals;

class CVideoData {
public:
	// Time 0 seconds, the four words 0, no frames (kNoFrameCount), no bytes.
	CVideoData();
	CVideoData(const CVideoData&) = delete;
	CVideoData& operator=(const CVideoData&) = delete;
	~CVideoData();

	// The frame count before a read delivered any.
	static constexpr UInt32 kNoFrameCount = 0xFFFFFFFF;
	static constexpr UInt32 kWordCount = 4;

	// The position of the first frame.
	const CTimeInfo& getTime() const;
	void setTime(const CTimeInfo& time);
	// The four opaque words of the media file; an index at or past
	// kWordCount fails the internal check and gives 0 (setting does nothing).
	UInt64 getWord(UInt32 index) const;
	void setWord(UInt32 index, UInt64 value);
	// The number of frames that the last read delivered.
	UInt32 getFrameCount() const;
	void setFrameCount(UInt32 frameCount);
	// The frame bytes the media file reads into and writes from.
	CData& getData();
	const CData& getData() const;

	// Time to the shared zero time, words to 0, no frames; the bytes stay.
	void reset();

private:
	CVideoDataInternals* mInternals;
};
