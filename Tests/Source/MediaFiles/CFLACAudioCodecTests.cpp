// The FLAC codec over memory callbacks: what it registers, what it encodes
// (judged by libFLAC's own metadata reader and by flac), decoding with seeks,
// streams whose length is open, Ogg FLAC, and every way a stream or its
// callbacks can fail without the codec looping or crashing.
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CFLACAudioCodec.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CHVMetadataRegistry.h"
#include "CMetadataObject.h"
#include "CReportCapture.h"
#include "EncoderNameAndVersion.h"
#include "SCodecTestSupport.h"
#include "SFLACTestSupport.h"
#include "STextTestSupport.h"

#include <FLAC/metadata.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFLACAudioCodecTests {

namespace {

constexpr OSType kFLAC = sFourCharCode("FLAC");
constexpr UInt64 kEnd = CAudioCodec::kEndOfDataError;

// Memory behind the callbacks, with the metadata an encoder asks for.
class SFLACMemoryStream : public SMemoryCodecStream {
public:
	SFLACMemoryStream() = default;
	explicit SFLACMemoryStream(const std::string& bytes)
	    : SMemoryCodecStream(std::vector<UInt8>(bytes.begin(), bytes.end())) {}

	SAudioCodecEncodeCallbacks getEncodeCallbacksWithMetadata() {
		SAudioCodecEncodeCallbacks callbacks = getEncodeCallbacks();
		callbacks.mGetMetadataStringProc = sGetMetadataString;
		return callbacks;
	}

	std::string bytes() const { return std::string(mBytes.begin(), mBytes.end()); }
	// The bytes as a file, for tools and libFLAC's file functions.
	std::string writeFile(const std::string& name) const {
		std::string path = sTestTemporaryFolder() + "/" + name;
		sWriteFile(path, bytes());
		return path;
	}

	std::map<OSType, std::string> mMetadata;
	std::vector<OSType> mAskedItems;

private:
	static CString sGetMetadataString(void* userData, OSType itemID) {
		auto& stream = static_cast<SFLACMemoryStream&>(*static_cast<SMemoryCodecStream*>(userData));
		stream.mAskedItems.push_back(itemID);
		auto found = stream.mMetadata.find(itemID);
		return (found != stream.mMetadata.end()) ? CString(found->second.c_str()) : CString();
	}
};

// The frames of a FLAC stream: what follows the marker and the metadata
// blocks (each a header of a last-block flag, a type and a 24-bit length).
std::string sFramesOnly(const std::string& stream) {
	CByteCursor cursor(stream.data(), stream.size(), CByteCursor::kBigEndian);
	cursor.skip(4);
	for (bool last = false; !last && !cursor.hasFailed();) {
		UInt8 header = cursor.readUInt8();
		last = (header & 0x80) != 0;
		cursor.skip(cursor.readUInt24());
	}
	return stream.substr(cursor.getPosition());
}

struct SFormat {
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
};

// Encodes the samples in buffers of bufferFrames frames; the duration the
// encoder reported comes back in outDuration.
UInt64 sEncode(SFLACMemoryStream& stream, const SFormat& format, const std::vector<SInt32>& samples,
               UInt32 bufferFrames, CTimeInfo& outDuration, const CData& settings = CData()) {
	CFLACAudioCodec codec;
	codec.setEncodeCallbacks(stream.getEncodeCallbacksWithMetadata());
	if (settings.getLength() != 0)
		codec.setCodecSettings(settings);
	CAudioTrackMediaInfo destination(nullptr);
	destination.setCodecTypeID(kFLAC);
	destination.setBitDepth(format.mBitDepth);
	destination.setSampleRate(format.mSampleRate);
	destination.setChannels(format.mChannels);
	TPtrArray<CAudioTrackMediaInfo*> formats = codec.getEncodingAudioTrackMediaInfos(destination);
	EXPECT_EQ(formats.getCount(), 1u);
	codec.setEncodingAudioTrackMediaInfo(*formats.getAt(0));

	outDuration = CTimeInfo(CTimeInfo::kFormatSamples, 0, format.mSampleRate);
	std::vector<UInt8> bytes = sFLACPack(samples, format.mBitDepth);
	UInt32 frameBytes = CAudioData::getBytesPerSample(format.mBitDepth) * format.mChannels;
	for (size_t offset = 0; offset < bytes.size(); offset += size_t(bufferFrames) * frameBytes) {
		UInt32 count = UInt32(std::min<size_t>(size_t(bufferFrames) * frameBytes, bytes.size() - offset));
		CAudioData buffer(bytes.data() + offset, count, count, count / frameBytes, count / frameBytes);
		UInt64 error = codec.encode(buffer, outDuration);
		if (error != 0)
			return error;
	}
	return codec.finish(outDuration);
}

// A decoder over the stream, prepared and told its format as a media file
// does.
struct SDecoder {
	explicit SDecoder(SMemoryCodecStream& stream, bool ogg = false) {
		mCodec.setOggContainer(ogg);
		mCodec.setDecodeCallbacks(stream.getDecodeCallbacks());
		mPrepared = mCodec.prepareForDecode();
		mInfoError = mCodec.getAudioTrackMediaInfo(mTrack, CFLACAudioCodec::kGetAudioTrackMediaInfoAll, &mComments);
		TPtrArray<CAudioTrackMediaInfo*> formats = mCodec.getDecodingAudioTrackMediaInfos(mTrack);
		mCodec.setDecodingAudioTrackMediaInfo(*formats.getAt(0));
	}

