// The player output unit against the fake output device: a numbered source
// is played exactly (every frame once, in order, with its channel's gain) and
// the end is reported only after its last frame; a range loops; a
// reposition with prime plays a short slice, then silence until the move
// ends; pause loses nothing; the destructor waits for the callback; without a
// device only the start fails; a unit without a reader answers errors; a
// stalled device or a stuck reader gives an error instead of a hang.
#include "CCoreAudioPlayerOutputUnit.h"
#include "CCoreAudioPlayerReaderThread.h"
#include "CPreferences.h"
#include "FakeAudioOutputDevice.h"
#include "SMediaProcessorsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CCoreAudioPlayerOutputUnitTests {

namespace {

using Platform::AudioOutput;
using Platform::FakeAudioOutputDevice;

constexpr Float32 kSampleRate = 44100.0f;

// The value of a channel of a frame of the source; never 0.
Float32 sValue(UInt64 frame, UInt32 channel) {
	return Float32(frame + 1) + Float32(channel) * 0.25f;
}

CTimeInfo sSamples(UInt64 count) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, kSampleRate);
}

// Waits (bounded) until done() holds; false when it never did.
template <typename Done>
bool sWaitFor(Done done) {
	for (int i = 0; i < 20000; i++) {
		if (done())
			return true;
		std::this_thread::sleep_for(std::chrono::microseconds(500));
	}
	return done();
}

// Stereo frames numbered from 0, interleaved or one buffer per channel as
// the reader asks; positions on mode-0 requests. The counters are read by
// the test while the reader thread reads.
class CNumberedSourceMPU : public CAudioMPU {
public:
	CNumberedSourceMPU(UInt64 frameCount, const CAudioTrackMediaInfo& format)
	    : CAudioMPU(0, 1), mFrameCount(frameCount) {
		setAudioTrackOutFormat(0, format);
	}

	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString("Numbered Source")); }

	UInt64 readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		while (mBlock.load()) {
			mBlocked.store(true);
			std::this_thread::sleep_for(std::chrono::microseconds(200));
		}
		if (request->mMode == SMPUReadRequest::kModeFromPosition) {
			mPosition = request->mPosition->getSampleCount();
			mSeeks++;
		}
		if (mPosition >= mFailAt)
			return sMakeError(sFourCharCode("Test"), SInt32(1));
		if (mPosition >= mFrameCount)
			return kEndOfDataError;
		bool planar = data->getCount() > 1;
		UInt32 perFrame = planar ? 1 : 2;
		UInt64 frames =
		    std::min<UInt64>(data->getAudioData(0)->getBufferByteCount() / (4 * perFrame), mFrameCount - mPosition);
		frames = std::min<UInt64>(frames, mFailAt - mPosition);
		for (UInt32 b = 0; b < data->getCount(); b++) {
			CAudioData& buffer = *data->getAudioData(b);
			auto* samples = reinterpret_cast<Float32*>(buffer.getData());
			for (UInt64 f = 0; f < frames; f++)
				for (UInt32 c = 0; c < perFrame; c++)
					samples[f * perFrame + c] = sValue(mPosition + f, planar ? b : c);
			buffer.setUsedByteCount(UInt32(frames) * 4 * perFrame);
			buffer.setFrameCount(UInt32(frames));
			buffer.setPacketCount(UInt32(frames));
		}
		mPosition += frames;
		readInfo->mDuration = sSamples(frames);
		return 0;
	}
	void resetInstance() override { mResets++; }

	std::atomic<int> mResets{0};
	std::atomic<int> mSeeks{0};
	// While set, a read waits (a pipeline stuck in a read).
	std::atomic<bool> mBlock{false};
	std::atomic<bool> mBlocked{false};
	UInt64 mFailAt = ~UInt64(0);

private:
	UInt64 mFrameCount;
	UInt64 mPosition = 0;
};

