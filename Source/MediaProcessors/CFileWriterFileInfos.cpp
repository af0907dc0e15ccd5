/*
 * Keeps the output file infos of one item in order, together with the folder they all lie in, and
 * runs each operation over them. Queries join display names or collect paths. Create, write,
 * complete and delete go file info by file info and stop at the first nonzero error, so later file
 * infos are left untouched. A folder change must go through setFolder, because each file info
 * refers to the list's folder and re-makes its candidates only when told.
 */
#include "CFileWriterFileInfos.h"

#include "CAudioDataArray.h"
#include "CErrors.h"
#include "CFileWriterFileInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaFile.h"

class CFileWriterFileInfosInternals {
public:
	// The file infos refer to this folder; it lives as long as they do.
	CFolderX mFolder{CFolderX::getTemporaryFolder()};
	// Owning (true): deleting the internals deletes each file info. Declared after mFolder, so the
	// file infos are destroyed before the folder they refer to.
	TPtrArray<CFileWriterFileInfo*> mFileInfos{true};
};

namespace {

// The separator goes in only when names already holds text, so "a" then "b" gives "a, b". A
// caller's non-empty outNames also gets ", " before the first appended name.
void sAppendName(CString& names, const CString& name) {
	if (names.getLength() > 0)
		names += CString(", ");
	names += name;
}

} // namespace

CFileWriterFileInfos::CFileWriterFileInfos() : mInternals(new CFileWriterFileInfosInternals) {}

CFileWriterFileInfos::~CFileWriterFileInfos() {
	delete mInternals;
}

const CFolderX& CFileWriterFileInfos::getFolder() const {
	return mInternals->mFolder;
}

void CFileWriterFileInfos::setFolder(const CFolderX& folder) {
	// The folder is assigned in place, so every file info's reference now sees the new folder;
	// followFolder then rebuilds their candidates under it.
	mInternals->mFolder = folder;
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos)
		fileInfo->followFolder();
}

CFileWriterFileInfo* CFileWriterFileInfos::addFileWriterFileInfo() {
	// The new file info refers to mFolder itself, which lives as long as the list.
	auto* fileInfo = new CFileWriterFileInfo(mInternals->mFolder);
	mInternals->mFileInfos.add(fileInfo);
	return fileInfo;
}

UInt32 CFileWriterFileInfos::getCount() const {
	return mInternals->mFileInfos.getCount();
}

CFileWriterFileInfo* CFileWriterFileInfos::getFileWriterFileInfoAtIndex(UInt32 index) const {
	// AssertFailIf is true when the check fails, so an out-of-range index gives null.
	if (AssertFailIf(index >= mInternals->mFileInfos.getCount()))
		return nullptr;
	return mInternals->mFileInfos.getAt(index);
}

CString CFileWriterFileInfos::getNames() const {
	CString names;
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos)
		sAppendName(names, fileInfo->getName());
	return names;
}

TPtrArray<CString*>* CFileWriterFileInfos::getPaths() const {
	// The caller owns the array, and true makes the array own each string.
	auto* paths = new TPtrArray<CString*>(true);
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos)
		paths->add(new CString(fileInfo->getPath()));
	return paths;
}

TPtrArray<CMediaFile*> CFileWriterFileInfos::getMediaFiles() const {
	TPtrArray<CMediaFile*> mediaFiles;
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos) {
		if (fileInfo->getMediaFile() != nullptr)
			mediaFiles.add(fileInfo->getMediaFile());
	}
	return mediaFiles;
}

UInt32 CFileWriterFileInfos::getExistingNames(CString& outNames, bool& outLocked) const {
	UInt32 count = 0;
	// outLocked is reset here, but outNames is only appended to, never cleared.
	outLocked = false;
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos) {
		if (!fileInfo->anyFileExists())
			continue;
		sAppendName(outNames, fileInfo->getName());
		count++;
		if (fileInfo->anyFileIsLocked())
			outLocked = true;
	}
	return count;
}

UInt32 CFileWriterFileInfos::getNamesEqualToSourceFiles(const TPtrArray<CFileX*>& sourceFiles,
                                                        CString& outNames) const {
	UInt32 count = 0;
	// Pairing is by index, and extras on either side are ignored: with 3 file infos and 2 source
	// files, only pairs 0 and 1 are checked.
	UInt32 pairCount = std::min(mInternals->mFileInfos.getCount(), sourceFiles.getCount());
	for (UInt32 i = 0; i < pairCount; i++) {
		CFileX* sourceFile = sourceFiles.getAt(i);
		if (!mInternals->mFileInfos.getAt(i)->equalsSourceFile(*sourceFile))
			continue;
		// The source file's name is appended, not the output's.
		sAppendName(outNames, sourceFile->getName());
		count++;
	}
	return count;
}

UInt64 CFileWriterFileInfos::deleteExistingFiles(CString& outName) const {
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos) {
		UInt64 error = fileInfo->deleteExistingFiles();
		if (error != 0) {
			// File infos before this one have already had their files deleted.
			outName = fileInfo->getName();
			return error;
		}
	}
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CFileWriterFileInfos::getEncodingAudioTrackMediaInfos(UInt32 track) const {
	// Only the first file info is asked; setEncodingAudioTrackMediaInfo gives every file info the
	// same format.
	if (mInternals->mFileInfos.getCount() == 0)
		return TPtrArray<CAudioTrackMediaInfo*>();
	return mInternals->mFileInfos.getFirst()->getEncodingAudioTrackMediaInfos(track);
}

void CFileWriterFileInfos::setEncodingAudioTrackMediaInfo(UInt32 track, const CAudioTrackMediaInfo& format) {
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos)
		fileInfo->setEncodingAudioTrackMediaInfo(track, format);
}

UInt64 CFileWriterFileInfos::createMediaFiles(const CMediaFileWriteInfo& writeInfo, CFileMediaInfo& fileMediaInfo,
                                              const CMultiFileMediaInfo* sourceAsset,
                                              const CMetadataValueProvider* metadata, UInt32 writeOptions) {
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos) {
		UInt64 error = fileInfo->createMediaFile(writeInfo, fileMediaInfo, sourceAsset, metadata, writeOptions);
		// Media files created before the failure stay open; abandonWriting removes them.
		if (error != 0)
			return error;
	}
	return 0;
}

UInt64 CFileWriterFileInfos::writeAudioData(UInt32 track, const CAudioDataArray& data) {
	// Buffer i goes to file info i, so 2 file infos need at least 2 buffers, and extra buffers go
	// unwritten.
	if (AssertFailIf(data.getCount() < mInternals->mFileInfos.getCount()))
		return kParamError;
	for (UInt32 i = 0; i < mInternals->mFileInfos.getCount(); i++) {
		UInt64 error = mInternals->mFileInfos.getAt(i)->writeAudioData(track, *data.getAudioData(i));
		if (error != 0)
			return error;
	}
	return 0;
}

UInt64 CFileWriterFileInfos::completeWriting() {
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos) {
		// File infos completed before an error already carry their final names.
		UInt64 error = fileInfo->completeWriting();
		if (error != 0)
			return error;
	}
	return 0;
}

void CFileWriterFileInfos::abandonWriting() {
	// No early stop: each file info is told, and completed outputs are left as they are.
	for (CFileWriterFileInfo* fileInfo : mInternals->mFileInfos)
		fileInfo->abandonWriting();
}
