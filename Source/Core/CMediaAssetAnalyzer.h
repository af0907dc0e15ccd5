// CMediaAssetAnalyzer: the background engine that measures the levels of
// media assets. It takes assets from a work list and, for each audio track
// that still lacks its peak, RMS or waveform overview, builds a pipeline that
// ends in an analyzer output unit and pulls one buffer through it per step.
// When a track reaches its end the results go into the asset's media
// information (per channel into the file of each channel for split
// single-channel assets) and the change is broadcast ('Cust' 'AsUp').
//
// The analyzer is a co-operative task that starts stepping when it is made.
// With an empty work list it tells its handler ('MAA4') and goes dormant;
// whoever adds assets wakes it (sleep(0)). Sessions keep it dormant while
// they import or process.
//
// Events, all of class 'Cust', sent synchronously to the event handler:
//
//   'MAA1'  a track's pipeline was built        'MeAs' the asset
//   'MAA2'  progress (one per 0.1 s) and the    'MAA1' Float32 fraction done,
//           end of a track (forced)             'MeAs' the asset, 'StSt' status text
//   'MAA4'  the work list is exhausted          none
//
// A pipeline that cannot be built or a read that fails skips the asset with
// its remaining tracks; nothing is stored then. Results are stored only at
// the end of a track. Main thread only (the work list is locked anyway).
#pragma once

#include "CThreadX.h"
#include "PlatformDefinitions.h"

class CEvent;
class CMediaAssetArray;
class CMediaAssetAnalyzerInternals;

class CMediaAssetAnalyzer : public CThreadX {
public:
	static constexpr OSType kStartedEventKind = sFourCharCode("MAA1");
	static constexpr OSType kProgressEventKind = sFourCharCode("MAA2");
	static constexpr OSType kFinishedEventKind = sFourCharCode("MAA4");
	static constexpr OSType kProgressParameter = sFourCharCode("MAA1"); // Float32 'sing'
	static constexpr OSType kAssetParameter = sFourCharCode("MeAs");    // CMediaAsset*
	static constexpr OSType kStatusParameter = sFourCharCode("StSt");   // string

	// The task "Media Asset Analyzer", co-operative, registered for the
	// assets-removed broadcast and stepping at once.
	CMediaAssetAnalyzer();
	// Unregisters, then drops the pipeline (the partial results of the
	// current track are lost) and the work list.
	~CMediaAssetAnalyzer() override;

	// The handler (not owned, may be null) of the analyzer's events.
	void setEventHandler(CEventHandler* eventHandler);
	CEventHandler* getEventHandler() const;

	// Appends the assets (borrowed: they must stay alive until analysed or
	// removed through the 'AsRm' broadcast) to the work list. Does not wake
	// the task.
	void addMediaAssets(const CMediaAssetArray& assets);
	// The number of assets waiting (the current one not counted).
	UInt32 getWorkListCount() const;
	// Whether a track is being analysed (a pipeline exists).
	bool isAnalyzing() const;

	// 'Cust' 'AsRm': the removed assets leave the work list; the current
	// asset, when among them, is dropped with its pipeline. Returns 0. Every
	// other event: kEventNotHandledError.
	UInt64 handleEvent(CEvent* event) override;

	// One step: one buffer through the current pipeline, or the choice and
	// set-up of the next track, or the dormant end. Always 0.
	UInt64 doWork() override;

private:
	CMediaAssetAnalyzerInternals* mInternals;
};
