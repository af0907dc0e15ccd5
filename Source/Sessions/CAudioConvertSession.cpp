#include "CAudioConvertSession.h"

#include "BookmarkData.h"
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CArrayX.h"
#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CFile.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "CMediaAssetAnalyzer.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetImporter.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaAssetProcessor.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileWriteInfo.h"
#include "CPreferencesX.h"
#include "CRecentItemsRegistry.h"
#include "CWAVEMediaFileSettings.h"
#include "SDateTime.h"
#include "SOutputFileOperations.h"
#include "SSessionDocumentFile.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr OSType kConvertSettingsChangedEventKind = sFourCharCode("ACSa");
// The sender of a broadcast.
constexpr OSType kSenderParameter = sFourCharCode("NCES");
// The recent-documents category.
constexpr OSType kRecentDocumentsCategory = sFourCharCode("Docs");
constexpr OSType kWAVEFileType = sFourCharCode("WAVE");

// Library construction flags of a read document: the stored location may be
// resolved, and track codec settings are not read (they belong to the files).
constexpr UInt32 kReadLibraryFlags = 3;
// A library the user just added: its location is set afterwards.
constexpr UInt32 kNewLibraryFlags = 2;

// The processor's events that the window follows ('Pro2' is the
// processor's own business).
constexpr OSType kForwardedProcessorEventKinds[] = {CMediaAssetProcessor::kStartedEventKind,
                                                    CMediaAssetProcessor::kProgressEventKind,
                                                    CMediaAssetProcessor::kItemDoneEventKind};

const char* const kTemporaryFileName = ".tempSave";
// Names tried after ".tempSave" itself before giving up.
constexpr UInt32 kMaxTemporaryNameAttempts = 1000;

const UInt64 kBroadcastIDs[] = {sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind),
                                sMakeEventID(kEventClassCustom, kConvertSettingsChangedEventKind)};

CString& sSessionFileExtension() {
	static CString sExtension;
	return sExtension;
}

TNArray<CString>& sAdditionalFileExtensions() {
	static TNArray<CString> sExtensions;
	return sExtensions;
}

// The files the session holds or has queued, by name, so that a file given
// again is compared only with those of its name: by path, and, for files
// that exist, by device and inode (another spelling of the path, a folder
// reached through a link).
class SKnownFiles {
public:
	void add(const CFileX& file) { mPathsByName[file.getName().getUnits()].push_back(file.getPath()); }
	bool contains(const CFileX& file) const {
		auto entry = mPathsByName.find(file.getName().getUnits());
		if (entry == mPathsByName.end())
			return false;
		CString path = file.getPath();
		for (const CString& known : entry->second)
			if ((known.getUnits() == path.getUnits()) || sIsSameExistingFile(known, path))
				return true;
		return false;
	}

private:
	std::unordered_map<std::u16string, std::vector<CString>> mPathsByName;
};

// The log names at most this many files given again in one request, then
// how many more there were.
constexpr UInt32 kMaxLoggedKnownFiles = 10;

bool sIsKnownKey(const CString& key) {
	return key.equals(CString(CAudioConvertSession::kLibrariesKey)) ||
	       key.equals(CString(CAudioConvertSession::kSettingsKey));
}

// Settings whose file type can no longer be written, or whose codec that
// type cannot write, fall back to WAVE with the source's depth, rate and
// channels.
void sMakeDestinationLegal(CMediaAssetProcessSettings& settings) {
	CFileMediaInfo& destination = settings.mFileMediaInfo;
	CAudioTrackMediaInfo* track = (destination.getAudioTrackMediaInfoCount() > 0)
	                                  ? destination.getAudioTrackMediaInfoAtIndex(0)
	                                  : destination.newAudioTrackMediaInfo();
	CMediaFileWriteInfo* writeInfo = CMediaFileRegistry::getWriteFileInfo(destination.getFileTypeID());
	if ((writeInfo != nullptr) && (writeInfo->getAudioCodecEncodingSettings(track->getCodecTypeID()) != nullptr))
		return;
	destination.setFileTypeID(kWAVEFileType);
	destination.setFileSettings(CWAVEMediaFileSettings(CData()).getData());
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	track->setCodecSettings(CData());
	track->setBitDepth(0);
	track->setSampleRate(CAudioTrackMediaInfo::kSampleRateUnchanged);
	track->setChannels(0);
	track->setDataIsBigEndian(true);
}

