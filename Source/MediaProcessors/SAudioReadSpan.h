// SAudioReadSpan: the part of a source that a reader unit delivers when it is
// not to deliver the whole (a portion, region or loop of a batch item). The
// first read, and the first after a reset, starts at the span's first frame;
// a positioned request counts from the span's start; every delivery is cut to
// the frames left in the span, and once they are used up the reader answers
// end of data. Deliveries are stamped with the span's time (the first frame
// of the span is 0), the time a converter downstream counts in as well, so
// that units placing their work by the array's time (fades) see the same
// time whether a converter stands between them and the reader or not.
#pragma once

#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "SMPUReadInfo.h"

class CAudioDataArray;

class SAudioReadSpan {
public:
	// Counted in frames at the reader's output rate once reading starts.
	// Without a call the reader delivers the whole source.
	void set(const CTimeInfo& start, const CTimeInfo& duration);
	bool isSet() const { return mIsSet; }

	// The request to hand the medium in place of the caller's; position
	// receives the time a positioned request points at (rate: the reader's).
	SMPUReadRequest adjust(const SMPUReadRequest& request, Float32 sampleRate, CTimeInfo& position);
	// Whether the span is used up (the read answers end of data).
	bool isUsedUp() const;
	// After a read: cuts every buffer of the array to the frames left in the
	// span, stamps the array and its buffers with the span's time of their
	// first frame (at the rate) and counts what is delivered.
	void limit(CAudioDataArray& data, Float32 sampleRate);
	// The next read starts at the span's start again.
	void reset();

	// A time's frame count at the rate (seconds converted when the time has
	// another rate).
	static UInt64 sFramesAt(const CTimeInfo& time, Float32 sampleRate);

private:
	bool mIsSet = false;
	bool mPositioned = false;
	CTimeInfo mStart{0.0f};
	CTimeInfo mDuration{0.0f};
	UInt64 mStartFrame = 0;
	UInt64 mFrameCount = 0;
	UInt64 mDeliveredFrameCount = 0;
};
