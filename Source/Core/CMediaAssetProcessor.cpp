#include "CMediaAssetProcessor.h"

#include "CApplication.h"
#include "CAudioCodecEncodingSettings.h"
#include "CAudioCodecRegistry.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFileWriterFileInfo.h"
#include "CFileWriterFileInfos.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessorAsset.h"
#include "CMediaAssetProcessorItem.h"
#include "CMediaFile.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CMetadataRegistry.h"
#include "COpenWithApplicationsRegistry.h"
#include "CProcessingServices.h"
#include "CReportCapture.h"
#include "CSplitAudioFileRegistry.h"
#include "CVideoTrackMediaInfo.h"
#include "MediaAssetProcessorLevels.h"
#include "MediaAssetProcessorNaming.h"
#include "SMediaFileAccess.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr OSType kProtectedCodecID = sFourCharCode("drms");
// The assets-removed broadcast: 'MeAA' holds the removed assets.
// The interval of the progress event and of the progress sheet requests.
constexpr Float64 kProgressInterval = 0.1;
// The report lines kept of one item's work.
constexpr std::size_t kMaximumItemReportTexts = 50;

enum : UInt32 {
	kStatePreflight = 0,
	kStateRetainVideo = 1,
	kStateAssetPassed = 2,
	kStateSetupBegin = 3,
	kStateDestinationFolder = 4,
	kStateRetainStructure = 5,
	kStateBaseName = 6,
	kStateNaming = 7,
	kStateSameAsSource = 8,
	kStateOutputsExist = 9,
	kStateDeleteOutputs = 10,
	kStateAssetSetupDone = 11,
	kStateCollisions = 12,
	kStateItemsBegin = 13,
	kStateAnalyzeItemBegin = 14,
	kStateAnalyzeItemStep = 15,
	kStateAnalyzeItemDone = 16,
	kStateProcessItemBegin = 17,
	kStateProcessItemStep = 18,
	kStateProcessItemDone = 19,
	kStateWaiting = 20,
	kStateIdle = 21,
};

// Slots of the remembered answers.
enum : UInt32 {
	kKindExists = 0,
	kKindLocked = 1,
};

// The open question, named by the answer routine that answers it.
enum : UInt32 {
	kQuestionNone = 0,
	kQuestionAssetAlert = 1,
	kQuestionSplitFiles = 2,
	kQuestionSkipOrStop = 3,
	kQuestionChooseFolder = 4,
	kQuestionExistingOutput = 5,
	kQuestionFilesAreIdentical = 6,
	kQuestionFormatNotSupported = 7,
	kQuestionNormalizeWillClip = 8,
};

void sSetUInt32Parameter(CEvent& event, OSType key, UInt32 value) {
	event.setParameter(key, kEventParameterTypeUInt32, sizeof(value), &value);
}

void sAddSeconds(CTimeInfo& time, Float32 seconds) {
	time.setSecondCount(time.getSecondCount() + seconds);
}

CString sQuoted(const CString& text) {
	return CString("\"") + text + CString("\"");
}

// Reports one problem of a check in silent mode, naming the check's step.
void sReportCheck(const CString& message, const char* function, UInt32 line) {
	sReportErrorMessage(message, CString(), __FILE__, function, line);
}

// Restores the process-wide reporting mode when a step ends.
class SReportingModeScope {
public:
	SReportingModeScope() : mSavedMode(gErrorReportingMode.load()) {}
	~SReportingModeScope() { gErrorReportingMode = mSavedMode; }
	SReportingModeScope(const SReportingModeScope&) = delete;
	SReportingModeScope& operator=(const SReportingModeScope&) = delete;

private:
	UInt32 mSavedMode;
};

// What a refusal for channels the destination has no place for says: the
// source's channels and what the destination writes instead.
void sGetChannelRefusalText(const CMediaAsset& asset, const CMediaAssetProcessorAsset& record,
                            const CAudioCodecEncodingSettings& encodingSettings, const CString& name,
                            CString& outLayout, CString& outPlace) {
	using EChannelRefusal = CAudioCodecEncodingSettings::EChannelRefusal;
	SChannelRoles roles = asset.getAudioChannelRoles(0);
	UInt32 count = asset.getAudioChannelCount(0);
	CString countText = CString(count) + CString(" channels");
	outLayout = roles.isKnown() ? countText + CString(" (") + sGetChannelRolesText(roles) + CString(")")
	                            : countText + CString(" whose places are not stated");
	// Where the codec's settings offer layouts of the count, one of them
	// says where such channels play.
	CString choice;
	for (UInt32 i = 0; i < encodingSettings.getChannelMapCount(); i++) {
		UInt16 listed = encodingSettings.getChannelMapAtIndex(i);
		if (((listed >> 8) != 0) && (CAudioTrackMediaInfo::getChannelCount(listed) == count)) {
			choice = CString("; a layout chosen in its settings says where they play");
			break;
		}
	}
	CString order = encodingSettings.getChannelOrderText(count);
	switch (record.mChannelRefusal) {
	case EChannelRefusal::kLowFrequencyPlace:
		outPlace = name + CString(" writes ") + countText + CString(" as ") + order +
		           CString(", whose LFE keeps only low frequencies") + choice;
		break;
	case EChannelRefusal::kNoLayout:
		outPlace = name + CString(" has no layout of ") + countText + CString(" to take them in") + choice;
		break;
	case EChannelRefusal::kOtherLayout:
		outPlace = CString("the layout chosen in the settings, ") +
		           CAudioTrackMediaInfo::getChannelLayoutName(record.mChosenChannels) + CString(", has other places");
		break;
	default: {
		CString written = encodingSettings.getWrittenChannelsText(count);
		outPlace = (written.getLength() > 0) ? name + CString(" writes ") + countText + CString(" ") + written
		                                     : name + CString(" has no place for them");
		break;
	}
	}
}

CString sFormatText(const CFileMediaInfo& file, const CAudioTrackMediaInfo* track, bool encoder) {
	CString text = CMediaFileRegistry::getFileTypeNameForID(file.getFileTypeID()) + CString("  ");
	if (track == nullptr)
		return text;
	OSType codec = track->getCodecTypeID();
	text += (encoder ? CAudioCodecRegistry::getEncoderName(codec) : CAudioCodecRegistry::getDecoderName(codec)) +
	        CString("  ");
	text += track->getBitDepthString(true) + CString("  ");
	text += track->getSampleRateString(true) + CString("  ");
	text += track->getChannelsString(true);
	return text;
}

// What went wrong with an item whose chain could not be built or whose work
// failed, in plain words. The system's text of an errno says it well enough
// ("No space left on device"); any other value means nothing to a user, who
// finds the report lines under the details.
CString sPlainReasonForError(UInt64 error) {
	// A source replaced by a FIFO, device or folder since it was checked.
	if ((sGetErrorDomain(error) == kPOSIXErrorDomain) || (error == kFileIsNotRegularError))
		return CString("could not be converted: ") + sGetErrorDescription(error);
	return CString("could not be converted");
}

} // namespace