void sBroadcastAssetsRemoved(const CMediaAssetArray& assets, const void* sender) {
	CEvent event(kEventClassCustom, kMediaAssetsRemovedEventKind);
	event.setObjectParameter(kMediaAssetArrayEventParameter, &assets);
	sendEventToRegisteredHandlers(event, sender);
}

CString sPathInFolder(const CFileX& file, const CString& name) {
	return CFolderX(file).getPath() + CString("/") + name;
}

} // namespace

class CAudioConvertSessionInternals {
public:
	// Archives of read documents: the libraries read from one may keep views
	// into it, so each lives as long as the session.
	TPtrArray<CArchive*> mReadArchives{true};
	CMediaAssetAnalyzer* mAnalyzer = new CMediaAssetAnalyzer;
	CMediaAssetImporter mImporter;
	CMediaAssetProcessSettings mSettings;
	// After the settings, so that it goes first: a run reads them in place.
	CMediaAssetProcessor mProcessor;
	TPtrArray<CMediaAssetLibrary*> mLibraries;

	CMediaAssetLibrary* newRootLibrary(const CFolderX& folder) {
		auto* library = new CMediaAssetLibrary(nullptr, CDictionaryX(), kNewLibraryFlags);
		library->setLocation(folder);
		mLibraries.add(library);
		return library;
	}
};

namespace {

void sSetUp(CAudioConvertSession& session, CAudioConvertSessionInternals& internals) {
	// The stored destination folder is resolved within the preferences' one
	// bound for stale bookmarks.
	Platform::BookmarkResolutionScope bookmarks(Platform::BookmarkSearchBudget::getPreferencesBudget());
	CDictionaryX lastSettings = CPreferencesX::getDictionaryX(CAudioConvertSession::kLastProcessSettingsPref);
	if (lastSettings.getCount() > 0)
		internals.mSettings = CMediaAssetProcessSettings(lastSettings);
	sMakeDestinationLegal(internals.mSettings);
	registerEventHandlerForEventClassAndKinds(kBroadcastIDs, UInt32(std::size(kBroadcastIDs)), &session);
}

} // namespace

CAudioConvertSession::CAudioConvertSession() : mInternals(new CAudioConvertSessionInternals) {
	sSetUp(*this, *mInternals);
}

CAudioConvertSession::CAudioConvertSession(const CFileX& file)
    : CSession(file), mInternals(new CAudioConvertSessionInternals) {
	sSetUp(*this, *mInternals);
}

CAudioConvertSession::~CAudioConvertSession() {
	unregisterEventHandler(this);
	delete mInternals->mAnalyzer;
	mInternals->mAnalyzer = nullptr;
	// The engines must not step into libraries that are about to go.
	mInternals->mImporter.stop();
	mInternals->mProcessor.stopProcessing();
	while (mInternals->mLibraries.getCount() > 0) {
		CMediaAssetLibrary* library = mInternals->mLibraries.getFirst();
		mInternals->mLibraries.removeAtIndex(0);
		// The assets of child libraries go too: announce them all.
		CMediaAssetArray assets = library->getAllMediaAssets();
		sBroadcastAssetsRemoved(assets, this);
		delete library;
	}
	delete mInternals;
}

UInt64 CAudioConvertSession::readFromFile() {
	CFileX file = getFile();
	if (!file.exists()) {
		CReportError(kDocumentMissingError, CString("reading from file"));
		return kDocumentMissingError;
	}
	auto* archive = new CArchive(file);
	UInt64 error = archive->open();
	if (error == kFileIsNotRegularError) {
		// Opened without waiting and refused: a FIFO put in the document's
		// place, even after the session looked at it, would otherwise hold the
		// program until a writer came.
		static std::once_flag sDescribed;
		std::call_once(sDescribed, [] {
			sRegisterErrorDescription(kDocumentNotRegularFileError,
			                          CString("The session document is not a regular file (a pipe, device, socket or "
			                                  "folder)."));
		});
		CReportErrorMessage(CString("the session document \"") + file.getPath() +
		                        CString("\" is not a regular file (a pipe, device, socket or folder)"),
		                    CString("reading from file"));
		error = kDocumentNotRegularFileError;
	} else if (error != 0)
		CReportError(error, CString("reading from file"));
	if (error != 0) {
		// Reading on as an empty session would let the next save replace the
		// user's document with nothing: the session lets go of the file.
		delete archive;
		setFile(CFileX::getTemporaryFile());
		return error;
	}
	mInternals->mReadArchives.add(archive);
	try {
		readFromDictionary(archive->getRootDictionary());
	} catch (const std::bad_alloc&) {
		// The document's values (a large one kept as it is, say) need more
		// memory than there is: refused as a document memory cannot hold,
		// and the session lets go of the file as above.
		CReportError(kMemFailedError, CString("reading from file"));
		setFile(CFileX::getTemporaryFile());
		return kMemFailedError;
	}
	CRecentItemsRegistry::addItem(kRecentDocumentsCategory, file);
	setNeedsSave(false);
	return 0;
}

