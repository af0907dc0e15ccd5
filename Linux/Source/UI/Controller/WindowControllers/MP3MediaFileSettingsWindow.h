// MP3MediaFileSettingsWindow: the settings window of MP3 destinations: the
// extension matrix ("mp3" or a custom extension), whether ID3v1.1 and ID3v2
// tags are written, and the ID3v2 tag version pop-up (item index = stored
// version choice), which is enabled only while ID3v2 tags are written.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;

namespace Ui {
class MP3MediaFileSettingsWindow;
}

class MP3MediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit MP3MediaFileSettingsWindow(QWidget* parent = nullptr);
	~MP3MediaFileSettingsWindow() override;

	QCheckBox* exportID3TagsV11CheckBox() const;
	QCheckBox* exportID3TagsV2CheckBox() const;
	QComboBox* id3v2TagsVersionPopUpButton() const;

	// The version pop-up follows the ID3v2 check box.
	void exportID3TagsV2Changed();

private:
	std::unique_ptr<Ui::MP3MediaFileSettingsWindow> mUi;
};