class CMediaAssetProcessorInternals {
public:
	explicit CMediaAssetProcessorInternals(CMediaAssetProcessor& processor) : mProcessor(processor) {
		mProgressEvent.setMinimumInterval(kProgressInterval);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kItemDescriptionParameter, &mItemDescription);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kOutputNamesParameter, &mOutputNames);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kStatusTextParameter, &mStatusText);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kItemPositionParameter, &mItemPosition);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kTotalPositionParameter, &mTotalPosition);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &mItemDuration);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kTotalDurationParameter, &mTotalDuration);
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kAssetParameter, nullptr);
	}

	// The run's lists emptied; with the event, 'Pro5' is sent.
	void finish(bool sendEvent) {
		mState = kStateIdle;
		mQuestion = kQuestionNone;
		mProcessor.pause();
		for (CMediaAssetProcessorItem* item : mPendingItems)
			delete item;
		mPendingItems.removeAll();
		mItems.removeAll();
		if ((mCurrentAsset != nullptr) && !mAssetRecords.contains(mCurrentAsset))
			delete mCurrentAsset;
		mCurrentAsset = nullptr;
		mAssetRecords.removeAll();
		mRunSourceFiles.removeAll();
		mAssets = CMediaAssetArray();
		if (sendEvent)
			sendEventOfKind(CMediaAssetProcessor::kFinishedEventKind);
	}

	void sendEventOfKind(OSType kind) {
		CEvent event(kind);
		if (mEventTarget != nullptr)
			event.send(mEventTarget);
	}

	// Asks through the procedure when the window set one; otherwise nobody
	// could ever answer, so the run ends instead of waiting for ever.
	template <typename Proc, typename... Arguments>
	void ask(UInt32 question, const Proc& proc, Arguments&&... arguments) {
		if (!proc) {
			CReportErrorMessage(CString("no interface to ask the user"), CString("asking a question"));
			finish(true);
			return;
		}
		if (mUIInfo.mHideSheet)
			mUIInfo.mHideSheet(mProcessor);
		mState = kStateWaiting;
		mQuestion = question;
		mProcessor.pause();
		proc(mProcessor, std::forward<Arguments>(arguments)...);
	}

	// Whether the answer routine may act: the processor waits for an answer
	// to its question. A window may answer after the run was stopped, or
	// twice; such an answer would set the state of a run that is over (and
	// step into emptied lists) or override the first answer, so it is
	// dropped. An accepted answer closes the question.
	bool takeAnswer(UInt32 question, const char* routine) {
		if ((mState != kStateWaiting) || (mQuestion != question)) {
			CReportWarningMessage(CString("Media Asset Processor - ") + CString(routine) +
			                          CString(" called while its question is not open, ignored"),
			                      CString("answering a question"));
			return false;
		}
		mQuestion = kQuestionNone;
		return true;
	}

	// One step of an item's pipeline went by: the positions move on by what
	// it read, and the window hears of it.
	void advanceBy(const SMPUReadInfo& readInfo) {
		Float32 step = readInfo.mDuration.getSecondCount();
		sAddSeconds(mItemPosition, step);
		sAddSeconds(mTotalPosition, step);
		if (mUIInfo.mShowSheet)
			mUIInfo.mShowSheet(mProcessor);
		sendProgress(false);
	}

	void wake(UInt32 state) {
		mState = state;
		mProcessor.resume();
	}

	void sendProgress(bool forced) {
		if (mEventTarget != nullptr)
			mProgressEvent.send(mEventTarget, forced ? UInt32(CEvent::kFlagForce) : 0);
	}

	void bindItemProgress(CMediaAssetProcessorItem& item) {
		mProgressEvent.setObjectParameter(CMediaAssetProcessor::kAssetParameter, item.mAssetRecord->mAsset);
		sSetUInt32Parameter(mProgressEvent, CMediaAssetProcessor::kItemIndexParameter, mIndex);
		sSetUInt32Parameter(mProgressEvent, CMediaAssetProcessor::kItemCountParameter, mItems.getCount());
		mItemPosition.setSecondCount(0.0f);
		mItemDuration = item.mDuration;
	}

	// A new item's work begins: nothing of it has been reported yet.
	void beginItemReports() {
		mItemReportTexts.clear();
		mItemDamage = CString();
		if (mStepCapture != nullptr)
			mStepCapture->clear();
	}

	// The first damage noted in the source of the item in work, in this step
	// or an earlier one; empty when there was none.
	CString itemDamage() const {
		if (mItemDamage.getLength() > 0)
			return mItemDamage;
		return (mStepCapture != nullptr) ? mStepCapture->getDamage() : CString();
	}

	// The asset (or one item of it) failed: it joins the run's failures with
	// the reports of its work.
	void addFailure(const CMediaAsset& asset, const CString& plainReason) {
		CMediaAssetProcessor::SFailure failure;
		failure.mFileNames = asset.getFilenamesString();
		failure.mPlainReason = plainReason;
		failure.mReportTexts = mItemReportTexts;
		if (mStepCapture != nullptr)
			failure.mReportTexts.insert(failure.mReportTexts.end(), mStepCapture->getTexts().begin(),
			                            mStepCapture->getTexts().end());
		mFailures.push_back(std::move(failure));
	}

	// A reader passed over damage in the item's source: the output would
	// miss what the damage took, so the item fails as a read error does.
	void reportDamagedSource(const CMediaAssetProcessorItem& item, const CString& damage) {
		sReportErrorMessage(CString("Source ") + sQuoted(item.mAssetRecord->mAsset->getFilenamesString()) +
		                        CString(" is damaged (") + damage + CString("), its output is not kept"),
		                    CString("reading the source"), __FILE__, "sDoProcessItem", __LINE__);
		addFailure(*item.mAssetRecord->mAsset, CString("cannot be read: ") + damage);
	}

	// Refuses the asset in the preflight, before any output exists, for a
	// reason nothing the user could answer changes: the log line (kept with
	// the failure's reports) and the plain reason the run lists at its end.
	// The caller drops the asset; the run goes on with the next one.
	void refuseAsset(const CMediaAsset& asset, const CString& logText, const CString& plainReason, UInt32 line) {
		CReportCapture capture;
		mStepCapture = &capture;
		beginItemReports();
		sReportCheck(CString("Asset ") + sQuoted(asset.getFilenamesString()) + CString(" ") + logText +
		                 CString(", skipping"),
		             "sDoPreflightAsset", line);
		addFailure(asset, plainReason);
		mStepCapture = nullptr;
	}

	// Removes an asset record's pending items (their durations leave the
	// total); without items, the asset's own duration leaves it.
	void dropPendingItems() {
		if (mPendingItems.getCount() == 0) {
			if ((mCurrentAsset != nullptr) && (mLastResult != CMediaAssetProcessor::kFolderMissingError))
				sAddSeconds(mTotalDuration, -mCurrentAsset->mAsset->getDuration().getSecondCount() *
				                                (mCurrentAsset->mNeedsAnalysis ? 2.0f : 1.0f));
			return;
		}
		for (CMediaAssetProcessorItem* item : mPendingItems) {
			sAddSeconds(mTotalDuration, -item->mDuration.getSecondCount() * (item->mNeedsAnalysis ? 2.0f : 1.0f));
			delete item;
		}
		mPendingItems.removeAll();
	}

	// Which list mIndex counts in: the assets (preflight), the asset records
	// (their set-up) or the items (analysis and processing). A question
	// belongs to the phase that asks it.
	bool isInPreflight() const {
		return (mState <= kStateAssetPassed) ||
		       ((mState == kStateWaiting) &&
		        ((mQuestion == kQuestionAssetAlert) || (mQuestion == kQuestionFormatNotSupported)));
	}
	bool isInAssetSetup() const {
		return ((mState >= kStateDestinationFolder) && (mState <= kStateAssetSetupDone)) ||
		       ((mState == kStateWaiting) &&
		        ((mQuestion == kQuestionChooseFolder) || (mQuestion == kQuestionSplitFiles) ||
		         (mQuestion == kQuestionSkipOrStop) || (mQuestion == kQuestionExistingOutput)));
	}
	bool isInItems() const { return (mState >= kStateAnalyzeItemBegin) && (mState <= kStateProcessItemDone); }

	void removeAsset(CMediaAsset* asset);

	void doPreflight();
	void doDestinationFormat(CMediaAssetProcessorAsset& record, UInt64& outError);
	void setupCodecSettings(CMediaAssetProcessorAsset& record);
	void doRetainVideo();
	void doAssetPassed();
	void doDestinationFolder();
	void doRetainStructure();
	void doBaseName();
	void doNaming();
	void doSameAsSource();
	void doOutputsExist();
	void doDeleteOutputs();
	void doAssetSetupDone();
	void doCollisions();
	void doAnalyzeItemBegin();
	void doAnalyzeItemStep();
	void doAnalyzeItemDone();
	void applyNormalizeLevel();
	void doProcessItemBegin();
	void doProcessItemStep();
	void doProcessItemDone();
	// Hands the run's outputs to the settings' application without waiting
	// for it to start; what keeps them from it becomes the run's open-with
	// failure.
	void openOutputs(const TPtrArray<CFileX*>& files);

	CMediaAssetProcessor& mProcessor;
	bool mSilent = false;
	bool mReplaceAll[2] = {false, false};
	bool mSkipAll[2] = {false, false};
	// The slot of the existing-output question last asked.
	UInt32 mQuestionKind = kKindExists;
	// The question the processor waits for in kStateWaiting.
	UInt32 mQuestion = kQuestionNone;
	const CMediaAssetProcessSettings* mSettings = nullptr;
	UInt32 mState = kStateIdle;
	CMediaAssetArray mAssets;
	CMediaFileWriteInfo* mWriteInfo = nullptr;
	CEvent mProgressEvent{CMediaAssetProcessor::kProgressEventKind};
	CEventHandler* mEventTarget = nullptr;
	CMediaAssetProcessorAsset* mCurrentAsset = nullptr;
	const CMetadataRegistry* mMetadataRegistry = nullptr;
	CString mItemDescription;
	CString mOutputNames;
	CString mStatusText;
	CTimeInfo mItemPosition{0.0f};
	CTimeInfo mTotalPosition{0.0f};
	CTimeInfo mItemDuration{0.0f};
	CTimeInfo mTotalDuration{0.0f};
	SMediaAssetProcessorUIInfo mUIInfo;
	TPtrArray<CMediaAssetProcessorItem*> mPendingItems;
	TPtrArray<CMediaAssetProcessorItem*> mItems{true};
	TPtrArray<CMediaAssetProcessorAsset*> mAssetRecords{true};
	// Every file of every asset of the run: no output may be one of them.
	TPtrArray<CFileX*> mRunSourceFiles{true};
	UInt64 mLastResult = 0;
	UInt32 mIndex = 0;
	// Set when a removed asset took the asset, record or item in work with
	// it: the step that sent the event must not touch it any more.
	bool mCurrentDropped = false;
	Float32 mNormalizeLevel = 1.0f;
	Float32 mClipFreeLevel = 1.0f;
	// What the run did: the items completed and the failures.
	UInt32 mConvertedItemCount = 0;
	std::vector<CMediaAssetProcessor::SFailure> mFailures;
	std::optional<CMediaAssetProcessor::SOpenWithFailure> mOpenWithFailure;
	// The reports of the current item's work so far, and the first damage of
	// its source noted by a reader; the step in work gathers into
	// mStepCapture.
	std::vector<CString> mItemReportTexts;
	CString mItemDamage;
	CReportCapture* mStepCapture = nullptr;
};

