// Output file infos and their lists: candidate names inside the destination
// folder, existing and locked outputs, deletion, recognising a source file
// however its path is spelled, creation, writing, completion onto another
// candidate without ever replacing a file, and the list's joined names.
#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFolderX.h"
#include "SMediaProcessorsTestSupport.h"
#include "STestMediaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileWriterFileInfoTests {

namespace {

// Turns a POSIX path string into the folder object that file info lists resolve their candidate
// names against; each fixture and scoped list in this file gets its folder from here.
CFolderX sFolderAt(const std::string& path) {
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// Each test starts with a fresh folder, the shared test media file behaviour cleared of counts and
// injected errors, and a media info of the test file type with one audio track, so createMediaFile
// has a type and a track to write.
class CFileWriterFileInfoTest : public SProcessorTest {
public:
	void SetUp() override {
		SProcessorTest::SetUp();
		// Tests inject their errors and name indexes after SetUp, so the reset has to come first
		// or one test's settings would leak into the next.
		STestMediaFileBehaviour::reset();
		mFolder = sFreshTestFolder();
		// Without a folder the list resolves candidates under the temporary folder (see
		// CandidatesFollowTheListsFolder), so this keeps every output inside the fresh test
		// folder.
		mFileInfos.setFolder(sFolderAt(mFolder));
		mMediaInfo.setFileTypeID(kTestFileType);
		mMediaInfo.newAudioTrackMediaInfo();
	}

	// A file info with the candidate names.
	CFileWriterFileInfo* addFileInfo(const std::vector<std::string>& names) {
		// The list hands back the new entry and keeps it; the tests never delete it themselves.
		CFileWriterFileInfo* fileInfo = mFileInfos.addFileWriterFileInfo();
		for (const std::string& name : names)
			fileInfo->addFile(CString(name.c_str()));
		return fileInfo;
	}

	// Paths are joined with "/" only, matching the POSIX path style used for the folder.
	std::string path(const std::string& name) const { return mFolder + "/" + name; }
	bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

	std::string mFolder;
	CFileWriterFileInfos mFileInfos;
	CFileMediaInfo mMediaInfo{nullptr};
};

TEST_F(CFileWriterFileInfoTest, FileInfoWithoutCandidatesCreatesNothing) {
	CFileWriterFileInfo* fileInfo = addFileInfo({});
	// The same placeholder stands in for the name in the list's joined names, and the path stays
	// empty.
	EXPECT_EQ(sUTF8(fileInfo->getName()), "could not create file");
	EXPECT_EQ(sUTF8(fileInfo->getPath()), "");
	EXPECT_FALSE(fileInfo->anyFileExists());
	EXPECT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0),
	          CMediaFile::kCouldNotCreateMediaFileError);
	CAudioData buffer(16);
	EXPECT_EQ(fileInfo->writeAudioData(0, buffer), CMediaFile::kCouldNotCreateMediaFileError);
	EXPECT_EQ(fileInfo->completeWriting(), CMediaFile::kCouldNotCreateMediaFileError);
	// Setting a comment where there is no file is not treated as an error: it returns 0.
	EXPECT_EQ(fileInfo->setComment(CString("c")), 0u);
	EXPECT_EQ(fileInfo->getEncodingAudioTrackMediaInfos(0).getCount(), 0u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCreations, 0u);
}

TEST_F(CFileWriterFileInfoTest, OnlyTheFirstCandidateIsCreated) {
	CFileWriterFileInfo* fileInfo = addFileInfo({"take.wav", "take.bwf"});
	// The first candidate is the one written; the later ones are only names the format may choose
	// at completion.
	ASSERT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
	// Until it is complete the output lies under its hidden unfinished name.
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCreatedPaths,
	          (std::vector<std::string>{path(".take.wav.unfinished")}));
	EXPECT_TRUE(exists(".take.wav.unfinished"));
	EXPECT_FALSE(exists("take.wav"));
	EXPECT_FALSE(exists("take.bwf"));
	EXPECT_EQ(sUTF8(fileInfo->getName()), "take.wav");
	EXPECT_EQ(sUTF8(fileInfo->getPath()), path("take.wav"));
	EXPECT_NE(fileInfo->getMediaFile(), nullptr);
}

