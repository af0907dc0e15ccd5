#include "CMediaAssetImporter.h"

#include "CApplication.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporterInternals.h"
#include "CMediaAssetLibrary.h"
#include "CMediaFileMetadata.h"
#include "CString.h"
#include "SMediaFileAccess.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

// The assets-removed broadcast: 'MeAA' holds the removed assets.

// Folders at the top of a macOS startup disk that are never read when "/" is
// imported: the system's own, and mount points of other disks.
const char* const kSkippedTopFolders[] = {"/private", "/cores", "/Network", "/Volumes"};

// Subfolders never read: packages (applications and the like, opaque to the
// user), the system folders above, hidden folders at the top of the disk and
// the kernel's folders.
bool sIsSkippedSubfolder(const CFolderX& folder) {
	if (folder.isPackage())
		return true;
	CString path = folder.getPath();
	for (const char* skippedPath : kSkippedTopFolders)
		if (path.equals(CString(skippedPath), kNameCompareFlags))
			return true;
	return path.hasPrefix(CString("/.")) || SMediaFileAccess::isInKernelFolder(path);
}

ImportLibraryRecord* sFindRecord(const TPtrArray<ImportLibraryRecord*>& records, const CMediaAssetLibrary* library) {
	for (ImportLibraryRecord* record : records)
		if (record->mLibrary == library)
			return record;
	return nullptr;
}

void sSetUInt32Parameter(CEvent& event, OSType key, UInt32 value) {
	event.setParameter(key, kEventParameterTypeUInt32, sizeof(value), &value);
}

// The first file information among the library's assets with the name.
CFileMediaInfo* sFindFileMediaInfo(const CMediaAssetLibrary& library, const CString& name) {
	CMediaAssetArray assets = library.getMediaAssets();
	for (CMediaAsset* asset : assets)
		for (UInt32 i = 0; i < asset->getFileMediaInfoCount(); i++) {
			CFileMediaInfo* fileMediaInfo = asset->getFileMediaInfoAtIndex(i);
			if (fileMediaInfo->getFilename().equals(name, kNameCompareFlags))
				return fileMediaInfo;
		}
	return nullptr;
}

// Restores the process-wide reporting mode when a step ends, however it ends.
class SReportingModeScope {
public:
	explicit SReportingModeScope(UInt32 mode) : mSavedMode(gErrorReportingMode.exchange(mode)) {}
	~SReportingModeScope() { gErrorReportingMode = mSavedMode; }
	SReportingModeScope(const SReportingModeScope&) = delete;
	SReportingModeScope& operator=(const SReportingModeScope&) = delete;

private:
	UInt32 mSavedMode;
};

} // namespace

void CMediaAssetImporterInternals::sendProgressEvent() {
	if (mEventTarget != nullptr)
		mProgressEvent.send(mEventTarget);
}

void CMediaAssetImporterInternals::reportNewAsset(ImportLibraryRecord& record, CMediaAsset* asset) {
	record.mAssetCount++;
	mImportedAssets.add(asset);
	mProgressEvent.setObjectParameter(CMediaAssetImporter::kAssetParameter, asset);
	sendProgressEvent();
}

namespace {

// A child library made while listing its parent's folder, with its folder's
// name.
struct SMadeChild {
	CString mName;
	bool mIsASCII;
	CMediaAssetLibrary* mLibrary;
};

bool sIsASCII(const CString& text) {
	for (char16_t unit : text.getUnits())
		if (unit >= 0x80)
			return false;
	return true;
}

// The first made child whose name equals the name as the library's own
// lookup compares names (canonically equivalent texts are equal). Two ASCII
// names are equal only when they are the same, so they are compared as they
// are, without normalising either.
CMediaAssetLibrary* sFindMadeChild(const std::vector<SMadeChild>& made, const CString& name) {
	bool isASCII = sIsASCII(name);
	for (const SMadeChild& child : made) {
		bool equal = (isASCII && child.mIsASCII) ? (child.mName.getUnits() == name.getUnits()) : (child.mName == name);
		if (equal)
			return child.mLibrary;
	}
	return nullptr;
}

} // namespace

