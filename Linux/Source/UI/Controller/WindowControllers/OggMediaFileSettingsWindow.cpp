/*
 * Fills the shared settings window with the Ogg interface file, then lets the base translate,
 * number the matrix rows and wire them.
 */
#include "OggMediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_OggMediaFileSettingsWindow.h"

OggMediaFileSettingsWindow::OggMediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::OggMediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("OggMediaFileSettingsWindow"));
}

OggMediaFileSettingsWindow::~OggMediaFileSettingsWindow() = default;