void CAudioConvertSession::readFromDictionary(const CDictionaryX& root) {
	// A damaged or foreign document may hold anything under the known keys:
	// only an array of dictionaries gives libraries, only a dictionary gives
	// settings; anything else reads as none (with a warning).
	// The stored locations of the libraries and the destination folder of
	// the settings are resolved within one bound for the whole document.
	Platform::BookmarkResolutionScope bookmarks;
	CMediaAssetArray readAssets;
	if (root.getValueType(CString(kLibrariesKey)) == CDictionaryX::kValueTypeArray) {
		CArrayX libraries = root.getArray(CString(kLibrariesKey));
		if ((libraries.getCount() > 0) && (libraries.getElementType() != CArrayX::kElementTypeDictionary)) {
			CReportWarningMessage(CString("\"libraries\" holds values that are not dictionaries"),
			                      CString("reading libraries, read none"));
		} else {
			for (UInt32 i = 0; i < libraries.getCount(); i++) {
				auto* library = new CMediaAssetLibrary(nullptr, libraries.getDictionaryAtIndex(i), kReadLibraryFlags);
				mInternals->mLibraries.add(library);
				for (CMediaAsset* asset : library->getAllMediaAssets())
					readAssets.add(asset);
			}
		}
	} else if (root.containsKey(CString(kLibrariesKey))) {
		CReportWarningMessage(CString("\"libraries\" is not an array"), CString("reading libraries, read none"));
	}
	mInternals->mAnalyzer->addMediaAssets(readAssets);
	resumeBackgroundAnalysis();

	CDictionaryX settings;
	if (root.getValueType(CString(kSettingsKey)) == CDictionaryX::kValueTypeDictionary)
		settings.addFrom(root.getDictionary(CString(kSettingsKey)));
	else if (root.containsKey(CString(kSettingsKey)))
		CReportWarningMessage(CString("\"DBMediaObjectConvertSettings\" is not a dictionary"),
		                      CString("reading settings, took the defaults"));
	mInternals->mSettings = CMediaAssetProcessSettings(settings);

	TPtrArray<CString*> keys = root.getKeys();
	for (CString* key : keys)
		if (!sIsKnownKey(*key))
			getDocumentState().copyValueFrom(*key, root);

	sMakeDestinationLegal(mInternals->mSettings);
}

CData CAudioConvertSession::makeDocumentData(UInt64& outError) const {
	CData bytes;
	outError = 0;
	CArchive archive(bytes, 0, 2);
	UInt64 error = archive.openWriteArchive();
	if (error != 0) {
		CReportError(error, CString("opening write archive"));
		outError = error;
		return CData();
	}
	{
		CArchiveDocument archiveDocument(archive);
		CDictionaryX* root = archiveDocument.getRoot();
		CArrayX libraries = archiveDocument.getRootArrayX();
		for (CMediaAssetLibrary* library : mInternals->mLibraries)
			libraries += library->getInfo(archiveDocument);
		root->set(CString(kLibrariesKey), libraries);
		root->set(CString(kSettingsKey), mInternals->mSettings.toDictionary(archiveDocument));
		// The document's own keys are never overwritten by a view state that
		// happens to use their names.
		const CDictionaryX& state = getDocumentState();
		TPtrArray<CString*> keys = state.getKeys();
		for (CString* key : keys)
			if (!sIsKnownKey(*key))
				root->copyValueFrom(*key, state);
	}
	error = archive.closeWriteArchive();
	if (error != 0) {
		CReportError(error, CString("closing archive"));
		outError = error;
		return CData();
	}
	return bytes;
}

