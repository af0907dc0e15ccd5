// Fades, loops, markers and regions and the metadata that holds them: fade
// gains and curves, the fade-type table, dictionary round trips of every
// record kind (checked by plistlib too), deep copies, sorting and damaged
// documents.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CLogFile.h"
#include "CMediaFileMetadata.h"
#include "STextTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMediaFileMetadataTests {

namespace {

// The list lives in a function-local static, so it exists on first use whatever order the test
// sources are initialized in. It holds each warning text recorded by sRecordWarning until
// sTakeWarnings swaps it out.
std::vector<std::string>& sWarnings() {
	static std::vector<std::string> sTheWarnings;
	return sTheWarnings;
}
// Warning proc that stores each text as UTF-8. Its user-data argument is ignored, since the proc
// is registered with nullptr.
void sRecordWarning(const CString& text, void*) {
	sWarnings().push_back(text.getCString(CString::kEncodingUTF8).getChars());
}
// The warnings logged since the last call.
std::vector<std::string> sTakeWarnings() {
	// call_once registers the proc on the first call only, so nothing is recorded before some test
	// calls sTakeWarnings. Tests that count warnings therefore call it once before the code under
	// test, as the round-trip and damaged-document tests do.
	static std::once_flag sOnce;
	std::call_once(sOnce, [] { sAddWarningProc(sRecordWarning, nullptr); });
	std::vector<std::string> warnings;
	// Swapping with an empty vector hands back everything recorded and leaves the shared list
	// empty. Each call therefore starts a fresh window of warnings.
	warnings.swap(sWarnings());
	return warnings;
}

// A sample-count time at 1000 Hz by default, so counts read as milliseconds: sSamples(250) is a
// quarter second.
CTimeInfo sSamples(UInt64 count, Float32 rate = 1000.0f) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, rate);
}

// A fade whose start and duration are given in samples at 1000 Hz. Its channel bitmap and channel
// count keep their defaults.
CFade sFade(UInt32 type, UInt64 start, UInt64 duration) {
	CFade fade;
	fade.mType = type;
	fade.mStartTime = sSamples(start);
	fade.mDuration = sSamples(duration);
	return fade;
}

// The gain of a type at t = x / duration, in the closed forms of the fade
// shapes (not the forms the fade computes with).
Float64 sReferenceGain(UInt32 type, Float64 t) {
	// For example, kTypeFadeInLogarithmic1 at t = 0.5 gives log10(5.5) ≈ 0.740. It runs from
	// log10(1) = 0 at t = 0 to log10(10) = 1 at t = 1. The default branch gives the
	// kTypeFadeOutLogarithmic2 shape, and callers pass only table types to it.
	switch (type) {
	case CFade::kTypeFadeInLogarithmic1:
		return std::log10(1.0 + 9.0 * t);
	case CFade::kTypeFadeInLinear:
		return t;
	case CFade::kTypeFadeInLogarithmic2:
		return 1.0 - std::log10(10.0 - 9.0 * t);
	case CFade::kTypeFadeOutLogarithmic1:
		return std::log10(10.0 - 9.0 * t);
	case CFade::kTypeFadeOutLinear:
		return 1.0 - t;
	default:
		return 1.0 - std::log10(1.0 + 9.0 * t);
	}
}

// Listed in the same order as the rows of the fade-info table. sFullMetadata takes entries 3 and
// 4, the logarithmic-1 and linear fade-outs.
const UInt32 kAllTypes[] = {CFade::kTypeFadeInLogarithmic1, CFade::kTypeFadeInLinear,
                            CFade::kTypeFadeInLogarithmic2, CFade::kTypeFadeOutLogarithmic1,
                            CFade::kTypeFadeOutLinear,      CFade::kTypeFadeOutLogarithmic2};

// The points of a path, in order.
std::vector<T2DPoint<float>> sPoints(T2DPath<float> path) {
	// Both the move-to and the line-to callbacks push onto the vector reached through mUserData.
	// The result is the path's first point followed by the end of every line, in order.
	std::vector<T2DPoint<float>> points;
	T2DPath<float>::Procs procs;
	procs.mUserData = &points;
	// The lambda captures nothing, so it can serve as a plain callback. The vector reaches it only
	// through the userData argument.
	procs.mMoveToProc = [](void* userData, const T2DPoint<float>& point) {
		static_cast<std::vector<T2DPoint<float>>*>(userData)->push_back(point);
	};
	procs.mLineToProc = procs.mMoveToProc;
	path.setProcs(procs);
	path.iterate(false);
	return points;
}

