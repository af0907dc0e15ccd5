// Convert session documents: a headless import, analysis and save read back
// by python3's plistlib and by a new session; keys of other versions kept;
// documents that cannot be read never overwritten; the save sequence through
// a new file beside the document; the destination made legal; libraries for
// added folders and files; and the routing of the engines' events.
#include "../Core/SImportTestSupport.h"
#include "BookmarkData.h"
#include "CArchiveDocument.h"
#include "CAudioConvertSession.h"
#include "CAudioTrackMediaInfo.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAssetAnalyzer.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CPreferences.h"
#include "CPreferencesX.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioConvertSessionTests {

namespace {

using Lines = std::vector<std::string>;

// The window as the session sees it: records the kinds of the events it
// receives and the needs-save flags.
class SFakeWindow : public CEventHandler {
public:
	UInt64 handleEvent(CEvent* event) override {
		OSType kind = event->getKind();
		char text[5] = {char(kind >> 24), char(kind >> 16), char(kind >> 8), char(kind), 0};
		mKinds.push_back(text);
		if (kind == CSession::kNeedsSaveChangedEventKind)
			mNeedsSaveFlags.push_back(
			    UInt32(event->getParameter(CSession::kNeedsSaveParameter, kEventParameterTypeUInt32, sizeof(UInt32))));
		if (kind == CMediaAssetImporter::kFinishedEventKind)
			mImportFinished = true;
		return 0;
	}
	bool saw(const std::string& kind) const { return std::find(mKinds.begin(), mKinds.end(), kind) != mKinds.end(); }

	Lines mKinds;
	std::vector<UInt32> mNeedsSaveFlags;
	bool mImportFinished = false;
};

// Runs a python3 program with plistlib over the file and returns its output.
std::string sPython(const std::string& program, const std::string& file) {
	EXPECT_TRUE(sHasTool("python3")) << "the document tests read documents with python3's plistlib";
	std::string output;
	EXPECT_EQ(sRunTool({"python3", "-c", "import plistlib, json, sys\n" + program, file}, "", &output), 0) << output;
	return output;
}

// An asset's dictionary form as a binary property list: what a document
// stores of it.
std::string sStoredForm(const CMediaAsset& asset) {
	CArchiveDocument document;
	CData bytes = asset.getInfo(document).getAsBinaryPropertyList(0);
	return std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getLength());
}

bool sAllAnalysed(const CMediaAssetArray& assets) {
	for (CMediaAsset* asset : assets)
		if (asset->getAudioPeakValue(0) == -1.0f)
			return false;
	return assets.getCount() > 0;
}

class CAudioConvertSessionTest : public SImportTest {
public:
	void SetUp() override {
		SImportTest::SetUp();
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		(void)CPreferences::remove(CAudioConvertSession::kLastProcessSettingsPref);
		(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(1));
		// The default destination, which a document names.
		std::filesystem::create_directories(sTestTemporaryFolder() + "/Desktop");
	}

	void makeAudio(const std::string& relativePath, UInt32 channels = 1) {
		SImportAudioFiles::copy(channels, path(relativePath));
	}

	// Imports the folders into the session and runs until every asset has
	// its levels.
	void importAndAnalyze(CAudioConvertSession& session, SFakeWindow& window, const Lines& folders) {
		TPtrArray<CFolderX*> list(true);
		for (const std::string& folder : folders)
			list.add(new CFolderX(sFolderAt(path(folder))));
		session.addFolders(list);
		session.startImport();
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.mImportFinished; }, 30.0));
		ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return sAllAnalysed(session.getAllMediaAssets()); }, 30.0))
		    << "the assets were not analysed";
	}

	std::string documentPath() const { return path("Session.ovcf"); }
};

} // namespace

