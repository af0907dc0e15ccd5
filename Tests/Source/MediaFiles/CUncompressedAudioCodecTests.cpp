// The uncompressed codec: whole frames read unchanged in every bit depth,
// reads from a position, partial frames, the track information it completes,
// the formats it offers and encoding.
#include "CUncompressedAudioCodec.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CUncompressedAudioCodecTests {

namespace {

std::unique_ptr<CUncompressedAudioCodec> sDecoder(SMemoryCodecStream& stream, UInt8 bits, UInt16 channels,
                                                  Float32 sampleRate = 44100.0f) {
	// The decode callbacks and the format are set before any decode call.
	auto codec = std::make_unique<CUncompressedAudioCodec>();
	codec->setDecodeCallbacks(stream.getDecodeCallbacks());
	CAudioTrackMediaInfo format(nullptr);
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(bits);
	format.setChannels(channels);
	format.setSampleRate(sampleRate);
	codec->setDecodingAudioTrackMediaInfo(format);
	return codec;
}

// Bytes 0, 1, 2, ... wrapping at 251, so that no two nearby frames look
// alike.
std::vector<UInt8> sPattern(size_t count) {
	std::vector<UInt8> bytes(count);
	// For example, byte 250 holds 250 and byte 251 holds 0 again.
	for (size_t i = 0; i < count; i++)
		bytes[i] = UInt8(i % 251);
	return bytes;
}

std::vector<UInt8> sUsedBytes(const CAudioData& audioData) {
	// Only the used part is copied, not the whole capacity of the buffer.
	return std::vector<UInt8>(audioData.getData(), audioData.getData() + audioData.getUsedByteCount());
}

struct SFormatCase {
	const char* mName;
	UInt8 mBits;
	UInt16 mChannels;
	// Bytes of one frame: ceil(bits / 8) per channel.
	UInt32 mFrameByteCount;
};

// The low byte of the channels value is the count: 0x0106 with 24 bits gives 6 × 3 = 18 bytes. 12
// bits takes 2 bytes per sample and 20 bits takes 3.
const SFormatCase kFormatCases[] = {
    {"8BitMono", 8, 1, 1},     {"8BitStereo", 8, 2, 2},    {"12BitStereo", 12, 2, 4},
    {"16BitMono", 16, 1, 2},   {"16BitStereo", 16, 2, 4},  {"20BitStereo", 20, 2, 6},
    {"24BitMono", 24, 1, 3},   {"24BitStereo", 24, 2, 6},  {"24Bit5.1", 24, 0x0106, 18},
    {"32BitStereo", 32, 2, 8}, {"64BitStereo", 64, 2, 16}, {"32BitSixChannels", 32, 6, 24},
};

class CUncompressedFormatTest : public SCodecTest, public testing::WithParamInterface<SFormatCase> {};

} // namespace

