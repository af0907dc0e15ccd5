// The waveform picture: the column and sample mappings, the columns drawn from
// an overview and from an edit file, the polyline with its dots, ranges that
// overhang the source, and the picture of a sox-made file against a
// reference drawn by an independent script.
#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformBitmap.h"
#include "CAudioWaveformOverview.h"
#include "CColor.h"
#include "CEditMediaFile.h"
#include "CFileMediaInfo.h"
#include "CImage.h"
#include "CLogFile.h"
#include "CMediaAssetAnalyzer.h"
#include "SImportTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CAudioWaveformBitmapTests {

namespace {

const CColor kWaveColor(false, 0.0f, 0.0f, 0.52f, 1.0f);

// Warnings logged since the last call.
std::vector<std::string>& sWarnings() {
	static std::vector<std::string> sTheWarnings;
	return sTheWarnings;
}
void sRecordWarning(const CString& text, void*) {
	sWarnings().push_back(text.getCString(CString::kEncodingUTF8).getChars());
}
std::vector<std::string> sTakeWarnings() {
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { sAddWarningProc(sRecordWarning, nullptr); });
	std::vector<std::string> warnings;
	warnings.swap(sWarnings());
	return warnings;
}

// A track at 8 kHz whose overview holds the blocks (minimum, maximum on the
// scale of 127) of samplesPerBlock frames each, lasting durationSamples.
std::unique_ptr<CAudioTrackMediaInfo> sTrack(const std::vector<std::pair<int, int>>& blocks, UInt32 samplesPerBlock,
                                             UInt64 durationSamples) {
	auto track = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	track->setSampleRate(8000.0f);
	track->getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, durationSamples, 8000.0f);
	CDictionaryX info;
	CData data;
	for (const auto& [minimum, maximum] : blocks) {
		UInt8 block[2] = {UInt8(SInt8(minimum)), UInt8(SInt8(maximum))};
		data.appendBytes(block, 2);
	}
	info.set("data", data);
	info.set("numBlocks", UInt32(blocks.size()));
	info.set("samplesPerBlock", samplesPerBlock);
	track->setAudioWaveformOverview(CAudioWaveformOverview(info));
	return track;
}

const UInt8* sPixel(const CBitmap& bitmap, SInt32 x, SInt32 y) {
	return bitmap.getPixelData().getBytes() + y * bitmap.getBytesPerRow() + x * bitmap.getBytesPerPixel();
}

// Each column as "top+height" of its opaque run, "-" when empty, "?" when it
// is not one run.
std::string sColumns(const CBitmap& bitmap) {
	std::string text;
	SSize size = bitmap.getSize();
	for (SInt32 x = 0; x < size.mWidth; x++) {
		SInt32 top = -1, bottom = -1;
		bool broken = false;
		for (SInt32 y = 0; y < size.mHeight; y++) {
			if (sPixel(bitmap, x, y)[3] < 128)
				continue;
			if (top < 0)
				top = y;
			else if (bottom != y)
				broken = true;
			bottom = y + 1;
		}
		if (!text.empty())
			text += " ";
		text += broken ? "?" : (top < 0) ? "-" : std::to_string(top) + "+" + std::to_string(bottom - top);
	}
	return text;
}

// The rows (from the top) holding any drawn pixel.
std::vector<SInt32> sDrawnRows(const CBitmap& bitmap) {
	std::vector<SInt32> rows;
	SSize size = bitmap.getSize();
	for (SInt32 y = 0; y < size.mHeight; y++)
		for (SInt32 x = 0; x < size.mWidth; x++)
			if (sPixel(bitmap, x, y)[3] > 0) {
				rows.push_back(y);
				break;
			}
	return rows;
}

