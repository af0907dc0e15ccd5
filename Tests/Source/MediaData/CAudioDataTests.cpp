// Audio buffers: capacity, frame and packet accounting, owned and borrowed
// storage, the sample conversions, buffer arrays and packet records.
#include "CAudioData.h"
#include "CAudioDataArray.h"
#include "SAudioPacketsInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioDataTests {

namespace {

std::vector<UInt8> sBytes(const CAudioData& audioData, UInt32 count) {
	return std::vector<UInt8>(audioData.getData(), audioData.getData() + count);
}

// The pattern 0, 1, 2, ... in the first count bytes.
void sFillPattern(CAudioData& audioData, UInt32 count) {
	// Byte i gets UInt8(i), which would wrap after 255; the tests fill at most 100 bytes, so each
	// byte names its own index, and a later check such as byte 99 holding 99 shows the storage was
	// kept.
	for (UInt32 i = 0; i < count; i++)
		audioData.getData()[i] = UInt8(i);
}

} // namespace

// A new owned buffer has the capacity asked for, a non-null pointer, zero used bytes, packets and
// frames, and a time of zero seconds.
TEST(CAudioData, OwnedBufferStartsEmpty) {
	CAudioData audioData(1024);
	EXPECT_TRUE(audioData.ownsData());
	EXPECT_NE(audioData.getData(), nullptr);
	EXPECT_EQ(audioData.getBufferByteCount(), 1024u);
	EXPECT_EQ(audioData.getUsedByteCount(), 0u);
	EXPECT_EQ(audioData.getPacketCount(), 0u);
	EXPECT_EQ(audioData.getFrameCount(), 0u);
	EXPECT_EQ(audioData.getTime().getSecondCount(), 0.0f);

	// 4410 samples at 44100 per second read back as 0.1 seconds, so the time keeps its sample rate
	// and converts on request.
	audioData.setTime(CTimeInfo(CTimeInfo::kFormatSamples, 4410, 44100.0f));
	EXPECT_EQ(audioData.getTime().getSecondCount(), 0.1f);
}

TEST(CAudioData, CountsAreStoredAndResetKeepsTheStorage) {
	CAudioData audioData(64);
	UInt8* storage = audioData.getData();
	// The three counts are set on their own; nothing here ties frames or packets to the used
	// bytes.
	audioData.setUsedByteCount(64);
	audioData.setPacketCount(3);
	audioData.setFrameCount(16);
	EXPECT_EQ(audioData.getUsedByteCount(), 64u);
	EXPECT_EQ(audioData.getPacketCount(), 3u);
	EXPECT_EQ(audioData.getFrameCount(), 16u);

	audioData.reset();
	EXPECT_EQ(audioData.getUsedByteCount(), 0u);
	EXPECT_EQ(audioData.getPacketCount(), 0u);
	EXPECT_EQ(audioData.getFrameCount(), 0u);
	EXPECT_EQ(audioData.getData(), storage);
	EXPECT_EQ(audioData.getBufferByteCount(), 64u);
}

TEST(CAudioData, UsedByteCountAboveTheCapacityIsAProgrammingError) {
	CAudioData audioData(16);
	// One byte past the capacity of 16 aborts the process; exactly 16 is accepted on the next
	// line.
	EXPECT_DEATH(audioData.setUsedByteCount(17), "");
	audioData.setUsedByteCount(16);
	EXPECT_EQ(audioData.getUsedByteCount(), 16u);
}

// The inner block ends the buffer's life while the vector still holds the memory, so its
// destructor runs first and the vector is checked afterwards.
TEST(CAudioData, CallerMemoryIsViewedAndNeverFreed) {
	std::vector<UInt8> memory(32, 0x5A);
	{
		// The arguments read back as pointer, capacity 32, used 24, packets 2 and frames 6, as the
		// getters below show.
		CAudioData audioData(memory.data(), 32, 24, 2, 6);
		EXPECT_FALSE(audioData.ownsData());
		EXPECT_EQ(audioData.getData(), memory.data());
		EXPECT_EQ(audioData.getBufferByteCount(), 32u);
		EXPECT_EQ(audioData.getUsedByteCount(), 24u);
		EXPECT_EQ(audioData.getPacketCount(), 2u);
		EXPECT_EQ(audioData.getFrameCount(), 6u);
	}
	// Freeing vector storage here would be caught by the address sanitizer;
	// the bytes are also as they were.
	EXPECT_EQ(memory, std::vector<UInt8>(32, 0x5A));
}

