// The processing unit base: pulls through chains, end of data and failures
// passed on unchanged, the release cascade (every unit freed exactly once,
// checked under the address sanitizer), the reset walk, the log description
// of pipelines, and the arrays that cross connections.
#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CVideoData.h"
#include "SMediaProcessorsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMPUTests {

namespace {

// Fixture shared by the unit tests below; the parameterized array tests near the end use their own
// fixture instead.
class CMPUTest : public SProcessorTest {};

// An output unit with one video input and nothing else.
class CTestVideoOutputMPU : public COutputUnitMPU {
public:
	// Every track count is zero except one, which the class comment names as the single video
	// input, so video index 0 exists for the direct read in the unconnected-input test.
	CTestVideoOutputMPU() : COutputUnitMPU(0, 0, 1, 0) {}
	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString("video output")); }
	// Answers end of data at once and never pulls, because the test only calls
	// readVideoDataFromSource on it directly.
	UInt64 processNextStep(SMPUReadInfo*, CTimeInfo*) override { return kEndOfDataError; }
	void resetInstance() override {}
};

// The loop counts only steps that return zero, so the final end-of-data step is not counted: 2500
// frames arrive in three good steps, then kEndOfDataError comes back from the source through the
// pass unit unaltered.
TEST_F(CMPUTest, ChainDeliversEveryFrameThenEndOfDataUnchanged) {
	// Records which units are alive, the order they were destroyed in and the order they were
	// reset, keyed by the name each unit was given.
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 1, 2500);
	auto* pass = new CTestPassMPU(lives, "pass", 1, 1);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	// Once connected, a unit is owned by its consumers, so deleting only the head later frees the
	// whole chain.
	pass->setAudioTrackInSource(0, source, 0);
	output->setAudioTrackInSource(0, pass, 0);

	SMPUReadInfo readInfo;
	UInt64 error = 0;
	UInt32 steps = 0;
	while ((error = output->processNextStep(&readInfo, nullptr)) == 0)
		steps++;
	EXPECT_EQ(error, CMPU::kEndOfDataError);
	EXPECT_EQ(steps, 3u);
	// Each sample equals its index, so a dropped, doubled or reordered frame at a step boundary
	// shows up as a mismatch.
	ASSERT_EQ(output->mSamples.size(), 2500u);
	for (UInt32 i = 0; i < 2500; i++)
		ASSERT_EQ(output->mSamples[i], Float32(i));
	delete output;
	EXPECT_TRUE(lives.mAlive.empty());
}

// The release cascade destroys a unit before the units that feed it: output first, source last.
TEST_F(CMPUTest, DeletingTheOutputFreesTheWholeChainOnceHeadLast) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 1, 10);
	auto* pass1 = new CTestPassMPU(lives, "pass1", 1, 1);
	auto* pass2 = new CTestPassMPU(lives, "pass2", 1, 1);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	pass1->setAudioTrackInSource(0, source, 0);
	pass2->setAudioTrackInSource(0, pass1, 0);
	output->setAudioTrackInSource(0, pass2, 0);

	delete output;
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"output", "pass2", "pass1", "source"}));
}

// The source's two outputs feed different consumers; it must outlive the first delete and go only
// with the second.
TEST_F(CMPUTest, UnitFeedingTwoInputsSurvivesTheFirstConsumer) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 2, 10);
	auto* left = new CTestOutputMPU(lives, "left", 1);
	auto* right = new CTestOutputMPU(lives, "right", 1);
	left->setAudioTrackInSource(0, source, 0);
	right->setAudioTrackInSource(0, source, 1);

	delete left;
	EXPECT_EQ(lives.mAlive.count("source"), 1u);
	delete right;
	EXPECT_TRUE(lives.mAlive.empty());
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"left", "right", "source"}));
}

// getConnectedOutputCount is 2 for one output used by two inputs, so the count is per connection,
// and the source is destroyed only after both of the mixer's inputs let it go.
TEST_F(CMPUTest, OneOutputFeedingTwoInputsIsFreedAfterBoth) {
	// Counting outputs instead of connections deleted such a unit after its
	// first consumer, and the second consumer's destructor then released
	// freed memory.
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 1, 10);
	auto* mixer = new CTestOutputMPU(lives, "mixer", 2);
	mixer->setAudioTrackInSource(0, source, 0);
	mixer->setAudioTrackInSource(1, source, 0);
	EXPECT_EQ(source->getConnectedOutputCount(), 2u);

	delete mixer;
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"mixer", "source"}));
}