// An asset of the run is being removed (the 'AsRm' broadcast; it is deleted
// right after). Everything of the run that refers to it goes now: its entry
// in the list, its record, its pending items and its items with their
// chains and unfinished outputs. When that was the asset, record or item in
// work (or the one a question is about), the run goes on with the next one;
// an open question about it is closed and its late answer ignored.
void CMediaAssetProcessorInternals::removeAsset(CMediaAsset* asset) {
	bool preflight = isInPreflight();
	bool assetSetup = isInAssetSetup();
	bool items = isInItems();
	bool analysing = mState < kStateProcessItemBegin;
	UInt32 resumeState = kStateIdle;

	for (UInt32 i = 0; i < mAssets.getCount();) {
		if (mAssets[i] != asset) {
			i++;
			continue;
		}
		mAssets.removeAtIndex(i);
		if (!preflight || (i > mIndex))
			continue;
		if (i == mIndex) {
			if ((mCurrentAsset != nullptr) && (mCurrentAsset->mAsset == asset) &&
			    !mAssetRecords.contains(mCurrentAsset))
				delete mCurrentAsset;
			mCurrentAsset = nullptr;
			// The next step counts on to the asset now at this index.
			resumeState = kStateAssetPassed;
		}
		mIndex--;
	}

	for (UInt32 k = 0; k < mItems.getCount();) {
		CMediaAssetProcessorItem* item = mItems[k];
		if (item->mAssetRecord->mAsset != asset) {
			k++;
			continue;
		}
		Float32 passes = item->mNeedsAnalysis ? 2.0f : 1.0f;
		sAddSeconds(mTotalDuration, -passes * item->mDuration.getSecondCount());
		if (items && (k <= mIndex)) {
			// What was counted as done for it is done no more.
			Float32 done = (k < mIndex)
			                   ? (analysing ? 1.0f : passes) * item->mDuration.getSecondCount()
			                   : mItemPosition.getSecondCount() +
			                         ((!analysing && item->mNeedsAnalysis) ? item->mDuration.getSecondCount() : 0.0f);
			sAddSeconds(mTotalPosition, -done);
			if (k == mIndex) {
				resumeState = analysing ? kStateAnalyzeItemDone : kStateProcessItemDone;
				mProgressEvent.setObjectParameter(CMediaAssetProcessor::kAssetParameter, nullptr);
			}
			mIndex--;
		}
		CProcessingServices::releaseItemPipelines(item->mPipeline);
		item->mOutputFiles.abandonWriting();
		mItems.removeAtIndex(k);
	}
	if (mTotalPosition.getSecondCount() < 0.0f)
		mTotalPosition.setSecondCount(0.0f);

	for (UInt32 r = 0; r < mAssetRecords.getCount();) {
		CMediaAssetProcessorAsset* record = mAssetRecords[r];
		if (record->mAsset != asset) {
			r++;
			continue;
		}
		if (assetSetup && (r == mIndex)) {
			dropPendingItems();
			mLastResult = 0;
			resumeState = kStateAssetSetupDone;
		} else if (!assetSetup || (r > mIndex))
			// Not named yet: the asset's own duration is in the total.
			sAddSeconds(mTotalDuration,
			            -asset->getDuration().getSecondCount() * (record->mNeedsAnalysis ? 2.0f : 1.0f));
		if (assetSetup && (r <= mIndex))
			mIndex--;
		if (mCurrentAsset == record)
			mCurrentAsset = nullptr;
		mAssetRecords.removeAtIndex(r);
	}

	if (resumeState == kStateIdle)
		return;
	mCurrentDropped = true;
	if (mState == kStateWaiting) {
		mQuestion = kQuestionNone;
		wake(resumeState);
	} else
		mState = resumeState;
}