TEST(CAudioData, ViewOfDataNeverWritesIntoTheCallersData) {
	const UInt8 bytes[] = {1, 2, 3, 4, 5, 6};
	CData data(bytes, sizeof(bytes));
	// Given CData plus packets 1 and frames 3; both capacity and used bytes take the data's length
	// of 6.
	CAudioData audioData(data, 1, 3);
	EXPECT_FALSE(audioData.ownsData());
	EXPECT_EQ(audioData.getBufferByteCount(), 6u);
	EXPECT_EQ(audioData.getUsedByteCount(), 6u);
	EXPECT_EQ(audioData.getPacketCount(), 1u);
	EXPECT_EQ(audioData.getFrameCount(), 3u);
	EXPECT_EQ(sBytes(audioData, 6), std::vector<UInt8>(bytes, bytes + 6));

	// The byte seen through the buffer becomes 1 ^ 0x80 = 0x81 while the CData still reads 1.
	audioData.convertOffsetBinary8();
	EXPECT_EQ(audioData.getData()[0], 0x81);
	EXPECT_EQ(data.getBytes()[0], 1);
}

// Without mExact a request at or below the capacity of 100 keeps it; with mExact only an equal
// request keeps it, so 50 exact shrinks to 50; any larger request reallocates.
TEST(CAudioData, SetBufferByteCountReallocatesOnlyWhenNeeded) {
	struct SCase {
		const char* mName;
		UInt32 mRequest;
		bool mExact;
		bool mReallocates;
		UInt32 mCapacity;
	};
	const SCase kCases[] = {
	    {"smaller keeps", 50, false, false, 100},      {"equal keeps", 100, false, false, 100},
	    {"equal exact keeps", 100, true, false, 100},  {"smaller exact reallocates", 50, true, true, 50},
	    {"larger reallocates", 200, false, true, 200}, {"larger exact reallocates", 200, true, true, 200},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioData audioData(100);
		// Contents and counts are set first so the kept cases can show byte 99 and the counts
		// survive, while the reallocating cases expect every count back at zero.
		sFillPattern(audioData, 100);
		audioData.setUsedByteCount(40);
		audioData.setFrameCount(10);
		audioData.setPacketCount(10);
		UInt8* storage = audioData.getData();

		audioData.setBufferByteCount(testCase.mRequest, testCase.mExact);
		EXPECT_EQ(audioData.getBufferByteCount(), testCase.mCapacity);
		EXPECT_TRUE(audioData.ownsData());
		if (testCase.mReallocates) {
			// The old contents are gone, and so are the counts that
			// described them.
			EXPECT_EQ(audioData.getUsedByteCount(), 0u);
			EXPECT_EQ(audioData.getFrameCount(), 0u);
			EXPECT_EQ(audioData.getPacketCount(), 0u);
		} else {
			EXPECT_EQ(audioData.getData(), storage);
			EXPECT_EQ(audioData.getData()[99], 99);
			EXPECT_EQ(audioData.getUsedByteCount(), 40u);
			EXPECT_EQ(audioData.getFrameCount(), 10u);
		}
	}
}

// Starts with no capacity, then asks once for 4096 bytes.
TEST(CAudioData, SteadyRequestsAllocateOnce) {
	CAudioData audioData(0);
	audioData.setBufferByteCount(4096, false);
	UInt8* storage = audioData.getData();
	for (int i = 0; i < 10; i++) {
		// 4096 - 4096 % 12 = 4096 - 4 = 4092, below the capacity, so a non-exact request keeps the
		// storage; ten rounds with reset in between must never move the pointer.
		audioData.setBufferByteCount(4096 - 4096 % 12, false);
		audioData.reset();
		EXPECT_EQ(audioData.getData(), storage);
	}
}

