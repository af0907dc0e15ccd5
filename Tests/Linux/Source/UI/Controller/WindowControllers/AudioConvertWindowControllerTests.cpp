// The convert session window as a user meets it: a document opened with its
// view state, files dropped on the window and imported, converted into real
// files judged by ffprobe, the document saved with exactly the window's
// view-state keys; the status line, the removal question and the delete
// keys, the enabling of the process button and of the menu items, the
// divider of the bottom pane, and the delegate's requests.
#include "SConvertWindowTestSupport.h"
#include "STestSessionWindow.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporter.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVWaveformEditButton.h"
#include "MenuItemAdditions.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QSplitterHandle>

#include <fstream>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioConvertWindowControllerTests {

namespace {

// Runs a python3 program with plistlib over the file and returns its output.
std::string sPython(const std::string& program, const std::string& file) {
	// The tool check is an expectation rather than an assertion, so a missing python3 records a
	// failure but the helper still goes on to attempt the run and returns whatever output it got.
	EXPECT_TRUE(sHasTool("python3")) << "the document tests read documents with python3's plistlib";
	std::string output;
	// The import line is put in front of every program, so callers can use plistlib and sys
	// directly; with python3's -c, the file given after the program becomes sys.argv[1]. A
	// non-zero exit fails the expectation and prints the collected output.
	EXPECT_EQ(sRunTool({"python3", "-c", "import plistlib, sys\n" + program, file}, "", &output), 0) << output;
	return output;
}

// Writes documents as an older version of the program did, one python run
// for all: no libraries, default settings, and the view-state keys given as
// Python literals, each into its file.
void sWriteOlderDocuments(const std::vector<std::pair<std::string, std::string>>& documents) {
	// w builds the document with dict(base, **s), so a key given in the view state replaces a base
	// key of the same name, and **s only accepts string keys; FMT_BINARY writes a binary property
	// list.
	std::string program = "w = lambda f, s: open(f, 'wb').write(plistlib.dumps(dict({'libraries': [], "
	                      "'DBMediaObjectConvertSettings': {}}, **s), fmt=plistlib.FMT_BINARY))\n";
	// The path and view state are pasted into the program as source text, so a path must not hold
	// a single quote and each view state must be a valid Python dict literal.
	for (const auto& [file, viewState] : documents)
		program += "w('" + file + "', " + viewState + ")\n";
	// The file argument is empty because the program writes to its own named paths and never reads
	// sys.argv[1]; all documents are written by a single interpreter start.
	sPython(program, "");
}

// Per document, one line: its sorted keys, then the values of the named
// keys, separated by spaces.
std::string sDocumentSummaries(const std::vector<std::string>& files, const std::vector<std::string>& keys) {
	// All paths arrive joined in sys.argv[1] and are split again on '|'; the keys of each document
	// are printed sorted and space-separated, with no newline yet.
	std::string program = "for f in sys.argv[1].split('|'):\n"
	                      "  d = plistlib.load(open(f, 'rb'))\n"
	                      "  print(' '.join(sorted(d)), end='')\n";
	// For each named key, a missing key prints None, a list prints its length, and anything else
	// prints as str; for example, a selection of one row prints " 1" and an integer sort property
	// prints its decimal value.
	for (const std::string& key : keys)
		program += "  v = d.get('" + key + "')\n  print(' ' + str(len(v) if isinstance(v, list) else v), end='')\n";
	// Ends the line of this document, so the output has exactly one line per file in the order
	// given.
	program += "  print()\n";
	// The paths are joined with '|' so they travel as one argument; a path containing '|' would be
	// split apart.
	std::string joined;
	for (const std::string& file : files)
		joined += (joined.empty() ? "" : "|") + file;
	return sPython(program, joined);
}

// The container, sample rate and channels of a file by ffprobe, one a line.
std::string sProbe(const std::string& file) {
	// Like sPython, a missing ffprobe is recorded as a failure but the run is still attempted.
	EXPECT_TRUE(sHasTool("ffprobe")) << "the processing tests judge their outputs with ffprobe";
	std::string output;
	// Only the channels and sample rate of each stream and the container's format name are asked
	// for, and default=nw=1 prints bare key=value lines without section wrappers; the expected
	// strings in the tests follow the order ffprobe prints them in.
	EXPECT_EQ(sRunTool({"ffprobe", "-v", "error", "-show_entries", "stream=channels,sample_rate:format=format_name",
	                    "-of", "default=nw=1", file},
	                   "", &output),
	          0)
	    << file;
	return output;
}

// Opens the menu that holds the item as the user does, so that it is
// validated, and answers whether the item is enabled.
bool sIsMenuItemEnabled(QMenuBar& bar, const QByteArray& action) {
	// A name with no item in the bar fails the expectation and answers false, so the caller's own
	// expectation fails too.
	QAction* item = sMenuItem(bar, action);
	EXPECT_NE(item, nullptr) << action.constData();
	if (item == nullptr)
		return false;
	QMenu* menu = nullptr;
	// Only the top-level menus are searched, and the last one whose direct actions contain the
	// item is kept.
	for (QAction* top : bar.actions())
		if ((top->menu() != nullptr) && top->menu()->actions().contains(item))
			menu = top->menu();
	// Emitting aboutToShow without popping the menu up runs whatever validation is connected to
	// it, so the answer reflects the window's current state rather than when the menu was last
	// opened.
	emit menu->aboutToShow();
	return item->isEnabled();
}

// Drops the data on the widget: the enter event, then the drop.
bool sDrop(QWidget& target, QMimeData& data) {
	// The center of the target's own rectangle, in the target's coordinates, is used for both
	// events.
	QPoint point = target.rect().center();
	// Copy and link are offered together; a widget that does not accept the enter event would
	// never see the drop in a real drag, so the helper stops there and answers false.
	QDragEnterEvent enter(point, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(&target, &enter);
	if (!enter.isAccepted())
		return false;
	QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
	QApplication::sendEvent(&target, &drop);
	// The answer is whether the target accepted the drop itself, not only the enter event.
	return drop.isAccepted();
}

// An importer's library-finished event carrying only the count.
void sSendLibraryFinished(AudioConvertWindowController& controller, UInt32 count) {
	// The library parameter is set to null, so the handler has to cope with no library and work
	// from the count alone.
	CEvent event(kEventClassCustom, CMediaAssetImporter::kLibraryFinishedEventKind);
	event.setObjectParameter(CMediaAssetImporter::kLibraryParameter, nullptr);
	// The count is passed by address with its size and declared type, as a UInt32 parameter.
	event.setParameter(CMediaAssetImporter::kAssetCountParameter, kEventParameterTypeUInt32, sizeof(UInt32), &count);
	EXPECT_EQ(controller.handleEvent(&event), 0u);
}

// Sends a parameterless custom event of the given kind; its result is ignored because the callers
// check the window's effects instead.
void sSendEvent(AudioConvertWindowController& controller, OSType kind) {
	CEvent event(kEventClassCustom, kind);
	(void)controller.handleEvent(&event);
}

using AudioConvertWindowControllerTests = SConvertWindowTest;

} // namespace

// One document carried through the whole round trip: opened from an older format, filled by a
// drop, processed, saved in place and read back into a second window.
TEST_F(AudioConvertWindowControllerTests, OpensADocumentImportsDroppedFilesConvertsThemAndSavesItsViewState) {
	// An older document: legacy sort and tab keys, a key of its own.
	std::string document = path("Older.ovcf");
	// The legacy keys with spaces in their names are read in, but they must not appear in the
	// saved document checked further down.
	sWriteOlderDocuments({{document, "{'File Data Browser Sort Property': 0x20202033, 'File Data Browser Sort "
	                                 "Order': 2, 'Info Processing Tab Displayed': 3, 'File List Selected': [], "
	                                 "'mediaInfoViewSettings': {}}"}});
	// readError starts non-zero so that a 0 afterwards proves makeController wrote it.
	UInt64 readError = 1;
	auto* session = new CAudioConvertSession(CFileX(CURLX(CString(document.c_str()), false, 0)));
	AudioConvertWindowController& controller = makeController(session, &readError);
	ASSERT_EQ(readError, 0u);
	// In Qt, the [*] placeholder marks where the modified marker appears; the title is the
	// document's name without its extension.
	EXPECT_EQ(controller.window()->windowTitle(), "Older[*]");
	EXPECT_EQ(controller.selectedTabIdentifier(), "process") << "the numeric tab key 3 names the settings tab";
	OSType sortType = 0;
	UInt32 sortOrder = 0;
	controller.mediaAssetsOutlineView()->currentOutSortTypeOutSortOrder(sortType, sortOrder);
	EXPECT_EQ(sortType, sFourCharCode("Dura")) << "the legacy sort code '   3' is the duration";
	EXPECT_EQ(sortOrder, 2u);
	// Reading a document, even one converted from legacy keys, does not by itself mark the session
	// as changed.
	EXPECT_FALSE(controller.session()->needsSave());
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));

	// Two files dropped on the browser, as a file manager drops them.
	std::string first = copyFixture("ff-pcm16-stereo.wav", "first.wav");
	std::string second = copyFixture("ff-pcm8-mono.wav", "second.wav");
	// The drop goes to the viewport, because Qt item views receive drag and drop events on their
	// viewport widget.
	QMimeData data;
	data.setUrls(
	    {QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second))});
	ASSERT_TRUE(sDrop(*controller.mediaAssetsOutlineView()->viewport(), data));
	// The delegate receives one call carrying both URLs, not one call per file.
	ASSERT_EQ(mDelegate.mReceivedURLs.size(), 1u);
	EXPECT_EQ(mDelegate.mReceivedURLs[0].size(), 2);
	// The wait goes on until the session holds the two files; only then are the sheet and the
	// status line checked.
	waitForImport(controller, 2);
	EXPECT_TRUE(controller.activeImportProgressSheet()->isHidden()) << "the import sheet goes with the import";
	EXPECT_EQ(controller.status()->text(), "2 files");
	// Importing marks the session as changed, and the window shows it through its modified marker.
	EXPECT_TRUE(controller.session()->needsSave());
	EXPECT_TRUE(controller.window()->isWindowModified());

	// Converted into "out" with the process button.
	std::filesystem::create_directories(path("out"));
	setDestinationFolder(controller, "out");
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	// The destination folder exists and the files are imported, so a run can start.
	ASSERT_TRUE(controller.processButton()->isEnabled());
	// The button is disabled as soon as the click starts the run, before any file is written.
	QTest::mouseClick(controller.processButton(), Qt::LeftButton);
	EXPECT_FALSE(controller.processButton()->isEnabled()) << "no second run while one runs";
	// The main loop is run, with a limit of 60 seconds, until the session reports it is no longer
	// processing.
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !controller.audioConvertSession()->isProcessing(); }, 60.0))
	    << "the run did not end";
	(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	// Lets events queued by the end of the run reach the window before the sheet and button are
	// checked.
	QApplication::processEvents();
	EXPECT_TRUE(controller.mediaAssetProcessorProgressWindow()->isHidden());
	EXPECT_TRUE(controller.processButton()->isEnabled());
	struct SOutput {
		const char* mName;
		const char* mProbed;
	};
	// Each output keeps its source file's name inside "out"; the expected lines are what ffprobe
	// reports for the 16-bit stereo fixture and for the 8-bit mono one.
	for (const SOutput& output : {SOutput{"first.wav", "sample_rate=44100\nchannels=2\nformat_name=wav\n"},
	                              SOutput{"second.wav", "sample_rate=8000\nchannels=1\nformat_name=wav\n"}}) {
		SCOPED_TRACE(output.mName);
		std::string file = path(std::string("out/") + output.mName);
		ASSERT_TRUE(std::filesystem::exists(file));
		EXPECT_EQ(sProbe(file), output.mProbed);
	}

	// One row selected, then saved in place.
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	// Saves to the same path the session was opened from, which clears the need to save.
	controller.saveSession();
	EXPECT_FALSE(controller.session()->needsSave());
	// The expected line is the sorted keys, then the tab, the sort property as a number, the sort
	// order 2 and a selection list of length 1. No expanded-rows key is present and the legacy
	// keys are gone.
	EXPECT_EQ(sDocumentSummaries({document}, {"infoProcessingTabSelected", "mediaFileBrowserSortProperty",
	                                          "mediaFileBrowserSortOrder", "mediaFileBrowserSelected"}),
	          "DBMediaObjectConvertSettings infoProcessingTabSelected libraries mediaFileBrowserSelected "
	          "mediaFileBrowserSortOrder mediaFileBrowserSortProperty mediaInfoViewSettings "
	          "proConvertSettingsViewSettings process " +
	              std::to_string(sFourCharCode("Dura")) + " 2 1\n");

	// Read back into a new window: the same two files, the row selected.
	auto* reopened = new CAudioConvertSession(CFileX(CURLX(CString(document.c_str()), false, 0)));
	// A second controller reads the saved file, proving that the selection key written above is
	// applied on reading.
	AudioConvertWindowController& again = makeController(reopened, &readError);
	ASSERT_EQ(readError, 0u);
	EXPECT_EQ(again.mediaAssetsOutlineView()->allMediaAssets().getCount(), 2u);
	EXPECT_EQ(again.mediaAssetsOutlineView()->selectedMediaAssets().getCount(), 1u);
	EXPECT_EQ(again.status()->text(), "1 file selected");
}

