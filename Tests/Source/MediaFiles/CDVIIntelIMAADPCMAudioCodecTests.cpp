// The IMA ADPCM codec of WAVE files: block decoding with its clamps, the
// duration it reports, reads from a position, truncated and failing data,
// encoding, and ffmpeg as the judge both ways: blocks we encode decode alike
// in ffmpeg, and files ffmpeg encodes decode here as ffmpeg decodes them.
#include "CByteWriter.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "SCodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CDVIIntelIMAADPCMAudioCodecTests {

namespace {

std::unique_ptr<CDVIIntelIMAADPCMAudioCodec> sDecoder(SMemoryCodecStream& stream, UInt16 channels,
                                                      Float32 sampleRate = 44100.0f) {
	auto codec = std::make_unique<CDVIIntelIMAADPCMAudioCodec>();
	codec->setDecodeCallbacks(stream.getDecodeCallbacks());
	CAudioTrackMediaInfo source(nullptr);
	source.setCodecTypeID(CDVIIntelIMAADPCMAudioCodec::kCodecID);
	source.setChannels(channels);
	source.setSampleRate(sampleRate);
	source.setBitDepth(4);
	TPtrArray<CAudioTrackMediaInfo*> formats = codec->getDecodingAudioTrackMediaInfos(source);
	EXPECT_EQ(formats.getCount(), 1u);
	codec->setDecodingAudioTrackMediaInfo(*formats[0]);
	return codec;
}

// Every sample the codec delivers, read with buffers of bufferByteCount.
std::vector<SInt16> sDecodeAll(CDVIIntelIMAADPCMAudioCodec& codec, UInt32 bufferByteCount = 1000) {
	std::vector<SInt16> samples;
	CAudioData buffer(bufferByteCount);
	UInt64 error = 0;
	while ((error = codec.decode(buffer, kMediaReadRequestNext)) == 0) {
		std::vector<SInt16> more = sSamples(buffer.getData(), buffer.getUsedByteCount());
		samples.insert(samples.end(), more.begin(), more.end());
	}
	EXPECT_EQ(error, CAudioCodec::kEndOfDataError);
	return samples;
}

// One mono block: a header with the predictor and step index, then 252 bytes
// of codes (the first code twice in the first byte, every other code 0).
std::vector<UInt8> sMonoBlock(SInt16 predictor, UInt8 stepIndex, UInt8 firstCode) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeSInt16(predictor);
	writer.writeUInt8(stepIndex);
	writer.writeUInt8(0);
	writer.writeUInt8(UInt8(firstCode | (firstCode << 4)));
	writer.writeZeros(251);
	CData data = writer.getData();
	const UInt8* bytes = data.getBytes();
	return std::vector<UInt8>(bytes, bytes + data.getLength());
}

struct SEncoded {
	std::vector<UInt8> mBytes;
	UInt64 mDuration = 0;
	UInt32 mBlockCount = 0;
};

// The samples encoded through encode and finish, in buffers of 1234 frames.
SEncoded sEncode(const std::vector<SInt16>& samples, UInt16 channels, Float32 sampleRate) {
	SMemoryCodecStream stream;
	CDVIIntelIMAADPCMAudioCodec codec;
	codec.setEncodeCallbacks(stream.getEncodeCallbacks());
	CAudioTrackMediaInfo destination(nullptr);
	destination.setCodecTypeID(CDVIIntelIMAADPCMAudioCodec::kCodecID);
	destination.setChannels(channels);
	destination.setSampleRate(sampleRate);
	codec.setEncodingAudioTrackMediaInfo(*codec.getEncodingAudioTrackMediaInfos(destination)[0]);
	CTimeInfo duration(CTimeInfo::kFormatSamples, 0, sampleRate);
	std::vector<UInt8> bytes = sSampleBytes(samples);
	UInt32 frameByteCount = 2 * channels;
	UInt32 chunk = 1234 * frameByteCount;
	for (size_t offset = 0; offset < bytes.size(); offset += chunk) {
		UInt32 count = UInt32(std::min<size_t>(chunk, bytes.size() - offset));
		CAudioData buffer(bytes.data() + offset, count, count, count / frameByteCount, count / frameByteCount);
		EXPECT_EQ(codec.encode(buffer, duration), 0u);
	}
	EXPECT_EQ(codec.finish(duration), 0u);
	return SEncoded{stream.mBytes, duration.getSampleCount(), codec.getEncodedPacketCount()};
}

