// The importer task: trees of folders into libraries, the order of its work
// and events, split-file grouping of real files, files that must never be
// opened, re-reading, stopping, queueing a library twice and the reporting
// mode around its steps.
#include "CEventBroadcastRegistry.h"
#include "CMediaAssetImporterInternals.h"
#include "CPreferences.h"
#include "CSplitAudioFileRegistry.h"
#include "SImportTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaAssetImporterTests {

namespace {

using Lines = std::vector<std::string>;

class CMediaAssetImporterTest : public SImportTest {
public:
	void SetUp() override {
		SImportTest::SetUp();
		mImporter.setEventTarget(&mRecorder, 0);
	}

	// Queues the library, starts and runs the import to its end.
	void import(CMediaAssetLibrary* library, UInt32 flags, const TPtrArray<CFileX*>* files = nullptr) {
		mRecorder.mFinished = false;
		mImporter.addLibrary(library, flags, files);
		(void)mImporter.start();
		ASSERT_TRUE(sRunImport(mRecorder)) << "the import did not finish";
	}

	SImportRecorder mRecorder;
	CMediaAssetImporter mImporter;
};

// The names of the child libraries.
Lines sChildNames(const CMediaAssetLibrary& library) {
	Lines names;
	for (UInt32 i = 0; i < library.getChildCount(); i++)
		names.push_back(sImportUTF8(library.getChildAtIndex(i)->getDisplayName()));
	return names;
}

Lines sAssetTexts(const CMediaAssetLibrary& library) {
	Lines texts;
	CMediaAssetArray assets = library.getAllMediaAssets();
	for (CMediaAsset* asset : assets)
		texts.push_back(sAssetText(*asset));
	return texts;
}

} // namespace

TEST_F(CMediaAssetImporterTest, StartWithNothingQueuedSendsOnlyTheEndEvent) {
	(void)mImporter.start();
	EXPECT_EQ(mRecorder.mLines, Lines({"done"}));
	EXPECT_FALSE(mImporter.isRunning());
}

// A tree: subfolders become child libraries, each finished before its
// folder's own files, in name order; folders without media are removed.
TEST_F(CMediaAssetImporterTest, ImportingATreeBuildsChildLibrariesAndRemovesEmptyOnes) {
	SImportAudioFiles::copy(2, path("Root/A/a1.wav"));
	SImportAudioFiles::copy(1, path("Root/B/b1.wav"));
	std::filesystem::create_directories(path("Root/B/Sub"));
	std::filesystem::create_directories(path("Root/Empty"));
	sWriteFile(path("Root/Empty/notes.txt"), "no media here");
	SImportAudioFiles::copy(1, path("Root/r.wav"));

	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	root->setModified(false);
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);

	EXPECT_EQ(mRecorder.mLines, Lines({
	                                "start",
	                                "read Root",
	                                "read A",
	                                "asset a1.wav",
	                                "end A 1",
	                                "read B",
	                                "read Sub",
	                                "removed Sub",
	                                "asset b1.wav",
	                                "end B 1",
	                                "read Empty",
	                                "skip notes.txt",
	                                "removed Empty",
	                                "asset r.wav",
	                                "end Root 1",
	                                "done a1.wav b1.wav r.wav",
	                            }));
	// Child libraries stand in the order the folder was listed in.
	Lines children = sChildNames(*root);
	std::sort(children.begin(), children.end());
	EXPECT_EQ(children, Lines({"A", "B"}));
	for (UInt32 i = 0; i < root->getChildCount(); i++)
		EXPECT_EQ(root->getChildAtIndex(i)->getChildCount(), 0u);
	Lines assets = sAssetTexts(*root);
	std::sort(assets.begin(), assets.end());
	EXPECT_EQ(assets, Lines({"a1.wav", "b1.wav", "r.wav"}));
	EXPECT_TRUE(root->isModified());
	EXPECT_EQ(mRecorder.mLastFileCount, 4u) << "a1.wav, b1.wav, notes.txt and r.wav were taken";
	EXPECT_FALSE(mImporter.isRunning());
	// The identification of each file is logged.
	std::string tried = "Trying to ID file: " + path("Root/A/a1.wav") + ", size: ";
	EXPECT_TRUE(std::any_of(messages().begin(), messages().end(),
	                        [&](const std::string& line) { return line.rfind(tried, 0) == 0; }));
}