// The steps of the importer, on its internals.
class SMediaAssetImporterSteps {
public:
	SMediaAssetImporterSteps(CMediaAssetImporter& importer, CMediaAssetImporterInternals& internals)
	    : mImporter(importer), mInternals(internals) {}

	// Queues the library, or adds the request to its queued record.
	void queue(CMediaAssetLibrary* library, UInt32 flags) {
		ImportLibraryRecord* record = sFindRecord(mInternals.mLibraryRecords, library);
		if (record == nullptr) {
			mInternals.mLibraryRecords.add(new ImportLibraryRecord(library, flags));
			mInternals.mLibraryRecordsSorted = false;
			return;
		}
		// The removal of an empty library is kept only when both asked for
		// it, so that no request loses a library another one wants kept.
		UInt32 addedFlags =
		    flags & (CMediaAssetImporter::kRecordFlagExistingLibrary | CMediaAssetImporter::kRecordFlagReadFolder);
		record->mFlags = (record->mFlags | addedFlags) & (flags | ~CMediaAssetImporter::kRecordFlagRemoveWhenEmpty);
	}

	void sortRecords() {
		mInternals.mLibraryRecords.sort(sCompareImportLibraryRecords);
		mInternals.mLibraryRecordsSorted = true;
	}

	// Sorts the records from the index on among themselves, in their place.
	// The subfolders of the folder listed last, queued after it, all sort
	// after every other record (they lie inside the greatest one), so that
	// sorting them alone gives the order of a full sort: a full sort after
	// each listed folder made an import of thousands of folders cost the
	// square of their number, each comparison splitting two paths.
	void sortRecordsFrom(UInt32 index) {
		std::vector<ImportLibraryRecord*> added;
		while (mInternals.mLibraryRecords.getCount() > index) {
			added.insert(added.begin(), mInternals.mLibraryRecords.getLastValue());
			mInternals.mLibraryRecords.detachAtIndex(mInternals.mLibraryRecords.getCount() - 1);
		}
		std::stable_sort(added.begin(), added.end(), [](ImportLibraryRecord* a, ImportLibraryRecord* b) {
			return sCompareImportLibraryRecords(a, b, nullptr) < 0;
		});
		for (ImportLibraryRecord* record : added)
			mInternals.mLibraryRecords.add(record);
		mInternals.mLibraryRecordsSorted = true;
	}

	// Lists the library's folder: its files join the record's, its subfolders
	// become child libraries (new or found) and are queued.
	void listFolder(ImportLibraryRecord& record) {
		CMediaAssetLibrary* library = record.mLibrary;
		CEvent event(CMediaAssetImporter::kProgressEventKind);
		event.setObjectParameter(CMediaAssetImporter::kLibraryParameter, library);
		event.setStringParameter(CMediaAssetImporter::kStatusTextParameter, CString("Reading contents..."));
		event.setObjectParameter(CMediaAssetImporter::kAssetParameter, nullptr);
		sSetUInt32Parameter(event, CMediaAssetImporter::kFileCountParameter, mInternals.mProcessedFileCount);
		if (mInternals.mEventTarget != nullptr)
			event.send(mInternals.mEventTarget);

		// The record is the greatest when the records are sorted: its
		// subfolders are then sorted in after it alone.
		UInt32 recordCount = mInternals.mLibraryRecords.getCount();
		bool sortAddedOnly = mInternals.mLibraryRecordsSorted && (recordCount > 0) &&
		                     (mInternals.mLibraryRecords.getAt(recordCount - 1) == &record);
		TPtrArray<CFolderX*> folders(true);
		TPtrArray<CFileX*> files;
		const CFolderX& location = library->getLocation();
		// A folder that cannot be listed was reported by the listing and
		// gives nothing: the record ends without assets.
		if (!SMediaFileAccess::isInKernelFolder(location.getPath()))
			(void)location.getContents(&folders, &files);
		while (files.getCount() > 0) {
			CFileX* file = files.getAt(0);
			files.detachAtIndex(0);
			record.adoptFile(file);
		}
		// A library without children yet has only those this listing makes:
		// a subfolder is looked up among them by the names kept here, not by
		// asking every child its folder's name for each subfolder, which made
		// listing thousands of subfolders cost their number squared.
		bool hadChildren = library->getChildCount() > 0;
		std::vector<SMadeChild> made;
		for (CFolderX* folder : folders) {
			if (sIsSkippedSubfolder(*folder))
				continue;
			CString name = folder->getName();
			CMediaAssetLibrary* child =
			    hadChildren ? library->getChildLibraryByName(name) : sFindMadeChild(made, name);
			if (child != nullptr)
				queue(child, CMediaAssetImporter::kRecordFlagsExistingChildFolder);
			else {
				child = library->addChildLibrary(CDictionaryX(), CMediaAssetLibrary::kFlagResolveLocationReference);
				child->setName(name);
				child->setLocation(*folder);
				queue(child, CMediaAssetImporter::kRecordFlagsNewChildFolder);
				made.push_back({name, sIsASCII(name), child});
			}
		}
		record.sortFiles();
		if (sortAddedOnly)
			sortRecordsFrom(recordCount);
		else
			sortRecords();
		record.mFolderRead = true;
	}

