// A data source over bytes in memory, for parsers opened from memory in tests
// and fuzz entries. Positions behave as on a file: standing at the end is
// allowed, reading past it is 'DaPr' 1 and reads nothing.
#pragma once

#include "CDataSource.h"

#include <cstring>
#include <string>

class SMemoryDataSource : public CDataSource {
public:
	explicit SMemoryDataSource(std::string bytes, UInt64 readError = 0)
	    : mBytes(std::move(bytes)), mReadError(readError) {}

	UInt64 getSize() override { return mBytes.size(); }
	UInt64 readData(void* buffer, UInt64 byteCount) override {
		mReadCount++;
		if (mReadError != 0)
			return mReadError;
		if (byteCount > mBytes.size() - mPosition)
			return kDataProviderReadBeyondEndError;
		if (byteCount > 0)
			std::memcpy(buffer, mBytes.data() + mPosition, byteCount);
		mPosition += byteCount;
		return 0;
	}
	UInt64 getPos() override { return mPosition; }
	UInt64 setPos(SInt32 position, SInt64 offset) override {
		SInt64 size = SInt64(mBytes.size());
		SInt64 newPosition = (position == kPositionFromEnd)       ? size - offset
		                     : (position == kPositionFromCurrent) ? SInt64(mPosition) + offset
		                                                          : offset;
		if (newPosition < 0)
			return kDataProviderSetPosBeforeStartError;
		if (newPosition > size)
			return kDataProviderSetPosAfterEndError;
		mPosition = UInt64(newPosition);
		return 0;
	}
	void close() override { mPosition = 0; }

	// Reads asked for so far, failed ones included.
	UInt32 mReadCount = 0;

private:
	std::string mBytes;
	UInt64 mReadError;
	UInt64 mPosition = 0;
};
