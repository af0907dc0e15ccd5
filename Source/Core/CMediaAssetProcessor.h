// CMediaAssetProcessor: the batch processor. It converts a list of media
// assets with one processing settings record into output files, as a
// co-operative task named "Media Asset Processor" on the main loop: every
// step performs one state of its state machine, so the window stays
// responsive and every model object is touched on the main thread only.
//
// A run: preflight of every asset; for every asset that passed, its
// destination folder, its output items and their names, and the checks of
// its outputs (same file as a source of the run, existing or locked
// outputs); a check for outputs that would share a path; then the
// processing of every item through its pipeline (after an analysis pass
// and the choice of the level when normalising); last, opening the outputs
// with the chosen application.
//
// With the preference "converterSilent" 1 a problem is logged and its
// default action taken; otherwise the processor asks through the window's
// procedures (SMediaAssetProcessorUIInfo), sleeps, and goes on when the
// window calls the answer routine. The choice of a destination folder is
// asked in both modes.
//
// Events (class 'Cust', sent synchronously to the event target):
//   'Pro1' started: 'InSt' "Processing 1 asset" / "Processing N assets"
//   'Pro2' an item's processing chain is ready
//   'Pro3' progress (at most one every 0.1 s; forced at the end of each item):
//          'Pro1' the asset, 'Pro2' item index and 'ProA' item count (UInt32
//          'magn'), 'Pro8' item description, 'Pro6' output names, 'Pro7'
//          status text (CString*), 'Pro3' item position, 'Pro4' total
//          position, 'Pro9' item duration, 'ProB' total duration (CTimeInfo*)
//   'Pro4' an item's outputs are complete: 'Pro1' the asset, 'Pro5' its media
//          files (TPtrArray<CMediaFile*>*), 'Pro9' its duration (CTimeInfo*)
//   'Pro5' the run has ended
// Object parameters point into the processor and are valid during the send.
#pragma once

#include "CMediaAssetArray.h"
#include "CPreferences.h"
#include "CThreadX.h"
#include "PlatformDefinitions.h"
#include "SMediaAssetProcessorUIInfo.h"

#include <optional>
#include <vector>

class CFolderX;
class CMediaAssetProcessSettings;
class CMediaAssetProcessorInternals;
class CMetadataRegistry;

class CMediaAssetProcessor : public CThreadX {
public:
	static constexpr OSType kStartedEventKind = sFourCharCode("Pro1");
	static constexpr OSType kItemReadyEventKind = sFourCharCode("Pro2");
	static constexpr OSType kProgressEventKind = sFourCharCode("Pro3");
	static constexpr OSType kItemDoneEventKind = sFourCharCode("Pro4");
	static constexpr OSType kFinishedEventKind = sFourCharCode("Pro5");

	static constexpr OSType kStartTextParameter = sFourCharCode("InSt");
	static constexpr OSType kAssetParameter = sFourCharCode("Pro1");
	static constexpr OSType kItemIndexParameter = sFourCharCode("Pro2");
	static constexpr OSType kItemPositionParameter = sFourCharCode("Pro3");
	static constexpr OSType kTotalPositionParameter = sFourCharCode("Pro4");
	static constexpr OSType kMediaFilesParameter = sFourCharCode("Pro5");
	static constexpr OSType kOutputNamesParameter = sFourCharCode("Pro6");
	static constexpr OSType kStatusTextParameter = sFourCharCode("Pro7");
	static constexpr OSType kItemDescriptionParameter = sFourCharCode("Pro8");
	static constexpr OSType kItemDurationParameter = sFourCharCode("Pro9");
	static constexpr OSType kItemCountParameter = sFourCharCode("ProA");
	static constexpr OSType kTotalDurationParameter = sFourCharCode("ProB");

	// The results of the checks; no registered texts.
	static constexpr OSType kErrorDomain = sFourCharCode("CONV");
	static constexpr UInt64 kNoAudioError = sMakeError(kErrorDomain, SInt32(0));
	static constexpr UInt64 kProtectedError = sMakeError(kErrorDomain, SInt32(1));
	static constexpr UInt64 kSourceMissingError = sMakeError(kErrorDomain, SInt32(2));
	static constexpr UInt64 kFormatNotAllowedError = sMakeError(kErrorDomain, SInt32(3));
	static constexpr UInt64 kOverwritesSourceError = sMakeError(kErrorDomain, SInt32(4));
	static constexpr UInt64 kOutputsExistError = sMakeError(kErrorDomain, SInt32(5));
	static constexpr UInt64 kNoExtensionSetError = sMakeError(kErrorDomain, SInt32(6));
	// The source's channels cannot be brought to the destination's count:
	// the pipelines mix stereo to mono and spread mono to any count, but
	// have no down-mix of more channels (5.1 to stereo).
	static constexpr UInt64 kChannelsNotConvertibleError = sMakeError(kErrorDomain, SInt32(7));
	// The settings name a sample rate that the destination codec does not
	// write at all (AAC Low Delay below 22050 Hz); no answer could change it.
	static constexpr UInt64 kSampleRateNotWrittenError = sMakeError(kErrorDomain, SInt32(8));
	// The channels are of a count the destination codec does not write at
	// all (six for MP3, which writes mono and stereo only), or have places
	// it has none for (eight full-range channels for AAC Low Delay, which
	// writes eight only as 7.1 with a low-frequency channel); no answer
	// could change it.
	static constexpr UInt64 kChannelsNotWrittenError = sMakeError(kErrorDomain, SInt32(9));
	// A destination folder that does not exist.
	static constexpr UInt64 kFolderMissingError = sMakeError(sFourCharCode("Fold"), SInt32(1));

