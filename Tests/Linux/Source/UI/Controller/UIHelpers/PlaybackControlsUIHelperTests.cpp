// The playback controls over the real player and the fake output device:
// the transport states and what each shows, the keys of the window (Space,
// K, J, L, Ctrl-L, the arrows, Escape; Alt for Option) and the buttons
// clicked as a user clicks them, the keyboard and button shuttles, one
// player at a time across windows, the slider and the volume control
// driving the player, the questions passed on to the owner's record, and
// screenshots of the transport bar.
#include "../../../../../Source/Core/SPlayerTestSupport.h"

#include "CColorRegistry.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetPlayer.h"
#include "CMediaAssetProcessSettings.h"
#include "CView.h"
#include "HVContentView.h"
#include "HVFwdButton.h"
#include "HVLoopButton.h"
#include "HVPlayPauseButton.h"
#include "HVPlaybackSliderView.h"
#include "HVPlaybackVolumeView.h"
#include "HVRewButton.h"
#include "HVWindow.h"
#include "MainLoop.h"
#include "PlaybackControlsUIHelper.h"
#include "QtTestSupport.h"
#include "SDateTime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace PlaybackControlsUIHelperTests {

namespace {

using Lines = std::vector<std::string>;

// Formats the time as seconds with two decimals, so tests compare strings and need no float
// tolerance; for example 0.2 seconds becomes "0.20" and 10 seconds becomes "10.00".
std::string sSeconds(const CTimeInfo& time) {
	char text[32];
	std::snprintf(text, sizeof(text), "%.2f", time.getSecondCount());
	return text;
}

// Writes each report as a line; progress and play-head reports are counted
// and the last of each kept.
class SRecordingListener : public PlaybackControlsUIHelperListener {
public:
	// Each transport report appends one fixed word, so a test can compare the whole sequence, such
	// as {"willStart", "didStart"}.
	void playbackControlsUIHelperWillStart(PlaybackControlsUIHelper&) override { mLines.push_back("willStart"); }
	void playbackControlsUIHelperDidStartOrResume(PlaybackControlsUIHelper&) override { mLines.push_back("didStart"); }
	void playbackControlsUIHelperPaused(PlaybackControlsUIHelper&) override { mLines.push_back("paused"); }
	void playbackControlsUIHelperFinished(PlaybackControlsUIHelper&) override { mLines.push_back("finished"); }
	// Progress reports repeat while playing, so they go to counters and to the last phase, index
	// and count, not to mLines; the name and the four times are ignored.
	void playbackControlsUIHelperContinuing(PlaybackControlsUIHelper&, const CString& phase, UInt32 index, UInt32 count,
	                                        const CString&, const CTimeInfo&, const CTimeInfo&, const CTimeInfo&,
	                                        const CTimeInfo&) override {
		mProgressCount++;
		mLastPhase = sPlayerUTF8(phase);
		mLastIndex = index;
		mLastCount = count;
	}
	// Play-head moves are also counted, not listed; the last one is kept in sSeconds form, so a
	// slider click to 5 s leaves "5.00".
	void playbackControlsUIHelperPlayheadChangedToTime(PlaybackControlsUIHelper&, const CTimeInfo& time) override {
		mPlayheadCount++;
		mLastPlayhead = sSeconds(time);
	}
	// Sheet requests are listed, but transport() leaves them out; only tests that read mLines
	// directly see them.
	void playbackControlsUIHelperShowSheet(PlaybackControlsUIHelper&) override { mLines.push_back("showSheet"); }
	void playbackControlsUIHelperHideSheet(PlaybackControlsUIHelper&) override { mLines.push_back("hideSheet"); }
	// Names the asset by the filename of its first file media info; a null asset, as after
	// setMediaAssets with an empty array, gives "asset none".
	void playbackControlsUIHelperPlaybackMediaAssetChangedTo(PlaybackControlsUIHelper&, CMediaAsset* asset) override {
		mLines.push_back((asset != nullptr) ? "asset " + sPlayerUTF8(asset->getFileMediaInfoAtIndex(0)->getFilename())
		                                    : std::string("asset none"));
	}

	// The lines without the sheet requests (which the player repeats).
	Lines transport() const {
		// Copies in order every line except "showSheet" and "hideSheet"; an empty mLines gives an
		// empty result.
		Lines lines;
		for (const std::string& line : mLines)
			if ((line != "showSheet") && (line != "hideSheet"))
				lines.push_back(line);
		return lines;
	}

	Lines mLines;
	UInt32 mProgressCount = 0;
	std::string mLastPhase;
	UInt32 mLastIndex = 0;
	UInt32 mLastCount = 0;
	UInt32 mPlayheadCount = 0;
	std::string mLastPlayhead;
};

// A window with one set of playback controls, as a session window holds
// them: the transport bar placed in it, the controls among its keyboard
// input handlers.
struct SControlsWindow {
	// Built in this order: the bar goes into the content view with zero margins, and the window
	// takes the bar's size hint, which fixes where the slider and the volume control lie. The
	// pixel positions the tests click (x 146, 30, 149) depend on that. The helper is then
	// registered as a keyboard input handler so keys sent to the window reach it.
	SControlsWindow() {
		mHelper = std::make_unique<PlaybackControlsUIHelper>();
		QWidget* bar = mHelper->loadView();
		auto* layout = new QVBoxLayout(mWindow.contentView());
		layout->setContentsMargins(0, 0, 0, 0);
		layout->addWidget(bar);
		mWindow.resize(bar->sizeHint());
		mWindow.addKeyboardInputHandler(mHelper.get());
		mHelper->setListener(&mListener);
		// The helper reads the time of day from mClock; tests set mClock to model how long a
		// button has been held, without real waiting.
		mHelper->setClockProc([this] { return mClock; });
		mHelper->setEnabled(true);
		// Buttons take clicks only where they are laid out.
		mWindow.show();
		// Waits until the window is exposed, since clicks and screenshots need a laid-out, visible
		// window.
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
	}
	// Destroys the helper first, while the listener and window it was handed still exist.
	~SControlsWindow() { mHelper.reset(); }

