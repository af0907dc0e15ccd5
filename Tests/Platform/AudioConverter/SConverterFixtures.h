// The converter fixtures cut into packets the way the media files hand them
// out: CAF files by their packet tables, ADTS streams by their frame headers
// (the headers taken off, as MPEG-4 files store AAC), MPEG audio by its frame
// headers. Also what ffmpeg decodes from a fixture, for comparison.
#pragma once

#include "SFFmpegDecoding.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Where one packet lies in SEncodedStream::mData, how many bytes it takes and how many frames it
// decodes to.
struct SEncodedPacket {
	std::uint64_t mOffset = 0;
	std::uint32_t mByteCount = 0;
	std::uint32_t mFrameCount = 0;
};

// A stream as a file holds it: its format, its codec configuration, the
// bytes of its packets one after the other, and where each packet lies.
struct SEncodedStream {
	std::uint32_t mFormatID = 0;
	double mSampleRate = 0.0;
	std::uint32_t mChannelCount = 0;
	std::uint32_t mBytesPerPacket = 0;
	std::uint32_t mFramesPerPacket = 0;
	// The codec configuration: the CAF 'kuki' chunk, or for ADTS the two bytes built from the
	// first header.
	std::vector<std::uint8_t> mCookie;
	std::vector<std::uint8_t> mData;
	// Offsets run back to back from 0, each packet starting where the previous one ended.
	std::vector<SEncodedPacket> mPackets;
};

// Big-endian reads over a file's bytes for the fixture readers; a read past
// the end fails the test.
class SFixtureReader {
public:
	// Keeps a reference, not a copy, so the string must outlive the reader.
	explicit SFixtureReader(const std::string& bytes) : mBytes(bytes) {}
	// Reads count bytes as one big-endian number, so at most 8 bytes are meaningful. Past the end,
	// the failure is recorded and only the bytes that were there are returned.
	std::uint64_t read(std::size_t count) {
		EXPECT_LE(mPosition + count, mBytes.size()) << "fixture read past its end";
		std::uint64_t value = 0;
		for (std::size_t i = 0; (i < count) && (mPosition < mBytes.size()); i++, mPosition++)
			value = (value << 8) | std::uint8_t(mBytes[mPosition]);
		return value;
	}
	// Seven bits per byte, most significant first, with the top bit asking for another byte: 0x81
	// 0x00 gives 128. It also stops at the end of the bytes.
	std::uint64_t readVarInt() {
		std::uint64_t value = 0;
		std::uint8_t byte = 0;
		do {
			byte = std::uint8_t(read(1));
			value = (value << 7) | (byte & 0x7F);
		} while (((byte & 0x80) != 0) && !atEnd());
		return value;
	}
	std::vector<std::uint8_t> readBytes(std::size_t count) {
		// Clamped to what is left, so a chunk size beyond the file returns only the bytes that
		// exist.
		count = std::min(count, mBytes.size() - mPosition);
		std::vector<std::uint8_t> bytes(mBytes.begin() + std::ptrdiff_t(mPosition),
		                                mBytes.begin() + std::ptrdiff_t(mPosition + count));
		mPosition += count;
		return bytes;
	}
	// Clamped to the end, so a chunk end past the file stops the chunk loop.
	void seek(std::size_t position) { mPosition = std::min(position, mBytes.size()); }
	std::size_t getPosition() const { return mPosition; }
	std::size_t remaining() const { return mBytes.size() - mPosition; }
	bool atEnd() const { return mPosition >= mBytes.size(); }

private:
	const std::string& mBytes;
	std::size_t mPosition = 0;
};

