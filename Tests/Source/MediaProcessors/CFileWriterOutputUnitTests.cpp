// The file writer unit: a WAVE file read and written to AIFF through a
// pipeline connected by hand comes out bit-exact as sox decodes it, with the
// pipeline's log lines and its comment attribute; the steps pick the track
// furthest behind, complete the file only after the last track ended, and
// pass read, write and completion failures on; deleting the writer frees the
// pipeline.
#include "CAIFFMediaFile.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileReaderInputUnit.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFileWriterOutputUnit.h"
#include "CFolderX.h"
#include "CMediaFileMetadata.h"
#include "CVideoData.h"
#include "SMediaProcessorsTestSupport.h"
#include "STestMediaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileWriterOutputUnitTests {

namespace {

const std::string kFixtureName = "sox-pcm16-stereo-48k.wav";
const char* const kCommentAttribute = "user.xdg.comment";

CFolderX sFolderAt(const std::string& path) {
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// Turns 16-bit little-endian samples into big-endian ones, where the
// pipeline builder would put a format converter.
class CTestByteSwapMPU : public CAudioMPU {
public:
	CTestByteSwapMPU() : CAudioMPU(1, 1) {}
	void logInstance(OSType, UInt32, UInt32 indent) override { logIndentedLine(indent, CString("Byte Swap")); }
	UInt64 readAudioData(UInt32, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		UInt64 error = readAudioDataFromSource(0, data, readInfo, request);
		if (error != 0)
			return error;
		CAudioData& audioData = *data->getMainAudioData();
		UInt8* bytes = audioData.getData();
		for (UInt32 i = 0; i + 1 < audioData.getUsedByteCount(); i += 2)
			std::swap(bytes[i], bytes[i + 1]);
		return 0;
	}
	void resetInstance() override {}
};

class CFileWriterOutputUnitTest : public SProcessorTest {
public:
	void SetUp() override {
		sStartMediaFiles();
		SProcessorTest::SetUp();
		STestMediaFileBehaviour::reset();
		mFolder = sFreshTestFolder();
		mFileInfos.setFolder(sFolderAt(mFolder));
	}

	// Reads the fixture and writes it as "out.aif" through reader, byte swap
	// and writer, connected by hand; the pipeline is logged before the steps.
	// The result of the last step comes back.
	UInt64 convertFixtureToAIFF(const CString& comment) {
		std::string sourcePath = sTestFixturePath("MediaProcessors", kFixtureName);
		CFileX sourceFile = sFileAt(sourcePath);
		CMediaFileMetadata metadata;
		EXPECT_TRUE(CMediaFileRegistry::canIDFile(sourceFile, mSourceInfo, metadata));
		auto* reader = new CFileReaderInputUnit(&mSourceInfo);
		EXPECT_EQ(reader->open(sourceFile), 0u);
		TPtrArray<CAudioTrackMediaInfo*> readerFormats = reader->getAudioTrackOutFormats(0);
		EXPECT_GE(readerFormats.getCount(), 1u);
		if (readerFormats.getCount() == 0) {
			delete reader;
			return kParamError;
		}
		CAudioTrackMediaInfo sourceFormat(nullptr);
		sourceFormat = *readerFormats.getFirst();
		reader->setAudioTrackOutFormat(0, sourceFormat);

		mDestinationInfo.setFileTypeID(CAIFFMediaFile::kFileTypeAIFF);
		CAudioTrackMediaInfo& destinationTrack = *mDestinationInfo.newAudioTrackMediaInfo();
		destinationTrack = sourceFormat;
		CFileWriterFileInfo* fileInfo = mFileInfos.addFileWriterFileInfo();
		fileInfo->addFile(CString("out.aif"));
		auto* writer = new CFileWriterOutputUnit(&mDestinationInfo, fileInfo);
		EXPECT_EQ(writer->setup(comment, nullptr, nullptr, 0), 0u);
		TPtrArray<CAudioTrackMediaInfo*> writerFormats = writer->getAudioTrackInFormats(0);
		EXPECT_GE(writerFormats.getCount(), 1u);
		if (writerFormats.getCount() == 0) {
			delete writer;
			delete reader;
			return kParamError;
		}
		CAudioTrackMediaInfo destinationFormat(nullptr);
		destinationFormat = *writerFormats.getFirst();
		EXPECT_TRUE(destinationFormat.getDataIsBigEndian());
		EXPECT_EQ(destinationFormat.getBitDepth(), 16);

		auto* swap = new CTestByteSwapMPU;
		swap->setAudioTrackInFormat(0, sourceFormat);
		swap->setAudioTrackOutFormat(0, destinationFormat);
		writer->setAudioTrackInFormat(0, destinationFormat);
		swap->setAudioTrackInSource(0, reader, 0);
		writer->setAudioTrackInSource(0, swap, 0);

		writer->logPipelines();
		UInt64 error = 0;
		SMPUReadInfo readInfo;
		CTimeInfo videoDuration(0.0f);
		for (mSteps = 0; (error = writer->processNextStep(&readInfo, &videoDuration)) == 0; mSteps++) {
		}
		// The processor's part: deleting the output unit frees the pipeline.
		delete writer;
		return error;
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	std::string mFolder;
	CFileMediaInfo mSourceInfo{nullptr};
	CFileMediaInfo mDestinationInfo{nullptr};
	CFileWriterFileInfos mFileInfos;
	UInt32 mSteps = 0;
};

TEST_F(CFileWriterOutputUnitTest, WaveReadAndWrittenAsAIFFIsBitExact) {
	ASSERT_EQ(convertFixtureToAIFF(CString()), CMPU::kEndOfDataError);
	EXPECT_GE(mSteps, 2u);
	// The completed output is closed, so destroying the item keeps it.
	ASSERT_NE(mFileInfos.getFileWriterFileInfoAtIndex(0)->getMediaFile(), nullptr);
	EXPECT_FALSE(mFileInfos.getFileWriterFileInfoAtIndex(0)->getMediaFile()->isOpen());
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());

	ASSERT_TRUE(sHasTool("sox")) << "sox is needed to judge the written file";
	std::string expected;
	std::string written;
	std::string sourcePath = sTestFixturePath("MediaProcessors", kFixtureName);
	ASSERT_EQ(sRunTool({"sox", sourcePath, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"}, "", &expected), 0);
	ASSERT_EQ(sRunTool({"sox", path("out.aif"), "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"}, "", &written), 0);
	EXPECT_EQ(written.size(), 4800u * 4u);
	EXPECT_TRUE(written == expected) << "the written samples differ from the source's";

	std::string info;
	ASSERT_EQ(sRunTool({"sox", "--i", path("out.aif")}, "", &info), 0);
	EXPECT_NE(info.find("Channels       : 2"), std::string::npos) << info;
	EXPECT_NE(info.find("Sample Rate    : 48000"), std::string::npos) << info;
	EXPECT_NE(info.find("Precision      : 16-bit"), std::string::npos) << info;
	// An empty comment sets none.
	EXPECT_LT(::getxattr(path("out.aif").c_str(), kCommentAttribute, nullptr, 0), 0);
}

TEST_F(CFileWriterOutputUnitTest, PipelineIsLoggedFromReaderToWriter) {
	ASSERT_EQ(convertFixtureToAIFF(CString()), CMPU::kEndOfDataError);
	auto start = std::find(messages().begin(), messages().end(), "\tAudio Pipeline 1:");
	ASSERT_GE(std::distance(start, messages().end()), 4) << "no pipeline lines in the log";
	EXPECT_EQ(std::vector<std::string>(start, start + 4),
	          (std::vector<std::string>{
	              "\tAudio Pipeline 1:",
	              "\t\tFile Reader Input Unit: " + kFixtureName + ", 4800 samples",
	              "\t\tByte Swap",
	              "\t\tFile Writer Output Unit: out.aif",
	          }));
}

TEST_F(CFileWriterOutputUnitTest, CommentLandsInTheCommentAttribute) {
	std::string probe = path("probe");
	sWriteFile(probe, "x");
	if (::setxattr(probe.c_str(), kCommentAttribute, "x", 1, 0) != 0)
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";

	const char* kComment = "Converted \"take 2\" \xE2\x80\x94 48 kHz";
	ASSERT_EQ(convertFixtureToAIFF(CString(kComment)), CMPU::kEndOfDataError);
	char buffer[200] = {};
	ssize_t length = ::getxattr(path("out.aif").c_str(), kCommentAttribute, buffer, sizeof(buffer));
	ASSERT_GT(length, 0);
	EXPECT_EQ(std::string(buffer, std::size_t(length)), kComment);
	EXPECT_TRUE(warnings().empty());
}

// Writer units over test media files.
class CFileWriterStepTest : public SProcessorTest {
public:
	void SetUp() override {
		SProcessorTest::SetUp();
		STestMediaFileBehaviour::reset();
		mFolder = sFreshTestFolder();
		mFileInfos.setFolder(sFolderAt(mFolder));
		mFileInfo = mFileInfos.addFileWriterFileInfo();
		mFileInfo->addFile(CString("out.test"));
	}

	// A writer for the tracks of the test write type, set up with the
	// comment.
	CFileWriterOutputUnit* newWriter(UInt32 audioTracks, UInt32 videoTracks, const CString& comment = CString()) {
		sTestWriteInfo();
		mMediaInfo.setFileTypeID(kTestFileType);
		for (UInt32 i = 0; i < audioTracks; i++)
			mMediaInfo.newAudioTrackMediaInfo()->setChannels(CAudioTrackMediaInfo::kChannelsMono);
		for (UInt32 i = 0; i < videoTracks; i++)
			mMediaInfo.newVideoTrackMediaInfo();
		auto* writer = new CFileWriterOutputUnit(&mMediaInfo, mFileInfo);
		EXPECT_EQ(writer->setup(comment, nullptr, nullptr, 0), 0u);
		for (UInt32 i = 0; i < audioTracks; i++)
			writer->setAudioTrackInFormat(i, *writer->getAudioTrackInFormats(i).getFirst());
		return writer;
	}

	// Steps until the writer stops; the steps that returned 0 are counted.
	UInt64 run(CFileWriterOutputUnit& writer, UInt32* outSteps = nullptr) {
		UInt64 error = 0;
		UInt32 steps = 0;
		SMPUReadInfo readInfo;
		CTimeInfo videoDuration(0.0f);
		while (((error = writer.processNextStep(&readInfo, &videoDuration)) == 0) && (steps < 1000))
			steps++;
		if (outSteps != nullptr)
			*outSteps = steps;
		return error;
	}

	std::string mFolder;
	CFileMediaInfo mMediaInfo{nullptr};
	CFileWriterFileInfos mFileInfos;
	CFileWriterFileInfo* mFileInfo = nullptr;
	SUnitLives mLives;
};

TEST_F(CFileWriterStepTest, TracksOfDifferentLengthsAlternateByPosition) {
	CFileWriterOutputUnit* writer = newWriter(2, 0);
	auto* longer = new CTestSourceMPU(mLives, "longer", 1, 2500);
	auto* shorter = new CTestSourceMPU(mLives, "shorter", 1, 1200);
	writer->setAudioTrackInSource(0, longer, 0);
	writer->setAudioTrackInSource(1, shorter, 0);

	UInt32 steps = 0;
	EXPECT_EQ(run(*writer, &steps), CMPU::kEndOfDataError);
	using SWrite = std::pair<UInt32, UInt32>;
	EXPECT_EQ(STestMediaFileBehaviour::shared().mWrites,
	          (std::vector<SWrite>{{0, 1000}, {1, 1000}, {0, 1000}, {1, 200}, {0, 500}}));
	// The shorter track's end and the longer track's end are steps of their
	// own; the file is completed in the step after the last one.
	EXPECT_EQ(steps, 7u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 1u);
	delete writer;
	EXPECT_TRUE(mLives.mAlive.empty());
}

// Serves video frames one at a time.
class CTestVideoSourceMPU : public CMPU {
public:
	explicit CTestVideoSourceMPU(UInt32 frameCount) : CMPU(0, 0, 0, 1), mFrameCount(frameCount) {}
	void logInstance(OSType, UInt32, UInt32) override {}
	UInt64 readAudioData(UInt32, CAudioDataArray*, SMPUReadInfo*, const SMPUReadRequest*) override {
		return kUnimplementedError;
	}
	UInt64 readVideoData(UInt32, CVideoData* data, CTimeInfo* durationRead, const SMPUReadRequest*) override {
		if (mFrameCount == 0)
			return kEndOfDataError;
		mFrameCount--;
		data->setFrameCount(1);
		durationRead->setFrameCount(1);
		return 0;
	}
	void resetInstance() override {}

private:
	UInt32 mFrameCount;
};

TEST_F(CFileWriterStepTest, VideoGoesFirstOnEqualPositions) {
	CFileWriterOutputUnit* writer = newWriter(1, 1);
	CDictionaryX videoInfo;
	videoInfo.set(CString("framerate"), Float32(25.0f));
	writer->setVideoTrackInFormat(0, CVideoTrackMediaInfo(nullptr, videoInfo));
	auto* audio = new CTestSourceMPU(mLives, "audio", 1, 3000);
	audio->mFramesPerRead = 4410;
	auto* video = new CTestVideoSourceMPU(3);
	writer->setAudioTrackInSource(0, audio, 0);
	writer->setVideoTrackInSource(0, video, 0);

	EXPECT_EQ(run(*writer), CMPU::kEndOfDataError);
	// 1 frame is 40 ms, a full audio read 3000 / 44100 s, about 68 ms.
	using SWrite = std::pair<UInt32, UInt32>;
	EXPECT_EQ(STestMediaFileBehaviour::shared().mWrites,
	          (std::vector<SWrite>{{100, 1}, {0, 3000}, {100, 1}, {100, 1}}));
	delete writer;
	EXPECT_TRUE(mLives.mAlive.empty());
}

// Counts the completions of the test media file when its reads reach the
// end, as a decoder does that reports damage it met in its last read.
class CTestEndWatchingSourceMPU : public CTestSourceMPU {
public:
	using CTestSourceMPU::CTestSourceMPU;
	UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                     const SMPUReadRequest* request) override {
		UInt64 error = CTestSourceMPU::readAudioData(outputTrack, data, readInfo, request);
		if ((error == kEndOfDataError) && !mEnded) {
			mEnded = true;
			mCompletionsAtEnd = STestMediaFileBehaviour::shared().mCompletions;
		}
		return error;
	}

	bool mEnded = false;
	UInt32 mCompletionsAtEnd = 0;
};

// Used to go wrong: the step whose read found the end of the data completed
// the file in the same call, so what that last read reported (a FLAC source
// whose damage lay in its last frame) reached the processor only after the
// output had taken its final name, and the failed item's output stayed.
TEST_F(CFileWriterStepTest, TheStepThatFindsTheEndLeavesTheFileUnfinished) {
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	auto* source = new CTestEndWatchingSourceMPU(mLives, "source", 1, 1500);
	writer->setAudioTrackInSource(0, source, 0);
	SMPUReadInfo readInfo;
	CTimeInfo videoDuration(0.0f);
	UInt64 error = 0;
	while (!source->mEnded && ((error = writer->processNextStep(&readInfo, &videoDuration)) == 0)) {
	}
	ASSERT_TRUE(source->mEnded);
	EXPECT_EQ(error, 0u) << "the step that found the end did not return 0";
	EXPECT_EQ(source->mCompletionsAtEnd, 0u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 0u) << "the file was completed in that step";
	// The next step completes it.
	EXPECT_EQ(writer->processNextStep(&readInfo, &videoDuration), CMPU::kEndOfDataError);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 1u);
}

TEST_F(CFileWriterStepTest, CompletionErrorIsReturnedInsteadOfEndOfData) {
	STestMediaFileBehaviour::shared().mCompleteError = CMediaFile::kMediaFileExceedsMaximumSizeError;
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	EXPECT_EQ(run(*writer), CMediaFile::kMediaFileExceedsMaximumSizeError);
}

TEST_F(CFileWriterStepTest, CompletionInPartsTakesAStepEach) {
	STestMediaFileBehaviour::shared().mCompletionParts = 3;
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	UInt32 steps = 0;
	EXPECT_EQ(run(*writer, &steps), CMPU::kEndOfDataError);
	// A step for the buffer, one for the end of the data, then one for each
	// part; the step that finds no part left completes the file.
	EXPECT_EQ(steps, 1u + 1u + 3u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletionPartCalls, 4u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 1u);
}

TEST_F(CFileWriterStepTest, CompletionPartErrorEndsTheStepWithoutCompleting) {
	STestMediaFileBehaviour::shared().mCompletionParts = 2;
	STestMediaFileBehaviour::shared().mCompletionPartError = CMediaFile::kMediaFileExceedsMaximumSizeError;
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	EXPECT_EQ(run(*writer), CMediaFile::kMediaFileExceedsMaximumSizeError);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 0u);
}

TEST_F(CFileWriterStepTest, ReadAndWriteFailuresEndTheStep) {
	STestMediaFileBehaviour::shared().mWriteError = CMediaFile::kIllegalActionError;
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	EXPECT_EQ(run(*writer), CMediaFile::kIllegalActionError);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 0u);

	// An input left unconnected is a read failure, not a crash.
	STestMediaFileBehaviour::shared().mWriteError = 0;
	std::unique_ptr<CFileWriterOutputUnit> unconnected(newWriter(1, 0));
	EXPECT_EQ(run(*unconnected), kNilValueError);
}

TEST_F(CFileWriterStepTest, CommentIsSetAfterCompletion) {
	std::string probe = mFolder + "/probe";
	sWriteFile(probe, "x");
	if (::setxattr(probe.c_str(), kCommentAttribute, "x", 1, 0) != 0)
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";

	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0, CString("a comment")));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	EXPECT_EQ(run(*writer), CMPU::kEndOfDataError);
	char buffer[100] = {};
	ssize_t length =
	    ::getxattr(mFileInfo->getPath().getCString().getChars(), kCommentAttribute, buffer, sizeof(buffer));
	ASSERT_GT(length, 0);
	EXPECT_EQ(std::string(buffer, std::size_t(length)), "a comment");
}