// Writes the dictionary into a binary archive, as session documents are
// written, and reads it back.
CData sArchiveBytes(const CMediaFileMetadata& metadata) {
	// The archive writes into bytes, and the same CData is returned once the archive is closed.
	CData bytes;
	CArchive archive(bytes, 0, 2);
	// EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
	// returning void.
	EXPECT_EQ(archive.openWriteArchive(), 0u);
	{
		// The inner block ends the document's lifetime before closeWriteArchive is called.
		CArchiveDocument document(archive);
		document.getRoot()->set("metadata", metadata.getInfo(document));
	}
	EXPECT_EQ(archive.closeWriteArchive(), 0u);
	return bytes;
}

// Two of every record kind, with every field away from its default.
CMediaFileMetadata sFullMetadata() {
	// The two passes differ in each field so that a swapped or dropped record shows up. Fade
	// bitmaps are 0x8000000000000005 and, shifted right by one, 0x4000000000000002, with 6 and 7
	// channels. Loops have 25 and 26 frames at 25 fps and play counts 3 and 4. Region times are
	// 100/200/150 and 101/201/151 samples at 8000 Hz, and only the first region is marked for
	// export.
	CMediaFileMetadata metadata;
	for (UInt32 i = 0; i < 2; i++) {
		auto* fade = new CFade;
		fade->mType = kAllTypes[i + 3];
		fade->mStartTime = sSamples(1000 * (i + 1), 48000.0f);
		fade->mDuration = CTimeInfo(1.5f + Float32(i));
		fade->mChannelBitmap = 0x8000000000000005ULL >> i;
		fade->mChannelCount = UInt16(6 + i);
		metadata.mFades.add(fade);

		auto* loop = new CLoop;
		// The plistlib script reads the second loop's type as 3, one more than the first.
		loop->mType = CLoop::kTypeBackward + SInt32(i);
		loop->mName = CString::format("Loop %u", unsigned(i));
		loop->mStartTime = sSamples(44100 * i, 44100.0f);
		loop->mDuration = CTimeInfo(CTimeInfo::kFormatFrames, 25 + i, 25.0f);
		loop->mPlayCount = 3 + i;
		metadata.mLoops.add(loop);

		auto* marker = new CMarker;
		// The name carries a non-ASCII letter so that text encoding is part of the round trip.
		marker->mName = CString::format("Marker \u00e9 %u", unsigned(i));
		marker->mTime = CTimeInfo(2.25f * Float32(i + 1));
		metadata.mMarkers.add(marker);

		auto* region = new CRegion;
		region->mIncludeInExport = (i == 0);
		region->mName = CString::format("Region %u", unsigned(i));
		region->mStartTime = sSamples(100 + i, 8000.0f);
		region->mDuration = sSamples(200 + i, 8000.0f);
		region->mSynchPoint = sSamples(150 + i, 8000.0f);
		region->mUserTimeStamp = CTimeInfo(3.5f);
		region->mOrigTimeStamp = CTimeInfo(7.25f);
		metadata.mRegions.add(region);
	}
	return metadata;
}

// Comparing the dictionary forms checks the whole stored time, not only its value in seconds.
void sExpectSameTime(const CTimeInfo& expected, const CTimeInfo& actual) {
	EXPECT_EQ(expected.getAsDictionaryX(), actual.getAsDictionaryX());
}

void sExpectSameMetadata(const CMediaFileMetadata& expected, const CMediaFileMetadata& actual) {
	// Each count is asserted before indexing, so a short list ends this helper instead of reading
	// past the end. ASSERT inside a helper returns from the helper, not from the calling test.
	ASSERT_EQ(actual.mFades.getCount(), expected.mFades.getCount());
	for (UInt32 i = 0; i < expected.mFades.getCount(); i++) {
		const CFade& e = *expected.mFades[i];
		const CFade& a = *actual.mFades[i];
		EXPECT_EQ(a.mType, e.mType);
		sExpectSameTime(e.mStartTime, a.mStartTime);
		sExpectSameTime(e.mDuration, a.mDuration);
		EXPECT_EQ(a.mChannelBitmap, e.mChannelBitmap);
		EXPECT_EQ(a.mChannelCount, e.mChannelCount);
	}
	ASSERT_EQ(actual.mLoops.getCount(), expected.mLoops.getCount());
	for (UInt32 i = 0; i < expected.mLoops.getCount(); i++) {
		const CLoop& e = *expected.mLoops[i];
		const CLoop& a = *actual.mLoops[i];
		EXPECT_EQ(a.mType, e.mType);
		EXPECT_EQ(a.mName, e.mName);
		sExpectSameTime(e.mStartTime, a.mStartTime);
		sExpectSameTime(e.mDuration, a.mDuration);
		EXPECT_EQ(a.mPlayCount, e.mPlayCount);
	}
	ASSERT_EQ(actual.mMarkers.getCount(), expected.mMarkers.getCount());
	for (UInt32 i = 0; i < expected.mMarkers.getCount(); i++) {
		EXPECT_EQ(actual.mMarkers[i]->mName, expected.mMarkers[i]->mName);
		sExpectSameTime(expected.mMarkers[i]->mTime, actual.mMarkers[i]->mTime);
	}
	ASSERT_EQ(actual.mRegions.getCount(), expected.mRegions.getCount());
	for (UInt32 i = 0; i < expected.mRegions.getCount(); i++) {
		const CRegion& e = *expected.mRegions[i];
		const CRegion& a = *actual.mRegions[i];
		EXPECT_EQ(a.mIncludeInExport, e.mIncludeInExport);
		EXPECT_EQ(a.mName, e.mName);
		sExpectSameTime(e.mStartTime, a.mStartTime);
		sExpectSameTime(e.mDuration, a.mDuration);
		sExpectSameTime(e.mSynchPoint, a.mSynchPoint);
		sExpectSameTime(e.mUserTimeStamp, a.mUserTimeStamp);
		sExpectSameTime(e.mOrigTimeStamp, a.mOrigTimeStamp);
	}
}

} // namespace