void CMediaAssetProcessorInternals::doPreflight() {
	// The assets left may have been removed during the run.
	if (mIndex >= mAssets.getCount()) {
		mState = kStateSetupBegin;
		return;
	}
	CMediaAsset* asset = mAssets[mIndex];
	auto* record = new CMediaAssetProcessorAsset(asset);
	mCurrentAsset = record;
	auto drop = [this, record] {
		delete record;
		mCurrentAsset = nullptr;
		mState = kStateAssetPassed;
	};

	if (asset->getFileMediaInfoCount() == 0) {
		drop();
		return;
	}
	CString names = asset->getFilenamesString();
	CFileMediaInfo* first = asset->getFileMediaInfoAtIndex(0);
	if (first->getAudioTrackMediaInfoCount() == 0) {
		if (mSilent) {
			sReportCheck(CString("Asset ") + sQuoted(names) + CString(" has no audio, skipping"), "sDoPreflightAsset",
			             __LINE__);
			drop();
		} else
			ask(kQuestionAssetAlert, mUIInfo.mShowFileHasNoAudio, names);
		return;
	}
	if (first->getAudioTrackMediaInfoAtIndex(0)->getCodecTypeID() == kProtectedCodecID) {
		if (mSilent) {
			sReportCheck(CString("Asset ") + sQuoted(names) + CString(" is protected by Apple DRM, skipping"),
			             "sDoPreflightAsset", __LINE__);
			drop();
		} else
			ask(kQuestionAssetAlert, mUIInfo.mShowAssetIsProtected, names);
		return;
	}

	// Source files: the library's folder, then every file while the asset
	// counts as available.
	CMediaAssetLibrary* library = asset->getMediaAssetLibrary();
	bool missing = false;
	CString missingName;
	CString missingText(" is missing or not online");
	if ((library == nullptr) || !library->getLocation().exists()) {
		missing = true;
		missingName = first->getFilename();
	} else {
		asset->updateAvailability();
		if (asset->getAvailability() != 2) {
			missing = true;
			// The report names the first file that is gone (one removed since
			// the import). A pipe, device or socket standing in a file's place
			// is not missing: the report says which it is and why. Should every
			// file be back by now, the report names them all.
			missingName = names;
			bool named = false;
			for (UInt32 i = 0; i < asset->getFileMediaInfoCount(); i++) {
				CString name = asset->getFileMediaInfoAtIndex(i)->getFilename();
				if (!CMediaAssetLibrary::isFolderItemName(name)) {
					if (!named)
						missingName = name;
					named = true;
					continue;
				}
				CFileX file(library->getLocation(), name);
				CString refusal = SMediaFileAccess::getRefusal(file.getPath());
				if (refusal.getLength() > 0) {
					missingName = name;
					missingText = CString(" ") + refusal;
					break;
				}
				if (!named && !file.exists()) {
					missingName = name;
					named = true;
				}
			}
		}
		for (UInt32 i = 0; !missing && (i < asset->getFileMediaInfoCount()); i++) {
			CString name = asset->getFileMediaInfoAtIndex(i)->getFilename();
			// The names come from a document: one that is no plain name in the
			// library's folder ("..", "a/b") would make the source a file
			// outside it. Such a file counts as missing.
			if (!CMediaAssetLibrary::isFolderItemName(name)) {
				missing = true;
				missingName = name;
				break;
			}
			auto* file = new CFileX(library->getLocation(), name);
			record->mSourceFiles.add(file);
			// Only a regular file is a source: opening a pipe or a device
			// could block for good.
			if (!SMediaFileAccess::mayBeOpened(file->getPath())) {
				missing = true;
				missingName = name;
				CString refusal = SMediaFileAccess::getRefusal(file->getPath());
				if (refusal.getLength() > 0)
					missingText = CString(" ") + refusal;
			}
		}
	}
	if (missing) {
		if (mSilent) {
			sReportCheck(CString("Asset ") + sQuoted(missingName) + missingText, "sDoPreflightAsset", __LINE__);
			drop();
		} else
			ask(kQuestionAssetAlert, mUIInfo.mShowCantFindFile, missingName);
		return;
	}

	UInt64 error = 0;
	doDestinationFormat(*record, error);
	// A rate or channels the codec never writes are refused as a channel
	// count no pipeline converts is (below).
	if (error == CMediaAssetProcessor::kSampleRateNotWrittenError) {
		const CAudioTrackMediaInfo& track = *record->mDestinationTrack;
		const CAudioCodecEncodingSettings& encodingSettings =
		    *mWriteInfo->getAudioCodecEncodingSettings(track.getCodecTypeID());
		const CString& codecName = encodingSettings.getWrittenName();
		CString written =
		    codecName + CString(" at ") + CString(UInt32(std::lround(track.getSampleRate(false)))) + CString(" Hz");
		CString rates = encodingSettings.getListedSampleRatesText();
		refuseAsset(*asset,
		            CString("cannot be written as ") + written + CString(", which is written at ") + rates +
		                CString(" only"),
		            CString("cannot be written as ") + written + CString(": ") + codecName +
		                CString(" is written at ") + rates + CString(" only"),
		            __LINE__);
		drop();
		return;
	}
	if (error == CMediaAssetProcessor::kChannelsNotWrittenError) {
		const CAudioTrackMediaInfo& track = *record->mDestinationTrack;
		const CAudioCodecEncodingSettings& encodingSettings =
		    *mWriteInfo->getAudioCodecEncodingSettings(track.getCodecTypeID());
		// Linear PCM is named by its file type.
		CString name = (track.getCodecTypeID() == CAudioTrackMediaInfo::kCodecTypeIDPCM)
		                   ? mWriteInfo->getName()
		                   : encodingSettings.getWrittenName();
		UInt16 count = track.getChannelCount();
		CString verb("has");
		CString layout;
		CString place;
		if (!encodingSettings.writesChannelCount(count)) {
			// The count may be one the settings name rather than the
			// source's.
			if (count != asset->getAudioChannelCount(0))
				verb = CString("is to have");
			layout = CString(UInt32{count}) + CString(" channels");
			place = name + CString(" writes ") + encodingSettings.getListedChannelCountsText() + CString(" only");
		} else {
			sGetChannelRefusalText(*asset, *record, encodingSettings, name, layout, place);
		}
		refuseAsset(*asset,
		            verb + CString(" ") + layout + CString(" and cannot be written as ") + name + CString(": ") + place,
		            CString("cannot be written as ") + name + CString(": it ") + verb + CString(" ") + layout +
		                CString(", and ") + place,
		            __LINE__);
		drop();
		return;
	}
	if (error != 0) {
		if (mSilent) {
			CString message = CString("Output format not supported for ") + names + CString(", Skipping") +
			                  CString("\n          Source Format: ") +
			                  sFormatText(*first, first->getAudioTrackMediaInfoAtIndex(0), false) +
			                  CString("\n          Dest Format: ") +
			                  sFormatText(record->mDestination, record->mDestinationTrack, true);
			sReportCheck(message, "sDoPreflightAsset", __LINE__);
			drop();
		} else
			ask(kQuestionFormatNotSupported, mUIInfo.mShowFormatNotSupported, *asset, record->mDestination);
		return;
	}
	// Refused here, before any output exists: the chain would fail to
	// connect only when the item's turn came. Nothing the user could answer
	// changes it, so the run goes on and lists the asset at its end.
	UInt16 sourceCount = asset->getAudioChannelCount(0);
	UInt16 destinationCount =
	    (record->mDestinationTrack != nullptr) ? record->mDestinationTrack->getChannelCount() : sourceCount;
	if (!CMediaAssetProcessor::canConvertChannels(sourceCount, destinationCount)) {
		CString source(UInt32{sourceCount});
		CString destination(UInt32{destinationCount});
		refuseAsset(*asset,
		            CString("has ") + source + CString(" channels, which cannot be converted to ") + destination,
		            CString("has ") + source + CString(" channels; it cannot be converted to ") + destination +
		                CString(" channels"),
		            __LINE__);
		drop();
		return;
	}
	setupCodecSettings(*record);
	mState = kStateRetainVideo;
}

void CMediaAssetProcessorInternals::doDestinationFormat(CMediaAssetProcessorAsset& record, UInt64& outError) {
	CMediaAsset& asset = *record.mAsset;
	record.mDestination = mSettings->mFileMediaInfo;
	record.mDestinationTrack = record.mDestination.getAudioTrackMediaInfoAtIndex(0);
	CAudioTrackMediaInfo* track = record.mDestinationTrack;
	if (track == nullptr) {
		outError = CMediaAssetProcessor::kFormatNotAllowedError;
		return;
	}
	// The channels the settings name; 0 follows the source.
	UInt16 chosenChannels = track->getChannels();
	record.mChosenChannels = chosenChannels;
	if (track->getBitDepth() == 0)
		track->setBitDepth(asset.getAudioBitDepth(0));
	// The rate the settings name themselves; 0 when it follows the source
	// (unchanged or pulled from it).
	Float32 namedRate = track->getSampleRate(false);
	record.mOutputRate = CAudioTrackMediaInfo::calculateSampleRate(namedRate, asset.getAudioSampleRate(0));
	Float32 rate = record.mOutputRate;
	if (mSettings->mForceSampleRateEnabled &&
	    (mSettings->mForceSampleRateOption == CMediaAssetProcessSettings::kForceSampleRatePostSRC)) {
		namedRate = mSettings->mForceSampleRateSampleRate;
		rate = CAudioTrackMediaInfo::calculateSampleRate(mSettings->mForceSampleRateSampleRate, record.mOutputRate);
	}
	track->setSampleRate(rate);
	if (track->getChannels() == 0)
		track->setChannels(asset.getAudioChannelMap(0));

	// A codec the type offers no settings for is not judged here.
	CAudioCodecEncodingSettings* encodingSettings =
	    (mWriteInfo != nullptr) ? mWriteInfo->getAudioCodecEncodingSettings(track->getCodecTypeID()) : nullptr;
	if (encodingSettings == nullptr)
		return;
	// A count the encoder never writes is refused whatever its roles.
	if (!encodingSettings->writesChannelCount(track->getChannelCount())) {
		outError = CMediaAssetProcessor::kChannelsNotWrittenError;
		return;
	}
	// The source's channels keep their roles: they are written where the
	// format puts each role, or in a layout it names, and the pipeline
	// reorders the samples into it. A layout the settings name is the
	// output's; a source whose places are other than its own is refused.
	// Channels the format has no place for are refused, not mixed into
	// others or left out. A change of the channel count has no roles to
	// keep.
	UInt16 sourceChannels = asset.getAudioChannelMap(0);
	UInt16 sourceCount = asset.getAudioChannelCount(0);
	if (track->getChannelCount() == sourceCount) {
		// A layout the settings name is the output's; for channels whose
		// places the source does not state, it says where they play.
		SChannelRoles sourceRoles = asset.getAudioChannelRoles(0);
		UInt16 channels = sourceChannels;
		SChannelRoles roles;
		if (!encodingSettings->getEncodedChannels(sourceChannels, sourceRoles, chosenChannels, channels, roles,
		                                          &record.mChannelRefusal)) {
			outError = CMediaAssetProcessor::kChannelsNotWrittenError;
			return;
		}
		record.mSourceRoles = sourceRoles.isKnown() ? sourceRoles
		                                            : encodingSettings->getChosenChannelRoles(chosenChannels, sourceCount);
		track->setChannels(channels);
		track->setChannelRoles(roles);
	}
	// A rate the codec never writes is not brought to another the user did
	// not choose: the asset fails with the rates the codec writes.
	if (encodingSettings->mWritesListedSampleRatesOnly && (namedRate > 0.0f) &&
	    !encodingSettings->isListedSampleRate(namedRate)) {
		outError = CMediaAssetProcessor::kSampleRateNotWrittenError;
		return;
	}
	if (CPreferences::getUInt32(CMediaAssetProcessor::kAutoBoundOutputFormatPref) == 1)
		encodingSettings->makeLegal(*track);
	else if (!encodingSettings->isLegal(*track))
		outError = CMediaAssetProcessor::kFormatNotAllowedError;
}

void CMediaAssetProcessorInternals::setupCodecSettings(CMediaAssetProcessorAsset& record) {
	if (!mSettings->mForceSampleRateEnabled && (record.mDestinationTrack != nullptr))
		record.mOutputRate = record.mDestinationTrack->getSampleRate(false);
}

void CMediaAssetProcessorInternals::doRetainVideo() {
	if ((mCurrentAsset != nullptr) && mSettings->mRetainVideoTracks) {
		CFileMediaInfo* first = mCurrentAsset->mAsset->getFileMediaInfoAtIndex(0);
		if ((first != nullptr) && (first->getVideoTrackMediaInfoCount() > 0)) {
			mCurrentAsset->mRetainVideo = true;
			*mCurrentAsset->mDestination.newVideoTrackMediaInfo() = *first->getVideoTrackMediaInfoAtIndex(0);
		}
	}
	mState = kStateAssetPassed;
}

