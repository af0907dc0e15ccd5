// Tags from end to end: a FLAC file made by flac and tagged by metaflac is
// identified into an asset, and MP3, MPEG-4 and WAVE files written by our
// writers from that asset carry its tags in their own formats, through the
// equivalence links of the registration. ffprobe judges the outputs; our
// readers read them back without a warning.
#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileX.h"
#include "CMP3MediaFile.h"
#include "CMP4MediaFile.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileWriteInfo.h"
#include "CMetadataResolver.h"
#include "CMetadataSource.h"
#include "CWAVEMediaFile.h"
#include "SMediaInfoMetadataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfoMetadataEndToEndTests {

namespace {

using MediaInfoMetadataEndToEnd = SMediaInfoMetadataTest;

CFileX sFileAt(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// The tags metaflac writes into the source, by Vorbis comment name.
const std::map<std::string, std::string> kSourceTags = {
    {"TITLE", "Überschrift"},   {"ARTIST", "The Artist"}, {"ALBUM", "The Album"},
    {"GENRE", "Ambient"},       {"YEAR", "2011"},         {"DATE", "2011-05-03"},
    {"COMMENT", "A comment"},   {"TRACKNUMBER", "7"},     {"COPYRIGHT", "2011 Someone"},
    {"COMPOSER", "A Composer"},
};

// Half a second of a stereo tone as FLAC, tagged.
std::string sMakeTaggedFLAC(const std::string& folder) {
	std::string wave = folder + "/tone.wav";
	std::string flac = folder + "/source.flac";
	EXPECT_TRUE(sHasTool("sox")) << "sox is needed to make the source audio";
	EXPECT_TRUE(sHasTool("flac") && sHasTool("metaflac")) << "flac and metaflac are needed to make the source";
	EXPECT_EQ(sRunTool({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "0.5", "sine", "440"}, ""),
	          0);
	EXPECT_EQ(sRunTool({"flac", "-s", "-f", "-o", flac, wave}, ""), 0);
	std::vector<std::string> metaflac = {"metaflac"};
	for (const auto& [name, value] : kSourceTags)
		metaflac.push_back("--set-tag=" + name + "=" + value);
	metaflac.push_back(flac);
	EXPECT_EQ(sRunTool(metaflac, ""), 0);
	return flac;
}

// Every format tag ffprobe reports for the file, by lower-case key.
std::map<std::string, std::string> sProbeTags(const std::string& path) {
	std::string output;
	EXPECT_TRUE(sHasTool("ffprobe")) << "ffprobe is needed to judge the outputs";
	EXPECT_EQ(
	    sRunTool({"ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "default=noprint_wrappers=1", path},
	             "", &output),
	    0)
	    << "ffprobe could not read " << path;
	std::map<std::string, std::string> tags;
	size_t start = 0;
	while (start < output.size()) {
		size_t end = output.find('\n', start);
		if (end == std::string::npos)
			end = output.size();
		std::string line = output.substr(start, end - start);
		start = end + 1;
		if (line.rfind("TAG:", 0) != 0)
			continue;
		size_t equals = line.find('=');
		if (equals == std::string::npos)
			continue;
		std::string key = line.substr(4, equals - 4);
		for (char& c : key)
			c = char(std::tolower(UInt8(c)));
		tags[key] = line.substr(equals + 1);
	}
	return tags;
}

struct SOutput {
	const char* mName;
	OSType mFileType;
	OSType mCodecID;
	UInt8 mBitDepth;
	// What ffprobe reports of the output, by key.
	std::map<std::string, std::string> mTags;
};

// Each format carries what its tags have links for: no comment in ID3 (the
// FLAC comment has no ID3 link), the numeric ID3 year, the WAVE INFO date
// from the FLAC date.
const SOutput kOutputs[] = {
    {"out.mp3",
     CMP3MediaFile::kFileTypeMP3,
     CMP3MediaFile::kCodecIDLAME,
     32,
     {{"title", "Überschrift"},
      {"artist", "The Artist"},
      {"album", "The Album"},
      {"genre", "Ambient"},
      {"date", "2011"},
      {"track", "7"},
      {"copyright", "2011 Someone"},
      {"composer", "A Composer"}}},
    {"out.m4a",
     CMP4MediaFile::kFileType,
     CMP4MediaFile::kCodecIDAACLowComplexity,
     16,
     {{"title", "Überschrift"},
      {"artist", "The Artist"},
      {"album", "The Album"},
      {"genre", "Ambient"},
      {"date", "2011"},
      {"track", "7"},
      {"comment", "A comment"},
      {"copyright", "2011 Someone"},
      {"composer", "A Composer"}}},
    {"out.wav",
     CWAVEMediaFile::kFileTypeWAVE,
     CAudioTrackMediaInfo::kCodecTypeIDPCM,
     16,
     {{"title", "Überschrift"},
      {"artist", "The Artist"},
      {"genre", "Ambient"},
      {"comment", "A comment"},
      {"copyright", "2011 Someone"}}},
};

// Writes a second of tone through the file type's writer with the asset as
// the source and the resolver as the metadata to write; the first error.
UInt64 sWriteOutput(const std::string& path, const SOutput& output, const CMultiFileMediaInfo& asset,
                    const CMetadataValueProvider& metadata) {
	CFileMediaInfo destination(nullptr);
	destination.setFileTypeID(output.mFileType);
	CAudioTrackMediaInfo& track = *destination.newAudioTrackMediaInfo();
	track.setCodecTypeID(output.mCodecID);
	track.setBitDepth(output.mBitDepth);
	track.setSampleRate(44100.0f);
	track.setChannels(CAudioTrackMediaInfo::kChannelsStereo);

	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(output.mFileType);
	EXPECT_NE(writeInfo, nullptr);
	if (writeInfo == nullptr)
		return kParamError;
	std::unique_ptr<CMediaFile> mediaFile(writeInfo->createWriteMediaFile(sFileAt(path), destination));
	EXPECT_NE(mediaFile, nullptr);
	if (!mediaFile)
		return kParamError;
	mediaFile->setMetadataSource(&asset, &metadata, CMediaFile::kWriteOptionTags);
	UInt64 error = mediaFile->prepareForWrite();
	if (error != 0)
		return error;
	TPtrArray<CAudioTrackMediaInfo*> formats = mediaFile->getEncodingAudioTrackMediaInfos(0);
	EXPECT_GE(formats.getCount(), 1u);
	if (formats.getCount() == 0)
		return kParamError;
	CAudioTrackMediaInfo input(nullptr);
	input = *formats.getAt(0);
	mediaFile->setEncodingAudioTrackMediaInfo(0, input);

	// Interleaved samples in the encoder's input format: 32-bit floats, or
	// integers of the bit depth in the format's byte order.
	bool isFloat = input.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDFloatPCM;
	UInt32 bytesPerSample = isFloat ? 4 : CAudioData::getBytesPerSample(input.getBitDepth());
	UInt32 channelCount = input.getChannelCount();
	constexpr UInt32 kFrameCount = 44100;
	constexpr UInt32 kFramesPerBuffer = 4096;
	for (UInt32 frame = 0; frame < kFrameCount; frame += kFramesPerBuffer) {
		UInt32 frames = std::min(kFramesPerBuffer, kFrameCount - frame);
		std::vector<UInt8> bytes;
		for (UInt32 i = 0; i < frames; i++) {
			Float64 value = 0.25 * std::sin(2.0 * std::numbers::pi * 440.0 * (frame + i) / 44100.0);
			for (UInt32 channel = 0; channel < channelCount; channel++) {
				UInt32 sampleBits;
				if (isFloat) {
					Float32 sample = Float32(value);
					std::memcpy(&sampleBits, &sample, 4);
				} else
					sampleBits = UInt32(SInt32(value * std::ldexp(1.0, int(8 * bytesPerSample - 1))));
				for (UInt32 b = 0; b < bytesPerSample; b++) {
					UInt32 shift = input.getDataIsBigEndian() ? 8 * (bytesPerSample - 1 - b) : 8 * b;
					bytes.push_back(UInt8((sampleBits >> shift) & 0xFF));
				}
			}
		}
		CAudioData buffer(CData(bytes.data(), UInt32(bytes.size())), frames, frames);
		error = mediaFile->writeAudioData(0, buffer);
		if (error != 0)
			return error;
	}
	UInt32 extensionIndex = 0;
	return mediaFile->completeWriting(&extensionIndex);
}

TEST_F(MediaInfoMetadataEndToEnd, TagsReadFromAFLACFileReachMP3MPEG4AndWAVEOutputs) {
	std::string source = sMakeTaggedFLAC(mFolder);

	// The source asset, as the importer makes it.
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	library.setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
	CMediaAsset* asset = new CMediaAsset(&library);
	CFileMediaInfo* fileInfo = new CFileMediaInfo(nullptr);
	CMediaFileMetadata fileMetadata;
	CFileX sourceFile = sFileAt(source);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(sourceFile, *fileInfo, fileMetadata));
	fileInfo->setFilename(sourceFile.getName());
	asset->addFileMediaInfo(fileInfo);
	ASSERT_EQ(sUTF8(asset->getString(sFourCharCode("FLTi"))), "Überschrift");

	CMetadataSource noEdits;
	CMetadataResolver resolver(noEdits, sRegistry(), *asset);
	for (const SOutput& output : kOutputs) {
		SCOPED_TRACE(output.mName);
		std::string path = mFolder + "/" + output.mName;
		ASSERT_EQ(sWriteOutput(path, output, *asset, resolver), 0u);
		std::map<std::string, std::string> tags = sProbeTags(path);
		for (const auto& [key, value] : output.mTags)
			EXPECT_EQ(tags[key], value) << key;
	}
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

// The WAVE INFO fields of our output, read back by our own reader: the
// fields of the FLAC comments that have INFO links, the date from the FLAC
// date (the year reaches INFO only through the ID3 year, which a FLAC file
// does not have).
TEST_F(MediaInfoMetadataEndToEnd, TheWAVEOutputCarriesTheINFOFieldsOfTheFLACComments) {
	std::string source = sMakeTaggedFLAC(mFolder);
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 2);
	library.setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
	CMediaAsset* asset = new CMediaAsset(&library);
	CFileMediaInfo* fileInfo = new CFileMediaInfo(nullptr);
	CMediaFileMetadata fileMetadata;
	CFileX sourceFile = sFileAt(source);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(sourceFile, *fileInfo, fileMetadata));
	asset->addFileMediaInfo(fileInfo);
	CMetadataSource noEdits;
	CMetadataResolver resolver(noEdits, sRegistry(), *asset);

	std::string path = mFolder + "/out.wav";
	ASSERT_EQ(sWriteOutput(path, kOutputs[2], *asset, resolver), 0u);
	CFileMediaInfo written(nullptr);
	CMediaFileMetadata writtenMetadata;
	CFileX writtenFile = sFileAt(path);
	ASSERT_TRUE(CMediaFileRegistry::canIDFile(writtenFile, written, writtenMetadata));
	const std::map<std::string, std::string> kINFOFields = {
	    {"INAM", "Überschrift"},  {"IART", "The Artist"}, {"ICMT", "A comment"},
	    {"ICOP", "2011 Someone"}, {"ICRD", "2011-05-03"}, {"IGNR", "Ambient"},
	};
	for (const auto& [itemID, value] : kINFOFields)
		EXPECT_EQ(sUTF8(written.getString(CString(itemID.c_str()).getOSType())), value) << itemID;
	EXPECT_TRUE(warnings().empty()) << warnings().front();
}

} // namespace
} // namespace MediaInfoMetadataEndToEndTests
