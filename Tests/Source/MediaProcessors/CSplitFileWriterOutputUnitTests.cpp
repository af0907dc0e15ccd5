// The split-file writer: a planar three-channel track is written as three
// mono WAVE files that sox reads back sample for sample (and the split reader
// reads back as the same track); the comment goes on every file once, after
// completion; completion, write and set-up failures come back as error
// values; the unit logs its line.
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFolderX.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMultiFileMediaInfo.h"
#include "CSplitFileReaderInputUnit.h"
#include "CSplitFileWriterOutputUnit.h"
#include "CWAVEMediaFile.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"
#include "STestMediaFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/xattr.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSplitFileWriterOutputUnitTests {

namespace {

const char* const kCommentAttribute = "user.xdg.comment";
const std::vector<std::string> kChannelNames{"Take.L.wav", "Take.C.wav", "Take.R.wav"};
constexpr UInt32 kFrameCount = 5000;

CFolderX sFolderAt(const std::string& path) {
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// 16-bit little-endian samples of a channel: a ramp of its own slope.
std::vector<UInt8> sChannelBytes(UInt32 channel, UInt32 frameCount) {
	std::vector<UInt8> bytes(frameCount * 2);
	for (UInt32 i = 0; i < frameCount; i++) {
		auto sample = UInt16(SInt16(((i * (channel + 3) * 37) % 60000) - 30000));
		bytes[2 * i] = UInt8(sample & 0xFF);
		bytes[(2 * i) + 1] = UInt8(sample >> 8);
	}
	return bytes;
}

bool sFolderKeepsUserAttributes(const std::string& folder) {
	std::string probe = folder + "/probe";
	sWriteFile(probe, "x");
	return ::setxattr(probe.c_str(), kCommentAttribute, "x", 1, 0) == 0;
}

std::string sComment(const std::string& path) {
	char buffer[200] = {};
	ssize_t length = ::getxattr(path.c_str(), kCommentAttribute, buffer, sizeof(buffer));
	return (length > 0) ? std::string(buffer, std::size_t(length)) : std::string();
}

class CSplitFileWriterOutputUnitTest : public SProcessorTest {
public:
	void SetUp() override {
		sStartMediaFiles();
		SProcessorTest::SetUp();
		STestMediaFileBehaviour::reset();
		mFolder = sFreshTestFolder();
		mFileInfos.setFolder(sFolderAt(mFolder));
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// A writer of fileType for one file info per name, set up with the
	// comment, with its offered input format set.
	std::unique_ptr<CSplitFileWriterOutputUnit> newWriter(OSType fileType, const std::vector<std::string>& names,
	                                                      const CString& comment = CString()) {
		mMediaInfo.setFileTypeID(fileType);
		CAudioTrackMediaInfo& track = *mMediaInfo.newAudioTrackMediaInfo();
		track.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
		track.setBitDepth(16);
		track.setSampleRate(44100.0f);
		track.setChannels(UInt16(names.size()));
		for (const std::string& name : names)
			mFileInfos.addFileWriterFileInfo()->addFile(CString(name.c_str()));
		auto writer = std::make_unique<CSplitFileWriterOutputUnit>(&mMediaInfo, &mFileInfos);
		EXPECT_EQ(writer->setup(comment, nullptr, nullptr, 0), 0u);
		TPtrArray<CAudioTrackMediaInfo*> formats = writer->getAudioTrackInFormats(0);
		EXPECT_EQ(formats.getCount(), 1u);
		if (formats.getCount() > 0) {
			mInputFormat = *formats.getFirst();
			writer->setAudioTrackInFormat(0, mInputFormat);
		}
		return writer;
	}

	// A source in the writer's input format: the channels' ramps for 16-bit
	// samples, silence for other sizes.
	CPCMTestSourceMPU* newSource(UInt32 channelCount, UInt32 frameCount) {
		std::vector<std::vector<UInt8>> buffers;
		for (UInt32 channel = 0; channel < channelCount; channel++)
			buffers.push_back((mInputFormat.getBitDepth() == 16)
			                      ? sChannelBytes(channel, frameCount)
			                      : std::vector<UInt8>(std::size_t(frameCount) * (mInputFormat.getBitDepth() / 8)));
		return new CPCMTestSourceMPU(mInputFormat, buffers);
	}

	// Steps until the writer stops; the steps that returned 0 are counted.
	UInt64 run(CSplitFileWriterOutputUnit& writer, UInt32* outSteps = nullptr) {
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
	CAudioTrackMediaInfo mInputFormat{nullptr};
};

TEST_F(CSplitFileWriterOutputUnitTest, ThreeChannelsAreWrittenAsThreeMonoFiles) {
	std::unique_ptr<CSplitFileWriterOutputUnit> writer = newWriter(CWAVEMediaFile::kFileTypeWAVE, kChannelNames);
	// The output is described as mono files; the input is planar, one channel
	// per file.
	EXPECT_EQ(mMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getChannels(), CAudioTrackMediaInfo::kChannelsMono);
	EXPECT_FALSE(mMediaInfo.getAudioTrackMediaInfoAtIndex(0)->getDataIsInterleaved());
	EXPECT_EQ(mInputFormat.getChannelCount(), 3u);
	EXPECT_FALSE(mInputFormat.getDataIsInterleaved());
	EXPECT_EQ(mInputFormat.getBitDepth(), 16);
	EXPECT_EQ(mFileInfos.getFileWriterFileInfoAtIndex(2)->getEncodingAudioTrackMediaInfos(0).getFirst()->getChannels(),
	          CAudioTrackMediaInfo::kChannelsMono);

	writer->setAudioTrackInSource(0, newSource(3, kFrameCount), 0);
	clearLog();
	writer->logPipelines();
	EXPECT_EQ(messages(), (std::vector<std::string>{
	                          "\tAudio Pipeline 1:",
	                          "\t\tPCM source",
	                          "\t\tSplit File Writer Output Unit (3 files): \"Take.L.wav, Take.C.wav, Take.R.wav\"",
	                      }));
	UInt32 steps = 0;
	EXPECT_EQ(run(*writer, &steps), CMPU::kEndOfDataError);
	EXPECT_GE(steps, 2u);
	writer.reset();
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());

	ASSERT_TRUE(sHasTool("sox")) << "sox is needed to judge the written files";
	for (UInt32 channel = 0; channel < 3; channel++) {
		SCOPED_TRACE(kChannelNames[channel]);
		std::string info;
		ASSERT_EQ(sRunTool({"sox", "--i", "-c", path(kChannelNames[channel])}, "", &info), 0);
		EXPECT_EQ(info, "1\n");
		std::string decoded;
		ASSERT_EQ(sRunTool({"sox", path(kChannelNames[channel]), "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"},
		                   "", &decoded),
		          0);
		std::vector<UInt8> expected = sChannelBytes(channel, kFrameCount);
		EXPECT_TRUE(decoded == std::string(expected.begin(), expected.end())) << "the channel's samples differ";
	}
}

TEST_F(CSplitFileWriterOutputUnitTest, SplitFilesWrittenReadBackAsTheSameTrack) {
	std::unique_ptr<CSplitFileWriterOutputUnit> writer = newWriter(CWAVEMediaFile::kFileTypeWAVE, kChannelNames);
	writer->setAudioTrackInSource(0, newSource(3, kFrameCount), 0);
	ASSERT_EQ(run(*writer), CMPU::kEndOfDataError);
	writer.reset();

	CMultiFileMediaInfo asset;
	TPtrArray<CFileX*> files(true);
	for (const std::string& name : kChannelNames) {
		CFileX file = sFileAt(path(name));
		auto* fileMediaInfo = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		bool identified = CMediaFileRegistry::canIDFile(file, *fileMediaInfo, metadata);
		asset.addFileMediaInfo(fileMediaInfo);
		ASSERT_TRUE(identified) << name;
		files.add(new CFileX(file));
	}
	CSplitFileReaderInputUnit reader(&asset);
	ASSERT_EQ(reader.open(files), 0u);
	reader.setAudioTrackOutFormat(0, *reader.getAudioTrackOutFormats(0).getFirst());
	SPulled pulled = sPullAll(reader, *reader.getAudioTrackOutFormat(0));
	EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
	ASSERT_EQ(pulled.mBuffers.size(), 3u);
	for (UInt32 channel = 0; channel < 3; channel++)
		EXPECT_EQ(pulled.mBuffers[channel], sChannelBytes(channel, kFrameCount)) << kChannelNames[channel];
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CSplitFileWriterOutputUnitTest, CommentIsSetOnEveryFileOnceAfterCompletion) {
	if (!sFolderKeepsUserAttributes(mFolder))
		GTEST_SKIP() << "the test folder's file system keeps no user attributes";
	std::unique_ptr<CSplitFileWriterOutputUnit> writer =
	    newWriter(CWAVEMediaFile::kFileTypeWAVE, kChannelNames, CString("split take"));
	writer->setAudioTrackInSource(0, newSource(3, kFrameCount), 0);

	// The comment used to be set on every file after every buffer written,
	// on files still being written.
	SMPUReadInfo readInfo;
	CTimeInfo videoDuration(0.0f);
	ASSERT_EQ(writer->processNextStep(&readInfo, &videoDuration), 0u);
	for (const std::string& name : kChannelNames)
		EXPECT_EQ(sComment(path(name)), "") << name;

	EXPECT_EQ(run(*writer), CMPU::kEndOfDataError);
	for (const std::string& name : kChannelNames)
		EXPECT_EQ(sComment(path(name)), "split take") << name;
	EXPECT_TRUE(warnings().empty());
}

// Used to go wrong: the step whose read found the end of the data completed
// the files in the same call, so what that last read reported (damage a
// decoder met at a source's end) came only after the outputs had their
// final names. That step now returns 0 with nothing written or completed.
TEST_F(CSplitFileWriterOutputUnitTest, TheStepThatFindsTheEndLeavesTheFilesUnfinished) {
	sTestWriteInfo();
	std::unique_ptr<CSplitFileWriterOutputUnit> writer = newWriter(kTestFileType, {"a.test", "b.test"});
	writer->setAudioTrackInSource(0, newSource(2, 1500), 0);
	SMPUReadInfo readInfo;
	CTimeInfo videoDuration(0.0f);
	const STestMediaFileBehaviour& files = STestMediaFileBehaviour::shared();
	size_t writesBefore = 0;
	size_t writesAfter = 0;
	UInt64 error = 0;
	for (UInt32 steps = 0; (error == 0) && (steps < 1000); steps++) {
		writesBefore = writesAfter;
		error = writer->processNextStep(&readInfo, &videoDuration);
		writesAfter = files.mWrites.size();
		if ((error == 0) && (writesAfter == writesBefore)) {
			// The end was found: nothing is complete yet.
			EXPECT_EQ(files.mCompletions, 0u);
			break;
		}
	}
	ASSERT_EQ(error, 0u);
	EXPECT_EQ(writesAfter, writesBefore) << "no step found the end without completing the files";
	EXPECT_EQ(run(*writer), CMPU::kEndOfDataError);
	EXPECT_EQ(files.mCompletions, 2u);
	EXPECT_EQ(files.mWrites.size(), writesAfter);
}

TEST_F(CSplitFileWriterOutputUnitTest, CompletionErrorIsReturnedInsteadOfEndOfData) {
	sTestWriteInfo();
	STestMediaFileBehaviour::shared().mCompleteError = CMediaFile::kMediaFileExceedsMaximumSizeError;
	std::unique_ptr<CSplitFileWriterOutputUnit> writer =
	    newWriter(kTestFileType, {"a.test", "b.test"}, CString("not set"));
	writer->setAudioTrackInSource(0, newSource(2, 1500), 0);
	EXPECT_EQ(run(*writer), CMediaFile::kMediaFileExceedsMaximumSizeError);
	// The first file's completion failed; the second is not completed.
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 1u);
	using SWrite = std::pair<UInt32, UInt32>;
	EXPECT_EQ(STestMediaFileBehaviour::shared().mWrites,
	          (std::vector<SWrite>{{0, 1000}, {0, 1000}, {0, 500}, {0, 500}}));
}

TEST_F(CSplitFileWriterOutputUnitTest, WriteErrorOfAFileEndsTheStep) {
	sTestWriteInfo();
	STestMediaFileBehaviour::shared().mWriteError = CMediaFile::kIllegalActionError;
	std::unique_ptr<CSplitFileWriterOutputUnit> writer = newWriter(kTestFileType, {"a.test", "b.test"});
	writer->setAudioTrackInSource(0, newSource(2, 1500), 0);
	EXPECT_EQ(run(*writer), CMediaFile::kIllegalActionError);
	// The first file took its buffer; the failure stopped before the second.
	EXPECT_EQ(STestMediaFileBehaviour::shared().mWrites.size(), 1u);
	EXPECT_EQ(STestMediaFileBehaviour::shared().mCompletions, 0u);
}

TEST_F(CSplitFileWriterOutputUnitTest, StepsWithoutTheFilesGiveCouldNotCreate) {
	mMediaInfo.setFileTypeID(kTestFileType);
	mMediaInfo.newAudioTrackMediaInfo();
	mFileInfos.addFileWriterFileInfo()->addFile(CString("a.test"));
	mFileInfos.addFileWriterFileInfo()->addFile(CString("b.test"));
	CSplitFileWriterOutputUnit writer(&mMediaInfo, &mFileInfos);
	EXPECT_EQ(writer.getAudioTrackInFormats(0).getCount(), 0u);
	auto* source = new CPCMTestSourceMPU(mInputFormat, {sChannelBytes(0, 10)});
	writer.setAudioTrackInSource(0, source, 0);
	EXPECT_EQ(run(writer), CMediaFile::kCouldNotCreateMediaFileError);
	EXPECT_EQ(source->mReadCount, 0u);
}

TEST_F(CSplitFileWriterOutputUnitTest, SetupWithoutAWriteTypeIsAParameterError) {
	mMediaInfo.setFileTypeID(sFourCharCode("Zzzz"));
	mMediaInfo.newAudioTrackMediaInfo();
	mFileInfos.addFileWriterFileInfo()->addFile(CString("a.zzz"));
	mFileInfos.addFileWriterFileInfo()->addFile(CString("b.zzz"));
	CSplitFileWriterOutputUnit writer(&mMediaInfo, &mFileInfos);
	EXPECT_EQ(writer.setup(CString(), nullptr, nullptr, 0), kParamError);
	ASSERT_EQ(errors().size(), 1u);
	EXPECT_NE(errors()[0].find("getting write info"), std::string::npos) << errors()[0];
}

TEST_F(CSplitFileWriterOutputUnitTest, OutputWithoutAnAudioTrackFailsTheCheck) {
	mFileInfos.addFileWriterFileInfo()->addFile(CString("a.wav"));
	SProcessorCheckCatcher catcher;
	CSplitFileWriterOutputUnit writer(&mMediaInfo, &mFileInfos);
	EXPECT_EQ(catcher.getCheckCount(), 1);
}

} // namespace
} // namespace CSplitFileWriterOutputUnitTests