// The signal-to-noise ratio of decoded samples against the encoded ones, in
// decibels.
double sSignalToNoise(const std::vector<SInt16>& original, const std::vector<SInt16>& decoded) {
	double signal = 0.0, noise = 0.0;
	for (size_t i = 0; i < std::min(original.size(), decoded.size()); i++) {
		signal += double(original[i]) * original[i];
		noise += (double(decoded[i]) - original[i]) * (double(decoded[i]) - original[i]);
	}
	return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

// ffmpeg reads each code with one multiplication, ((2 × magnitude + 1) ×
// step) >> 3, where the reference algorithm adds the shifted steps; each
// shift drops a fraction, so a code moves our predictor by 0 to 2 less than
// ffmpeg's. Both start every block at its header sample and clamp at the top
// alike; at the bottom ffmpeg allows -32768, one below ours. So frame k of a
// block differs by at most 2k + 1.
void sExpectWithinRounding(const std::vector<SInt16>& ours, const std::vector<SInt16>& theirs, UInt16 channels,
                           UInt32 framesPerBlock = 505) {
	ASSERT_EQ(ours.size(), theirs.size());
	for (size_t i = 0; i < ours.size(); i++) {
		UInt32 frameInBlock = UInt32((i / channels) % framesPerBlock);
		SInt32 difference = std::abs(SInt32(ours[i]) - SInt32(theirs[i]));
		if (difference > SInt32(2 * frameInBlock + 1)) {
			ADD_FAILURE() << "sample " << i << " (frame " << frameInBlock << " of its block): ours " << ours[i]
			              << ", ffmpeg's " << theirs[i];
			return;
		}
	}
}

// The blocks decoded by ffmpeg's rule (see sExpectWithinRounding), to show
// that ffmpeg reads every header and code as we wrote it.
std::vector<SInt16> sFFmpegRuleDecode(const std::vector<UInt8>& blocks, UInt16 channels) {
	static const SInt32 kSteps[] = {
	    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
	    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
	    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
	    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
	    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
	    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
	static const SInt32 kIndexSteps[] = {-1, -1, -1, -1, 2, 4, 6, 8};
	size_t blockAlign = size_t(256) * channels;
	std::vector<SInt16> samples((blocks.size() / blockAlign) * 505 * channels);
	for (size_t block = 0; block < blocks.size() / blockAlign; block++) {
		const UInt8* bytes = blocks.data() + block * blockAlign;
		SInt16* frames = samples.data() + block * 505 * channels;
		for (UInt32 channel = 0; channel < channels; channel++) {
			SInt32 predictor = SInt16(bytes[channel * 4] | (bytes[channel * 4 + 1] << 8));
			SInt32 index = bytes[channel * 4 + 2];
			frames[channel] = SInt16(predictor);
			for (UInt32 group = 0; group < 63; group++)
				for (UInt32 byte = 0; byte < 4; byte++) {
					UInt8 value = bytes[channels * 4 + (group * channels + channel) * 4 + byte];
					for (UInt32 half = 0; half < 2; half++) {
						UInt32 code = (half == 0) ? (value & 0x0F) : (value >> 4);
						SInt32 difference = ((2 * SInt32(code & 7) + 1) * kSteps[index]) >> 3;
						predictor =
						    std::clamp(predictor + (((code & 8) != 0) ? -difference : difference), -32768, 32767);
						index = std::clamp(index + kIndexSteps[code & 7], 0, 88);
						frames[(1 + group * 8 + byte * 2 + half) * channels + channel] = SInt16(predictor);
					}
				}
		}
	}
	return samples;
}

} // namespace

using CDVIIntelIMAADPCMAudioCodecTest = SCodecTest;

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, BlocksHold505FramesIn256BytesPerChannel) {
	EXPECT_EQ(CDVIIntelIMAADPCMAudioCodec::getBlockAlign(1), 256u);
	EXPECT_EQ(CDVIIntelIMAADPCMAudioCodec::getBlockAlign(2), 512u);
	EXPECT_EQ(CDVIIntelIMAADPCMAudioCodec::getSamplesPerBlock(), 505u);

	CDVIIntelIMAADPCMAudioCodec codec;
	CAudioTrackMediaInfo source(nullptr);
	source.setChannels(2);
	source.setSampleRate(32000.0f);
	for (CAudioTrackMediaInfo* format :
	     {codec.getDecodingAudioTrackMediaInfos(source)[0], codec.getEncodingAudioTrackMediaInfos(source)[0]}) {
		EXPECT_EQ(format->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
		EXPECT_EQ(format->getBitDepth(), 16u);
		EXPECT_EQ(format->getChannels(), 2u);
		EXPECT_EQ(format->getSampleRate(false), 32000.0f);
	}
}

namespace {

struct SDurationCase {
	const char* mName;
	UInt16 mChannels;
	UInt64 mByteCount;
	UInt64 mDuration;
	UInt32 mBitRate;
};

const SDurationCase kDurationCases[] = {
    {"TenStereoBlocks", 2, 5120, 5050, 44100 * 8},
    {"OneMonoBlock", 1, 256, 505, 44100 * 4},
    // A truncated last block counts its first frame and its whole groups:
    // it used to be left out, and its frames with it.
    {"TruncatedLastBlock", 2, 5120 + 8 + 16 + 7, 5050 + 1 + 16, 44100 * ((5151 * 8) / 5067)},
    {"OnlyHeaders", 1, 4, 1, 44100 * 32},
    {"LessThanAHeader", 2, 7, 0, 0},
    {"Empty", 1, 0, 0, 0},
};

} // namespace

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, CompletesDurationAndBitRate) {
	for (const SDurationCase& testCase : kDurationCases) {
		SCOPED_TRACE(testCase.mName);
		SMemoryCodecStream stream(std::vector<UInt8>(testCase.mByteCount));
		CDVIIntelIMAADPCMAudioCodec codec;
		codec.setDecodeCallbacks(stream.getDecodeCallbacks());
		CAudioTrackMediaInfo track(nullptr);
		track.setChannels(testCase.mChannels);
		track.setSampleRate(44100.0f);
		ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration |
		                                                  CAudioCodec::kGetAudioTrackMediaInfoBitRate),
		          0u);
		EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mDuration);
		EXPECT_EQ(track.getBitRate(), testCase.mBitRate);

		// Decoding gives the frames the duration promises.
		auto decoder = sDecoder(stream, testCase.mChannels);
		EXPECT_EQ(sDecodeAll(*decoder).size(), testCase.mDuration * testCase.mChannels);
	}
}

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, ZeroCodesFromZeroStaySilent) {
	SMemoryCodecStream stream(sMonoBlock(0, 0, 0));
	auto codec = sDecoder(stream, 1);
	std::vector<SInt16> samples = sDecodeAll(*codec);
	ASSERT_EQ(samples.size(), 505u);
	// Code 0 adds step >> 3 = 0 at index 0, and the index stays at 0.
	EXPECT_EQ(samples, std::vector<SInt16>(505, 0));
}