TEST_F(AudioConvertWindowControllerTests, ViewStateKeysAreReadWithTheirFallbacksAndWrittenOnlyWhenTheyHoldSomething) {
	struct SCase {
		const char* mName;
		const char* mViewState;
		const char* mTab;
		const char* mStoredTab;
	};
	// mTab is the tab the window shows after reading and mStoredTab is the value found in the
	// saved document. A tab key of the wrong type gives the settings tab, while a numeric key
	// other than 3 gives the information tab.
	const SCase cases[] = {
	    {"no view state", "{}", "assetInfo", "assetInfo"},
	    {"the video tab shows the information", "{'infoProcessingTabSelected': 'videoPreview'}", "assetInfo",
	     "assetInfo"},
	    {"any other text selects the settings", "{'infoProcessingTabSelected': 'Process'}", "process", "process"},
	    {"the numeric key 3", "{'infoProcessingTabDisplayed': 3}", "process", "process"},
	    {"the numeric key with another value", "{'Info Processing Tab Displayed': 1}", "assetInfo", "assetInfo"},
	    {"a tab key of the wrong type", "{'infoProcessingTabSelected': 7}", "process", "process"},
	    {"selection and expanded rows of the wrong type",
	     "{'mediaFileBrowserSelected': 5, 'mediaFileBrowserExpandedItems2': 'x'}", "assetInfo", "assetInfo"},
	};
	// All the documents are named first and then written by a single Python run, which spares one
	// interpreter start per case.
	std::vector<std::pair<std::string, std::string>> documents;
	std::vector<std::string> files;
	for (const SCase& test : cases) {
		files.push_back(path("State" + std::to_string(files.size()) + ".ovcf"));
		documents.emplace_back(files.back(), test.mViewState);
	}
	sWriteOlderDocuments(documents);
	std::string expected;
	for (std::size_t i = 0; i < std::size(cases); i++) {
		const SCase& test = cases[i];
		SCOPED_TRACE(test.mName);
		// Reset to non-zero for each case, so each read has to report its own success.
		UInt64 readError = 1;
		AudioConvertWindowController& controller =
		    makeController(new CAudioConvertSession(CFileX(CURLX(CString(files[i].c_str()), false, 0))), &readError);
		ASSERT_EQ(readError, 0u);
		EXPECT_EQ(controller.selectedTabIdentifier().toStdString(), test.mTab);
		// Whatever the stored tab, the window has two tabs.
		EXPECT_EQ(controller.tabView()->count(), 2) << "the video tab is taken out";
		// Each case saves at once, so the document shows how the keys just read are written back.
		controller.saveSession();
		// Drops the controllers made so far, so each case works with only its own window.
		mControllers.clear();
		// Nothing selected or expanded: neither key is written; the keys of
		// older versions are dropped.
		expected += "DBMediaObjectConvertSettings infoProcessingTabSelected libraries mediaFileBrowserSortOrder "
		            "mediaFileBrowserSortProperty mediaInfoViewSettings proConvertSettingsViewSettings " +
		            std::string(test.mStoredTab) + "\n";
	}
	// One Python run summarises every file, giving one line per case in the order of the table.
	EXPECT_EQ(sDocumentSummaries(files, {"infoProcessingTabSelected"}), expected);
}

