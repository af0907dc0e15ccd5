/*
 * Implements the audio buffer behind a private record that holds the storage pointer, whether it
 * owns that storage, the capacity, and the used byte, packet and frame counts. New storage comes
 * only from allocate, which first frees or drops the previous storage, so a view becomes owned
 * bytes only through it. The sample routines read or write little-endian containers of 1 to 4
 * bytes, and sWithByteCount picks a loop built for each width. The append routines check for room
 * first and only then grow the used byte, packet and frame counts by the amount appended.
 */
#include "CAudioData.h"

#include "CErrors.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

// Holds the state of one CAudioData; copying is deleted because two copies would free the same
// owned storage twice.
class CAudioDataInternals {
public:
	CAudioDataInternals() = default;
	CAudioDataInternals(const CAudioDataInternals&) = delete;
	CAudioDataInternals& operator=(const CAudioDataInternals&) = delete;
	~CAudioDataInternals() { releaseStorage(); }

	// Frees the bytes only when they were allocated here, then forgets the pointer and drops the
	// CData reference, so a view's caller memory is never freed; the capacity and counts are left
	// as they were.
	void releaseStorage() {
		if (mOwnsData)
			delete[] mData;
		mData = nullptr;
		mOwnsData = false;
		mHeldData = CData();
	}
	// Dropping the old storage first is what turns a view into owned bytes; the new bytes are not
	// cleared and the used byte, packet and frame counts are left untouched.
	void allocate(UInt32 byteCount) {
		releaseStorage();
		mData = new UInt8[byteCount];
		mOwnsData = true;
		mBufferByteCount = byteCount;
	}

	CTimeInfo mTime{0.0f};
	// Set when mData was allocated here and is freed here.
	bool mOwnsData = false;
	UInt8* mData = nullptr;
	UInt32 mBufferByteCount = 0;
	UInt32 mUsedByteCount = 0;
	UInt32 mPacketCount = 0;
	UInt32 mFrameCount = 0;
	// A buffer made over a CData keeps the bytes referenced here, so that
	// they live as long as the buffer.
	CData mHeldData;
};

namespace {

constexpr UInt32 kBytesPerSample32 = 4;
// Flips bit 7 of all eight bytes of a word in one XOR, so convertOffsetBinary8 handles eight
// samples per step.
constexpr UInt64 kTopBitOfEveryByte = 0x8080808080808080ULL;

// Whether byteCount more bytes fit after the used ones; a failed internal
// check otherwise (callers size the buffer before appending).
bool sHasRoomFor(const CAudioDataInternals& internals, UInt64 byteCount) {
	// The sum is taken in 64 bits so it cannot wrap and pass the check: used 4294967000 plus 1000
	// gives 4294968000, which is above any 32-bit capacity.
	return !AssertFailIf(UInt64(internals.mUsedByteCount) + byteCount > UInt64(internals.mBufferByteCount));
}

// Samples of 1 to 4 little-endian bytes. The byte count is a template
// argument so that each width gets a loop of its own.

// A little-endian container, sign-extended from its top bit.
template <UInt32 ByteCount>
SInt32 sReadSignedLittleEndian(const UInt8* bytes) {
	UInt32 value = 0;
	for (UInt32 i = 0; i < ByteCount; i++)
		value |= UInt32(bytes[i]) << (8 * i);
	// With ByteCount 3 the bytes 0x00 0x00 0x80 give 0x800000; shifting left by 8 moves bit 23 to
	// bit 31, and the arithmetic shift back gives -8388608.
	constexpr UInt32 kShift = 32 - (8 * ByteCount);
	return SInt32(value << kShift) >> kShift;
}

template <UInt32 ByteCount>
void sWriteLittleEndian(UInt8* bytes, UInt32 value) {
	// Stores the low ByteCount bytes of value, lowest first; the higher bits are dropped.
	for (UInt32 i = 0; i < ByteCount; i++)
		bytes[i] = UInt8(value >> (8 * i));
}

// Calls proc with std::integral_constant<UInt32, N> for a byte count N of 1 to
// 4; does nothing for any other.
template <class Proc>
void sWithByteCount(UInt32 byteCount, Proc&& proc) {
	switch (byteCount) {
		case 1: proc(std::integral_constant<UInt32, 1>()); break;
		case 2: proc(std::integral_constant<UInt32, 2>()); break;
		case 3: proc(std::integral_constant<UInt32, 3>()); break;
		case 4: proc(std::integral_constant<UInt32, 4>()); break;
		default: break;
	}
}

} // namespace

CAudioData::CAudioData(UInt32 byteCount) : mInternals(new CAudioDataInternals) {
	mInternals->allocate(byteCount);
}

CAudioData::CAudioData(void* bytes, UInt32 bufferByteCount, UInt32 usedByteCount, UInt32 packetCount, UInt32 frameCount)
    : mInternals(new CAudioDataInternals) {
	// mOwnsData stays false, so releaseStorage never frees these bytes.
	mInternals->mData = static_cast<UInt8*>(bytes);
	mInternals->mBufferByteCount = bufferByteCount;
	mInternals->mUsedByteCount = AssertFailIf(usedByteCount > bufferByteCount) ? bufferByteCount : usedByteCount;
	mInternals->mPacketCount = packetCount;
	mInternals->mFrameCount = frameCount;
}

