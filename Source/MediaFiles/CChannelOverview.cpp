/*
 * Keeps one min and one max vector per level, each sized by getPairCount. Each added frame is
 * folded into the pair at frame >> shift on every level.
 */
#include "CChannelOverview.h"

#include "CErrors.h"

#include <array>
#include <limits>
#include <vector>

namespace {

// log2 of the frames one pair of each level covers.
constexpr UInt32 kLevelShifts[CChannelOverview::kLevelCount] = {4, 8, 12, 16};

} // namespace

class CChannelOverviewInternals {
public:
	CChannelOverviewInternals() {
		for (UInt32 level = 0; level < CChannelOverview::kLevelCount; level++) {
			// Starting at +infinity and -infinity makes the first sample compared replace both
			// bounds.
			mMinimums[level].assign(CChannelOverview::getPairCount(level), std::numeric_limits<Float32>::infinity());
			mMaximums[level].assign(CChannelOverview::getPairCount(level), -std::numeric_limits<Float32>::infinity());
		}
	}

	std::array<std::vector<Float32>, CChannelOverview::kLevelCount> mMinimums;
	std::array<std::vector<Float32>, CChannelOverview::kLevelCount> mMaximums;
	// This is both the count and the index of the next frame, and it never exceeds kFrameCount.
	UInt32 mFrameCount = 0;
};

CChannelOverview::CChannelOverview() : mInternals(new CChannelOverviewInternals) {}

CChannelOverview::~CChannelOverview() {
	delete mInternals;
}

void CChannelOverview::addSample(Float32 sample) {
	if (AssertFailIf(mInternals->mFrameCount >= kFrameCount))
		return;
	UInt32 frame = mInternals->mFrameCount++;
	for (UInt32 level = 0; level < kLevelCount; level++) {
		// For example, frame 5000 lands in pair 312 of level 0, 19 of level 1, 1 of level 2 and 0
		// of level 3.
		UInt32 pair = frame >> kLevelShifts[level];
		// (A NaN sample widens nothing.)
		if (sample < mInternals->mMinimums[level][pair])
			mInternals->mMinimums[level][pair] = sample;
		if (sample > mInternals->mMaximums[level][pair])
			mInternals->mMaximums[level][pair] = sample;
	}
}

UInt32 CChannelOverview::getFrameCount() const {
	return mInternals->mFrameCount;
}

UInt32 CChannelOverview::getFramesPerPair(UInt32 level) {
	// An out-of-range level gives kFrameCount, so getPairCount answers 1 instead of shifting by an
	// unknown amount.
	return (level < kLevelCount) ? (UInt32(1) << kLevelShifts[level]) : kFrameCount;
}

UInt32 CChannelOverview::getPairCount(UInt32 level) {
	return kFrameCount / getFramesPerPair(level);
}

void CChannelOverview::addPairToMinMax(UInt32 level, UInt32 pairIndex, Float32& min, Float32& max) const {
	// The check guards the vector indexing below.
	if (AssertFailIf((level >= kLevelCount) || (pairIndex >= getPairCount(level))))
		return;
	// A pair no frame reached holds the infinities, which never win these comparisons, so min and
	// max stay as they were.
	if (mInternals->mMinimums[level][pairIndex] < min)
		min = mInternals->mMinimums[level][pairIndex];
	if (mInternals->mMaximums[level][pairIndex] > max)
		max = mInternals->mMaximums[level][pairIndex];
}
