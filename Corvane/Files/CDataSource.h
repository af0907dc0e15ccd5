// A random-access source of bytes, as the byte parceller reads it. Whoever
// holds a data source owns it and deletes it through the virtual destructor.
#pragma once

#include "PlatformDefinitions.h"

constexpr OSType kDataProviderErrorDomain = sFourCharCode("DaPr");
constexpr UInt64 kDataProviderReadBeyondEndError = sMakeError(kDataProviderErrorDomain, SInt32(1));
constexpr UInt64 kDataProviderSetPosBeforeStartError = sMakeError(kDataProviderErrorDomain, SInt32(2));
constexpr UInt64 kDataProviderSetPosAfterEndError = sMakeError(kDataProviderErrorDomain, SInt32(3));

class CDataSource {
public:
	// Positions: from the start, from the current position, from the end (any
	// other value counts as from the start).
	enum Position : SInt32 { kPositionFromBeginning = 0, kPositionFromCurrent = 1, kPositionFromEnd = 2 };

	CDataSource() = default;
	CDataSource(const CDataSource&) = delete;
	CDataSource& operator=(const CDataSource&) = delete;
	virtual ~CDataSource() = default;

	virtual UInt64 getSize() = 0;
	[[nodiscard]] virtual UInt64 readData(void* buffer, UInt64 byteCount) = 0;
	virtual UInt64 getPos() = 0;
	// From the end, the offset counts back from the end.
	[[nodiscard]] virtual UInt64 setPos(SInt32 position, SInt64 offset) = 0;
	// Releases what the source holds open; the next use opens again.
	virtual void close() = 0;

	// Registers the 'DaPr' error texts; called at start-up.
	static void registerErrorDescriptions();
};
