// What the encoding tests share: test signals as 16- or 24-bit integers,
// and the containers that hand encoded packets to ffmpeg and sox the way
// files keep them: ADTS frames for AAC, an MPEG-4 file with the codec
// configuration box for AAC and Apple Lossless, an AIFF-C file for IMA4,
// A-law and µ-law.
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A tone per channel (300 Hz, 500 Hz, ...) at the amplitude with a little
// noise, as interleaved integers of the bit depth. A noise amplitude of 1
// and no tone gives full-scale noise.
inline std::vector<std::int32_t> sTestSignal(std::uint32_t frameCount, std::uint32_t channelCount, double sampleRate,
                                             std::uint32_t bits = 16, double toneAmplitude = 0.5,
                                             double noiseAmplitude = 0.02) {
	std::vector<std::int32_t> samples(std::size_t(frameCount) * channelCount);
	double scale = std::ldexp(1.0, int(bits) - 1);
	std::uint32_t seed = 12345;
	for (std::uint32_t frame = 0; frame < frameCount; frame++)
		for (std::uint32_t channel = 0; channel < channelCount; channel++) {
			seed = (seed * 1103515245u) + 12345u;
			double noise = (double(seed >> 8) / double(1u << 24)) * 2.0 - 1.0;
			double value = toneAmplitude * std::sin(2.0 * M_PI * (300.0 + 200.0 * channel) * frame / sampleRate) +
			               noiseAmplitude * noise;
			double integer = std::nearbyint(value * scale);
			samples[(std::size_t(frame) * channelCount) + channel] =
			    std::int32_t(std::fmax(-scale, std::fmin(scale - 1.0, integer)));
		}
	return samples;
}

// Something closer to music than a steady tone, for judging an encoder's
// bit rate: a melody of plucked notes with harmonics, one every quarter of
// a second, over a bass note held for a second, a short burst of noise
// every eighth of a second (a hi-hat), each voice placed a little
// differently in each channel; peaks near half of full scale. Interleaved
// integers of the bit depth.
inline std::vector<std::int32_t> sMusicLikeSignal(std::uint32_t frameCount, std::uint32_t channelCount,
                                                  double sampleRate, std::uint32_t bits = 16) {
	// A minor pentatonic tune, in semitones above 220 Hz.
	static const int kMelody[] = {12, 15, 17, 19, 22, 19, 17, 15, 12, 10, 7, 10, 12, 17, 15, 24};
	static const int kBass[] = {0, -5, -2, -7};
	std::vector<std::int32_t> samples(std::size_t(frameCount) * channelCount);
	double scale = std::ldexp(1.0, int(bits) - 1);
	std::uint32_t seed = 987654321;
	double hiss = 0.0;
	for (std::uint32_t frame = 0; frame < frameCount; frame++) {
		double seconds = frame / sampleRate;
		std::size_t note = std::size_t(seconds * 4.0);
		double noteTime = seconds - (double(note) / 4.0);
		double pitch = 220.0 * std::exp2(kMelody[note % std::size(kMelody)] / 12.0);
		double melody = 0.0;
		for (int harmonic = 1; harmonic <= 6; harmonic++)
			melody += std::sin(2.0 * M_PI * pitch * harmonic * seconds) / harmonic;
		melody *= 0.12 * std::exp(-noteTime * 6.0);
		double bassPitch = 110.0 * std::exp2(kBass[std::size_t(seconds) % std::size(kBass)] / 12.0);
		double bass = 0.15 * (std::sin(2.0 * M_PI * bassPitch * seconds) +
		                      0.3 * std::sin(2.0 * M_PI * 2.0 * bassPitch * seconds));
		// White noise made brighter by a first difference, decaying fast.
		seed = (seed * 1103515245u) + 12345u;
		double white = (double(seed >> 8) / double(1u << 24)) * 2.0 - 1.0;
		double bright = white - hiss;
		hiss = white;
		double beatTime = seconds - (std::floor(seconds * 8.0) / 8.0);
		double hat = 0.05 * bright * std::exp(-beatTime * 60.0);
		for (std::uint32_t channel = 0; channel < channelCount; channel++) {
			double side = (channelCount > 1) ? (double(channel) / double(channelCount - 1)) - 0.5 : 0.0;
			double value = (melody * (1.0 + side)) + (bass * (1.0 - (0.4 * side))) + (hat * (1.0 - side));
			double integer = std::nearbyint(value * scale);
			samples[(std::size_t(frame) * channelCount) + channel] =
			    std::int32_t(std::fmax(-scale, std::fmin(scale - 1.0, integer)));
		}
	}
	return samples;
}

