/*
 * A sheet window that shows how region spotting is going: a preparing message, the asset being
 * worked on, a determinate indicator for that asset and an overall indicator, and a pause and a
 * resume button. The constructor builds the widgets from the generated form, translates them and
 * then resets them. Callers drive it through resetUI, updateUIPreparingMessage and the pause and
 * resume notices; the accessors hand out the widgets themselves.
 */
#include "RegionSpotterProgressWindow.h"

#include "CString.h"
#include "HVContentView.h"
#include "HVStringsTable.h"
#include "MediaProcessorsUIResources.h"
#include "ui_RegionSpotterProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

RegionSpotterProgressWindow::RegionSpotterProgressWindow(QWidget* parent)
    : HVWindow(parent), mUi(std::make_unique<Ui::RegionSpotterProgressWindow>()) {
	// The form is built into the content view first, because the translation on the next line
	// walks that view's labels and buttons and finds nothing before they exist.
	mUi->setupUi(contentView());
	localizeMediaProcessorsInterfaceFile(*contentView(), QStringLiteral("RegionSpotterProgressWindow"));
	// The title comes from the "windowTitle" key of the same strings table that the translation
	// used.
	setWindowTitle(HVStringsTable::get(QStringLiteral("RegionSpotterProgressWindow"))
	                   .localizedString(QStringLiteral("windowTitle")));
	awakeFromInterfaceFile();
	// The sheet always starts from the reset state, so a new window shows empty texts and the
	// pause button.
	resetUI();
}

RegionSpotterProgressWindow::~RegionSpotterProgressWindow() = default;

QLabel* RegionSpotterProgressWindow::preparingMessageTextField() const {
	return mUi->preparingMessageTextField;
}
QLabel* RegionSpotterProgressWindow::sourceAssetTextField() const {
	return mUi->sourceAssetTextField;
}
QProgressBar* RegionSpotterProgressWindow::assetProgressIndicator() const {
	return mUi->assetProgressIndicator;
}
QProgressBar* RegionSpotterProgressWindow::overallProgressIndicator() const {
	return mUi->overallProgressIndicator;
}
QPushButton* RegionSpotterProgressWindow::pauseButton() const {
	return mUi->pauseButton;
}
QPushButton* RegionSpotterProgressWindow::resumeButton() const {
	return mUi->resumeButton;
}

void RegionSpotterProgressWindow::resetUI() {
	mUi->preparingMessageTextField->clear();
	mUi->sourceAssetTextField->clear();
	// With a maximum of 0 seconds, setProgressIndicatorSeconds still sets a range of 0 to 1 unit
	// with a value of 0, so the bar is empty but determinate rather than busy.
	setProgressIndicatorSeconds(*mUi->assetProgressIndicator, 0.0, 0.0);
	// A range of 0 to 0 makes the overall bar show activity without a value.
	setProgressIndicatorIndeterminate(*mUi->overallProgressIndicator);
	// Reuses the resume notice so that only the pause button is visible after a reset.
	regionSpotterDidResume();
}

void RegionSpotterProgressWindow::updateUIPreparingMessage(const CString& message) {
	// The CString is read as UTF-8 bytes and decoded, so text outside ASCII reaches the label
	// intact.
	mUi->preparingMessageTextField->setText(QString::fromUtf8(message.getCString(CString::kEncodingUTF8).getChars()));
}

void RegionSpotterProgressWindow::updateUIFromEvent(const CEvent&) {}

void RegionSpotterProgressWindow::regionSpotterDidPause() {
	mUi->pauseButton->setVisible(false);
	mUi->resumeButton->setVisible(true);
}

void RegionSpotterProgressWindow::regionSpotterDidResume() {
	mUi->pauseButton->setVisible(true);
	mUi->resumeButton->setVisible(false);
}
