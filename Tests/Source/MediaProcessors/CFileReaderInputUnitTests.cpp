// The file reader unit: it decodes a file through its media file exactly as
// sox decodes it, reports each read's frames at the output rate, passes end
// of data and the media file's errors on unchanged, seeks on a mode-0
// request, logs its line, and is freed once its connected outputs are
// released.
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileReaderInputUnit.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CVideoData.h"
#include "SMediaProcessorsTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CFileReaderInputUnitTests {

namespace {

const std::string kFixtureName = "sox-pcm16-stereo-48k.wav";

class CFileReaderInputUnitTest : public SProcessorTest {
public:
	void SetUp() override {
		sStartMediaFiles();
		SProcessorTest::SetUp();
		mPath = sTestFixturePath("MediaProcessors", kFixtureName);
		CFileX file = sFileAt(mPath);
		CMediaFileMetadata metadata;
		ASSERT_TRUE(CMediaFileRegistry::canIDFile(file, mFileMediaInfo, metadata));
	}

	// A reader opened on the fixture with the first decoding format set.
	std::unique_ptr<CFileReaderInputUnit> openReader() {
		auto reader = std::make_unique<CFileReaderInputUnit>(&mFileMediaInfo);
		EXPECT_EQ(reader->open(sFileAt(mPath)), 0u);
		TPtrArray<CAudioTrackMediaInfo*> formats = reader->getAudioTrackOutFormats(0);
		EXPECT_GE(formats.getCount(), 1u);
		if (formats.getCount() > 0)
			reader->setAudioTrackOutFormat(0, *formats.getFirst());
		return reader;
	}

	std::string mPath;
	CFileMediaInfo mFileMediaInfo{nullptr};
};

TEST_F(CFileReaderInputUnitTest, DecodesTheSamplesSoxDecodes) {
	std::unique_ptr<CFileReaderInputUnit> reader = openReader();
	ASSERT_EQ(reader->getAudioTrackOutCount(), 1u);
	ASSERT_EQ(reader->getVideoTrackOutCount(), 0u);
	ASSERT_EQ(reader->getAudioTrackInCount(), 0u);
	const CAudioTrackMediaInfo& format = *reader->getAudioTrackOutFormat(0);
	ASSERT_EQ(format.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
	ASSERT_EQ(format.getBitDepth(), 16);
	ASSERT_FALSE(format.getDataIsBigEndian());
	EXPECT_EQ(format.getSampleRate(false), 48000.0f);

	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	ASSERT_EQ(data->getCount(), 1u);
	std::string decoded;
	UInt32 reads = 0;
	UInt64 error = 0;
	for (;;) {
		SMPUReadInfo readInfo;
		readInfo.mExtra = 7;
		error = reader->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue);
		if (error != 0)
			break;
		reads++;
		const CAudioData& audioData = *data->getMainAudioData();
		// Whatever the request, the duration is the first buffer's frames at
		// the output rate; the extra word is the caller's.
		EXPECT_EQ(readInfo.mDuration.getSampleCount(), audioData.getFrameCount());
		EXPECT_EQ(readInfo.mDuration.getSampleRate(), 48000.0f);
		EXPECT_EQ(readInfo.mExtra, 7u);
		decoded.append(reinterpret_cast<const char*>(audioData.getData()), audioData.getUsedByteCount());
	}
	EXPECT_EQ(error, CMPU::kEndOfDataError);
	EXPECT_GE(reads, 2u);

	std::string reference;
	ASSERT_TRUE(sHasTool("sox")) << "sox is needed to judge the decoded samples";
	ASSERT_EQ(sRunTool({"sox", mPath, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"}, "", &reference), 0);
	EXPECT_EQ(decoded.size(), 4800u * 4u);
	EXPECT_TRUE(decoded == reference) << "the decoded samples differ from sox's";
	// End of data stays end of data.
	SMPUReadInfo readInfo;
	EXPECT_EQ(reader->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), CMPU::kEndOfDataError);
	EXPECT_TRUE(warnings().empty());
	EXPECT_TRUE(errors().empty());
}

TEST_F(CFileReaderInputUnitTest, ModeZeroRequestSeeks) {
	std::unique_ptr<CFileReaderInputUnit> reader = openReader();
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*reader->getAudioTrackOutFormat(0)));
	SMPUReadInfo readInfo;
	ASSERT_EQ(reader->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), 0u);
	std::string first(reinterpret_cast<const char*>(data->getMainAudioData()->getData()), 1600);

