/*
 * Drives a CMediaAssetPlayer from a row of transport controls: play/pause, forward and rewind
 * buttons, a loop button, a playback slider and a volume view, plus keyboard shortcuts. User
 * actions first change mState, which is no assets, stopped, playing, preview playing or paused, or
 * preview analysing or analysis paused. They then go to the player, and updateUI redraws the
 * controls from that state. The player reports back through events that reach handleEvent via a
 * bridge, and a started broadcast makes other active helpers pause. Shuttling by key or by button
 * moves the play head on a timer, inside startPlaybackHeadMove and finishPlaybackHeadMove calls
 * that are kept paired.
 */
#include "PlaybackControlsUIHelper.h"

#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetPlayer.h"
#include "CString.h"
#include "HVFwdButton.h"
#include "HVLoopButton.h"
#include "HVPlayPauseButton.h"
#include "HVRewButton.h"
#include "HVStringsTable.h"
#include "SDateTime.h"
#include "ui_PlaybackControlsUIHelper.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializePlaybackControlsResources() {
	// Registers the PlaybackControlsUIHelper resource file before the view is loaded from it.
	Q_INIT_RESOURCE(PlaybackControlsUIHelper);
}

namespace {

// Both shuttles step on a timer of this interval (seconds).
constexpr int kShuttleTimerMilliseconds = 1;
// One shuttle step moves the play head by the multiplier times this.
constexpr Float64 kShuttleStepSeconds = 0.1;
// A press of the forward or rewind button shorter than this is a click.
constexpr Float64 kButtonClickSeconds = 1.0;
// The button shuttle speeds up by one every this many seconds held.
constexpr Float64 kButtonSpeedUpSeconds = 0.667;
// A rewind click this close to an item's start goes to the previous item.
constexpr Float64 kPreviousItemSeconds = 2.0;
// The fastest shuttle speed; with the 0.1-second step, one tick moves the head at most 1 second.
constexpr UInt64 kMaximumMultiplier = 10;
constexpr UInt32 kSenderParameter = sFourCharCode("NCES");

// Object parameters are read as untyped pointers and cast to the type that the event kind carries.
// A missing parameter reads as the shared empty string.
const CString& sStringParameter(const CEvent& event, OSType key) {
	const void* value = event.hasParameter(key) ? event.getObjectParameter(key) : nullptr;
	return (value != nullptr) ? *static_cast<const CString*>(value) : CString::mEmpty;
}

// A missing time parameter reads as zero seconds.
CTimeInfo sTimeParameter(const CEvent& event, OSType key) {
	const void* value = event.hasParameter(key) ? event.getObjectParameter(key) : nullptr;
	return (value != nullptr) ? *static_cast<const CTimeInfo*>(value) : CTimeInfo(0.0f);
}

UInt32 sUInt32Parameter(const CEvent& event, OSType key) {
	// A missing number reads as 0.
	return event.hasParameter(key) ? UInt32(event.getParameter(key, kEventParameterTypeUInt32, sizeof(UInt32))) : 0;
}

} // namespace

// Forwards the player's events and the broadcast; held weakly by the bridge,
// so that events on their way when the controls go are dropped.
struct PlaybackControlsUIHelper::SEventReceiver : public CEventReceiver {
	explicit SEventReceiver(PlaybackControlsUIHelper& helper) : mHelper(helper) {}
	UInt64 handleEvent(CEvent* event) override { return mHelper.handleEvent(event); }

	PlaybackControlsUIHelper& mHelper;
};

PlaybackControlsUIHelper::PlaybackControlsUIHelper(QObject* parent) : HVResponder(parent) {
	// The receiver is created first because the bridge is built around it.
	mEventReceiver = std::make_shared<SEventReceiver>(*this);
	mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mEventReceiver);
	// Registering for the started event lets this helper hear other helpers start, so that
	// handleEvent can pause it.
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kPlaybackControlsHandlerStartedEventKind),
	                                         mEventHandlerBridge.get());
	// Both timers are children of this object, so Qt deletes them with it; the destructor only
	// stops them.
	mKeyboardFwdRewTimer = new QTimer(this);
	mKeyboardFwdRewTimer->setInterval(kShuttleTimerMilliseconds);
	connect(mKeyboardFwdRewTimer, &QTimer::timeout, this, [this] { keyboardFwdRewTimerFired(); });
	mButtonFwdRewTimer = new QTimer(this);
	mButtonFwdRewTimer->setInterval(kShuttleTimerMilliseconds);
	connect(mButtonFwdRewTimer, &QTimer::timeout, this, [this] { buttonFwdRewTimerFired(); });
}

