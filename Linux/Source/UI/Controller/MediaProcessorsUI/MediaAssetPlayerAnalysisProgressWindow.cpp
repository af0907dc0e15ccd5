/*
 * Drives the player's analysis progress window. The constructor builds its widgets inside the
 * content view, localizes them from the media processors' interface strings, and resets the
 * window. The playback controls then call updateUIWithCurrentAssetIndex for each step, and call
 * the pause and resume methods to swap which button shows.
 */
#include "MediaAssetPlayerAnalysisProgressWindow.h"
#include "QtStrings.h"

#include "CString.h"
#include "CTimeInfo.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaProcessorsUIResources.h"
#include "ui_MediaAssetPlayerAnalysisProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

MediaAssetPlayerAnalysisProgressWindow::MediaAssetPlayerAnalysisProgressWindow(QWidget* parent)
    : HVWindow(parent), mUi(std::make_unique<Ui::MediaAssetPlayerAnalysisProgressWindow>()) {
	mUi->setupUi(contentView());
	localizeMediaProcessorsInterfaceFile(*contentView(), QStringLiteral("MediaAssetPlayerAnalysisProgressWindow"));
	setWindowTitle(HVStringsTable::get(QStringLiteral("MediaAssetPlayerAnalysisProgressWindow"))
	                   .localizedString(QStringLiteral("windowTitle")));
	// The asset's name comes from outside: never markup.
	mUi->mSourceAssetTextField->setTextFormat(Qt::PlainText);
	awakeFromInterfaceFile();
	// resetUI runs after the awake hook, so the start state overrides anything that hook set on
	// the fields or buttons.
	resetUI();
}

MediaAssetPlayerAnalysisProgressWindow::~MediaAssetPlayerAnalysisProgressWindow() = default;

QLabel* MediaAssetPlayerAnalysisProgressWindow::mAnalyzingMessageTextField() const {
	return mUi->mAnalyzingMessageTextField;
}
QLabel* MediaAssetPlayerAnalysisProgressWindow::mSourceAssetTextField() const {
	return mUi->mSourceAssetTextField;
}
QProgressBar* MediaAssetPlayerAnalysisProgressWindow::mAssetProgressIndicator() const {
	return mUi->mAssetProgressIndicator;
}
QProgressBar* MediaAssetPlayerAnalysisProgressWindow::mOverallProgressIndicator() const {
	return mUi->mOverallProgressIndicator;
}
QPushButton* MediaAssetPlayerAnalysisProgressWindow::mPauseButton() const {
	return mUi->mPauseButton;
}
QPushButton* MediaAssetPlayerAnalysisProgressWindow::mResumeButton() const {
	return mUi->mResumeButton;
}

void MediaAssetPlayerAnalysisProgressWindow::resetUI() {
	mUi->mAnalyzingMessageTextField->clear();
	mUi->mSourceAssetTextField->clear();
	// A 0-of-0-seconds bar reads as nothing done, while the overall bar stays indeterminate until
	// the first update gives it a total.
	setProgressIndicatorSeconds(*mUi->mAssetProgressIndicator, 0.0, 0.0);
	setProgressIndicatorIndeterminate(*mUi->mOverallProgressIndicator);
	playbackAnalysisDidResume();
}

void MediaAssetPlayerAnalysisProgressWindow::updateUIWithCurrentAssetIndex(
    UInt32 currentAssetIndex, UInt32 totalAssetsCount, const CString& currentAssetName,
    const CTimeInfo& currentAssetTime, const CTimeInfo& totalAssetTime, const CTimeInfo& currentOverallTime,
    const CTimeInfo& totalOverallTime) {
	// Literal texts: this line has no entry in a strings table.
	mUi->mAnalyzingMessageTextField->setText(QStringLiteral("Analyzing file ") + QString::number(currentAssetIndex) +
	                                         QStringLiteral(" of ") + QString::number(totalAssetsCount) +
	                                         QStringLiteral("..."));
	mUi->mSourceAssetTextField->setText(sIsolatedText(sQString(currentAssetName)));
	// Both bars take the total first and the elapsed time second, each from getSecondCount; for
	// example, 30 seconds into a 120-second asset is passed as (120, 30).
	setProgressIndicatorSeconds(*mUi->mAssetProgressIndicator, totalAssetTime.getSecondCount(),
	                            currentAssetTime.getSecondCount());
	setProgressIndicatorSeconds(*mUi->mOverallProgressIndicator, totalOverallTime.getSecondCount(),
	                            currentOverallTime.getSecondCount());
}

void MediaAssetPlayerAnalysisProgressWindow::playbackAnalysisDidPause() {
	// setVisible(false) does the same as hide(), so this matches the import sheet's swap: one of
	// the two buttons shows at a time.
	mUi->mPauseButton->setVisible(false);
	mUi->mResumeButton->setVisible(true);
}

void MediaAssetPlayerAnalysisProgressWindow::playbackAnalysisDidResume() {
	mUi->mPauseButton->setVisible(true);
	mUi->mResumeButton->setVisible(false);
}