TEST_F(CFileWriterStepTest, CommentFailureDoesNotFailTheStep) {
	// A comment longer than any file system keeps (an attribute value holds
	// at most 64 KiB): the output is complete, its comment is refused.
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0, CString(std::string(70000, 'c').c_str())));
	writer->setAudioTrackInSource(0, new CTestSourceMPU(mLives, "source", 1, 10), 0);
	EXPECT_EQ(run(*writer), CMPU::kEndOfDataError);
	EXPECT_EQ(::access(mFileInfo->getPath().getCString().getChars(), F_OK), 0);
	ASSERT_EQ(warnings().size(), 1u);
	EXPECT_NE(warnings()[0].find("setting file comment"), std::string::npos) << warnings()[0];
}

TEST_F(CFileWriterStepTest, StepBeforeTheFileExistsGivesCouldNotCreate) {
	CFileMediaInfo mediaInfo(nullptr);
	mediaInfo.newAudioTrackMediaInfo();
	CFileWriterOutputUnit writer(&mediaInfo, mFileInfo);
	SMPUReadInfo readInfo;
	EXPECT_EQ(writer.processNextStep(&readInfo, nullptr), CMediaFile::kCouldNotCreateMediaFileError);
	EXPECT_EQ(writer.getAudioTrackInFormats(0).getCount(), 0u);
}