TEST_F(CAudioConvertSessionTest, HeadlessImportAnalyseSaveAndReopenGiveEqualLibrariesAndSettings) {
	makeAudio("music/a.wav", 2);
	makeAudio("music/sub/b.wav", 1);
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	importAndAnalyze(session, window, {"music"});
	session.getMediaAssetProcessSettings().mFileMediaInfo.getAudioTrackMediaInfoAtIndex(0)->setBitDepth(24);
	EXPECT_TRUE(session.needsSave());

	session.setFile(sFileAt(documentPath()));
	ASSERT_EQ(session.writeToFile(), 0u);
	EXPECT_FALSE(session.needsSave());
	EXPECT_EQ(window.mNeedsSaveFlags.back(), 0u);
	EXPECT_EQ(sReadFile(documentPath()).substr(0, 8), "bplist00");

	// plistlib reads exactly the document's keys, and each library's own.
	std::string keys = sPython("with open(sys.argv[1], 'rb') as f: root = plistlib.load(f)\n"
	                           "print(json.dumps(sorted(root)))\n"
	                           "print(json.dumps(sorted(root['libraries'][0])))",
	                           documentPath());
	CArchiveDocument memory;
	TPtrArray<CString*> libraryKeys = session.getMediaAssetLibraries()[0]->getInfo(memory).getKeys();
	std::vector<std::string> expected;
	for (CString* key : libraryKeys)
		expected.push_back("\"" + sImportUTF8(*key) + "\"");
	std::sort(expected.begin(), expected.end());
	std::string expectedLine;
	for (const std::string& key : expected)
		expectedLine += (expectedLine.empty() ? "[" : ", ") + key;
	EXPECT_EQ(keys, "[\"DBMediaObjectConvertSettings\", \"libraries\"]\n" + expectedLine + "]\n");

	CAudioConvertSession reopened(sFileAt(documentPath()));
	ASSERT_EQ(reopened.readFromFile(), 0u);
	EXPECT_FALSE(reopened.needsSave());
	ASSERT_EQ(reopened.getMediaAssetLibraries().getCount(), session.getMediaAssetLibraries().getCount());
	CMediaAssetArray before = session.getAllMediaAssets();
	CMediaAssetArray after = reopened.getAllMediaAssets();
	ASSERT_EQ(after.getCount(), 2u);
	ASSERT_EQ(after.getCount(), before.getCount());
	for (UInt32 i = 0; i < before.getCount(); i++) {
		SCOPED_TRACE(sAssetText(*before[i]));
		EXPECT_EQ(sStoredForm(*after[i]), sStoredForm(*before[i]));
		EXPECT_EQ(after[i]->getAudioPeakValue(0), before[i]->getAudioPeakValue(0));
	}
	EXPECT_TRUE(reopened.getMediaAssetProcessSettings() == session.getMediaAssetProcessSettings());
}

TEST_F(CAudioConvertSessionTest, KeysOfAPlistlibDocumentThatTheSessionDoesNotKnowSurviveASave) {
	sPython("doc = {'libraries': [], 'DBMediaObjectConvertSettings': {},\n"
	        "       'futureFeature': {'level': 3, 'names': ['x', 'y']}, 'windowFrame': 'old'}\n"
	        "with open(sys.argv[1], 'wb') as f: plistlib.dump(doc, f, fmt=plistlib.FMT_BINARY)",
	        documentPath());
	CAudioConvertSession session(sFileAt(documentPath()));
	ASSERT_EQ(session.readFromFile(), 0u);
	EXPECT_TRUE(session.getDocumentState().containsKey(CString("futureFeature")));
	EXPECT_FALSE(session.getDocumentState().containsKey(CString("libraries")));

	// The window stores only the view state it knows before saving.
	CDictionaryX viewState;
	viewState.set(CString("windowFrame"), CString("10 20 300 400"));
	session.setDocumentState(viewState);
	ASSERT_EQ(session.writeToFile(), 0u);

	std::string root = sPython("with open(sys.argv[1], 'rb') as f: root = plistlib.load(f)\n"
	                           "print(json.dumps(root['futureFeature'], sort_keys=True))\n"
	                           "print(root['windowFrame'])\n"
	                           "print(json.dumps(sorted(root)))",
	                           documentPath());
	EXPECT_EQ(root, "{\"level\": 3, \"names\": [\"x\", \"y\"]}\n10 20 300 400\n"
	                "[\"DBMediaObjectConvertSettings\", \"futureFeature\", \"libraries\", \"windowFrame\"]\n");
}

