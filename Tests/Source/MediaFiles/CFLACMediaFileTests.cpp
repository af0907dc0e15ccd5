// FLAC files through the media file registry: files written by flac (8 to
// 24 bits, with comments, with a length left open) identify with their
// comments and decode to exactly what flac decodes; files written here pass
// flac's test and show their comments to metaflac; the file settings record
// and the damaged files.
#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioData.h"
#include "CFLACAudioCodec.h"
#include "CFLACAudioCodecEncodingSettings.h"
#include "CFLACMediaFile.h"
#include "CFLACMediaFileSettings.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMetadataObject.h"
#include "CURLX.h"
#include "EncoderNameAndVersion.h"
#include "SFLACTestSupport.h"
#include "SMediaFileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFLACMediaFileTests {

namespace {

constexpr OSType kFLAC = sFourCharCode("FLAC");
constexpr UInt64 kEnd = CAudioCodec::kEndOfDataError;

// Wraps a POSIX-style path string in the CFileX that the registry calls, identify and the write
// types all take.
CFileX sFile(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// Passes the string's size explicitly, so NUL bytes inside a settings record stay part of the
// data; the size is narrowed to UInt32, which the short records here fit easily.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// A file identified through the registry, and what its reading media file
// decodes.
struct SReadFile {
	// Stays false until canIDFile accepts the file; while it is false, every other field keeps its
	// default and must not be used.
	bool mIdentified = false;
	// Filled by canIDFile and then handed to createReadMediaFile, which needs the information
	// identification found.
	CFileMediaInfo mFileMediaInfo{nullptr};
	CMediaFileMetadata mMetadata;
	// The single decoding format the reading media file offers; its bit depth also tells
	// sFLACUnpack how wide each sample in the buffer is.
	CAudioTrackMediaInfo mDecodedFormat{nullptr};
	// Every decoded sample with channels interleaved, so its size is frames times channels, for
	// example 13230 × 2 = 26460 for the stereo tool files.
	std::vector<SInt32> mSamples;
	// The first nonzero result of readAudioData; it stays 0 only if the read loop hit its cap
	// without any error.
	UInt64 mReadError = 0;

	// Dereferences track 0 with no check, so call it only after mIdentified is true.
	CAudioTrackMediaInfo& track() { return *mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0); }
	// The array reference lets only four-letter literals through (four characters plus the
	// terminator), so a mistyped item ID fails to compile rather than looking up the wrong code.
	std::string comment(const char (&itemID)[5]) {
		return sMediaFileUTF8(mFileMediaInfo.getString(sFourCharCode(itemID)));
	}
};

// The ASSERT macros return from this void function on failure, leaving the file partly filled;
// callers check mIdentified themselves because a refused file is not an assertion failure here.
void sRead(const std::string& path, SReadFile& file) {
	CFileX fixture = sFile(path);
	file.mIdentified = CMediaFileRegistry::canIDFile(fixture, file.mFileMediaInfo, file.mMetadata);
	if (!file.mIdentified)
		return;
	// createReadMediaFile takes the info that canIDFile just filled, so identification must come
	// first.
	std::unique_ptr<CMediaFile> mediaFile(CMediaFileRegistry::createReadMediaFile(fixture, file.mFileMediaInfo));
	ASSERT_NE(mediaFile, nullptr);
	ASSERT_EQ(mediaFile->prepareForRead(), 0u);
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getDecodingAudioTrackMediaInfos(0);
	ASSERT_EQ(formats.getCount(), 1u);
	file.mDecodedFormat = *formats.getAt(0);
	// The decoding format is chosen before the first readAudioData; it is the only one offered, so
	// the decoded format is exactly what sFLACUnpack is told.
	mediaFile->setDecodingAudioTrackMediaInfo(0, *formats.getAt(0));
	// One buffer serves every read: each read's contents are unpacked and appended before the next
	// read overwrites them.
	CAudioData buffer(1000);
	// The cap keeps a reader that never reports an end from hanging the test; such a reader leaves
	// mReadError at 0 and fails the callers' kEnd checks.
	for (UInt32 reads = 0; reads < 100000; reads++) {
		UInt64 error = mediaFile->readAudioData(0, buffer, kMediaReadRequestNext);
		if (error != 0) {
			file.mReadError = error;
			break;
		}
		std::vector<SInt32> more = sFLACUnpack(buffer, file.mDecodedFormat.getBitDepth());
		file.mSamples.insert(file.mSamples.end(), more.begin(), more.end());
	}
}

class CFLACMediaFileTest : public SMediaFileTest {
public:
	// Runs once, before any test of the suite, so the registry knows the FLAC file type before
	// identification or writing is tried.
	static void SetUpTestSuite() { sStartFLACMediaFiles(); }

