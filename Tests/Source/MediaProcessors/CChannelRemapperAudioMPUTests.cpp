// The channel remapper: when it is needed, the buffers each pair of 5.1
// layouts exchanges, six channels without a named layout kept in order, the
// time stamped on the caller's array, errors of the input passed on with the
// caller's array untouched, and a 5.1 source bound for fewer channels that
// cannot connect instead of passing stale buffers on.
#include "CChannelRemapperAudioMPU.h"
#include "CConverterAudioMPU.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <cmath>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CChannelRemapperAudioMPUTests {

namespace {

class CChannelRemapperAudioMPUTest : public SProcessorTest {};

TEST(CChannelRemapperAudioMPU, RemappingIsNeededWhenANamedLayoutChanges) {
	struct SCase {
		UInt16 mSource;
		UInt16 mDestination;
		bool mNeeded;
	};
	// Eight channels are reordered only into the MPEG-4 streams' 7.1 order
	// (0x0208).
	const SCase cases[] = {
	    {0x0106, 0x0106, false}, {0x0006, 0x0106, true},  {0x0106, 0x0006, true},  {0x0002, 0x0001, false},
	    {0x0206, 0x0406, true},  {0x0106, 0x0002, true},  {0x0506, 0x0006, false}, {0x0306, 0x0306, false},
	    {0x0002, 0x0406, true},  {0x0006, 0x0006, false}, {0x0108, 0x0208, true},  {0x0008, 0x0208, true},
	    {0x0708, 0x0208, true},  {0x0208, 0x0208, false}, {0x0208, 0x0108, false}, {0x0108, 0x0308, false},
	    {0x0108, 0x0008, false}, {0x0008, 0x0008, false},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource << " to " << testCase.mDestination);
		EXPECT_EQ(CChannelRemapperAudioMPU::isRemappingNeeded(testCase.mSource, testCase.mDestination),
		          testCase.mNeeded);
	}
}

// Planar channels whose samples say which buffer they came from: the first
// mark in the first, one more in each next.
std::vector<std::vector<UInt8>> sMarkedChannels(UInt32 count, UInt32 frames, Float32 firstMark = 0.0f) {
	std::vector<std::vector<UInt8>> buffers;
	for (UInt32 channel = 0; channel < count; channel++)
		buffers.push_back(sFloatBytes(std::vector<Float32>(frames, firstMark + Float32(channel))));
	return buffers;
}

std::vector<std::vector<UInt8>> sSixMarkedChannels(UInt32 frames) {
	return sMarkedChannels(6, frames);
}

// Connects a remapper the way the builder does: output format first, then
// the layouts, then the source (the given buffers, or marked channels).
struct SRemapperChain {
	SRemapperChain(UInt16 sourceChannels, UInt16 outputChannels, UInt32 frames = 300)
	    : SRemapperChain(sourceChannels, outputChannels, SFormatShape{},
	                     sMarkedChannels(CAudioTrackMediaInfo::getChannelCount(sourceChannels), frames)) {}
	SRemapperChain(UInt16 sourceChannels, UInt16 outputChannels, SFormatShape shape,
	               std::vector<std::vector<UInt8>> buffers) {
		shape.mInterleaved = false;
		shape.mChannels = sourceChannels;
		mSourceFormat = sMakeFormat(shape);
		shape.mChannels = outputChannels;
		mOutputFormat = sMakeFormat(shape);
		mRemapper = new CChannelRemapperAudioMPU;
		mRemapper->setAudioTrackOutFormat(0, *mOutputFormat);
		mRemapper->setChannelLayouts(sourceChannels, outputChannels);
		mSource = new CPCMTestSourceMPU(*mSourceFormat, std::move(buffers));
		mRemapper->setAudioTrackInFormat(0, *mSourceFormat);
		mRemapper->setAudioTrackInSource(0, mSource, 0);
	}
	~SRemapperChain() { delete mRemapper; }

	std::unique_ptr<CAudioTrackMediaInfo> mSourceFormat;
	std::unique_ptr<CAudioTrackMediaInfo> mOutputFormat;
	CPCMTestSourceMPU* mSource = nullptr;
	CChannelRemapperAudioMPU* mRemapper = nullptr;
};

