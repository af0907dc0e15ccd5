// LinearPCMFormat: the kinds of linear PCM the converters read and write, and
// the reading and writing of samples in them: packed 32- or 64-bit float,
// 1- to 32-bit two's complement integers, or 8-bit integers (two's
// complement, or offset binary when the signed flag is off), in either byte
// order, interleaved or in one buffer per channel.
//
// An integer depth that is not a whole number of bytes (12, 20 bits) sits at
// the top of the whole bytes it takes, its low bits zero, as WAVE and AIFF
// files store it: such a sample is read as its container's value, so that
// full scale is full scale whatever the depth, and written rounded to the
// depth.
#pragma once

#include "AudioStreamDescription.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

class LinearPCMFormat {
public:
	LinearPCMFormat() = delete;

	// Whether the description is interleaved linear PCM of a kind written
	// here, with 1 to 64 channels and bytes per frame and packet that are
	// either 0 (to be completed) or those of its samples.
	static bool sIsSupported(const AudioStreamDescription& description);
	// The same, also for one buffer per channel (the non-interleaved flag),
	// whose bytes per frame and packet are those of one sample.
	static bool sIsSupportedInAnyLayout(const AudioStreamDescription& description);
	// Sets the bytes per frame and per packet and the frames per packet (1).
	static void sComplete(AudioStreamDescription& description);
	// The whole bytes a sample of the description takes.
	static std::uint32_t sGetBytesPerSample(const AudioStreamDescription& description);
	// 1 for interleaved audio and any single channel, else the channel count.
	static std::uint32_t sGetBufferCount(const AudioStreamDescription& description);

	// Writes sampleCount samples (full scale ±1.0) in the description's
	// format, one after the other. Integers are rounded to the nearest value
	// and clipped.
	static void sWrite(const AudioStreamDescription& description, const double* samples, std::size_t sampleCount,
	                   std::uint8_t* bytes);
	// Reads sampleCount samples of the description's format at full scale
	// ±1.0 (integers divided by 2^(bits - 1) of their container, so that
	// every integer sample comes back exactly when written again at its
	// depth).
	static void sRead(const AudioStreamDescription& description, const std::uint8_t* bytes, std::size_t sampleCount,
	                  double* samples);

	// Reads frameCount frames, starting at frame firstFrame, from the
	// description's buffers (sGetBufferCount of them, each large enough) into
	// interleaved samples.
	static void sReadFrames(const AudioStreamDescription& description, const AudioBuffer* buffers,
	                        std::size_t firstFrame, std::size_t frameCount, double* samples);
	// Writes frameCount interleaved frames into the description's buffers,
	// starting at frame firstFrame.
	static void sWriteFrames(const AudioStreamDescription& description, const double* samples, std::size_t firstFrame,
	                         std::size_t frameCount, AudioBuffer* buffers);
};

} // namespace Platform