CAudioData::CAudioData(const CData& data, UInt32 packetCount, UInt32 frameCount) : mInternals(new CAudioDataInternals) {
	// mOwnsData stays false, so releaseStorage only drops this reference and never deletes the
	// bytes.
	mInternals->mHeldData = data;
	// Writing through the buffer must not change the caller's bytes: the
	// held copy gets bytes of its own here when it shares them.
	mInternals->mData = mInternals->mHeldData.getMutableBytes();
	mInternals->mBufferByteCount = data.getLength();
	mInternals->mUsedByteCount = data.getLength();
	mInternals->mPacketCount = packetCount;
	mInternals->mFrameCount = frameCount;
}

CAudioData::~CAudioData() {
	delete mInternals;
}

CAudioData& CAudioData::operator=(const CAudioData& other) {
	if (this == &other)
		return *this;
	UInt32 capacity = other.mInternals->mBufferByteCount;
	// Owned storage that is already large enough is kept, along with its larger capacity. For
	// example, with an own capacity of 4096 and another of 1024, nothing is allocated and only the
	// first 1024 bytes are overwritten.
	if (!mInternals->mOwnsData || (mInternals->mBufferByteCount < capacity))
		mInternals->allocate(capacity);
	// A buffer of zero capacity may have null storage, and memcpy must not be given null.
	if (capacity > 0)
		std::memcpy(mInternals->mData, other.mInternals->mData, capacity);
	mInternals->mUsedByteCount = other.mInternals->mUsedByteCount;
	mInternals->mPacketCount = other.mInternals->mPacketCount;
	mInternals->mFrameCount = other.mInternals->mFrameCount;
	return *this;
}

UInt8* CAudioData::getData() {
	return mInternals->mData;
}

const UInt8* CAudioData::getData() const {
	return mInternals->mData;
}

UInt32 CAudioData::getBufferByteCount() const {
	return mInternals->mBufferByteCount;
}

UInt32 CAudioData::getUsedByteCount() const {
	return mInternals->mUsedByteCount;
}

UInt32 CAudioData::getPacketCount() const {
	return mInternals->mPacketCount;
}

UInt32 CAudioData::getFrameCount() const {
	return mInternals->mFrameCount;
}

bool CAudioData::ownsData() const {
	return mInternals->mOwnsData;
}

const CTimeInfo& CAudioData::getTime() const {
	return mInternals->mTime;
}

void CAudioData::setTime(const CTimeInfo& time) {
	mInternals->mTime = time;
}

void CAudioData::setBufferByteCount(UInt32 byteCount, bool exact) {
	UInt32 capacity = mInternals->mBufferByteCount;
	// With a capacity of 1024, a request of 512 without exact keeps the buffer, 512 with exact
	// reallocates to 512, and 2048 reallocates either way.
	if ((capacity >= byteCount) && (!exact || (capacity == byteCount)))
		return;
	mInternals->allocate(byteCount);
	// The counts described the old contents.
	reset();
}

void CAudioData::setUsedByteCount(UInt32 usedByteCount) {
	if (AssertFailIf(usedByteCount > mInternals->mBufferByteCount))
		return;
	mInternals->mUsedByteCount = usedByteCount;
}

void CAudioData::setPacketCount(UInt32 packetCount) {
	mInternals->mPacketCount = packetCount;
}

void CAudioData::setFrameCount(UInt32 frameCount) {
	mInternals->mFrameCount = frameCount;
}

void CAudioData::reset() {
	mInternals->mUsedByteCount = 0;
	mInternals->mPacketCount = 0;
	mInternals->mFrameCount = 0;
}

void CAudioData::convertOffsetBinary8() {
	UInt8* bytes = mInternals->mData;
	UInt32 count = mInternals->mUsedByteCount;
	UInt32 index = 0;
	// Whole 64-bit words first; memcpy keeps unaligned storage legal.
	for (; index + sizeof(UInt64) <= count; index += sizeof(UInt64)) {
		UInt64 word;
		std::memcpy(&word, bytes + index, sizeof(word));
		word ^= kTopBitOfEveryByte;
		std::memcpy(bytes + index, &word, sizeof(word));
	}
	// Handles the 0 to 7 bytes left after the last whole word, one at a time.
	for (; index < count; index++)
		bytes[index] ^= 0x80;
}

void CAudioData::getDeinterleavedSamples32(void* const* channelBuffers, UInt32 channelCount) const {
	if (channelCount == 0)
		return;
	const UInt8* source = mInternals->mData;
	if (channelCount == 1) {
		// Empty data may have a null pointer, which memcpy must not be given.
		if (mInternals->mUsedByteCount > 0)
			std::memcpy(channelBuffers[0], source, mInternals->mUsedByteCount);
		return;
	}
	// Computed in 64 bits so that a large channel count cannot wrap.
	UInt64 bytesPerFrame = UInt64(channelCount) * kBytesPerSample32;
	// With 2 channels, 100 used bytes and a frame count of 20, this gives min(20, 100 / 8 = 12) =
	// 12 frames, and the last 4 bytes are not read.
	UInt64 frameCount = std::min<UInt64>(mInternals->mFrameCount, mInternals->mUsedByteCount / bytesPerFrame);
	// Sample c of frame f comes from byte f * bytesPerFrame + 4c and goes to byte 4f of channel
	// buffer c.
	for (UInt64 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++)
			std::memcpy(static_cast<UInt8*>(channelBuffers[channel]) + frame * kBytesPerSample32,
			            source + frame * bytesPerFrame + UInt64(channel) * kBytesPerSample32, kBytesPerSample32);
}

