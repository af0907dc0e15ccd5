// The codec base: the defaults of its operations, the encode position handed
// to performEncode, the callers of the callbacks and the callback stream.
#include "CAudioCodec.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioCodecTests {

namespace {

// Records what the base hands to the encoding hooks.
class CRecordingCodec : public CAudioCodec {
public:
	// Returns an empty array; this codec only records what the base passes to the hooks.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) override {
		return TPtrArray<CAudioTrackMediaInfo*>(false);
	}

	// One entry per performEncode call: the sample count and rate of the position handed in.
	std::vector<UInt64> mEncodePositions;
	std::vector<Float32> mEncodePositionRates;
	std::vector<UInt64> mFinishPositions;

	using CAudioCodec::callGetMetadataString;
	using CAudioCodec::callGetPos;
	using CAudioCodec::callRead;
	using CAudioCodec::callSetPos;
	using CAudioCodec::callWrite;
	using CAudioCodec::getDecodeCallbackMagicCookie;
	using CAudioCodec::getDecodeCallbackSize;

protected:
	// Records the position and rate it is given, then advances trackDuration by the buffer's
	// frames, so the test can check the final duration.
	UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                     CTimeInfo& trackDuration) override {
		mEncodePositions.push_back(encodePosition.getSampleCount());
		mEncodePositionRates.push_back(encodePosition.getSampleRate());
		trackDuration.addSamples(SInt64(audioData.getFrameCount()));
		return 0;
	}
	// Records the position that finish hands over.
	UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo&) override {
		mFinishPositions.push_back(encodePosition.getSampleCount());
		return 0;
	}
};

// A buffer of frameCount stereo 16-bit frames (their bytes do not matter).
std::unique_ptr<CAudioData> sBufferOfFrames(UInt32 frameCount) {
	// Four bytes per stereo 16-bit frame; the packet count is set equal to the frame count.
	auto audioData = std::make_unique<CAudioData>(frameCount * 4 + 4);
	audioData->setUsedByteCount(frameCount * 4);
	audioData->setFrameCount(frameCount);
	audioData->setPacketCount(frameCount);
	return audioData;
}

} // namespace

using CAudioCodecTest = SCodecTest;

// Each operation the subclass does not override gives a zero count, an empty result or
// kUnimplementedError. setCodecSettings accepts any data without complaint.
TEST_F(CAudioCodecTest, BaseOperationsHaveTheirDefaults) {
	CRecordingCodec codec;
	CAudioTrackMediaInfo track(nullptr);
	CAudioData audioData(64);
	EXPECT_EQ(codec.prepareForDecode(), 0u);
	EXPECT_EQ(codec.getDecodingAudioTrackMediaInfos(track).getCount(), 0u);
	EXPECT_EQ(codec.getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration), kUnimplementedError);
	EXPECT_EQ(codec.decode(audioData, kMediaReadRequestNext), kUnimplementedError);
	EXPECT_EQ(codec.getEncodedPacketCount(), 0u);
	EXPECT_EQ(codec.getMagicCookie().getLength(), 0u);
	codec.setCodecSettings(CData("\x01\x02", 2));
	CTimeInfo duration(0.0f);
	EXPECT_EQ(codec.finish(duration), 0u);
}

// The position handed to performEncode already includes that call's buffer: 0+100, then 100+0,
// then 100+50. finish receives the final 150, and every position carries the rate set by the
// encoding format.
TEST_F(CAudioCodecTest, EncodeAdvancesThePositionBeforePerformEncode) {
	CRecordingCodec codec;
	CAudioTrackMediaInfo format(nullptr);
	format.setSampleRate(48000.0f);
	codec.setEncodingAudioTrackMediaInfo(format);

	// The duration starts at 0 samples at 48000 Hz; only performEncode adds to it.
	CTimeInfo duration(CTimeInfo::kFormatSamples, 0, 48000.0f);
	EXPECT_EQ(codec.encode(*sBufferOfFrames(100), duration), 0u);
	// A buffer of no frames still reaches the encoder, at an unchanged
	// position.
	EXPECT_EQ(codec.encode(*sBufferOfFrames(0), duration), 0u);
	EXPECT_EQ(codec.encode(*sBufferOfFrames(50), duration), 0u);
	EXPECT_EQ(codec.finish(duration), 0u);

	EXPECT_EQ(codec.mEncodePositions, (std::vector<UInt64>{100, 100, 150}));
	EXPECT_EQ(codec.mEncodePositionRates, (std::vector<Float32>{48000.0f, 48000.0f, 48000.0f}));
	EXPECT_EQ(codec.mFinishPositions, (std::vector<UInt64>{150}));
	EXPECT_EQ(duration.getSampleCount(), 150u);
}

// Changing the format mid-stream rescales the kept position to the new rate instead of restarting
// it.
TEST_F(CAudioCodecTest, EncodePositionKeepsItsDurationWhenTheRateChanges) {
	CRecordingCodec codec;
	CAudioTrackMediaInfo format(nullptr);
	format.setSampleRate(22050.0f);
	codec.setEncodingAudioTrackMediaInfo(format);
	CTimeInfo duration(0.0f);
	EXPECT_EQ(codec.encode(*sBufferOfFrames(2205), duration), 0u);

	// 0.1 s at 22050 Hz is 4410 samples at 44100 Hz, then 100 more.
	format.setSampleRate(44100.0f);
	codec.setEncodingAudioTrackMediaInfo(format);
	EXPECT_EQ(codec.encode(*sBufferOfFrames(100), duration), 0u);
	EXPECT_EQ(codec.mEncodePositions, (std::vector<UInt64>{2205, 4510}));
}

