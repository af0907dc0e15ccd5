// The rapid convert: the stored settings and their defaults, the grouping of
// dropped files into libraries, real outputs judged by ffprobe, and the
// windows driven by clicks: the settings window's Convert and Cancel, the
// import sheet's and the progress window's pause, resume and stop, and the
// details pane. The delegate must hear of the end exactly once, whichever
// way the job ends.
#include "AudioRapidConvertImportProgressSheet.h"
#include "AudioRapidConvertProcessProgressWindow.h"
#include "AudioRapidConvertSettingsWindow.h"
#include "AudioRapidConvertWindowController.h"
#include "CAIFFMediaFile.h"
#include "CAIFFMediaFileSettings.h"
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CColor.h"
#include "CColorRegistry.h"
#include "CEvent.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaAssetProcessor.h"
#include "CPreferencesX.h"
#include "CTimeInfo.h"
#include "CURLX.h"
#include "CWAVEMediaFile.h"
#include "HVContentView.h"
#include "HVWindow.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "SDamagedSources.h"
#include "SImportedMediaAssets.h"
#include "SWidgetClicks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace AudioRapidConvertWindowControllerTests {

namespace {

using Controller = AudioRapidConvertWindowController;

// Converts a CString to std::string through its UTF-8 form, so gtest can compare it with
// std::string values and print both sides when they differ.
std::string sUTF8(const CString& text) {
	return text.getCString(CString::kEncodingUTF8).getChars();
}

// Counts the controller's reports that the job ended and keeps the last controller reported. The
// tests expect exactly one report, so a second report from any path shows up as a count of two.
class SRecordingRapidConvertDelegate : public AudioRapidConvertWindowControllerDelegate {
public:
	void audioRapidConvertWindowControllerFinished(AudioRapidConvertWindowController& controller) override {
		mFinishedCount++;
		mFinishedController = &controller;
	}
	// The case loops reset this by assigning a fresh delegate, so counts from one case never carry
	// into the next.
	int mFinishedCount = 0;
	AudioRapidConvertWindowController* mFinishedController = nullptr;
};

// The names in a folder, sorted; hidden unfinished outputs included.
std::vector<std::string> sEntries(const std::string& folder) {
	// A missing folder gives an empty list rather than an exception from directory_iterator. The
	// names are sorted, so they can be compared with a literal vector whatever order the file
	// system returns them in.
	std::vector<std::string> names;
	if (std::filesystem::is_directory(folder))
		for (const auto& entry : std::filesystem::directory_iterator(folder))
			names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
}

// Each test gets a fresh folder with an empty out/ inside it. The stored rapid convert settings
// are removed, so reads give their defaults, and the processor's silent preference is set to 1.
// The tests that set it to 0 expect the processor to ask about an existing output, so this value
// keeps those questions away from the other runs.
class SRapidConvertTest : public testing::Test {
protected:
	void SetUp() override {
		sStartMediaEngineForInterfaceTests();
		// The window background colour is registered before any window is built. TearDown clears
		// the registry again.
		mRegistry.setColor(HVWindow::kBackgroundColorGroupID, HVWindow::kBackgroundColorID,
		                   CColor(false, 0.5656f, 0.5656f, 0.5656f, 1.0f));
		HVWindow::setColorRegistry(&mRegistry);
		mFolder = sFreshTestFolder();
		// The destination is made in advance because settingsIntoOut points every job at out/, and
		// the empty-folder checks list it.
		std::filesystem::create_directories(path("out"));
		(void)CPreferences::remove(Controller::kRapidConvertProcessSettingsPref);
		(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
	}
	void TearDown() override {
		// The controller and its windows are destroyed first, while the colour registry they were
		// set up with is still installed.
		mController.reset();
		HVWindow::setColorRegistry(nullptr);
		(void)CPreferences::remove(Controller::kRapidConvertProcessSettingsPref);
		(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// A sox-made 16-bit mono sine of a twentieth of a second.
	void sox(const std::string& name) {
		// A fatal assertion in a void helper only returns from the helper. The test goes on, but
		// it is still marked failed.
		ASSERT_TRUE(sHasTool("sox")) << "the rapid convert tests make their sources with sox";
		// Parent folders are created, so names such as "A/1.wav" or "C/sub/5.wav" can be made in
		// folders that do not exist yet.
		std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
		ASSERT_EQ(
		    sRunTool({"sox", "-n", "-r", "8000", "-b", "16", "-c", "1", path(name), "synth", "0.05", "sine", "440"},
		             ""),
		    0)
		    << "sox could not make " << name;
	}
	// "<format> <codec>" of the file as ffprobe reads it.
	std::string probe(const std::string& name) {
		// EXPECT rather than ASSERT, because gtest's fatal assertions need a void function and
		// this one returns a value.
		EXPECT_TRUE(sHasTool("ffprobe")) << "the outputs are judged by ffprobe";
		std::string output;
		// A nonzero exit from ffprobe returns "unreadable", so the caller's comparison fails with
		// a readable value instead of stopping the test.
		if (sRunTool({"ffprobe", "-v", "error", "-show_entries", "format=format_name:stream=codec_name", "-of",
		              "default=nw=1:nk=1", path(name)},
		             "", &output) != 0)
			return "unreadable";
		// The first output line is taken as the codec and the second as the format. For example,
		// output "pcm_s16be\naiff\n" becomes "aiff pcm_s16be".
		std::string codec = output.substr(0, output.find('\n'));
		std::string rest = output.substr(output.find('\n') + 1);
		return rest.substr(0, rest.find('\n')) + " " + codec;
	}

	// file() and folder() build the same path and differ only in the flag passed to CURLX: false
	// here for a file, true below for a folder.
	CFileX file(const std::string& name) const {
		return CFileX(CURLX(CString(path(name).c_str()), false, CURLX::kPathStylePOSIX));
	}
	CFolderX folder(const std::string& name) const {
		return CFolderX(CURLX(CString(path(name).c_str()), true, CURLX::kPathStylePOSIX));
	}

	// The defaults of the stored settings, writing into out/.
	CMediaAssetProcessSettings settingsIntoOut() const {
		// With the preference removed in SetUp, this read gives the defaults. Only the destination
		// (out/) and the open-with option and its application are overridden.
		CMediaAssetProcessSettings settings;
		Controller::getMediaAssetProcessSettingsFromPreferences(settings);
		settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
		settings.mDestFolder = folder("out");
		settings.mOpenWithEnabled = false;
		settings.mOpenWithApp = nullptr;
		return settings;
	}

	// Each call replaces the previous controller. The delegate is set first, so any end report is
	// recorded. Folders are added before files, and the settings are set after both lists.
	Controller& makeController(const std::vector<std::string>& files, const std::vector<std::string>& folders = {}) {
		mController = std::make_unique<Controller>();
		mController->setDelegate(&mDelegate);
		TPtrArray<CFolderX*> folderArray(true);
		for (const std::string& name : folders)
			folderArray.add(new CFolderX(folder(name)));
		TPtrArray<CFileX*> fileArray(true);
		for (const std::string& name : files)
			fileArray.add(new CFileX(file(name)));
		mController->addFolders(folderArray);
		mController->addFiles(fileArray);
		mController->setMediaAssetProcessSettings(settingsIntoOut());
		return *mController;
	}

	// The result of the timed wait is ignored, because the count is read again after the extra
	// wait. It returns false only if no report came within 30 seconds.
	bool waitForFinish() {
		(void)QTest::qWaitFor([&] { return mDelegate.mFinishedCount > 0; }, 30000);
		// A second report would come from the same turn of the loop or the next.
		QTest::qWait(50);
		return mDelegate.mFinishedCount > 0;
	}

	// The alert now shown on the window (null when none comes).
	QMessageBox* waitForAlert(QWidget& window) {
		// Polls the window's message-box children for a visible one, keeping the last one found.
		// It gives up early once the job has ended, and then returns null.
		QMessageBox* found = nullptr;
		(void)QTest::qWaitFor(
		    [&] {
			    for (QMessageBox* alert : window.findChildren<QMessageBox*>())
				    if (alert->isVisible())
					    found = alert;
			    return (found != nullptr) || (mDelegate.mFinishedCount > 0);
		    },
		    20000);
		return found;
	}

	// The assets' filename strings, sorted, so a library's contents compare as a set whatever
	// order the import found them in.
	static std::vector<std::string> assetNames(const CMediaAssetLibrary& library) {
		std::vector<std::string> names;
		for (CMediaAsset* asset : library.getAllMediaAssets())
			names.push_back(sUTF8(asset->getFilenamesString()));
		std::sort(names.begin(), names.end());
		return names;
	}

	CColorRegistry mRegistry;
	std::string mFolder;
	// The delegate is declared before mController. If the controller outlived TearDown, it would
	// still be destroyed before the delegate it points to.
	SRecordingRapidConvertDelegate mDelegate;
	std::unique_ptr<Controller> mController;
};

// ---------------------------------------------------------------------------
// The stored settings.

struct SStoredSettingsCase {
	// Shown by SCOPED_TRACE, so a failure names the case it came from.
	const char* mName;
	// Stores the preference (nothing for a missing one).
	void (*mStore)();
	// The naming option the read settings must keep (the default's when the
	// stored value is not read at all).
	SInt32 mNamingOption;
};

// Leaves the preference absent; the test removes it before each case.
void sStoreNothing() {}
void sStoreEmptyDictionary() {
	(void)CPreferencesX::set(Controller::kRapidConvertProcessSettingsPref, CDictionaryX());
}
// A stored dictionary that is otherwise complete, with file type 0, no audio tracks and a
// non-default naming option. The test expects the naming option to survive while the format falls
// back to AIFF.
void sStoreSettingsWithoutFileType() {
	CMediaAssetProcessSettings settings;
	settings.mFileMediaInfo.setFileTypeID(0);
	settings.mFileMediaInfo.removeAllAudioTrackMediaInfos();
	settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionNoChange;
	CArchiveDocument document;
	(void)CPreferencesX::set(Controller::kRapidConvertProcessSettingsPref, settings.toDictionary(document));
}
// A string where a dictionary is expected, under the same key.
void sStoreText() {
	(void)CPreferences::set(Controller::kRapidConvertProcessSettingsPref, CString("not settings"));
}

// Only the NoFileType case stores a naming option of its own; the others expect the default,
// ChangeExtension.
const SStoredSettingsCase kStoredSettingsCases[] = {
    {"Missing", sStoreNothing, CMediaAssetProcessSettings::kNamingOptionChangeExtension},
    {"EmptyDictionary", sStoreEmptyDictionary, CMediaAssetProcessSettings::kNamingOptionChangeExtension},
    {"NoFileType", sStoreSettingsWithoutFileType, CMediaAssetProcessSettings::kNamingOptionNoChange},
    {"NotADictionary", sStoreText, CMediaAssetProcessSettings::kNamingOptionChangeExtension},
};

// Every case must read back as AIFF with default AIFF file settings and a single big-endian PCM
// track whose bit depth, sample rate and channel count are all zero.
TEST_F(SRapidConvertTest, StoredSettingsWithoutAFileTypeGiveUncompressedAIFF) {
	for (const SStoredSettingsCase& testCase : kStoredSettingsCases) {
		SCOPED_TRACE(testCase.mName);
		(void)CPreferences::remove(Controller::kRapidConvertProcessSettingsPref);
		testCase.mStore();
		CMediaAssetProcessSettings settings;
		Controller::getMediaAssetProcessSettingsFromPreferences(settings);
		EXPECT_EQ(settings.mFileMediaInfo.getFileTypeID(), CAIFFMediaFile::kFileTypeAIFF);
		// The file settings are compared as data with those of a CAIFFMediaFileSettings built from
		// empty data.
		EXPECT_TRUE(settings.mFileMediaInfo.getFileSettings() == CAIFFMediaFileSettings(CData()).getData());
		ASSERT_EQ(settings.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
		const CAudioTrackMediaInfo* track = settings.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0);
		EXPECT_EQ(track->getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
		EXPECT_EQ(track->getBitDepth(), 0u);
		EXPECT_EQ(track->getSampleRate(false), 0.0f);
		EXPECT_EQ(track->getChannels(), 0u);
		EXPECT_TRUE(track->getDataIsBigEndian());
		EXPECT_EQ(settings.mNamingOption, testCase.mNamingOption);
	}
}

TEST_F(SRapidConvertTest, StoredSettingsReadBackEqualAndAsAPropertyListDictionary) {
	CMediaAssetProcessSettings settings;
	// The default track is removed first, so the settings hold exactly the one 24-bit, 48 kHz PCM
	// track added below; the count check after the read relies on this.
	settings.mFileMediaInfo.removeAllAudioTrackMediaInfos();
	settings.mFileMediaInfo.setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
	CAudioTrackMediaInfo* track = settings.mFileMediaInfo.newAudioTrackMediaInfo();
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setBitDepth(24);
	track->setSampleRate(48000.0f);
	settings.mDestFolder = folder("out");
	settings.mLimitFilenameLength = true;
	settings.mNamingOption = CMediaAssetProcessSettings::kNamingOptionAddExtension;
	// Written through the controller's setter, then read back through its getter, so both
	// directions of the conversion are covered.
	Controller::setMediaAssetProcessSettingsToPreferences(settings);

	CMediaAssetProcessSettings read;
	Controller::getMediaAssetProcessSettingsFromPreferences(read);
	// The whole settings compare equal. The bit depth is checked on its own as well, since it is
	// the value the stored track adds to the defaults.
	EXPECT_TRUE(read == settings);
	ASSERT_EQ(read.mFileMediaInfo.getAudioTrackMediaInfoCount(), 1u);
	EXPECT_EQ(read.mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getBitDepth(), 24u);

	// Written to disk at once, as a dictionary that Python's plistlib reads.
	ASSERT_TRUE(sHasTool("python3")) << "the preference file is judged by python3's plistlib";
	std::string output;
	// Loads every plist under XDG_CONFIG_HOME's settings folder and prints the Python type of the
	// stored entry, its limitFilenameLengthEnabled flag and its namingOption, one line per file
	// that holds it.
	std::string script = "import plistlib,glob,os\n"
	                     "for p in glob.glob(os.environ['XDG_CONFIG_HOME']+'/Orvalis/*.plist'):\n"
	                     "    d=plistlib.load(open(p,'rb')).get('rapidConvertProcessSettings')\n"
	                     "    if d is not None: print(type(d).__name__, d['limitFilenameLengthEnabled'], "
	                     "d['namingOption'])\n";
	ASSERT_EQ(sRunTool({"python3", "-c", script}, "", &output), 0);
	// "dict True 2": a real dictionary, the limit flag set above, and the value the file holds for
	// kNamingOptionAddExtension. If no file held the entry, the output would be empty and the
	// check fails.
	EXPECT_EQ(output, "dict True 2\n");
}

// ---------------------------------------------------------------------------
// Jobs.

TEST_F(SRapidConvertTest, FilesOfTwoFoldersMakeOneLibraryEachAndAFolderIsReadWithItsSubfolders) {
	// Five sources in three folders, one of them in a subfolder of C.
	sox("A/1.wav");
	sox("B/2.wav");
	sox("A/3.wav");
	sox("C/4.wav");
	sox("C/sub/5.wav");
	// Three files and one folder give three libraries. A/3.wav joins the library made for A/1.wav
	// instead of starting a new one.
	Controller& controller = makeController({"A/1.wav", "B/2.wav", "A/3.wav"}, {"C"});
	ASSERT_EQ(controller.libraries().getCount(), 3u);
	// Folders first, then the files' folders in the order first met.
	EXPECT_TRUE(controller.libraries()[0]->getLocation() == folder("C"));
	EXPECT_TRUE(controller.libraries()[1]->getLocation() == folder("A"));
	EXPECT_TRUE(controller.libraries()[2]->getLocation() == folder("B"));

	// Without setPresentSettingsToUser the job starts at once, with no settings window in between.
	controller.start();
	ASSERT_TRUE(waitForFinish());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	EXPECT_EQ(mDelegate.mFinishedController, &controller);
	EXPECT_TRUE(controller.isFinished());
	// C's library also holds 5.wav from C/sub and reports one child, so the subfolder was read.
	EXPECT_EQ(assetNames(*controller.libraries()[0]), (std::vector<std::string>{"4.wav", "5.wav"}));
	EXPECT_EQ(controller.libraries()[0]->getChildCount(), 1u);
	EXPECT_EQ(assetNames(*controller.libraries()[1]), (std::vector<std::string>{"1.wav", "3.wav"}));
	EXPECT_EQ(assetNames(*controller.libraries()[2]), (std::vector<std::string>{"2.wav"}));
	// After the end, neither the progress window nor the import sheet is left on screen.
	EXPECT_FALSE(controller.audioRapidConvertProcessProgressWindow()->isVisible());
	EXPECT_FALSE(controller.audioRapidConvertImportProgressAudioSheet()->isVisible());

	// Without stored settings: AIFF with uncompressed big-endian samples.
	EXPECT_EQ(sEntries(path("out")), (std::vector<std::string>{"1.aif", "2.aif", "3.aif", "4.aif", "5.aif"}));
	// Each output is probed on its own, so a failure names the file through SCOPED_TRACE.
	for (const char* name : {"1.aif", "2.aif", "3.aif", "4.aif", "5.aif"}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(probe(std::string("out/") + name), "aiff pcm_s16be");
	}
}

// A FLAC whose damage lay at its end used to leave its output under its
// final name after failing; a FLAC cut at a frame boundary converted to a
// short output. Rapid convert leaves nothing of either, and converts the
// good files around them whole.
TEST_F(SRapidConvertTest, DamagedFLACsLeaveNothingAndTheGoodFilesAroundThemConvert) {
	// Each damaged fixture is named after its position in the list: the first damaged one becomes
	// "1 ...", since the good file already holds index 0. A second good file closes the list.
	std::vector<std::string> files = {"in/0 good.flac"};
	for (const SDamagedFLAC& damaged : kDamagedFLACs)
		files.push_back("in/" + std::to_string(files.size()) + " " + damaged.mFixture);
	files.push_back("in/9 good.flac");
	std::filesystem::create_directories(path("in"));
	for (size_t i = 0; i < files.size(); i++) {
		// The first and last entries are copies of the good fixture; entry i in between is damaged
		// fixture i - 1, matching the names built above.
		const char* fixture = ((i == 0) || (i + 1 == files.size())) ? kGoodFLAC : kDamagedFLACs[i - 1].mFixture;
		std::filesystem::copy_file(sTestFixturePath("FLAC", fixture), path(files[i]));
	}
	Controller& controller = makeController(files);
	controller.start();
	ASSERT_TRUE(waitForFinish());
	// The stored settings' default: uncompressed AIFF.
	const SDamagedSourceDestination aiff = {"AIFF", CAIFFMediaFile::kFileTypeAIFF,
	                                        CAudioTrackMediaInfo::kCodecTypeIDPCM, ".aif", true};
	// sEntries includes hidden unfinished outputs, so any partial file left by a damaged source
	// would fail this comparison, not only an output under a final name.
	EXPECT_EQ(sEntries(path("out")), (std::vector<std::string>{"0 good.aif", "9 good.aif"}));
	for (const char* name : {"0 good.aif", "9 good.aif"})
		sExpectWholeOutput(path(std::string("out/") + name), aiff);
}

TEST_F(SRapidConvertTest, AnImportWithoutAnyAssetStillEndsTheJobOnce) {
	// A text file that the import cannot make into an asset, so the processor never gets anything
	// to convert.
	sWriteFile(path("in/notes.txt"), "not audio\n");
	Controller& controller = makeController({"in/notes.txt"});
	controller.start();
	ASSERT_TRUE(waitForFinish());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	// The end is still reported exactly once, and nothing is written to out/.
	EXPECT_TRUE(sEntries(path("out")).empty());
	EXPECT_FALSE(controller.audioRapidConvertProcessProgressWindow()->isVisible());
}

TEST_F(SRapidConvertTest, TheImportSheetPausesAndResumesTheImporterByClicks) {
	sox("in/1.wav");
	sox("in/2.wav");
	Controller& controller = makeController({"in/1.wav", "in/2.wav"});
	controller.start();
	AudioRapidConvertImportProgressSheet* sheet = controller.audioRapidConvertImportProgressAudioSheet();
	AudioRapidConvertProcessProgressWindow* progressWindow = controller.audioRapidConvertProcessProgressWindow();
	// At start the progress window is shown and serves as the controller's window. The import
	// sheet sits on it, modal to that window only, and offers Pause but not Resume.
	ASSERT_TRUE(progressWindow->isVisible());
	EXPECT_EQ(controller.window(), progressWindow);
	ASSERT_TRUE(sheet->isVisible());
	EXPECT_EQ(sheet->sheetParent(), progressWindow);
	EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
	EXPECT_TRUE(sheet->pauseButton()->isVisible());
	EXPECT_FALSE(sheet->resumeButton()->isVisible());

	sClickButtonWhileTheLoopTurns(sheet->pauseButton());
	// Pause swaps itself for Resume.
	EXPECT_FALSE(sheet->pauseButton()->isVisible());
	EXPECT_TRUE(sheet->resumeButton()->isVisible());
	QTest::qWait(150);
	// 150 ms after the pause, no asset has arrived and the job has not ended.
	EXPECT_TRUE(assetNames(*controller.libraries()[0]).empty()) << "the paused importer went on";
	EXPECT_EQ(mDelegate.mFinishedCount, 0);

	// Resume swaps the buttons back, and the job then runs to its end with both outputs.
	sClickButtonWhileTheLoopTurns(sheet->resumeButton());
	EXPECT_TRUE(sheet->pauseButton()->isVisible());
	EXPECT_FALSE(sheet->resumeButton()->isVisible());
	ASSERT_TRUE(waitForFinish());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	EXPECT_EQ(sEntries(path("out")), (std::vector<std::string>{"1.aif", "2.aif"}));
}

// A folder of many files, paused in the middle of its import: the count of
// files processed and the assets stand still until Resume, then the import
// goes on. The click, handled in the same turn of the main loop as the
// importer's step, used to leave the import going to its end.
TEST_F(SRapidConvertTest, PauseHoldsTheImportUntilResume) {
	// 300 copies of one small WAVE, so the import runs long enough to be paused part way. Names
	// 1000.wav to 1299.wav all have the same width.
	constexpr int kFileCount = 300;
	std::filesystem::create_directories(path("in/many"));
	for (int i = 0; i < kFileCount; i++)
		std::filesystem::copy_file(sTestFixturePath("WAVE", "ff-pcm8-mono.wav"),
		                           path("in/many/" + std::to_string(1000 + i) + ".wav"));
	Controller& controller = makeController({}, {"in/many"});
	controller.start();
	AudioRapidConvertImportProgressSheet* sheet = controller.audioRapidConvertImportProgressAudioSheet();
	// The count is read from the sheet's label, the same figure the user sees.
	auto processed = [&] { return sheet->totalFilesProcessedTextField()->text().toInt(); };
	auto assets = [&] { return controller.libraries()[0]->getAllMediaAssets().getCount(); };
	// The pause is clicked only after at least one file is counted, so it lands inside the import.
	ASSERT_TRUE(QTest::qWaitFor([&] { return processed() > 0; }, 30000)) << "the import did not start";

	sClickButtonWhileTheLoopTurns(sheet->pauseButton());
	// The counts are taken right after the click. Any growth during the next 1.5 seconds means the
	// pause did not hold.
	int held = processed();
	UInt32 heldAssets = assets();
	QTest::qWait(1500);
	EXPECT_EQ(processed(), held) << "files were processed while paused";
	EXPECT_EQ(assets(), heldAssets) << "assets were imported while paused";
	// A held count below 300 shows that the pause came before the end; otherwise the equality
	// checks above would prove nothing.
	EXPECT_LT(held, kFileCount) << "the import ended before the pause";
	EXPECT_TRUE(sheet->isVisible());

	sClickButtonWhileTheLoopTurns(sheet->resumeButton());
	EXPECT_TRUE(QTest::qWaitFor([&] { return processed() > held; }, 30000)) << "the import did not go on";
	// Stop after the resume ends the job; the delegate hears of it once.
	sClickButtonWhileTheLoopTurns(sheet->stopButton());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
}

// How the import is stopped.
struct SImportStopCase {
	const char* mName;
	// Gets both the sheet and the window, so each case can close whichever one it stops through.
	void (*mStop)(AudioRapidConvertImportProgressSheet& sheet, AudioRapidConvertProcessProgressWindow& window);
};

const SImportStopCase kImportStopCases[] = {
    {"StopButton",
     [](AudioRapidConvertImportProgressSheet& sheet, AudioRapidConvertProcessProgressWindow&) {
	     QTest::mouseClick(sheet.stopButton(), Qt::LeftButton);
     }},
    // Closing the sheet or its window from the title bar used to leave the
    // job without a window to follow or stop it.
    {"SheetClosed",
     [](AudioRapidConvertImportProgressSheet& sheet, AudioRapidConvertProcessProgressWindow&) { sheet.close(); }},
    {"WindowClosed",
     [](AudioRapidConvertImportProgressSheet&, AudioRapidConvertProcessProgressWindow& window) { window.close(); }},
};

TEST_F(SRapidConvertTest, StoppingTheImportEndsTheJobOnceWithoutOutputs) {
	sox("in/1.wav");
	for (const SImportStopCase& testCase : kImportStopCases) {
		SCOPED_TRACE(testCase.mName);
		// A fresh delegate for each case, so counts do not add up across the loop.
		mDelegate = SRecordingRapidConvertDelegate();
		Controller& controller = makeController({"in/1.wav"});
		controller.start();
		AudioRapidConvertImportProgressSheet* sheet = controller.audioRapidConvertImportProgressAudioSheet();
		ASSERT_TRUE(sheet->isVisible());
		testCase.mStop(*sheet, *controller.audioRapidConvertProcessProgressWindow());
		// The end is reported during the stop call itself, with no wait, and both the sheet and
		// the window are gone.
		EXPECT_EQ(mDelegate.mFinishedCount, 1);
		EXPECT_FALSE(sheet->isVisible());
		EXPECT_FALSE(controller.audioRapidConvertProcessProgressWindow()->isVisible());
		// Stopping again (or the processor's end) reports nothing more.
		controller.importStop();
		controller.processStop();
		QTest::qWait(150);
		EXPECT_EQ(mDelegate.mFinishedCount, 1);
		EXPECT_TRUE(assetNames(*controller.libraries()[0]).empty());
		// The controller is destroyed before out/ is listed, so the check also covers what is left
		// once it is gone.
		mController.reset();
		EXPECT_TRUE(sEntries(path("out")).empty());
	}
}

// How the settings window is left without converting.
struct SSettingsCancelCase {
	const char* mName;
	// Each case closes the window in its own way; all of them must count as a cancel.
	void (*mLeave)(AudioRapidConvertSettingsWindow& window);
};

const SSettingsCancelCase kSettingsCancelCases[] = {
    {"CancelButton",
     [](AudioRapidConvertSettingsWindow& window) { QTest::mouseClick(window.cancelButton(), Qt::LeftButton); }},
    // Closing the window from its title bar used to leave the job waiting for
    // ever (and a program started only to convert running).
    {"TitleBarClose", [](AudioRapidConvertSettingsWindow& window) { window.close(); }},
    // Escape used to do nothing here, where it answers Cancel in the
    // Preferences window.
    {"Escape",
     [](AudioRapidConvertSettingsWindow& window) {
	     // Waits until the window is active, then sends Escape to the focused widget if it belongs
	     // to this window, or to the window itself otherwise.
	     ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
	     QWidget* focus = QApplication::focusWidget();
	     QTest::keyClick(((focus != nullptr) && (focus->window() == &window)) ? focus : &window, Qt::Key_Escape);
     }},
};

TEST_F(SRapidConvertTest, LeavingTheSettingsWindowEndsTheJobWithoutImporting) {
	sox("in/1.wav");
	for (const SSettingsCancelCase& testCase : kSettingsCancelCases) {
		SCOPED_TRACE(testCase.mName);
		mDelegate = SRecordingRapidConvertDelegate();
		Controller& controller = makeController({"in/1.wav"});
		// Makes start() show the settings window first, so the import waits for Convert.
		controller.setPresentSettingsToUser(true);
		controller.start();
		AudioRapidConvertSettingsWindow* window = controller.audioRapidConvertSettingsWindow();
		ASSERT_TRUE(window->isVisible());
		EXPECT_EQ(window->processButton()->text(), "Convert");
		// The settings editor's view is placed inside the window's settings area.
		EXPECT_EQ(window->mediaAssetProcessSettingsViewController()->view()->parentWidget(),
		          window->settingsParentView());
		testCase.mLeave(*window);
		EXPECT_FALSE(window->isVisible());
		EXPECT_EQ(mDelegate.mFinishedCount, 1);
		// Checked again after a short wait, so a late second report would be caught.
		QTest::qWait(150);
		EXPECT_EQ(mDelegate.mFinishedCount, 1);
		EXPECT_TRUE(assetNames(*controller.libraries()[0]).empty());
		// The importer never ran, and the progress window was never shown.
		EXPECT_FALSE(controller.mediaAssetImporter().isRunning());
		EXPECT_FALSE(controller.audioRapidConvertProcessProgressWindow()->isVisible());
		mController.reset();
		EXPECT_TRUE(sEntries(path("out")).empty());
	}
}

TEST_F(SRapidConvertTest, ConvertInTheSettingsWindowRunsTheJobWithItsEditsWhichAreNotStored) {
	// The source name runs to 44 characters once its extension is changed to .aif, which is longer
	// than the 31 the output is allowed.
	sox("in/a rather long name for a short test file.wav");
	Controller& controller = makeController({"in/a rather long name for a short test file.wav"});
	controller.setPresentSettingsToUser(true);
	controller.start();
	AudioRapidConvertSettingsWindow* window = controller.audioRapidConvertSettingsWindow();
	ASSERT_TRUE(window->isVisible());
	// The window must be exposed before the click, or the click would reach a widget not yet on
	// screen.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	QCheckBox* limit =
	    window->mediaAssetProcessSettingsViewController()->controls().mGeneralLimitFilenameLengthCheckBox;
	ASSERT_NE(limit, nullptr);
	ASSERT_FALSE(limit->isChecked());
	QTest::mouseClick(limit, Qt::LeftButton, {}, QPoint(8, limit->height() / 2));
	// A click in the settings editor reaches the controller's settings at once, before Convert.
	EXPECT_TRUE(controller.mediaAssetProcessSettings().mLimitFilenameLength);

	// Convert hides the settings window and runs the job with the edited settings.
	QTest::mouseClick(window->processButton(), Qt::LeftButton);
	EXPECT_FALSE(window->isVisible());
	ASSERT_TRUE(waitForFinish());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	std::vector<std::string> outputs = sEntries(path("out"));
	ASSERT_EQ(outputs.size(), 1u);
	// With the limit on, the output name is at most 31 characters, against the 44 it would have
	// otherwise.
	EXPECT_LE(outputs[0].size(), 31u) << outputs[0];
	EXPECT_EQ(probe("out/" + outputs[0]), "aiff pcm_s16be");
	// The edit was this job's only.
	EXPECT_EQ(CPreferencesX::getDictionaryX(Controller::kRapidConvertProcessSettingsPref).getCount(), 0u);
}

TEST_F(SRapidConvertTest, TheProgressWindowPausesAndResumesByClicksWhileTheProcessorAsks) {
	sox("in/1.wav");
	// An existing file under the output's name, with silent mode off, makes the processor ask what
	// to do with it.
	sWriteFile(path("out/1.aif"), "an earlier output");
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 0u);
	Controller& controller = makeController({"in/1.wav"});
	controller.start();
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	QMessageBox* alert = waitForAlert(*window);
	ASSERT_NE(alert, nullptr) << "the processor did not ask about the existing output";
	EXPECT_TRUE(window->isVisible());
	EXPECT_FALSE(controller.audioRapidConvertImportProgressAudioSheet()->isVisible());
	// The import sheet is gone and the window names the single asset being processed.
	EXPECT_EQ(window->processingMessageTextField()->text(), "Processing 1 asset");

	// Pause and Resume work while the question is open, and neither ends the job.
	QTest::mouseClick(window->pauseButton(), Qt::LeftButton);
	EXPECT_FALSE(window->pauseButton()->isVisible());
	EXPECT_TRUE(window->resumeButton()->isVisible());
	QTest::mouseClick(window->resumeButton(), Qt::LeftButton);
	EXPECT_TRUE(window->pauseButton()->isVisible());
	EXPECT_FALSE(window->resumeButton()->isVisible());
	EXPECT_EQ(mDelegate.mFinishedCount, 0);

	// The question offers three buttons; the second, Replace, lets the run overwrite the earlier
	// file and finish.
	QList<QAbstractButton*> buttons = alert->buttons();
	ASSERT_EQ(buttons.size(), 3);
	ASSERT_EQ(buttons.at(1)->text(), "Replace");
	QTest::mouseClick(buttons.at(1), Qt::LeftButton);
	ASSERT_TRUE(waitForFinish());
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	EXPECT_FALSE(window->isVisible());
	// The placeholder text has been replaced by a real AIFF.
	EXPECT_EQ(probe("out/1.aif"), "aiff pcm_s16be");
}

TEST_F(SRapidConvertTest, PauseInTheProgressWindowHoldsTheOutputUntilResume) {
	ASSERT_TRUE(sHasTool("sox"));
	std::filesystem::create_directories(path("in"));
	// 40 seconds of 44.1 kHz stereo, so the conversion runs long enough to pause while its output
	// is being written.
	ASSERT_EQ(
	    sRunTool({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", path("in/long.wav"), "synth", "40", "sine", "440"},
	             ""),
	    0);
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 1u);
	Controller& controller = makeController({"in/long.wav"});
	controller.start();
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	std::string unfinished;
	// Waits for a non-empty .unfinished file in out/, a sign the output has started. It is the
	// file whose size is watched while paused.
	ASSERT_TRUE(QTest::qWaitFor(
	    [&] {
		    for (const std::string& name : sEntries(path("out")))
			    if (name.ends_with(".unfinished") && (std::filesystem::file_size(path("out/" + name)) > 0))
				    unfinished = path("out/" + name);
		    return !unfinished.empty();
	    },
	    60000))
	    << "no output was started";
	// The click, handled in the same turn of the main loop as the
	// processor's step, used to leave the run going to its end.
	sClickButtonWhileTheLoopTurns(window->pauseButton());
	// The file size and both indicators are taken right after the pause. All three must stay the
	// same through the next two seconds.
	auto size = std::filesystem::file_size(unfinished);
	int itemProgress = window->assetProgressIndicator()->value();
	int overallProgress = window->overallProgressIndicator()->value();
	QTest::qWait(2000);
	// Pausing keeps the unfinished file in place rather than removing it.
	ASSERT_TRUE(std::filesystem::exists(unfinished));
	EXPECT_EQ(std::filesystem::file_size(unfinished), size) << "the output grew while paused";
	EXPECT_EQ(window->assetProgressIndicator()->value(), itemProgress) << "the progress moved while paused";
	EXPECT_EQ(window->overallProgressIndicator()->value(), overallProgress) << "the progress moved while paused";
	EXPECT_EQ(mDelegate.mFinishedCount, 0);
	sClickButtonWhileTheLoopTurns(window->resumeButton());
	ASSERT_TRUE(QTest::qWaitFor([&] { return mDelegate.mFinishedCount > 0; }, 120000)) << "the run did not end";
	// After the resume, only the final name is left; the unfinished file is gone.
	EXPECT_EQ(sEntries(path("out")), std::vector<std::string>{"long.aif"});
	EXPECT_EQ(probe("out/long.aif"), "aiff pcm_s16be");
}

TEST_F(SRapidConvertTest, StoppingTheProcessingEndsTheJobOnceAndLeavesTheExistingFile) {
	sox("in/1.wav");
	sWriteFile(path("out/1.aif"), "an earlier output");
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, 0u);
	Controller& controller = makeController({"in/1.wav"});
	controller.start();
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	QMessageBox* alert = waitForAlert(*window);
	ASSERT_NE(alert, nullptr);
	// The processor's question used to stay open after Stop, and answering it
	// woke the stopped run.
	QTest::mouseClick(window->stopButton(), Qt::LeftButton);
	// Stop ends the job during the click and reports once, while the question is still unanswered.
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	EXPECT_FALSE(window->isVisible());
	// The question closes along with the window.
	EXPECT_FALSE(alert->isVisible()) << "the question of a stopped run is still open";
	QTest::qWait(150);
	EXPECT_EQ(mDelegate.mFinishedCount, 1);
	mController.reset();
	// The earlier file keeps its contents, and no other file appears next to it.
	EXPECT_EQ(sEntries(path("out")), std::vector<std::string>{"1.aif"});
	EXPECT_EQ(sReadFile(path("out/1.aif")), "an earlier output");
}

// ---------------------------------------------------------------------------
// The windows.

TEST_F(SRapidConvertTest, TogglingTheDetailsTwiceReturnsTheWindowToItsHeight) {
	// A controller that is never started: only its windows are used here.
	Controller controller;
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	// Before set-up, the window has its height with the details open. Set-up closes the pane and
	// takes kDetailsHeight off that height.
	int openHeight = window->height();
	window->setupWithMediaAssetProcessSettings(settingsIntoOut());
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	int closedHeight = window->height();
	EXPECT_EQ(closedHeight, openHeight - int(AudioRapidConvertProcessProgressWindow::kDetailsHeight));
	QToolButton* triangle = window->detailsDisclosureTriangle();
	EXPECT_FALSE(triangle->isChecked());
	// The pane lies below the window's lower edge while closed.
	EXPECT_GE(window->detailsView()->geometry().top(), window->contentView()->height());

	QTest::mouseClick(triangle, Qt::LeftButton);
	EXPECT_TRUE(triangle->isChecked());
	EXPECT_EQ(window->height(), openHeight);
	// QRect's bottom() is top + height - 1, hence the + 1 to meet the content view's height.
	EXPECT_EQ(window->detailsView()->geometry().bottom() + 1, window->contentView()->height());
	QTest::mouseClick(triangle, Qt::LeftButton);
	EXPECT_FALSE(triangle->isChecked());
	EXPECT_EQ(window->height(), closedHeight);

	// A new set-up closes an open pane once, and leaves a closed one.
	QTest::mouseClick(triangle, Qt::LeftButton);
	window->setupWithMediaAssetProcessSettings(settingsIntoOut());
	EXPECT_EQ(window->height(), closedHeight);
	window->setupWithMediaAssetProcessSettings(settingsIntoOut());
	EXPECT_EQ(window->height(), closedHeight);
}

TEST_F(SRapidConvertTest, TheDetailsSummariseTheSettingsAndThePresetLineNamesTheFirstEqualPreset) {
	Controller controller;
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	CMediaAssetProcessSettings settings = settingsIntoOut();
	// Normalize is turned on, so the settings differ from the defaults, and with no preset yet the
	// preset line reads "Custom settings".
	settings.mNormalizeEnabled = true;
	window->setupWithMediaAssetProcessSettings(settings);
	EXPECT_EQ(window->presetTextField()->text(), "Custom settings");
	EXPECT_EQ(window->detailsDestinationTextField()->text().toStdString(),
	          sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionDestination)));
	EXPECT_EQ(window->detailsAudioSettingsTextField()->text().toStdString(),
	          sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionAudio)));
	EXPECT_EQ(window->detailsNormalizeSettingsTextField()->text().toStdString(),
	          sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionNormalize)));
	EXPECT_EQ(window->detailsMetadataTextField()->text().toStdString(),
	          sUTF8(settings.getDescription(CMediaAssetProcessSettings::kDescriptionMetadata)));
	EXPECT_FALSE(window->detailsAudioSettingsTextField()->text().isEmpty());
	// The video and plugin-pipeline lines are hidden for these audio settings.
	for (QLabel* hidden : {window->detailsVideoSettingsTitleTextField(), window->detailsVideoSettingsTextField(),
	                       window->detailsPluginPipelineTitleTextField(), window->detailsPluginPipelineTextField()})
		EXPECT_TRUE(hidden->isHidden());
	EXPECT_TRUE(window->resumeButton()->isHidden());
	// A QProgressBar with a maximum of 0 shows a busy indicator with no value.
	EXPECT_EQ(window->overallProgressIndicator()->maximum(), 0) << "the overall indicator starts indeterminate";

	// Two presets equal to the settings and one that differs: the first
	// equal one in list order (by name) is named.
	std::vector<std::pair<const char*, bool>> presets = {{"Zeta", true}, {"Beta", true}, {"Alpha", false}};
	// Zeta and Beta keep normalize on and equal the settings; Alpha turns it off and differs.
	// Alpha sorts first by name, but only Beta is both equal and first among the equal ones.
	for (const auto& [name, equal] : presets) {
		// Presets go into a shared list, so all of them are removed at the end, or later tests
		// would see them. EXPECT failures do not stop the test, so the clean-up still runs.
		CMediaAssetProcessSettingsPreset* preset = CMediaAssetProcessSettingsPreset::createPreset();
		CMediaAssetProcessSettings presetSettings = settings;
		presetSettings.mNormalizeEnabled = equal;
		preset->setSettings(presetSettings);
		preset->setName(CString(name));
	}
	window->setupWithMediaAssetProcessSettings(settings);
	EXPECT_EQ(window->presetTextField()->text(), "Beta");
	while (CMediaAssetProcessSettingsPreset::getPresetCount() > 0)
		CMediaAssetProcessSettingsPreset::removePresetAtIndex(0);
}