TEST(CAudioData, ReallocatingCallerMemoryLeavesItUntouched) {
	std::vector<UInt8> memory(8, 0x11);
	CAudioData audioData(memory.data(), 8, 8, 1, 2);
	// Asking for the 8 bytes the caller's memory already has keeps the view; asking for 16 needs
	// new owned storage.
	audioData.setBufferByteCount(8, false);
	EXPECT_FALSE(audioData.ownsData());
	audioData.setBufferByteCount(16, false);
	EXPECT_TRUE(audioData.ownsData());
	EXPECT_NE(audioData.getData(), memory.data());
	// Writing all 16 bytes of the new storage proves it is separate: the caller's 8 bytes stay
	// 0x11.
	std::memset(audioData.getData(), 0xEE, 16);
	EXPECT_EQ(memory, std::vector<UInt8>(8, 0x11));
}

// The source has capacity 48, 20 used bytes, 1 packet, 5 frames and a time of 3 seconds; every
// destination must get the counts but keep a time of zero.
TEST(CAudioData, AssignmentCopiesTheCapacityAndCountsButNotTheTime) {
	CAudioData source(48);
	sFillPattern(source, 48);
	source.setUsedByteCount(20);
	source.setPacketCount(1);
	source.setFrameCount(5);
	source.setTime(CTimeInfo(3.0f));

	struct SCase {
		const char* mName;
		UInt32 mOwnCapacity; // 0: a view of caller memory of 8 bytes
		UInt32 mCapacityAfter;
	};
	const SCase kCases[] = {
	    {"view of caller memory becomes owned", 0, 48},
	    {"larger owned storage is kept", 100, 100},
	    // The whole capacity of the source used to be copied into the smaller
	    // storage, past its end.
	    {"smaller owned storage grows first", 16, 48},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<UInt8> memory(8, 0x33);
		// Each case starts either as a view of 8 caller bytes with zero counts or as owned storage
		// of the case's size.
		std::unique_ptr<CAudioData> destination((testCase.mOwnCapacity == 0) ? new CAudioData(memory.data(), 8, 0, 0, 0)
		                                                                     : new CAudioData(testCase.mOwnCapacity));
		*destination = source;
		EXPECT_TRUE(destination->ownsData());
		EXPECT_EQ(destination->getBufferByteCount(), testCase.mCapacityAfter);
		// All 48 bytes are compared, not just the 20 used, so assignment copies the source's whole
		// capacity.
		EXPECT_EQ(sBytes(*destination, 48), sBytes(source, 48));
		EXPECT_EQ(destination->getUsedByteCount(), 20u);
		EXPECT_EQ(destination->getPacketCount(), 1u);
		EXPECT_EQ(destination->getFrameCount(), 5u);
		EXPECT_EQ(destination->getTime().getSecondCount(), 0.0f);
		// In the view case the assignment must leave the caller's 8 bytes as they were.
		EXPECT_EQ(memory, std::vector<UInt8>(8, 0x33));
	}
}

TEST(CAudioData, ConvertOffsetBinary8FlipsTheTopBitOfUsedBytesOnly) {
	// Used counts cover none, one, odd values, a multiple of 8 and the whole 20-byte buffer.
	for (UInt32 used : {0u, 1u, 7u, 8u, 13u, 20u}) {
		SCOPED_TRACE(used);
		CAudioData audioData(20);
		sFillPattern(audioData, 20);
		audioData.setUsedByteCount(used);
		// Byte i below the used count becomes i ^ 0x80, so byte 5 reads 0x85; bytes at or above it
		// keep the pattern.
		audioData.convertOffsetBinary8();
		for (UInt32 i = 0; i < 20; i++)
			EXPECT_EQ(audioData.getData()[i], (i < used) ? UInt8(i ^ 0x80) : UInt8(i)) << "byte " << i;

		// A second call flips the same bits back, restoring the pattern, since XOR twice with 0x80
		// is the identity.
		audioData.convertOffsetBinary8();
		for (UInt32 i = 0; i < 20; i++)
			EXPECT_EQ(audioData.getData()[i], UInt8(i));
	}
}