// The integers as packed little-endian bytes of the depth, or as 32-bit
// floats (the integer over 2^(bits - 1), which holds it exactly).
inline std::vector<std::uint8_t> sIntegerBytes(const std::vector<std::int32_t>& samples, std::uint32_t bits) {
	std::vector<std::uint8_t> bytes;
	for (std::int32_t sample : samples)
		for (std::uint32_t i = 0; i < bits / 8; i++)
			bytes.push_back(std::uint8_t(std::uint32_t(sample) >> (8 * i)));
	return bytes;
}
inline std::vector<std::uint8_t> sFloatBytes(const std::vector<std::int32_t>& samples, std::uint32_t bits) {
	std::vector<std::uint8_t> bytes(samples.size() * 4);
	for (std::size_t i = 0; i < samples.size(); i++) {
		float value = float(std::ldexp(double(samples[i]), -int(bits - 1)));
		std::memcpy(bytes.data() + (i * 4), &value, 4);
	}
	return bytes;
}

// Big-endian writing for the containers below.
class SBigEndianWriter {
public:
	// The value in byteCount bytes; bytes beyond the eighth from the end are
	// 0 (for runs of reserved bytes).
	SBigEndianWriter& put(std::uint64_t value, std::size_t byteCount) {
		for (std::size_t i = 0; i < byteCount; i++) {
			std::size_t shift = 8 * (byteCount - 1 - i);
			mBytes.push_back(char((shift < 64) ? std::uint8_t(value >> shift) : 0));
		}
		return *this;
	}
	SBigEndianWriter& put(const std::string& bytes) {
		mBytes += bytes;
		return *this;
	}
	SBigEndianWriter& put(const std::vector<std::uint8_t>& bytes) {
		mBytes.append(bytes.begin(), bytes.end());
		return *this;
	}
	const std::string& getBytes() const { return mBytes; }

private:
	std::string mBytes;
};

// An MPEG-4 box: a 32-bit size that counts its own header, the type, the
// body.
inline std::string sMakeBox(const std::string& type, const std::string& body) {
	return SBigEndianWriter().put(body.size() + 8, 4).put(type).put(body).getBytes();
}

// An IFF chunk: the type, a 32-bit size of the body alone, the body and a
// pad byte after an odd body.
inline std::string sMakeChunk(const std::string& type, const std::string& body) {
	std::string chunk = SBigEndianWriter().put(type).put(body.size(), 4).put(body).getBytes();
	if (body.size() % 2 != 0)
		chunk += '\0';
	return chunk;
}

struct STestPacket {
	std::vector<std::uint8_t> mBytes;
	std::uint32_t mFrameCount = 0;
};

inline std::uint32_t sAACRateIndex(double sampleRate) {
	const double kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
	for (std::uint32_t i = 0; i < 13; i++)
		if (kRates[i] == sampleRate)
			return i;
	ADD_FAILURE() << "no AAC rate " << sampleRate;
	return 15;
}

// Raw AAC Low Complexity packets as ADTS frames (no checksum); 8 channels
// are channel configuration 7.
inline std::string sMakeADTS(const std::vector<STestPacket>& packets, double sampleRate, std::uint32_t channelCount) {
	std::uint32_t configuration = (channelCount == 8) ? 7 : channelCount;
	std::string bytes;
	for (const STestPacket& packet : packets) {
		std::uint64_t length = packet.mBytes.size() + 7;
		std::uint64_t header = (std::uint64_t(0xFFF) << 44) | (std::uint64_t(1) << 40) | (std::uint64_t(1) << 38) |
		                       (std::uint64_t(sAACRateIndex(sampleRate)) << 34) | (std::uint64_t(configuration) << 30) |
		                       (length << 13) | (std::uint64_t(0x7FF) << 2);
		bytes += SBigEndianWriter().put(header, 7).put(packet.mBytes).getBytes();
	}
	return bytes;
}

