// Bytes in memory behind the ID3 region callbacks, for the entries that feed
// tags to the ID3 readers. A read past the end or a position outside the
// bytes fails, as a short file does.
#pragma once

#include "ID3v2Tag.h"

#include <cstdint>
#include <cstring>

struct SID3ByteRegion {
	const std::uint8_t* mBytes;
	UInt64 mSize;
	UInt64 mPosition = 0;

	static UInt64 getSize(void* userData) { return static_cast<SID3ByteRegion*>(userData)->mSize; }
	static UInt64 setPos(void* userData, UInt32 mode, SInt64 offset) {
		SID3ByteRegion* region = static_cast<SID3ByteRegion*>(userData);
		SInt64 size = SInt64(region->mSize);
		SInt64 position = (mode == kID3RegionPositionFromStart)     ? offset
		                  : (mode == kID3RegionPositionFromCurrent) ? SInt64(region->mPosition) + offset
		                                                            : size - offset;
		if ((position < 0) || (position > size))
			return 1;
		region->mPosition = UInt64(position);
		return 0;
	}
	static UInt64 read(void* userData, void* buffer, UInt64 count) {
		SID3ByteRegion* region = static_cast<SID3ByteRegion*>(userData);
		if (count > region->mSize - region->mPosition)
			return 1;
		if (count > 0)
			std::memcpy(buffer, region->mBytes + region->mPosition, count);
		region->mPosition += count;
		return 0;
	}
};