// A CAF file: 'desc', 'kuki', 'pakt' and 'data' chunks.
inline SEncodedStream sReadCAF(const std::string& path) {
	std::string bytes = sReadFile(path);
	SFixtureReader reader(bytes);
	SEncodedStream stream;
	// Checks the file's four-byte signature; the four bytes after it are skipped.
	EXPECT_EQ(reader.read(4), 0x63616666u) << path << " is no CAF file";
	reader.read(4);
	std::vector<std::uint64_t> packetSizes;
	std::vector<std::uint64_t> packetFrames;
	std::uint64_t packetCount = 0;
	// Each chunk header is a four-byte type and an eight-byte size, 12 bytes in all; fewer bytes
	// left means no further chunk.
	while (reader.remaining() >= 12) {
		std::uint32_t type = std::uint32_t(reader.read(4));
		std::uint64_t size = reader.read(8);
		// An all-ones size means the chunk runs to the end of the file.
		std::size_t end = (size == ~std::uint64_t(0)) ? bytes.size() : reader.getPosition() + size;
		switch (type) {
		case 0x64657363: { // 'desc'
			std::uint64_t rate = reader.read(8);
			// The rate's eight bytes are read big-endian into an integer and copied bitwise into
			// the double.
			std::memcpy(&stream.mSampleRate, &rate, 8);
			stream.mFormatID = std::uint32_t(reader.read(4));
			// One field between the format and bytes per packet is skipped. Fields after the
			// channel count are passed over by the seek to the chunk end.
			reader.read(4);
			stream.mBytesPerPacket = std::uint32_t(reader.read(4));
			stream.mFramesPerPacket = std::uint32_t(reader.read(4));
			stream.mChannelCount = std::uint32_t(reader.read(4));
			break;
		}
		case 0x6B756B69: // 'kuki'
			stream.mCookie = reader.readBytes(size);
			break;
		case 0x70616B74: { // 'pakt'
			// The packet count comes first, then 16 bytes are skipped, then there is one entry per
			// packet. Sizes and frame counts are read only where 'desc' gave 0 for them, so 'desc'
			// has to come before 'pakt'.
			packetCount = reader.read(8);
			reader.read(8 + 4 + 4);
			for (std::uint64_t i = 0; i < packetCount; i++) {
				packetSizes.push_back((stream.mBytesPerPacket == 0) ? reader.readVarInt() : stream.mBytesPerPacket);
				packetFrames.push_back((stream.mFramesPerPacket == 0) ? reader.readVarInt() : stream.mFramesPerPacket);
			}
			break;
		}
		case 0x64617461: // 'data'
			// Four bytes before the packet data are skipped.
			reader.read(4);
			stream.mData = reader.readBytes(end - reader.getPosition());
			break;
		default:
			break;
		}
		// Seeking to the chunk end skips unread fields and unknown chunks.
		reader.seek(end);
	}
	// Constant-size packets without a packet table: the data is cut into equal packets. Any
	// remainder is left out, and the coverage check below then reports it.
	if (packetSizes.empty() && (stream.mBytesPerPacket > 0)) {
		packetCount = stream.mData.size() / stream.mBytesPerPacket;
		packetSizes.assign(packetCount, stream.mBytesPerPacket);
		packetFrames.assign(packetCount, stream.mFramesPerPacket);
	}
	std::uint64_t offset = 0;
	for (std::size_t i = 0; i < packetSizes.size(); i++) {
		stream.mPackets.push_back({offset, std::uint32_t(packetSizes[i]), std::uint32_t(packetFrames[i])});
		offset += packetSizes[i];
	}
	// The packets must add up to exactly the data bytes.
	EXPECT_EQ(offset, stream.mData.size()) << path << ": the packet table does not cover the data";
	return stream;
}

// ADTS frames: the 7- or 9-byte headers come off; the cookie is the bare
// AudioSpecificConfig the first header describes.
inline SEncodedStream sReadADTS(const std::string& path) {
	std::string bytes = sReadFile(path);
	SFixtureReader reader(bytes);
	SEncodedStream stream;
	stream.mFormatID = 0x61616320; // 'aac '
	stream.mFramesPerPacket = 1024;
	static const double kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
	// A full 7-byte header is needed to go on; a shorter tail is ignored.
	while (reader.remaining() >= 7) {
		std::size_t start = reader.getPosition();
		// The 7 header bytes become one 56-bit number, with the sync word in its top 12 bits and
		// the other fields taken by shifting.
		std::uint64_t header = reader.read(7);
		EXPECT_EQ(header >> 44, 0xFFFu) << path << ": lost the ADTS sync at " << start;
		bool protectionAbsent = ((header >> 40) & 1) != 0;
		// The two-bit profile plus 1 is the object type.
		std::uint32_t objectType = std::uint32_t((header >> 38) & 3) + 1;
		std::uint32_t rateIndex = std::uint32_t((header >> 34) & 0xF);
		std::uint32_t channels = std::uint32_t((header >> 30) & 7);
		// The frame length counts the header too.
		std::uint32_t frameLength = std::uint32_t((header >> 13) & 0x1FFF);
		// Without protection the header is 7 bytes; with it, 2 more bytes follow.
		std::size_t headerLength = protectionAbsent ? 7 : 9;
		if (stream.mCookie.empty()) {
			// Five bits of object type, four of rate index, four of channel configuration, then
			// three zero bits. Object type 2, index 4 (44100) and 2 channels give 0x1210, the
			// bytes 12 10.
			std::uint32_t config = (objectType << 11) | (rateIndex << 7) | (channels << 3);
			stream.mCookie = {std::uint8_t(config >> 8), std::uint8_t(config)};
			stream.mSampleRate = kRates[rateIndex];
			// Channel configuration 7 stands for 8 channels.
			stream.mChannelCount = (channels == 7) ? 8 : channels;
		}
		reader.seek(start + headerLength);
		std::vector<std::uint8_t> payload = reader.readBytes(frameLength - headerLength);
		// Each payload is one packet of 1024 frames.
		stream.mPackets.push_back({stream.mData.size(), std::uint32_t(payload.size()), 1024});
		stream.mData.insert(stream.mData.end(), payload.begin(), payload.end());
	}
	return stream;
}

