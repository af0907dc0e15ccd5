// An MPEG audio region through the frame scanner, as the MP3 decoder hands it
// over: the stream is examined (ID3v2 tag, tag frame with the encoder's
// delay and padding, frame count), every frame is read in order, then reads
// follow seeks to the start, into the middle, near and past the end. The
// same region read in short pieces must give the same stream.
//
// Input: the region's bytes (an MP3 file).
#include "CAudioCodec.h"
#include "CAudioData.h"
#include "CMPEGAudioFrameScanner.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "MPEGAudioFrames: %s\n", what);
	std::abort();
}

// The region behind the scanner's callbacks; reads give at most
// mMaxReadByteCount bytes.
struct SMemoryRegion {
	const std::uint8_t* mBytes;
	UInt64 mSize;
	UInt32 mMaxReadByteCount;
	UInt64 mPosition = 0;

	static SMemoryRegion& sRegion(void* userData) { return *static_cast<SMemoryRegion*>(userData); }
	static UInt64 sGetSize(void* userData) { return sRegion(userData).mSize; }
	static UInt64 sGetPos(void* userData) { return sRegion(userData).mPosition; }
	static UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
		SMemoryRegion& region = sRegion(userData);
		SInt64 base = (whence == 1) ? SInt64(region.mPosition) : ((whence == 2) ? SInt64(region.mSize) : 0);
		if ((offset < 0) && (-offset > base))
			return kParamError;
		region.mPosition = UInt64(base + offset);
		return 0;
	}
	static UInt64 sRead(void* userData, CAudioData& audioData) {
		SMemoryRegion& region = sRegion(userData);
		if (region.mPosition >= region.mSize)
			return CAudioCodec::kEndOfDataError;
		UInt64 count = std::min<UInt64>(
		    {audioData.getBufferByteCount(), region.mSize - region.mPosition, region.mMaxReadByteCount});
		std::memcpy(audioData.getData(), region.mBytes + region.mPosition, count);
		audioData.setUsedByteCount(UInt32(count));
		region.mPosition += count;
		return 0;
	}

	SMPEGAudioFrameScannerCallbacks getCallbacks() {
		return SMPEGAudioFrameScannerCallbacks{sGetSize, sSetPos, sGetPos, sRead, this};
	}
};

// One frame as read: where it ends and its bytes.
struct SFrame {
	UInt64 mEnd;
	UInt32 mByteCount;
	bool operator==(const SFrame& other) const = default;
};

// Checks one frame just read.
void sExpectFrame(const CMPEGAudioFrameScanner& scanner, const CAudioData& buffer, const SMemoryRegion& region) {
	sExpect(buffer.getUsedByteCount() >= 4, "a frame without its header");
	sExpect(buffer.getUsedByteCount() <= CMPEGAudioFrameScanner::kMaximumFrameByteCount, "a frame too long");
	sExpect(buffer.getPacketCount() == 1, "a frame is not one packet");
	sExpect(buffer.getFrameCount() == scanner.getSamplesPerFrame(), "a frame of another length");
	UInt32 header = (UInt32(buffer.getData()[0]) << 24) | (UInt32(buffer.getData()[1]) << 16) |
	                (UInt32(buffer.getData()[2]) << 8) | UInt32(buffer.getData()[3]);
	sExpect(CMPEGAudioFrameScanner::isValidHeader(header), "a frame without a valid header");
	sExpect(region.mPosition <= region.mSize, "read past the region");
	sExpect(std::memcmp(buffer.getData(), region.mBytes + region.mPosition - buffer.getUsedByteCount(),
	                    buffer.getUsedByteCount()) == 0,
	        "a frame's bytes are not the region's");
}

