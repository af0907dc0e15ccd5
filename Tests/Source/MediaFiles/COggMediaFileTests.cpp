// Ogg files: Ogg Vorbis from oggenc and ffmpeg and Ogg FLAC from flac are
// identified with their comments and read as oggdec and flac decode them;
// files we write pass ogginfo (or flac's test) with the comments we set and
// read back without a warning.
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CFLACAudioCodec.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMetadataMap.h"
#include "COggMediaFile.h"
#include "COggMediaFileSettings.h"
#include "CVorbisAudioCodec.h"
#include "SMediaFileTestSupport.h"
#include "SOggTestSupport.h"

#include <filesystem>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace COggMediaFileTests {

namespace {

constexpr OSType kOgg = COggMediaFile::kFileType;
constexpr OSType kVorbis = CVorbisAudioCodec::kCodecID;
constexpr OSType kFLAC = CFLACAudioCodec::kCodecID;

// Every path here is POSIX-style, as the fixtures and the test folders are.
CFileX sOggFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

class COggMediaFileTest : public SMediaFileTest {
public:
	// Runs before the base SetUp on every test; the registry lookups below need the Ogg type
	// present.
	void SetUp() override {
		sStartOggMediaFiles();
		SMediaFileTest::SetUp();
	}
};

// A file as the importer sees it.
struct SIdentifiedOggFile {
	// The constructor body runs after every member is constructed, so canIDFile can fill
	// mFileMediaInfo and mMetadata directly. Its result is kept in mIdentified.
	explicit SIdentifiedOggFile(const std::string& path) : mFile(sOggFile(path)) {
		mIdentified = CMediaFileRegistry::canIDFile(mFile, mFileMediaInfo, mMetadata);
	}
	CFileX mFile;
	CFileMediaInfo mFileMediaInfo{nullptr};
	CMediaFileMetadata mMetadata;
	bool mIdentified = false;
};

// Reads the identified file's track 0 to the end in the offered format of
// the index; the bytes.
std::string sReadAll(SIdentifiedOggFile& file, UInt32 formatIndex, UInt64& lastError) {
	// Builds the read object from the identified information and prepares it. It then picks the
	// decoder's offered format at formatIndex and reads until any error. On an early failure it
	// returns an empty string, with lastError set where preparing failed. A normal end leaves
	// lastError at the codec's end-of-data error.
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(file.mFile, file.mFileMediaInfo));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return {};
	lastError = mediaFile->prepareForRead();
	if (lastError != 0)
		return {};
	// The formats the decoder can deliver for track 0. The Vorbis test picks index 3 and compares
	// with oggdec's 16-bit output; the others use index 0.
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	EXPECT_GT(formats.getCount(), formatIndex);
	if (formats.getCount() <= formatIndex)
		return {};
	mediaFile->setDecodingAudioTrackMediaInfo(0, *formats.getAt(formatIndex));
	CAudioData buffer(3000);
	std::string bytes;
	// The read cap keeps a decoder that never reports the end from looping forever. Tests then see
	// an error other than end of data.
	for (UInt32 reads = 0; reads < 100000; reads++) {
		lastError = mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
		if (lastError != 0)
			break;
		// Only the bytes the read filled count, so a short final buffer adds no padding.
		bytes.append(reinterpret_cast<const char*>(buffer.getData()), buffer.getUsedByteCount());
	}
	return bytes;
}

// What flac decodes from an Ogg FLAC file, as raw little-endian signed
// samples.
std::string sFLACDecodedBytes(const std::string& path) {
	// flac is run with -d to decode, -s for silence and -c to write to standard output. With --ogg
	// it reads the Ogg container, and the raw options give headerless little-endian signed samples
	// in the layout read back here.
	EXPECT_TRUE(sHasTool("flac")) << "flac is needed";
	std::string output;
	int status =
	    sRunTool({"flac", "-d", "-s", "-c", "--ogg", "--force-raw-format", "--endian=little", "--sign=signed", path},
	             "", &output);
	EXPECT_EQ(status, 0) << "flac could not decode " << path;
	return output;
}

} // namespace

// --- Identification.