// Whether any pixel is partly covered (an antialiased line, not a column).
bool sHasPartialAlpha(const CBitmap& bitmap) {
	SSize size = bitmap.getSize();
	for (SInt32 y = 0; y < size.mHeight; y++)
		for (SInt32 x = 0; x < size.mWidth; x++) {
			UInt8 alpha = sPixel(bitmap, x, y)[3];
			if ((alpha > 0) && (alpha < 255))
				return true;
		}
	return false;
}

// A mono edit file at 8 kHz holding the samples.
std::unique_ptr<CEditMediaFile> sEditFile(const std::vector<Float32>& samples) {
	CFileMediaInfo info(nullptr);
	CAudioTrackMediaInfo* track = info.newAudioTrackMediaInfo();
	track->setChannels(1);
	track->setSampleRate(8000.0f);
	auto file = std::make_unique<CEditMediaFile>(info);
	std::vector<Float32> copy = samples;
	EXPECT_EQ(file->prepareForWrite(), 0u);
	UInt32 bytes = UInt32(copy.size() * sizeof(Float32));
	CAudioData audioData(copy.data(), bytes, bytes, UInt32(copy.size()), UInt32(copy.size()));
	EXPECT_EQ(file->writeAudioData(0, audioData), 0u);
	UInt32 outValue = 0;
	EXPECT_EQ(file->completeWriting(&outValue), 0u);
	EXPECT_EQ(file->commitWrittenSamples(0), 0u);
	return file;
}

} // namespace

TEST(CAudioWaveformBitmap, ColumnsAndSamplesMapBothWays) {
	// 100 columns over samples 1000 to 1200.
	auto track = sTrack({{0, 0}}, 4096, 4000);
	CAudioWaveformBitmap bitmap({100, 10}, CColor::mClear, kWaveColor, track.get());
	bitmap.setDisplaySamples(1000, 201);

	struct SPixelCase {
		SInt32 mX;
		UInt64 mSample;
	};
	static const SPixelCase kPixelCases[] = {
	    {0, 1000}, {1, 1002}, {50, 1100}, {99, 1198}, {100, 1200}, {-10, 1000}, {150, 1200},
	};
	for (const SPixelCase& testCase : kPixelCases) {
		SCOPED_TRACE(testCase.mX);
		EXPECT_EQ(bitmap.getSampleAtPixel(testCase.mX), testCase.mSample);
	}

	struct SSampleCase {
		UInt64 mSample;
		bool mCentred;
		SInt32 mX;
	};
	static const SSampleCase kSampleCases[] = {
	    {1000, false, 0}, {1000, true, 0},    {1100, false, 50},  {1100, true, 49}, {1001, false, 0},
	    {1002, false, 1}, {1201, false, 100}, {5000, false, 100}, {990, false, -5}, {1200, false, 100},
	};
	for (const SSampleCase& testCase : kSampleCases) {
		SCOPED_TRACE(testCase.mSample);
		EXPECT_EQ(bitmap.getPixelAtSample(testCase.mSample, testCase.mCentred), testCase.mX);
	}

	// An empty range maps every sample to column 0 and every column to its
	// start.
	bitmap.setDisplaySamples(7, 0);
	EXPECT_EQ(bitmap.getPixelAtSample(500, false), 0);
	EXPECT_EQ(bitmap.getSampleAtPixel(40), 7u);
}

