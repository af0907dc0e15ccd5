#include "CHasher.h"

struct CHasher::SInternals {
	UInt32 mValue = 37;
};

CHasher::CHasher() : mInternals(new SInternals) {}

CHasher::~CHasher() {
	delete mInternals;
}

void CHasher::add(const char* text) {
	if (text == nullptr)
		return;
	for (; *text != 0; text++) {
		// Bytes above 0x7F count as negative numbers; the arithmetic wraps in 32 bits.
		UInt32 c = UInt32(SInt32(SInt8(*text)));
		mInternals->mValue = (mInternals->mValue * 54059u) ^ (c * 76963u);
	}
}

UInt32 CHasher::getValue() const {
	return mInternals->mValue;
}
