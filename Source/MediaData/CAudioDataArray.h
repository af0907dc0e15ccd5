// CAudioDataArray: a set of audio buffers that share one byte budget, used
// where a unit passes several tracks or channels at once (one buffer per
// channel of planar audio, or one buffer of interleaved frames). The first
// buffer is the main one. The array owns its buffers.
#pragma once

#include "CAudioData.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CAudioDataArrayInternals;

class CAudioDataArray {
public:
	// bufferCount owned buffers of totalByteCount / bufferCount bytes each
	// (the remainder is not allocated). A count or a total of 0 fails the
	// internal check and gives an array without buffers.
	CAudioDataArray(UInt32 bufferCount, UInt32 totalByteCount);
	CAudioDataArray(const CAudioDataArray&) = delete;
	~CAudioDataArray();

	// Replaces the buffers by owned copies of the other's (same capacities,
	// contents and counts); the time is not copied.
	CAudioDataArray& operator=(const CAudioDataArray& other);

	UInt32 getCount() const;
	// The buffer at the index, owned by the array; an index at or past the
	// count fails the internal check and gives null.
	CAudioData* getAudioData(UInt32 index) const;
	// The first buffer; null for an array without buffers.
	CAudioData* getMainAudioData() const;

	const CTimeInfo& getTime() const;
	void setTime(const CTimeInfo& time);

	// Each buffer's reset and convertOffsetBinary8.
	void reset();
	void convertOffsetBinary8();

private:
	CAudioDataArrayInternals* mInternals;
};
