// Show in Folder from the convert window's menu, with a stand-in file
// manager on a private session bus: one request for every selected file,
// the window's main loop stepping on while the file manager does not
// answer, and its failure reported, naming the files, when it comes. The
// window used to ask once per file and wait up to five seconds each time,
// and to say nothing when nothing was shown.
#include "SConvertWindowTestSupport.h"
#include "SRecordedLog.h"
#include "SStandInFileManager.h"

#include "HVMediaAssetsOutlineView.h"
#include "MainLoop.h"
#include "MenuItemAdditions.h"
#include "QtStrings.h"
#include "StepRecorder.h"
#include "Timer.h"

#include <QMenu>
#include <QMenuBar>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ShowInFolderTests {
namespace {

// The menu item chosen as a user does: its menu opens (and validates it),
// then the item is triggered, as one step of the main loop.
void sChooseMenuItem(QMenuBar& bar, const QByteArray& action) {
	QAction* item = sMenuItem(bar, action);
	ASSERT_NE(item, nullptr) << action.constData();
	for (QAction* top : bar.actions())
		if ((top->menu() != nullptr) && top->menu()->actions().contains(item))
			emit top->menu()->aboutToShow();
	ASSERT_TRUE(item->isEnabled());
	Platform::MainLoop::post([item] { item->trigger(); });
}

std::string sURI(const std::string& path) {
	GFile* file = g_file_new_for_path(path.c_str());
	char* uri = g_file_get_uri(file);
	std::string text = uri;
	g_free(uri);
	g_object_unref(file);
	return text;
}

bool sHasFolderApplication() {
	GAppInfo* application = g_app_info_get_default_for_type("inode/directory", FALSE);
	if (application == nullptr)
		return false;
	g_object_unref(application);
	return true;
}

class ShowInFolder : public SConvertWindowTest {
protected:
	void SetUp() override {
		SConvertWindowTest::SetUp();
		ASSERT_TRUE(sHasTool("dbus-daemon")) << "dbus-daemon (package dbus-daemon) is needed";
	}

	// A shown window with three imported files, all selected.
	AudioConvertWindowController& windowWithThreeFiles() {
		AudioConvertWindowController& controller = makeController();
		controller.showWindow();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		for (const char* name : {"one.wav", "two.wav", "three.wav"})
			copyFixture("ff-pcm8-mono.wav", name);
		importFiles(controller, {"one.wav", "two.wav", "three.wav"});
		controller.mediaAssetsOutlineView()->selectRowIndexes({0, 1, 2}, false);
		return controller;
	}
};

TEST_F(ShowInFolder, AllSelectedFilesGoInOneRequest) {
	SStandInFileManager fileManager(SStandInFileManager::Answer::kShow);
	ASSERT_TRUE(fileManager.isReady()) << "the private session bus did not start";
	AudioConvertWindowController& controller = windowWithThreeFiles();
	SRecordedLog::shared().clear();
	sChooseMenuItem(*controller.menuBar(), AudioConvertWindowController::kRevealInFinderAction);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls().empty(); }, 60000));
	std::vector<std::vector<std::string>> calls = fileManager.calls();
	ASSERT_EQ(calls.size(), 1u);
	std::vector<std::string> expected;
	for (CMediaAsset* asset : controller.mediaAssetsOutlineView()->selectedMediaAssets()) {
		TPtrArray<CFileX*> files = asset->getFiles();
		expected.push_back(sURI(sQString(files[0]->getPath()).toStdString()));
	}
	EXPECT_EQ(calls[0], expected);
}

// The main loop's longest step stays short while the file manager holds the
// request (its own time: what other programs took of the processors is left
// out, so that a busy machine does not fail the test), and the failure is
// told once it gives up.
TEST_F(ShowInFolder, ASilentFileManagerHoldsNoStepAndItsFailureIsReported) {
	if (sHasFolderApplication())
		GTEST_SKIP() << "this desktop opens folders itself when the file manager fails";
	SStandInFileManager fileManager(SStandInFileManager::Answer::kSilent);
	ASSERT_TRUE(fileManager.isReady()) << "the private session bus did not start";
	AudioConvertWindowController& controller = windowWithThreeFiles();
	SRecordedLog::shared().clear();

	int ticks = 0;
	Platform::Timer ticker([&ticks] { ticks++; }, 0.0, 0.01);
	Platform::StepRecorder::start();
	sChooseMenuItem(*controller.menuBar(), AudioConvertWindowController::kRevealInFinderAction);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls().empty(); }, 60000));
	int ticksAtCall = ticks;
	EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= ticksAtCall + 100; }, 60000));
	Platform::StepRecorder::Statistics steps = Platform::StepRecorder::getStatistics();
	Platform::StepRecorder::stop();
	EXPECT_LT(steps.mLongestOwnSeconds, 0.1)
	    << steps.mCount << " steps, the longest " << steps.mLongestSeconds << " s with its wait for the processor";
	EXPECT_EQ(fileManager.calls().size(), 1u);
	EXPECT_TRUE(SRecordedLog::shared().mErrors.empty());

	// The file manager gives up: the failure is reported once, naming the
	// files and the reason.
	fileManager.release();
	ASSERT_TRUE(QTest::qWaitFor([] { return !SRecordedLog::shared().mErrors.empty(); }, 60000));
	ASSERT_EQ(SRecordedLog::shared().mErrors.size(), 1u);
	const std::string& report = SRecordedLog::shared().mErrors[0];
	for (const char* name : {"one.wav", "two.wav", "three.wav"})
		EXPECT_NE(report.find(name), std::string::npos) << report;
	EXPECT_NE(report.find(SStandInFileManager::kRefusalMessage), std::string::npos) << report;
}

} // namespace
} // namespace ShowInFolderTests