TEST_F(AudioConvertWindowControllerTests, ADocumentThatCannotBeReadIsReportedToTheCreator) {
	std::string document = path("Broken.ovcf");
	// A file whose content cannot be parsed as a property list.
	sWriteFile(document, "not a property list");
	UInt64 readError = 0;
	AudioConvertWindowController& controller =
	    makeController(new CAudioConvertSession(CFileX(CURLX(CString(document.c_str()), false, 0))), &readError);
	// Here readError starts at 0, so only a non-zero report from the reading passes.
	EXPECT_NE(readError, 0u);
	EXPECT_EQ(controller.mediaAssetsOutlineView()->allMediaAssets().getCount(), 0u);
	// The file is read back byte for byte to show that a failed read leaves the document
	// untouched.
	std::ifstream kept(document);
	std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
	EXPECT_EQ(text, "not a property list");
}

TEST_F(AudioConvertWindowControllerTests, TheStatusLineCountsAddedSelectedAndAllAssets) {
	AudioConvertWindowController& controller = makeController();
	// With nothing imported, the status line still counts files, in the plural for zero.
	EXPECT_EQ(controller.status()->text(), "0 files");

	// Libraries finishing one after another add up their counts.
	struct SCase {
		std::vector<UInt32> mCounts;
		std::vector<const char*> mTexts;
	};
	// The counts add up within one import: 3 then 2 shows 5 added. Zero is shown in the plural.
	const SCase cases[] = {
	    {{1}, {"1 file added"}},
	    {{3, 2}, {"3 files added", "5 files added"}},
	    {{0}, {"0 files added"}},
	};
	for (const SCase& test : cases) {
		// The started event shows the import sheet and resets the added count to 0, so the second
		// case starts from its own first count and not from the previous total.
		sSendEvent(controller, CMediaAssetImporter::kStartedEventKind);
		EXPECT_FALSE(controller.activeImportProgressSheet()->isHidden());
		EXPECT_EQ(controller.importingAssetsAddedCount(), 0u);
		for (std::size_t i = 0; i < test.mCounts.size(); i++) {
			sSendLibraryFinished(controller, test.mCounts[i]);
			EXPECT_EQ(controller.status()->text().toStdString(), test.mTexts[i]);
		}
		// The finished event hides the sheet again before the next case starts.
		sSendEvent(controller, CMediaAssetImporter::kFinishedEventKind);
		EXPECT_TRUE(controller.activeImportProgressSheet()->isHidden());
	}

	copyFixture("ff-pcm16-stereo.wav", "a.wav");
	copyFixture("ff-pcm8-mono.wav", "b.wav");
	// Once the files are imported, the status line changes from an added count to the total count
	// of files.
	importFiles(controller, {"a.wav", "b.wav"});
	EXPECT_EQ(controller.status()->text(), "2 files");
	// A selection shows how many files are selected in place of the total, using the singular for
	// one.
	controller.mediaAssetsOutlineView()->selectRowIndexes({0, 1}, false);
	EXPECT_EQ(controller.status()->text(), "2 files selected");
	controller.mediaAssetsOutlineView()->selectRowIndexes({1}, false);
	EXPECT_EQ(controller.status()->text(), "1 file selected");
	// With the selection cleared, the status line falls back to the total.
	controller.mediaAssetsOutlineView()->clearSelection();
	EXPECT_EQ(controller.status()->text(), "2 files");

	// Analysis progress shows the indicator; -1 makes it indeterminate; the
	// next plain text hides it again.
	controller.setStatusToTextAndProgress("Analyzing", -1.0f);
	// The indicator appears as soon as a text is given with a progress value.
	EXPECT_FALSE(controller.statusView()->progressIndicator()->isHidden());
	// A QProgressBar whose maximum and minimum are both 0 shows a busy indicator rather than a
	// fraction.
	EXPECT_EQ(controller.statusView()->progressIndicator()->maximum(), 0) << "indeterminate";
	// Any later plain status update hides the indicator.
	controller.updateStatus();
	EXPECT_TRUE(controller.statusView()->progressIndicator()->isHidden());
}

