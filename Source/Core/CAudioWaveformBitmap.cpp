/*
 * Draws a stretch of audio into the bitmap's pixels, from either a track's waveform overview or an
 * edit file, and maps between columns and samples. Each constructor sets one source pointer and
 * renders. Each setter stores its value in the internals object and calls render, which redraws
 * the whole picture. Display ranges first pass through setCheckedDisplaySamples, which cuts them
 * to the source's duration. render draws one of three pictures: a flat middle line for an empty
 * range, min/max columns, or, for an edit file below kEditFileColumnsThreshold samples per pixel,
 * a polyline.
 */
#include "CAudioWaveformBitmap.h"

#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CColor.h"
#include "CCoreGraphicsRenderer.h"
#include "CEditMediaFile.h"
#include "CErrors.h"
#include "CString.h"
#include "CTimeInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

class CAudioWaveformBitmapInternals {
public:
	CAudioWaveformBitmapInternals(CAudioWaveformBitmap& owner, const CColor& backgroundColor,
	                              const CColor& waveformColor)
	    : mOwner(owner), mBackgroundColor(backgroundColor), mWaveformColor(waveformColor) {}

	CAudioWaveformBitmap& mOwner;
	CColor mBackgroundColor;
	CColor mWaveformColor;
	Float32 mVerticalZoom = 1.0f;
	// Read only with an edit file; the overview path never uses it.
	UInt16 mChannel = CAudioWaveformBitmap::kAllChannels;
	// The range starts empty, so the render in each constructor draws only the flat middle line.
	UInt64 mDisplayStartSample = 0;
	UInt64 mDisplaySampleCount = 0;
	CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
	CEditMediaFile* mEditMediaFile = nullptr;
};

namespace {

// For example, {0, 40} becomes {1, 40}, so render never divides by a zero width.
SSize sAtLeastOnePixel(const SSize& size) {
	return {std::max<SInt32>(size.mWidth, 1), std::max<SInt32>(size.mHeight, 1)};
}

// Adds 0.5 and truncates towards zero, held where the row arithmetic cannot
// overflow.
SInt32 sRound(Float32 value, SInt32 half) {
	// The limit leaves room for half, so half − result in render stays within SInt32. Truncation
	// gives 3 for 3.4 but −2 for −3.4.
	const Float32 limit = Float32(std::numeric_limits<SInt32>::max() - half);
	value += 0.5f;
	// A NaN amplitude lands on the middle row.
	if (!(value == value))
		return 0;
	if (value >= limit)
		return SInt32(std::numeric_limits<SInt32>::max() - half);
	if (value <= -limit)
		return -SInt32(std::numeric_limits<SInt32>::max() - half);
	return SInt32(value);
}

// The overview takes its frame numbers as 32-bit values.
UInt32 sOverviewFrame(UInt64 frame) {
	// Frames past the 32-bit maximum map to that maximum instead of wrapping.
	return UInt32(std::min<UInt64>(frame, std::numeric_limits<UInt32>::max()));
}

} // namespace

CAudioWaveformBitmap::CAudioWaveformBitmap(const SSize& size, const CColor& backgroundColor,
                                           const CColor& waveformColor, CAudioTrackMediaInfo* audioTrackMediaInfo)
    : CBitmap(sAtLeastOnePixel(size), PixelFormat::RGBA8888),
      mInternals(new CAudioWaveformBitmapInternals(*this, backgroundColor, waveformColor)) {
	mInternals->mAudioTrackMediaInfo = audioTrackMediaInfo;
	render();
}

CAudioWaveformBitmap::CAudioWaveformBitmap(const SSize& size, const CColor& backgroundColor,
                                           const CColor& waveformColor, CEditMediaFile* editMediaFile, SInt32 channel)
    : CBitmap(sAtLeastOnePixel(size), PixelFormat::RGBA8888),
      mInternals(new CAudioWaveformBitmapInternals(*this, backgroundColor, waveformColor)) {
	mInternals->mEditMediaFile = editMediaFile;
	mInternals->mChannel = (channel < 0) ? kAllChannels : UInt16(channel);
	render();
}

CAudioWaveformBitmap::~CAudioWaveformBitmap() {
	delete mInternals;
}

