// CChannelOverview: the min/max pyramid of one channel of one block of up to
// 65536 frames of an editable media file. Four levels: 4096 pairs of 16
// frames, 256 pairs of 256 frames, 16 pairs of 4096 frames and one pair of all
// 65536; a pair no frame has reached yet holds +infinity / -infinity. Frames
// are added in order, each to every level. Waveform drawing and level search
// read whole pairs instead of samples.
//
// An identity object; not copyable.
#pragma once

#include "PlatformDefinitions.h"

class CChannelOverviewInternals;

class CChannelOverview {
public:
	// Frames of a block.
	static constexpr UInt32 kFrameCount = 65536;
	// Levels, by the frames one pair covers.
	enum : UInt32 {
		kLevel16Frames = 0,
		kLevel256Frames = 1,
		kLevel4096Frames = 2,
		kLevel65536Frames = 3,
		kLevelCount = 4,
	};

	CChannelOverview();
	CChannelOverview(const CChannelOverview&) = delete;
	CChannelOverview& operator=(const CChannelOverview&) = delete;
	~CChannelOverview();

	// Adds the sample of the next frame. A block holds kFrameCount frames;
	// adding more fails the internal check and adds nothing.
	void addSample(Float32 sample);
	// The frames added so far.
	UInt32 getFrameCount() const;

	// The frames one pair of the level covers (16, 256, 4096, 65536) and the
	// pairs of the level (4096, 256, 16, 1).
	static UInt32 getFramesPerPair(UInt32 level);
	static UInt32 getPairCount(UInt32 level);
	// Widens min and max by the pair. A level or pair out of range fails the
	// internal check and changes nothing.
	void addPairToMinMax(UInt32 level, UInt32 pairIndex, Float32& min, Float32& max) const;

private:
	CChannelOverviewInternals* mInternals;
};