class CCoreAudioPlayerOutputUnitTests : public SProcessorTest {
protected:
	void TearDown() override { AudioOutput::setDeviceFactory({}); }

	void useFake(FakeAudioOutputDevice::Options options = {}) {
		mRecording = std::make_shared<FakeAudioOutputDevice::Recording>();
		AudioOutput::setDeviceFactory(FakeAudioOutputDevice::sFactory(options, mRecording));
	}

	// A unit playing a numbered source of frameCount frames; the pipeline
	// (and so the source) belongs to the unit.
	CCoreAudioPlayerOutputUnit* makeUnit(UInt64 frameCount) {
		auto* unit = new CCoreAudioPlayerOutputUnit;
		EXPECT_EQ(unit->setup(sSamples(frameCount)), 0u);
		TPtrArray<CAudioTrackMediaInfo*> formats = unit->getAudioTrackInFormats(0);
		EXPECT_EQ(formats.getCount(), 1u);
		if (formats.getCount() != 1)
			return unit;
		mSource = new CNumberedSourceMPU(frameCount, *formats[0]);
		unit->setAudioTrackInFormat(0, *formats[0]);
		unit->setAudioTrackInSource(0, mSource, 0);
		return unit;
	}

	// The frames played so far that were not silence, as (left, right).
	std::vector<std::array<Float32, 2>> playedFrames() const {
		std::vector<std::vector<UInt8>> bytes = mRecording->getBytes();
		std::vector<std::array<Float32, 2>> frames;
		if (bytes.empty())
			return frames;
		bool planar = bytes.size() == 2;
		std::size_t count = planar ? bytes[0].size() / 4 : bytes[0].size() / 8;
		for (std::size_t f = 0; f < count; f++) {
			std::array<Float32, 2> frame;
			if (planar) {
				std::memcpy(&frame[0], bytes[0].data() + 4 * f, 4);
				std::memcpy(&frame[1], bytes[1].data() + 4 * f, 4);
			} else
				std::memcpy(frame.data(), bytes[0].data() + 8 * f, 8);
			if ((frame[0] != 0.0f) || (frame[1] != 0.0f))
				frames.push_back(frame);
		}
		return frames;
	}

	std::size_t playedFrameCount() const { return playedFrames().size(); }

	// Whether the played frames are exactly the source's frames first..
	// first + count - 1 from index at, with the gains.
	::testing::AssertionResult playedRun(const std::vector<std::array<Float32, 2>>& played, std::size_t at,
	                                     UInt64 first, UInt64 count, Float32 leftGain = 1.0f,
	                                     Float32 rightGain = 1.0f) const {
		if (played.size() < at + count)
			return ::testing::AssertionFailure() << played.size() << " frames played, " << (at + count) << " expected";
		for (UInt64 i = 0; i < count; i++) {
			const std::array<Float32, 2>& frame = played[at + i];
			if ((frame[0] != sValue(first + i, 0) * leftGain) || (frame[1] != sValue(first + i, 1) * rightGain))
				return ::testing::AssertionFailure() << "frame " << (at + i) << " is (" << frame[0] << ", " << frame[1]
				                                     << "), expected source frame " << (first + i);
		}
		return ::testing::AssertionSuccess();
	}

	UInt64 waitForTheEnd(CCoreAudioPlayerOutputUnit* unit) {
		CTimeInfo time(0.0f);
		bool ended = sWaitFor([&] { return unit->getPlaybackTime(time) == CMPU::kEndOfDataError; });
		EXPECT_TRUE(ended) << "the end was never reported";
		return time.getSampleCount();
	}

	std::shared_ptr<FakeAudioOutputDevice::Recording> mRecording;
	CNumberedSourceMPU* mSource = nullptr;
};

struct SLayoutCase {
	const char* mName;
	bool mNonInterleaved;
};

class CCoreAudioPlayerOutputUnitLayoutTests : public CCoreAudioPlayerOutputUnitTests,
                                              public ::testing::WithParamInterface<SLayoutCase> {};