namespace {

struct SNibbleCase {
	const char* mName;
	SInt16 mPredictor;
	UInt8 mStepIndex;
	UInt8 mCode;
	SInt16 mFirstSample;
};

const SNibbleCase kNibbleCases[] = {
    // Step 7: 0 + 7 + 3 + 1 = 11 above 32760, held at the top.
    {"ClampedAtTheTop", 32760, 0, 7, 32767},
    // The bottom is -32767, not -32768.
    {"ClampedAtTheBottom", -32760, 0, 15, -32767},
    {"PlainStep", 100, 10, 5, 100 + 2 + 19 + 4},
    // An index above 88 is read as 88 (step 32767): 4095 + 8191.
    {"IndexAbove88", 0, 200, 1, 12286},
    {"Index88", 0, 88, 1, 12286},
};

} // namespace

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, NibblesFollowTheReferenceWithItsClamps) {
	for (const SNibbleCase& testCase : kNibbleCases) {
		SCOPED_TRACE(testCase.mName);
		SMemoryCodecStream stream(sMonoBlock(testCase.mPredictor, testCase.mStepIndex, testCase.mCode));
		auto codec = sDecoder(stream, 1);
		std::vector<SInt16> samples = sDecodeAll(*codec);
		ASSERT_EQ(samples.size(), 505u);
		EXPECT_EQ(samples[0], testCase.mPredictor);
		EXPECT_EQ(samples[1], testCase.mFirstSample);
	}
}

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, ReadsFromAPositionSeekToItsBlock) {
	std::mt19937 random(3);
	std::vector<UInt8> bytes(512 * 6);
	for (UInt8& byte : bytes)
		byte = UInt8(random());
	// Sane headers: any predictor, an index up to 88, a zero byte.
	for (size_t block = 0; block < 6; block++)
		for (size_t channel = 0; channel < 2; channel++) {
			bytes[block * 512 + channel * 4 + 2] = UInt8(random() % 89);
			bytes[block * 512 + channel * 4 + 3] = 0;
		}
	SMemoryCodecStream stream(bytes);
	auto codec = sDecoder(stream, 2);
	std::vector<SInt16> all = sDecodeAll(*codec);
	ASSERT_EQ(all.size(), 505u * 6 * 2);

	// A seek goes to the block of the frame unless that block is held (a
	// read of frame 504 runs on into block 1).
	struct SPositionCase {
		UInt64 mFrame;
		bool mSeeks;
	};
	CAudioData buffer(400);
	for (SPositionCase positionCase :
	     {SPositionCase{1717, true}, SPositionCase{0, true}, SPositionCase{504, false}, SPositionCase{505, false},
	      SPositionCase{3000, true}, SPositionCase{1717, true}}) {
		UInt64 frame = positionCase.mFrame;
		SCOPED_TRACE(frame);
		size_t seekCount = stream.mSetPosCalls.size();
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, 44100.0f);
		ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}), 0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), frame);
		ASSERT_EQ(stream.mSetPosCalls.size(), seekCount + (positionCase.mSeeks ? 1 : 0));
		if (positionCase.mSeeks) {
			EXPECT_EQ(stream.mSetPosCalls.back(),
			          (std::pair<SInt32, SInt64>(CAudioCodec::kSetPosFromStart, SInt64(frame / 505 * 512))));
		}
		UInt32 frameCount = std::min<UInt32>(100, UInt32(3030 - frame));
		ASSERT_EQ(buffer.getFrameCount(), frameCount);
		std::vector<SInt16> expected(all.begin() + SInt64(frame * 2), all.begin() + SInt64((frame + frameCount) * 2));
		EXPECT_EQ(sSamples(buffer.getData(), buffer.getUsedByteCount()), expected);
	}

	// Within the block held there is nothing to seek.
	size_t seekCount = stream.mSetPosCalls.size();
	CTimeInfo sameBlock(CTimeInfo::kFormatSamples, 1010 + 300, 44100.0f);
	CTimeInfo first(CTimeInfo::kFormatSamples, 1010, 44100.0f);
	ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &first}), 0u);
	EXPECT_EQ(stream.mSetPosCalls.size(), seekCount + 1);
	ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &sameBlock}), 0u);
	EXPECT_EQ(stream.mSetPosCalls.size(), seekCount + 1);
	EXPECT_EQ(sSamples(buffer.getData(), 4), std::vector<SInt16>(all.begin() + 1310 * 2, all.begin() + 1311 * 2));
	// Sequential reads go on from there, across the next block.
	UInt64 next = 1310 + 100;
	for (int i = 0; i < 4; i++) {
		ASSERT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), next);
		std::vector<SInt16> expected(all.begin() + SInt64(next * 2), all.begin() + SInt64((next + 100) * 2));
		EXPECT_EQ(sSamples(buffer.getData(), buffer.getUsedByteCount()), expected);
		next += 100;
	}

	// Past the end.
	CTimeInfo pastEnd(CTimeInfo::kFormatSamples, 3030, 44100.0f);
	EXPECT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &pastEnd}),
	          CAudioCodec::kEndOfDataError);
	EXPECT_EQ(buffer.getFrameCount(), 0u);
}

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, ReadErrorsAreReturnedAndTinyBuffersGetNothing) {
	SMemoryCodecStream stream(sMonoBlock(0, 0, 3));
	auto codec = sDecoder(stream, 1);
	CAudioData tiny(1);
	EXPECT_EQ(codec->decode(tiny, kMediaReadRequestNext), 0u);
	EXPECT_EQ(tiny.getFrameCount(), 0u);
	EXPECT_TRUE(stream.mReadRequests.empty());

	stream.mReadError = sMakePOSIXError(5);
	CAudioData buffer(100);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), sMakePOSIXError(5));
	EXPECT_EQ(buffer.getFrameCount(), 0u);
	stream.mReadError = 0;
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), 0u);
	EXPECT_EQ(buffer.getFrameCount(), 50u);

	CAudioTrackMediaInfo noChannels(nullptr);
	noChannels.setChannels(0);
	codec->setDecodingAudioTrackMediaInfo(noChannels);
	EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kParamError);
}

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, EncodingWritesWholeBlocksAndPadsTheLast) {
	SMemoryCodecStream stream;
	CDVIIntelIMAADPCMAudioCodec codec;
	codec.setEncodeCallbacks(stream.getEncodeCallbacks());
	CAudioTrackMediaInfo format(nullptr);
	format.setChannels(2);
	codec.setEncodingAudioTrackMediaInfo(format);

	std::vector<SInt16> samples(2000);
	for (size_t i = 0; i < samples.size(); i++)
		samples[i] = SInt16(8000.0 * std::sin(0.07 * double(i / 2) + double(i % 2)));
	std::vector<UInt8> bytes = sSampleBytes(samples);
	// 1000 frames and one byte of a partial frame, which is ignored.
	bytes.push_back(0x55);
	CAudioData buffer(bytes.data(), UInt32(bytes.size()), UInt32(bytes.size()), 1000, 1000);
	CTimeInfo duration(CTimeInfo::kFormatSamples, 0, 44100.0f);
	ASSERT_EQ(codec.encode(buffer, duration), 0u);
	EXPECT_EQ(duration.getSampleCount(), 505u);
	EXPECT_EQ(codec.getEncodedPacketCount(), 1u);
	ASSERT_EQ(codec.finish(duration), 0u);
	EXPECT_EQ(duration.getSampleCount(), 1000u);
	EXPECT_EQ(codec.getEncodedPacketCount(), 2u);
	ASSERT_EQ(stream.mWrites.size(), 2u);
	for (const SMemoryCodecStream::SWrite& write : stream.mWrites) {
		EXPECT_EQ(write.mByteCount, 512u);
		EXPECT_EQ(write.mPacketCount, 1u);
		EXPECT_EQ(write.mFrameCount, 505u);
	}
	// Nothing pending: finishing again writes nothing.
	ASSERT_EQ(codec.finish(duration), 0u);
	EXPECT_EQ(stream.mWrites.size(), 2u);

	// Each block starts exactly on its first frame, and the rest follows the
	// signal closely; the padding makes 10 more frames.
	SMemoryCodecStream encoded(stream.mBytes);
	auto decoder = sDecoder(encoded, 2);
	std::vector<SInt16> decoded = sDecodeAll(*decoder);
	ASSERT_EQ(decoded.size(), 1010u * 2);
	for (size_t sample : {0, 1, 505 * 2, 505 * 2 + 1})
		EXPECT_EQ(decoded[sample], samples[sample]);
	EXPECT_GT(sSignalToNoise(samples, decoded), 25.0);

	// A failed write stops the encoding and is returned.
	stream.mWriteError = sMakePOSIXError(28);
	CAudioData again(bytes.data(), 2020, 2020, 505, 505);
	EXPECT_EQ(codec.encode(again, duration), sMakePOSIXError(28));
}

