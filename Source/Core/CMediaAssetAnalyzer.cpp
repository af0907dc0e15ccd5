#include "CMediaAssetAnalyzer.h"

#include "CApplication.h"
#include "CAudioAnalyzerOutputUnit.h"
#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFileMediaInfo.h"
#include "CLock.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CProcessingServices.h"
#include "CString.h"
#include "OutsideText.h"
#include "SMPUReadInfo.h"

#include <limits>

namespace {

// The assets-removed broadcast: 'MeAA' holds the removed assets.
// The codec of protected content, which is never decoded.
constexpr OSType kProtectedCodecTypeID = sFourCharCode("drms");
// Reads of the whole asset: the first file's only audio track, or as many
// channels as a split asset has files.
constexpr SInt32 kWholeAsset = -1;

// Sets the quiet flag for a step and puts back the value it found, whichever
// way the step ends.
class SQuietStep {
public:
	SQuietStep() : mPrevious(getSuppressWarningAlerts()) { setSuppressWarningAlerts(true); }
	~SQuietStep() { setSuppressWarningAlerts(mPrevious); }
	SQuietStep(const SQuietStep&) = delete;
	SQuietStep& operator=(const SQuietStep&) = delete;

private:
	bool mPrevious;
};

class SLockScope {
public:
	explicit SLockScope(const CLock& lock) : mLock(lock) { mLock.lock(); }
	~SLockScope() { mLock.unlock(); }
	SLockScope(const SLockScope&) = delete;
	SLockScope& operator=(const SLockScope&) = delete;

private:
	const CLock& mLock;
};

// The audio track at the index of the asset's first file, or null.
CAudioTrackMediaInfo* sFirstFileAudioTrack(const CMediaAsset& asset, UInt32 trackIndex) {
	if (asset.getFileMediaInfoCount() == 0)
		return nullptr;
	CFileMediaInfo* fileMediaInfo = asset.getFileMediaInfoAtIndex(0);
	if (trackIndex >= fileMediaInfo->getAudioTrackMediaInfoCount())
		return nullptr;
	return fileMediaInfo->getAudioTrackMediaInfoAtIndex(trackIndex);
}

UInt32 sFirstFileAudioTrackCount(const CMediaAsset& asset) {
	return (asset.getFileMediaInfoCount() > 0) ? asset.getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoCount() : 0;
}

// A track with both levels and a non-empty overview needs no analysis;
// protected content cannot be decoded.
bool sNeedsAnalysis(CAudioTrackMediaInfo& track) {
	if (track.getCodecTypeID() == kProtectedCodecTypeID)
		return false;
	return (track.getPeakValue() == -1.0f) || (track.getRMSValue() == -1.0f) ||
	       (track.getAudioWaveformOverview().getNumBlocks() == 0);
}

} // namespace

class CMediaAssetAnalyzerInternals {
public:
	CMediaAssetAnalyzerInternals() { mProgressEvent.setMinimumInterval(0.1); }

	CAudioAnalyzerOutputUnit* mPipeline = nullptr;
	CEvent mProgressEvent{kEventClassCustom, CMediaAssetAnalyzer::kProgressEventKind};
	CEventHandler* mEventHandler = nullptr;
	CMediaAsset* mCurrentAsset = nullptr;
	CMediaAssetArray mWorkList;
	CLock mWorkListLock;
	UInt64 mFramesAnalyzed = 0;
	UInt64 mTotalFrames = 0;
	SInt32 mTrackIndex = 0;

	void deletePipeline() {
		delete mPipeline;
		mPipeline = nullptr;
	}

	void sendProgress(Float32 fraction, UInt32 flags) {
		if (mEventHandler == nullptr)
			return;
		mProgressEvent.setParameter(CMediaAssetAnalyzer::kProgressParameter, kEventParameterTypeFloat32,
		                            sizeof(fraction), &fraction);
		mProgressEvent.setObjectParameter(CMediaAssetAnalyzer::kAssetParameter, mCurrentAsset);
		mProgressEvent.send(mEventHandler, flags);
	}

	void storeResults();
	void analyzeNextBuffer(CEventHandler* sender);
	bool chooseNextTrack();
	void setUpPipeline();
};

