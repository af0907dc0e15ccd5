// What the settings windows' tests share: the media engine and the dialogs
// registered once, a destination of a file type, and a run of the write
// type's settings proc in which a test acts on the window while it runs
// modally, as a user would, ending with a click on OK or Cancel.
#pragma once

#include "CAudioCodecEncodingSettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CData.h"
#include "CFileMediaInfo.h"
#include "CMediaFileRegistry.h"
#include "HVWindow.h"
#include "HVWindowController.h"
#include "MediaEngineStartUp.h"
#include "MediaFileSettingsWindow.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SettingsDialogRunners.h"

#include "SWidgetClicks.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

inline void sStartSettingsWindowsEngine() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sStartMediaEngine();
		sRegisterSettingsDialogRunners();
		return true;
	}();
	(void)sStarted;
}

inline std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// The modal window of the running dialog.
template <class TWindow>
TWindow* sModalWindow() {
	return dynamic_cast<TWindow*>(QApplication::activeModalWidget());
}

class SSettingsWindowTest : public testing::Test {
protected:
	static void SetUpTestSuite() { sStartSettingsWindowsEngine(); }
	void SetUp() override {
		HVWindow::setColorRegistry(&mRegistry);
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
	}
	void TearDown() override { HVWindow::setColorRegistry(nullptr); }

	// A destination of the file type with the stored file settings.
	void makeDestination(OSType fileType, const CData& fileSettings) {
		mFile = std::make_unique<CFileMediaInfo>(nullptr);
		mFile->setFileTypeID(fileType);
		mFile->setFileSettings(fileSettings);
		CAudioTrackMediaInfo* track = mFile->newAudioTrackMediaInfo();
		track->setCodecTypeID(sFourCharCode("NONE"));
	}

	// Runs the body, which starts a settings proc; while the proc's dialog
	// runs, act gets the modal window (null when none showed) and must end the
	// run. A run it leaves open is cancelled and reported.
	template <class TWindow>
	void runWithDialog(const std::function<void()>& body, const std::function<void(TWindow*)>& act, bool expectDialog) {
		bool acted = false;
		if (act)
			QTimer::singleShot(0, [&]() {
				acted = true;
				auto* window = sModalWindow<TWindow>();
				// The layout places the controls once its request is handled.
				if (window != nullptr) {
					QCoreApplication::sendPostedEvents();
					EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
				}
				act(window);
				QPointer<TWindow> left = window;
				QTimer::singleShot(0, [left]() {
					if ((left != nullptr) && left->isVisible()) {
						ADD_FAILURE() << "the test left the dialog open";
						HVWindowController::stopModalWithCode(1);
					}
				});
			});
		body();
		if (act && expectDialog) {
			EXPECT_TRUE(acted);
		}
	}

	// Runs the write type's settings proc in the mode.
	void runSettingsProc(OSType fileType, UInt32 mode, const std::function<void(MediaFileSettingsWindow*)>& act) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
		ASSERT_NE(writeInfo, nullptr);
		ASSERT_NE(writeInfo->getSettingsUIProc(), nullptr);
		runWithDialog<MediaFileSettingsWindow>(
		    [&]() {
			    SMediaFileSettingsUIInfo info;
			    info.mFileMediaInfo = mFile.get();
			    writeInfo->getSettingsUIProc()(info, mode);
		    },
		    act, mode == CAudioCodecEncodingSettings::kSettingsUIModeDialog);
	}

	// A destination of the file type whose track has the codec, rate,
	// channels and stored codec settings.
	void makeCodecDestination(OSType fileType, OSType codec, Float32 sampleRate, UInt16 channels,
	                          const CData& codecSettings) {
		makeDestination(fileType, CData());
		mTrack = mFile->getAudioTrackMediaInfoAtIndex(0);
		mTrack->setCodecTypeID(codec);
		mTrack->setBitDepth(16);
		mTrack->setSampleRate(sampleRate);
		mTrack->setChannels(channels);
		mTrack->setCodecSettings(codecSettings);
	}

	// Runs the settings proc the write type's codec has, in the mode.
	template <class TWindow>
	void runCodecSettingsProc(OSType fileType, OSType codec, UInt32 mode, const std::function<void(TWindow*)>& act) {
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
		ASSERT_NE(writeInfo, nullptr);
		CAudioCodecEncodingSettings* settings = writeInfo->getAudioCodecEncodingSettings(codec);
		ASSERT_NE(settings, nullptr);
		ASSERT_NE(settings->mSettingsUIProc, nullptr);
		runWithDialog<TWindow>(
		    [&]() {
			    SAudioCodecSettingsUIInfo info;
			    info.mFileMediaInfo = mFile.get();
			    info.mAudioTrackMediaInfo = mTrack;
			    settings->mSettingsUIProc(info, mode);
		    },
		    act, mode == CAudioCodecEncodingSettings::kSettingsUIModeDialog);
	}

	CColorRegistry mRegistry;
	std::unique_ptr<CFileMediaInfo> mFile;
	CAudioTrackMediaInfo* mTrack = nullptr;
};

using ScreenshotsSettingsWindows = SSettingsWindowTest;