TEST_F(CChannelRemapperAudioMPUTest, CallerBuffersReceiveTheWorkBuffersOfTheirRoles) {
	struct SCase {
		UInt16 mSource;
		UInt16 mDestination;
		std::vector<Float32> mBufferSources;
	};
	const SCase cases[] = {
	    // (C, L, R, Ls, Rs, LFE) from (L, R, C, LFE, Ls, Rs).
	    {0x0106, 0x0406, {2, 0, 1, 4, 5, 3}},
	    {0x0206, 0x0106, {0, 1, 4, 5, 2, 3}},
	    {0x0306, 0x0206, {0, 2, 3, 4, 1, 5}},
	    {0x0406, 0x0306, {1, 0, 2, 3, 4, 5}},
	    // Six channels without a named layout are in the output's order.
	    {0x0006, 0x0106, {0, 1, 2, 3, 4, 5}},
	    {0x0106, 0x0006, {0, 1, 2, 3, 4, 5}},
	    {0x0506, 0x0206, {0, 1, 2, 3, 4, 5}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource << " to " << testCase.mDestination);
		SRemapperChain chain(testCase.mSource, testCase.mDestination);
		SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), 6u);
		for (UInt32 i = 0; i < 6; i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(sFloats(pulled.mBuffers[i]), std::vector<Float32>(300, testCase.mBufferSources[i]));
		}
	}
}

// Used to go wrong: eight channels went into AAC in the order they came in,
// whatever their layout, so the encoder took them as C Lc Rc L R Ls Rs LFE
// and put each in another's place, a full-range channel among them in the
// low-frequency channel.
TEST_F(CChannelRemapperAudioMPUTest, EightChannelsTakeThePlacesOfTheirRolesInTheMPEG4Order) {
	struct SCase {
		UInt16 mSource;
		// For each output channel (C Lc Rc L R Ls Rs LFE), the source channel
		// it holds; -1 for silence.
		int mSources[8];
		// A source channel shared between the output's Ls and Rs, -1 for
		// none.
		int mShared;
	};
	const SCase cases[] = {
	    // L R C LFE Ls Rs Lc Rc, and eight channels of no layout in WAVE's
	    // order, which is the same.
	    {0x0108, {2, 6, 7, 0, 1, 4, 5, 3}, -1},
	    {0x0008, {2, 6, 7, 0, 1, 4, 5, 3}, -1},
	    // L R C LFE Ls Rs Rls Rrs
	    {0x0308, {2, 6, 7, 0, 1, 4, 5, 3}, -1},
	    // L R Ls Rs C LFE Lc Rc
	    {0x0408, {4, 6, 7, 0, 1, 2, 3, 5}, -1},
	    // L R C LFE Ls Rs Lt Rt
	    {0x0508, {2, 6, 7, 0, 1, 4, 5, 3}, -1},
	    // L Lc C Rc R Ls Rs LFE
	    {0x0608, {2, 1, 3, 0, 4, 5, 6, 7}, -1},
	    // C L R Ls Rs LFE Lt Rt
	    {0x0A08, {0, 6, 7, 1, 2, 3, 4, 5}, -1},
	    // L R Ls Rs C Cs Lw Rw: no low-frequency channel; Cs has no place of
	    // its own.
	    {0x0708, {4, 6, 7, 0, 1, 2, 3, -1}, 5},
	    // C L R Ls Rs Rls Rrs Cs
	    {0x0808, {0, 5, 6, 1, 2, 3, 4, -1}, 7},
	};
	// Marks from 1: silence is 0.
	constexpr Float32 kFirstMark = 1.0f;
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource);
		SRemapperChain chain(testCase.mSource, 0x0208, SFormatShape{}, sMarkedChannels(8, 300, kFirstMark));
		SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), 8u);
		for (UInt32 i = 0; i < 8; i++) {
			SCOPED_TRACE(i);
			int source = testCase.mSources[i];
			Float32 expected = (source < 0) ? 0.0f : kFirstMark + Float32(source);
			if ((testCase.mShared >= 0) && ((i == 5) || (i == 6)))
				expected += (kFirstMark + Float32(testCase.mShared)) * std::sqrt(0.5f);
			std::vector<Float32> samples = sFloats(pulled.mBuffers[i]);
			ASSERT_EQ(samples.size(), 300u);
			for (Float32 sample : samples)
				ASSERT_NEAR(sample, expected, 1e-5f);
		}
	}
}