// Only output 1 of three is connected; the two unconnected outputs must not keep the source alive.
TEST_F(CMPUTest, UnitWithAnUnconnectedOutputIsStillFreed) {
	// A reader of a file with more tracks than the pipeline used was never
	// reclaimed: it waited for the release of outputs nobody consumed.
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 3, 10);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	output->setAudioTrackInSource(0, source, 1);

	delete output;
	EXPECT_TRUE(lives.mAlive.empty());
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"output", "source"}));
}

// The source is reached through both branches; it is destroyed once, after the branch of joiner
// input 0 and then of input 1 have been released.
TEST_F(CMPUTest, DiamondIsFreedExactlyOnce) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 2, 10);
	auto* left = new CTestPassMPU(lives, "left", 1, 1);
	auto* right = new CTestPassMPU(lives, "right", 1, 1);
	auto* joiner = new CTestPassMPU(lives, "joiner", 2, 1);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	left->setAudioTrackInSource(0, source, 0);
	right->setAudioTrackInSource(0, source, 1);
	joiner->setAudioTrackInSource(0, left, 0);
	joiner->setAudioTrackInSource(1, right, 0);
	output->setAudioTrackInSource(0, joiner, 0);

	delete output;
	EXPECT_EQ(lives.mDestroyed, (std::vector<std::string>{"output", "joiner", "left", "right", "source"}));
}

// Connecting input 0 again drops the old connection, so first is no longer owned by the output and
// the test frees it itself.
TEST_F(CMPUTest, ReconnectingAnInputMovesTheConnection) {
	SUnitLives lives;
	auto* first = new CTestSourceMPU(lives, "first", 1, 10);
	auto* second = new CTestSourceMPU(lives, "second", 1, 10);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	output->setAudioTrackInSource(0, first, 0);
	output->setAudioTrackInSource(0, second, 0);
	EXPECT_EQ(first->getConnectedOutputCount(), 0u);
	EXPECT_EQ(second->getConnectedOutputCount(), 1u);

	delete output;
	EXPECT_EQ(lives.mAlive, (std::set<std::string>{"first"}));
	delete first;
}

TEST_F(CMPUTest, ReadingAnUnconnectedInputIsAnErrorNotACrash) {
	// The base read through a missing source and crashed on the null unit.
	SUnitLives lives;
	CTestOutputMPU output(lives, "output", 1);
	SMPUReadInfo readInfo;
	// Besides the error code, exactly one message is logged and it names the unconnected audio
	// read.
	EXPECT_EQ(output.processNextStep(&readInfo, nullptr), kNilValueError);
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("reading audio from an unconnected input"), std::string::npos) << errors()[0];

	// The video read path must answer the same way and log a second message.
	CTestVideoOutputMPU videoOutput;
	CVideoData video;
	CTimeInfo duration(0.0f);
	EXPECT_EQ(videoOutput.readVideoDataFromSource(0, &video, &duration, &kMPUReadContinue), kNilValueError);
	EXPECT_EQ(errors().size(), 2u);
}

// With one audio input, one audio output and no video tracks, audio index 1 and video index 0 are
// out of range; the nine failed checks are the four setters, the four getters and the read.
TEST_F(CMPUTest, TrackIndexPastTheCountFailsTheCheckAndChangesNothing) {
	SUnitLives lives;
	CTestPassMPU unit(lives, "unit", 1, 1);
	CTestSourceMPU source(lives, "source", 1, 10);
	CAudioTrackMediaInfo format(nullptr);
	format.setSampleRate(96000.0f);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;

	// Counts the failed checks made while it is alive, which getCheckCount reports below.
	SProcessorCheckCatcher catcher;
	unit.setAudioTrackInSource(1, &source, 0);
	unit.setAudioTrackInFormat(1, format);
	unit.setAudioTrackOutFormat(1, format);
	unit.setVideoTrackInSource(0, &source, 0);
	EXPECT_EQ(unit.getAudioTrackInFormat(1), nullptr);
	EXPECT_EQ(unit.getAudioTrackOutFormat(1), nullptr);
	EXPECT_EQ(unit.getVideoTrackInFormat(0), nullptr);
	EXPECT_EQ(unit.getVideoTrackOutFormat(0), nullptr);
	EXPECT_EQ(unit.readAudioDataFromSource(1, data.get(), &readInfo, &kMPUReadContinue), kAssertFailedError);
	EXPECT_EQ(catcher.getCheckCount(), 9);
	// The rejected setAudioTrackInSource must not connect the source nor touch the valid input 0.
	EXPECT_EQ(source.getConnectedOutputCount(), 0u);
	EXPECT_EQ(unit.getAudioTrackInSource(0)->mSourceUnit, nullptr);
}