void CMediaAssetProcessorInternals::doAssetPassed() {
	if (mCurrentAsset != nullptr) {
		CMediaAsset& asset = *mCurrentAsset->mAsset;
		mCurrentAsset->mNeedsAnalysis = mSettings->mNormalizeEnabled && ((mSettings->mAudioPipeline.getCount() > 0) ||
		                                                                 (asset.getAudioPeakValue(0) == -1.0f));
		sAddSeconds(mTotalDuration,
		            asset.getDuration().getSecondCount() * (mCurrentAsset->mNeedsAnalysis ? 2.0f : 1.0f));
		mAssetRecords.add(mCurrentAsset);
		mCurrentAsset = nullptr;
	}
	mIndex++;
	mState = (mIndex >= mAssets.getCount()) ? kStateSetupBegin : kStatePreflight;
}

void CMediaAssetProcessorInternals::doDestinationFolder() {
	if (mIndex >= mAssetRecords.getCount()) {
		mState = kStateCollisions;
		return;
	}
	mCurrentAsset = mAssetRecords[mIndex];
	CFolderX folder = mSettings->mDestFolder;
	if (mSettings->mDestFolderOption == CMediaAssetProcessSettings::kDestFolderOptionSourceFolder) {
		CMediaAssetLibrary* library = mCurrentAsset->mAsset->getMediaAssetLibrary();
		if (library != nullptr)
			folder = library->getLocation();
	}
	if (folder.exists()) {
		mCurrentAsset->mDestinationFolder = folder;
		mState = kStateRetainStructure;
	} else
		// Asked in silent mode too: there is no default folder to take.
		ask(kQuestionChooseFolder, mUIInfo.mShowChooseFolder);
}

void CMediaAssetProcessorInternals::doRetainStructure() {
	if ((mSettings->mDestFolderOption == CMediaAssetProcessSettings::kDestFolderOptionDestFolder) &&
	    mSettings->mRetainStructure) {
		std::vector<CMediaAssetLibrary*> chain;
		for (CMediaAssetLibrary* library = mCurrentAsset->mAsset->getMediaAssetLibrary(); library != nullptr;
		     library = library->getParentLibrary())
			chain.insert(chain.begin(), library);
		CFolderX folder = mCurrentAsset->mDestinationFolder;
		for (CMediaAssetLibrary* library : chain) {
			CString name = library->getLocation().getName();
			// A level whose folder has no usable name stays out of the path.
			if ((name.getLength() == 0) || name.equals(CString("."), 0) || name.equals(CString(".."), 0) ||
			    name.contains(CString("/")))
				continue;
			CFolderX subfolder(folder, name);
			if (!subfolder.exists())
				(void)subfolder.create();
			if (subfolder.exists())
				folder = subfolder;
		}
		mCurrentAsset->mDestinationFolder = folder;
	}
	mLastResult = 0;
	mState = kStateBaseName;
}

void CMediaAssetProcessorInternals::doBaseName() {
	CMediaAssetProcessorAsset& record = *mCurrentAsset;
	CMediaAsset& asset = *record.mAsset;
	UInt32 fileCount = asset.getFileMediaInfoCount();
	UInt16 assetChannels = asset.getAudioChannelCount(0);
	SInt32 splitOption = mSettings->mSplitAudioFileOption;
	bool wantSuffix = (fileCount >= 2) ||
	                  ((splitOption == CMediaAssetProcessSettings::kSplitAudioFileAsSource) && (assetChannels == 1));
	CString baseName;
	CString suffix;
	CMediaFileRegistry::separateFilename(record.mSourceFiles[0]->getName(), &baseName, nullptr,
	                                     wantSuffix ? &suffix : nullptr, asset.getAudioChannelMap(0));
	record.mBaseName = baseName;

	bool split = (splitOption == CMediaAssetProcessSettings::kSplitAudioFileSplit) ||
	             ((splitOption == CMediaAssetProcessSettings::kSplitAudioFileAsSource) &&
	              ((fileCount >= 2) || ((assetChannels == 1) && (suffix.getLength() > 0))));
	if (split) {
		UInt16 channelCount = (record.mDestinationTrack != nullptr) ? record.mDestinationTrack->getChannelCount() : 0;
		record.mExtensionSet = CSplitAudioFileRegistry::getDefaultExtensionSet(channelCount);
		if (record.mExtensionSet == nullptr) {
			mLastResult = CMediaAssetProcessor::kNoExtensionSetError;
			CString count{UInt32(channelCount)};
			if (mSilent) {
				sReportCheck(CString("No extension set defined for ") + count + CString(" channels."),
				             "sDoSetupAssetSetupProcessItemsPart1", __LINE__);
				mState = kStateAssetSetupDone;
			} else
				ask(kQuestionSplitFiles, mUIInfo.mShowCantCreateSplitFiles, count);
			return;
		}
	}
	mState = kStateNaming;
}

void CMediaAssetProcessorInternals::doNaming() {
	TNArray<CString> extensions;
	if (mWriteInfo != nullptr)
		extensions = mWriteInfo->getWriteExtensions(mSettings->mFileMediaInfo);
	UInt32 maxLength =
	    mSettings->mLimitFilenameLength ? kMediaAssetProcessorShortNameLength : kMediaAssetProcessorLongNameLength;
	sDoSetupAssetSetupProcessItems(*mCurrentAsset, *mSettings, extensions,
	                               CPreferences::getUInt32(CMediaAssetProcessor::kSplitFileNameModePref), maxLength,
	                               mPendingItems, mTotalDuration);
	mState = kStateSameAsSource;
}

void CMediaAssetProcessorInternals::doSameAsSource() {
	// Every output is compared with every file of the run, not only with the
	// source in its own position: a source of another asset (or one whose
	// position differs) would otherwise be taken for an existing output and
	// could be deleted by a replace answer.
	CString names;
	UInt32 count = 0;
	for (CFileX* source : mRunSourceFiles) {
		bool matches = false;
		for (CMediaAssetProcessorItem* item : mPendingItems)
			for (UInt32 i = 0; !matches && (i < item->mOutputFiles.getCount()); i++)
				matches = item->mOutputFiles.getFileWriterFileInfoAtIndex(i)->equalsSourceFile(*source);
		if (matches) {
			if (count > 0)
				names += CString(", ");
			names += source->getName();
			count++;
		}
	}
	if (count == 0) {
		mState = kStateOutputsExist;
		return;
	}
	mLastResult = CMediaAssetProcessor::kOverwritesSourceError;
	bool plural = count > 1;
	if (mSilent) {
		sReportCheck(
		    CString(plural ? "Destination files same as source files: " : "Destination file same as source file: ") +
		        sQuoted(names) + CString(", skipping"),
		    "sDoSetupAssetCheckIfSourceIsSameAsOutput", __LINE__);
		mState = kStateAssetSetupDone;
	} else
		ask(kQuestionSkipOrStop, plural ? mUIInfo.mShowOverwritingSourceFiles : mUIInfo.mShowOverwritingSourceFile,
		    names);
}

void CMediaAssetProcessorInternals::doOutputsExist() {
	CString names;
	bool locked = false;
	UInt32 count = 0;
	for (CMediaAssetProcessorItem* item : mPendingItems) {
		bool itemLocked = false;
		if (count > 0) {
			CString more;
			UInt32 added = item->mOutputFiles.getExistingNames(more, itemLocked);
			if (added > 0)
				names += CString(", ") + more;
			count += added;
		} else
			count += item->mOutputFiles.getExistingNames(names, itemLocked);
		locked = locked || itemLocked;
	}
	if (count == 0) {
		mState = kStateAssetSetupDone;
		return;
	}
	mLastResult = CMediaAssetProcessor::kOutputsExistError;
	bool plural = count != 1;
	if (mSilent) {
		const char* tail = plural ? (locked ? " exist and are locked, skipping" : " exist, skipping")
		                          : (locked ? " exists and is locked, skipping" : " exists, skipping");
		sReportCheck(CString(plural ? "Destination files " : "Destination file ") + sQuoted(names) + CString(tail),
		             "sDoSetupAssetCheckIfOutputExists", __LINE__);
		mState = kStateAssetSetupDone;
		return;
	}
	mQuestionKind = locked ? kKindLocked : kKindExists;
	if (mSkipAll[mQuestionKind])
		mState = kStateAssetSetupDone;
	else if (mReplaceAll[mQuestionKind])
		mState = kStateDeleteOutputs;
	else if (locked)
		ask(kQuestionExistingOutput, plural ? mUIInfo.mShowFilesAreLocked : mUIInfo.mShowFileIsLocked, names);
	else
		ask(kQuestionExistingOutput, plural ? mUIInfo.mShowFilesAlreadyExist : mUIInfo.mShowFileAlreadyExists, names);
}