	// One asset or output item that a run could not convert. The run goes on
	// with the others and keeps the failures, for its window to list them
	// when it has ended.
	struct SFailure {
		// The asset's file names, joined with ", ".
		CString mFileNames;
		// What went wrong in plain words, to follow the names: "cannot be
		// read: the FLAC stream is damaged at byte 20000", "has 6 channels;
		// it cannot be converted to 2 channels".
		CString mPlainReason;
		// The report lines logged while it failed, as the log has them.
		std::vector<CString> mReportTexts;
	};

	// Why the outputs of a run were not handed to the settings' application
	// for opening. A start that fails after it was handed over (a session bus
	// that does not answer) is reported on its own when it fails.
	struct SOpenWithFailure {
		// The application's name (its desktop-entry id or file name); empty
		// when the settings name none.
		CString mApplicationName;
		// What stopped it, in plain words: "it is not installed".
		CString mPlainReason;
		// The report lines logged meanwhile, as the log has them.
		std::vector<CString> mReportTexts;
	};

	// 1: log problems and take the default action instead of asking.
	static constexpr SUInt32Pref kSilentPref{"converterSilent", 0};
	// 1: an illegal destination format is made legal instead of refused.
	static constexpr SUInt32Pref kAutoBoundOutputFormatPref{"converterAutoBoundOutputFormat", 1};
	// The split-file name mode: 0 "Name.L", 1 "Name.L.ext", 2 "Name_L.ext".
	static constexpr SUInt32Pref kSplitFileNameModePref{"converterMakeFIlenamesConformToProtools", 0};

	// Answers of the questions.
	enum : UInt32 {
		kAnswerContinue = 0,
		kAnswerReplace = 1,
		kAnswerSkip = 2,
		kAnswerStop = 3,
	};
	// Answers of the clipping question.
	enum : UInt32 {
		kClipAnswerStop = 0,
		kClipAnswerKeepLevel = 1,
		kClipAnswerUseClipFreeLevel = 2,
	};

	// Idle (state 21), not started.
	CMediaAssetProcessor();
	// Deletes the run's records and the copy of the interface record.
	~CMediaAssetProcessor() override;

	// Keeps a copy of the interface record, the target (not owned), the
	// settings (not owned; they must outlive the run), the assets and the
	// metadata registry (not owned).
	void setup(const SMediaAssetProcessorUIInfo& uiInfo, CEventHandler* eventTarget,
	           const CMediaAssetProcessSettings* settings, const CMediaAssetArray& assets,
	           const CMetadataRegistry* metadataRegistry);
	// Starts a run: 'Core' 'Parm' without setup; without assets 'Pro5' is
	// sent at once. Records of an earlier run are discarded first.
	[[nodiscard]] UInt64 start() override;
	bool isRunning() const override;
	// Ends the run at once, without 'Pro5'.
	void stopProcessing();
	// One state of the machine. Always 0.
	UInt64 doWork() override;
	// 'Cust' 'AsRm' (the assets-removed broadcast, to which the processor
	// listens from its construction): the removed assets leave the run with
	// their records and items (chains released, unfinished outputs removed);
	// the run goes on with the others. Returns 0. Other events: as CThreadX.
	UInt64 handleEvent(CEvent* event) override;

	// The state (0 to 21; 20 waits for an answer, 21 is idle).
	UInt32 getState() const;
	// What the last run did, from its end until the next start: the output
	// items it completed, and its failures in the order they happened.
	UInt32 getConvertedItemCount() const;
	const std::vector<SFailure>& getFailures() const;
	// Why the last run's outputs were not opened although its settings asked
	// for it; nothing when they were handed over, or opening was not asked
	// for, or no output was made.
	const std::optional<SOpenWithFailure>& getOpenWithFailure() const;
	// Whether the pipelines bring a source of sourceChannelCount channels to
	// destinationChannelCount (the check the preflight makes of each asset).
	static bool canConvertChannels(UInt16 sourceChannelCount, UInt16 destinationChannelCount);

	// Answer routines, called by the window on the main thread. Each sets the
	// next state and wakes the task, unless it ends the run. An answer while
	// the processor is not waiting for that very question (after
	// stopProcessing, a second answer, another question's routine) does
	// nothing but log a warning.
	void continueAfterAssetAlert();
	void skipCurrentItemAfterAlert();
	void respondSkipOrStop(UInt32 answer);
	void respondToChooseFolder(bool chosen, const CFolderX& folder);
	void respondToExistingOutputAlert(UInt32 answer, bool applyToAll);
	void respondToFilesAreIdentical(UInt32 answer);
	void respondToFormatNotSupported(UInt32 answer);
	// Any answer other than keeping or lowering the level stops the run.
	void respondToNormalizeWillClip(UInt32 answer);
	// The same two under the names the interface's alerts use.
	void respondToIdenticalDestinationsAlert(UInt32 answer) { respondToFilesAreIdentical(answer); }
	void respondToNormalizeWillClipAlert(UInt32 answer) { respondToNormalizeWillClip(answer); }

private:
	friend class CMediaAssetProcessorInternals;

	CMediaAssetProcessorInternals* mInternals;
};