// An MPEG-4 audio file of one track whose sample entry ('mp4a' or 'alac')
// carries the codec box, and whose sample table lists the packets with
// their frames, all in one chunk.
inline std::string sMakeMP4(const std::string& entryFormat, const std::string& codecBox,
                            const std::vector<STestPacket>& packets, std::uint32_t sampleRate,
                            std::uint32_t channelCount, std::uint32_t bitDepth) {
	std::uint64_t duration = 0;
	std::string sizes;
	std::string times;
	for (const STestPacket& packet : packets) {
		duration += packet.mFrameCount;
		sizes += SBigEndianWriter().put(packet.mBytes.size(), 4).getBytes();
		times += SBigEndianWriter().put(1, 4).put(packet.mFrameCount, 4).getBytes();
	}
	std::string matrix =
	    SBigEndianWriter().put(0x10000, 4).put(0, 12).put(0x10000, 4).put(0, 12).put(0x40000000, 4).getBytes();
	std::string mvhd = SBigEndianWriter()
	                       .put(0, 12)
	                       .put(sampleRate, 4)
	                       .put(duration, 4)
	                       .put(0x10000, 4)
	                       .put(0x100, 2)
	                       .put(0, 10)
	                       .put(matrix)
	                       .put(0, 24)
	                       .put(2, 4)
	                       .getBytes();
	std::string tkhd = SBigEndianWriter()
	                       .put(7, 4)
	                       .put(0, 8)
	                       .put(1, 4)
	                       .put(0, 4)
	                       .put(duration, 4)
	                       .put(0, 12)
	                       .put(0x100, 2)
	                       .put(0, 2)
	                       .put(matrix)
	                       .put(0, 8)
	                       .getBytes();
	std::string mdhd =
	    SBigEndianWriter().put(0, 12).put(sampleRate, 4).put(duration, 4).put(0x55C4, 2).put(0, 2).getBytes();
	std::string hdlr = SBigEndianWriter().put(0, 8).put("soun").put(0, 13).getBytes();
	std::string entry = SBigEndianWriter()
	                        .put(0, 6)
	                        .put(1, 2)
	                        .put(0, 8)
	                        .put(channelCount, 2)
	                        .put(bitDepth, 2)
	                        .put(0, 4)
	                        .put(std::uint64_t((sampleRate > 65535) ? 44100 : sampleRate) << 16, 4)
	                        .put(codecBox)
	                        .getBytes();
	std::string stsd = SBigEndianWriter().put(0, 4).put(1, 4).put(sMakeBox(entryFormat, entry)).getBytes();
	std::string stts = SBigEndianWriter().put(0, 4).put(packets.size(), 4).put(times).getBytes();
	std::string stsc = SBigEndianWriter().put(0, 4).put(1, 4).put(1, 4).put(packets.size(), 4).put(1, 4).getBytes();
	std::string stsz = SBigEndianWriter().put(0, 8).put(packets.size(), 4).put(sizes).getBytes();
	std::string ftyp = sMakeBox("ftyp", "M4A " + SBigEndianWriter().put(0, 4).getBytes() + "M4A mp42isom");
	auto makeMoov = [&](std::uint64_t dataOffset) {
		std::string stco = SBigEndianWriter().put(0, 4).put(1, 4).put(dataOffset, 4).getBytes();
		std::string stbl = sMakeBox("stsd", stsd) + sMakeBox("stts", stts) + sMakeBox("stsc", stsc) +
		                   sMakeBox("stsz", stsz) + sMakeBox("stco", stco);
		std::string dinf =
		    sMakeBox("dinf", sMakeBox("dref", SBigEndianWriter()
		                                          .put(0, 4)
		                                          .put(1, 4)
		                                          .put(sMakeBox("url ", SBigEndianWriter().put(1, 4).getBytes()))
		                                          .getBytes()));
		std::string minf = sMakeBox("smhd", std::string(8, '\0')) + dinf + sMakeBox("stbl", stbl);
		std::string mdia = sMakeBox("mdhd", mdhd) + sMakeBox("hdlr", hdlr) + sMakeBox("minf", minf);
		std::string trak = sMakeBox("tkhd", tkhd) + sMakeBox("mdia", mdia);
		return sMakeBox("moov", sMakeBox("mvhd", mvhd) + sMakeBox("trak", trak));
	};
	std::string data;
	for (const STestPacket& packet : packets)
		data.append(packet.mBytes.begin(), packet.mBytes.end());
	std::uint64_t dataOffset = ftyp.size() + makeMoov(0).size() + 8;
	return ftyp + makeMoov(dataOffset) + sMakeBox("mdat", data);
}

// An AIFF-C file of the packets: 16-bit samples compressed by the type
// ('ima4', 'alaw', 'ulaw'); the frame count of COMM counts packets.
inline std::string sMakeAIFFC(const std::string& compressionType, const std::vector<STestPacket>& packets,
                              std::uint32_t sampleRate, std::uint32_t channelCount) {
	std::string data;
	for (const STestPacket& packet : packets)
		data.append(packet.mBytes.begin(), packet.mBytes.end());
	// The rate as an 80-bit extended float: exponent, then the mantissa with
	// its leading one.
	int exponent = 0;
	while ((std::uint64_t(1) << (exponent + 1)) <= sampleRate)
		exponent++;
	std::uint64_t mantissa = std::uint64_t(sampleRate) << (63 - exponent);
	std::string comm = SBigEndianWriter()
	                       .put(channelCount, 2)
	                       .put(packets.size(), 4)
	                       .put(16, 2)
	                       .put(16383 + exponent, 2)
	                       .put(mantissa, 8)
	                       .put(compressionType)
	                       .put(0, 2)
	                       .getBytes();
	return sMakeChunk("FORM", "AIFC" + sMakeChunk("FVER", SBigEndianWriter().put(0xA2805140, 4).getBytes()) +
	                              sMakeChunk("COMM", comm) + sMakeChunk("SSND", std::string(8, '\0') + data));
}