UInt64 CAudioWaveformBitmap::getSourceSampleCount() const {
	if (mInternals->mEditMediaFile != nullptr)
		return mInternals->mEditMediaFile->getDuration();
	if (mInternals->mAudioTrackMediaInfo == nullptr)
		return 0;
	// A duration held in seconds counts its samples at the track's rate.
	CTimeInfo duration = mInternals->mAudioTrackMediaInfo->getDuration();
	if (duration.getSampleRate() <= 0.0f)
		duration.setSampleRate(mInternals->mAudioTrackMediaInfo->getSampleRate(true));
	return duration.getSampleCount();
}

void CAudioWaveformBitmap::setCheckedDisplaySamples(UInt64 startSample, UInt64 sampleCount, const char* function) {
	// Views compute their ranges from times that are rounded on the way, so a
	// range may overhang the source by a little (or, with a stale track, by a
	// lot); drawing past the end would read data that does not exist.
	UInt64 duration = getSourceSampleCount();
	// The test is written so that no sum can overflow, and the subtraction runs only after
	// startSample > duration has been ruled out. For example, with duration 1000, start 990 and
	// count 20 becomes count 10; start 1200 becomes start 1000 with count 0.
	if ((startSample > duration) || (sampleCount > duration - startSample)) {
		sReportWarningMessage(CString::format("Audio Waveform Bitmap - display range %llu + %llu passes the "
		                                      "source's %llu samples; cut to the source",
		                                      (unsigned long long)startSample, (unsigned long long)sampleCount,
		                                      (unsigned long long)duration),
		                      CString("setting the display range"), __FILE__, function, __LINE__);
		// The start is cut first so that the subtraction on the next line cannot wrap.
		startSample = std::min(startSample, duration);
		sampleCount = std::min(sampleCount, duration - startSample);
	}
	mInternals->mDisplayStartSample = startSample;
	mInternals->mDisplaySampleCount = sampleCount;
	render();
}

void CAudioWaveformBitmap::setDisplaySamples(UInt64 startSample, UInt64 sampleCount) {
	setCheckedDisplaySamples(startSample, sampleCount, "setDisplaySamples");
}

void CAudioWaveformBitmap::samplesAdded(UInt64, UInt64, UInt64 newDisplayStart, UInt64 newDisplayCount) {
	setCheckedDisplaySamples(newDisplayStart, newDisplayCount, "samplesAdded");
}

void CAudioWaveformBitmap::samplesRemoved(UInt64, UInt64, UInt64 newDisplayStart, UInt64 newDisplayCount) {
	setCheckedDisplaySamples(newDisplayStart, newDisplayCount, "samplesRemoved");
}

void CAudioWaveformBitmap::samplesChanged(UInt64, UInt64) {
	render();
}

// The zoom is stored unchecked: 0 flattens the picture onto the middle row, and a negative value
// flips it.
void CAudioWaveformBitmap::setVerticalZoom(Float32 verticalZoom) {
	mInternals->mVerticalZoom = verticalZoom;
	render();
}

UInt64 CAudioWaveformBitmap::getDisplayStartSample() const {
	return mInternals->mDisplayStartSample;
}

UInt64 CAudioWaveformBitmap::getDisplaySampleCount() const {
	return mInternals->mDisplaySampleCount;
}

UInt64 CAudioWaveformBitmap::getSampleAtPixel(SInt32 x) const {
	SInt32 width = getSize().mWidth;
	UInt64 start = mInternals->mDisplayStartSample;
	UInt64 count = mInternals->mDisplaySampleCount;
	if (width == 0)
		return 0;
	// For example, with width 100, start 1000, count 201 and x 50: 50 / 100 × 200 + 0.5 = 100.5,
	// which gives sample 1100.
	Float32 offset = (Float32(x) / Float32(width)) * Float32(count > 0 ? count - 1 : 0) + 0.5f;
	SInt64 sample = SInt64(start) + SInt64(offset);
	SInt64 last = SInt64(start) + ((count > 0) ? SInt64(count) - 1 : 0);
	// Columns outside the width clamp to the first or last displayed sample, and an empty range
	// gives start for every column.
	return UInt64(std::clamp<SInt64>(sample, SInt64(start), std::max<SInt64>(last, SInt64(start))));
}

