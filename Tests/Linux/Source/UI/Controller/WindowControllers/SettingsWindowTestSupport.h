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
#include "MediaEngineStartUp.h"
#include "MediaFileSettingsWindow.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SettingsDialogRunners.h"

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

#include <functional>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const QString& text, std::ostream* stream) {
	*stream << '"' << text.toStdString() << '"';
}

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

// Opens the combo box from the keyboard and clicks the item in its list.
inline void sChooseComboItem(QComboBox& popUpButton, int index) {
	ASSERT_GE(index, 0);
	popUpButton.setFocus();
	QTest::keyClick(&popUpButton, Qt::Key_Space);
	QAbstractItemView* view = popUpButton.view();
	ASSERT_TRUE(view->isVisible());
	QRect rect = view->visualRect(popUpButton.model()->index(index, 0));
	QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
	if (view->isVisible())
		popUpButton.hidePopup();
}

// Clicks a check box or radio button on its indicator: a button stretched
// by its layout takes clicks only on its indicator and title.
inline void sClickButton(QAbstractButton* button) {
	QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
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

	// Runs the write type's settings proc in the mode; while the dialog runs,
	// act gets its window (null when none showed) and must end the run.
	void runSettingsProc(OSType fileType, UInt32 mode, const std::function<void(MediaFileSettingsWindow*)>& act) {
		bool acted = false;
		if (act)
			QTimer::singleShot(0, [&]() {
				acted = true;
				auto* window = sModalWindow<MediaFileSettingsWindow>();
				// The layout places the controls once its request is handled.
				if (window != nullptr) {
					QCoreApplication::sendPostedEvents();
					EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
				}
				act(window);
				// A dialog the test left open would run for ever: it is
				// cancelled once its run had the chance to end.
				QPointer<MediaFileSettingsWindow> left = window;
				QTimer::singleShot(0, [left]() {
					if ((left != nullptr) && left->isVisible()) {
						ADD_FAILURE() << "the test left the dialog open";
						QTest::mouseClick(left->cancelButton(), Qt::LeftButton);
					}
				});
			});
		CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(fileType);
		ASSERT_NE(writeInfo, nullptr);
		ASSERT_NE(writeInfo->getSettingsUIProc(), nullptr);
		SMediaFileSettingsUIInfo info;
		info.mFileMediaInfo = mFile.get();
		writeInfo->getSettingsUIProc()(info, mode);
		if (act && (mode == CAudioCodecEncodingSettings::kSettingsUIModeDialog))
			EXPECT_TRUE(acted);
	}

	CColorRegistry mRegistry;
	std::unique_ptr<CFileMediaInfo> mFile;
};

using Screenshots = SSettingsWindowTest;