	PlaybackControlsUIHelper& helper() { return *mHelper; }
	// Each set of controls has its own player, owned by its helper.
	CMediaAssetPlayer& player() { return *mHelper->mediaAssetPlayer(); }
	void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
		// Sent to the window rather than to a button, so the key takes the path a user's key takes
		// through the window's input handlers.
		QTest::keyClick(&mWindow, key, modifiers);
	}
	void click(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
		// Clicks the centre of the widget; an Alt modifier turns a play click into a preview.
		QTest::mouseClick(widget, Qt::LeftButton, modifiers);
	}

	HVWindow mWindow;
	SRecordingListener mListener;
	std::unique_ptr<PlaybackControlsUIHelper> mHelper;
	// Starts at an arbitrary 1000 s; only differences between values matter to the held-button
	// timing.
	Float64 mClock = 1000.0;
};

class PlaybackControlsTest : public SPlayerTest {
public:
	// The base set-up runs first; the player UI info passed to the helper is the scripted record,
	// so the player's questions end up in mUI.mQuestions.
	void SetUp() override {
		SPlayerTest::SetUp();
		sRegisterView();
		HVWindow::setColorRegistry(&mRegistry);
		mControls = std::make_unique<SControlsWindow>();
		mControls->helper().setPlayerUIInfo(mUI.mInfo);
	}
	void TearDown() override {
		// Tears down in the reverse order of SetUp: both windows close before the colour registry
		// is cleared and the base is torn down.
		mOther.reset();
		mControls.reset();
		HVWindow::setColorRegistry(nullptr);
		SPlayerTest::TearDown();
	}

	// A mono sine of the seconds at 8 kHz made by sox.
	void makeTone(const std::string& name, const char* seconds, const char* amplitude = "0.5") {
		// A fatal failure here only leaves makeTone; the caller goes on, so later failures can
		// follow from a missing file.
		ASSERT_TRUE(sHasTool("sox")) << "sox is needed to make the audio of these tests";
		// Arguments: -R for repeatable output, -n for no input file, 16-bit samples, 8000 Hz, one
		// channel, then a 440 Hz sine of the given length scaled by the amplitude. The default 0.5
		// gives a peak of 0.5, which the volume and normalising tests rely on.
		ASSERT_EQ(sRunTool({"sox", "-R", "-n", "-b", "16", "-r", "8000", "-c", "1", path(name), "synth", seconds,
		                    "sine", "440", "vol", amplitude},
		                   ""),
		          0);
	}
	// Assets of one tone file each, of the seconds, handed to the controls.
	void loadAssets(SControlsWindow& controls, const std::vector<std::string>& names, const char* seconds = "6") {
		CMediaAssetArray assets;
		for (const std::string& name : names) {
			// A tone is made only if its file is missing, so a length chosen earlier by makeTone,
			// such as 0.2 s for "short.wav", is kept and not replaced by the default 6 s.
			if (!std::filesystem::exists(path(name)))
				makeTone(name, seconds);
			assets.add(makeAsset({name}));
		}
		controls.helper().setMediaAssets(assets);
		// Cleared after setMediaAssets, so reports caused by loading do not show up in the
		// expectations that follow.
		controls.mListener.mLines.clear();
	}
	// Turns of the main loop, one at a time, until done.
	static bool sTurnUntil(const std::function<bool()>& done, double seconds = 30.0) {
		// Turns the loop until done() is true; it gives up with false once the deadline passes, 30
		// s by default.
		Float64 end = sGetCurrentTime() + seconds;
		while (!done()) {
			if (sGetCurrentTime() > end)
				return false;
			Platform::MainLoop::runOnce(false);
		}
		return true;
	}
	bool runUntilPlaying(SControlsWindow& controls) {
		// Waits on the player's state, not the helper's: the helper reports playing as soon as
		// play is clicked, while the player gets there later.
		return sTurnUntil([&] { return controls.player().getState() == CMediaAssetPlayer::kStatePlaying; });
	}
	// The largest magnitude that reached the device (32-bit float samples).
	Float32 playedPeak() const {
		// Every full 4-byte group of every recorded buffer is read as one float; a trailing
		// partial group is skipped by the i + 4 <= size test.
		Float32 peak = 0.0f;
		for (const std::vector<std::uint8_t>& buffer : mRecording->getBytes()) {
			for (size_t i = 0; i + 4 <= buffer.size(); i += 4) {
				Float32 sample;
				// memcpy reads a float from bytes that may be unaligned, without breaking aliasing
				// rules.
				std::memcpy(&sample, buffer.data() + i, 4);
				peak = std::max(peak, std::fabs(sample));
			}
		}
		return peak;
	}

	SControlsWindow& controls() { return *mControls; }
	PlaybackControlsUIHelper& helper() { return mControls->helper(); }
	CMediaAssetPlayer& player() { return mControls->player(); }

	CColorRegistry mRegistry;
	CScriptedPlayerUI mUI;
	std::unique_ptr<SControlsWindow> mControls;
	// A second set of controls, used only by the test with two windows; reset first in TearDown.
	std::unique_ptr<SControlsWindow> mOther;
};

// What the transport bar shows in a state.
struct SControlStates {
	bool mPlayPauseEnabled;
	HVPlayPauseButton::PlayState mPlayState;
	// One flag for the forward and rewind buttons and the slider, which sExpectControls checks
	// together.
	bool mWindEnabled;
};