namespace {

struct SSignalCase {
	const char* mName;
	UInt16 mChannels;
	Float32 mSampleRate;
	UInt32 mFrameCount;
	// Sample of frame f, channel c.
	SInt16 (*mSample)(UInt32 frame, UInt32 channel);
};

SInt16 sSines(UInt32 frame, UInt32 channel) {
	return SInt16(20000.0 * std::sin(double(frame) * (0.05 + 0.03 * channel)));
}
SInt16 sSweep(UInt32 frame, UInt32) {
	return SInt16(30000.0 * std::sin(double(frame) * double(frame) / 40000.0));
}
SInt16 sFullScaleSquare(UInt32 frame, UInt32 channel) {
	return (((frame / (20 + 7 * channel)) % 2) == 0) ? SInt16(32767) : SInt16(-32768);
}
SInt16 sNoise(UInt32 frame, UInt32 channel) {
	UInt32 value = (frame * 2654435761u) ^ (channel * 40503u + 0x9E3779B9u);
	value ^= value >> 13;
	value *= 0x5bd1e995u;
	return SInt16(value >> 16);
}

const SSignalCase kSignalCases[] = {
    {"MonoSines", 1, 22050.0f, 4000, sSines},
    {"StereoSines", 2, 44100.0f, 2525, sSines},
    {"StereoSweep", 2, 48000.0f, 6000, sSweep},
    // Both ends of the predictor's range.
    {"StereoFullScaleSquare", 2, 8000.0f, 3000, sFullScaleSquare},
    {"MonoNoise", 1, 8000.0f, 3000, sNoise},
};

} // namespace

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, OurBlocksDecodeAlikeInFFmpeg) {
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	std::string folder = sFreshTestFolder();
	for (const SSignalCase& testCase : kSignalCases) {
		SCOPED_TRACE(testCase.mName);
		std::vector<SInt16> samples(size_t(testCase.mFrameCount) * testCase.mChannels);
		for (UInt32 frame = 0; frame < testCase.mFrameCount; frame++)
			for (UInt32 channel = 0; channel < testCase.mChannels; channel++)
				samples[size_t(frame) * testCase.mChannels + channel] = testCase.mSample(frame, channel);
		SEncoded encoded = sEncode(samples, testCase.mChannels, testCase.mSampleRate);
		UInt32 blockCount = (testCase.mFrameCount + 504) / 505;
		EXPECT_EQ(encoded.mDuration, testCase.mFrameCount);
		EXPECT_EQ(encoded.mBlockCount, blockCount);
		ASSERT_EQ(encoded.mBytes.size(), size_t(blockCount) * 256 * testCase.mChannels);

		SMemoryCodecStream stream(encoded.mBytes);
		auto decoder = sDecoder(stream, testCase.mChannels, testCase.mSampleRate);
		std::vector<SInt16> ours = sDecodeAll(*decoder);
		ASSERT_EQ(ours.size(), size_t(blockCount) * 505 * testCase.mChannels);

		std::string path = folder + "/" + testCase.mName + ".wav";
		sWriteFile(path, sIMAADPCMWAVEFile(encoded.mBytes, testCase.mChannels, UInt32(testCase.mSampleRate),
		                                   testCase.mFrameCount));
		std::vector<SInt16> theirs = sFFmpegDecodedSamples(path);
		EXPECT_EQ(theirs, sFFmpegRuleDecode(encoded.mBytes, testCase.mChannels));
		sExpectWithinRounding(ours, theirs, testCase.mChannels);
	}
}

