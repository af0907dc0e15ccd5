// The MP3 reader: files that lame and ffmpeg write identify with the codec,
// format and tags ffprobe reports and the duration ffmpeg decodes, and
// decode through the converter; the audio region between the tags as the
// codec sees it; files that are no MP3 stream; the registration and the file
// settings record.
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CErrors.h"
#include "CID3TagContentTypeMetadataItem.h"
#include "CMP3MediaFileSettings.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileWriteInfo.h"
#include "SMP3TestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMP3MediaFileTests {

namespace {

constexpr OSType kCodecIDMP3CBR =
    CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagMPEGLayer3);
constexpr OSType kCodecIDMP3VBR = sFourCharCode(".mp3");

class CMP3MediaFileTest : public SMediaFileTest {
public:
	static void SetUpTestSuite() { sStartMP3MediaFiles(); }
};

struct SIdentifiedFile {
	bool mIdentified = false;
	CFileMediaInfo mFileMediaInfo{nullptr};
	CMediaFileMetadata mMetadata;

	CAudioTrackMediaInfo& track() { return *mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0); }
};

void sIdentify(const std::string& path, SIdentifiedFile& file) {
	CFileX fixture = sMP3File(path);
	file.mIdentified = CMediaFileRegistry::canIDFile(fixture, file.mFileMediaInfo, file.mMetadata);
}

// Decodes the whole track through the registry's reading file; the decoded
// frames and samples (as 32-bit floats) and the error that ended reading.
struct SDecodedFile {
	UInt64 mFrameCount = 0;
	std::vector<float> mSamples;
	UInt64 mEndError = 0;
	UInt16 mChannels = 0;
};