// Every depth: sequential reads give the data's whole frames unchanged and
// stamped with their first frame, drop a trailing partial frame and end with
// 'OSSt' -39; a read from a position seeks to its frame. 12- and 20-bit
// samples used to be counted as bits / 8 bytes (1 and 2), which split every
// frame of such a track.
TEST_P(CUncompressedFormatTest, ReadsWholeFramesUnchangedAndSeeks) {
	const SFormatCase& format = GetParam();
	constexpr UInt32 kFrameCount = 1000;
	constexpr UInt32 kBufferFrames = 70;
	// The data ends with a partial frame.
	std::vector<UInt8> data = sPattern(size_t(kFrameCount) * format.mFrameByteCount + format.mFrameByteCount - 1);
	SMemoryCodecStream stream(data);
	// A rate other than the default of 44100 shows that the stamps use the track's rate.
	auto codec = sDecoder(stream, format.mBits, format.mChannels, 48000.0f);

	// A capacity that is no whole number of frames is trimmed to one.
	CAudioData buffer(kBufferFrames * format.mFrameByteCount + format.mFrameByteCount - 1);
	std::vector<UInt8> decoded;
	UInt64 nextFrame = 0;
	UInt64 error = 0;
	while ((error = codec->decode(buffer, kMediaReadRequestNext)) == 0) {
		// The capacity is trimmed to whole frames: for 16-bit stereo, 70 × 4 + 3 = 283 bytes
		// becomes 280.
		EXPECT_EQ(buffer.getBufferByteCount(), kBufferFrames * format.mFrameByteCount);
		EXPECT_EQ(buffer.getUsedByteCount(), buffer.getFrameCount() * format.mFrameByteCount);
		EXPECT_EQ(buffer.getPacketCount(), buffer.getFrameCount());
		// Each buffer is stamped with the number of frames read before it.
		EXPECT_EQ(buffer.getTime().getSampleCount(), nextFrame);
		EXPECT_EQ(buffer.getTime().getSampleRate(), 48000.0f);
		nextFrame += buffer.getFrameCount();
		std::vector<UInt8> bytes = sUsedBytes(buffer);
		decoded.insert(decoded.end(), bytes.begin(), bytes.end());
	}
	EXPECT_EQ(error, CAudioCodec::kEndOfDataError);
	// The read at the end leaves the buffer empty, so stale bytes are not taken as new frames.
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	EXPECT_EQ(nextFrame, kFrameCount);
	// The trailing partial frame is cut off before the comparison, because the decoder never
	// returns it.
	data.resize(size_t(kFrameCount) * format.mFrameByteCount);
	EXPECT_EQ(decoded, data);
	// Sequential reads never seek.
	EXPECT_TRUE(stream.mSetPosCalls.empty());

	// From a position: the frame's bytes, stamped with it.
	for (UInt64 frame : {UInt64(517), UInt64(3), UInt64(999)}) {
		SCOPED_TRACE(frame);
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, 48000.0f);
		ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}), 0u);
		// The seek goes from the start to frame × frame size; for 24-bit stereo, 517 × 6 = 3102.
		EXPECT_EQ(stream.mSetPosCalls.back(),
		          (std::pair<SInt32, SInt64>(CAudioCodec::kSetPosFromStart, SInt64(frame * format.mFrameByteCount))));
		EXPECT_EQ(buffer.getTime().getSampleCount(), frame);
		EXPECT_EQ(buffer.getFrameCount(), std::min<UInt64>(kBufferFrames, kFrameCount - frame));
		std::vector<UInt8> expected(data.begin() + SInt64(frame * format.mFrameByteCount),
		                            data.begin() + SInt64((frame + buffer.getFrameCount()) * format.mFrameByteCount));
		EXPECT_EQ(sUsedBytes(buffer), expected);
	}
}

INSTANTIATE_TEST_SUITE_P(CUncompressedAudioCodec, CUncompressedFormatTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<SFormatCase>& info) {
	                         std::string name = info.param.mName;
	                         // Test names cannot hold '.', so "24Bit5.1" becomes "24Bit5_1".
	                         std::replace(name.begin(), name.end(), '.', '_');
	                         return name;
                         });

using CUncompressedAudioCodecTest = SCodecTest;

TEST_F(CUncompressedAudioCodecTest, RequestIsTrimmedToWholeFrames) {
	SMemoryCodecStream stream(sPattern(40000));
	auto codec = sDecoder(stream, 24, 2);
	CAudioData buffer(16384);
	ASSERT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
	// A 24-bit stereo frame is 6 bytes, and 16384 / 6 rounds down to 2730 frames. The stream is
	// asked once for 2730 × 6 = 16380 bytes.
	EXPECT_EQ(stream.mReadRequests, (std::vector<UInt32>{16380}));
	EXPECT_EQ(buffer.getBufferByteCount(), 16380u);
	EXPECT_EQ(buffer.getFrameCount(), 2730u);
}