	// Searches messages, warnings and errors alike for a substring and stops at the first line
	// holding it.
	bool logHas(const std::string& text) const {
		for (const std::vector<std::string>* lines : {&messages(), &warnings(), &errors()})
			for (const std::string& line : *lines)
				if (line.find(text) != std::string::npos)
					return true;
		return false;
	}
};

// Expected stream properties of a fixture written by the flac tool; mFrames counts frames per
// channel, not samples.
struct SToolFileCase {
	const char* mName;
	const char* mFile;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	UInt64 mFrames;
};

// The unknown-length fixtures expect the same duration as their known-length counterparts, and the
// ID3 case expects the stream after the tag to read like any other.
const SToolFileCase kToolFileCases[] = {
    {"EightBitMono", "flac-8-mono.flac", 8, 8000.0f, 1, 1600},
    {"TwelveBitMono", "flac-12-mono.flac", 12, 8000.0f, 1, 2400},
    {"SixteenBitStereo", "flac-16-stereo.flac", 16, 44100.0f, 2, 13230},
    {"TwentyBitStereo", "flac-20-stereo.flac", 20, 48000.0f, 2, 9000},
    {"TwentyFourBitMono", "flac-24-mono.flac", 24, 48000.0f, 1, 9600},
    {"TwentyFourBitStereo96kLevel8", "flac-24-stereo-96k-level8.flac", 24, 96000.0f, 2, 9600},
    {"Tags", "flac-tags.flac", 16, 44100.0f, 2, 13230},
    {"SixteenBitUnknownLength", "flac-16-unknown-length.flac", 16, 44100.0f, 2, 13230},
    {"TwentyFourBitUnknownLength", "flac-24-unknown-length.flac", 24, 48000.0f, 1, 9600},
    {"ID3TagInFront", "id3-prefixed.flac", 16, 44100.0f, 2, 13230},
};

class CFLACMediaFileToolFiles : public CFLACMediaFileTest, public testing::WithParamInterface<SToolFileCase> {};

TEST_P(CFLACMediaFileToolFiles, IdentifyAndDecodeExactlyAsFlacDoes) {
	const SToolFileCase& testCase = GetParam();
	std::string path = sFLACFixturePath(testCase.mFile);
	SReadFile file;
	sRead(path, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.mFileMediaInfo.getFileTypeID(), kFLAC);
	CAudioTrackMediaInfo& track = file.track();
	EXPECT_EQ(track.getCodecTypeID(), kFLAC);
	EXPECT_EQ(track.getBitDepth(), testCase.mBitDepth);
	EXPECT_EQ(track.getSampleRate(false), testCase.mSampleRate);
	EXPECT_EQ(track.getChannels(), testCase.mChannels);
	EXPECT_EQ(track.getDuration().getSampleCount(), testCase.mFrames);
	// Expected rate is the whole file's bits over its duration: for example, a 30000-byte file of
	// 13230 frames at 44100 Hz gives 30000 × 8 × 44100 / 13230 = 800000; the 1.0 tolerance absorbs
	// the truncation to UInt64.
	UInt64 expectedBitRate = UInt64(Float64(sReadFile(path).size()) * 8.0 * testCase.mSampleRate / testCase.mFrames);
	EXPECT_NEAR(Float64(track.getBitRate()), Float64(expectedBitRate), 1.0);

	EXPECT_EQ(file.mDecodedFormat.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
	EXPECT_EQ(file.mDecodedFormat.getBitDepth(), testCase.mBitDepth);
	// Decoded samples are little-endian and signed, which is the layout sFLACUnpack reads.
	EXPECT_FALSE(file.mDecodedFormat.getDataIsBigEndian());
	EXPECT_FALSE(file.mDecodedFormat.getDataIsOffsetBinary());
	EXPECT_EQ(file.mReadError, kEnd);
	// flac's own decode of the same file is the reference, so any sample that differs shows a
	// decoding fault here.
	std::vector<SInt32> reference = sFLACToolDecodedSamples(path, testCase.mBitDepth);
	// The count is checked apart from the full comparison so a length mismatch is reported
	// plainly.
	EXPECT_EQ(file.mSamples.size(), testCase.mFrames * testCase.mChannels);
	EXPECT_EQ(file.mSamples, reference);
	// The streamed front() is evaluated only when the expectation fails, that is, when the vector
	// is not empty, so it never touches an empty vector.
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
}

// The name generator uses mName, so each case appears under its own test name.
INSTANTIATE_TEST_SUITE_P(Fixtures, CFLACMediaFileToolFiles, testing::ValuesIn(kToolFileCases),
                         [](const testing::TestParamInfo<SToolFileCase>& info) { return info.param.mName; });

TEST_F(CFLACMediaFileTest, CommentsBecomeValuesOfTheFileInformation) {
	SReadFile file;
	sRead(sFLACFixturePath("flac-tags.flac"), file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.comment("FLTi"), "Tone Title");
	// Field names in any letter case.
	EXPECT_EQ(file.comment("FLAr"), "Fixture Artist");
	EXPECT_EQ(file.comment("FLAl"), "Caf\xC3\xA9 Album");
	EXPECT_EQ(file.comment("FLCO"), "Somebody");
	// "COMMENT=level=high" used to be dropped for holding a second "=".
	EXPECT_EQ(file.comment("FLCo"), "level=high");
	EXPECT_EQ(file.comment("FLDa"), "2024-05-06");
	EXPECT_EQ(file.comment("FLTr"), "7");
	EXPECT_FALSE(file.mFileMediaInfo.hasValue(sFourCharCode("FLGe")));
	// Fields with no item of their own are logged as unknown metadata with name and value instead
	// of being stored.
	EXPECT_TRUE(logHas("FLAC Audio Codec - Unknown metadata: \"REPLAYGAIN_TRACK_GAIN\": \"-3.00 dB\""));
	EXPECT_TRUE(logHas("FLAC Audio Codec - Unknown metadata: \"ALBUMARTIST\": \"Various\""));

	SReadFile open;
	// Comments must also come through on a file whose stream length was left open.
	sRead(sFLACFixturePath("flac-16-unknown-length.flac"), open);
	ASSERT_TRUE(open.mIdentified);
	EXPECT_EQ(open.comment("FLTi"), "Open Length");
}

TEST_F(CFLACMediaFileTest, OtherFilesAreNotFLAC) {
	// Three damaged fixtures and an Ogg-wrapped FLAC file must all be refused by identify.
	const char* const kCases[] = {"damaged-streaminfo-cut.flac", "damaged-marker-only.flac", "damaged-zero-rate.flac",
	                              "flac-16-stereo.oga"};
	for (const char* name : kCases) {
		SCOPED_TRACE(name);
		CFileX file = sFile(sFLACFixturePath(name));
		CFileMediaInfo info(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_FALSE(CFLACMediaFile::identify(file, info, metadata));
		// When identify refuses a file it leaves that file closed.
		EXPECT_FALSE(file.isOpen());
	}
	// Files of other formats are turned down before any decoder is made.
	std::string folder = sFreshTestFolder();
	// Each byte string in turn overwrites the same path: an empty file, a marker cut short, a
	// RIFF/WAVE header, and an ID3 header.
	for (const std::string& bytes : {std::string(), std::string("fLa"), std::string("RIFF\0\0\0\0WAVE", 12),
	                                 std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10)}) {
		sWriteFile(folder + "/other.flac", bytes);
		CFileX file = sFile(folder + "/other.flac");
		CFileMediaInfo info(nullptr);
		CMediaFileMetadata metadata;
		// The log is cleared for each case so messages().empty() judges only this identify call.
		clearLog();
		EXPECT_FALSE(CFLACMediaFile::identify(file, info, metadata));
		EXPECT_TRUE(messages().empty());
	}
}

TEST_F(CFLACMediaFileTest, DamagedFilesReadWhatTheyHold) {
	SReadFile truncated;
	sRead(sFLACFixturePath("damaged-truncated.flac"), truncated);
	ASSERT_TRUE(truncated.mIdentified);
	EXPECT_EQ(truncated.mReadError, kEnd);
	// The truncated file must still yield at least 4096 stereo frames, that is 4096 × 2 = 8192
	// samples, before reading ends with kEnd.
	EXPECT_GE(truncated.mSamples.size(), 4096u * 2);

	SReadFile crc;
	sRead(sFLACFixturePath("damaged-frame-crc.flac"), crc);
	ASSERT_TRUE(crc.mIdentified);
	EXPECT_EQ(crc.mReadError, kEnd);
	// Only the prefix of the decoder's error status is matched, so any status the damage causes
	// will do.
	EXPECT_TRUE(logHas("FLAC Audio Codec - Decoder encountered error FLAC__STREAM_DECODER_ERROR_STATUS_"));
}

// mRecord is the raw settings record; mChoice and mCustomExtension are what CFLACMediaFileSettings
// should read from it, and mWriteExtension is the single extension getWriteExtensions should
// offer.
struct SSettingsCase {
	const char* mName;
	std::string mRecord;
	UInt8 mChoice;
	const char* mCustomExtension;
	const char* mWriteExtension;
};

// Strings are built with explicit lengths so their NUL bytes stay in the record; the cases span an
// empty record, versions 1 to 3, short records, lengths past the end and unusable texts.
const SSettingsCase kSettingsCases[] = {
    {"Empty", "", 0, "", "flac"},
    {"Version2Custom",
     std::string("\x02\x01\x03\x00\x00\x00"
                 "fla",
                 9),
     1, "fla", "fla"},
    {"Version2Standard",
     std::string("\x02\x00\x03\x00\x00\x00"
                 "fla",
                 9),
     0, "fla", "flac"},
    {"Version2LengthPastTheRecord",
     std::string("\x02\x01\x40\x00\x00\x00"
                 "ab",
                 8),
     1, "ab", "ab"},
    {"FiveBytes", std::string("\x02\x01\x00\x00\x00", 5), 0, "", "flac"},
    {"Version1Custom",
     std::string("\x01\x01\x04\x00"
                 "f\0l\0a\0c\0",
                 12) +
         std::string(502, '\0'),
     1, "flac", "flac"},
    {"Version1Short",
     std::string("\x01\x01\x04\x00"
                 "f\0l\0a\0c\0",
                 12),
     0, "", "flac"},
    {"Version3",
     std::string("\x03\x01\x03\x00\x00\x00"
                 "fla",
                 9),
     0, "", "flac"},
    // Choice 1 with no text, or with a text that would reach outside the
    // output folder (dropped), takes "flac": it used to give an empty
    // extension, which the write type left out, so the output had none.
    {"CustomChoiceWithoutText", std::string("\x02\x01\x00\x00\x00\x00", 6), 1, "", "flac"},
    {"UnusableCustomText",
     std::string("\x02\x01\x04\x00\x00\x00"
                 "../x",
                 10),
     1, "", "flac"},
    // Version 1 text ends at a NUL, and half a surrogate pair reads as
    // U+FFFD (it used to stay, and then stored as an empty text).
    {"Version1CutAtNUL",
     std::string("\x01\x01\x04\x00"
                 "f\0l\0\0\0c\0",
                 12) +
         std::string(502, '\0'),
     1, "fl", "fl"},
    {"Version1UnpairedSurrogate",
     std::string("\x01\x01\x02\x00"
                 "\0\xDC"
                 "f\0",
                 8) +
         std::string(506, '\0'),
     1,
     "\xEF\xBF\xBD"
     "f",
     "\xEF\xBF\xBD"
     "f"},
};

class CFLACMediaFileSettingsRecords : public CFLACMediaFileTest, public testing::WithParamInterface<SSettingsCase> {};

TEST_P(CFLACMediaFileSettingsRecords, ChooseTheExtension) {
	const SSettingsCase& testCase = GetParam();
	CFLACMediaFileSettings settings(sData(testCase.mRecord));
	EXPECT_EQ(settings.mExtensionChoice, testCase.mChoice);
	EXPECT_EQ(sMediaFileUTF8(settings.mCustomExtension), testCase.mCustomExtension);

	CFileMediaInfo info(nullptr);
	// The same record goes in through the file information, so getWriteExtensions must reach the
	// same choice from what it finds there.
	info.setFileSettings(sData(testCase.mRecord));
	TNArray<CString> extensions;
	CFLACMediaFile::getWriteExtensions(info, extensions);
	ASSERT_EQ(extensions.getCount(), 1u);
	EXPECT_EQ(sMediaFileUTF8(extensions.getAt(0)), testCase.mWriteExtension);

	// The record is stored back in its newest form, read back alike.
	SMediaFileSettingsUIInfo uiInfo{&info};
	// Store mode writes the settings back into info; the record is then read a second time to
	// prove that converting it keeps the choice and the text.
	runFLACMediaFileUI(uiInfo, CAudioCodecEncodingSettings::kSettingsUIModeStore);
	CData stored = info.getFileSettings();
	ASSERT_GE(stored.getLength(), 6u);
	// Whatever version came in, the stored record starts with version byte 2.
	EXPECT_EQ(stored.getBytes()[0], 2u);
	CFLACMediaFileSettings reread(stored);
	EXPECT_EQ(reread.mExtensionChoice, settings.mExtensionChoice);
	EXPECT_EQ(reread.mCustomExtension, settings.mCustomExtension);
}

INSTANTIATE_TEST_SUITE_P(Records, CFLACMediaFileSettingsRecords, testing::ValuesIn(kSettingsCases),
                         [](const testing::TestParamInfo<SSettingsCase>& info) { return info.param.mName; });

TEST_F(CFLACMediaFileTest, WriteTypeOffersTheFLACCodec) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kFLAC);
	ASSERT_NE(writeInfo, nullptr);
	EXPECT_EQ(sMediaFileUTF8(writeInfo->getName()), "FLAC");
	EXPECT_EQ(writeInfo->getSettingsUIProc(), runFLACMediaFileUI);
	// The FLAC write type turns down a forced sample rate.
	EXPECT_FALSE(writeInfo->getAcceptsForcedSampleRate());
	ASSERT_EQ(writeInfo->getAudioCodecEncodingSettingsCount(), 1u);
	ASSERT_NE(writeInfo->getDefaultAudioCodecEncodingSettings(), nullptr);
	EXPECT_EQ(writeInfo->getDefaultAudioCodecEncodingSettings()->getCodecID(), kFLAC);
	EXPECT_EQ(sMediaFileUTF8(CMediaFileRegistry::getFileTypeNameForID(kFLAC)), "FLAC");