TEST_F(CAudioConvertSessionTest, ASetViewStateReplacesTheKeysAWindowSavesWithItsOwn) {
	sPython("doc = {'libraries': [], 'DBMediaObjectConvertSettings': {},\n"
	        "       'futureFeature': {'level': 3}, 'windowFrame': 'old'}\n"
	        "with open(sys.argv[1], 'wb') as f: plistlib.dump(doc, f, fmt=plistlib.FMT_BINARY)",
	        documentPath());
	CAudioConvertSession session(sFileAt(documentPath()));
	ASSERT_EQ(session.readFromFile(), 0u);
	EXPECT_TRUE(session.getViewState().containsKey(CString("futureFeature")));
	EXPECT_EQ(session.getViewState().getString(CString("windowFrame")), CString("old"));

	CDictionaryX viewState;
	viewState.set(CString("windowFrame"), CString("10 20 300 400"));
	session.setViewState(viewState);
	EXPECT_FALSE(session.getViewState().containsKey(CString("futureFeature")));
	ASSERT_EQ(session.writeToFile(), 0u);

	std::string root = sPython("with open(sys.argv[1], 'rb') as f: root = plistlib.load(f)\n"
	                           "print(root['windowFrame'])\n"
	                           "print(json.dumps(sorted(root)))",
	                           documentPath());
	EXPECT_EQ(root, "10 20 300 400\n[\"DBMediaObjectConvertSettings\", \"libraries\", \"windowFrame\"]\n");
}

TEST_F(CAudioConvertSessionTest, TheInterfacesNamesOfTheDocumentNamesAnswerAsTheSessionsOwn) {
	CAudioConvertSession untitled;
	CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
	EXPECT_EQ(untitled.getName(), CString("Untitled"));
	EXPECT_EQ(untitled.getSaveName(), CString("Untitled.ovcf"));
	EXPECT_EQ(untitled.getFileExtension(), CString("ovcf"));

	sWriteFile(documentPath(), "");
	CAudioConvertSession named(sFileAt(documentPath()));
	EXPECT_EQ(named.getName(), named.getDisplayName());
	EXPECT_EQ(named.getSaveName(), named.getFileName());

	SFakeWindow window;
	named.setEventTarget(&window);
	EXPECT_EQ(named.getListener(), &window);
	named.setEventTarget(nullptr);
}

// A document that could not be read used to count as read: the session stayed
// bound to it, empty, and the next save replaced the user's document with
// an empty one.
TEST_F(CAudioConvertSessionTest, ADocumentThatCannotBeReadIsNeverBoundAndNeverOverwritten) {
	struct SCase {
		const char* mName;
		std::string mBytes;
	};
	const SCase cases[] = {
	    {"Empty", ""},
	    {"NotAPropertyList", "this is not a session document at all, only some text"},
	    {"TruncatedBinaryList", std::string("bplist00\xd1\x01\x02", 11)},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		sWriteFile(documentPath(), testCase.mBytes);
		SFakeWindow window;
		CAudioConvertSession session(sFileAt(documentPath()));
		session.setListener(&window);
		EXPECT_NE(session.readFromFile(), 0u);
		EXPECT_FALSE(session.getFile().getPath() == sFileAt(documentPath()).getPath());
		EXPECT_FALSE(session.getFile().exists());
		makeAudio("more/c.wav");
		importAndAnalyze(session, window, {"more"});
		EXPECT_EQ(sReadFile(documentPath()), testCase.mBytes);

		// A plain save goes to the session's own placeholder, never to the
		// document it could not read.
		EXPECT_TRUE(session.needsSave());
		EXPECT_EQ(session.writeToFile(), 0u);
		EXPECT_FALSE(session.getFile() == sFileAt(documentPath()));
		EXPECT_EQ(sReadFile(documentPath()), testCase.mBytes);
		(void)session.getFile().remove();
	}
}

TEST_F(CAudioConvertSessionTest, ReadingADocumentThatDoesNotExistAnswersTheMissingError) {
	CAudioConvertSession session(sFileAt(path("nothing.ovcf")));
	EXPECT_EQ(session.readFromFile(), CAudioConvertSession::kDocumentMissingError);
	EXPECT_EQ(session.getMediaAssetLibraries().getCount(), 0u);
	EXPECT_EQ(session.getDisplayName(), CString("Untitled"));
	EXPECT_EQ(session.getFileName(), CString("Untitled.ovcf"));
}