TEST_P(CCoreAudioPlayerOutputUnitLayoutTests, PlaysTheSourceExactlyAndReportsTheEndAfterItsLastFrame) {
	FakeAudioOutputDevice::Options options;
	if (GetParam().mNonInterleaved) {
		options.mFormat.mFormatFlags |= Platform::AudioFormatFlags::kNonInterleaved;
		options.mFormat.mBytesPerFrame = options.mFormat.mBytesPerPacket = 4;
	}
	useFake(options);
	constexpr UInt64 kFrames = 20000;
	CCoreAudioPlayerOutputUnit* unit = makeUnit(kFrames);
	TPtrArray<CAudioTrackMediaInfo*> formats = unit->getAudioTrackInFormats(0);
	ASSERT_EQ(formats.getCount(), 1u);
	EXPECT_EQ(formats[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(formats[0]->getBitDepth(), 32);
	EXPECT_EQ(formats[0]->getSampleRate(false), kSampleRate);
	EXPECT_EQ(formats[0]->getChannelCount(), 2u);
	EXPECT_EQ(formats[0]->getDataIsInterleaved(), !GetParam().mNonInterleaved);

	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(kFrames), false), 0u);
	unit->setChannelGain(1, 0.5f);
	unit->setChannelGain(7, 3.0f);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	UInt64 position = waitForTheEnd(unit);
	// All of it was played before the end was reported.
	std::vector<std::array<Float32, 2>> played = playedFrames();
	EXPECT_EQ(played.size(), kFrames);
	EXPECT_TRUE(playedRun(played, 0, 0, kFrames, 1.0f, 0.5f));
	EXPECT_EQ(position, kFrames);
	delete unit;
	EXPECT_TRUE(errors().empty());
}

const SLayoutCase kLayoutCases[] = {{"Interleaved", false}, {"NonInterleaved", true}};

INSTANTIATE_TEST_SUITE_P(Devices, CCoreAudioPlayerOutputUnitLayoutTests, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<SLayoutCase>& info) { return info.param.mName; });

TEST_F(CCoreAudioPlayerOutputUnitTests, LoopsTheRangeWithoutEnding) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(10000);
	ASSERT_EQ(unit->setPlayRange(sSamples(1000), sSamples(3000), false), 0u);
	unit->setLooping(true);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	ASSERT_TRUE(sWaitFor([&] { return playedFrameCount() >= 3 * 3000 + 500; }));

	CTimeInfo time(0.0f);
	EXPECT_EQ(unit->getPlaybackTime(time), 0u);
	EXPECT_GE(time.getSampleCount(), 1000u);
	EXPECT_LT(time.getSampleCount(), 4000u + AudioOutput::kMaximumFramesPerSlice);
	std::vector<std::array<Float32, 2>> played = playedFrames();
	for (std::size_t pass = 0; pass < 3; pass++)
		EXPECT_TRUE(playedRun(played, pass * 3000, 1000, 3000)) << "pass " << pass;
	EXPECT_TRUE(playedRun(played, 3 * 3000, 1000, 500));
	EXPECT_GE(mSource->mResets.load(), 3);
	delete unit;
}