TEST_F(AudioConvertWindowControllerTests, DeleteAsksBeforeRemovingAndCtrlDeleteRemovesAtOnce) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	// Four copies of the same fixture under different names, so that three cases can remove files
	// in turn.
	for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
		copyFixture("ff-pcm8-mono.wav", name);
	importFiles(controller, {"a.wav", "b.wav", "c.wav", "d.wav"});
	HVMediaAssetsOutlineView& browser = *controller.mediaAssetsOutlineView();
	// The key presses below go to the browser, so it is given the focus first.
	browser.setFocus();

	struct SCase {
		const char* mName;
		QList<int> mRows;
		int mButton;
		const char* mQuestion;
		UInt32 mRemaining;
	};
	// mButton is the index into the buttons Remove and Cancel, so 1 cancels; the cases run in
	// order on the same files, 4 to 4, then to 2, then to 1. The question uses the singular for
	// one file.
	const SCase cases[] = {
	    {"cancelled", {0, 1}, 1, "Remove the selected files from the session?", 4},
	    {"several", {0, 1}, 0, "Remove the selected files from the session?", 2},
	    {"one", {0}, 0, "Remove the selected file from the session?", 1},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		browser.selectRowIndexes(test.mRows, false);
		QString question;
		QStringList buttons;
		// The answer is arranged before the key that raises the question, so the modal alert is
		// answered while the key press is still being handled.
		sAnswerNextModalAlert(test.mButton, &question, &buttons);
		QTest::keyClick(&browser, Qt::Key_Delete);
		EXPECT_EQ(question.toStdString(), test.mQuestion);
		EXPECT_EQ(buttons, QStringList({"Remove", "Cancel"}));
		// The browser and the session are both checked, so neither can drift from the other.
		EXPECT_EQ(browser.allMediaAssets().getCount(), test.mRemaining);
		EXPECT_EQ(controller.audioConvertSession()->getAllMediaAssets().getCount(), test.mRemaining);
	}

	// Ctrl-Delete with nothing selected removes nothing and changes
	// nothing: it used to mark the session as changed, so that closing asked
	// to save a document that had not changed.
	controller.session()->setNeedsSave(false);
	// With nothing selected, the forced removal below has nothing to act on.
	browser.clearSelection();
	// Ctrl-Delete removes without asking, and here, with an empty selection, it must leave both
	// the files and the changed state alone.
	QTest::keyClick(&browser, Qt::Key_Delete, Qt::ControlModifier);
	EXPECT_EQ(browser.allMediaAssets().getCount(), 1u);
	EXPECT_FALSE(controller.session()->needsSave());
	EXPECT_FALSE(controller.window()->isWindowModified());

	// Ctrl-Backspace on the last one: gone without a question.
	browser.selectRowIndexes({0}, false);
	// Ctrl-Backspace is a second forced-removal key and also asks nothing.
	QTest::keyClick(&browser, Qt::Key_Backspace, Qt::ControlModifier);
	EXPECT_EQ(browser.allMediaAssets().getCount(), 0u);
	EXPECT_EQ(controller.audioConvertSession()->getAllMediaAssets().getCount(), 0u);
	EXPECT_EQ(controller.status()->text(), "0 files");
	// With no files left, the process button is disabled again.
	EXPECT_FALSE(controller.processButton()->isEnabled());
}