namespace {

struct SFixtureCase {
	const char* mName;
	UInt16 mChannels;
	Float32 mSampleRate;
	UInt32 mFramesPerBlock;
	UInt32 mFrameCount;
};

const SFixtureCase kFixtureCases[] = {
    {"sine-mono.wav", 1, 22050.0f, 505, 5 * 505},
    {"sine-stereo.wav", 2, 44100.0f, 505, 5 * 505},
    {"full-scale.wav", 2, 8000.0f, 505, 4 * 505},
    // The last block holds its headers and one whole group.
    {"truncated.wav", 2, 44100.0f, 505, 4 * 505 + 9},
    // Blocks of 1024 bytes, as the format chunk says.
    {"blocks-1024-mono.wav", 1, 16000.0f, 2041, 3 * 2041},
    {"blocks-1024-stereo.wav", 2, 16000.0f, 1017, 5 * 1017},
};

} // namespace

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, FFmpegFilesDecodeAsFFmpegDecodesThem) {
	ASSERT_TRUE(sHasTool("ffmpeg")) << "the test needs ffmpeg";
	for (const SFixtureCase& testCase : kFixtureCases) {
		SCOPED_TRACE(testCase.mName);
		std::string path = sTestFixturePath("IMAADPCM", testCase.mName);
		std::string file = sReadFile(path);
		SMemoryCodecStream stream(sWAVEChunk(file, sFourCharCode("data")));
		// The format chunk is the magic cookie, as WAVE files give it.
		stream.mMagicCookie = sWAVEChunk(file, sFourCharCode("fmt "));
		ASSERT_FALSE(stream.mBytes.empty());
		ASSERT_FALSE(stream.mMagicCookie.empty());
		auto decoder = sDecoder(stream, testCase.mChannels, testCase.mSampleRate);
		CAudioTrackMediaInfo track(nullptr);
		track.setChannels(testCase.mChannels);
		track.setSampleRate(testCase.mSampleRate);
		ASSERT_EQ(decoder->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration), 0u);
		EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mFrameCount);

		std::vector<SInt16> ours = sDecodeAll(*decoder, 777);
		std::vector<SInt16> theirs = sFFmpegDecodedSamples(path);
		EXPECT_EQ(ours.size(), size_t(testCase.mFrameCount) * testCase.mChannels);
		sExpectWithinRounding(ours, theirs, testCase.mChannels, testCase.mFramesPerBlock);
	}
}

