/*
 * Shows the audio waveform overview of the single selected media asset, or else a label saying why
 * there is none. setMediaAssets picks exactly one of six outlets through show(), and starts a
 * background analyzer when the asset's overview has no blocks yet. notifyMediaAssetsUpdated then
 * runs setMediaAssets again for that asset. The display settings kept here are lent to the view by
 * pointer, and the view's selection changes are passed on to the listener. Nothing is shown or
 * analyzed until loadView has run.
 */
#include "MediaAssetAudioWaveformViewController.h"

#include "CAudioTrackMediaInfo.h"
#include "CAudioWaveformOverview.h"
#include "CEvent.h"
#include "CEventHandlerBridge.h"
#include "CEventReceiver.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetAnalyzer.h"
#include "CMediaAssetArray.h"
#include "CNotificationCenter.h"
#include "CTimeInfo.h"
#include "HVStringsTable.h"
#include "ui_MediaAssetAudioWaveformViewController.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeWaveformViewControllerResources() {
	Q_INIT_RESOURCE(MediaAssetAudioWaveformViewController);
}

// Forwards the events of the analyzer the controller starts; held weakly by
// the bridge, so events that arrive after the controller went are dropped.
struct MediaAssetAudioWaveformViewController::SEventReceiver : public CEventReceiver {
	explicit SEventReceiver(MediaAssetAudioWaveformViewController& controller) : mController(controller) {}
	// Every event goes to the controller's handleEvent, which reports it as not handled.
	UInt64 handleEvent(CEvent* event) override { return mController.handleEvent(event); }

	MediaAssetAudioWaveformViewController& mController;
};

const CString& MediaAssetAudioWaveformViewController::getPreferencesWereUpdatedNotificationName() {
	static const CString sName("mediaInfosViewControllerPreferencesWereUpdatedNotification");
	return sName;
}

void MediaAssetAudioWaveformViewController::preferencesWereUpdated() {
	// The notification is posted with no sender and an empty dictionary; loadView registers with a
	// null sender, so every loaded controller hears it.
	CNotificationCenter::mStandard.postNotification(getPreferencesWereUpdatedNotificationName(), nullptr,
	                                                CDictionary());
}

MediaAssetAudioWaveformViewController::MediaAssetAudioWaveformViewController() = default;

MediaAssetAudioWaveformViewController::~MediaAssetAudioWaveformViewController() {
	// The analyzer is dropped first, then the view is cut loose from the settings, which are
	// members of this object.
	mMediaAssetAnalyzer.reset();
	// The view reads the settings kept here: it must not draw them after
	// this controller is gone, wherever it was placed.
	if (mAudioWaveformOverviewView != nullptr) {
		mAudioWaveformOverviewView->setDelegate(nullptr);
		mAudioWaveformOverviewView->setAudioTrackMediaInfo(nullptr);
		mAudioWaveformOverviewView->setupWithAudioDisplaySettings(nullptr, nullptr, 0.0f);
	}
	// A view that was placed in a parent widget belongs to that parent; only an unplaced view is
	// deleted here.
	if ((view() != nullptr) && (view()->parent() == nullptr))
		delete view();
}

void MediaAssetAudioWaveformViewController::loadView() {
	// Loading twice would build a second form, so a later call returns at once.
	if (view() != nullptr)
		return;
	sInitializeWaveformViewControllerResources();
	auto* content = new QWidget;
	Ui::MediaAssetAudioWaveformViewController ui;
	ui.setupUi(content);
	const HVStringsTable& strings = HVStringsTable::get("MediaAssetAudioWaveformViewController");
	// The texts set in the form serve as keys and are replaced by their localized strings.
	for (QLabel* label : {ui.noSelectionTextField, ui.multipleSelectionTextField, ui.needsToBeRippedFromCDTextField,
	                      ui.noAudioTrackTextField, ui.preparingAudioWaveformTextField})
		label->setText(strings.localizedString(label->text()));
	mAudioWaveformOverviewView = ui.audioWaveformOverviewView;
	mNoSelectionTextField = ui.noSelectionTextField;
	mMultipleSelectionTextField = ui.multipleSelectionTextField;
	mNeedsToBeRippedFromCDTextField = ui.needsToBeRippedFromCDTextField;
	mNoAudioTrackTextField = ui.noAudioTrackTextField;
	mPreparingAudioWaveformView = ui.preparingAudioWaveformView;
	mPreparingAudioWaveformProgressIndicator = ui.preparingAudioWaveformProgressIndicator;
	mAudioWaveformOverviewView->setDelegate(this);
	setView(content);

	mAudioDisplaySettings.mHUnits = SInt32(CAudioDisplaySettings::getTimeReferenceUnits());
	mAudioDisplaySettings.mSnapToGridEnabled = false;
	mAudioDisplaySettings.mSnapToZeroCrossingEnabled = false;
	// The receiver is shared so that the bridge can hold it; each analyzer started later gets this
	// one bridge as its event handler.
	mEventReceiver = std::make_shared<SEventReceiver>(*this);
	mEventHandlerBridge = std::make_unique<CEventHandlerBridge>(mEventReceiver);
	addNotificationObserver(
	    getPreferencesWereUpdatedNotificationName(), nullptr,
	    [this](const CString&, const void*, const CDictionary&) { preferencesWereUpdatedNotification(); });
	// An empty array has a count of 0, so the view starts with the no-selection label.
	setMediaAssets(CMediaAssetArray());
}

