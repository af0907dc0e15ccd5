// SMediaAssetPlayerUIInfo: how the player reaches the user. The playback
// controls hand the player a record of procedures; the player keeps a copy
// and calls them through the functions below. Every question returns at once:
// the controls show it (a sheet or an alert on their window) and, when the
// user has answered, call the player's answer routine on the main thread
// (continueAfterMissingFile, skipUnplayableItem, answerNormalizeWillClip).
// A procedure left null does nothing, so a record with no procedures plays
// without any interface at all (a question then stays unanswered and the
// player waits until stopped).
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

#include <limits>

class CMediaAssetPlayer;
struct SPlayerMovie;

struct SMediaAssetPlayerUIInfo {
	using SheetProc = void (*)(void* userData);
	using MovieProc = void (*)(void* userData, SPlayerMovie* movie);
	// fileName or namesText: the file (or the asset's files, joined with
	// ", ") the question is about.
	using FileProc = void (*)(void* userData, CMediaAssetPlayer& player, const CString& fileName);
	// The two levels, each written as "<decibels>/<percent>" ("1.6dB/120.0%").
	using ClipProc = void (*)(void* userData, CMediaAssetPlayer& player, const CString& currentSetting,
	                          const CString& maximumSetting);

	// Passed to every procedure; not owned.
	void* mUserData = nullptr;
	// The progress sheet is shown or hidden.
	SheetProc mShowSheetProc = nullptr;
	SheetProc mHideSheetProc = nullptr;
	// The movie view shows the movie, or nothing for none.
	MovieProc mSetMovieProc = nullptr;
	// A file of an asset is missing; answered by continueAfterMissingFile.
	FileProc mShowCantFindFileProc = nullptr;
	// An asset cannot be played; answered by skipUnplayableItem.
	FileProc mShowCantPlayAssetProc = nullptr;
	// Normalising would clip; answered by answerNormalizeWillClip.
	ClipProc mShowNormalizeWillClipProc = nullptr;
	// When the progress sheet was last asked for (sGetCurrentTime's clock).
	Float64 mSheetShownTime = -std::numeric_limits<Float64>::infinity();
};

// The progress sheet is hidden.
void hidePlayerSheetUI(SMediaAssetPlayerUIInfo& info);
// The progress sheet is shown, at most once per 0.1 s; the time is stamped.
void showPlayerSheetUI(SMediaAssetPlayerUIInfo& info);
// The movie view follows the movie (null: none).
void setQuickTimeMovieUI(SMediaAssetPlayerUIInfo& info, SPlayerMovie* movie);
// Each hides the progress sheet first, then asks its question.
void showPlayerCantFindFileUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player, const CString& fileName);
void showPlayerCantPlayAssetUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player, const CString& namesText);
void showPlayerNormalizeWillClipUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player,
                                   const CString& currentSetting, const CString& maximumSetting);
