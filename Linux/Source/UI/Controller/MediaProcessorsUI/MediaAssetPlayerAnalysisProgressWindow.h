// MediaAssetPlayerAnalysisProgressWindow: the sheet that shows the player's
// measuring pass before it plays with normalisation: "Analyzing file N of
// M...", the asset being measured, the progress within it and over the pass
// (both in seconds), and the pause and resume buttons, of which one shows at
// a time. The playback controls own it, attach it, and feed it the values.
#pragma once

#include "HVWindow.h"
#include "PlatformDefinitions.h"

#include <memory>

class CString;
class CTimeInfo;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class MediaAssetPlayerAnalysisProgressWindow;
}

class MediaAssetPlayerAnalysisProgressWindow : public HVWindow {
public:
	// Built from its interface file "MediaAssetPlayerAnalysisProgressWindow".
	explicit MediaAssetPlayerAnalysisProgressWindow(QWidget* parent = nullptr);
	~MediaAssetPlayerAnalysisProgressWindow() override;

	QLabel* mAnalyzingMessageTextField() const;
	QLabel* mSourceAssetTextField() const;
	QProgressBar* mAssetProgressIndicator() const;
	QProgressBar* mOverallProgressIndicator() const;
	QPushButton* mPauseButton() const;
	QPushButton* mResumeButton() const;

	// Empty texts, nothing done, the overall indicator indeterminate, the
	// pause button showing.
	void resetUI();
	// The status line "Analyzing file <index> of <count>..." (the index shown
	// as given), the asset's name, the asset's and the pass's progress.
	void updateUIWithCurrentAssetIndex(UInt32 currentAssetIndex, UInt32 totalAssetsCount,
	                                   const CString& currentAssetName, const CTimeInfo& currentAssetTime,
	                                   const CTimeInfo& totalAssetTime, const CTimeInfo& currentOverallTime,
	                                   const CTimeInfo& totalOverallTime);
	void playbackAnalysisDidPause();
	void playbackAnalysisDidResume();

private:
	std::unique_ptr<Ui::MediaAssetPlayerAnalysisProgressWindow> mUi;
};
