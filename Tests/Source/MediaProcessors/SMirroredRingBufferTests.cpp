// The byte ring in both forms: its capacity, full and empty, the run across
// the wrap (one run through the second mapping; two runs in the plain form),
// misuse cut to what there is, and one producer and one consumer thread
// moving a long numbered stream through it.
#include "SMirroredRingBuffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace SMirroredRingBufferTests {

namespace {

UInt32 sPageSize() {
	return UInt32(sysconf(_SC_PAGESIZE));
}

std::vector<UInt8> sPattern(UInt32 count, UInt8 seed) {
	std::vector<UInt8> bytes(count);
	for (UInt32 i = 0; i < count; i++)
		bytes[i] = UInt8(seed + i * 7 + (i >> 8));
	return bytes;
}

struct SCapacityCase {
	const char* mName;
	bool mMirror;
	// Asked: so many pages plus so many bytes.
	UInt32 mAskedPages;
	UInt32 mAskedBytes;
	// In pages when mirrored, else bytes.
	UInt32 mExpected;
};

const SCapacityCase kCapacityCases[] = {
    {"MirroredRoundsUpToAPage", true, 0, 1000, 1},    {"MirroredWholePage", true, 1, 0, 1},
    {"MirroredJustOverAPage", true, 1, 1, 2},         {"MirroredOfNothingHoldsAPage", true, 0, 0, 1},
    {"PlainKeepsTheAskedSize", false, 0, 1000, 1000}, {"PlainOfNothingHoldsOneByte", false, 0, 0, 1},
};

class SMirroredRingBufferCapacityTests : public ::testing::TestWithParam<SCapacityCase> {};

TEST_P(SMirroredRingBufferCapacityTests, CapacityFollowsTheForm) {
	const SCapacityCase& test = GetParam();
	UInt32 asked = test.mAskedPages * sPageSize() + test.mAskedBytes;
	SMirroredRingBuffer* ring = MirroredRingBufferCreate(asked, test.mMirror);
	EXPECT_EQ(ring->mMirrored, test.mMirror);
	EXPECT_EQ(ring->mSize, test.mMirror ? test.mExpected * sPageSize() : test.mExpected);
	EXPECT_EQ(ring->mEnd, ring->mBase + ring->mSize);
	UInt8* readPointer = ring->mBase;
	EXPECT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), 0u);
	EXPECT_EQ(readPointer, nullptr);
	UInt8* writePointer = nullptr;
	EXPECT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), ring->mSize);
	EXPECT_EQ(writePointer, ring->mBase);
	MirroredRingBufferDispose(ring);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SMirroredRingBufferCapacityTests, ::testing::ValuesIn(kCapacityCases),
                         [](const ::testing::TestParamInfo<SCapacityCase>& info) { return info.param.mName; });

TEST(SMirroredRingBufferTests, ProducingTheCapacityFillsAndConsumingItEmpties) {
	for (bool mirror : {true, false}) {
		SCOPED_TRACE(mirror ? "mirrored" : "plain");
		SMirroredRingBuffer* ring = MirroredRingBufferCreate(4096, mirror);
		for (int round = 0; round < 3; round++) {
			MirroredRingBufferProduce(ring, ring->mSize);
			UInt8* readPointer = nullptr;
			EXPECT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), ring->mSize);
			EXPECT_EQ(readPointer, ring->mBase);
			EXPECT_EQ(MirroredRingBufferGetWritable(ring, nullptr), 0u);
			MirroredRingBufferConsume(ring, ring->mSize);
			EXPECT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), 0u);
			EXPECT_EQ(readPointer, nullptr);
			EXPECT_EQ(MirroredRingBufferGetWritable(ring, nullptr), ring->mSize);
		}
		MirroredRingBufferProduce(ring, 10);
		MirroredRingBufferClear(ring);
		UInt8* writePointer = nullptr;
		EXPECT_EQ(MirroredRingBufferGetReadable(ring, nullptr), 0u);
		EXPECT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), ring->mSize);
		EXPECT_EQ(writePointer, ring->mBase);
		MirroredRingBufferDispose(ring);
	}
}