TEST_F(AudioConvertWindowControllerTests, TheProcessButtonIsEnabledOnlyWhenARunCanStart) {
	AudioConvertWindowController& controller = makeController();
	// A new session has no files, so no run can start.
	EXPECT_FALSE(controller.processButton()->isEnabled()) << "no assets";
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});

	// The named folder is not created here, so the destination does not exist.
	setDestinationFolder(controller, "missing");
	EXPECT_FALSE(controller.processButton()->isEnabled()) << "a destination folder that does not exist";
	std::filesystem::create_directories(path("missing"));
	// Creating the folder on disk sends nothing to the window, so the UI has to be refreshed
	// before the button can follow.
	controller.updateUI();
	EXPECT_TRUE(controller.processButton()->isEnabled());

	CMediaAssetProcessSettings& settings = controller.audioConvertSession()->getMediaAssetProcessSettings();
	// With the destination taken beside each source file, no destination folder is required.
	settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionSourceFolder;
	controller.updateUI();
	EXPECT_TRUE(controller.processButton()->isEnabled()) << "beside the sources";

	// While an import runs.
	copyFixture("ff-pcm16-stereo.wav", "b.wav");
	// The delegate is called directly; the import starts and is still running when the call
	// returns, as the next line asserts.
	mDelegate.audioConvertWindowControllerReceivedURLs(
	    controller, {QUrl::fromLocalFile(QString::fromStdString(path("Media/b.wav")))});
	ASSERT_TRUE(controller.audioConvertSession()->isImporting());
	controller.updateUI();
	EXPECT_FALSE(controller.processButton()->isEnabled()) << "while importing";
	// Two files in all, the earlier a.wav and b.wav; once the import ends, the button is enabled
	// again.
	waitForImport(controller, 2);
	EXPECT_TRUE(controller.processButton()->isEnabled());
}

TEST_F(AudioConvertWindowControllerTests, StoppingTheImportDetachesItsSheetAndTheQueuedLibrariesStillReport) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	// The whole Media folder is passed as one URL, which gives the importer a library to work
	// through.
	mDelegate.audioConvertWindowControllerReceivedURLs(controller,
	                                                   {QUrl::fromLocalFile(QString::fromStdString(path("Media")))});
	// The main loop is run, with a limit of 30 seconds, until the import sheet appears.
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return !controller.activeImportProgressSheet()->isHidden(); }, 30.0))
	    << "the import sheet did not show";
	EXPECT_TRUE(controller.hasAttachedSheet());
	// Pause and resume swap which of the two buttons is visible.
	QTest::mouseClick(controller.activeImportProgressSheet()->pauseButton(), Qt::LeftButton);
	EXPECT_TRUE(controller.activeImportProgressSheet()->pauseButton()->isHidden());
	EXPECT_FALSE(controller.activeImportProgressSheet()->resumeButton()->isHidden());
	QTest::mouseClick(controller.activeImportProgressSheet()->resumeButton(), Qt::LeftButton);
	EXPECT_FALSE(controller.activeImportProgressSheet()->pauseButton()->isHidden());
	// Stop detaches the sheet and ends the import at once, without waiting for the main loop.
	QTest::mouseClick(controller.activeImportProgressSheet()->stopButton(), Qt::LeftButton);
	EXPECT_TRUE(controller.activeImportProgressSheet()->isHidden()) << "detached at once";
	EXPECT_FALSE(controller.audioConvertSession()->isImporting());
	// Events queued before the stop are still delivered; after they arrive, the browser holds
	// exactly the session's assets.
	QApplication::processEvents();
	EXPECT_EQ(controller.mediaAssetsOutlineView()->allMediaAssets().getCount(),
	          controller.audioConvertSession()->getAllMediaAssets().getCount());
}

