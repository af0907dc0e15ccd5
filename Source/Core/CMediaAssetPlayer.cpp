/*
 * Plays a list of assets as a state machine. Each doWork step acts on mState, moving the items
 * built from the list through file checks, optional level analysis and normalisation, set-up and
 * playback, and then on to the next item. CMediaAssetPlayerInternals holds all the shared state.
 * The public methods change that state and pause or resume the task, and the next step acts on it.
 * Progress goes out through one reused event whose object parameters point at the internals'
 * fields. An assets-removed broadcast drops the items at once, or at the end of the step if it
 * arrives during one.
 */
#include "CMediaAssetPlayer.h"

#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFileMediaInfo.h"
#include "CMPU.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetProcessSettings.h"
#include "CNormalizeSettings.h"
#include "CPlayerItem.h"
#include "CString.h"
#include "SMPUReadInfo.h"
#include "SMediaAssetPlayerUIInfo.h"
#include "TArray.h"

#include <optional>

namespace {

// A playing item is polled ten times a second.
constexpr Float64 kPlayingStepInterval = 0.1;
// Progress goes out at most this often.
constexpr Float64 kProgressInterval = 0.1;
// Full scale of the levels.
constexpr Float32 kFullScale = 1.0f;
// The assets-removed broadcast: 'MeAA' holds the removed assets.

// "<decibels>/<percent>" of a level against full scale ("1.6dB/120.0%").
CString sLevelText(Float32 level) {
	return CAudioTrackMediaInfo::getLevelDecibelString(level, kFullScale) + CString("/") +
	       CAudioTrackMediaInfo::getLevelPercentString(level, kFullScale);
}

// The first audio track of the asset's first file; null when it has none.
CAudioTrackMediaInfo* sFirstAudioTrack(CMediaAsset& asset) {
	if (asset.getFileMediaInfoCount() == 0)
		return nullptr;
	CFileMediaInfo* file = asset.getFileMediaInfoAtIndex(0);
	// Only the first file and its first track are examined, so a first file without audio gives
	// null even when later files have audio.
	return (file->getAudioTrackMediaInfoCount() > 0) ? file->getAudioTrackMediaInfoAtIndex(0) : nullptr;
}

} // namespace