// Checks the state and all five controls against one expectation; used inside SCOPED_TRACE blocks
// so a failure names the step.
void sExpectControls(PlaybackControlsUIHelper& helper, UInt64 state, SControlStates expected) {
	EXPECT_EQ(helper.state(), state);
	EXPECT_EQ(helper.playPauseButton()->isEnabled(), expected.mPlayPauseEnabled);
	EXPECT_EQ(helper.playPauseButton()->playState(), expected.mPlayState);
	EXPECT_EQ(helper.fwdButton()->isEnabled(), expected.mWindEnabled);
	EXPECT_EQ(helper.rewButton()->isEnabled(), expected.mWindEnabled);
	EXPECT_EQ(helper.playbackSliderView()->isEnabled(), expected.mWindEnabled);
}

// The three looks the bar takes: everything off (no assets, disabled, or analysing), play offered,
// and pause offered.
constexpr SControlStates kNothingEnabled{false, HVPlayPauseButton::kPlayStatePlay, false};
constexpr SControlStates kOffersPlay{true, HVPlayPauseButton::kPlayStatePlay, true};
constexpr SControlStates kOffersPause{true, HVPlayPauseButton::kPlayStatePause, true};

TEST_F(PlaybackControlsTest, PlainPlaybackAndPreviewWithSettingsGoThroughTheirStates) {
	CMediaAssetProcessSettings settings;
	// The settings are a local object; they stay alive for the whole test, while the helper holds
	// a pointer to them.
	helper().setMediaAssetProcessSettings(&settings);
	SControlsWindow& c = controls();
	{
		SCOPED_TRACE("nothing loaded");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateNoAssets, kNothingEnabled);
		EXPECT_FALSE(helper().isEnabled());
	}
	loadAssets(c, {"a.wav", "b.wav"});
	{
		SCOPED_TRACE("loaded");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
		EXPECT_TRUE(helper().isEnabled());
		EXPECT_FALSE(helper().isActive());
		// Each tone is 6 s long, so the slider's total is "6.00".
		EXPECT_EQ(sSeconds(helper().playbackSliderView()->totalTime()), "6.00");
	}
	c.click(helper().playPauseButton());
	{
		SCOPED_TRACE("play clicked");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePlaying, kOffersPause);
		EXPECT_TRUE(helper().isActive());
		// Both start reports arrive within the click itself, before any turn of the main loop.
		EXPECT_EQ(c.mListener.transport(), (Lines{"willStart", "didStart"}));
		ASSERT_TRUE(runUntilPlaying(c));
		ASSERT_TRUE(sTurnUntil([&] { return c.mListener.mProgressCount > 0; }));
		EXPECT_EQ(c.mListener.mLastPhase, "");
		// The progress report gives the first of two items as index 1, while getCurrentItemIndex
		// counts from 0.
		EXPECT_EQ(c.mListener.mLastIndex, 1u);
		EXPECT_EQ(c.mListener.mLastCount, 2u);
	}
	c.click(helper().playPauseButton());
	{
		SCOPED_TRACE("pause clicked");
		// Pausing plain playback returns to kStateStopped; only a preview has a state of its own
		// for being paused.
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
		EXPECT_EQ(c.mListener.transport().back(), "paused");
	}
	// Play clicked with Alt starts a preview that uses the settings instead of plain playback.
	c.click(helper().playPauseButton(), Qt::AltModifier);
	{
		SCOPED_TRACE("play clicked with Alt: a preview with the settings");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewPlaying, kOffersPause);
		ASSERT_TRUE(runUntilPlaying(c));
	}
	c.key(Qt::Key_Space);
	{
		SCOPED_TRACE("Space pauses the preview");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewPaused, kOffersPlay);
		EXPECT_FALSE(helper().isActive());
	}
	c.key(Qt::Key_K);
	{
		// K resumes a paused preview, but as plain playback, not as a preview.
		SCOPED_TRACE("K resumes it as plain playback");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePlaying, kOffersPause);
	}
	c.key(Qt::Key_K);
	sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
	c.key(Qt::Key_Space, Qt::AltModifier);
	{
		SCOPED_TRACE("Alt-Space previews with the settings");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewPlaying, kOffersPause);
		ASSERT_TRUE(runUntilPlaying(c));
	}
	// Cleared so only the reports caused by Escape are compared.
	c.mListener.mLines.clear();
	c.key(Qt::Key_Escape);
	{
		SCOPED_TRACE("Escape stops, back at the first item");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
		// Escape first changes back to the first item, a.wav, and then reports the end.
		EXPECT_EQ(c.mListener.transport(), (Lines{"asset a.wav", "finished"}));
	}
	helper().setEnabled(false);
	{
		SCOPED_TRACE("disabled by the owner");
		// Disabling keeps the state as stopped but turns off every control.
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kNothingEnabled);
		EXPECT_FALSE(helper().isEnabled());
	}
	helper().setEnabled(true);
	helper().setMediaAssets(CMediaAssetArray());
	{
		SCOPED_TRACE("unloaded");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStateNoAssets, kNothingEnabled);
	}
}