UInt64 CAudioConvertSession::writeToFile() {
	CFileX document = getFile();
	bool documentExists = document.exists();

	// The whole document is made in memory first: a failure up to the
	// rename leaves the file on disk as it was.
	UInt64 error = 0;
	CData bytes = makeDocumentData(error);
	if (error != 0)
		return error;

	if (!documentExists) {
		error = SSessionDocumentFile::writeNewFile(document.getPath(), bytes, false, 0);
		if (error == 0)
			error = SSessionDocumentFile::syncFolderOf(document.getPath());
		if (error != 0) {
			CReportError(error, CString("writing document file"));
			return error;
		}
	} else {
		UInt32 permissions = 0;
		bool keepPermissions = SSessionDocumentFile::getPermissions(document.getPath(), permissions);
		// The temporary file is made only where no file is: an existing one
		// (or a link planted in its place) is never written through.
		CString temporaryPath = sPathInFolder(document, CString(kTemporaryFileName));
		error = SSessionDocumentFile::writeNewFile(temporaryPath, bytes, keepPermissions, permissions);
		if (error == sMakePOSIXError(EEXIST)) {
			UInt64 seconds = UInt64(std::floor(sGetCurrentTime()));
			for (UInt32 attempt = 0; (attempt < kMaxTemporaryNameAttempts) && (error == sMakePOSIXError(EEXIST));
			     attempt++) {
				temporaryPath = sPathInFolder(document, CString(kTemporaryFileName) + CString(seconds + attempt));
				error = SSessionDocumentFile::writeNewFile(temporaryPath, bytes, keepPermissions, permissions);
			}
			if (error == sMakePOSIXError(EEXIST))
				error = kNoTemporaryNameError;
		}
		if (error != 0) {
			CReportError(error, CString("writing temp file"));
			return error;
		}
		(void)document.close();
		error = SSessionDocumentFile::replaceFile(temporaryPath, document.getPath());
		if (error != 0) {
			CReportError(error, CString("replacing contents with temp file"));
			(void)document.openRegularFile(1);
			return error;
		}
	}

	setFile(document);
	CRecentItemsRegistry::addItem(kRecentDocumentsCategory, document);
	setNeedsSave(false);
	return 0;
}

CString CAudioConvertSession::getDefaultFileExtension() const {
	return sSessionFileExtension();
}

void CAudioConvertSession::setListener(CEventHandler* listener) {
	mInternals->mAnalyzer->setEventHandler(listener);
	CSession::setListener(listener);
}

UInt64 CAudioConvertSession::handleEvent(CEvent* event) {
	if (event == nullptr)
		return kEventNotHandledError;
	UInt64 id = event->getID();
	if (id == sMakeEventID(kEventClassCustom, kConvertSettingsChangedEventKind)) {
		if (CPreferences::getUInt32(kAnalyzeInBackgroundPref) == 1)
			mInternals->mAnalyzer->sleep(0.0);
		else
			pauseBackgroundAnalysis();
		return 0;
	}
	if (id == sMakeEventID(kEventClassCustom, kMediaAssetsUpdatedEventKind)) {
		const void* sender =
		    event->hasParameter(kSenderParameter) ? event->getObjectParameter(kSenderParameter) : nullptr;
		if ((sender == mInternals->mAnalyzer) || (sender == &mInternals->mImporter) ||
		    !event->hasParameter(kMediaAssetArrayEventParameter))
			return 0;
		auto* assets = static_cast<const CMediaAssetArray*>(event->getObjectParameter(kMediaAssetArrayEventParameter));
		if (assets == nullptr)
			return 0;
		CMediaAssetArray kept;
		for (CMediaAsset* asset : *assets) {
			CMediaAssetLibrary* library = (asset != nullptr) ? asset->getMediaAssetLibrary() : nullptr;
			if ((library != nullptr) && mInternals->mLibraries.contains(library->getRootLibrary()))
				kept.add(asset);
		}
		if (kept.getCount() > 0) {
			setNeedsSave(true);
			mInternals->mAnalyzer->addMediaAssets(kept);
			resumeBackgroundAnalysis();
		}
		return 0;
	}

	if ((id >> 32) != kEventClassCustom)
		return kEventNotHandledError;
	OSType kind = event->getKind();
	bool forward = false;
	switch (kind) {
	case CMediaAssetImporter::kStartedEventKind:
	case CMediaAssetImporter::kLibraryFinishedEventKind:
	case CMediaAssetImporter::kLibraryRemovedEventKind:
		forward = true;
		break;
	case CMediaAssetImporter::kExistingLibraryFinishedEventKind:
	case CMediaAssetImporter::kProgressEventKind:
		setNeedsSave(true);
		forward = true;
		break;
	case CMediaAssetImporter::kFinishedEventKind: {
		if (event->hasParameter(CMediaAssetImporter::kImportedAssetsParameter)) {
			auto* imported = static_cast<const CMediaAssetArray*>(
			    event->getObjectParameter(CMediaAssetImporter::kImportedAssetsParameter));
			if (imported != nullptr)
				mInternals->mAnalyzer->addMediaAssets(*imported);
		}
		resumeBackgroundAnalysis();
		forward = true;
		break;
	}
	case CMediaAssetProcessor::kFinishedEventKind:
		resumeBackgroundAnalysis();
		forward = true;
		break;
	default:
		for (OSType processorKind : kForwardedProcessorEventKinds)
			forward = forward || (kind == processorKind);
		break;
	}
	if (!forward)
		return kEventNotHandledError;
	CEventHandler* listener = getListener();
	return (listener != nullptr) ? listener->handleEvent(event) : 0;
}

