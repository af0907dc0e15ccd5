// The output unit over the fake device: what the render proc gives is played
// exactly (in place, from its own memory, in slices, per channel), silence
// and failures play zeros, calls out of order and unplayable formats are
// refused, and without a device the start fails while the set-up works.
#include "AudioOutput.h"
#include "FakeAudioOutputDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace Platform {

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioOutputTests {
namespace {

// A 48 kHz packed 32-bit float format. Non-interleaved, each buffer carries one channel, so a
// frame is 4 bytes rather than 4 per channel (8 for two interleaved channels).
AudioStreamDescription sFloatFormat(std::uint32_t channels, bool nonInterleaved) {
	AudioStreamDescription format;
	format.mSampleRate = 48000.0;
	format.mFormatID = AudioFormat::kLinearPCM;
	format.mFormatFlags =
	    AudioFormatFlags::kFloat | AudioFormatFlags::kPacked | (nonInterleaved ? AudioFormatFlags::kNonInterleaved : 0);
	format.mBytesPerFrame = 4 * (nonInterleaved ? 1 : channels);
	format.mBytesPerPacket = format.mBytesPerFrame;
	format.mFramesPerPacket = 1;
	format.mChannelsPerFrame = channels;
	format.mBitsPerChannel = 32;
	return format;
}

// A render proc that plays the float numbers 1, 2, 3, ... (each channel of a
// frame gets the frame's number plus channel / 10).
struct SCountingSource {
	// kFillInPlace writes into the buffers it is handed. kOwnMemory points each buffer at
	// mOwnMemory instead. kSilenceFlag fills but sets the silence flag. kFailure returns an error
	// without filling. kShortBuffer fills every frame but reports a byte size covering only half.
	enum EMode { kFillInPlace, kOwnMemory, kSilenceFlag, kFailure, kShortBuffer };

	EMode mMode = kFillInPlace;
	std::uint32_t mChannels = 2;
	bool mNonInterleaved = false;
	// Starts at 1 so that the frame at zero-based index f of the whole recording holds f + 1,
	// which is what the tests check. Only successful renders advance it; kFailure returns first.
	std::uint64_t mNextFrame = 1;
	// Atomic because the tests read these counters while the fake device may still be calling
	// sRender. mLargestSlice shows whether the output split a pull into slices.
	std::atomic<std::uint32_t> mLargestSlice{0};
	std::atomic<std::uint64_t> mCalls{0};
	// Room for four stretches of 2 * kMaximumFramesPerSlice floats, one per buffer (see the offset
	// in sRender). Each stretch is enough for two interleaved channels of a full slice.
	std::vector<float> mOwnMemory = std::vector<float>(8 * AudioOutput::kMaximumFramesPerSlice);

	static AudioOutput::Status sRender(void* context, std::uint32_t& actionFlags, std::uint32_t frameCount,
	                                   AudioBufferList& buffers) {
		// The context is the SCountingSource passed to setRenderProc. mCalls is counted before the
		// failure check, so failed renders count too. The destruction test relies on this count to
		// see whether any pull followed.
		auto& source = *static_cast<SCountingSource*>(context);
		source.mCalls++;
		source.mLargestSlice = std::max(source.mLargestSlice.load(), frameCount);
		if (source.mMode == kFailure)
			return AudioOutput::kStatusDeviceFailure;
		for (std::uint32_t b = 0; b < buffers.getCount(); b++) {
			AudioBuffer& buffer = buffers.mBuffers[b];
			float* samples = static_cast<float*>(buffer.mData);
			// The buffer is redirected to memory the source owns, so the output must play from
			// wherever mData points after the call, not from the memory it passed in.
			if (source.mMode == kOwnMemory) {
				samples = source.mOwnMemory.data() + std::size_t(b) * AudioOutput::kMaximumFramesPerSlice * 2;
				buffer.mData = samples;
			}
			// Floats per frame in one buffer: one when each buffer holds a channel, otherwise
			// every channel interleaved.
			std::uint32_t perFrame = source.mNonInterleaved ? 1 : source.mChannels;
			for (std::uint32_t f = 0; f < frameCount; f++)
				for (std::uint32_t c = 0; c < perFrame; c++) {
					// Non-interleaved, the buffer index is the channel; interleaved, the slot
					// within the frame is. For example, on the first call frame 0 of channel 1
					// gets 1.1.
					std::uint32_t channel = source.mNonInterleaved ? b : c;
					samples[f * perFrame + c] = float(source.mNextFrame + f) + float(channel) / 10.0f;
				}
			// Reports half the frames' bytes although every frame was written. For example, 64
			// mono frames give 32 * 1 * 4 = 128 bytes, and the output must play only what the size
			// covers.
			if (source.mMode == kShortBuffer)
				buffer.mByteSize = (frameCount / 2) * perFrame * 4;
		}
		// Advances by the full frame count even in kShortBuffer, so numbering runs on past the
		// frames that were cut off.
		source.mNextFrame += frameCount;
		if (source.mMode == kSilenceFlag)
			actionFlags |= AudioRenderActionFlags::kOutputIsSilence;
		return 0;
	}
};

// Reinterprets the recorded bytes as native floats; a trailing remainder of fewer than 4 bytes is
// dropped.
std::vector<float> sFloats(const std::vector<std::uint8_t>& bytes) {
	std::vector<float> floats(bytes.size() / 4);
	std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
	return floats;
}

class AudioOutputTests : public ::testing::Test {
protected:
	// Puts the default factory back so that a later test reaches neither a fake device nor this
	// test's recording.
	void TearDown() override { AudioOutput::setDeviceFactory({}); }

	void useFake(const FakeAudioOutputDevice::Options& options) {
		// A new recording per call, shared with the factory, so each round of a looping test
		// checks only its own pulls. Outputs must be created after this call to use the fake.
		mRecording = std::make_shared<FakeAudioOutputDevice::Recording>();
		AudioOutput::setDeviceFactory(FakeAudioOutputDevice::sFactory(options, mRecording));
	}

	// Runs the set-up in the order the output requires: create, initialize, input format, then
	// render proc. These are EXPECTs because gtest's ASSERT macros work only in functions
	// returning void.
	std::unique_ptr<AudioOutput> makeOutput(const AudioStreamDescription& format, SCountingSource& source) {
		std::unique_ptr<AudioOutput> output;
		EXPECT_EQ(AudioOutput::create(output), 0);
		EXPECT_EQ(output->initialize(), 0);
		EXPECT_EQ(output->setInputFormat(format), 0);
		EXPECT_EQ(output->setRenderProc(SCountingSource::sRender, &source), 0);
		return output;
	}

	// Bounded: the fake pulls every fraction of a millisecond.
	void waitForPulls(std::uint64_t pulls) {
		// At most 20000 waits of 250 µs, about five seconds, before the assertion below reports
		// that pulls stopped.
		for (int i = 0; (i < 20000) && (mRecording->getPullCount() < pulls); i++)
			std::this_thread::sleep_for(std::chrono::microseconds(250));
		ASSERT_GE(mRecording->getPullCount(), pulls) << "the fake device stopped pulling";
	}

	std::shared_ptr<FakeAudioOutputDevice::Recording> mRecording;
};

TEST_F(AudioOutputTests, PlaysWhatTheRenderProcGivesInPlaceOrFromItsOwnMemory) {
	for (auto mode : {SCountingSource::kFillInPlace, SCountingSource::kOwnMemory}) {
		SCOPED_TRACE(mode == SCountingSource::kFillInPlace ? "in place" : "own memory");
		FakeAudioOutputDevice::Options options;
		// 300 frames per pull, so the recording holds several pulls back to back and the check
		// below spans pull boundaries.
		options.mFramesPerPull = 300;
		useFake(options);
		SCountingSource source;
		source.mMode = mode;
		auto output = makeOutput(sFloatFormat(2, false), source);
		ASSERT_EQ(output->start(), 0);
		EXPECT_TRUE(output->isRunning());
		waitForPulls(5);
		ASSERT_EQ(output->stop(), 0);
		EXPECT_FALSE(output->isRunning());

		auto bytes = mRecording->getBytes();
		ASSERT_EQ(bytes.size(), 1u);
		std::vector<float> played = sFloats(bytes[0]);
		// mNextFrame - 1 frames were rendered, two floats each. For example, five pulls of 300
		// frames leave mNextFrame at 1501 and 3000 floats. Equality shows nothing was lost or
		// repeated between pulls.
		ASSERT_EQ(played.size(), std::size_t(source.mNextFrame - 1) * 2);
		for (std::size_t f = 0; f < played.size() / 2; f++) {
			ASSERT_EQ(played[2 * f], float(f + 1)) << "frame " << f;
			ASSERT_EQ(played[2 * f + 1], float(f + 1) + 0.1f) << "frame " << f;
		}
	}
}

TEST_F(AudioOutputTests, LargeDevicePeriodsAreRenderedInSlices) {
	FakeAudioOutputDevice::Options options;
	// Two full slices plus 100 frames per pull, so one pull cannot be rendered in a single slice.
	// The largest slice must be exactly the maximum, and the numbering must run unbroken across
	// slices.
	options.mFramesPerPull = AudioOutput::kMaximumFramesPerSlice * 2 + 100;
	useFake(options);
	SCountingSource source;
	source.mChannels = 1;
	AudioStreamDescription format = sFloatFormat(1, false);
	auto output = makeOutput(format, source);
	ASSERT_EQ(output->start(), 0);
	waitForPulls(2);
	ASSERT_EQ(output->stop(), 0);

	EXPECT_EQ(source.mLargestSlice.load(), AudioOutput::kMaximumFramesPerSlice);
	std::vector<float> played = sFloats(mRecording->getBytes()[0]);
	ASSERT_EQ(played.size(), std::size_t(source.mNextFrame - 1));
	for (std::size_t f = 0; f < played.size(); f++)
		ASSERT_EQ(played[f], float(f + 1)) << "frame " << f;
}

TEST_F(AudioOutputTests, NonInterleavedAudioIsPlayedPerChannel) {
	FakeAudioOutputDevice::Options options;
	// The device takes non-interleaved audio too, so the fake records one buffer per channel.
	options.mFormat = sFloatFormat(2, true);
	useFake(options);
	SCountingSource source;
	source.mNonInterleaved = true;
	// Own memory with two buffers checks that each redirected buffer is played as its own channel.
	source.mMode = SCountingSource::kOwnMemory;
	auto output = makeOutput(sFloatFormat(2, true), source);
	ASSERT_EQ(output->start(), 0);
	waitForPulls(3);
	ASSERT_EQ(output->stop(), 0);

	auto bytes = mRecording->getBytes();
	ASSERT_EQ(bytes.size(), 2u);
	for (std::uint32_t channel = 0; channel < 2; channel++) {
		std::vector<float> played = sFloats(bytes[channel]);
		ASSERT_EQ(played.size(), std::size_t(source.mNextFrame - 1));
		for (std::size_t f = 0; f < played.size(); f++)
			ASSERT_EQ(played[f], float(f + 1) + float(channel) / 10.0f) << "channel " << channel << " frame " << f;
	}
}

TEST_F(AudioOutputTests, SilenceFailuresAndShortBuffersPlayZeros) {
	for (auto mode : {SCountingSource::kSilenceFlag, SCountingSource::kFailure, SCountingSource::kShortBuffer}) {
		SCOPED_TRACE(int(mode));
		FakeAudioOutputDevice::Options options;
		options.mFramesPerPull = 64;
		useFake(options);
		SCountingSource source;
		source.mMode = mode;
		source.mChannels = 1;
		auto output = makeOutput(sFloatFormat(1, false), source);
		ASSERT_EQ(output->start(), 0);
		waitForPulls(4);
		ASSERT_EQ(output->stop(), 0);

		std::uint64_t pulls = mRecording->getPullCount();
		// Both the silence flag and a failure must make every pull count as a zero pull.
		if (mode != SCountingSource::kShortBuffer) {
			EXPECT_EQ(mRecording->getZeroPullCount(), pulls);
			continue;
		}
		// Each pull: the first 32 frames as given, then 32 zeros.
		std::vector<float> played = sFloats(mRecording->getBytes()[0]);
		// In kShortBuffer, numbering still advances by 64 per pull. So in pull 1, frame 0 holds 65
		// and frame 31 holds 96.
		ASSERT_EQ(played.size(), pulls * 64);
		for (std::size_t pull = 0; pull < pulls; pull++)
			for (std::size_t f = 0; f < 64; f++)
				ASSERT_EQ(played[pull * 64 + f], (f < 32) ? float(pull * 64 + f + 1) : 0.0f)
				    << "pull " << pull << " frame " << f;
	}
}

TEST_F(AudioOutputTests, CallsOutOfOrderAreRefused) {
	FakeAudioOutputDevice::Options options;
	useFake(options);
	SCountingSource source;
	std::unique_ptr<AudioOutput> output;
	ASSERT_EQ(AudioOutput::create(output), 0);
	AudioStreamDescription format;
	// Before initialize, both querying the output format and starting are refused.
	EXPECT_EQ(output->getOutputFormat(format), AudioOutput::kStatusNotReady);
	EXPECT_EQ(output->start(), AudioOutput::kStatusNotReady);
	ASSERT_EQ(output->initialize(), 0);
	EXPECT_EQ(output->start(), AudioOutput::kStatusNotReady) << "no input format, no render proc";
	ASSERT_EQ(output->setInputFormat(sFloatFormat(2, false)), 0);
	EXPECT_EQ(output->start(), AudioOutput::kStatusNotReady) << "no render proc";
	ASSERT_EQ(output->setRenderProc(SCountingSource::sRender, &source), 0);
	ASSERT_EQ(output->start(), 0);
	// A start while running succeeds without starting the device again, as the start count at the
	// end confirms.
	EXPECT_EQ(output->start(), 0) << "already running";
	// While running, neither the input format nor the render proc can be changed.
	EXPECT_EQ(output->setInputFormat(sFloatFormat(1, false)), AudioOutput::kStatusNotReady);
	EXPECT_EQ(output->setRenderProc(SCountingSource::sRender, &source), AudioOutput::kStatusNotReady);
	ASSERT_EQ(output->stop(), 0);
	EXPECT_EQ(output->stop(), 0) << "already stopped";
	ASSERT_EQ(output->start(), 0) << "a second start";
	// Two device starts: the first start and the restart after stop. The start while already
	// running added none.
	EXPECT_EQ(mRecording->getStartCount(), 2u);
}

// One input-format case: a change applied to the 2-channel interleaved float format, and the
// status setInputFormat must return for it.
struct SFormatCase {
	const char* mName;
	void (*mChange)(AudioStreamDescription& format);
	AudioOutput::Status mExpected;
};

// Byte counts follow from two channels: 16-bit gives 2 * 2 = 4, 24-bit 2 * 3 = 6, 8-bit 2 and
// 64-bit float 16. BytesPerFrameMismatch sets 6 where two floats need 8.
const SFormatCase kFormatCases[] = {
    {"FloatInterleaved", [](AudioStreamDescription&) {}, 0},
    {"FloatNonInterleaved",
     [](AudioStreamDescription& f) {
	     f.mFormatFlags |= AudioFormatFlags::kNonInterleaved;
	     f.mBytesPerFrame = f.mBytesPerPacket = 4;
     },
     0},
    {"Int16",
     [](AudioStreamDescription& f) {
	     f.mFormatFlags = AudioFormatFlags::kSignedInteger | AudioFormatFlags::kPacked;
	     f.mBitsPerChannel = 16;
	     f.mBytesPerFrame = f.mBytesPerPacket = 4;
     },
     0},
    {"Int24",
     [](AudioStreamDescription& f) {
	     f.mFormatFlags = AudioFormatFlags::kSignedInteger | AudioFormatFlags::kPacked;
	     f.mBitsPerChannel = 24;
	     f.mBytesPerFrame = f.mBytesPerPacket = 6;
     },
     0},
    {"UnsignedInt8",
     [](AudioStreamDescription& f) {
	     // With neither kSignedInteger nor kFloat the samples are unsigned. At 8 bits that is
	     // accepted, while UnsignedInt16 below is refused.
	     f.mFormatFlags = AudioFormatFlags::kPacked;
	     f.mBitsPerChannel = 8;
	     f.mBytesPerFrame = f.mBytesPerPacket = 2;
     },
     0},
    {"BigEndian", [](AudioStreamDescription& f) { f.mFormatFlags |= AudioFormatFlags::kBigEndian; },
     AudioOutput::kStatusFormatNotSupported},
    {"NotLinearPCM", [](AudioStreamDescription& f) { f.mFormatID = AudioFormat::kAAC; },
     AudioOutput::kStatusFormatNotSupported},
    {"Float64",
     [](AudioStreamDescription& f) {
	     // Sizes stay consistent, so the refusal rests on the 64-bit float depth alone.
	     f.mBitsPerChannel = 64;
	     f.mBytesPerFrame = f.mBytesPerPacket = 16;
     },
     AudioOutput::kStatusFormatNotSupported},
    {"UnsignedInt16",
     [](AudioStreamDescription& f) {
	     f.mFormatFlags = AudioFormatFlags::kPacked;
	     f.mBitsPerChannel = 16;
	     f.mBytesPerFrame = f.mBytesPerPacket = 4;
     },
     AudioOutput::kStatusFormatNotSupported},
    {"NoChannels", [](AudioStreamDescription& f) { f.mChannelsPerFrame = 0; }, AudioOutput::kStatusFormatNotSupported},
    {"NoSampleRate", [](AudioStreamDescription& f) { f.mSampleRate = 0.0; }, AudioOutput::kStatusFormatNotSupported},
    {"BytesPerFrameMismatch", [](AudioStreamDescription& f) { f.mBytesPerFrame = 6; },
     AudioOutput::kStatusFormatNotSupported},
    {"SeveralFramesPerPacket", [](AudioStreamDescription& f) { f.mFramesPerPacket = 2; },
     AudioOutput::kStatusFormatNotSupported},
};

class AudioOutputFormatTests : public ::testing::TestWithParam<SFormatCase> {};

TEST_P(AudioOutputFormatTests, InputFormatIsCheckedWhenSet) {
	FakeAudioOutputDevice::Options options;
	// A fake without a recording, set by hand because this fixture has no TearDown; it is reset at
	// the end of the test.
	AudioOutput::setDeviceFactory(FakeAudioOutputDevice::sFactory(options, nullptr));
	std::unique_ptr<AudioOutput> output;
	ASSERT_EQ(AudioOutput::create(output), 0);
	ASSERT_EQ(output->initialize(), 0);
	AudioStreamDescription format = sFloatFormat(2, false);
	GetParam().mChange(format);
	EXPECT_EQ(output->setInputFormat(format), GetParam().mExpected);
	AudioOutput::setDeviceFactory({});
}

// Names each instance after mName, for example
// Formats/AudioOutputFormatTests.InputFormatIsCheckedWhenSet/Int16.
INSTANTIATE_TEST_SUITE_P(Formats, AudioOutputFormatTests, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<SFormatCase>& info) { return info.param.mName; });

TEST_F(AudioOutputTests, WithoutADeviceEverythingButTheStartWorks) {
	FakeAudioOutputDevice::Options options;
	options.mHasDevice = false;
	useFake(options);
	SCountingSource source;
	std::unique_ptr<AudioOutput> output;
	ASSERT_EQ(AudioOutput::create(output), 0);
	ASSERT_EQ(output->initialize(), 0);
	AudioStreamDescription format;
	// With no device, the output still reports a format (the constant below) and accepts it as
	// input.
	ASSERT_EQ(output->getOutputFormat(format), 0);
	EXPECT_EQ(format, AudioOutput::kStandInOutputFormat);
	ASSERT_EQ(output->setInputFormat(format), 0);
	ASSERT_EQ(output->setRenderProc(SCountingSource::sRender, &source), 0);
	// Only start needs the device, and the render proc must not have been called.
	EXPECT_EQ(output->start(), AudioOutput::kStatusNoDevice);
	EXPECT_FALSE(output->isRunning());
	EXPECT_EQ(source.mCalls.load(), 0u);
}

TEST_F(AudioOutputTests, TheSystemOutputWithoutADeviceFailsToStart) {
	// An empty factory makes the output use the system device.
	AudioOutput::setDeviceFactory({});
	AudioStreamDescription native;
	// Probes the system device. If it reports anything but no device, the test is skipped so that
	// no sound is played.
	if (sNewSystemAudioOutputDevice()->getNativeFormat(native) != AudioOutput::kStatusNoDevice)
		GTEST_SKIP() << "this machine has an output device; tests do not play through it";

	SCountingSource source;
	std::unique_ptr<AudioOutput> output;
	ASSERT_EQ(AudioOutput::create(output), 0);
	ASSERT_EQ(output->initialize(), 0);
	AudioStreamDescription format;
	ASSERT_EQ(output->getOutputFormat(format), 0);
	EXPECT_EQ(format, AudioOutput::kStandInOutputFormat);
	ASSERT_EQ(output->setInputFormat(format), 0);
	ASSERT_EQ(output->setRenderProc(SCountingSource::sRender, &source), 0);
	EXPECT_EQ(output->start(), AudioOutput::kStatusNoDevice);
	EXPECT_EQ(source.mCalls.load(), 0u);
}

// A device whose stop does not wait for the pull in progress: the output's
// destructor still returns only when no pull runs or will follow.
TEST_F(AudioOutputTests, DestroyingAnOutputWaitsForThePullInProgress) {
	FakeAudioOutputDevice::Options options;
	// A stop that returns while a pull may still run, with pulls back to back and 4096 frames
	// each, keeps pulls running nearly all the time.
	options.mStopWaitsForPull = false;
	options.mMicrosecondsBetweenPulls = 0;
	options.mFramesPerPull = 4096;
	useFake(options);
	// Twenty rounds against one recording, so the pull count keeps growing across rounds.
	for (int round = 0; round < 20; round++) {
		SCountingSource source;
		auto output = makeOutput(sFloatFormat(2, false), source);
		ASSERT_EQ(output->start(), 0);
		// Waits for at least one pull beyond those of earlier rounds, so this round's output has
		// run.
		waitForPulls(mRecording->getPullCount() + 1);
		ASSERT_EQ(output->stop(), 0);
		output.reset();
		ASSERT_FALSE(mRecording->isPulling()) << "round " << round;
		// Snapshots the call count; if it is unchanged after a millisecond, no pull reached the
		// source after destruction. The source outlives the output within the round, so a late
		// pull would still find it.
		std::uint64_t calls = source.mCalls;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
		ASSERT_EQ(source.mCalls.load(), calls) << "a pull followed the destruction";
	}
}

} // namespace
} // namespace AudioOutputTests

} // namespace Platform
