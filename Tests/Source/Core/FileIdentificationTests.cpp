// Identification of the files the importer takes: names dropped unread,
// files that are never opened, the log lines, and the file's own values.
#include "CAppleResourceFork.h"
#include "CMediaAssetImporterInternals.h"
#include "CMediaFileMetadata.h"
#include "SImportTestSupport.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace FileIdentificationTests {

namespace {

class FileIdentificationTest : public SImportTest {
public:
	bool identify(const std::string& filePath) {
		CFileX file = sFileAt(filePath);
		mFileMediaInfo = std::make_unique<CFileMediaInfo>(nullptr);
		CMediaFileMetadata metadata;
		return identifyFile(mInternals, file, *mFileMediaInfo, metadata);
	}

	bool loggedTrying() const {
		for (const std::string& line : messages())
			if (line.rfind("Trying to ID file: ", 0) == 0)
				return true;
		return false;
	}

	CMediaAssetImporterInternals mInternals;
	std::unique_ptr<CFileMediaInfo> mFileMediaInfo;
	std::unique_ptr<SFifoWatchdog> mWatchdog;
};

// How a file of the case is made in the test's folder.
enum class EMake { kMonoWAVE, kAIFF, kText, kFIFO, kLinkToWAVE };

struct SNameCase {
	const char* mName;
	const char* mFileName;
	EMake mMake;
	bool mIdentified;
	bool mLogged;
};

const SNameCase kNameCases[] = {
    // The name is tested in lower case and goes on to the registry.
    {"UpperCaseMediaExtension", "Song.AIFF", EMake::kAIFF, true, true},
    {"PlainWAVE", "Song.wav", EMake::kMonoWAVE, true, true},
    {"TextInUpperCase", "notes.TXT", EMake::kText, false, false},
    {"BackupOfACDFile", "Backup.acd-bak", EMake::kText, false, false},
    // Media under a skipped ending is never read.
    {"MediaNamedDat", "take.dat", EMake::kMonoWAVE, false, false},
    {"MediaNamedBin", "take.bin", EMake::kMonoWAVE, false, false},
    {"HiddenMedia", ".take.wav", EMake::kMonoWAVE, false, false},
    {"NoMediaUnderAMediaName", "fake.wav", EMake::kText, false, true},
    // A FIFO used to be opened, which blocks without a writer; links are
    // never followed.
    {"FIFO", "pipe.wav", EMake::kFIFO, false, false},
    {"LinkToMedia", "link.wav", EMake::kLinkToWAVE, false, false},
};

class FileIdentificationNameTest : public FileIdentificationTest, public testing::WithParamInterface<SNameCase> {};

} // namespace

TEST_P(FileIdentificationNameTest, DropsWhatIsNoMediaWithoutReadingIt) {
	const SNameCase& nameCase = GetParam();
	std::string filePath = path(nameCase.mFileName);
	switch (nameCase.mMake) {
	case EMake::kMonoWAVE:
		SImportAudioFiles::copy(1, filePath);
		break;
	case EMake::kAIFF:
		ASSERT_EQ(sRunTool({"sox", SImportAudioFiles::path(1), "-t", "aiff", filePath}, ""), 0);
		break;
	case EMake::kText:
		sWriteFile(filePath, "plain text, no media\n");
		break;
	case EMake::kFIFO:
		ASSERT_EQ(::mkfifo(filePath.c_str(), 0600), 0);
		mWatchdog = std::make_unique<SFifoWatchdog>(filePath, 20);
		break;
	case EMake::kLinkToWAVE:
		SImportAudioFiles::copy(1, path("target.wav"));
		std::filesystem::create_symlink(path("target.wav"), filePath);
		break;
	}
	EXPECT_EQ(identify(filePath), nameCase.mIdentified);
	if (mWatchdog) {
		mWatchdog->stop();
		EXPECT_FALSE(mWatchdog->hasFired()) << "the FIFO was opened";
	}
	EXPECT_EQ(loggedTrying(), nameCase.mLogged);
	if (!nameCase.mIdentified) {
		EXPECT_EQ(mFileMediaInfo->getFileTypeID(), 0u) << "a file not identified leaves the information empty";
	}
}

INSTANTIATE_TEST_SUITE_P(Names, FileIdentificationNameTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<SNameCase>& info) { return info.param.mName; });

