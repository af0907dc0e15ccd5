/*
 * Drives the progress window of a batch run from the processor's events. The constructor builds
 * the form inside HVWindow's content view, localizes it, forces plain text on the labels that show
 * outside names, and puts the window in its starting state. updateUIFromEvent reads the item
 * index, count, name, file texts and four time values out of a single CEvent through the helpers
 * below. It changes only the parts whose parameters are present. processorDidPause and
 * processorDidResume swap which of the two buttons is visible, and resetUI goes through
 * processorDidResume, so every run starts with pause showing.
 */
#include "MediaAssetProcessorProgressWindow.h"
#include "QtStrings.h"

#include "CEvent.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaProcessorsUIResources.h"
#include "ui_MediaAssetProcessorProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The keys of the processor's progress event.
constexpr OSType kItemIndexParameter = sFourCharCode("Pro2");
constexpr OSType kItemCountParameter = sFourCharCode("ProA");
constexpr OSType kItemNameParameter = sFourCharCode("Pro7");
constexpr OSType kSourceFilesParameter = sFourCharCode("Pro8");
constexpr OSType kDestinationFilesParameter = sFourCharCode("Pro6");
constexpr OSType kItemDurationParameter = sFourCharCode("Pro9");
constexpr OSType kItemPositionParameter = sFourCharCode("Pro3");
constexpr OSType kTotalDurationParameter = sFourCharCode("ProB");
constexpr OSType kTotalPositionParameter = sFourCharCode("Pro4");

// A parameter that is missing or whose size is not exactly four bytes reads as 0, so callers
// cannot tell it apart from a real zero.
UInt32 sUInt32Parameter(const CEvent& event, OSType key) {
	if (event.getParameterSize(key) != sizeof(UInt32))
		return 0;
	return UInt32(event.getParameter(key, kEventParameterTypeUInt32, sizeof(UInt32)));
}

// The stored object is cast without a check, so the processor must put a CString under this key; a
// null result is handled by the callers.
const CString* sTextParameter(const CEvent& event, OSType key) {
	return static_cast<const CString*>(event.getObjectParameter(key));
}

// The same holds here, with a CTimeInfo expected under the key.
const CTimeInfo* sTimeParameter(const CEvent& event, OSType key) {
	return static_cast<const CTimeInfo*>(event.getObjectParameter(key));
}

} // namespace

MediaAssetProcessorProgressWindow::MediaAssetProcessorProgressWindow(QWidget* parent)
    : HVWindow(parent), mUi(std::make_unique<Ui::MediaAssetProcessorProgressWindow>()) {
	// The form lives in the content view, not in the window itself, and is localized there.
	mUi->setupUi(contentView());
	localizeMediaProcessorsInterfaceFile(*contentView(), QStringLiteral("MediaAssetProcessorProgressWindow"));
	setWindowTitle(HVStringsTable::get(QStringLiteral("MediaAssetProcessorProgressWindow"))
	                   .localizedString(QStringLiteral("windowTitle")));
	// Names and paths come from outside: never markup.
	for (QLabel* label :
	     {mUi->mProcessingMessageTextField, mUi->mSourceFilesTextField, mUi->mDestinationFilesTextField})
		label->setTextFormat(Qt::PlainText);
	awakeFromInterfaceFile();
	// Qt's indicators draw on the main thread only, so there is no threaded
	// animation to turn off: they redraw when the run loop turns.
	resetUI();
}

MediaAssetProcessorProgressWindow::~MediaAssetProcessorProgressWindow() = default;

QLabel* MediaAssetProcessorProgressWindow::mProcessingMessageTextField() const {
	return mUi->mProcessingMessageTextField;
}
QLabel* MediaAssetProcessorProgressWindow::mSourceFilesTextField() const {
	return mUi->mSourceFilesTextField;
}
QLabel* MediaAssetProcessorProgressWindow::mDestinationFilesTextField() const {
	return mUi->mDestinationFilesTextField;
}
QProgressBar* MediaAssetProcessorProgressWindow::mAssetProgressIndicator() const {
	return mUi->mAssetProgressIndicator;
}
QProgressBar* MediaAssetProcessorProgressWindow::mOverallProgressIndicator() const {
	return mUi->mOverallProgressIndicator;
}
QPushButton* MediaAssetProcessorProgressWindow::mPauseButton() const {
	return mUi->mPauseButton;
}
QPushButton* MediaAssetProcessorProgressWindow::mResumeButton() const {
	return mUi->mResumeButton;
}

