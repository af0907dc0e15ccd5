// CAudioWaveformOverview: a compact summary of a track's waveform for
// drawing. The audio is cut into blocks of a fixed number of sample frames;
// each block keeps the smallest and the largest sample of all its channels as
// two signed 8-bit numbers on a scale where 127 is full scale. Data layout,
// two bytes per finished block:
//
//     | min 0 | max 0 | min 1 | max 1 | ... | min n-1 | max n-1 |
//
// Samples are added buffer by buffer into a pending block; reading the data,
// the format or the dictionary form closes the pending block first, so a
// later addition starts a new block.
#pragma once

#include "CData.h"
#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CArchiveDocument;
class CAudioData;
class CAudioWaveformOverviewInternals;

class CAudioWaveformOverview {
public:
	// The frames per block of every overview of the program.
	static constexpr UInt32 kDefaultSamplesPerBlock = 256;

	// From the dictionary form ("data", "numBlocks", "samplesPerBlock"); an
	// absent "samplesPerBlock" takes defaultSamplesPerBlock. A stored form
	// that cannot be right is corrected with a warning: 0 frames per block
	// become kDefaultSamplesPerBlock, and the block count becomes what the
	// data holds when the two disagree (the data is cut to whole blocks).
	explicit CAudioWaveformOverview(const CDictionaryX& info = CDictionaryX::mEmpty,
	                                UInt32 defaultSamplesPerBlock = kDefaultSamplesPerBlock);
	CAudioWaveformOverview(const CAudioWaveformOverview&) = delete;
	~CAudioWaveformOverview();

	// Copies the blocks (sharing the data until either changes), the pending
	// block and the frames per block.
	CAudioWaveformOverview& operator=(const CAudioWaveformOverview& other);

	// Add the frames held by the buffer, channelCount samples per frame.
	// Integer samples are read in ceil(bitDepth / 8)-byte containers, each
	// represented by its most significant byte; float samples are 32-bit,
	// limited to -1.0 to 1.0 (NaN as -1.0) and scaled by 127. Frames beyond
	// what the buffer's used bytes hold are not read; no channels or a bit
	// depth of 0 add nothing.
	void addIntegerSamples(const CAudioData& audioData, UInt8 bitDepth, UInt16 channelCount, bool bigEndian);
	void addFloatSamples(const CAudioData& audioData, UInt16 channelCount);
	// Appends the pending block when it holds a frame.
	void completeBlock();

	// Complete the pending block first.
	const CData& getData();
	void getFormat(UInt32& samplesPerBlock, UInt32& bitsPerBlock, UInt32& channelsPerBlock, UInt32& numBlocks);
	CDictionaryX getInfo(const CArchiveDocument& document);

	// The finished blocks; the pending block does not count.
	UInt32 getNumBlocks() const;
	// The range, as fractions of full scale, of the blocks from
	// firstFrame / samplesPerBlock to (firstFrame + frameCount) /
	// samplesPerBlock (32-bit arithmetic), up to the last finished block.
	// A first block past the last gives 0 and 0; a range whose end wraps
	// below its start gives 1.0 and -1.0.
	void getMinMax(UInt32 firstFrame, UInt32 frameCount, Float32& minimum, Float32& maximum) const;

private:
	CAudioWaveformOverviewInternals* mInternals;
};