namespace {

// The expected identification of one fixture. mSampleCount is the duration in samples, and
// mComments maps item ids to their expected texts. An empty map checks no comments.
struct SIdentifyCase {
	const char* mName;
	const char* mFixture;
	OSType mCodec;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mSampleCount;
	std::map<OSType, std::string> mComments;
};

// Google Test prints a failing parameter with this, by its name only.
void PrintTo(const SIdentifyCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

const SIdentifyCase kIdentifyCases[] = {
    {"Oggenc",
     "oggenc-q2-stereo.ogg",
     kVorbis,
     32,
     44100.0f,
     2,
     13230,
     {{sFourCharCode("VoTi"), "Tone Title"},
      {sFourCharCode("VoAr"), "Tone Artist"},
      {sFourCharCode("VoAl"), "Tone Album"},
      {sFourCharCode("VoDa"), "2024-05-06"},
      {sFourCharCode("VoGe"), "Ambient"},
      {sFourCharCode("VoTr"), "7"},
      {sFourCharCode("VoCo"), "First tone"},
      {sFourCharCode("VoCp"), "(c) Nobody"}}},
    {"FFmpeg",
     "ffmpeg-mono.ogg",
     kVorbis,
     32,
     22050.0f,
     1,
     6615,
     {{sFourCharCode("VoTi"), "FFmpeg Title"},
      {sFourCharCode("VoAr"), "FFmpeg Artist"},
      {sFourCharCode("VoAl"), "FFmpeg Album"},
      {sFourCharCode("VoGe"), "Test"},
      {sFourCharCode("VoEn"), "Lavc libvorbis"}}},
    {"OggFLAC",
     "flac-ogg-stereo.oga",
     kFLAC,
     16,
     44100.0f,
     2,
     4410,
     {{sFourCharCode("FLTi"), "FLAC Title"}, {sFourCharCode("FLAr"), "FLAC Artist"}}},
    {"OggFLACMono", "flac-ogg-mono.oga", kFLAC, 16, 8000.0f, 1, 1600, {}},
};

} // namespace

class COggMediaFileIdentifyTest : public COggMediaFileTest, public testing::WithParamInterface<SIdentifyCase> {};

// Identification must give the Ogg type, exactly one audio track with the table's format and
// duration, a positive bit rate and the listed comments, with no warning logged.
TEST_P(COggMediaFileIdentifyTest, IdentifiesWithTrackAndComments) {
	const SIdentifyCase& testCase = GetParam();
	SIdentifiedOggFile file(sOggFixturePath(testCase.mFixture));
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), kOgg);
	ASSERT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	const CAudioTrackMediaInfo& track = *file.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getCodecTypeID(), testCase.mCodec);
	EXPECT_EQ(track.getBitDepth(), testCase.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannels(), testCase.mChannels);
	EXPECT_EQ(const_cast<CAudioTrackMediaInfo&>(track).getDuration().getSampleCount(), testCase.mSampleCount);
	EXPECT_GT(track.getBitRate(), 0u);
	for (const auto& [itemID, value] : testCase.mComments)
		EXPECT_EQ(sOggUTF8(file.mFileMediaInfo.getString(itemID)), value)
		    << sOggUTF8(CString(itemID, true, CString::kOSType));
	EXPECT_EQ(warnings(), std::vector<std::string>());
	// The file is closed again.
	EXPECT_FALSE(file.mFile.isOpen());
}

// Names each instance after mName, so a failure names its fixture.
INSTANTIATE_TEST_SUITE_P(Fixtures, COggMediaFileIdentifyTest, testing::ValuesIn(kIdentifyCases),
                         [](const testing::TestParamInfo<SIdentifyCase>& info) { return info.param.mName; });

