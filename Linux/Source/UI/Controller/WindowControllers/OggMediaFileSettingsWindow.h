// OggMediaFileSettingsWindow: the settings window of Ogg destinations: the
// extension matrix ("ogg" or a custom extension) with its custom field.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

namespace Ui {
class OggMediaFileSettingsWindow;
}

class OggMediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit OggMediaFileSettingsWindow(QWidget* parent = nullptr);
	~OggMediaFileSettingsWindow() override;

private:
	std::unique_ptr<Ui::OggMediaFileSettingsWindow> mUi;
};
