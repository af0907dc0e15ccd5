#include "CFileWriterFileInfo.h"

#include "CAppleResourceFork.h"
#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CMediaFile.h"
#include "CMediaFileWriteInfo.h"
#include "CVideoData.h"
#include "SOutputFileOperations.h"

#include <cstring>
#include <memory>
#include <string>

class CFileWriterFileInfoInternals {
public:
	explicit CFileWriterFileInfoInternals(const CFolderX& folder) : mFolder(folder) {}

	// The list's folder, not a copy.
	const CFolderX& mFolder;
	std::unique_ptr<CMediaFile> mMediaFile;
	TPtrArray<CFileX*> mFiles{true};
	// Where the media file writes until it is complete; set with the media
	// file.
	std::unique_ptr<CFileX> mUnfinishedFile;
	// The written file carries its final name.
	bool mCompleted = false;

	// Closes an output that was never completed and removes what it wrote.
	void abandon() {
		if (!mMediaFile || mCompleted)
			return;
		// Closing removes a file the format still holds open in a temporary
		// mode; a format that closed it on a failure leaves it to us.
		mMediaFile.reset();
		if (mUnfinishedFile && mUnfinishedFile->exists())
			(void)mUnfinishedFile->remove();
		if (mUnfinishedFile)
			(void)CAppleResourceFork::removeFork(*mUnfinishedFile);
	}
};

namespace {

// The name as one path component: "/" and NUL would reach outside the folder
// or cut the path short, so they become "_". An empty text when the name can
// be no component at all.
CString sSafeComponent(const CString& name) {
	CStringBuffer bytes = name.getCString(CString::kEncodingUTF8);
	std::string component(bytes.getChars(), bytes.getLength());
	for (char& c : component) {
		if ((c == '/') || (c == '\0'))
			c = '_';
	}
	if ((component == ".") || (component == ".."))
		return CString();
	return CString(component.c_str(), SInt32(component.size()), CString::kEncodingUTF8);
}

// The longest file name the file systems take, in bytes.
constexpr size_t kMaximumNameByteCount = 255;

} // namespace

CFileWriterFileInfo::CFileWriterFileInfo(const CFolderX& folder)
    : mInternals(new CFileWriterFileInfoInternals(folder)) {}

CFileWriterFileInfo::~CFileWriterFileInfo() {
	mInternals->abandon();
	delete mInternals;
}

CString CFileWriterFileInfo::getUnfinishedName(const CString& name) {
	CStringBuffer bytes = name.getCString(CString::kEncodingUTF8);
	std::string base(bytes.getChars(), bytes.getLength());
	size_t room = kMaximumNameByteCount - 1 - std::strlen(kUnfinishedSuffix);
	if (base.size() > room) {
		// Cut at a character boundary: never inside a UTF-8 sequence.
		size_t length = room;
		while ((length > 0) && ((UInt8(base[length]) & 0xC0) == 0x80))
			length--;
		base.resize(length);
	}
	std::string unfinished = "." + base + kUnfinishedSuffix;
	return CString(unfinished.c_str(), SInt32(unfinished.size()), CString::kEncodingUTF8);
}

const CString& CFileWriterFileInfo::getCouldNotCreateFileName() {
	static const CString sName("could not create file");
	return sName;
}

void CFileWriterFileInfo::addFile(const CString& name) {
	CString component = sSafeComponent(name);
	if (component.getLength() == 0) {
		CReportWarningMessage(CString("File Writer File Info - Not a file name: \"") + name + CString("\""),
		                      CString("adding output file"));
		return;
	}
	mInternals->mFiles.add(new CFileX(mInternals->mFolder, component));
}

UInt32 CFileWriterFileInfo::getFileCount() const {
	return mInternals->mFiles.getCount();
}

CFileX* CFileWriterFileInfo::getFileAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mFiles.getCount()))
		return nullptr;
	return mInternals->mFiles.getAt(index);
}

bool CFileWriterFileInfo::anyFileExists() const {
	for (CFileX* file : mInternals->mFiles) {
		if (file->exists())
			return true;
	}
	return false;
}