	// Every sample to the end; the error that ended reading. Frames follow
	// each other without a gap unless a damaged frame was left out.
	std::vector<SInt32> readAll(UInt64& outError, bool allowGaps = false) {
		std::vector<SInt32> samples;
		CAudioData buffer(16);
		UInt64 expectedFirst = 0;
		for (;;) {
			outError = mCodec.decode(buffer, kMediaReadRequestNext);
			if (outError != 0)
				break;
			if (allowGaps)
				EXPECT_GE(buffer.getTime().getSampleCount(), expectedFirst);
			else
				EXPECT_EQ(buffer.getTime().getSampleCount(), expectedFirst);
			expectedFirst = buffer.getTime().getSampleCount() + buffer.getFrameCount();
			std::vector<SInt32> more = sFLACUnpack(buffer, mTrack.getBitDepth());
			EXPECT_EQ(more.size(), size_t(buffer.getFrameCount()) * mTrack.getChannelCount());
			samples.insert(samples.end(), more.begin(), more.end());
		}
		return samples;
	}

	CFLACAudioCodec mCodec;
	CAudioTrackMediaInfo mTrack{nullptr};
	CMetadataObject mComments;
	UInt64 mPrepared = 0;
	UInt64 mInfoError = 0;
};

class CFLACAudioCodecTest : public SCodecTest {
public:
	static void SetUpTestSuite() { sStartFLACMediaFiles(); }
};

// A test that looks at warnings itself.
class CFLACAudioCodecFailureTest : public testing::Test {
public:
	static void SetUpTestSuite() { sStartFLACMediaFiles(); }
	void SetUp() override { SCodecLog::shared().clear(); }

