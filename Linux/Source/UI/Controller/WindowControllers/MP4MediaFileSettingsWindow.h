// MP4MediaFileSettingsWindow: the settings window of MPEG 4 audio destinations: the
// extension matrix ("m4a" or a custom extension) with its custom field.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

namespace Ui {
class MP4MediaFileSettingsWindow;
}

class MP4MediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit MP4MediaFileSettingsWindow(QWidget* parent = nullptr);
	~MP4MediaFileSettingsWindow() override;

private:
	std::unique_ptr<Ui::MP4MediaFileSettingsWindow> mUi;
};
