// AudioConvertWindowController: the convert session window, the program's
// main window, one per convert session. It joins the media browser (top
// pane) and, below it, a tab view with the media information panel and the
// processing settings view; under them the playback controls, the process
// button and the status line. Its menu bar holds the window's own commands.
//
// The window follows its session's engines through handleEvent (importer,
// analyzer, processor) and the broadcasts 'CustAsUp' and 'CustACSa'; it
// shows their progress sheets, adds imported assets to the browser, keeps
// the status line, hands the browser's selection to the other views and
// enables its controls. Adding files is only requested here: the delegate
// imports them into the session, whose engines report back.
//
// The view state (browser sort, expanded rows, selection, selected tab, the
// panels' settings) lives in the session document; the window frame and the
// height of the bottom pane live in preferences.
//
// Main thread only.
#pragma once

// The browser's and the playback controls' headers keep QPointers to these
// classes, which need them complete.
#include "HVFwdButton.h"
#include "HVLoopButton.h"
#include "HVPlayPauseButton.h"
#include "HVRewButton.h"

#include <QMenu>

#include "CMediaAssetArray.h"
#include "CPreferences.h"
#include "HVMediaAssetsOutlineView.h"
#include "HVSplitView.h"
#include "MediaAssetAudioWaveformViewController.h"
#include "MediaAssetProcessSettingsViewController.h"
#include "MediaAssetProcessorUI.h"
#include "MediaInfosViewController.h"
#include "PlaybackControlsUIHelper.h"
#include "SessionWindowController.h"

#include <QList>
#include <QUrl>

#include <memory>

class AudioConvertAudioVideoImportProgressSheet;
class AudioConvertWindowController;
class CAudioConvertSession;
class CFileX;
class ColorView;
class HVSplitSubview;
class HVTabView;
class HVWaveformEditButton;
class MediaAssetPlayerAnalysisProgressWindow;
class MediaAssetProcessorProgressWindow;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QMimeData;
class QMouseEvent;
class QPushButton;
class Status;
class StatusView;
struct AudioConvertWindowControllerInternals;

// What the convert window asks of the application. The window's session
// window delegate (setDelegate) is asked, when it also is one of these.
class AudioConvertWindowControllerDelegate {
public:
	virtual ~AudioConvertWindowControllerDelegate() = default;
	// Import these files and folders (possibly none) into the controller's
	// session.
	virtual void audioConvertWindowControllerReceivedURLs(AudioConvertWindowController& controller,
	                                                      const QList<QUrl>& urls) = 0;
	// Open the assets in a waveform editor; true when that was done.
	virtual bool audioConvertWindowControllerOpenMediaAssetsInWaveformEditor(AudioConvertWindowController& controller,
	                                                                         const CMediaAssetArray& mediaAssets) = 0;
};

