// What the codec tests share: encoded data in memory served through the
// decode and encode callbacks (with a record of the calls made), the log
// lines and warnings written since a test began, and the WAVE wrapping that
// lets ffmpeg judge IMA ADPCM blocks.
#pragma once

#include "CAudioCodec.h"
#include "CAudioData.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Encoded data in memory behind a codec's callbacks.
class SMemoryCodecStream {
public:
	SMemoryCodecStream() = default;
	explicit SMemoryCodecStream(std::vector<UInt8> bytes) : mBytes(std::move(bytes)) {}

	SAudioCodecDecodeCallbacks getDecodeCallbacks() {
		SAudioCodecDecodeCallbacks callbacks;
		callbacks.mGetSizeProc = sGetSize;
		callbacks.mSetPosProc = sSetPos;
		callbacks.mGetPosProc = sGetPos;
		callbacks.mReadProc = sRead;
		if (!mMagicCookie.empty())
			callbacks.mGetMagicCookieProc = sGetMagicCookie;
		callbacks.mUserData = this;
		return callbacks;
	}
	SAudioCodecEncodeCallbacks getEncodeCallbacks() {
		SAudioCodecEncodeCallbacks callbacks;
		callbacks.mSetPosProc = sSetPos;
		callbacks.mGetPosProc = sGetPos;
		callbacks.mReadProc = sRead;
		callbacks.mWriteProc = sWrite;
		callbacks.mUserData = this;
		return callbacks;
	}

	// The encoded data (read from, written to).
	std::vector<UInt8> mBytes;
	// Given as magic cookie when not empty.
	std::vector<UInt8> mMagicCookie;
	UInt64 mPosition = 0;
	// Reads give at most this many bytes (a short read that is not at the end).
	UInt32 mMaxReadByteCount = 0xFFFFFFFF;
	// Returned by every read, set position or write when not 0.
	UInt64 mReadError = 0;
	UInt64 mSetPosError = 0;
	UInt64 mWriteError = 0;

	// What the codec asked for.
	std::vector<std::pair<SInt32, SInt64>> mSetPosCalls;
	std::vector<UInt32> mReadRequests;
	// Per write: used bytes, packet count, frame count.
	struct SWrite {
		UInt32 mByteCount;
		UInt32 mPacketCount;
		UInt32 mFrameCount;
	};
	std::vector<SWrite> mWrites;

private:
	static SMemoryCodecStream& sStream(void* userData) { return *static_cast<SMemoryCodecStream*>(userData); }
	static UInt64 sGetSize(void* userData) { return sStream(userData).mBytes.size(); }
	static CData sGetMagicCookie(void* userData) {
		const std::vector<UInt8>& cookie = sStream(userData).mMagicCookie;
		return CData(cookie.data(), UInt32(cookie.size()));
	}
	static UInt64 sSetPos(void* userData, SInt32 whence, SInt64 offset) {
		SMemoryCodecStream& stream = sStream(userData);
		stream.mSetPosCalls.emplace_back(whence, offset);
		if (stream.mSetPosError != 0)
			return stream.mSetPosError;
		SInt64 base = 0;
		if (whence == CAudioCodec::kSetPosFromCurrent)
			base = SInt64(stream.mPosition);
		else if (whence == CAudioCodec::kSetPosFromEnd)
			base = SInt64(stream.mBytes.size());
		if (base + offset < 0)
			return kParamError;
		stream.mPosition = UInt64(base + offset);
		return 0;
	}
	static UInt64 sGetPos(void* userData) { return sStream(userData).mPosition; }
	static UInt64 sRead(void* userData, CAudioData& audioData) {
		SMemoryCodecStream& stream = sStream(userData);
		stream.mReadRequests.push_back(audioData.getBufferByteCount());
		if (stream.mReadError != 0)
			return stream.mReadError;
		if (stream.mPosition >= stream.mBytes.size())
			return CAudioCodec::kEndOfDataError;
		UInt64 count = std::min<UInt64>(
		    {audioData.getBufferByteCount(), stream.mBytes.size() - stream.mPosition, stream.mMaxReadByteCount});
		std::memcpy(audioData.getData(), stream.mBytes.data() + stream.mPosition, count);
		audioData.setUsedByteCount(UInt32(count));
		stream.mPosition += count;
		return 0;
	}
	static UInt64 sWrite(void* userData, const CAudioData& audioData) {
		SMemoryCodecStream& stream = sStream(userData);
		stream.mWrites.push_back({audioData.getUsedByteCount(), audioData.getPacketCount(), audioData.getFrameCount()});
		if (stream.mWriteError != 0)
			return stream.mWriteError;
		const UInt8* bytes = audioData.getData();
		UInt64 end = stream.mPosition + audioData.getUsedByteCount();
		if (stream.mBytes.size() < end)
			stream.mBytes.resize(end);
		std::copy(bytes, bytes + audioData.getUsedByteCount(), stream.mBytes.begin() + SInt64(stream.mPosition));
		stream.mPosition = end;
		return 0;
	}
};

