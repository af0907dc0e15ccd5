// CAudioData: the buffer in which audio travels between media files, codecs
// and processing units. It holds a block of bytes with a capacity, the count
// of valid bytes from the start, and how many codec packets and sample frames
// those bytes hold, stamped with the time of the first frame.
//
// The bytes are either the buffer's own (allocated by it, freed with it) or
// caller memory that it only views and never frees. Only a reallocation
// (setBufferByteCount, assignment) turns a view into owned storage.
//
// Sample containers: a sample of b bits takes ceil(b / 8) bytes, so depths
// that are not a multiple of 8 (12, 20 bits) sit in the next larger
// container.
#pragma once

#include "CData.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CAudioDataInternals;

class CAudioData {
public:
	// Owned storage of byteCount bytes (not cleared); no bytes used, no
	// packets, no frames.
	explicit CAudioData(UInt32 byteCount);
	// A view of caller memory, which must outlive the buffer and is never
	// freed by it. A used byte count above the buffer byte count fails the
	// internal check and is cut to the buffer byte count.
	CAudioData(void* bytes, UInt32 bufferByteCount, UInt32 usedByteCount, UInt32 packetCount, UInt32 frameCount);
	// A view of the bytes of data: buffer and used byte counts are its
	// length. The buffer keeps its own reference to the bytes (so they live
	// as long as it does) and writes through it never reach the caller's
	// CData.
	CAudioData(const CData& data, UInt32 packetCount, UInt32 frameCount);
	CAudioData(const CAudioData&) = delete;
	~CAudioData();

	// Copies the other buffer's whole capacity of bytes and its used byte,
	// packet and frame counts; the time is not copied. Caller memory is never
	// written: a view, or owned storage smaller than the other's capacity,
	// is first replaced by owned storage of the other's capacity.
	CAudioData& operator=(const CAudioData& other);

	UInt8* getData();
	const UInt8* getData() const;
	UInt32 getBufferByteCount() const;
	UInt32 getUsedByteCount() const;
	UInt32 getPacketCount() const;
	UInt32 getFrameCount() const;
	bool ownsData() const;

	// The time of the first frame; 0 seconds until set.
	const CTimeInfo& getTime() const;
	void setTime(const CTimeInfo& time);

	// Reallocates when the capacity is below byteCount, or, with exact, when
	// it differs; the storage is then owned and the contents are gone (the
	// used byte, packet and frame counts go back to 0). Otherwise nothing
	// changes.
	void setBufferByteCount(UInt32 byteCount, bool exact);
	// A count above the capacity fails the internal check and is not stored.
	void setUsedByteCount(UInt32 usedByteCount);
	void setPacketCount(UInt32 packetCount);
	void setFrameCount(UInt32 frameCount);
	// No bytes used, no packets, no frames; the storage stays.
	void reset();

	// Flips the top bit of every used byte: 8-bit two's complement to offset
	// binary and back.
	void convertOffsetBinary8();

	// Copies the held frames of 32-bit samples into one buffer per channel
	// (each with room for getFrameCount values). One channel copies the used
	// bytes as they are; no channels does nothing. Frames beyond what the
	// used bytes hold are not read.
	void getDeinterleavedSamples32(void* const* channelBuffers, UInt32 channelCount) const;
	// Appends frameCount frames of 32-bit samples from one buffer per channel
	// after the used bytes, interleaved, and adds frameCount to the packet
	// and the frame count. Appending past the capacity fails the internal
	// check and appends nothing: callers size the buffer first.
	void appendInterleavedSamples32(const void* const* channelBuffers, UInt32 channelCount, UInt32 frameCount);
	// Converts the used bytes, read as packed little-endian samples of
	// bitsPerSample bits in ceil(bits / 8)-byte containers, into sign-extended
	// 32-bit sample values (the destination has room for used bytes /
	// container size values): a depth between whole bytes is taken from the
	// top of its container. Depths of 0 or above 32 bits do nothing.
	void unpackSamplesToInt32(SInt32* destination, UInt32 bitsPerSample) const;
	// Appends frameCount frames of samples of bitsPerSample bits from one
	// 32-bit integer buffer per channel, little-endian and interleaved, each
	// in its container (a depth between whole bytes at the top of it, the
	// bits below 0; bits of a value beyond the container are dropped); adds
	// frameCount to the packet and the frame count. Depths of 0 or above 32
	// bits do nothing; appending past the capacity fails the internal check
	// and appends nothing.
	void appendPackedSamples(const SInt32* const* channelBuffers, UInt32 channelCount, UInt32 frameCount,
	                         UInt32 bitsPerSample);

	// The bytes of one sample container of the bit depth: ceil(bits / 8).
	// Samples of integer PCM travel in such containers; a depth that is not
	// a whole number of bytes (12, 20 bits) sits at the top of its container
	// with the bits below 0, as WAVE and AIFF store it, so that its full
	// scale is the container's.
	static constexpr UInt32 getBytesPerSample(UInt32 bitsPerSample) {
		return (bitsPerSample / 8) + (((bitsPerSample % 8) != 0) ? 1 : 0);
	}

private:
	CAudioDataInternals* mInternals;
};
