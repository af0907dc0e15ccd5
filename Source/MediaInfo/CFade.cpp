/*
 * Stores, describes and applies a gain ramp over a range of sample positions. The fade type picks
 * one of the six curves in kFadeInfos, and the start time and duration are read as sample counts.
 * applyFade multiplies the interleaved float samples of a buffer, given the buffer's start
 * position, by the curve's gain over the part of the buffer the fade covers. getFadeCurve gives a
 * path of the same curves from 0 to 1 for drawing. Types not in the table are stored and saved,
 * but they are not applied, and their path holds only its starting point.
 */
#include "CFade.h"

#include "CArchiveDocument.h"
#include "CErrors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const CString kTypeKey("type");
const CString kStartTimeKey("startTime");
const CString kDurationKey("duration");
const CString kChannelBitmapKey("channelBitmap");
const CString kChannelCountKey("channelCount");

const CString kFadeInPrefix("Fade In - ");
const CString kFadeOutPrefix("Fade Out - ");

// What a stored fade without a type is.
constexpr UInt32 kStoredTypeDefault = CFade::kTypeFadeInLinear;

struct SFadeInfo {
	UInt32 mType;
	bool mIsFadeIn;
	const char* mCurveName;
};

// The order of the rows is the index order of getFadeInfoAtIndex; each curve name appears once for
// fading in and once for fading out.
const SFadeInfo kFadeInfos[] = {
    {CFade::kTypeFadeInLogarithmic1, true, "Logarithmic 1"},
    {CFade::kTypeFadeInLinear, true, "Linear"},
    {CFade::kTypeFadeInLogarithmic2, true, "Logarithmic 2"},
    {CFade::kTypeFadeOutLogarithmic1, false, "Logarithmic 1"},
    {CFade::kTypeFadeOutLinear, false, "Linear"},
    {CFade::kTypeFadeOutLogarithmic2, false, "Logarithmic 2"},
};
constexpr UInt32 kFadeInfoCount = sizeof(kFadeInfos) / sizeof(kFadeInfos[0]);
static_assert(kFadeInfoCount == 6, "one row per fade type");

// The curve is drawn with this many line segments for the logarithmic types.
constexpr UInt32 kCurveSegmentCount = 100;

// A sample position of a time. Counts are below 2^63 (CTimeInfo gives 0 for
// anything larger); a negative time comes back as a negative position.
SInt64 sGetPosition(const CTimeInfo& time) {
	return SInt64(time.getSampleCount());
}

// On overflow the sum sticks at the limit in the direction of b, so an end past the largest
// position stays there instead of wrapping to a negative value.
SInt64 sAddSaturating(SInt64 a, SInt64 b) {
	SInt64 sum;
	if (__builtin_add_overflow(a, b, &sum))
		return (b > 0) ? std::numeric_limits<SInt64>::max() : std::numeric_limits<SInt64>::min();
	return sum;
}

CString sGetDisplayName(bool isFadeIn, const CString& curveName) {
	return (isFadeIn ? kFadeInPrefix : kFadeOutPrefix) + curveName;
}

} // namespace

CFade::CFade() = default;

// Absent keys give a linear fade in, times made from the stored dictionaries, and a channel bitmap
// and count of 0.
CFade::CFade(const CDictionaryX& info)
    : mType(info.getUInt32(kTypeKey, kStoredTypeDefault)), mStartTime(info.getDictionary(kStartTimeKey)),
      mDuration(info.getDictionary(kDurationKey)), mChannelBitmap(info.getUInt64(kChannelBitmapKey, 0)),
      mChannelCount(info.getUInt16(kChannelCountKey, 0)) {}

CFade::~CFade() = default;

CDictionaryX CFade::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = document.getRootDictionaryX();
	info.set(kTypeKey, mType);
	info.set(kStartTimeKey, mStartTime.getAsDictionaryX());
	info.set(kDurationKey, mDuration.getAsDictionaryX());
	info.set(kChannelBitmapKey, mChannelBitmap);
	info.set(kChannelCountKey, mChannelCount);
	return info;
}

bool CFade::isFadeIn() const {
	return (mType & kTypeFadeOutFlag) == 0;
}

// An unknown type has no curve name, which leaves a bare prefix such as "Fade In - ".
CString CFade::getDescription(UInt32 timeFormat) const {
	TOptional<UInt32> index = getFadeInfoIndexForType(mType);
	CString curveName = index.hasValue() ? CString(kFadeInfos[*index].mCurveName) : CString();
	return sGetDisplayName(isFadeIn(), curveName) + CString(" (Start: ") + mStartTime.getTimeAsString(timeFormat) +
	       CString(", Dur: ") + mDuration.getTimeAsString(timeFormat) + CString(")");
}

