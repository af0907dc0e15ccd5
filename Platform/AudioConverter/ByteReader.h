// ByteReader and BitReader: bounded big-endian reads over bytes that came
// from outside (codec configurations). Reading past the end yields 0, sets
// the reader's sticky failure and leaves it at the end; callers check once
// per record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Platform {

class ByteReader {
public:
	ByteReader(const std::uint8_t* bytes, std::size_t length) : mBytes(bytes), mLength(length) {}

	std::size_t remaining() const { return mLength - mPosition; }
	std::size_t getPosition() const { return mPosition; }
	const std::uint8_t* getCurrent() const { return mBytes + mPosition; }
	bool hasFailed() const { return mFailed; }

	std::uint8_t readUInt8() { return std::uint8_t(read(1)); }
	std::uint16_t readUInt16() { return std::uint16_t(read(2)); }
	std::uint32_t readUInt32() { return std::uint32_t(read(4)); }
	void skip(std::size_t count) {
		if (count > remaining()) {
			mFailed = true;
			count = remaining();
		}
		mPosition += count;
	}
	// A reader over the next length bytes (cut to what is left, which fails
	// this reader); this reader moves past them.
	ByteReader readSubReader(std::size_t length) {
		std::size_t available = std::min(length, remaining());
		if (available < length)
			mFailed = true;
		ByteReader sub(mBytes + mPosition, available);
		mPosition += available;
		return sub;
	}
	// Whether the next bytes are these, without moving.
	bool peekEquals(const char* text, std::size_t length) const {
		return (remaining() >= length) && std::equal(text, text + length, mBytes + mPosition);
	}

private:
	std::uint64_t read(std::size_t count) {
		if (count > remaining()) {
			mFailed = true;
			mPosition = mLength;
			return 0;
		}
		std::uint64_t value = 0;
		for (std::size_t i = 0; i < count; i++)
			value = (value << 8) | mBytes[mPosition + i];
		mPosition += count;
		return value;
	}

	const std::uint8_t* mBytes;
	std::size_t mLength;
	std::size_t mPosition = 0;
	bool mFailed = false;
};

// Bits, most significant first.
class BitReader {
public:
	BitReader(const std::uint8_t* bytes, std::size_t length) : mBytes(bytes), mBitLength(length * 8) {}

	bool hasFailed() const { return mFailed; }
	// Up to 32 bits.
	std::uint32_t read(unsigned count) {
		std::uint32_t value = 0;
		for (unsigned i = 0; i < count; i++) {
			if (mBitPosition >= mBitLength) {
				mFailed = true;
				return 0;
			}
			unsigned bit = (mBytes[mBitPosition / 8] >> (7 - (mBitPosition % 8))) & 1u;
			value = (value << 1) | bit;
			mBitPosition++;
		}
		return value;
	}

private:
	const std::uint8_t* mBytes;
	std::size_t mBitLength;
	std::size_t mBitPosition = 0;
	bool mFailed = false;
};

} // namespace Platform
