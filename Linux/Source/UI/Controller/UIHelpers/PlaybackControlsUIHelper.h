// PlaybackControlsUIHelper: the controller behind a window's transport
// controls: the play/pause, loop, forward and rewind buttons, the position
// slider, the volume control and the movie area. It owns one media asset
// player, hands it the assets, the settings of a preview with settings, the
// loop mode, the gain and every play-head move, and turns the player's
// events into control states and reports to its listener (the owner window).
// It takes keyboard input as one of the window's keyboard input handlers,
// and makes sure, through the 'Cust' 'PCHS' broadcast, that only one set of
// controls in the program plays at a time.
//
// Transport states (state()):
//   0 no assets
//   1 preview with settings paused while its analysis runs
//   2 preview with settings analysing
//   3 stopped or paused, plain
//   4 playing plain
//   5 preview with settings paused
//   6 playing with settings
//
// The owner places the controls' widgets (built by loadView from the
// interface file of the same name, or its own, handed over through the
// outlet setters) and calls awakeFromNib once. The player's questions to the
// user (a missing file, an asset it cannot play, clipping) and its movie go
// through the record the owner hands to setPlayerUIInfo; the requests to
// show or hide the analysis progress sheet go to the listener. Main thread
// only.
#pragma once

#include "CTimeInfo.h"
#include "HVPlaybackSliderView.h"
#include "HVPlaybackVolumeView.h"
#include "HVResponder.h"
#include "PlatformDefinitions.h"
#include "SMediaAssetPlayerUIInfo.h"

#include <QKeyCombination>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class CEvent;
class CEventHandlerBridge;
class CMediaAsset;
class CMediaAssetArray;
class CMediaAssetPlayer;
class CMediaAssetProcessSettings;
class CString;
class HVFwdButton;
class HVLoopButton;
class HVPlayPauseButton;
class HVRewButton;
class PlaybackControlsUIHelper;
class QLabel;
class QTimer;

// What the controls report; all required. The listener is not owned.
class PlaybackControlsUIHelperListener {
public:
	virtual ~PlaybackControlsUIHelperListener() = default;

	// Playback is about to start or resume.
	virtual void playbackControlsUIHelperWillStart(PlaybackControlsUIHelper& helper) = 0;
	virtual void playbackControlsUIHelperDidStartOrResume(PlaybackControlsUIHelper& helper) = 0;
	virtual void playbackControlsUIHelperPaused(PlaybackControlsUIHelper& helper) = 0;
	// Playback ended (the end of the items, or Escape).
	virtual void playbackControlsUIHelperFinished(PlaybackControlsUIHelper& helper) = 0;
	// Progress while playing or analysing: the phase text (empty while
	// playing), the 1-based asset index and the count, the asset's name and
	// the times of the asset and of the whole analysis.
	virtual void playbackControlsUIHelperContinuing(PlaybackControlsUIHelper& helper, const CString& phaseString,
	                                                UInt32 currentAssetIndex, UInt32 totalAssetsCount,
	                                                const CString& currentAssetName, const CTimeInfo& currentAssetTime,
	                                                const CTimeInfo& totalAssetTime,
	                                                const CTimeInfo& currentOverallTime,
	                                                const CTimeInfo& totalOverallTime) = 0;
	virtual void playbackControlsUIHelperPlayheadChangedToTime(PlaybackControlsUIHelper& helper,
	                                                           const CTimeInfo& time) = 0;
	// The player wants its analysis progress sheet shown or hidden.
	virtual void playbackControlsUIHelperShowSheet(PlaybackControlsUIHelper& helper) = 0;
	virtual void playbackControlsUIHelperHideSheet(PlaybackControlsUIHelper& helper) = 0;
	// The asset being played changed (null for none).
	virtual void playbackControlsUIHelperPlaybackMediaAssetChangedTo(PlaybackControlsUIHelper& helper,
	                                                                 CMediaAsset* asset) = 0;
};

