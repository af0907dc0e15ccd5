/*
 * Loads the generated form into the content view and leaves the rest of the set-up to the
 * media-file base class under this window's name.
 */
#include "FLACMediaFileSettingsWindow.h"

#include "HVContentView.h"
#include "ui_FLACMediaFileSettingsWindow.h"

FLACMediaFileSettingsWindow::FLACMediaFileSettingsWindow(QWidget* parent)
    : MediaFileSettingsWindow(parent), mUi(std::make_unique<Ui::FLACMediaFileSettingsWindow>()) {
	mUi->setupUi(contentView());
	awakeFromInterfaceFile(QStringLiteral("FLACMediaFileSettingsWindow"));
}

FLACMediaFileSettingsWindow::~FLACMediaFileSettingsWindow() = default;