namespace {

// A format chunk body: tag 0x0011, the channels, 8000 Hz, a byte rate, the
// block size, the bits per code and the frames per block (by default as many
// as the block's bytes count nibbles), cut to byteCount bytes.
std::vector<UInt8> sFormatChunk(UInt16 channels, UInt16 blockAlign, UInt16 bits, size_t byteCount = 20,
                                UInt16 samplesPerBlock = 0) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt16(0x0011);
	writer.writeUInt16(channels);
	writer.writeUInt32(8000);
	writer.writeUInt32(4055);
	writer.writeUInt16(blockAlign);
	writer.writeUInt16(bits);
	writer.writeUInt16(2);
	writer.writeUInt16((samplesPerBlock != 0) ? samplesPerBlock : UInt16(1 + (blockAlign / channels - 4) * 2));
	CData data = writer.getData();
	std::vector<UInt8> bytes(data.getBytes(), data.getBytes() + data.getLength());
	bytes.resize(std::min(bytes.size(), byteCount));
	return bytes;
}

struct SCookieCase {
	const char* mName;
	std::vector<UInt8> mCookie;
	UInt16 mChannels;
	// 0 for a format this codec cannot decode.
	UInt32 mFramesPerBlock;
};

const SCookieCase kCookieCases[] = {
    {"Blocks2048Stereo", sFormatChunk(2, 2048, 4), 2, 2041},
    {"Blocks36Mono", sFormatChunk(1, 36, 4), 1, 65},
    // Bytes after the last whole group are not read.
    {"Blocks302Mono", sFormatChunk(1, 302, 4), 1, 1 + 74 * 8},
    {"HeadersOnly", sFormatChunk(2, 8, 4), 2, 1},
    {"ThreeBitCodes", sFormatChunk(1, 256, 3), 1, 0},
    {"BlockSmallerThanItsHeaders", sFormatChunk(2, 6, 4), 2, 0},
    {"CutBeforeTheBits", sFormatChunk(1, 256, 4, 14), 1, 0},
    // Blocks that carry fewer frames than their groups hold: the frames
    // after wSamplesPerBlock are padding. They used to be delivered as
    // audio, 505 frames from every block.
    {"FewerFramesThanTheBlocksHoldMono", sFormatChunk(1, 256, 4, 20, 497), 1, 497},
    {"FewerFramesThanTheBlocksHoldStereo", sFormatChunk(2, 512, 4, 20, 473), 2, 473},
    // A count the blocks cannot hold is not taken.
    {"MoreFramesThanTheBlocksHold", sFormatChunk(1, 256, 4, 20, 513), 1, 505},
    // Without the frames per block (cbSize 0 or a chunk cut before it).
    {"ChunkWithoutTheFramesPerBlock", sFormatChunk(1, 256, 4, 18, 497), 1, 505},
};

} // namespace

