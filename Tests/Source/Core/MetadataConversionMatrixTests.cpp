// Tags across formats: sources tagged by the tools that write each format
// (Tests/Fixtures/Metadata, remade by its make-fixtures.sh) are converted by
// the batch processor, with the option that copies the source's metadata,
// into every destination format; ffprobe reads the outputs' tags back. A
// field the source carries reaches every destination that has a field for it.
#include "CAIFFMediaFile.h"
#include "CAudioTrackMediaInfo.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFLACAudioCodec.h"
#include "CFLACMediaFile.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileMetadata.h"
#include "COggMediaFile.h"
#include "CPreferences.h"
#include "CVorbisAudioCodec.h"
#include "CWAVEMediaFile.h"
#include "EncoderNameAndVersion.h"
#include "MainLoop.h"
#include "SMediaInfoMetadataTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MetadataConversionMatrixTests {

namespace {

// The fields every tagged source carries, by the key ffprobe shows them
// under.
const std::map<std::string, std::string> kTagFields = {
    {"title", "Tïtle One"},   {"artist", "The Artist"}, {"album", "The Album"}, {"genre", "Ambient"},
    {"comment", "A comment"}, {"track", "3"},           {"date", "2011"},
};

// The broadcast-wave source: its description is the file's comment, its
// origination date the date.
const std::map<std::string, std::string> kBroadcastWaveFields = {
    {"comment", "A broadcast description"},
    {"date", "2011-05-03"},
};

struct SSource {
	const char* mFile;
	const std::map<std::string, std::string>* mFields;
};

const SSource kSources[] = {
    {"info.wav", &kTagFields},           {"id3.aiff", &kTagFields},     {"tags-flac.flac", &kTagFields},
    {"tags-mp3.mp3", &kTagFields},       {"tags-ogg.ogg", &kTagFields}, {"tags-m4a.m4a", &kTagFields},
    {"bext.wav", &kBroadcastWaveFields},
};

struct SDestination {
	const char* mName;
	OSType mFileType;
	OSType mCodecID;
	UInt32 mBitDepth;
	// The extension our writer gives the outputs.
	const char* mExtension;
	// The dates of ID3 tags are years: only the year of a date arrives.
	bool mYearOnly;
	// The key ffprobe shows the encoder tag under; null when the format's
	// encoder field is not ours alone (a broadcast-wave originator).
	const char* mEncoderKey;
};

const SDestination kDestinations[] = {
    // A WAVE file's INFO list names the software only when its source did.
    {"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, "wav", false, nullptr},
    {"Broadcast WAVE", CWAVEMediaFile::kFileTypeBroadcastWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, "wav", false,
     nullptr},
    {"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, 16, "aif", true, "encoded_by"},
    {"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, 16, "flac", false, "encoder"},
    {"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, 16, "mp3", true, "encoded_by"},
    {"MPEG-4", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, 16, "m4a", false, "encoder"},
    {"Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, 16, "ogg", false, "encoder"},
};

// Every format and stream tag ffprobe reports for the file, by lower-case
// key (Ogg files carry theirs on the stream).
std::map<std::string, std::string> sProbeTags(const std::string& path) {
	std::string output;
	EXPECT_TRUE(sHasTool("ffprobe")) << "ffprobe is needed to judge the outputs";
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of",
	                    "default=noprint_wrappers=1", path},
	                   "", &output),
	          0)
	    << "ffprobe could not read " << path;
	std::map<std::string, std::string> tags;
	std::size_t start = 0;
	while (start < output.size()) {
		std::size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(start, end - start);
		start = end + 1;
		std::size_t equals = line.find('=');
		if ((line.rfind("TAG:", 0) != 0) || (equals == std::string::npos))
			continue;
		std::string key = line.substr(4, equals - 4);
		for (char& c : key)
			c = char(std::tolower(UInt8(c)));
		tags[key] = line.substr(equals + 1);
	}
	return tags;
}

// The tag's value, empty when the file has none.
std::string sTag(const std::map<std::string, std::string>& tags, const std::string& key) {
	auto found = tags.find(key);
	return (found == tags.end()) ? std::string() : found->second;
}

std::string sLastBytes(const std::string& path, std::size_t count) {
	std::ifstream stream(path, std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
	return (bytes.size() < count) ? std::string() : bytes.substr(bytes.size() - count);
}

class SRunRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		OSType kind = OSType(event->getID() & 0xFFFFFFFF);
		if (kind == CMediaAssetProcessor::kItemDoneEventKind)
			mDoneCount++;
		else if (kind == CMediaAssetProcessor::kFinishedEventKind)
			mFinished = true;
		return 0;
	}

	UInt32 mDoneCount = 0;
	bool mFinished = false;
};

class MetadataConversionMatrix : public SMediaInfoMetadataTest {
public:
	void SetUp() override {
		SMediaInfoMetadataTest::SetUp();
		ASSERT_TRUE(sHasTool("ffprobe")) << "ffprobe is needed to judge the outputs";
		mkdir((mFolder + "/src").c_str(), 0755);
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(folder("src"));
	}
	void TearDown() override { (void)CPreferences::remove(CMediaAssetProcessor::kSilentPref); }

	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString((mFolder + "/" + name).c_str()), true, CURLX::kPathStylePOSIX));
	}

	// The fixture, copied into the library's folder, as an asset identified
	// as the importer identifies files.
	void addSource(const std::string& name) {
		std::filesystem::copy_file(sTestFixturePath("Metadata", name), mFolder + "/src/" + name);
		auto* asset = new CMediaAsset(mLibrary.get());
		CFileX file(CURLX(CString((mFolder + "/src/" + name).c_str()), false, CURLX::kPathStylePOSIX));
		auto* info = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(file, *info, metadata)) << name;
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		asset->updateAvailability();
		mAssets.add(asset);
	}

	// Converts every asset into the destination's folder, silently, with the
	// metadata options given.
	void convert(const SDestination& destination, const std::string& outputFolder, UInt32 metadataOptions) {
		mkdir((mFolder + "/" + outputFolder).c_str(), 0755);
		CMediaAssetProcessSettings settings;
		settings.mFileMediaInfo.removeAllTrackMediaInfos();
		settings.mFileMediaInfo.setFileTypeID(destination.mFileType);
		CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(destination.mCodecID);
		track->setBitDepth(destination.mBitDepth);
		track->setSampleRate(0.0f);
		track->setChannels(0);
		track->setDataIsInterleaved(true);
		settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = folder(outputFolder);
		settings.mOpenWithEnabled = false;
		settings.mOpenWithApp = nullptr;
		settings.mMetadataOptions = metadataOptions;

		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
		SRunRecorder recorder;
		SMediaAssetProcessorUIInfo uiInfo;
		CMediaAssetProcessor processor;
		processor.setup(uiInfo, &recorder, &settings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
		ASSERT_EQ(processor.start(), 0u);
		Platform::MainLoop::runUntil([&recorder] { return recorder.mFinished; }, 60.0);
		ASSERT_TRUE(recorder.mFinished) << "the run did not end";
		EXPECT_EQ(recorder.mDoneCount, mAssets.getCount());
	}

	std::string output(const std::string& outputFolder, const std::string& source,
	                   const SDestination& destination) const {
		std::string stem = source.substr(0, source.rfind('.'));
		return mFolder + "/" + outputFolder + "/" + stem + "." + destination.mExtension;
	}

	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	CMediaAssetArray mAssets;
};

