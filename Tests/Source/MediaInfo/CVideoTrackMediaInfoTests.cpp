// Video track information: its defaults, the dictionary form with the 16.16
// fixed-point sizes of older writers, codec settings, copies and texts.
#include "CVideoTrackMediaInfo.h"

#include "CFileMediaInfo.h"
#include "SMediaInfoTestSupport.h"
#include "SMetadataTestSupport.h"

#include <cmath>
#include <limits>
#include <memory>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CVideoTrackMediaInfoTests {

namespace {

// An empty fixture: the tests that need SMetadataTest's setup run under it, while the text tests
// further down use plain TEST and build no fixture.
class CVideoTrackMediaInfoTest : public SMetadataTest {};

// Builds a dictionary that holds only the two frame-size keys, stored as Float32. A track read
// from it keeps the defaults for every other field. Width and height are separate arguments, so
// one call can store a different value for each side.
CDictionaryX sSizeInfo(Float32 width, Float32 height) {
	CDictionaryX info;
	info.set("frameWidth", width);
	info.set("frameHeight", height);
	return info;
}

} // namespace

// A track made with only a parent must match one read from a dictionary with no keys: no codec
// (0), empty settings, a 0 x 0 size and a frame rate of -1. For that rate the rate text is empty,
// while a size of 0 still shows as text.
TEST_F(CVideoTrackMediaInfoTest, ANewTrackHasNoCodecNoSettingsNoSizeAndNoFrameRate) {
	CMediaInfo parent;
	CVideoTrackMediaInfo track(&parent);
	EXPECT_EQ(track.getTypeID(), sFourCharCode("CVMI"));
	EXPECT_EQ(track.getParentMediaInfo(), &parent);
	EXPECT_EQ(track.getCodecTypeID(), 0u);
	EXPECT_EQ(track.getCodecSettings().getLength(), 0u);
	EXPECT_EQ(track.getFrameWidth(), 0.0f);
	EXPECT_EQ(track.getFrameHeight(), 0.0f);
	EXPECT_EQ(track.getFramerate(), -1.0f);
	EXPECT_EQ(sUTF8(track.getFrameSizeString(false)), "0 x 0");
	EXPECT_EQ(sUTF8(track.getFramerateString(true)), "");

	// A dictionary without the keys gives the same.
	CVideoTrackMediaInfo read(nullptr, CDictionaryX::mEmpty);
	// isEqual passes although one track has a parent and the other has none, so the parent is not
	// among the compared fields.
	EXPECT_TRUE(read.isEqual(track));
	EXPECT_EQ(read.getParentMediaInfo(), nullptr);
}

TEST_F(CVideoTrackMediaInfoTest, FixedPointSizesOfOlderWritersBecomePixels) {
	struct SCase {
		Float32 mStored;
		Float32 mExpected;
	};
	static const SCase kCases[] = {
	    {0.0f, 0.0f},       {20971520.0f, 320.0f}, {15728640.0f, 240.0f}, {65536.0f, 1.0f},
	    {1280.0f, 1280.0f}, {1920.0f, 1920.0f},    {65537.0f, 65537.0f},  {131072.5f, 131072.5f / 65536.0f},
	    {-65536.0f, -1.0f}, {-1.0f, -1.0f},        {1.0e30f, 1.0e30f},    {-1.0e30f, -1.0e30f},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mStored);
		CVideoTrackMediaInfo track(nullptr, sSizeInfo(testCase.mStored, testCase.mStored));
		EXPECT_EQ(track.getFrameWidth(), testCase.mExpected);
		EXPECT_EQ(track.getFrameHeight(), testCase.mExpected);
	}

	CVideoTrackMediaInfo track(nullptr, sSizeInfo(20971520.0f, 15728640.0f));
	// The converted sizes also feed the text, so 20971520 by 15728640 shows as 320 by 240.
	EXPECT_EQ(sUTF8(track.getFrameSizeString(true)), "320 x 240 pixels");

	// Values that fit no integer are left alone rather than converted.
	Float32 nan = std::numeric_limits<Float32>::quiet_NaN();
	CVideoTrackMediaInfo damaged(nullptr, sSizeInfo(nan, std::numeric_limits<Float32>::infinity()));
	EXPECT_TRUE(std::isnan(damaged.getFrameWidth()));
	EXPECT_TRUE(std::isinf(damaged.getFrameHeight()));
}