TEST_F(CFileWriterFileInfoTest, CreationErrorsComeBack) {
	// The injected prepare error reaches the caller unchanged instead of being replaced by a
	// generic creation error.
	STestMediaFileBehaviour::shared().mPrepareError = CMediaFile::kUnknownAudioCodecError;
	CFileWriterFileInfo* fileInfo = addFileInfo({"take.wav"});
	EXPECT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0),
	          CMediaFile::kUnknownAudioCodecError);
}

// One completion case: mNameIndex is the candidate index the test media file reports choosing at
// completion, and mExpectedName is where the output must end up.
struct SCompletionCase {
	const char* mName;
	UInt32 mNameIndex;
	const char* mExpectedName;
};

// With two candidates, index 2 is out of range and completion falls back to the first name,
// "take.wav".
const SCompletionCase kCompletionCases[] = {
    {"FirstName", 0, "take.wav"},
    {"SecondName", 1, "take.bwf"},
    {"IndexPastTheCandidates", 2, "take.wav"},
};

// Gives gtest a readable parameter in failure output instead of the struct's bytes.
void PrintTo(const SCompletionCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CFileWriterCompletionTest : public CFileWriterFileInfoTest,
                                  public testing::WithParamInterface<SCompletionCase> {};

TEST_P(CFileWriterCompletionTest, CompletionNamesTheFileTheFormatChose) {
	const SCompletionCase& testCase = GetParam();
	// Set before creation so the test media file reports this index when it completes.
	STestMediaFileBehaviour::shared().mNameIndex = testCase.mNameIndex;
	CFileWriterFileInfo* fileInfo = addFileInfo({"take.wav", "take.bwf"});
	ASSERT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
	ASSERT_EQ(fileInfo->completeWriting(), 0u);
	EXPECT_EQ(sUTF8(fileInfo->getName()), testCase.mExpectedName);
	EXPECT_EQ(sUTF8(fileInfo->getMediaFile()->getName()), testCase.mExpectedName);
	EXPECT_TRUE(exists(testCase.mExpectedName));
	EXPECT_EQ(sReadFile(path(testCase.mExpectedName)), "written");
	// At most one candidate exists afterwards: the output is renamed, never copied, onto the
	// chosen name.
	EXPECT_EQ(exists("take.wav") && exists("take.bwf"), false);
	EXPECT_FALSE(exists(".take.wav.unfinished"));
	// A completed output is never abandoned.
	fileInfo->abandonWriting();
	EXPECT_TRUE(exists(testCase.mExpectedName));
}

// The suffix comes from mName, giving names such as
// Indexes/CFileWriterCompletionTest.CompletionNamesTheFileTheFormatChose/SecondName.
INSTANTIATE_TEST_SUITE_P(Indexes, CFileWriterCompletionTest, testing::ValuesIn(kCompletionCases),
                         [](const testing::TestParamInfo<SCompletionCase>& info) { return info.param.mName; });

TEST_F(CFileWriterFileInfoTest, CompletionNeverReplacesAnExistingFile) {
	// The rename onto the chosen candidate used to replace whatever file had
	// appeared under that name since the checks ran; its data was lost.
	STestMediaFileBehaviour::shared().mNameIndex = 1;
	CFileWriterFileInfo* fileInfo = addFileInfo({"take.wav", "take.bwf"});
	ASSERT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
	// Written after creation and before completion, so nothing checked at creation time could have
	// seen it.
	sWriteFile(path("take.bwf"), "someone else's");
	// Trace: the format chooses index 1, "take.bwf", which is now taken, so the rename fails with
	// EEXIST in the POSIX error domain; the output falls back to the first candidate, the foreign
	// file keeps its content, and one error mentioning the rename is logged.
	EXPECT_EQ(fileInfo->completeWriting(), sMakePOSIXError(EEXIST));
	EXPECT_EQ(sReadFile(path("take.bwf")), "someone else's");
	EXPECT_EQ(sReadFile(path("take.wav")), "written");
	EXPECT_EQ(sUTF8(fileInfo->getName()), "take.wav");
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("renaming file"), std::string::npos) << errors()[0];
}

