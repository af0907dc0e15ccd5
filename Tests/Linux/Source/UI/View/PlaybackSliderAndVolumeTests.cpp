// The playback slider and the volume control: where a click or a drag puts
// the position and the gain, what each reports to its listener, the knob's
// place and the text shown, the decibel mapping of the volume track, and
// the Option click that resets the gain.
#include "CAudioDisplaySettings.h"
#include "CAudioTrackMediaInfo.h"
#include "CTimeInfo.h"
#include "HVPlaybackSliderView.h"
#include "HVPlaybackVolumeView.h"
#include "SPlaybackControlGeometry.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PlaybackSliderAndVolumeTests {

namespace {

using Lines = std::vector<std::string>;

std::string sSeconds(const CTimeInfo& time) {
	char text[32];
	std::snprintf(text, sizeof(text), "%.2f", time.getSecondCount());
	return text;
}

class SRecordingSliderListener : public HVPlaybackSliderViewListener {
public:
	void playbackSliderViewPlayheadWillChange(HVPlaybackSliderView&) override { mLines.push_back("will"); }
	void playbackSliderViewChangePlaybackTimeTo(HVPlaybackSliderView&, const CTimeInfo& time) override {
		mLines.push_back("to " + sSeconds(time));
	}
	void playbackSliderViewPlayheadDidChange(HVPlaybackSliderView&) override { mLines.push_back("did"); }

	Lines mLines;
};

class SRecordingVolumeListener : public HVPlaybackVolumeViewListener {
public:
	void playbackVolumeViewGainChangedTo(HVPlaybackVolumeView&, Float32 gain) override { mGains.push_back(gain); }

	std::vector<Float32> mGains;
};

// The point of the view at x, on the track's height.
QPoint sAt(int x) {
	return QPoint(x, 7);
}

Float32 sDecibels(Float32 gain) {
	return CAudioTrackMediaInfo::amplitudeToDecibels(gain, 1.0f);
}

class PlaybackSliderTest : public testing::Test {
protected:
	void SetUp() override {
		mSlider.resize(mSlider.sizeHint());
		mSlider.setListener(&mListener);
		mSlider.setTotalTime(CTimeInfo(10.0f));
	}