void sDecode(const std::string& path, SIdentifiedFile& identified, SDecodedFile& decoded) {
	CFileX file = sMP3File(path);
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file, identified.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	ASSERT_GE(formats.getCount(), 1u);
	CAudioTrackMediaInfo format(nullptr);
	format = *formats.getAt(0);
	ASSERT_EQ(format.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	ASSERT_EQ(format.getBitDepth(), 32);
	mediaFile->setDecodingAudioTrackMediaInfo(0, format);
	decoded.mChannels = format.getChannelCount();
	CAudioData buffer(8192);
	for (;;) {
		UInt64 error = mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
		if (error != 0) {
			decoded.mEndError = error;
			break;
		}
		decoded.mFrameCount += buffer.getFrameCount();
		size_t count = buffer.getUsedByteCount() / sizeof(float);
		size_t first = decoded.mSamples.size();
		decoded.mSamples.resize(first + count);
		std::memcpy(decoded.mSamples.data() + first, buffer.getData(), count * sizeof(float));
	}
}

// The sum of the squared samples: the same whether or not a decoder drops
// the encoder's leading silence.
Float64 sEnergy(const std::vector<float>& samples) {
	Float64 sum = 0.0;
	for (float sample : samples)
		sum += Float64(sample) * sample;
	return sum;
}

// What ffmpeg decodes from the file, as 32-bit float samples.
std::vector<float> sFFmpegFloatSamples(const std::string& path) {
	std::string output;
	EXPECT_EQ(sRunTool({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-acodec", "pcm_f32le", "-"}, "", &output),
	          0);
	std::vector<float> samples(output.size() / sizeof(float));
	std::memcpy(samples.data(), output.data(), samples.size() * sizeof(float));
	return samples;
}

// A tag value as ffprobe's format tags show it: the genre by name, the year
// as digits.
std::string sOurTag(const CFileMediaInfo& info, OSType id) {
	if (!info.hasValue(id))
		return std::string();
	if (id == sFourCharCode("TYER"))
		return std::to_string(info.getUInt32(id));
	if (id == sFourCharCode("TCON"))
		return sMP3UTF8(CID3TagContentTypeMetadataItem::getContentTypeDisplayString(info.getString(id)));
	return sMP3UTF8(info.getString(id));
}

struct SToolCase {
	const char* mName;
	const char* mFixture;
	OSType mCodecID;
	UInt32 mSampleRate;
	UInt16 mChannels;
	// The bit rate of the first audio frame; 0 for a variable bit rate,
	// where ffprobe's average is not comparable.
	UInt32 mBitRate;
	bool mHasTags;
};

const SToolCase kToolCases[] = {
    {"LameXingVBRWithBothTags", "file-lame-vbr-xing-tags.mp3", kCodecIDMP3VBR, 44100, 2, 0, true},
    {"LameInfoCBRWithID3v1", "file-lame-cbr-info-v1.mp3", kCodecIDMP3CBR, 44100, 2, 128000, true},
    {"FFmpegUntagged", "file-ffmpeg-untagged.mp3", kCodecIDMP3CBR, 44100, 2, 128000, false},
    {"FFmpegMono22050", "file-ffmpeg-mono-22050.mp3", kCodecIDMP3CBR, 22050, 1, 32000, true},
    // The scanner's own fixtures of other encodings.
    {"LameMPEG25Mono", "lame-mpeg25-mono.mp3", kCodecIDMP3CBR, 8000, 1, 16000, false},
};

// Cases print as their names.
void PrintTo(const SToolCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CMP3MediaFileToolTest : public CMP3MediaFileTest, public testing::WithParamInterface<SToolCase> {};

} // namespace

TEST_P(CMP3MediaFileToolTest, IdentifiesAsFFprobeReportsAndDecodes) {
	ASSERT_TRUE(sHasTool("ffprobe")) << "the test needs ffprobe";
	const SToolCase& testCase = GetParam();
	std::string path = sMP3FixturePath(testCase.mFixture);
	SIdentifiedFile file;
	sIdentify(path, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_TRUE(warnings().empty());
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), CMP3MediaFile::kFileTypeMP3);
	ASSERT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), testCase.mCodecID);
	EXPECT_EQ(track.getSampleRate(false), Float32(testCase.mSampleRate));
	EXPECT_EQ(track.getChannelCount(), testCase.mChannels);
	EXPECT_EQ(std::to_string(UInt32(track.getSampleRate(false))), sMP3Probe(path, "stream=sample_rate"));
	EXPECT_EQ(std::to_string(track.getChannelCount()), sMP3Probe(path, "stream=channels"));
	if (testCase.mBitRate != 0) {
		EXPECT_EQ(track.getBitRate(), testCase.mBitRate);
		EXPECT_EQ(std::to_string(track.getBitRate()), sMP3Probe(path, "stream=bit_rate"));
	}
	// As long as what ffmpeg decodes: without the encoder's delay and
	// padding where the encoder's tag states them (ffprobe's duration keeps
	// them), every frame otherwise.
	std::vector<float> ffmpegSamples = sFFmpegFloatSamples(path);
	EXPECT_EQ(track.getDuration().getSampleCount(), ffmpegSamples.size() / testCase.mChannels);

	const std::pair<const char*, OSType> kTags[] = {
	    {"title", sFourCharCode("TIT2")}, {"artist", sFourCharCode("TPE1")}, {"album", sFourCharCode("TALB")},
	    {"date", sFourCharCode("TYER")},  {"track", sFourCharCode("TRCK")},  {"genre", sFourCharCode("TCON")},
	};
	for (const auto& [entry, itemID] : kTags) {
		SCOPED_TRACE(entry);
		EXPECT_EQ(sOurTag(file.mFileMediaInfo, itemID), sMP3Probe(path, std::string("format_tags=") + entry));
	}
	EXPECT_EQ(sOurTag(file.mFileMediaInfo, sFourCharCode("TIT2")).empty(), !testCase.mHasTags);

	// The converter decodes every frame the identification counted.
	SDecodedFile decoded;
	sDecode(path, file, decoded);
	EXPECT_EQ(decoded.mEndError, CAudioCodec::kEndOfDataError);
	EXPECT_EQ(decoded.mChannels, testCase.mChannels);
	EXPECT_EQ(decoded.mFrameCount, track.getDuration().getSampleCount());
	// The same sound as ffmpeg decodes.
	Float64 ffmpegEnergy = sEnergy(ffmpegSamples);
	ASSERT_GT(ffmpegEnergy, 0.0);
	EXPECT_NEAR(sEnergy(decoded.mSamples) / ffmpegEnergy, 1.0, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CMP3MediaFileToolTest, testing::ValuesIn(kToolCases),
                         [](const testing::TestParamInfo<SToolCase>& info) { return std::string(info.param.mName); });

TEST_F(CMP3MediaFileTest, ID3v2ValuesReplaceID3v1Values) {
	// The ID3v2 tag says "3/12"; the ID3v1 tag holds the track byte 3.
	SIdentifiedFile file;
	sIdentify(sMP3FixturePath("file-lame-vbr-xing-tags.mp3"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(sOurTag(file.mFileMediaInfo, sFourCharCode("TRCK")), "3/12");
	EXPECT_EQ(sOurTag(file.mFileMediaInfo, sFourCharCode("TIT2")), "Xing Tone");
}

TEST_F(CMP3MediaFileTest, FilesWithoutAStreamAreNotIdentified) {
	// Tags and no frames; an ID3v2 tag that reaches over the ID3v1 tag at the
	// end (the audio between them would be shorter than nothing); a lone
	// frame without a tag frame's count.
	for (const char* fixture : {"file-tags-only.mp3", "file-overlapping-tags.mp3", "single-frame.mp3"}) {
		SCOPED_TRACE(fixture);
		SIdentifiedFile file;
		sIdentify(sMP3FixturePath(fixture), file);
		EXPECT_FALSE(file.mIdentified);
	}
	// Not even a file.
	SIdentifiedFile missing;
	sIdentify(sFreshTestFolder() + "/missing.mp3", missing);
	EXPECT_FALSE(missing.mIdentified);
}

TEST_F(CMP3MediaFileTest, TruncatedFileDecodesWhatItHolds) {
	std::string path = sMP3FixturePath("file-truncated.mp3");
	SIdentifiedFile file;
	sIdentify(path, file);
	ASSERT_TRUE(file.mIdentified);
	// The tag frame still tells the whole length (the half second encoded);
	// the decoder ends early.
	EXPECT_EQ(file.track().getDuration().getSampleCount(), 22050u);
	SDecodedFile decoded;
	sDecode(path, file, decoded);
	EXPECT_EQ(decoded.mEndError, CAudioCodec::kEndOfDataError);
	EXPECT_GT(decoded.mFrameCount, 0u);
	EXPECT_LT(decoded.mFrameCount, file.track().getDuration().getSampleCount());
}

namespace {

// A codec that only keeps the decode callbacks it is given, so that a test
// can walk the region through them.
class CRegionProbe : public CAudioCodec {
public:
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo&) override {
		return TPtrArray<CAudioTrackMediaInfo*>(false);
	}
	using CAudioCodec::callGetPos;
	using CAudioCodec::callRead;
	using CAudioCodec::callSetPos;
	using CAudioCodec::getDecodeCallbackSize;

protected:
	UInt64 performEncode(const CAudioData&, const CTimeInfo&, CTimeInfo&) override { return 0; }
};

// Exposes the per-track step that hands the region to the codec.
class CRegionMP3MediaFile : public CMP3MediaFile {
public:
	using CMP3MediaFile::CMP3MediaFile;
	using CMP3MediaFile::prepareForRead;
};

} // namespace

TEST_F(CMP3MediaFileTest, RegionLiesBetweenTheTags) {
	// A 4096-byte ID3v2 tag, 1000 bytes of audio, a 128-byte ID3v1 tag.
	std::string tag = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x00\x1F\x76", 4) + std::string(4086, '\0');
	ASSERT_EQ(tag.size(), 4096u);
	std::string audio;
	for (int i = 0; i < 1000; i++)
		audio += char(i * 7);
	std::string v1 = "TAG" + std::string(125, 'x');
	std::string path = sFreshTestFolder() + "/region.mp3";
	sWriteFile(path, tag + audio + v1);

	for (OSType codecID : {kCodecIDMP3CBR, kCodecIDMP3VBR, sFourCharCode("M3HC"), sFourCharCode("NONE")}) {
		SCOPED_TRACE(sMP3UTF8(CString(codecID, true)));
		CFileMediaInfo info(nullptr);
		info.setFileTypeID(CMP3MediaFile::kFileTypeMP3);
		info.newAudioTrackMediaInfo()->setCodecTypeID(codecID);
		CRegionMP3MediaFile mediaFile(sMP3File(path), info);
		ASSERT_EQ(mediaFile.open(1), 0u);
		CRegionProbe probe;
		ASSERT_EQ(mediaFile.prepareForRead(0, probe), 0u);

		bool withoutTags = (codecID == kCodecIDMP3CBR) || (codecID == kCodecIDMP3VBR);
		bool withID3v2 = codecID == sFourCharCode("M3HC");
		UInt64 start = withoutTags ? 4096 : 0;
		UInt64 length = withoutTags ? 1000 : (withID3v2 ? 4096 + 1000 : 4096 + 1000 + 128);
		EXPECT_EQ(probe.getDecodeCallbackSize(), length);

		// The first byte of the region.
		ASSERT_EQ(probe.callSetPos(CAudioCodec::kSetPosFromStart, 0), 0u);
		EXPECT_EQ(mediaFile.getPos(), start);
		CAudioData buffer(10);
		ASSERT_EQ(probe.callRead(buffer), 0u);
		EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getUsedByteCount()),
		          (start + 10 <= 4096) ? tag.substr(start, 10) : audio.substr(0, 10));
		EXPECT_EQ(probe.callGetPos(), 10u);

		// A seek from the end with offset 0 lands at the region's end, before
		// an ID3v1 tag it excludes; reading there is the end of the data.
		ASSERT_EQ(probe.callSetPos(CAudioCodec::kSetPosFromEnd, 0), 0u);
		EXPECT_EQ(mediaFile.getPos(), start + length);
		EXPECT_EQ(probe.callGetPos(), length);
		EXPECT_EQ(probe.callRead(buffer), CAudioCodec::kEndOfDataError);
		// The last bytes, cut to what the region holds.
		ASSERT_EQ(probe.callSetPos(CAudioCodec::kSetPosFromEnd, 4), 0u);
		ASSERT_EQ(probe.callRead(buffer), 0u);
		EXPECT_EQ(buffer.getUsedByteCount(), 4u);
		// Seeks never leave the region.
		ASSERT_EQ(probe.callSetPos(CAudioCodec::kSetPosFromCurrent, 1000000), 0u);
		EXPECT_EQ(probe.callGetPos(), length);
		clearLog();
		EXPECT_EQ(probe.callSetPos(CAudioCodec::kSetPosFromStart, -1), kParamError);
		EXPECT_EQ(errors().size(), 1u);
	}
}