// Every sample starts at 1.0, so each output sample equals the fade's gain. With 1000 samples at
// 1000 Hz, sample x sits at t = x / 1000: a linear fade-in at x = 250 must give 0.25.
TEST(CFade, GainsAtSamplePointsFollowEachFadeShape) {
	const UInt32 kDuration = 1000;
	const UInt32 kPoints[] = {0, 1, 100, 250, 500, 750, 900, 999};
	for (UInt32 type : kAllTypes) {
		SCOPED_TRACE(type);
		CFade fade = sFade(type, 0, kDuration);
		std::vector<Float32> samples(kDuration, 1.0f);
		// The arguments are the buffer, its frame count, the position of its first frame on the
		// fade's timeline, and the samples per frame, as the calls in these tests use them.
		fade.applyFade(samples.data(), kDuration, 0, 1);
		for (UInt32 x : kPoints)
			EXPECT_NEAR(samples[x], sReferenceGain(type, Float64(x) / kDuration), 2e-6) << "at " << x;
	}
}

// Over 400 frames each step is 1/400 of the fade. Every step must move the gain strictly: upward
// from 0 for fade-ins, downward from 1 for fade-outs.
TEST(CFade, FadeInsRiseFromSilenceAndFadeOutsFallToIt) {
	for (UInt32 type : kAllTypes) {
		SCOPED_TRACE(type);
		CFade fade = sFade(type, 0, 400);
		std::vector<Float32> samples(400, 1.0f);
		fade.applyFade(samples.data(), 400, 0, 1);
		EXPECT_NEAR(samples[0], fade.isFadeIn() ? 0.0f : 1.0f, 1e-6);
		for (UInt32 i = 1; i < 400; i++) {
			if (fade.isFadeIn())
				EXPECT_GT(samples[i], samples[i - 1]) << "at " << i;
			else
				EXPECT_LT(samples[i], samples[i - 1]) << "at " << i;
		}
	}
}

TEST(CFade, OnlyFramesInsideTheFadeChange) {
	struct SCase {
		const char* mName;
		UInt64 mFadeStart;
		UInt64 mFadeDuration;
		SInt64 mBufferStart;
		SInt64 mFrames;
		UInt32 mFirstChanged; // frames of the buffer
		UInt32 mChangedCount;
	};
	const SCase kCases[] = {
	    {"buffer wholly before the fade", 1000, 100, 0, 512, 0, 0},
	    {"buffer ends exactly at the start", 512, 100, 0, 512, 0, 0},
	    {"buffer starts exactly at the end", 0, 512, 512, 512, 0, 0},
	    {"buffer wholly after the fade", 0, 100, 5000, 64, 0, 0},
	    {"fade starts inside the buffer", 200, 1000, 0, 512, 200, 312},
	    {"fade ends inside the buffer", 0, 300, 100, 512, 0, 200},
	    {"fade inside the buffer", 10, 20, 0, 64, 10, 20},
	    {"buffer inside the fade", 0, 10000, 5000, 64, 0, 64},
	    {"zero duration", 10, 0, 0, 64, 0, 0},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CFade fade = sFade(CFade::kTypeFadeOutLinear, testCase.mFadeStart, testCase.mFadeDuration);
		// Two samples per frame; both follow the frame.
		std::vector<Float32> samples(UInt64(testCase.mFrames) * 2, 1.0f);
		fade.applyFade(samples.data(), testCase.mFrames, testCase.mBufferStart, 2);
		for (UInt32 frame = 0; frame < UInt32(testCase.mFrames); frame++) {
			// A linear fade-out has gain 1 - 0 = 1 on its first frame, so that frame is expected
			// unchanged. In "fade inside the buffer", frame 10 stays 1.0 while frames 11..29 drop.
			bool changed = (frame >= testCase.mFirstChanged) &&
			               (frame < testCase.mFirstChanged + testCase.mChangedCount) &&
			               ((testCase.mBufferStart + frame) != SInt64(testCase.mFadeStart));
			// The first frame of a fade-out keeps gain 1.
			if (changed)
				EXPECT_LT(samples[2 * frame], 1.0f) << "frame " << frame;
			else
				EXPECT_EQ(samples[2 * frame], 1.0f) << "frame " << frame;
			// The second sample of each frame must be scaled exactly like the first.
			EXPECT_EQ(samples[2 * frame + 1], samples[2 * frame]) << "frame " << frame;
		}
	}
}

