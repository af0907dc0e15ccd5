/*
 * Settings window of AU destinations: sets up its interface file in the content view, then runs
 * the base setup with its class name.
 */
#include "AUMediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_AUMediaFileSettingsWindow.h"

AUMediaFileSettingsWindow::AUMediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::AUMediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("AUMediaFileSettingsWindow"));
}

AUMediaFileSettingsWindow::~AUMediaFileSettingsWindow() = default;
