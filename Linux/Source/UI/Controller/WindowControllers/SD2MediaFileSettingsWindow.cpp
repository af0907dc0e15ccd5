/*
 * Builds the SD2 settings window: the generated form goes into the base window's content view,
 * then the base is woken by name.
 */
#include "SD2MediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_SD2MediaFileSettingsWindow.h"

SD2MediaFileSettingsWindow::SD2MediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::SD2MediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("SD2MediaFileSettingsWindow"));
}

SD2MediaFileSettingsWindow::~SD2MediaFileSettingsWindow() = default;
