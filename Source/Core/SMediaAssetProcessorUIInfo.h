// SMediaAssetProcessorUIInfo: what the batch processor needs of the window
// that runs it: the progress sheet and the questions. The session window
// fills the record with its own procedures; the processor keeps a copy.
//
// Every question returns at once; the window calls the named answer routine
// of the processor later, on the main thread, when the user has answered. A
// question whose procedure is not set cannot be answered: the processor then
// ends the run (with 'Pro5') instead of waiting for ever.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <functional>

class CFileMediaInfo;
class CMediaAsset;
class CMediaAssetProcessor;

struct SMediaAssetProcessorUIInfo {
	using NamesProc = std::function<void(CMediaAssetProcessor& processor, const CString& names)>;

	// Shows the progress sheet; the window limits itself to one request
	// every 0.1 s.
	std::function<void(CMediaAssetProcessor& processor)> mShowSheet;
	// Asked before every question.
	std::function<void(CMediaAssetProcessor& processor)> mHideSheet;

	// Answered by continueAfterAssetAlert.
	NamesProc mShowFileHasNoAudio;
	NamesProc mShowAssetIsProtected;
	NamesProc mShowCantFindFile;
	// Answered by respondToFormatNotSupported; the destination may be edited.
	std::function<void(CMediaAssetProcessor& processor, CMediaAsset& asset, CFileMediaInfo& destination)>
	    mShowFormatNotSupported;
	// Answered by respondToChooseFolder.
	std::function<void(CMediaAssetProcessor& processor)> mShowChooseFolder;
	// The channel count as text; answered by skipCurrentItemAfterAlert.
	NamesProc mShowCantCreateSplitFiles;
	// Answered by respondSkipOrStop.
	NamesProc mShowOverwritingSourceFile;
	NamesProc mShowOverwritingSourceFiles;
	NamesProc mShowCantDeleteFile;
	// Answered by respondToExistingOutputAlert.
	NamesProc mShowFileAlreadyExists;
	NamesProc mShowFilesAlreadyExist;
	NamesProc mShowFileIsLocked;
	NamesProc mShowFilesAreLocked;
	// The shared path; answered by respondToFilesAreIdentical.
	NamesProc mShowFilesAreIdentical;
	// The current and the clip-free setting texts; answered by
	// respondToNormalizeWillClip.
	std::function<void(CMediaAssetProcessor& processor, const CString& current, const CString& clipFree)>
	    mShowNormalizeWillClip;
};
