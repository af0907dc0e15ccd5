// The batch processor run on sources in a test folder, as the channel tests
// drive it: the engine started once per process with the platform's codecs,
// assets made as the importer makes them, one run per destination type and
// codec, and what the run wrote and refused. Also what ffprobe and libsndfile
// say of the outputs. Header only; the test program links the engine.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CPreferences.h"
#include "CString.h"
#include "CURLX.h"
#include "ID3MetadataItems.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

// Codecs, file types and the media file registry, started once per process.
// AAC and Apple Lossless are the platform converter's codecs, handed to the
// codec table before it registers.
inline void sStartConversionEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterID3MetadataItems();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

// The errors logged during a run, whole.
inline std::vector<std::string>& sConversionErrors() {
	static std::vector<std::string>* sList = [] {
		auto* list = new std::vector<std::string>;
		sAddErrorProc([](const CString& text,
		                 void* userData) { static_cast<std::vector<std::string>*>(userData)->push_back(sUTF8(text)); },
		              list);
		return list;
	}();
	return *sList;
}

// One destination of the conversions: file type, codec and the extension
// the output takes.
struct SDestination {
	const char* mName;
	OSType mFileType;
	OSType mCodec;
	const char* mExtension;
};

// One stream entry of the first audio stream as ffprobe reports it
// ("channel_layout", "channels", "codec_name", ...).
inline std::string sFFprobeStreamEntry(const std::string& file, const std::string& entry) {
	std::string output;
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entry, "-of",
	                    "default=noprint_wrappers=1:nokey=1", file},
	                   "", &output),
	          0);
	while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
		output.pop_back();
	return output;
}

// The AudioSpecificConfig in an MPEG-4 file's 'esds' box; empty when the
// file has none.
inline std::string sAudioSpecificConfig(const std::string& file) {
	std::string bytes = sReadFile(file);
	size_t at = bytes.find("esds");
	if (at == std::string::npos)
		return {};
	at += 8;
	auto readLength = [&bytes, &at] {
		size_t length = 0;
		for (int i = 0; (i < 4) && (at < bytes.size()); i++) {
			UInt8 byte = UInt8(bytes[at++]);
			length = (length << 7) | (byte & 0x7F);
			if ((byte & 0x80) == 0)
				break;
		}
		return length;
	};
	// The ES descriptor (tag 3): its id and flags; the decoder
	// configuration (tag 4): 13 bytes; then the decoder-specific
	// information (tag 5).
	if ((at >= bytes.size()) || (bytes[at++] != 0x03))
		return {};
	(void)readLength();
	at += 3;
	if ((at >= bytes.size()) || (bytes[at++] != 0x04))
		return {};
	(void)readLength();
	at += 13;
	if ((at >= bytes.size()) || (bytes[at++] != 0x05))
		return {};
	size_t length = readLength();
	return bytes.substr(at, length);
}

// Whether a WAVE file holds IMA ADPCM of more than two channels, which
// ffmpeg's decoder refuses and sox decodes.
inline bool sIsMultichannelIMAADPCMWAVE(const std::string& file) {
	if (std::filesystem::path(file).extension() != ".wav")
		return false;
	std::string bytes = sReadFile(file);
	size_t format = bytes.find("fmt ");
	return (format != std::string::npos) && (bytes.size() >= format + 12) && (UInt8(bytes[format + 8]) == 0x11) &&
	       (UInt8(bytes[format + 9]) == 0) && ((UInt8(bytes[format + 10]) > 2) || (UInt8(bytes[format + 11]) != 0));
}

// The file ffmpeg is to read for a file: itself; for a Sound Designer II
// file, which ffmpeg does not read, the plain WAVE file libsndfile makes of
// it beside it (its channels in their order, no layout named); for IMA
// ADPCM WAVE of more than two channels the 16-bit WAVE file sox decodes it
// to, beside it.
inline std::string sFFmpegReadableFile(const std::string& file) {
	std::string converted = file + ".wav";
	std::string report;
	if (sIsMultichannelIMAADPCMWAVE(file)) {
		EXPECT_TRUE(sHasTool("sox")) << "sox reads the IMA ADPCM outputs of more than two channels";
		EXPECT_EQ(sRunTool({"sox", file, "-e", "signed-integer", "-b", "16", converted}, "", &report), 0) << report;
		return converted;
	}
	if (std::filesystem::path(file).extension() != ".sd2")
		return file;
	EXPECT_TRUE(sHasTool("sndfile-convert")) << "libsndfile reads the Sound Designer II outputs";
	EXPECT_EQ(sRunTool({"sndfile-convert", "-pcm32", file, converted}, "", &report), 0) << report;
	return converted;
}