TEST(CAudioData, ConvertOffsetBinary8WorksOnUnalignedCallerMemory) {
	std::vector<UInt8> memory(32);
	for (UInt32 i = 0; i < 32; i++)
		memory[i] = UInt8(i);
	// The view starts 3 bytes into the vector with capacity 29, the rest of its 32 bytes, and 21
	// used, so bytes 3 through 23 flip and bytes 0 to 2 and 24 to 31 stay.
	CAudioData audioData(memory.data() + 3, 29, 21, 21, 21);
	audioData.convertOffsetBinary8();
	for (UInt32 i = 0; i < 32; i++)
		EXPECT_EQ(memory[i], ((i >= 3) && (i < 24)) ? UInt8(i ^ 0x80) : UInt8(i)) << "byte " << i;
}

TEST(CAudioData, DeinterleavesHeldFramesIntoOneBufferPerChannel) {
	const UInt32 kChannels = 3;
	const UInt32 kFrames = 4;
	CAudioData audioData(kChannels * kFrames * 4);
	// Each sample is 100 * channel + frame, so channel 2 of frame 3 holds 203 and any misplaced
	// value shows.
	std::vector<SInt32> interleaved;
	for (UInt32 frame = 0; frame < kFrames; frame++)
		for (UInt32 channel = 0; channel < kChannels; channel++)
			interleaved.push_back(SInt32(100 * channel + frame));
	// 3 channels × 4 frames × 4 bytes = 48 bytes, the whole capacity.
	std::memcpy(audioData.getData(), interleaved.data(), interleaved.size() * 4);
	audioData.setUsedByteCount(UInt32(interleaved.size() * 4));
	audioData.setFrameCount(kFrames);

	// Output slots start at -1 so a slot the call skipped would fail the check.
	std::vector<std::vector<SInt32>> channels(kChannels, std::vector<SInt32>(kFrames, -1));
	void* buffers[kChannels] = {channels[0].data(), channels[1].data(), channels[2].data()};
	audioData.getDeinterleavedSamples32(buffers, kChannels);
	for (UInt32 channel = 0; channel < kChannels; channel++)
		for (UInt32 frame = 0; frame < kFrames; frame++)
			EXPECT_EQ(channels[channel][frame], SInt32(100 * channel + frame));

	// One channel copies the used bytes as they are.
	std::vector<SInt32> mono(interleaved.size(), -1);
	void* monoBuffer[1] = {mono.data()};
	// With one channel the 12-value buffer receives all 48 used bytes unchanged.
	audioData.getDeinterleavedSamples32(monoBuffer, 1);
	EXPECT_EQ(mono, interleaved);

	// No channels: nothing is touched.
	audioData.getDeinterleavedSamples32(nullptr, 0);
}

TEST(CAudioData, DeinterleavingReadsNoFrameBeyondTheUsedBytes) {
	CAudioData audioData(16);
	std::memset(audioData.getData(), 0, 16);
	audioData.setUsedByteCount(16);
	// A frame count larger than the bytes hold (2 stereo frames).
	audioData.setFrameCount(100);
	std::vector<SInt32> left(100, 7);
	std::vector<SInt32> right(100, 7);
	void* buffers[2] = {left.data(), right.data()};
	// Only left[0] and left[1] may change; left[2] keeping 7 shows reading stopped at the used
	// bytes.
	audioData.getDeinterleavedSamples32(buffers, 2);
	EXPECT_EQ(left[0], 0);
	EXPECT_EQ(left[1], 0);
	EXPECT_EQ(left[2], 7);
}