TEST_F(CUncompressedAudioCodecTest, ShortReadKeepsWholeFramesOnly) {
	SMemoryCodecStream stream(sPattern(100));
	// A 13-byte read holds three 4-byte frames and one spare byte. The spare byte is dropped,
	// leaving 12 bytes.
	stream.mMaxReadByteCount = 13;
	auto codec = sDecoder(stream, 16, 2);
	CAudioData buffer(64);
	ASSERT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 3u);
	EXPECT_EQ(buffer.getPacketCount(), 3u);
	EXPECT_EQ(buffer.getUsedByteCount(), 12u);
}

// A read that found only the bytes of a partial frame used to succeed with no
// frames, so a reader that waits for the end of the data asked again forever
// when the data gave no byte past them.
TEST_F(CUncompressedAudioCodecTest, ReadHoldingOnlyAPartialFrameEndsTheData) {
	// 17 bytes hold two 6-byte frames and 5 bytes left over. The first read fills the 12-byte
	// buffer, and the second finds only the 5 bytes and reports the end of the data.
	SMemoryCodecStream stream(sPattern(2 * 6 + 5));
	auto codec = sDecoder(stream, 24, 2);
	CAudioData buffer(12);
	ASSERT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 2u);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), CAudioCodec::kEndOfDataError);
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 0u);
}

TEST_F(CUncompressedAudioCodecTest, ReadFromPositionSeeksOnlyWhenElsewhere) {
	SMemoryCodecStream stream(sPattern(10000));
	auto codec = sDecoder(stream, 16, 1);
	CAudioData buffer(200);
	CTimeInfo position(CTimeInfo::kFormatSamples, 1000, 44100.0f);
	SMediaReadRequest request{SMediaReadRequest::kModeFromPosition, &position};
	ASSERT_EQ(codec->decode(buffer, request), 0u);
	// 16-bit mono frames are 2 bytes, so frame 1000 is at byte 2000.
	EXPECT_EQ(stream.mSetPosCalls, (std::vector<std::pair<SInt32, SInt64>>{{0, 2000}}));
	// The read moved on, so the same position seeks again.
	ASSERT_EQ(codec->decode(buffer, request), 0u);
	EXPECT_EQ(stream.mSetPosCalls.size(), 2u);
	// The frame after the last read is where the data stands.
	CTimeInfo next(CTimeInfo::kFormatSamples, 1100, 44100.0f);
	ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &next}), 0u);
	// Frame 1100 is where the stream already stands, so no seek is made, and the data starts at
	// byte 2200.
	EXPECT_EQ(stream.mSetPosCalls.size(), 2u);
	EXPECT_EQ(buffer.getTime().getSampleCount(), 1100u);
	EXPECT_EQ(buffer.getData()[0], UInt8(2200 % 251));
}

TEST_F(CUncompressedAudioCodecTest, CallbackErrorsAreReturnedWithAnEmptyBuffer) {
	SMemoryCodecStream stream(sPattern(1000));
	auto codec = sDecoder(stream, 16, 2);
	CAudioData buffer(400);
	stream.mReadError = sMakePOSIXError(5);
	// The stream's read error is returned as it is, and the buffer holds no bytes and no frames.
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), sMakePOSIXError(5));
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 0u);

	stream.mReadError = 0;
	stream.mSetPosError = sMakePOSIXError(29);
	CTimeInfo position(CTimeInfo::kFormatSamples, 10, 44100.0f);
	// A failed seek is returned in the same way.
	EXPECT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}),
	          sMakePOSIXError(29));
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
}

TEST_F(CUncompressedAudioCodecTest, BufferSmallerThanAFrameGetsNothing) {
	SMemoryCodecStream stream(sPattern(1000));
	auto codec = sDecoder(stream, 24, 2);
	// 5 bytes hold less than one 6-byte frame. The call succeeds with no frames, leaves the
	// capacity as it is and never reads.
	CAudioData buffer(5);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 0u);
	EXPECT_EQ(buffer.getBufferByteCount(), 5u);
	EXPECT_TRUE(stream.mReadRequests.empty());
}