PlaybackControlsUIHelper::~PlaybackControlsUIHelper() {
	// The timers are stopped first, so no shuttle tick reaches the player while it is being torn
	// down.
	mKeyboardFwdRewTimer->stop();
	mButtonFwdRewTimer->stop();
	// Unregistered while the bridge still exists.
	unregisterEventHandler(mEventHandlerBridge.get());
	// The player goes first: stopping it may still send events.
	mMediaAssetPlayer.reset();
	mEventHandlerBridge.reset();
	// The views and the play/pause button may outlive this object, so they are told to stop
	// calling back into it.
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setListener(nullptr);
	if (mPlaybackVolumeView != nullptr)
		mPlaybackVolumeView->setListener(nullptr);
	if (mPlayPauseButton != nullptr)
		mPlayPauseButton->removeEventFilter(this);
	// The view is deleted only if nothing adopted it as a child; a parented view is left to its
	// parent.
	if ((mView != nullptr) && (mView->parent() == nullptr))
		delete mView.data();
}

QWidget* PlaybackControlsUIHelper::loadView() {
	// A second call returns the view built the first time.
	if (mView != nullptr)
		return mView;
	sInitializePlaybackControlsResources();
	auto* content = new QWidget;
	Ui::PlaybackControlsUIHelper ui;
	ui.setupUi(content);
	const HVStringsTable& strings = HVStringsTable::get(QStringLiteral("PlaybackControlsUIHelper"));
	// The tooltips in the interface file are keys into the strings table and are replaced by their
	// localized texts.
	for (QWidget* widget : std::initializer_list<QWidget*>{ui.rewButton, ui.playPauseButton, ui.fwdButton,
	                                                       ui.loopButton, ui.playbackSliderView, ui.playbackVolumeView})
		widget->setToolTip(strings.localizedString(widget->toolTip()));
	mView = content;
	mRewButton = ui.rewButton;
	mPlayPauseButton = ui.playPauseButton;
	mFwdButton = ui.fwdButton;
	mLoopButton = ui.loopButton;
	mPlaybackSliderView = ui.playbackSliderView;
	mPlaybackVolumeView = ui.playbackVolumeView;
	mMovieView = ui.movieView;
	mMovieSelectMovieAssetImageView = ui.movieSelectMovieAssetImageView;
	// The widget pointers must be stored before awakeFromNib, which wires them up.
	awakeFromNib();
	return mView;
}

void PlaybackControlsUIHelper::awakeFromNib() {
	// The player is created once, even if awakeFromNib runs again.
	if (mMediaAssetPlayer == nullptr) {
		mMediaAssetPlayer = std::make_unique<CMediaAssetPlayer>();
		// The player's own record: the sheet requests come here, the
		// questions and the movie go on to the owner's record.
		SMediaAssetPlayerUIInfo record;
		// The procedures capture nothing and find the helper through mUserData.
		record.mUserData = this;
		record.mShowSheetProc = [](void* userData) {
			static_cast<PlaybackControlsUIHelper*>(userData)->mediaAssetPlayerShowSheet();
		};
		record.mHideSheetProc = [](void* userData) {
			static_cast<PlaybackControlsUIHelper*>(userData)->mediaAssetPlayerHideSheet();
		};
		record.mSetMovieProc = [](void* userData, SPlayerMovie* movie) {
			// The owner's record is read at call time, so a later setPlayerUIInfo takes effect
			// without rebuilding the player's record.
			const SMediaAssetPlayerUIInfo& info = static_cast<PlaybackControlsUIHelper*>(userData)->mPlayerUIInfo;
			if (info.mSetMovieProc != nullptr)
				info.mSetMovieProc(info.mUserData, movie);
		};
		record.mShowCantFindFileProc = [](void* userData, CMediaAssetPlayer& player, const CString& fileName) {
			const SMediaAssetPlayerUIInfo& info = static_cast<PlaybackControlsUIHelper*>(userData)->mPlayerUIInfo;
			if (info.mShowCantFindFileProc != nullptr)
				info.mShowCantFindFileProc(info.mUserData, player, fileName);
		};
		record.mShowCantPlayAssetProc = [](void* userData, CMediaAssetPlayer& player, const CString& names) {
			const SMediaAssetPlayerUIInfo& info = static_cast<PlaybackControlsUIHelper*>(userData)->mPlayerUIInfo;
			if (info.mShowCantPlayAssetProc != nullptr)
				info.mShowCantPlayAssetProc(info.mUserData, player, names);
		};
		record.mShowNormalizeWillClipProc = [](void* userData, CMediaAssetPlayer& player, const CString& current,
		                                       const CString& maximum) {
			const SMediaAssetPlayerUIInfo& info = static_cast<PlaybackControlsUIHelper*>(userData)->mPlayerUIInfo;
			if (info.mShowNormalizeWillClipProc != nullptr)
				info.mShowNormalizeWillClipProc(info.mUserData, player, current, maximum);
		};
		// The player sends its events through the bridge, so they arrive in handleEvent.
		mMediaAssetPlayer->setUIInfo(record, mEventHandlerBridge.get());
	}
	if (mFwdButton != nullptr) {
		// A press starts the button shuttle; the release decides between a click and the end of a
		// held shuttle.
		mFwdButton->setMouseDownProc([this] { performButtonFwdRewAndDoFwd(true, true); });
		mFwdButton->setMouseUpProc([this] { performButtonFwdRewAndDoFwd(true, false); });
	}
	if (mRewButton != nullptr) {
		mRewButton->setMouseDownProc([this] { performButtonFwdRewAndDoFwd(false, true); });
		mRewButton->setMouseUpProc([this] { performButtonFwdRewAndDoFwd(false, false); });
	}
	// A second call connects the buttons once only.
	if (mLoopButton != nullptr) {
		disconnect(mLoopButton, &QAbstractButton::clicked, this, nullptr);
		connect(mLoopButton, &QAbstractButton::clicked, this, [this] { loopButtonAction(); });
	}
	if (mPlayPauseButton != nullptr) {
		disconnect(mPlayPauseButton, &QAbstractButton::clicked, this, nullptr);
		connect(mPlayPauseButton, &QAbstractButton::clicked, this, [this] { playPauseButtonAction(); });
		// The filter records the modifiers of mouse presses and releases on this button.
		// playPauseButtonAction reads them to choose preview playback with Alt.
		mPlayPauseButton->installEventFilter(this);
	}
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setListener(this);
	if (mPlaybackVolumeView != nullptr)
		mPlaybackVolumeView->setListener(this);
	updateUI();
}

