// CMediaAssetImporter: fills asset libraries from the file system. Sessions
// and rapid-convert windows queue libraries with it, each either to be read
// from its folder (files and subfolders) or with an explicit list of files,
// then start it. The importer is a co-operative task: each step does one
// bounded unit of work on the main loop: it lists one folder (subfolders
// become child libraries and are queued), lists the names the library already
// knows, or takes one file, which it identifies and turns into an asset,
// grouping split single-channel files into multichannel assets.
//
// Order: subfolders are finished before the files of their folder, siblings
// in ascending name order; a library's files are taken in ascending name
// order, so the channel files of one split recording arrive one after another.
//
// Only regular files are identified: FIFOs, devices, sockets and symbolic
// links are taken and reported, never opened. Symbolic links to folders are
// never followed, and the kernel's folders (/proc, /sys, /dev, /run) are never
// read.
//
// Events, all of class 'Cust', sent synchronously to the event target (the
// parameters are valid only during the send):
//
//   'Imp1'  start found queued work                    none
//   'Imp5'  a folder listing begins (a new event)      'Imp3' library, 'Imp2' "Reading contents...",
//                                                      'Imp4' null, 'Imp6' processed-file count
//   'Imp5'  a file was taken and skipped or not        'Imp3' library, 'Imp2' file name,
//           identified (the reused progress event)     'Imp4' null, 'Imp6' processed-file count
//   'Imp5'  an asset was made (the progress event)     'Imp4' the asset; the others as last set
//   'Imp2'  a library ended (record flag 1 clear)      'Imp3' library, 'Imp1' assets made for it
//   'Imp3'  a library ended (record flag 1 set)        'Imp3' library, 'Imp1' assets made for it
//   'Imp4'  a library ended empty and is removed       'Imp3' library, deleted right after the send
//   'Imp6'  the last library ended, or start found     'Imp5' the CMediaAssetArray of the assets made
//           no work                                    since the last start that had work
//
// A file that the library knows already only refreshes the library's file
// information and sends nothing; neither does a split-channel file that joins
// a group.
//
// During each step the process-wide reporting mode is the one of
// kErrorReportingModePref; the previous mode is restored after the step.
//
// Main thread only. Event handlers may queue libraries and start the importer
// during a send; a stop asked for during a step takes effect at the end of
// that step.
#pragma once

#include "CPreferences.h"
#include "CThreadX.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CCondition;
class CEvent;
class CFileX;
class CMediaAssetArray;
class CMediaAssetImporterInternals;
class CMediaAssetLibrary;

class CMediaAssetImporter : public CThreadX {
public:
	// Event kinds.
	static constexpr OSType kStartedEventKind = sFourCharCode("Imp1");
	static constexpr OSType kLibraryFinishedEventKind = sFourCharCode("Imp2");
	static constexpr OSType kExistingLibraryFinishedEventKind = sFourCharCode("Imp3");
	static constexpr OSType kLibraryRemovedEventKind = sFourCharCode("Imp4");
	static constexpr OSType kProgressEventKind = sFourCharCode("Imp5");
	static constexpr OSType kFinishedEventKind = sFourCharCode("Imp6");
	// Event parameters.
	static constexpr OSType kAssetCountParameter = sFourCharCode("Imp1");     // UInt32 'magn'
	static constexpr OSType kStatusTextParameter = sFourCharCode("Imp2");     // string
	static constexpr OSType kLibraryParameter = sFourCharCode("Imp3");        // CMediaAssetLibrary*
	static constexpr OSType kAssetParameter = sFourCharCode("Imp4");          // CMediaAsset* or null
	static constexpr OSType kImportedAssetsParameter = sFourCharCode("Imp5"); // const CMediaAssetArray*
	static constexpr OSType kFileCountParameter = sFourCharCode("Imp6");      // UInt32 'magn'

