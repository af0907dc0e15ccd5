/*
 * Keeps bits packed eight to a byte in one reference-counted record that every copy of a CBits
 * shares. set writes straight into that record and grows the byte vector when the index lies past
 * it. get reads the record back and treats any bit past the storage as clear.
 */
#include "CBits.h"

#include "TReferenceCountable.h"

#include <vector>

class CBitsInternals : public TCopyOnWriteReferenceCountable<CBitsInternals> {
public:
	// The storage rounds the count up to whole bytes: a count of 10 takes 2 bytes, which is a
	// capacity of 16 bits.
	explicit CBitsInternals(UInt32 count)
	    : mBytes((std::size_t(count) + 7) / 8, 0), mCapacity(UInt32(mBytes.size() * 8)), mCount(count) {}

	std::vector<UInt8> mBytes;
	UInt32 mCapacity;
	UInt32 mCount;
};

CBits::CBits(UInt32 count) : mInternals(new CBitsInternals(count)) {}

CBits::CBits(const CBits& other) : mInternals(other.mInternals->addReference()) {}

CBits::~CBits() {
	mInternals->removeReference();
}

CBits& CBits::operator=(const CBits& other) {
	if (other.mInternals != mInternals) {
		CBitsInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

UInt32 CBits::getCount() const {
	return mInternals->mCount;
}

bool CBits::get(UInt32 index) const {
	// Beyond the storage no bit was ever set.
	if (index >= mInternals->mCapacity)
		return false;
	// Bit index picks byte index / 8 and, within it, bit index & 7, counting from the least
	// significant bit.
	return (mInternals->mBytes[index / 8] & (1u << (index & 7))) != 0;
}

CBits& CBits::set(UInt32 index, bool value) {
	// Grows to just enough bytes for the index: index 20 gives (20 + 8) / 8 = 3 bytes, a capacity
	// of 24.
	if (index >= mInternals->mCapacity) {
		// The added bytes start cleared (resize zero-fills them).
		mInternals->mBytes.resize((std::size_t(index) + 8) / 8, 0);
		mInternals->mCapacity = UInt32(mInternals->mBytes.size() * 8);
	}
	UInt8 mask = UInt8(1u << (index & 7));
	if (value)
		mInternals->mBytes[index / 8] |= mask;
	else
		mInternals->mBytes[index / 8] &= UInt8(~mask);
	return *this;
}

UInt32 CBits::getCapacity() const {
	return mInternals->mCapacity;
}

UInt32 CBits::getByteCount() const {
	return UInt32(mInternals->mBytes.size());
}