TEST(CAudioData, AppendInterleavedSamples32AccountsFramesAndPackets) {
	CAudioData audioData(64);
	const Float32 left[] = {0.1f, 0.2f, 0.3f};
	const Float32 right[] = {-0.1f, -0.2f, -0.3f};
	const void* sources[2] = {left, right};
	// 2 channels × 3 frames × 4 bytes = 24 used; frames and packets both count 3.
	audioData.appendInterleavedSamples32(sources, 2, 3);
	EXPECT_EQ(audioData.getUsedByteCount(), 24u);
	EXPECT_EQ(audioData.getFrameCount(), 3u);
	EXPECT_EQ(audioData.getPacketCount(), 3u);
	// Two more frames add 16 bytes for 40 in all, and the counts reach 5.
	audioData.appendInterleavedSamples32(sources, 2, 2);
	EXPECT_EQ(audioData.getUsedByteCount(), 40u);
	EXPECT_EQ(audioData.getFrameCount(), 5u);
	EXPECT_EQ(audioData.getPacketCount(), 5u);

	Float32 samples[10];
	std::memcpy(samples, audioData.getData(), sizeof(samples));
	// Samples alternate left and right, and the second append starts again from left[0] and
	// right[0].
	const Float32 expected[] = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.1f, -0.1f, 0.2f, -0.2f};
	for (int i = 0; i < 10; i++)
		EXPECT_EQ(samples[i], expected[i]) << "sample " << i;

	// One channel is a plain copy.
	CAudioData mono(12);
	const void* monoSource[1] = {left};
	// One channel copies the source as it is: 3 floats, 12 bytes.
	mono.appendInterleavedSamples32(monoSource, 1, 3);
	EXPECT_EQ(std::memcmp(mono.getData(), left, 12), 0);
	EXPECT_EQ(mono.getFrameCount(), 3u);
}

TEST(CAudioData, AppendingPastTheCapacityIsAProgrammingError) {
	CAudioData audioData(16);
	const SInt32 samples[4] = {1, 2, 3, 4};
	const void* sources[2] = {samples, samples};
	// 2 channels × 3 frames × 4 bytes = 24 bytes exceeds the capacity of 16 and aborts.
	EXPECT_DEATH(audioData.appendInterleavedSamples32(sources, 2, 3), "");
	const SInt32* packedSources[2] = {samples, samples};
	// Packed 24-bit samples need 2 × 3 × 3 = 18 bytes, still above 16, so this aborts too.
	EXPECT_DEATH(audioData.appendPackedSamples(packedSources, 2, 3, 24), "");
}

TEST(CAudioData, UnpacksPackedLittleEndianSamplesToInt32) {
	struct SCase {
		const char* mName;
		UInt32 mBits;
		std::vector<UInt8> mBytes;
		std::vector<SInt32> mValues;
	};
	const SCase kCases[] = {
	    {"8 bits", 8, {0x7F, 0x80, 0xFF, 0x00}, {127, -128, -1, 0}},
	    {"16 bits", 16, {0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF}, {-32768, 32767, -1}},
	    {"24 bits", 24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00}, {-8388608, 8388607, 1}},
	    {"32 bits", 32, {0x00, 0x00, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12}, {SInt32(0x80000000), 0x12345678}},
	    // Depths between whole bytes sit at the top of the next larger
	    // container, as WAVE stores them. 4 bits used to divide by 0 bytes
	    // per sample; 12 and 20 bits used to give the whole container's
	    // value, 16 times the sample.
	    {"4 bits in 1 byte", 4, {0xF0, 0x10}, {-1, 1}},
	    {"12 bits in 2 bytes", 12, {0x00, 0x80, 0x10, 0x00, 0xF0, 0x7F}, {-2048, 1, 2047}},
	    {"20 bits in 3 bytes", 20, {0x00, 0x00, 0x80, 0x00, 0x10, 0x00}, {-524288, 256}},
	    // A trailing partial sample is not read.
	    {"partial sample", 16, {0x01, 0x00, 0x02}, {1}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioData audioData(UInt32(testCase.mBytes.size()));
		std::memcpy(audioData.getData(), testCase.mBytes.data(), testCase.mBytes.size());
		audioData.setUsedByteCount(UInt32(testCase.mBytes.size()));
		// One extra slot holds a marker value, and the expected list ends with it, so writing more
		// values than the used bytes hold fails the comparison.
		std::vector<SInt32> values(testCase.mValues.size() + 1, 0x7EADBEEF);
		// For 4 bits, 0xF0 takes its top 4 bits 0xF as -1; for 12 bits, bytes 0x10, 0x00 give
		// 0x0010 shifted down 4 = 1; for the partial case, 3 bytes hold one 16-bit sample and the
		// last byte is dropped.
		audioData.unpackSamplesToInt32(values.data(), testCase.mBits);
		std::vector<SInt32> expected = testCase.mValues;
		expected.push_back(0x7EADBEEF);
		EXPECT_EQ(values, expected);
	}
}