// Every frame from the position on.
std::vector<SFrame> sReadAll(CMPEGAudioFrameScanner& scanner, SMemoryRegion& region) {
	std::vector<SFrame> frames;
	CAudioData buffer(64);
	// Every frame takes at least 24 bytes (layer I at 32 kbit/s and 48 kHz).
	UInt64 limit = region.mSize / 24 + 2;
	UInt64 error = 0;
	while ((error = scanner.readFrame(buffer)) == 0) {
		sExpectFrame(scanner, buffer, region);
		sExpect(frames.empty() || (region.mPosition > frames.back().mEnd), "reading did not move on");
		frames.push_back({region.mPosition, buffer.getUsedByteCount()});
		sExpect(frames.size() <= limit, "more frames than the region holds");
	}
	sExpect(error == CAudioCodec::kEndOfDataError, "reading ended with an error");
	return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	SMemoryRegion region{bytes, size, 0xFFFFFFFF};
	CMPEGAudioFrameScanner scanner(region.getCallbacks());
	UInt64 totalSamples = UInt64(scanner.getFrameCount()) * scanner.getSamplesPerFrame();
	(void)scanner.getSampleRate();
	(void)scanner.getChannelMode();
	(void)scanner.getBitRate();
	// The encoder's delay and padding are two 12-bit fields, and only a
	// stream has them.
	sExpect(scanner.getEncoderDelay() < 4096 && scanner.getEncoderPadding() < 4096, "a delay or padding too large");
	sExpect(scanner.hasValidHeader() || !scanner.hasEncoderDelayAndPadding(), "a delay of no stream");
	if (!scanner.hasValidHeader()) {
		CAudioData buffer(16);
		sExpect(scanner.readFrame(buffer) == CAudioCodec::kEndOfDataError, "a frame from no stream");
		sExpect(scanner.seek(size) == 0, "a seek in no stream failed");
		return 0;
	}
	sExpect(scanner.getSampleRate() > 0, "a stream without a sample rate");
	sExpect(totalSamples > 0, "a stream without samples");
	UInt64 firstFrame = region.mPosition;
	std::vector<SFrame> frames = sReadAll(scanner, region);

	// Short reads give the same stream.
	SMemoryRegion pieces{bytes, size, 1 + UInt32(size % 7)};
	CMPEGAudioFrameScanner piecesScanner(pieces.getCallbacks());
	sExpect(piecesScanner.hasValidHeader(), "short reads found no stream");
	sExpect(piecesScanner.getFrameCount() == scanner.getFrameCount(), "short reads counted other frames");
	sExpect(pieces.mPosition == firstFrame, "short reads found another first frame");
	sExpect((piecesScanner.hasEncoderDelayAndPadding() == scanner.hasEncoderDelayAndPadding()) &&
	            (piecesScanner.getEncoderDelay() == scanner.getEncoderDelay()) &&
	            (piecesScanner.getEncoderPadding() == scanner.getEncoderPadding()),
	        "short reads found another delay or padding");
	sExpect(sReadAll(piecesScanner, pieces) == frames, "short reads read other frames");

	// Seeks, each followed by a few frames.
	for (UInt64 samplePosition : {UInt64(0), totalSamples / 3, totalSamples / 2, totalSamples - 1, totalSamples,
	                              totalSamples + 1, UInt64(size) * 97}) {
		sExpect(scanner.seek(samplePosition) == 0, "a seek failed");
		if ((samplePosition == 0) && !frames.empty())
			sExpect(region.mPosition == frames[0].mEnd - frames[0].mByteCount,
			        "a seek to the start did not land at the first frame");
		CAudioData buffer(8);
		UInt64 error = 0;
		for (int count = 0; (count < 3) && ((error = scanner.readFrame(buffer)) == 0); count++)
			sExpectFrame(scanner, buffer, region);
		if (samplePosition >= totalSamples)
			sExpect(error == CAudioCodec::kEndOfDataError, "a frame after the end");
		else
			sExpect((error == 0) || (error == CAudioCodec::kEndOfDataError), "reading after a seek failed");
	}
	return 0;
}