// The buffer starts 25 frames into a 100-frame fade, so frame k gets gain (25 + k) / 100; frame 0
// gets 0.25.
TEST(CFade, LinearFadeInMultipliesByThePositionWithinTheFade) {
	CFade fade = sFade(CFade::kTypeFadeInLinear, 0, 100);
	std::vector<Float32> samples(50, 1.0f);
	fade.applyFade(samples.data(), 50, 25, 1);
	for (UInt32 k = 0; k < 50; k++)
		EXPECT_FLOAT_EQ(samples[k], Float32(25 + k) / 100.0f) << "frame " << k;

	CFade later = sFade(CFade::kTypeFadeInLinear, 200, 1000);
	// Filling with 0.5 shows that the gain multiplies the existing samples. Frames before the fade
	// stay 0.5, and frame 300 becomes 0.5 × 100 / 1000 = 0.05.
	std::vector<Float32> buffer(512, 0.5f);
	later.applyFade(buffer.data(), 512, 0, 1);
	for (UInt32 k = 0; k < 200; k++)
		EXPECT_EQ(buffer[k], 0.5f);
	for (UInt32 k = 200; k < 512; k++)
		EXPECT_FLOAT_EQ(buffer[k], 0.5f * Float32(k - 200) / 1000.0f) << "frame " << k;
}

TEST(CFade, TypesOutsideTheTableChangeNothing) {
	// These values are one past the fade-in rows, one past the fade-out rows, a third group and
	// all bits set. None has a row in the table, and each leaves the buffer as it was.
	for (UInt32 type : {3u, 0x10003u, 0x20000u, 0xFFFFFFFFu}) {
		SCOPED_TRACE(type);
		CFade fade = sFade(type, 0, 100);
		std::vector<Float32> samples(100, 1.0f);
		fade.applyFade(samples.data(), 100, 0, 1);
		EXPECT_EQ(samples, std::vector<Float32>(100, 1.0f));
	}
}

// Logarithmic curves have 101 points at t = 0, 0.01, …, 1, and linear curves have only their two
// ends. The unknown type 0x7 yields the single point (0, 1). Because y is 1 - gain, fade-ins fall
// from (0, 1) to (1, 0) and fade-outs rise from (0, 0) to (1, 1).
TEST(CFade, CurvesRunThroughTheUnitSquare) {
	struct SCase {
		UInt32 mType;
		UInt32 mPointCount;
		T2DPoint<float> mStart;
		T2DPoint<float> mEnd;
	};
	const SCase kCases[] = {
	    {CFade::kTypeFadeInLogarithmic1, 101, {0, 1}, {1, 0}},
	    {CFade::kTypeFadeInLinear, 2, {0, 1}, {1, 0}},
	    {CFade::kTypeFadeInLogarithmic2, 101, {0, 1}, {1, 0}},
	    {CFade::kTypeFadeOutLogarithmic1, 101, {0, 0}, {1, 1}},
	    {CFade::kTypeFadeOutLinear, 2, {0, 0}, {1, 1}},
	    {CFade::kTypeFadeOutLogarithmic2, 101, {0, 0}, {1, 1}},
	    {0x7, 1, {0, 1}, {0, 1}},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mType);
		std::vector<T2DPoint<float>> points = sPoints(sFade(testCase.mType, 0, 1).getFadeCurve());
		ASSERT_EQ(points.size(), testCase.mPointCount);
		EXPECT_FLOAT_EQ(points.front().mX, testCase.mStart.mX);
		EXPECT_FLOAT_EQ(points.front().mY, testCase.mStart.mY);
		EXPECT_FLOAT_EQ(points.back().mX, testCase.mEnd.mX);
		EXPECT_NEAR(points.back().mY, testCase.mEnd.mY, 1e-6);
		// Each point is (t, 1 - gain at t).
		for (UInt32 i = 1; i < points.size() && testCase.mPointCount == 101; i++) {
			EXPECT_FLOAT_EQ(points[i].mX, Float32(i) / 100.0f);
			EXPECT_NEAR(points[i].mY, 1.0 - sReferenceGain(testCase.mType, i / 100.0), 1e-6) << "point " << i;
		}
	}
	std::vector<T2DPoint<float>> points = sPoints(sFade(CFade::kTypeFadeInLogarithmic1, 0, 1).getFadeCurve());
	EXPECT_FLOAT_EQ(points[50].mX, 0.5f);
	// At t = 0.5, y = 1 - log10(5.5) = log10(10 / 5.5) = log10(1000 / 550) ≈ 0.260.
	EXPECT_FLOAT_EQ(points[50].mY, Float32(std::log10(1000.0 / 550.0)));
}