// A session document that was itself a FIFO held the main thread in its
// opening for good (the session opens its document for reading when it is
// made, and reading opened it again), and so did one renamed over by a FIFO
// after the session had looked at it. Reading opens it without waiting and
// refuses it with an error that names it, and the session lets go of it.
TEST_F(CAudioConvertSessionTest, ADocumentThatIsAFIFOIsRefusedByNameWithoutWaitingForAWriter) {
	ASSERT_EQ(::mkfifo(documentPath().c_str(), 0600), 0);
	SFifoWatchdog watchdog(documentPath(), 60);
	UInt64 error = 0;
	{
		CAudioConvertSession session(sFileAt(documentPath()));
		error = session.readFromFile();
		EXPECT_FALSE(session.getFile().getPath() == sFileAt(documentPath()).getPath());
	}
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the opening waited for a writer of the document's FIFO";
	EXPECT_EQ(error, CAudioConvertSession::kDocumentNotRegularFileError);
	const std::vector<std::string>& errors = SImportLog::shared().mErrors;
	EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
		return (line.find(documentPath()) != std::string::npos) &&
		       (line.find("is not a regular file") != std::string::npos);
	})) << "no error names the document";
	EXPECT_NE(sGetErrorDescription(error).getLength(), 0u);
}

TEST_F(CAudioConvertSessionTest, SavingAnExistingDocumentReplacesItThroughANewFileAndKeepsItsMode) {
	CAudioConvertSession session;
	session.setFile(sFileAt(documentPath()));
	ASSERT_EQ(session.writeToFile(), 0u);
	ASSERT_EQ(::chmod(documentPath().c_str(), 0640), 0);
	// A file already named ".tempSave" belongs to someone else: it is neither
	// written through nor removed.
	sWriteFile(path(".tempSave"), "keep me");
	makeAudio("music/a.wav");
	TPtrArray<CFolderX*> folders(new CFolderX(sFolderAt(path("music"))), true);
	session.addFolders(folders);

	ASSERT_EQ(session.writeToFile(), 0u);

	struct stat status;
	ASSERT_EQ(::stat(documentPath().c_str(), &status), 0);
	EXPECT_EQ(status.st_mode & 07777, 0640u);
	EXPECT_EQ(sReadFile(path(".tempSave")), "keep me");
	Lines names;
	for (const auto& entry : std::filesystem::directory_iterator(mFolder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, Lines({".tempSave", "Session.ovcf", "music"}));
	CAudioConvertSession reopened(sFileAt(documentPath()));
	ASSERT_EQ(reopened.readFromFile(), 0u);
	EXPECT_EQ(reopened.getMediaAssetLibraries().getCount(), 1u);
}

// A save that failed half-way used to leave a truncated document behind.
TEST_F(CAudioConvertSessionTest, AFailedWriteLeavesTheDocumentAsItWasAndTheSessionUnsaved) {
	makeAudio("music/a.wav");
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	importAndAnalyze(session, window, {"music"});
	session.setFile(sFileAt(documentPath()));
	ASSERT_EQ(session.writeToFile(), 0u);
	std::string saved = sReadFile(documentPath());
	session.setNeedsSave(true);

	// Files of this process may not grow past a few bytes now: the new
	// document cannot be written completely.
	struct rlimit previous;
	ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
	auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
	struct rlimit small = previous;
	small.rlim_cur = 16;
	ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
	UInt64 error = session.writeToFile();
	::setrlimit(RLIMIT_FSIZE, &previous);
	std::signal(SIGXFSZ, previousHandler);

	EXPECT_EQ(error, sMakePOSIXError(EFBIG));
	EXPECT_TRUE(session.needsSave());
	EXPECT_EQ(sReadFile(documentPath()), saved);
	EXPECT_FALSE(std::filesystem::exists(path(".tempSave")));
}

TEST_F(CAudioConvertSessionTest, TheDestinationIsMadeLegal) {
	struct SCase {
		const char* mName;
		OSType mFileType;
		OSType mCodec;
		bool mStore;
		OSType mExpectedFileType;
		OSType mExpectedCodec;
	};
	const SCase cases[] = {
	    {"NoLastSettings", 0, 0, false, sFourCharCode("WAVE"), sFourCharCode("NONE")},
	    {"UnknownFileType", sFourCharCode("XXXX"), sFourCharCode("NONE"), true, sFourCharCode("WAVE"),
	     sFourCharCode("NONE")},
	    {"CodecTheTypeCannotWrite", sFourCharCode("WAVE"), sFourCharCode("zzzz"), true, sFourCharCode("WAVE"),
	     sFourCharCode("NONE")},
	    {"WritableSettingsAreKept", sFourCharCode("WAVE"), sFourCharCode("NONE"), true, sFourCharCode("WAVE"),
	     sFourCharCode("NONE")},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		(void)CPreferences::remove(CAudioConvertSession::kLastProcessSettingsPref);
		if (testCase.mStore) {
			CMediaAssetProcessSettings settings;
			settings.mFileMediaInfo.setFileTypeID(testCase.mFileType);
			CFileMediaInfo& destination = settings.mFileMediaInfo;
			CAudioTrackMediaInfo* track = (destination.getAudioTrackMediaInfoCount() > 0)
			                                  ? destination.getAudioTrackMediaInfoAtIndex(0)
			                                  : destination.newAudioTrackMediaInfo();
			track->setCodecTypeID(testCase.mCodec);
			track->setBitDepth(24);
			CArchiveDocument document;
			ASSERT_EQ(
			    CPreferencesX::set(CAudioConvertSession::kLastProcessSettingsPref, settings.toDictionary(document)),
			    0u);
		}
		CAudioConvertSession session;
		CFileMediaInfo& destination = session.getMediaAssetProcessSettings().mFileMediaInfo;
		EXPECT_EQ(destination.getFileTypeID(), testCase.mExpectedFileType);
		ASSERT_GT(destination.getAudioTrackMediaInfoCount(), 0u);
		CAudioTrackMediaInfo* track = destination.getAudioTrackMediaInfoAtIndex(0);
		EXPECT_EQ(track->getCodecTypeID(), testCase.mExpectedCodec);
		if (testCase.mExpectedFileType != testCase.mFileType || testCase.mExpectedCodec != testCase.mCodec) {
			EXPECT_EQ(track->getBitDepth(), 0u);
			EXPECT_EQ(track->getSampleRate(false), 0.0f);
			EXPECT_EQ(track->getChannels(), 0u);
		} else {
			EXPECT_EQ(track->getBitDepth(), 24u);
		}
	}
	(void)CPreferences::remove(CAudioConvertSession::kLastProcessSettingsPref);
}

TEST_F(CAudioConvertSessionTest, AddedFilesMakeOneLibraryPerRunOfAFolderAndKnownFoldersAreReadAgain) {
	TPtrArray<CFileX*> files(true);
	for (const char* name : {"x/a.wav", "y/b.wav", "x/c.wav"}) {
		makeAudio(name);
		files.add(new CFileX(sFileAt(path(name))));
	}
	makeAudio("x/sub/d.wav");
	makeAudio("z/e.wav");
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	session.addFiles(files);
	EXPECT_TRUE(session.needsSave());
	Lines folders;
	for (CMediaAssetLibrary* library : session.getMediaAssetLibraries())
		folders.push_back(sLibraryText(library));
	EXPECT_EQ(folders, Lines({"x", "y", "x"}));
	session.startImport();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.mImportFinished; }, 30.0));
	Lines assets;
	for (CMediaAsset* asset : session.getAllMediaAssets())
		assets.push_back(sAssetText(*asset));
	EXPECT_EQ(assets, Lines({"a.wav", "b.wav", "c.wav"}));

	// x is a library already; z is new.
	TPtrArray<CFolderX*> added(true);
	added.add(new CFolderX(sFolderAt(path("x"))));
	added.add(new CFolderX(sFolderAt(path("z"))));
	session.addFolders(added);
	EXPECT_EQ(session.getMediaAssetLibraries().getCount(), 4u);
	EXPECT_EQ(sLibraryText(session.getMediaAssetLibraries()[3]), "z");
}