class CMediaAssetPlayerInternals {
public:
	explicit CMediaAssetPlayerInternals(CMediaAssetPlayer& owner) : mOwner(owner) {
		// The object parameters point at the fields, so that a handler always
		// reads their current values.
		mProgressEvent.setMinimumInterval(kProgressInterval);
		// The asset parameter is null until an item starts playing (set in kStateSetupPlay). It is
		// cleared again when removed assets take the items away.
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kAssetParameter, nullptr);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kNamesTextParameter, &mNamesText);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kPlayHeadParameter, &mPlayHead);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kAnalysedTimeParameter, &mAnalysedTime);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kPhaseTextParameter, &mPhaseText);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kDurationParameter, &mCurrentDuration);
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kAnalysisTotalParameter, &mAnalysisTotal);
		// Number parameters are copied by value through setParameter, unlike the object
		// parameters. They must therefore be set again each time the number changes.
		setProgressNumber(CMediaAssetPlayer::kItemNumberParameter, 0);
		setProgressNumber(CMediaAssetPlayer::kItemCountParameter, 0);
	}

	void setProgressNumber(OSType key, UInt32 value) {
		mProgressEvent.setParameter(key, kEventParameterTypeUInt32, sizeof(value), &value);
	}
	// flags go straight to send. The default of 0 lets the event's minimum interval apply, and
	// normalize passes kFlagForce.
	void sendProgress(UInt32 flags = 0) {
		if (mHandler != nullptr)
			mProgressEvent.send(mHandler, flags);
	}
	void sendStopped() {
		if (mHandler == nullptr)
			return;
		CEvent event(CMediaAssetPlayer::kStoppedEventKind);
		event.send(mHandler, CEvent::kFlagForce);
	}
	void sendCurrentAssetChanged(CMediaAsset* asset) {
		if (mHandler == nullptr)
			return;
		CEvent event(CMediaAssetPlayer::kCurrentAssetChangedEventKind);
		event.setObjectParameter(CMediaAssetPlayer::kAssetParameter, asset);
		event.send(mHandler, CEvent::kFlagForce);
	}
	CMediaAsset* getFirstAsset() const { return (mAssets.getCount() > 0) ? mAssets[0] : nullptr; }
	bool isValidIndex(SInt32 index) const { return (index >= 0) && (UInt32(index) < mItems.getCount()); }
	// This is null whenever mCurrentIndex is outside the items. One example is after
	// kStateCheckFiles has advanced it to the item count.
	CPlayerItem* getCurrentItem() const { return isValidIndex(mCurrentIndex) ? mItems[mCurrentIndex] : nullptr; }
	bool isNormalizing() const { return (mSettings != nullptr) && mSettings->mNormalizeEnabled; }
	// The output repeats the item by itself: looping one item, or the whole
	// list when it holds one item.
	bool outputLoops() const {
		// For example, kLoopModeAll with one item loops in the output. With three items it does
		// not, and moveOn wraps the index instead.
		return (mLoopMode == CMediaAssetPlayer::kLoopModeOne) ||
		       ((mLoopMode == CMediaAssetPlayer::kLoopModeAll) && (mItems.getCount() == 1));
	}
	void setMovie(SPlayerMovie* movie) {
		if (mUIInfo)
			setQuickTimeMovieUI(*mUIInfo, movie);
	}
	// mItemsToAnalyse holds pointers to the same items as mItems (see buildItems), so it is
	// emptied first.
	void removeItems() {
		mItemsToAnalyse.removeAll();
		mItems.removeAll();
	}

	// The removed assets have left the list: the items (which refer to them)
	// go, playback stops and the player is back at the first asset.
	void dropItemsOfRemovedAssets() {
		mRemovalPending = false;
		// Recorded before the items go, so that 'Ply2' is sent only when there was something to
		// stop.
		bool active = mItems.getCount() > 0;
		// This calls the task's pause directly, not the player's pause, which would also pause a
		// current item that is about to be removed.
		mOwner.CThreadX::pause();
		// The movie is cleared before the items go, so the interface is not left with a movie set
		// up by a removed item.
		setMovie(nullptr);
		removeItems();
		// The old value may point at a removed asset.
		mProgressEvent.setObjectParameter(CMediaAssetPlayer::kAssetParameter, nullptr);
		mCurrentIndex = 0;
		mNextIndex = 1;
		mState = CMediaAssetPlayer::kStateCheckFiles;
		mPlayHead = CTimeInfo(0.0f);
		// This is the first asset left, or null when the list is now empty.
		sendCurrentAssetChanged(getFirstAsset());
		if (active)
			sendStopped();
	}

	void buildItems();
	void moveOn();
	// Ends the request: the player idles at the first item, which becomes
	// current, and tells that it stopped.
	void endRequest(const CTimeInfo& playHead);
	// The item's outputs did not start. What stops them (no output device,
	// a device that refuses) stops every other item of the request too, and
	// the failure has been reported once already: the request ends here
	// instead of failing, and being reported, once per item. The item
	// stays playable, so that a later request tries again.
	void endRequestAfterFailedStart(CPlayerItem& item);
	void normalize();
	void computeGains();

	CMediaAssetPlayer& mOwner;
	const CMediaAssetProcessSettings* mSettings = nullptr;
	CMediaAssetArray mAssets;
	SInt32 mLoopMode = CMediaAssetPlayer::kLoopModeOff;
	UInt32 mState = CMediaAssetPlayer::kStateCheckFiles;
	CEvent mProgressEvent{CMediaAssetPlayer::kProgressEventKind};
	CEventHandler* mHandler = nullptr;
	CString mNamesText;
	CString mPhaseText;
	CTimeInfo mPlayHead{0.0f};
	CTimeInfo mAnalysedTime{0.0f};
	CTimeInfo mCurrentDuration{0.0f};
	CTimeInfo mAnalysisTotal{0.0f};
	CTimeInfo mRangeStart{0.0f};
	CTimeInfo mRangeDuration{0.0f};
	Float32 mVolume = 1.0f;
	Float32 mNormalizeLevel = 0.0f;
	Float32 mMaximumLevel = 0.0f;
	TPtrArray<CPlayerItem*> mItems{true};
	TPtrArray<CPlayerItem*> mItemsToAnalyse{false};
	SInt32 mCurrentIndex = 0;
	SInt32 mNextIndex = 0;
	std::optional<SMediaAssetPlayerUIInfo> mUIInfo;
	// A step is running: an asset removed meanwhile (by a handler of the
	// step's event) takes its items with it only when the step is over.
	bool mInStep = false;
	// Assets were removed during the step: it must not touch its item any
	// more, and the items go at its end.
	bool mRemovalPending = false;
};

