// CMediaAssetPlayer: plays a list of media assets one after another on the
// audio output. For each asset it keeps a CPlayerItem that checks the
// asset's files and builds its playback pipeline; it starts the item,
// follows its play position and moves on to the next one, looping one item
// or the whole list on request. Played with processing settings that
// normalise, it first measures the items whose levels are unknown and
// computes a gain per item, asking the user when the chosen level would clip.
//
// The player is a co-operative task: every step runs on the main thread
// (only the audio output runs threads of its own). While an item plays, a
// step runs ten times a second. Questions go through the interface record
// (SMediaAssetPlayerUIInfo) and return at once; the player waits, dormant,
// until the answer routine is called.
//
// Events to the handler, class 'Cust', sent synchronously:
//
//   'Ply1'  progress (the one reused event, at most one per 0.1 s; its
//           object parameters point at the player's own fields):
//           'Ply1' the asset playing (CMediaAsset*), 'Ply2' 1-based item
//           number (UInt32), 'Ply3' names text (CString*), 'Ply4' play head
//           (CTimeInfo*), 'Ply5' analysed time (CTimeInfo*), 'Ply6' phase text
//           (CString*), 'Ply7' item count (UInt32; items to analyse while
//           analysing), 'Ply8' current duration (CTimeInfo*), 'Ply9'
//           analysis total (CTimeInfo*)
//   'Ply2'  playback has stopped; no parameters
//   'Ply5'  the current asset changed; 'Ply1' the asset or null
#pragma once

#include "CThreadX.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"

class CEvent;
class CMediaAssetArray;
class CMediaAssetPlayerInternals;
class CMediaAssetProcessSettings;
struct SMediaAssetPlayerUIInfo;

class CMediaAssetPlayer : public CThreadX {
public:
	// Event kinds.
	static constexpr OSType kProgressEventKind = sFourCharCode("Ply1");
	static constexpr OSType kStoppedEventKind = sFourCharCode("Ply2");
	static constexpr OSType kCurrentAssetChangedEventKind = sFourCharCode("Ply5");
	// Event parameters.
	static constexpr OSType kAssetParameter = sFourCharCode("Ply1");         // CMediaAsset*
	static constexpr OSType kItemNumberParameter = sFourCharCode("Ply2");    // UInt32 'magn'
	static constexpr OSType kNamesTextParameter = sFourCharCode("Ply3");     // const CString*
	static constexpr OSType kPlayHeadParameter = sFourCharCode("Ply4");      // const CTimeInfo*
	static constexpr OSType kAnalysedTimeParameter = sFourCharCode("Ply5");  // const CTimeInfo*
	static constexpr OSType kPhaseTextParameter = sFourCharCode("Ply6");     // const CString*
	static constexpr OSType kItemCountParameter = sFourCharCode("Ply7");     // UInt32 'magn'
	static constexpr OSType kDurationParameter = sFourCharCode("Ply8");      // const CTimeInfo*
	static constexpr OSType kAnalysisTotalParameter = sFourCharCode("Ply9"); // const CTimeInfo*

	enum : SInt32 {
		kLoopModeOff = 0,
		kLoopModeAll = 1,
		kLoopModeOne = 2,
	};

	// The states of a step.
	enum : UInt32 {
		kStateCheckFiles = 0,
		kStateFilesChecked = 1,
		kStateSetupAnalysis = 2,
		kStateAnalyzing = 3,
		kStateNextAnalysis = 4,
		kStateNormalize = 5,
		kStateSetupPlay = 6,
		kStatePlaying = 7,
		kStateMoveOn = 8,
		kStateWaitingForAnswer = 9,
	};

	// The answers of the clipping question.
	enum : UInt32 {
		kClipAnswerCancel = 0,
		kClipAnswerKeepLevel = 1,
		kClipAnswerUseMaximum = 2,
	};

	// Idle: no assets, no settings, volume 1.0; not started.
	CMediaAssetPlayer();
	// Stops the task; deletes the items (and their pipelines).
	~CMediaAssetPlayer() override;

	// Keeps a copy of the record and the handler (not owned), which receives
	// every event. Both must be set before start.
	void setUIInfo(const SMediaAssetPlayerUIInfo& uiInfo, CEventHandler* handler);
	// Replaces the list (the assets are borrowed and must outlive their
	// use); the items go, back to the first asset; 'Ply5' with it.
	void setMediaAssets(const CMediaAssetArray& assets);
	// A borrowing copy of the list.
	CMediaAssetArray getMediaAssets() const;
	// The settings to preview (not owned; null for plain playback). A change
	// discards the items, as setMediaAssets does.
	void setMediaAssetProcessSettings(const CMediaAssetProcessSettings* settings);
	void setLoopMode(SInt32 loopMode);
	SInt32 getLoopMode() const;
	// Takes effect at the next play step.
	void setVolume(Float32 volume);
	// The part of every asset to play (a duration of 0: the whole asset).
	void setPlaybackRange(const CTimeInfo& start, const CTimeInfo& duration, bool prime);

	// Starts or resumes playback. The handler must be set (the internal check
	// fails otherwise). Without assets 'Ply2' is sent at once. The task's
	// start error, else 0.
	[[nodiscard]] UInt64 start() override;
	// Playback pauses; start resumes it.
	void pause();
	// Playback stops with the first item current, ready to play again.
	void stop(CCondition* condition = nullptr) override;
	void playNextItem();
	void playPreviousItem();

	// Moving the play head of the current item: start, set as often as
	// needed, finish. Each needs at least one asset (the internal check fails
	// otherwise). startPlaybackHeadMove returns the first error of setting
	// the item up.
	[[nodiscard]] UInt64 startPlaybackHeadMove();
	[[nodiscard]] UInt64 setPlaybackHead(const CTimeInfo& time, bool prime);
	[[nodiscard]] UInt64 finishPlaybackHeadMove();
	CTimeInfo getPlaybackHead() const;
	// The current asset's duration; 0 without assets.
	CTimeInfo getCurrentItemDuration();

	// The answers of the interface (main thread).
	void continueAfterMissingFile();
	void skipUnplayableItem();
	// kClipAnswerUseMaximum, kClipAnswerKeepLevel or kClipAnswerCancel.
	void answerNormalizeWillClip(UInt32 answer);
	// The same three under the names the interface's alerts use.
	void continueAfterCantFindFile() { continueAfterMissingFile(); }
	void continueAfterCantPlayAsset() { skipUnplayableItem(); }
	void respondToNormalizeWillClipAlert(UInt32 answer) { answerNormalizeWillClip(answer); }

	// The step state and current item (for the playback controls and tests).
	UInt32 getState() const;
	SInt32 getCurrentItemIndex() const;
	// The gain computed for an item by normalising; 1.0 otherwise.
	Float32 getItemGain(UInt32 index) const;

	// One step of the task.
	UInt64 doWork() override;
	// 'Cust' 'AsRm' (the assets-removed broadcast, to which the player
	// listens from its construction): the removed assets leave the list; when
	// any was in it, the items go (at the end of the step that is running),
	// playback stops ('Ply2' when there were items) and the first asset left
	// is current ('Ply5'). Returns 0. Other events: as CThreadX.
	UInt64 handleEvent(CEvent* event) override;

private:
	void doStep();

	CMediaAssetPlayerInternals* mInternals;
};