TEST(CFade, FadeTypeTableNamesEveryRow) {
	struct SRow {
		bool mIsFadeIn;
		UInt32 mType;
		const char* mCurveName;
		const char* mDisplayName;
	};
	const SRow kRows[] = {
	    {true, 0x00000, "Logarithmic 1", "Fade In - Logarithmic 1"},
	    {true, 0x00001, "Linear", "Fade In - Linear"},
	    {true, 0x00002, "Logarithmic 2", "Fade In - Logarithmic 2"},
	    {false, 0x10000, "Logarithmic 1", "Fade Out - Logarithmic 1"},
	    {false, 0x10001, "Linear", "Fade Out - Linear"},
	    {false, 0x10002, "Logarithmic 2", "Fade Out - Logarithmic 2"},
	};
	ASSERT_EQ(CFade::getFadeInfoCount(), 6u);
	for (UInt32 index = 0; index < 6; index++) {
		SCOPED_TRACE(index);
		// The outputs are preset to wrong values (the opposite direction, type 99) so that the
		// checks prove each one was written.
		bool isFadeIn = !kRows[index].mIsFadeIn;
		UInt32 type = 99;
		CString curveName, displayName;
		EXPECT_EQ(CFade::getFadeInfoAtIndex(index, &isFadeIn, &type, &curveName, &displayName), 0u);
		EXPECT_EQ(isFadeIn, kRows[index].mIsFadeIn);
		EXPECT_EQ(type, kRows[index].mType);
		EXPECT_EQ(sUTF8(curveName), kRows[index].mCurveName);
		EXPECT_EQ(sUTF8(displayName), kRows[index].mDisplayName);
		// getValue(99) falls back to 99, which matches no index, so a missing row fails the
		// comparison.
		EXPECT_EQ(CFade::getFadeInfoIndexForType(type).getValue(99), index);
		EXPECT_EQ(sFade(type, 0, 1).isFadeIn(), kRows[index].mIsFadeIn);
		// Outputs not asked for are skipped.
		EXPECT_EQ(CFade::getFadeInfoAtIndex(index, nullptr, nullptr, nullptr, nullptr), 0u);
	}
	// 0x10003 lies just past the last fade-out row and has no index.
	EXPECT_FALSE(CFade::getFadeInfoIndexForType(0x10003).hasValue());
	// Index 6 is one past the six rows. The empty pattern accepts any death message.
	EXPECT_DEATH(CFade::getFadeInfoAtIndex(6, nullptr, nullptr, nullptr, nullptr), "");
}

// The two defaults differ. A new fade is a logarithmic-1 fade-in, while a fade read from a
// dictionary without a type is a linear fade-in.
TEST(CFade, NewAndStoredFadesTakeTheirDefaults) {
	CFade fresh;
	EXPECT_EQ(fresh.mType, CFade::kTypeFadeInLogarithmic1);
	EXPECT_TRUE(fresh.isFadeIn());
	EXPECT_EQ(fresh.mStartTime.getSecondCount(), 0.0f);
	EXPECT_EQ(fresh.mDuration.getSecondCount(), 0.0f);
	EXPECT_EQ(fresh.mChannelBitmap, 0u);
	EXPECT_EQ(fresh.mChannelCount, 0u);

	// A stored fade without "type" is a linear fade-in.
	CFade stored(CDictionaryX::mEmpty);
	EXPECT_EQ(stored.mType, CFade::kTypeFadeInLinear);
	EXPECT_EQ(stored.mDuration.getSecondCount(), 0.0f);
	EXPECT_EQ(stored.mChannelCount, 0u);
}

TEST(CFade, DescriptionNamesTheShapeAndTimes) {
	CFade fade = sFade(CFade::kTypeFadeOutLinear, 0, 0);
	fade.mStartTime = CTimeInfo(1.0f);
	fade.mDuration = CTimeInfo(62.5f);
	// 62.5 seconds in hours-minutes-seconds with hundredths is 0:01:02.50.
	EXPECT_EQ(sUTF8(fade.getDescription(CTimeInfo::kFormatHoursMinutesSeconds)),
	          "Fade Out - Linear (Start: 0:00:01.00, Dur: 0:01:02.50)");
}