TEST_F(CDVIIntelIMAADPCMAudioCodecTest, FormatChunkSetsTheBlockSize) {
	for (const SCookieCase& testCase : kCookieCases) {
		SCOPED_TRACE(testCase.mName);
		// Three blocks' worth of data, whatever the block size.
		UInt16 blockAlign =
		    UInt16(testCase.mCookie.size() >= 14 ? testCase.mCookie[12] | (testCase.mCookie[13] << 8) : 256);
		std::vector<UInt8> data(size_t(blockAlign) * 3, 0x31);
		for (size_t block = 0; block < 3; block++)
			for (size_t channel = 0; channel < testCase.mChannels && (channel + 1) * 4 <= blockAlign; channel++) {
				data[block * blockAlign + channel * 4 + 2] = 20;
				data[block * blockAlign + channel * 4 + 3] = 0;
			}
		SMemoryCodecStream stream(data);
		stream.mMagicCookie = testCase.mCookie;
		auto codec = sDecoder(stream, testCase.mChannels);
		CAudioTrackMediaInfo track(nullptr);
		track.setChannels(testCase.mChannels);
		track.setSampleRate(8000.0f);
		UInt64 error = codec->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration);
		CAudioData buffer(1000);
		if (testCase.mFramesPerBlock == 0) {
			EXPECT_EQ(error, kParamError);
			EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kParamError);
			EXPECT_EQ(codec->decode(buffer, kMediaReadRequestNext), kParamError);
			continue;
		}
		ASSERT_EQ(error, 0u);
		EXPECT_EQ(track.getDuration().getSampleCount(), 3u * testCase.mFramesPerBlock);
		std::vector<SInt16> all = sDecodeAll(*codec, 1000);
		ASSERT_EQ(all.size(), size_t(3) * testCase.mFramesPerBlock * testCase.mChannels);

		// A read from the last frame of the second block finds that block.
		UInt64 frame = 2 * UInt64(testCase.mFramesPerBlock) - 1;
		CTimeInfo position(CTimeInfo::kFormatSamples, frame, 8000.0f);
		ASSERT_EQ(codec->decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}), 0u);
		EXPECT_EQ(stream.mSetPosCalls.back(),
		          (std::pair<SInt32, SInt64>(CAudioCodec::kSetPosFromStart, SInt64(blockAlign))));
		EXPECT_EQ(buffer.getTime().getSampleCount(), frame);
		EXPECT_EQ(sSamples(buffer.getData(), 2 * testCase.mChannels),
		          std::vector<SInt16>(all.begin() + SInt64(frame * testCase.mChannels),
		                              all.begin() + SInt64((frame + 1) * testCase.mChannels)));
	}
}

