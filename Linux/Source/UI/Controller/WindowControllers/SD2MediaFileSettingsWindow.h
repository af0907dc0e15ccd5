// SD2MediaFileSettingsWindow: the settings window of Sound Designer II destinations: the
// extension matrix ("sd2" or a custom extension) with its custom field.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

namespace Ui {
class SD2MediaFileSettingsWindow;
}

class SD2MediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit SD2MediaFileSettingsWindow(QWidget* parent = nullptr);
	~SD2MediaFileSettingsWindow() override;

private:
	std::unique_ptr<Ui::SD2MediaFileSettingsWindow> mUi;
};