	bool logHas(const std::string& text) const {
		for (const std::vector<std::string>* lines : {&SCodecLog::shared().mMessages, &SCodecLog::shared().mWarnings})
			for (const std::string& line : *lines)
				if (line.find(text) != std::string::npos)
					return true;
		return false;
	}
};

TEST_F(CFLACAudioCodecTest, ErrorTextsAreLibFLACStatusNames) {
	const std::pair<UInt64, const char*> kCases[] = {
	    {sMakeError(sFourCharCode("FLD1"), SInt32(1)), "FLAC__STREAM_DECODER_INIT_STATUS_UNSUPPORTED_CONTAINER"},
	    {sMakeError(sFourCharCode("FLD1"), SInt32(5)), "FLAC__STREAM_DECODER_INIT_STATUS_ALREADY_INITIALIZED"},
	    {sMakeError(sFourCharCode("FLD2"), SInt32(1)), "FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM"},
	    {sMakeError(sFourCharCode("FLD2"), SInt32(2)), "FLAC__STREAM_DECODER_READ_STATUS_ABORT"},
	    {sMakeError(sFourCharCode("FLD3"), SInt32(1)), "FLAC__STREAM_DECODER_SEEK_STATUS_ERROR"},
	    {sMakeError(sFourCharCode("FLD4"), SInt32(2)), "FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED"},
	    {sMakeError(sFourCharCode("FLD5"), SInt32(1)), "FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR"},
	    {sMakeError(sFourCharCode("FLD6"), SInt32(1)), "FLAC__STREAM_DECODER_WRITE_STATUS_ABORT"},
	    {sMakeError(sFourCharCode("FLD7"), SInt32(0)), "FLAC__STREAM_DECODER_ERROR_STATUS_LOST_SYNC"},
	    {sMakeError(sFourCharCode("FLD7"), SInt32(3)), "FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM"},
	    {sMakeError(sFourCharCode("FLE1"), SInt32(1)), "FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR"},
	    {sMakeError(sFourCharCode("FLE1"), SInt32(13)), "FLAC__STREAM_ENCODER_INIT_STATUS_ALREADY_INITIALIZED"},
	    {sMakeError(sFourCharCode("FLE2"), SInt32(3)), "FLAC__STREAM_ENCODER_READ_STATUS_UNSUPPORTED"},
	    {sMakeError(sFourCharCode("FLE3"), SInt32(1)), "FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR"},
	    {sMakeError(sFourCharCode("FLE4"), SInt32(2)), "FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED"},
	    {sMakeError(sFourCharCode("FLE5"), SInt32(1)), "FLAC__STREAM_ENCODER_TELL_STATUS_ERROR"},
	};
	for (const auto& [error, text] : kCases)
		EXPECT_EQ(sUTF8(sGetErrorDescription(error)), text);
}

TEST_F(CFLACAudioCodecTest, RegistersItselfAndItsCommentFamily) {
	EXPECT_EQ(sUTF8(CAudioCodecRegistry::getDecoderName(kFLAC)), "FLAC");
	EXPECT_EQ(sUTF8(CAudioCodecRegistry::getEncoderName(kFLAC)), "FLAC");
	std::unique_ptr<CAudioCodec> decoder(CAudioCodecRegistry::createDecoder(kFLAC));
	EXPECT_NE(dynamic_cast<CFLACAudioCodec*>(decoder.get()), nullptr);

	CHVMetadataRegistry& registry = *CHVMetadataRegistry::getSharedMetadataRegistry();
	const SMetadataFamily* family = registry.getFamilyOfItem(sFourCharCode("FLTi"));
	ASSERT_NE(family, nullptr);
	EXPECT_EQ(sUTF8(family->mName), "FLAC Comment");
	EXPECT_EQ(registry.getItemsOfFamily(kFLAC, 0, kMetadataItemNameKindPlain).getCount(), 21u);
}

TEST_F(CFLACAudioCodecTest, EncodingSettingsOfferTheFLACChoices) {
	std::unique_ptr<CAudioCodecEncodingSettings> settings(CAudioCodecRegistry::createEncodingSettings(kFLAC));
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(sUTF8(settings->getName()), "FLAC");
	EXPECT_EQ(settings->mSettingsUIProc, runFLACAudioCodecUI);
	EXPECT_TRUE(settings->mSupportsUnchangedSampleRate);
	EXPECT_FALSE(settings->mSupportsOtherSampleRate);
	EXPECT_FALSE(settings->mSupportsPullUpPullDownSampleRates);
	EXPECT_TRUE(settings->mSupportsSampleRatesAbove64k);
	EXPECT_TRUE(settings->mSupportsUnchangedBits);
	EXPECT_TRUE(settings->mSupportsUnchangedChannels);
	std::vector<Float32> rates;
	for (UInt32 i = 0; i < settings->getSampleRateCount(); i++)
		rates.push_back(settings->getSampleRateAtIndex(i));
	EXPECT_EQ(rates, (std::vector<Float32>{8000, 16000, 22050, 24000, 32000, 44100, 48000, 96000}));
	std::vector<UInt8> bits;
	for (UInt32 i = 0; i < settings->getBitsCount(); i++)
		bits.push_back(settings->getBitsAtIndex(i));
	EXPECT_EQ(bits, (std::vector<UInt8>{8, 16, 24}));
	ASSERT_EQ(settings->getChannelMapCount(), 2u);
	EXPECT_EQ(settings->getChannelMapAtIndex(0), 1u);
	EXPECT_EQ(settings->getChannelMapAtIndex(1), 2u);

	struct SLegalCase {
		UInt8 mBits;
		Float32 mRate;
		UInt16 mChannels;
		UInt8 mLegalBits;
		Float32 mLegalRate;
		UInt16 mLegalChannels;
	};
	const SLegalCase kCases[] = {
	    {0, 0.0f, 0, 0, 0.0f, 0},
	    {1, 44100.0f, 2, 4, 44100.0f, 2},
	    {3, 8000.0f, 1, 4, 8000.0f, 1},
	    {4, 8000.0f, 1, 4, 8000.0f, 1},
	    {12, 192000.0f, 2, 12, 192000.0f, 2},
	    // Past the deepest offered depth: 24 bits. 32 used to be kept, and
	    // ffmpeg decoded the 32-bit streams to nothing.
	    {32, 48000.0f, 2, 24, 48000.0f, 2},
	    {25, 48000.0f, 2, 24, 48000.0f, 2},
	    {33, 2000000.0f, 9, 24, 1048575.0f, 8},
	    {200, 1048575.0f, 0x0206, 24, 1048575.0f, 0x0206},
	    {16, -2.0f, 0x0C, 16, -2.0f, 8},
	};
	for (const SLegalCase& testCase : kCases) {
		SCOPED_TRACE(int(testCase.mBits));
		CAudioTrackMediaInfo track(nullptr);
		track.setBitDepth(testCase.mBits);
		track.setSampleRate(testCase.mRate);
		track.setChannels(testCase.mChannels);
		settings->makeLegal(track);
		EXPECT_EQ(track.getBitDepth(), testCase.mLegalBits);
		EXPECT_EQ(track.getSampleRate(false), testCase.mLegalRate);
		EXPECT_EQ(track.getChannels(), testCase.mLegalChannels);
	}
}

TEST_F(CFLACAudioCodecTest, SettingsProcStoresTheCompleteRecord) {
	CAudioTrackMediaInfo track(nullptr);
	SAudioCodecSettingsUIInfo info{nullptr, &track};
	runFLACAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(track.getCodecSettings(), CFLACAudioCodecEncodingSettings().getData());

	CFLACAudioCodecEncodingSettings preset8;
	preset8.setCompressionLevel(8);
	track.setCodecSettings(preset8.getData() + CData("extra", 5));
	runFLACAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	EXPECT_EQ(track.getCodecSettings(), preset8.getData());

	// Mode 1 leaves the record as it is.
	track.setCodecSettings(CData("x", 1));
	runFLACAudioCodecUI(info, CAudioCodecEncodingSettings::kSettingsUIModeNone);
	EXPECT_EQ(track.getCodecSettings(), CData("x", 1));
}

struct SRoundTripCase {
	const char* mName;
	SFormat mFormat;
	UInt32 mFrameCount;
	UInt32 mBufferFrames;
	SInt32 mPreset;
};

// Every depth the codec offers and the ones between, mono and stereo, in
// buffers that split frames of the encoder at odd places. 12 and 20 bits
// used to be packed in bits / 8 bytes (1 and 2), which cut every sample;
// their containers are ceil(bits / 8) bytes.
const SRoundTripCase kRoundTripCases[] = {
    {"EightBitMono", {8, 8000.0f, 1}, 3000, 1000, 5},
    {"TwelveBitMono", {12, 22050.0f, 1}, 5000, 777, 5},
    {"SixteenBitStereo", {16, 44100.0f, 2}, 20000, 4096, 5},
    {"SixteenBitStereoPresetZero", {16, 44100.0f, 2}, 9000, 333, 0},
    {"SixteenBitStereoPresetEight", {16, 44100.0f, 2}, 9000, 5000, 8},
    {"TwentyBitStereo", {20, 48000.0f, 2}, 7000, 1501, 5},
    {"TwentyFourBitMono96k", {24, 96000.0f, 1}, 12000, 2048, 5},
    {"TwentyFourBitEightChannels", {24, 48000.0f, 8}, 3000, 1000, 5},
};

class CFLACAudioCodecRoundTrip : public CFLACAudioCodecTest, public testing::WithParamInterface<SRoundTripCase> {};

TEST_P(CFLACAudioCodecRoundTrip, DecodesExactlyWhatItEncoded) {
	const SRoundTripCase& testCase = GetParam();
	const SFormat& format = testCase.mFormat;
	std::vector<SInt32> samples = sFLACTestSamples(format.mBitDepth, format.mChannels, testCase.mFrameCount);
	CFLACAudioCodecEncodingSettings settings;
	settings.setCompressionLevel(testCase.mPreset);
	SFLACMemoryStream stream;
	CTimeInfo duration(0.0f);
	ASSERT_EQ(sEncode(stream, format, samples, testCase.mBufferFrames, duration, settings.getData()), 0u);
	EXPECT_EQ(duration.getSampleCount(), testCase.mFrameCount);

	// flac agrees with the stream and with its samples.
	std::string path = stream.writeFile(std::string(testCase.mName) + ".flac");
	ASSERT_TRUE(sHasTool("flac")) << "flac is needed to judge the encoded stream";
	EXPECT_EQ(sRunTool({"flac", "-t", "-s", path}, ""), 0) << path;
	EXPECT_EQ(sFLACToolDecodedSamples(path, format.mBitDepth), samples);
	FLAC__StreamMetadata streamInfo;
	ASSERT_TRUE(FLAC__metadata_get_streaminfo(path.c_str(), &streamInfo));
	EXPECT_EQ(streamInfo.data.stream_info.total_samples, testCase.mFrameCount);
	EXPECT_EQ(streamInfo.data.stream_info.max_blocksize, settings.mBlockSize);

	stream.mPosition = 0;
	SDecoder decoder(stream);
	EXPECT_EQ(decoder.mPrepared, kFLAC);
	ASSERT_EQ(decoder.mInfoError, 0u);
	EXPECT_EQ(decoder.mTrack.getBitDepth(), format.mBitDepth);
	EXPECT_EQ(decoder.mTrack.getSampleRate(false), format.mSampleRate);
	EXPECT_EQ(decoder.mTrack.getChannels(), format.mChannels);
	EXPECT_EQ(decoder.mTrack.getDuration().getSampleCount(), testCase.mFrameCount);
	EXPECT_GT(decoder.mTrack.getBitRate(), 0u);
	UInt64 error = 0;
	EXPECT_EQ(decoder.readAll(error), samples);
	EXPECT_EQ(error, kEnd);
	// The end stays the end.
	CAudioData buffer(64);
	EXPECT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), kEnd);
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, CFLACAudioCodecRoundTrip, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<SRoundTripCase>& info) { return info.param.mName; });