// A test that converts assets of sources in its folder's src/ into out/.
class SBatchConversionTest : public testing::Test {
public:
	void SetUp() override {
		ASSERT_TRUE(sHasTool("ffmpeg") && sHasTool("ffprobe")) << "ffmpeg and ffprobe judge these conversions";
		sStartConversionEngine();
		mFolder = sFreshTestFolder();
		mkdir(path("src").c_str(), 0755);
		mkdir(path("out").c_str(), 0755);
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(folder("src"));
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
	}
	void TearDown() override {
		mProcessor.reset();
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString(path(name).c_str()), true, CURLX::kPathStylePOSIX));
	}

	// Copies the fixture into src/ and makes its asset as the importer does.
	CMediaAsset* addFixture(const std::string& family, const std::string& name) {
		std::filesystem::copy_file(sTestFixturePath(family, name), path("src/" + name),
		                           std::filesystem::copy_options::overwrite_existing);
		return addSource(name);
	}

	// Makes the asset of a file already in src/, as the importer does.
	CMediaAsset* addSource(const std::string& name) {
		auto* asset = new CMediaAsset(mLibrary.get());
		CFileX source(CURLX(CString(path("src/" + name).c_str()), false, CURLX::kPathStylePOSIX));
		auto* info = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(source, *info, metadata)) << name;
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		asset->updateAvailability();
		return asset;
	}

	// Converts the asset alone into out/<destination>/ with the
	// destination's type and codec, the bit depth and rate given (0 leaves
	// them unchanged) and the channels of mChosenChannels; the output's path, or an
	// empty text when the run wrote none. Every error the run logged fails
	// the test.
	std::string convert(CMediaAsset* asset, const SDestination& destination, UInt8 bitDepth = 0,
	                    Float32 sampleRate = 0.0f) {
		CMediaAssetArray assets;
		assets.add(asset);
		std::vector<std::string> outputs = run(assets, destination, bitDepth, sampleRate);
		for (const std::string& error : mRunErrors)
			ADD_FAILURE() << error;
		return outputs.empty() ? std::string() : outputs[0];
	}

	// Converts the assets in one run as convert does; the outputs' paths in
	// order of their names. The run's errors and failures are kept in
	// mRunErrors and mRunFailures.
	std::vector<std::string> run(CMediaAssetArray& assets, const SDestination& destination, UInt8 bitDepth = 0,
	                             Float32 sampleRate = 0.0f) {
		std::string outputFolder = "out/" + std::string(destination.mName);
		std::filesystem::remove_all(path(outputFolder));
		mkdir(path(outputFolder).c_str(), 0755);
		CMediaAssetProcessSettings settings;
		settings.mFileMediaInfo.removeAllTrackMediaInfos();
		settings.mFileMediaInfo.setFileTypeID(destination.mFileType);
		settings.mFileMediaInfo.setFileSettings(mFileSettings);
		CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(destination.mCodec);
		track->setBitDepth(bitDepth);
		track->setSampleRate(sampleRate);
		track->setChannels(mChosenChannels);
		track->setDataIsInterleaved(true);
		settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionChangeExtension;
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = folder(outputFolder);
		settings.mOpenWithEnabled = false;
		settings.mOpenWithApp = nullptr;
		settings.mMetadataOptions = 0;

		SFinishedListener listener;
		sConversionErrors().clear();
		mProcessor = std::make_unique<CMediaAssetProcessor>();
		mProcessor->setup(mUIInfo, &listener, &settings, assets, CHVMetadataRegistry::getSharedMetadataRegistry());
		EXPECT_EQ(mProcessor->start(), 0u);
		Platform::MainLoop::runUntil([&listener] { return listener.mFinished; }, 60.0);
		EXPECT_TRUE(listener.mFinished) << "the run did not end";
		mRunFailures = mProcessor->getFailures();
		mProcessor.reset();
		mRunErrors = sConversionErrors();
		// A Sound Designer II output's resource fork ("._<name>") carries
		// the same extension.
		std::vector<std::string> outputs;
		for (const auto& entry : std::filesystem::directory_iterator(path(outputFolder)))
			if ((entry.path().extension() == destination.mExtension) &&
			    !entry.path().filename().string().starts_with("._"))
				outputs.push_back(entry.path().string());
		std::sort(outputs.begin(), outputs.end());
		return outputs;
	}

	std::string mFolder;
	// The channel word the runs' settings name; 0 keeps the source's.
	UInt16 mChosenChannels = 0;
	// The destination file type's settings record of the runs; empty for
	// its defaults.
	CData mFileSettings;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	SMediaAssetProcessorUIInfo mUIInfo;
	std::unique_ptr<CMediaAssetProcessor> mProcessor;
	std::vector<std::string> mRunErrors;
	std::vector<CMediaAssetProcessor::SFailure> mRunFailures;

private:
	class SFinishedListener : public CEventHandler {
	public:
		UInt64 handleEvent(CEvent* event) override {
			if (OSType(event->getID() & 0xFFFFFFFF) == CMediaAssetProcessor::kFinishedEventKind)
				mFinished = true;
			return 0;
		}

		bool mFinished = false;
	};
};