TEST(CAudioData, UnpackingUnsupportedDepthsDoesNothing) {
	CAudioData audioData(8);
	std::memset(audioData.getData(), 0x55, 8);
	audioData.setUsedByteCount(8);
	// 0 bits, 33 bits and 64 bits are outside the handled depths and leave every value at 9.
	for (UInt32 bits : {0u, 33u, 64u}) {
		SCOPED_TRACE(bits);
		SInt32 values[8] = {9, 9, 9, 9, 9, 9, 9, 9};
		audioData.unpackSamplesToInt32(values, bits);
		for (SInt32 value : values)
			EXPECT_EQ(value, 9);
	}
}

TEST(CAudioData, AppendPackedSamplesInterleavesLowBytesLittleEndian) {
	const SInt32 left[] = {0x1234, -2};
	const SInt32 right[] = {0x5678, 0x7FFF};
	const SInt32* sources[2] = {left, right};
	CAudioData audioData(64);
	// 0x1234 becomes 34 12, -2 keeps its low 16 bits as FE FF, 0x7FFF becomes FF 7F; 2 channels ×
	// 2 frames × 2 bytes = 8 used.
	audioData.appendPackedSamples(sources, 2, 2, 16);
	EXPECT_EQ(audioData.getUsedByteCount(), 8u);
	EXPECT_EQ(audioData.getFrameCount(), 2u);
	EXPECT_EQ(audioData.getPacketCount(), 2u);
	EXPECT_EQ(sBytes(audioData, 8), (std::vector<UInt8>{0x34, 0x12, 0x78, 0x56, 0xFE, 0xFF, 0xFF, 0x7F}));

	// Appending again continues after the used bytes.
	audioData.appendPackedSamples(sources, 2, 1, 16);
	EXPECT_EQ(audioData.getUsedByteCount(), 12u);
	EXPECT_EQ(audioData.getFrameCount(), 3u);
	// The third append writes left[0] again at offset 8, so its low byte 0x34 comes first.
	EXPECT_EQ(sBytes(audioData, 12)[8], 0x34);

	// 12-bit samples go to the top of their two bytes, as WAVE and the
	// format converter hold them; they used to go to the bottom, 24 dB too
	// quiet.
	const SInt32 twelveBitLeft[] = {1};
	const SInt32 twelveBitRight[] = {-2048};
	const SInt32* twelveBitSources[2] = {twelveBitLeft, twelveBitRight};
	CAudioData twelveBits(8);
	// 1 shifted up 4 bits is 0x0010, stored 10 00; -2048 shifted up 4 is -32768, 0x8000, stored 00
	// 80.
	twelveBits.appendPackedSamples(twelveBitSources, 2, 1, 12);
	EXPECT_EQ(sBytes(twelveBits, 4), (std::vector<UInt8>{0x10, 0x00, 0x00, 0x80}));
}

TEST(CAudioData, PackedSamplesRoundTripThroughUnpacking) {
	struct SCase {
		UInt32 mBits;
		UInt32 mBytesPerFrame;
		std::vector<SInt32> mExpected; // each source value as read back
	};
	const SInt32 left[] = {-8388608, 8388607, 300, -1};
	const SInt32 right[] = {0, -300, 0x12345678, 127};
	// Each value keeps only its low bits, sign-extended: at 8 bits 300 = 0x12C keeps 0x2C = 44,
	// -300 gives -44, 8388607 = 0x7FFFFF keeps 0xFF = -1, and -8388608 keeps 0; at 12 bits
	// 0x12345678 keeps 0x678.
	const SCase kCases[] = {
	    {8, 2, {0, 0, -1, -44, 44, 0x78, -1, 127}},
	    {16, 4, {0, 0, -1, -300, 300, 0x5678, -1, 127}},
	    {24, 6, {-8388608, 0, 8388607, -300, 300, 0x345678, -1, 127}},
	    {32, 8, {-8388608, 0, 8388607, -300, 300, 0x12345678, -1, 127}},
	    // The used byte count used to grow by bits / 8 = 1 byte per sample
	    // for 12 bits while the samples need 2. The samples sit at the top of
	    // their two bytes: the bits of a value beyond 12 are lost.
	    {12, 4, {0, 0, -1, -300, 300, 0x678, -1, 127}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mBits);
		const SInt32* sources[2] = {left, right};
		CAudioData audioData(64);
		audioData.appendPackedSamples(sources, 2, 4, testCase.mBits);
		// Bytes per frame is 2 channels × the rounded-up bytes per sample, so 12 bits use 4 bytes
		// a frame, 16 in all.
		EXPECT_EQ(audioData.getUsedByteCount(), 4 * testCase.mBytesPerFrame);
		EXPECT_EQ(audioData.getFrameCount(), 4u);
		std::vector<SInt32> values(8);
		audioData.unpackSamplesToInt32(values.data(), testCase.mBits);
		EXPECT_EQ(values, testCase.mExpected);
	}
}