TEST_F(PlaybackControlsTest, APreviewThatAnalysesFirstShowsTheSheetAndCanBePausedInItsAnalysis) {
	CMediaAssetProcessSettings settings;
	// Normalising makes the preview analyse the audio before playing it, which adds the analysis
	// states.
	settings.mNormalizeEnabled = true;
	helper().setMediaAssetProcessSettings(&settings);
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"}, "6");
	c.key(Qt::Key_Space, Qt::AltModifier);
	// Right after the key the helper shows a playing preview; it changes to analysing only when
	// the player reports that phase.
	sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewPlaying, kOffersPause);
	// The player reports its analysis phase: the controls follow.
	ASSERT_TRUE(sTurnUntil([&] { return helper().state() == PlaybackControlsUIHelper::kStatePreviewAnalysing; }));
	{
		SCOPED_TRACE("analysing");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewAnalysing, kNothingEnabled);
		// The phase text comes through the progress report, which the listener keeps as
		// mLastPhase.
		EXPECT_EQ(c.mListener.mLastPhase, "Analyzing...");
		EXPECT_TRUE(helper().isActive());
		EXPECT_EQ(c.mListener.mLines.back(), "showSheet") << "the sheet request goes to the listener";
	}
	c.key(Qt::Key_Space);
	{
		SCOPED_TRACE("Space pauses the analysis");
		// Paused during analysis the controls stay off, and the helper still counts as active.
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewAnalysisPaused, kNothingEnabled);
		EXPECT_TRUE(helper().isActive());
		EXPECT_EQ(c.mListener.transport().back(), "paused");
	}
	helper().play();
	{
		SCOPED_TRACE("play goes on with the analysis");
		sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewAnalysing, kNothingEnabled);
	}
	// When the analysis is done the player hides the sheet and plays.
	ASSERT_TRUE(sTurnUntil([&] { return helper().state() == PlaybackControlsUIHelper::kStatePreviewPlaying; }));
	sExpectControls(helper(), PlaybackControlsUIHelper::kStatePreviewPlaying, kOffersPause);
	ASSERT_TRUE(sTurnUntil([&] { return c.mListener.mLines.back() == "hideSheet"; }));
	// Full scale over the sine's peak: 1.0 / 0.5 = 2.0.
	EXPECT_NEAR(player().getItemGain(0), 2.0f, 0.01f) << "the 0.5 sine is normalised to full scale";
	// A change of the settings stops the preview and goes back to stopped.
	helper().informMediaAssetProcessSettingsChanged();
	sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
}

TEST_F(PlaybackControlsTest, TheTransportButtonsTakeNoFocusSoSpaceReachesTheControls) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	// If a transport button took focus on a click, Space would press that button instead of
	// reaching the controls.
	for (QWidget* button : std::initializer_list<QWidget*>{helper().rewButton(), helper().playPauseButton(),
	                                                       helper().fwdButton(), helper().loopButton()})
		EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
	// One click sets the loop to "all"; a Space that pressed the button would have moved it past
	// "all".
	c.click(helper().loopButton());
	c.key(Qt::Key_Space);
	EXPECT_EQ(helper().state(), UInt64(PlaybackControlsUIHelper::kStatePlaying));
	EXPECT_EQ(helper().loopButton()->loopState(), HVLoopButton::kLoopStateAll) << "Space did not press the loop button";
	// Pauses again so the test does not end while playing.
	c.key(Qt::Key_Space);
}

TEST_F(PlaybackControlsTest, TheEndOfTheItemsStopsAndReportsTheEnd) {
	SControlsWindow& c = controls();
	// Made before loadAssets so the 0.2 s length is used and the end comes quickly.
	makeTone("short.wav", "0.2");
	loadAssets(c, {"short.wav"});
	c.key(Qt::Key_Space);
	ASSERT_TRUE(sTurnUntil([&] { return c.mListener.transport().back() == "finished"; }));
	sExpectControls(helper(), PlaybackControlsUIHelper::kStateStopped, kOffersPlay);
	// The change to the item is reported before the end, with the item's own filename.
	EXPECT_EQ(c.mListener.transport(), (Lines{"willStart", "didStart", "asset short.wav", "finished"}));
	EXPECT_GT(c.mListener.mPlayheadCount, 0u);
}

TEST_F(PlaybackControlsTest, StartingOneSetOfControlsPausesTheOtherThatPlays) {
	mOther = std::make_unique<SControlsWindow>();
	SControlsWindow& first = controls();
	SControlsWindow& second = *mOther;
	loadAssets(first, {"a.wav"});
	loadAssets(second, {"b.wav"});
	first.key(Qt::Key_Space);
	ASSERT_TRUE(runUntilPlaying(first));
	EXPECT_EQ(first.helper().state(), UInt64(PlaybackControlsUIHelper::kStatePlaying));

	// The second player starts and the first, which was playing, is paused and reports "paused".
	second.click(second.helper().playPauseButton());
	EXPECT_EQ(second.helper().state(), UInt64(PlaybackControlsUIHelper::kStatePlaying));
	EXPECT_EQ(first.helper().state(), UInt64(PlaybackControlsUIHelper::kStateStopped));
	EXPECT_EQ(first.mListener.transport().back(), "paused");
	EXPECT_EQ(first.helper().playPauseButton()->playState(), HVPlayPauseButton::kPlayStatePlay);
	ASSERT_TRUE(runUntilPlaying(second));

	// Starting the first again pauses the second; a stopped set is left alone.
	first.key(Qt::Key_Space);
	EXPECT_EQ(second.helper().state(), UInt64(PlaybackControlsUIHelper::kStateStopped));
	first.mListener.mLines.clear();
	second.mListener.mLines.clear();
	first.key(Qt::Key_Space);
	second.key(Qt::Key_Space);
	// The first set reports a single "paused", from its own Space; the second set starting
	// afterwards leaves the stopped first set alone.
	EXPECT_EQ(first.mListener.transport(), (Lines{"paused"}));
	EXPECT_EQ(first.helper().state(), UInt64(PlaybackControlsUIHelper::kStateStopped));
	// Stops the second set so the test ends with neither playing.
	second.key(Qt::Key_Space);
}

// One key of the shuttle, the multiplier it should give, and the play head after one timer fire.
struct SShuttleCase {
	const char* mName;
	Qt::Key mKey;
	UInt64 mMultiplier;
	const char* mPlayheadAfterOneFire;
};