TEST(CAudioWaveformBitmap, OverviewColumnsFollowTheBlocks) {
	struct SCase {
		const char* mName;
		std::vector<std::pair<int, int>> mBlocks;
		UInt32 mSamplesPerBlock;
		UInt64 mDuration;
		SSize mSize;
		UInt64 mStart;
		UInt64 mCount;
		Float32 mZoom;
		const char* mColumns;
	};
	// Height 11: the middle row is 5, full scale reaches 5 rows up and
	// (rounding towards zero) 4 rows down.
	static const SCase kCases[] = {
	    {"silent blocks are one pixel on the middle row",
	     {{0, 0}, {0, 0}},
	     2,
	     4,
	     {4, 11},
	     0,
	     4,
	     1.0f,
	     "5+1 5+1 5+1 5+1"},
	    {"full scale spans the rows", {{-127, 127}}, 4, 4, {2, 11}, 0, 4, 1.0f, "0+9 0+9"},
	    {"half scale", {{-64, 64}}, 4, 4, {1, 11}, 0, 4, 1.0f, "2+5"},
	    {"a zoom of 2 doubles the extent", {{-64, 64}}, 4, 4, {1, 11}, 0, 4, 2.0f, "0+9"},
	    {"a zoom of 2 is clamped to the edges", {{-127, 127}}, 4, 4, {1, 11}, 0, 4, 2.0f, "0+11"},
	    // A column reads every block from the one holding its first sample
	    // to the one holding its end, both included.
	    {"columns read the blocks under them and the next",
	     {{-127, 0}, {0, 127}, {-64, 64}, {0, 0}},
	     1,
	     4,
	     {4, 11},
	     0,
	     3,
	     1.0f,
	     "0+9 0+9 0+7 2+5"},
	    {"more columns than samples: each still covers a sample",
	     {{-127, 127}, {0, 0}},
	     2,
	     4,
	     {8, 11},
	     0,
	     4,
	     1.0f,
	     "0+9 0+9 0+9 0+9 5+1 5+1 5+1 5+1"},
	    {"a range past the last block draws the middle row",
	     {{-127, 127}},
	     2,
	     40,
	     {3, 11},
	     20,
	     20,
	     1.0f,
	     "5+1 5+1 5+1"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		auto track = sTrack(testCase.mBlocks, testCase.mSamplesPerBlock, testCase.mDuration);
		CAudioWaveformBitmap bitmap(testCase.mSize, CColor::mClear, kWaveColor, track.get());
		bitmap.setVerticalZoom(testCase.mZoom);
		bitmap.setDisplaySamples(testCase.mStart, testCase.mCount);
		EXPECT_EQ(sColumns(bitmap), testCase.mColumns);
	}
}

TEST(CAudioWaveformBitmap, EmptyRangeIsAFlatLineOnTheMiddleRow) {
	auto track = sTrack({{-127, 127}}, 4, 4);
	CAudioWaveformBitmap bitmap({6, 11}, CColor::mClear, kWaveColor, track.get());
	EXPECT_EQ(bitmap.getDisplaySampleCount(), 0u);
	EXPECT_EQ(sColumns(bitmap), "5+1 5+1 5+1 5+1 5+1 5+1");
	EXPECT_EQ(sDrawnRows(bitmap), std::vector<SInt32>({5}));
	// The waveform colour, opaque (premultiplied blue 0.52).
	const UInt8* pixel = sPixel(bitmap, 2, 5);
	EXPECT_EQ(pixel[3], 255);
	EXPECT_NEAR(pixel[2], 133, 1);
}

TEST(CAudioWaveformBitmap, RangesPastTheSourceAreCutWithAWarning) {
	// This used to stop the program with a failed internal check; a view with
	// a stale or rounded range must not take the program down.
	auto track = sTrack({{-127, 127}}, 4, 100);
	CAudioWaveformBitmap bitmap({10, 11}, CColor::mClear, kWaveColor, track.get());
	sTakeWarnings();

	bitmap.setDisplaySamples(90, 50);
	EXPECT_EQ(bitmap.getDisplayStartSample(), 90u);
	EXPECT_EQ(bitmap.getDisplaySampleCount(), 10u);
	std::vector<std::string> warnings = sTakeWarnings();
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("display range 90 + 50 passes the source's 100 samples"), std::string::npos)
	    << warnings[0];
	EXPECT_NE(warnings[0].find("setDisplaySamples"), std::string::npos) << warnings[0];

	bitmap.samplesRemoved(0, 0, 500, 5);
	EXPECT_EQ(bitmap.getDisplayStartSample(), 100u);
	EXPECT_EQ(bitmap.getDisplaySampleCount(), 0u);
	EXPECT_EQ(sTakeWarnings().size(), 1u);

	// A range inside the source is taken as it is, without a word.
	bitmap.samplesAdded(0, 0, 0, 100);
	EXPECT_EQ(bitmap.getDisplaySampleCount(), 100u);
	EXPECT_TRUE(sTakeWarnings().empty());
}

