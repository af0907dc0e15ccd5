/*
 * Builds the settings window for WAVE and Broadcast WAVE files and shows a message beside the
 * large-file pop-up only when it applies. Changing the extension selection, focusing the custom
 * row and choosing a large-file type each end in updateUI, which recomputes the message's
 * visibility from the current controls.
 */
#include "WAVEMediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "HVStringsTable.h"
#include "ui_WAVEMediaFileSettingsWindow.h"

WAVEMediaFileSettingsWindow::WAVEMediaFileSettingsWindow(bool broadcast, QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::WAVEMediaFileSettingsWindow>()), mBroadcast(broadcast) {
	mUi->setupUi(contentView());
	// Only Broadcast WAVE offers the "bwf" and "bwave" extensions.
	if (!broadcast) {
		mUi->fileExtensionRow2->hide();
		mUi->fileExtensionRow3->hide();
	}
	awakeFromInterfaceFile(QStringLiteral("WAVEMediaFileSettingsWindow"));
	if (broadcast)
		setWindowTitle(HVStringsTable::get(QStringLiteral("WAVEMediaFileSettingsWindow"))
		                   .localizedString(QStringLiteral("broadcastWindowTitle")));
	connect(mUi->largeFileTypePopUpButton, &QComboBox::activated, this, [this](int) { largeFileTypeChanged(); });
	// Shrinks the window to the rows left visible.
	adjustSize();
}

WAVEMediaFileSettingsWindow::~WAVEMediaFileSettingsWindow() = default;

QComboBox* WAVEMediaFileSettingsWindow::id3v2TagsVersionPopUpButton() const {
	return mUi->id3v2TagsVersionPopUpButton;
}

QComboBox* WAVEMediaFileSettingsWindow::largeFileTypePopUpButton() const {
	return mUi->largeFileTypePopUpButton;
}

QLabel* WAVEMediaFileSettingsWindow::largeFileWAVE64MessageTextField() const {
	return mUi->largeFileWAVE64MessageTextField;
}

QCheckBox* WAVEMediaFileSettingsWindow::includeChannelMaskCheckBox() const {
	return mUi->includeChannelMaskCheckBox;
}

void WAVEMediaFileSettingsWindow::fileExtensionSelectionChanged() {
	// The base class runs first, so updateUI reads the new selection.
	MediaFileSettingsWindow::fileExtensionSelectionChanged();
	updateUI();
}

void WAVEMediaFileSettingsWindow::largeFileTypeChanged() {
	updateUI();
}

void WAVEMediaFileSettingsWindow::customRowSelectedByFocus() {
	updateUI();
}

void WAVEMediaFileSettingsWindow::updateUI() {
	// The last extension row is the custom one. Example: with the first row selected and
	// large-file index 1, the message shows; choosing index 0 or the custom row hides it.
	bool customRow = selectedExtensionRow() == (extensionRowCount() - 1);
	bool rf64 = mUi->largeFileTypePopUpButton->currentIndex() == 0;
	mUi->largeFileWAVE64MessageTextField->setVisible(!customRow && !rf64);
}
