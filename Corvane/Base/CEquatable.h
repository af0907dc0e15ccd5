// Root of the value types that compare by value.
#pragma once

class CEquatable {
public:
	virtual ~CEquatable() = default;
	// True when the other value is equal; each class compares with its own kind.
	virtual bool equals(const CEquatable& other) const = 0;
};