// The length of the MPEG audio frame that the header starts, 0 for no frame.
inline std::uint32_t sMPEGFrameLength(std::uint32_t header, std::uint32_t* framesPerPacket = nullptr,
                                      double* sampleRate = nullptr, std::uint32_t* channels = nullptr) {
	static const int kBitRates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
	                                         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
	                                         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
	                                        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
	                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
	                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
	static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
	// An 11-bit sync of all ones starts a frame.
	if ((header & 0xFFE00000u) != 0xFFE00000u)
		return 0;
	// Version 3 is MPEG-1 and selects the first set of bit rates, 2 is MPEG-2, 0 is MPEG-2.5, and
	// 1 is reserved.
	int version = int((header >> 19) & 3);
	// Layer bits 3, 2 and 1 mean layers 1, 2 and 3; bits 0 give layer 4, which is refused below.
	int layer = 4 - int((header >> 17) & 3);
	int bitRateIndex = int((header >> 12) & 0xF);
	int rateIndex = int((header >> 10) & 3);
	int padding = int((header >> 9) & 1);
	if ((version == 1) || (layer == 4) || (rateIndex == 3))
		return 0;
	int bitRate = kBitRates[(version == 3) ? 0 : 1][layer - 1][bitRateIndex] * 1000;
	int rate = kRates[version][rateIndex];
	// Bit-rate index 0 (free format) and index 15 both give 0, so no frame.
	if (bitRate == 0)
		return 0;
	if (framesPerPacket != nullptr)
		*framesPerPacket = (layer == 1) ? 384 : (((layer == 3) && (version != 3)) ? 576 : 1152);
	if (sampleRate != nullptr)
		*sampleRate = rate;
	if (channels != nullptr)
		*channels = (((header >> 6) & 3) == 3) ? 1 : 2;
	if (layer == 1)
		return std::uint32_t(((12 * bitRate / rate) + padding) * 4);
	int coefficient = ((layer == 3) && (version != 3)) ? 72 : 144;
	// Example: MPEG-1 layer 3 at 128000 bit/s and 44100 Hz without padding gives 144 * 128000 /
	// 44100 = 417 bytes after integer division.
	return std::uint32_t((coefficient * bitRate / rate) + padding);
}

// MPEG audio frames, one packet each (an ID3v2 tag at the start is skipped).
inline SEncodedStream sReadMPEGFrames(const std::string& path) {
	std::string bytes = sReadFile(path);
	SEncodedStream stream;
	stream.mFormatID = 0x2E6D7033; // '.mp3'
	std::size_t position = 0;
	// An ID3v2 tag's size is four bytes of seven bits each, at offset 6, and does not count the
	// tag's 10-byte header.
	if (bytes.compare(0, 3, "ID3") == 0) {
		SFixtureReader reader(bytes);
		reader.seek(6);
		std::uint64_t size = 0;
		for (int i = 0; i < 4; i++)
			size = (size << 7) | (reader.read(1) & 0x7F);
		position = 10 + size;
	}
	// Stops at the first bytes that are not a frame header, or at a frame cut off by the end of
	// the file.
	while (position + 4 <= bytes.size()) {
		SFixtureReader reader(bytes);
		reader.seek(position);
		std::uint32_t frames = 0;
		std::uint32_t length =
		    sMPEGFrameLength(std::uint32_t(reader.read(4)), &frames, &stream.mSampleRate, &stream.mChannelCount);
		if ((length == 0) || (position + length > bytes.size()))
			break;
		stream.mFramesPerPacket = frames;
		// Frames are kept whole, headers included, one packet each.
		stream.mPackets.push_back({stream.mData.size(), length, frames});
		stream.mData.insert(stream.mData.end(), bytes.begin() + std::ptrdiff_t(position),
		                    bytes.begin() + std::ptrdiff_t(position + length));
		position += length;
	}
	EXPECT_FALSE(stream.mPackets.empty()) << path << " holds no MPEG frame";
	return stream;
}

inline std::string sConverterFixture(const std::string& name) {
	return sTestFixturePath("Converter", name);
}