// A file whose wSamplesPerBlock (497) is below what its 256-byte blocks hold
// (505) used to decode 505 frames from every block, padding included, and
// so lasted longer than sox reads it. sox is the judge here: ffmpeg decodes
// every nibble of a block whatever the format chunk says.
TEST_F(CDVIIntelIMAADPCMAudioCodecTest, BlocksDeliverTheFramesTheFormatChunkCountsAsSoxReadsThem) {
	ASSERT_TRUE(sHasTool("sox")) << "the test needs sox";
	std::string path = sTestFixturePath("IMAADPCM", "samples-per-block-497.wav");
	std::string file = sReadFile(path);
	SMemoryCodecStream stream(sWAVEChunk(file, sFourCharCode("data")));
	stream.mMagicCookie = sWAVEChunk(file, sFourCharCode("fmt "));
	ASSERT_FALSE(stream.mBytes.empty());
	auto decoder = sDecoder(stream, 1, 22050.0f);
	CAudioTrackMediaInfo track(nullptr);
	track.setChannels(1);
	track.setSampleRate(22050.0f);
	ASSERT_EQ(decoder->getAudioTrackMediaInfo(track, CAudioCodec::kGetAudioTrackMediaInfoDuration), 0u);
	EXPECT_EQ(track.getDuration().getSampleCount(), 5u * 497u);

	std::string raw;
	ASSERT_EQ(sRunTool({"sox", path, "-t", "s16", "-e", "signed-integer", "-L", "-"}, "", &raw), 0);
	std::vector<SInt16> theirs = sSamples(reinterpret_cast<const UInt8*>(raw.data()), UInt32(raw.size()));
	std::vector<SInt16> ours = sDecodeAll(*decoder, 777);
	ASSERT_EQ(theirs.size(), size_t(5) * 497);
	EXPECT_EQ(ours, theirs);
}
} // namespace CDVIIntelIMAADPCMAudioCodecTests
