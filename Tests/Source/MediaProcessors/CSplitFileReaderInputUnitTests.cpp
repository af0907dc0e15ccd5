// The split-file reader: channel files made by sox and flac come out as one
// planar track, bit-exact with what "sox -M" merges, as long as the shortest
// file; files whose reads deliver different frame counts stay aligned; a
// mode-0 request seeks every file; the first file decides the format; open
// and read failures come back as error values.
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CMediaFile.h"
#include "CMediaFileMetadata.h"
#include "CMultiFileMediaInfo.h"
#include "CSplitFileReaderInputUnit.h"
#include "SMediaProcessorsTestSupport.h"
#include "SPCMTestSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CSplitFileReaderInputUnitTests {

namespace {

const std::string kUnequalLine = "CSplitFileReaderInputUnit - Reading buffers that are not identical in size.";

class CSplitFileReaderInputUnitTest : public SProcessorTest {
public:
	void SetUp() override {
		sStartMediaFiles();
		SProcessorTest::SetUp();
		mFolder = sFreshTestFolder();
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make the channel files";
	}

	std::string path(const std::string& name) const { return mFolder + "/" + name; }

	// A mono sine of frameCount frames made by sox.
	void makeSine(const std::string& name, UInt32 frameCount, UInt32 frequency, UInt32 bits = 16, UInt32 rate = 44100) {
		ASSERT_EQ(sRunTool({"sox", "-r", std::to_string(rate), "-n", "-b", std::to_string(bits), "-c", "1", path(name),
		                    "synth", std::to_string(frameCount) + "s", "sine", std::to_string(frequency), "vol", "0.5"},
		                   ""),
		          0);
	}

	// The file becomes the next channel of the asset.
	void addFile(const std::string& name) {
		CFileX file = sFileAt(path(name));
		auto* fileMediaInfo = new CFileMediaInfo(nullptr);
		CMediaFileMetadata metadata;
		bool identified = CMediaFileRegistry::canIDFile(file, *fileMediaInfo, metadata);
		mAsset.addFileMediaInfo(fileMediaInfo);
		ASSERT_TRUE(identified) << name;
		mFiles.add(new CFileX(file));
		mNames.push_back(path(name));
	}

	// A reader opened on the asset's files with its offered format set.
	std::unique_ptr<CSplitFileReaderInputUnit> openReader() {
		auto reader = std::make_unique<CSplitFileReaderInputUnit>(&mAsset);
		EXPECT_EQ(reader->open(mFiles), 0u);
		TPtrArray<CAudioTrackMediaInfo*> formats = reader->getAudioTrackOutFormats(0);
		EXPECT_EQ(formats.getCount(), 1u);
		if (formats.getCount() > 0)
			reader->setAudioTrackOutFormat(0, *formats.getFirst());
		return reader;
	}

	// What "sox -M" makes of the channel files, as raw 16-bit frames.
	std::string soxMerge(UInt32 bits = 16) {
		std::vector<std::string> arguments{"sox", "-M"};
		arguments.insert(arguments.end(), mNames.begin(), mNames.end());
		arguments.insert(arguments.end(), {"-t", "raw", "-e", "signed", "-b", std::to_string(bits), "-L", "-"});
		std::string merged;
		EXPECT_EQ(sRunTool(arguments, "", &merged), 0);
		return merged;
	}

