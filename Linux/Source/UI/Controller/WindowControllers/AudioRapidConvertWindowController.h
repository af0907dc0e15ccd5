// AudioRapidConvertWindowController: runs one rapid convert from start to
// end. The files and folders it is given are imported into libraries of its
// own (a folder with its subfolders as the importer scans them; loose files
// grouped into one library per containing folder, in the order each folder is
// first met), and when the import is done every imported asset is processed
// with the job's one settings record. The job may first show its settings
// (presentSettingsToUser); changes made there apply to this job only.
//
// The controller owns its importer, its processor, the libraries and its
// windows (AudioRapidConvertSettingsWindow, AudioRapidConvertProcessProgressWindow
// and the import sheet AudioRapidConvertImportProgressSheet, all built from
// the interface file "AudioRapidConvertWindow" when first needed). The
// engines' events reach it through a CEventHandlerBridge, which drops them
// once the controller is gone.
//
// Its delegate hears exactly once that the job is finished, whichever way
// it ends: the settings cancelled, the import or the processing stopped, the
// processor's end, or a request that left no settings to use. The delegate
// is called from inside the controller's own code, so it must not destroy
// the controller during that call (deleteLater it). Destroying the
// controller ends whatever still runs: the importer is stopped, the
// processor's run ended, the libraries deleted.
//
// It also keeps the program's stored rapid-convert settings (preference
// "rapidConvertProcessSettings"). Main thread only.
#pragma once

#include "AlertAdditions.h"
#include "CPreferences.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <QList>
#include <QObject>
#include <QString>

class AudioRapidConvertImportProgressSheet;
class AudioRapidConvertProcessProgressWindow;
class AudioRapidConvertSettingsWindow;
class AudioRapidConvertWindowController;
class CEvent;
class CFileX;
class CFolderX;
class CMediaAssetImporter;
class CMediaAssetLibrary;
class CMediaAssetProcessSettings;
class CMediaAssetProcessor;
class HVWindow;
class QAbstractButton;
struct AudioRapidConvertWindowControllerInternals;

// Makes the strings table "AudioRapidConvertWindow" reachable; any number of
// calls. The controller and each of its windows call it before they read it.
void sRegisterAudioRapidConvertWindowResources();

// The one who started the job; not owned by the controller.
class AudioRapidConvertWindowControllerDelegate {
public:
	virtual ~AudioRapidConvertWindowControllerDelegate() = default;
	// The job is finished (once per job). The controller is still on the call
	// stack: schedule its destruction, never destroy it here.
	virtual void audioRapidConvertWindowControllerFinished(AudioRapidConvertWindowController& controller) = 0;
};

class AudioRapidConvertWindowController : public QObject {
public:
	// The stored rapid-convert settings (CMediaAssetProcessSettings's
	// dictionary form).
	static constexpr SPref kRapidConvertProcessSettingsPref{"rapidConvertProcessSettings"};

	// Fills the settings from the stored ones. Where nothing is stored (the
	// preference missing, empty, or not a dictionary) or the stored settings
	// have no file type, the destination becomes AIFF with its default file
	// settings and uncompressed big-endian audio whose bit depth, sample rate
	// and channels follow the source's (the first audio track, added when
	// there is none).
	static void getMediaAssetProcessSettingsFromPreferences(CMediaAssetProcessSettings& settings);
	// Stores the settings as the preference (written to disk at once).
	static void setMediaAssetProcessSettingsToPreferences(const CMediaAssetProcessSettings& settings);

	// A job with default settings; the importer's event target is the bridge,
	// reading file comments when preference "importerImportFinderCommentFlag"
	// is 1. The windows are not built yet.
	AudioRapidConvertWindowController();
	~AudioRapidConvertWindowController() override;

	// Each folder becomes a library of its own, read with its subfolders.
	void addFolders(const TPtrArray<CFolderX*>& folders);
	// The files, grouped by containing folder, one library per folder with
	// exactly those files (copied by the importer).
	void addFiles(const TPtrArray<CFileX*>& files);
	// Copies the settings into the job.
	void setMediaAssetProcessSettings(const CMediaAssetProcessSettings& settings);
	// The job's settings, which the settings window edits in place.
	CMediaAssetProcessSettings& mediaAssetProcessSettings();
	bool presentSettingsToUser() const;
	void setPresentSettingsToUser(bool presentSettingsToUser);
	AudioRapidConvertWindowControllerDelegate* delegate() const;
	void setDelegate(AudioRapidConvertWindowControllerDelegate* delegate);

	// Starts the job: shows the settings window and waits for Convert or
	// Cancel when presentSettingsToUser is set, else starts the import.
	void start();
	// For a request that left no settings to use: logs the problem, shows an
	// alert (strings table "AudioRapidConvertWindow": "badSettingsMessageText"
	// with the informative text of infoTextKey after the replacements) and,
	// once it is answered, finishes the job without importing anything.
	void finishWithSettingsProblem(const QString& infoTextKey, const QList<SAlertTextReplacement>& replacements);

	// The windows' actions.
	void settingsGo();
	void settingsCancel();
	void importPause();
	void importResume();
	void importStop();
	// Opens the details pane when the sender is checked (the window grows by
	// the pane's height), else closes it.
	void processToggleDetails(const QAbstractButton& sender);
	void processPause();
	void processResume();
	void processStop();

	// Starts the importer and shows the progress window with the import
	// sheet on it.
	void startImport();
	// The importer's and the processor's events ('Cust' 'Imp5', 'Imp6',
	// 'Pro1', 'Pro3', 'Pro5'): 0; any other kEventNotHandledError.
	UInt64 handleEvent(CEvent* event);

	// True once the delegate has been told.
	bool isFinished() const;

	// The controller's window: the progress window from startImport on, null
	// before.
	HVWindow* window() const;
	// The windows, built from the interface file on first request.
	AudioRapidConvertSettingsWindow* audioRapidConvertSettingsWindow();
	AudioRapidConvertProcessProgressWindow* audioRapidConvertProcessProgressWindow();
	AudioRapidConvertImportProgressSheet* audioRapidConvertImportProgressAudioSheet();

	// The libraries made for the job, in the order they were made.
	const TPtrArray<CMediaAssetLibrary*>& libraries() const;
	CMediaAssetImporter& mediaAssetImporter();
	CMediaAssetProcessor& mediaAssetProcessor();

private:
	void loadWindow();
	void finish();

	AudioRapidConvertWindowControllerInternals* mInternals;
};