void PlaybackControlsUIHelper::setPlayerUIInfo(const SMediaAssetPlayerUIInfo& info) {
	mPlayerUIInfo = info;
}

void PlaybackControlsUIHelper::setMediaAssets(const CMediaAssetArray& assets) {
	// Shuttles are stopped before the assets change, so their head move is finished against the
	// old assets.
	stopShuttles();
	mMediaAssetPlayer->setMediaAssets(assets);
	// An empty array gives the no-assets state, in which updateUI disables the play/pause button.
	mState = (assets.getCount() > 0) ? kStateStopped : kStateNoAssets;
	updateUI();
}

void PlaybackControlsUIHelper::informMediaAssetProcessSettingsChanged() {
	// Only a preview, which plays with the processing settings, is stopped when they change; plain
	// playback goes on.
	if ((mState == kStatePreviewPaused) || (mState == kStatePreviewPlaying))
		stop();
}

void PlaybackControlsUIHelper::setTimeInfoFlags(UInt32 flags) {
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setTimeInfoFlags(flags);
}

void PlaybackControlsUIHelper::play() {
	// Plays with settings only from analysis paused. From stopped or preview paused it plays
	// without them unless mUseSettingsOverride is set.
	performPlayAndUseSettings(mState == kStatePreviewAnalysisPaused);
}

void PlaybackControlsUIHelper::pause() {
	performPause();
}

void PlaybackControlsUIHelper::stop() {
	stopShuttles();
	mMediaAssetPlayer->stop();
	mState = kStateStopped;
	updateUI();
}

bool PlaybackControlsUIHelper::isEnabled() const {
	return mIsEnabled && (mState != kStateNoAssets);
}

void PlaybackControlsUIHelper::setEnabled(bool enabled) {
	mIsEnabled = enabled;
	updateUI();
}

bool PlaybackControlsUIHelper::isActive() const {
	// Preview paused counts as inactive, while analysis paused counts as active.
	return (mState == kStatePreviewAnalysisPaused) || (mState == kStatePreviewAnalysing) || (mState == kStatePlaying) ||
	       (mState == kStatePreviewPlaying);
}

void PlaybackControlsUIHelper::setCurrentTime(const CTimeInfo& time) {
	// Without assets the player is untouched. Otherwise the head moves in one start, set and
	// finish bracket, and the slider is set to the same time.
	if (mState == kStateNoAssets)
		return;
	(void)mMediaAssetPlayer->startPlaybackHeadMove();
	(void)mMediaAssetPlayer->setPlaybackHead(time, false);
	(void)mMediaAssetPlayer->finishPlaybackHeadMove();
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setCurrentTime(time);
}

