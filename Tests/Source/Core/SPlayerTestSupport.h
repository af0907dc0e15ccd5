// What the player tests share: a folder of sox-made assets in a library, the
// fake output device, a handler that writes the player's events as lines,
// and a scripted interface that records each question and answers it on a
// later turn of the main loop, as the session window does.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetPlayer.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CString.h"
#include "CURLX.h"
#include "FakeAudioOutputDevice.h"
#include "ID3MetadataItems.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SMediaAssetPlayerUIInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string sPlayerUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// The player's events as lines: "asset <first file name>" or "asset none"
// for 'Ply5', "stopped" for 'Ply2'. Progress events are counted.
class CPlayerEventRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		switch (event->getKind()) {
		case CMediaAssetPlayer::kCurrentAssetChangedEventKind: {
			auto* asset = static_cast<CMediaAsset*>(event->getObjectParameter(CMediaAssetPlayer::kAssetParameter));
			mLines.push_back((asset != nullptr)
			                     ? "asset " + sPlayerUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename())
			                     : std::string("asset none"));
			break;
		}
		case CMediaAssetPlayer::kStoppedEventKind:
			mLines.push_back("stopped");
			break;
		case CMediaAssetPlayer::kProgressEventKind:
			mProgressCount++;
			mLastItemNumber = UInt32(event->getParameter(CMediaAssetPlayer::kItemNumberParameter,
			                                             kEventParameterTypeUInt32, sizeof(UInt32)));
			break;
		default:
			return kEventNotHandledError;
		}
		return 0;
	}

	std::vector<std::string> mLines;
	UInt32 mProgressCount = 0;
	UInt32 mLastItemNumber = 0;
};

// The interface stand-in: each question is written as a line and, when an
// answer is scripted, answered on a later turn of the main loop.
class CScriptedPlayerUI {
public:
	// It answers as the player's alerts do, by the names they use.
	CScriptedPlayerUI() {
		mInfo.mUserData = this;
		mInfo.mSetMovieProc = [](void* userData, SPlayerMovie* movie) {
			static_cast<CScriptedPlayerUI*>(userData)->mMovies.push_back(movie);
		};
		mInfo.mShowCantFindFileProc = [](void* userData, CMediaAssetPlayer& player, const CString& name) {
			auto* ui = static_cast<CScriptedPlayerUI*>(userData);
			ui->mQuestions.push_back("cantFindFile " + sPlayerUTF8(name));
			if (ui->mAnswerQuestions)
				Platform::MainLoop::post([&player] { player.continueAfterCantFindFile(); });
		};
		mInfo.mShowCantPlayAssetProc = [](void* userData, CMediaAssetPlayer& player, const CString& names) {
			auto* ui = static_cast<CScriptedPlayerUI*>(userData);
			ui->mQuestions.push_back("cantPlayAsset " + sPlayerUTF8(names));
			if (ui->mAnswerQuestions)
				Platform::MainLoop::post([&player] { player.continueAfterCantPlayAsset(); });
		};
		mInfo.mShowNormalizeWillClipProc = [](void* userData, CMediaAssetPlayer& player, const CString& current,
		                                      const CString& maximum) {
			auto* ui = static_cast<CScriptedPlayerUI*>(userData);
			ui->mQuestions.push_back("normalizeWillClip " + sPlayerUTF8(current) + " " + sPlayerUTF8(maximum));
			UInt32 answer = ui->mClipAnswer;
			if (ui->mAnswerQuestions)
				Platform::MainLoop::post([&player, answer] { player.respondToNormalizeWillClipAlert(answer); });
		};
	}

	SMediaAssetPlayerUIInfo mInfo;
	bool mAnswerQuestions = true;
	UInt32 mClipAnswer = CMediaAssetPlayer::kClipAnswerUseMaximum;
	std::vector<std::string> mQuestions;
	std::vector<SPlayerMovie*> mMovies;
};

// A library in a fresh folder, the media files started and the fake device
// in place of the system's output.
class SPlayerTest : public testing::Test {
public:
	void SetUp() override {
		static bool sStarted = [] {
			sRegisterPlatformAudioCodecs();
			sRegisterAudioCodecs();
			sRegisterID3MetadataItems();
			sRegisterMediaFileTypes();
			CMediaFileRegistry::startUp();
			return true;
		}();
		(void)sStarted;
		mFolder = sFreshTestFolder();
		mLibrary.reset(new CMediaAssetLibrary(nullptr, CDictionaryX(), 2));
		mLibrary->setLocation(CFolderX(CURLX(CString(mFolder.c_str()), true, CURLX::kPathStylePOSIX)));
		mRecording = std::make_shared<Platform::FakeAudioOutputDevice::Recording>();
		Platform::AudioOutput::setDeviceFactory(
		    Platform::FakeAudioOutputDevice::sFactory(Platform::FakeAudioOutputDevice::Options(), mRecording));
	}
	void TearDown() override { Platform::AudioOutput::setDeviceFactory({}); }

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// A short sine made by sox: seconds long, at the amplitude, channels.
	void makeSine(const std::string& name, const char* seconds = "0.05", const char* amplitude = "0.5",
	              const char* channels = "2") {
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make the audio of these tests";
		ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-b", "16", "-r", "44100", "-c", channels, path(name), "synth", seconds,
		                    "sine", "440", "vol", amplitude},
		                   ""),
		          0);
	}

	// An asset of the library (which owns it) for the files, identified as
	// the importer identifies them.
	CMediaAsset* makeAsset(const std::vector<std::string>& names) {
		auto* asset = new CMediaAsset(mLibrary.get());
		for (const std::string& name : names) {
			CFileX file(CURLX(CString(path(name).c_str()), false, CURLX::kPathStylePOSIX));
			auto* info = new CFileMediaInfo(nullptr);
			CMediaFileMetadata metadata;
			EXPECT_TRUE(CMediaFileRegistry::canIDFile(file, *info, metadata)) << name;
			info->setFilename(CString(name.c_str()));
			asset->addFileMediaInfo(info);
		}
		return asset;
	}

	// Runs the main loop until done holds (bounded); false when it never did.
	static bool sRunUntil(const std::function<bool()>& done, double seconds = 30.0) {
		return Platform::MainLoop::runUntil(done, seconds);
	}

	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	std::shared_ptr<Platform::FakeAudioOutputDevice::Recording> mRecording;
};