TEST(CMediaFileMetadata, EveryRecordKindRoundTripsThroughItsDictionary) {
	CMediaFileMetadata metadata = sFullMetadata();
	// Clears earlier warnings and starts recording, so the check after the reads sees only
	// warnings they logged.
	sTakeWarnings();

	CArchiveDocument document;
	CMediaFileMetadata inMemory(metadata.getInfo(document));
	sExpectSameMetadata(metadata, inMemory);

	CData bytes = sArchiveBytes(metadata);
	CArchive reader(bytes);
	ASSERT_EQ(reader.open(), 0u);
	// The archive root holds the dictionary under "metadata", the key sArchiveBytes used.
	CMediaFileMetadata reread(reader.getRootDictionary().getDictionary("metadata"));
	sExpectSameMetadata(metadata, reread);
	EXPECT_TRUE(sTakeWarnings().empty());

	// Each record alone, too.
	CFade fade(metadata.mFades[1]->getInfo(document));
	// The second fade's bitmap, 0x8000000000000005 shifted right by one.
	EXPECT_EQ(fade.mChannelBitmap, 0x4000000000000002ULL);
	CLoop loop(metadata.mLoops[0]->getInfo(document));
	EXPECT_EQ(loop.mPlayCount, 3u);
	CMarker marker(metadata.mMarkers[1]->getInfo(document));
	EXPECT_EQ(marker.mName, metadata.mMarkers[1]->mName);
	CRegion region(metadata.mRegions[0]->getInfo(document));
	// The first region's synch point was 150 samples.
	EXPECT_EQ(region.mSynchPoint.getSampleCount(), 150u);
}

TEST(CMediaFileMetadata, WrittenDocumentReadsBackInPlistlib) {
	ASSERT_TRUE(sHasTool("python3")) << "python3 with plistlib is needed";
	CMediaFileMetadata metadata = sFullMetadata();
	// With no markers, the first printed line also shows that an empty list writes no key.
	metadata.mMarkers.removeAll();
	CData bytes = sArchiveBytes(metadata);

	// The keys and typed values as plistlib sees them. Unsigned 64-bit numbers
	// are stored with the same bits as signed ones, so channel 63's bit reads
	// as a negative number there (and back as the bitmap here).
	const std::string kScript = R"(
import plistlib, sys
m = plistlib.loads(sys.stdin.buffer.read())['metadata']
print(sorted(m.keys()))
f = m['fades'][0]
print(list(f.keys()), f['type'], f['channelBitmap'], f['channelCount'], f['startTime']['sampleCount'])
l = m['loops'][1]
print(list(l.keys()), l['type'], l['name'], l['playCount'], l['duration']['frameCount'])
r0, r1 = m['regions']
print(r0['includeInExport'], 'includeInExport' in r1, r1['name'], r1['synchPoint']['sampleCount'])
)";
	std::string output;
	// The archive bytes go to the script's standard input, and its printed lines come back in
	// output.
	int status = sRunTool({"python3", "-c", kScript},
	                      std::string(reinterpret_cast<const char*>(bytes.getBytes()), bytes.getLength()), &output);
	ASSERT_EQ(status, 0) << "plistlib could not read the archive";
	// Type 65536 is 0x10000, the logarithmic-1 fade-out. 0x8000000000000005 read as signed is
	// -2^63 + 5 = -9223372036854775803. The key lists show the order the keys were written in. The
	// second loop has 26 frames, and the second region, not exported, has no includeInExport key.
	EXPECT_EQ(output, "['fades', 'loops', 'regions']\n"
	                  "['type', 'startTime', 'duration', 'channelBitmap', 'channelCount'] 65536 -9223372036854775803 6 "
	                  "1000\n"
	                  "['type', 'name', 'startTime', 'duration', 'playCount'] 3 Loop 1 4 26\n"
	                  "True False Region 1 151\n");
}

TEST(CMediaFileMetadata, EmptyListsAreNotWritten) {
	CArchiveDocument document;
	// Metadata with no records writes an empty dictionary.
	EXPECT_EQ(CMediaFileMetadata().getInfo(document).getCount(), 0u);
	CMediaFileMetadata empty(CDictionaryX::mEmpty);
	EXPECT_EQ(empty.mFades.getCount() + empty.mLoops.getCount() + empty.mMarkers.getCount() + empty.mRegions.getCount(),
	          0u);
}

TEST(CMediaFileMetadata, LoopTypeKeepsTheLowByteOfThePlayMode) {
	CLoop loop;
	// 258 is 0x102; only its low byte, 2, is written and read back.
	loop.mType = 258;
	CArchiveDocument document;
	CDictionaryX info = loop.getInfo(document);
	EXPECT_EQ(info.getUInt32("type"), 2u);
	EXPECT_EQ(CLoop(info).mType, 2);
}

TEST(CMediaFileMetadata, RegionExportFlagIsThePresenceOfItsKey) {
	CArchiveDocument document;
	CRegion region;
	// A new region is included by default and writes true.
	EXPECT_TRUE(region.mIncludeInExport);
	EXPECT_TRUE(region.getInfo(document).getBool("includeInExport"));

	region.mIncludeInExport = false;
	EXPECT_FALSE(region.getInfo(document).containsKey("includeInExport"));
	// Without the key, the region reads as excluded.
	EXPECT_FALSE(CRegion(region.getInfo(document)).mIncludeInExport);

	// Only a set flag is ever written; a stored false still reads as set.
	CDictionaryX stored = region.getInfo(document);
	stored.set("includeInExport", false);
	EXPECT_TRUE(CRegion(stored).mIncludeInExport);
}

