// CBits: a growable array of bits. Setting a bit beyond the storage grows it
// (the added bytes are cleared); copies share the storage and see each
// other's changes.
#pragma once

#include "PlatformDefinitions.h"

class CBitsInternals;

class CBits {
public:
	explicit CBits(UInt32 count = 0);
	CBits(const CBits& other);
	~CBits();

	CBits& operator=(const CBits& other);

	// The count given at construction.
	UInt32 getCount() const;
	// The index must be below the capacity.
	bool get(UInt32 index) const;
	CBits& set(UInt32 index, bool value = true);
	CBits& clear(UInt32 index) { return set(index, false); }

	// Diagnostics and tests: the capacity in bits and the storage in bytes.
	UInt32 getCapacity() const;
	UInt32 getByteCount() const;

private:
	CBitsInternals* mInternals;
};