TEST_F(CUncompressedAudioCodecTest, FormatWithoutChannelsOrBitsIsRefused) {
	SMemoryCodecStream stream(sPattern(1000));
	CAudioData buffer(100);
	// No bits, no channels and 0xFFFF channels are each refused by decode and by the duration
	// request.
	for (auto [bits, channels] : {std::pair<UInt8, UInt16>{0, 2}, {16, 0}, {16, 0xFFFF}}) {
		auto codec = sDecoder(stream, bits, channels);
		EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kParamError);
		CAudioTrackMediaInfo track(nullptr);
		track.setBitDepth(bits);
		track.setChannels(channels);
		EXPECT_EQ(codec->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration), kParamError);
	}
}

namespace {

struct STrackInfoCase {
	const char* mName;
	UInt8 mBits;
	UInt16 mChannels;
	Float32 mSampleRate;
	UInt64 mByteCount;
	UInt64 mDuration;
	UInt32 mBitRate;
};

// 3002 bytes of 24-bit mono hold 1000 whole frames, and the 2 spare bytes are not counted. The bit
// rate is rate × channels × stored bits, so 20-bit stereo uses 24 bits: 96000 × 2 × 24.
const STrackInfoCase kTrackInfoCases[] = {
    {"16BitStereo", 16, 2, 44100.0f, 352800 * 4, 352800, 44100 * 2 * 16},
    {"24BitMonoWithPartialFrame", 24, 1, 48000.0f, 3000 + 2, 1000, 48000 * 24},
    // 20-bit samples are stored in 3 bytes.
    {"20BitStereo", 20, 2, 96000.0f, 6 * 500, 500, 96000 * 2 * 24},
    {"8BitMono", 8, 1, 8000.0f, 8000, 8000, 64000},
};

} // namespace

TEST_F(CUncompressedAudioCodecTest, CompletesDurationAndBitRate) {
	for (const STrackInfoCase& testCase : kTrackInfoCases) {
		SCOPED_TRACE(testCase.mName);
		SMemoryCodecStream stream(std::vector<UInt8>(testCase.mByteCount));
		CUncompressedAudioCodec codec;
		codec.setDecodeCallbacks(stream.getDecodeCallbacks());
		CAudioTrackMediaInfo track(nullptr);
		track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track.setBitDepth(testCase.mBits);
		track.setChannels(testCase.mChannels);
		track.setSampleRate(testCase.mSampleRate);
		// The duration request fills in only the duration; the bit rate stays 0 until it is asked
		// for next.
		ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration), 0u);
		EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mDuration);
		EXPECT_EQ(track.getDuration().getSampleRate(), testCase.mSampleRate);
		EXPECT_EQ(track.getBitRate(), 0u);
		ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoBitRate), 0u);
		EXPECT_EQ(track.getBitRate(), testCase.mBitRate);
	}
}

TEST_F(CUncompressedAudioCodecTest, OffersTheStoredFormat) {
	struct SOfferCase {
		OSType mSource;
		OSType mDecoded;
	};
	// The offered decoding format keeps the source's codec type, except fl32, which is offered as
	// fPCM.
	for (SOfferCase offerCase : {SOfferCase{sFourCharCode("NONE"), sFourCharCode("NONE")},
	                             SOfferCase{sFourCharCode("fPCM"), sFourCharCode("fPCM")},
	                             SOfferCase{sFourCharCode("fl32"), sFourCharCode("fPCM")}}) {
		CUncompressedAudioCodec codec;
		CAudioTrackMediaInfo source(nullptr);
		source.setCodecTypeID(offerCase.mSource);
		source.setBitDepth(8);
		source.setSampleRate(22050.0f);
		source.setChannels(0x0106);
		source.setDataIsBigEndian(true);
		source.setDataIsOffsetBinary(true);
		// Bit depth, rate, channels, byte order and offset-binary flag are all carried over from
		// the source.
		TPtrArray<CAudioTrackMediaInfo*> formats = codec.getDecodingAudioTrackMediaInfos(source);
		ASSERT_EQ(formats.getCount(), 1u);
		const CAudioTrackMediaInfo& decoded = *formats[0];
		EXPECT_EQ(decoded.getCodecTypeID(), offerCase.mDecoded);
		EXPECT_EQ(decoded.getBitDepth(), 8u);
		EXPECT_EQ(decoded.getSampleRate(false), 22050.0f);
		EXPECT_EQ(decoded.getChannels(), 0x0106);
		EXPECT_TRUE(decoded.getDataIsBigEndian());
		EXPECT_TRUE(decoded.getDataIsOffsetBinary());

		TPtrArray<CAudioTrackMediaInfo*> inputs = codec.getEncodingAudioTrackMediaInfos(source);
		ASSERT_EQ(inputs.getCount(), 1u);
		// The offered encoding input keeps the source's codec type, fl32 included.
		EXPECT_EQ(inputs[0]->getCodecTypeID(), offerCase.mSource);
		EXPECT_TRUE(inputs[0]->getDataIsBigEndian());
	}
}