void CMediaAssetProcessorInternals::doDeleteOutputs() {
	for (CMediaAssetProcessorItem* item : mPendingItems) {
		CString name;
		UInt64 error = item->mOutputFiles.deleteExistingFiles(name);
		if (error == 0)
			continue;
		mLastResult = error;
		if (mSilent) {
			sReportCheck(CString("Can't delete file ") + sQuoted(name) + CString(" error ") +
			                 sGetErrorDescription(error) + CString(", skipping."),
			             "sDoSetupAssetDeleteExistingOutputFiles", __LINE__);
			mState = kStateAssetSetupDone;
		} else
			ask(kQuestionSkipOrStop, mUIInfo.mShowCantDeleteFile, name);
		return;
	}
	mLastResult = 0;
	mState = kStateAssetSetupDone;
}

void CMediaAssetProcessorInternals::doAssetSetupDone() {
	if (mLastResult == 0) {
		for (CMediaAssetProcessorItem* item : mPendingItems)
			mItems.add(item);
		mPendingItems.removeAll();
	} else
		dropPendingItems();
	mCurrentAsset = nullptr;
	mIndex++;
	mState = (mIndex >= mAssetRecords.getCount()) ? kStateCollisions : kStateDestinationFolder;
}

void CMediaAssetProcessorInternals::doCollisions() {
	std::vector<CString> paths;
	for (CMediaAssetProcessorItem* item : mItems) {
		TPtrArray<CString*>* itemPaths = item->mOutputFiles.getPaths();
		for (CString* path : *itemPaths)
			// A file info without candidates writes nothing and shares no path.
			if (path->getLength() > 0)
				paths.push_back(*path);
		delete itemPaths;
	}
	std::sort(paths.begin(), paths.end(), [](const CString& a, const CString& b) { return a.compare(b) < 0; });
	bool collided = false;
	for (size_t i = 1; i < paths.size(); i++) {
		if (!paths[i].equals(paths[i - 1], 0))
			continue;
		if (!mSilent) {
			ask(kQuestionFilesAreIdentical, mUIInfo.mShowFilesAreIdentical, paths[i]);
			return;
		}
		sReportCheck(CString("Multiple destination files will have the same name: ") + paths[i] + CString(", stopping"),
		             "sDoSetupAssetDoDestinationFilesCollide", __LINE__);
		collided = true;
	}
	if (collided)
		finish(true);
	else
		mState = kStateItemsBegin;
}

void CMediaAssetProcessorInternals::doAnalyzeItemBegin() {
	if (mIndex >= mItems.getCount()) {
		mState = kStateAnalyzeItemDone;
		return;
	}
	CMediaAssetProcessorItem& item = *mItems[mIndex];
	if (!item.mNeedsAnalysis) {
		mState = kStateAnalyzeItemDone;
		return;
	}
	beginItemReports();
	UInt64 error = CProcessingServices::setupItemAnalysisPipeline(item.mPipeline, *mSettings);
	if (error != 0) {
		// The failing step has reported itself; the item is neither analysed
		// nor processed.
		addFailure(*item.mAssetRecord->mAsset, sPlainReasonForError(error));
		CProcessingServices::releaseItemPipelines(item.mPipeline);
		item.mProcess = false;
		sAddSeconds(mTotalPosition, 2.0f * item.mDuration.getSecondCount());
		mState = kStateAnalyzeItemDone;
		return;
	}
	mStatusText = CString("Analyzing...");
	mItemDescription = item.mDescription;
	mOutputNames = CString();
	bindItemProgress(item);
	// The sheet names the item from its start, not only after the first
	// tenth of a second of its work (an item that fails at once would leave
	// the one before it named).
	sendProgress(true);
	if (mCurrentDropped)
		return;
	mState = kStateAnalyzeItemStep;
}

void CMediaAssetProcessorInternals::doAnalyzeItemStep() {
	CMediaAssetProcessorItem& item = *mItems[mIndex];
	SMPUReadInfo readInfo;
	CTimeInfo videoDuration(0.0f);
	UInt64 error = CProcessingServices::analyzeItemStep(item.mPipeline, &readInfo, &videoDuration);
	CString damage = itemDamage();
	if ((damage.getLength() > 0) && ((error == 0) || (error == CMPU::kEndOfDataError))) {
		reportDamagedSource(item, damage);
		item.mProcess = false;
		sAddSeconds(mTotalPosition, 2.0f * item.mDuration.getSecondCount() - mItemPosition.getSecondCount());
	} else if (error == 0) {
		advanceBy(readInfo);
		return;
	} else if (error == CMPU::kEndOfDataError) {
		sendProgress(true);
		if (mCurrentDropped)
			return;
		// Levels of the whole asset, measured without plug-ins, are the
		// asset's own: keep them so that the next run needs no analysis.
		CMediaAsset& asset = *item.mAssetRecord->mAsset;
		if ((item.mStart.getSecondCount() == 0.0f) &&
		    (item.mDuration.getSecondCount() == asset.getDuration().getSecondCount()) &&
		    (mSettings->mAudioPipeline.getCount() == 0)) {
			for (UInt32 i = 0; i < asset.getFileMediaInfoCount(); i++) {
				CAudioTrackMediaInfo* track = asset.getFileMediaInfoAtIndex(i)->getAudioTrackMediaInfoAtIndex(0);
				if (track == nullptr)
					continue;
				track->setPeakValue(item.mPipeline.mPeak);
				track->setRMSValue(item.mPipeline.mRMS);
			}
			postMediaAssetUpdatedEvent(&asset, &mProcessor);
			if (mCurrentDropped)
				return;
		}
	} else {
		addFailure(*item.mAssetRecord->mAsset, sPlainReasonForError(error));
		item.mProcess = false;
		sAddSeconds(mTotalPosition, 2.0f * item.mDuration.getSecondCount() - mItemPosition.getSecondCount());
	}
	CProcessingServices::releaseItemPipelines(item.mPipeline);
	mState = kStateAnalyzeItemDone;
}

void CMediaAssetProcessorInternals::doAnalyzeItemDone() {
	mIndex++;
	if (mIndex < mItems.getCount()) {
		mState = kStateAnalyzeItemBegin;
		return;
	}
	const CNormalizeSettings& normalize = mSettings->mNormalizeSettings;
	std::vector<SMediaAssetItemLevels> levels;
	for (CMediaAssetProcessorItem* item : mItems)
		if (item->mProcess)
			levels.push_back({item->mPipeline.mPeak, item->mPipeline.mRMS});
	SMediaAssetNormalizeChoice choice = sChooseNormalizeLevel(normalize, levels);
	mNormalizeLevel = choice.mLevel;
	mClipFreeLevel = choice.mClipFreeLevel;
	if (!choice.mClips) {
		applyNormalizeLevel();
		return;
	}
	auto settingText = [](Float32 level) {
		return CAudioTrackMediaInfo::getLevelDecibelString(level, 1.0f) + CString("/") +
		       CAudioTrackMediaInfo::getLevelPercentString(level, 1.0f);
	};
	CString current = settingText(mNormalizeLevel);
	CString clipFree = settingText(mClipFreeLevel);
	if (mSilent) {
		sReportWarningMessage(CString("Normalizing will produce clipping, preventing clipping") +
		                          CString("          Current Setting: ") + current +
		                          CString("          New Setting: ") + clipFree,
		                      CString(), __FILE__, "sDoAnalyzeItemDone", __LINE__);
		mNormalizeLevel = mClipFreeLevel;
		applyNormalizeLevel();
	} else
		ask(kQuestionNormalizeWillClip, mUIInfo.mShowNormalizeWillClip, current, clipFree);
}

void CMediaAssetProcessorInternals::applyNormalizeLevel() {
	const CNormalizeSettings& normalize = mSettings->mNormalizeSettings;
	for (CMediaAssetProcessorItem* item : mItems)
		item->mPipeline.mGain =
		    sNormalizeGain(normalize, mNormalizeLevel, {item->mPipeline.mPeak, item->mPipeline.mRMS});
	mIndex = 0;
	mState = kStateProcessItemBegin;
}

