// The convert session window over many folders: a tree of folders dropped on
// it shows each asset once in sorted order, also when read again, and its
// end writes the log's line; the import sheet follows a burst of progress at
// the display's pace and ends on the latest file; a document of many
// libraries opens with exactly the rows its selection names selected.
#include "SConvertWindowTestSupport.h"

#include "CArrayX.h"
#include "CDictionaryX.h"
#include "CEvent.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporter.h"
#include "HVMediaAssetsOutlineView.h"
#include "SWidgetClicks.h"

#include <QLabel>

#include <cstdio>
#include <set>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertWindowImportTests {

namespace {

constexpr OSType kFileNameItemID = sFourCharCode("FlNm");
constexpr UInt32 kMediaAssetTypeID = sFourCharCode("MeAs");

std::string sUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Every line logged in this process from the first call on (a log proc
// cannot be removed, so one collects for all the tests).
std::vector<std::string>& sLoggedLines() {
	static std::vector<std::string> sLines;
	return sLines;
}

void sCollectLogLine(const CString& text, void*) {
	sLoggedLines().push_back(sUTF8(text));
}

void sListenToTheLog() {
	static const bool sListening = [] {
		sAddLogProc(sCollectLogLine, nullptr);
		return true;
	}();
	(void)sListening;
}

// The logged lines since the given count that hold the text.
std::vector<std::string> sLoggedLinesWith(size_t since, const std::string& text) {
	std::vector<std::string> lines;
	for (size_t i = since; i < sLoggedLines().size(); i++)
		if (sLoggedLines()[i].find(text) != std::string::npos)
			lines.push_back(sLoggedLines()[i]);
	return lines;
}

class AudioConvertWindowImportTest : public SConvertWindowTest {
protected:
	void SetUp() override {
		SConvertWindowTest::SetUp();
		sListenToTheLog();
		(void)CPreferences::set(AudioConvertWindowController::kSortTypePref, UInt32(kFileNameItemID));
		(void)CPreferences::set(AudioConvertWindowController::kSortOrderPref, UInt32(1));
	}
	void TearDown() override {
		(void)CPreferences::remove(AudioConvertWindowController::kSortTypePref);
		(void)CPreferences::remove(AudioConvertWindowController::kSortOrderPref);
		SConvertWindowTest::TearDown();
	}

	// Folders "Media/Tree/f00" and on, each with the files "take1.wav" and
	// "take2.wav" (copies of a tiny fixture): the same names in every folder.
	std::vector<std::string> makeFolders(const std::string& tree, int folderCount) {
		std::vector<std::string> folders;
		for (int f = 0; f < folderCount; f++) {
			char name[16];
			std::snprintf(name, sizeof(name), "f%02d", f);
			std::string folder = path("Media/" + tree + "/" + name);
			std::filesystem::create_directories(folder);
			for (const char* file : {"take1.wav", "take2.wav"})
				std::filesystem::copy_file(sTestFixturePath("WAVE", "ff-pcm8-mono.wav"), folder + "/" + file);
			folders.push_back(folder);
		}
		return folders;
	}

	static std::string rowName(HVMediaAssetsOutlineView& browser, int row) {
		auto* asset = static_cast<CMediaAsset*>(browser.mediaInfoAtRow(row));
		return (asset != nullptr) ? sUTF8(asset->getFilenamesString()) : std::string();
	}

	// The browser shows each of the session's assets in one row, sorted by
	// file name.
	static void expectEachAssetOnceSortedByName(AudioConvertWindowController& controller) {
		HVMediaAssetsOutlineView& browser = *controller.mediaAssetsOutlineView();
		OSType sortType = 0;
		UInt32 sortOrder = 0;
		browser.currentOutSortTypeOutSortOrder(sortType, sortOrder);
		EXPECT_EQ(sortType, kFileNameItemID);
		std::set<CMetadataValueStorage*> shown;
		for (int row = 0; row < browser.numberOfRows(); row++) {
			EXPECT_TRUE(shown.insert(browser.mediaInfoAtRow(row)).second) << "row " << row << " shows an asset again";
			if (row > 0) {
				EXPECT_LE(rowName(browser, row - 1), rowName(browser, row)) << "row " << row;
			}
		}
		std::set<CMetadataValueStorage*> inSession;
		for (CMediaAsset* asset : controller.audioConvertSession()->getAllMediaAssets())
			inSession.insert(asset);
		EXPECT_EQ(shown, inSession);
	}

	static void sendEvent(AudioConvertWindowController& controller, OSType kind) {
		CEvent event(kEventClassCustom, kind);
		(void)controller.handleEvent(&event);
	}

	// The importer's progress for the asset, with the count of files done.
	static void sendProgress(AudioConvertWindowController& controller, CMediaAsset& asset, UInt32 fileCount) {
		CEvent event(kEventClassCustom, CMediaAssetImporter::kProgressEventKind);
		event.setObjectParameter(CMediaAssetImporter::kAssetParameter, &asset);
		event.setParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(UInt32),
		                   &fileCount);
		(void)controller.handleEvent(&event);
	}
};

} // namespace