	SRecordingSliderListener mListener;
	HVPlaybackSliderView mSlider;
};

struct SSliderClickCase {
	const char* mName;
	int mX;
	const char* mSeconds;
};

TEST_F(PlaybackSliderTest, AClickOffTheKnobJumpsToThePointWithinZeroAndTheTotal) {
	const SSliderClickCase kCases[] = {
	    {"middle of the track", 146, "5.00"}, {"left of the track", 40, "0.00"},   {"right of the view", 300, "10.00"},
	    {"end of the track", 209, "10.00"},   {"a quarter", 83 + 126 / 4, "2.46"},
	};
	for (const SSliderClickCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		mSlider.setCurrentTime(CTimeInfo(0.0f));
		mListener.mLines.clear();
		// Clicks at x = 40 and farther left would land on the knob when it is
		// at the start (77 to 89): start from the end for those.
		if (c.mX < 90)
			mSlider.setCurrentTime(CTimeInfo(10.0f));
		QTest::mouseClick(&mSlider, Qt::LeftButton, Qt::NoModifier, sAt(c.mX));
		EXPECT_EQ(mListener.mLines, (Lines{"will", std::string("to ") + c.mSeconds, "did"}));
		EXPECT_EQ(sSeconds(mSlider.currentTime()), c.mSeconds);
	}
}

TEST_F(PlaybackSliderTest, ThePressOnTheKnobDragsItAndTheMouseUpEndsTheChange) {
	mSlider.setCurrentTime(CTimeInfo(5.0f));
	// The knob (12 points wide) is centred on 83 + 0.5 × 126 = 146.
	EXPECT_DOUBLE_EQ(mSlider.knobRatio(), 0.5);
	QTest::mousePress(&mSlider, Qt::LeftButton, Qt::NoModifier, sAt(150));
	EXPECT_TRUE(mSlider.isDraggingKnob());
	EXPECT_EQ(mListener.mLines, (Lines{"will"})) << "a press on the knob moves nothing yet";
	QTest::mouseMove(&mSlider, sAt(83 + 126 / 5));
	QTest::mouseRelease(&mSlider, Qt::LeftButton, Qt::NoModifier, sAt(83 + 126 / 5));
	EXPECT_FALSE(mSlider.isDraggingKnob());
	ASSERT_EQ(mListener.mLines.size(), 3u);
	EXPECT_EQ(mListener.mLines.front(), "will");
	EXPECT_EQ(mListener.mLines.back(), "did");
	EXPECT_EQ(mListener.mLines[1], "to 1.98");
}

TEST_F(PlaybackSliderTest, TheDisabledSliderShowsNoTextAndIgnoresTheMouse) {
	mSlider.setCurrentTime(CTimeInfo(5.0f));
	EXPECT_FALSE(mSlider.timeText().isEmpty());
	mSlider.setEnabled(false);
	EXPECT_TRUE(mSlider.timeText().isEmpty());
	QTest::mouseClick(&mSlider, Qt::LeftButton, Qt::NoModifier, sAt(100));
	EXPECT_TRUE(mListener.mLines.empty());
	EXPECT_EQ(sSeconds(mSlider.currentTime()), "5.00");
}

TEST_F(PlaybackSliderTest, ATotalOfZeroPutsTheKnobAndEveryClickAtTheStart) {
	// The ratio current / total used to be infinite here (and undefined at
	// 0 / 0), which placed the knob nowhere on the track.
	mSlider.setTotalTime(CTimeInfo(0.0f));
	mSlider.setCurrentTime(CTimeInfo(3.0f));
	EXPECT_EQ(mSlider.knobRatio(), 0.0);
	mSlider.setCurrentTime(CTimeInfo(0.0f));
	EXPECT_EQ(mSlider.knobRatio(), 0.0);
	QTest::mouseClick(&mSlider, Qt::LeftButton, Qt::NoModifier, sAt(180));
	EXPECT_EQ(mListener.mLines, (Lines{"will", "to 0.00", "did"}));
}

TEST_F(PlaybackSliderTest, TheTextIsTheTimeInTheOwnersFormatOrInTheUsersUnits) {
	mSlider.setCurrentTime(CTimeInfo(65.0f));
	UInt32 userFlags = CAudioDisplaySettings::getTimeInfoFlags(CAudioDisplaySettings::getTimeReferenceUnits(), false);
	auto text = [](const CTimeInfo& time, UInt32 flags) {
		return QString::fromUtf8(
		    static_cast<const char*>(time.getTimeAsString(flags).getCString(CString::kEncodingUTF8)));
	};
	EXPECT_EQ(mSlider.timeText(), text(CTimeInfo(65.0f), userFlags));
	mSlider.setTimeInfoFlags(CTimeInfo::kFormatCompactHours);
	EXPECT_EQ(mSlider.timeText(), text(CTimeInfo(65.0f), CTimeInfo::kFormatCompactHours));
	EXPECT_NE(mSlider.timeText(), text(CTimeInfo(65.0f), userFlags));
}

TEST(PlaybackControlGeometry, KnobsAreCentredOnTheRatioRoundedTowardsTheNearestWhole) {
	EXPECT_EQ(SPlaybackControlGeometry::sKnobX(0.0, 12), 77);
	EXPECT_EQ(SPlaybackControlGeometry::sKnobX(1.0, 12), 203);
	// 146 - 5.5 = 140.5: a bare half is not rounded up, as the drawing
	// adds just under one half.
	EXPECT_EQ(SPlaybackControlGeometry::sKnobX(0.5, 11), 140);
	EXPECT_EQ(SPlaybackControlGeometry::sKnobX(0.5, 10), 141);
	EXPECT_EQ(SPlaybackControlGeometry::sRound(2.5), 2);
	EXPECT_EQ(SPlaybackControlGeometry::sRound(-2.5), -2);
	EXPECT_EQ(SPlaybackControlGeometry::sRound(2.6), 3);
	EXPECT_EQ(SPlaybackControlGeometry::sRound(-2.6), -3);
	EXPECT_EQ(SPlaybackControlGeometry::sRound(-0.4), 0);
}

struct SVolumeCase {
	const char* mName;
	Float64 mRatio;
	Float32 mDecibels;
	const char* mText;
};

TEST(PlaybackVolume, RatiosAndGainsMapThroughTheDecibelTrack) {
	const SVolumeCase kCases[] = {
	    {"muted end", 0.0, -200.0f, "-∞dB"},    {"-60 dB", 0.04, -60.0f, "-60.0dB"},
	    {"-40 dB", 0.16, -40.0f, "-40.0dB"},    {"-10 dB", 0.52, -10.0f, "-10.0dB"},
	    {"0 dB", 0.76, 0.0f, "0.0dB"},          {"+10 dB", 1.0, 10.0f, "+10.0dB"},
	    {"-130 dB", 0.02, -130.0f, "-130.0dB"}, {"+5 dB", 0.88, 5.0f, "+5.0dB"},
	};
	HVPlaybackVolumeView view;
	for (const SVolumeCase& c : kCases) {
		SCOPED_TRACE(c.mName);
		Float32 gain = HVPlaybackVolumeView::sGainFromPixelsRatio(c.mRatio);
		EXPECT_NEAR(sDecibels(gain), c.mDecibels, 0.01);
		EXPECT_NEAR(HVPlaybackVolumeView::sPixelsRatioFromGain(gain), c.mRatio, 1e-6);
		view.setGain(gain);
		EXPECT_EQ(view.gainText().toStdString(), c.mText);
	}
}

TEST(PlaybackVolume, GainsBelowTheTrackAreMutedAndAboveItAtTheEnd) {
	HVPlaybackVolumeView view;
	for (Float32 gain : {0.0f, 1e-11f, 1e-15f}) {
		SCOPED_TRACE(gain);
		view.setGain(gain);
		EXPECT_EQ(view.pixelsRatioFromGain(), 0.0);
		EXPECT_EQ(view.gainText().toStdString(), "-∞dB");
	}
	view.setGain(10.0f);
	EXPECT_EQ(view.pixelsRatioFromGain(), 1.0);
	EXPECT_EQ(view.gainText().toStdString(), "+20.0dB");
}

class PlaybackVolumeTest : public testing::Test {
protected:
	void SetUp() override {
		mView.resize(mView.sizeHint());
		mView.setListener(&mListener);
	}