TEST_F(CFileWriterStepTest, SetupWithoutAWriteTypeIsReported) {
	sStartMediaFiles();
	clearLog();
	CFileMediaInfo mediaInfo(nullptr);
	mediaInfo.setFileTypeID(sFourCharCode("Zzzz"));
	mediaInfo.newAudioTrackMediaInfo();
	CFileWriterOutputUnit writer(&mediaInfo, mFileInfo);
	EXPECT_EQ(writer.setup(CString("c"), nullptr, nullptr, 0), kParamError);
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("getting write info"), std::string::npos) << errors()[0];
	EXPECT_EQ(mFileInfo->getMediaFile(), nullptr);
}

TEST_F(CFileWriterStepTest, ReleaseKeepsTheWriterAndReadsAreNotServed) {
	std::unique_ptr<CFileWriterOutputUnit> writer(newWriter(1, 0));
	writer->release();
	writer->resetInstance();
	CAudioTrackMediaInfo format(nullptr);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	EXPECT_EQ(writer->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kUnimplementedError);
	clearLog();
	writer->logInstance(CMPU::kTrackKindAudio, 0, 1);
	EXPECT_EQ(messages(), (std::vector<std::string>{"\tFile Writer Output Unit: out.test"}));
}

TEST_F(CFileWriterStepTest, WriterWithoutCandidatesLogsCouldNotCreate) {
	CFileWriterFileInfo* empty = mFileInfos.addFileWriterFileInfo();
	CFileMediaInfo mediaInfo(nullptr);
	CFileWriterOutputUnit writer(&mediaInfo, empty);
	clearLog();
	writer.logInstance(CMPU::kTrackKindAudio, 0, 2);
	EXPECT_EQ(messages(), (std::vector<std::string>{"\t\tFile Writer Output Unit: could not create file"}));
}

} // namespace
} // namespace CFileWriterOutputUnitTests
