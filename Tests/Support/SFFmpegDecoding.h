// What ffmpeg decodes from a file, and the measure of a tone in it: the
// tests judge outputs by the real tool's decoding.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// What ffmpeg decodes from a file in the raw format given ("f32le",
// "s32le", ...), interleaved; a failure is added when it cannot.
inline std::string sFFmpegDecodedBytes(const std::string& path, const std::string& format) {
	EXPECT_TRUE(sHasTool("ffmpeg")) << "ffmpeg decodes the files these tests judge";
	std::string output;
	int status = sRunTool({"ffmpeg", "-v", "error", "-i", path, "-f", format, "-"}, "", &output);
	EXPECT_EQ(status, 0) << "ffmpeg could not decode " << path;
	return output;
}

// The same as interleaved 32-bit floats.
inline std::vector<float> sFFmpegDecodedFloats(const std::string& path) {
	std::string bytes = sFFmpegDecodedBytes(path, "f32le");
	std::vector<float> samples(bytes.size() / sizeof(float));
	std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
	return samples;
}

// The power of one channel of interleaved samples at a frequency
// (Goertzel), over count frames from first, divided by count squared: a
// sine of amplitude A gives about A * A / 4.
inline double sTonePower(const std::vector<float>& samples, std::size_t channelCount, std::size_t channel,
                         std::size_t first, std::size_t count, double frequency, double sampleRate) {
	double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / sampleRate);
	double previous = 0.0;
	double older = 0.0;
	for (std::size_t frame = first; frame < first + count; frame++) {
		double value = samples[(frame * channelCount) + channel] + (coefficient * previous) - older;
		older = previous;
		previous = value;
	}
	return ((previous * previous) + (older * older) - (coefficient * previous * older)) / double(count * count);
}