// When the last read of a pass filled the ring exactly, the next read looped
// back to the range's start, found no room and returned; the loop restart
// was held in a local flag and lost, so the first block of the next pass
// went into the ring without it and the play position ran on past the range.
// The reader here is driven by hand (idle, as when priming) over a range as
// long as the ring.
TEST_F(CCoreAudioPlayerOutputUnitTests, ALoopRestartAfterARingFilledExactlyIsStillFlagged) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(100000);
	Platform::AudioStreamDescription format;
	format.mSampleRate = kSampleRate;
	format.mFormatID = Platform::AudioFormat::kLinearPCM;
	format.mFormatFlags = Platform::AudioFormatFlags::kFloat | Platform::AudioFormatFlags::kPacked;
	format.mBytesPerFrame = format.mBytesPerPacket = 8;
	format.mFramesPerPacket = 1;
	format.mChannelsPerFrame = 2;
	format.mBitsPerChannel = 32;
	auto reader = std::make_unique<CCoreAudioPlayerReaderThread>(format, sSamples(0), sSamples(100000), 16384, unit);
	AudioRingBuffer* ring = reader->getRing();
	Platform::AudioBufferList writeList(1);
	UInt32 capacity = 0;
	AudioRingBufferGetWriteSpace(ring, writeList, &capacity);
	ASSERT_GT(capacity, 0u);
	reader->setRange(sSamples(500), sSamples(capacity));
	reader->setReadPosition(sSamples(500), false);
	reader->setPlayCount(0);

	// Fetches everything in the ring; the flags of what came out.
	auto drain = [&](UInt32& frames) {
		Platform::AudioBufferList fetchList(1);
		UInt32 flags = 0;
		frames = 0;
		AudioRingBufferFetch(ring, 2048, fetchList, &flags, &frames);
		UInt32 allFlags = flags;
		UInt32 total = frames;
		while (frames > 0) {
			AudioRingBufferReleaseHandedOut(ring);
			AudioRingBufferFetch(ring, 2048, fetchList, &flags, &frames);
			if (frames > 0)
				allFlags |= flags;
			total += frames;
		}
		AudioRingBufferReleaseHandedOut(ring);
		frames = total;
		return allFlags;
	};

	// The first pass fills the ring to the last frame.
	UInt64 result = 0;
	for (int i = 0; (i < 100) && (result == 0); i++)
		result = reader->readAhead(0.0f, false);
	EXPECT_EQ(result, CCoreAudioPlayerReaderThread::kNoProgressResult);
	// The pass is over and the ring full: the restart finds no room.
	EXPECT_EQ(reader->readAhead(0.0f, false), CCoreAudioPlayerReaderThread::kNoProgressResult);
	UInt32 frames = 0;
	UInt32 flags = drain(frames);
	EXPECT_EQ(frames, capacity);
	EXPECT_EQ(flags & kAudioRingBufferFlagLoopStart, 0u);

	// The next pass's first block carries the restart.
	ASSERT_EQ(reader->readAhead(0.0f, false), 0u);
	flags = drain(frames);
	EXPECT_GT(frames, 0u);
	EXPECT_NE(flags & kAudioRingBufferFlagLoopStart, 0u);
	// And only that block.
	ASSERT_EQ(reader->readAhead(0.0f, false), 0u);
	flags = drain(frames);
	EXPECT_GT(frames, 0u);
	EXPECT_EQ(flags & kAudioRingBufferFlagLoopStart, 0u);
	reader.reset();
	delete unit;
}