TEST(CMediaFileMetadata, RegionCopyKeepsNameAndTimesOnly) {
	CRegion region;
	region.mIncludeInExport = false;
	region.mName = "Verse";
	region.mStartTime = CTimeInfo(1.0f);
	region.mDuration = CTimeInfo(2.0f);
	region.mSynchPoint = CTimeInfo(1.5f);
	region.mUserTimeStamp = CTimeInfo(9.0f);
	region.mOrigTimeStamp = CTimeInfo(8.0f);

	// copy() carries over the name, start and duration. The export flag returns to true, and the
	// synch point and both time stamps return to zero.
	std::unique_ptr<CRegion> copy(region.copy());
	EXPECT_TRUE(copy->mIncludeInExport);
	EXPECT_EQ(copy->mName, CString("Verse"));
	EXPECT_EQ(copy->mStartTime.getSecondCount(), 1.0f);
	EXPECT_EQ(copy->mDuration.getSecondCount(), 2.0f);
	EXPECT_EQ(copy->mSynchPoint.getSecondCount(), 0.0f);
	EXPECT_EQ(copy->mUserTimeStamp.getSecondCount(), 0.0f);
	EXPECT_EQ(copy->mOrigTimeStamp.getSecondCount(), 0.0f);

	std::unique_ptr<CLoop> loop(CLoop().copy());
	EXPECT_EQ(loop->mType, CLoop::kTypeNoLoop);
}

TEST(CMediaFileMetadata, CopiesOwnTheirRecords) {
	// Assignment used to share the lists; as they have no item copy proc, the
	// first change through one owner left the same records owned twice.
	CMediaFileMetadata original = sFullMetadata();
	CMediaFileMetadata assigned;
	// The target already holds a marker, so assignment must replace its contents; the check below
	// expects the original's two markers.
	assigned.mMarkers.add(new CMarker);
	assigned = original;
	CMediaFileMetadata constructed(original);

	for (CMediaFileMetadata* copy : {&assigned, &constructed}) {
		sExpectSameMetadata(original, *copy);
		for (UInt32 i = 0; i < 2; i++) {
			// Different addresses for each record show that both copies hold records of their own.
			EXPECT_NE(copy->mFades[i], original.mFades[i]);
			EXPECT_NE(copy->mLoops[i], original.mLoops[i]);
			EXPECT_NE(copy->mMarkers[i], original.mMarkers[i]);
			EXPECT_NE(copy->mRegions[i], original.mRegions[i]);
		}
	}

	// Changes through a copy stay in it.
	assigned.mFades[0]->mChannelCount = 99;
	assigned.mRegions.removeAtIndex(0);
	assigned.mLoops.removeAll();
	constructed.mMarkers.add(new CMarker);
	EXPECT_EQ(original.mFades[0]->mChannelCount, 6u);
	EXPECT_EQ(original.mRegions.getCount(), 2u);
	EXPECT_EQ(original.mLoops.getCount(), 2u);
	EXPECT_EQ(original.mMarkers.getCount(), 2u);
	EXPECT_EQ(original.mRegions[0]->mSynchPoint.getSampleCount(), 150u);

	// The original can change too, and every object is destroyed once (the
	// address sanitizer reports a record deleted twice).
	original.mRegions.removeAll();
	// Self-assignment must keep the records: two fades remain, even though the regions were
	// emptied just before.
	original = original;
	EXPECT_EQ(original.mFades.getCount(), 2u);
}

TEST(CMediaFileMetadata, SortingOrdersByTime) {
	CMediaFileMetadata metadata;
	// Five entries, including a NaN and a duplicate 1.0, are added in the same order to all four
	// lists.
	const Float32 kSeconds[] = {3.0f, 1.0f, std::numeric_limits<Float32>::quiet_NaN(), 2.0f, 1.0f};
	for (Float32 seconds : kSeconds) {
		auto* marker = new CMarker;
		marker->mTime = CTimeInfo(seconds);
		metadata.mMarkers.add(marker);
		auto* region = new CRegion;
		region->mStartTime = CTimeInfo(seconds);
		metadata.mRegions.add(region);
		auto* loop = new CLoop;
		loop->mStartTime = CTimeInfo(seconds);
		metadata.mLoops.add(loop);
		auto* fade = new CFade;
		fade->mStartTime = CTimeInfo(seconds);
		metadata.mFades.add(fade);
	}
	// Markers sort by their time; regions, loops and fades by their start time.
	metadata.sortMarkers();
	metadata.sortRegions();
	metadata.sortLoops();
	metadata.sortFades();
	// The expected order of entries 1 to 4, after the NaN entry at 0.
	const Float32 kSorted[] = {1.0f, 1.0f, 2.0f, 3.0f};
	for (UInt32 i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		// The NaN time (from a damaged document) sorts first.
		EXPECT_EQ(metadata.mMarkers[i + 1]->mTime.getSecondCount(), kSorted[i]);
		EXPECT_EQ(metadata.mRegions[i + 1]->mStartTime.getSecondCount(), kSorted[i]);
		EXPECT_EQ(metadata.mLoops[i + 1]->mStartTime.getSecondCount(), kSorted[i]);
		EXPECT_EQ(metadata.mFades[i + 1]->mStartTime.getSecondCount(), kSorted[i]);
	}
	EXPECT_TRUE(std::isnan(metadata.mMarkers[0]->mTime.getSecondCount()));
}