CTimeInfo PlaybackControlsUIHelper::currentTime() const {
	return mMediaAssetPlayer->getPlaybackHead();
}

// Opens a head-move bracket that playbackRangeDidFinishChanging closes; both skip the player when
// there are no assets.
void PlaybackControlsUIHelper::playbackRangeWillChange() {
	if (mState != kStateNoAssets)
		(void)mMediaAssetPlayer->startPlaybackHeadMove();
}

void PlaybackControlsUIHelper::setPlaybackRange(const CTimeInfo& start, const CTimeInfo& duration, bool playPreview) {
	mMediaAssetPlayer->setPlaybackRange(start, duration, playPreview);
	// A zero-length range also moves the head to its start; for example, start 12 s with duration
	// 0 sets the head to 12 s.
	if ((duration.getSecondCount() == 0.0f) && (mState != kStateNoAssets))
		(void)mMediaAssetPlayer->setPlaybackHead(start, playPreview);
	// The slider shows the range start even when the head was not moved.
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setCurrentTime(start);
}

void PlaybackControlsUIHelper::playbackRangeDidFinishChanging() {
	if (mState != kStateNoAssets)
		(void)mMediaAssetPlayer->finishPlaybackHeadMove();
}

bool PlaybackControlsUIHelper::isKeyboardShuttleRunning() const {
	return mKeyboardFwdRewTimer->isActive();
}

bool PlaybackControlsUIHelper::isButtonShuttleRunning() const {
	return mButtonFwdRewTimer->isActive();
}

void PlaybackControlsUIHelper::setClockProc(ClockProc clock) {
	mClock = std::move(clock);
}

Float64 PlaybackControlsUIHelper::now() const {
	// A clock set with setClockProc replaces sGetCurrentTime for every measurement of press length
	// and speed-up.
	return mClock ? mClock() : sGetCurrentTime();
}

void PlaybackControlsUIHelper::loopButtonAction() {
	handleLoopAction();
}

void PlaybackControlsUIHelper::playPauseButtonAction() {
	// Alt held on the press or release that produced the click selects preview playback with
	// settings.
	if ((mState == kStateStopped) || (mState == kStatePreviewPaused))
		performPlayAndUseSettings(mPlayPauseModifiers.testFlag(Qt::AltModifier));
	else
		performPause();
}

void PlaybackControlsUIHelper::performPlayAndUseSettings(bool useSettings) {
	// Starting is allowed only from stopped, preview paused or analysis paused; any playing or
	// analysing state returns with no effect.
	if ((mState != kStatePreviewAnalysisPaused) && (mState != kStateStopped) && (mState != kStatePreviewPaused))
		return;
	stopShuttles();
	// The started event goes out first, so other active helpers pause before this one starts.
	CEvent event(kEventClassCustom, kPlaybackControlsHandlerStartedEventKind);
	sendEventToRegisteredHandlers(event, this);

	if (useSettings || mUseSettingsOverride) {
		// Settings are handed to the player only from stopped; resuming a paused preview keeps the
		// settings the player already has.
		if (mState == kStateStopped)
			mMediaAssetPlayer->setMediaAssetProcessSettings(mMediaAssetProcessSettings);
		// Analysis paused resumes as analysing, while stopped or preview paused becomes preview
		// playing.
		mState = (mState == kStatePreviewAnalysisPaused) ? kStatePreviewAnalysing : kStatePreviewPlaying;
	} else {
		// Plain playback clears the player's settings, so it plays without processing settings.
		mMediaAssetPlayer->setMediaAssetProcessSettings(nullptr);
		mState = kStatePlaying;
	}
	updateUI();
	// The listener hears "will start" before the player starts and "did start" after it, with the
	// UI already showing the new state.
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperWillStart(*this);
	(void)mMediaAssetPlayer->start();
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperDidStartOrResume(*this);
}

void PlaybackControlsUIHelper::performPause() {
	stopShuttles();
	// Plain playback has no paused state of its own, so pausing it leaves the controls stopped;
	// other states keep theirs.
	switch (mState) {
	case kStatePreviewAnalysing:
		mState = kStatePreviewAnalysisPaused;
		break;
	case kStatePlaying:
		mState = kStateStopped;
		break;
	case kStatePreviewPlaying:
		mState = kStatePreviewPaused;
		break;
	default:
		break;
	}
	updateUI();
	// The player is paused even when the state did not change.
	mMediaAssetPlayer->pause();
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperPaused(*this);
}