class PlaybackControlsUIHelper : public HVResponder,
                                 public HVPlaybackSliderViewListener,
                                 public HVPlaybackVolumeViewListener {
public:
	// The broadcast by which a set of controls that starts playing pauses the
	// others; its parameter 'NCES' is the sender.
	static constexpr OSType kPlaybackControlsHandlerStartedEventKind = sFourCharCode("PCHS");

	enum : UInt64 {
		kStateNoAssets = 0,
		kStatePreviewAnalysisPaused = 1,
		kStatePreviewAnalysing = 2,
		kStateStopped = 3,
		kStatePlaying = 4,
		kStatePreviewPaused = 5,
		kStatePreviewPlaying = 6,
	};

	// The clock of the button shuttle, in seconds.
	using ClockProc = std::function<Float64()>;

	// Registers for the 'PCHS' broadcast; no player until awakeFromNib.
	explicit PlaybackControlsUIHelper(QObject* parent = nullptr);
	// Unregisters from every broadcast; the player stops and goes.
	~PlaybackControlsUIHelper() override;

	// Builds the transport bar from the interface file of the same name (its
	// texts from the strings table of the same name), sets the outlets to its
	// widgets and calls awakeFromNib. The caller places the returned widget
	// (and owns it once placed; unplaced, it goes with this object).
	QWidget* loadView();
	QWidget* view() const { return mView; }
	// Makes the player and connects the outlets: the buttons' actions and
	// procedures, this object as the slider's and the volume's listener.
	void awakeFromNib();

	// The record through which the player asks its questions and shows its
	// movie (copied; its sheet procedures are not used: the listener gets
	// the sheet requests). Until set, questions go unanswered.
	void setPlayerUIInfo(const SMediaAssetPlayerUIInfo& info);

	// For the owner.
	void setMediaAssets(const CMediaAssetArray& assets);
	CMediaAssetProcessSettings* mediaAssetProcessSettings() const { return mMediaAssetProcessSettings; }
	// Not owned; used when playing with settings.
	void setMediaAssetProcessSettings(CMediaAssetProcessSettings* settings) { mMediaAssetProcessSettings = settings; }
	// Stops a preview with settings, which no longer shows them.
	void informMediaAssetProcessSettingsChanged();
	void setTimeInfoFlags(UInt32 flags);
	void play();
	void pause();
	void stop();
	bool isEnabled() const;
	void setEnabled(bool enabled);
	// Playing, or analysing for a preview, or paused in that analysis.
	bool isActive() const;
	// A play-head move to the time (assets must be loaded).
	void setCurrentTime(const CTimeInfo& time);
	CTimeInfo currentTime() const;
	// A change of the playback range: will change, set (as often as needed),
	// did finish. A range of duration 0 also moves the play head to its start.
	void playbackRangeWillChange();
	void setPlaybackRange(const CTimeInfo& start, const CTimeInfo& duration, bool playPreview);
	void playbackRangeDidFinishChanging();

	bool allowLoopOne() const { return mAllowLoopOne; }
	void setAllowLoopOne(bool allow) { mAllowLoopOne = allow; }
	bool enableLeftRightArrowKeys() const { return mEnableLeftRightArrowKeys; }
	void setEnableLeftRightArrowKeys(bool enable) { mEnableLeftRightArrowKeys = enable; }
	bool useSettingsOverride() const { return mUseSettingsOverride; }
	void setUseSettingsOverride(bool useSettings) { mUseSettingsOverride = useSettings; }
	PlaybackControlsUIHelperListener* listener() const { return mListener; }
	void setListener(PlaybackControlsUIHelperListener* listener) { mListener = listener; }

	// The outlets (watched: the window that holds them may go first).
	HVFwdButton* fwdButton() const { return mFwdButton; }
	void setFwdButton(HVFwdButton* button) { mFwdButton = button; }
	HVRewButton* rewButton() const { return mRewButton; }
	void setRewButton(HVRewButton* button) { mRewButton = button; }
	HVLoopButton* loopButton() const { return mLoopButton; }
	void setLoopButton(HVLoopButton* button) { mLoopButton = button; }
	HVPlayPauseButton* playPauseButton() const { return mPlayPauseButton; }
	void setPlayPauseButton(HVPlayPauseButton* button) { mPlayPauseButton = button; }
	HVPlaybackSliderView* playbackSliderView() const { return mPlaybackSliderView; }
	void setPlaybackSliderView(HVPlaybackSliderView* view) { mPlaybackSliderView = view; }
	HVPlaybackVolumeView* playbackVolumeView() const { return mPlaybackVolumeView; }
	void setPlaybackVolumeView(HVPlaybackVolumeView* view) { mPlaybackVolumeView = view; }
	QWidget* movieView() const { return mMovieView; }
	void setMovieView(QWidget* view) { mMovieView = view; }
	QLabel* movieSelectMovieAssetImageView() const { return mMovieSelectMovieAssetImageView; }
	void setMovieSelectMovieAssetImageView(QLabel* view) { mMovieSelectMovieAssetImageView = view; }

	// The state, the player (null before awakeFromNib) and the shuttles.
	UInt64 state() const { return mState; }
	CMediaAssetPlayer* mediaAssetPlayer() const { return mMediaAssetPlayer.get(); }
	// The keyboard shuttle's speed: 1 when idle, else 2, 5 or 10.
	UInt64 multiplier() const { return mMultiplier; }
	bool isKeyboardShuttleRunning() const;
	bool isButtonShuttleRunning() const;
	// sGetCurrentTime unless set.
	void setClockProc(ClockProc clock);

	// The actions of the loop and play/pause buttons.
	void loopButtonAction();
	void playPauseButtonAction();
	// Starts (with or without the processing settings) in states 1, 3 and 5;
	// nothing in the others.
	void performPlayAndUseSettings(bool useSettings);
	void performPause();
	// One cycle of the loop button: off, all, one (when allowed), off.
	void handleLoopAction();
	// Press (doStart) and release of the forward or rewind button.
	void performButtonFwdRewAndDoFwd(bool doFwd, bool doStart);
	// A key that speeds the keyboard shuttle up in its direction or down in
	// the other.
	void performKeyboardFwdRewAndDoFwd(bool doFwd);
	// One step of a shuttle: multiplier × 0.1 s in its direction.
	void performFwdRewWithMultiplier(UInt64 multiplier);
	// What each fire of a shuttle's timer does; a caller may step a shuttle
	// through them without waiting for the timer.
	void keyboardFwdRewTimerFired();
	void buttonFwdRewTimerFired();

	// The window's keys (Space, K, J, L, Ctrl-L, the arrows and Escape);
	// others go to the next responder.
	void keyDown(QKeyEvent& event) override;
	// The transport keys that work whatever control of the window has the
	// focus (HVWindow::setKeysTakenBeforeControls): Space and Alt-Space, K,
	// J, L and Ctrl-L. The arrows and Escape stay with a focused list, which
	// moves through its rows with them.
	static QList<QKeyCombination> transportKeys();
	void keyUp(QKeyEvent& event) override;

	// The player's events and the broadcast; kEventNotHandledError for
	// others.
	UInt64 handleEvent(CEvent* event);

	// The slider and volume listener.
	void playbackSliderViewPlayheadWillChange(HVPlaybackSliderView& view) override;
	void playbackSliderViewChangePlaybackTimeTo(HVPlaybackSliderView& view, const CTimeInfo& time) override;
	void playbackSliderViewPlayheadDidChange(HVPlaybackSliderView& view) override;
	void playbackVolumeViewGainChangedTo(HVPlaybackVolumeView& view, Float32 gain) override;

	// The player's interface record calls these.
	void mediaAssetPlayerShowSheet();
	void mediaAssetPlayerHideSheet();

protected:
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	struct SEventReceiver;

	void updateUI();
	void resetKeyboardFwdRew();
	void resetButtonFwdRew();
	void stopShuttles();
	bool isButtonEnabled(QWidget* button) const;
	Float64 now() const;

	UInt64 mState = kStateNoAssets;
	bool mIsEnabled = false;
	bool mAllowLoopOne = true;
	bool mEnableLeftRightArrowKeys = true;
	bool mUseSettingsOverride = false;
	CMediaAssetProcessSettings* mMediaAssetProcessSettings = nullptr;
	std::shared_ptr<SEventReceiver> mEventReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;
	std::unique_ptr<CMediaAssetPlayer> mMediaAssetPlayer;
	SMediaAssetPlayerUIInfo mPlayerUIInfo;
	UInt64 mMultiplier = 1;
	bool mDoingFwd = false;
	Float64 mStartTime = 0.0;
	QTimer* mKeyboardFwdRewTimer = nullptr;
	QTimer* mButtonFwdRewTimer = nullptr;
	ClockProc mClock;
	// The modifiers of the last mouse event on the play/pause button: the
	// Option key at the click chooses a preview with settings.
	Qt::KeyboardModifiers mPlayPauseModifiers;
	PlaybackControlsUIHelperListener* mListener = nullptr;

	QPointer<QWidget> mView;
	QPointer<HVFwdButton> mFwdButton;
	QPointer<HVRewButton> mRewButton;
	QPointer<HVLoopButton> mLoopButton;
	QPointer<HVPlayPauseButton> mPlayPauseButton;
	QPointer<HVPlaybackSliderView> mPlaybackSliderView;
	QPointer<HVPlaybackVolumeView> mPlaybackVolumeView;
	QPointer<QWidget> mMovieView;
	QPointer<QLabel> mMovieSelectMovieAssetImageView;
};