// Both the format's own identify and the registry must reject each file. The direct call must also
// leave the file closed.
TEST_F(COggMediaFileTest, FilesNeitherCodecOpensAreNotOgg) {
	for (const char* fixture :
	     {"not-ogg.ogg", "damaged-only-capture.ogg", "damaged-cut-in-headers.ogg", "damaged-oggs-noise.ogg"}) {
		SCOPED_TRACE(fixture);
		CFileX file = sOggFile(sOggFixturePath(fixture));
		CFileMediaInfo info(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_FALSE(COggMediaFile::identify(file, info, metadata));
		EXPECT_FALSE(file.isOpen());
		SIdentifiedOggFile identified(sOggFixturePath(fixture));
		EXPECT_FALSE(identified.mIdentified);
	}
}

// --- Reading.

TEST_F(COggMediaFileTest, ReadsVorbisBitExactlyAsOggdec) {
	// Reading in format 3 must give oggdec's 16-bit output byte for byte. It must also end with
	// end of data rather than at the read cap.
	for (const char* fixture : {"oggenc-q2-stereo.ogg", "ffmpeg-mono.ogg", "oggenc-managed-mono.ogg"}) {
		SCOPED_TRACE(fixture);
		SIdentifiedOggFile file(sOggFixturePath(fixture));
		ASSERT_TRUE(file.mIdentified);
		UInt64 lastError = 0;
		std::string bytes = sReadAll(file, 3, lastError);
		EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
		std::string expected = sOggdecBytes(sOggFixturePath(fixture), 16, false);
		ASSERT_FALSE(expected.empty());
		EXPECT_TRUE(bytes == expected) << "decoded " << bytes.size() << " bytes, oggdec " << expected.size();
	}
	EXPECT_EQ(warnings(), std::vector<std::string>());
}

TEST_F(COggMediaFileTest, ReadsOggFLACAsFlacDoes) {
	// The Vorbis decoder turns the file down, the FLAC decoder in Ogg mode
	// takes it, and reading switches the reading decoder to Ogg again.
	for (const char* fixture : {"flac-ogg-stereo.oga", "flac-ogg-mono.oga"}) {
		SCOPED_TRACE(fixture);
		SIdentifiedOggFile file(sOggFixturePath(fixture));
		ASSERT_TRUE(file.mIdentified);
		UInt64 lastError = 0;
		std::string bytes = sReadAll(file, 0, lastError);
		EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
		std::string expected = sFLACDecodedBytes(sOggFixturePath(fixture));
		ASSERT_FALSE(expected.empty());
		EXPECT_TRUE(bytes == expected) << "decoded " << bytes.size() << " bytes, flac " << expected.size();
	}
	EXPECT_EQ(warnings(), std::vector<std::string>());
}

// --- Writing.

namespace {

// Defaults describe 12000 frames of stereo 44100 Hz 32-bit Vorbis with no metadata, no write
// options and empty codec settings.
struct SOggWriteRequest {
	OSType mCodec = kVorbis;
	UInt8 mBitDepth = 32;
	Float32 mSampleRate = 44100.0f;
	UInt16 mChannels = 2;
	UInt32 mFrameCount = 12000;
	const CMetadataValueProvider* mMetadata = nullptr;
	UInt32 mWriteOptions = 0;
	CData mCodecSettings;
};

// Writes a tone through the registry's write type; the destination's
// information comes back in outDestination.
UInt64 sWriteOgg(const std::string& path, const SOggWriteRequest& request, CFileMediaInfo& destination,
                 bool complete = true) {
	// The destination describes what to create: the Ogg type and one track in the requested
	// format.
	destination.setFileTypeID(kOgg);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(request.mCodec);
	track.setBitDepth(request.mBitDepth);
	track.setSampleRate(request.mSampleRate);
	track.setChannels(request.mChannels);
	track.setCodecSettings(request.mCodecSettings);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kOgg);
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sOggFile(path), destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	// The metadata source must be set before prepareForWrite so that the comment header can carry
	// it.
	mediaFile->setMetadataSource(nullptr, request.mMetadata, request.mWriteOptions);
	UInt64 error = mediaFile->prepareForWrite();
	if (error != 0)
		return error;
	// The encoder's first offered input format is copied and set back as the format the tone will
	// be given in.
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	EXPECT_EQ(formats.getCount(), 1u);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo input(nullptr);
	input = *formats.getAt(0);
	mediaFile->setEncodingAudioTrackMediaInfo(0, input);

	std::vector<Float32> tone = sOggToneFrames(request.mFrameCount, request.mChannels, request.mSampleRate);
	std::string bytes;
	// Float input is passed as the raw 4-byte floats. Otherwise each sample becomes 16-bit
	// little-endian after rounding: 0.5 gives lround(16383.5) = 16384, stored as bytes 0x00, 0x40.
	if (input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM)
		bytes.assign(reinterpret_cast<const char*>(tone.data()), tone.size() * 4);
	else
		for (Float32 sample : tone) {
			SInt16 value = SInt16(std::lround(sample * 32767.0f));
			bytes += char(value & 0xFF);
			bytes += char((value >> 8) & 0xFF);
		}
	// Bytes per frame: 8 for stereo float, 4 for stereo 16-bit.
	UInt32 frameSize = UInt32(bytes.size() / request.mFrameCount);
	const UInt32 kFramesPerBuffer = 1111;
	// 12000 frames in 1111-frame buffers means ten full buffers and a last one of 890. The odd
	// size makes buffer edges fall off any block boundary.
	for (UInt32 frame = 0; frame < request.mFrameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, request.mFrameCount - frame);
		CAudioData buffer(CData(bytes.data() + (frame * frameSize), frames * frameSize), frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
	}
	// Leaves without completing, so the unique_ptr destroys an unfinished file.
	if (!complete)
		return 0;
	UInt32 outValue = 0;
	error = mediaFile->completeWriting(&outValue);
	// Only a completed file's information, carrying the final duration and bit rate, replaces the
	// caller's destination.
	if (error == 0)
		destination = mediaFile->getFileMediaInfo();
	return error;
}

} // namespace

