// MediaAssetAudioWaveformViewController: shows the waveform of the one media
// asset selected in a session window's browser, or a short text when no
// asset, several assets, an asset without files or one without audio is
// selected, or a "preparing" indicator while the asset's waveform overview
// is still being made (by an analyzer the controller starts for it).
//
// The controller owns the display settings that its waveform view reads and
// is that view's delegate: every plain click and drag edits the selection
// (it takes no view-window changes), and each selection change goes to the
// listener with the play-preview flag set when the start moved, for the
// listener to turn into a playback range.
//
// The view is built from the interface file of the same name by loadView;
// its texts come from the strings table of the same name. Whoever places the
// view hands the colour registry to the waveform classes first
// (CAudioWaveformChannelGUIElement::setupColorGroup and
// HVAudioWaveformOverviewView::setColorRegistry). Main thread only.
#pragma once

#include "AKTViewController.h"
#include "CAudioDisplaySettings.h"
#include "CDictionary.h"
#include "HVAudioWaveformOverviewView.h"
#include "PlatformDefinitions.h"

#include <QPointer>

#include <memory>

class CEvent;
class CEventHandlerBridge;
class CMediaAsset;
class CMediaAssetAnalyzer;
class CMediaAssetArray;
class CTimeInfo;
class MediaAssetAudioWaveformViewController;
class QLabel;
class QProgressBar;

// What the controller reports; all required. The listener is not owned.
class MediaAssetAudioWaveformViewControllerListener {
public:
	virtual ~MediaAssetAudioWaveformViewControllerListener() = default;

	virtual void
	mediaAssetAudioWaveformViewControllerSelectionWillChange(MediaAssetAudioWaveformViewController& controller) = 0;
	// playPreview: the start differs from the previous selection's start.
	virtual void
	mediaAssetAudioWaveformViewControllerSelectionChanged(MediaAssetAudioWaveformViewController& controller,
	                                                      const CTimeInfo& startTime, const CTimeInfo& duration,
	                                                      bool playPreview) = 0;
	virtual void mediaAssetAudioWaveformViewControllerSelectionDidFinishChanging(
	    MediaAssetAudioWaveformViewController& controller) = 0;
};

class MediaAssetAudioWaveformViewController : public AKTViewController, public HVAudioWaveformOverviewViewDelegate {
public:
	// "mediaInfosViewControllerPreferencesWereUpdatedNotification", shared
	// with the media information views.
	static const CString& getPreferencesWereUpdatedNotificationName();
	// Posts that notification (no sender) on the shared centre; the
	// Preferences window calls it after a change.
	static void preferencesWereUpdated();

	MediaAssetAudioWaveformViewController();
	~MediaAssetAudioWaveformViewController() override;

	// Builds the view from the interface file (once), reads the time units,
	// turns both snaps off and shows that nothing is selected.
	void loadView();

	// Shows the assets (borrowed; the one shown must live until the next
	// call).
	void setMediaAssets(const CMediaAssetArray& mediaAssets);
	// Shows the asset again when it is among the updated ones (its overview
	// may now exist).
	void notifyMediaAssetsUpdated(const CMediaAssetArray& mediaAssets);
	// Moves the play head, redrawing where it was and where it goes.
	void playheadChangedToTime(const CTimeInfo& time);
	// Re-reads the time units and redraws.
	void preferencesWereUpdatedNotification();
	// Handles no event: kEventNotHandledError.
	UInt64 handleEvent(CEvent* event);

	// The controller keeps no interface state: an empty dictionary, and
	// setting one does nothing.
	CDictionary UISettings() const;
	void setUISettings(const CDictionary& settings);

	MediaAssetAudioWaveformViewControllerListener* listener() const { return mListener; }
	void setListener(MediaAssetAudioWaveformViewControllerListener* listener) { mListener = listener; }

	// The outlets (null before loadView).
	HVAudioWaveformOverviewView* audioWaveformOverviewView() const { return mAudioWaveformOverviewView.data(); }
	QLabel* noSelectionTextField() const { return mNoSelectionTextField; }
	QLabel* multipleSelectionTextField() const { return mMultipleSelectionTextField; }
	QLabel* needsToBeRippedFromCDTextField() const { return mNeedsToBeRippedFromCDTextField; }
	QLabel* noAudioTrackTextField() const { return mNoAudioTrackTextField; }
	QWidget* preparingAudioWaveformView() const { return mPreparingAudioWaveformView; }
	QProgressBar* preparingAudioWaveformProgressIndicator() const { return mPreparingAudioWaveformProgressIndicator; }

	const CAudioDisplaySettings& audioDisplaySettings() const { return mAudioDisplaySettings; }
	CMediaAsset* mediaAsset() const { return mMediaAsset; }
	// The analyzer making the shown asset's overview, or null.
	CMediaAssetAnalyzer* mediaAssetAnalyzer() const { return mMediaAssetAnalyzer.get(); }

	// The view's delegate.
	void audioWaveformOverviewViewSelectionChanged(HVAudioWaveformOverviewView& view, const CTimeInfo& startTime,
	                                               const CTimeInfo& duration) override;
	void audioWaveformOverviewViewMediaFileMetadataChanged(HVAudioWaveformOverviewView& view) override;
	void audioWaveformOverviewViewSelectionWillChange(HVAudioWaveformOverviewView& view) override;
	void audioWaveformOverviewViewSelectionDidFinishChanging(HVAudioWaveformOverviewView& view) override;

private:
	struct SEventReceiver;
	enum class EShown {
		kNoSelection,
		kMultipleSelection,
		kNeedsToBeRippedFromCD,
		kNoAudioTrack,
		kPreparing,
		kWaveform
	};

	void show(EShown shown);

	CAudioDisplaySettings mAudioDisplaySettings;
	std::shared_ptr<SEventReceiver> mEventReceiver;
	std::unique_ptr<CEventHandlerBridge> mEventHandlerBridge;
	CMediaAsset* mMediaAsset = nullptr;
	std::unique_ptr<CMediaAssetAnalyzer> mMediaAssetAnalyzer;
	MediaAssetAudioWaveformViewControllerListener* mListener = nullptr;

	// Watched: the window that holds the view may go first.
	QPointer<HVAudioWaveformOverviewView> mAudioWaveformOverviewView;
	QLabel* mNoSelectionTextField = nullptr;
	QLabel* mMultipleSelectionTextField = nullptr;
	QLabel* mNeedsToBeRippedFromCDTextField = nullptr;
	QLabel* mNoAudioTrackTextField = nullptr;
	QWidget* mPreparingAudioWaveformView = nullptr;
	QProgressBar* mPreparingAudioWaveformProgressIndicator = nullptr;
};