	// Takes the record's next file, if any; ends the record when no file is
	// left.
	void takeFile(ImportLibraryRecord& record) {
		std::unique_ptr<CFileX> file(record.takeFirstFile());
		if (file) {
			mInternals.mProcessedFileCount++;
			takeFile(record, *file);
		}
		if (record.hasFiles())
			return;
		addIdentifiedFile(mInternals, record, nullptr, nullptr);
		endRecord(&record);
	}

	// Ends the record (its event, and the removal of an empty library) and
	// deletes it.
	void endRecord(ImportLibraryRecord* record) {
		mInternals.mLibraryRecords.detach(record);
		std::unique_ptr<ImportLibraryRecord> owner(record);
		CMediaAssetLibrary* library = record->mLibrary;
		bool removeLibrary = ((record->mFlags & CMediaAssetImporter::kRecordFlagRemoveWhenEmpty) != 0) &&
		                     (library->getParentLibrary() != nullptr) && (library->getChildCount() == 0) &&
		                     (library->getMediaAssetCount() == 0);
		if (removeLibrary) {
			CEvent event(CMediaAssetImporter::kLibraryRemovedEventKind);
			event.setObjectParameter(CMediaAssetImporter::kLibraryParameter, library);
			if (mInternals.mEventTarget != nullptr)
				event.send(mInternals.mEventTarget);
			forgetLibrary(library);
			delete library;
			return;
		}
		CEvent event(((record->mFlags & CMediaAssetImporter::kRecordFlagExistingLibrary) != 0)
		                 ? CMediaAssetImporter::kExistingLibraryFinishedEventKind
		                 : CMediaAssetImporter::kLibraryFinishedEventKind);
		event.setObjectParameter(CMediaAssetImporter::kLibraryParameter, library);
		sSetUInt32Parameter(event, CMediaAssetImporter::kAssetCountParameter, record->mAssetCount);
		if (mInternals.mEventTarget != nullptr)
			event.send(mInternals.mEventTarget);
	}

	// Ends every queued record, last first, then goes dormant.
	void stop() {
		while (mInternals.mLibraryRecords.getCount() > 0)
			endRecord(mInternals.mLibraryRecords.getLastValue());
		mImporter.pause();
	}

