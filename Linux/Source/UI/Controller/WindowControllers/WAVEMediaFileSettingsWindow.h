// WAVEMediaFileSettingsWindow: the settings window of WAVE and Broadcast WAVE
// destinations. The WAVE window's extension matrix has three rows ("wav",
// "wave", custom), the Broadcast WAVE window's five ("wav", "wave", "bwf",
// "bwave", custom). Both have the ID3 tag version pop-up (item index =
// stored version choice), the large-file type pop-up (RF64, WAVE64) with its
// WAVE64 message, and the channel mask check box.
#pragma once

#include "MediaFileSettingsWindow.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

namespace Ui {
class WAVEMediaFileSettingsWindow;
}

class WAVEMediaFileSettingsWindow : public MediaFileSettingsWindow {
public:
	explicit WAVEMediaFileSettingsWindow(bool broadcast, QWidget* parent = nullptr);
	~WAVEMediaFileSettingsWindow() override;

	bool isBroadcast() const { return mBroadcast; }
	QComboBox* id3v2TagsVersionPopUpButton() const;
	QComboBox* largeFileTypePopUpButton() const;
	QLabel* largeFileWAVE64MessageTextField() const;
	QCheckBox* includeChannelMaskCheckBox() const;

	void fileExtensionSelectionChanged() override;
	void largeFileTypeChanged();
	// The WAVE64 message shows only while a standard extension row and the
	// WAVE64 large-file type are chosen.
	void updateUI();

protected:
	void customRowSelectedByFocus() override;

private:
	std::unique_ptr<Ui::WAVEMediaFileSettingsWindow> mUi;
	bool mBroadcast;
};