// Files the library knows already refresh their information and make
// neither an asset nor an event; a folder the session had ends with 'Imp3'.
TEST_F(CMediaAssetImporterTest, ReadingAFolderAgainLeavesOneAssetPerFile) {
	SImportAudioFiles::copy(1, path("Root/A/a1.wav"));
	SImportAudioFiles::copy(1, path("Root/r.wav"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	ASSERT_EQ(root->getTotalMediaAssetCount(), 2u);

	SImportAudioFiles::copy(2, path("Root/r.wav"));
	SImportAudioFiles::copy(1, path("Root/s.wav"));
	mRecorder.mLines.clear();
	import(root.get(), CMediaAssetImporter::kRecordFlagsExistingFolder);

	EXPECT_EQ(mRecorder.mLines, Lines({
	                                "start",
	                                "read Root",
	                                "read A",
	                                "end A 0",
	                                "asset s.wav",
	                                "end existing Root 1",
	                                "done s.wav",
	                            }));
	EXPECT_EQ(sAssetTexts(*root), Lines({"r.wav", "s.wav", "a1.wav"}));
	// r.wav became stereo: its information was brought up to date.
	CMediaAsset* r = root->getMediaAssets().getAt(0);
	EXPECT_EQ(r->getAudioChannelCount(CMultiFileMediaInfo::kOnlyTrack), 2u);
}

// Split-file grouping of real files, taken from one folder in the order of
// their base names, then of their names, with the built-in extension sets
// (mono "M", stereo "L" and "R").
struct SGroupingCase {
	const char* mName;
	std::vector<std::pair<const char*, UInt32>> mFiles; // name, channels
	Lines mAssets;                                      // in the order they were made
};

class CMediaAssetImporterGroupingTest : public CMediaAssetImporterTest,
                                        public testing::WithParamInterface<SGroupingCase> {};

const SGroupingCase kGroupingCases[] = {
    {"PairInChannelOrder", {{"Take.R.wav", 1}, {"Take.L.wav", 1}}, {"Take.L.wav+Take.R.wav@0002"}},
    {"UnderscoreSuffixes", {{"Drum_L.wav", 1}, {"Drum_R.wav", 1}}, {"Drum_L.wav+Drum_R.wav@0002"}},
    {"ChannelLeftOverBecomesItsOwnAsset",
     {{"Take.L.wav", 1}, {"Take.R.wav", 1}, {"Take.M.wav", 1}},
     {"Take.L.wav+Take.R.wav@0002", "Take.M.wav"}},
    {"LoneChannelFile", {{"Take.L.wav", 1}}, {"Take.L.wav"}},
    {"BaseNamesDifferingInCaseStartSeparateGroups",
     {{"Take.L.wav", 1}, {"take.R.wav", 1}},
     {"take.R.wav", "Take.L.wav"}},
    {"StereoFileOfTheSameBaseNameIsAnAssetAtOnce",
     {{"Take.L.wav", 1}, {"Take.R.wav", 1}, {"Take.wav", 2}},
     {"Take.wav", "Take.L.wav+Take.R.wav@0002"}},
    // A mono file without a channel suffix is no channel of the recording.
    {"MonoFileWithoutSuffixIsAnAssetAtOnce",
     {{"Take.L.wav", 1}, {"Take.R.wav", 1}, {"Take.wav", 1}},
     {"Take.wav", "Take.L.wav+Take.R.wav@0002"}},
    // A stereo file that starts a base name used to be taken as the left
    // channel of a pair, giving an asset of three channels in two files.
    {"StereoFileWithSuffixNeverJoinsAGroup", {{"Mix.L.wav", 2}, {"Mix.R.wav", 1}}, {"Mix.L.wav", "Mix.R.wav"}},
    {"TwoRecordingsOneAfterTheOther",
     {{"B.R.wav", 1}, {"A.L.wav", 1}, {"B.L.wav", 1}, {"A.R.wav", 1}},
     {"A.L.wav+A.R.wav@0002", "B.L.wav+B.R.wav@0002"}},
};

TEST_P(CMediaAssetImporterGroupingTest, GroupsSplitChannelFiles) {
	const SGroupingCase& groupingCase = GetParam();
	TPtrArray<CFileX*> files(true);
	for (const auto& [name, channels] : groupingCase.mFiles) {
		SImportAudioFiles::copy(channels, path(std::string("Takes/") + name));
		files.add(new CFileX(sFileAt(path(std::string("Takes/") + name))));
	}
	std::unique_ptr<CMediaAssetLibrary> library = sNewRootLibrary(path("Takes"));
	import(library.get(), CMediaAssetImporter::kRecordFlagsFiles, &files);

	Lines made;
	for (const std::string& line : mRecorder.linesStartingWith("asset "))
		made.push_back(line.substr(6));
	EXPECT_EQ(made, groupingCase.mAssets);
	EXPECT_EQ(sAssetTexts(*library), groupingCase.mAssets);
	for (CMediaAsset* asset : library->getMediaAssets())
		EXPECT_EQ(asset->getAvailability(), CMediaAsset::kAvailabilityAvailable) << sAssetText(*asset);
}

INSTANTIATE_TEST_SUITE_P(SplitFiles, CMediaAssetImporterGroupingTest, testing::ValuesIn(kGroupingCases),
                         [](const testing::TestParamInfo<SGroupingCase>& info) { return info.param.mName; });

// With only a stereo set registered, "M" is no channel suffix: Take.M.wav,
// whose name sorts between the two channel files, neither joins nor splits
// their group.
TEST_F(CMediaAssetImporterTest, WithOnlyAStereoSetAThirdChannelFileIsAnAssetOfItsOwn) {
	CSplitAudioFileRegistry::removeExtensionSet(CSplitAudioFileRegistry::getExtensionSetAtIndex(0, nullptr, 1));
	ASSERT_EQ(CSplitAudioFileRegistry::getExtensionSetCount(0), 1u);
	TPtrArray<CFileX*> files(true);
	for (const char* name : {"Take.L.wav", "Take.M.wav", "Take.R.wav"}) {
		SImportAudioFiles::copy(1, path(std::string("Takes/") + name));
		files.add(new CFileX(sFileAt(path(std::string("Takes/") + name))));
	}
	std::unique_ptr<CMediaAssetLibrary> library = sNewRootLibrary(path("Takes"));
	import(library.get(), CMediaAssetImporter::kRecordFlagsFiles, &files);
	CSplitAudioFileRegistry::load();

	EXPECT_EQ(sAssetTexts(*library), Lines({"Take.L.wav+Take.R.wav@0002", "Take.M.wav"}));
	CMediaAsset* pair = library->getMediaAssets().getAt(0);
	EXPECT_EQ(pair->getAudioChannelCount(0), 2u);
	EXPECT_EQ(pair->getAudioChannelMap(0), 0x0002u);
}

// A FIFO named like an audio file used to be opened by the identification,
// which blocked the main thread for as long as no program wrote to it. The
// watchdog opens it for writing when the import does not end in time, so
// this test ends (and fails) even then.
TEST_F(CMediaAssetImporterTest, AFifoInTheTreeDoesNotHangTheImport) {
	SImportAudioFiles::copy(1, path("Root/real.wav"));
	std::string fifo = path("Root/pipe.wav");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

	SFifoWatchdog watchdog(fifo, 20);
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	mImporter.addLibrary(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	(void)mImporter.start();
	bool ended = sRunImport(mRecorder, 30.0);
	watchdog.stop();

	ASSERT_TRUE(ended);
	EXPECT_FALSE(watchdog.hasFired()) << "the import waited on the FIFO";
	EXPECT_EQ(mRecorder.mLines,
	          Lines({"start", "read Root", "skip pipe.wav", "asset real.wav", "end Root 1", "done real.wav"}));
}

// A file whose name was not UTF-8 (a Latin-1 "latin\xe9.flac") used to be
// listed under a path made of the text "<Unable to create string ...>", and
// the log said that nothing was found there. It is left out now, and the
// warning names it, its undecodable byte shown as U+FFFD, with the true
// reason.
TEST_F(CMediaAssetImporterTest, AFileWhoseNameIsNotUTF8IsNamedWithTheTrueReason) {
	ASSERT_TRUE(sHasTool("sox")) << "sox makes the FLAC file";
	std::filesystem::create_directories(path("Root"));
	std::string made = path("Root/made.flac");
	std::string output;
	ASSERT_EQ(
	    sRunTool({"sox", "-n", "-r", "8000", "-c", "1", "-b", "16", made, "synth", "0.1", "sine", "440"}, "", &output),
	    0)
	    << output;
	std::string latin1 = path("Root/latin\xe9.flac");
	ASSERT_EQ(::rename(made.c_str(), latin1.c_str()), 0);
	SImportAudioFiles::copy(1, path("Root/real.wav"));

	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);

	EXPECT_EQ(mRecorder.mLines, Lines({"start", "read Root", "asset real.wav", "end Root 1", "done real.wav"}));
	const std::vector<std::string>& warnings = SImportLog::shared().mWarnings;
	std::string shown = path("Root/latin\xef\xbf\xbd.flac");
	EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& line) {
		return (line.find("\"" + shown + "\"") != std::string::npos) &&
		       (line.find("not valid UTF-8") != std::string::npos);
	})) << "no warning names the file";
	for (const std::vector<std::string>* lines : std::vector<const std::vector<std::string>*>{
	         &SImportLog::shared().mMessages, &warnings, &SImportLog::shared().mErrors})
		for (const std::string& line : *lines)
			EXPECT_EQ(line.find("Unable to create string"), std::string::npos) << line;
}

