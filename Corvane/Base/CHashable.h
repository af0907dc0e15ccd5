// Values that can be hashed: equality plus identifying bytes for a hasher.
#pragma once

#include "CEquatable.h"
#include "CHasher.h"

class CHashable : public CEquatable {
public:
	virtual void addToHash(CHasher& hasher) const = 0;

	UInt32 getHash() const {
		CHasher hasher;
		addToHash(hasher);
		return hasher.getValue();
	}
};
