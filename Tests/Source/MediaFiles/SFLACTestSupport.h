// What the FLAC codec and FLAC file tests share: the fixtures, samples made
// for a bit depth, the conversion between interleaved samples and packed
// buffers, what flac decodes from a file, and the start-up of codecs and
// media file types.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "PlatformAudioCodecRegistrations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

inline std::string sFLACFixturePath(const std::string& name) {
	return sTestFixturePath("FLAC", name);
}

// The codecs and media file types, registered and started once per process.
inline void sStartFLACMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// Interleaved samples of the bit depth: a tone per channel with a little
// noise, reaching both ends of the range, so that every bit is exercised.
inline std::vector<SInt32> sFLACTestSamples(UInt32 bitDepth, UInt32 channelCount, UInt32 frameCount) {
	std::vector<SInt32> samples;
	samples.reserve(size_t(frameCount) * channelCount);
	Float64 full = std::ldexp(1.0, int(bitDepth) - 1);
	UInt32 noise = 12345;
	for (UInt32 frame = 0; frame < frameCount; frame++)
		for (UInt32 channel = 0; channel < channelCount; channel++) {
			noise = noise * 1103515245u + 12345u;
			Float64 tone = std::sin(Float64(frame) * 0.05 * Float64(channel + 1));
			Float64 value = (tone * 0.9 + (Float64((noise >> 8) & 0xFFFF) / 65536.0 - 0.5) * 0.2) * full;
			if (frame == 7)
				value = (channel % 2 == 0) ? full - 1.0 : -full;
			value = std::fmax(-full, std::fmin(full - 1.0, std::round(value)));
			samples.push_back(SInt32(value));
		}
	return samples;
}

// The samples packed little-endian in ceil(bits / 8)-byte containers, a
// depth between whole bytes at the top of its container.
inline std::vector<UInt8> sFLACPack(const std::vector<SInt32>& samples, UInt32 bitDepth) {
	UInt32 size = CAudioData::getBytesPerSample(bitDepth);
	UInt32 unusedBits = (8 * size) - bitDepth;
	std::vector<UInt8> bytes;
	bytes.reserve(samples.size() * size);
	for (SInt32 sample : samples)
		for (UInt32 i = 0; i < size; i++)
			bytes.push_back(UInt8(((UInt32(sample) << unusedBits) >> (8 * i)) & 0xFF));
	return bytes;
}

// The used bytes of a buffer as sign-extended container values.
inline std::vector<SInt32> sFLACUnpack(const CAudioData& audioData, UInt32 bitDepth) {
	std::vector<SInt32> samples(audioData.getUsedByteCount() / CAudioData::getBytesPerSample(bitDepth));
	audioData.unpackSamplesToInt32(samples.data(), bitDepth);
	return samples;
}

// What `flac -d` decodes from the file: its WAVE output's samples at the
// stream's bit depth (WAVE keeps them left-justified in their containers;
// here they are the sample values). Empty after a failure, which the test
// sees.
inline std::vector<SInt32> sFLACToolDecodedSamples(const std::string& path, UInt32 bitDepth) {
	EXPECT_TRUE(sHasTool("flac")) << "flac is needed to judge the decoded samples";
	std::string output = sTestTemporaryFolder() + "/flac-reference.wav";
	EXPECT_EQ(sRunTool({"flac", "-d", "-s", "-f", "-o", output, path}, ""), 0) << "flac could not decode " << path;
	std::string file = sReadFile(output);
	std::vector<SInt32> samples;
	CByteCursor cursor(file.data(), file.size(), CByteCursor::kLittleEndian);
	cursor.skip(12);
	UInt32 containerBits = 0;
	while (cursor.remaining() >= 8) {
		OSType chunkID = cursor.readOSType();
		UInt64 length = std::min<UInt64>(cursor.readUInt32(), cursor.remaining());
		CByteCursor body = cursor.readSubCursor(length);
		cursor.skip(length % 2);
		if (chunkID == sFourCharCode("fmt ")) {
			body.skip(14);
			containerBits = body.readUInt16();
		} else if ((chunkID == sFourCharCode("data")) && (containerBits != 0)) {
			UInt32 size = containerBits / 8;
			while (body.remaining() >= size) {
				UInt32 container = UInt32(body.readUInt(size));
				// 8-bit WAVE samples are offset binary.
				if (containerBits == 8)
					container ^= 0x80;
				SInt32 sample = SInt32(container << (32 - containerBits)) >> (32 - containerBits);
				samples.push_back(sample >> (containerBits - bitDepth));
			}
		}
	}
	EXPECT_FALSE(samples.empty()) << "flac gave no samples for " << path;
	return samples;
}