void PlaybackControlsUIHelper::handleLoopAction() {
	if (mLoopButton == nullptr)
		return;
	// Cycles from off to all, from all to one when mAllowLoopOne is set, and then back to off;
	// without mAllowLoopOne, all goes straight to off.
	HVLoopButton::LoopState loopState;
	switch (mLoopButton->loopState()) {
	case HVLoopButton::kLoopStateOff:
		loopState = HVLoopButton::kLoopStateAll;
		break;
	case HVLoopButton::kLoopStateAll:
		loopState = mAllowLoopOne ? HVLoopButton::kLoopStateOne : HVLoopButton::kLoopStateOff;
		break;
	default:
		loopState = HVLoopButton::kLoopStateOff;
		break;
	}
	mLoopButton->setLoopState(loopState);
	// The loop state's numeric value is passed to the player as its loop mode.
	mMediaAssetPlayer->setLoopMode(SInt32(loopState));
}

void PlaybackControlsUIHelper::stopShuttles() {
	resetKeyboardFwdRew();
	resetButtonFwdRew();
}

void PlaybackControlsUIHelper::resetKeyboardFwdRew() {
	// An idle timer means there is nothing to finish, which keeps the start and finish head moves
	// paired.
	if (!mKeyboardFwdRewTimer->isActive())
		return;
	// A multiplier of 1 means no keyboard shuttle is running, which performKeyboardFwdRewAndDoFwd
	// tests.
	mMultiplier = 1;
	(void)mMediaAssetPlayer->finishPlaybackHeadMove();
	mKeyboardFwdRewTimer->stop();
}

void PlaybackControlsUIHelper::resetButtonFwdRew() {
	if (!mButtonFwdRewTimer->isActive())
		return;
	mMultiplier = 1;
	(void)mMediaAssetPlayer->finishPlaybackHeadMove();
	mButtonFwdRewTimer->stop();
}

// L, L, J runs forward at 2, then at 5, then back at 2; a further J stops the shuttle. Further
// presses in the running direction stay at kMaximumMultiplier.
void PlaybackControlsUIHelper::performKeyboardFwdRewAndDoFwd(bool doFwd) {
	// The button shuttle is ended first, so only one shuttle holds the head move.
	resetButtonFwdRew();
	if (mMultiplier == 1) {
		mMultiplier = 2;
		mDoingFwd = doFwd;
		(void)mMediaAssetPlayer->startPlaybackHeadMove();
		mKeyboardFwdRewTimer->start();
		return;
	}
	if (doFwd == mDoingFwd) {
		// Faster in the shuttle's direction: 2, 5, 10.
		mMultiplier = (mMultiplier == 2) ? 5 : kMaximumMultiplier;
		return;
	}
	// Slower; the direction of motion never reverses, the shuttle stops.
	if (mMultiplier == kMaximumMultiplier)
		mMultiplier = 5;
	else if (mMultiplier == 5)
		mMultiplier = 2;
	else
		resetKeyboardFwdRew();
}

void PlaybackControlsUIHelper::keyboardFwdRewTimerFired() {
	// Each tick moves the head by the multiplier times 0.1 seconds.
	performFwdRewWithMultiplier(mMultiplier);
}

void PlaybackControlsUIHelper::performButtonFwdRewAndDoFwd(bool doFwd, bool doStart) {
	resetKeyboardFwdRew();
	if (doStart) {
		// The press time is kept to tell a click from a hold on release, and to derive the speed
		// while the button is held.
		mStartTime = now();
		mDoingFwd = doFwd;
		(void)mMediaAssetPlayer->startPlaybackHeadMove();
		mButtonFwdRewTimer->start();
		return;
	}
	// A shuttle already ended (the assets were replaced while the button was
	// held) has no play-head move left to finish.
	if (!mButtonFwdRewTimer->isActive())
		return;
	// A release within a second is a click. Forward goes to the next item; rewind goes to the
	// previous item when the head is under 2 seconds, and otherwise back to the item's start.
	if (now() - mStartTime < kButtonClickSeconds) {
		// Item changes happen only while assets are loaded; the restart at 0 for a rewind click
		// past 2 seconds happens even so.
		bool loaded = (mState >= kStateStopped) && (mState <= kStatePreviewPlaying);
		if (doFwd) {
			if (loaded) {
				mMediaAssetPlayer->playNextItem();
				updateUI();
			}
		} else if (mMediaAssetPlayer->getPlaybackHead().getSecondCount() < kPreviousItemSeconds) {
			if (loaded) {
				mMediaAssetPlayer->playPreviousItem();
				updateUI();
			}
		} else
			(void)mMediaAssetPlayer->setPlaybackHead(CTimeInfo(0.0f), true);
	}
	// Whether click or hold, the release always closes the head-move bracket opened on the press.
	mMultiplier = 1;
	(void)mMediaAssetPlayer->finishPlaybackHeadMove();
	mButtonFwdRewTimer->stop();
	updateUI();
}