class AudioConvertWindowController : public SessionWindowController,
                                     public HVMediaAssetsOutlineViewListener,
                                     public MediaInfosViewControllerListener,
                                     public MediaAssetProcessSettingsViewControllerListener,
                                     public MediaAssetAudioWaveformViewControllerListener,
                                     public PlaybackControlsUIHelperListener,
                                     public MediaAssetProcessorUIHandler,
                                     public HVSplitViewDelegate {
	Q_OBJECT

public:
	// The window's preferences.
	static const SFloat32Pref kWindowXPref;
	static const SFloat32Pref kWindowYPref;
	static const SFloat32Pref kWindowWidthPref;
	static const SFloat32Pref kWindowHeightPref;
	// Height of the bottom pane (0: collapsed), and its last height while
	// open.
	static const SFloat32Pref kHSeparatorPosPref;
	static const SFloat32Pref kHSeparatorOpenedPosPref;
	static const SPref kDisplayedColumnsPref;
	static const SUInt32Pref kSortTypePref;
	static const SUInt32Pref kSortOrderPref;

	// The view-state keys of the session document.
	static const CString kSortPropertyKey;
	static const CString kSortOrderKey;
	static const CString kExpandedItemsKey;
	static const CString kSelectedKey;
	static const CString kTabSelectedKey;
	static const CString kMediaInfoViewSettingsKey;
	static const CString kProcessSettingsViewSettingsKey;
	// Keys of older documents, read but never written.
	static const CString kLegacySortPropertyKey;
	static const CString kLegacySortOrderKey;
	static const CString kLegacyExpandedItemsKey;
	static const CString kLegacySelectedKey;
	static const CString kLegacyTabDisplayedKey;
	static const CString kOlderTabDisplayedKey;

	// The tab identifiers.
	static const QString kAssetInfoTab;
	static const QString kVideoPreviewTab;
	static const QString kProcessTab;

	// The actions of the menu items.
	static const QByteArray kProcessAction;
	static const QByteArray kImportFilesFoldersAction;
	static const QByteArray kRemoveAssetsFromSessionAction;
	static const QByteArray kRevealInFinderAction;
	static const QByteArray kExportAssetListAsCSVAction;
	static const QByteArray kOpenInWaveformEditorAction;
	static const QByteArray kImportMetadataAction;

	// The application's way to make the window: the interface file's name
	// ("AudioConvertWindow") and the session, which the controller owns from
	// now on. The document's read error goes to outReadSessionFromFileError
	// (0 when read or when there is no document); the creator reports a
	// non-zero one and discards the controller.
	static std::unique_ptr<AudioConvertWindowController>
	audioConvertWindowControllerWithWindowNibName(const QString& windowNibName, CAudioConvertSession* session,
	                                              UInt64& outReadSessionFromFileError);
	AudioConvertWindowController(const QString& windowNibName, CAudioConvertSession* session,
	                             UInt64& outReadSessionFromFileError);
	~AudioConvertWindowController() override;

	CAudioConvertSession* audioConvertSession() const;
	// The delegate when it is a convert window delegate; null otherwise.
	AudioConvertWindowControllerDelegate* audioConvertDelegate() const;

	// The window's menu bar; the application adds its own menus in front.
	QMenuBar* menuBar() const;

	// Actions.
	Q_INVOKABLE void process();
	Q_INVOKABLE void importFilesFolders();
	Q_INVOKABLE void removeAssetsFromSession();
	Q_INVOKABLE void revealInFinder();
	Q_INVOKABLE void exportAssetListAsCSV();
	Q_INVOKABLE void openInWaveformEditor();
	Q_INVOKABLE void importMetadata();
	Q_INVOKABLE void importPause();
	Q_INVOKABLE void importResume();
	Q_INVOKABLE void importStop();
	Q_INVOKABLE void processPause();
	Q_INVOKABLE void processResume();
	Q_INVOKABLE void processStop();
	Q_INVOKABLE void playbackAnalysisPause();
	Q_INVOKABLE void playbackAnalysisResume();
	Q_INVOKABLE void playbackAnalysisStop();
	Q_INVOKABLE void spotRegionPause();
	Q_INVOKABLE void spotRegionResume();
	Q_INVOKABLE void spotRegionStop();

	// Removes the assets from the session and the browser, without asking;
	// an empty array changes nothing.
	void remove(const CMediaAssetArray& mediaAssets);
	// The window's keys: Backspace and Delete remove the selection (at once
	// with Ctrl held, else after the question); others go on.
	void keyDown(QKeyEvent& event);

	// Exports the browser's asset list into the file: "csv" is added to a
	// name without extension; a failure is reported with "exporting CSV".
	// Answers the error value (0 on success).
	UInt64 exportAssetListAsCSVToFile(const QString& path);
	// The URLs that a drop of this data hands to the delegate.
	static QList<QUrl> droppedURLs(const QMimeData& mimeData);

	// Refreshing.
	void updateUI();
	void updateStatus();
	void mediaAssetsOutlineViewDidUpdate();
	void setStatusToText(const QString& text);
	void setStatusToTextAndProgress(const QString& text, Float32 progress);

	UInt64 handleEvent(CEvent* event) override;
	std::optional<bool> validateMenuItem(QAction* item) override;
	bool isActionEnabled(const QByteArray& action, QAction* menuItem) override;
	bool needToSaveSession() override;
	// A batch conversion runs; stopping it is the processing sheet's Stop.
	bool isRunningWork() const override;
	void stopRunningWork() override;
	// Lets the browser go of the session's assets, then closes.
	void doClose() override;
	// Whether a sheet (progress sheet, alert, panel) is attached to the window.
	bool hasAttachedSheet() const;

	// The parts of the window.
	HVSplitView* splitView() const;
	HVSplitSubview* topSplitSubview() const;
	HVSplitSubview* bottomSplitSubview() const;
	Float64 bottomSplitSubviewInitialDimension() const;
	HVMediaAssetsOutlineView* mediaAssetsOutlineView() const;
	HVTabView* tabView() const;
	MediaInfosViewController* mediaInfosViewController() const;
	MediaAssetProcessSettingsViewController* mediaAssetProcessSettingsViewController() const;
	MediaAssetAudioWaveformViewController* mediaAssetAudioWaveformViewController() const;
	PlaybackControlsUIHelper* playbackControlsUIHelper() const;
	HVWaveformEditButton* waveformEditButton() const;
	QPushButton* processButton() const;
	ColorView* statusBGView() const;
	StatusView* statusView() const;
	Status* status() const;
	AudioConvertAudioVideoImportProgressSheet* activeImportProgressSheet() const;
	MediaAssetProcessorProgressWindow* mediaAssetProcessorProgressWindow() const;
	MediaAssetPlayerAnalysisProgressWindow* mediaAssetPlayerAnalysisProgressWindow() const;
	QMenu* mediaAssetsOutlineViewNormalContextualMenu() const;
	UInt32 importingAssetsAddedCount() const;

	// HVMediaAssetsOutlineViewListener.
	void hvMediaAssetsOutlineViewSortingChanged(HVMediaAssetsOutlineView& outlineView) override;
	void hvMediaAssetsOutlineViewContainerOpenedOrClosed(HVMediaAssetsOutlineView& outlineView) override;
	void hvMediaAssetsOutlineViewSelectionChanged(HVMediaAssetsOutlineView& outlineView) override;
	void hvMediaAssetsOutlineViewMetadataUpdated(HVMediaAssetsOutlineView& outlineView) override;
	void hvMediaAssetsOutlineViewPlaySelectedMediaAssets(HVMediaAssetsOutlineView& outlineView) override;
	void hvMediaAssetsOutlineViewWillBeginEditing(HVMediaAssetsOutlineView& outlineView) override;

	// MediaInfosViewControllerListener.
	bool mediaInfosViewControllerValidateRevealInFinder(MediaInfosViewController& controller) override;
	void mediaInfosViewControllerRevealInFinder(MediaInfosViewController& controller) override;

	// MediaAssetProcessSettingsViewControllerListener.
	void mediaAssetProcessSettingsViewControllerItemChanged(MediaAssetProcessSettingsViewController& controller,
	                                                        UInt32 item) override;

	// MediaAssetAudioWaveformViewControllerListener.
	void mediaAssetAudioWaveformViewControllerSelectionWillChange(
	    MediaAssetAudioWaveformViewController& controller) override;
	void mediaAssetAudioWaveformViewControllerSelectionChanged(MediaAssetAudioWaveformViewController& controller,
	                                                           const CTimeInfo& startTime, const CTimeInfo& duration,
	                                                           bool playPreview) override;
	void mediaAssetAudioWaveformViewControllerSelectionDidFinishChanging(
	    MediaAssetAudioWaveformViewController& controller) override;

	// PlaybackControlsUIHelperListener.
	void playbackControlsUIHelperWillStart(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperDidStartOrResume(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperPaused(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperFinished(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperContinuing(PlaybackControlsUIHelper& helper, const CString& phaseString,
	                                        UInt32 currentAssetIndex, UInt32 totalAssetsCount,
	                                        const CString& currentAssetName, const CTimeInfo& currentAssetTime,
	                                        const CTimeInfo& totalAssetTime, const CTimeInfo& currentOverallTime,
	                                        const CTimeInfo& totalOverallTime) override;
	void playbackControlsUIHelperPlayheadChangedToTime(PlaybackControlsUIHelper& helper,
	                                                   const CTimeInfo& time) override;
	void playbackControlsUIHelperShowSheet(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperHideSheet(PlaybackControlsUIHelper& helper) override;
	void playbackControlsUIHelperPlaybackMediaAssetChangedTo(PlaybackControlsUIHelper& helper,
	                                                         CMediaAsset* asset) override;

	// MediaAssetProcessorUIHandler.
	void mediaAssetProcessorShowSheet(CMediaAssetProcessor& processor) override;
	void mediaAssetProcessorHideSheet(CMediaAssetProcessor& processor) override;

	// HVSplitViewDelegate.
	void splitViewWasResized(HVSplitView& splitView, const QSize& oldSize, const QSize& newSize) override;
	bool splitViewShouldHandleEventInDivider(HVSplitView& splitView, QMouseEvent& event, int divider,
	                                         HVSplitSubview* leading, HVSplitSubview* trailing) override;
	void splitViewDidEndDividerDrag(HVSplitView& splitView, int divider) override;

	// The currently selected tab's identifier.
	QString selectedTabIdentifier() const;

protected:
	bool saveAndReturnSuccess() override;
	void finalizeSubviewSetup() override;
	void pauseActivity() override;
	void resumeActivity() override;
	bool eventFilter(QObject* watched, QEvent* event) override;

private:
	void setUp();
	void setUpMenus();
	// Enables the menu's items by validateMenuItem; validateMenus does it
	// for all the window's menus.
	void validateMenu(QMenu& menu);
	void validateMenus();
	void attachSheet(QWidget* sheet);
	void detachSheet(QWidget* sheet);
	// Disables the window's contents but its menu bar while a sheet is
	// attached, and enables again what it disabled.
	void setContentsEnabledWhileSheetAttached(bool enabled);
	void setSessionNeedsSave();
	bool isRevealInFinderAvailable() const;

	AudioConvertWindowControllerInternals* mInternals;
};