// Builds one item per asset, each with the current range. When normalising, an item whose level is
// already known skips analysis. The others are queued, and their durations are summed. For
// example, with assets of 10 s, 20 s and 30 s where only the second is measured, two items are
// queued and mAnalysisTotal is 40 s.
void CMediaAssetPlayerInternals::buildItems() {
	mAnalysisTotal = CTimeInfo(0.0f);
	for (UInt32 i = 0; i < mAssets.getCount(); i++) {
		CMediaAsset& asset = *mAssets[i];
		auto* item = new CPlayerItem(asset);
		item->setRange(mRangeStart, mRangeDuration, false);
		mItems.add(item);
		if (!isNormalizing())
			continue;
		CAudioTrackMediaInfo* track = sFirstAudioTrack(asset);
		// A peak of -1 is taken as not measured, and any plug-in in the pipeline makes the stored
		// levels unusable. In either case the item is analysed.
		if ((mSettings->mAudioPipeline.getCount() == 0) && (track != nullptr) && (track->getPeakValue() != -1.0f))
			// The levels measured before still hold without plug-ins.
			item->setPeakRMS(track->getPeakValue(), track->getRMSValue());
		else {
			mItemsToAnalyse.add(item);
			mAnalysisTotal += asset.getDuration();
		}
	}
	// The next steps check every item's files, starting at index 0.
	mState = CMediaAssetPlayer::kStateCheckFiles;
	mPlayHead = CTimeInfo(0.0f);
	mAnalysedTime = CTimeInfo(0.0f);
	mCurrentIndex = 0;
	mNextIndex = 1;
	setProgressNumber(CMediaAssetPlayer::kItemCountParameter, mItems.getCount());
}

// Tears down the current item and makes mNextIndex current, wrapping in kLoopModeAll. For example,
// with 3 items a target of 3 becomes 0 and a target of -1 becomes 2. Any other target outside
// 0..count-1 ends the request.
void CMediaAssetPlayerInternals::moveOn() {
	// While files are still being checked, nothing is set up to leave, so this does nothing (stop
	// and the next/previous calls included).
	if ((mState == CMediaAssetPlayer::kStateCheckFiles) || (mItems.getCount() == 0))
		return;
	setMovie(nullptr);
	CTimeInfo leftRangeStart(0.0f);
	if (CPlayerItem* item = getCurrentItem()) {
		item->teardown();
		leftRangeStart = item->getRangeStart();
	}

	SInt32 count = SInt32(mItems.getCount());
	SInt32 target = mNextIndex;
	if (mLoopMode == CMediaAssetPlayer::kLoopModeAll) {
		if (target == count)
			target = 0;
		else if (target == -1)
			target = count - 1;
	}
	if ((target >= 0) && (target < count)) {
		mCurrentIndex = target;
		mNextIndex = target + 1;
		mState = CMediaAssetPlayer::kStateSetupPlay;
		// The new item starts at the left item's range start. All items share the range, because
		// setPlaybackRange and buildItems give every item the same values.
		mPlayHead = leftRangeStart;
		sendCurrentAssetChanged(mAssets[target]);
	} else
		// Past either end.
		endRequest(leftRangeStart);
}

// The task is paused, so it stays in kStateCheckFiles until start resumes it. A later start then
// re-checks files from index 0.
void CMediaAssetPlayerInternals::endRequest(const CTimeInfo& playHead) {
	// Back to the start of the list, idle.
	mOwner.CThreadX::pause();
	mCurrentIndex = 0;
	mNextIndex = 1;
	mState = CMediaAssetPlayer::kStateCheckFiles;
	mPlayHead = playHead;
	sendCurrentAssetChanged(getFirstAsset());
	sendStopped();
}

// The movie is cleared and the item torn down before idling. The item is not removed.
void CMediaAssetPlayerInternals::endRequestAfterFailedStart(CPlayerItem& item) {
	setMovie(nullptr);
	item.teardown();
	endRequest(item.getRangeStart());
}