void MediaAssetAudioWaveformViewController::show(EShown shown) {
	// Before loadView the outlets are null and nothing is changed.
	if (mAudioWaveformOverviewView == nullptr)
		return;
	mNoSelectionTextField->setVisible(shown == EShown::kNoSelection);
	mMultipleSelectionTextField->setVisible(shown == EShown::kMultipleSelection);
	mNeedsToBeRippedFromCDTextField->setVisible(shown == EShown::kNeedsToBeRippedFromCD);
	mNoAudioTrackTextField->setVisible(shown == EShown::kNoAudioTrack);
	mPreparingAudioWaveformView->setVisible(shown == EShown::kPreparing);
	// An empty range makes the bar a busy indicator, which moves while shown.
	mPreparingAudioWaveformProgressIndicator->setRange(0, (shown == EShown::kPreparing) ? 0 : 1);
	mAudioWaveformOverviewView->setVisible(shown == EShown::kWaveform);
	// The one visible outlet takes the whole view at once, not at the next
	// pass of the event loop.
	if ((view() != nullptr) && (view()->layout() != nullptr))
		view()->layout()->activate();
}

void MediaAssetAudioWaveformViewController::setMediaAssets(const CMediaAssetArray& mediaAssets) {
	// Any analysis under way is dropped on every call, even before the view is loaded; in that
	// case mMediaAsset is left as it was.
	mMediaAssetAnalyzer.reset();
	if (mAudioWaveformOverviewView == nullptr)
		return;

	// No asset shows kNoSelection and two or more show kMultipleSelection. mMediaAsset is cleared
	// so that notifyMediaAssetsUpdated then ignores every update.
	if (mediaAssets.getCount() != 1) {
		mMediaAsset = nullptr;
		mAudioWaveformOverviewView->setAudioTrackMediaInfo(nullptr);
		show((mediaAssets.getCount() == 0) ? EShown::kNoSelection : EShown::kMultipleSelection);
		return;
	}

	CMediaAsset* asset = mediaAssets[0];
	mMediaAsset = asset;
	// An asset without a file media info has nothing to analyze and shows the needs-to-be-ripped
	// label.
	CFileMediaInfo* file = (asset->getFileMediaInfoCount() > 0) ? asset->getFileMediaInfoAtIndex(0) : nullptr;
	if (file == nullptr) {
		mAudioWaveformOverviewView->setAudioTrackMediaInfo(nullptr);
		show(EShown::kNeedsToBeRippedFromCD);
		return;
	}
	if (file->getAudioTrackMediaInfoCount() == 0) {
		// A movie without sound, say: there is no waveform to make, and
		// asking for the missing track would be a programming error.
		mAudioWaveformOverviewView->setAudioTrackMediaInfo(nullptr);
		show(EShown::kNoAudioTrack);
		return;
	}

	CAudioTrackMediaInfo* track = file->getAudioTrackMediaInfoAtIndex(0);
	// Only the first audio track of the first file is drawn; an overview that already has blocks
	// is shown at once.
	if (track->getAudioWaveformOverview().getNumBlocks() > 0) {
		// The asset's sample rate is used when it is above 0, otherwise the track's. For example,
		// an asset rate of 0 with a track at 44100 gives 44100 for the playhead's samples format.
		Float32 sampleRate = asset->getAudioSampleRate(-1);
		mAudioDisplaySettings.mSelectionStartTime = CTimeInfo(0.0f);
		mAudioDisplaySettings.mSelectionDuration = CTimeInfo(0.0f);
		mAudioDisplaySettings.mPlayHeadCurrentTime =
		    CTimeInfo(CTimeInfo::kFormatSamples, 0, (sampleRate > 0.0f) ? sampleRate : track->getSampleRate(true));
		// The view keeps a pointer to mAudioDisplaySettings, which is why the destructor clears
		// it.
		mAudioWaveformOverviewView->setupWithAudioDisplaySettings(&mAudioDisplaySettings,
		                                                          &asset->getMediaFileMetadata(), 0.0f);
		mAudioWaveformOverviewView->setAudioTrackMediaInfo(track);
		show(EShown::kWaveform);
		return;
	}

	// The overview is made in the background; whoever learns that the asset
	// was updated calls notifyMediaAssetsUpdated.
	mMediaAssetAnalyzer = std::make_unique<CMediaAssetAnalyzer>();
	mMediaAssetAnalyzer->setEventHandler(mEventHandlerBridge.get());
	mMediaAssetAnalyzer->addMediaAssets(CMediaAssetArray(asset, false));
	mMediaAssetAnalyzer->sleep(0.0);
	mAudioWaveformOverviewView->setAudioTrackMediaInfo(nullptr);
	show(EShown::kPreparing);
}