TEST_F(AudioConvertWindowControllerTests, MenuItemsFollowTheWindowsState) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	QMenuBar& bar = *controller.menuBar();

	EXPECT_TRUE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kImportFilesFoldersAction));
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kExportAssetListAsCSVAction)) << "no assets";
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kRemoveAssetsFromSessionAction));
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kRevealInFinderAction));
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kOpenInWaveformEditorAction));
	EXPECT_TRUE(sIsMenuItemEnabled(bar, SessionWindowController::kSaveSessionAsAction));
	EXPECT_TRUE(sIsMenuItemEnabled(bar, SessionWindowController::kCloseWindowAction));
	// Save is disabled while the session holds no changes.
	EXPECT_FALSE(sIsMenuItemEnabled(bar, SessionWindowController::kSaveSessionAction)) << "nothing to save";

	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	EXPECT_TRUE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kExportAssetListAsCSVAction));
	EXPECT_TRUE(sIsMenuItemEnabled(bar, SessionWindowController::kSaveSessionAction));
	// Asked directly rather than through a menu, because this item is not looked up in the menu
	// bar here.
	EXPECT_TRUE(controller.isActionEnabled(AudioConvertWindowController::kImportMetadataAction, nullptr));
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	EXPECT_TRUE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kRemoveAssetsFromSessionAction));
	EXPECT_TRUE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kRevealInFinderAction));
	// The information view asks the controller the same question the menu asks and gets the same
	// answer.
	EXPECT_TRUE(controller.mediaInfosViewControllerValidateRevealInFinder(*controller.mediaInfosViewController()));

	// A file gone from the disk cannot be shown in its folder.
	std::filesystem::remove(path("Media/a.wav"));
	// Availability is re-checked against the disk only on request, so the removed file counts as
	// gone only after this call.
	controller.mediaAssetsOutlineView()->selectedMediaAssets()[0]->updateAvailability();
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kRevealInFinderAction));

	// While a sheet is attached, no files can be added, also by the
	// item's shortcut, without the menu being opened.
	sSendEvent(controller, CMediaAssetImporter::kStartedEventKind);
	// The item is checked without opening its menu, which shows that its enabled state changes
	// when the sheet attaches, as a keyboard shortcut would need, and not only when the menu is
	// validated.
	EXPECT_FALSE(sMenuItem(bar, AudioConvertWindowController::kImportFilesFoldersAction)->isEnabled());
	EXPECT_FALSE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kImportFilesFoldersAction));
	sSendEvent(controller, CMediaAssetImporter::kFinishedEventKind);
	// When the import finishes, the sheet is gone and the item is enabled again.
	EXPECT_TRUE(sIsMenuItemEnabled(bar, AudioConvertWindowController::kImportFilesFoldersAction));
}

TEST_F(AudioConvertWindowControllerTests, DroppedFilesBecomeTheURLsThatTheDelegateImports) {
	struct SCase {
		const char* mName;
		QList<QUrl> mDragged;
		QList<QUrl> mPassed;
	};
	// These paths need not exist, because the delegate below only records what it receives and
	// does not import.
	const QUrl one = QUrl::fromLocalFile("/music/one.wav");
	const QUrl two = QUrl::fromLocalFile("/music/two.wav");
	const QUrl folder = QUrl::fromLocalFile("/music/albums");
	// Only URLs that are local files are passed on, in the order of the drag; a drag with no local
	// files still produces a call with an empty list.
	const SCase cases[] = {
	    {"one file", {one}, {one}},
	    {"three in the drag's order", {two, folder, one}, {two, folder, one}},
	    {"no file names", {QUrl("https://example.org/a.wav")}, {}},
	    {"nothing", {}, {}},
	};
	AudioConvertWindowController& controller = makeController();
	mDelegate.mImports = false;
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mDelegate.mReceivedURLs.clear();
		QMimeData data;
		data.setUrls(test.mDragged);
		// The drop goes to the window itself, not to the browser, so the whole window accepts
		// files.
		EXPECT_TRUE(sDrop(*controller.window(), data)) << "a drop on the window is taken";
		ASSERT_EQ(mDelegate.mReceivedURLs.size(), 1u) << "even an empty list is handed on";
		EXPECT_EQ(mDelegate.mReceivedURLs[0], test.mPassed);
	}
}

TEST_F(AudioConvertWindowControllerTests, ThereIsNoWaveformEditorToOpenAssetsIn) {
	AudioConvertWindowController& controller = makeController();
	// The edit button is hidden from the start and stays hidden even with a file selected.
	EXPECT_TRUE(controller.waveformEditButton()->isHidden());
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});
	controller.mediaAssetsOutlineView()->selectRowIndexes({0}, false);
	controller.openInWaveformEditor();
	// The request still goes to the delegate once, carrying one selected asset.
	ASSERT_EQ(mDelegate.mWaveformEditorRequests.size(), 1u);
	EXPECT_EQ(mDelegate.mWaveformEditorRequests[0], 1u);
	EXPECT_TRUE(controller.waveformEditButton()->isHidden());
}

TEST_F(AudioConvertWindowControllerTests, SettingsChangesMarkTheSessionAndOnlyRealOnesAreRemembered) {
	AudioConvertWindowController& controller = makeController();
	(void)CPreferences::remove(CAudioConvertSession::kLastProcessSettingsPref);
	MediaAssetProcessSettingsViewController& settingsView = *controller.mediaAssetProcessSettingsViewController();
	// A change of view state only marks the session as changed and does not remember any settings.
	controller.mediaAssetProcessSettingsViewControllerItemChanged(
	    settingsView, MediaAssetProcessSettingsViewController::kItemViewState);
	EXPECT_TRUE(controller.session()->needsSave());
	EXPECT_FALSE(CPreferences::hasValue(CAudioConvertSession::kLastProcessSettingsPref));
	// A real change of a setting is also stored as the last process settings in the preferences.
	controller.mediaAssetProcessSettingsViewControllerItemChanged(
	    settingsView, MediaAssetProcessSettingsViewController::kItemSetting);
	EXPECT_TRUE(CPreferences::hasValue(CAudioConvertSession::kLastProcessSettingsPref));
	(void)CPreferences::remove(CAudioConvertSession::kLastProcessSettingsPref);
}