TEST_F(PlaybackControlsTest, TheKeyboardShuttleSpeedsUpWithLAndSlowsDownWithJUntilItStops) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	// Each fire moves the play head by the multiplier in tenths: 0 + 0.2 = 0.20, + 0.5 = 0.70, +
	// 1.0 = 1.70 and, capped at 10, 2.70. J then slows the forward motion: + 0.5 = 3.20, + 0.2 =
	// 3.40.
	const SShuttleCase kSteps[] = {
	    {"first l", Qt::Key_L, 2, "0.20"},  {"second l", Qt::Key_L, 5, "0.70"},
	    {"third l", Qt::Key_L, 10, "1.70"}, {"fourth l stays at 10", Qt::Key_L, 10, "2.70"},
	    {"first j", Qt::Key_J, 5, "3.20"},  {"second j", Qt::Key_J, 2, "3.40"},
	};
	for (const SShuttleCase& step : kSteps) {
		SCOPED_TRACE(step.mName);
		c.key(step.mKey);
		EXPECT_EQ(helper().multiplier(), step.mMultiplier);
		EXPECT_TRUE(helper().isKeyboardShuttleRunning());
		// Calls the timer slot directly, so each step moves the play head exactly once, with no
		// real timing.
		helper().keyboardFwdRewTimerFired();
		EXPECT_EQ(sSeconds(player().getPlaybackHead()), step.mPlayheadAfterOneFire);
		EXPECT_EQ(sSeconds(helper().playbackSliderView()->currentTime()), step.mPlayheadAfterOneFire);
	}
	c.key(Qt::Key_J);
	// One more J after multiplier 2 brings the speed to 1 and ends the shuttle.
	EXPECT_EQ(helper().multiplier(), 1u);
	EXPECT_FALSE(helper().isKeyboardShuttleRunning());

	// Backwards, at most to the start; forwards, at most to the end.
	c.key(Qt::Key_J);
	c.key(Qt::Key_J);
	c.key(Qt::Key_J);
	// Three J presses from rest go backwards at 2, 5 and then 10.
	EXPECT_EQ(helper().multiplier(), 10u);
	for (int i = 0; i < 4; i++)
		helper().keyboardFwdRewTimerFired();
	// From 3.40 the four fires go to 2.40, 1.40 and 0.40, and the last would go below zero, so the
	// play head stops at the start.
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "0.00");
	c.key(Qt::Key_L);
	c.key(Qt::Key_L);
	// L while going backwards slows 10 to 5 to 2, still backwards.
	EXPECT_EQ(helper().multiplier(), 2u) << "the direction of motion never reverses";
	helper().keyboardFwdRewTimerFired();
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "0.00");
	c.key(Qt::Key_Escape);
	EXPECT_FALSE(helper().isKeyboardShuttleRunning());
	// Escape ends the shuttle and resets the multiplier to 1.
	EXPECT_EQ(helper().multiplier(), 1u);
}

TEST_F(PlaybackControlsTest, RepeatedShuttleKeysAndKeysOfDisabledControlsDoNothing) {
	SControlsWindow& c = controls();
	// Nothing loaded: J, L, the arrows and Escape do nothing.
	for (Qt::Key key : {Qt::Key_J, Qt::Key_L, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape})
		c.key(key);
	// With no assets no key leads to any report and no shuttle starts.
	EXPECT_TRUE(c.mListener.mLines.empty());
	EXPECT_FALSE(helper().isKeyboardShuttleRunning());
	EXPECT_FALSE(helper().isButtonShuttleRunning());

	loadAssets(c, {"a.wav", "b.wav"});
	// The last argument marks the event as auto-repeated, which is what the shuttle keys must
	// ignore.
	QKeyEvent repeated(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier, QStringLiteral("l"), true);
	QApplication::sendEvent(&c.mWindow, &repeated);
	EXPECT_FALSE(helper().isKeyboardShuttleRunning()) << "a repeating key starts no shuttle";

	// Up and Down while not playing do nothing.
	c.key(Qt::Key_Down);
	// Down only changes the item while playing; stopped, the player stays at item 0.
	EXPECT_EQ(player().getCurrentItemIndex(), 0);
	EXPECT_TRUE(c.mListener.mLines.empty());
}

TEST_F(PlaybackControlsTest, UpAndDownChangeTheItemWhilePlaying) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav", "b.wav", "c.wav"});
	c.key(Qt::Key_Space);
	ASSERT_TRUE(runUntilPlaying(c));
	c.mListener.mLines.clear();
	c.key(Qt::Key_Down);
	EXPECT_EQ(player().getCurrentItemIndex(), 1);
	c.key(Qt::Key_Down);
	EXPECT_EQ(player().getCurrentItemIndex(), 2);
	c.key(Qt::Key_Up);
	EXPECT_EQ(player().getCurrentItemIndex(), 1);
	// Each change of item is reported with its asset's filename, in order.
	EXPECT_EQ(c.mListener.transport(), (Lines{"asset b.wav", "asset c.wav", "asset b.wav"}));
	ASSERT_TRUE(runUntilPlaying(c));
	EXPECT_EQ(helper().state(), UInt64(PlaybackControlsUIHelper::kStatePlaying));
	c.key(Qt::Key_Escape);
}