// The offered formats used to be one object of the whole process, rewritten
// by every call: the playback reader thread and the main thread, each with a
// codec of its own, changed each other's formats under them.
TEST_F(CUncompressedAudioCodecTest, OfferedFormatsBelongToEachCodec) {
	CUncompressedAudioCodec first;
	CUncompressedAudioCodec second;
	CAudioTrackMediaInfo mono(nullptr);
	mono.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	mono.setChannels(1);
	mono.setBitDepth(16);
	CAudioTrackMediaInfo stereo(nullptr);
	stereo.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	stereo.setChannels(2);
	stereo.setBitDepth(24);

	CAudioTrackMediaInfo* firstFormat = first.getDecodingAudioTrackMediaInfos(mono)[0];
	CAudioTrackMediaInfo* secondFormat = second.getDecodingAudioTrackMediaInfos(stereo)[0];
	// Each codec keeps its own offered formats, so the two pointers differ.
	EXPECT_NE(firstFormat, secondFormat);
	EXPECT_EQ(firstFormat->getChannels(), 1u);
	EXPECT_EQ(firstFormat->getBitDepth(), 16u);
	CAudioTrackMediaInfo* secondInput = second.getEncodingAudioTrackMediaInfos(stereo)[0];
	EXPECT_NE(secondInput, firstFormat);
	// The second codec's calls leave the first codec's format as it was.
	EXPECT_EQ(firstFormat->getChannels(), 1u);
}

TEST_F(CUncompressedAudioCodecTest, EncodeWritesTheBytesUnchanged) {
	SMemoryCodecStream stream;
	CUncompressedAudioCodec codec;
	codec.setEncodeCallbacks(stream.getEncodeCallbacks());
	CAudioTrackMediaInfo format(nullptr);
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(24);
	format.setChannels(2);
	codec.setEncodingAudioTrackMediaInfo(format);

	std::vector<UInt8> bytes = sPattern(60);
	CAudioData buffer(bytes.data(), 60, 60, 10, 10);
	CTimeInfo duration(CTimeInfo::kFormatSamples, 0, 44100.0f);
	// Two calls each write the same 60 bytes, which gives 120 bytes in all.
	ASSERT_EQ(codec.encode(buffer, duration), 0u);
	ASSERT_EQ(codec.encode(buffer, duration), 0u);
	ASSERT_EQ(codec.finish(duration), 0u);
	// After finish, the duration holds the frames of both calls: 2 × 10 = 20.
	EXPECT_EQ(duration.getSampleCount(), 20u);
	EXPECT_EQ(codec.getEncodedPacketCount(), 20u);
	std::vector<UInt8> expected = bytes;
	expected.insert(expected.end(), bytes.begin(), bytes.end());
	EXPECT_EQ(stream.mBytes, expected);

	stream.mWriteError = sMakePOSIXError(28);
	// A write error from the stream is returned as it is.
	EXPECT_EQ(codec.encode(buffer, duration), sMakePOSIXError(28));
}
} // namespace CUncompressedAudioCodecTests