bool CFileWriterFileInfo::anyFileIsLocked() const {
	for (CFileX* file : mInternals->mFiles) {
		if (file->exists() && file->isLocked())
			return true;
	}
	return false;
}

UInt64 CFileWriterFileInfo::deleteExistingFiles() const {
	for (CFileX* file : mInternals->mFiles) {
		if (!file->exists())
			continue;
		// A locked file that cannot be unlocked still gets its removal try,
		// whose error is the one that counts.
		if (file->isLocked())
			(void)file->setLocked(false);
		UInt64 error = file->remove();
		if (error != 0)
			return error;
		// The file's resource fork lives beside it as "._<name>" (Sound
		// Designer II keeps its format there). Left behind, it would become
		// the fork of the new output of that name, whose writer keeps the
		// resources it finds: the old file's regions and production data
		// would reappear in the new one.
		error = CAppleResourceFork::removeFork(*file);
		if (error != 0)
			return error;
	}
	return 0;
}

bool CFileWriterFileInfo::equalsSourceFile(const CFileX& sourceFile) const {
	if (!sourceFile.exists())
		return false;
	for (CFileX* file : mInternals->mFiles) {
		if (!file->exists())
			continue;
		if ((*file == sourceFile) || sIsSameExistingFile(file->getPath(), sourceFile.getPath()))
			return true;
	}
	return false;
}

CString CFileWriterFileInfo::getName() const {
	if (mInternals->mFiles.getCount() == 0)
		return getCouldNotCreateFileName();
	return mInternals->mFiles.getFirst()->getName();
}

CString CFileWriterFileInfo::getPath() const {
	if (mInternals->mFiles.getCount() == 0)
		return CString();
	return mInternals->mFiles.getFirst()->getPath();
}

