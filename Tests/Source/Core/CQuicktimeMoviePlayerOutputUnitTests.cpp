// The movie player unit: with a movie it keeps its paused state, answers
// 0 for every movie call and reports no position; it cannot be read or
// stepped; its log is its own line.
#include "CLogFile.h"
#include "CQuicktimeMoviePlayerOutputUnit.h"
#include "CString.h"
#include "MainLoop.h"
#include "SMPUReadInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CQuicktimeMoviePlayerOutputUnitTests {

namespace {

std::vector<std::string>& sMovieLogLines() {
	static std::vector<std::string>* sLines = [] {
		auto* lines = new std::vector<std::string>;
		sAddLogProc(
		    [](const CString& text, void* userData) {
			    static_cast<std::vector<std::string>*>(userData)->push_back(
			        text.getCString(CString::kEncodingUTF8).getChars());
		    },
		    lines);
		return lines;
	}();
	return *sLines;
}

// No movie can be made here; any address stands for one.
SPlayerMovie* sSomeMovie() {
	static int sMovie = 0;
	return reinterpret_cast<SPlayerMovie*>(&sMovie);
}

TEST(CQuicktimeMoviePlayerOutputUnitTests, MovieCallsKeepThePausedStateAndAnswerZero) {
	CQuicktimeMoviePlayerOutputUnit unit;
	ASSERT_EQ(unit.setup(sSomeMovie(), false), 0u);
	ASSERT_EQ(unit.startPlaying(true), 0u);
	EXPECT_TRUE(unit.isPaused());
	unit.resume();
	EXPECT_FALSE(unit.isPaused());
	unit.pause();
	EXPECT_TRUE(unit.isPaused());
	unit.setGain(0.5f);

	CTimeInfo time(CTimeInfo::kFormatFrames, 12, 25.0f);
	EXPECT_EQ(unit.continuePlaying(time), 0u);
	EXPECT_EQ(time.getFrameRate(), 0.0f);
	EXPECT_EQ(time.getFrameCount(), 0u);

	// A primed move plays a short preview, then the paused movie stops
	// again when the timer fires.
	EXPECT_EQ(unit.setPlaybackHead(CTimeInfo(1.0f), true), 0u);
	Platform::MainLoop::runFor(0.2);
	EXPECT_TRUE(unit.isPaused());
}

TEST(CQuicktimeMoviePlayerOutputUnitTests, CannotBeReadOrStepped) {
	CQuicktimeMoviePlayerOutputUnit unit;
	ASSERT_EQ(unit.setup(sSomeMovie(), true), 0u);
	SMPUReadInfo readInfo;
	CTimeInfo duration(0.0f);
	EXPECT_EQ(unit.processNextStep(&readInfo, &duration), kUnimplementedError);
	EXPECT_EQ(unit.readAudioData(0, nullptr, &readInfo, nullptr), kUnimplementedError);
	EXPECT_EQ(unit.readVideoData(0, nullptr, &duration, nullptr), kUnimplementedError);
	EXPECT_EQ(unit.getAudioTrackInCount(), 0u);
	EXPECT_EQ(unit.getVideoTrackInCount(), 0u);
}

TEST(CQuicktimeMoviePlayerOutputUnitTests, LogsOnlyItsOwnLine) {
	CQuicktimeMoviePlayerOutputUnit unit;
	sMovieLogLines().clear();
	unit.logPipelines();
	ASSERT_EQ(sMovieLogLines().size(), 1u);
	EXPECT_NE(sMovieLogLines()[0].find("\tQuicktime Movie Player Output Unit"), std::string::npos);
}

} // namespace
} // namespace CQuicktimeMoviePlayerOutputUnitTests