// Assets are matched by address. On a match, a rebuilt overview is shown; if there are still no
// blocks, a new analyzer is started, since setMediaAssets dropped the old one.
void MediaAssetAudioWaveformViewController::notifyMediaAssetsUpdated(const CMediaAssetArray& mediaAssets) {
	if (mMediaAsset == nullptr)
		return;
	for (CMediaAsset* asset : mediaAssets)
		if (asset == mMediaAsset) {
			setMediaAssets(CMediaAssetArray(asset, false));
			return;
		}
}

void MediaAssetAudioWaveformViewController::playheadChangedToTime(const CTimeInfo& time) {
	if (mAudioWaveformOverviewView != nullptr)
		mAudioWaveformOverviewView->updateMediaFileMetadataChanged(mAudioDisplaySettings.mPlayHeadCurrentTime, nullptr);
	mAudioDisplaySettings.mPlayHeadCurrentTime.setSecondCount(time.getSecondCount());
	if (mAudioWaveformOverviewView != nullptr)
		mAudioWaveformOverviewView->updateMediaFileMetadataChanged(mAudioDisplaySettings.mPlayHeadCurrentTime, nullptr);
}

void MediaAssetAudioWaveformViewController::preferencesWereUpdatedNotification() {
	// The time units are read again from the preferences, and the view is repainted with them.
	mAudioDisplaySettings.mHUnits = SInt32(CAudioDisplaySettings::getTimeReferenceUnits());
	if (mAudioWaveformOverviewView != nullptr)
		mAudioWaveformOverviewView->update();
}

UInt64 MediaAssetAudioWaveformViewController::handleEvent(CEvent*) {
	// Every analyzer event is left unhandled here.
	return kEventNotHandledError;
}

CDictionary MediaAssetAudioWaveformViewController::UISettings() const {
	// The controller keeps no UI settings: it returns an empty dictionary, and setUISettings
	// ignores what it is given.
	return CDictionary();
}

void MediaAssetAudioWaveformViewController::setUISettings(const CDictionary&) {}

void MediaAssetAudioWaveformViewController::audioWaveformOverviewViewSelectionChanged(HVAudioWaveformOverviewView& view,
                                                                                      const CTimeInfo& startTime,
                                                                                      const CTimeInfo& duration) {
	// A preview is asked for only when the start moved. A drag that changes only the duration
	// keeps the start and gives false, and the playhead goes to the start either way.
	bool playPreview = startTime != mAudioDisplaySettings.mSelectionStartTime;
	mAudioDisplaySettings.mSelectionStartTime = startTime;
	mAudioDisplaySettings.mSelectionDuration = duration;
	mAudioDisplaySettings.mPlayHeadCurrentTime = startTime;
	if (mListener != nullptr)
		mListener->mediaAssetAudioWaveformViewControllerSelectionChanged(*this, startTime, duration, playPreview);
	view.update();
}

void MediaAssetAudioWaveformViewController::audioWaveformOverviewViewMediaFileMetadataChanged(
    HVAudioWaveformOverviewView& view) {
	view.update();
}

void MediaAssetAudioWaveformViewController::audioWaveformOverviewViewSelectionWillChange(HVAudioWaveformOverviewView&) {
	// Without a listener, the will-change and did-finish calls are dropped.
	if (mListener != nullptr)
		mListener->mediaAssetAudioWaveformViewControllerSelectionWillChange(*this);
}

void MediaAssetAudioWaveformViewController::audioWaveformOverviewViewSelectionDidFinishChanging(
    HVAudioWaveformOverviewView&) {
	if (mListener != nullptr)
		mListener->mediaAssetAudioWaveformViewControllerSelectionDidFinishChanging(*this);
}