void PlaybackControlsUIHelper::buttonFwdRewTimerFired() {
	Float64 held = now() - mStartTime;
	// Nothing moves during the first second, so a click never shuttles.
	if (held < kButtonClickSeconds)
		return;
	// The speed grows from 2 by one for every 0.667 s held, capped at 10. Held 1.0 s gives 2; held
	// 2.0 s gives 3 (1.0 / 0.667 + 2 = 3.5, truncated); about 6.34 s reaches 10.
	UInt64 multiplier = UInt64((held - kButtonClickSeconds) / kButtonSpeedUpSeconds + 2.0);
	performFwdRewWithMultiplier(std::min(kMaximumMultiplier, multiplier));
}

void PlaybackControlsUIHelper::performFwdRewWithMultiplier(UInt64 multiplier) {
	Float64 step = Float64(multiplier) * kShuttleStepSeconds;
	Float64 head = mMediaAssetPlayer->getPlaybackHead().getSecondCount();
	Float64 seconds = head;
	// Forward stops at the current item's duration and rewind at 0. For example, head 9.95 with
	// duration 10 and step 0.2 lands on 10, and a head already at a limit stays there.
	if (mDoingFwd) {
		Float64 duration = mMediaAssetPlayer->getCurrentItemDuration().getSecondCount();
		if (head < duration)
			seconds = std::min(head + step, duration);
	} else if (head > 0.0)
		seconds = std::max(head - step, 0.0);
	// The slider is set here as well, since shuttle ticks do not go through updateUI.
	CTimeInfo time{Float32(seconds)};
	(void)mMediaAssetPlayer->setPlaybackHead(time, true);
	if (mPlaybackSliderView != nullptr)
		mPlaybackSliderView->setCurrentTime(time);
}

bool PlaybackControlsUIHelper::isButtonEnabled(QWidget* button) const {
	// A missing button counts as disabled, so its shortcut does nothing.
	return (button != nullptr) && button->isEnabled();
}

QList<QKeyCombination> PlaybackControlsUIHelper::transportKeys() {
	// Names Space, Alt+Space, K, J, L and Ctrl+L; the arrow keys and Escape, which keyDown also
	// handles, are not in the list.
	return {QKeyCombination(Qt::Key_Space),
	        QKeyCombination(Qt::AltModifier, Qt::Key_Space),
	        QKeyCombination(Qt::Key_K),
	        QKeyCombination(Qt::Key_J),
	        QKeyCombination(Qt::Key_L),
	        QKeyCombination(Qt::ControlModifier, Qt::Key_L)};
}

void PlaybackControlsUIHelper::keyDown(QKeyEvent& event) {
	bool option = event.modifiers().testFlag(Qt::AltModifier);
	bool playing = (mState == kStatePlaying) || (mState == kStatePreviewPlaying);
	switch (event.key()) {
	// Space with Alt plays a preview with settings and without Alt plays plainly; in any other
	// state it pauses.
	case Qt::Key_Space:
		if ((mState == kStateStopped) || (mState == kStatePreviewPaused))
			performPlayAndUseSettings(option);
		else
			performPause();
		break;
	// K toggles as Space does, but always plays without settings.
	case Qt::Key_K:
		if ((mState == kStateStopped) || (mState == kStatePreviewPaused))
			performPlayAndUseSettings(false);
		else
			performPause();
		break;
	case Qt::Key_J:
		// Auto-repeated presses are ignored, so holding J or L does not keep changing the speed.
		if (!event.isAutoRepeat() && isButtonEnabled(mRewButton))
			performKeyboardFwdRewAndDoFwd(false);
		break;
	case Qt::Key_L:
		// Command is Ctrl here.
		if (event.modifiers().testFlag(Qt::ControlModifier))
			handleLoopAction();
		else if (!event.isAutoRepeat() && isButtonEnabled(mFwdButton))
			performKeyboardFwdRewAndDoFwd(true);
		break;
	case Qt::Key_Up:
	case Qt::Key_Down:
		// Up and Down change the item only while playing; in other states they do nothing.
		if (playing) {
			stopShuttles();
			if (event.key() == Qt::Key_Up)
				mMediaAssetPlayer->playPreviousItem();
			else
				mMediaAssetPlayer->playNextItem();
			updateUI();
		}
		break;
	case Qt::Key_Left:
	case Qt::Key_Right: {
		bool fwd = event.key() == Qt::Key_Right;
		HVWindButton* button =
		    fwd ? static_cast<HVWindButton*>(mFwdButton.data()) : static_cast<HVWindButton*>(mRewButton.data());
		// The arrow keys drive the same press-and-hold logic as the buttons and show the button as
		// pressed. A repeat while the timer runs is ignored.
		if (mEnableLeftRightArrowKeys && isButtonEnabled(button) && !mButtonFwdRewTimer->isActive()) {
			performButtonFwdRewAndDoFwd(fwd, true);
			button->setDown(true);
		}
		break;
	}
	case Qt::Key_Escape:
		// Escape stops and reports finished only when assets are loaded.
		if (mState != kStateNoAssets) {
			stop();
			if (mListener != nullptr)
				mListener->playbackControlsUIHelperFinished(*this);
		}
		break;
	default:
		// Keys not handled here go on to the base responder.
		HVResponder::keyDown(event);
		break;
	}
}