// The frame rate is added by writing the 'framerate' key into the track's dictionary and reading a
// new track from it. The original track keeps its rate of -1.
TEST_F(CVideoTrackMediaInfoTest, EveryFieldRoundTripsThroughTheDictionary) {
	CVideoTrackMediaInfo track(nullptr, sSizeInfo(1920.0f, 1080.0f));
	track.setCodecTypeID(sFourCharCode("avc1"));
	track.setCodecSettings(CData("\x01\x02\x03", 3));
	track.setBitRate(2000000);
	track.getDuration().setSecondCount(12.0f);
	track.setString(sFourCharCode("TIT2"), "Clip");
	CDictionaryX info = sInfoOf(track);
	info.set("framerate", 29.97f);
	CVideoTrackMediaInfo withRate(nullptr, info);

	CFileMediaInfo parent(nullptr);
	SArchivedInfo archived(withRate);
	// The archived dictionary holds no parent, yet the track read from it keeps the parent passed
	// in.
	CVideoTrackMediaInfo reread(&parent, archived.getInfo());
	EXPECT_EQ(reread.getParentMediaInfo(), &parent);
	EXPECT_EQ(reread.getCodecTypeID(), sFourCharCode("avc1"));
	EXPECT_EQ(reread.getCodecSettings(), CData("\x01\x02\x03", 3));
	EXPECT_EQ(reread.getFrameWidth(), 1920.0f);
	EXPECT_EQ(reread.getFrameHeight(), 1080.0f);
	EXPECT_EQ(reread.getFramerate(), 29.97f);
	EXPECT_EQ(reread.getBitRate(), 2000000u);
	EXPECT_EQ(sUTF8(reread.getString(sFourCharCode("TIT2"))), "Clip");
	EXPECT_TRUE(reread.isEqual(withRate));
	// The original track lacks the 29.97 rate, so isEqual takes the frame rate into account. No
	// warnings may be raised anywhere along the way.
	EXPECT_FALSE(reread.isEqual(track));
	EXPECT_TRUE(warnings().empty());
}

// Settings are written under 'codecSettings' only while they hold bytes. Setting an empty CData
// drops the key and makes the track equal to a new one.
TEST_F(CVideoTrackMediaInfoTest, EmptySettingsAreNoSettingsAndAreNotWritten) {
	CVideoTrackMediaInfo track(nullptr);
	track.setCodecSettings(CData("\x01", 1));
	EXPECT_TRUE(sInfoOf(track).containsKey("codecSettings"));

	track.setCodecSettings(CData());
	EXPECT_EQ(track.getCodecSettings().getLength(), 0u);
	EXPECT_FALSE(sInfoOf(track).containsKey("codecSettings"));
	EXPECT_TRUE(track.isEqual(CVideoTrackMediaInfo(nullptr)));
	// Written keys: the media information's and the four fields.
	EXPECT_EQ(sInfoOf(track).getCount(), 6u);
}