// Produce 3000, consume 3000, produce 2000 bytes in a one-page ring: the
// 2000 bytes are written and read as one run that starts near the end of the
// first mapping and goes on through the second.
TEST(SMirroredRingBufferTests, MirroredRunCrossesTheWrapInOnePiece) {
	SMirroredRingBuffer* ring = MirroredRingBufferCreate(1000, true);
	ASSERT_TRUE(ring->mMirrored) << "the system refused the double mapping";
	UInt32 start = ring->mSize - 1096;
	MirroredRingBufferProduce(ring, start);
	MirroredRingBufferConsume(ring, start);

	std::vector<UInt8> pattern = sPattern(2000, 3);
	UInt8* writePointer = nullptr;
	ASSERT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), ring->mSize);
	ASSERT_EQ(writePointer, ring->mBase + start);
	std::memcpy(writePointer, pattern.data(), pattern.size());
	MirroredRingBufferProduce(ring, 2000);

	UInt8* readPointer = nullptr;
	ASSERT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), 2000u);
	ASSERT_EQ(readPointer, ring->mBase + start);
	EXPECT_EQ(std::memcmp(readPointer, pattern.data(), 2000), 0);
	// The part past the end is the first mapping's start.
	EXPECT_EQ(std::memcmp(ring->mBase, pattern.data() + 1096, 904), 0);
	MirroredRingBufferDispose(ring);
}

// The ring's memory is a memory file mapped twice; a process that got hold
// of the file (through /proc) could cut it short under the mappings, and the
// next touch of the ring would stop the program with SIGBUS. The file is
// sealed at its size: it can be neither cut short nor grown.
TEST(SMirroredRingBufferTests, TheMirroredRingsMemoryFileCannotBeCutShort) {
	SMirroredRingBuffer* ring = MirroredRingBufferCreate(2 * sPageSize(), true);
	ASSERT_TRUE(ring->mMirrored) << "the system refused the double mapping";
	// The first mapping's range names the memory file in /proc/self/map_files.
	std::ifstream maps("/proc/self/maps");
	std::string line;
	std::string range;
	while (std::getline(maps, line)) {
		std::size_t dash = line.find('-');
		unsigned long long start = std::stoull(line.substr(0, dash), nullptr, 16);
		unsigned long long end = std::stoull(line.substr(dash + 1), nullptr, 16);
		// Named there by the range's addresses in hexadecimal, unpadded.
		if ((start == reinterpret_cast<std::uintptr_t>(ring->mBase)) &&
		    (line.find("Orvalis Playback Ring") != std::string::npos)) {
			char name[64];
			std::snprintf(name, sizeof(name), "%llx-%llx", start, end);
			range = name;
		}
	}
	ASSERT_FALSE(range.empty()) << "the ring's mapping is not listed";
	int file = open(("/proc/self/map_files/" + range).c_str(), O_RDWR | O_CLOEXEC);
	if ((file < 0) && ((errno == EPERM) || (errno == EACCES))) {
		MirroredRingBufferDispose(ring);
		GTEST_SKIP() << "opening a mapping's file through /proc/self/map_files needs CAP_CHECKPOINT_RESTORE";
	}
	ASSERT_GE(file, 0) << std::strerror(errno);
	EXPECT_NE(ftruncate(file, 0), 0);
	EXPECT_EQ(errno, EPERM);
	EXPECT_NE(ftruncate(file, off_t(4 * sPageSize())), 0);
	close(file);

	std::vector<UInt8> pattern = sPattern(ring->mSize, 5);
	UInt8* writePointer = nullptr;
	ASSERT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), ring->mSize);
	std::memcpy(writePointer, pattern.data(), ring->mSize);
	MirroredRingBufferProduce(ring, ring->mSize);
	EXPECT_EQ(std::memcmp(ring->mBase + ring->mSize, pattern.data(), ring->mSize), 0);
	MirroredRingBufferDispose(ring);
}