void CFade::applyFade(Float32* samples, SInt64 frameCount, SInt64 bufferStart, UInt16 samplesPerFrame) const {
	// Unknown types, empty buffers and fades of no duration leave the samples as they are. So does
	// a buffer that lies wholly before the start or begins at or after the end.
	if (!getFadeInfoIndexForType(mType).hasValue() || (frameCount <= 0))
		return;
	SInt64 start = sGetPosition(mStartTime);
	SInt64 duration = sGetPosition(mDuration);
	if (duration <= 0)
		return;
	SInt64 end = sAddSaturating(start, duration);
	SInt64 bufferEnd = sAddSaturating(bufferStart, frameCount);
	if ((bufferEnd < start) || (bufferStart >= end))
		return;

	// Where the fade starts inside the buffer, the frames before it stay.
	SInt64 position = 0;
	SInt64 remainingFrameCount = frameCount;
	if (start > bufferStart) {
		SInt64 skippedFrameCount = start - bufferStart;
		samples += skippedFrameCount * samplesPerFrame;
		remainingFrameCount -= skippedFrameCount;
	} else
		position = bufferStart - start;
	// Example: a fade at 1000 lasting 500 frames, and a buffer of 512 frames at 1200. position
	// starts at 200, and 300 frames are changed, up to 1500; the frames after that are left.
	SInt64 changedFrameCount =
	    (bufferEnd <= end) ? remainingFrameCount : std::min(remainingFrameCount, end - std::max(bufferStart, start));

	// With h = g / 0.9 and l = g / 9, h / l is 10 and h / (g + l) is 1, so each logarithmic gain
	// runs between log10(10) = 1 and log10(1) = 0. Fade-ins rise from 0 at x = 0 towards 1 at x =
	// g, and fade-outs fall the other way. Only the second logarithmic fade-out reaches the
	// default case.
	Float32 g = Float32(duration);
	Float32 h = Float32(Float64(g) / 0.9);
	Float32 l = g / 9.0f;
	for (SInt64 frame = 0; frame < changedFrameCount; frame++, position++) {
		Float32 x = Float32(position);
		Float32 gain;
		switch (mType) {
		case kTypeFadeInLogarithmic1:
			gain = 1.0f - std::log10(h / (l + x));
			break;
		case kTypeFadeInLinear:
			gain = x / g;
			break;
		case kTypeFadeInLogarithmic2:
			gain = std::log10(h / ((g - x) + l));
			break;
		case kTypeFadeOutLogarithmic1:
			gain = 1.0f - std::log10(h / ((g - x) + l));
			break;
		case kTypeFadeOutLinear:
			gain = 1.0f - x / g;
			break;
		default:
			gain = std::log10(h / (l + x));
			break;
		}
		// Every channel of the frame gets the same gain.
		for (UInt16 i = 0; i < samplesPerFrame; i++)
			*samples++ *= gain;
	}
}

T2DPath<float> CFade::getFadeCurve() const {
	// Each y is 1 minus the gain that applyFade uses at the same fraction of the duration, so a
	// fade-in runs from 1.0 down to 0.0. The start is 1.0 for types below kTypeFadeOutFlag.
	T2DPath<float> path(T2DPoint<float>{0.0f, (mType < kTypeFadeOutFlag) ? 1.0f : 0.0f});
	constexpr Float64 kA = 1000.0 / 9.0;
	constexpr Float64 kB = 100.0 / 9.0;
	switch (mType) {
	case kTypeFadeInLogarithmic1:
	case kTypeFadeInLogarithmic2:
	case kTypeFadeOutLogarithmic1:
	case kTypeFadeOutLogarithmic2:
		// Since kA / kB is 10, i = 0 would give log10(10) = 1 and i = 100 gives log10(1) = 0, so
		// these are the applyFade curves spread over 100 steps.
		for (UInt32 i = 1; i <= kCurveSegmentCount; i++) {
			Float64 rising = Float64(i) + kB;
			Float64 falling = Float64(kCurveSegmentCount - i) + kB;
			Float64 y;
			if (mType == kTypeFadeInLogarithmic1)
				y = std::log10(kA / rising);
			else if (mType == kTypeFadeInLogarithmic2)
				y = 1.0 - std::log10(kA / falling);
			else if (mType == kTypeFadeOutLogarithmic1)
				y = std::log10(kA / falling);
			else
				y = 1.0 - std::log10(kA / rising);
			path.lineTo({Float32(i) / Float32(kCurveSegmentCount), Float32(y)});
		}
		break;
	case kTypeFadeInLinear:
		path.lineTo({1.0f, 0.0f});
		break;
	case kTypeFadeOutLinear:
		path.lineTo({1.0f, 1.0f});
		break;
	default:
		break;
	}
	return path;
}

UInt32 CFade::getFadeInfoCount() {
	return kFadeInfoCount;
}

UInt64 CFade::getFadeInfoAtIndex(UInt32 index, bool* isFadeIn, UInt32* type, CString* curveName, CString* displayName) {
	// An index past the table returns kParamError and writes nothing. Otherwise each non-null
	// output is filled and 0 is returned.
	if (AssertFailIf(index >= kFadeInfoCount))
		return kParamError;
	const SFadeInfo& fadeInfo = kFadeInfos[index];
	if (isFadeIn != nullptr)
		*isFadeIn = fadeInfo.mIsFadeIn;
	if (type != nullptr)
		*type = fadeInfo.mType;
	if (curveName != nullptr)
		*curveName = CString(fadeInfo.mCurveName);
	if (displayName != nullptr)
		*displayName = sGetDisplayName(fadeInfo.mIsFadeIn, CString(fadeInfo.mCurveName));
	return 0;
}

// A linear search over the table's rows; a type with no row gives no value.
TOptional<UInt32> CFade::getFadeInfoIndexForType(UInt32 type) {
	for (UInt32 index = 0; index < kFadeInfoCount; index++)
		if (kFadeInfos[index].mType == type)
			return index;
	return TOptional<UInt32>();
}