// The size in the log line is a byte count in units of 1024 from 4098 bytes
// on, with two decimals.
TEST_F(FileIdentificationTest, LogsTheFileAndItsSizeBeforeAskingTheRegistry) {
	const std::pair<UInt32, const char*> sizes[] = {{4097, "4097 bytes"}, {4098, "4.00KiB"}, {10240, "10.00KiB"}};
	for (const auto& [size, text] : sizes) {
		SCOPED_TRACE(text);
		std::string filePath = path("noise" + std::to_string(size) + ".wav");
		sWriteFile(filePath, std::string(size, '\x5A'));
		SImportLog::shared().clear();
		EXPECT_FALSE(identify(filePath));
		ASSERT_FALSE(messages().empty());
		EXPECT_EQ(messages().front(), "Trying to ID file: " + filePath + ", size: " + text);
	}
}

TEST_F(FileIdentificationTest, LogsTheTypeAndCodecOfAnIdentifiedFile) {
	SImportAudioFiles::copy(2, path("stereo.wav"));
	ASSERT_TRUE(identify(path("stereo.wav")));
	EXPECT_EQ(messages(), std::vector<std::string>(
	                          {"Trying to ID file: " + path("stereo.wav") + ", size: 364 bytes", "    WAVE/None"}));
}

TEST_F(FileIdentificationTest, SetsTheFilesOwnValues) {
	std::string filePath = path("Song.wav");
	SImportAudioFiles::copy(1, filePath);
	ASSERT_TRUE(identify(filePath));
	EXPECT_EQ(sImportUTF8(mFileMediaInfo->getFilename()), "Song.wav");
	EXPECT_EQ(mFileMediaInfo->getUInt64(CMultiFileMediaInfo::kDataForkSizeItemID),
	          UInt64(std::filesystem::file_size(filePath)));
	Float64 modificationDate = sFileAt(filePath).getModificationDate();
	EXPECT_EQ(mFileMediaInfo->getFloat64(CMediaAssetImporter::kFileModificationDateItemID), modificationDate);
	EXPECT_TRUE(mFileMediaInfo->hasValue(CMediaAssetImporter::kFileCreationDateItemID));
	EXPECT_FALSE(mFileMediaInfo->hasValue(CMultiFileMediaInfo::kResourceForkSizeItemID));
	EXPECT_FALSE(mFileMediaInfo->hasValue(CMediaAssetImporter::kFileCommentItemID));
	EXPECT_EQ(mFileMediaInfo->getAudioTrackMediaInfoCount(), 1u);
}

// The comment is read only when the import asks for it, and only a
// non-empty one is kept.
TEST_F(FileIdentificationTest, ReadsTheCommentOnlyWhenAsked) {
	struct SCase {
		const char* mName;
		const char* mComment;
		UInt32 mImportFlags;
		bool mHasValue;
	};
	const SCase cases[] = {
	    {"Asked", "Take 3, the good one", CMediaAssetImporter::kImportFlagReadFinderComment, true},
	    {"NotAsked", "Take 3, the good one", 0, false},
	    {"Empty", "", CMediaAssetImporter::kImportFlagReadFinderComment, false},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		std::string filePath = path(std::string(testCase.mName) + ".wav");
		SImportAudioFiles::copy(1, filePath);
		if (*testCase.mComment != 0) {
			ASSERT_EQ(sFileAt(filePath).setComment(CString(testCase.mComment)), 0u);
		}
		mInternals.mImportFlags = testCase.mImportFlags;
		ASSERT_TRUE(identify(filePath));
		ASSERT_EQ(mFileMediaInfo->hasValue(CMediaAssetImporter::kFileCommentItemID), testCase.mHasValue);
		if (testCase.mHasValue) {
			EXPECT_EQ(sImportUTF8(mFileMediaInfo->getString(CMediaAssetImporter::kFileCommentItemID)),
			          testCase.mComment);
		}
	}
}

