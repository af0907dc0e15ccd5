// MediaAssetProcessorProgressWindow: the sheet that shows a batch
// processor's run: a status line, the current item's source and destination
// files, the progress within the item and over the whole run (both in
// seconds), and the pause and resume buttons, of which one shows at a time.
// One window serves every run of its owner: resetUI returns it to its
// starting state. The owner attaches and detaches it, connects the buttons
// to the processor and feeds it the processor's events.
#pragma once

#include "HVWindow.h"

#include <memory>

class CEvent;
class CString;
class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class MediaAssetProcessorProgressWindow;
}

class MediaAssetProcessorProgressWindow : public HVWindow {
public:
	// Built from its interface file "MediaAssetProcessorProgressWindow".
	explicit MediaAssetProcessorProgressWindow(QWidget* parent = nullptr);
	~MediaAssetProcessorProgressWindow() override;

	// The outlets.
	QLabel* mProcessingMessageTextField() const;
	QLabel* mSourceFilesTextField() const;
	QLabel* mDestinationFilesTextField() const;
	QProgressBar* mAssetProgressIndicator() const;
	QProgressBar* mOverallProgressIndicator() const;
	QPushButton* mPauseButton() const;
	QPushButton* mResumeButton() const;

	// Empty texts, nothing done, the overall indicator indeterminate, the
	// pause button showing.
	void resetUI();
	// The status line shows the text.
	void updateUIProgressMessage(const CString& message);
	// From a progress event ('Cust' 'Pro3'): the status line from
	// "statusMessageTextFormat" (strings table "MediaAssetProcessorUI") with
	// the item number from 1, the item count and 'Pro7'; the source and
	// destination texts 'Pro8' and 'Pro6'; the item indicator 'Pro3' of
	// 'Pro9'; with items, the overall indicator 'Pro4' of 'ProB'. A missing
	// parameter leaves its part as it was.
	void updateUIFromEvent(const CEvent& event);
	// The resume button shows instead of the pause button, and back.
	void processorDidPause();
	void processorDidResume();

private:
	std::unique_ptr<Ui::MediaAssetProcessorProgressWindow> mUi;
};