void CMediaAssetPlayerInternals::normalize() {
	const CNormalizeSettings& normalize = mSettings->mNormalizeSettings;
	bool byPeak = normalize.mMethod == CNormalizeSettings::kMethodPeak;

	// An item whose level is unknown (its analysis failed) or 0 (silence)
	// says nothing about the level of the others and is left out; it plays
	// with gain 1.0.
	Float32 lowest = 0.0f;
	Float32 highest = 0.0f;
	Float32 sum = 0.0f;
	UInt32 known = 0;
	for (UInt32 i = 0; i < mItems.getCount(); i++) {
		Float32 value = byPeak ? mItems[i]->getPeak() : mItems[i]->getRMS();
		// The negated test also skips NaN, as well as -1 and 0.
		if (!(value > 0.0f))
			continue;
		lowest = (known == 0) ? value : std::min(lowest, value);
		highest = std::max(highest, value);
		sum += value;
		known++;
	}
	// With no known item, or a source other than the three handled below, the configured target
	// level is used.
	Float32 level = normalize.mTargetLevel;
	if (known > 0) {
		if (normalize.mSource == CNormalizeSettings::kSourceLowest)
			level = std::min(lowest, kFullScale);
		else if (normalize.mSource == CNormalizeSettings::kSourceMean)
			level = sum / Float32(known);
		else if (normalize.mSource == CNormalizeSettings::kSourceHighest)
			level = std::max(highest, 0.0f);
	}
	mNormalizeLevel = level;

	bool clips = false;
	// By peak, only a level above full scale can clip, and the largest usable level is full scale
	// itself.
	if (byPeak) {
		if (level > kFullScale) {
			mMaximumLevel = kFullScale;
			clips = true;
		}
	} else {
		// The item that would go highest decides.
		Float32 largest = 0.0f;
		Float32 peak = 0.0f;
		Float32 rms = 0.0f;
		for (UInt32 i = 0; i < mItems.getCount(); i++) {
			Float32 itemPeak = mItems[i]->getPeak();
			Float32 itemRMS = mItems[i]->getRMS();
			if (!(itemPeak > 0.0f) || !(itemRMS > 0.0f))
				continue;
			// This is the peak an item reaches once its RMS is brought to the level. For example,
			// peak 0.8, RMS 0.2 and level 0.3 give 1.2.
			Float32 reached = itemPeak * level / itemRMS;
			if (reached > largest) {
				largest = reached;
				peak = itemPeak;
				rms = itemRMS;
			}
		}
		if (largest > kFullScale) {
			// This is the level at which that item's peak lands exactly on full scale. In the
			// example, 0.2 / 0.8 = 0.25, and 0.8 × 0.25 / 0.2 = 1.0.
			mMaximumLevel = rms / peak;
			clips = true;
		}
	}

	if (!clips) {
		computeGains();
		mState = CMediaAssetPlayer::kStateSetupPlay;
		return;
	}
	// After an analysis, a final progress event is forced out before the question is asked.
	if (mItemsToAnalyse.getCount() > 0)
		sendProgress(CEvent::kFlagForce);
	// The task waits, paused, until answerNormalizeWillClip sets the state or cancels.
	mState = CMediaAssetPlayer::kStateWaitingForAnswer;
	mOwner.CThreadX::pause();
	if (mUIInfo)
		showPlayerNormalizeWillClipUI(*mUIInfo, mOwner, sLevelText(level), sLevelText(mMaximumLevel));
}

void CMediaAssetPlayerInternals::computeGains() {
	// mSettings may be null here, in which case RMS values are used.
	bool byPeak = (mSettings != nullptr) && (mSettings->mNormalizeSettings.mMethod == CNormalizeSettings::kMethodPeak);
	for (UInt32 i = 0; i < mItems.getCount(); i++) {
		Float32 value = byPeak ? mItems[i]->getPeak() : mItems[i]->getRMS();
		mItems[i]->setGain((value > 0.0f) ? (mNormalizeLevel / value) : 1.0f);
	}
}

CMediaAssetPlayer::CMediaAssetPlayer()
    : CThreadX(CString("Media Asset Player"), kOptionCooperative, nullptr),
      mInternals(new CMediaAssetPlayerInternals(*this)) {
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsRemovedEventKind), this);
}

CMediaAssetPlayer::~CMediaAssetPlayer() {
	// Unregistered first, so no removed-assets broadcast reaches a player that is being torn down.
	unregisterEventHandler(this);
	// The task is stopped before the items are deleted, so no step can touch them afterwards.
	CThreadX::stop();
	mInternals->removeItems();
	delete mInternals;
}

void CMediaAssetPlayer::setUIInfo(const SMediaAssetPlayerUIInfo& uiInfo, CEventHandler* handler) {
	mInternals->mUIInfo = uiInfo;
	mInternals->mHandler = handler;
}