// While only encode callbacks are set, seeks go to the encode stream. Once decode callbacks are
// set, size, seek, position and read use the decode stream, and the encode stream stays at 1.
TEST_F(CAudioCodecTest, CallersUseTheDecodeCallbacksBeforeTheEncodeCallbacks) {
	SMemoryCodecStream decodeStream({1, 2, 3, 4, 5, 6});
	SMemoryCodecStream encodeStream({9, 9});
	CRecordingCodec codec;
	codec.setEncodeCallbacks(encodeStream.getEncodeCallbacks());
	EXPECT_EQ(codec.callSetPos(CAudioCodec::kSetPosFromStart, 1), 0u);
	EXPECT_EQ(encodeStream.mPosition, 1u);

	codec.setDecodeCallbacks(decodeStream.getDecodeCallbacks());
	EXPECT_EQ(codec.getDecodeCallbackSize(), 6u);
	// Seeking -2 from the end of a 6-byte stream lands at 4.
	EXPECT_EQ(codec.callSetPos(CAudioCodec::kSetPosFromEnd, -2), 0u);
	EXPECT_EQ(codec.callGetPos(), 4u);
	CAudioData audioData(8);
	// The buffer holds 8 bytes but only 2 remain, so the read succeeds short with bytes 5 and 6.
	EXPECT_EQ(codec.callRead(audioData), 0u);
	EXPECT_EQ(audioData.getUsedByteCount(), 2u);
	EXPECT_EQ(audioData.getData()[0], 5);
	// A read at the end gives kEndOfDataError, not zero bytes.
	EXPECT_EQ(codec.callRead(audioData), CAudioCodec::kEndOfDataError);
	EXPECT_EQ(encodeStream.mPosition, 1u);

	// Writes always go to the encode callbacks.
	CAudioData written(CData("\x07", 1), 1, 1);
	// The encode stream is still at position 1, so the written byte replaces the second 9.
	EXPECT_EQ(codec.callWrite(written), 0u);
	EXPECT_EQ(encodeStream.mBytes, (std::vector<UInt8>{9, 7}));
}

// With no callbacks set, read, seek and write return kNilValueError.
TEST_F(CAudioCodecTest, MissingCallbacksGiveErrorsInsteadOfCrashing) {
	CRecordingCodec codec;
	CAudioData audioData(8);
	EXPECT_EQ(codec.callRead(audioData), kNilValueError);
	EXPECT_EQ(codec.callSetPos(CAudioCodec::kSetPosFromStart, 0), kNilValueError);
	EXPECT_EQ(codec.callWrite(audioData), kNilValueError);
	// The position and size queries answer 0 rather than an error.
	EXPECT_EQ(codec.callGetPos(), 0u);
	EXPECT_EQ(codec.getDecodeCallbackSize(), 0u);
	// A file that stores no configuration or writes no metadata need not give
	// the procs.
	EXPECT_EQ(codec.getDecodeCallbackMagicCookie().getLength(), 0u);
	EXPECT_EQ(codec.callGetMetadataString(sFourCharCode("Titl")), CString());
}

// openCallbackStream wraps the codec's callbacks in a C stdio stream: the decode callbacks for the
// reader, the encode callbacks for the writer.
TEST_F(CAudioCodecTest, CallbackStreamReadsSeeksAndWritesThroughTheCallbacks) {
	SMemoryCodecStream decodeStream({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});
	CRecordingCodec reader;
	reader.setDecodeCallbacks(decodeStream.getDecodeCallbacks());
	std::FILE* stream = reader.openCallbackStream();
	ASSERT_NE(stream, nullptr);
	char buffer[16] = {};
	EXPECT_EQ(std::fread(buffer, 1, 3, stream), 3u);
	EXPECT_EQ(std::string(buffer, 3), "abc");
	// Seeking -2 from the end of 8 bytes gives position 6.
	EXPECT_EQ(std::fseek(stream, -2, SEEK_END), 0);
	EXPECT_EQ(std::ftell(stream), 6);
	// Asking for 16 bytes with 2 left returns 2 and sets the end-of-file indicator.
	EXPECT_EQ(std::fread(buffer, 1, 16, stream), 2u);
	EXPECT_EQ(std::string(buffer, 2), "gh");
	EXPECT_NE(std::feof(stream), 0);
	EXPECT_EQ(std::fclose(stream), 0);

	SMemoryCodecStream encodeStream;
	CRecordingCodec writer;
	writer.setEncodeCallbacks(encodeStream.getEncodeCallbacks());
	stream = writer.openCallbackStream();
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(std::fwrite("xyz", 1, 3, stream), 3u);
	// Seeking back to 1 and writing Q overwrites the y. The bytes are checked after fclose, by
	// which time they have reached the callbacks.
	EXPECT_EQ(std::fseek(stream, 1, SEEK_SET), 0);
	EXPECT_EQ(std::fwrite("Q", 1, 1, stream), 1u);
	EXPECT_EQ(std::fclose(stream), 0);
	EXPECT_EQ(encodeStream.mBytes, (std::vector<UInt8>{'x', 'Q', 'z'}));
}

// When the read callback fails, fread returns 0 and sets the stream's error indicator instead of
// returning partial data.
TEST_F(CAudioCodecTest, CallbackStreamReportsFailedCallbacks) {
	SMemoryCodecStream decodeStream({1, 2, 3});
	decodeStream.mReadError = sMakePOSIXError(5);
	CRecordingCodec reader;
	reader.setDecodeCallbacks(decodeStream.getDecodeCallbacks());
	std::FILE* stream = reader.openCallbackStream();
	ASSERT_NE(stream, nullptr);
	char buffer[4];
	EXPECT_EQ(std::fread(buffer, 1, 3, stream), 0u);
	EXPECT_NE(std::ferror(stream), 0);
	std::fclose(stream);
}
} // namespace CAudioCodecTests