// Writes titled Vorbis with the tag option. The VoEn item it also sets must not replace the
// encoder's own ENCODER comment.
TEST_F(COggMediaFileTest, WrittenVorbisPassesOgginfoWithTheCommentsSet) {
	std::string path = sFreshTestFolder() + "/written.ogg";
	CMetadataMap metadata;
	metadata.setString(sFourCharCode("VoTi"), CString("Written Title"));
	metadata.setString(sFourCharCode("VoAl"), CString("Written Album"));
	metadata.setString(sFourCharCode("VoEn"), CString("not this one"));
	SOggWriteRequest request;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	CFileMediaInfo destination(nullptr);
	ASSERT_EQ(sWriteOgg(path, request, destination), 0u);
	EXPECT_EQ(messages(),
	          (std::vector<std::string>{"Ogg Media File - Creating (Vorbis, 32 bits,      44100 Hz, 2 channels)"}));
	CAudioTrackMediaInfo& track = *destination.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getDuration().getSampleCount(), 12000u);
	// The expected rate is 44100 times the file's bits per frame, with integer division first. A
	// 30000-byte file would give 44100 * (240000 / 12000) = 882000.
	UInt64 expectedBitRate = 44100 * ((std::filesystem::file_size(path) * 8) / 12000);
	EXPECT_EQ(track.getBitRate(), expectedBitRate);

	SOggInfoReport report = sOggInfo(path);
	EXPECT_TRUE(report.isClean()) << report.mText;
	EXPECT_EQ(sVorbisComments(path),
	          (std::vector<std::string>{"ENCODER=" + sOggEncoderText(), "ALBUM=Written Album", "TITLE=Written Title"}));
	// 12000 stereo frames at 16 bits from oggdec are 4 bytes a frame.
	EXPECT_EQ(sOggdecBytes(path, 16, false).size(), 12000u * 4);

	// We read it back, without a warning, with its comments.
	clearLog();
	SIdentifiedOggFile file(path);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID(), kVorbis);
	EXPECT_EQ(sOggUTF8(file.mFileMediaInfo.getString(sFourCharCode("VoTi"))), "Written Title");
	EXPECT_EQ(sOggUTF8(file.mFileMediaInfo.getString(sFourCharCode("VoEn"))), sOggEncoderText());
	UInt64 lastError = 0;
	// Format 0 delivers 8 bytes a stereo frame, 12000 frames in all.
	EXPECT_EQ(sReadAll(file, 0, lastError).size(), 12000u * 2 * 4);
	EXPECT_EQ(lastError, CAudioCodec::kEndOfDataError);
	EXPECT_EQ(warnings(), std::vector<std::string>());
	EXPECT_EQ(errors(), std::vector<std::string>());
}