TEST(CAudioData, BytesPerSampleRoundUpToWholeBytes) {
	EXPECT_EQ(CAudioData::getBytesPerSample(0), 0u);
	EXPECT_EQ(CAudioData::getBytesPerSample(1), 1u);
	EXPECT_EQ(CAudioData::getBytesPerSample(8), 1u);
	EXPECT_EQ(CAudioData::getBytesPerSample(12), 2u);
	EXPECT_EQ(CAudioData::getBytesPerSample(24), 3u);
	EXPECT_EQ(CAudioData::getBytesPerSample(32), 4u);
	// 0xFFFFFFFF bits expect 0x20000000, the rounded-up quotient by 8, so the rounding must not
	// wrap around as adding 7 in 32 bits would.
	EXPECT_EQ(CAudioData::getBytesPerSample(0xFFFFFFFF), 0x20000000u);
}

TEST(CAudioDataArray, SplitsTheTotalEquallyOverItsBuffers) {
	struct SCase {
		UInt32 mCount;
		UInt32 mTotal;
		UInt32 mEach;
	};
	// Each buffer gets the total divided by the count, rounded down: 16384 / 3 = 5461, 16384 / 6 =
	// 2730, and 3 / 7 = 0.
	const SCase kCases[] = {{1, 16384, 16384}, {2, 16384, 8192}, {3, 16384, 5461}, {6, 16384, 2730}, {7, 3, 0}};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mCount);
		CAudioDataArray array(testCase.mCount, testCase.mTotal);
		ASSERT_EQ(array.getCount(), testCase.mCount);
		// The main buffer is always the one at index 0.
		EXPECT_EQ(array.getMainAudioData(), array.getAudioData(0));
		for (UInt32 i = 0; i < testCase.mCount; i++) {
			EXPECT_EQ(array.getAudioData(i)->getBufferByteCount(), testCase.mEach);
			EXPECT_TRUE(array.getAudioData(i)->ownsData());
			EXPECT_EQ(array.getAudioData(i)->getUsedByteCount(), 0u);
		}
	}
}

TEST(CAudioDataArray, ZeroSizesAndIndexesPastTheEndAreProgrammingErrors) {
	// A count of 0, a total of 0, and an index equal to the count each abort.
	EXPECT_DEATH(CAudioDataArray(0, 16384), "");
	EXPECT_DEATH(CAudioDataArray(2, 0), "");
	CAudioDataArray array(3, 300);
	EXPECT_DEATH(array.getAudioData(3), "");
}

TEST(CAudioDataArray, ResetAndOffsetBinaryReachEveryBuffer) {
	CAudioDataArray array(2, 16);
	for (UInt32 i = 0; i < 2; i++) {
		CAudioData* audioData = array.getAudioData(i);
		std::memset(audioData->getData(), 0x01, 8);
		// 16 bytes over 2 buffers gives 8 each; used counts of 4 and 5 mean buffer 0 flips byte 3
		// but not 4, and buffer 1 flips byte 4 but not 5.
		audioData->setUsedByteCount(4 + i);
		audioData->setFrameCount(2);
		audioData->setPacketCount(1);
	}
	array.convertOffsetBinary8();
	EXPECT_EQ(array.getAudioData(0)->getData()[3], 0x81);
	EXPECT_EQ(array.getAudioData(0)->getData()[4], 0x01);
	EXPECT_EQ(array.getAudioData(1)->getData()[4], 0x81);
	EXPECT_EQ(array.getAudioData(1)->getData()[5], 0x01);

	// Reset reaches each buffer, zeroing counts while keeping the 8-byte capacity.
	array.reset();
	for (UInt32 i = 0; i < 2; i++) {
		EXPECT_EQ(array.getAudioData(i)->getUsedByteCount(), 0u);
		EXPECT_EQ(array.getAudioData(i)->getFrameCount(), 0u);
		EXPECT_EQ(array.getAudioData(i)->getPacketCount(), 0u);
		EXPECT_EQ(array.getAudioData(i)->getBufferByteCount(), 8u);
	}
}