TEST(CAudioWaveformBitmap, TrackDurationInSecondsCountsAtTheTrackRate) {
	auto track = sTrack({{-127, 127}}, 4, 0);
	track->getDuration() = CTimeInfo(0.5f);
	CAudioWaveformBitmap bitmap({10, 11}, CColor::mClear, kWaveColor, track.get());
	EXPECT_EQ(bitmap.getSourceSampleCount(), 4000u);
}

TEST(CAudioWaveformBitmap, EditFileIsDrawnExactlyBelowSixteenSamplesPerPixel) {
	// Samples alternating between +0.5 and -0.5.
	std::vector<Float32> samples(320);
	for (size_t i = 0; i < samples.size(); i++)
		samples[i] = (i % 2 == 0) ? 0.5f : -0.5f;
	auto file = sEditFile(samples);
	ASSERT_EQ(file->getDuration(), 320u);

	struct SCase {
		const char* mName;
		SInt32 mWidth;
		UInt64 mCount;
		bool mPolyline;
	};
	static const SCase kCases[] = {
	    {"15 samples per pixel: polyline", 10, 150, true},
	    {"16 samples per pixel: columns", 10, 160, false},
	    {"32 samples per pixel: columns", 10, 320, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioWaveformBitmap bitmap({testCase.mWidth, 21}, CColor::mClear, kWaveColor, file.get(), -1);
		bitmap.setDisplaySamples(0, testCase.mCount);
		EXPECT_EQ(sHasPartialAlpha(bitmap), testCase.mPolyline);
		if (!testCase.mPolyline) {
			// Each column spans +0.5 (5 rows up) to -0.5 (4 rows down, as
			// rounding goes towards zero) around row 10.
			std::string columns = sColumns(bitmap);
			EXPECT_EQ(columns.substr(0, 4), "5+9 ") << columns;
		}
	}
}

TEST(CAudioWaveformBitmap, EditFileSamplesGetDotsAboveFourPixelsPerSample) {
	// A steady level draws a flat line; the dots make it 4 rows thick.
	auto file = sEditFile(std::vector<Float32>(16, 0.25f));
	struct SCase {
		const char* mName;
		SInt32 mWidth;
		bool mDots;
	};
	static const SCase kCases[] = {
	    {"5 pixels per sample", 40, true},
	    {"exactly 4 pixels per sample", 32, false},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CAudioWaveformBitmap bitmap({testCase.mWidth, 40}, CColor::mClear, kWaveColor, file.get(), 0);
		bitmap.setDisplaySamples(4, 8);
		std::vector<SInt32> rows = sDrawnRows(bitmap);
		ASSERT_FALSE(rows.empty());
		// 0.25 of half the height above the middle: y = 20 + 5 = 25 from the
		// bottom, row 14 from the top.
		EXPECT_LE(rows.front(), 15);
		EXPECT_GE(rows.back(), 14);
		if (testCase.mDots)
			EXPECT_GE(rows.size(), 4u);
		else
			EXPECT_LE(rows.size(), 2u);
	}
}

TEST(CAudioWaveformBitmap, EditFileBeforeTheStartAndPastTheEndDrawsTheMiddle) {
	// One sample of full scale spans the width: the point before it (sample
	// -1) lies left of the picture and the one after the end at its right
	// edge, both on the middle, so the line falls from the top to the middle.
	auto file = sEditFile(std::vector<Float32>(1, 1.0f));
	CAudioWaveformBitmap bitmap({30, 21}, CColor::mClear, kWaveColor, file.get(), -1);
	bitmap.setDisplaySamples(0, 1);
	std::vector<SInt32> rows = sDrawnRows(bitmap);
	ASSERT_FALSE(rows.empty());
	EXPECT_LE(rows.front(), 2);
	EXPECT_GE(rows.back(), 8);
}

namespace {

class CAudioWaveformBitmapFileTest : public SImportTest {};

} // namespace

TEST_F(CAudioWaveformBitmapFileTest, PictureOfAnAnalysedFileMatchesTheReference) {
	// The file goes through import and analysis, as in the program; the
	// reference was drawn by make-reference.py from the same samples.
	std::filesystem::create_directories(path("audio"));
	std::filesystem::copy_file(sTestFixturePath("Waveform", "sine-5Hz-faded.wav"), path("audio/sine.wav"));
	std::unique_ptr<CMediaAssetLibrary> library = sNewRootLibrary(path("audio"));
	{
		CMediaAssetImporter importer;
		SImportRecorder recorder;
		importer.setEventTarget(&recorder, 0);
		importer.addLibrary(library.get(), CMediaAssetImporter::kRecordFlagsNewFolder);
		(void)importer.start();
		ASSERT_TRUE(sRunImport(recorder));
	}
	ASSERT_EQ(library->getAllMediaAssets().getCount(), 1u);
	CMediaAsset* asset = library->getAllMediaAssets()[0];

	struct SDoneCounter : public CEventHandler {
		UInt64 handleEvent(CEvent* event) override {
			if ((event->getID() & 0xFFFFFFFF) == CMediaAssetAnalyzer::kFinishedEventKind)
				mDone++;
			return 0;
		}
		UInt32 mDone = 0;
	} counter;
	CMediaAssetAnalyzer analyzer;
	analyzer.setEventHandler(&counter);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return counter.mDone > 0; }, 10.0));
	analyzer.addMediaAssets(CMediaAssetArray(asset, false));
	analyzer.sleep(0.0);
	ASSERT_TRUE(Platform::MainLoop::runUntil([&] { return counter.mDone > 1; }, 30.0));

	CAudioTrackMediaInfo* track = asset->getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoAtIndex(0);
	ASSERT_GT(track->getAudioWaveformOverview().getNumBlocks(), 0u);
	CAudioWaveformBitmap bitmap({160, 48}, CColor::mClear, kWaveColor, track);
	ASSERT_EQ(bitmap.getSourceSampleCount(), 8000u);
	bitmap.setDisplaySamples(0, 8000);

	std::string referenceBytes = sReadFile(sTestFixturePath("Waveform", "sine-5Hz-faded-160x48.png"));
	bool decoded = false;
	CBitmap reference = CImage::decodeBitmap(CData(referenceBytes.data(), UInt32(referenceBytes.size())),
	                                         TOptional<OSType>(CImage::kFormatPNG), decoded);
	ASSERT_TRUE(decoded);
	ASSERT_EQ(reference.getSize(), bitmap.getSize());

	// Drawn pixels compared by coverage; a few pixels may differ where a
	// rounding falls the other way on another machine.
	UInt32 drawn = 0, different = 0;
	for (SInt32 y = 0; y < 48; y++)
		for (SInt32 x = 0; x < 160; x++) {
			bool ours = sPixel(bitmap, x, y)[3] >= 128;
			bool theirs = sPixel(reference, x, y)[3] >= 128;
			drawn += theirs ? 1 : 0;
			different += (ours != theirs) ? 1 : 0;
		}
	EXPECT_GT(drawn, 160u * 48u / 20u) << "the reference holds hardly any waveform";
	EXPECT_LE(different, 160u * 48u / 100u) << different << " pixels differ from the reference";
	EXPECT_EQ(sColumns(bitmap).find('?'), std::string::npos) << "every column is one run";
}
} // namespace CAudioWaveformBitmapTests
