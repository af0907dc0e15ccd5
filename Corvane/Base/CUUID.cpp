/*
 * Makes, compares and prints 16-byte UUIDs. Each constructor except the copy builds a record whose
 * bytes are never changed, from random, given, data or text bytes. Copies only add references to
 * that record, so getString, getData and getBytes all read the same bytes. Equality and hashing
 * both derive from those bytes alone.
 */
#include "CUUID.h"

#include "CData.h"
#include "CErrors.h"
#include "CString.h"
#include "TReferenceCountable.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/random.h>

namespace {

// A version 4 (random) UUID, as the platform's UUID maker gives.
CUUID::SBytes sRandomBytes() {
	CUUID::SBytes bytes;
	UInt8* next = bytes.mBytes;
	std::size_t remaining = sizeof(bytes.mBytes);
	// getrandom may fill fewer bytes than asked or be interrupted; the loop moves past what was
	// filled and tries again after EINTR or a zero count.
	while (remaining > 0) {
		ssize_t count = getrandom(next, remaining, 0);
		if (count > 0) {
			next += count;
			remaining -= std::size_t(count);
		} else if (count < 0 && errno != EINTR) {
			// No random source at all: nothing sensible can be named.
			CReportError(sMakePOSIXError(errno), CString("getting random bytes"));
			std::abort();
		}
	}
	// Sets the high nibble of byte 6 to 4 (the version) and the top two bits of byte 8 to binary
	// 10 (the variant), leaving the other 122 bits random.
	bytes.mBytes[6] = UInt8((bytes.mBytes[6] & 0x0F) | 0x40);
	bytes.mBytes[8] = UInt8((bytes.mBytes[8] & 0x3F) | 0x80);
	return bytes;
}

} // namespace

class CUUIDInternals : public TReferenceCountable<CUUIDInternals> {
public:
	explicit CUUIDInternals(const CUUID::SBytes& bytes) : mBytes(bytes) {}
	// The data must hold exactly the 16 bytes; else a random UUID.
	explicit CUUIDInternals(const CData& data) {
		if (AssertFailIf(data.getLength() != 16)) {
			mBytes = sRandomBytes();
			return;
		}
		data.copyBytes(mBytes.mBytes, 0, 16);
	}

	// Never changed after construction.
	CUUID::SBytes mBytes;
};

namespace {

CUUIDInternals* sInternalsFromText(const CString& text) {
	const std::u16string& units = text.getUnits();
	if (units.size() != 36)
		return new CUUIDInternals(sRandomBytes());

	// Each pair read as strtoul does: up to the first non-digit, cut to 8 bits.
	static const UInt32 kOffsets[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
	CUUID::SBytes bytes;
	// kOffsets skips the dash positions 8, 13, 18 and 23, which are never checked. For example,
	// units "a1" at offset 0 give byte 0xA1, while "g1" stops strtoul at once and gives 0.
	for (UInt32 i = 0; i < 16; i++) {
		char pair[3] = {0, 0, 0};
		for (UInt32 j = 0; j < 2; j++) {
			char16_t unit = units[kOffsets[i] + j];
			// A non-ASCII unit becomes '?', which strtoul stops at like any other non-digit.
			pair[j] = (unit < 0x80) ? char(unit) : '?';
		}
		bytes.mBytes[i] = UInt8(std::strtoul(pair, nullptr, 16));
	}
	return new CUUIDInternals(bytes);
}

} // namespace

const CUUID CUUID::mNull{CUUID::SBytes{}};

CUUID::CUUID() : mInternals(new CUUIDInternals(sRandomBytes())) {}

CUUID::CUUID(const SBytes& bytes) : mInternals(new CUUIDInternals(bytes)) {}

CUUID::CUUID(const CData& data) : mInternals(new CUUIDInternals(data)) {}

CUUID::CUUID(const CString& text) : mInternals(sInternalsFromText(text)) {}

CUUID::CUUID(const CUUID& other) : CHashable(other), mInternals(other.mInternals->addReference()) {}

CUUID::~CUUID() {
	mInternals->removeReference();
}

CUUID& CUUID::operator=(const CUUID& other) {
	if (other.mInternals != mInternals) {
		CUUIDInternals* internals = other.mInternals->addReference();
		mInternals->removeReference();
		mInternals = internals;
	}
	return *this;
}

bool CUUID::equals(const CEquatable& other) const {
	// Any other CEquatable type compares unequal; two separately made UUIDs with the same bytes
	// compare equal.
	const auto* uuid = dynamic_cast<const CUUID*>(&other);
	return (uuid != nullptr) && (uuid->mInternals->mBytes == mInternals->mBytes);
}

void CUUID::addToHash(CHasher& hasher) const {
	// Hashes the Base64 text of the bytes, so equal bytes give equal hashes, as equals requires.
	getData().getBase64String().addToHash(hasher);
}

CString CUUID::getString() const {
	const UInt8* b = mInternals->mBytes.mBytes;
	return CString::format("%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
	                       b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
}

CData CUUID::getData() const {
	return CData(mInternals->mBytes.mBytes, 16);
}

CUUID::SBytes CUUID::getBytes() const {
	return mInternals->mBytes;
}
