// AUMediaFileSettingsWindow: the settings window of AU destinations: the
// extension matrix ("au" or a custom extension) with its custom field.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

namespace Ui {
class AUMediaFileSettingsWindow;
}

class AUMediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit AUMediaFileSettingsWindow(QWidget* parent = nullptr);
	~AUMediaFileSettingsWindow() override;

private:
	std::unique_ptr<Ui::AUMediaFileSettingsWindow> mUi;
};
