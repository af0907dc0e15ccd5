/*
 * Holds what a region-spotting export would work on and answers the responder queries. It keeps
 * its own copy of the asset list, a pointer to an edit media file it does not own, and that file's
 * selection length and channel count, as set by its owner. Every menu item aimed at it is reported
 * disabled, and every key is reported as not handled. Each export action ignores its sender and
 * changes no state.
 */
#include "RegionSpotterUIController.h"

// Only the parent is passed on; the members keep their in-class starting values (no assets, no
// edit file, a zero-second selection of 0 channels, no delegate).
RegionSpotterUIController::RegionSpotterUIController(QObject* parent) : HVResponder(parent) {}

RegionSpotterUIController::~RegionSpotterUIController() = default;

// Returns false whatever the item is, so none of the export actions can be chosen from a menu.
bool RegionSpotterUIController::validateMenuItem(QAction*) const {
	return false;
}

// Leaves the event untouched and reports it unhandled.
bool RegionSpotterUIController::didHandleKeyDown(QKeyEvent&) {
	return false;
}

// The array is copied, so later changes to the caller's list do not reach the controller.
void RegionSpotterUIController::setMediaAssets(const CMediaAssetArray& mediaAssets) {
	mMediaAssets = mediaAssets;
}

// The duration and the channel count are stored together, so they always describe the same
// selection.
void RegionSpotterUIController::setEditMediaFileSelectionDuration(const CTimeInfo& duration, UInt16 channelCount) {
	mEditMediaFileSelectionDuration = duration;
	mEditMediaFileSelectionChannelCount = channelCount;
}

// The export actions below all share this empty body: none reads the stored media or the delegate,
// so calling them has no effect.
void RegionSpotterUIController::spotToLogicMarqueeMediaAssetList(QObject*) {}
void RegionSpotterUIController::spotToLogicMarqueeEditMediaFile(QObject*) {}
void RegionSpotterUIController::spotToLogicMarqueeEditMediaFileSelection(QObject*) {}
void RegionSpotterUIController::spotToLogicSessionBits16(QObject*) {}
void RegionSpotterUIController::spotToLogicSessionBits24(QObject*) {}
void RegionSpotterUIController::spotToLogicSessionBits32(QObject*) {}
void RegionSpotterUIController::spotToProToolsSingleTrackMediaAssetList(QObject*) {}
void RegionSpotterUIController::spotToProToolsSingleTrackEditMediaFile(QObject*) {}
void RegionSpotterUIController::spotToProToolsSingleTrackEditMediaFileSelection(QObject*) {}
void RegionSpotterUIController::spotToProToolsMultipleMonoTracksMediaAssetList(QObject*) {}
void RegionSpotterUIController::spotToProToolsMultipleMonoTracksEditMediaFile(QObject*) {}
void RegionSpotterUIController::spotToProToolsMultipleMonoTracksEditMediaFileSelection(QObject*) {}
void RegionSpotterUIController::spotToProToolsWillCopyFiles(QObject*) {}
void RegionSpotterUIController::spotToProToolsWillNotCopyFiles(QObject*) {}
void RegionSpotterUIController::spotToProToolsChangeFileStorageFolder(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionBits16(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionBits24(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate44100(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate48000(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate88200(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate96000(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate176400(QObject*) {}
void RegionSpotterUIController::spotToProToolsSessionSampleRate192000(QObject*) {}
