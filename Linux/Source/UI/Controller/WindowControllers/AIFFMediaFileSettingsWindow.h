// AIFFMediaFileSettingsWindow: the settings window of AIFF destinations: the
// extension matrix ("aif", "aiff" or a custom extension) and the ID3v2 tag
// version pop-up (item index = stored version choice).
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

class QComboBox;

namespace Ui {
class AIFFMediaFileSettingsWindow;
}

class AIFFMediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit AIFFMediaFileSettingsWindow(QWidget* parent = nullptr);
	~AIFFMediaFileSettingsWindow() override;

	QComboBox* id3v2TagsVersionPopUpButton() const;

private:
	std::unique_ptr<Ui::AIFFMediaFileSettingsWindow> mUi;
};