	CTimeInfo position(CTimeInfo::kFormatSamples, 100, 48000.0f);
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &position};
	ASSERT_EQ(reader->readAudioData(0, data.get(), &readInfo, &seek), 0u);
	std::string afterSeek(reinterpret_cast<const char*>(data->getMainAudioData()->getData()), 4);
	EXPECT_EQ(afterSeek, first.substr(100 * 4, 4));
	EXPECT_EQ(data->getMainAudioData()->getTime().getSampleCount(), 100u);
	// The array carried no time, so a fade after the reader placed every
	// buffer at the start.
	EXPECT_EQ(data->getTime().getSampleCount(), 100u);
}

// A reader of a span stamps its deliveries in the span's time, the time a
// converter after it counts in: it used to pass on whatever time the codec
// stamped, so fades placed in the span's time missed the audio when no
// converter stood between them and the reader. The frames are the source's
// from the span's start, cut at its end.
TEST_F(CFileReaderInputUnitTest, ASpanIsDeliveredInItsOwnTime) {
	std::unique_ptr<CFileReaderInputUnit> whole = openReader();
	std::unique_ptr<CAudioDataArray> wholeData(CMPU::newAudioDataArray(*whole->getAudioTrackOutFormat(0)));
	SMPUReadInfo readInfo;
	ASSERT_EQ(whole->readAudioData(0, wholeData.get(), &readInfo, &kMPUReadContinue), 0u);
	ASSERT_GE(wholeData->getMainAudioData()->getFrameCount(), 400u);
	std::string source(reinterpret_cast<const char*>(wholeData->getMainAudioData()->getData()), 400 * 4);

	std::unique_ptr<CFileReaderInputUnit> reader = openReader();
	reader->setReadSpan(CTimeInfo(CTimeInfo::kFormatSamples, 100, 48000.0f),
	                    CTimeInfo(CTimeInfo::kFormatSamples, 4000, 48000.0f));
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(*reader->getAudioTrackOutFormat(0)));
	UInt64 expectedTime = 0;
	UInt64 error = 0;
	std::string first;
	while ((error = reader->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue)) == 0) {
		const CAudioData& audioData = *data->getMainAudioData();
		if (first.empty())
			first.assign(reinterpret_cast<const char*>(audioData.getData()), 4);
		EXPECT_EQ(data->getTime().getSampleCount(), expectedTime);
		EXPECT_EQ(data->getTime().getSampleRate(), 48000.0f);
		EXPECT_EQ(audioData.getTime().getSampleCount(), expectedTime);
		expectedTime += audioData.getFrameCount();
	}
	EXPECT_EQ(error, CMPU::kEndOfDataError);
	EXPECT_EQ(expectedTime, 4000u);
	EXPECT_EQ(first, source.substr(100 * 4, 4));

	// A positioned request counts from the span's start, and so does the time.
	CTimeInfo position(CTimeInfo::kFormatSamples, 250, 48000.0f);
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &position};
	ASSERT_EQ(reader->readAudioData(0, data.get(), &readInfo, &seek), 0u);
	EXPECT_EQ(data->getTime().getSampleCount(), 250u);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->getMainAudioData()->getData()), 4),
	          source.substr(350 * 4, 4));
}

TEST_F(CFileReaderInputUnitTest, VideoReadsPassTheMediaFilesErrorOn) {
	std::unique_ptr<CFileReaderInputUnit> reader = openReader();
	CVideoData video;
	CTimeInfo duration(0.0f);
	EXPECT_EQ(reader->readVideoData(0, &video, &duration, &kMPUReadContinue), CMediaFile::kIllegalActionError);
	EXPECT_EQ(video.getFrameCount(), CVideoData::kNoFrameCount);
}

TEST_F(CFileReaderInputUnitTest, OpenWithoutAReaderForTheTypeGivesCouldNotCreate) {
	CFileMediaInfo unknown(nullptr);
	unknown = mFileMediaInfo;
	unknown.setFileTypeID(sFourCharCode("Zzzz"));
	CFileReaderInputUnit reader(&unknown);
	EXPECT_EQ(reader.open(sFileAt(mPath)), CMediaFile::kCouldNotCreateMediaFileError);
	EXPECT_EQ(reader.getMediaFile(), nullptr);
}