TEST_F(AudioConvertWindowControllerTests, DoubleClicksOnTheDividerCollapseAndReopenTheBottomPane) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	HVSplitSubview& bottom = *controller.bottomSplitSubview();
	// The pane's initial size, which the Alt double-click below restores.
	int initial = int(controller.bottomSplitSubviewInitialDimension());
	ASSERT_GT(initial, 0);
	// Handle 0 of a QSplitter is never shown; handle 1 sits between the top pane and the bottom
	// one.
	QSplitterHandle* divider = controller.splitView()->handle(1);
	ASSERT_NE(divider, nullptr);

	// The first double-click collapses the pane and stores 0 as its position.
	QTest::mouseDClick(divider, Qt::LeftButton);
	EXPECT_TRUE(bottom.isCollapsed());
	EXPECT_EQ(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorPosPref), 0.0f);

	// The second double-click reopens the pane at a positive position.
	QTest::mouseDClick(divider, Qt::LeftButton);
	EXPECT_FALSE(bottom.isCollapsed());
	EXPECT_GT(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorPosPref), 0.0f);

	// The bottom pane is set to 80 pixels, so that the restore below can be told apart from it.
	controller.splitView()->setSizes({controller.splitView()->height() - 100, 80});
	// An Alt double-click restores the initial size and writes it both as the current position and
	// as the opened position.
	QTest::mouseDClick(divider, Qt::LeftButton, Qt::AltModifier);
	EXPECT_EQ(bottom.dimension(), initial);
	EXPECT_EQ(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorPosPref), Float32(initial));
	EXPECT_EQ(CPreferences::getFloat32(AudioConvertWindowController::kHSeparatorOpenedPosPref), Float32(initial));

	// A window shown with the pane stored as collapsed shows it collapsed.
	AudioConvertWindowController& next = makeController();
	(void)CPreferences::set(AudioConvertWindowController::kHSeparatorPosPref, 0.0f);
	// This controller was made before the stored position was set to 0, so the stored value is
	// applied when the window is shown and not when the controller is made.
	next.showWindow();
	EXPECT_TRUE(next.bottomSplitSubview()->isCollapsed());
}

TEST_F(AudioConvertWindowControllerTests, TheOpenPanelChoosesFilesAndFoldersForTheDelegate) {
	AudioConvertWindowController& controller = makeController();
	// The delegate only records the URLs it receives, so the test can compare exactly what the
	// panel passed on.
	mDelegate.mImports = false;
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	struct SCase {
		const char* mName;
		QString mTyped;
		QList<QUrl> mPassed;
	};
	// A folder typed with Return is opened, not taken: choosing a folder with
	// Choose is in AudioConvertWindowDesktopTests.
	const SCase cases[] = {
	    {"a file",
	     QString::fromStdString(path("Media/a.wav")),
	     {QUrl::fromLocalFile(QString::fromStdString(path("Media/a.wav")))}},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		mDelegate.mReceivedURLs.clear();
		// Returns with the panel open as a child of the window, found there by its object name.
		controller.importFilesFolders();
		auto* panel = controller.window()->findChild<QFileDialog*>(QStringLiteral("importFilesFoldersPanel"));
		ASSERT_NE(panel, nullptr);
		EXPECT_EQ(panel->windowTitle(), "Select File(s) and Folder(s)");
		EXPECT_EQ(panel->labelText(QFileDialog::Accept), "Choose");
		EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles) << "several at once";
		// The import item is disabled while the panel is open, so a second panel cannot be opened.
		EXPECT_FALSE(sIsMenuItemEnabled(*controller.menuBar(), AudioConvertWindowController::kImportFilesFoldersAction))
		    << "not while the panel is up";
		// Types the text into the panel and accepts it; the URLs reach the delegate through the
		// event loop run on the next line.
		sAnswerSavePanel(*panel, test.mTyped);
		QApplication::processEvents();
		ASSERT_EQ(mDelegate.mReceivedURLs.size(), 1u);
		EXPECT_EQ(mDelegate.mReceivedURLs[0], test.mPassed);
		// The answered panel is deleted, so the next findChild cannot return it again.
		delete controller.window()->findChild<QFileDialog*>(QStringLiteral("importFilesFoldersPanel"));
	}

	// Cancel: nothing is asked.
	mDelegate.mReceivedURLs.clear();
	controller.importFilesFolders();
	auto* panel = controller.window()->findChild<QFileDialog*>(QStringLiteral("importFilesFoldersPanel"));
	ASSERT_NE(panel, nullptr);
	// An empty answer leaves the panel without choosing anything.
	sAnswerSavePanel(*panel, QString());
	QApplication::processEvents();
	EXPECT_TRUE(mDelegate.mReceivedURLs.empty());
}

