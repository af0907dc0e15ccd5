// The channel splitter: each output gets its channel of every input read,
// outputs may run ahead of one another, each read of the input is shared,
// reset drops what waits, and an array of more than one buffer fails the
// internal check.
#include "CAudioChannelSplitterAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioChannelSplitterAudioMPUTests {

namespace {

class CAudioChannelSplitterAudioMPUTest : public SProcessorTest {};

struct SSplitterChain {
	explicit SSplitterChain(UInt32 frames) {
		std::unique_ptr<CAudioTrackMediaInfo> format = sMakeFormat({.mChannels = 2, .mInterleaved = false});
		std::vector<Float32> left(frames);
		std::vector<Float32> right(frames);
		for (UInt32 i = 0; i < frames; i++) {
			left[i] = Float32(i);
			right[i] = -Float32(i);
		}
		mSource = new CPCMTestSourceMPU(*format, {sFloatBytes(left), sFloatBytes(right)});
		mSource->mFramesPerRead = 100;
		mSplitter = new CAudioChannelSplitterAudioMPU(2);
		mSplitter->setAudioTrackInSource(0, mSource, 0);
		mMono = sMakeFormat({});
	}
	~SSplitterChain() { delete mSplitter; }

	UInt64 read(UInt32 output, std::vector<Float32>& samples, CTimeInfo* time = nullptr) {
		std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*mMono));
		SMPUReadInfo readInfo;
		UInt64 error = mSplitter->readAudioData(output, data.get(), &readInfo, &kMPUReadContinue);
		if (error == 0) {
			std::vector<Float32> read = sFloats(
			    std::vector<UInt8>(data->getMainAudioData()->getData(),
			                       data->getMainAudioData()->getData() + data->getMainAudioData()->getUsedByteCount()));
			samples.insert(samples.end(), read.begin(), read.end());
			if (time != nullptr)
				*time = data->getTime();
		}
		return error;
	}

	CPCMTestSourceMPU* mSource;
	CAudioChannelSplitterAudioMPU* mSplitter;
	std::unique_ptr<CAudioTrackMediaInfo> mMono;
};

TEST_F(CAudioChannelSplitterAudioMPUTest, OutputsShareEachReadAndMayRunAhead) {
	SSplitterChain chain(350);
	std::vector<Float32> left;
	std::vector<Float32> right;
	// The left output runs three reads ahead.
	for (int i = 0; i < 3; i++)
		EXPECT_EQ(chain.read(0, left), 0u);
	EXPECT_EQ(chain.mSource->mReadCount, 3u);
	CTimeInfo time(0.0f);
	EXPECT_EQ(chain.read(1, right, &time), 0u);
	EXPECT_EQ(time.getSampleCount(), 0u);
	EXPECT_EQ(chain.read(1, right), 0u);
	EXPECT_EQ(chain.read(1, right, &time), 0u);
	EXPECT_EQ(time.getSampleCount(), 200u);
	EXPECT_EQ(chain.mSource->mReadCount, 3u);
	UInt64 error = 0;
	while ((error = chain.read(0, left)) == 0) {
	}
	EXPECT_EQ(error, CMPU::kEndOfDataError);
	while ((error = chain.read(1, right)) == 0) {
	}
	EXPECT_EQ(error, CMPU::kEndOfDataError);
	ASSERT_EQ(left.size(), 350u);
	ASSERT_EQ(right.size(), 350u);
	for (UInt32 i = 0; i < 350; i++) {
		EXPECT_EQ(left[i], Float32(i));
		EXPECT_EQ(right[i], -Float32(i));
	}
}

TEST_F(CAudioChannelSplitterAudioMPUTest, ResetDropsWhatWaits) {
	SSplitterChain chain(1000);
	std::vector<Float32> left;
	std::vector<Float32> right;
	EXPECT_EQ(chain.read(0, left), 0u);
	EXPECT_EQ(chain.read(0, left), 0u);
	chain.mSplitter->resetPipeline();
	EXPECT_EQ(chain.mSource->mResetCount, 1u);
	// The right output starts with a new read of the input.
	EXPECT_EQ(chain.read(1, right), 0u);
	EXPECT_EQ(chain.mSource->mReadCount, 3u);
	EXPECT_EQ(right.front(), -200.0f);
}

TEST_F(CAudioChannelSplitterAudioMPUTest, ArrayOfSeveralBuffersFailsTheInternalCheck) {
	SSplitterChain chain(10);
	SProcessorCheckCatcher catcher;
	CAudioDataArray data(2, CMPU::kAudioDataArrayByteCount);
	SMPUReadInfo readInfo;
	EXPECT_EQ(chain.mSplitter->readAudioData(0, &data, &readInfo, &kMPUReadContinue), kAssertFailedError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(chain.mSource->mReadCount, 0u);
}

TEST_F(CAudioChannelSplitterAudioMPUTest, LogLineNamesTheOutputCount) {
	CAudioChannelSplitterAudioMPU splitter(4);
	splitter.logInstance(CMPU::kTrackKindAudio, 0, 1);
	EXPECT_EQ(messages(), std::vector<std::string>{"\tAudio Channel Splitter (4 channels)"});
}

} // namespace
} // namespace CAudioChannelSplitterAudioMPUTests
