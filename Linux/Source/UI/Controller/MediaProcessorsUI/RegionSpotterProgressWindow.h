// RegionSpotterProgressWindow: the progress sheet of region spotting, in the
// manner of the processing sheet: a preparing message, the asset in work,
// the progress within it and overall, and the pause and resume buttons, of
// which one shows at a time.
#pragma once

#include "HVWindow.h"

#include <memory>

class CEvent;
class CString;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class RegionSpotterProgressWindow;
}

class RegionSpotterProgressWindow : public HVWindow {
public:
	// Built from its interface file "RegionSpotterProgressWindow".
	explicit RegionSpotterProgressWindow(QWidget* parent = nullptr);
	~RegionSpotterProgressWindow() override;

	QLabel* preparingMessageTextField() const;
	QLabel* sourceAssetTextField() const;
	QProgressBar* assetProgressIndicator() const;
	QProgressBar* overallProgressIndicator() const;
	QPushButton* pauseButton() const;
	QPushButton* resumeButton() const;

	// Empty texts, nothing done, the overall indicator indeterminate at 0, the
	// pause button showing.
	void resetUI();
	void updateUIPreparingMessage(const CString& message);
	// Spotting reports nothing through events yet: changes nothing.
	void updateUIFromEvent(const CEvent& event);
	void regionSpotterDidPause();
	void regionSpotterDidResume();

private:
	std::unique_ptr<Ui::RegionSpotterProgressWindow> mUi;
};
