// The player's way to its window: its analysis progress sheet, its movie
// view and the questions it asks. The playback controls build the player's
// record with makeMediaAssetPlayerUIInfo over their interface objects; each
// question hides the sheet, shows a window-modal alert (strings table
// "MediaAssetPlayerUI", alert style 1) on the window and returns at once,
// and the alert's completion calls the player's answer routine.
// Main thread only.
#pragma once

#include "PlatformDefinitions.h"
#include "SMediaAssetPlayerUIInfo.h"

#include <QPointer>

class CMediaAssetPlayer;
class CString;
class QWidget;

// Receives the requests to show and to hide the analysis progress sheet.
class MediaAssetPlayerUIHandler {
public:
	virtual ~MediaAssetPlayerUIHandler() = default;
	virtual void mediaAssetPlayerShowSheet() = 0;
	virtual void mediaAssetPlayerHideSheet() = 0;
};

// The interface objects behind a player's record.
struct SMediaAssetPlayerUIObjects {
	// Not owned; must outlive the player's questions.
	MediaAssetPlayerUIHandler* mDelegate = nullptr;
	// The parent of the alerts (watched weakly).
	QPointer<QWidget> mWindow;
	// Where a movie would be shown (watched weakly).
	QPointer<QWidget> mMovieView;
};

// The player's record: every procedure filled, each given the objects, which
// must outlive the player (the record holds their address).
SMediaAssetPlayerUIInfo makeMediaAssetPlayerUIInfo(SMediaAssetPlayerUIObjects& objects);

// The alerts; each hides the sheet first.
void showPlayerCantFindFileUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player, const CString& fileName);
void showPlayerCantPlayAssetUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player, const CString& fileName);
void showPlayerNormalizeWillClipUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player,
                                   const CString& currentSetting, const CString& maxSetting);
// Movies cannot be played here: asked to show one (flag set), reports the
// error 'NSEr' 1 "when creating QTMovie"; the movie view is made visible in
// either case.
void setQuickTimeMovieUI(SMediaAssetPlayerUIObjects& objects, bool flag);

// What the clipping alert's response tag answers: 1000 the largest level
// that does not clip, 1001 the current level, 1002 stop. Any other tag stops
// playback too, so that the player never waits for an answer that can no
// longer come.
void answerPlayerNormalizeWillClipAlert(CMediaAssetPlayer& player, SInt32 response);
