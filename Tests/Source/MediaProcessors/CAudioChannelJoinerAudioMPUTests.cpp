// The channel joiner: input i fills buffer i with or without intermediate
// buffering, the array takes the first input's time, the end of data comes
// once every input has been read, and its log line.
#include "CAudioChannelJoinerAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioChannelJoinerAudioMPUTests {

namespace {

class CAudioChannelJoinerAudioMPUTest : public SProcessorTest {};

struct SJoinerChain {
	SJoinerChain(bool intermediate, const std::vector<std::vector<Float32>>& channels) {
		mJoiner = new CAudioChannelJoinerAudioMPU(UInt32(channels.size()), intermediate);
		std::unique_ptr<CAudioTrackMediaInfo> mono = sMakeFormat({});
		for (UInt32 i = 0; i < channels.size(); i++) {
			auto* source = new CPCMTestSourceMPU(*mono, {sFloatBytes(channels[i])});
			mSources.push_back(source);
			mJoiner->setAudioTrackInSource(i, source, 0);
		}
		mOutput = sMakeFormat({.mChannels = UInt16(channels.size()), .mInterleaved = false});
		mJoiner->setAudioTrackOutFormat(0, *mOutput);
	}
	~SJoinerChain() { delete mJoiner; }

	CAudioChannelJoinerAudioMPU* mJoiner;
	std::vector<CPCMTestSourceMPU*> mSources;
	std::unique_ptr<CAudioTrackMediaInfo> mOutput;
};

TEST_F(CAudioChannelJoinerAudioMPUTest, EachInputFillsItsOwnBuffer) {
	// Without intermediate buffering every input wrote the caller's first
	// buffer, and the other buffers were handed on as they were.
	std::vector<std::vector<Float32>> channels = {std::vector<Float32>(1500, 0.25f), std::vector<Float32>(1500, -0.5f),
	                                              std::vector<Float32>(1500, 0.75f)};
	for (bool intermediate : {true, false}) {
		SCOPED_TRACE(intermediate ? "intermediate buffering" : "caller's array");
		SJoinerChain chain(intermediate, channels);
		SPulled pulled = sPullAll(*chain.mJoiner, *chain.mOutput);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), 3u);
		for (UInt32 i = 0; i < 3; i++)
			EXPECT_EQ(sFloats(pulled.mBuffers[i]), channels[i]);
		ASSERT_FALSE(pulled.mTimes.empty());
		EXPECT_EQ(pulled.mTimes.back().getSampleCount(), 1500u - pulled.mFrameCounts.back());
		// Every input was read once per read of the joiner, then once more
		// for the end.
		for (CPCMTestSourceMPU* source : chain.mSources)
			EXPECT_EQ(source->mReadCount, pulled.mTimes.size() + 1);
	}
}

TEST_F(CAudioChannelJoinerAudioMPUTest, EndOfDataComesAfterEveryInputWasRead) {
	SJoinerChain chain(true, {std::vector<Float32>(10, 0.5f), std::vector<Float32>(20, 0.5f)});
	SPulled pulled = sPullAll(*chain.mJoiner, *chain.mOutput);
	EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
	EXPECT_EQ(pulled.mTimes.size(), 1u);
	EXPECT_EQ(chain.mSources[0]->mReadCount, 2u);
	EXPECT_EQ(chain.mSources[1]->mReadCount, 2u);
}

TEST_F(CAudioChannelJoinerAudioMPUTest, AnArrayWithoutABufferPerInputFails) {
	SJoinerChain chain(false, {std::vector<Float32>(10, 0.5f), std::vector<Float32>(10, 0.5f)});
	CAudioDataArray data(1, CMPU::kAudioDataArrayByteCount);
	SMPUReadInfo readInfo;
	EXPECT_EQ(chain.mJoiner->readAudioData(0, &data, &readInfo, &kMPUReadContinue), kParamError);
	EXPECT_EQ(chain.mSources[0]->mReadCount, 0u);
}

TEST_F(CAudioChannelJoinerAudioMPUTest, LogLineNamesTheOutputChannels) {
	SJoinerChain chain(false, {std::vector<Float32>(1), std::vector<Float32>(1)});
	chain.mJoiner->logInstance(CMPU::kTrackKindAudio, 0, 2);
	EXPECT_EQ(messages(), std::vector<std::string>{"\t\tAudio Channel Joiner (2 channels)"});
}

} // namespace
} // namespace CAudioChannelJoinerAudioMPUTests