void CMediaAssetProcessorInternals::doProcessItemBegin() {
	if (mIndex >= mItems.getCount()) {
		mState = kStateProcessItemDone;
		return;
	}
	CMediaAssetProcessorItem& item = *mItems[mIndex];
	if (!item.mProcess) {
		mState = kStateProcessItemDone;
		return;
	}
	beginItemReports();
	UInt64 error = CProcessingServices::setupItemProcessPipeline(item.mPipeline, *mSettings, *mMetadataRegistry);
	if (error != 0) {
		// The failing step has reported itself.
		addFailure(*item.mAssetRecord->mAsset, sPlainReasonForError(error));
		CProcessingServices::releaseItemPipelines(item.mPipeline);
		item.mOutputFiles.abandonWriting();
		item.mProcess = false;
		sAddSeconds(mTotalPosition, item.mDuration.getSecondCount());
		mState = kStateProcessItemDone;
		return;
	}
	mStatusText = CString("Processing...");
	mItemDescription = item.mDescription;
	mOutputNames = item.mPipeline.mOutputNames;
	bindItemProgress(item);
	sendEventOfKind(CMediaAssetProcessor::kItemReadyEventKind);
	if (mCurrentDropped)
		return;
	// The sheet names the item from its start (see doAnalyzeItemBegin).
	sendProgress(true);
	if (mCurrentDropped)
		return;
	mState = kStateProcessItemStep;
}

void CMediaAssetProcessorInternals::doProcessItemStep() {
	CMediaAssetProcessorItem& item = *mItems[mIndex];
	SMPUReadInfo readInfo;
	CTimeInfo videoDuration(0.0f);
	UInt64 error = item.mPipeline.mOutputUnit->processNextStep(&readInfo, &videoDuration);
	CString damage = itemDamage();
	if ((damage.getLength() > 0) && ((error == 0) || (error == CMPU::kEndOfDataError))) {
		reportDamagedSource(item, damage);
		item.mProcess = false;
		sAddSeconds(mTotalPosition, item.mDuration.getSecondCount() - mItemPosition.getSecondCount());
	} else if (error == 0) {
		advanceBy(readInfo);
		return;
	} else if (error == CMPU::kEndOfDataError) {
		sendProgress(true);
		if (mCurrentDropped)
			return;
		TPtrArray<CMediaFile*> mediaFiles = item.mOutputFiles.getMediaFiles();
		CEvent event(CMediaAssetProcessor::kItemDoneEventKind);
		event.setObjectParameter(CMediaAssetProcessor::kAssetParameter, item.mAssetRecord->mAsset);
		event.setObjectParameter(CMediaAssetProcessor::kMediaFilesParameter, &mediaFiles);
		event.setObjectParameter(CMediaAssetProcessor::kItemDurationParameter, &item.mDuration);
		mConvertedItemCount++;
		if (mEventTarget != nullptr)
			event.send(mEventTarget);
		if (mCurrentDropped)
			return;
	} else {
		addFailure(*item.mAssetRecord->mAsset, sPlainReasonForError(error));
		item.mProcess = false;
		sAddSeconds(mTotalPosition, item.mDuration.getSecondCount() - mItemPosition.getSecondCount());
	}
	CProcessingServices::releaseItemPipelines(item.mPipeline);
	// A failed output goes now, not with the run: a later item of the run
	// may write the same path (shared paths answered "continue"), and its
	// finished output must stay.
	if (!item.mProcess)
		item.mOutputFiles.abandonWriting();
	mState = kStateProcessItemDone;
}

void CMediaAssetProcessorInternals::doProcessItemDone() {
	mIndex++;
	if (mIndex < mItems.getCount()) {
		mState = kStateProcessItemBegin;
		return;
	}
	if (mSettings->mOpenWithEnabled) {
		TPtrArray<CFileX*> files;
		for (CMediaAssetProcessorItem* item : mItems) {
			if (!item->mProcess)
				continue;
			for (CMediaFile* mediaFile : item->mOutputFiles.getMediaFiles())
				files.add(mediaFile);
		}
		if (files.getCount() > 0)
			openOutputs(files);
	}
	finish(true);
}

void CMediaAssetProcessorInternals::openOutputs(const TPtrArray<CFileX*>& files) {
	// What stops the opening goes with the run's summary, not into an alert
	// of its own.
	CReportCapture capture;
	const CFolderX* application = mSettings->mOpenWithApp;
	CMediaAssetProcessor::SOpenWithFailure failure;
	if (application == nullptr) {
		// The option alone, as settings made while no application was
		// registered hold it, opens nothing; the run says so.
		failure.mPlainReason = CString("no application is chosen to open them");
		sReportCheck(CString("Open with is on, but no application is chosen to open the outputs"), "openOutputs",
		             __LINE__);
	} else {
		failure.mApplicationName = application->getName();
		if (!COpenWithApplicationsRegistry::applicationExists(*application)) {
			failure.mPlainReason = CString("it is not installed");
			sReportCheck(CString("Application ") + sQuoted(failure.mApplicationName) +
			                 CString(" is not installed; the outputs are not opened"),
			             "openOutputs", __LINE__);
		} else if (CFileX::openFilesWithApp(files, *application) != 0)
			failure.mPlainReason = CString("it cannot be started");
	}
	if (failure.mPlainReason.getLength() == 0)
		return;
	failure.mReportTexts = capture.getTexts();
	mOpenWithFailure = std::move(failure);
}

CMediaAssetProcessor::CMediaAssetProcessor()
    : CThreadX(CString("Media Asset Processor"), kOptionCooperative, nullptr),
      mInternals(new CMediaAssetProcessorInternals(*this)) {
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsRemovedEventKind), this);
}

CMediaAssetProcessor::~CMediaAssetProcessor() {
	unregisterEventHandler(this);
	stop();
	mInternals->finish(false);
	delete mInternals;
}

void CMediaAssetProcessor::setup(const SMediaAssetProcessorUIInfo& uiInfo, CEventHandler* eventTarget,
                                 const CMediaAssetProcessSettings* settings, const CMediaAssetArray& assets,
                                 const CMetadataRegistry* metadataRegistry) {
	mInternals->mUIInfo = uiInfo;
	mInternals->mEventTarget = eventTarget;
	mInternals->mSettings = settings;
	mInternals->mAssets = assets;
	mInternals->mMetadataRegistry = metadataRegistry;
}

UInt64 CMediaAssetProcessor::start() {
	CMediaAssetProcessorInternals& internals = *mInternals;
	if ((internals.mEventTarget == nullptr) || (internals.mSettings == nullptr) ||
	    (internals.mMetadataRegistry == nullptr))
		return kParamError;
	if ((internals.mAssetRecords.getCount() > 0) || (internals.mItems.getCount() > 0) ||
	    (internals.mPendingItems.getCount() > 0)) {
		CMediaAssetArray assets = internals.mAssets;
		internals.finish(false);
		internals.mAssets = assets;
	}
	if (internals.mAssets.getCount() == 0) {
		internals.sendEventOfKind(kFinishedEventKind);
		return 0;
	}

	internals.mState = kStatePreflight;
	internals.mConvertedItemCount = 0;
	internals.mFailures.clear();
	internals.mOpenWithFailure.reset();
	internals.mReplaceAll[0] = internals.mReplaceAll[1] = false;
	internals.mSkipAll[0] = internals.mSkipAll[1] = false;
	internals.mWriteInfo = CMediaFileRegistry::getWriteFileInfo(internals.mSettings->mFileMediaInfo.getFileTypeID());
	internals.mItemPosition.setSecondCount(0.0f);
	internals.mTotalPosition.setSecondCount(0.0f);
	internals.mItemDuration.setSecondCount(0.0f);
	internals.mTotalDuration.setSecondCount(0.0f);
	internals.mIndex = 0;
	internals.mRunSourceFiles.removeAll();
	for (CMediaAsset* asset : internals.mAssets) {
		TPtrArray<CFileX*> files = asset->getFiles();
		for (CFileX* file : files)
			internals.mRunSourceFiles.add(new CFileX(*file));
	}
	if (CThreadX::isRunning())
		resume();
	else {
		UInt64 error = CThreadX::start();
		if (error != 0)
			return error;
	}

	UInt32 count = internals.mAssets.getCount();
	CEvent event(kStartedEventKind);
	event.setStringParameter(kStartTextParameter, (count == 1)
	                                                  ? CString("Processing 1 asset")
	                                                  : CString("Processing ") + CString(count) + CString(" assets"));
	if (internals.mEventTarget != nullptr)
		event.send(internals.mEventTarget);
	return 0;
}

bool CMediaAssetProcessor::isRunning() const {
	return CThreadX::isRunning() && (mInternals->mAssets.getCount() > 0);
}

void CMediaAssetProcessor::stopProcessing() {
	mInternals->finish(false);
}

UInt32 CMediaAssetProcessor::getState() const {
	return mInternals->mState;
}

UInt32 CMediaAssetProcessor::getConvertedItemCount() const {
	return mInternals->mConvertedItemCount;
}

const std::vector<CMediaAssetProcessor::SFailure>& CMediaAssetProcessor::getFailures() const {
	return mInternals->mFailures;
}

