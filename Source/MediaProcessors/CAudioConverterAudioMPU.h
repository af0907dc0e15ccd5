// CAudioConverterAudioMPU: the unit that converts linear PCM between any two
// formats of the pipelines (sample rate, bit depth, integer or float, byte
// order, interleaved or one buffer per channel, one channel to two) through
// the platform's linear PCM converter. One audio input, one audio output.
//
// The pipelines do not make it directly: CConverterAudioMPU wraps one and
// stands for it.
//
// Offset-binary (8-bit unsigned) data is described to the converter as
// two's complement, and its top bit is flipped on the way in and out.
//
// Length: a rate conversion delivers the source's frame count times the rate
// ratio, plus 0.5, truncated; the frames the converter's filter adds when it
// is flushed at the end are dropped.
#pragma once

#include "AudioStreamDescription.h"
#include "CAudioMPU.h"

class CAudioConverterAudioMPUInternals;

class CAudioConverterAudioMPU : public CAudioMPU {
public:
	// Not usable until setup succeeds.
	CAudioConverterAudioMPU();
	// Deletes the converter and the unit's buffers.
	~CAudioConverterAudioMPU() override;

	// Makes the converter from the input to the output format and takes them
	// as the unit's formats. Returns 0, or 'OSSt' with the platform status
	// when there is no converter for the pair (both descriptions are then
	// logged) or the channel map cannot be set.
	[[nodiscard]] UInt64 setup(const CAudioTrackMediaInfo& inputFormat, const CAudioTrackMediaInfo& outputFormat);

	// Fills the caller's buffers (one for interleaved output or one channel,
	// else one per channel), pulling the source as often as the converter
	// needs; readInfo receives the total duration of source audio pulled. A
	// mode-0 request places the output at its position and is passed to the
	// source's first pull. Returns 'OSSt' -39 once nothing more comes; an
	// error of the source, whole, when a pull failed; 'OSSt' with the
	// platform status when the conversion failed; 'Core' 'Parm' for an array
	// with fewer buffers than the output format needs, or before setup.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// Forgets what the converter holds and pulls the source again, even after
	// it ended; the frame totals and the output position stay (a mode-0 read
	// sets the position).
	void resetInstance() override;
	// "Audio Converter:" and, one tab further in, the input and the output
	// format.
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;

	// The platform description of a format: linear PCM, packed, float for
	// 'fPCM' and two's complement for every other codec, big-endian and
	// non-interleaved as the format says (a single channel counts as
	// interleaved), bit depth / 8 bytes per sample.
	static Platform::AudioStreamDescription getStreamDescription(const CAudioTrackMediaInfo& format);

private:
	CAudioConverterAudioMPUInternals* mInternals;
};