// The library delivers the frame holding the position while it seeks; that
// frame used to be overwritten by the next one, so a read from a position
// started up to a frame late.
TEST_F(CFLACAudioCodecTest, DecodingFromAPositionStartsAtThatSample) {
	const SFormat format{16, 44100.0f, 2};
	const UInt32 frameCount = 20000;
	std::vector<SInt32> samples = sFLACTestSamples(16, 2, frameCount);
	SFLACMemoryStream stream;
	CTimeInfo duration(0.0f);
	ASSERT_EQ(sEncode(stream, format, samples, 4096, duration), 0u);

	stream.mPosition = 0;
	SDecoder decoder(stream);
	for (UInt64 position :
	     {UInt64(0), UInt64(1), UInt64(4607), UInt64(4608), UInt64(12345), UInt64(frameCount - 1), UInt64(5)}) {
		SCOPED_TRACE(position);
		CTimeInfo time(CTimeInfo::kFormatSamples, position, 44100.0f);
		CAudioData buffer(16);
		ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &time}), 0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), position);
		ASSERT_GT(buffer.getFrameCount(), 0u);
		std::vector<SInt32> got = sFLACUnpack(buffer, 16);
		EXPECT_TRUE(std::equal(got.begin(), got.end(), samples.begin() + SInt64(position * 2)));
		// Sequential reading goes on right after.
		UInt64 next = position + buffer.getFrameCount();
		if (next < frameCount) {
			ASSERT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), 0u);
			EXPECT_EQ(buffer.getTime().getSampleCount(), next);
			got = sFLACUnpack(buffer, 16);
			EXPECT_TRUE(std::equal(got.begin(), got.end(), samples.begin() + SInt64(next * 2)));
		}
	}
	for (UInt64 position : {UInt64(frameCount), UInt64(frameCount) * 10}) {
		CTimeInfo time(CTimeInfo::kFormatSamples, position, 44100.0f);
		CAudioData buffer(16);
		EXPECT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &time}), kEnd);
		EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	}
}

TEST_F(CFLACAudioCodecTest, CommentsAreWrittenInTableOrderEndingWithTheEncoder) {
	SFLACMemoryStream stream;
	stream.mMetadata = {{sFourCharCode("FLTi"), "A Title"},
	                    {sFourCharCode("FLAr"), "Caf\xC3\xA9 Artist"},
	                    {sFourCharCode("FLCo"), "x=y"},
	                    {sFourCharCode("FLYe"), "1999"},
	                    // Never asked for: the encoder field is the program's.
	                    {sFourCharCode("FLEn"), "Some Other Encoder"}};
	CTimeInfo duration(0.0f);
	ASSERT_EQ(sEncode(stream, {16, 44100.0f, 1}, sFLACTestSamples(16, 1, 1000), 1000, duration), 0u);
	EXPECT_EQ(std::count(stream.mAskedItems.begin(), stream.mAskedItems.end(), sFourCharCode("FLEn")), 0);
	EXPECT_EQ(stream.mAskedItems.size(), 20u);

	std::string path = stream.writeFile("comments.flac");
	FLAC__StreamMetadata* tags = nullptr;
	ASSERT_TRUE(FLAC__metadata_get_tags(path.c_str(), &tags));
	std::vector<std::string> comments;
	for (FLAC__uint32 i = 0; i < tags->data.vorbis_comment.num_comments; i++)
		comments.emplace_back(reinterpret_cast<const char*>(tags->data.vorbis_comment.comments[i].entry),
		                      tags->data.vorbis_comment.comments[i].length);
	FLAC__metadata_object_delete(tags);
	CString encoder = getEncoderNameAndVersion();
	// A year without a date stays YEAR: nothing is invented for DATE.
	EXPECT_EQ(comments, (std::vector<std::string>{"ARTIST=Caf\xC3\xA9 Artist", "COMMENT=x=y", "TITLE=A Title",
	                                              "YEAR=1999", "ENCODER=" + sUTF8(encoder)}));

	// And back through the decoder.
	stream.mPosition = 0;
	SDecoder decoder(stream);
	ASSERT_EQ(decoder.mInfoError, 0u);
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLTi"))), "A Title");
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLAr"))), "Caf\xC3\xA9 Artist");
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLCo"))), "x=y");
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLEn"))), sUTF8(encoder));
}