TEST_F(PlaybackControlsTest, TheHeldForwardButtonSpeedsUpAfterASecondAndAClickPlaysTheNextItem) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav", "b.wav"});
	c.key(Qt::Key_Space);
	// Played and then paused at once, so the held-button moves run on a loaded, stopped player at
	// a set time.
	ASSERT_TRUE(runUntilPlaying(c));
	c.key(Qt::Key_Space);
	helper().setCurrentTime(CTimeInfo(0.5f));
	c.mListener.mLines.clear();

	HVFwdButton* fwd = helper().fwdButton();
	c.mClock = 100.0;
	// The press starts the button shuttle; held time is measured from mClock, here 100.
	QTest::mousePress(fwd, Qt::LeftButton);
	EXPECT_TRUE(helper().isButtonShuttleRunning());
	struct SHold {
		Float64 mSeconds;
		const char* mPlayhead;
	};
	// Under a second nothing moves; from then on each fire moves by
	// truncate((held - 1) / 0.667 + 2) tenths, at most 10.
	const SHold kHolds[] = {{0.9, "0.50"}, {2.0, "0.80"}, {3.0, "1.20"}, {6.34, "2.20"}, {9.0, "3.20"}};
	// Held 2.0 s: 1 / 0.667 + 2 = 3.499, so 3 tenths, 0.50 to 0.80. Held 3.0 s: 4.998 gives 4, to
	// 1.20. Held 6.34 s: 10.006 gives 10, to 2.20. Held 9.0 s: 13.99 is capped at 10, to 3.20.
	for (const SHold& hold : kHolds) {
		SCOPED_TRACE(hold.mSeconds);
		c.mClock = 100.0 + hold.mSeconds;
		helper().buttonFwdRewTimerFired();
		EXPECT_EQ(sSeconds(player().getPlaybackHead()), hold.mPlayhead);
	}
	QTest::mouseRelease(fwd, Qt::LeftButton);
	EXPECT_FALSE(helper().isButtonShuttleRunning());
	// A release after the play head has moved does not count as a click on forward.
	EXPECT_EQ(player().getCurrentItemIndex(), 0) << "a long press is no click";

	// Held for 0.9 s: nothing moved, and the release plays the next item.
	c.mClock = 200.0;
	QTest::mousePress(fwd, Qt::LeftButton);
	// Held 0.9 s is under a second, so the fire moves nothing and the play head keeps 3.20 from
	// the earlier hold.
	c.mClock = 200.9;
	helper().buttonFwdRewTimerFired();
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "3.20");
	QTest::mouseRelease(fwd, Qt::LeftButton);
	// Released before anything moved, the press counts as a click and the next item, b.wav, plays.
	EXPECT_EQ(player().getCurrentItemIndex(), 1);
	EXPECT_EQ(c.mListener.transport(), (Lines{"asset b.wav"}));
}

TEST_F(PlaybackControlsTest, AssetsReplacedWhileAButtonIsHeldEndTheShuttleAndTheReleaseDoesNothing) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	QTest::mousePress(helper().fwdButton(), Qt::LeftButton);
	EXPECT_TRUE(helper().isButtonShuttleRunning());
	// Replacing the assets with an empty array ends the shuttle and disables the button.
	helper().setMediaAssets(CMediaAssetArray());
	EXPECT_FALSE(helper().isButtonShuttleRunning());
	EXPECT_FALSE(helper().fwdButton()->isEnabled());
	// The disabled button takes no release; a release reported all the same
	// must not finish a play-head move of a player without items (which
	// fails its internal check).
	QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), helper().fwdButton()->mapToGlobal(QPointF(5, 5)),
	                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
	QApplication::sendEvent(helper().fwdButton(), &release);
	// The release path called directly as well; the controls must stay without assets and report
	// nothing more.
	helper().performButtonFwdRewAndDoFwd(true, false);
	EXPECT_EQ(helper().state(), UInt64(PlaybackControlsUIHelper::kStateNoAssets));
	// The only report is the change to no asset caused by emptying the array.
	EXPECT_EQ(c.mListener.transport(), (Lines{"asset none"}));
}

TEST_F(PlaybackControlsTest, ARewindClickNearTheStartPlaysThePreviousItemAndLaterReturnsToTheStart) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav", "b.wav"});
	c.key(Qt::Key_Space);
	ASSERT_TRUE(runUntilPlaying(c));
	c.key(Qt::Key_Down);
	ASSERT_TRUE(runUntilPlaying(c));
	ASSERT_EQ(player().getCurrentItemIndex(), 1);
	// Paused on item 1, so the rewind clicks act on a stopped player.
	c.key(Qt::Key_Space);

	// 1.5 s into b: the previous item.
	helper().setCurrentTime(CTimeInfo(1.5f));
	c.mListener.mLines.clear();
	// 1.5 s into b counts as near its start, so rewind goes to the previous item.
	c.click(helper().rewButton());
	EXPECT_EQ(player().getCurrentItemIndex(), 0);
	EXPECT_EQ(c.mListener.transport(), (Lines{"asset a.wav"}));

	// 3 s into the item (by a click on the slider): back to its start.
	HVPlaybackSliderView* slider = helper().playbackSliderView();
	ASSERT_EQ(sSeconds(slider->totalTime()), "6.00");
	// x 146 lies at the middle of the slider's track: half of 6 s is 3.00, and the same x gives
	// 5.00 on the 10 s tone below.
	QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(146, 7));
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "3.00");
	c.mListener.mLines.clear();
	c.click(helper().rewButton());
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "0.00");
	EXPECT_EQ(player().getCurrentItemIndex(), 0);
	// Rewinding within the same item reports no change of asset.
	EXPECT_TRUE(c.mListener.transport().empty());
}

