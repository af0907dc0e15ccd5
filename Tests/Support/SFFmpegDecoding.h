// What ffmpeg decodes from a file, and the measure of a tone in it: the
// tests judge outputs by the real tool's decoding.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <sstream>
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

// What ffmpeg decodes from one file, and what it says of the file's stream:
// its codec ("aac", "pcm_s16le"), its rate, and its layout as ffmpeg names
// it ("5.1(side)", "3 channels (FL+FR+TC)", or "6 channels" for a stream
// whose file names no layout: ffmpeg is told not to guess one).
struct SFFmpegDecoding {
	std::string mCodec;
	double mSampleRate = 0.0;
	std::string mLayout;
	std::vector<float> mSamples;
};

// Decodes the files in one ffmpeg run (starting ffmpeg costs more than
// decoding a short file) into raw files in the folder given; a failure is
// added when it cannot.
inline std::vector<SFFmpegDecoding> sFFmpegDecodeAll(const std::vector<std::string>& paths,
                                                     const std::string& folder) {
	std::vector<SFFmpegDecoding> decodings(paths.size());
	if (paths.empty())
		return decodings;
	EXPECT_TRUE(sHasTool("ffmpeg")) << "ffmpeg decodes the files these tests judge";
	std::vector<std::string> arguments = {"sh", "-c", "exec \"$0\" \"$@\" 2>&1", "ffmpeg", "-nostdin", "-hide_banner",
	                                      "-nostats", "-y"};
	for (const std::string& path : paths)
		arguments.insert(arguments.end(), {"-guess_layout_max", "0", "-i", path});
	for (std::size_t i = 0; i < paths.size(); i++)
		arguments.insert(arguments.end(), {"-map", std::to_string(i) + ":a:0", "-c:a", "pcm_f32le", "-f", "f32le",
		                                   folder + "/decoded-" + std::to_string(i) + ".raw"});
	std::string report;
	EXPECT_EQ(sRunTool(arguments, "", &report), 0) << report;

	// The inputs' stream lines, before the outputs': "  Stream #2:0[0x1]
	// (und): Audio: aac (LC) (mp4a / 0x6134706D), 48000 Hz, 5.1, fltp".
	std::istringstream lines(report.substr(0, report.find("\nOutput #")));
	std::string line;
	while (std::getline(lines, line)) {
		std::size_t stream = line.find("Stream #");
		std::size_t audio = line.find(": Audio: ");
		if ((stream == std::string::npos) || (audio == std::string::npos))
			continue;
		std::size_t index = std::strtoul(line.c_str() + stream + 8, nullptr, 10);
		if ((index >= decodings.size()) || !decodings[index].mCodec.empty())
			continue;
		std::vector<std::string> fields;
		std::istringstream parts(line.substr(audio + 9));
		std::string part;
		while (std::getline(parts, part, ','))
			fields.push_back(part.starts_with(" ") ? part.substr(1) : part);
		SFFmpegDecoding& decoding = decodings[index];
		decoding.mCodec = fields[0].substr(0, fields[0].find(' '));
		for (std::size_t field = 1; field + 1 < fields.size(); field++)
			if (fields[field].ends_with(" Hz")) {
				decoding.mSampleRate = std::strtod(fields[field].c_str(), nullptr);
				decoding.mLayout = fields[field + 1];
				break;
			}
	}
	for (std::size_t i = 0; i < paths.size(); i++) {
		std::string bytes = sReadFile(folder + "/decoded-" + std::to_string(i) + ".raw");
		decodings[i].mSamples.resize(bytes.size() / sizeof(float));
		std::memcpy(decodings[i].mSamples.data(), bytes.data(), decodings[i].mSamples.size() * sizeof(float));
		EXPECT_FALSE(decodings[i].mCodec.empty()) << "ffmpeg does not describe " << paths[i] << "\n" << report;
	}
	return decodings;
}