	void finish() {
		mImporter.pause();
		CEvent event(CMediaAssetImporter::kFinishedEventKind);
		event.setObjectParameter(CMediaAssetImporter::kImportedAssetsParameter, &mInternals.mImportedAssets);
		if (mInternals.mEventTarget != nullptr)
			event.send(mInternals.mEventTarget);
	}

private:
	void takeFile(ImportLibraryRecord& record, CFileX& file) {
		CEvent& progress = mInternals.mProgressEvent;
		CString name = file.getName();
		progress.setObjectParameter(CMediaAssetImporter::kLibraryParameter, record.mLibrary);
		progress.setStringParameter(CMediaAssetImporter::kStatusTextParameter, name);
		sSetUInt32Parameter(progress, CMediaAssetImporter::kFileCountParameter, mInternals.mProcessedFileCount);
		if (!file.isVisible() || file.isAlias()) {
			// Hidden files stay silent: every folder holds some. A file that
			// is not there (or cannot be looked at) and a link are told, with
			// the system's reason (a dangling link, a loop, a missing file).
			if (!name.hasPrefix(CString(".")))
				reportSkippedFile(file, SMediaFileAccess::getReasonNotReadable(file.getPath(), false));
			progress.setObjectParameter(CMediaAssetImporter::kAssetParameter, nullptr);
			mInternals.sendProgressEvent();
			return;
		}

		auto fileMediaInfo = std::make_unique<CFileMediaInfo>(nullptr);
		auto fileMetadata = std::make_unique<CMediaFileMetadata>();
		if (!identifyFile(mInternals, file, *fileMediaInfo, *fileMetadata)) {
			progress.setObjectParameter(CMediaAssetImporter::kAssetParameter, nullptr);
			mInternals.sendProgressEvent();
			return;
		}
		if (record.isKnownName(name)) {
			// The library has the file already: only its information is
			// brought up to date.
			CFileMediaInfo* knownFileMediaInfo = sFindFileMediaInfo(*record.mLibrary, name);
			if ((knownFileMediaInfo != nullptr) && !knownFileMediaInfo->isEqual(*fileMediaInfo)) {
				*knownFileMediaInfo = *fileMediaInfo;
				record.mLibrary->setModified(true);
			}
			return;
		}
		// A file of the same name met again by this record (queued twice)
		// is then known, so it never makes a second asset.
		record.addKnownName(name);
		addIdentifiedFile(mInternals, record, fileMediaInfo.release(), fileMetadata.release());
	}

	// Nothing may point to a library once it is gone: records of it are
	// dropped (never ended, which would touch it) and the progress event lets
	// go of it.
	void forgetLibrary(CMediaAssetLibrary* library) {
		for (UInt32 i = mInternals.mLibraryRecords.getCount(); i > 0; i--)
			if (mInternals.mLibraryRecords.getAt(i - 1)->mLibrary == library)
				mInternals.mLibraryRecords.removeAtIndex(i - 1);
		if (mInternals.mProgressEvent.hasParameter(CMediaAssetImporter::kLibraryParameter) &&
		    (mInternals.mProgressEvent.getObjectParameter(CMediaAssetImporter::kLibraryParameter) == library))
			mInternals.mProgressEvent.setObjectParameter(CMediaAssetImporter::kLibraryParameter, nullptr);
	}

	CMediaAssetImporter& mImporter;
	CMediaAssetImporterInternals& mInternals;
};

CMediaAssetImporter::CMediaAssetImporter()
    : CThreadX(CString("Media Asset Importer"), kOptionCooperative, nullptr),
      mInternals(new CMediaAssetImporterInternals) {
	registerEventHandlerForEventClassAndKind(sMakeEventID(kEventClassCustom, kMediaAssetsRemovedEventKind), this);
}

CMediaAssetImporter::~CMediaAssetImporter() {
	unregisterEventHandler(this);
	CThreadX::stop();
	delete mInternals;
}

UInt64 CMediaAssetImporter::handleEvent(CEvent* event) {
	if (!isMediaAssetsRemovedEvent(event))
		return CThreadX::handleEvent(event);
	const CMediaAssetArray* assets = getRemovedMediaAssets(*event);
	if (assets != nullptr)
		for (CMediaAsset* asset : *assets)
			mInternals->mImportedAssets.detach(asset);
	return 0;
}