TEST(CMediaFileMetadata, DamagedDocumentsGiveDefaultsWithWarnings) {
	sTakeWarnings();
	CDictionaryX info;
	// A string where an array belongs yields no fades.
	info.set("fades", "not an array");
	CArrayX strings;
	// An array of strings yields no loops, since none of its entries is a dictionary.
	strings += CString("a");
	info.set("loops", strings);
	CArrayX markers;
	CDictionaryX marker;
	// A number as the name and a string as the time; the marker is still kept, with an empty name
	// and zero time.
	marker.set("name", UInt32(5));
	marker.set("time", "noon");
	markers += marker;
	info.set("markers", markers);
	CArrayX regions;
	CDictionaryX region;
	// Data and an array as times; the region is kept with zero times. With no includeInExport key,
	// it reads as excluded.
	region.set("startTime", CData(UInt8(1)));
	region.set("synchPoint", CArrayX());
	regions += region;
	info.set("regions", regions);

	CMediaFileMetadata metadata(info);
	EXPECT_EQ(metadata.mFades.getCount(), 0u);
	EXPECT_EQ(metadata.mLoops.getCount(), 0u);
	ASSERT_EQ(metadata.mMarkers.getCount(), 1u);
	EXPECT_EQ(metadata.mMarkers[0]->mName, CString());
	EXPECT_EQ(metadata.mMarkers[0]->mTime.getSecondCount(), 0.0f);
	ASSERT_EQ(metadata.mRegions.getCount(), 1u);
	EXPECT_EQ(metadata.mRegions[0]->mStartTime.getSecondCount(), 0.0f);
	EXPECT_FALSE(metadata.mRegions[0]->mIncludeInExport);
	// "fades", "loops", the marker's name and time, the region's two times.
	EXPECT_EQ(sTakeWarnings().size(), 6u);

	CDictionaryX fadeInfo;
	fadeInfo.set("type", "linear");
	fadeInfo.set("channelCount", UInt64(0x123456789));
	CFade fade(fadeInfo);
	// A string type gives the same linear fade-in as a missing type.
	EXPECT_EQ(fade.mType, CFade::kTypeFadeInLinear);
	// The string type and the channel count above 16 bits log one warning between them.
	EXPECT_EQ(sTakeWarnings().size(), 1u);
}

TEST(CMediaFileMetadata, DescriptionsJoinTheChosenParts) {
	CLoop loop;
	loop.mType = CLoop::kTypeForwardBackward;
	loop.mName = "Chorus";
	loop.mStartTime = CTimeInfo(2.0f);
	loop.mDuration = CTimeInfo(4.0f);
	loop.mPlayCount = 7;
	const UInt32 kFormat = CTimeInfo::kFormatHoursMinutesSeconds | CTimeInfo::kFormatFlagWholeSeconds;
	// 0x1E asks for name, times, type and play count. 0x18 leaves out the 0x06 bits and with them
	// the name and times. Whole-second format drops the hundredths.
	EXPECT_EQ(sUTF8(loop.getDescription(0x1E, kFormat)),
	          "Chorus, (Start: 0:00:02, Dur: 0:00:04), Forward/Backward, Play count: 7");
	EXPECT_EQ(sUTF8(loop.getDescription(0x18, kFormat)), "Forward/Backward, Play count: 7");

	CRegion region;
	region.mName = "Intro";
	// For a region, 0x02 is the name and 0x08 adds "include in export" while the flag is set.
	EXPECT_EQ(sUTF8(region.getDescription(0x0A, kFormat)), "Intro, include in export");
	region.mIncludeInExport = false;
	// With the flag cleared, the 0x08 bit adds nothing and 0x0E gives the name and times only.
	EXPECT_EQ(sUTF8(region.getDescription(0x0E, kFormat)), "Intro, (Start: 0:00:00, Dur: 0:00:00)");

	CMarker marker;
	marker.mName = "Hit";
	marker.mTime = CTimeInfo(61.0f);
	// 61 seconds is 0:01:01.
	EXPECT_EQ(sUTF8(marker.getDescription(kFormat)), "Hit (0:01:01)");
}
} // namespace CMediaFileMetadataTests