TEST(SMirroredRingBufferTests, PlainRunsStopAtTheEnd) {
	SMirroredRingBuffer* ring = MirroredRingBufferCreate(4096, false);
	MirroredRingBufferProduce(ring, 3000);
	MirroredRingBufferConsume(ring, 3000);
	UInt8* writePointer = nullptr;
	EXPECT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), 1096u);
	EXPECT_EQ(writePointer, ring->mBase + 3000);
	MirroredRingBufferProduce(ring, 1096);
	EXPECT_EQ(MirroredRingBufferGetWritable(ring, &writePointer), 3000u);
	EXPECT_EQ(writePointer, ring->mBase);
	MirroredRingBufferProduce(ring, 904);

	UInt8* readPointer = nullptr;
	EXPECT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), 1096u);
	EXPECT_EQ(readPointer, ring->mBase + 3000);
	MirroredRingBufferConsume(ring, 1096);
	EXPECT_EQ(MirroredRingBufferGetReadable(ring, &readPointer), 904u);
	EXPECT_EQ(readPointer, ring->mBase);
	MirroredRingBufferDispose(ring);
}

TEST(SMirroredRingBufferTests, MisuseIsCutToWhatThereIs) {
	SMirroredRingBuffer* ring = MirroredRingBufferCreate(4096, false);
	MirroredRingBufferProduce(ring, 5000);
	EXPECT_EQ(MirroredRingBufferGetReadable(ring, nullptr), 4096u);
	MirroredRingBufferConsume(ring, 4000);
	MirroredRingBufferConsume(ring, 200);
	EXPECT_EQ(MirroredRingBufferGetReadable(ring, nullptr), 0u);
	EXPECT_EQ(MirroredRingBufferGetWritable(ring, nullptr), 4096u);
	MirroredRingBufferDispose(ring);
}

// One producer thread and one consumer thread, runs of changing lengths: the
// consumer reads every byte once, in order, whole.
TEST(SMirroredRingBufferTests, TwoThreadsMoveANumberedStreamIntact) {
	constexpr UInt64 kTotal = 6 * 1024 * 1024;
	for (bool mirror : {true, false}) {
		SCOPED_TRACE(mirror ? "mirrored" : "plain");
		SMirroredRingBuffer* ring = MirroredRingBufferCreate(mirror ? 4096 : 4093, mirror);

		std::thread producer([ring] {
			UInt64 written = 0;
			UInt32 step = 1;
			while (written < kTotal) {
				UInt8* writePointer = nullptr;
				UInt32 writable = MirroredRingBufferGetWritable(ring, &writePointer);
				UInt32 count = std::min<UInt64>({writable, step, kTotal - written});
				if (count == 0) {
					std::this_thread::yield();
					continue;
				}
				for (UInt32 i = 0; i < count; i++)
					writePointer[i] = UInt8((written + i) * 131 + ((written + i) >> 12));
				MirroredRingBufferProduce(ring, count);
				written += count;
				step = (step * 5 + 3) % 3001 + 1;
			}
		});

		UInt64 read = 0;
		UInt64 mismatches = 0;
		UInt32 step = 7;
		while (read < kTotal) {
			UInt8* readPointer = nullptr;
			UInt32 readable = MirroredRingBufferGetReadable(ring, &readPointer);
			UInt32 count = std::min(readable, step);
			if (count == 0) {
				std::this_thread::yield();
				continue;
			}
			for (UInt32 i = 0; i < count; i++)
				if (readPointer[i] != UInt8((read + i) * 131 + ((read + i) >> 12)))
					mismatches++;
			MirroredRingBufferConsume(ring, count);
			read += count;
			step = (step * 3 + 11) % 2503 + 1;
		}
		producer.join();
		EXPECT_EQ(mismatches, 0u);
		EXPECT_EQ(MirroredRingBufferGetReadable(ring, nullptr), 0u);
		MirroredRingBufferDispose(ring);
	}
}

} // namespace
} // namespace SMirroredRingBufferTests
