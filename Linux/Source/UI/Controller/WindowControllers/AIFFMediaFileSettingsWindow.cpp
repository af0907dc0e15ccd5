/*
 * Settings window of AIFF destinations: sets up its interface file in the content view, runs the
 * base setup with its class name, and exposes the ID3v2 version pop-up.
 */
#include "AIFFMediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_AIFFMediaFileSettingsWindow.h"

AIFFMediaFileSettingsWindow::AIFFMediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::AIFFMediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("AIFFMediaFileSettingsWindow"));
}

AIFFMediaFileSettingsWindow::~AIFFMediaFileSettingsWindow() = default;

QComboBox* AIFFMediaFileSettingsWindow::id3v2TagsVersionPopUpButton() const {
	return mUi->id3v2TagsVersionPopUpButton;
}