void CMediaAssetPlayer::setMediaAssets(const CMediaAssetArray& assets) {
	CMediaAssetPlayerInternals& internals = *mInternals;
	CThreadX::pause();
	internals.setMovie(nullptr);
	internals.mCurrentIndex = 0;
	internals.mState = kStateCheckFiles;
	// The items are built lazily from this list by the next start, stop, playNextItem,
	// startPlaybackHeadMove or getCurrentItemDuration.
	internals.mAssets = CMediaAssetArray(assets, nullptr, nullptr);
	internals.removeItems();
	internals.mRangeStart = CTimeInfo(0.0f);
	internals.mRangeDuration = CTimeInfo(0.0f);
	internals.sendCurrentAssetChanged(internals.getFirstAsset());
}

CMediaAssetArray CMediaAssetPlayer::getMediaAssets() const {
	return CMediaAssetArray(mInternals->mAssets, nullptr, nullptr);
}

void CMediaAssetPlayer::setMediaAssetProcessSettings(const CMediaAssetProcessSettings* settings) {
	CMediaAssetPlayerInternals& internals = *mInternals;
	// Only null replacing null is skipped. Passing the same non-null pointer again still discards
	// the items.
	if ((settings == nullptr) && (internals.mSettings == nullptr))
		return;
	internals.mSettings = settings;
	CThreadX::pause();
	internals.mCurrentIndex = 0;
	internals.mState = kStateCheckFiles;
	internals.removeItems();
	internals.sendCurrentAssetChanged(internals.getFirstAsset());
}

void CMediaAssetPlayer::setLoopMode(SInt32 loopMode) {
	mInternals->mLoopMode = loopMode;
	CPlayerItem* item = mInternals->getCurrentItem();
	// Only an item with an audio output is changed now. Other items get their looping when they
	// are set up to play.
	if ((item != nullptr) && (item->getAudioOutput() != nullptr))
		item->setLooping(mInternals->outputLoops());
}

SInt32 CMediaAssetPlayer::getLoopMode() const {
	return mInternals->mLoopMode;
}

void CMediaAssetPlayer::setVolume(Float32 volume) {
	mInternals->mVolume = volume;
}

// New items built later receive this range with prime false.
void CMediaAssetPlayer::setPlaybackRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime) {
	mInternals->mRangeStart = start;
	mInternals->mRangeDuration = duration;
	for (UInt32 i = 0; i < mInternals->mItems.getCount(); i++)
		mInternals->mItems[i]->setRange(start, duration, prime);
}

UInt64 CMediaAssetPlayer::start() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mHandler == nullptr) {
		sAssertionFailed(kNilValueError, __FILE__, "start", __LINE__);
		return kNilValueError;
	}
	// Items are built lazily. If the list is empty, none come of it, and the request ends at once
	// with 'Ply2'.
	if (internals.mItems.getCount() == 0)
		internals.buildItems();
	if (internals.mItems.getCount() == 0) {
		internals.sendStopped();
		return 0;
	}
	// The task is resumed before it is started, so a first start does not begin paused.
	CThreadX::resume();
	if (!isRunning()) {
		UInt64 error = CThreadX::start();
		if (error != 0)
			return error;
	}
	// This resumes an item that pause stopped in mid-play. In other states, the next step does the
	// work.
	if (internals.mState == kStatePlaying) {
		if (CPlayerItem* item = internals.getCurrentItem())
			item->resume();
	}
	return 0;
}

void CMediaAssetPlayer::pause() {
	CThreadX::pause();
	if (CPlayerItem* item = mInternals->getCurrentItem())
		item->pause();
}

void CMediaAssetPlayer::stop(CCondition*) {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0)
		internals.buildItems();
	CThreadX::pause();
	// Target 0 is in range in every loop mode. The first item therefore becomes current in
	// kStateSetupPlay while the task stays paused until start.
	internals.mNextIndex = 0;
	internals.moveOn();
}

void CMediaAssetPlayer::playNextItem() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0)
		internals.buildItems();
	// kLoopModeOne replays the current item. Otherwise the target is the next index, which moveOn
	// wraps in kLoopModeAll or treats as the end.
	internals.mNextIndex = internals.mCurrentIndex + ((internals.mLoopMode == kLoopModeOne) ? 0 : 1);
	internals.moveOn();
}

void CMediaAssetPlayer::playPreviousItem() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	// Unlike playNextItem, this does not build items. With none, moveOn does nothing.
	internals.mNextIndex = internals.mCurrentIndex - ((internals.mLoopMode == kLoopModeOne) ? 0 : 1);
	internals.moveOn();
}