// A file given again used to make a second asset of it in a library of its
// own, and the conversion then wrote both onto one output.
TEST_F(CAudioConvertSessionTest, AFileTheSessionHoldsOrHasQueuedIsNotAddedAgain) {
	makeAudio("x/a.wav");
	makeAudio("x/c.wav");
	makeAudio("y/b.wav");
	auto files = [&](const Lines& names) {
		auto* list = new TPtrArray<CFileX*>(true);
		for (const std::string& name : names)
			list->add(new CFileX(sFileAt(path(name))));
		return std::unique_ptr<TPtrArray<CFileX*>>(list);
	};
	auto messagesWith = [](const std::string& text) {
		size_t count = 0;
		for (const std::string& line : SImportLog::shared().mMessages)
			count += (line.find(text) != std::string::npos) ? 1 : 0;
		return count;
	};
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);

	// Queued, not imported yet: the same file in the same request, and in a
	// second request before the import ran.
	session.addFiles(*files({"x/a.wav", "x/a.wav"}));
	session.addFiles(*files({"x/a.wav"}));
	EXPECT_EQ(session.getMediaAssetLibraries().getCount(), 1u);
	session.startImport();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.mImportFinished; }, 30.0));
	ASSERT_EQ(session.getAllMediaAssets().getCount(), 1u);

	// Imported: given again under its own path and through another spelling
	// of it, beside a file that is new.
	session.setNeedsSave(false);
	SImportLog::shared().clear();
	session.addFiles(*files({"x/a.wav", "y/../x/a.wav"}));
	EXPECT_FALSE(session.needsSave()) << "nothing was added";
	EXPECT_EQ(session.getMediaAssetLibraries().getCount(), 1u);
	EXPECT_EQ(messagesWith("is in the session already; it is not added again"), 2u);
	EXPECT_GE(messagesWith(path("x/a.wav") + " is in the session already"), 1u);

	window.mImportFinished = false;
	session.addFiles(*files({"x/a.wav", "x/c.wav", "y/b.wav"}));
	EXPECT_TRUE(session.needsSave());
	session.startImport();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.mImportFinished; }, 30.0));
	Lines assets;
	for (CMediaAsset* asset : session.getAllMediaAssets())
		assets.push_back(sAssetText(*asset));
	std::sort(assets.begin(), assets.end());
	EXPECT_EQ(assets, Lines({"a.wav", "b.wav", "c.wav"}));
}