TEST_F(CFLACAudioCodecTest, CommentsAreReadOnlyWhenAsked) {
	SFLACMemoryStream stream;
	stream.mMetadata = {{sFourCharCode("FLTi"), "A Title"}};
	CTimeInfo duration(0.0f);
	ASSERT_EQ(sEncode(stream, {16, 44100.0f, 1}, sFLACTestSamples(16, 1, 100), 100, duration), 0u);

	CFLACAudioCodec codec;
	codec.setDecodeCallbacks(stream.getDecodeCallbacks());
	CMetadataObject comments;
	CAudioTrackMediaInfo track(nullptr);
	ASSERT_EQ(codec.getAudioTrackMediaInfo(track, CFLACAudioCodec::kGetAudioTrackMediaInfoDuration, &comments), 0u);
	EXPECT_FALSE(comments.hasValue(sFourCharCode("FLTi")));
	EXPECT_EQ(track.getDuration().getSampleCount(), 100u);
	// Only what the flags ask for is set.
	EXPECT_EQ(track.getBitDepth(), CAudioTrackMediaInfo(nullptr).getBitDepth());
}

// Finishing before any audio used to leave the output empty (no encoder had
// been made): not a FLAC stream at all.
TEST_F(CFLACAudioCodecTest, FinishingBeforeAnyAudioGivesAValidEmptyStream) {
	SFLACMemoryStream stream;
	stream.mMetadata = {{sFourCharCode("FLTi"), "Silence"}};
	CTimeInfo duration(0.0f);
	ASSERT_EQ(sEncode(stream, {16, 44100.0f, 2}, {}, 100, duration), 0u);
	EXPECT_EQ(duration.getSampleCount(), 0u);
	ASSERT_GT(stream.mBytes.size(), 4u);

	std::string path = stream.writeFile("empty.flac");
	EXPECT_EQ(sRunTool({"flac", "-t", "-s", path}, ""), 0);
	stream.mPosition = 0;
	SDecoder decoder(stream);
	EXPECT_EQ(decoder.mPrepared, kFLAC);
	ASSERT_EQ(decoder.mInfoError, 0u);
	EXPECT_EQ(decoder.mTrack.getDuration().getSampleCount(), 0u);
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLTi"))), "Silence");
	UInt64 error = 0;
	EXPECT_TRUE(decoder.readAll(error).empty());
	EXPECT_EQ(error, kEnd);
}

// A STREAMINFO whose total is 0 (a stream encoded to a pipe) used to make
// the stream unidentifiable: its duration was taken as 0 seconds.
TEST_F(CFLACAudioCodecTest, StreamOfOpenLengthIsMeasuredAndDecoded) {
	for (const auto& [name, bits, frames] : {std::tuple("flac-16-unknown-length.flac", 16u, 13230u),
	                                         std::tuple("flac-24-unknown-length.flac", 24u, 9600u)}) {
		SCOPED_TRACE(name);
		std::string path = sFLACFixturePath(name);
		SFLACMemoryStream stream(sReadFile(path));
		SDecoder decoder(stream);
		EXPECT_EQ(decoder.mPrepared, kFLAC);
		ASSERT_EQ(decoder.mInfoError, 0u);
		EXPECT_EQ(decoder.mTrack.getDuration().getSampleCount(), frames);
		EXPECT_GT(decoder.mTrack.getBitRate(), 0u);
		UInt64 error = 0;
		std::vector<SInt32> samples = decoder.readAll(error);
		EXPECT_EQ(error, kEnd);
		std::vector<SInt32> reference = sFLACToolDecodedSamples(path, bits);
		EXPECT_EQ(samples, reference);

		// Positions inside and past the end.
		UInt32 channels = decoder.mTrack.getChannelCount();
		CTimeInfo middle(CTimeInfo::kFormatSamples, frames / 2, decoder.mTrack.getSampleRate(false));
		CAudioData buffer(16);
		ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &middle}), 0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), frames / 2);
		std::vector<SInt32> got = sFLACUnpack(buffer, bits);
		ASSERT_LE(got.size(), reference.size() - (frames / 2) * channels);
		EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin() + SInt64((frames / 2) * channels)));
		CTimeInfo pastEnd(CTimeInfo::kFormatSamples, frames + 100000, decoder.mTrack.getSampleRate(false));
		EXPECT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &pastEnd}),
		          kEnd);
		// Reading starts again from a position after that.
		CTimeInfo start(CTimeInfo::kFormatSamples, 0, decoder.mTrack.getSampleRate(false));
		ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &start}), 0u);
		got = sFLACUnpack(buffer, bits);
		EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin()));
	}
}

