/*
 * Builds and restores an 8-bit minimum and maximum overview of audio. The internals class holds
 * the finished blocks as bytes, plus a pending block whose extremes and frame count grow as
 * samples arrive. The two add methods read a buffer's frames into the pending block, and endFrame
 * closes it once it holds samplesPerBlock frames. The readers of the data, the format and the
 * dictionary form close the pending block first, so they change state and turn a partly filled
 * block into a finished one. getMinMax reads only finished blocks and scales them back to -1.0 to
 * 1.0.
 */
#include "CAudioWaveformOverview.h"

#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CLogFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

// mSamplesInBlock counts frames, not samples, so a block covers mSamplesPerBlock frames whatever
// the channel count; the pending extremes only narrow or widen between resets.
class CAudioWaveformOverviewInternals {
public:
	// An empty pending block: any sample is below the minimum and above the
	// maximum.
	static constexpr SInt8 kEmptyMinimum = 127;
	static constexpr SInt8 kEmptyMaximum = -127;

	void addSample(SInt8 value) {
		mCurrentMin = std::min(mCurrentMin, value);
		mCurrentMax = std::max(mCurrentMax, value);
	}
	void endFrame() {
		if (++mSamplesInBlock >= mSamplesPerBlock)
			completeBlock();
	}
	// Appends the pending extremes as two bytes, minimum first, and resets them; a block with no
	// frames is not written, so repeated calls from the readers add nothing.
	void completeBlock() {
		if (mSamplesInBlock == 0)
			return;
		UInt8 block[2] = {UInt8(mCurrentMin), UInt8(mCurrentMax)};
		mData.appendBytes(block, sizeof(block));
		mNumBlocks++;
		mCurrentMin = kEmptyMinimum;
		mCurrentMax = kEmptyMaximum;
		mSamplesInBlock = 0;
	}

	CData mData;
	SInt8 mCurrentMin = kEmptyMinimum;
	SInt8 mCurrentMax = kEmptyMaximum;
	UInt32 mNumBlocks = 0;
	UInt32 mSamplesPerBlock = CAudioWaveformOverview::kDefaultSamplesPerBlock;
	UInt32 mSamplesInBlock = 0;
};

namespace {

const CString kBitsPerBlockKey("bitsPerBlock");
const CString kChannelsPerBlockKey("channelsPerBlock");
const CString kDataKey("data");
const CString kNumBlocksKey("numBlocks");
const CString kSamplesPerBlockKey("samplesPerBlock");

// Every block is one minimum and one maximum byte for all channels together.
constexpr UInt32 kBytesPerBlock = 2;
constexpr UInt16 kBitsPerBlock = 8;
constexpr UInt16 kChannelsPerBlock = 1;
constexpr Float64 kFullScale = 127.0;

// A float sample on the 8-bit scale: limited to -1.0 to 1.0 (NaN reads as
// -1.0), scaled and truncated towards zero.
SInt8 sScaleFloatSample(Float32 sample) {
	// The negated test also catches NaN, which fails every comparison. Truncation makes 0.5 scale
	// to 63.5 and then 63, and -1.0 to -127.
	if (!(sample >= -1.0f))
		return SInt8(-kFullScale);
	if (sample > 1.0f)
		return SInt8(kFullScale);
	return SInt8(Float64(sample) * kFullScale);
}

// The frames of the buffer that its used bytes hold whole.
UInt64 sGetReadableFrameCount(const CAudioData& audioData, UInt64 bytesPerFrame) {
	// Example: 1024 frames but only 4000 used bytes of 16-bit stereo (4 bytes per frame) give 1000
	// frames.
	return std::min<UInt64>(audioData.getFrameCount(), audioData.getUsedByteCount() / bytesPerFrame);
}

} // namespace

