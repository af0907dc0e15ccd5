/*
 * Forwards the player's requests to the procedures in its UI record, doing nothing where a
 * procedure is null. Each question hides the progress sheet before it is asked, and requests to
 * show the sheet are throttled by the time stamped in the record.
 */
#include "SMediaAssetPlayerUIInfo.h"

#include "SDateTime.h"

namespace {

// The sheet is not asked for more often than this.
constexpr Float64 kSheetInterval = 0.1;

} // namespace

void hidePlayerSheetUI(SMediaAssetPlayerUIInfo& info) {
	if (info.mHideSheetProc != nullptr)
		info.mHideSheetProc(info.mUserData);
}

void showPlayerSheetUI(SMediaAssetPlayerUIInfo& info) {
	Float64 now = sGetCurrentTime();
	// mSheetShownTime starts at minus infinity, so the first request always passes; after a stamp
	// at 5.00, a request at 5.08 is dropped and one at 5.15 goes through.
	if (now - info.mSheetShownTime <= kSheetInterval)
		return;
	// The stamp is taken even when no show procedure is set, so the throttle holds either way.
	info.mSheetShownTime = now;
	if (info.mShowSheetProc != nullptr)
		info.mShowSheetProc(info.mUserData);
}

void setQuickTimeMovieUI(SMediaAssetPlayerUIInfo& info, SPlayerMovie* movie) {
	if (info.mSetMovieProc != nullptr)
		info.mSetMovieProc(info.mUserData, movie);
}

void showPlayerCantFindFileUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player, const CString& fileName) {
	// Hiding leaves the stamp alone, so showing the sheet again within 0.1 s of the last request
	// is still dropped.
	hidePlayerSheetUI(info);
	if (info.mShowCantFindFileProc != nullptr)
		info.mShowCantFindFileProc(info.mUserData, player, fileName);
}

void showPlayerCantPlayAssetUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player, const CString& namesText) {
	hidePlayerSheetUI(info);
	if (info.mShowCantPlayAssetProc != nullptr)
		info.mShowCantPlayAssetProc(info.mUserData, player, namesText);
}

void showPlayerNormalizeWillClipUI(SMediaAssetPlayerUIInfo& info, CMediaAssetPlayer& player,
                                   const CString& currentSetting, const CString& maximumSetting) {
	hidePlayerSheetUI(info);
	if (info.mShowNormalizeWillClipProc != nullptr)
		info.mShowNormalizeWillClipProc(info.mUserData, player, currentSetting, maximumSetting);
}