CMediaAssetProcessSettings& CAudioConvertSession::getMediaAssetProcessSettings() {
	return mInternals->mSettings;
}

void CAudioConvertSession::storeLastProcessSettings() {
	CArchiveDocument document;
	(void)CPreferencesX::set(kLastProcessSettingsPref, mInternals->mSettings.toDictionary(document));
}

const TPtrArray<CMediaAssetLibrary*>& CAudioConvertSession::getMediaAssetLibraries() const {
	return mInternals->mLibraries;
}

CMediaAssetArray CAudioConvertSession::getAllMediaAssets() const {
	CMediaAssetArray all;
	for (CMediaAssetLibrary* library : mInternals->mLibraries)
		for (CMediaAsset* asset : library->getAllMediaAssets())
			all.add(asset);
	return all;
}

bool CAudioConvertSession::containsAnyMediaAsset(const CMediaAssetArray& assets) const {
	CMediaAssetArray all = getAllMediaAssets();
	for (CMediaAsset* asset : assets)
		if (all.contains(asset))
			return true;
	return false;
}

void CAudioConvertSession::removeMediaAssets(const CMediaAssetArray& assets) {
	// Removing nothing changes nothing: no broadcast, and the session keeps
	// its saved state.
	if (assets.getCount() == 0)
		return;
	// A borrowing copy: the caller's array may be one that the removal
	// changes.
	CMediaAssetArray removed(assets, nullptr, nullptr);
	sBroadcastAssetsRemoved(removed, this);
	for (CMediaAsset* asset : removed) {
		CMediaAssetLibrary* library = asset->getMediaAssetLibrary();
		if (library != nullptr)
			library->removeMediaAsset(asset);
	}
	setNeedsSave(true);
}

void CAudioConvertSession::addFolders(const TPtrArray<CFolderX*>& folders) {
	for (CFolderX* folder : folders) {
		CMediaAssetLibrary* existing = nullptr;
		for (CMediaAssetLibrary* library : mInternals->mLibraries) {
			if (library->getLocation() == *folder)
				existing = library;
			else
				existing = library->findChildLibraryByFolder(*folder);
			if (existing != nullptr)
				break;
		}
		if (existing != nullptr) {
			mInternals->mImporter.addLibrary(existing, CMediaAssetImporter::kRecordFlagsExistingFolder);
			continue;
		}
		CMediaAssetLibrary* library = mInternals->newRootLibrary(*folder);
		mInternals->mImporter.addLibrary(library, CMediaAssetImporter::kRecordFlagsNewFolder);
	}
	setNeedsSave(true);
}

void CAudioConvertSession::addFiles(const TPtrArray<CFileX*>& files) {
	// A file the session holds already (or has queued) is not added again:
	// a second asset of it would be converted onto the first one's output.
	SKnownFiles known;
	for (CMediaAsset* asset : getAllMediaAssets())
		for (CFileX* file : asset->getFiles())
			known.add(*file);
	for (CFileX* file : mInternals->mImporter.getQueuedFiles())
		known.add(*file);
	TPtrArray<CFileX*> added;
	UInt32 skippedCount = 0;
	for (CFileX* file : files) {
		if (!known.contains(*file)) {
			known.add(*file);
			added.add(file);
			continue;
		}
		if (skippedCount < kMaxLoggedKnownFiles)
			sLogMessage(CString("CAudioConvertSession - ") + file->getPath() +
			            CString(" is in the session already; it is not added again"));
		skippedCount++;
	}
	if (skippedCount > kMaxLoggedKnownFiles)
		sLogMessage(CString("CAudioConvertSession - ") + CString(skippedCount - kMaxLoggedKnownFiles) +
		            CString(" more files are in the session already; they are not added again"));
	if (added.getCount() == 0)
		return;

	TPtrArray<CFileX*> pending;
	CFolderX currentFolder;
	bool hasCurrentFolder = false;
	auto flush = [&] {
		if (pending.getCount() == 0)
			return;
		CMediaAssetLibrary* library = mInternals->newRootLibrary(currentFolder);
		mInternals->mImporter.addLibrary(library, CMediaAssetImporter::kRecordFlagsFiles, &pending);
		pending.removeAll();
	};
	for (CFileX* file : added) {
		CFolderX folder(*file);
		if (!hasCurrentFolder || !(folder == currentFolder)) {
			flush();
			currentFolder = folder;
			hasCurrentFolder = true;
		}
		pending.add(file);
	}
	flush();
	setNeedsSave(true);
}

