// AudioRapidConvertProcessProgressWindow: the window of a running rapid
// convert. It follows the batch processor (what is processed, the current
// source and destination files, the progress of the item and of the whole
// run), names the preset equal to the job's settings, and has a details pane
// below that summarises the settings, one line per aspect. The pane is
// kDetailsHeight high and starts closed: the window is then that much
// shorter, and the disclosure control opens it again (the controller grows
// the window). Exactly one of the pause and resume buttons shows.
//
// The window only displays: its controller (AudioRapidConvertWindowController)
// connects the buttons and the disclosure control. Closing the window from
// its title bar runs the close procedure (the controller stops the job).
//
// Built from the views of the interface file "AudioRapidConvertWindow"; texts
// from the strings table "AudioRapidConvertWindow". Main thread only.
#pragma once

#include "HVWindow.h"

#include <functional>
#include <memory>

class CEvent;
class CMediaAssetProcessSettings;
class CString;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace Ui {
class AudioRapidConvertWindow;
}

class AudioRapidConvertProcessProgressWindow : public HVWindow {
public:
	// The height of the details pane, in pixels.
	static constexpr double kDetailsHeight = 240.0;

	// Takes the progress views of the loaded interface file; the details
	// pane is open.
	explicit AudioRapidConvertProcessProgressWindow(const std::shared_ptr<Ui::AudioRapidConvertWindow>& ui);
	~AudioRapidConvertProcessProgressWindow() override;

	// Shows the job's settings: the name of the first stored preset (in list
	// order) equal to them, else "noMatchedPresetTitle"; the details pane
	// closed (the window kDetailsHeight shorter, animated) and filled with
	// the settings' summary lines; the video and plug-in lines hidden; the
	// overall indicator indeterminate; the pause button showing.
	void setupWithMediaAssetProcessSettings(const CMediaAssetProcessSettings& settings);
	void updateProcessingMessage(const CString& message);
	// The processor's progress event ('Cust' 'Pro3'): the message from
	// "processProgressMessageFormat" with the item number from 1, the item
	// count and the item's name; the source and destination files; the item
	// indicator 'Pro3' of 'Pro9' seconds; with a non-zero item count the
	// overall indicator 'Pro4' of 'ProB' seconds, else it stays as it is.
	void updateUIFromEvent(const CEvent& event);
	// The resume button shows instead of the pause button, and back.
	void processorDidPause();
	void processorDidResume();

	// The outlets.
	QLabel* processingMessageTextField() const;
	QLabel* sourceFilesTextField() const;
	QLabel* destinationFilesTextField() const;
	QProgressBar* assetProgressIndicator() const;
	QProgressBar* overallProgressIndicator() const;
	QLabel* presetTextField() const;
	QToolButton* detailsDisclosureTriangle() const;
	QLabel* detailsDestinationTextField() const;
	QLabel* detailsFolderStructureTextField() const;
	QLabel* detailsNamingOptionTextField() const;
	QLabel* detailsFilenameLimitTextField() const;
	QLabel* detailsOpenWithAppTextField() const;
	QLabel* detailsAudioSettingsTextField() const;
	QLabel* detailsNormalizeSettingsTextField() const;
	QLabel* detailsMetadataTextField() const;
	QLabel* detailsVideoSettingsTitleTextField() const;
	QLabel* detailsVideoSettingsTextField() const;
	QLabel* detailsPluginPipelineTitleTextField() const;
	QLabel* detailsPluginPipelineTextField() const;
	QPushButton* pauseButton() const;
	QPushButton* resumeButton() const;
	QPushButton* stopButton() const;
	// The pane of the details lines.
	QWidget* detailsView() const;

	// What closing the window from its title bar does; nothing by default.
	void setCloseProc(std::function<void()> closeProc) { mCloseProc = std::move(closeProc); }

protected:
	void closeEvent(QCloseEvent* event) override;

private:
	std::shared_ptr<Ui::AudioRapidConvertWindow> mUi;
	std::function<void()> mCloseProc;
};