// A pipeline that ends before the range does (a duration that was
// overestimated) once stopped a loop; the loop now goes on from the start.
TEST_F(CCoreAudioPlayerOutputUnitTests, LoopsWhenThePipelineEndsBeforeTheRange) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(2000);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(2500), false), 0u);
	unit->setLooping(true);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	ASSERT_TRUE(sWaitFor([&] { return playedFrameCount() >= 3 * 2000; }));
	CTimeInfo time(0.0f);
	EXPECT_EQ(unit->getPlaybackTime(time), 0u);
	std::vector<std::array<Float32, 2>> played = playedFrames();
	for (std::size_t pass = 0; pass < 3; pass++)
		EXPECT_TRUE(playedRun(played, pass * 2000, 0, 2000)) << "pass " << pass;
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, RepositionWithPrimePlaysASliceThenSilenceUntilTheMoveEnds) {
	useFake();
	constexpr UInt64 kFrames = 100000;
	constexpr UInt64 kTarget = 60000;
	constexpr UInt64 kSlice = 4410; // 0.1 s
	CCoreAudioPlayerOutputUnit* unit = makeUnit(kFrames);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(kFrames), false), 0u);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	ASSERT_TRUE(sWaitFor([&] { return playedFrameCount() >= 3000; }));

	ASSERT_EQ(unit->beginPlaybackTimeMove(), 0u);
	int seeksBefore = mSource->mSeeks.load();
	ASSERT_EQ(unit->setPlaybackTime(sSamples(kTarget), true), 0u);
	EXPECT_EQ(mSource->mSeeks.load(), seeksBefore + 1);
	CTimeInfo time(0.0f);
	EXPECT_EQ(unit->getPlaybackTime(time), 0u);
	EXPECT_GE(time.getSampleCount(), kTarget);

	// The slice plays, then the device gets silence and nothing more.
	ASSERT_TRUE(sWaitFor([&] {
		std::vector<std::array<Float32, 2>> played = playedFrames();
		return !played.empty() && (played.back()[0] == sValue(kTarget + kSlice - 1, 0));
	}));
	std::uint64_t silentPulls = mRecording->getZeroPullCount();
	ASSERT_TRUE(sWaitFor([&] { return mRecording->getZeroPullCount() >= silentPulls + 20; }));
	std::vector<std::array<Float32, 2>> played = playedFrames();
	ASSERT_EQ(played.back()[0], sValue(kTarget + kSlice - 1, 0)) << "more than the primed slice played";

	ASSERT_EQ(unit->endPlaybackTimeMove(), 0u);
	waitForTheEnd(unit);
	played = playedFrames();
	// Frames 0 .. k - 1 before the move, then the target on to the end.
	std::size_t before = 0;
	while ((before < played.size()) && (played[before][0] == sValue(before, 0)))
		before++;
	ASSERT_GE(before, 3000u);
	EXPECT_TRUE(playedRun(played, 0, 0, before));
	EXPECT_TRUE(playedRun(played, before, kTarget, kFrames - kTarget));
	EXPECT_EQ(played.size(), before + (kFrames - kTarget));
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, PauseLosesNoFrame) {
	useFake();
	constexpr UInt64 kFrames = 40000;
	CCoreAudioPlayerOutputUnit* unit = makeUnit(kFrames);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(kFrames), false), 0u);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	ASSERT_TRUE(sWaitFor([&] { return playedFrameCount() >= 5000; }));

	unit->pause();
	std::uint64_t silentPulls = mRecording->getZeroPullCount();
	ASSERT_TRUE(sWaitFor([&] { return mRecording->getZeroPullCount() >= silentPulls + 10; }));
	std::size_t playedWhenPaused = playedFrameCount();
	CTimeInfo pausedAt(0.0f);
	EXPECT_EQ(unit->getPlaybackTime(pausedAt), 0u);
	ASSERT_TRUE(sWaitFor([&] { return mRecording->getZeroPullCount() >= silentPulls + 20; }));
	EXPECT_EQ(playedFrameCount(), playedWhenPaused) << "frames played while paused";
	CTimeInfo stillAt(0.0f);
	EXPECT_EQ(unit->getPlaybackTime(stillAt), 0u);
	EXPECT_EQ(stillAt.getSampleCount(), pausedAt.getSampleCount());
	EXPECT_EQ(pausedAt.getSampleCount(), playedWhenPaused);

	unit->resume();
	waitForTheEnd(unit);
	std::vector<std::array<Float32, 2>> played = playedFrames();
	EXPECT_EQ(played.size(), kFrames);
	EXPECT_TRUE(playedRun(played, 0, 0, kFrames));
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, StartingSilentPlaysOnlyAfterResume) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(8000);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(8000), false), 0u);
	ASSERT_EQ(unit->startPlaying(true), 0u);
	ASSERT_TRUE(sWaitFor([&] { return mRecording->getZeroPullCount() >= 20; }));
	EXPECT_EQ(playedFrameCount(), 0u);
	unit->resume();
	waitForTheEnd(unit);
	EXPECT_TRUE(playedRun(playedFrames(), 0, 0, 8000));
	delete unit;
}