CAudioWaveformOverview::CAudioWaveformOverview(const CDictionaryX& info, UInt32 defaultSamplesPerBlock)
    : mInternals(new CAudioWaveformOverviewInternals) {
	CData data = info.getData(kDataKey);
	UInt32 numBlocks = info.getUInt32(kNumBlocksKey, 0);
	UInt32 samplesPerBlock = info.getUInt32(kSamplesPerBlockKey, defaultSamplesPerBlock);

	if (samplesPerBlock == 0) {
		sLogWarning(CString::format("Audio Waveform Overview - %u samples per block found; using %u", 0u,
		                            unsigned(kDefaultSamplesPerBlock)));
		samplesPerBlock = kDefaultSamplesPerBlock;
	}
	// The block count and the data must describe the same blocks; the data
	// is what can be read, so neither may claim more than the other holds.
	UInt32 heldBlocks = data.getLength() / kBytesPerBlock;
	// Example: 10 blocks declared with 17 bytes of data that hold 8 whole blocks, so 8 are used
	// and the data is cut to 16 bytes; 5 declared with the same data keep 5 blocks and 10 bytes.
	if ((numBlocks != heldBlocks) || ((data.getLength() % kBytesPerBlock) != 0)) {
		UInt32 usedBlocks = std::min(numBlocks, heldBlocks);
		sLogWarning(CString::format("Audio Waveform Overview - %u blocks declared, data of %u bytes holds %u; "
		                            "using %u",
		                            unsigned(numBlocks), unsigned(data.getLength()), unsigned(heldBlocks),
		                            unsigned(usedBlocks)));
		numBlocks = usedBlocks;
		data.setLength(numBlocks * kBytesPerBlock);
	}

	mInternals->mData = data;
	mInternals->mNumBlocks = numBlocks;
	mInternals->mSamplesPerBlock = samplesPerBlock;
}

CAudioWaveformOverview::~CAudioWaveformOverview() {
	delete mInternals;
}

// The pending block is copied too, so later additions continue the source's unfinished block.
CAudioWaveformOverview& CAudioWaveformOverview::operator=(const CAudioWaveformOverview& other) {
	if (this == &other)
		return *this;
	mInternals->mData = other.mInternals->mData;
	mInternals->mCurrentMin = other.mInternals->mCurrentMin;
	mInternals->mCurrentMax = other.mInternals->mCurrentMax;
	mInternals->mNumBlocks = other.mInternals->mNumBlocks;
	mInternals->mSamplesPerBlock = other.mInternals->mSamplesPerBlock;
	mInternals->mSamplesInBlock = other.mInternals->mSamplesInBlock;
	return *this;
}

void CAudioWaveformOverview::addIntegerSamples(const CAudioData& audioData, UInt8 bitDepth, UInt16 channelCount,
                                               bool bigEndian) {
	UInt32 bytesPerSample = CAudioData::getBytesPerSample(bitDepth);
	if ((bytesPerSample == 0) || (channelCount == 0))
		return;
	UInt64 bytesPerFrame = UInt64(bytesPerSample) * channelCount;
	UInt64 frameCount = sGetReadableFrameCount(audioData, bytesPerFrame);
	const UInt8* bytes = audioData.getData();
	// Each sample counts by its most significant byte: the first byte of a
	// big-endian container, the last of a little-endian one.
	UInt64 offset = bigEndian ? 0 : bytesPerSample - 1;
	// offset moves one sample at a time and stays on the top byte: for 24-bit little-endian it
	// reads bytes 2, 5, 8 and so on. The signed cast keeps the sample's sign, so the bytes 00 80
	// of a little-endian 16-bit sample give -128.
	for (UInt64 frame = 0; frame < frameCount; frame++) {
		for (UInt16 channel = 0; channel < channelCount; channel++) {
			mInternals->addSample(SInt8(bytes[offset]));
			offset += bytesPerSample;
		}
		mInternals->endFrame();
	}
}

