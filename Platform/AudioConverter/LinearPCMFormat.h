// LinearPCMFormat: the kinds of linear PCM the converter reads and writes,
// and the reading and writing of samples in them: interleaved and packed, 32-
// or 64-bit float or 16-, 24- or 32-bit two's complement integers, in either
// byte order.
#pragma once

#include "AudioStreamDescription.h"

#include <cstddef>
#include <cstdint>

namespace Platform {

class LinearPCMFormat {
public:
	LinearPCMFormat() = delete;

	// Whether the description is linear PCM of a kind written here, with
	// 1 to 64 channels and bytes per frame and packet that are either 0 (to
	// be completed) or those of its samples.
	static bool sIsSupported(const AudioStreamDescription& description);
	// Sets the bytes per frame and per packet and the frames per packet (1).
	static void sComplete(AudioStreamDescription& description);
	// Writes sampleCount samples (full scale ±1.0) in the description's
	// format. Integers are rounded to the nearest value and clipped.
	static void sWrite(const AudioStreamDescription& description, const double* samples, std::size_t sampleCount,
	                   std::uint8_t* bytes);
	// Reads sampleCount samples of the description's format at full scale
	// ±1.0 (integers divided by 2^(bits - 1), so that every integer sample
	// comes back exactly when written again at its depth).
	static void sRead(const AudioStreamDescription& description, const std::uint8_t* bytes, std::size_t sampleCount,
	                  double* samples);
};

} // namespace Platform