void CMediaAssetAnalyzerInternals::storeResults() {
	CMediaAsset& asset = *mCurrentAsset;
	UInt32 fileCount = asset.getFileMediaInfoCount();
	Float32 peak = 0.0f;
	Float32 rms = 0.0f;
	if (fileCount == 1) {
		CAudioTrackMediaInfo* track = sFirstFileAudioTrack(asset, UInt32(mTrackIndex));
		if (track == nullptr)
			return;
		mPipeline->getPeakRMSValues(CAudioAnalyzerOutputUnit::kAllChannels, &peak, &rms);
		track->setPeakValue(peak);
		track->setRMSValue(rms);
		track->setAudioWaveformOverview(mPipeline->getAudioWaveformOverview());
		return;
	}
	// A split asset: file i holds channel i. A reader that delivered fewer
	// channels than there are files leaves the remaining files unmeasured.
	UInt32 channelCount = mPipeline->getChannelCount();
	for (UInt32 i = 0; (i < fileCount) && (i < channelCount); i++) {
		CFileMediaInfo* fileMediaInfo = asset.getFileMediaInfoAtIndex(i);
		if (fileMediaInfo->getAudioTrackMediaInfoCount() == 0)
			continue;
		CAudioTrackMediaInfo* track = fileMediaInfo->getAudioTrackMediaInfoAtIndex(0);
		mPipeline->getPeakRMSValues(UInt16(i), &peak, &rms);
		track->setPeakValue(peak);
		track->setRMSValue(rms);
		track->setAudioWaveformOverview(mPipeline->getAudioWaveformOverview());
	}
}

void CMediaAssetAnalyzerInternals::analyzeNextBuffer(CEventHandler* sender) {
	SMPUReadInfo readInfo;
	UInt64 error = mPipeline->processNextAudioBuffer(&readInfo, nullptr);
	mFramesAnalyzed += readInfo.mDuration.getSampleCount();

	if (error == 0) {
		Float32 fraction = (mTotalFrames > 0) ? Float32(Float64(mFramesAnalyzed) / Float64(mTotalFrames)) : 0.0f;
		sendProgress(fraction, 0);
		return;
	}
	if (error == CMPU::kEndOfDataError) {
		storeResults();
		mCurrentAsset->setLibraryModified();
		deletePipeline();
		CMediaAsset* asset = mCurrentAsset;
		sendProgress(1.0f, CEvent::kFlagForce);
		// The handler may have removed the asset (the 'AsRm' broadcast has
		// then dropped it): there is nothing left to announce.
		if (mCurrentAsset != asset)
			return;
		// The current asset stays: the next step goes on with its next track.
		postMediaAssetUpdatedEvent(mCurrentAsset, sender);
		return;
	}
	// A failed read skips the asset with its remaining tracks.
	deletePipeline();
	mCurrentAsset = nullptr;
}

bool CMediaAssetAnalyzerInternals::chooseNextTrack() {
	SLockScope lock(mWorkListLock);
	while (true) {
		if (mCurrentAsset != nullptr) {
			mTrackIndex++;
			if (UInt32(mTrackIndex) >= sFirstFileAudioTrackCount(*mCurrentAsset)) {
				mCurrentAsset = nullptr;
				mTrackIndex = 0;
			}
		}
		if ((mCurrentAsset == nullptr) && !mWorkList.isEmpty()) {
			mCurrentAsset = mWorkList.getFirst();
			mWorkList.removeAtIndex(0);
			mTrackIndex = 0;
			if (mCurrentAsset->getAvailability() != CMediaAsset::kAvailabilityAvailable)
				mCurrentAsset = nullptr;
		}
		if (mCurrentAsset != nullptr) {
			CAudioTrackMediaInfo* track = sFirstFileAudioTrack(*mCurrentAsset, UInt32(mTrackIndex));
			if ((track != nullptr) && sNeedsAnalysis(*track))
				return true;
			// An asset without audio has no track to skip to: index 0 is
			// past its count and the next round drops it.
			if (track == nullptr) {
				mCurrentAsset = nullptr;
				mTrackIndex = 0;
			}
			continue;
		}
		if (mWorkList.isEmpty())
			return false;
	}
}