TEST_F(CMP3MediaFileTest, ReadingWhileWritingFailsTheCheck) {
	CFileMediaInfo info(nullptr);
	info.setFileTypeID(CMP3MediaFile::kFileTypeMP3);
	CAudioTrackMediaInfo& track = *info.newAudioTrackMediaInfo();
	track.setCodecTypeID(CMP3MediaFile::kCodecIDLAME);
	track.setChannels(2);
	std::string path = sFreshTestFolder() + "/writing.mp3";
	CMP3MediaFile mediaFile(sMP3File(path), info);
	ASSERT_EQ(mediaFile.prepareForWrite(), 0u);
	SMediaFileCheckCatcher catcher;
	EXPECT_EQ(mediaFile.prepareForRead(), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

TEST_F(CMP3MediaFileTest, RegistersItsTypesAndTheLAMEEncoderAsDefault) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(CMP3MediaFile::kFileTypeMP3);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sMP3UTF8(writeInfo->getName()), "MP3");
	EXPECT_EQ(writeInfo->getSettingsUIProc(), &runMP3MediaFileUI);
	// 'FhG ' and 'FhGH' are not registered: 'LAME' alone, and the default.
	ASSERT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 1u);
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), CMP3MediaFile::kCodecIDLAME);
	EXPECT_EQ(sMP3UTF8(CMediaFileRegistry::getFileTypeNameForID(CMP3MediaFile::kFileTypeMP3)), "MP3");

	// The extension comes from the file settings.
	CFileMediaInfo destination(nullptr);
	TNArray<CString> extensions = writeInfo->getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMP3UTF8(extensions[0]), "mp3");
	CMP3MediaFileSettings settings;
	settings.mExtensionChoice = 1;
	settings.mCustomExtension = CString("mpga");
	destination.setFileSettings(settings.getData());
	extensions = writeInfo->getWriteExtensions(destination);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMP3UTF8(extensions[0]), "mpga");
}

