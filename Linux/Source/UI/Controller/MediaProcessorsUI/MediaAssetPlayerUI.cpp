/*
 * Adapts the player's procedure record to Qt. makeMediaAssetPlayerUIInfo fills every procedure
 * with a captureless lambda that casts the user-data pointer back to the interface objects and
 * forwards to the show functions below. Each question goes through sShowAlert, which hides the
 * sheet and opens a window-modal alert from the strings table. The alert's completion then passes
 * the answer back to the player.
 */
#include "MediaAssetPlayerUI.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CApplication.h"
#include "CErrors.h"
#include "CMediaAssetPlayer.h"
#include "CString.h"
#include "MediaProcessorsUIResources.h"

#include <QWidget>

namespace {

const QString kStringsTable = QStringLiteral("MediaAssetPlayerUI");

// The record stores the objects' address as untyped user data; this cast is only valid while those
// objects are still alive.
SMediaAssetPlayerUIObjects& sObjects(void* userData) {
	return *static_cast<SMediaAssetPlayerUIObjects*>(userData);
}

void sHideSheet(SMediaAssetPlayerUIObjects& objects) {
	if (objects.mDelegate != nullptr)
		objects.mDelegate->mediaAssetPlayerHideSheet();
}

// Keys are built from the stem: for example, "cantFindFile" asks for cantFindFileMessageText,
// cantFindFileInfoText and cantFindFileButtonTitles. The sheet is hidden before the alert opens,
// and the resources are loaded before the table is read.
void sShowAlert(SMediaAssetPlayerUIObjects& objects, const QString& stem,
                const QList<SAlertTextReplacement>& replacements, AlertCompletionProc completion) {
	sHideSheet(objects);
	loadMediaProcessorsUIResources();
	showWindowModalAlertStyleWithStringsTable(kAlertStyleInformational, kStringsTable,
	                                          stem + QStringLiteral("MessageText"), stem + QStringLiteral("InfoText"),
	                                          stem + QStringLiteral("ButtonTitles"), QString(), replacements,
	                                          objects.mWindow, std::move(completion));
}

} // namespace

SMediaAssetPlayerUIInfo makeMediaAssetPlayerUIInfo(SMediaAssetPlayerUIObjects& objects) {
	SMediaAssetPlayerUIInfo info;
	info.mUserData = &objects;
	info.mShowSheetProc = [](void* userData) {
		SMediaAssetPlayerUIObjects& objects = sObjects(userData);
		// A null delegate makes the show and hide requests do nothing.
		if (objects.mDelegate != nullptr)
			objects.mDelegate->mediaAssetPlayerShowSheet();
	};
	info.mHideSheetProc = [](void* userData) { sHideSheet(sObjects(userData)); };
	info.mSetMovieProc = [](void* userData, SPlayerMovie* movie) {
		setQuickTimeMovieUI(sObjects(userData), movie != nullptr);
	};
	info.mShowCantFindFileProc = [](void* userData, CMediaAssetPlayer& player, const CString& fileName) {
		showPlayerCantFindFileUI(sObjects(userData), player, fileName);
	};
	info.mShowCantPlayAssetProc = [](void* userData, CMediaAssetPlayer& player, const CString& fileName) {
		showPlayerCantPlayAssetUI(sObjects(userData), player, fileName);
	};
	info.mShowNormalizeWillClipProc = [](void* userData, CMediaAssetPlayer& player, const CString& currentSetting,
	                                     const CString& maxSetting) {
		showPlayerNormalizeWillClipUI(sObjects(userData), player, currentSetting, maxSetting);
	};
	return info;
}

void showPlayerCantFindFileUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player, const CString& fileName) {
	// The completion holds the player by reference, so the player must still exist when the user
	// answers; the button pressed is ignored, and the answer always calls
	// continueAfterMissingFile.
	sShowAlert(objects, QStringLiteral("cantFindFile"), {{QStringLiteral("<FILENAME>"), sQString(fileName)}},
	           [&player](SInt32, bool) { player.continueAfterMissingFile(); });
}

void showPlayerCantPlayAssetUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player,
                               const CString& fileName) {
	sShowAlert(objects, QStringLiteral("cantPlayAsset"),
	           {{QStringLiteral("<APPNAME>"), sQString(CApplication::getName())},
	            {QStringLiteral("<FILENAME>"), sQString(fileName)}},
	           [&player](SInt32, bool) { player.skipUnplayableItem(); });
}

void showPlayerNormalizeWillClipUI(SMediaAssetPlayerUIObjects& objects, CMediaAssetPlayer& player,
                                   const CString& currentSetting, const CString& maxSetting) {
	sShowAlert(objects, QStringLiteral("normalizeWillClip"),
	           {{QStringLiteral("<CURRENTSETTING>"), sQString(currentSetting)},
	            {QStringLiteral("<MAXSETTING>"), sQString(maxSetting)}},
	           [&player](SInt32 response, bool) { answerPlayerNormalizeWillClipAlert(player, response); });
}

void setQuickTimeMovieUI(SMediaAssetPlayerUIObjects& objects, bool flag) {
	// Only a request to show a movie (flag set) reports the error; clearing the movie reports
	// nothing.
	if (flag)
		sReportError(sMakeError(sFourCharCode("NSEr"), SInt32(1)), CString("when creating QTMovie"),
		             "CMediaAssetPlayerUI", "setQuickTimeMovieUI", __LINE__);
	if (objects.mMovieView != nullptr)
		objects.mMovieView->setVisible(true);
}

void answerPlayerNormalizeWillClipAlert(CMediaAssetPlayer& player, SInt32 response) {
	// Maps the button tag to an answer in reverse order, counted from kAlertFirstButtonReturn: the
	// first button gives 2, the second 1 and the third 0. Any tag that maps outside
	// kClipAnswerCancel to kClipAnswerUseMaximum falls back to cancel.
	SInt32 answer = kAlertFirstButtonReturn + 2 - response;
	if ((answer < SInt32(CMediaAssetPlayer::kClipAnswerCancel)) ||
	    (answer > SInt32(CMediaAssetPlayer::kClipAnswerUseMaximum)))
		answer = CMediaAssetPlayer::kClipAnswerCancel;
	player.answerNormalizeWillClip(UInt32(answer));
}
