/*
 * Fills the MP3 settings window from its interface file and lets the base class localize it and
 * set up the extension rows. The ID3v2 check box drives whether the version pop-up is enabled.
 */
#include "MP3MediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_MP3MediaFileSettingsWindow.h"

MP3MediaFileSettingsWindow::MP3MediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::MP3MediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("MP3MediaFileSettingsWindow"));
	connect(mUi->exportID3TagsV2CheckBox, &QCheckBox::clicked, this, [this]() { exportID3TagsV2Changed(); });
}

MP3MediaFileSettingsWindow::~MP3MediaFileSettingsWindow() = default;

QCheckBox* MP3MediaFileSettingsWindow::exportID3TagsV11CheckBox() const {
	return mUi->exportID3TagsV11CheckBox;
}

QCheckBox* MP3MediaFileSettingsWindow::exportID3TagsV2CheckBox() const {
	return mUi->exportID3TagsV2CheckBox;
}

QComboBox* MP3MediaFileSettingsWindow::id3v2TagsVersionPopUpButton() const {
	return mUi->id3v2TagsVersionPopUpButton;
}

void MP3MediaFileSettingsWindow::exportID3TagsV2Changed() {
	// Also called outside clicks, so the pop-up matches the box after the settings are loaded.
	mUi->id3v2TagsVersionPopUpButton->setEnabled(mUi->exportID3TagsV2CheckBox->isChecked());
}