void CMediaAssetAnalyzerInternals::setUpPipeline() {
	CMediaAsset& asset = *mCurrentAsset;
	CString names = asset.getFilenamesString();
	sLogMessage(CString("Media Asset Analyzer - Setting up Process Pipeline(s) for: ") + names);

	mPipeline = new CAudioAnalyzerOutputUnit;
	UInt64 error = CProcessingServices::setupInputUnit(
	    asset, UInt32(mTrackIndex), mPipeline, 0, asset.getAudioBitDepth(kWholeAsset),
	    asset.getAudioChannelCount(kWholeAsset), asset.getAudioSampleRate(mTrackIndex), 0.0f, 0.0f, 0, nullptr, 0,
	    nullptr);
	if (error != 0) {
		deletePipeline();
		mCurrentAsset = nullptr;
		return;
	}

	sLogMessage(CString("Media Asset Analyzer - Process Pipeline(s):"));
	mPipeline->logPipelines();
	if (mEventHandler != nullptr) {
		CEvent started(kEventClassCustom, CMediaAssetAnalyzer::kStartedEventKind);
		started.setObjectParameter(CMediaAssetAnalyzer::kAssetParameter, &asset);
		started.send(mEventHandler);
		// Removed by the handler: the asset and its pipeline are gone.
		if (mCurrentAsset != &asset)
			return;
	}
	// The status line shows the names inside the sentence: their direction
	// controls and line feeds must not turn or split it.
	CString status = CString("Analyzing ") + CString(Platform::Text::make(Platform::isolatedOutsideText(
	                                             names.getUnits(), Platform::OutsideTextLines::kOneLine)));
	if (sFirstFileAudioTrackCount(asset) > 1)
		status += CString(", Audio Track ") + CString(UInt32(mTrackIndex + 1));
	mProgressEvent.setStringParameter(CMediaAssetAnalyzer::kStatusParameter, status);
	CAudioTrackMediaInfo* track = sFirstFileAudioTrack(asset, UInt32(mTrackIndex));
	mTotalFrames = (track != nullptr) ? track->getDuration().getSampleCount() : 0;
	mFramesAnalyzed = 0;
}

CMediaAssetAnalyzer::CMediaAssetAnalyzer()
    : CThreadX(CString("Media Asset Analyzer"), kOptionCooperative, nullptr),
      mInternals(new CMediaAssetAnalyzerInternals) {
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsRemovedEventKind), this);
	(void)start();
}

CMediaAssetAnalyzer::~CMediaAssetAnalyzer() {
	unregisterEventHandler(this);
	stop();
	mInternals->deletePipeline();
	delete mInternals;
}

void CMediaAssetAnalyzer::setEventHandler(CEventHandler* eventHandler) {
	mInternals->mEventHandler = eventHandler;
}

CEventHandler* CMediaAssetAnalyzer::getEventHandler() const {
	return mInternals->mEventHandler;
}

void CMediaAssetAnalyzer::addMediaAssets(const CMediaAssetArray& assets) {
	SLockScope lock(mInternals->mWorkListLock);
	for (CMediaAsset* asset : assets)
		mInternals->mWorkList.add(asset);
}

UInt32 CMediaAssetAnalyzer::getWorkListCount() const {
	SLockScope lock(mInternals->mWorkListLock);
	return mInternals->mWorkList.getCount();
}

bool CMediaAssetAnalyzer::isAnalyzing() const {
	return mInternals->mPipeline != nullptr;
}

UInt64 CMediaAssetAnalyzer::handleEvent(CEvent* event) {
	if (!isMediaAssetsRemovedEvent(event))
		return kEventNotHandledError;
	const CMediaAssetArray* removed = getRemovedMediaAssets(*event);
	if (removed == nullptr)
		return 0;
	SLockScope lock(mInternals->mWorkListLock);
	for (CMediaAsset* asset : *removed) {
		// An asset may have been added more than once.
		while (mInternals->mWorkList.contains(asset))
			mInternals->mWorkList.remove(asset);
		if (asset == mInternals->mCurrentAsset) {
			mInternals->deletePipeline();
			mInternals->mCurrentAsset = nullptr;
			mInternals->mTrackIndex = 0;
		}
	}
	return 0;
}

UInt64 CMediaAssetAnalyzer::doWork() {
	SQuietStep quiet;
	if (mInternals->mPipeline != nullptr) {
		mInternals->analyzeNextBuffer(this);
		return 0;
	}
	if (mInternals->chooseNextTrack()) {
		mInternals->setUpPipeline();
		return 0;
	}
	if (mInternals->mEventHandler != nullptr) {
		CEvent finished(kEventClassCustom, kFinishedEventKind);
		finished.send(mInternals->mEventHandler);
	}
	sleepUntil(std::numeric_limits<Float64>::infinity());
	return 0;
}