// The asset indicator is set to 0 seconds of 0, while the overall one stays indeterminate until an
// event brings a count and both totals.
void MediaAssetProcessorProgressWindow::resetUI() {
	mUi->mProcessingMessageTextField->clear();
	mUi->mSourceFilesTextField->clear();
	mUi->mDestinationFilesTextField->clear();
	setProgressIndicatorSeconds(*mUi->mAssetProgressIndicator, 0.0, 0.0);
	setProgressIndicatorIndeterminate(*mUi->mOverallProgressIndicator);
	// Reused so the button state of a fresh run matches that of a resumed one.
	processorDidResume();
}

void MediaAssetProcessorProgressWindow::updateUIProgressMessage(const CString& message) {
	mUi->mProcessingMessageTextField->setText(sIsolatedText(sQString(message)));
}

void MediaAssetProcessorProgressWindow::updateUIFromEvent(const CEvent& event) {
	// A missing index reads as 0, which the status line shows as item 1.
	UInt32 index = sUInt32Parameter(event, kItemIndexParameter);
	UInt32 count = sUInt32Parameter(event, kItemCountParameter);
	const CString* name = sTextParameter(event, kItemNameParameter);
	// Loaded on every event, before the strings table is read.
	loadMediaProcessorsUIResources();
	QString format = HVStringsTable::get(QStringLiteral("MediaAssetProcessorUI"))
	                     .localizedString(QStringLiteral("statusMessageTextFormat"));
	// For index 2 and count 5 the first two arguments are "3" and "5"; with no name the third
	// argument is empty, and a name is isolated as one line while the file texts below are not.
	mUi->mProcessingMessageTextField->setText(format.arg(
	    QString::number(index + 1), QString::number(count),
	    (name != nullptr) ? sIsolatedText(sQString(*name), Platform::OutsideTextLines::kOneLine) : QString()));

	// A null text leaves the label as the previous event set it.
	if (const CString* source = sTextParameter(event, kSourceFilesParameter))
		mUi->mSourceFilesTextField->setText(sIsolatedText(sQString(*source)));
	if (const CString* destination = sTextParameter(event, kDestinationFilesParameter))
		mUi->mDestinationFilesTextField->setText(sIsolatedText(sQString(*destination)));

	const CTimeInfo* itemDuration = sTimeParameter(event, kItemDurationParameter);
	const CTimeInfo* itemPosition = sTimeParameter(event, kItemPositionParameter);
	// Both values are needed; with only one, the item indicator keeps its last state.
	if ((itemDuration != nullptr) && (itemPosition != nullptr))
		setProgressIndicatorSeconds(*mUi->mAssetProgressIndicator, itemDuration->getSecondCount(),
		                            itemPosition->getSecondCount());

	// Without a count the length of the run is not known yet.
	const CTimeInfo* totalDuration = sTimeParameter(event, kTotalDurationParameter);
	const CTimeInfo* totalPosition = sTimeParameter(event, kTotalPositionParameter);
	// A missing or malformed count also reads as 0 here, so in that case the overall indicator
	// keeps its last state, which is indeterminate right after resetUI.
	if ((count != 0) && (totalDuration != nullptr) && (totalPosition != nullptr))
		setProgressIndicatorSeconds(*mUi->mOverallProgressIndicator, totalDuration->getSecondCount(),
		                            totalPosition->getSecondCount());
}

// Only visibility changes; the owner wires the buttons to the processor.
void MediaAssetProcessorProgressWindow::processorDidPause() {
	mUi->mPauseButton->setVisible(false);
	mUi->mResumeButton->setVisible(true);
}

void MediaAssetProcessorProgressWindow::processorDidResume() {
	mUi->mPauseButton->setVisible(true);
	mUi->mResumeButton->setVisible(false);
}
