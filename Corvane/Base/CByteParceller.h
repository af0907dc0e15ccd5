// CByteParceller: hands out the bytes of a data source in pieces. Copies share
// the data source and therefore its position.
#pragma once

#include "CData.h"
#include "CDataSource.h"
#include "PlatformDefinitions.h"

class CByteParcellerInternals;

class CByteParceller {
public:
	// Takes ownership of the data source: it is deleted when the last copy of
	// the parceller goes.
	explicit CByteParceller(CDataSource* dataSource);
	CByteParceller(const CByteParceller& other);
	~CByteParceller();

	CByteParceller& operator=(const CByteParceller& other);

	UInt64 getSize() const;
	// Fills the caller's buffer; returns the data source's error value.
	[[nodiscard]] UInt64 readBytes(void* buffer, UInt64 byteCount) const;
	// byteCount bytes from the current position. On failure: the shared empty
	// data and the data source's error in outError ('Core' 'Parm' for a count
	// above the 4 GiB - 1 a CData holds, with nothing read).
	CData readData(UInt64 byteCount, UInt64& outError) const;
	// All bytes from the current position to the end, as above.
	CData readData(UInt64& outError) const;
	UInt64 getPos() const;
	// Modes of CDataSource::Position; from the end, the offset counts back.
	[[nodiscard]] UInt64 setPos(SInt32 position, SInt64 offset) const;
	void close() const;

private:
	CByteParcellerInternals* mInternals;
};
