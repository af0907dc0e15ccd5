// The convert session window for tests: real sessions over short fixture
// files copied into a fresh folder, a delegate that records what the window
// asks and imports the received files and folders into the window's session
// as the application does, and helpers to answer the window's alerts.
#pragma once

#include "AudioConvertAudioVideoImportProgressSheet.h"
#include "AudioConvertWindowController.h"
#include "CAudioConvertSession.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CPreferences.h"
#include "CURLX.h"
#include "CView.h"
#include "HVSplitSubview.h"
#include "HVTabView.h"
#include "HVWindow.h"
#include "MainLoop.h"
#include "MediaAssetProcessorProgressWindow.h"
#include "MenuItemAdditions.h"
#include "SImportedMediaAssets.h"
#include "Status.h"
#include "StatusView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Records the requests of the windows; imports received files and folders
// into the window's session unless told not to.
class SConvertWindowDelegate : public SessionWindowControllerDelegate, public AudioConvertWindowControllerDelegate {
public:
	void sessionWindowControllerAdjustWindowOriginIfNecessary(SessionWindowController&) override {}
	void sessionWindowControllerClose(SessionWindowController&) override { mCloseCount++; }
	void sessionWindowControllerCancelledClose(SessionWindowController&) override {}

	void audioConvertWindowControllerReceivedURLs(AudioConvertWindowController& controller,
	                                              const QList<QUrl>& urls) override {
		mReceivedURLs.push_back(urls);
		if (!mImports)
			return;
		TPtrArray<CFolderX*> folders(true);
		TPtrArray<CFileX*> files(true);
		for (const QUrl& url : urls) {
			QByteArray path = url.toLocalFile().toUtf8();
			if (QFileInfo(url.toLocalFile()).isDir())
				folders.add(new CFolderX(CURLX(CString(path.constData()), true, CURLX::kPathStylePOSIX)));
			else
				files.add(new CFileX(CURLX(CString(path.constData()), false, 0)));
		}
		CAudioConvertSession* session = controller.audioConvertSession();
		session->addFolders(folders);
		session->addFiles(files);
		session->startImport();
	}
	bool audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(AudioConvertWindowController&,
	                                                                 const CMediaAssetArray& assets) override {
		mWaveformEditorRequests.push_back(assets.getCount());
		return false;
	}

	bool mImports = true;
	std::vector<QList<QUrl>> mReceivedURLs;
	std::vector<UInt32> mWaveformEditorRequests;
	int mCloseCount = 0;
};

class SConvertWindowTest : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		sRegisterView();
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		// The status line shows the window's own texts, not the analyzer's.
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
		for (const SFloat32Pref* pref :
		     {&AudioConvertWindowController::kWindowXPref, &AudioConvertWindowController::kWindowYPref,
		      &AudioConvertWindowController::kWindowWidthPref, &AudioConvertWindowController::kWindowHeightPref,
		      &AudioConvertWindowController::kHSeparatorPosPref,
		      &AudioConvertWindowController::kHSeparatorOpenedPosPref})
			(void)CPreferences::remove(*pref);
		mFolder = sFreshTestFolder();
		std::filesystem::create_directories(mFolder + "/Media");
		std::filesystem::create_directories(mFolder + "/Desktop");
	}
	void TearDown() override {
		mControllers.clear();
		HVWindow::setColorRegistry(nullptr);
	}

	std::string path(const std::string& relativePath) const { return mFolder + "/" + relativePath; }

	// Copies the fixture (Tests/Fixtures/WAVE) into Media under the name.
	std::string copyFixture(const std::string& fixture, const std::string& name) {
		std::string destination = path("Media/" + name);
		std::filesystem::copy_file(sTestFixturePath("WAVE", fixture), destination,
		                           std::filesystem::copy_options::overwrite_existing);
		return destination;
	}

	// A window over the session (a new empty one without), with the
	// recording delegate, not shown.
	AudioConvertWindowController& makeController(CAudioConvertSession* session = nullptr,
	                                             UInt64* outReadError = nullptr) {
		UInt64 error = 0;
		mControllers.push_back(AudioConvertWindowController::audioConvertWindowControllerWithWindowNibName(
		    QStringLiteral("AudioConvertWindow"), (session != nullptr) ? session : new CAudioConvertSession, error));
		if (outReadError != nullptr)
			*outReadError = error;
		mControllers.back()->setDelegate(&mDelegate);
		return *mControllers.back();
	}

	// Imports the files of Media through the delegate and runs until the
	// import has ended.
	void importFiles(AudioConvertWindowController& controller, const std::vector<std::string>& names) {
		QList<QUrl> urls;
		for (const std::string& name : names)
			urls.append(QUrl::fromLocalFile(QString::fromStdString(path("Media/" + name))));
		UInt32 expected = controller.mediaAssetsOutlineView()->allMediaAssets().getCount() + UInt32(names.size());
		mDelegate.audioConvertWindowControllerReceivedURLs(controller, urls);
		waitForImport(controller, expected);
	}

	static void waitForImport(AudioConvertWindowController& controller, UInt32 expectedAssets) {
		ASSERT_TRUE(Platform::MainLoop::runUntil(
		    [&] {
			    return !controller.audioConvertSession()->isImporting() &&
			           (controller.mediaAssetsOutlineView()->allMediaAssets().getCount() == expectedAssets);
		    },
		    30.0))
		    << "the import did not end with " << expectedAssets << " assets";
		QApplication::processEvents();
	}

	// Processing into the folder "out".
	void setDestinationFolder(AudioConvertWindowController& controller, const std::string& relativePath) {
		CMediaAssetProcessSettings& settings = controller.audioConvertSession()->getMediaAssetProcessSettings();
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = CFolderX(CURLX(CString(path(relativePath).c_str()), true, CURLX::kPathStylePOSIX));
		controller.updateUI();
	}

	CColorRegistry mRegistry;
	SConvertWindowDelegate mDelegate;
	std::string mFolder;
	std::vector<std::unique_ptr<AudioConvertWindowController>> mControllers;
};

// The item of the window's menus (not searching submenus) whose action is
// the one named; null when there is none.
inline QAction* sMenuItem(QMenuBar& bar, const QByteArray& action) {
	for (QAction* top : bar.actions())
		if (top->menu() != nullptr)
			for (QAction* item : top->menu()->actions())
				if (getAction(*item) == action)
					return item;
	return nullptr;
}

// Answers the next application-modal alert with the button at the index,
// once it shows; its texts go to the outputs.
inline void sAnswerNextModalAlert(int index, QString* outMessageText = nullptr, QStringList* outButtons = nullptr,
                                  std::function<void(QMessageBox&)> whileShown = nullptr) {
	auto* timer = new QTimer;
	timer->setInterval(5);
	QObject::connect(timer, &QTimer::timeout, [=] {
		auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
		if ((alert == nullptr) || !alert->isVisible())
			return;
		timer->stop();
		timer->deleteLater();
		if (outMessageText != nullptr)
			*outMessageText = alert->text();
		if (outButtons != nullptr)
			for (QAbstractButton* button : alert->buttons())
				outButtons->append(button->text());
		if (whileShown)
			whileShown(*alert);
		QTest::mouseClick(alert->buttons().at(index), Qt::LeftButton);
	});
	timer->start();
}