void CAudioWaveformOverview::addFloatSamples(const CAudioData& audioData, UInt16 channelCount) {
	if (channelCount == 0)
		return;
	UInt64 bytesPerFrame = UInt64(sizeof(Float32)) * channelCount;
	UInt64 frameCount = sGetReadableFrameCount(audioData, bytesPerFrame);
	const UInt8* bytes = audioData.getData();
	CAudioWaveformOverviewInternals& internals = *mInternals;
	// The scaling keeps the order of samples, so the extremes of a block are
	// the scaled extremes of its float samples, and the samples of a block
	// can be compared as floats. NaN scales to the minimum.
	for (UInt64 frame = 0; frame < frameCount;) {
		// Each pass takes the frames that fill the pending block, or all that remain. When the
		// pending count already reaches the block size, one frame is taken so that the loop still
		// advances.
		UInt64 blockFrames = (internals.mSamplesInBlock < internals.mSamplesPerBlock)
		                         ? internals.mSamplesPerBlock - internals.mSamplesInBlock
		                         : 1;
		UInt64 frames = std::min(frameCount - frame, blockFrames);
		const UInt8* sampleBytes = bytes + (frame * bytesPerFrame);
		UInt64 sampleCount = frames * channelCount;
		Float32 minimum = std::numeric_limits<Float32>::infinity();
		Float32 maximum = -std::numeric_limits<Float32>::infinity();
		bool sawNaN = false;
		// NaN fails both comparisons and never becomes an extreme, so it is flagged apart. A chunk
		// of only NaN leaves minimum above maximum and adds only the NaN sample.
		for (UInt64 i = 0; i < sampleCount; i++) {
			Float32 sample;
			std::memcpy(&sample, sampleBytes + (i * sizeof(sample)), sizeof(sample));
			sawNaN |= (sample != sample);
			minimum = (sample < minimum) ? sample : minimum;
			maximum = (sample > maximum) ? sample : maximum;
		}
		if (sawNaN)
			internals.addSample(sScaleFloatSample(std::numeric_limits<Float32>::quiet_NaN()));
		if (minimum <= maximum) {
			internals.addSample(sScaleFloatSample(minimum));
			internals.addSample(sScaleFloatSample(maximum));
		}
		// The chunk's frames are counted at once: all but one are counted here, and endFrame
		// counts the last and closes a full block. Example: with 256 frames per block, 100 pending
		// and 1000 new frames, chunks of 156, 256, 256, 256 and 76 close four blocks and leave 76
		// pending.
		internals.mSamplesInBlock += UInt32(frames - 1);
		internals.endFrame();
		frame += frames;
	}
}

void CAudioWaveformOverview::completeBlock() {
	mInternals->completeBlock();
}

const CData& CAudioWaveformOverview::getData() {
	mInternals->completeBlock();
	return mInternals->mData;
}

void CAudioWaveformOverview::getFormat(UInt32& samplesPerBlock, UInt32& bitsPerBlock, UInt32& channelsPerBlock,
                                       UInt32& numBlocks) {
	mInternals->completeBlock();
	samplesPerBlock = mInternals->mSamplesPerBlock;
	bitsPerBlock = kBitsPerBlock;
	channelsPerBlock = kChannelsPerBlock;
	numBlocks = mInternals->mNumBlocks;
}

CDictionaryX CAudioWaveformOverview::getInfo(const CArchiveDocument& document) {
	mInternals->completeBlock();
	CDictionaryX info = document.getRootDictionaryX();
	info.set(kBitsPerBlockKey, kBitsPerBlock);
	info.set(kChannelsPerBlockKey, kChannelsPerBlock);
	info.set(kDataKey, mInternals->mData);
	info.set(kNumBlocksKey, mInternals->mNumBlocks);
	info.set(kSamplesPerBlockKey, mInternals->mSamplesPerBlock);
	return info;
}

UInt32 CAudioWaveformOverview::getNumBlocks() const {
	return mInternals->mNumBlocks;
}

// Example: with 256 frames per block, firstFrame 300 and frameCount 600 give blocks 1 to 3
// inclusive. The end block is cut to the last finished block, and a stored -127 reads back as
// -1.0.
void CAudioWaveformOverview::getMinMax(UInt32 firstFrame, UInt32 frameCount, Float32& minimum, Float32& maximum) const {
	UInt32 samplesPerBlock = mInternals->mSamplesPerBlock;
	UInt32 firstBlock = firstFrame / samplesPerBlock;
	UInt32 lastBlock = (firstFrame + frameCount) / samplesPerBlock;
	UInt32 numBlocks = mInternals->mNumBlocks;
	if (firstBlock >= numBlocks) {
		minimum = 0.0f;
		maximum = 0.0f;
		return;
	}
	// This happens only when firstFrame + frameCount wraps in 32 bits.
	if (lastBlock < firstBlock) {
		minimum = 1.0f;
		maximum = -1.0f;
		return;
	}

	const UInt8* blocks = mInternals->mData.getBytes();
	UInt32 endBlock = std::min(lastBlock, numBlocks - 1);
	SInt8 smallest = SInt8(blocks[UInt64(firstBlock) * kBytesPerBlock]);
	SInt8 largest = SInt8(blocks[UInt64(firstBlock) * kBytesPerBlock + 1]);
	for (UInt32 block = firstBlock + 1; block <= endBlock; block++) {
		smallest = std::min(smallest, SInt8(blocks[UInt64(block) * kBytesPerBlock]));
		largest = std::max(largest, SInt8(blocks[UInt64(block) * kBytesPerBlock + 1]));
	}
	minimum = Float32(Float64(smallest) / kFullScale);
	maximum = Float32(Float64(largest) / kFullScale);
}
