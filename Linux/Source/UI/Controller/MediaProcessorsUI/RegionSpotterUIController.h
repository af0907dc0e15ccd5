// RegionSpotterUIController: the frame of region spotting: it holds the
// media to spot (a list of assets, or an edit media file with the length and
// channels of its selection) and offers one action per kind of export. The
// exports are not written yet: every action does nothing and every menu
// item aimed at the controller is disabled.
#pragma once

#include "CMediaAssetArray.h"
#include "CTimeInfo.h"
#include "HVResponder.h"
#include "PlatformDefinitions.h"

class CEditMediaFile;
class QAction;
class QKeyEvent;

// The controller's owner; it is told nothing yet.
class RegionSpotterUIControllerDelegate {
public:
	virtual ~RegionSpotterUIControllerDelegate() = default;
};

class RegionSpotterUIController : public HVResponder {
public:
	// No assets, no edit file, a selection of zero seconds.
	explicit RegionSpotterUIController(QObject* parent = nullptr);
	~RegionSpotterUIController() override;

	// No for every item.
	bool validateMenuItem(QAction* item) const;
	// No: the key is not handled.
	bool didHandleKeyDown(QKeyEvent& event);

	// Keeps a copy of the list.
	void setMediaAssets(const CMediaAssetArray& mediaAssets);
	const CMediaAssetArray& mediaAssets() const { return mMediaAssets; }
	// Not owned.
	void setEditMediaFile(CEditMediaFile* editMediaFile) { mEditMediaFile = editMediaFile; }
	CEditMediaFile* editMediaFile() const { return mEditMediaFile; }
	void setEditMediaFileSelectionDuration(const CTimeInfo& duration, UInt16 channelCount);
	const CTimeInfo& editMediaFileSelectionDuration() const { return mEditMediaFileSelectionDuration; }
	UInt16 editMediaFileSelectionChannelCount() const { return mEditMediaFileSelectionChannelCount; }

	// Not retained.
	RegionSpotterUIControllerDelegate* delegate() const { return mDelegate; }
	void setDelegate(RegionSpotterUIControllerDelegate* delegate) { mDelegate = delegate; }

	// The exports; each does nothing yet.
	void spotToLogicMarqueeMediaAssetList(QObject* sender);
	void spotToLogicMarqueeEditMediaFile(QObject* sender);
	void spotToLogicMarqueeEditMediaFileSelection(QObject* sender);
	void spotToLogicSessionBits16(QObject* sender);
	void spotToLogicSessionBits24(QObject* sender);
	void spotToLogicSessionBits32(QObject* sender);
	void spotToProToolsSingleTrackMediaAssetList(QObject* sender);
	void spotToProToolsSingleTrackEditMediaFile(QObject* sender);
	void spotToProToolsSingleTrackEditMediaFileSelection(QObject* sender);
	void spotToProToolsMultipleMonoTracksMediaAssetList(QObject* sender);
	void spotToProToolsMultipleMonoTracksEditMediaFile(QObject* sender);
	void spotToProToolsMultipleMonoTracksEditMediaFileSelection(QObject* sender);
	void spotToProToolsWillCopyFiles(QObject* sender);
	void spotToProToolsWillNotCopyFiles(QObject* sender);
	void spotToProToolsChangeFileStorageFolder(QObject* sender);
	void spotToProToolsSessionBits16(QObject* sender);
	void spotToProToolsSessionBits24(QObject* sender);
	void spotToProToolsSessionSampleRate44100(QObject* sender);
	void spotToProToolsSessionSampleRate48000(QObject* sender);
	void spotToProToolsSessionSampleRate88200(QObject* sender);
	void spotToProToolsSessionSampleRate96000(QObject* sender);
	void spotToProToolsSessionSampleRate176400(QObject* sender);
	void spotToProToolsSessionSampleRate192000(QObject* sender);

private:
	CMediaAssetArray mMediaAssets;
	CEditMediaFile* mEditMediaFile = nullptr;
	CTimeInfo mEditMediaFileSelectionDuration{0.0f};
	UInt16 mEditMediaFileSelectionChannelCount = 0;
	RegionSpotterUIControllerDelegate* mDelegate = nullptr;
};