	SRecordingVolumeListener mListener;
	HVPlaybackVolumeView mView;
};

TEST_F(PlaybackVolumeTest, AClickOffTheKnobSetsTheGainOfThePoint) {
	// The knob sits at 0 dB (ratio 0.76, x = 178.76): click at the -10 dB
	// end of the upper segment and at the track's ends.
	QTest::mouseClick(&mView, Qt::LeftButton, Qt::NoModifier, sAt(209));
	ASSERT_EQ(mListener.mGains.size(), 1u);
	EXPECT_NEAR(sDecibels(mListener.mGains[0]), 10.0f, 0.01);
	EXPECT_EQ(mView.gainText().toStdString(), "+10.0dB");

	QTest::mouseClick(&mView, Qt::LeftButton, Qt::NoModifier, sAt(20));
	ASSERT_EQ(mListener.mGains.size(), 2u);
	EXPECT_EQ(mView.pixelsRatioFromGain(), 0.0);
	EXPECT_EQ(mView.gainText().toStdString(), "-∞dB");
}

TEST_F(PlaybackVolumeTest, DraggingTheKnobFollowsTheMouse) {
	// The knob at 0 dB: x = 83 + 0.76 × 126 = 178.76.
	QTest::mousePress(&mView, Qt::LeftButton, Qt::NoModifier, sAt(179));
	EXPECT_TRUE(mView.isDraggingKnob());
	EXPECT_TRUE(mListener.mGains.empty());
	QTest::mouseMove(&mView, sAt(83 + 63));
	QTest::mouseRelease(&mView, Qt::LeftButton, Qt::NoModifier, sAt(83 + 63));
	ASSERT_EQ(mListener.mGains.size(), 1u);
	// Ratio 0.5: (0.5 - 0.16) × 30 / 0.36 - 40 = -11.67 dB.
	EXPECT_NEAR(sDecibels(mListener.mGains[0]), -11.67f, 0.01);
	EXPECT_FALSE(mView.isDraggingKnob());
}

TEST_F(PlaybackVolumeTest, AnOptionClickAnywhereResetsTheGainToZeroDecibels) {
	for (int x : {20, 100, 179, 209}) {
		SCOPED_TRACE(x);
		mView.setGain(0.01f);
		mListener.mGains.clear();
		QTest::mousePress(&mView, Qt::LeftButton, Qt::AltModifier, sAt(x));
		EXPECT_TRUE(mListener.mGains.empty()) << "the reset waits for the mouse to go up";
		EXPECT_FALSE(mView.isDraggingKnob());
		QTest::mouseRelease(&mView, Qt::LeftButton, Qt::AltModifier, sAt(x));
		EXPECT_EQ(mListener.mGains, (std::vector<Float32>{1.0f}));
		EXPECT_EQ(mView.gain(), 1.0f);
		EXPECT_EQ(mView.gainText().toStdString(), "0.0dB");
	}
}

TEST_F(PlaybackVolumeTest, SettingTheGainDoesNotNotify) {
	mView.setGain(0.5f);
	EXPECT_TRUE(mListener.mGains.empty());
	EXPECT_EQ(mView.gain(), 0.5f);
}

} // namespace
} // namespace PlaybackSliderAndVolumeTests