// With only the metadata option and no tag option, the title is dropped and the encoder comment
// alone remains.
TEST_F(COggMediaFileTest, WithoutTheTagOptionOnlyTheEncoderIsWritten) {
	std::string path = sFreshTestFolder() + "/untagged.ogg";
	CMetadataMap metadata;
	metadata.setString(sFourCharCode("VoTi"), CString("Not Written"));
	SOggWriteRequest request;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionMediaFileMetadata;
	request.mChannels = 1;
	request.mSampleRate = 22050.0f;
	CFileMediaInfo destination(nullptr);
	ASSERT_EQ(sWriteOgg(path, request, destination), 0u);
	EXPECT_TRUE(sOggInfo(path).isClean());
	EXPECT_EQ(sVorbisComments(path), (std::vector<std::string>{"ENCODER=" + sOggEncoderText()}));
}

// With the FLAC codec the Ogg type writes a FLAC stream in Ogg pages.
TEST_F(COggMediaFileTest, WritingWithTheFLACCodecGivesOggFLAC) {
	std::string path = sFreshTestFolder() + "/written.oga";
	CMetadataMap metadata;
	metadata.setString(sFourCharCode("FLTi"), CString("FLAC In Ogg"));
	SOggWriteRequest request;
	request.mCodec = kFLAC;
	request.mBitDepth = 16;
	request.mMetadata = &metadata;
	request.mWriteOptions = CMediaFile::kWriteOptionTags;
	CFileMediaInfo destination(nullptr);
	ASSERT_EQ(sWriteOgg(path, request, destination), 0u);
	EXPECT_EQ(destination.getAudioTrackMediaInfoAtIndex(0)->getDuration().getSampleCount(), 12000u);

	// Ogg pages around a FLAC stream, not a native FLAC file.
	std::string bytes = sReadFile(path);
	ASSERT_GE(bytes.size(), 64u);
	// An Ogg page header is 27 bytes plus its segment table. A first page with one segment
	// therefore starts its packet at byte 28, where the Ogg FLAC mapping's marker sits.
	EXPECT_EQ(bytes.substr(0, 4), "OggS");
	EXPECT_EQ(bytes.substr(28, 5), "\x7F"
	                               "FLAC");
	std::string output;
	EXPECT_EQ(sRunTool({"flac", "-t", "-s", "--ogg", path}, "", &output), 0) << output;

	// flac decodes the samples we gave; the header completed when finishing
	// (read back through the output) gives the length.
	clearLog();
	SIdentifiedOggFile file(path);
	ASSERT_TRUE(file.mIdentified);
	const CAudioTrackMediaInfo& track = *file.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(track.getCodecTypeID(), kFLAC);
	// The length comes back from the header that completion wrote back into the output.
	EXPECT_EQ(const_cast<CAudioTrackMediaInfo&>(track).getDuration().getSampleCount(), 12000u);
	EXPECT_EQ(sOggUTF8(file.mFileMediaInfo.getString(sFourCharCode("FLTi"))), "FLAC In Ogg");
	UInt64 lastError = 0;
	std::string decoded = sReadAll(file, 0, lastError);
	EXPECT_EQ(decoded, sFLACDecodedBytes(path));
	// 16-bit stereo is 4 bytes a frame.
	EXPECT_EQ(decoded.size(), 12000u * 4);
	EXPECT_EQ(warnings(), std::vector<std::string>());
}

TEST_F(COggMediaFileTest, AbandonedOutputIsRemoved) {
	std::string path = sFreshTestFolder() + "/abandoned.ogg";
	SOggWriteRequest request;
	CFileMediaInfo destination(nullptr);
	// The tone is written, but completeWriting is never called.
	ASSERT_EQ(sWriteOgg(path, request, destination, false), 0u);
	EXPECT_FALSE(std::filesystem::exists(path));
}