namespace {

std::string sUTF16LE(const std::string& ascii) {
	std::string bytes;
	for (char c : ascii)
		bytes += std::string(1, c) + '\0';
	return bytes;
}

std::string sLE32(UInt32 value) {
	std::string bytes;
	for (int i = 0; i < 4; i++)
		bytes += char((value >> (8 * i)) & 0xFF);
	return bytes;
}

struct SSettingsCase {
	const char* mName;
	std::string mData;
	bool mWriteID3v1;
	bool mWriteID3v2;
	UInt32 mExtensionChoice;
	UInt32 mID3v2VersionChoice;
	const char* mCustomExtension;
	const char* mExtension;
};

std::vector<SSettingsCase> sSettingsCases() {
	std::string version2 = std::string("\x02\x01\x00\x01\x00", 5) + std::string("\x04\x00", 2) + sUTF16LE("mpga");
	version2.resize(517, '\0');
	std::string version1 = std::string("\x01\x01", 2) + std::string("\x03\x00", 2) + sUTF16LE("m2a");
	version1.resize(514, '\0');
	// Half a surrogate pair, then a NUL in the zero-filled text field: the
	// first used to store as an empty text, the second to stay in the text.
	std::string version1Surrogate =
	    std::string("\x01\x01", 2) + std::string("\x02\x00", 2) + std::string("\x00\xD8", 2) + sUTF16LE("m");
	version1Surrogate.resize(514, '\0');
	std::string version2NUL =
	    std::string("\x02\x01\x00\x01\x00", 5) + std::string("\x04\x00", 2) + sUTF16LE(std::string("mp\0a", 4));
	version2NUL.resize(517, '\0');
	return {
	    {"Empty", "", true, true, 0, 1, "", "mp3"},
	    {"Version3ID3v1Only", std::string("\x03\x01\x00\x00\x01\x00\x00\x00\x00", 9), true, false, 0, 1, "", "mp3"},
	    // A flag byte other than 1 is false.
	    {"Version3FlagByte2", std::string("\x03\x02\x01\x00\x00\x00\x00\x00\x00", 9), false, true, 0, 0, "", "mp3"},
	    {"Version3Custom", std::string("\x03\x01\x01\x02\x01", 5) + sLE32(3) + "mpa", true, true, 2, 1, "mpa", "mpa"},
	    // A text length past the record is cut to it.
	    {"Version3LongLength", std::string("\x03\x01\x01\x02\x01", 5) + sLE32(300) + "mpa", true, true, 2, 1, "mpa",
	     "mpa"},
	    // A leading byte-order mark stays in the text (one used to be taken
	    // off on every reading); bytes that are not UTF-8 read as ISO
	    // Latin-1 (they used to give no text).
	    {"Version3ByteOrderMarks", std::string("\x03\x01\x01\x02\x01", 5) + sLE32(7) + "\xEF\xBB\xBF\xEF\xBB\xBFx",
	     true, true, 2, 1, "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBF\xEF\xBB\xBFx"},
	    {"Version3NotUTF8", std::string("\x03\x01\x01\x02\x01", 5) + sLE32(3) + "m\xE4p", true, true, 2, 1,
	     "m\xC3\xA4p", "m\xC3\xA4p"},
	    {"Version3Of8Bytes", std::string("\x03\x00\x00\x00\x00\x00\x00\x00", 8), true, true, 0, 1, "", "mp3"},
	    {"Version2", version2, true, false, 1, 0, "mpga", "mpga"},
	    {"Version2Of516Bytes", version2.substr(0, 516), true, true, 0, 1, "", "mp3"},
	    {"Version1", version1, true, true, 1, 1, "m2a", "m2a"},
	    {"Version1UnpairedSurrogate", version1Surrogate, true, true, 1, 1, "\xEF\xBF\xBDm", "\xEF\xBF\xBDm"},
	    {"Version2CutAtNUL", version2NUL, true, false, 1, 0, "mp", "mp"},
	    {"Version1Of300Bytes", version1.substr(0, 300), true, true, 0, 1, "", "mp3"},
	    {"Version4", std::string("\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10), true, true, 0, 1, "", "mp3"},
	};
}

} // namespace

TEST_F(CMP3MediaFileTest, FileSettingsReadEveryVersion) {
	for (const SSettingsCase& testCase : sSettingsCases()) {
		SCOPED_TRACE(testCase.mName);
		CMP3MediaFileSettings settings(CData(testCase.mData.data(), UInt32(testCase.mData.size())));
		EXPECT_EQ(settings.mWriteID3v1Tag, testCase.mWriteID3v1);
		EXPECT_EQ(settings.mWriteID3v2Tag, testCase.mWriteID3v2);
		EXPECT_EQ(settings.mExtensionChoice, testCase.mExtensionChoice);
		EXPECT_EQ(settings.mID3v2VersionChoice, testCase.mID3v2VersionChoice);
		EXPECT_EQ(sMP3UTF8(settings.mCustomExtension), testCase.mCustomExtension);
		EXPECT_EQ(sMP3UTF8(settings.getExtension()), testCase.mExtension);
		// Stored again as version 3, which reads back the same.
		CData stored = settings.getData();
		EXPECT_EQ(stored.getBytes()[0], 3);
		EXPECT_EQ(CMP3MediaFileSettings(stored), settings);
	}
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CMP3MediaFileTest, FileSettingsWriteVersion3AndRefuseUnsafeExtensions) {
	CMP3MediaFileSettings settings;
	settings.mWriteID3v1Tag = false;
	settings.mExtensionChoice = 5;
	settings.mID3v2VersionChoice = 0;
	settings.mCustomExtension = CString("m\xC3\xA4");
	CData data = settings.getData();
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()),
	          std::string("\x03\x00\x01\x05\x00", 5) + sLE32(3) + "m\xC3\xA4");

	// A stored "../x" never reaches a file name.
	settings.mCustomExtension = CString("../x");
	EXPECT_EQ(sMP3UTF8(settings.getExtension()), "mp3");
	EXPECT_EQ(warnings().size(), 1u);

	// The settings proc stores the newest form in every mode.
	CFileMediaInfo info(nullptr);
	std::string version1(514, '\0');
	version1[0] = 1;
	info.setFileSettings(CData(version1.data(), UInt32(version1.size())));
	SMediaFileSettingsUIInfo uiInfo;
	uiInfo.mFileMediaInfo = &info;
	runMP3MediaFileUI(uiInfo, CAudioCodecEncodingSettings::kSettingsUIModeNone);
	EXPECT_EQ(info.getFileSettings(), CMP3MediaFileSettings().getData());
}
} // namespace CMP3MediaFileTests