void CMediaAssetImporter::setEventTarget(CEventHandler* eventTarget, UInt32 importFlags) {
	CThreadX::setEventTarget(eventTarget);
	mInternals->mEventTarget = eventTarget;
	mInternals->mImportFlags = importFlags;
}

void CMediaAssetImporter::addLibrary(CMediaAssetLibrary* library, UInt32 recordFlags, const TPtrArray<CFileX*>* files) {
	if (AssertFailIfNil(library))
		return;
	SMediaAssetImporterSteps steps(*this, *mInternals);
	steps.queue(library, recordFlags);
	if (files == nullptr)
		return;
	ImportLibraryRecord* record = sFindRecord(mInternals->mLibraryRecords, library);
	// A file given twice is reported here, outside the steps: as a step's
	// problems are, by the import's own reporting mode, so that it never
	// raises an alert the user asked to have in the log window.
	SReportingModeScope reportingMode(CPreferences::getUInt32(kErrorReportingModePref));
	for (CFileX* file : *files)
		record->addFile(*file);
	record->sortFiles();
}

UInt64 CMediaAssetImporter::start() {
	if (AssertFailIfNil(mInternals->mEventTarget))
		return 0;
	if (mInternals->mLibraryRecords.getCount() == 0) {
		CEvent event(kFinishedEventKind);
		event.setObjectParameter(kImportedAssetsParameter, &mInternals->mImportedAssets);
		event.send(mInternals->mEventTarget);
		return 0;
	}
	SMediaAssetImporterSteps(*this, *mInternals).sortRecords();
	mInternals->mImportedAssets.removeAll();
	mInternals->mProcessedFileCount = 0;
	if (CThreadX::isRunning())
		sleep(0.0);
	else
		(void)CThreadX::start();
	CEvent event(kStartedEventKind);
	event.send(mInternals->mEventTarget);
	return 0;
}

bool CMediaAssetImporter::isRunning() const {
	return CThreadX::isRunning() && (mInternals->mLibraryRecords.getCount() > 0);
}

void CMediaAssetImporter::stop() {
	if (mInternals->mInStep) {
		mInternals->mStopPending = true;
		return;
	}
	SMediaAssetImporterSteps(*this, *mInternals).stop();
}

void CMediaAssetImporter::stop(CCondition* condition) {
	CThreadX::stop(condition);
}

UInt64 CMediaAssetImporter::doWork() {
	if (mInternals->mLibraryRecords.getCount() == 0)
		return 0;
	SReportingModeScope reportingMode(CPreferences::getUInt32(kErrorReportingModePref));
	SMediaAssetImporterSteps steps(*this, *mInternals);
	mInternals->mInStep = true;
	mInternals->mStopPending = false;

	ImportLibraryRecord& record = *mInternals->mLibraryRecords.getLastValue();
	if (((record.mFlags & kRecordFlagReadFolder) != 0) && !record.mFolderRead)
		steps.listFolder(record);
	else if (!record.mKnownNamesListed) {
		record.addKnownNamesOfLibrary();
		record.mKnownNamesListed = true;
	} else
		steps.takeFile(record);

	mInternals->mInStep = false;
	if (mInternals->mStopPending) {
		mInternals->mStopPending = false;
		steps.stop();
	} else if (mInternals->mLibraryRecords.getCount() == 0)
		steps.finish();
	return 0;
}

const CMediaAssetArray& CMediaAssetImporter::getImportedMediaAssets() const {
	return mInternals->mImportedAssets;
}

TPtrArray<CFileX*> CMediaAssetImporter::getQueuedFiles() const {
	TPtrArray<CFileX*> queued(true);
	for (ImportLibraryRecord* record : mInternals->mLibraryRecords) {
		for (CFileX* file : record->mFiles)
			queued.add(new CFileX(*file));
		for (ImportFileRecord* pending : record->mPendingFileRecords)
			queued.add(new CFileX(record->mLibrary->getLocation(), pending->getFileMediaInfo().getFilename()));
	}
	return queued;
}