UInt64 CMediaAssetPlayer::startPlaybackHeadMove() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0)
		internals.buildItems();
	if (internals.mItems.getCount() == 0) {
		sAssertionFailed(kAssertFailedError, __FILE__, "startPlaybackHeadMove", __LINE__);
		return kAssertFailedError;
	}
	CPlayerItem* item = internals.getCurrentItem();
	if (item == nullptr)
		return CPlayerItem::kNotPlayableError;
	UInt32 state = internals.mState;
	// checkFiles may change the state through the reference, so the state is copied into a local
	// and written back.
	UInt64 error = item->checkFiles(internals.mUIInfo ? &*internals.mUIInfo : nullptr, *this, state);
	internals.mState = state;
	if (error != 0)
		return error;
	SPlayerMovie* movie = nullptr;
	error = item->setupForPlay(internals.mNamesText, movie, internals.mSettings);
	if (error != 0)
		return error;
	internals.setMovie(movie);
	item->setVolume(internals.mVolume);
	return item->preparePlaybackHeadMove();
}

UInt64 CMediaAssetPlayer::setPlaybackHead(const CTimeInfo& time, bool prime) {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0) {
		sAssertionFailed(kAssertFailedError, __FILE__, "setPlaybackHead", __LINE__);
		return kAssertFailedError;
	}
	CPlayerItem* item = internals.getCurrentItem();
	UInt64 error = (item != nullptr) ? item->setPlaybackHead(time, prime) : CPlayerItem::kNotPlayableError;
	// The play head is recorded even when there is no item or the item returns an error.
	internals.mPlayHead = time;
	return error;
}

UInt64 CMediaAssetPlayer::finishPlaybackHeadMove() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0) {
		sAssertionFailed(kAssertFailedError, __FILE__, "finishPlaybackHeadMove", __LINE__);
		return kAssertFailedError;
	}
	CPlayerItem* item = internals.getCurrentItem();
	return (item != nullptr) ? item->finishPlaybackHeadMove() : CPlayerItem::kNotPlayableError;
}

CTimeInfo CMediaAssetPlayer::getPlaybackHead() const {
	return mInternals->mPlayHead;
}

CTimeInfo CMediaAssetPlayer::getCurrentItemDuration() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	if (internals.mItems.getCount() == 0)
		internals.buildItems();
	CPlayerItem* item = internals.getCurrentItem();
	return (item != nullptr) ? CTimeInfo(item->getAsset().getDuration()) : CTimeInfo(0.0f);
}

void CMediaAssetPlayer::continueAfterMissingFile() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	// An index equal to the item count means the check had passed the last item. Otherwise
	// checking goes on at the current index.
	internals.mState =
	    (UInt32(internals.mCurrentIndex) == internals.mItems.getCount()) ? kStateFilesChecked : kStateCheckFiles;
	CThreadX::resume();
}

// The next step runs moveOn, leaving the item that could not be set up.
void CMediaAssetPlayer::skipUnplayableItem() {
	mInternals->mState = kStateMoveOn;
	CThreadX::resume();
}

void CMediaAssetPlayer::answerNormalizeWillClip(UInt32 answer) {
	CMediaAssetPlayerInternals& internals = *mInternals;
	switch (answer) {
	// kClipAnswerUseMaximum lowers the level to the one computed by normalize, then continues
	// exactly as if the level were kept.
	case kClipAnswerUseMaximum:
		internals.mNormalizeLevel = internals.mMaximumLevel;
		[[fallthrough]];
	case kClipAnswerKeepLevel:
		internals.computeGains();
		internals.mState = kStateSetupPlay;
		CThreadX::resume();
		break;
	// The state stays kStateWaitingForAnswer and the task stays paused until another request.
	case kClipAnswerCancel:
		internals.mCurrentIndex = 0;
		internals.sendStopped();
		break;
	default:
		break;
	}
}

UInt32 CMediaAssetPlayer::getState() const {
	return mInternals->mState;
}

SInt32 CMediaAssetPlayer::getCurrentItemIndex() const {
	return mInternals->mCurrentIndex;
}

Float32 CMediaAssetPlayer::getItemGain(UInt32 index) const {
	return (index < mInternals->mItems.getCount()) ? mInternals->mItems[index]->getGain() : 1.0f;
}

