// What the tests of the engines' feedback share: the media engine started
// once, a session-like window shown on screen, a delegate that writes the
// sheet requests it receives, a recorder of the processor's events, sox-made
// sources in a library, and the alert on the window found and clicked as a
// user clicks it.
#pragma once

#include "AudioCodecRegistrations.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CEvent.h"
#include "CEventHandler.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CPreferences.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "HVWindow.h"
#include "MediaAssetProcessorFormatNotSupportedWindow.h"
#include "MediaAssetProcessorUI.h"
#include "MediaEngineStartUp.h"
#include "PlatformAudioCodecRegistrations.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* stream) {
	*stream << '"' << text.toStdString() << '"';
}

inline void sStartFeedbackEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		return true;
	}();
	(void)sStarted;
}

// The names in a folder, sorted; none when it does not exist.
inline std::vector<std::string> sFolderEntries(const std::string& folder) {
	std::vector<std::string> names;
	if (!std::filesystem::is_directory(folder))
		return names;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// The owner's side of the sheet requests, as lines "show" and "hide".
class SRecordingProcessorDelegate : public MediaAssetProcessorUIHandler {
public:
	void mediaAssetProcessorShowSheet(CMediaAssetProcessor&) override {
		mLines.push_back("show");
		mShowCount++;
	}
	void mediaAssetProcessorHideSheet(CMediaAssetProcessor&) override { mLines.push_back("hide"); }

	std::vector<std::string> mLines;
	int mShowCount = 0;
};

// The processor's events as lines: "Pro1 <text>", "Pro2", "Pro4 <asset>",
// "Pro5"; progress events are counted and may be handed on.
class SProcessorEventRecorder : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		switch (event->getKind()) {
		case CMediaAssetProcessor::kStartedEventKind:
			mLines.push_back("Pro1 " + sUTF8(*static_cast<const CString*>(
			                               event->getObjectParameter(CMediaAssetProcessor::kStartTextParameter))));
			break;
		case CMediaAssetProcessor::kItemReadyEventKind:
			mLines.push_back("Pro2");
			break;
		case CMediaAssetProcessor::kProgressEventKind:
			mProgressCount++;
			if (mProgressProc)
				mProgressProc(*event);
			break;
		case CMediaAssetProcessor::kItemDoneEventKind:
			mLines.push_back("Pro4 " + sUTF8(static_cast<CMediaAsset*>(
			                                     event->getObjectParameter(CMediaAssetProcessor::kAssetParameter))
			                                     ->getFilenamesString()));
			break;
		case CMediaAssetProcessor::kFinishedEventKind:
			mLines.push_back("Pro5");
			mFinished = true;
			break;
		default:
			break;
		}
		return 0;
	}

	void reset() {
		mLines.clear();
		mProgressCount = 0;
		mFinished = false;
	}

	std::vector<std::string> mLines;
	int mProgressCount = 0;
	bool mFinished = false;
	std::function<void(const CEvent&)> mProgressProc;
};

// What an alert showed.
struct SShownAlert {
	QString mText;
	QString mInformativeText;
	QStringList mTitles;
	bool mHasCheckBox = false;
};

inline SShownAlert sShownAlert(const QMessageBox& alert) {
	SShownAlert shown;
	shown.mText = alert.text();
	shown.mInformativeText = alert.informativeText();
	for (QAbstractButton* button : alert.buttons())
		shown.mTitles.append(button->text());
	shown.mHasCheckBox = alert.checkBox() != nullptr;
	return shown;
}

// Ticks the suppression check box when asked, then clicks the button.
inline void sClickAlertButton(QMessageBox& alert, int index, bool tickSuppression) {
	if (tickSuppression) {
		ASSERT_NE(alert.checkBox(), nullptr);
		QTest::mouseClick(alert.checkBox(), Qt::LeftButton, {}, QPoint(5, alert.checkBox()->height() / 2));
		ASSERT_TRUE(alert.checkBox()->isChecked());
	}
	QList<QAbstractButton*> buttons = alert.buttons();
	ASSERT_LT(index, buttons.size());
	QTest::mouseClick(buttons.at(index), Qt::LeftButton);
}