void PlaybackControlsUIHelper::keyUp(QKeyEvent& event) {
	switch (event.key()) {
	case Qt::Key_Left:
	case Qt::Key_Right: {
		// A held key repeats as presses and releases that say so; only the
		// last release ends the shuttle.
		if (event.isAutoRepeat())
			break;
		bool fwd = event.key() == Qt::Key_Right;
		HVWindButton* button =
		    fwd ? static_cast<HVWindButton*>(mFwdButton.data()) : static_cast<HVWindButton*>(mRewButton.data());
		// Only a release that matches a running button shuttle ends it.
		if (mEnableLeftRightArrowKeys && isButtonEnabled(button) && mButtonFwdRewTimer->isActive()) {
			performButtonFwdRewAndDoFwd(fwd, false);
			button->setDown(false);
		}
		break;
	}
	default:
		HVResponder::keyUp(event);
		break;
	}
}

UInt64 PlaybackControlsUIHelper::handleEvent(CEvent* event) {
	if (event->getID() == sMakeEventID(kEventClassCustom, kPlaybackControlsHandlerStartedEventKind)) {
		// Only a started event from another helper pauses this one. Its own broadcast and events
		// without a sender are ignored.
		const void* sender =
		    event->hasParameter(kSenderParameter) ? event->getObjectParameter(kSenderParameter) : nullptr;
		if ((sender != nullptr) && (sender != this) && isActive())
			pause();
		return 0;
	}
	// Every kind handled below answers 0; unknown kinds answer kEventNotHandledError.
	switch (event->getKind()) {
	case CMediaAssetPlayer::kProgressEventKind: {
		const CString& phase = sStringParameter(*event, CMediaAssetPlayer::kPhaseTextParameter);
		CTimeInfo currentAssetTime = sTimeParameter(*event, CMediaAssetPlayer::kPlayHeadParameter);
		bool report = true;
		// A non-empty phase text means the player is analysing. The first progress event without
		// one moves analysing to preview playing.
		if (phase.getLength() > 0)
			mState = kStatePreviewAnalysing;
		else {
			if (mState == kStatePreviewAnalysing)
				mState = kStatePreviewPlaying;
			// Progress reaches the listener while analysing or playing, but not while paused or
			// stopped; the play-head notice below goes out every time.
			report = (mState == kStatePlaying) || (mState == kStatePreviewPlaying);
		}
		updateUI();
		if (report && (mListener != nullptr))
			mListener->playbackControlsUIHelperContinuing(
			    *this, phase, sUInt32Parameter(*event, CMediaAssetPlayer::kItemNumberParameter),
			    sUInt32Parameter(*event, CMediaAssetPlayer::kItemCountParameter),
			    sStringParameter(*event, CMediaAssetPlayer::kNamesTextParameter), currentAssetTime,
			    sTimeParameter(*event, CMediaAssetPlayer::kDurationParameter),
			    sTimeParameter(*event, CMediaAssetPlayer::kAnalysedTimeParameter),
			    sTimeParameter(*event, CMediaAssetPlayer::kAnalysisTotalParameter));
		if (mListener != nullptr)
			mListener->playbackControlsUIHelperPlayheadChangedToTime(*this, currentAssetTime);
		return 0;
	}
	case CMediaAssetPlayer::kStoppedEventKind:
		// Any shuttle is ended first, so its head move is finished before the controls show
		// stopped.
		stopShuttles();
		mState = kStateStopped;
		if (mListener != nullptr) {
			mListener->playbackControlsUIHelperPlayheadChangedToTime(*this, mMediaAssetPlayer->getPlaybackHead());
			mListener->playbackControlsUIHelperFinished(*this);
		}
		updateUI();
		return 0;
	// These two kinds hide and show the listener's sheet, just as the record's sheet procedures
	// do.
	case sFourCharCode("Ply3"):
		mediaAssetPlayerHideSheet();
		return 0;
	case sFourCharCode("Ply4"):
		mediaAssetPlayerShowSheet();
		return 0;
	case CMediaAssetPlayer::kCurrentAssetChangedEventKind: {
		// A missing asset parameter is reported as a null asset.
		void* asset = event->hasParameter(CMediaAssetPlayer::kAssetParameter)
		                  ? event->getObjectParameter(CMediaAssetPlayer::kAssetParameter)
		                  : nullptr;
		if (mListener != nullptr)
			mListener->playbackControlsUIHelperPlaybackMediaAssetChangedTo(*this, static_cast<CMediaAsset*>(asset));
		return 0;
	}
	default:
		return kEventNotHandledError;
	}
}