TEST_F(PlaybackControlsTest, TheArrowKeysRunTheButtonShuttleWithTheButtonHighlighted) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	helper().setCurrentTime(CTimeInfo(4.0f));
	c.mClock = 50.0;
	// A held Left arrow runs the rewind button's shuttle and shows the button pressed.
	QTest::keyPress(&c.mWindow, Qt::Key_Left);
	EXPECT_TRUE(helper().isButtonShuttleRunning());
	EXPECT_TRUE(helper().rewButton()->isDown());
	c.mClock = 52.0;
	helper().buttonFwdRewTimerFired();
	// Held 2 s: (2 - 1) / 0.667 + 2 = 3.499 gives 3 tenths, backwards from 4.00 to 3.70.
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "3.70");
	// An auto-repeated release stands for the key still being held, so the shuttle must continue.
	QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
	QApplication::sendEvent(&c.mWindow, &repeatRelease);
	EXPECT_TRUE(helper().isButtonShuttleRunning()) << "a repeating key's release goes on";
	QTest::keyRelease(&c.mWindow, Qt::Key_Left);
	EXPECT_FALSE(helper().isButtonShuttleRunning());
	EXPECT_FALSE(helper().rewButton()->isDown());
	// The real release ends the shuttle without moving again, since the hold had already moved the
	// play head.
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "3.70");

	// With the arrow keys turned off, they do nothing.
	helper().setEnableLeftRightArrowKeys(false);
	QTest::keyPress(&c.mWindow, Qt::Key_Right);
	EXPECT_FALSE(helper().isButtonShuttleRunning());
	QTest::keyRelease(&c.mWindow, Qt::Key_Right);
}

TEST_F(PlaybackControlsTest, TheLoopButtonAndCtrlLCycleTheLoopModes) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	HVLoopButton* loop = helper().loopButton();
	// From the starting mode, clicks and Ctrl-L go all, one, off, all. The loop button's state is
	// compared with the player's loop modes, so both use the same numbers.
	const SInt32 kCycle[] = {CMediaAssetPlayer::kLoopModeAll, CMediaAssetPlayer::kLoopModeOne,
	                         CMediaAssetPlayer::kLoopModeOff, CMediaAssetPlayer::kLoopModeAll};
	for (size_t i = 0; i < std::size(kCycle); i++) {
		SCOPED_TRACE(i);
		if (i % 2 == 0)
			c.click(loop);
		else
			c.key(Qt::Key_L, Qt::ControlModifier);
		EXPECT_EQ(loop->loopState(), kCycle[i]);
		EXPECT_EQ(player().getLoopMode(), kCycle[i]);
		// Ctrl-L cycles the loop mode and does not start the shuttle that a plain L starts.
		EXPECT_FALSE(helper().isKeyboardShuttleRunning());
	}
	helper().setAllowLoopOne(false);
	c.click(loop);
	// Without the one-item loop the cycle is only all and off.
	EXPECT_EQ(loop->loopState(), HVLoopButton::kLoopStateOff) << "all goes back to off without the one-item loop";
	c.click(loop);
	EXPECT_EQ(loop->loopState(), HVLoopButton::kLoopStateAll);
}

struct SSliderCase {
	int mX;
	const char* mSeconds;
};

TEST_F(PlaybackControlsTest, ClicksOnTheSliderMoveThePlayersPlayHead) {
	SControlsWindow& c = controls();
	makeTone("long.wav", "10");
	loadAssets(c, {"long.wav"});
	HVPlaybackSliderView* slider = helper().playbackSliderView();
	ASSERT_EQ(sSeconds(slider->totalTime()), "10.00");
	// x 40 lies left of the track and gives the start; x 300 lies past its end and gives the end,
	// 10.00.
	const SSliderCase kCases[] = {{146, "5.00"}, {40, "0.00"}, {300, "10.00"}, {146, "5.00"}};
	for (const SSliderCase& click : kCases) {
		SCOPED_TRACE(click.mX);
		QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(click.mX, 7));
		EXPECT_EQ(sSeconds(player().getPlaybackHead()), click.mSeconds);
		EXPECT_EQ(sSeconds(slider->currentTime()), click.mSeconds);
		// Every click also reports the new play head to the listener.
		EXPECT_EQ(c.mListener.mLastPlayhead, click.mSeconds);
	}
	// The clicks take effect: playing goes on from the last of them.
	c.key(Qt::Key_Space);
	ASSERT_TRUE(runUntilPlaying(c));
	ASSERT_TRUE(sTurnUntil([&] { return c.mListener.mProgressCount > 0; }));
	// Playing continues from the last click at 5 s, so the play head is at least 5.
	EXPECT_GE(player().getPlaybackHead().getSecondCount(), 5.0f);
	c.key(Qt::Key_Escape);
}

TEST_F(PlaybackControlsTest, TheVolumeControlSetsThePlayersGainAndAnAltClickResetsIt) {
	SControlsWindow& c = controls();
	makeTone("short.wav", "0.3");
	loadAssets(c, {"short.wav"});
	HVPlaybackVolumeView* volume = helper().playbackVolumeView();
	auto playToEnd = [&] {
		// Each run starts with an empty recording, so playedPeak covers only this play-through.
		mRecording->clear();
		c.mListener.mLines.clear();
		c.key(Qt::Key_Space);
		// Checks empty() first, because back() on an empty vector is undefined.
		return sTurnUntil(
		    [&] { return !c.mListener.transport().empty() && c.mListener.transport().back() == "finished"; });
	};

	// Ratio (149 - 83) / 126 = 0.524: -9.84 dB.
	QTest::mouseClick(volume, Qt::LeftButton, Qt::NoModifier, QPoint(149, 7));
	EXPECT_EQ(volume->gainText().toStdString(), "-9.8dB");
	ASSERT_TRUE(playToEnd());
	// The played peak is the 0.5 sine scaled by the gain shown, -9.84 dB.
	EXPECT_NEAR(playedPeak(), 0.5f * CAudioTrackMediaInfo::decibelsToAmplitude(-9.84f, 1.0f), 0.01f);

	// At the track's start: muted.
	QTest::mouseClick(volume, Qt::LeftButton, Qt::NoModifier, QPoint(30, 7));
	// At the start of the track the gain is minus infinity, so the device receives near silence.
	EXPECT_EQ(volume->gainText().toStdString(), "-∞dB");
	ASSERT_TRUE(playToEnd());
	EXPECT_LT(playedPeak(), 1e-4f);

	// An Alt-click resets the gain to 1.0 (0 dB) wherever it lands; x 60 does not matter.
	QTest::mouseClick(volume, Qt::LeftButton, Qt::AltModifier, QPoint(60, 7));
	EXPECT_EQ(volume->gain(), 1.0f);
	EXPECT_EQ(volume->gainText().toStdString(), "0.0dB");
	ASSERT_TRUE(playToEnd());
	EXPECT_NEAR(playedPeak(), 0.5f, 0.01f);
}