// The rear centre shared between the surround pair is added in every
// integer form the remapper may work in, limited to the samples' range.
TEST_F(CChannelRemapperAudioMPUTest, ASharedChannelIsAddedInEveryIntegerForm) {
	struct SCase {
		const char* mName;
		UInt8 mBits;
		bool mBigEndian;
		bool mOffsetBinary;
		SInt64 mOwn;
		SInt64 mShared;
		SInt64 mExpected;
	};
	const SCase cases[] = {
	    {"16-bit little-endian", 16, false, false, 3000, 6000, 7243},
	    {"16-bit big-endian", 16, true, false, -3000, 6000, 1243},
	    {"16-bit limited", 16, false, false, 30000, 10000, 32767},
	    {"16-bit limited below", 16, true, false, -30000, -10000, -32768},
	    {"24-bit little-endian", 24, false, false, -300000, -600000, -724264},
	    {"32-bit big-endian", 32, true, false, 1000000000, 1000000000, 1707106781},
	    {"32-bit limited", 32, false, false, 2000000000, 1000000000, 2147483647},
	    {"8-bit signed", 8, false, false, 30, 60, 72},
	    {"8-bit offset binary", 8, false, true, -30, -60, -72},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		UInt32 bytes = testCase.mBits / 8;
		auto encode = [&](SInt64 value) {
			UInt32 stored = testCase.mOffsetBinary ? UInt32(value + 128) : UInt32(value);
			std::vector<UInt8> sample(bytes);
			for (UInt32 b = 0; b < bytes; b++)
				sample[testCase.mBigEndian ? (bytes - 1 - b) : b] = UInt8(stored >> (8 * b));
			return sample;
		};
		auto decode = [&](const UInt8* sample) {
			UInt32 stored = 0;
			for (UInt32 b = 0; b < bytes; b++)
				stored |= UInt32(sample[testCase.mBigEndian ? (bytes - 1 - b) : b]) << (8 * b);
			if (testCase.mOffsetBinary)
				return SInt64(stored) - 128;
			UInt32 bits = bytes * 8;
			SInt64 value = stored;
			if ((bits < 32) && (value >= (SInt64(1) << (bits - 1))))
				value -= SInt64(1) << bits;
			return (bits == 32) ? SInt64(SInt32(stored)) : value;
		};
		// L R Ls Rs C Cs Lw Rw, each channel four frames of one value: Cs
		// the shared one, the others their own.
		std::vector<std::vector<UInt8>> buffers;
		for (UInt32 channel = 0; channel < 8; channel++) {
			std::vector<UInt8> sample = encode((channel == 5) ? testCase.mShared : testCase.mOwn);
			std::vector<UInt8> buffer;
			for (UInt32 frame = 0; frame < 4; frame++)
				buffer.insert(buffer.end(), sample.begin(), sample.end());
			buffers.push_back(buffer);
		}
		SFormatShape shape{.mCodec = CAudioTrackMediaInfo::kCodecTypeIDPCM,
		                   .mBits = testCase.mBits,
		                   .mBigEndian = testCase.mBigEndian,
		                   .mOffsetBinary = testCase.mOffsetBinary};
		SRemapperChain chain(0x0708, 0x0208, shape, buffers);
		SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat);
		ASSERT_EQ(pulled.mBuffers.size(), 8u);
		// The output's Ls and Rs.
		for (UInt32 slot : {5u, 6u}) {
			ASSERT_EQ(pulled.mBuffers[slot].size(), 4u * bytes);
			for (UInt32 frame = 0; frame < 4; frame++)
				EXPECT_EQ(decode(pulled.mBuffers[slot].data() + (frame * bytes)), testCase.mExpected) << slot;
		}
		// The low-frequency channel is silent: the middle of offset-binary
		// samples, zero otherwise.
		for (UInt32 frame = 0; frame < 4; frame++)
			EXPECT_EQ(decode(pulled.mBuffers[7].data() + (frame * bytes)), 0);
	}
}

TEST_F(CChannelRemapperAudioMPUTest, CallerArrayTakesTheInputsTime) {
	// The array kept whatever time it had before, and the fades placed by
	// that time landed in the wrong place.
	SRemapperChain chain(0x0106, 0x0406, 5000);
	chain.mSource->mFramesPerRead = 400;
	CTimeInfo start(CTimeInfo::kFormatSamples, 1200, 44100.0f);
	SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat, {SMPUReadRequest::kModeFromPosition, &start});
	ASSERT_EQ(pulled.mTimes.size(), 10u);
	for (std::size_t i = 0; i < pulled.mTimes.size(); i++)
		EXPECT_EQ(pulled.mTimes[i].getSampleCount(), 1200u + (400u * i));
}