// The assets of a finished folder reach the browser at the display's pace,
// not one addition per folder (each addition sorts every row again): still
// every asset shows once, sorted, when the import ends, and a folder read
// again adds no second row.
TEST_F(AudioConvertWindowImportTest, AnImportOfManyFoldersShowsEachAssetOnceSortedAndLogsItsEnd) {
	makeFolders("Tree", 40);
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	size_t logged = sLoggedLines().size();

	QList<QUrl> tree{QUrl::fromLocalFile(QString::fromStdString(path("Media/Tree")))};
	mDelegate.audioConvertWindowControllerReceivedURLs(controller, tree);
	waitForImport(controller, 80);
	EXPECT_TRUE(controller.activeImportProgressSheet()->isHidden());
	EXPECT_EQ(controller.mediaAssetsOutlineView()->numberOfRows(), 80);
	expectEachAssetOnceSortedByName(controller);
	EXPECT_EQ(controller.status()->text(), "80 files");
	// The line that tells when an import ended, and what it added.
	std::vector<std::string> lines = sLoggedLinesWith(logged, "AudioConvertWindowController - import finished: ");
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_NE(lines[0].find("import finished: 80 assets added in "), std::string::npos) << lines[0];
	EXPECT_NE(lines[0].find(" ms"), std::string::npos) << lines[0];

	// The same tree again: its folders are read again and add nothing new.
	mDelegate.audioConvertWindowControllerReceivedURLs(controller, tree);
	ASSERT_TRUE(Platform::MainLoop::runUntil(
	    [&] { return sLoggedLinesWith(logged, "AudioConvertWindowController - import finished: ").size() == 2; },
	    60.0));
	QApplication::processEvents();
	EXPECT_EQ(controller.mediaAssetsOutlineView()->numberOfRows(), 80);
	expectEachAssetOnceSortedByName(controller);
}

// Pause in the import sheet holds the import: no further file is read and
// the sheet's count stands still until Resume. The click, handled in the
// same turn of the main loop as the importer's step, used to leave the
// import going to its end.
TEST_F(AudioConvertWindowImportTest, PauseHoldsTheImportUntilResume) {
	constexpr int kFolderCount = 150;
	makeFolders("Tree", kFolderCount);
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	mDelegate.audioConvertWindowControllerReceivedURLs(
	    controller, {QUrl::fromLocalFile(QString::fromStdString(path("Media/Tree")))});
	AudioConvertAudioVideoImportProgressSheet& sheet = *controller.activeImportProgressSheet();
	auto processed = [&] { return sheet.totalFilesProcessedTextField()->text().toInt(); };
	auto assets = [&] { return controller.audioConvertSession()->getAllMediaAssets().getCount(); };
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return processed() > 0; }, 30.0)) << "the import did not start";

	sClickButtonWhileTheLoopTurns(sheet.pauseButton());
	EXPECT_TRUE(sheet.pauseButton()->isHidden());
	// The count reaches the sheet at the display's pace: the last one of
	// before the pause may still come.
	Platform::MainLoop::runFor(0.3);
	int held = processed();
	UInt32 heldAssets = assets();
	Platform::MainLoop::runFor(1.5);
	EXPECT_EQ(processed(), held) << "files were processed while paused";
	EXPECT_EQ(assets(), heldAssets) << "assets were imported while paused";
	EXPECT_LT(held, 2 * kFolderCount) << "the import ended before the pause";
	EXPECT_TRUE(controller.audioConvertSession()->isImporting());
	EXPECT_TRUE(sheet.isVisible());

	sClickButtonWhileTheLoopTurns(sheet.resumeButton());
	waitForImport(controller, 2 * kFolderCount);
	EXPECT_TRUE(sheet.isHidden());
}