// Removing no assets used to broadcast the removal and mark the session as
// needing to be saved.
TEST_F(CAudioConvertSessionTest, RemovingNoAssetsChangesNothing) {
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	session.setNeedsSave(false);
	window.mKinds.clear();
	session.removeMediaAssets(CMediaAssetArray());
	EXPECT_FALSE(session.needsSave());
	EXPECT_TRUE(window.mKinds.empty());
}

TEST_F(CAudioConvertSessionTest, EngineEventsAreForwardedOrKeptAsTheirKindSays) {
	struct SCase {
		const char* mKind;
		UInt64 mResult;
		bool mForwarded;
		bool mMarksChanged;
	};
	const SCase cases[] = {
	    {"Imp1", 0, true, false},
	    {"Imp2", 0, true, false},
	    {"Imp3", 0, true, true},
	    {"Imp4", 0, true, false},
	    {"Imp5", 0, true, true},
	    {"Pro1", 0, true, false},
	    {"Pro2", kEventNotHandledError, false, false},
	    {"Pro5", 0, true, false},
	    {"Zzzz", kEventNotHandledError, false, false},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mKind);
		SFakeWindow window;
		CAudioConvertSession session;
		session.setListener(&window);
		const char* k = testCase.mKind;
		OSType kind =
		    (OSType(UInt8(k[0])) << 24) | (OSType(UInt8(k[1])) << 16) | (OSType(UInt8(k[2])) << 8) | UInt8(k[3]);
		CEvent event(kEventClassCustom, kind);
		EXPECT_EQ(session.handleEvent(&event), testCase.mResult);
		EXPECT_EQ(window.saw(testCase.mKind), testCase.mForwarded);
		EXPECT_EQ(session.needsSave(), testCase.mMarksChanged);
	}
}

TEST_F(CAudioConvertSessionTest, AssetUpdatesFromOthersMarkTheSessionChangedButItsOwnAnalyzersDoNot) {
	makeAudio("music/a.wav");
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	importAndAnalyze(session, window, {"music"});
	session.setNeedsSave(false);
	CMediaAsset* asset = session.getAllMediaAssets()[0];

	postMediaAssetUpdatedEvent(asset, &session.getMediaAssetAnalyzer());
	EXPECT_FALSE(session.needsSave());

	SFakeWindow otherWindow;
	postMediaAssetUpdatedEvent(asset, &otherWindow);
	EXPECT_TRUE(session.needsSave());
}

TEST_F(CAudioConvertSessionTest, WithBackgroundAnalysisOffTheAnalyzerStaysDormant) {
	(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(0));
	makeAudio("music/a.wav");
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	TPtrArray<CFolderX*> folders(new CFolderX(sFolderAt(path("music"))), true);
	session.addFolders(folders);
	session.startImport();
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.mImportFinished; }, 30.0));
	CAudioConvertSession::broadcastConvertSettingsChanged();
	Platform::MainLoop::runFor(0.3);
	EXPECT_EQ(session.getAllMediaAssets()[0]->getAudioPeakValue(0), -1.0f);
	EXPECT_FALSE(window.saw("MAA1"));
	(void)CPreferences::set(CAudioConvertSession::kAnalyzeInBackgroundPref, UInt32(1));
}