TEST_F(CChannelRemapperAudioMPUTest, InputErrorsLeaveTheCallersArrayUntouched) {
	constexpr UInt64 kFailure = sMakeError(sFourCharCode("Test"), 7);
	for (UInt64 error : {CMPU::kEndOfDataError, kFailure}) {
		SCOPED_TRACE(error);
		SRemapperChain chain(0x0106, 0x0406, 0);
		chain.mSource->mFailAt = (error == kFailure) ? 0 : UInt64(-1);
		chain.mSource->mFailure = kFailure;
		std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*chain.mOutputFormat));
		for (UInt32 i = 0; i < 6; i++) {
			data->getAudioData(i)->setUsedByteCount(8);
			data->getAudioData(i)->setFrameCount(2);
		}
		SMPUReadInfo readInfo;
		EXPECT_EQ(chain.mRemapper->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), error);
		for (UInt32 i = 0; i < 6; i++)
			EXPECT_EQ(data->getAudioData(i)->getFrameCount(), 2u);
	}
}

TEST_F(CChannelRemapperAudioMPUTest, FiveOneBoundForStereoCannotConnect) {
	// The remapper took the six channels in and wrote only the first of the
	// caller's buffers, answering success while the other one kept stale
	// samples. Now only the output's channels may come in, and no converter
	// reduces six channels to two, so connecting fails visibly.
	std::unique_ptr<CAudioTrackMediaInfo> stereo =
	    sMakeFormat({.mChannels = CAudioTrackMediaInfo::kChannelsStereo, .mInterleaved = false});
	std::unique_ptr<CAudioTrackMediaInfo> fiveOne = sMakeFormat({.mChannels = 0x0106, .mInterleaved = false});
	ASSERT_TRUE(CChannelRemapperAudioMPU::isRemappingNeeded(0x0106, 0x0002));
	CChannelRemapperAudioMPU remapper;
	remapper.setAudioTrackOutFormat(0, *stereo);
	remapper.setChannelLayouts(0x0106, 0x0002);
	TPtrArray<CAudioTrackMediaInfo*> accepted = remapper.getAudioTrackInFormats(0);
	ASSERT_EQ(accepted.getCount(), 1u);
	EXPECT_EQ(accepted.getFirst()->getChannels(), CAudioTrackMediaInfo::kChannelsStereo);
	EXPECT_FALSE(fiveOne->hasSamePCMFormat(*accepted.getFirst()));
	CConverterAudioMPU converter;
	EXPECT_NE(converter.setup(*fiveOne, *accepted.getFirst()), 0u);
}

TEST_F(CChannelRemapperAudioMPUTest, ChannelsThatCannotBePairedFailTheRead) {
	// Six channels in, two buffers out: no read may answer success.
	auto format = sMakeFormat({.mChannels = 0x0106, .mInterleaved = false});
	auto* source = new CPCMTestSourceMPU(*format, sSixMarkedChannels(10));
	CChannelRemapperAudioMPU remapper;
	remapper.setAudioTrackInFormat(0, *format);
	remapper.setAudioTrackInSource(0, source, 0);
	std::unique_ptr<CAudioDataArray> data(new CAudioDataArray(2, CMPU::kAudioDataArrayByteCount));
	SMPUReadInfo readInfo;
	EXPECT_EQ(remapper.readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kParamError);
	EXPECT_EQ(errors().size(), 1u);
}

TEST_F(CChannelRemapperAudioMPUTest, OffersPlanarIntegerThenFloatAndLogsItsLayouts) {
	CChannelRemapperAudioMPU remapper;
	TPtrArray<CAudioTrackMediaInfo*> offered = remapper.getAudioTrackOutFormats(0);
	ASSERT_EQ(offered.getCount(), 2u);
	EXPECT_EQ(offered[0]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
	EXPECT_EQ(offered[0]->getBitDepth(), CAudioTrackMediaInfo::kBitDepthAny);
	EXPECT_EQ(offered[1]->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	EXPECT_EQ(offered[1]->getBitDepth(), 32);
	for (CAudioTrackMediaInfo* format : offered) {
		EXPECT_EQ(format->getSampleRate(false), CAudioTrackMediaInfo::kSampleRateAny);
		EXPECT_EQ(format->getChannels(), CAudioTrackMediaInfo::kChannelsAny);
		EXPECT_FALSE(format->getDataIsInterleaved());
	}
	remapper.setAudioTrackOutFormat(0, *sMakeFormat({.mChannels = 0x0406, .mInterleaved = false}));
	remapper.setChannelLayouts(0x0106, 0x0406);
	remapper.logInstance(CMPU::kTrackKindAudio, 0, 2);
	EXPECT_EQ(messages(), std::vector<std::string>{
	                          "\t\tChannelRemapper Audio MPU (5.1 - L R C LFE Ls Rs to 5.1 - C L R Ls Rs LFE)"});
}

} // namespace
} // namespace CChannelRemapperAudioMPUTests
