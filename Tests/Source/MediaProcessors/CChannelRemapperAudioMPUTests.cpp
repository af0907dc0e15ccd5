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
	// Eight channels are reordered only into the MPEG-4 streams' orders:
	// 7.1 (0x0208) and eight full-range channels (0x0808).
	const SCase cases[] = {
	    {0x0106, 0x0106, false}, {0x0006, 0x0106, true},  {0x0106, 0x0006, true},  {0x0002, 0x0001, false},
	    {0x0206, 0x0406, true},  {0x0106, 0x0002, true},  {0x0506, 0x0006, false}, {0x0306, 0x0306, false},
	    {0x0002, 0x0406, true},  {0x0006, 0x0006, false}, {0x0108, 0x0208, true},  {0x0008, 0x0208, true},
	    {0x0708, 0x0808, true},  {0x0208, 0x0208, false}, {0x0208, 0x0108, false}, {0x0108, 0x0308, false},
	    {0x0108, 0x0008, false}, {0x0008, 0x0008, false}, {0x0808, 0x0808, false}, {0x0808, 0x0708, false},
	    {0x0002, 0x0808, false},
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
// low-frequency channel. Eight full-range channels were squeezed into 7.1,
// their rear centre mixed into the surround pair; they now go into the
// order of eight full-range channels, C L R Ls Rs Rls Rrs Cs, each once.
TEST_F(CChannelRemapperAudioMPUTest, EightChannelsTakeThePlacesOfTheirRolesInTheMPEG4Order) {
	struct SCase {
		UInt16 mSource;
		UInt16 mDestination;
		// For each output channel, the source channel it holds; -1 for
		// silence.
		int mSources[8];
	};
	const SCase cases[] = {
	    // Into C Lc Rc L R Ls Rs LFE from L R C LFE Ls Rs Lc Rc, and from
	    // eight channels of no layout in WAVE's order, which is the same.
	    {0x0108, 0x0208, {2, 6, 7, 0, 1, 4, 5, 3}},
	    {0x0008, 0x0208, {2, 6, 7, 0, 1, 4, 5, 3}},
	    // L R C LFE Ls Rs Rls Rrs
	    {0x0308, 0x0208, {2, 6, 7, 0, 1, 4, 5, 3}},
	    // L R Ls Rs C LFE Lc Rc
	    {0x0408, 0x0208, {4, 6, 7, 0, 1, 2, 3, 5}},
	    // L R C LFE Ls Rs Lt Rt
	    {0x0508, 0x0208, {2, 6, 7, 0, 1, 4, 5, 3}},
	    // L Lc C Rc R Ls Rs LFE
	    {0x0608, 0x0208, {2, 1, 3, 0, 4, 5, 6, 7}},
	    // C L R Ls Rs LFE Lt Rt
	    {0x0A08, 0x0208, {0, 6, 7, 1, 2, 3, 4, 5}},
	    // Into C L R Ls Rs Rls Rrs Cs from the octagon L R Ls Rs C Cs Lw Rw:
	    // its wide pair stands at the sides, its surround pair behind them.
	    {0x0708, 0x0808, {4, 0, 1, 6, 7, 2, 3, 5}},
	    // A 7.1 source bound there keeps its LFE out of the full-range
	    // places, which stay silent rather than take it.
	    {0x0208, 0x0808, {0, 3, 4, 5, 6, 1, 2, -1}},
	};
	// Marks from 1: silence is 0.
	constexpr Float32 kFirstMark = 1.0f;
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource << " to " << testCase.mDestination);
		SRemapperChain chain(testCase.mSource, testCase.mDestination, SFormatShape{},
		                     sMarkedChannels(8, 300, kFirstMark));
		SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), 8u);
		for (UInt32 i = 0; i < 8; i++) {
			SCOPED_TRACE(i);
			int source = testCase.mSources[i];
			Float32 expected = (source < 0) ? 0.0f : kFirstMark + Float32(source);
			EXPECT_EQ(sFloats(pulled.mBuffers[i]), std::vector<Float32>(300, expected));
		}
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