	// Only FLAC tracks are written.
	CFileMediaInfo destination(nullptr);
	// A PCM track makes createWriteMediaFile return null, so no output is started.
	destination.newAudioTrackMediaInfo()->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	CFileX file = sFile(sFreshTestFolder() + "/out.flac");
	EXPECT_EQ(writeInfo->createWriteMediaFile(file, destination), nullptr);
}

struct SWriteCase {
	const char* mName;
	UInt8 mBitDepth;
	Float32 mSampleRate;
	UInt16 mChannels;
	// Frames per channel; the 0-frame case checks that an empty stream is still written and passes
	// flac's test.
	UInt32 mFrames;
	// Only kWriteOptionTags decides whether the metadata items below become comments; without it
	// the listing holds just the lines this test adds itself.
	UInt32 mWriteOptions;
	// The exact log line prepareForWrite must emit, spacing included.
	const char* mCreatingLine;
	// The places the track states beyond its channel word's (FLAC's own
	// 7.1 is no named layout).
	SChannelRoles mRoles = {};
	// Channels whose places are not stated carry a channel mask comment of
	// 0, which keeps them unstated when the file is read again.
	bool mStatesNoPlaces = false;
};

// Each case's mChannels is the word given to setChannels; getChannelCount derives the count from
// it, and the FiveOne word gives the 6 channels its creating line shows.
const SWriteCase kWriteCases[] = {
    {"SixteenBitStereoWithTags", 16, 44100.0f, 2, 30000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      44100 Hz, 2 channels)"},
    {"TwentyFourBitMonoWithoutTags", 24, 96000.0f, 1, 12000, 0,
     "FLAC Media File - Creating (FLAC, 24 bits,      96000 Hz, 1 channels)"},
    {"EightBitMonoWithTags", 8, 8000.0f, 1, 5000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 8 bits,       8000 Hz, 1 channels)"},
    {"TwelveBitStereoWithTags", 12, 22050.0f, 2, 7000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 12 bits,      22050 Hz, 2 channels)"},
    {"EmptyWithTags", 16, 44100.0f, 2, 0, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      44100 Hz, 2 channels)"},
    {"SixChannelsOfNoPlace", 16, 48000.0f, 6, 3000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      48000 Hz, 6 channels)", {}, true},
    {"EightChannelsOfNoPlaceWithoutTags", 24, 48000.0f, 8, 3000, 0,
     "FLAC Media File - Creating (FLAC, 24 bits,      48000 Hz, 8 channels)", {}, true},
    {"ThreeChannelsOfNoPlace", 16, 44100.0f, 3, 3000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      44100 Hz, 3 channels)", {}, true},
    {"FiveOne", 16, 48000.0f, 0x0106, 3000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      48000 Hz, 6 channels)"},
    {"FLACsSevenOne", 16, 48000.0f, 8, 3000, CMediaFile::kWriteOptionTags,
     "FLAC Media File - Creating (FLAC, 16 bits,      48000 Hz, 8 channels)",
     sGetChannelRolesForOrder(EChannelOrder::kFLAC, 8)},
};