TEST_F(CFLACAudioCodecTest, OggFLACIsDecodedOnlyInTheOggContainer) {
	SFLACMemoryStream ogg(sReadFile(sFLACFixturePath("flac-16-stereo.oga")));
	SFLACMemoryStream native(sReadFile(sFLACFixturePath("flac-16-stereo.flac")));

	CFLACAudioCodec nativeCodec;
	nativeCodec.setDecodeCallbacks(ogg.getDecodeCallbacks());
	EXPECT_EQ(nativeCodec.prepareForDecode(), 0u);

	ogg.mPosition = 0;
	SDecoder oggDecoder(ogg, true);
	EXPECT_EQ(oggDecoder.mPrepared, kFLAC);
	ASSERT_EQ(oggDecoder.mInfoError, 0u);
	EXPECT_EQ(oggDecoder.mTrack.getDuration().getSampleCount(), 13230u);
	EXPECT_EQ(sUTF8(oggDecoder.mComments.getString(sFourCharCode("FLTi"))), "Ogg Tone");
	SDecoder nativeDecoder(native);
	UInt64 oggError = 0;
	UInt64 nativeError = 0;
	std::vector<SInt32> oggSamples = oggDecoder.readAll(oggError);
	EXPECT_EQ(oggError, kEnd);
	EXPECT_EQ(oggSamples, nativeDecoder.readAll(nativeError));
	EXPECT_EQ(oggSamples.size(), 13230u * 2);
}

TEST_F(CFLACAudioCodecTest, OggFLACIsEncodedInTheOggContainer) {
	SFLACMemoryStream stream;
	stream.mMetadata = {{sFourCharCode("FLTi"), "Ogg Title"}};
	std::vector<SInt32> samples = sFLACTestSamples(16, 2, 6000);
	CFLACAudioCodec codec;
	codec.setOggContainer(true);
	codec.setEncodeCallbacks(stream.getEncodeCallbacksWithMetadata());
	CAudioTrackMediaInfo destination(nullptr);
	destination.setBitDepth(16);
	destination.setSampleRate(44100.0f);
	destination.setChannels(2);
	codec.setEncodingAudioTrackMediaInfo(*codec.getEncodingAudioTrackMediaInfos(destination).getAt(0));
	CTimeInfo duration(CTimeInfo::kFormatSamples, 0, 44100.0f);
	std::vector<UInt8> bytes = sFLACPack(samples, 16);
	CAudioData buffer(bytes.data(), UInt32(bytes.size()), UInt32(bytes.size()), 6000, 6000);
	ASSERT_EQ(codec.encode(buffer, duration), 0u);
	ASSERT_EQ(codec.finish(duration), 0u);
	EXPECT_EQ(duration.getSampleCount(), 6000u);
	EXPECT_EQ(stream.bytes().substr(0, 4), "OggS");

	std::string path = stream.writeFile("encoded.oga");
	EXPECT_EQ(sRunTool({"flac", "-t", "-s", "--ogg", path}, ""), 0);
	stream.mPosition = 0;
	SDecoder decoder(stream, true);
	ASSERT_EQ(decoder.mInfoError, 0u);
	EXPECT_EQ(sUTF8(decoder.mComments.getString(sFourCharCode("FLTi"))), "Ogg Title");
	UInt64 error = 0;
	EXPECT_EQ(decoder.readAll(error), samples);
}

TEST_F(CFLACAudioCodecFailureTest, DataThatIsNoFLACStreamIsRefused) {
	const std::string kCases[] = {
	    std::string(),
	    std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16),
	    std::string(4000, '\0'),
	    sReadFile(sFLACFixturePath("damaged-streaminfo-cut.flac")),
	    sReadFile(sFLACFixturePath("damaged-marker-only.flac")),
	    sReadFile(sFLACFixturePath("damaged-zero-rate.flac")),
	    // Frames without the marker and metadata: the library decodes such
	    // raw frames, but they describe no format.
	    sFramesOnly(sReadFile(sFLACFixturePath("flac-8-mono.flac"))),
	};
	for (const std::string& bytes : kCases) {
		SCOPED_TRACE(bytes.size());
		SFLACMemoryStream stream(bytes);
		CFLACAudioCodec codec;
		codec.setDecodeCallbacks(stream.getDecodeCallbacks());
		EXPECT_EQ(codec.prepareForDecode(), 0u);
		CAudioTrackMediaInfo track(nullptr);
		EXPECT_NE(codec.getAudioTrackMediaInfo(track, CFLACAudioCodec::kGetAudioTrackMediaInfoAll, nullptr), 0u);
		CAudioData buffer(64);
		UInt64 error = codec.decode(buffer, kMediaReadRequestNext);
		EXPECT_NE(error, 0u);
		EXPECT_NE(error, kEnd);
		// The failure is kept, not retried at every call.
		EXPECT_EQ(codec.decode(buffer, kMediaReadRequestNext), error);
	}
}

// A read that failed, or that gave no byte and no error, used to leave the
// library aborted while decode went on answering 0 with no audio, so a
// reader looping until the end never stopped.
TEST_F(CFLACAudioCodecFailureTest, FailedReadsEndDecodingWithTheirError) {
	std::string bytes = sReadFile(sFLACFixturePath("flac-16-stereo.flac"));
	const UInt64 kReadError = sMakeError(sFourCharCode("FILE"), SInt32(6));
	const UInt64 kAbort = sMakeError(sFourCharCode("FLD2"), SInt32(2));
	for (bool emptyReads : {false, true}) {
		SCOPED_TRACE(emptyReads);
		SFLACMemoryStream stream(bytes);
		SDecoder decoder(stream);
		CAudioData buffer(64);
		ASSERT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), 0u);
		if (emptyReads)
			stream.mMaxReadByteCount = 0;
		else
			stream.mReadError = kReadError;
		UInt64 expected = emptyReads ? kAbort : kReadError;
		UInt32 calls = 0;
		UInt64 error = 0;
		while ((error = decoder.mCodec.decode(buffer, kMediaReadRequestNext)) == 0) {
			ASSERT_GT(buffer.getFrameCount(), 0u);
			ASSERT_LT(++calls, 10u);
		}
		EXPECT_EQ(error, expected);
		EXPECT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), expected);

		// Once the reads work again, reading from a position does too.
		stream.mReadError = 0;
		stream.mMaxReadByteCount = 0xFFFFFFFF;
		CTimeInfo start(CTimeInfo::kFormatSamples, 100, 44100.0f);
		ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &start}), 0u);
		EXPECT_EQ(buffer.getTime().getSampleCount(), 100u);
	}
}