// A burst of progress events shows the first at once and then the latest at
// most once a frame: the sheet ends on the last file and its count, and the
// end of the import leaves nothing to come later.
TEST_F(AudioConvertWindowImportTest, TheImportSheetFollowsABurstOfProgressAndEndsOnTheLatestFile) {
	std::vector<std::string> names;
	for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
		copyFixture("ff-pcm8-mono.wav", name);
		names.push_back(name);
	}
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	importFiles(controller, names);
	CMediaAssetArray assets = controller.audioConvertSession()->getAllMediaAssets();
	ASSERT_EQ(assets.getCount(), 3u);
	AudioConvertAudioVideoImportProgressSheet& sheet = *controller.activeImportProgressSheet();

	sendEvent(controller, CMediaAssetImporter::kStartedEventKind);
	ASSERT_TRUE(sheet.isVisible());
	EXPECT_EQ(sheet.totalFilesProcessedTextField()->text(), "0");
	sendProgress(controller, *assets[0], 1);
	EXPECT_EQ(sheet.totalFilesProcessedTextField()->text(), "1") << "the first progress of an import shows at once";
	EXPECT_EQ(sheet.fileFilenamesTextField()->text().toStdString(), sUTF8(assets[0]->getFilenamesString()));
	for (UInt32 count = 2; count <= 300; count++)
		sendProgress(controller, *assets[count % 3], count);
	(void)QTest::qWaitFor([&] { return sheet.totalFilesProcessedTextField()->text() == "300"; }, 30000);
	EXPECT_EQ(sheet.totalFilesProcessedTextField()->text(), "300") << "the last progress shows once the coalesced update runs";
	EXPECT_EQ(sheet.fileFilenamesTextField()->text().toStdString(), sUTF8(assets[0]->getFilenamesString()));

	// Progress just before the end is not shown after it.
	sendProgress(controller, *assets[1], 301);
	sendEvent(controller, CMediaAssetImporter::kFinishedEventKind);
	EXPECT_TRUE(sheet.isHidden());
	QTest::qWait(200);
	EXPECT_TRUE(sheet.isHidden());
}

// A document of many libraries, each holding the same file names and asset
// IDs, whose selection names a third of its assets among hundreds of
// entries that name none: the window opens with every asset in one row and
// exactly the named rows selected, and logs that it is set up.
TEST_F(AudioConvertWindowImportTest, ADocumentOfManyLibrariesOpensWithTheRowsItsSelectionNamesSelected) {
	constexpr int kLibraryCount = 60;
	std::vector<std::string> folders = makeFolders("Libraries", kLibraryCount);
	std::string document = path("Many.ovcf");
	std::vector<CDictionaryX> named;
	{
		CAudioConvertSession session;
		TPtrArray<CFolderX*> libraries(true);
		for (const std::string& folder : folders)
			libraries.add(new CFolderX(CURLX(CString(folder.c_str()), true, CURLX::kPathStylePOSIX)));
		session.addFolders(libraries);
		session.startImport();
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !session.isImporting(); }, 60.0));
		CMediaAssetArray assets = session.getAllMediaAssets();
		ASSERT_EQ(assets.getCount(), UInt32(2 * kLibraryCount));
		CArrayX selected;
		for (UInt32 i = 0; i < assets.getCount(); i++) {
			CDictionaryX entry;
			entry.set(HVMediaAssetsOutlineView::kMediaInfoTypeIDKey, kMediaAssetTypeID);
			entry.set(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key, assets[i]->getMediaAssetReference());
			if (i % 3 == 0) {
				selected += entry;
				named.push_back(assets[i]->getMediaAssetReference());
			}
			for (UInt32 extra = 0; extra < 4; extra++) {
				CDictionaryX missing = assets[i]->getMediaAssetReference();
				missing.set(CString("objectID"), UInt32(1000 + extra));
				CDictionaryX missingEntry;
				missingEntry.set(HVMediaAssetsOutlineView::kMediaInfoTypeIDKey, kMediaAssetTypeID);
				missingEntry.set(HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key, missing);
				selected += missingEntry;
			}
		}
		CDictionaryX viewState;
		viewState.set(AudioConvertWindowController::kSelectedKey, selected);
		session.setViewState(viewState);
		session.setFile(CFileX(CURLX(CString(document.c_str()), false, 0)));
		ASSERT_EQ(session.writeToFile(), 0u);
	}

	size_t logged = sLoggedLines().size();
	UInt64 readError = 1;
	AudioConvertWindowController& controller =
	    makeController(new CAudioConvertSession(CFileX(CURLX(CString(document.c_str()), false, 0))), &readError);
	ASSERT_EQ(readError, 0u);
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	HVMediaAssetsOutlineView& browser = *controller.mediaAssetsOutlineView();
	ASSERT_EQ(browser.numberOfRows(), 2 * kLibraryCount);
	expectEachAssetOnceSortedByName(controller);
	QList<int> expected;
	for (int row = 0; row < browser.numberOfRows(); row++) {
		CDictionaryX reference = static_cast<CMediaAsset*>(browser.mediaInfoAtRow(row))->getMediaAssetReference();
		for (const CDictionaryX& one : named)
			if (one == reference) {
				expected.append(row);
				break;
			}
	}
	EXPECT_EQ(expected.size(), int(named.size()));
	EXPECT_EQ(browser.selectedRowIndexes(), expected);
	EXPECT_EQ(controller.status()->text(), QStringLiteral("%1 files selected").arg(expected.size()));
	std::vector<std::string> lines =
	    sLoggedLinesWith(logged, "AudioConvertWindowController - session window set up with 120 assets in ");
	EXPECT_EQ(lines.size(), 1u);
}

} // namespace AudioConvertWindowImportTests