	std::string mFolder;
	CMultiFileMediaInfo mAsset;
	TPtrArray<CFileX*> mFiles{true};
	std::vector<std::string> mNames;
};

// The planar buffers of a pull, interleaved as sox writes raw frames.
std::string sInterleave(const SPulled& pulled, UInt32 bytesPerSample) {
	std::string interleaved;
	if (pulled.mBuffers.empty())
		return interleaved;
	std::size_t frameCount = pulled.mBuffers[0].size() / bytesPerSample;
	for (std::size_t frame = 0; frame < frameCount; frame++) {
		for (const std::vector<UInt8>& buffer : pulled.mBuffers) {
			const UInt8* sample = buffer.data() + (frame * bytesPerSample);
			interleaved.append(reinterpret_cast<const char*>(sample), bytesPerSample);
		}
	}
	return interleaved;
}

UInt32 sCount(const std::vector<std::string>& lines, const std::string& line) {
	return UInt32(std::count(lines.begin(), lines.end(), line));
}

// Channel files of the same or different lengths.
struct SMergeCase {
	const char* mName;
	UInt32 mLeftFrames;
	UInt32 mRightFrames;
	UInt32 mBits;
	// Deliveries whose buffers differed: the "not identical" lines.
	UInt32 mUnequalLines;
};

const SMergeCase kMergeCases[] = {
    {"EqualLengths", 10000, 10000, 16, 0},
    {"LeftShorter", 1000, 1200, 16, 1},
    {"RightShorter", 9000, 8500, 16, 1},
    {"TwentyFourBit", 3000, 3000, 24, 0},
};

TEST_F(CSplitFileReaderInputUnitTest, TakeLAndTakeRReadAsOneStereoTrackBitExactWithSoxMerge) {
	for (const SMergeCase& testCase : kMergeCases) {
		SCOPED_TRACE(testCase.mName);
		SetUp();
		makeSine("Take.L.wav", testCase.mLeftFrames, 440, testCase.mBits);
		makeSine("Take.R.wav", testCase.mRightFrames, 660, testCase.mBits);
		addFile("Take.L.wav");
		addFile("Take.R.wav");
		std::unique_ptr<CSplitFileReaderInputUnit> reader = openReader();
		const CAudioTrackMediaInfo& format = *reader->getAudioTrackOutFormat(0);
		ASSERT_EQ(format.getBitDepth(), testCase.mBits);
		ASSERT_FALSE(format.getDataIsInterleaved());

		SPulled pulled = sPullAll(*reader, format);
		EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
		ASSERT_EQ(pulled.mBuffers.size(), 2u);
		// Every delivery holds the same frames in both channels.
		EXPECT_EQ(pulled.mBuffers[0].size(), pulled.mBuffers[1].size());
		UInt32 bytesPerSample = testCase.mBits / 8;
		UInt32 frameCount = std::min(testCase.mLeftFrames, testCase.mRightFrames);
		std::string merged = soxMerge(testCase.mBits);
		// sox pads the shorter file with silence; the reader ends with it.
		ASSERT_GE(merged.size(), std::size_t(frameCount) * 2 * bytesPerSample);
		std::string interleaved = sInterleave(pulled, bytesPerSample);
		EXPECT_EQ(interleaved.size(), std::size_t(frameCount) * 2 * bytesPerSample);
		EXPECT_TRUE(interleaved == merged.substr(0, std::size_t(frameCount) * 2 * bytesPerSample))
		    << "the merged samples differ from sox's";
		EXPECT_NEAR(pulled.mDurationSeconds, frameCount / 44100.0, 1e-6);
		EXPECT_EQ(sCount(messages(), kUnequalLine), testCase.mUnequalLines);
		EXPECT_TRUE(warnings().empty());
		EXPECT_TRUE(errors().empty());

		reader.reset();
		mAsset.removeAllFileMediaInfos();
		mFiles.removeAll();
		mNames.clear();
	}
}

TEST_F(CSplitFileReaderInputUnitTest, FilesDeliveringDifferentFrameCountsStayAligned) {
	// The buffers of one delivery used to be cut to the shortest, dropping
	// what the other files had read: FLAC files with different block sizes
	// lost frames of one channel in every delivery.
	ASSERT_TRUE(sHasTool("flac")) << "flac is needed to encode the channel files";
	makeSine("Take.L.wav", 20000, 440);
	makeSine("Take.R.wav", 20000, 660);
	ASSERT_EQ(sRunTool({"flac", "-s", "-b", "1152", "-o", path("Take.L.flac"), path("Take.L.wav")}, ""), 0);
	ASSERT_EQ(sRunTool({"flac", "-s", "-b", "4096", "-o", path("Take.R.flac"), path("Take.R.wav")}, ""), 0);
	addFile("Take.L.flac");
	addFile("Take.R.flac");
	std::unique_ptr<CSplitFileReaderInputUnit> reader = openReader();
	const CAudioTrackMediaInfo& format = *reader->getAudioTrackOutFormat(0);

	SPulled pulled = sPullAll(*reader, format);
	EXPECT_EQ(pulled.mEnd, CMPU::kEndOfDataError);
	ASSERT_EQ(pulled.mBuffers.size(), 2u);
	std::string interleaved = sInterleave(pulled, 2);
	std::string merged = soxMerge();
	EXPECT_EQ(interleaved.size(), 20000u * 4u);
	EXPECT_TRUE(interleaved == merged) << "the channels slipped against each other";
	// The buffers differed in most deliveries; the log names the first ones
	// and then says that it stops.
	EXPECT_EQ(sCount(messages(), kUnequalLine), 10u);
	EXPECT_EQ(sCount(messages(),
	                 "CSplitFileReaderInputUnit - Further buffers that are not identical in size are not logged."),
	          1u);
	EXPECT_TRUE(warnings().empty());
}

TEST_F(CSplitFileReaderInputUnitTest, ModeZeroRequestSeeksEveryFile) {
	makeSine("Take.L.wav", 6000, 440);
	makeSine("Take.R.wav", 6000, 660);
	addFile("Take.L.wav");
	addFile("Take.R.wav");
	std::unique_ptr<CSplitFileReaderInputUnit> reader = openReader();
	const CAudioTrackMediaInfo& format = *reader->getAudioTrackOutFormat(0);
	std::unique_ptr<CAudioDataArray> data(CMPU::newAudioDataArray(format));
	SMPUReadInfo readInfo;
	ASSERT_EQ(reader->readAudioData(0, data.get(), &readInfo, &kMPUReadContinue), 0u);

	CTimeInfo position(CTimeInfo::kFormatSamples, 2500, 44100.0f);
	SMPUReadRequest seek{SMPUReadRequest::kModeFromPosition, &position};
	SPulled pulled = sPullAll(*reader, format, seek);
	ASSERT_FALSE(pulled.mTimes.empty());
	EXPECT_EQ(pulled.mTimes[0].getSampleCount(), 2500u);
	std::string merged = soxMerge();
	EXPECT_TRUE(sInterleave(pulled, 2) == merged.substr(2500 * 4)) << "the data after the seek differs from sox's";
}

TEST_F(CSplitFileReaderInputUnitTest, FirstFileDecidesThePlanarFormatWithOneChannelPerFile) {
	makeSine("Take.L.wav", 100, 440, 16, 48000);
	makeSine("Take.C.wav", 100, 550, 16, 48000);
	makeSine("Take.R.wav", 100, 660, 16, 48000);
	addFile("Take.L.wav");
	addFile("Take.C.wav");
	addFile("Take.R.wav");
	CSplitFileReaderInputUnit reader(&mAsset);
	ASSERT_EQ(reader.open(mFiles), 0u);
	TPtrArray<CAudioTrackMediaInfo*> formats = reader.getAudioTrackOutFormats(0);
	ASSERT_EQ(formats.getCount(), 1u);
	const CAudioTrackMediaInfo& format = *formats.getFirst();
	EXPECT_EQ(format.getCodecTypeID(), CAudioTrackMediaInfo::kCodecTypeIDPCM);
	EXPECT_EQ(format.getBitDepth(), 16);
	EXPECT_EQ(format.getSampleRate(false), 48000.0f);
	EXPECT_EQ(format.getChannelCount(), 3u);
	EXPECT_FALSE(format.getDataIsInterleaved());

	clearLog();
	reader.logInstance(CMPU::kTrackKindAudio, 0, 2);
	EXPECT_EQ(messages(), std::vector<std::string>{
	                          "\t\tSplit File Reader Input Unit (3 files): \"Take.L.wav, Take.C.wav, Take.R.wav\", "
	                          "100 samples"});
}

TEST_F(CSplitFileReaderInputUnitTest, OpenFailuresComeBackAsErrorValues) {
	makeSine("Take.L.wav", 100, 440);
	makeSine("Take.R.wav", 100, 660);
	addFile("Take.L.wav");
	addFile("Take.R.wav");

	// One file for an asset of two.
	TPtrArray<CFileX*> oneFile(true);
	oneFile.add(new CFileX(*mFiles.getFirst()));
	CSplitFileReaderInputUnit fewer(&mAsset);
	EXPECT_EQ(fewer.open(oneFile), kParamError);
	EXPECT_EQ(errors().size(), 1u);

	// No reader for the second file's type.
	mAsset.getFileMediaInfoAtIndex(1)->setFileTypeID(sFourCharCode("Zzzz"));
	CSplitFileReaderInputUnit unknown(&mAsset);
	EXPECT_EQ(unknown.open(mFiles), CMediaFile::kCouldNotCreateMediaFileError);
}

TEST_F(CSplitFileReaderInputUnitTest, ReadsIntoAnArrayWithoutABufferPerFileFailTheCheck) {
	makeSine("Take.L.wav", 100, 440);
	makeSine("Take.R.wav", 100, 660);
	addFile("Take.L.wav");
	addFile("Take.R.wav");
	std::unique_ptr<CSplitFileReaderInputUnit> reader = openReader();
	CAudioDataArray oneBuffer(1, CMPU::kAudioDataArrayByteCount);
	SMPUReadInfo readInfo;
	SProcessorCheckCatcher catcher;
	EXPECT_EQ(reader->readAudioData(0, &oneBuffer, &readInfo, &kMPUReadContinue), kAssertFailedError);
	EXPECT_EQ(catcher.getCheckCount(), 1);
	EXPECT_EQ(reader->getAudioTrackOutFormats(1).getCount(), 0u);
	EXPECT_EQ(catcher.getCheckCount(), 2);
}

} // namespace
} // namespace CSplitFileReaderInputUnitTests
