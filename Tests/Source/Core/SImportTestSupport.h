// What the importer tests share: the engine's media file types, the log lines
// written since a test began, sox-made audio files copied into a test's
// folder, libraries over folders, and a recorder of the importer's events
// that writes each one as a line while its parameters are valid.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CApplication.h"
#include "CDictionaryX.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CString.h"
#include "CURLX.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SFifoWatchdog.h"
#include "SRecordedLog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

inline std::string sImportUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Codecs and media file types, started once per process.
inline void sStartImportEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

using SImportLog = SRecordedLog;

// The file names of an asset joined by "+", with "@" and the channel map in
// hex for an asset of several files.
inline std::string sAssetText(const CMediaAsset& asset) {
	std::string text;
	for (UInt32 i = 0; i < asset.getFileMediaInfoCount(); i++)
		text += (i > 0 ? "+" : "") + sImportUTF8(asset.getFileMediaInfoAtIndex(i)->getFilename());
	if (asset.getFileMediaInfoCount() > 1) {
		char map[16];
		std::snprintf(map, sizeof(map), "@%04X", unsigned(asset.getAudioChannelMap(0)));
		text += map;
	}
	return text;
}

// A library's folder name (libraries the importer makes are named after it;
// a root made for a folder has no name).
inline std::string sLibraryText(const CMediaAssetLibrary* library) {
	return (library != nullptr) ? sImportUTF8(library->getLocation().getName()) : "(null)";
}

// Records the importer's events as lines:
//   "start"                          'Imp1'
//   "read <folder>"                  'Imp5' of a folder listing
//   "skip <file>"                    'Imp5' without an asset
//   "asset <files>"                  'Imp5' with an asset
//   "end <folder> <count>"           'Imp2'
//   "end existing <folder> <count>"  'Imp3'
//   "removed <folder>"               'Imp4'
//   "done <assets>"                  'Imp6', its assets as in "asset"
class SImportRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		mReportingModes.push_back(gErrorReportingMode);
		const OSType kind = OSType(event->getID() & 0xFFFFFFFF);
		std::string line;
		switch (kind) {
		case CMediaAssetImporter::kStartedEventKind:
			line = "start";
			break;
		case CMediaAssetImporter::kProgressEventKind: {
			auto* library =
			    static_cast<CMediaAssetLibrary*>(event->getObjectParameter(CMediaAssetImporter::kLibraryParameter));
			auto* text =
			    static_cast<const CString*>(event->getObjectParameter(CMediaAssetImporter::kStatusTextParameter));
			auto* asset = static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetImporter::kAssetParameter));
			mLastFileCount = UInt32(event->getParameter(CMediaAssetImporter::kFileCountParameter,
			                                            kEventParameterTypeUInt32, sizeof(UInt32)));
			if (asset != nullptr)
				line = "asset " + sAssetText(*asset);
			else if ((text != nullptr) && (*text == CString("Reading contents...")))
				line = "read " + sLibraryText(library);
			else
				line = "skip " + ((text != nullptr) ? sImportUTF8(*text) : std::string("(none)"));
			break;
		}
		case CMediaAssetImporter::kLibraryFinishedEventKind:
		case CMediaAssetImporter::kExistingLibraryFinishedEventKind: {
			auto* library =
			    static_cast<CMediaAssetLibrary*>(event->getObjectParameter(CMediaAssetImporter::kLibraryParameter));
			UInt64 count = event->getParameter(CMediaAssetImporter::kAssetCountParameter, kEventParameterTypeUInt32,
			                                   sizeof(UInt32));
			line = std::string("end ") +
			       ((kind == CMediaAssetImporter::kExistingLibraryFinishedEventKind) ? "existing " : "") +
			       sLibraryText(library) + " " + std::to_string(count);
			break;
		}
		case CMediaAssetImporter::kLibraryRemovedEventKind:
			line = "removed " + sLibraryText(static_cast<CMediaAssetLibrary*>(
			                        event->getObjectParameter(CMediaAssetImporter::kLibraryParameter)));
			break;
		case CMediaAssetImporter::kFinishedEventKind: {
			auto* assets = static_cast<const CMediaAssetArray*>(
			    event->getObjectParameter(CMediaAssetImporter::kImportedAssetsParameter));
			line = "done";
			for (CMediaAsset* asset : *assets)
				line += " " + sAssetText(*asset);
			mFinished = true;
			break;
		}
		default:
			return kEventNotHandledError;
		}
		mLines.push_back(line);
		if (mOnEvent)
			mOnEvent(line);
		return 0;
	}

	// The lines of one kind (by their first word).
	std::vector<std::string> linesStartingWith(const std::string& prefix) const {
		std::vector<std::string> lines;
		for (const std::string& line : mLines)
			if (line.rfind(prefix, 0) == 0)
				lines.push_back(line);
		return lines;
	}

	std::vector<std::string> mLines;
	std::vector<UInt32> mReportingModes;
	UInt32 mLastFileCount = 0;
	bool mFinished = false;
	std::function<void(const std::string&)> mOnEvent;
};

// Runs the main loop until the importer sent 'Imp6' or the seconds passed;
// false on time-out.
inline bool sRunImport(SImportRecorder& recorder, double seconds = 60.0) {
	return Platform::MainLoop::runUntil([&] { return recorder.mFinished; }, seconds);
}

inline CFolderX sFolderAt(const std::string& path) {
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

inline CFileX sFileAt(const std::string& path) {
	return CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX));
}

// A new root library over the folder, as a session makes one for a folder the
// user added. The caller owns it (and with it the whole tree).
inline std::unique_ptr<CMediaAssetLibrary> sNewRootLibrary(const std::string& path) {
	auto library = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(),
	                                                    CMediaAssetLibrary::kFlagResolveLocationReference);
	library->setLocation(sFolderAt(path));
	return library;
}

// Audio files made by sox once per process (8 kHz, 16-bit WAVE, 10 ms of a
// sine), copied wherever a test needs one.
class SImportAudioFiles {
public:
	// The channel count's file; fails the test when sox is missing.
	static std::string path(UInt32 channels) {
		static std::map<UInt32, std::string> sPaths;
		auto found = sPaths.find(channels);
		if (found != sPaths.end())
			return found->second;
		EXPECT_TRUE(sHasTool("sox")) << "the importer tests make their audio files with sox";
		std::string folder = sTestTemporaryFolder() + "/import-sources";
		std::filesystem::create_directories(folder);
		std::string file = folder + "/sine" + std::to_string(channels) + ".wav";
		int status = sRunTool({"sox", "-n", "-r", "8000", "-b", "16", "-c", std::to_string(channels), file, "synth",
		                       "0.01", "sine", "440"},
		                      "");
		EXPECT_EQ(status, 0) << "sox could not make " << file;
		sPaths[channels] = file;
		return file;
	}

	// Copies a file of the channel count to the path, making its folder.
	static void copy(UInt32 channels, const std::string& destination) {
		std::filesystem::create_directories(std::filesystem::path(destination).parent_path());
		std::filesystem::copy_file(path(channels), destination, std::filesystem::copy_options::overwrite_existing);
	}
};

// A test with the engine started, an empty log record and a fresh folder.
class SImportTest : public testing::Test {
public:
	void SetUp() override {
		sStartImportEngine();
		SImportLog::shared().clear();
		mFolder = sFreshTestFolder();
	}

	std::string path(const std::string& relativePath) const { return mFolder + "/" + relativePath; }
	const std::vector<std::string>& messages() const { return SImportLog::shared().mMessages; }

	std::string mFolder;
};