// The write type is named "Ogg" and offers two codecs, Vorbis as default and FLAC. Asking it to
// create a file for any other codec gives no file.
TEST_F(COggMediaFileTest, WriteTypeOffersVorbisFirstAndFLAC) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kOgg);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sOggUTF8(writeInfo->getName()), "Ogg");
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), kVorbis);
	EXPECT_NE(writeInfo->getAudioCodecEncodingSettings(kFLAC), nullptr);
	EXPECT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 2u);
	EXPECT_EQ(sOggUTF8(CMediaFileRegistry::getFileTypeNameForID(kOgg)), "Ogg");

	// A codec the type does not write makes no file.
	CFileMediaInfo destination(nullptr);
	destination.newAudioTrackMediaInfo()->setCodecTypeID(sFourCharCode("NONE"));
	EXPECT_EQ(writeInfo->createWriteMediaFile(sOggFile(sFreshTestFolder() + "/x.ogg"), destination), nullptr);
}

// --- The file settings record.

TEST_F(COggMediaFileTest, SettingsChooseTheExtension) {
	struct SCase {
		const char* mName;
		std::string mData;
		std::vector<std::string> mExtensions;
	};
	// A 514-byte record with a few bytes set. Cut by one byte, it gives the default extension in
	// the Version1Short case.
	std::string version1(514, '\0');
	version1[0] = 1;
	version1[1] = 1;
	version1[2] = 3;
	version1[4] = 'o';
	version1[6] = 'g';
	version1[8] = 'a';
	// The same record with some bytes changed, for the unpaired surrogate case.
	std::string version1Surrogate = version1;
	version1Surrogate[2] = 2;
	version1Surrogate[6] = '\0';
	version1Surrogate[7] = '\xD8';
	const SCase cases[] = {
	    {"Empty", "", {"ogg"}},
	    {"Version2Custom", std::string("\x02\x01\x03\0\0\0oga", 9), {"oga"}},
	    {"Version2Standard", std::string("\x02\x00\x03\0\0\0oga", 9), {"ogg"}},
	    {"Version1Custom", version1, {"oga"}},
	    {"Version1Short", version1.substr(0, 513), {"ogg"}},
	    {"FiveBytes", std::string("\x02\x01\0\0\0", 5), {"ogg"}},
	    // A custom choice without a usable text used to give an empty
	    // extension, which the write type left out.
	    {"CustomChoiceWithoutText", std::string("\x02\x01\0\0\0\0", 6), {"ogg"}},
	    {"UnusableCustomText", std::string("\x02\x01\x03\0\0\0../", 9), {"ogg"}},
	    // Half a surrogate pair used to stay in a version 1 text, which then
	    // stored as an empty text.
	    {"Version1UnpairedSurrogate", version1Surrogate, {"o\xEF\xBF\xBD"}},
	};
	// Each record goes in as file settings and must give exactly the listed extension. The
	// settings UI then stores it again: the first stored byte must be 2, and parsing the stored
	// record must give the same extension choice and custom text as parsing the input.
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		CFileMediaInfo destination(nullptr);
		destination.setFileSettings(CData(testCase.mData.data(), UInt32(testCase.mData.size())));
		TNArray<CString> extensions;
		COggMediaFile::getWriteExtensions(destination, extensions);
		std::vector<std::string> got;
		for (UInt32 index = 0; index < extensions.getCount(); index++)
			got.push_back(sOggUTF8(extensions.getAt(index)));
		EXPECT_EQ(got, testCase.mExtensions);
		// Stored back in version 2.
		runOggMediaFileUI(SMediaFileSettingsUIInfo{&destination}, 0);
		COggMediaFileSettings stored(destination.getFileSettings());
		EXPECT_EQ(destination.getFileSettings().getBytes()[0], 2);
		COggMediaFileSettings read(CData(testCase.mData.data(), UInt32(testCase.mData.size())));
		EXPECT_EQ(stored.mExtensionChoice, read.mExtensionChoice);
		EXPECT_EQ(stored.mCustomExtension, read.mCustomExtension);
	}
}
} // namespace COggMediaFileTests
