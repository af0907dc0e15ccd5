// FLACMediaFileSettingsWindow: the settings window of FLAC destinations: the
// extension matrix ("flac" or a custom extension) with its custom field.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

namespace Ui {
class FLACMediaFileSettingsWindow;
}

class FLACMediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit FLACMediaFileSettingsWindow(QWidget* parent = nullptr);
	~FLACMediaFileSettingsWindow() override;

private:
	std::unique_ptr<Ui::FLACMediaFileSettingsWindow> mUi;
};
