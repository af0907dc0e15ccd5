// CAudioConvertSession: the document behind one convert session window: the
// root asset libraries that mirror the folders and files the user added, the
// processing settings, and the engines that work on them for the session's
// whole life (one importer, one analyzer, one batch processor). It is the
// importer's and the processor's event target, forwards the engines' events to its listener (the window), decides
// when the analyzer may run, and reads and writes its document, a binary
// property list with the extension "ovcf":
//
//   "libraries"                     array: one dictionary per root library
//   "DBMediaObjectConvertSettings"  dictionary: the processing settings
//   any other key                   kept from the read document and the
//                                   window's view state, written back as is
//
// Saving never puts the existing document at risk: the new document is
// written completely into a new hidden file beside it (".tempSave", or
// ".tempSave" followed by a number of seconds when that name is taken),
// flushed to the disk with the document's permission bits, and renamed over
// it in one step. A document that cannot be read is never bound to the
// session, so no later save can overwrite it.
//
// Main thread only.
#pragma once

#include "CPreferences.h"
#include "CSession.h"
#include "SMediaAssetProcessorUIInfo.h"
#include "TArray.h"

class CArrayX;
class CFolderX;
class CMediaAssetAnalyzer;
class CMediaAssetArray;
class CMediaAssetImporter;
class CMediaAssetLibrary;
class CMediaAssetProcessSettings;
class CMediaAssetProcessor;
class CMetadataRegistry;
class CAudioConvertSessionInternals;

class CAudioConvertSession : public CSession {
public:
	static constexpr OSType kErrorDomain = sFourCharCode("Sess");
	// readFromFile: the document file does not exist.
	static constexpr UInt64 kDocumentMissingError = sMakeError(kErrorDomain, SInt32(1));
	// writeToFile: no free name for the temporary file beside the document.
	static constexpr UInt64 kNoTemporaryNameError = sMakeError(kErrorDomain, SInt32(2));
	// readFromFile: the document is a pipe, device, socket or folder.
	static constexpr UInt64 kDocumentNotRegularFileError = sMakeError(kErrorDomain, SInt32(3));

	// The document's root keys.
	static constexpr const char* kLibrariesKey = "libraries";
	static constexpr const char* kSettingsKey = "DBMediaObjectConvertSettings";

	// The settings every new session starts from (a dictionary).
	static constexpr SPref kLastProcessSettingsPref{"convertLastProcessSettings"};
	// 1: the analyzer runs whenever no import is running.
	static constexpr SUInt32Pref kAnalyzeInBackgroundPref{"convertAnalyzeImportedAssetsInBackground", 1};
	// Read by the window and the application when closing and quitting.
	static constexpr SUInt32Pref kDisplaySaveAlertPref{"convertDisplaySaveAlert", 1};

	// A new empty session: the last settings (made legal), the analyzer
	// stepping, registered for the assets-updated and settings-changed
	// broadcasts.
	CAudioConvertSession();
	// The same for the document, which is opened for reading but not read.
	explicit CAudioConvertSession(const CFileX& file);
	// Unregisters, deletes the analyzer, then each library after
	// broadcasting the removal of its assets ('AsRm').
	~CAudioConvertSession() override;