class CFLACMediaFileWriting : public CFLACMediaFileTest, public testing::WithParamInterface<SWriteCase> {};

TEST_P(CFLACMediaFileWriting, FilesPassFlacsTestAndShowTheirComments) {
	const SWriteCase& testCase = GetParam();
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kFLAC);
	ASSERT_NE(writeInfo, nullptr);
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(kFLAC);
	CAudioTrackMediaInfo& destinationTrack = *destination.newAudioTrackMediaInfo();
	destinationTrack.setCodecTypeID(kFLAC);
	destinationTrack.setBitDepth(testCase.mBitDepth);
	destinationTrack.setSampleRate(testCase.mSampleRate);
	destinationTrack.setChannels(testCase.mChannels);
	destinationTrack.setChannelRoles(testCase.mRoles);
	// The channel word is not always a plain count, so the count used for packing and checking is
	// derived from it here.
	UInt16 channelCount = CAudioTrackMediaInfo::getChannelCount(testCase.mChannels);
	CFLACAudioCodecEncodingSettings codecSettings;
	// Level 8 is set through the codec settings data; the stream info check later still expects a
	// maximum block size of 4608.
	codecSettings.setCompressionLevel(8);
	destinationTrack.setCodecSettings(codecSettings.getData());

	// FLEn and TIT2 are set only to be left out: the listing expects ENCODER from
	// getEncoderNameAndVersion and no field for TIT2.
	CMetadataObject metadata;
	metadata.setString(sFourCharCode("FLTi"), CString("Written Title"));
	metadata.setString(sFourCharCode("FLAr"), CString("Caf\xC3\xA9 Artist"));
	metadata.setString(sFourCharCode("FLTr"), CString("3/12"));
	metadata.setString(sFourCharCode("FLEn"), CString("Not This Encoder"));
	metadata.setString(sFourCharCode("TIT2"), CString("Not a FLAC item"));

	std::string path = sFreshTestFolder() + "/written.flac";
	CFileX output = sFile(path);
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(output, destination));
	ASSERT_NE(mediaFile, nullptr);
	// Options and metadata are given before prepareForWrite, which logs the creating line checked
	// next.
	mediaFile->setMetadataSource(nullptr, &metadata, testCase.mWriteOptions);
	ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
	EXPECT_TRUE(logHas(testCase.mCreatingLine)) << testCase.mCreatingLine;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	ASSERT_EQ(formats.getCount(), 1u);
	// The encoder takes PCM, and the one format offered is the one that gets used.
	EXPECT_EQ(formats.getAt(0)->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
	mediaFile->setEncodingAudioTrackMediaInfo(0, *formats.getAt(0));

	std::vector<SInt32> samples = sFLACTestSamples(testCase.mBitDepth, channelCount, testCase.mFrames);
	std::vector<UInt8> bytes = sFLACPack(samples, testCase.mBitDepth);
	// Bytes per frame is bytes per sample times channels; the chunking below steps through the
	// packed bytes in whole frames.
	UInt32 frameBytes = CAudioData::getBytesPerSample(testCase.mBitDepth) * channelCount;
	// 1999 does not divide the frame counts evenly (30000 = 15 × 1999 + 15), so the writes come in
	// odd sizes and the last one is short.
	const UInt32 kBufferFrames = 1999;
	for (size_t offset = 0; offset < bytes.size(); offset += size_t(kBufferFrames) * frameBytes) {
		UInt32 count = UInt32(std::min<size_t>(size_t(kBufferFrames) * frameBytes, bytes.size() - offset));
		// Each buffer covers one chunk of the packed bytes, holding count / frameBytes frames.
		CAudioData buffer(bytes.data() + offset, count, count, count / frameBytes, count / frameBytes);
		ASSERT_EQ(mediaFile->writeAudioData(0, buffer), 0u);
	}
	UInt32 outValue = 0;
	// Once completeWriting succeeds, the file information holds the final duration and bit rate.
	ASSERT_EQ(mediaFile->completeWriting(&outValue), 0u);
	CAudioTrackMediaInfo& writtenTrack = *mediaFile->getFileMediaInfo().getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(writtenTrack.getDuration().getSampleCount(), testCase.mFrames);
	if (testCase.mFrames > 0) {
		// Whole-file bits divided by frames, truncated to an integer, and then scaled by the
		// sample rate; unlike the read test, an exact match is required.
		UInt64 bitsPerSample = UInt64(sReadFile(path).size()) * 8 / testCase.mFrames;
		EXPECT_EQ(writtenTrack.getBitRate(), UInt32(testCase.mSampleRate * Float32(bitsPerSample)));
	}
	// The media file is destroyed here so it is gone before the log is checked and before flac and
	// metaflac open the path.
	mediaFile.reset();
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();

	// flac and metaflac judge the file.
	ASSERT_TRUE(sHasTool("metaflac")) << "metaflac is needed to list the written comments";
	// flac tests the file silently, and only exit status 0 passes.
	EXPECT_EQ(sRunTool({"flac", "-t", "-s", path}, ""), 0);
	std::string fullListing;
	ASSERT_EQ(sRunTool({"metaflac", "--list", path}, "", &fullListing), 0);
	// The comment lines of the listing ("    comment[0]: TITLE=..."), one
	// comment a line.
	std::string listing;
	// For each "comment[" the text after "]: " up to the newline is kept, and the search resumes
	// at that newline, so only comment values reach the listing.
	for (size_t at = fullListing.find("comment["); at != std::string::npos; at = fullListing.find("comment[", at)) {
		size_t start = fullListing.find("]: ", at) + 3;
		size_t end = fullListing.find('\n', start);
		listing += fullListing.substr(start, end - start) + "\n";
		at = end;
	}
	// A Vorbis comment block is expected even without tags, since ENCODER is written in every
	// case.
	EXPECT_NE(fullListing.find("type: 4 (VORBIS_COMMENT)"), std::string::npos);
	std::string encoder = "ENCODER=" + sMediaFileUTF8(getEncoderNameAndVersion()) + "\n";
	// The channel mask comment comes before ENCODER in the listing.
	if (testCase.mStatesNoPlaces)
		encoder = "WAVEFORMATEXTENSIBLE_CHANNEL_MASK=0x0\n" + encoder;
	// The track 3/12 as FLAC's tools write and read it: number and total
	// each in a field of its own.
	if ((testCase.mWriteOptions & CMediaFile::kWriteOptionTags) != 0)
		EXPECT_EQ(listing,
		          "ARTIST=Caf\xC3\xA9 Artist\nTITLE=Written Title\nTRACKNUMBER=3\nTRACKTOTAL=12\n" + encoder);
	else
		EXPECT_EQ(listing, encoder);
	std::string streamInfo;
	ASSERT_EQ(sRunTool({"metaflac", "--show-total-samples", "--show-bps", "--show-sample-rate", "--show-channels",
	                    "--show-max-blocksize", path},
	                   "", &streamInfo),
	          0);
	// metaflac prints one value a line in the order asked, so the expected text follows the order
	// of the flags.
	EXPECT_EQ(streamInfo, std::to_string(testCase.mFrames) + "\n" + std::to_string(testCase.mBitDepth) + "\n" +
	                          std::to_string(UInt32(testCase.mSampleRate)) + "\n" + std::to_string(channelCount) +
	                          "\n4608\n");

	// What we wrote reads back here with no warning, samples and comments.
	clearLog();
	SReadFile file;
	sRead(path, file);
	ASSERT_TRUE(file.mIdentified);
	EXPECT_EQ(file.track().getDuration().getSampleCount(), testCase.mFrames);
	EXPECT_EQ(file.track().getChannelCount(), channelCount);
	// Channel places come back known unless the case wrote them as unstated.
	EXPECT_EQ(file.track().getChannelRoles().isKnown(), !testCase.mStatesNoPlaces);
	EXPECT_EQ(file.mSamples, samples);
	EXPECT_EQ(file.mReadError, kEnd);
	if ((testCase.mWriteOptions & CMediaFile::kWriteOptionTags) != 0) {
		EXPECT_EQ(file.comment("FLTi"), "Written Title");
		EXPECT_EQ(file.comment("FLTr"), "3/12");
	} else {
		EXPECT_FALSE(file.mFileMediaInfo.hasValue(sFourCharCode("FLTi")));
	}
	EXPECT_TRUE(warnings().empty()) << warnings().front();
	EXPECT_TRUE(errors().empty()) << errors().front();
	// flac's decode is compared only when there are frames to decode.
	if (testCase.mFrames > 0) {
		EXPECT_EQ(sFLACToolDecodedSamples(path, testCase.mBitDepth), samples);
	}
}