// The device's stop here returns while a pull may still be running: the
// destructor returns only after the callback has left.
TEST_F(CCoreAudioPlayerOutputUnitTests, DestructorWaitsForTheCallback) {
	FakeAudioOutputDevice::Options options;
	options.mStopWaitsForPull = false;
	options.mMicrosecondsBetweenPulls = 0;
	useFake(options);
	for (int round = 0; round < 10; round++) {
		CCoreAudioPlayerOutputUnit* unit = makeUnit(10000000);
		ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(10000000), false), 0u);
		ASSERT_EQ(unit->startPlaying(false), 0u);
		std::uint64_t pulls = mRecording->getPullCount();
		ASSERT_TRUE(sWaitFor([&] { return mRecording->getPullCount() >= pulls + 5; }));
		delete unit;
		ASSERT_FALSE(mRecording->isPulling()) << "round " << round;
	}
}

TEST_F(CCoreAudioPlayerOutputUnitTests, WithoutADeviceOnlyTheStartFails) {
	FakeAudioOutputDevice::Options options;
	options.mHasDevice = false;
	useFake(options);
	CCoreAudioPlayerOutputUnit* unit = makeUnit(1000);
	TPtrArray<CAudioTrackMediaInfo*> formats = unit->getAudioTrackInFormats(0);
	ASSERT_EQ(formats.getCount(), 1u);
	EXPECT_EQ(formats[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(formats[0]->getSampleRate(false), 44100.0f);
	EXPECT_EQ(formats[0]->getChannelCount(), 2u);
	EXPECT_EQ(unit->setPlayRange(sSamples(0), sSamples(1000), false), 0u);
	EXPECT_TRUE(errors().empty());

	EXPECT_EQ(unit->startPlaying(false), sMakeOSStatusError(SInt32(AudioOutput::kStatusNoDevice)));
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("starting output unit"), std::string::npos) << errors()[0];
	delete unit;
}

// A unit whose set-up failed has no reader; its operations once used the
// missing reader. They now answer errors, and the end is reported so that
// the player moves on.
TEST_F(CCoreAudioPlayerOutputUnitTests, AUnitWithoutAReaderAnswersErrors) {
	useFake();
	for (bool formatRefused : {false, true}) {
		SCOPED_TRACE(formatRefused ? "input format refused" : "never set up");
		auto* unit = new CCoreAudioPlayerOutputUnit;
		if (formatRefused) {
			ASSERT_EQ(unit->setup(sSamples(1000)), 0u);
			CAudioTrackMediaInfo format(nullptr);
			format.setCodecTypeID(sFourCharCode("alac"));
			unit->setAudioTrackInFormat(0, format);
		} else
			EXPECT_EQ(unit->getAudioTrackInFormats(0).getCount(), 0u);
		EXPECT_EQ(unit->setPlayRange(sSamples(0), sSamples(1000), true),
		          CCoreAudioPlayerOutputUnit::kCouldNotStartError);
		EXPECT_EQ(unit->setPlaybackTime(sSamples(10), true), CCoreAudioPlayerOutputUnit::kCouldNotStartError);
		EXPECT_EQ(unit->startPlaying(false), CCoreAudioPlayerOutputUnit::kCouldNotStartError);
		EXPECT_EQ(unit->beginPlaybackTimeMove(), CCoreAudioPlayerOutputUnit::kCouldNotStartError);
		EXPECT_EQ(unit->endPlaybackTimeMove(), CCoreAudioPlayerOutputUnit::kCouldNotStartError);
		unit->setLooping(true);
		unit->setChannelGain(0, 0.5f);
		unit->pause();
		unit->resume();
		CTimeInfo time(0.0f);
		EXPECT_EQ(unit->getPlaybackTime(time), CMPU::kEndOfDataError);
		delete unit;
	}
	EXPECT_EQ(sGetErrorDescription(CCoreAudioPlayerOutputUnit::kCouldNotStartError),
	          CString("Core Audio Player Could Not Start"));
}

TEST_F(CCoreAudioPlayerOutputUnitTests, AStalledDeviceGivesAnErrorInsteadOfAHang) {
	FakeAudioOutputDevice::Options options;
	options.mStallAfterSoundPulls = 3;
	useFake(options);
	CCoreAudioPlayerOutputUnit* unit = makeUnit(100000);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(100000), false), 0u);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	// The last pull took frames that the callback will never hand back.
	ASSERT_TRUE(sWaitFor([&] { return mRecording->getPullCount() - mRecording->getZeroPullCount() >= 3; }));
	EXPECT_EQ(unit->setPlaybackTime(sSamples(500), false), CCoreAudioPlayerOutputUnit::kNotRespondingError);
	ASSERT_FALSE(errors().empty());
	EXPECT_NE(errors()[0].find("waiting for the render callback"), std::string::npos) << errors()[0];
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, AStuckReaderGivesAnErrorInsteadOfAHang) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(100000);
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(100000), false), 0u);
	mSource->mBlock = true;
	ASSERT_EQ(unit->startPlaying(false), 0u);
	ASSERT_TRUE(sWaitFor([&] { return mSource->mBlocked.load(); }));
	EXPECT_EQ(unit->setPlaybackTime(sSamples(500), false), CCoreAudioPlayerOutputUnit::kNotRespondingError);
	ASSERT_FALSE(errors().empty());
	EXPECT_NE(errors()[0].find("waiting for the reader"), std::string::npos) << errors()[0];
	mSource->mBlock = false;
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, APipelineFailureEndsTheAudioAfterWhatWasRead) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(20000);
	mSource->mFailAt = 7000;
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(20000), false), 0u);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	EXPECT_EQ(waitForTheEnd(unit), 7000u);
	std::vector<std::array<Float32, 2>> played = playedFrames();
	EXPECT_EQ(played.size(), 7000u);
	EXPECT_TRUE(playedRun(played, 0, 0, 7000));
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, LogsItsLineAndIsNeverStepped) {
	useFake();
	CCoreAudioPlayerOutputUnit* unit = makeUnit(1000);
	clearLog();
	unit->logPipelines();
	ASSERT_EQ(messages().size(), 3u);
	EXPECT_EQ(messages()[0], "\tAudio Pipeline 1:");
	EXPECT_EQ(messages()[1], "\t\tNumbered Source");
	EXPECT_EQ(messages()[2], "\t\tCore Audio Player Output Unit");
	SMPUReadInfo readInfo;
	EXPECT_EQ(unit->processNextStep(&readInfo, nullptr), kUnimplementedError);
	delete unit;
}

TEST_F(CCoreAudioPlayerOutputUnitTests, AnUnusableReadAheadTimeGivesTheDefault) {
	useFake();
	const SFloat64Pref readAhead("coreAudioPlayerOutputUnitReadAheadBufferTimeSecs", 0.25);
	ASSERT_EQ(CPreferences::set(readAhead, -3.0), 0u);
	CCoreAudioPlayerOutputUnit* unit = makeUnit(5000);
	(void)CPreferences::remove(readAhead);
	ASSERT_EQ(warnings().size(), 1u);
	EXPECT_NE(warnings()[0].find("read-ahead time"), std::string::npos) << warnings()[0];
	ASSERT_EQ(unit->setPlayRange(sSamples(0), sSamples(5000), false), 0u);
	ASSERT_EQ(unit->startPlaying(false), 0u);
	waitForTheEnd(unit);
	EXPECT_TRUE(playedRun(playedFrames(), 0, 0, 5000));
	delete unit;
}

} // namespace
} // namespace CCoreAudioPlayerOutputUnitTests