const std::optional<CMediaAssetProcessor::SOpenWithFailure>& CMediaAssetProcessor::getOpenWithFailure() const {
	return mInternals->mOpenWithFailure;
}

bool CMediaAssetProcessor::canConvertChannels(UInt16 sourceChannelCount, UInt16 destinationChannelCount) {
	// Equal counts pass (reordered between layouts where needed), mono is
	// spread over every channel and stereo mixed to mono; nothing mixes more
	// channels down, nor adds channels to more than one.
	return (sourceChannelCount == destinationChannelCount) || (sourceChannelCount == 1) ||
	       ((sourceChannelCount == 2) && (destinationChannelCount == 1));
}

UInt64 CMediaAssetProcessor::handleEvent(CEvent* event) {
	if (!isMediaAssetsRemovedEvent(event))
		return CThreadX::handleEvent(event);
	const CMediaAssetArray* removed = getRemovedMediaAssets(*event);
	if (removed == nullptr)
		return 0;
	for (CMediaAsset* asset : *removed)
		mInternals->removeAsset(asset);
	return 0;
}

UInt64 CMediaAssetProcessor::doWork() {
	CMediaAssetProcessorInternals& internals = *mInternals;
	internals.mCurrentDropped = false;
	SReportingModeScope reportingMode;
	internals.mSilent = CPreferences::getUInt32(kSilentPref) == 1;
	if (internals.mSilent)
		gErrorReportingMode = 1;
	// The reports of an item's work are gathered, not shown one at a time:
	// the run goes on after a failed item, and its window lists the failures
	// with their reports when the run has ended.
	std::optional<CReportCapture> capture;
	bool itemWork = (internals.mState == kStateAnalyzeItemBegin) || (internals.mState == kStateAnalyzeItemStep) ||
	                (internals.mState == kStateProcessItemBegin) || (internals.mState == kStateProcessItemStep);
	if (itemWork) {
		capture.emplace();
		internals.mStepCapture = &*capture;
	}

	switch (internals.mState) {
	case kStatePreflight:
		internals.doPreflight();
		break;
	case kStateRetainVideo:
		internals.doRetainVideo();
		break;
	case kStateAssetPassed:
		internals.doAssetPassed();
		break;
	case kStateSetupBegin:
		if (internals.mAssetRecords.getCount() == 0)
			internals.finish(true);
		else {
			internals.mIndex = 0;
			internals.mState = kStateDestinationFolder;
		}
		break;
	case kStateDestinationFolder:
		internals.doDestinationFolder();
		break;
	case kStateRetainStructure:
		internals.doRetainStructure();
		break;
	case kStateBaseName:
		internals.doBaseName();
		break;
	case kStateNaming:
		internals.doNaming();
		break;
	case kStateSameAsSource:
		internals.doSameAsSource();
		break;
	case kStateOutputsExist:
		internals.doOutputsExist();
		break;
	case kStateDeleteOutputs:
		internals.doDeleteOutputs();
		break;
	case kStateAssetSetupDone:
		internals.doAssetSetupDone();
		break;
	case kStateCollisions:
		internals.doCollisions();
		break;
	case kStateItemsBegin:
		if (internals.mItems.getCount() == 0)
			internals.finish(true);
		else {
			internals.mIndex = 0;
			internals.mState = internals.mSettings->mNormalizeEnabled ? kStateAnalyzeItemBegin : kStateProcessItemBegin;
		}
		break;
	case kStateAnalyzeItemBegin:
		internals.doAnalyzeItemBegin();
		break;
	case kStateAnalyzeItemStep:
		internals.doAnalyzeItemStep();
		break;
	case kStateAnalyzeItemDone:
		internals.doAnalyzeItemDone();
		break;
	case kStateProcessItemBegin:
		internals.doProcessItemBegin();
		break;
	case kStateProcessItemStep:
		internals.doProcessItemStep();
		break;
	case kStateProcessItemDone:
		internals.doProcessItemDone();
		break;
	default:
		break;
	}
	if (capture) {
		// A damaged source may report at every step: the first lines say it.
		for (const CString& text : capture->getTexts())
			if (internals.mItemReportTexts.size() < kMaximumItemReportTexts)
				internals.mItemReportTexts.push_back(text);
		if (internals.mItemDamage.getLength() == 0)
			internals.mItemDamage = capture->getDamage();
		internals.mStepCapture = nullptr;
	}
	return 0;
}

void CMediaAssetProcessor::continueAfterAssetAlert() {
	if (!mInternals->takeAnswer(kQuestionAssetAlert, "continueAfterAssetAlert"))
		return;
	if (mInternals->mCurrentAsset != nullptr) {
		delete mInternals->mCurrentAsset;
		mInternals->mCurrentAsset = nullptr;
	}
	mInternals->wake(kStateAssetPassed);
}

void CMediaAssetProcessor::skipCurrentItemAfterAlert() {
	if (!mInternals->takeAnswer(kQuestionSplitFiles, "skipCurrentItemAfterAlert"))
		return;
	mInternals->wake(kStateAssetSetupDone);
}

void CMediaAssetProcessor::respondSkipOrStop(UInt32 answer) {
	if (!mInternals->takeAnswer(kQuestionSkipOrStop, "respondSkipOrStop"))
		return;
	if (answer == kAnswerSkip)
		mInternals->wake(kStateAssetSetupDone);
	else
		mInternals->finish(true);
}

void CMediaAssetProcessor::respondToChooseFolder(bool chosen, const CFolderX& folder) {
	CMediaAssetProcessorInternals& internals = *mInternals;
	if (!internals.takeAnswer(kQuestionChooseFolder, "respondToChooseFolder"))
		return;
	if (chosen && (internals.mCurrentAsset != nullptr)) {
		internals.mCurrentAsset->mDestinationFolder = folder;
		internals.wake(kStateRetainStructure);
		return;
	}
	if (internals.mCurrentAsset != nullptr)
		sAddSeconds(internals.mTotalPosition, internals.mCurrentAsset->mAsset->getDuration().getSecondCount() *
		                                          (internals.mCurrentAsset->mNeedsAnalysis ? 2.0f : 1.0f));
	internals.mLastResult = kFolderMissingError;
	internals.wake(kStateAssetSetupDone);
}

void CMediaAssetProcessor::respondToExistingOutputAlert(UInt32 answer, bool applyToAll) {
	CMediaAssetProcessorInternals& internals = *mInternals;
	if (!internals.takeAnswer(kQuestionExistingOutput, "respondToExistingOutputAlert"))
		return;
	// Remembered in the slot of the kind of question asked, so that a
	// "replace all" given for unlocked outputs never reaches locked ones.
	switch (answer) {
	case kAnswerReplace:
		internals.mReplaceAll[internals.mQuestionKind] = applyToAll;
		internals.wake(kStateDeleteOutputs);
		break;
	case kAnswerSkip:
		internals.mSkipAll[internals.mQuestionKind] = applyToAll;
		internals.wake(kStateAssetSetupDone);
		break;
	default:
		internals.finish(true);
		break;
	}
}

void CMediaAssetProcessor::respondToFilesAreIdentical(UInt32 answer) {
	if (!mInternals->takeAnswer(kQuestionFilesAreIdentical, "respondToFilesAreIdentical"))
		return;
	if (answer == kAnswerContinue)
		mInternals->wake(kStateItemsBegin);
	else
		mInternals->finish(true);
}

void CMediaAssetProcessor::respondToFormatNotSupported(UInt32 answer) {
	CMediaAssetProcessorInternals& internals = *mInternals;
	if (!internals.takeAnswer(kQuestionFormatNotSupported, "respondToFormatNotSupported"))
		return;
	if ((answer == kAnswerContinue) && (internals.mCurrentAsset != nullptr)) {
		internals.mCurrentAsset->mDestinationTrack =
		    internals.mCurrentAsset->mDestination.getAudioTrackMediaInfoAtIndex(0);
		internals.setupCodecSettings(*internals.mCurrentAsset);
		internals.wake(kStateRetainVideo);
		return;
	}
	delete internals.mCurrentAsset;
	internals.mCurrentAsset = nullptr;
	internals.wake(kStateAssetPassed);
}

void CMediaAssetProcessor::respondToNormalizeWillClip(UInt32 answer) {
	CMediaAssetProcessorInternals& internals = *mInternals;
	if (!internals.takeAnswer(kQuestionNormalizeWillClip, "respondToNormalizeWillClip"))
		return;
	switch (answer) {
	case kClipAnswerUseClipFreeLevel:
		internals.mNormalizeLevel = internals.mClipFreeLevel;
		internals.applyNormalizeLevel();
		internals.wake(internals.mState);
		break;
	case kClipAnswerKeepLevel:
		internals.applyNormalizeLevel();
		internals.wake(internals.mState);
		break;
	default:
		internals.finish(true);
		break;
	}
}
