// HVAudioWaveformOverviewView: the view that shows the waveform of one audio
// track (or edit file) with its fades, loops, markers and regions inside a
// sunken frame, and turns mouse gestures into selection, view-window and
// metadata edits reported to its delegate. The drawing and the geometry
// belong to one CAudioWaveformChannelGUIElement, made for the track the view
// is given; the delegate owns the display settings and decides what changes.
//
// Gestures (in the waveform area only; "selection mode" means Alt is held
// or the delegate does not take view-window changes):
//   press and drag        selection (or view window) from the press to the
//                         pointer; on an item's tab it moves the item, on
//                         an edge it resizes it
//   Shift-press           extends from the far end of the current range
//   double click          the fade, loop or region under the pointer, else
//                         the span between the markers around it, else the
//                         whole file; on a tab the item's properties
//   triple click          the whole file
//   right click           the contextual menu of the item under the pointer
#pragma once

#include "HVNotificationObserver.h"
#include "PlatformDefinitions.h"

#include <QWidget>

class CAudioDisplaySettings;
class CAudioTrackMediaInfo;
class CAudioWaveformChannelGUIElement;
class CColorRegistry;
class CEditMediaFile;
class CFade;
class CLoop;
class CMarker;
class CMediaFileMetadata;
class CRegion;
class CTimeInfo;
class HVAudioWaveformOverviewView;
class QMouseEvent;

// What the view reports. The first two operations are required; the others
// do nothing unless overridden. Times are at the view's sample rate.
class HVAudioWaveformOverviewViewDelegate {
public:
	virtual ~HVAudioWaveformOverviewViewDelegate() = default;

	virtual void audioWaveformOverviewViewSelectionChanged(HVAudioWaveformOverviewView& view,
	                                                       const CTimeInfo& startTime, const CTimeInfo& duration) = 0;
	virtual void audioWaveformOverviewViewMediaFileMetadataChanged(HVAudioWaveformOverviewView& view) = 0;

	virtual void audioWaveformOverviewViewSelectionWillChange(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewSelectionDidFinishChanging(HVAudioWaveformOverviewView&) {}
	// A delegate that answers true takes view-window changes, which turns
	// plain clicks and drags into view-window edits.
	virtual bool respondsToViewWindowChanged() const { return false; }
	virtual void audioWaveformOverviewViewViewWindowChanged(HVAudioWaveformOverviewView&, const CTimeInfo&,
	                                                        const CTimeInfo&) {}

	virtual void audioWaveformOverviewViewFadeMoveStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewFadeResizeStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewShowFadeProperties(HVAudioWaveformOverviewView&, CFade&) {}
	virtual void audioWaveformOverviewViewShowFadeContextualMenu(HVAudioWaveformOverviewView&, CFade&, QMouseEvent&) {}
	virtual void audioWaveformOverviewViewLoopMoveStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewLoopResizeStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewShowLoopProperties(HVAudioWaveformOverviewView&, CLoop&) {}
	virtual void audioWaveformOverviewViewShowLoopContextualMenu(HVAudioWaveformOverviewView&, CLoop&, QMouseEvent&) {}
	virtual void audioWaveformOverviewViewMarkerMoveStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewShowMarkerProperties(HVAudioWaveformOverviewView&, CMarker&) {}
	virtual void audioWaveformOverviewViewShowMarkerContextualMenu(HVAudioWaveformOverviewView&, CMarker&,
	                                                               QMouseEvent&) {}
	virtual void audioWaveformOverviewViewRegionMoveStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewRegionResizeStarted(HVAudioWaveformOverviewView&) {}
	virtual void audioWaveformOverviewViewShowRegionProperties(HVAudioWaveformOverviewView&, CRegion&) {}
	virtual void audioWaveformOverviewViewShowRegionContextualMenu(HVAudioWaveformOverviewView&, CRegion&,
	                                                               QMouseEvent&) {}
};

class HVAudioWaveformOverviewView : public QWidget, public HVNotificationObserver {
public:
	// The registry whose colour changes the views follow (not owned; null
	// follows changes from any sender). Views made later register with it.
	static void setColorRegistry(CColorRegistry* colorRegistry);