// Hidden files and symbolic links are taken, counted and reported without an
// asset; a link to a folder is never followed into.
TEST_F(CMediaAssetImporterTest, HiddenFilesAndLinksMakeNoAsset) {
	SImportAudioFiles::copy(1, path("Root/.hidden.wav"));
	SImportAudioFiles::copy(1, path("Root/real.wav"));
	SImportAudioFiles::copy(1, path("Elsewhere/far.wav"));
	std::filesystem::create_symlink(path("Root/real.wav"), path("Root/link.wav"));
	std::filesystem::create_directory_symlink(path("Elsewhere"), path("Root/folderlink"));

	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);

	EXPECT_EQ(mRecorder.mLines, Lines({"start", "read Root", "skip .hidden.wav", "skip folderlink", "skip link.wav",
	                                   "asset real.wav", "end Root 1", "done real.wav"}));
	EXPECT_EQ(root->getChildCount(), 0u);
	EXPECT_EQ(mRecorder.mLastFileCount, 4u);
}

// Packages (folders in the application-bundle layout) are opaque: never
// entered, at any depth.
TEST_F(CMediaAssetImporterTest, PackagesAreNeverEntered) {
	for (const char* package : {"Root/Tool.app", "Root/A/Plugin.bundle"}) {
		std::filesystem::create_directories(path(std::string(package) + "/Contents"));
		sWriteFile(path(std::string(package) + "/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
		SImportAudioFiles::copy(1, path(std::string(package) + "/inside.wav"));
	}
	SImportAudioFiles::copy(1, path("Root/A/a.wav"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);

	EXPECT_EQ(mRecorder.mLines,
	          Lines({"start", "read Root", "read A", "asset a.wav", "end A 1", "end Root 0", "done a.wav"}));
	EXPECT_EQ(sChildNames(*root), Lines({"A"}));
	EXPECT_EQ(root->getChildAtIndex(0)->getChildCount(), 0u);
}

// The kernel's folders are never listed, also when a library is made for one
// or reached through a link.
TEST_F(CMediaAssetImporterTest, KernelFoldersAreNeverRead) {
	std::filesystem::create_directory_symlink("/proc", path("proclink"));
	for (const std::string& folder : {std::string("/proc"), std::string("/dev"), path("proclink")}) {
		SCOPED_TRACE(folder);
		mRecorder.mLines.clear();
		std::unique_ptr<CMediaAssetLibrary> library = sNewRootLibrary(folder);
		import(library.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
		std::string name = sLibraryText(library.get());
		EXPECT_EQ(mRecorder.mLines, Lines({"start", "read " + name, "end " + name + " 0", "done"}));
		EXPECT_EQ(library->getChildCount(), 0u);
	}
}

TEST_F(CMediaAssetImporterTest, StopEndsEveryQueuedLibraryWithoutTheEndEvent) {
	SImportAudioFiles::copy(1, path("Root/A/a1.wav"));
	SImportAudioFiles::copy(1, path("Root/A/a2.wav"));
	SImportAudioFiles::copy(1, path("Root/A/a3.wav"));
	SImportAudioFiles::copy(1, path("Root/B/b1.wav"));
	SImportAudioFiles::copy(1, path("Root/r.wav"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	mImporter.addLibrary(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	(void)mImporter.start();
	// One step per turn: the stop comes right after the step that took a2.wav
	// and so made the asset of a1.wav; a2.wav, waiting to be grouped, makes
	// no asset and a3.wav is never taken.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (mRecorder.linesStartingWith("asset ").empty() && (std::chrono::steady_clock::now() < deadline))
		Platform::MainLoop::runOnce(false);
	mImporter.stop();

	// A's record is ended with the asset made so far; B, a new child not
	// read yet, ends empty and is removed.
	EXPECT_EQ(mRecorder.mLines,
	          Lines({"start", "read Root", "read A", "asset a1.wav", "end A 1", "removed B", "end Root 0"}));
	EXPECT_FALSE(mImporter.isRunning());
	Platform::MainLoop::runFor(0.05);
	EXPECT_TRUE(mRecorder.linesStartingWith("done").empty());
	EXPECT_EQ(sChildNames(*root), Lines({"A"}));
	EXPECT_EQ(sAssetTexts(*root), Lines({"a1.wav"}));
}

// A stop asked for by an event handler during a step takes effect when the
// step ends, never in the middle of the step's work.
TEST_F(CMediaAssetImporterTest, StopFromAnEventHandlerWaitsForTheEndOfTheStep) {
	for (const char* name : {"Take.L.wav", "Take.R.wav", "X.L.wav", "X.R.wav"})
		SImportAudioFiles::copy(1, path(std::string("Root/") + name));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	mRecorder.mOnEvent = [&](const std::string& line) {
		if (line.rfind("asset ", 0) == 0)
			mImporter.stop();
	};
	mImporter.addLibrary(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	(void)mImporter.start();
	Platform::MainLoop::runUntil([&] { return !mRecorder.linesStartingWith("end ").empty(); }, 30.0);
	Platform::MainLoop::runFor(0.05);

	EXPECT_EQ(mRecorder.mLines, Lines({"start", "read Root", "asset Take.L.wav+Take.R.wav@0002", "end Root 1"}));
	EXPECT_EQ(sAssetTexts(*root), Lines({"Take.L.wav+Take.R.wav@0002"}));
	EXPECT_FALSE(mImporter.isRunning());
}

// A library queued twice used to get two records: both took the same files,
// and when one of them ended with the library empty and removed it, the
// other one worked on a library that was gone.
TEST_F(CMediaAssetImporterTest, ALibraryQueuedTwiceIsWorkedOnOnce) {
	SImportAudioFiles::copy(1, path("Root/A/a1.wav"));
	std::filesystem::create_directories(path("Root/Keep"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	std::vector<CMediaAssetLibrary*> children;
	for (const char* name : {"A", "Keep"}) {
		CMediaAssetLibrary* child =
		    root->addChildLibrary(CDictionaryX(), CMediaAssetLibrary::kFlagResolveLocationReference);
		child->setName(CString(name));
		child->setLocation(sFolderAt(path(std::string("Root/") + name)));
		children.push_back(child);
	}

	// The session queues the root twice, and both children while the root's
	// listing is about to queue them too.
	mRecorder.mOnEvent = [&](const std::string& line) {
		if (line == "read Root")
			for (CMediaAssetLibrary* child : children)
				mImporter.addLibrary(child, CMediaAssetImporter::kRecordFlagsExistingFolder);
	};
	mImporter.addLibrary(root.get(), CMediaAssetImporter::kRecordFlagsExistingFolder);
	import(root.get(), CMediaAssetImporter::kRecordFlagsExistingFolder);

	EXPECT_EQ(mRecorder.mLines, Lines({"start", "read Root", "read A", "asset a1.wav", "end existing A 1", "read Keep",
	                                   "end existing Keep 0", "end existing Root 0", "done a1.wav"}));
	// Keep was queued by the session without the removal of empty libraries.
	EXPECT_EQ(sChildNames(*root), Lines({"A", "Keep"}));
	EXPECT_EQ(sAssetTexts(*root), Lines({"a1.wav"}));
}

TEST_F(CMediaAssetImporterTest, AFileQueuedTwiceMakesOneAsset) {
	SImportAudioFiles::copy(1, path("Files/one.wav"));
	std::unique_ptr<CMediaAssetLibrary> library = sNewRootLibrary(path("Files"));
	TPtrArray<CFileX*> files(true);
	files.add(new CFileX(sFileAt(path("Files/one.wav"))));
	files.add(new CFileX(sFileAt(path("Files/one.wav"))));
	mImporter.addLibrary(library.get(), CMediaAssetImporter::kRecordFlagsFiles, &files);
	import(library.get(), CMediaAssetImporter::kRecordFlagsFiles, &files);

	EXPECT_EQ(mRecorder.mLines, Lines({"start", "asset one.wav", "end Files 1", "done one.wav"}));
	EXPECT_EQ(mRecorder.mLastFileCount, 1u);
}

// Warnings raised by the media code during a step follow the importer's
// preference; the mode in force before comes back after every step.
TEST_F(CMediaAssetImporterTest, StepsRunUnderTheImportersReportingMode) {
	SImportAudioFiles::copy(1, path("Root/a.wav"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	gErrorReportingMode = 7;
	(void)CPreferences::set(CMediaAssetImporter::kErrorReportingModePref, 1);
	mImporter.addLibrary(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	(void)mImporter.start();
	bool sawOtherMode = false;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!mRecorder.mFinished && (std::chrono::steady_clock::now() < deadline)) {
		Platform::MainLoop::runOnce(false);
		sawOtherMode = sawOtherMode || (gErrorReportingMode != 7);
	}
	(void)CPreferences::set(CMediaAssetImporter::kErrorReportingModePref, 2);
	ASSERT_TRUE(mRecorder.mFinished);
	// 'Imp1' is sent by start, outside the steps.
	ASSERT_GT(mRecorder.mReportingModes.size(), 1u);
	EXPECT_EQ(mRecorder.mReportingModes.front(), 7u);
	for (size_t i = 1; i < mRecorder.mReportingModes.size(); i++)
		EXPECT_EQ(mRecorder.mReportingModes[i], 1u) << mRecorder.mLines[i];
	EXPECT_FALSE(sawOtherMode);
	EXPECT_EQ(gErrorReportingMode, 7u);
	gErrorReportingMode = 0;
}

// After each listed folder only its subfolders are sorted, in after it (a
// full sort after every folder made an import of thousands of folders cost
// the square of their number): the folders are still worked on in the order
// of a full sort, each after the folders inside it, siblings in their
// localized order, whatever order the listing gives, over three levels.
TEST_F(CMediaAssetImporterTest, SubfoldersAreWorkedOnDepthFirstInTheirSortedOrder) {
	for (const char* file : {"Root/b/y/y1.wav", "Root/b/x/x1.wav", "Root/b/b1.wav", "Root/a/z/w/w1.wav", "Root/a/z/z1.wav",
	                         "Root/a/a1.wav", "Root/\xC3\xA9/e1.wav", "Root/C/c1.wav", "Root/r.wav"})
		SImportAudioFiles::copy(1, path(file));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);

	Lines work;
	for (const std::string& line : mRecorder.mLines)
		if ((line.rfind("read ", 0) == 0) || (line.rfind("asset ", 0) == 0))
			work.push_back(line);
	EXPECT_EQ(work, Lines({"read Root", "read a", "read z", "read w", "asset w1.wav", "asset z1.wav", "asset a1.wav",
	                       "read b", "read x", "asset x1.wav", "read y", "asset y1.wav", "asset b1.wav", "read C",
	                       "asset c1.wav", "read \xC3\xA9", "asset e1.wav", "asset r.wav"}));
}

// Assets removed by the session while an import runs leave the importer's
// list of imported assets, which the end event hands out.
TEST_F(CMediaAssetImporterTest, RemovedAssetsLeaveTheImportedAssets) {
	SImportAudioFiles::copy(1, path("Root/a.wav"));
	SImportAudioFiles::copy(1, path("Root/b.wav"));
	std::unique_ptr<CMediaAssetLibrary> root = sNewRootLibrary(path("Root"));
	import(root.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
	ASSERT_EQ(mImporter.getImportedMediaAssets().getCount(), 2u);

	CMediaAsset* a = root->getMediaAssets().getAt(0);
	CMediaAssetArray removed(a, false);
	CEvent event(sFourCharCode("AsRm"));
	event.setObjectParameter(kMediaAssetArrayEventParameter, &removed);
	sendEventToRegisteredHandlers(event, nullptr);
	root->removeMediaAsset(a);

	mRecorder.mLines.clear();
	(void)mImporter.start();
	EXPECT_EQ(mRecorder.mLines, Lines({"done b.wav"}));
}

// The order of the importer's work on folders: a folder after every folder
// inside it, unrelated folders ascending. The order compared by path prefix
// and, for unrelated paths, by the localized comparison used to be no
// ordering at all: "/p/a" before "/p/aa" (a prefix), "/p/aa" before "/p/A"
// and "/p/A" before "/p/a" (localized), so sorting gave arbitrary orders.
TEST(CMediaAssetImporterOrder, FolderOrderIsAStrictOrder) {
	const char* const paths[] = {"/p/a", "/p/aa",  "/p/A",   "/p/a/x", "/p/ab", "/p/B",    "/p/e",
	                             "/p/é", "/p/a b", "/p/a-b", "/p",     "/q",    "/p/a/x/y"};
	auto before = [](const char* path1, const char* path2) {
		return sCompareImportFolderPaths(CString(path1), CString(path2)) > 0;
	};
	for (const char* a : paths) {
		EXPECT_FALSE(before(a, a)) << a;
		for (const char* b : paths) {
			if (before(a, b)) {
				EXPECT_FALSE(before(b, a)) << a << " " << b;
			} else if (std::string(a) != b) {
				EXPECT_TRUE(before(b, a)) << a << " and " << b << " must be ordered";
			}
			for (const char* c : paths) {
				if (before(a, b) && before(b, c)) {
					EXPECT_TRUE(before(a, c)) << a << " " << b << " " << c;
				}
			}
		}
	}
	EXPECT_TRUE(before("/p/a/x", "/p/a"));
	EXPECT_TRUE(before("/p/a/x/y", "/p/a/x"));
	EXPECT_TRUE(before("/p/a", "/p/B"));
	EXPECT_TRUE(before("/p/a/x", "/p/aa"));
	EXPECT_TRUE(before("/p", "/q"));
}
} // namespace CMediaAssetImporterTests
