// AudioRapidConvertSettingsWindow: the window that shows a rapid convert's
// processing settings before the job starts. It embeds the processing
// settings view, which edits the job's settings record in place, above a
// Cancel and a Convert button. The window only displays: its controller
// (AudioRapidConvertWindowController) connects the buttons and decides.
// Closing the window by its title bar counts as Cancel (the close procedure);
// Escape clicks Cancel.
//
// Built from the views of the interface file "AudioRapidConvertWindow"; texts
// from the strings table "AudioRapidConvertWindow". Main thread only.
#pragma once

#include "HVWindow.h"

#include <functional>
#include <memory>

class CMediaAssetProcessSettings;
class MediaAssetProcessSettingsViewController;
class QPushButton;

namespace Ui {
class AudioRapidConvertWindow;
}

class AudioRapidConvertSettingsWindow : public HVWindow {
public:
	// Takes the settings view of the loaded interface file.
	explicit AudioRapidConvertSettingsWindow(const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui);
	~AudioRapidConvertSettingsWindow() override;

	// Binds the settings view to the record (not owned; it must outlive the
	// window), places the view in its parent view and titles the process
	// button "convertButtonTitle".
	void setupWithMediaAssetProcessSettings(CMediaAssetProcessSettings& settings);

	// The outlets.
	MediaAssetProcessSettingsViewController* mediaAssetProcessSettingsViewController() const;
	QWidget* settingsParentView() const;
	QPushButton* processButton() const;
	QPushButton* cancelButton() const;

	// What closing the window from its title bar does; nothing by default.
	void setCloseProc(std::function<void()> closeProc) { mCloseProc = std::move(closeProc); }

protected:
	void closeEvent(QCloseEvent* event) override;

private:
	std::shared_ptr<Ui::AudioRapidConvertWindow> mUi;
	std::unique_ptr<MediaAssetProcessSettingsViewController> mSettingsViewController;
	std::function<void()> mCloseProc;
};