UInt64 CMediaAssetPlayer::handleEvent(CEvent* event) {
	if (!isMediaAssetsRemovedEvent(event))
		return CThreadX::handleEvent(event);
	const CMediaAssetArray* removed = getRemovedMediaAssets(*event);
	if (removed == nullptr)
		return 0;
	CMediaAssetPlayerInternals& internals = *mInternals;
	bool any = false;
	// Every copy of a removed asset goes, including assets that appear more than once in the list.
	for (CMediaAsset* asset : *removed) {
		while (internals.mAssets.contains(asset)) {
			internals.mAssets.remove(asset);
			any = true;
		}
	}
	if (!any)
		return 0;
	// A step that is running may still hold an item of a removed asset, so the items are dropped
	// only when that step returns.
	if (internals.mInStep)
		internals.mRemovalPending = true;
	else
		internals.dropItemsOfRemovedAssets();
	return 0;
}

UInt64 CMediaAssetPlayer::doWork() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	// The flag brackets the step, so that a removal arriving from a handler of the step's events
	// is deferred.
	internals.mInStep = true;
	doStep();
	internals.mInStep = false;
	if (internals.mRemovalPending)
		internals.dropItemsOfRemovedAssets();
	return 0;
}

void CMediaAssetPlayer::doStep() {
	CMediaAssetPlayerInternals& internals = *mInternals;
	SMediaAssetPlayerUIInfo* uiInfo = internals.mUIInfo ? &*internals.mUIInfo : nullptr;
	switch (internals.mState) {
	case kStateCheckFiles: {
		CPlayerItem* item = internals.getCurrentItem();
		// There are no items, or every item has been checked.
		if (item == nullptr) {
			internals.mState = kStateFilesChecked;
			break;
		}
		UInt64 error = item->checkFiles(uiInfo, *this, internals.mState);
		// Once items are pending removal, the step must not advance over them.
		if (internals.mRemovalPending)
			break;
		// The index advances even when checkFiles fails. kStateFilesChecked is set only after an
		// error-free check of the last item.
		internals.mCurrentIndex++;
		if ((error == 0) && (UInt32(internals.mCurrentIndex) >= internals.mItems.getCount()))
			internals.mState = kStateFilesChecked;
		break;
	}
	case kStateFilesChecked:
		internals.mCurrentIndex = 0;
		internals.mNextIndex = 1;
		// Items are queued only when normalising, so an analysis always leads on to
		// kStateNormalize.
		if (internals.mItemsToAnalyse.getCount() > 0)
			internals.mState = kStateSetupAnalysis;
		else
			internals.mState = internals.isNormalizing() ? kStateNormalize : kStateSetupPlay;
		break;
	case kStateSetupAnalysis: {
		CPlayerItem* item = internals.mItemsToAnalyse[internals.mCurrentIndex];
		// An item that cannot be set up is skipped with its levels unchanged.
		if (item->setupForAnalysis(*internals.mSettings, internals.mNamesText) != 0) {
			internals.mState = kStateNextAnalysis;
			break;
		}
		internals.mPhaseText = CString("Analyzing...");
		// While analysing, the item number and count refer to the analysis queue, not to mItems.
		internals.setProgressNumber(kItemNumberParameter, UInt32(internals.mCurrentIndex + 1));
		internals.setProgressNumber(kItemCountParameter, internals.mItemsToAnalyse.getCount());
		// The play head serves as the read position within the analysed item.
		internals.mPlayHead = CTimeInfo(0.0f);
		internals.mCurrentDuration = item->getAsset().getDuration();
		internals.mState = kStateAnalyzing;
		break;
	}
	case kStateAnalyzing: {
		CPlayerItem* item = internals.mItemsToAnalyse[internals.mCurrentIndex];
		SMPUReadInfo readInfo;
		// One buffer is read per step. A result of 0 means there is more to read, and the item
		// stays in kStateAnalyzing.
		UInt64 error = item->analyzeNextBuffer(readInfo);
		internals.mPlayHead += readInfo.mDuration;
		internals.mAnalysedTime += readInfo.mDuration;
		if (uiInfo != nullptr)
			showPlayerSheetUI(*uiInfo);
		internals.sendProgress();
		if ((error == 0) || internals.mRemovalPending)
			break;
		internals.mState = kStateNextAnalysis;
		// The measured levels are taken only at end of data. On any other error, the unread rest
		// is added to the analysed time. For example, a 30 s asset that fails at 12 s adds 18 s,
		// so the analysed time can still reach mAnalysisTotal.
		if (error == CMPU::kEndOfDataError) {
			Float32 peak = -1.0f;
			Float32 rms = -1.0f;
			if (item->getAnalyzedPeakRMS(peak, rms) == 0)
				item->setPeakRMS(peak, rms);
			// The same condition in buildItems lets these stored levels skip a later analysis.
			if (internals.mSettings->mAudioPipeline.getCount() == 0) {
				// Without plug-ins the levels are the asset's own: they are
				// kept with it and the others are told.
				CMediaAsset& asset = item->getAsset();
				for (UInt32 i = 0; i < asset.getFileMediaInfoCount(); i++) {
					CFileMediaInfo* file = asset.getFileMediaInfoAtIndex(i);
					if (file->getAudioTrackMediaInfoCount() == 0)
						continue;
					file->getAudioTrackMediaInfoAtIndex(0)->setPeakValue(peak);
					file->getAudioTrackMediaInfoAtIndex(0)->setRMSValue(rms);
				}
				postMediaAssetUpdatedEvent(&asset, this);
			}
		} else
			// The rest of a failed asset counts as analysed.
			internals.mAnalysedTime += item->getAsset().getDuration() - internals.mPlayHead;
		item->teardown();
		break;
	}
	// After the last queued item, the indexes are reset for playback, starting from the first
	// item.
	case kStateNextAnalysis:
		internals.mCurrentIndex++;
		if (UInt32(internals.mCurrentIndex) >= internals.mItemsToAnalyse.getCount()) {
			internals.mCurrentIndex = 0;
			internals.mNextIndex = 1;
			internals.mState = kStateNormalize;
		} else
			internals.mState = kStateSetupAnalysis;
		break;
	case kStateNormalize:
		internals.normalize();
		break;
	case kStateSetupPlay: {
		if (uiInfo != nullptr)
			hidePlayerSheetUI(*uiInfo);
		CPlayerItem* item = internals.getCurrentItem();
		if (item == nullptr) {
			internals.mState = kStateMoveOn;
			break;
		}
		SPlayerMovie* movie = nullptr;
		UInt64 error = item->setupForPlay(internals.mNamesText, movie, internals.mSettings);
		// An item that is not playable is passed over without asking.
		if (error == CPlayerItem::kNotPlayableError) {
			internals.mState = kStateMoveOn;
			break;
		}
		// Any other error pauses the task and asks the user. skipUnplayableItem continues from
		// there.
		if (error != 0) {
			CThreadX::pause();
			internals.mState = kStateWaitingForAnswer;
			if (uiInfo != nullptr)
				showPlayerCantPlayAssetUI(*uiInfo, *this, internals.mNamesText);
			break;
		}
		internals.setMovie(movie);
		item->setLooping(internals.outputLoops());
		item->setVolume(internals.mVolume);
		// A failed start ends the whole request rather than moving on, as described at
		// endRequestAfterFailedStart.
		if (item->start() != 0) {
			internals.endRequestAfterFailedStart(*item);
			break;
		}
		internals.mPhaseText = CString::mEmpty;
		// From here on, the progress events carry the playing asset.
		internals.mProgressEvent.setObjectParameter(kAssetParameter, &item->getAsset());
		internals.setProgressNumber(kItemNumberParameter, UInt32(internals.mCurrentIndex + 1));
		internals.setProgressNumber(kItemCountParameter, internals.mItems.getCount());
		internals.mCurrentDuration = item->getAsset().getDuration();
		internals.mPlayHead = item->getRangeStart();
		internals.mState = kStatePlaying;
		// The first poll comes one interval after the start.
		sleep(kPlayingStepInterval);
		break;
	}
	case kStatePlaying: {
		CPlayerItem* item = internals.getCurrentItem();
		if (item == nullptr) {
			internals.mState = kStateMoveOn;
			break;
		}
		// Re-applied on each poll, so setVolume reaches the playing item within one step.
		item->setVolume(internals.mVolume);
		CTimeInfo time(internals.mPlayHead);
		UInt64 error = item->update(time);
		internals.mPlayHead = time;
		internals.sendProgress();
		if (internals.mRemovalPending)
			break;
		if (error != 0) {
			internals.mState = kStateMoveOn;
			// At the end of the item in kLoopModeOne, the same item is set up again. Other ends
			// and errors move on to the next item.
			if ((error == CMPU::kEndOfDataError) && (internals.mLoopMode == kLoopModeOne))
				internals.mNextIndex = internals.mCurrentIndex;
		}
		// The step sleeps only while still playing, so kStateMoveOn runs at once on the next step.
		if (internals.mState == kStatePlaying)
			sleep(kPlayingStepInterval);
		break;
	}
	case kStateMoveOn:
		internals.moveOn();
		break;
	default:
		break;
	}
}