// The log lines and warnings written since the test began.
class SCodecLog {
public:
	static SCodecLog& shared() {
		static SCodecLog* sLog = [] {
			auto* log = new SCodecLog;
			sAddLogProc(&SCodecLog::sAddMessage, log);
			sAddWarningProc(&SCodecLog::sAddWarning, log);
			return log;
		}();
		return *sLog;
	}
	void clear() {
		mMessages.clear();
		mWarnings.clear();
	}
	std::vector<std::string> mMessages;
	std::vector<std::string> mWarnings;

private:
	static void sAddMessage(const CString& text, void* userData) {
		static_cast<SCodecLog*>(userData)->mMessages.push_back(sWithoutTimeStamp(sUTF8(text)));
	}
	static void sAddWarning(const CString& text, void* userData) {
		static_cast<SCodecLog*>(userData)->mWarnings.push_back(sUTF8(text));
	}
};

// A test whose own work must leave no warning in the log.
class SCodecTest : public testing::Test {
public:
	void SetUp() override { SCodecLog::shared().clear(); }
	void TearDown() override { EXPECT_EQ(SCodecLog::shared().mWarnings, std::vector<std::string>()); }
};

// Interleaved 16-bit samples as the machine holds them, and back.
inline std::vector<UInt8> sSampleBytes(const std::vector<SInt16>& samples) {
	std::vector<UInt8> bytes(samples.size() * 2);
	std::memcpy(bytes.data(), samples.data(), bytes.size());
	return bytes;
}
inline std::vector<SInt16> sSamples(const UInt8* bytes, size_t byteCount) {
	std::vector<SInt16> samples(byteCount / 2);
	std::memcpy(samples.data(), bytes, samples.size() * 2);
	return samples;
}

// The IMA ADPCM blocks wrapped as a WAVE file (format tag 0x0011, 4 bits,
// 505 frames per block, 256 bytes per channel and block).
inline std::string sIMAADPCMWAVEFile(const std::vector<UInt8>& blocks, UInt16 channelCount, UInt32 sampleRate,
                                     UInt32 frameCount) {
	constexpr UInt16 kFormatTag = 0x0011;
	constexpr UInt16 kBitsPerSample = 4;
	constexpr UInt16 kExtraByteCount = 2;
	constexpr UInt16 kFramesPerBlock = 505;
	UInt16 blockAlign = UInt16(256 * channelCount);
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeOSType(sFourCharCode("RIFF"));
	writer.writeUInt32(0);
	writer.writeOSType(sFourCharCode("WAVE"));
	writer.writeOSType(sFourCharCode("fmt "));
	writer.writeUInt32(20);
	writer.writeUInt16(kFormatTag);
	writer.writeUInt16(channelCount);
	writer.writeUInt32(sampleRate);
	writer.writeUInt32(UInt32(UInt64(sampleRate) * blockAlign / kFramesPerBlock));
	writer.writeUInt16(blockAlign);
	writer.writeUInt16(kBitsPerSample);
	writer.writeUInt16(kExtraByteCount);
	writer.writeUInt16(kFramesPerBlock);
	writer.writeOSType(sFourCharCode("fact"));
	writer.writeUInt32(4);
	writer.writeUInt32(frameCount);
	writer.writeOSType(sFourCharCode("data"));
	writer.writeUInt32(UInt32(blocks.size()));
	writer.writeBytes(blocks.data(), blocks.size());
	if ((blocks.size() % 2) != 0)
		writer.writeUInt8(0);
	writer.patchUInt32(4, UInt32(writer.getLength() - 8));
	CData data = writer.getData();
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// The body of a chunk of a RIFF/WAVE file ("fmt ", "data"), cut to what the
// file holds; empty when there is none.
inline std::vector<UInt8> sWAVEChunk(const std::string& file, OSType wantedChunkID) {
	CByteCursor cursor(file.data(), file.size(), CByteCursor::kLittleEndian);
	cursor.skip(12);
	while (cursor.remaining() >= 8) {
		OSType chunkID = cursor.readOSType();
		UInt32 size = cursor.readUInt32();
		UInt64 length = std::min<UInt64>(size, cursor.remaining());
		if (chunkID == wantedChunkID) {
			CData body = cursor.readData(length);
			const UInt8* bytes = body.getBytes();
			return std::vector<UInt8>(bytes, bytes + body.getLength());
		}
		cursor.skip(length + (length % 2));
	}
	return {};
}

// What ffmpeg decodes from a file, as interleaved 16-bit samples.
inline std::vector<SInt16> sFFmpegDecodedSamples(const std::string& path) {
	std::string output;
	int status =
	    sRunTool({"ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-acodec", "pcm_s16le", "-"}, "", &output);
	EXPECT_EQ(status, 0) << "ffmpeg could not decode " << path;
	return sSamples(reinterpret_cast<const UInt8*>(output.data()), output.size());
}