	// Record flags of addLibrary.
	enum : UInt32 {
		// The library ends with 'Imp3' instead of 'Imp2'.
		kRecordFlagExistingLibrary = 1 << 0,
		// The library's folder is listed before its files are taken.
		kRecordFlagReadFolder = 1 << 1,
		// A library with a parent that ends without assets and without child
		// libraries is removed ('Imp4').
		kRecordFlagRemoveWhenEmpty = 1 << 2,
	};
	// The record flags in use.
	static constexpr UInt32 kRecordFlagsNewFolder = kRecordFlagReadFolder | kRecordFlagRemoveWhenEmpty;
	static constexpr UInt32 kRecordFlagsExistingFolder = kRecordFlagExistingLibrary | kRecordFlagReadFolder;
	static constexpr UInt32 kRecordFlagsFiles = 0;
	static constexpr UInt32 kRecordFlagsRapidConvertFolder = kRecordFlagReadFolder;
	static constexpr UInt32 kRecordFlagsNewChildFolder = kRecordFlagReadFolder | kRecordFlagRemoveWhenEmpty;
	static constexpr UInt32 kRecordFlagsExistingChildFolder = ~kRecordFlagExistingLibrary;

	// Import flags of setEventTarget.
	enum : UInt32 {
		// Each file's comment becomes its 'FlFC' value.
		kImportFlagReadFinderComment = 2,
	};

	// Values that identification sets on each file's media information,
	// besides the data and resource fork sizes of CMultiFileMediaInfo.
	static constexpr OSType kFileCreationDateItemID = sFourCharCode("FlCD");     // Float64
	static constexpr OSType kFileModificationDateItemID = sFourCharCode("FlMD"); // Float64
	static constexpr OSType kFileCommentItemID = sFourCharCode("FlFC");          // string

	// The reporting mode in force during each step (0 system alert, 1 log
	// window, other values nothing shown).
	static constexpr SUInt32Pref kErrorReportingModePref{"importerErrorReportingMode", 2};
	// Read by the session and the rapid-convert window: 1 makes them pass
	// kImportFlagReadFinderComment.
	static constexpr SUInt32Pref kImportFinderCommentFlagPref{"importerImportFinderCommentFlag", 0};

	// The task "Media Asset Importer", co-operative, not started; dormant
	// between runs.
	CMediaAssetImporter();
	// Stops the task and drops the queued work without ending it: no event
	// is sent and no library is touched, since the libraries may be gone
	// already.
	~CMediaAssetImporter() override;

	// Removes the assets of the assets-removed broadcast ('Cust' 'AsRm') from
	// the imported assets, which must never list an asset that is gone.
	// Other events: kEventNotHandledError.
	UInt64 handleEvent(CEvent* event) override;

	// The event target (not owned) receives every event; the import flags
	// (kImportFlag...) apply to every later step. Must precede start.
	void setEventTarget(CEventHandler* eventTarget, UInt32 importFlags);

	// Queues the library (not owned; it must outlive its queued work) with
	// the record flags and, when given, copies of the files, taken in
	// ascending name order. A library that is queued already is not queued
	// again: the files are added to its queued work (a file listed there
	// already is skipped), the read-folder and existing-library flags are
	// added, and the remove-when-empty flag stays only when both ask for it.
	// A null library fails the internal check.
	void addLibrary(CMediaAssetLibrary* library, UInt32 recordFlags, const TPtrArray<CFileX*>* files = nullptr);

	// With queued work: sorts it, empties the imported assets, sets the
	// processed-file count to 0, wakes or starts the task and sends 'Imp1'.
	// Without: sends 'Imp6' with the assets of the previous run. Always 0.
	// Without an event target the internal check fails ('Core' 'nil!') and
	// nothing happens.
	[[nodiscard]] UInt64 start() override;
	// The task is stepping or dormant and work is queued.
	bool isRunning() const override;
	// Ends every queued library (their end events are sent; empty new child
	// libraries are removed) without taking the rest of its files; files
	// waiting to be grouped make no asset. Then the task goes dormant. No
	// 'Imp6' is sent. Called during a step (from an event handler), it takes
	// effect at the end of that step.
	void stop();
	// The task base's stop, unchanged: the task stops stepping; the queued
	// work stays.
	void stop(CCondition* condition) override;
	// One unit of work; always 0.
	UInt64 doWork() override;

	// The assets made since the last start that had work, borrowed.
	const CMediaAssetArray& getImportedMediaAssets() const;
	// Copies of the files queued and not yet made into assets: those still
	// to be taken and those waiting to be grouped. The array owns them. The
	// files of a folder not listed yet are not known, so not among them.
	TPtrArray<CFileX*> getQueuedFiles() const;

private:
	CMediaAssetImporterInternals* mInternals;
};