TEST_F(PlaybackControlsTest, ThePlayersQuestionsGoToTheOwnersRecord) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav", "gone.wav"});
	// Removed after loading, so the player meets the missing file only when it plays.
	std::filesystem::remove(path("gone.wav"));
	c.key(Qt::Key_Space);
	ASSERT_TRUE(sTurnUntil([&] { return !mUI.mQuestions.empty(); }));
	// The question names the missing file's name.
	EXPECT_EQ(mUI.mQuestions, (Lines{"cantFindFile gone.wav"}));
	// The scripted record answers; the player goes on and plays what is left.
	ASSERT_TRUE(runUntilPlaying(c));
	c.key(Qt::Key_Escape);
}

TEST_F(PlaybackControlsTest, TheRangeOperationsMoveThePlayHead) {
	SControlsWindow& c = controls();
	loadAssets(c, {"a.wav"});
	// The range change is bracketed by willChange and didFinishChanging; the play head moves to
	// the new start, 2.5 s.
	helper().playbackRangeWillChange();
	helper().setPlaybackRange(CTimeInfo(2.5f), CTimeInfo(0.0f), false);
	helper().playbackRangeDidFinishChanging();
	EXPECT_EQ(sSeconds(player().getPlaybackHead()), "2.50");
	EXPECT_EQ(sSeconds(helper().playbackSliderView()->currentTime()), "2.50");
	helper().setCurrentTime(CTimeInfo(1.25f));
	EXPECT_EQ(sSeconds(helper().currentTime()), "1.25");
	EXPECT_EQ(sSeconds(helper().playbackSliderView()->currentTime()), "1.25");
	// Moving the range or the current time gives no transport reports.
	EXPECT_TRUE(c.mListener.transport().empty());
}

// Screenshots of the transport bar: nothing loaded, stopped at 5 s, and
// playing with the loop on and the volume muted.
using ScreenshotsPlaybackControls = PlaybackControlsTest;

// The share of pixels near white in the rectangle of the widget.
double sWhiteShareIn(const QImage& image, QWidget* widget, QWidget* window, QRect rect) {
	// The screenshot is of the whole window, so the widget's rectangle is mapped into window
	// coordinates before cropping; the tolerance of 60 also counts light greys as white.
	QImage part = image.copy(QRect(widget->mapTo(window, rect.topLeft()), rect.size()));
	return sShareOfPixelsNear(part, qRgb(255, 255, 255), 60);
}

TEST_F(ScreenshotsPlaybackControls, TransportBarInItsStates) {
	SControlsWindow& c = controls();
	QWidget* window = &c.mWindow;
	// The strip where the slider and the volume control draw their text (time or gain) inside
	// their own widgets.
	QRect textBox(0, 1, 58, 12);
	QRgb barGrey = qRgb(58, 58, 58);

	QImage empty = sWriteScreenshot(c.mWindow, "PlaybackControlsUIHelper", "noAssets");
	ASSERT_FALSE(empty.isNull()) << "the screenshot could not be written to " << sScreenshotFolder().toStdString();
	// With no assets, the bar's grey fills more than 30% of the window.
	EXPECT_GT(sShareOfPixelsNear(empty, barGrey, 3), 0.3);
	EXPECT_EQ(sWhiteShareIn(empty, helper().playbackSliderView(), window, textBox), 0.0) << "no time when disabled";

	makeTone("long.wav", "10");
	loadAssets(c, {"long.wav"});
	// Hours, minutes and seconds, so the stopped screenshot shows 5 s in that format.
	helper().setTimeInfoFlags(CTimeInfo::kFormatHoursMinutesSeconds);
	helper().setCurrentTime(CTimeInfo(5.0f));
	QImage stopped = sWriteScreenshot(c.mWindow, "PlaybackControlsUIHelper", "stopped");
	ASSERT_FALSE(stopped.isNull());
	EXPECT_GT(sWhiteShareIn(stopped, helper().playbackSliderView(), window, textBox), 0.02) << "the time is shown";
	EXPECT_GT(sWhiteShareIn(stopped, helper().playbackVolumeView(), window, textBox), 0.02) << "0.0dB is shown";

	c.click(helper().loopButton());
	// x 30 is the start of the volume track: muted, as the -∞dB check after the screenshot
	// confirms.
	QTest::mouseClick(helper().playbackVolumeView(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 7));
	c.key(Qt::Key_Space);
	ASSERT_TRUE(runUntilPlaying(c));
	QImage playing = sWriteScreenshot(c.mWindow, "PlaybackControlsUIHelper", "playingLoopedMuted");
	ASSERT_FALSE(playing.isNull());
	EXPECT_EQ(helper().playPauseButton()->playState(), HVPlayPauseButton::kPlayStatePause);
	EXPECT_EQ(helper().playbackVolumeView()->gainText().toStdString(), "-∞dB");
	c.key(Qt::Key_Escape);
}

} // namespace
} // namespace PlaybackControlsUIHelperTests