TEST(CAudioDataArray, AssignmentMakesOwnedCopiesOfEveryBuffer) {
	// 30 bytes over 3 buffers gives 10 each; buffer i holds bytes of i + 1 and counts i + 2, i +
	// 3, i + 4.
	CAudioDataArray source(3, 30);
	for (UInt32 i = 0; i < 3; i++) {
		CAudioData* audioData = source.getAudioData(i);
		std::memset(audioData->getData(), int(i + 1), 10);
		audioData->setUsedByteCount(i + 2);
		audioData->setFrameCount(i + 3);
		audioData->setPacketCount(i + 4);
	}
	CAudioDataArray copy(1, 100);
	// The copy starts with 1 buffer of 100 bytes and ends with 3 buffers of 10, each a distinct
	// object with its own storage holding the source's bytes and counts.
	copy = source;
	ASSERT_EQ(copy.getCount(), 3u);
	EXPECT_EQ(copy.getMainAudioData(), copy.getAudioData(0));
	for (UInt32 i = 0; i < 3; i++) {
		const CAudioData* audioData = copy.getAudioData(i);
		EXPECT_NE(audioData, source.getAudioData(i));
		EXPECT_NE(audioData->getData(), source.getAudioData(i)->getData());
		EXPECT_EQ(audioData->getBufferByteCount(), 10u);
		EXPECT_EQ(sBytes(*audioData, 10), std::vector<UInt8>(10, UInt8(i + 1)));
		EXPECT_EQ(audioData->getUsedByteCount(), i + 2);
		EXPECT_EQ(audioData->getFrameCount(), i + 3);
		EXPECT_EQ(audioData->getPacketCount(), i + 4);
	}
}

TEST(SAudioPacketsInfo, RunsExpandIntoOneLocationPerPacket) {
	TPtrArray<SAudioPacketsInfo*> runs(true);
	// Each run reads as packet count, frames per packet and bytes per packet, as the expected
	// locations show.
	runs.add(new SAudioPacketsInfo{2, 1024, 400});
	// A run of 0 packets adds no location.
	runs.add(new SAudioPacketsInfo{0, 1024, 999});
	runs.add(new SAudioPacketsInfo{1, 1152, 417});
	runs.add(new SAudioPacketsInfo{3, 576, 10});

	TNArray<SAudioPacketLocationInfo> locations = sGetAudioPacketLocationInfos(runs);
	struct SExpected {
		UInt32 mFrames;
		UInt32 mBytes;
		UInt64 mOffset;
	};
	// Offsets sum the bytes before each packet: 400 + 400 = 800, plus 417 = 1217, then 10 more per
	// packet.
	const SExpected kExpected[] = {{1024, 400, 0},  {1024, 400, 400}, {1152, 417, 800},
	                               {576, 10, 1217}, {576, 10, 1227},  {576, 10, 1237}};
	ASSERT_EQ(locations.getCount(), 6u);
	for (UInt32 i = 0; i < 6; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(locations[i].mFrameCount, kExpected[i].mFrames);
		EXPECT_EQ(locations[i].mByteCount, kExpected[i].mBytes);
		EXPECT_EQ(locations[i].mByteOffset, kExpected[i].mOffset);
	}
	// An empty array of runs gives no locations.
	EXPECT_EQ(sGetAudioPacketLocationInfos(TPtrArray<SAudioPacketsInfo*>()).getCount(), 0u);
}
} // namespace CAudioDataTests