// The resource fork lives in the AppleDouble file "._<name>" beside the file.
TEST_F(FileIdentificationTest, SetsTheResourceForkSizeOnlyForANonEmptyFork) {
	std::string withFork = path("WithFork.wav");
	SImportAudioFiles::copy(1, withFork);
	CAppleResourceFork fork(sFileAt(withFork));
	fork.setStringResource(sFourCharCode("STR "), 128, CString("note"), CString("a resource"));
	ASSERT_EQ(fork.write(), 0u);
	ASSERT_TRUE(identify(withFork));
	EXPECT_GT(mFileMediaInfo->getUInt64(CMultiFileMediaInfo::kResourceForkSizeItemID), 0u);

	std::string emptyFork = path("EmptyFork.wav");
	SImportAudioFiles::copy(1, emptyFork);
	sWriteFile(path("._EmptyFork.wav"), "");
	ASSERT_TRUE(identify(emptyFork));
	EXPECT_FALSE(mFileMediaInfo->hasValue(CMultiFileMediaInfo::kResourceForkSizeItemID));

	// A FIFO where the fork's store would be is never opened either.
	std::string fifoFork = path("FifoFork.wav");
	SImportAudioFiles::copy(1, fifoFork);
	ASSERT_EQ(::mkfifo(path("._FifoFork.wav").c_str(), 0600), 0);
	SFifoWatchdog watchdog(path("._FifoFork.wav"), 20);
	ASSERT_TRUE(identify(fifoFork));
	watchdog.stop();
	EXPECT_FALSE(watchdog.hasFired()) << "the fork's FIFO was opened";
	EXPECT_FALSE(mFileMediaInfo->hasValue(CMultiFileMediaInfo::kResourceForkSizeItemID));
}

// A file the importer makes nothing of is told once, naming the file and the
// reason in the system's words where the system refused. These used to go
// without a line, or as "'Posx', Error: '    '" from each format in turn.
TEST_F(FileIdentificationTest, TellsEachFileItMakesNothingOfOnceWithTheReason) {
	struct SCase {
		const char* mName;
		const char* mFileName;
		const char* mReason;
	};
	sWriteFile(path("empty.wav"), "");
	sWriteFile(path("text.wav"), "plain text, no media\n");
	ASSERT_EQ(::mkfifo(path("fifo.wav").c_str(), 0600), 0);
	ASSERT_EQ(::symlink(path("missing.wav").c_str(), path("dangling.wav").c_str()), 0);
	ASSERT_EQ(::symlink(path("loop-b.wav").c_str(), path("loop-a.wav").c_str()), 0);
	ASSERT_EQ(::symlink(path("loop-a.wav").c_str(), path("loop-b.wav").c_str()), 0);
	SImportAudioFiles::copy(1, path("target.wav"));
	ASSERT_EQ(::symlink(path("target.wav").c_str(), path("link.wav").c_str()), 0);
	ASSERT_EQ(::mkdir(path("folder.wav").c_str(), 0755), 0);
	const SCase cases[] = {
	    {"Empty", "empty.wav", "the file is empty"},
	    {"TextUnderAMediaName", "text.wav", "no media file format recognises its contents"},
	    {"FIFO", "fifo.wav", "not a regular file but a FIFO"},
	    {"Folder", "folder.wav", "not a regular file but a folder"},
	    {"DanglingLink", "dangling.wav", "symbolic link whose target cannot be reached: No such file or directory"},
	    {"LinkLoop", "loop-a.wav", "symbolic link whose target cannot be reached: Too many levels of symbolic links"},
	    {"Link", "link.wav", "symbolic link, not followed"},
	    {"Missing", "gone.wav", "No such file or directory"},
	    // A path through a regular file: the system refuses it, as root too.
	    {"PathThroughAFile", "target.wav/inner.wav", "Not a directory"},
	};
	for (const SCase& testCase : cases) {
		SCOPED_TRACE(testCase.mName);
		SImportLog::shared().clear();
		std::string filePath = path(testCase.mFileName);
		EXPECT_FALSE(identify(filePath));
		const std::vector<std::string>& warnings = SImportLog::shared().mWarnings;
		ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? std::string() : warnings[0]);
		EXPECT_NE(warnings[0].find("\"Skipping " + filePath + ": " + testCase.mReason + "\" when identifying file"),
		          std::string::npos)
		    << warnings[0];
		EXPECT_TRUE(SImportLog::shared().mErrors.empty());
	}
}

// As root the permission bits do not bite, and the case cannot be made.
TEST_F(FileIdentificationTest, TellsAFileItMayNotReadOnceWithTheReason) {
	if (::geteuid() == 0)
		GTEST_SKIP() << "root reads every file; the driver's tests read one without root's override";
	SImportAudioFiles::copy(1, path("locked.wav"));
	ASSERT_EQ(::chmod(path("locked.wav").c_str(), 0), 0);
	EXPECT_FALSE(identify(path("locked.wav")));
	const std::vector<std::string>& warnings = SImportLog::shared().mWarnings;
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("\"Skipping " + path("locked.wav") + ": Permission denied\""), std::string::npos)
	    << warnings[0];
	EXPECT_TRUE(SImportLog::shared().mErrors.empty());
}
} // namespace FileIdentificationTests
