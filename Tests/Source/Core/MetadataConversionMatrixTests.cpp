// Tags across formats: sources tagged by the tools that write each format
// (Tests/Fixtures/Metadata, remade by its make-fixtures.sh) are converted by
// the batch processor, with the option that copies the source's metadata,
// into every destination format; ffprobe reads the outputs' tags back. A
// field the source carries reaches every destination that has a field for it.
// A second table (Tests/Fixtures/TagForms) reads the outputs with each
// family's own reader (python3's mutagen, and metaflac for FLAC) as well:
// each field the equivalences between the families make arrives once, in the
// form the destination's family uses, and nothing else is added.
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
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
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

// The lines of a tool's output, without their line feeds.
std::vector<std::string> sLines(const std::string& output) {
	std::vector<std::string> lines;
	std::size_t start = 0;
	while (start < output.size()) {
		std::size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		lines.push_back(output.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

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
	for (const std::string& line : sLines(output)) {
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
	void addSource(const std::string& name, const std::string& fixtureFolder = "Metadata") {
		std::filesystem::copy_file(sTestFixturePath(fixtureFolder, name), mFolder + "/src/" + name);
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

// MARK: Each value once, in the destination's own field and form

// How a tag family holds the values, as its own reader (mutagen) shows them
// and as ffprobe does. WAVE files carry two: their INFO list and an ID3 chunk.
// FLAC comments are Vorbis comments with a YEAR field of their own.
enum class ETagFamily { kID3, kFLACComment, kVorbisComment, kMPEG4, kRIFFInfoAndID3 };

struct STagFormSource {
	const char* mFile;
	// The family of the source's tags (RIFF INFO alone for the WAVE file).
	ETagFamily mFamily;
	// The date as the source holds it.
	const char* mDate;
	// The track as the source's reader gives it: MPEG-4's number pair reads
	// as "3 of 8", the other families' fields as "3/8".
	const char* mTrack;
	// RIFF INFO has no disc field.
	bool mHasDisc;
};

// Tests/Fixtures/TagForms, remade by its make-fixtures.sh: every source
// holds track 3 of 8 and disc 2 of 3 in its family's standard form.
const STagFormSource kTagFormSources[] = {
    {"v23.mp3", ETagFamily::kID3, "2011", "3/8", true},
    {"v24.mp3", ETagFamily::kID3, "2011-05-03", "3/8", true},
    {"mp4-tags.m4a", ETagFamily::kMPEG4, "2011", "3 of 8", true},
    {"alac-tags.m4a", ETagFamily::kMPEG4, "2011", "3 of 8", true},
    {"flac-tags.flac", ETagFamily::kFLACComment, "2011", "3/8", true},
    {"vorbis-tags.ogg", ETagFamily::kVorbisComment, "2011", "3/8", true},
    {"info-tags.wav", ETagFamily::kRIFFInfoAndID3, "2011", "3/8", false},
};

struct STagFormDestination {
	const char* mName;
	OSType mFileType;
	OSType mCodecID;
	const char* mExtension;
	ETagFamily mFamily;
};

const STagFormDestination kTagFormDestinations[] = {
    {"WAVE", CWAVEMediaFile::kFileTypeWAVE, CAudioTrackMediaInfo::kCodecTypeIDPCM, "wav", ETagFamily::kRIFFInfoAndID3},
    {"AIFF", CAIFFMediaFile::kFileTypeAIFF, CAudioTrackMediaInfo::kCodecTypeIDPCM, "aif", ETagFamily::kID3},
    {"FLAC", CFLACMediaFile::kFileType, CFLACAudioCodec::kCodecID, "flac", ETagFamily::kFLACComment},
    {"MP3", CMP3MediaFile::kFileTypeMP3, CMP3MediaFile::kCodecIDLAME, "mp3", ETagFamily::kID3},
    {"Ogg Vorbis", COggMediaFile::kFileType, CVorbisAudioCodec::kCodecID, "ogg", ETagFamily::kVorbisComment},
    {"MPEG-4 AAC", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAACLowComplexity, "m4a", ETagFamily::kMPEG4},
    {"MPEG-4 ALAC", CMP4MediaFile::kFileType, CMP4MediaFile::kCodecIDAppleLossless, "m4a", ETagFamily::kMPEG4},
};

using CTagFields = std::multiset<std::pair<std::string, std::string>>;

// Every field of each output that the family's own reader sees, by path:
// Tests/Fixtures/TagForms/read-tags.py, one line a value.
std::map<std::string, CTagFields> sReadTagFields(const std::vector<std::string>& paths) {
	std::vector<std::string> arguments = {"/usr/bin/python3", sTestFixturePath("TagForms", "read-tags.py")};
	arguments.insert(arguments.end(), paths.begin(), paths.end());
	std::string output;
	EXPECT_EQ(sRunTool(arguments, "", &output), 0) << "python3 with mutagen (python3-mutagen) is needed";
	std::map<std::string, CTagFields> fields;
	for (const std::string& line : sLines(output)) {
		std::size_t first = line.find('\t');
		std::size_t second = (first == std::string::npos) ? first : line.find('\t', first + 1);
		if (second == std::string::npos)
			continue;
		fields[line.substr(0, first)].emplace(line.substr(first + 1, second - first - 1), line.substr(second + 1));
	}
	return fields;
}

// Every comment of a FLAC file as metaflac lists it, by path: field names
// in upper case, as mutagen gives them.
std::map<std::string, CTagFields> sReadFLACComments(const std::vector<std::string>& paths) {
	std::map<std::string, CTagFields> fields;
	EXPECT_TRUE(sHasTool("metaflac")) << "metaflac (package flac) is needed to judge the FLAC outputs";
	for (const std::string& path : paths) {
		std::string output;
		EXPECT_EQ(sRunTool({"metaflac", "--no-utf8-convert", "--export-tags-to=-", path}, "", &output), 0)
		    << "metaflac could not read " << path;
		for (const std::string& line : sLines(output)) {
			std::size_t equals = line.find('=');
			if (equals == std::string::npos)
				continue;
			std::string name = line.substr(0, equals);
			for (char& c : name)
				c = char(std::toupper(UInt8(c)));
			fields[path].emplace(name, line.substr(equals + 1));
		}
	}
	return fields;
}

// The fields an output of the family holds for the source, each once: the
// standard field of each value, the fields the equivalences between the
// families fill from it, and nothing else but the encoder.
CTagFields sExpectedTagFields(ETagFamily family, const STagFormSource& source, const std::string& encoder) {
	std::string date = source.mDate;
	switch (family) {
	case ETagFamily::kID3: {
		// A version 2.3 tag: the year of the date, TRCK and TPOS as n/total.
		CTagFields fields = {
		    {"ID3v2", "2.3"},    {"TIT2", "Tïtle One"}, {"TPE1", "The Artist"},      {"TALB", "The Album"},
		    {"TCON", "Ambient"}, {"COMM", "A comment"}, {"TYER", date.substr(0, 4)}, {"TRCK", "3/8"},
		    {"TENC", encoder}};
		if (source.mHasDisc)
			fields.emplace("TPOS", "2/3");
		return fields;
	}
	case ETagFamily::kFLACComment:
	case ETagFamily::kVorbisComment: {
		// Numbers and totals in fields of their own.
		CTagFields fields = {{"TITLE", "Tïtle One"}, {"ARTIST", "The Artist"}, {"ALBUM", "The Album"},
		                     {"GENRE", "Ambient"},   {"COMMENT", "A comment"}, {"DATE", date},
		                     {"TRACKNUMBER", "3"},   {"TRACKTOTAL", "8"},      {"ENCODER", encoder}};
		if (source.mHasDisc) {
			fields.emplace("DISCNUMBER", "2");
			fields.emplace("DISCTOTAL", "3");
		}
		// The ID3 artist is the artist and the performer of both comment
		// families.
		if (source.mFamily == ETagFamily::kID3)
			fields.emplace("PERFORMER", "The Artist");
		// FLAC's year is linked with the ID3 year and the MPEG-4 date.
		if ((family == ETagFamily::kFLACComment) &&
		    ((source.mFamily == ETagFamily::kID3) || (source.mFamily == ETagFamily::kMPEG4)))
			fields.emplace("YEAR", date.substr(0, 4));
		return fields;
	}
	case ETagFamily::kMPEG4: {
		// The text track item with the track as it came, and the number
		// pairs.
		CTagFields fields = {{"\xC2\xA9nam", "Tïtle One"},
		                     {"\xC2\xA9"
		                      "ART",
		                      "The Artist"},
		                     {"\xC2\xA9"
		                      "alb",
		                      "The Album"},
		                     {"\xC2\xA9gen", "Ambient"},
		                     {"\xC2\xA9"
		                      "cmt",
		                      "A comment"},
		                     {"\xC2\xA9"
		                      "day",
		                      date},
		                     {"\xC2\xA9trk", source.mTrack},
		                     {"trkn", "3/8"},
		                     {"\xC2\xA9too", encoder}};
		if (source.mHasDisc)
			fields.emplace("disk", "2/3");
		return fields;
	}
	case ETagFamily::kRIFFInfoAndID3: {
		// RIFF INFO has no disc field; its track field holds n/total.
		CTagFields fields = sExpectedTagFields(ETagFamily::kID3, source, encoder);
		fields.insert({{"INFO:INAM", "Tïtle One"},
		               {"INFO:IART", "The Artist"},
		               {"INFO:IPRD", "The Album"},
		               {"INFO:IGNR", "Ambient"},
		               {"INFO:ICMT", "A comment"},
		               {"INFO:ICRD", date},
		               {"INFO:IPRT", "3/8"}});
		return fields;
	}
	}
	return {};
}

// The same values as ffprobe names them for the family.
std::map<std::string, std::string> sExpectedProbeTags(ETagFamily family, const STagFormSource& source) {
	std::string date = source.mDate;
	std::map<std::string, std::string> tags = {{"title", "Tïtle One"},
	                                           {"artist", "The Artist"},
	                                           {"album", "The Album"},
	                                           {"genre", "Ambient"},
	                                           {"comment", "A comment"}};
	switch (family) {
	case ETagFamily::kID3:
		tags["date"] = date.substr(0, 4);
		tags["track"] = "3/8";
		if (source.mHasDisc)
			tags["disc"] = "2/3";
		break;
	case ETagFamily::kFLACComment:
	case ETagFamily::kVorbisComment:
		tags["date"] = date;
		tags["track"] = "3";
		tags["tracktotal"] = "8";
		if (source.mHasDisc) {
			tags["disc"] = "2";
			tags["disctotal"] = "3";
		}
		break;
	case ETagFamily::kMPEG4:
		tags["date"] = date;
		tags["track"] = "3/8";
		if (source.mHasDisc)
			tags["disc"] = "2/3";
		break;
	case ETagFamily::kRIFFInfoAndID3:
		// ffprobe shows the INFO list, which has no disc field.
		tags["date"] = date;
		tags["track"] = "3/8";
		break;
	}
	return tags;
}

std::string sFieldsText(const CTagFields& fields) {
	std::string text;
	for (const auto& [field, value] : fields)
		text += "  " + field + " = " + value + "\n";
	return text;
}

// Values used to change their form between families: an MPEG-4 track 3 of 8
// became TRACKNUMBER=3 of 8 in FLAC and Vorbis comments, disc numbers
// reached no other family and an ID3v2.4 date (TDRC) was lost. Later an MP3's
// artist reached no PERFORMER, its year no YEAR of a FLAC output, and MPEG-4
// outputs lost their text track item, so that readers of those fields found
// nothing.
TEST_F(MetadataConversionMatrix, EachLinkedFieldArrivesOnceInTheDestinationFamilysOwnForm) {
	ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "python3 with mutagen is needed";
	for (const STagFormSource& source : kTagFormSources)
		addSource(source.mFile, "TagForms");
	const std::string encoder = sUTF8(getEncoderNameAndVersion());

	for (const STagFormDestination& destination : kTagFormDestinations) {
		SCOPED_TRACE(destination.mName);
		std::string outputFolder = std::string("forms-") + std::to_string(&destination - kTagFormDestinations);
		SDestination conversion = {
		    destination.mName, destination.mFileType, destination.mCodecID, 16, destination.mExtension, false, nullptr};
		convert(conversion, outputFolder, CMediaAssetProcessSettings::kMetadataOptionsProduce);
		std::vector<std::string> paths;
		for (const STagFormSource& source : kTagFormSources)
			paths.push_back(output(outputFolder, source.mFile, conversion));
		std::map<std::string, CTagFields> read = sReadTagFields(paths);
		std::map<std::string, CTagFields> flacComments;
		if (destination.mFamily == ETagFamily::kFLACComment)
			flacComments = sReadFLACComments(paths);
		for (const STagFormSource& source : kTagFormSources) {
			SCOPED_TRACE(source.mFile);
			std::string path = output(outputFolder, source.mFile, conversion);
			ASSERT_TRUE(std::filesystem::exists(path)) << path;
			CTagFields expected = sExpectedTagFields(destination.mFamily, source, encoder);
			EXPECT_EQ(read[path], expected) << "read:\n"
			                                << sFieldsText(read[path]) << "expected:\n"
			                                << sFieldsText(expected);
			if (destination.mFamily == ETagFamily::kFLACComment) {
				EXPECT_EQ(flacComments[path], expected) << "metaflac:\n"
				                                        << sFieldsText(flacComments[path]) << "expected:\n"
				                                        << sFieldsText(expected);
			}
			std::map<std::string, std::string> tags = sProbeTags(path);
			for (const auto& [key, value] : sExpectedProbeTags(destination.mFamily, source))
				EXPECT_EQ(sTag(tags, key), value) << "ffprobe " << key;
		}
	}
}

} // namespace
} // namespace MetadataConversionMatrixTests