INSTANTIATE_TEST_SUITE_P(Formats, CFLACMediaFileWriting, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<SWriteCase>& info) { return info.param.mName; });

// A media file destroyed without completeWriting must remove the output it had started writing.
TEST_F(CFLACMediaFileTest, AbandonedOutputIsRemoved) {
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(kFLAC);
	CFileMediaInfo destination(nullptr);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(kFLAC);
	track.setBitDepth(16);
	track.setSampleRate(44100.0f);
	track.setChannels(2);
	std::string path = sFreshTestFolder() + "/abandoned.flac";
	CFileX file = sFile(path);
	{
		std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(file, destination));
		ASSERT_NE(mediaFile, nullptr);
		ASSERT_EQ(mediaFile->prepareForWrite(), 0u);
		mediaFile->setEncodingAudioTrackMediaInfo(0, *mediaFile->getEncodingAudioTrackMediaInfos(0).getAt(0));
		std::vector<UInt8> bytes = sFLACPack(sFLACTestSamples(16, 2, 10000), 16);
		CAudioData buffer(bytes.data(), UInt32(bytes.size()), UInt32(bytes.size()), 10000, 10000);
		ASSERT_EQ(mediaFile->writeAudioData(0, buffer), 0u);
		// The output exists while writing is under way, so its absence afterwards comes from the
		// media file being destroyed.
		EXPECT_TRUE(file.exists());
	}
	EXPECT_FALSE(file.exists());
}

} // namespace
} // namespace CFLACMediaFileTests