UInt64 CFileWriterFileInfo::createMediaFile(const CMediaFileWriteInfo& writeInfo, CFileMediaInfo& fileMediaInfo,
                                            const CMultiFileMediaInfo* sourceAsset,
                                            const CMetadataValueProvider* metadata, UInt32 writeOptions) {
	if (mInternals->mFiles.getCount() == 0)
		return CMediaFile::kCouldNotCreateMediaFileError;
	mInternals->abandon();
	mInternals->mCompleted = false;
	// The output is written under a name of its own beside its destination
	// and takes its final name only once complete: a run that is stopped,
	// fails or is killed never leaves a partial file under the output's name
	// (where the next run would take it for a finished output).
	auto unfinished =
	    std::make_unique<CFileX>(mInternals->mFolder, getUnfinishedName(mInternals->mFiles.getFirst()->getName()));
	// One left by a run that was killed.
	if (unfinished->exists())
		(void)unfinished->remove();
	mInternals->mMediaFile.reset(writeInfo.createWriteMediaFile(*unfinished, fileMediaInfo));
	mInternals->mUnfinishedFile = std::move(unfinished);
	if (!mInternals->mMediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	mInternals->mMediaFile->setMetadataSource(sourceAsset, metadata, writeOptions);
	return mInternals->mMediaFile->prepareForWrite();
}

CMediaFile* CFileWriterFileInfo::getMediaFile() const {
	return mInternals->mMediaFile.get();
}

TPtrArray<CAudioTrackMediaInfo*> CFileWriterFileInfo::getEncodingAudioTrackMediaInfos(UInt32 track) const {
	if (!mInternals->mMediaFile)
		return TPtrArray<CAudioTrackMediaInfo*>();
	return mInternals->mMediaFile->getEncodingAudioTrackMediaInfos(track);
}

void CFileWriterFileInfo::setEncodingAudioTrackMediaInfo(UInt32 track, const CAudioTrackMediaInfo& format) {
	if (mInternals->mMediaFile)
		mInternals->mMediaFile->setEncodingAudioTrackMediaInfo(track, format);
}

TPtrArray<CVideoTrackMediaInfo*> CFileWriterFileInfo::getEncodingVideoTrackMediaInfos(UInt32 track) const {
	if (!mInternals->mMediaFile)
		return TPtrArray<CVideoTrackMediaInfo*>();
	return mInternals->mMediaFile->getEncodingVideoTrackMediaInfos(track);
}

void CFileWriterFileInfo::setEncodingVideoTrackMediaInfo(UInt32 track, const CVideoTrackMediaInfo& format) {
	if (mInternals->mMediaFile)
		mInternals->mMediaFile->setEncodingVideoTrackMediaInfo(track, format);
}

UInt64 CFileWriterFileInfo::writeAudioData(UInt32 track, const CAudioData& audioData) {
	if (!mInternals->mMediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	return mInternals->mMediaFile->writeAudioData(track, audioData);
}

UInt64 CFileWriterFileInfo::writeVideoData(UInt32 track, const CVideoData& videoData) {
	if (!mInternals->mMediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	return mInternals->mMediaFile->writeVideoData(track, videoData.getData());
}

UInt64 CFileWriterFileInfo::completeWriting() {
	if (!mInternals->mMediaFile)
		return CMediaFile::kCouldNotCreateMediaFileError;
	if (mInternals->mCompleted)
		return 0;
	UInt32 nameIndex = 0;
	UInt64 error = mInternals->mMediaFile->completeWriting(&nameIndex);
	if (error != 0)
		return error;
	if (nameIndex >= mInternals->mFiles.getCount())
		nameIndex = 0;

	// The complete output takes its name. A plain rename would silently
	// replace a file that appeared under that name since the checks ran.
	const CFileX& unfinished = *mInternals->mUnfinishedFile;
	CFileX& written = *mInternals->mFiles.getFirst();
	const CFileX& chosen = *mInternals->mFiles.getAt(nameIndex);
	error = sRenameWithoutReplacing(unfinished.getPath(), chosen.getPath());
	UInt64 result = error;
	if ((error != 0) && (nameIndex != 0)) {
		// Another extension fits what was written, but its name is taken:
		// the output keeps the first name, and the failure is told.
		CReportError(error, CString("renaming file \"") + written.getName() + CString("\" to \"") + chosen.getName() +
		                        CString("\""));
		error = sRenameWithoutReplacing(unfinished.getPath(), written.getPath());
		if (error == 0)
			nameIndex = 0;
	}
	if (error != 0) {
		CReportError(error, CString("renaming file \"") + unfinished.getName() + CString("\" to \"") +
		                        written.getName() + CString("\""));
		return error;
	}
	// A format that keeps part of the file in its resource fork (Sound
	// Designer II keeps its format there) wrote it beside the unfinished
	// name: the fork follows the file, or the output could not be read.
	const CFileX& named = *mInternals->mFiles.getAt(nameIndex);
	CFileX unfinishedFork(unfinished.getURL().getFilesystemURLForResourceFork());
	if ((unfinishedFork.getPath() != unfinished.getPath()) && unfinishedFork.exists()) {
		CFileX namedFork(named.getURL().getFilesystemURLForResourceFork());
		error = sRenameWithoutReplacing(unfinishedFork.getPath(), namedFork.getPath());
		if (error != 0) {
			CReportError(error, CString("renaming the resource fork of \"") + unfinished.getName() +
			                        CString("\" to that of \"") + named.getName() + CString("\""));
			(void)unfinishedFork.remove();
			return error;
		}
	}
	mInternals->mCompleted = true;
	// The first candidate, and the closed media file, name the written file.
	if (nameIndex != 0)
		written = chosen;
	if (!mInternals->mMediaFile->isOpen())
		static_cast<CFileX&>(*mInternals->mMediaFile) = written;
	return result;
}

void CFileWriterFileInfo::abandonWriting() {
	mInternals->abandon();
}

UInt64 CFileWriterFileInfo::setComment(const CString& comment) const {
	if (!mInternals->mMediaFile)
		return 0;
	return mInternals->mFiles.getFirst()->setComment(comment);
}

void CFileWriterFileInfo::followFolder() {
	for (CFileX* file : mInternals->mFiles)
		*file = CFileX(mInternals->mFolder, file->getName());
}