TEST_F(CAudioConvertSessionTest, SessionExtensionsCompareCaseSensitively) {
	CAudioConvertSession::addSessionFileExtension(CString("ovcs"));
	EXPECT_TRUE(CAudioConvertSession::isSessionFileExtension(CString("ovcf")));
	EXPECT_TRUE(CAudioConvertSession::isSessionFileExtension(CString("ovcs")));
	EXPECT_FALSE(CAudioConvertSession::isSessionFileExtension(CString("OVCF")));
	EXPECT_FALSE(CAudioConvertSession::isSessionFileExtension(CString("wav")));
}

TEST_F(CAudioConvertSessionTest, ProcessingRunsTheBatchProcessorWithTheSessionsSettingsAndForwardsItsEnd) {
	makeAudio("music/a.wav", 2);
	std::filesystem::create_directories(path("out"));
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	SFakeWindow window;
	CAudioConvertSession session;
	session.setListener(&window);
	importAndAnalyze(session, window, {"music"});
	CMediaAssetProcessSettings& settings = session.getMediaAssetProcessSettings();
	settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
	settings.mDestFolder = sFolderAt(path("out"));

	session.process(SMediaAssetProcessorUIInfo(), session.getAllMediaAssets(),
	                CHVMetadataRegistry::getSharedMetadataRegistry());
	EXPECT_TRUE(session.isProcessing());
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.saw("Pro5"); }, 60.0)) << "the run did not end";
	(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);

	EXPECT_TRUE(window.saw("Pro1"));
	EXPECT_FALSE(window.saw("Pro2"));
	EXPECT_FALSE(session.isProcessing());
	std::string output;
	ASSERT_EQ(sRunTool({"sh", "-c", "ls \"" + path("out") + "\""}, "", &output), 0);
	EXPECT_EQ(output, "a.wav\n");
	std::string channels;
	ASSERT_EQ(sRunTool({"soxi", "-c", path("out/a.wav")}, "", &channels), 0);
	EXPECT_EQ(channels, "2\n");
}

namespace {

// A Unix socket bound at the path, left in place when the descriptor goes.
// A socket's address holds about a hundred bytes, fewer than a test folder's
// path: it is bound by its name from inside its folder.
void sMakeSocket(const std::string& path) {
	std::filesystem::path target(path);
	std::string name = target.filename().string();
	int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
	ASSERT_NE(descriptor, -1);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	std::strncpy(address.sun_path, name.c_str(), sizeof(address.sun_path) - 1);
	std::filesystem::path folder = std::filesystem::current_path();
	std::filesystem::current_path(target.parent_path());
	int result = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
	std::filesystem::current_path(folder);
	::close(descriptor);
	ASSERT_EQ(result, 0) << path;
}

} // namespace

