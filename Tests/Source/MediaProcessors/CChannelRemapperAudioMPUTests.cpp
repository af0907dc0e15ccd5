// The channel remapper: when it is needed, the buffers each pair of layouts
// with the same places exchanges, layouts of other places kept in order, the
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

TEST(CChannelRemapperAudioMPU, RemappingIsNeededWhenTheSamePlacesComeInAnotherOrder) {
	struct SCase {
		UInt16 mSource;
		UInt16 mDestination;
		bool mNeeded;
	};
	const SCase cases[] = {
	    {0x0106, 0x0106, false}, {0x0006, 0x0106, false}, {0x0106, 0x0006, false}, {0x0002, 0x0001, false},
	    {0x0206, 0x0406, true},  {0x0106, 0x0002, false}, {0x0506, 0x0006, false}, {0x0306, 0x0306, false},
	    {0x0506, 0x0606, true},  {0x0203, 0x0303, true},  {0x0003, 0x0203, false}, {0x0504, 0x0004, false},
	    {0x0108, 0x0208, true},  {0x0008, 0x0208, false},  {0x0708, 0x0808, true},  {0x0208, 0x0808, false},
	    {0x0308, 0x0208, false}, {0x0A08, 0x0508, true},  {0x0107, 0x0207, true},  {0x0407, 0x0507, true},
	    {0x0002, 0x0302, false}, {0x0102, 0x0002, false},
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
	    // Six channels of unspecified order state no places: they are taken
	    // to be in the output's order, and an output of no places keeps the
	    // input's. They used to be taken in WAVE's order, so that the fourth
	    // became an LFE channel.
	    {0x0006, 0x0406, {0, 1, 2, 3, 4, 5}},
	    {0x0406, 0x0006, {0, 1, 2, 3, 4, 5}},
	    // Other places than the output's pass in order.
	    {0x0506, 0x0206, {0, 1, 2, 3, 4, 5}},
	    // Hexagonal L R Ls Rs C Cs into C L R Ls Rs Cs.
	    {0x0506, 0x0606, {4, 0, 1, 2, 3, 5}},
	    // Three, four, five and seven channels.
	    {0x0203, 0x0503, {0, 2, 1}},
	    {0x0604, 0x0704, {2, 0, 1, 3}},
	    {0x0505, 0x0805, {2, 0, 1, 3, 4}},
	    {0x0107, 0x0207, {2, 0, 1, 4, 5, 6, 3}},
	    // The octagon L R Ls Rs C Cs Lw Rw into C L R Ls Rs Rls Rrs Cs: its
	    // wide pair stands at the sides, its surround pair behind them.
	    {0x0708, 0x0808, {4, 0, 1, 6, 7, 2, 3, 5}},
	    // L Lc C Rc R Ls Rs LFE into C Lc Rc L R Ls Rs LFE.
	    {0x0608, 0x0208, {2, 1, 3, 0, 4, 5, 6, 7}},
	    // The matrix pair keeps its place.
	    {0x0A08, 0x0508, {1, 2, 0, 5, 3, 4, 6, 7}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testing::Message() << std::hex << testCase.mSource << " to " << testCase.mDestination);
		SRemapperChain chain(testCase.mSource, testCase.mDestination);
		SPulled pulled = sPullAll(*chain.mRemapper, *chain.mOutputFormat);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), testCase.mBufferSources.size());
		for (UInt32 i = 0; i < testCase.mBufferSources.size(); i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(sFloats(pulled.mBuffers[i]), std::vector<Float32>(300, testCase.mBufferSources[i]));
		}
	}
}

// Used to go wrong: only 5.1 and eight channels bound for AAC were
// reordered. A WAVE mask's 7.1 (its side pair after its back pair) into
// AAC's 7.1, whose first pair after the centre plays at the sides, and
// FLAC's 7.1 into Vorbis's, now keep every channel's place; a full-range
// channel never takes the LFE's.
TEST_F(CChannelRemapperAudioMPUTest, RolesGivenBesideTheWordsPlaceEachChannel) {
	struct SCase {
		const char* mName;
		SChannelRoles mSource;
		SChannelRoles mDestination;
		std::vector<Float32> mBufferSources;
	};
	const SCase cases[] = {
	    {"7.1 mask to AAC", sGetChannelRolesForWAVEMask(0x63F, 8), sGetChannelRolesForOrder(EChannelOrder::kAAC, 8),
	     {2, 6, 7, 0, 1, 4, 5, 3}},
	    {"FLAC 7.1 to Vorbis", sGetChannelRolesForOrder(EChannelOrder::kFLAC, 8),
	     sGetChannelRolesForOrder(EChannelOrder::kVorbis, 8), {0, 2, 1, 6, 7, 4, 5, 3}},
	    {"6.1 mask to Apple Lossless", sGetChannelRolesForWAVEMask(0x70F, 7),
	     sGetChannelRolesForOrder(EChannelOrder::kAppleLossless, 7), {2, 0, 1, 5, 6, 4, 3}},
	    {"quad mask to FLAC", sGetChannelRolesForWAVEMask(0x603, 4), sGetChannelRolesForOrder(EChannelOrder::kFLAC, 4),
	     {0, 1, 2, 3}},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		UInt16 count = testCase.mSource.mCount;
		std::unique_ptr<CAudioTrackMediaInfo> sourceFormat = sMakeFormat({.mChannels = count, .mInterleaved = false});
		std::unique_ptr<CAudioTrackMediaInfo> outputFormat = sMakeFormat({.mChannels = count, .mInterleaved = false});
		CChannelRemapperAudioMPU remapper;
		remapper.setAudioTrackOutFormat(0, *outputFormat);
		remapper.setChannelLayouts(count, testCase.mSource, count, testCase.mDestination);
		auto* source = new CPCMTestSourceMPU(*sourceFormat, sMarkedChannels(count, 300));
		remapper.setAudioTrackInFormat(0, *sourceFormat);
		remapper.setAudioTrackInSource(0, source, 0);
		SPulled pulled = sPullAll(remapper, *outputFormat);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), testCase.mBufferSources.size());
		for (UInt32 i = 0; i < testCase.mBufferSources.size(); i++) {
			SCOPED_TRACE(i);
			EXPECT_EQ(sFloats(pulled.mBuffers[i]), std::vector<Float32>(300, testCase.mBufferSources[i]));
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
	EXPECT_FALSE(CChannelRemapperAudioMPU::isRemappingNeeded(0x0106, 0x0002));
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