// Setters store their own copy of the format, so later edits to the caller's object do not reach
// the unit.
TEST_F(CMPUTest, FormatsAreCopiedIntoTheUnitsRecords) {
	SUnitLives lives;
	CTestPassMPU unit(lives, "unit", 2, 1);
	EXPECT_EQ(unit.getAudioTrackInCount(), 2u);
	EXPECT_EQ(unit.getAudioTrackOutCount(), 1u);
	EXPECT_EQ(unit.getVideoTrackInCount(), 0u);
	EXPECT_EQ(unit.getVideoTrackOutCount(), 0u);

	CAudioTrackMediaInfo format(nullptr);
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(24);
	format.setSampleRate(48000.0f);
	unit.setAudioTrackInFormat(1, format);
	// Changing the caller's copy after the set: the stored bit depth must stay 24.
	format.setBitDepth(8);
	EXPECT_EQ(unit.getAudioTrackInFormat(1)->getBitDepth(), 24);
	EXPECT_EQ(unit.getAudioTrackInFormat(1)->getSampleRate(false), 48000.0f);
	// Input 0 was never set and still reports the float PCM default.
	EXPECT_EQ(unit.getAudioTrackInFormat(0)->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(unit.getAudioTrackInFormat(1)->getParentMediaInfo(), nullptr);
}

// Units that serve no rates or format lists get the base's answers: -10 for both rates whatever
// rate is suggested, and empty lists.
TEST_F(CMPUTest, BaseAnswersForFormatsRatesAndReadsItCannotServe) {
	SUnitLives lives;
	CTestPassMPU audioUnit(lives, "audio", 1, 1);
	CTestOutputMPU outputUnit(lives, "output", 1);
	for (CMPU* unit : {static_cast<CMPU*>(&audioUnit), static_cast<CMPU*>(&outputUnit)}) {
		EXPECT_EQ(unit->getAudioTrackInSampleRate(0, 44100.0f), -10.0f);
		EXPECT_EQ(unit->getAudioTrackOutSampleRate(0, 44100.0f), -10.0f);
		EXPECT_EQ(unit->getAudioTrackInFormats(0).getCount(), 0u);
		EXPECT_EQ(unit->getVideoTrackOutFormats(0).getCount(), 0u);
	}
	CVideoData video;
	CTimeInfo duration(0.0f);
	// An audio-only unit and an output unit answer kUnimplementedError for reads they do not
	// serve.
	EXPECT_EQ(audioUnit.readVideoData(0, &video, &duration, &kMPUReadContinue), kUnimplementedError);
	CAudioTrackMediaInfo format(nullptr);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	EXPECT_EQ(outputUnit.readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kUnimplementedError);
	EXPECT_EQ(outputUnit.readVideoData(0, &video, &duration, &kMPUReadContinue), kUnimplementedError);
}

// Reset is depth first: the unit resets itself, then each connected input in track order; joiner
// input 1 is unconnected and simply skipped.
TEST_F(CMPUTest, ResetWalksItselfThenEverySourceInTrackOrder) {
	SUnitLives lives;
	auto* source1 = new CTestSourceMPU(lives, "source1", 1, 10);
	auto* source2 = new CTestSourceMPU(lives, "source2", 1, 10);
	auto* joiner = new CTestPassMPU(lives, "joiner", 3, 1);
	auto* output = new CTestOutputMPU(lives, "output", 1);
	joiner->setAudioTrackInSource(0, source1, 0);
	joiner->setAudioTrackInSource(2, source2, 0);
	output->setAudioTrackInSource(0, joiner, 0);

	output->resetPipeline();
	EXPECT_EQ(lives.mResets, (std::vector<std::string>{"output", "joiner", "source1", "source2"}));
	delete output;
	EXPECT_TRUE(lives.mAlive.empty());
}

// The pass unit hands the seek request to its source unchanged: from position 90 of 100 samples,
// the read returns the last 10 frames starting at value 90.
TEST_F(CMPUTest, SeekRequestReachesTheHeadUnchanged) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 1, 100);
	auto* pass = new CTestPassMPU(lives, "pass", 1, 1);
	pass->setAudioTrackInSource(0, source, 0);
	CAudioTrackMediaInfo format(nullptr);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	CTimeInfo position(CTimeInfo::kFormatSamples, 90, 44100.0f);
	// Reads from the given position rather than continuing from where the last read stopped.
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &position};

	ASSERT_EQ(pass->readAudioData(0, data.get(), &readInfo, &seek), 0u);
	EXPECT_EQ(data->getMainAudioData()->getFrameCount(), 10u);
	EXPECT_EQ(reinterpret_cast<const Float32*>(data->getMainAudioData()->getData())[0], 90.0f);
	EXPECT_EQ(readInfo.mDuration.getSampleCount(), 10u);
	// The upstream read's info reaches the caller as it is, with mExtra left at zero.
	EXPECT_EQ(readInfo.mExtra, 0u);
	EXPECT_EQ(pass->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), CMPU::kEndOfDataError);

	// The pass unit is the last consumer; deleting it frees the source.
	delete pass;
	EXPECT_TRUE(lives.mAlive.empty());
}