TEST_F(MetadataConversionMatrix, EveryFieldOfTheSourceReachesEveryDestinationFormat) {
	for (const SSource& source : kSources)
		addSource(source.mFile);
	const std::string encoder = sUTF8(getEncoderNameAndVersion());

	for (const SDestination& destination : kDestinations) {
		SCOPED_TRACE(destination.mName);
		std::string outputFolder =
		    std::string("out-") + destination.mExtension + "-" + std::to_string(&destination - kDestinations);
		convert(destination, outputFolder, CMediaAssetProcessSettings::kMetadataOptionsProduce);
		for (const SSource& source : kSources) {
			SCOPED_TRACE(source.mFile);
			std::string path = output(outputFolder, source.mFile, destination);
			ASSERT_TRUE(std::filesystem::exists(path)) << path;
			std::map<std::string, std::string> tags = sProbeTags(path);
			for (const auto& [key, value] : *source.mFields) {
				std::string expected = value;
				if ((key == "date") && destination.mYearOnly)
					expected = value.substr(0, 4);
				EXPECT_EQ(sTag(tags, key), expected) << key;
			}
			// The encoder tag used to be a lone blank when no bundle named
			// the program; no value is ever blank.
			if (destination.mEncoderKey != nullptr) {
				EXPECT_EQ(sTag(tags, destination.mEncoderKey), encoder) << destination.mEncoderKey;
			}
			for (const auto& [key, value] : tags)
				EXPECT_NE(value.find_first_not_of(" \t"), std::string::npos) << "blank " << key;
		}
	}
}

// ID3v1 texts used to be written in UTF-8, which version 1 readers show as
// "TÃ¯tle": the title of the tag at the end of each MP3 output is the
// ISO-8859-1 form of the source's.
TEST_F(MetadataConversionMatrix, TheID3v1TitleIsWrittenInISO88591) {
	addSource("info.wav");
	addSource("tags-flac.flac");
	const SDestination& mp3 = kDestinations[4];
	ASSERT_EQ(mp3.mFileType, CMP3MediaFile::kFileTypeMP3);
	convert(mp3, "out", CMediaAssetProcessSettings::kMetadataOptionsProduce);
	for (const char* source : {"info.wav", "tags-flac.flac"}) {
		SCOPED_TRACE(source);
		std::string tag = sLastBytes(output("out", source, mp3), 128);
		ASSERT_EQ(tag.substr(0, 3), "TAG");
		EXPECT_EQ(tag.substr(3, 10), std::string("T\xEFtle One\0", 10));
	}
}

// The encoder tag names the program and its version even with metadata off
// (FLAC and Vorbis files always carry one); it used to be a lone blank.
TEST_F(MetadataConversionMatrix, WithMetadataOffTheEncoderTagStillNamesTheProgram) {
	addSource("info.wav");
	const std::string encoder = sUTF8(getEncoderNameAndVersion());
	ASSERT_NE(encoder.find_first_not_of(' '), std::string::npos);
	EXPECT_NE(encoder.find_first_of("0123456789"), std::string::npos) << encoder;
	for (const SDestination* destination : {&kDestinations[3], &kDestinations[6]}) {
		SCOPED_TRACE(destination->mName);
		std::string outputFolder = std::string("off-") + destination->mExtension;
		convert(*destination, outputFolder, 0);
		std::map<std::string, std::string> tags = sProbeTags(output(outputFolder, "info.wav", *destination));
		EXPECT_EQ(sTag(tags, "encoder"), encoder);
		EXPECT_EQ(tags.count("title"), 0u);
	}
}

} // namespace
} // namespace MetadataConversionMatrixTests