	// Reads the document: its libraries (whose assets go to the analyzer),
	// its settings (made legal) and its other keys (kept in the document
	// state). Returns 0; kDocumentMissingError when the file does not exist;
	// kDocumentNotRegularFileError (reported with its path) when it is not a
	// regular file, which is opened without waiting and refused;
	// the archive's error when it cannot be read ('CArc' 1 or 2; 'Core'
	// 'MeMF' when it does not fit in memory; 'Posx' EAGAIN when it changed
	// during every read; another file error): the session then stays as it
	// was and no longer names that file. 'Core' 'MeMF' too when its values
	// need more memory than there is once it was opened: the session then
	// holds part of it, no longer names that file and is to be let go.
	[[nodiscard]] UInt64 readFromFile() override;
	// Reads a document's root dictionary as readFromFile does, without the
	// file: libraries, settings and the other keys. The dictionary (and the
	// archive it may be a view of) must outlive the session, whose libraries
	// may keep views into it.
	void readFromDictionary(const CDictionaryX& root);
	// The document as writeToFile writes it: the bytes of a binary property
	// list. Empty data with outError set (reported) when it cannot be made.
	CData makeDocumentData(UInt64& outError) const;
	// Writes the document (see above). Returns 0 or the error of the step
	// that failed (reported), kNoTemporaryNameError included; the document on
	// disk is untouched then and the session still needs saving.
	[[nodiscard]] UInt64 writeToFile() override;
	// The process-wide session extension.
	CString getDefaultFileExtension() const override;
	// The analyzer's handler becomes the listener too.
	void setListener(CEventHandler* listener) override;
	// Engines' events and broadcasts; see the source for the table.
	UInt64 handleEvent(CEvent* event) override;

	// In place; a processing run reads it while it runs.
	CMediaAssetProcessSettings& getMediaAssetProcessSettings();
	// Stores the settings as kLastProcessSettingsPref.
	void storeLastProcessSettings();

	// The root libraries, owned by the session.
	const TPtrArray<CMediaAssetLibrary*>& getMediaAssetLibraries() const;
	// Every asset of every root library and its descendants, libraries in
	// order (borrowed).
	CMediaAssetArray getAllMediaAssets() const;
	bool containsAnyMediaAsset(const CMediaAssetArray& assets) const;
	// Broadcasts 'AsRm' for the assets, then deletes them from their
	// libraries; the session needs saving. An empty array does nothing.
	void removeMediaAssets(const CMediaAssetArray& assets);

	// Queues each folder with the importer: a folder that is a library of
	// the session (or a descendant) is read again, any other becomes a new
	// root library. The session needs saving.
	void addFolders(const TPtrArray<CFolderX*>& folders);
	// Makes one new root library per run of files in the same folder, queued
	// with its files. The session needs saving. A file that the session
	// holds already, or has queued, is left out with a line in the log;
	// when every file is left out, nothing changes.
	void addFiles(const TPtrArray<CFileX*>& files);
	// Starts the importer with the queued work; the analyzer rests meanwhile.
	void startImport();
	bool isImporting() const;
	void pauseImport();
	void resumeImport();
	void stopImport();

	// Runs the batch processor over the assets with the session's settings;
	// the window's procedures (uiInfo) are handed on unchanged and answer the
	// processor's questions. The analyzer rests meanwhile.
	void process(const SMediaAssetProcessorUIInfo& uiInfo, const CMediaAssetArray& assets,
	             const CMetadataRegistry* metadataRegistry);
	bool isProcessing() const;
	void pauseProcessing();
	void resumeProcessing();
	// Ends the run without its end event ('Pro5').
	void stopProcessing();

	// Wakes the analyzer when kAnalyzeInBackgroundPref is 1.
	void resumeBackgroundAnalysis();
	// Makes the analyzer dormant.
	void pauseBackgroundAnalysis();
	void suspendBackgroundAnalysis() { pauseBackgroundAnalysis(); }

	// The engines, for the window and for tests.
	CMediaAssetImporter& getMediaAssetImporter();
	CMediaAssetProcessor& getMediaAssetProcessor();
	CMediaAssetAnalyzer& getMediaAssetAnalyzer();

	// Broadcasts 'Cust' 'ACSa' (settings changed) without sender.
	static void broadcastConvertSettingsChanged();
	// The application sets the session extension ("ovcf") at launch.
	static void setSessionFileExtension(const CString& extension);
	// True for the session extension or an added one (case-sensitive).
	static bool isSessionFileExtension(const CString& extension);
	static void addSessionFileExtension(const CString& extension);

private:
	CAudioConvertSessionInternals* mInternals;
};