TEST_F(CFLACAudioCodecFailureTest, FailedSeekIsReturnedAndDecodingCanGoOn) {
	SFLACMemoryStream stream(sReadFile(sFLACFixturePath("flac-16-stereo.flac")));
	SDecoder decoder(stream);
	CAudioData buffer(64);
	ASSERT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), 0u);
	const UInt64 kSeekError = sMakePOSIXError(EIO);
	stream.mSetPosError = kSeekError;
	CTimeInfo position(CTimeInfo::kFormatSamples, 9000, 44100.0f);
	EXPECT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}),
	          kSeekError);
	EXPECT_EQ(buffer.getUsedByteCount(), 0u);
	stream.mSetPosError = 0;
	ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &position}), 0u);
	EXPECT_EQ(buffer.getTime().getSampleCount(), 9000u);
}

TEST_F(CFLACAudioCodecFailureTest, DamagedFramesAreLoggedAndPassedOver) {
	std::string path = sFLACFixturePath("damaged-frame-crc.flac");
	SFLACMemoryStream stream(sReadFile(path));
	SDecoder decoder(stream);
	ASSERT_EQ(decoder.mInfoError, 0u);
	UInt64 error = 0;
	// The damaged frame is left out; the frames after it keep their times.
	std::vector<SInt32> samples = decoder.readAll(error, true);
	EXPECT_EQ(error, kEnd);
	// At least the frames before and after the damage.
	EXPECT_GE(samples.size(), 2u * 4096 * 2);
	EXPECT_TRUE(logHas("FLAC Audio Codec - Decoder encountered error FLAC__STREAM_DECODER_ERROR_STATUS_"));
	EXPECT_TRUE(logHas(" at byte offset "));
}

TEST_F(CFLACAudioCodecFailureTest, TruncatedStreamDeliversItsWholeFrames) {
	std::string path = sFLACFixturePath("damaged-truncated.flac");
	SFLACMemoryStream stream(sReadFile(path));
	SDecoder decoder(stream);
	ASSERT_EQ(decoder.mInfoError, 0u);
	EXPECT_EQ(decoder.mTrack.getDuration().getSampleCount(), 13230u);
	UInt64 error = 0;
	std::vector<SInt32> samples = decoder.readAll(error);
	EXPECT_EQ(error, kEnd);
	std::vector<SInt32> good = sFLACToolDecodedSamples(sFLACFixturePath("flac-16-stereo.flac"), 16);
	ASSERT_GE(samples.size(), 4096u * 2);
	ASSERT_LE(samples.size(), good.size());
	EXPECT_TRUE(std::equal(samples.begin(), samples.end(), good.begin()));
}

// What decoding a stream to its end notes as damage (sNoteDamagedData), for
// whoever builds a result from it: nothing for whole streams, plain words for
// each kind of damage. A stream cut exactly at a frame boundary, or whose
// audio no longer matches its MD5 signature, used to decode to its end
// without a word: every frame left is whole.
struct SNotedDamageCase {
	const char* mFixture;
	bool mOgg;
	// The start of the damage noted; none for a whole stream.
	const char* mDamage;
	// A warning the decoder logs, when it is one of these two kinds.
	const char* mWarning;
};

const SNotedDamageCase kNotedDamageCases[] = {
    {"flac-16-stereo.flac", false, nullptr, nullptr},
    {"flac-24-stereo-96k-level8.flac", false, nullptr, nullptr},
    // Length and MD5 signature left open by the encoder: nothing to judge.
    {"flac-16-unknown-length.flac", false, nullptr, nullptr},
    {"flac-16-stereo.oga", true, nullptr, nullptr},
    {"damaged-cut-at-frame.flac", false, "the FLAC stream ends after 8192 of the 13230 samples its header states",
     "FLAC Audio Codec - The stream ends at sample 8192, its STREAMINFO states 13230 samples"},
    {"damaged-md5.flac", false, "the FLAC stream's audio does not match the checksum in its header",
     "FLAC Audio Codec - The decoded audio does not match the MD5 signature of the stream's STREAMINFO"},
    {"damaged-truncated.flac", false, "the FLAC stream ", nullptr},
    {"damaged-last-frame.flac", false, "the FLAC stream is damaged at byte ", nullptr},
    {"damaged-frame-crc.flac", false, "the FLAC stream is damaged at byte ", nullptr},
};

TEST_F(CFLACAudioCodecFailureTest, DecodingToTheEndNotesEachKindOfDamageInPlainWords) {
	for (const SNotedDamageCase& testCase : kNotedDamageCases) {
		SCOPED_TRACE(testCase.mFixture);
		SCodecLog::shared().clear();
		SFLACMemoryStream stream(sReadFile(sFLACFixturePath(testCase.mFixture)));
		SDecoder decoder(stream, testCase.mOgg);
		ASSERT_EQ(decoder.mInfoError, 0u);
		CReportCapture capture;
		UInt64 error = 0;
		std::vector<SInt32> samples = decoder.readAll(error, true);
		EXPECT_EQ(error, kEnd);
		EXPECT_FALSE(samples.empty());
		std::string damage = sUTF8(capture.getDamage());
		if (testCase.mDamage == nullptr) {
			EXPECT_EQ(damage, "");
			EXPECT_EQ(SCodecLog::shared().mWarnings, std::vector<std::string>());
		} else
			EXPECT_EQ(damage.rfind(testCase.mDamage, 0), 0u) << damage;
		if (testCase.mWarning != nullptr) {
			EXPECT_TRUE(logHas(testCase.mWarning));
		}
		// Reading on after the end stays at the end.
		CAudioData buffer(16);
		EXPECT_EQ(decoder.mCodec.decode(buffer, kMediaReadRequestNext), kEnd);
	}
}