	explicit HVAudioWaveformOverviewView(QWidget* parent = nullptr);
	~HVAudioWaveformOverviewView() override;

	// The settings and metadata (not owned) that the element reads and the
	// gestures edit; the element starts extraSpacingLeft + 1 points in.
	void setupWithAudioDisplaySettings(CAudioDisplaySettings* displaySettings, CMediaFileMetadata* mediaFileMetadata,
	                                   Float32 extraSpacingLeft);
	// Replaces the element by one over the track (not owned), showing all of
	// it; null shows nothing.
	void setAudioTrackMediaInfo(CAudioTrackMediaInfo* audioTrackMediaInfo);
	// The same over an edit file's channels mixed.
	void setEditMediaFile(CEditMediaFile* editMediaFile);
	void updateSamplesAdded(const CTimeInfo& startTime, const CTimeInfo& duration);
	void updateSamplesRemoved(const CTimeInfo& startTime, const CTimeInfo& duration);
	void updateSamplesChanged(const CTimeInfo& startTime, const CTimeInfo& duration);
	// Redraws; the duration may be null.
	void updateMediaFileMetadataChanged(const CTimeInfo& startTime, const CTimeInfo* duration);

	// The source's sample rate (the stored rate of a track), and its duration.
	Float32 sampleRate() const;
	CTimeInfo duration() const;

	HVAudioWaveformOverviewViewDelegate* delegate() const { return mDelegate; }
	// Not owned.
	void setDelegate(HVAudioWaveformOverviewViewDelegate* delegate) { mDelegate = delegate; }

	// The element drawn, or null.
	CAudioWaveformChannelGUIElement* element() const { return mAudioWaveformChannelGUIElement; }
	Float32 guiSpacingLeft() const { return mGUISpacingLeft; }

	void handleNotificationWithName(const CString& name, const void* senderRef, const CDictionary& info) override;

protected:
	void paintEvent(QPaintEvent* event) override;
	void resizeEvent(QResizeEvent* event) override;
	void mousePressEvent(QMouseEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	void mouseMoveEvent(QMouseEvent* event) override;
	void mouseReleaseEvent(QMouseEvent* event) override;
	void leaveEvent(QEvent* event) override;

private:
	void makeElement();
	void handlePress(QMouseEvent& event, int clickCount);
	void singleClick(QMouseEvent& event, const QPointF& point);
	void drag(const QPointF& point);
	void doubleClick(const QPointF& point, bool selectionMode);
	void tripleClick(bool selectionMode);
	void rightClick(QMouseEvent& event, const QPointF& point);
	bool isSelectionMode(const QMouseEvent& event) const;
	QPointF elementPoint(const QPointF& position) const;
	CTimeInfo timeOfSamples(UInt64 samples) const;
	void sendViewWindow(UInt64 start, UInt64 duration);
	void sendWidenedViewWindow(UInt64 start, UInt64 duration);

	CAudioDisplaySettings* mAudioDisplaySettings = nullptr;
	CAudioTrackMediaInfo* mAudioTrackMediaInfo = nullptr;
	CEditMediaFile* mEditMediaFile = nullptr;
	CMediaFileMetadata* mMediaFileMetadata = nullptr;
	CAudioWaveformChannelGUIElement* mAudioWaveformChannelGUIElement = nullptr;
	Float32 mGUISpacingLeft = 1.0f;
	HVAudioWaveformOverviewViewDelegate* mDelegate = nullptr;

	bool mMouseDragUpdatingSelection = false;
	bool mMouseDragActive = false;
	CFade* mMouseDragFade = nullptr;
	CLoop* mMouseDragLoop = nullptr;
	CMarker* mMouseDragMarker = nullptr;
	CRegion* mMouseDragRegion = nullptr;
	SInt32 mMouseDragMediaFileMetadataPart = 0;
	UInt64 mMouseDragStartSample = 0;
	UInt64 mMouseDragAnchoredSample = 0;

	// The platform reports the second press of a double click; the third is
	// counted here from the double click's time and place.
	quint64 mLastDoubleClickTimestamp = 0;
	QPointF mLastDoubleClickPosition;
	bool mHasDoubleClick = false;
};