void CAudioData::appendInterleavedSamples32(const void* const* channelBuffers, UInt32 channelCount, UInt32 frameCount) {
	UInt64 bytesPerFrame = UInt64(channelCount) * kBytesPerSample32;
	// The 64-bit product cannot wrap before sHasRoomFor sees it; 2 channels and 10 frames give 80
	// bytes.
	UInt64 byteCount = bytesPerFrame * frameCount;
	if (!sHasRoomFor(*mInternals, byteCount))
		return;
	// Writing starts after the valid bytes, so existing samples are never overwritten.
	UInt8* destination = mInternals->mData + mInternals->mUsedByteCount;
	if (channelCount == 1) {
		if (byteCount > 0)
			std::memcpy(destination, channelBuffers[0], byteCount);
	} else {
		for (UInt64 frame = 0; frame < frameCount; frame++)
			for (UInt32 channel = 0; channel < channelCount; channel++)
				std::memcpy(destination + frame * bytesPerFrame + UInt64(channel) * kBytesPerSample32,
				            static_cast<const UInt8*>(channelBuffers[channel]) + frame * kBytesPerSample32,
				            kBytesPerSample32);
	}
	// The cast keeps the full value, since sHasRoomFor has shown that the new total fits the
	// 32-bit capacity.
	mInternals->mUsedByteCount += UInt32(byteCount);
	mInternals->mPacketCount += frameCount;
	mInternals->mFrameCount += frameCount;
}

void CAudioData::unpackSamplesToInt32(SInt32* destination, UInt32 bitsPerSample) const {
	const UInt8* source = mInternals->mData;
	UInt32 usedByteCount = mInternals->mUsedByteCount;
	// For depths of 0 or above 32, getBytesPerSample gives 0 or more than 4, so sWithByteCount
	// runs nothing and destination is not written.
	sWithByteCount(getBytesPerSample(bitsPerSample), [&](auto byteCount) {
		constexpr UInt32 kByteCount = decltype(byteCount)::value;
		// For 12 bits in 2-byte containers there are 4 unused bits. The sign-extended 16-bit value
		// is shifted right by 4, which keeps its sign and drops the low 4 bits.
		UInt32 unusedBits = (8 * kByteCount) - bitsPerSample;
		// A partial container left over at the end of the used bytes is not read.
		UInt32 valueCount = usedByteCount / kByteCount;
		for (UInt32 i = 0; i < valueCount; i++)
			destination[i] = sReadSignedLittleEndian<kByteCount>(source + (UInt64(i) * kByteCount)) >> unusedBits;
	});
}

void CAudioData::appendPackedSamples(const SInt32* const* channelBuffers, UInt32 channelCount, UInt32 frameCount,
                                     UInt32 bitsPerSample) {
	UInt32 bytesPerSample = getBytesPerSample(bitsPerSample);
	// The depth is checked before the counts change, because for these depths sWithByteCount would
	// write nothing while the counts below still grew.
	if ((bytesPerSample == 0) || (bytesPerSample > 4))
		return;
	UInt64 bytesPerFrame = UInt64(channelCount) * bytesPerSample;
	UInt64 byteCount = bytesPerFrame * frameCount;
	if (!sHasRoomFor(*mInternals, byteCount))
		return;
	UInt8* destination = mInternals->mData + mInternals->mUsedByteCount;
	// For 20 bits in 3 bytes there are 4 unused bits, so each value is shifted up by 4 to the top
	// of its container.
	UInt32 unusedBits = (8 * bytesPerSample) - bitsPerSample;
	sWithByteCount(bytesPerSample, [&](auto sampleByteCount) {
		constexpr UInt32 kByteCount = decltype(sampleByteCount)::value;
		// Channels are written one at a time. bytes starts at the channel's slot in the first
		// frame and advances a whole frame per step, so channel c of frame f lands at f *
		// bytesPerFrame + c * kByteCount.
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			const SInt32* samples = channelBuffers[channel];
			UInt8* bytes = destination + (UInt64(channel) * kByteCount);
			for (UInt64 frame = 0; frame < frameCount; frame++, bytes += bytesPerFrame)
				sWriteLittleEndian<kByteCount>(bytes, UInt32(samples[frame]) << unusedBits);
		}
	});
	// The cast keeps the full value, since sHasRoomFor has shown that the total fits the capacity.
	mInternals->mUsedByteCount += UInt32(byteCount);
	mInternals->mPacketCount += frameCount;
	mInternals->mFrameCount += frameCount;
}