// Checking the signature finishes the library's decoder at the end of the
// stream: a read from a position afterwards decodes again, from that sample,
// and a stream read after a seek is not checked against its signature (the
// library compares only a decode from the start without a seek).
TEST_F(CFLACAudioCodecFailureTest, AfterTheEndAReadFromAPositionDecodesAgain) {
	for (const char* fixture : {"flac-16-stereo.flac", "damaged-md5.flac"}) {
		SCOPED_TRACE(fixture);
		SFLACMemoryStream stream(sReadFile(sFLACFixturePath(fixture)));
		SDecoder decoder(stream);
		UInt64 error = 0;
		std::vector<SInt32> first = decoder.readAll(error);
		EXPECT_EQ(error, kEnd);
		for (UInt64 position : {UInt64(0), UInt64(5000)}) {
			SCOPED_TRACE(position);
			CReportCapture capture;
			CTimeInfo time(CTimeInfo::kFormatSamples, position, 44100.0f);
			CAudioData buffer(16);
			ASSERT_EQ(decoder.mCodec.decode(buffer, SMediaReadRequest{SMediaReadRequest::kModeFromPosition, &time}),
			          0u);
			EXPECT_EQ(buffer.getTime().getSampleCount(), position);
			std::vector<SInt32> got = sFLACUnpack(buffer, 16);
			EXPECT_TRUE(std::equal(got.begin(), got.end(), first.begin() + SInt64(position * 2)));
			// The frames after it, from where it ended.
			std::vector<SInt32> rest = decoder.readAll(error, true);
			EXPECT_EQ(error, kEnd);
			EXPECT_EQ(got.size() + rest.size() + (position * 2), first.size());
			EXPECT_EQ(sUTF8(capture.getDamage()), "");
		}
	}
}

TEST_F(CFLACAudioCodecFailureTest, EncoderThatCannotStartSaysWhy) {
	SFLACMemoryStream stream;
	CFLACAudioCodecEncodingSettings settings;
	settings.mBlockSize = 70000;
	CTimeInfo duration(0.0f);
	UInt64 error = sEncode(stream, {16, 44100.0f, 2}, sFLACTestSamples(16, 2, 100), 50, duration, settings.getData());
	EXPECT_EQ(error, sMakeError(sFourCharCode("FLE1"), SInt32(7)));
	EXPECT_TRUE(logHas("FLAC__stream_encoder_init_ogg_stream()/FLAC__stream_encoder_init_stream() returned "
	                   "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_BLOCK_SIZE in performEncode()"));
	EXPECT_TRUE(stream.mBytes.empty());

	// An input format the library cannot take.
	SCodecLog::shared().clear();
	CFLACAudioCodec codec;
	codec.setEncodeCallbacks(stream.getEncodeCallbacksWithMetadata());
	CTimeInfo trackDuration(0.0f);
	CAudioData buffer(16);
	// The codec's format is still the default: 32-bit float.
	EXPECT_EQ(codec.encode(buffer, trackDuration), kParamError);
	EXPECT_EQ(codec.finish(trackDuration), kParamError);
}

TEST_F(CFLACAudioCodecFailureTest, WriteFailuresAreReturned) {
	SFLACMemoryStream stream;
	const UInt64 kWriteError = sMakeError(sFourCharCode("FILE"), SInt32(7));
	stream.mWriteError = kWriteError;
	CTimeInfo duration(0.0f);
	// The header is written when the encoder starts.
	EXPECT_EQ(sEncode(stream, {16, 44100.0f, 2}, sFLACTestSamples(16, 2, 100), 50, duration),
	          sMakeError(sFourCharCode("FLE1"), SInt32(1)));
	EXPECT_TRUE(
	    logHas("FLAC__stream_encoder_get_state() returned FLAC__STREAM_ENCODER_CLIENT_ERROR in performEncode()"));

	// Failing once frames are written: while encoding, or while finishing
	// (which used to answer 0 whatever the library gave, so a file whose last
	// frames were never written passed for complete).
	for (UInt32 frameCount : {50000u, 100u}) {
		SCOPED_TRACE(frameCount);
		SFLACMemoryStream failing;
		CFLACAudioCodec codec;
		codec.setEncodeCallbacks(failing.getEncodeCallbacksWithMetadata());
		CAudioTrackMediaInfo destination(nullptr);
		destination.setBitDepth(16);
		destination.setSampleRate(44100.0f);
		destination.setChannels(2);
		codec.setEncodingAudioTrackMediaInfo(*codec.getEncodingAudioTrackMediaInfos(destination).getAt(0));
		CTimeInfo trackDuration(CTimeInfo::kFormatSamples, 0, 44100.0f);
		std::vector<UInt8> bytes = sFLACPack(sFLACTestSamples(16, 2, 100), 16);
		CAudioData buffer(bytes.data(), UInt32(bytes.size()), UInt32(bytes.size()), 100, 100);
		ASSERT_EQ(codec.encode(buffer, trackDuration), 0u);
		failing.mWriteError = kWriteError;
		UInt64 error = 0;
		std::vector<UInt8> more = sFLACPack(sFLACTestSamples(16, 2, frameCount), 16);
		CAudioData moreBuffer(more.data(), UInt32(more.size()), UInt32(more.size()), frameCount, frameCount);
		error = codec.encode(moreBuffer, trackDuration);
		if (error == 0)
			error = codec.finish(trackDuration);
		EXPECT_EQ(error, sMakeError(sFourCharCode("FLE3"), SInt32(1)));
	}
}

} // namespace
} // namespace CFLACAudioCodecTests
