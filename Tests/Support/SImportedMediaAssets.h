// Real media assets for the interface tests: short audio files made by sox in
// a fresh folder (optionally with a file comment in user.xdg.comment), then
// imported through the engine's importer into a root library, as a session
// imports a folder the user added. Every importer event can be watched while
// its parameters are valid. Header only; the test program links the engine.
#pragma once

#include "CEvent.h"
#include "CEventHandler.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CURLX.h"
#include "MainLoop.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/xattr.h>

// Codecs, file types and metadata families, started once per process.
inline void sStartMediaEngineForInterfaceTests() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		return true;
	}();
	(void)sStarted;
}

// One audio file for sox to make.
struct SSoxFile {
	std::string mName;
	UInt32 mChannels = 1;
	UInt32 mSampleRate = 8000;
	UInt32 mBitDepth = 16;
	// Seconds of a 440 Hz sine.
	double mSeconds = 0.05;
	// Written to user.xdg.comment when not empty.
	std::string mComment;
};

class SImportedMediaAssets : public CEventHandler {
public:
	using EventProc = std::function<void(CEvent& event)>;

	SImportedMediaAssets() {
		sStartMediaEngineForInterfaceTests();
		mFolder = sFreshTestFolder() + "/Media";
		std::filesystem::create_directories(mFolder);
	}
	~SImportedMediaAssets() override { mImporter.reset(); }

	// Makes the file with sox in the folder; fails the test when it cannot.
	void make(const SSoxFile& file) {
		ASSERT_TRUE(sHasTool("sox")) << "the interface tests make their audio files with sox";
		std::string path = mFolder + "/" + file.mName;
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		int status =
		    sRunTool({"sox", "-n", "-r", std::to_string(file.mSampleRate), "-b", std::to_string(file.mBitDepth), "-c",
		              std::to_string(file.mChannels), path, "synth", std::to_string(file.mSeconds), "sine", "440"},
		             "");
		ASSERT_EQ(status, 0) << "sox could not make " << path;
		if (!file.mComment.empty()) {
			ASSERT_EQ(::setxattr(path.c_str(), "user.xdg.comment", file.mComment.data(), file.mComment.size(), 0), 0)
			    << "the test folder takes no user attributes";
		}
	}
	// A file that no importer identifies.
	void makeText(const std::string& name) { sWriteFile(mFolder + "/" + name, "not audio\n"); }

	// Imports the folder into a new root library (reading file comments) and
	// runs the import to its end; each event goes to the proc first.
	void import(EventProc eventProc = nullptr) {
		mEventProc = std::move(eventProc);
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(),
		                                                CMediaAssetLibrary::kFlagResolveLocationReference);
		mLibrary->setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
		mImporter = std::make_unique<CMediaAssetImporter>();
		mImporter->setEventTarget(this, CMediaAssetImporter::kImportFlagReadFinderComment);
		mImporter->addLibrary(mLibrary.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
		mFinished = false;
		(void)mImporter->start();
		ASSERT_TRUE(Platform::MainLoop::runUntil([this] { return mFinished; }, 60.0)) << "the import did not finish";
	}

	// The imported assets in library order.
	CMediaAssetArray assets() const { return mLibrary->getAllMediaAssets(); }
	// The asset whose first file has the name; fails the test when none.
	CMediaAsset* asset(const std::string& firstFileName) const {
		for (CMediaAsset* asset : assets())
			if ((asset->getFileMediaInfoCount() > 0) &&
			    (asset->getFileMediaInfoAtIndex(0)->getFilename() == CString(firstFileName.c_str())))
				return asset;
		ADD_FAILURE() << "no asset of " << firstFileName;
		return nullptr;
	}
	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	CMediaAssetLibrary* library() const { return mLibrary.get(); }

	UInt64 handleEvent(CEvent* event) override {
		if (mEventProc)
			mEventProc(*event);
		if ((event->getID() & 0xFFFFFFFF) == CMediaAssetImporter::kFinishedEventKind)
			mFinished = true;
		return 0;
	}

private:
	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	std::unique_ptr<CMediaAssetImporter> mImporter;
	EventProc mEventProc;
	bool mFinished = false;
};