SInt32 CAudioWaveformBitmap::getPixelAtSample(UInt64 sample, bool centred) const {
	SInt32 width = getSize().mWidth;
	UInt64 start = mInternals->mDisplayStartSample;
	UInt64 count = mInternals->mDisplaySampleCount;
	// The first sample is column 0 even when centred.
	if ((count == 0) || (width == 0) || (sample == start))
		return 0;
	if (sample >= start + count)
		return width;
	Float32 distance = Float32(SInt64(sample) - SInt64(start));
	if (centred)
		distance -= 0.5f;
	// One displayed sample spans the whole width.
	Float32 spacing = (count > 1) ? Float32(count - 1) : 1.0f;
	// Truncates towards zero. With the numbers above, sample 1100 gives 50, or 49 when centred
	// (49.75).
	return SInt32(Float32(width) * distance / spacing);
}

void CAudioWaveformBitmap::render() {
	CAudioWaveformBitmapInternals& internals = *mInternals;
	const SSize size = getSize();
	const SInt32 width = size.mWidth;
	const SInt32 height = size.mHeight;
	const SInt32 half = height / 2;
	const UInt64 start = internals.mDisplayStartSample;
	const UInt64 count = internals.mDisplaySampleCount;
	if ((width < 1) || (height < 1))
		return;

	// Only this branch paints the background colour; the other branches start from clearPixels.
	if (count == 0) {
		fillPixels({0, 0, width, height}, internals.mBackgroundColor);
		CCoreGraphicsRenderer renderer(*this);
		renderer.setStrokeColor(internals.mWaveformColor);
		Float64 y = Float64(half) + 0.5;
		renderer.strokeLine({0.0, y}, {Float64(width), y}, true, 1.0);
		return;
	}

	const Float32 samplesPerPixel = Float32(count) / Float32(width);
	// A track always gets columns. An edit file with 800 samples over 100 pixels has 8 per pixel,
	// which is below 16, so it gets the polyline.
	const Float32 threshold = (internals.mEditMediaFile != nullptr) ? kEditFileColumnsThreshold : 0.0f;
	clearPixels({0, 0, width, height});

	if (samplesPerPixel >= threshold) {
		// One min/max column per pixel.
		const Float32 scale = Float32(half) * internals.mVerticalZoom;
		for (SInt32 x = 0; x < width; x++) {
			// Column x covers [start + trunc(x × spp), start + trunc((x + 1) × spp)). The span is
			// widened to one sample when both ends truncate alike. At 0.5 samples per pixel,
			// columns 2 and 3 both show sample start + 1.
			UInt64 firstOffset = UInt64(Float32(x) * samplesPerPixel);
			UInt64 nextOffset = UInt64(Float32(x + 1) * samplesPerPixel);
			UInt64 first = start + firstOffset;
			// Every column covers at least one sample.
			UInt64 end = start + nextOffset + ((nextOffset == firstOffset) ? 1 : 0);
			end = std::min(end, start + count);

			// A minimum above the maximum marks a column without data. A failed or empty read
			// restores this marker, and such a column is skipped.
			Float32 minimum = 1.0f;
			Float32 maximum = -1.0f;
			if (internals.mEditMediaFile != nullptr) {
				if ((end <= first) || (internals.mEditMediaFile->getMinMaxSample(first, end - first, internals.mChannel,
				                                                                 minimum, maximum) != 0)) {
					minimum = 1.0f;
					maximum = -1.0f;
				}
			} else if (internals.mAudioTrackMediaInfo != nullptr) {
				internals.mAudioTrackMediaInfo->getAudioWaveformOverview().getMinMax(
				    sOverviewFrame(first), sOverviewFrame(end - first), minimum, maximum);
			}
			if (minimum > maximum)
				continue;

			// For example, with height 100, zoom 1, maximum 0.5 and minimum −0.2, the rounded
			// values are 25 and −9, so rows 25 to 58 are filled.
			SInt32 roundedMaximum = sRound(maximum * scale, half);
			SInt32 roundedMinimum = sRound(minimum * scale, half);
			SInt32 top = std::clamp(half - roundedMaximum, 0, height);
			// A flat span, where both ends round alike, still gets one row.
			SInt32 bottom = std::clamp(half - roundedMinimum + ((roundedMinimum == roundedMaximum) ? 1 : 0), 0, height);
			SInt32 columnHeight = (bottom - top == 0) ? 1 : bottom - top;
			fillPixels({x, top, 1, columnHeight}, internals.mWaveformColor);
		}
		return;
	}

	// The exact samples as a polyline, one sample beyond each edge included
	// so the line leaves the picture where the signal goes.
	CEditMediaFile& editFile = *internals.mEditMediaFile;
	// At least 1, so the frame stride and the mean never use zero.
	const UInt16 channelCount = std::max<UInt16>(editFile.getChannelCount(), 1);
	// Point k stands for sample start + k − 1 at x = (k − 1) × spacing. With width 100 and count
	// 5, spacing is 25 and the points run from −25 to 125.
	const Float64 spacing = (count > 1) ? Float64(width) / Float64(count - 1) : Float64(width);
	const Float32 amplitudeScale = Float32(height) * 0.5f * internals.mVerticalZoom;
	std::vector<T2DPoint<Float64>> points(count + 2);

	// The stretch of frames that the last read delivered.
	UInt64 stretchStart = 0;
	// Caches the stretch from the last read; a new read is made only for a sample outside it.
	UInt64 stretchCount = 0;
	UInt8 stretchKind = SEditMediaFileSegment::kKindSilence;
	const Float32* stretchSamples = nullptr;
	for (UInt64 k = 0; k < count + 2; k++) {
		Float32 value = 0.0f;
		bool known = false;
		if ((start + k) >= 1) {
			UInt64 sample = start + k - 1;
			// A failed or empty read leaves stretchCount at 0, so the next sample reads again.
			if ((sample < stretchStart) || (sample >= stretchStart + stretchCount)) {
				stretchCount = 0;
				if (editFile.getSampleData(sample, stretchKind, stretchSamples, stretchCount) == 0)
					stretchStart = sample;
				else
					stretchCount = 0;
			}
			// Only a kKindSamples stretch gives values, as interleaved frames of channelCount
			// samples. Any other kind, a missing buffer or a channel beyond the count leaves the
			// point on the middle row.
			if ((stretchCount > 0) && (stretchKind == SEditMediaFileSegment::kKindSamples) &&
			    (stretchSamples != nullptr)) {
				const Float32* frame = stretchSamples + (sample - stretchStart) * channelCount;
				if (internals.mChannel == kAllChannels) {
					Float32 sum = 0.0f;
					for (UInt16 channel = 0; channel < channelCount; channel++)
						sum += frame[channel];
					value = sum / Float32(channelCount);
					known = true;
				} else if (internals.mChannel < channelCount) {
					value = frame[internals.mChannel];
					known = true;
				}
			}
		}
		points[k].mX = (Float64(k) - 1.0) * spacing;
		points[k].mY = known ? Float64(Float32(half) + value * amplitudeScale) : Float64(half);
	}

	CCoreGraphicsRenderer renderer(*this);
	renderer.setStrokeColor(internals.mWaveformColor);
	renderer.strokeLines(points.data(), UInt32(points.size()), true, 1.0);

	// Integer division: width 100 over 20 samples gives 5 and draws dots, while 21 samples give 4
	// and draw none.
	if ((UInt64(width) / count) > 4) {
		for (const T2DPoint<Float64>& point : points) {
			// Each dot is a 4 × 4 square around its point, with its row taken as height − y. Dots
			// wholly outside the bitmap are skipped, and the rest are clipped to it.
			SInt32 left = SInt32(point.mX - 2.0);
			SInt32 top = SInt32((Float64(height) - point.mY) - 2.0);
			if ((left > width) || (left <= -4) || (top > height) || (top <= -4))
				continue;
			SInt32 right = std::min(left + 4, width);
			SInt32 bottom = std::min(top + 4, height);
			left = std::max(left, 0);
			top = std::max(top, 0);
			if ((right > left) && (bottom > top))
				fillPixels({left, top, right - left, bottom - top}, internals.mWaveformColor);
		}
	}
}