void CAudioConvertSession::startImport() {
	UInt32 flags = (CPreferences::getUInt32(CMediaAssetImporter::kImportFinderCommentFlagPref) == 1)
	                   ? UInt32(CMediaAssetImporter::kImportFlagReadFinderComment)
	                   : 0;
	mInternals->mImporter.setEventTarget(this, flags);
	(void)mInternals->mImporter.start();
	pauseBackgroundAnalysis();
}

bool CAudioConvertSession::isImporting() const {
	return mInternals->mImporter.isRunning();
}

void CAudioConvertSession::pauseImport() {
	mInternals->mImporter.pause();
	resumeBackgroundAnalysis();
}

void CAudioConvertSession::resumeImport() {
	mInternals->mImporter.resume();
	pauseBackgroundAnalysis();
}

void CAudioConvertSession::stopImport() {
	mInternals->mImporter.stop();
	resumeBackgroundAnalysis();
}

void CAudioConvertSession::process(const SMediaAssetProcessorUIInfo& uiInfo, const CMediaAssetArray& assets,
                                   const CMetadataRegistry* metadataRegistry) {
	mInternals->mProcessor.setup(uiInfo, this, &mInternals->mSettings, assets, metadataRegistry);
	UInt64 error = mInternals->mProcessor.start();
	if (error != 0) {
		CReportError(error, CString("starting the processor"));
		return;
	}
	pauseBackgroundAnalysis();
}

bool CAudioConvertSession::isProcessing() const {
	return mInternals->mProcessor.isRunning();
}

void CAudioConvertSession::pauseProcessing() {
	mInternals->mProcessor.pause();
	resumeBackgroundAnalysis();
}

void CAudioConvertSession::resumeProcessing() {
	mInternals->mProcessor.resume();
	pauseBackgroundAnalysis();
}

void CAudioConvertSession::stopProcessing() {
	mInternals->mProcessor.stopProcessing();
	resumeBackgroundAnalysis();
}

void CAudioConvertSession::resumeBackgroundAnalysis() {
	if (CPreferences::getUInt32(kAnalyzeInBackgroundPref) == 1)
		mInternals->mAnalyzer->sleep(0.0);
}

void CAudioConvertSession::pauseBackgroundAnalysis() {
	mInternals->mAnalyzer->sleepUntil(std::numeric_limits<Float64>::infinity());
}

CMediaAssetImporter& CAudioConvertSession::getMediaAssetImporter() {
	return mInternals->mImporter;
}

CMediaAssetProcessor& CAudioConvertSession::getMediaAssetProcessor() {
	return mInternals->mProcessor;
}

CMediaAssetAnalyzer& CAudioConvertSession::getMediaAssetAnalyzer() {
	return *mInternals->mAnalyzer;
}

void CAudioConvertSession::broadcastConvertSettingsChanged() {
	CEvent event(kEventClassCustom, kConvertSettingsChangedEventKind);
	sendEventToRegisteredHandlers(event, nullptr);
}

void CAudioConvertSession::setSessionFileExtension(const CString& extension) {
	sSessionFileExtension() = extension;
}

bool CAudioConvertSession::isSessionFileExtension(const CString& extension) {
	if (extension.equals(sSessionFileExtension()))
		return true;
	for (const CString& additional : sAdditionalFileExtensions())
		if (extension.equals(additional))
			return true;
	return false;
}

void CAudioConvertSession::addSessionFileExtension(const CString& extension) {
	sAdditionalFileExtensions().add(extension);
}