// Each input of the head is its own pipeline, listed from source to head; an unconnected input
// prints "Unconnected" in its slot, so joiner input 1 sits between inputs 0 and 2 and output input
// 1 gets a pipeline of its own.
TEST_F(CMPUTest, PipelinesAreLoggedHeadFirstWithUnconnectedInputs) {
	SUnitLives lives;
	auto* source = new CTestSourceMPU(lives, "source", 2, 10);
	auto* joiner = new CTestPassMPU(lives, "joiner", 3, 1);
	auto* output = new CTestOutputMPU(lives, "output", 2);
	joiner->setAudioTrackInSource(0, source, 0);
	joiner->setAudioTrackInSource(2, source, 1);
	output->setAudioTrackInSource(0, joiner, 0);

	clearLog();
	output->logPipelines();
	EXPECT_EQ(messages(), (std::vector<std::string>{
	                          "\tAudio Pipeline 1:",
	                          "\t\tsource track 0",
	                          "\t\tUnconnected",
	                          "\t\tsource track 2",
	                          "\t\tjoiner",
	                          "\t\toutput input 0",
	                          "\tAudio Pipeline 2:",
	                          "\t\tUnconnected",
	                          "\t\toutput input 1",
	                      }));
	delete output;
	EXPECT_TRUE(lives.mAlive.empty());
}

// One array shape: the format's channel code, whether data is interleaved, and how many buffers
// the array must hold.
struct SArrayCase {
	const char* mName;
	UInt16 mChannels;
	bool mInterleaved;
	UInt32 mBufferCount;
};

// Interleaved data needs one buffer; planar data needs one per channel.
const SArrayCase kArrayCases[] = {
    {"MonoPlanar", 0x0001, false, 1},        {"StereoInterleaved", 0x0002, true, 1}, {"StereoPlanar", 0x0002, false, 2},
    {"SixChannelsPlanar", 0x0106, false, 6}, {"AnyChannels", 0xFFFF, true, 1},
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const SArrayCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMPUArrayTest : public testing::TestWithParam<SArrayCase> {};

// The 16384 bytes are shared out between the buffers: stereo planar gets 8192 each and six planes
// get 16384 / 6 = 2730 each by integer division.
TEST_P(CMPUArrayTest, ArrayHasOneBufferPerPlaneIn16384Bytes) {
	const SArrayCase& testCase = GetParam();
	CAudioTrackMediaInfo format(nullptr);
	format.setChannels(testCase.mChannels);
	format.setDataIsInterleaved(testCase.mInterleaved);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	ASSERT_EQ(data->getCount(), testCase.mBufferCount);
	for (UInt32 i = 0; i < data->getCount(); i++)
		EXPECT_EQ(data->getAudioData(i)->getBufferByteCount(), 16384u / testCase.mBufferCount);
}

// The generator makes each case's mName its test name.
INSTANTIATE_TEST_SUITE_P(Formats, CMPUArrayTest, testing::ValuesIn(kArrayCases),
                         [](const testing::TestParamInfo<SArrayCase>& info) { return info.param.mName; });

} // namespace
} // namespace CMPUTests