void PlaybackControlsUIHelper::updateUI() {
	// loaded covers the states from stopped to preview playing in enum order; the forward and
	// rewind buttons and the slider follow it together with mIsEnabled.
	bool loaded = (mState >= kStateStopped) && (mState <= kStatePreviewPlaying);
	if (mPlayPauseButton != nullptr) {
		switch (mState) {
		case kStatePlaying:
		case kStatePreviewPlaying:
			mPlayPauseButton->setEnabled(mIsEnabled);
			mPlayPauseButton->setPlayState(HVPlayPauseButton::kPlayStatePause);
			break;
		case kStateStopped:
		case kStatePreviewPaused:
			mPlayPauseButton->setEnabled(mIsEnabled);
			mPlayPauseButton->setPlayState(HVPlayPauseButton::kPlayStatePlay);
			break;
		// Without assets or while analysing, the play/pause button is disabled and shows play.
		default:
			mPlayPauseButton->setEnabled(false);
			mPlayPauseButton->setPlayState(HVPlayPauseButton::kPlayStatePlay);
			break;
		}
	}
	bool enabled = loaded && mIsEnabled;
	if (mFwdButton != nullptr)
		mFwdButton->setEnabled(enabled);
	if (mRewButton != nullptr)
		mRewButton->setEnabled(enabled);
	if (mPlaybackSliderView != nullptr) {
		mPlaybackSliderView->setEnabled(enabled);
		// The slider's current and total times are refreshed only while it is enabled; a disabled
		// slider keeps its last values.
		if (enabled) {
			mPlaybackSliderView->setCurrentTime(mMediaAssetPlayer->getPlaybackHead());
			mPlaybackSliderView->setTotalTime(mMediaAssetPlayer->getCurrentItemDuration());
		}
		mPlaybackSliderView->update();
	}
}

// A slider drag opens a head-move bracket that playbackSliderViewPlayheadDidChange closes.
void PlaybackControlsUIHelper::playbackSliderViewPlayheadWillChange(HVPlaybackSliderView&) {
	(void)mMediaAssetPlayer->startPlaybackHeadMove();
}

// Each drag position moves the player's head and is reported to the listener.
void PlaybackControlsUIHelper::playbackSliderViewChangePlaybackTimeTo(HVPlaybackSliderView&, const CTimeInfo& time) {
	(void)mMediaAssetPlayer->setPlaybackHead(time, true);
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperPlayheadChangedToTime(*this, time);
}

void PlaybackControlsUIHelper::playbackSliderViewPlayheadDidChange(HVPlaybackSliderView&) {
	(void)mMediaAssetPlayer->finishPlaybackHeadMove();
}

void PlaybackControlsUIHelper::playbackVolumeViewGainChangedTo(HVPlaybackVolumeView&, Float32 gain) {
	mMediaAssetPlayer->setVolume(gain);
}

void PlaybackControlsUIHelper::mediaAssetPlayerShowSheet() {
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperShowSheet(*this);
}

void PlaybackControlsUIHelper::mediaAssetPlayerHideSheet() {
	if (mListener != nullptr)
		mListener->playbackControlsUIHelperHideSheet(*this);
}

bool PlaybackControlsUIHelper::eventFilter(QObject* watched, QEvent* event) {
	// The modifiers of each press and release are kept, and the event goes on unfiltered. clicked
	// is emitted after the release, so playPauseButtonAction sees the release's modifiers.
	if ((watched == mPlayPauseButton) &&
	    ((event->type() == QEvent::MouseButtonPress) || (event->type() == QEvent::MouseButtonRelease)))
		mPlayPauseModifiers = static_cast<QMouseEvent*>(event)->modifiers();
	return HVResponder::eventFilter(watched, event);
}