// Copies carry codec, settings, size and bit rate but not the parent pointer: copy() gives a track
// with no parent that still isEqual the source.
TEST_F(CVideoTrackMediaInfoTest, CopiesTakeEveryFieldButNotTheParent) {
	CMediaInfo parent;
	CVideoTrackMediaInfo track(&parent, sSizeInfo(640.0f, 480.0f));
	track.setCodecTypeID(sFourCharCode("mp4v"));
	track.setCodecSettings(CData("ab", 2));
	track.setBitRate(500000);

	// Self-assignment must leave the codec settings in place.
	track = track;
	EXPECT_EQ(track.getCodecSettings(), CData("ab", 2));

	std::unique_ptr<CVideoTrackMediaInfo> copy(static_cast<CVideoTrackMediaInfo*>(track.copy()));
	EXPECT_EQ(copy->getParentMediaInfo(), nullptr);
	EXPECT_TRUE(copy->isEqual(track));

	// Assigning a track without settings removes them.
	CVideoTrackMediaInfo other(&parent);
	*copy = other;
	EXPECT_EQ(copy->getCodecSettings().getLength(), 0u);
	EXPECT_TRUE(copy->isEqual(other));
	// The source still has its settings after the copy took another track's, so the two do not
	// share the data.
	EXPECT_EQ(track.getCodecSettings(), CData("ab", 2));

	// The video fields alone.
	other = track;
	other.setBitRate(1);
	// hasSameVideoFormat ignores the bit rate, which isEqual compares, but one pixel of height
	// makes the formats differ.
	EXPECT_TRUE(other.hasSameVideoFormat(track));
	EXPECT_FALSE(other.isEqual(track));
	other.setFrameSize(640.0f, 481.0f);
	EXPECT_FALSE(other.hasSameVideoFormat(track));
}

// Width and height texts are rounded to whole pixels, 29.97 to 30 and 23.976 to 24, and use the
// singular 'pixel' only for 1. Rates keep two decimals, so 23.976 shows as 23.98. A value of -1
// gives an empty text, with units or without.
TEST(CVideoTrackMediaInfoText, SizesAndRatesReadWithOrWithoutUnits) {
	struct SCase {
		Float32 mValue;
		bool mWithUnits;
		const char* mDimension;
		const char* mFramerate;
	};
	static const SCase kCases[] = {
	    {-1.0f, true, "", ""},
	    {-1.0f, false, "", ""},
	    {1.0f, true, "1 pixel", "1 fps"},
	    {0.0f, true, "0 pixels", "0 fps"},
	    {1920.0f, true, "1920 pixels", "1920 fps"},
	    {1920.0f, false, "1920", "1920"},
	    {25.0f, true, "25 pixels", "25 fps"},
	    {29.97f, true, "30 pixels", "29.97 fps"},
	    {23.976f, false, "24", "23.98"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mValue);
		EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameWidthString(testCase.mValue, testCase.mWithUnits)),
		          testCase.mDimension);
		EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameHeightString(testCase.mValue, testCase.mWithUnits)),
		          testCase.mDimension);
		EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFramerateString(testCase.mValue, testCase.mWithUnits)),
		          testCase.mFramerate);
	}

	EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameSizeString(1920.0f, 1080.0f, true)), "1920 x 1080 pixels");
	EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameSizeString(1920.0f, 1080.0f, false)), "1920 x 1080");
	// A size with either side at -1 has no text at all, rather than half a size.
	EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameSizeString(-1.0f, 1080.0f, true)), "");
	EXPECT_EQ(sUTF8(CVideoTrackMediaInfo::getFrameSizeString(1920.0f, -1.0f, false)), "");

	CVideoTrackMediaInfo track(nullptr, sSizeInfo(1.0f, 2.0f));
	EXPECT_EQ(sUTF8(track.getFrameWidthString(true)), "1 pixel");
	EXPECT_EQ(sUTF8(track.getFrameHeightString(true)), "2 pixels");
}

// Reading text back strips the units, singular or plural, and an empty text reads as -1, the
// unknown value.
TEST(CVideoTrackMediaInfoText, IsReadBack) {
	EXPECT_EQ(CVideoTrackMediaInfo::getFrameWidthFromString(CString("")), -1.0f);
	EXPECT_EQ(CVideoTrackMediaInfo::getFrameHeightFromString(CString("")), -1.0f);
	EXPECT_EQ(CVideoTrackMediaInfo::getFramerateFromString(CString("")), -1.0f);
	EXPECT_EQ(CVideoTrackMediaInfo::getFrameWidthFromString(CString("1920 pixels")), 1920.0f);
	EXPECT_EQ(CVideoTrackMediaInfo::getFrameHeightFromString(CString("1 pixel")), 1.0f);
	EXPECT_EQ(CVideoTrackMediaInfo::getFramerateFromString(CString("29.97 fps")), 29.97f);
}
} // namespace CVideoTrackMediaInfoTests