TEST_F(CFileWriterFileInfoTest, CompletionErrorComesBackAndNothingIsRenamed) {
	STestMediaFileBehaviour::shared().mNameIndex = 1;
	// The error is injected at completion, after the media file was created under its unfinished
	// name.
	STestMediaFileBehaviour::shared().mCompleteError = CMediaFile::kMediaFileExceedsMaximumSizeError;
	CFileWriterFileInfo* fileInfo = addFileInfo({"take.wav", "take.bwf"});
	ASSERT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
	EXPECT_EQ(fileInfo->completeWriting(), CMediaFile::kMediaFileExceedsMaximumSizeError);
	// The output never got a final name, and abandoning it leaves nothing.
	EXPECT_FALSE(exists("take.wav"));
	EXPECT_FALSE(exists("take.bwf"));
	EXPECT_TRUE(exists(".take.wav.unfinished"));
	fileInfo->abandonWriting();
	EXPECT_FALSE(exists(".take.wav.unfinished"));
	EXPECT_EQ(fileInfo->getMediaFile(), nullptr);
}

// An output that was interrupted (a run stopped or killed) used to keep its
// final name, half written; the next run then skipped it as an existing
// output. Unfinished, it carries a hidden name only, and it goes with its
// file info; one left behind by a killed run is replaced.
TEST_F(CFileWriterFileInfoTest, AnUnfinishedOutputNeverCarriesItsFinalName) {
	// A stale unfinished file, as a killed run would leave it, is already in place before
	// creation.
	sWriteFile(path(".take.wav.unfinished"), "left by a killed run");
	{
		// A list scoped to this block: when it goes away with its output still unfinished, the
		// hidden file goes too (checked after the block).
		CFileWriterFileInfos fileInfos;
		fileInfos.setFolder(sFolderAt(mFolder));
		CFileWriterFileInfo* fileInfo = fileInfos.addFileWriterFileInfo();
		fileInfo->addFile(CString("take.wav"));
		ASSERT_EQ(fileInfo->createMediaFile(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
		// Creation replaced the stale file's content rather than keeping or appending to it.
		EXPECT_NE(sReadFile(path(".take.wav.unfinished")), "left by a killed run");
		// Only the candidate names count as existing; the hidden unfinished file does not.
		EXPECT_FALSE(fileInfo->anyFileExists());
	}
	EXPECT_FALSE(exists("take.wav"));
	EXPECT_FALSE(exists(".take.wav.unfinished"));
}

TEST_F(CFileWriterFileInfoTest, UnfinishedNamesAreHiddenAndStayWithinAFileName) {
	struct SCase {
		std::string mName;
		std::string mUnfinished;
	};
	// 300 bytes, longer than the 255 that fit in a file name.
	const std::string longName(300, 'a');
	// 2-byte characters: a cut must not split one.
	std::string wideName;
	// 150 two-byte characters make 300 bytes, so the cut must fall on a character boundary.
	for (int i = 0; i < 150; i++)
		wideName += "\xC3\xA9";
	// The name is "." + name + ".unfinished", cut to fit 255 bytes: 1 + 243 + 11 = 255 for plain
	// bytes, while the wide name is cut at 242 bytes (121 characters, 254 in all), because 243
	// would split a character.
	const SCase kCases[] = {
	    {"take.wav", ".take.wav.unfinished"},
	    {longName, "." + std::string(243, 'a') + ".unfinished"},
	    {wideName, "." + wideName.substr(0, 242) + ".unfinished"},
	};
	for (const SCase& testCase : kCases) {
		// The CString is built from the exact UTF-8 byte count, and getUnfinishedName is called
		// without any file info.
		std::string unfinished = sUTF8(CFileWriterFileInfo::getUnfinishedName(
		    CString(testCase.mName.c_str(), SInt32(testCase.mName.size()), CString::kEncodingUTF8)));
		EXPECT_EQ(unfinished, testCase.mUnfinished) << testCase.mName.size();
		// 255 bytes is the usual file name limit on Linux file systems.
		EXPECT_LE(unfinished.size(), 255u);
	}
}

TEST_F(CFileWriterFileInfoTest, ExistingAndLockedCandidates) {
	CFileWriterFileInfo* fileInfo = addFileInfo({"a.wav", "a.bwf"});
	EXPECT_FALSE(fileInfo->anyFileExists());
	EXPECT_FALSE(fileInfo->anyFileIsLocked());
	sWriteFile(path("a.bwf"), "x");
	EXPECT_TRUE(fileInfo->anyFileExists());
	EXPECT_FALSE(fileInfo->anyFileIsLocked());
	// Removing the write permission is what makes a candidate count as locked.
	ASSERT_EQ(::chmod(path("a.bwf").c_str(), 0444), 0);
	EXPECT_TRUE(fileInfo->anyFileIsLocked());

	addFileInfo({"b.wav"});
	addFileInfo({"c.wav"});
	sWriteFile(path("c.wav"), "x");
	CString names;
	bool locked = false;
	// Trace: "a" counts through its existing a.bwf, "b" has nothing, and "c" has c.wav, giving 2;
	// locked is set because a.bwf is read-only.
	EXPECT_EQ(mFileInfos.getExistingNames(names, locked), 2u);
	// Each entry is listed by its file info's name, which is the first candidate "a.wav", not the
	// existing "a.bwf", joined with ", ".
	EXPECT_EQ(sUTF8(names), "a.wav, c.wav");
	EXPECT_TRUE(locked);
}

TEST_F(CFileWriterFileInfoTest, DeletionUnlocksAndStopsAtTheFirstFailure) {
	CFileWriterFileInfo* fileInfo = addFileInfo({"a.wav", "b.wav", "c.wav"});
	sWriteFile(path("a.wav"), "x");
	ASSERT_EQ(::chmod(path("a.wav").c_str(), 0444), 0);
	// A folder cannot be unlinked.
	std::filesystem::create_directory(path("b.wav"));
	sWriteFile(path("c.wav"), "x");

	// Trace: the read-only a.wav is still removed, the folder b.wav fails, and c.wav is never
	// reached.
	UInt64 error = fileInfo->deleteExistingFiles();
	// The upper 32 bits of the error carry its domain.
	EXPECT_EQ(error >> 32, UInt64(kPOSIXErrorDomain));
	EXPECT_FALSE(exists("a.wav"));
	EXPECT_TRUE(exists("b.wav"));
	EXPECT_TRUE(exists("c.wav"));

	CString failedName;
	// The list returns the same error and names the failing entry by its file info's name,
	// "a.wav", not by the file that failed.
	EXPECT_EQ(mFileInfos.deleteExistingFiles(failedName), error);
	EXPECT_EQ(sUTF8(failedName), "a.wav");

	std::filesystem::remove(path("b.wav"));
	// With the folder gone, every candidate deletes and 0 comes back.
	EXPECT_EQ(fileInfo->deleteExistingFiles(), 0u);
	EXPECT_FALSE(fileInfo->anyFileExists());
}

// Deleting an existing output used to leave its resource fork ("._<name>")
// behind; the next output of that name, a Sound Designer II file, then took
// over the old file's resources.
TEST_F(CFileWriterFileInfoTest, DeletionTakesTheOutputsResourceForkAlong) {
	struct SCase {
		const char* mName;
		// Made from a Sound Designer II fixture: "._" names get its fork.
		std::vector<std::string> mPresent;
		std::vector<std::string> mCandidates;
		std::vector<std::string> mLeft;
	};
	const SCase cases[] = {
	    {"the output and its fork", {"take.sd2", "._take.sd2"}, {"take.sd2"}, {}},
	    {"an output without a fork", {"take.sd2"}, {"take.sd2"}, {}},
	    {"every existing candidate with its fork",
	     {"take.sd2", "._take.sd2", "take.wav", "._take.wav"},
	     {"take.sd2", "take.wav"},
	     {}},
	    {"the forks of other files stay",
	     {"take.sd2", "._take.sd2", "other.sd2", "._other.sd2"},
	     {"take.sd2"},
	     {"._other.sd2", "other.sd2"}},
	    // A fork store has no fork of its own: its file stays.
	    {"a candidate that is a fork store", {"take.sd2", "._take.sd2"}, {"._take.sd2"}, {"take.sd2"}},
	};
	// Real Sound Designer II data for the outputs, and its fork fixture for every "._" name.
	const std::string data = sReadFile(sTestFixturePath("SD2", "orvalis-production.sd2"));
	const std::string fork = sReadFile(sTestFixturePath("SD2", "._orvalis-production.sd2"));
	// An empty fork would make the fork cases prove nothing.
	ASSERT_FALSE(fork.empty());
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		// All cases share one folder, so it is emptied before each case.
		for (const auto& entry : std::filesystem::directory_iterator(mFolder))
			std::filesystem::remove_all(entry.path());
		for (const std::string& name : testCase.mPresent)
			sWriteFile(path(name), (name.rfind("._", 0) == 0) ? fork : data);
		CFileWriterFileInfos fileInfos;
		fileInfos.setFolder(sFolderAt(mFolder));
		CFileWriterFileInfo* fileInfo = fileInfos.addFileWriterFileInfo();
		for (const std::string& name : testCase.mCandidates)
			fileInfo->addFile(CString(name.c_str()));

		CString failedName;
		EXPECT_EQ(fileInfos.deleteExistingFiles(failedName), 0u);
		std::vector<std::string> left;
		for (const auto& entry : std::filesystem::directory_iterator(mFolder))
			left.push_back(entry.path().filename().string());
		// Directory order is unspecified, so the names are sorted; "._other.sd2" comes before
		// "other.sd2" because '.' sorts before 'o'.
		std::sort(left.begin(), left.end());
		EXPECT_EQ(left, testCase.mLeft);
	}
}

struct SSourceCase {
	const char* mName;
	// Makes the source as "source.wav" and the candidate "out.wav" from it.
	void (*mMake)(const std::string& folder);
	bool mEqual;
};

// Symbolic and hard links reach the source's device and inode, so they are equal; a copy has an
// inode of its own, and a missing candidate has nothing to compare.
const SSourceCase kSourceCases[] = {
    {"SymbolicLinkToTheSource",
     [](const std::string& folder) { std::filesystem::create_symlink(folder + "/source.wav", folder + "/out.wav"); },
     true},
    {"HardLinkToTheSource",
     [](const std::string& folder) { std::filesystem::create_hard_link(folder + "/source.wav", folder + "/out.wav"); },
     true},
    {"CopyOfTheSource",
     [](const std::string& folder) { std::filesystem::copy_file(folder + "/source.wav", folder + "/out.wav"); }, false},
    {"NoCandidateFile", [](const std::string&) {}, false},
};

void PrintTo(const SSourceCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CFileWriterSourceTest : public CFileWriterFileInfoTest, public testing::WithParamInterface<SSourceCase> {};

TEST_P(CFileWriterSourceTest, SourceFileIsRecognisedByDeviceAndInode) {
	// Comparing paths alone missed links to the source, and the output then
	// overwrote the file it was being read from.
	const SSourceCase& testCase = GetParam();
	sWriteFile(path("source.wav"), "audio");
	testCase.mMake(mFolder);
	CFileWriterFileInfo* fileInfo = addFileInfo({"out.wav"});
	// The candidate "out.wav" is compared with the source file, not its name with the source's
	// name.
	EXPECT_EQ(fileInfo->equalsSourceFile(sFileAt(path("source.wav"))), testCase.mEqual);
}

INSTANTIATE_TEST_SUITE_P(Sources, CFileWriterSourceTest, testing::ValuesIn(kSourceCases),
                         [](const testing::TestParamInfo<SSourceCase>& info) { return info.param.mName; });

TEST_F(CFileWriterFileInfoTest, SourceFileSpelledAnotherWayIsRecognised) {
	sWriteFile(path("source.wav"), "audio");
	// The subfolder must exist on disk for the path through sub/.. to reach the test folder.
	std::filesystem::create_directory(path("sub"));
	CFileWriterFileInfo* fileInfo = addFileInfo({"source.wav"});
	EXPECT_TRUE(fileInfo->equalsSourceFile(sFileAt(path("source.wav"))));
	EXPECT_TRUE(fileInfo->equalsSourceFile(sFileAt(mFolder + "/sub/../source.wav")));
	// A source that does not exist is never equal.
	EXPECT_FALSE(addFileInfo({"gone.wav"})->equalsSourceFile(sFileAt(path("gone.wav"))));
}

// File info i is compared with source i only; with three file infos and two sources, the third is
// never compared.
TEST_F(CFileWriterFileInfoTest, NamesEqualToSourcesPairByIndex) {
	for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
		sWriteFile(path(name), name);
		addFileInfo({name});
	}
	// Only the first two pairs are compared; the third file info has no
	// source. The second pair names different files.
	TPtrArray<CFileX*> sources(true);
	sources.add(new CFileX(sFileAt(path("one.wav"))));
	sources.add(new CFileX(sFileAt(path("three.wav"))));
	CString names;
	// Only pair 0 names the same file, so the count is 1 and the joined names hold just "one.wav".
	EXPECT_EQ(mFileInfos.getNamesEqualToSourceFiles(sources, names), 1u);
	EXPECT_EQ(sUTF8(names), "one.wav");
}

TEST_F(CFileWriterFileInfoTest, CandidatesStayInsideTheFolder) {
	// Trace: "../escape.wav" is kept with its "/" turned into "_", while "..", "." and "" are
	// dropped with a warning each, leaving 2 candidates and 3 warnings.
	CFileWriterFileInfo* fileInfo = addFileInfo({"../escape.wav", "..", ".", "", "fine.wav"});
	ASSERT_EQ(fileInfo->getFileCount(), 2u);
	EXPECT_EQ(sUTF8(fileInfo->getFileAtIndex(0)->getPath()), path(".._escape.wav"));
	EXPECT_EQ(sUTF8(fileInfo->getFileAtIndex(1)->getPath()), path("fine.wav"));
	EXPECT_EQ(warnings().size(), 3u);
}

TEST_F(CFileWriterFileInfoTest, CandidatesFollowTheListsFolder) {
	CFileWriterFileInfos list;
	CFileWriterFileInfo* fileInfo = list.addFileWriterFileInfo();
	fileInfo->addFile(CString("take.wav"));
	// With no folder set, candidates sit in the temporary folder.
	EXPECT_EQ(sUTF8(fileInfo->getPath()), sUTF8(CFolderX::getTemporaryFolder().getPath()) + "/take.wav");
	// Setting the folder moves candidates added earlier as well as later ones.
	list.setFolder(sFolderAt(mFolder));
	EXPECT_EQ(sUTF8(fileInfo->getPath()), path("take.wav"));
	fileInfo->addFile(CString("take.bwf"));
	EXPECT_EQ(sUTF8(fileInfo->getFileAtIndex(1)->getPath()), path("take.bwf"));
}

TEST_F(CFileWriterFileInfoTest, ListJoinsNamesPathsAndMediaFiles) {
	addFileInfo({"left.wav"});
	addFileInfo({});
	addFileInfo({"right.wav"});
	EXPECT_EQ(mFileInfos.getCount(), 3u);
	// The entry without candidates keeps its place in the joined names, as its placeholder name.
	EXPECT_EQ(sUTF8(mFileInfos.getNames()), "left.wav, could not create file, right.wav");
	// getPaths returns a new array that the caller must free, hence the unique_ptr; the entry
	// without candidates gives an empty path.
	std::unique_ptr<TPtrArray<CString*>> paths(mFileInfos.getPaths());
	ASSERT_EQ(paths->getCount(), 3u);
	EXPECT_EQ(sUTF8(*paths->getAt(0)), path("left.wav"));
	EXPECT_EQ(sUTF8(*paths->getAt(1)), "");
	EXPECT_EQ(sUTF8(*paths->getAt(2)), path("right.wav"));

	// The middle entry fails with could-not-create, and only "left.wav" ends up with a media file.
	EXPECT_EQ(mFileInfos.createMediaFiles(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0),
	          CMediaFile::kCouldNotCreateMediaFileError);
	TPtrArray<CMediaFile*> mediaFiles = mFileInfos.getMediaFiles();
	ASSERT_EQ(mediaFiles.getCount(), 1u);
	// Not complete yet: it writes under its unfinished name.
	EXPECT_EQ(sUTF8(mediaFiles.getAt(0)->getName()), ".left.wav.unfinished");
	// The encoding infos come from the one media file that was created.
	EXPECT_EQ(mFileInfos.getEncodingAudioTrackMediaInfos(0).getCount(), 1u);
}

TEST_F(CFileWriterFileInfoTest, ListWritesBufferIToFileInfoI) {
	addFileInfo({"left.wav"});
	addFileInfo({"right.wav"});
	ASSERT_EQ(mFileInfos.createMediaFiles(sTestWriteInfo(), mMediaInfo, nullptr, nullptr, 0), 0u);
	CAudioDataArray data(2, 400);
	data.getAudioData(0)->setFrameCount(11);
	data.getAudioData(1)->setFrameCount(22);
	ASSERT_EQ(mFileInfos.writeAudioData(0, data), 0u);
	using SWrite = std::pair<UInt32, UInt32>;
	// Each record is a (track, frame count) pair: buffer 0 with 11 frames went to the first file
	// and buffer 1 with 22 to the second, both on track 0.
	EXPECT_EQ(STestMediaFileBehaviour::shared().mWrites, (std::vector<SWrite>{{0, 11}, {0, 22}}));
	EXPECT_EQ(mFileInfos.completeWriting(), 0u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 2u);

	SProcessorCheckCatcher catcher;
	CAudioDataArray tooFew(1, 400);
	// Fewer buffers than file infos fails a check and returns kParamError before anything is
	// written.
	EXPECT_EQ(mFileInfos.writeAudioData(0, tooFew), kParamError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

TEST_F(CFileWriterFileInfoTest, IndexAtTheCountFailsTheCheck) {
	addFileInfo({"a.wav"});
	SProcessorCheckCatcher catcher;
	// Index 1 equals the count of 1, so it is out of range: nullptr comes back and one check
	// fails.
	EXPECT_EQ(mFileInfos.getFileWriterFileInfoAtIndex(1), nullptr);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_NE(mFileInfos.getFileWriterFileInfoAtIndex(0), nullptr);
}

} // namespace
} // namespace CFileWriterFileInfoTests