// A shown window that stands for the session window, with the processor's
// record made over it, a library of sox-made sources and the settings of a
// 16-bit WAVE destination in out/.
class SProcessorFeedbackTest : public testing::Test {
public:
	void SetUp() override {
		sStartFeedbackEngine();
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		mWindow = std::make_unique<HVWindow>();
		mWindow->resize(640, 420);
		mWindow->setWindowTitle("Session");
		mWindow->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));

		mFolder = sFreshTestFolder();
		mkdir(path("src").c_str(), 0755);
		mkdir(path("out").c_str(), 0755);
		mLibrary = std::make_unique<CMediaAssetLibrary>(nullptr, CDictionaryX(), 2);
		mLibrary->setLocation(folder("src"));
		mSettings.mFileMediaInfo.removeAllTrackMediaInfos();
		mSettings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		CAudioTrackMediaInfo* track = mSettings.mFileMediaInfo.newAudioTrackMediaInfo();
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track->setBitDepth(16);
		track->setSampleRate(0.0f);
		track->setChannels(0);
		track->setDataIsInterleaved(true);
		mSettings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		mSettings.mDestFolder = folder("out");
		mSettings.mOpenWithEnabled = false;
		mSettings.mOpenWithApp = nullptr;
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 0u);
	}
	void TearDown() override {
		mProcessor.reset();
		mWindow.reset();
		HVWindow::setColorRegistry(nullptr);
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
		(void)CPreferences::remove(CMediaAssetProcessor::kAutoBoundOutputFormatPref);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString(path(name).c_str()), true, CURLX::kPathStylePOSIX));
	}

	void sox(const std::vector<std::string>& arguments) {
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make and judge the audio of these tests";
		std::vector<std::string> command = {"sox"};
		command.insert(command.end(), arguments.begin(), arguments.end());
		ASSERT_EQ(sRunTool(command, ""), 0) << "sox failed";
	}
	std::string soxInfo(const std::string& file, const char* option) {
		std::string output;
		EXPECT_EQ(sRunTool({"sox", "--i", option, file}, "", &output), 0);
		while (!output.empty() && ((output.back() == '\n') || (output.back() == ' ')))
			output.pop_back();
		return output;
	}

	// A sox-made sine in src/ and its asset, identified as the importer does.
	CMediaAsset* addSource(const std::string& name, const std::string& channels, const std::string& seconds,
	                       const std::string& volume = "0.5") {
		sox({"-n", "-b", "16", "-r", "44100", "-c", channels, path("src/" + name), "synth", seconds, "sine", "440",
		     "vol", volume});
		return addIdentifiedAsset(mLibrary.get(), "src/" + name, name);
	}
	CMediaAsset* addIdentifiedAsset(CMediaAssetLibrary* library, const std::string& file, const std::string& name) {
		auto* asset = new CMediaAsset(library);
		CFileX source(CURLX(CString(path(file).c_str()), false, CURLX::kPathStylePOSIX));
		auto* info = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(source, *info, metadata)) << file;
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		asset->updateAvailability();
		mAssets.add(asset);
		return asset;
	}
	// An asset whose file holds no audio.
	void addFileWithoutAudio(const std::string& name) {
		sWriteFile(path("src/" + name), "not audio");
		auto* asset = new CMediaAsset(mLibrary.get());
		auto* info = new CFileMediaInfo(nullptr);
		info->setFilename(CString(name.c_str()));
		asset->addFileMediaInfo(info);
		mAssets.add(asset);
	}

	// Starts a run with the record made over the window and the delegate.
	void start() {
		mRecorder.reset();
		mDelegate = SRecordingProcessorDelegate();
		mProcessor = std::make_unique<CMediaAssetProcessor>();
		mProcessor->setup(mUIInfo ? *mUIInfo : makeMediaAssetProcessorUIInfo(&mDelegate, mWindow.get()), &mRecorder,
		                  &mSettings, mAssets, CHVMetadataRegistry::getSharedMetadataRegistry());
		ASSERT_EQ(mProcessor->start(), 0u);
	}

	// The alert now shown on the window, once the processor asks (null when
	// it ends or nothing comes).
	QMessageBox* waitForAlert() {
		QMessageBox* found = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    for (QMessageBox* alert : mWindow->findChildren<QMessageBox*>())
				    if (alert->isVisible())
					    found = alert;
			    return (found != nullptr) || mRecorder.mFinished;
		    },
		    20000);
		return found;
	}

	// A run of a.wav (16-bit mono) to a 40-bit WAVE destination, which the
	// codec refuses while the processor is told not to correct it; the
	// format-not-supported sheet it shows (null when none came).
	MediaAssetProcessorFormatNotSupportedWindow* startRefusedFormatRun() {
		addSource("a.wav", "1", "0.1");
		mSettings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setBitDepth(40);
		(void)CPreferences::set(CMediaAssetProcessor::kAutoBoundOutputFormatPref, 0u);
		start();
		MediaAssetProcessorFormatNotSupportedWindow* sheet = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    sheet = mWindow->findChild<MediaAssetProcessorFormatNotSupportedWindow*>();
			    return ((sheet != nullptr) && sheet->isVisible()) || mRecorder.mFinished;
		    },
		    20000);
		return sheet;
	}

	bool waitForEnd() {
		(void)QTest::qWaitFor([&] { return mRecorder.mFinished; }, 30000);
		return mRecorder.mFinished;
	}

	CColorRegistry mRegistry;
	std::unique_ptr<HVWindow> mWindow;
	std::string mFolder;
	std::unique_ptr<CMediaAssetLibrary> mLibrary;
	CMediaAssetArray mAssets;
	CMediaAssetProcessSettings mSettings;
	SRecordingProcessorDelegate mDelegate;
	SProcessorEventRecorder mRecorder;
	// A record of the test's own; the window's record when unset.
	std::unique_ptr<SMediaAssetProcessorUIInfo> mUIInfo;
	std::unique_ptr<CMediaAssetProcessor> mProcessor;
};
