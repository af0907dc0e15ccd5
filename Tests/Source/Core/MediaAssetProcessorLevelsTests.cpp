// The normalising level of a batch run, its clipping check and the gains.
#include "CNormalizeSettings.h"
#include "MediaAssetProcessorLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaAssetProcessorLevelsTests {

namespace {

// One batch case: the settings' method, source and target; the items' levels as {peak, RMS} pairs
// (the lowest-peak case picks from the first values, the highest-RMS case from the second); and
// the level, clipping verdict and clip-free level the choice must return.
struct SLevelsCase {
	const char* mName;
	SInt32 mMethod;
	SInt32 mSource;
	Float32 mTarget;
	std::vector<SMediaAssetItemLevels> mItems;
	Float32 mLevel;
	bool mClips;
	Float32 mClipFreeLevel;
};

// In the RMS cases an item's projected peak is its peak times the level over its RMS: at 0.3,
// {0.4, 0.2} gives 0.6 and {0.4, 0.1} gives 1.2, which clips, and the clip-free level is then the
// lowest RMS over peak, 0.1 / 0.4 = 0.25. Without clipping it equals the level, and for the peak
// method it stays at full scale, 1.0.
const SLevelsCase kLevelsCases[] = {
    {"peak above full scale clips",
     CNormalizeSettings::kMethodPeak,
     CNormalizeSettings::kSourceTargetLevel,
     1.2f,
     {{0.5f, 0.1f}},
     1.2f,
     true,
     1.0f},
    {"peak at full scale",
     CNormalizeSettings::kMethodPeak,
     CNormalizeSettings::kSourceTargetLevel,
     1.0f,
     {{0.5f, 0.1f}},
     1.0f,
     false,
     1.0f},
    {"rms projections 0.6 and 1.2",
     CNormalizeSettings::kMethodRMS,
     CNormalizeSettings::kSourceTargetLevel,
     0.3f,
     {{0.4f, 0.2f}, {0.4f, 0.1f}},
     0.3f,
     true,
     0.25f},
    {"rms within full scale",
     CNormalizeSettings::kMethodRMS,
     CNormalizeSettings::kSourceTargetLevel,
     0.2f,
     {{0.4f, 0.2f}, {0.4f, 0.1f}},
     0.2f,
     false,
     0.2f},
    {"lowest peak",
     CNormalizeSettings::kMethodPeak,
     CNormalizeSettings::kSourceLowest,
     1.0f,
     {{0.5f, 0.1f}, {0.25f, 0.1f}, {0.75f, 0.1f}},
     0.25f,
     false,
     1.0f},
    {"mean peak",
     CNormalizeSettings::kMethodPeak,
     CNormalizeSettings::kSourceMean,
     1.0f,
     {{0.5f, 0.1f}, {0.25f, 0.1f}, {0.75f, 0.1f}},
     0.5f,
     false,
     1.0f},
    {"highest rms",
     CNormalizeSettings::kMethodRMS,
     CNormalizeSettings::kSourceHighest,
     1.0f,
     {{0.5f, 0.1f}, {0.6f, 0.3f}},
     0.3f,
     true,
     0.2f},
    // A failed analysis (-1) and digital silence (0) once dragged the
    // lowest and the mean down (to a level of 0 that silenced every output)
    // and made the RMS projection divide by zero.
    {"unknown and silent items take no part",
     CNormalizeSettings::kMethodRMS,
     CNormalizeSettings::kSourceLowest,
     1.0f,
     {{-1.0f, -1.0f}, {0.0f, 0.0f}, {0.4f, 0.2f}},
     0.2f,
     false,
     0.2f},
    {"no usable item keeps the target",
     CNormalizeSettings::kMethodPeak,
     CNormalizeSettings::kSourceMean,
     0.8f,
     {{-1.0f, -1.0f}, {0.0f, 0.0f}},
     0.8f,
     false,
     1.0f},
};

// Each case sets only method, source and target on fresh settings, so every other setting keeps
// its default; levels are compared within 1e-6 because they come from float division.
TEST(MediaAssetProcessorLevels, TheLevelFollowsTheSourceAndTheClippingCheckTheMethod) {
	for (const SLevelsCase& testCase : kLevelsCases) {
		SCOPED_TRACE(testCase.mName);
		CNormalizeSettings settings;
		settings.mMethod = testCase.mMethod;
		settings.mSource = testCase.mSource;
		settings.mTargetLevel = testCase.mTarget;
		SMediaAssetNormalizeChoice choice = sChooseNormalizeLevel(settings, testCase.mItems);
		EXPECT_NEAR(choice.mLevel, testCase.mLevel, 1e-6);
		EXPECT_EQ(choice.mClips, testCase.mClips);
		EXPECT_NEAR(choice.mClipFreeLevel, testCase.mClipFreeLevel, 1e-6);
	}
}

// The gain is the target over the item's peak or RMS, as the method says: 1.0 / 0.25 = 4 and 0.3 /
// 0.1 = 3. A zero or unknown (-1) measure gives unity gain rather than a division by it, and an
// infinite target must still give a finite gain.
TEST(MediaAssetProcessorLevels, GainsStayFinite) {
	CNormalizeSettings settings;
	settings.mMethod = CNormalizeSettings::kMethodPeak;
	EXPECT_FLOAT_EQ(sNormalizeGain(settings, 1.0f, {0.25f, 0.1f}), 4.0f);
	EXPECT_FLOAT_EQ(sNormalizeGain(settings, 1.0f, {0.0f, 0.0f}), 1.0f);
	EXPECT_FLOAT_EQ(sNormalizeGain(settings, 1.0f, {-1.0f, -1.0f}), 1.0f);
	settings.mMethod = CNormalizeSettings::kMethodRMS;
	EXPECT_FLOAT_EQ(sNormalizeGain(settings, 0.3f, {0.4f, 0.1f}), 3.0f);
	EXPECT_FLOAT_EQ(sNormalizeGain(settings, 0.3f, {0.4f, 0.0f}), 1.0f);
	EXPECT_TRUE(std::isfinite(sNormalizeGain(settings, INFINITY, {0.4f, 0.1f})));
}

} // namespace
} // namespace MediaAssetProcessorLevelsTests