TEST_F(AudioConvertWindowControllerTests, TheAssetListIsExportedUnderANameWithTheCSVExtension) {
	AudioConvertWindowController& controller = makeController();
	controller.showWindow();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(controller, {"a.wav"});

	struct SCase {
		const char* mTyped;
		const char* mWritten;
	};
	// A name without an extension gets .csv, an existing extension is kept, and a trailing dot is
	// completed to .csv.
	const SCase cases[] = {
	    {"list", "list.csv"},
	    {"other.txt", "other.txt"},
	    {"dotted.", "dotted.csv"},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mTyped);
		// A return value of 0 means the list was written.
		EXPECT_EQ(controller.exportAssetListAsCSVToFile(QString::fromStdString(path(test.mTyped))), 0u);
		std::ifstream written(path(test.mWritten));
		std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
		EXPECT_NE(text.find("a.wav"), std::string::npos) << "the browser's asset is listed:\n" << text;
	}

	// Through the save panel, which proposes "Untitled.csv".
	controller.exportAssetListAsCSV();
	auto* panel = controller.window()->findChild<QFileDialog*>(QStringLiteral("exportAssetListPanel"));
	ASSERT_NE(panel, nullptr);
	EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
	auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
	ASSERT_NE(nameField, nullptr);
	EXPECT_EQ(nameField->text(), "Untitled.csv");
	// The typed name has no extension, so the file is written as Assets.csv.
	sAnswerSavePanel(*panel, QString::fromStdString(path("Assets")));
	QApplication::processEvents();
	EXPECT_TRUE(std::filesystem::exists(path("Assets.csv")));

	// A folder that does not exist: the error comes back, nothing is written.
	EXPECT_NE(controller.exportAssetListAsCSVToFile(QString::fromStdString(path("missing/list"))), 0u);
	// The missing folder is not created by the failed export.
	EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

TEST_F(AudioConvertWindowControllerTests, ClosingAsksAboutUnsavedChangesOnlyWhenThePreferenceSaysSo) {
	struct SCase {
		const char* mName;
		UInt32 mDisplaySaveAlert;
		bool mAsks;
	};
	const SCase cases[] = {
	    {"the question is asked", 1, true},
	    {"the question is turned off", 0, false},
	};
	for (const SCase& test : cases) {
		SCOPED_TRACE(test.mName);
		(void)CPreferences::set(CAudioConvertSession::kDisplaySaveAlertPref, test.mDisplaySaveAlert);
		// Reset for each case, so each counts only its own close.
		mDelegate.mCloseCount = 0;
		AudioConvertWindowController& controller = makeController();
		copyFixture("ff-pcm8-mono.wav", "a.wav");
		importFiles(controller, {"a.wav"});
		controller.showWindow();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
		// The import marked the session as changed, so closing has something it could ask about.
		ASSERT_TRUE(controller.session()->needsSave());
		controller.closeWindow();
		// The save question is looked up among the window's children; it is null when the
		// preference turns the question off.
		QMessageBox* question = sSaveQuestionOf(*controller.window());
		EXPECT_EQ(question != nullptr, test.mAsks);
		if (question != nullptr)
			sClickAlertButton(*question, 2);
		EXPECT_EQ(mDelegate.mCloseCount, 1);
		EXPECT_FALSE(controller.window()->isVisible());
		// The browser is emptied when the window closes, even though the session still holds its
		// assets.
		EXPECT_EQ(controller.mediaAssetsOutlineView()->allMediaAssets().getCount(), 0u)
		    << "the browser lets go of the session's assets";
		// Releases this case's window before the next case makes another one.
		mControllers.clear();
	}
	(void)CPreferences::remove(CAudioConvertSession::kDisplaySaveAlertPref);
}

TEST_F(AudioConvertWindowControllerTests, UpdatedAssetsMarkOnlyTheSessionThatHoldsThem) {
	AudioConvertWindowController& holder = makeController();
	AudioConvertWindowController& other = makeController();
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	importFiles(holder, {"a.wav"});
	// Both sessions start unchanged, so any change below comes from the event alone.
	holder.session()->setNeedsSave(false);
	other.session()->setNeedsSave(false);

	// A copy of the holder's own assets, given as the event's array parameter.
	CMediaAssetArray updated = holder.mediaAssetsOutlineView()->allMediaAssets();
	CEvent event(kEventClassCustom, kMediaAssetsUpdatedEventKind);
	event.setObjectParameter(kMediaAssetArrayEventParameter, &updated);
	// The event is sent to every registered handler, so both controllers get it and each has to
	// check whether the assets belong to its own session.
	sendEventToRegisteredHandlers(event, nullptr);
	EXPECT_TRUE(holder.session()->needsSave());
	EXPECT_TRUE(holder.window()->isWindowModified());
	EXPECT_FALSE(other.session()->needsSave()) << "another session's assets change nothing here";
}

TEST_F(AudioConvertWindowControllerTests, AFolderAddedAgainIsReadAgainWithoutRepeatingItsRows) {
	// A folder of the session added again is read again as the same library,
	// whose assets then come with the new ones: they used to be appended to
	// the browser a second time.
	AudioConvertWindowController& controller = makeController();
	copyFixture("ff-pcm8-mono.wav", "a.wav");
	QList<QUrl> folder{QUrl::fromLocalFile(QString::fromStdString(path("Media")))};
	// The first import reads the folder with its single file.
	mDelegate.audioConvertWindowControllerReceivedURLs(controller, folder);
	waitForImport(controller, 1);
	copyFixture("ff-pcm16-stereo.wav", "b.wav");
	// The same folder is added again after a second file appears in it, so it is read again.
	mDelegate.audioConvertWindowControllerReceivedURLs(controller, folder);
	waitForImport(controller, 2);
	// The folder is still one library in the session, and that library now holds both files.
	EXPECT_EQ(controller.audioConvertSession()->getMediaAssetLibraries().getCount(), 1u);
	EXPECT_EQ(controller.audioConvertSession()->getAllMediaAssets().getCount(), 2u);
	// The browser shows each asset once, with no rows repeated from the first import.
	EXPECT_EQ(controller.mediaAssetsOutlineView()->numberOfRows(), 2);
}
} // namespace AudioConvertWindowControllerTests
