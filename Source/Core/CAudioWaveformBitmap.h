// CAudioWaveformBitmap: an off-screen picture of one stretch of an audio
// track, drawn into its own RGBA8888 pixels whenever the displayed range, the
// vertical zoom or the samples change (never on a screen refresh: a view
// draws the finished picture).
//
// Two sources: the waveform overview of a track (one 8-bit minimum and
// maximum per block of frames, all channels folded into one), always drawn
// as one filled min/max column per pixel; or an editable in-memory file,
// whose exact samples of one channel (or the mean of all channels) are drawn
// as a polyline when fewer than 16 samples fall on a pixel, with a dot on
// each sample when more than four pixels fall on a sample.
//
// Geometry, W the width, S the first displayed sample, N the displayed count:
//
//     column x  ->  sample S + trunc(x / W × (N − 1) + 0.5)
//     sample s  ->  column trunc(W × (s − S) / (N − 1))
//
// Pixel row 0 is the top row; amplitude 0 lies on row H div 2.
#pragma once

#include "CBitmap.h"
#include "PlatformDefinitions.h"

class CAudioTrackMediaInfo;
class CAudioWaveformBitmapInternals;
class CColor;
class CEditMediaFile;

class CAudioWaveformBitmap : public CBitmap {
public:
	// The channel value that stands for the mean of all channels.
	static constexpr UInt16 kAllChannels = 0xFFFF;
	// Samples per pixel from which an edit file is drawn as columns.
	static constexpr Float32 kEditFileColumnsThreshold = 16.0f;

	// Over the track's overview. The track is not owned and must outlive the
	// bitmap. A size below 1 × 1 is taken as 1 × 1. Renders the empty range
	// (a flat line through the middle).
	CAudioWaveformBitmap(const SSize& size, const CColor& backgroundColor, const CColor& waveformColor,
	                     CAudioTrackMediaInfo* audioTrackMediaInfo);
	// Over the edit file's samples of the channel (kAllChannels or any
	// negative value: the mean of all). The file is not owned and must
	// outlive the bitmap.
	CAudioWaveformBitmap(const SSize& size, const CColor& backgroundColor, const CColor& waveformColor,
	                     CEditMediaFile* editMediaFile, SInt32 channel);
	CAudioWaveformBitmap(const CAudioWaveformBitmap&) = delete;
	CAudioWaveformBitmap& operator=(const CAudioWaveformBitmap&) = delete;
	~CAudioWaveformBitmap() override;

	// Stores the range and renders. A range that ends past the source's
	// duration is cut to it (start included) with a warning in the log.
	void setDisplaySamples(UInt64 startSample, UInt64 sampleCount);
	// The source grew or shrank: the new display range is checked against the
	// new duration like setDisplaySamples, then rendered. The changed range
	// itself is not needed.
	void samplesAdded(UInt64 changedStart, UInt64 changedCount, UInt64 newDisplayStart, UInt64 newDisplayCount);
	void samplesRemoved(UInt64 changedStart, UInt64 changedCount, UInt64 newDisplayStart, UInt64 newDisplayCount);
	// Renders again.
	void samplesChanged(UInt64 changedStart, UInt64 changedCount);
	// Multiplies every amplitude; renders.
	void setVerticalZoom(Float32 verticalZoom);

	UInt64 getDisplayStartSample() const;
	UInt64 getDisplaySampleCount() const;
	// The source's duration in samples (0 without a source).
	UInt64 getSourceSampleCount() const;

	// The sample under the column (0 for an empty bitmap), within the
	// displayed range.
	UInt64 getSampleAtPixel(SInt32 x) const;
	// The column of the sample: negative before the range, W at or after its
	// end; centred moves it half a sample to the left.
	SInt32 getPixelAtSample(UInt64 sample, bool centred) const;

private:
	void render();
	void setCheckedDisplaySamples(UInt64 startSample, UInt64 sampleCount, const char* function);

	CAudioWaveformBitmapInternals* mInternals;
};