TEST_F(SRapidConvertTest, TheProgressEventFillsTheWindowAndTheOverallIndicatorWaitsForItems) {
	Controller controller;
	AudioRapidConvertProcessProgressWindow* window = controller.audioRapidConvertProcessProgressWindow();
	window->setupWithMediaAssetProcessSettings(settingsIntoOut());

	CString name("take 1.wav"), source("in/take 1.wav"), destination("take 1.aif");
	CTimeInfo itemPosition(1.5f), itemDuration(3.0f), totalPosition(4.0f), totalDuration(10.0f);
	// Index 1 is shown as "2", counting from one. Times are shown in milliseconds: 1.5 of 3
	// seconds gives 1500 of 3000, and 4 of 10 gives 4000 of 10000.
	for (UInt32 count : {0u, 3u}) {
		SCOPED_TRACE(count);
		CEvent event(kEventClassCustom, CMediaAssetProcessor::kProgressEventKind);
		UInt32 index = 1;
		event.setParameter(CMediaAssetProcessor::kItemIndexParameter, kEventParameterTypeUInt32, sizeof(index), &index);
		event.setParameter(CMediaAssetProcessor::kItemCountParameter, kEventParameterTypeUInt32, sizeof(count), &count);
		event.setObjectParameter(CMediaAssetProcessor::kStatusTextParameter, &name);
		event.setObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter, &source);
		event.setObjectParameter(CMediaAssetProcessor::kOutputNamesParameter, &destination);
		event.setObjectParameter(CMediaAssetProcessor::kItemPositionParameter, &itemPosition);
		event.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &itemDuration);
		event.setObjectParameter(CMediaAssetProcessor::kTotalPositionParameter, &totalPosition);
		event.setObjectParameter(CMediaAssetProcessor::kTotalDurationParameter, &totalDuration);
		// A progress event is handled and returns 0. Other kinds, such as the item-ready event
		// below, give kEventNotHandledError.
		EXPECT_EQ(controller.handleEvent(&event), 0u);
		EXPECT_EQ(window->processingMessageTextField()->text(), QString("Processing 2 of %1: take 1.wav").arg(count));
		EXPECT_EQ(window->sourceFilesTextField()->text(), "in/take 1.wav");
		EXPECT_EQ(window->destinationFilesTextField()->text(), "take 1.aif");
		EXPECT_EQ(window->assetProgressIndicator()->maximum(), 3000);
		EXPECT_EQ(window->assetProgressIndicator()->value(), 1500);
		// With an item count of 0, the overall indicator stays indeterminate (maximum 0) instead
		// of taking the total times.
		if (count == 0) {
			EXPECT_EQ(window->overallProgressIndicator()->maximum(), 0);
		} else {
			EXPECT_EQ(window->overallProgressIndicator()->maximum(), 10000);
			EXPECT_EQ(window->overallProgressIndicator()->value(), 4000);
		}
	}
	CEvent other(kEventClassCustom, CMediaAssetProcessor::kItemReadyEventKind);
	EXPECT_EQ(controller.handleEvent(&other), kEventNotHandledError);
}

