/*
 * Builds the MPEG 4 settings window from its interface file, and the base class then localizes it
 * and wires its extension rows.
 */
#include "MP4MediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_MP4MediaFileSettingsWindow.h"

MP4MediaFileSettingsWindow::MP4MediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::MP4MediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("MP4MediaFileSettingsWindow"));
}

MP4MediaFileSettingsWindow::~MP4MediaFileSettingsWindow() = default;
