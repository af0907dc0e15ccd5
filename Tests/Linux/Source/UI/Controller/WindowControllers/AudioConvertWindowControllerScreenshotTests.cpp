// Screenshots of the convert session window: imported files with their
// information, the same with the settings view, the removal question, the
// processing sheet and the window's own menus. Run on Qt's offscreen platform with the other tests,
// and on X11 under Xvfb by the screenshot test.
#include "SConvertWindowTestSupport.h"

#include "CEvent.h"
#include "CMediaAssetProcessor.h"
#include "MediaInfoMediaAssetsView.h"
#include "MediaInfoView.h"
#include "MenuItemAdditions.h"
#include "QtTestSupport.h"

#include <QLabel>
#include <QMenu>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertWindowControllerScreenshotTests {

namespace {

using ScreenshotsAudioConvertWindow = SConvertWindowTest;

const char* const kClassName = "AudioConvertWindowController";

} // namespace

TEST_F(ScreenshotsAudioConvertWindow, ImportedFilesWithTheirInformationAndTheSettings) {
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm16-stereo.wav", "Stereo tone.wav");
	copyFixture("ff-pcm8-mono.wav", "Mono tone.wav");
	importFiles(controller, {"Stereo tone.wav", "Mono tone.wav"});
	setDestinationFolder(controller, "Desktop");
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	EXPECT_EQ(controller.selectedTabIdentifier(), "assetInfo");
	EXPECT_EQ(controller.mediaInfosViewController()->currentMediaInfoView(),
	          static_cast<MediaInfoView*>(controller.mediaInfosViewController()->mediaInfoMediaAssetsView()))
	    << "the information of the selected file shows";
	EXPECT_EQ(controller.status()->text(), "1 file selected");
	EXPECT_FALSE(controller.hasAttachedSheet());
	EXPECT_TRUE(controller.processButton()->isEnabled());

	QImage info = sWriteScreenshot(*controller.window(), kClassName, "assetsWithInformation");
	ASSERT_FALSE(info.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	EXPECT_EQ(info.size(), controller.window()->size() * controller.window()->devicePixelRatio());

	controller.tabView()->setCurrentIndex(1);
	EXPECT_EQ(controller.selectedTabIdentifier(), "process");
	EXPECT_TRUE(controller.session()->needsSave()) << "a tab change is part of the view state";
	QImage settings = sWriteScreenshot(*controller.window(), kClassName, "assetsWithSettings");
	ASSERT_FALSE(settings.isNull());
	EXPECT_NE(settings, info);
}

TEST_F(ScreenshotsAudioConvertWindow, TheRemovalQuestion) {
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	copyFixture("ff-pcm8-mono.wav", "b.wav");
	importFiles(controller, {"a.wav", "b.wav"});
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	controller.mediaAssetsOutlineView()->selectRowIndexes({0, 1}, false);

	QImage question;
	QString text;
	sAnswerNextModalAlert(1, &text, nullptr, [&](QMessageBox& alert) {
		question = sWriteScreenshot(alert, kClassName, "removeQuestion");
	});
	controller.removeAssetsFromSession();
	ASSERT_FALSE(question.isNull());
	EXPECT_EQ(text, "Remove the selected files from the session?");
	EXPECT_EQ(controller.mediaAssetsOutlineView()->allMediaAssets().getCount(), 2u) << "cancelled";
}

TEST_F(ScreenshotsAudioConvertWindow, TheProcessingSheet) {
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));

	// A run's start as the processor reports it, then its request for the
	// sheet.
	CEvent started(kEventClassCustom, CMediaAssetProcessor::kStartedEventKind);
	started.setStringParameter(CMediaAssetProcessor::kStartTextParameter, CString("Converting 1 file..."));
	EXPECT_EQ(controller.handleEvent(&started), 0u);
	CMediaAssetProcessor& processor = controller.audioConvertSession()->getMediaAssetProcessor();
	controller.mediaAssetProcessorShowSheet(processor);
	MediaAssetProcessorProgressWindow& sheet = *controller.mediaAssetProcessorProgressWindow();
	EXPECT_FALSE(sheet.isHidden());
	EXPECT_TRUE(controller.hasAttachedSheet());
	EXPECT_EQ(sheet.mProcessingMessageTextField()->text(), "Converting 1 file...");
	auto* stop = sheet.findChild<QPushButton*>(QStringLiteral("stopButton"));
	ASSERT_NE(stop, nullptr) << "the sheet can stop the run";
	EXPECT_EQ(stop->text(), "Stop");
	QImage picture = sWriteScreenshot(sheet, kClassName, "processingSheet");
	ASSERT_FALSE(picture.isNull());

	// Pause and resume swap their buttons.
	QTest::mouseClick(sheet.mPauseButton(), Qt::LeftButton);
	EXPECT_TRUE(sheet.mPauseButton()->isHidden());
	QTest::mouseClick(sheet.mResumeButton(), Qt::LeftButton);
	EXPECT_FALSE(sheet.mPauseButton()->isHidden());

	// A second request while the sheet is attached changes nothing; the end
	// of the run takes it away.
	controller.mediaAssetProcessorShowSheet(processor);
	CEvent finished(kEventClassCustom, CMediaAssetProcessor::kFinishedEventKind);
	EXPECT_EQ(controller.handleEvent(&finished), 0u);
	EXPECT_TRUE(sheet.isHidden());
	EXPECT_FALSE(controller.hasAttachedSheet());

	// Stop takes the sheet away at once.
	controller.mediaAssetProcessorShowSheet(processor);
	ASSERT_FALSE(sheet.isHidden());
	QTest::mouseClick(stop, Qt::LeftButton);
	EXPECT_TRUE(sheet.isHidden());
	EXPECT_FALSE(controller.audioConvertSession()->isProcessing());
}

// The window's own menus as they open by their access keys: Session with
// its items' access keys (Close among them, retitled Close Window) and
// Files with Remove from Session showing Delete, which removes.
TEST_F(ScreenshotsAudioConvertWindow, TheSessionAndFilesMenusShowTheirAccessKeysAndKeys) {
	struct SCase {
		const char* mState;
		Qt::Key mMenuKey;
		const char* mMenu;
		const char* mItemAction;
		const char* mItemText;
	};
	static const SCase kCases[] = {
	    {"sessionMenu", Qt::Key_S, "sessionMenu", "closeWindow", "&Close Window"},
	    {"filesMenu", Qt::Key_I, "assetsMenu", "removeAssetsFromSession", "&Remove from Session...\tDel"},
	};
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	controller.window()->activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mState);
		QWidget* focus = controller.window()->focusWidget();
		QTest::keyClick(focus != nullptr ? focus : controller.window(), testCase.mMenuKey, Qt::AltModifier);
		ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
		auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
		ASSERT_NE(menu, nullptr);
		EXPECT_EQ(menu->objectName(), testCase.mMenu);
		QAction* item = nullptr;
		for (QAction* action : menu->actions())
			if (getAction(*action) == testCase.mItemAction)
				item = action;
		ASSERT_NE(item, nullptr);
		EXPECT_TRUE(item->isEnabled());
		EXPECT_TRUE(item->text().startsWith(QString::fromUtf8(testCase.mItemText))) << item->text().toStdString();
		QImage picture = sWriteScreenshot(*menu, kClassName, testCase.mState);
		EXPECT_FALSE(picture.isNull());
		menu->close();
		QApplication::processEvents();
	}
}
} // namespace AudioConvertWindowControllerScreenshotTests