TEST_F(SRapidConvertTest, TheImportSheetShowsAnAssetOrTheFolderBeingListed) {
	Controller controller;
	AudioRapidConvertImportProgressSheet* sheet = controller.audioRapidConvertImportProgressAudioSheet();
	// Before any event, the processed-files label reads "0".
	sheet->setupUI();
	EXPECT_EQ(sheet->totalFilesProcessedTextField()->text(), "0");

	// A split recording of six single-channel files.
	CMediaAssetLibrary library(nullptr, CDictionaryX(), 0);
	auto* asset = new CMediaAsset(&library);
	for (int channel = 0; channel < 6; channel++) {
		auto* info = new CFileMediaInfo(nullptr);
		info->setFileTypeID(CWAVEMediaFile::kFileTypeWAVE);
		info->setFilename(CString::format("take.%d.wav", channel + 1));
		CAudioTrackMediaInfo* track = info->newAudioTrackMediaInfo();
		track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track->setBitDepth(24);
		track->setSampleRate(48000.0f);
		track->setChannels(1);
		asset->addFileMediaInfo(info);
	}
	CEvent event(kEventClassCustom, CMediaAssetImporter::kProgressEventKind);
	UInt32 fileCount = 6;
	event.setParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(fileCount),
	                   &fileCount);
	event.setObjectParameter(CMediaAssetImporter::kAssetParameter, asset);
	// The channel count shown is the asset's total of 6, not the first file's single channel. Bit
	// depth and sample rate come from the first track.
	sheet->updateUIFromMediaAsset(*asset, event);
	const CAudioTrackMediaInfo* firstTrack = asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	EXPECT_EQ(sheet->fileFilenamesTextField()->text().toStdString(), sUTF8(asset->getFilenamesString()));
	EXPECT_EQ(sheet->audioChannelsTextField()->text().toStdString(),
	          sUTF8(CAudioTrackMediaInfo::getChannelsString(6, true)));
	EXPECT_NE(sheet->audioChannelsTextField()->text().toStdString(), sUTF8(firstTrack->getChannelsString(true)));
	EXPECT_EQ(sheet->audioBitDepthTextField()->text().toStdString(), sUTF8(firstTrack->getBitDepthString(false)));
	EXPECT_EQ(sheet->audioSampleRateTextField()->text().toStdString(), sUTF8(firstTrack->getSampleRateString(true)));
	EXPECT_FALSE(sheet->fileFileTypeTextField()->text().isEmpty());
	EXPECT_FALSE(sheet->fileDuration()->text().isEmpty());
	// The processed-files label takes the event's file count.
	EXPECT_EQ(sheet->totalFilesProcessedTextField()->text(), "6");

	// A folder being listed: no asset.
	CString listing("Reading contents...");
	// An event without an asset shows its status text in the filename field and leaves every other
	// field blank, while still showing the file count of 7.
	CEvent folderEvent(kEventClassCustom, CMediaAssetImporter::kProgressEventKind);
	fileCount = 7;
	folderEvent.setParameter(CMediaAssetImporter::kFileCountParameter, kEventParameterTypeUInt32, sizeof(fileCount),
	                         &fileCount);
	folderEvent.setObjectParameter(CMediaAssetImporter::kStatusTextParameter, &listing);
	folderEvent.setObjectParameter(CMediaAssetImporter::kAssetParameter, nullptr);
	controller.audioRapidConvertProcessProgressWindow();
	sheet->updateUIFromEvent(folderEvent);
	EXPECT_EQ(sheet->fileFilenamesTextField()->text(), "Reading contents...");
	for (QLabel* field : {sheet->fileFileTypeTextField(), sheet->fileDuration(), sheet->audioCodecTypeTextField(),
	                      sheet->audioBitDepthTextField(), sheet->audioSampleRateTextField(),
	                      sheet->audioChannelsTextField(), sheet->videoCodecTypeTextField()})
		EXPECT_TRUE(field->text().isEmpty());
	EXPECT_EQ(sheet->totalFilesProcessedTextField()->text(), "7");
}

} // namespace
} // namespace AudioRapidConvertWindowControllerTests