TEST_F(CFileReaderInputUnitTest, OpenOfAMissingFileGivesTheMediaFilesError) {
	CFileReaderInputUnit reader(&mFileMediaInfo);
	UInt64 error = reader.open(sFileAt(sTestTemporaryFolder() + "/no-such-file.wav"));
	EXPECT_NE(error, 0u);
	EXPECT_NE(reader.getMediaFile(), nullptr);
}

TEST_F(CFileReaderInputUnitTest, OperationsWithoutAMediaFileFailTheCheck) {
	CFileReaderInputUnit reader(&mFileMediaInfo);
	CAudioTrackMediaInfo format(nullptr);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	SProcessorCheckCatcher catcher;
	EXPECT_EQ(reader.getAudioTrackOutFormats(0).getCount(), 0u);
	reader.setAudioTrackOutFormat(0, format);
	EXPECT_EQ(reader.readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), kNilValueError);
	EXPECT_EQ(catcher.getCheckCount(), 3);
}

TEST_F(CFileReaderInputUnitTest, LogsItsNameAndDuration) {
	std::unique_ptr<CFileReaderInputUnit> reader = openReader();
	clearLog();
	reader->logInstance(CMPU::kTrackKindAudio, 0, 3);
	EXPECT_EQ(messages(),
	          (std::vector<std::string>{"\t\t\tFile Reader Input Unit: " + kFixtureName + ", 4800 samples"}));
}

// One audio and one video output; the consumers are watched test units.
struct SReleaseCase {
	const char* mName;
	bool mConnectAudio;
	bool mConnectVideo;
};

const SReleaseCase kReleaseCases[] = {
    {"BothOutputsConnected", true, true},
    {"OnlyAudioConnected", true, false},
};

void PrintTo(const SReleaseCase& testCase, std::ostream* stream) {
	*stream << testCase.mName;
}

class CFileReaderReleaseTest : public testing::TestWithParam<SReleaseCase> {};

// Watches its own destruction.
class CWatchedReader : public CFileReaderInputUnit {
public:
	CWatchedReader(CFileMediaInfo* fileMediaInfo, bool& destroyed)
	    : CFileReaderInputUnit(fileMediaInfo), mDestroyed(destroyed) {}
	~CWatchedReader() override { mDestroyed = true; }

private:
	bool& mDestroyed;
};

class CTestVideoConsumer : public COutputUnitMPU {
public:
	CTestVideoConsumer() : COutputUnitMPU(0, 0, 1, 0) {}
	void logInstance(OSType, UInt32, UInt32) override {}
	UInt64 processNextStep(SMPUReadInfo*, CTimeInfo*) override { return kEndOfDataError; }
	void resetInstance() override {}
};

TEST_P(CFileReaderReleaseTest, ReaderIsFreedAfterItsLastConnectedConsumer) {
	const SReleaseCase& testCase = GetParam();
	CFileMediaInfo mediaInfo(nullptr);
	mediaInfo.newAudioTrackMediaInfo();
	mediaInfo.newVideoTrackMediaInfo();
	bool destroyed = false;
	auto* reader = new CWatchedReader(&mediaInfo, destroyed);
	ASSERT_EQ(reader->getAudioTrackOutCount(), 1u);
	ASSERT_EQ(reader->getVideoTrackOutCount(), 1u);

	SUnitLives lives;
	auto* audioConsumer = new CTestOutputMPU(lives, "audio", 1);
	auto* videoConsumer = new CTestVideoConsumer;
	if (testCase.mConnectAudio)
		audioConsumer->setAudioTrackInSource(0, reader, 0);
	if (testCase.mConnectVideo)
		videoConsumer->setVideoTrackInSource(0, reader, 0);

	// A release before the consumers are gone keeps the reader.
	reader->release();
	EXPECT_FALSE(destroyed);
	delete audioConsumer;
	EXPECT_EQ(destroyed, !testCase.mConnectVideo);
	delete videoConsumer;
	EXPECT_TRUE(destroyed);
}

INSTANTIATE_TEST_SUITE_P(Connections, CFileReaderReleaseTest, testing::ValuesIn(kReleaseCases),
                         [](const testing::TestParamInfo<SReleaseCase>& info) { return info.param.mName; });

} // namespace
} // namespace CFileReaderInputUnitTests