// A document that named a FIFO as an asset's file hung the program for good:
// the asset counted as available because the file existed, and the
// background analyzer opened it on the main thread. Pipes, devices and
// sockets named by a document count as missing, and neither analysis,
// conversion nor picture references open them.
TEST_F(CAudioConvertSessionTest, PipesDevicesAndSocketsThatADocumentNamesAreNeverOpened) {
	makeAudio("special/Good.wav");
	makeAudio("special/Later.wav");
	ASSERT_EQ(::mkfifo(path("special/Pipe.wav").c_str(), 0600), 0);
	sMakeSocket(path("special/Socket.wav"));
	std::filesystem::create_directories(path("out"));
	sPython("def asset(n, name):\n"
	        "    return {'ID': n, 'fileInfos': [{'filename': name, 'fileTypeID': 0x57415645,\n"
	        "            'audioTracks': [{'bitDepth': 16, 'channels': 1, 'codecTypeID': 0x4E4F4E45,\n"
	        "                             'sampleRate': 8000.0}]}]}\n"
	        "folder = sys.argv[1].rsplit('/', 1)[0] + '/special'\n"
	        "doc = {'libraries': [\n"
	        "    {'folderName': 'special', 'locationPath': folder, 'mediaAssets':\n"
	        "        [asset(1, 'Pipe.wav'), asset(2, 'Socket.wav'), asset(3, 'Later.wav'), asset(4, 'Good.wav')]},\n"
	        "    {'folderName': 'dev', 'locationPath': '/dev', 'mediaAssets': [asset(1, 'zero')]}]}\n"
	        "with open(sys.argv[1], 'wb') as f: plistlib.dump(doc, f, fmt=plistlib.FMT_BINARY)",
	        documentPath());

	SFakeWindow window;
	CAudioConvertSession session(sFileAt(documentPath()));
	session.setListener(&window);
	ASSERT_EQ(session.readFromFile(), 0u);
	CMediaAssetArray assets = session.getAllMediaAssets();
	ASSERT_EQ(assets.getCount(), 5u);
	std::map<std::string, CMediaAsset*> byName;
	for (CMediaAsset* asset : assets)
		byName[sImportUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename())] = asset;
	for (const char* name : {"Pipe.wav", "Socket.wav", "zero"}) {
		SCOPED_TRACE(name);
		EXPECT_EQ(byName[name]->getAvailability(), CMediaAsset::kAvailabilityMissing);
		EXPECT_EQ(byName[name]->getFileData(0, 16).getLength(), 0u);
	}
	EXPECT_EQ(byName["Good.wav"]->getAvailability(), CMediaAsset::kAvailabilityAvailable);
	EXPECT_EQ(byName["Later.wav"]->getAvailability(), CMediaAsset::kAvailabilityAvailable);

	// A file that becomes a pipe after the document was read reaches the
	// file reader, which refuses it; the regular file is analysed.
	std::filesystem::remove(path("special/Later.wav"));
	ASSERT_EQ(::mkfifo(path("special/Later.wav").c_str(), 0600), 0);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.saw("MAA4"); }, 30.0))
	    << "the analyzer did not finish its list";
	EXPECT_NE(byName["Good.wav"]->getAudioPeakValue(0), -1.0f);
	for (const char* name : {"Pipe.wav", "Socket.wav", "zero", "Later.wav"})
		EXPECT_EQ(byName[name]->getAudioPeakValue(0), -1.0f) << name;

	// Converting reports each of them by name and converts the regular file.
	SImportLog::shared().clear();
	(void)CPreferences::set(CMediaAssetProcessor::kSilentPref, UInt32(1));
	CMediaAssetProcessSettings& settings = session.getMediaAssetProcessSettings();
	settings.mDestFolderOption = CMediaAssetProcessSettings::kDestFolderOptionDestFolder;
	settings.mDestFolder = sFolderAt(path("out"));
	session.process(SMediaAssetProcessorUIInfo(), assets, CHVMetadataRegistry::getSharedMetadataRegistry());
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return window.saw("Pro5"); }, 60.0)) << "the run did not end";
	(void)CPreferences::remove(CMediaAssetProcessor::kSilentPref);
	const std::vector<std::string>& errors = SImportLog::shared().mErrors;
	for (const char* name : {"Pipe.wav", "Socket.wav", "zero", "Later.wav"}) {
		std::string expected = std::string("Asset \"") + name + "\" is not a regular file";
		EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& line) {
			return line.find(expected) != std::string::npos;
		})) << name;
	}
	std::string output;
	ASSERT_EQ(sRunTool({"sh", "-c", "ls \"" + path("out") + "\""}, "", &output), 0);
	EXPECT_EQ(output, "Good.wav\n");
}

// A 335-byte document listing one library without a folder name 585 times
// (one dictionary, shared) took 21 s to read: every library searched the
// file system for its stale bookmark, the same record again each time.
TEST_F(CAudioConvertSessionTest, ADocumentResolvesEachStaleBookmarkRecordOnce) {
	std::string document = path("stale.ovcf");
	std::filesystem::copy_file(sTestFixturePath("Sessions", "stale-bookmarks-585-libraries.ovcf"), document);
	Platform::BookmarkResolutionScope bookmarks;
	CAudioConvertSession session(sFileAt(document));
	ASSERT_EQ(session.readFromFile(), 0u);
	ASSERT_EQ(session.getMediaAssetLibraries().getCount(), 1u);
	EXPECT_EQ(session.getMediaAssetLibraries().getFirst()->getChildCount(), 8u);
	EXPECT_EQ(bookmarks.getResolvedRecordCount(), 1u);
	EXPECT_LE(bookmarks.getSearchCount(), 1u);
	EXPECT_LE(bookmarks.getSearchedEntryCount(), Platform::kBookmarkScopeSearchEntryLimit);
}
} // namespace CAudioConvertSessionTests
