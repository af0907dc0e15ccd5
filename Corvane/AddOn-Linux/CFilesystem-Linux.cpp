// The desktop-bound half of CFilesystem, over Platform::Workspace.
#include "CFilesystem.h"

#include "CErrors.h"
#include "Workspace.h"

#include <string>
#include <vector>

namespace {

// The POSIX-style UTF-8 text of a path, the form that every Platform::Workspace call here takes.
std::string sPath(const CFilesystemPath& path) {
	return std::string(path.getString(CFilesystemPath::kStylePOSIX).getCString(CString::kEncodingUTF8));
}

// Turns a path returned by the workspace back into a path, reading it as POSIX text.
CFilesystemPath sFilesystemPath(const std::string& path) {
	return CFilesystemPath(CString(path.c_str()), CFilesystemPath::kStylePOSIX);
}

// Workspace results as error values; a service failure without errno still
// fails.
UInt64 sError(int result) {
	if (result == 0)
		return 0;
	// The workspace's own not-a-regular-file code is tested before the sign, so it never becomes a
	// POSIX or memory error. Any other positive result is taken as an errno, and any negative one
	// becomes kMemFailedError.
	if (result == Platform::Workspace::kNotRegularFile)
		return kFileIsNotRegularError;
	return (result > 0) ? sMakePOSIXError(result) : kMemFailedError;
}

// The report names the listing operation that asked.
UInt64 sList(const CFolder& folder, const char* function, const char* what,
             std::vector<Platform::Workspace::SFolderEntry>& entries) {
	// Fills entries with the folder's items. On failure the report names the caller's function but
	// gives the line of this call, and the folder is logged beneath it.
	UInt64 error = sError(Platform::Workspace::listFolder(sPath(folder.getFilesystemPath()), entries));
	if (error != 0) {
		sReportError(error, CString(what), __FILE__, function, __LINE__);
		folder.logInstance(CString::mSpaceX4);
	}
	return error;
}

// Each getter passes its own static pointer, so each keeps its own CFolder even when two share a
// path (the local library and local application-support getters both use /usr/local/share). The
// path argument is still worked out on every call, and after the first call its value is ignored.
const CFolder& sKeep(CFolder*& folder, const std::string& path) {
	// Made on first use and kept until the process ends.
	if (folder == nullptr)
		folder = new CFolder(sFilesystemPath(path));
	return *folder;
}

// Joined as text rather than by appending one component, because the components passed contain a
// slash: /usr/local/share with Audio/Plug-Ins gives /usr/local/share/Audio/Plug-Ins.
std::string sAppended(const CFolder& folder, const char* components) {
	return sPath(folder.getFilesystemPath()) + "/" + components;
}

} // namespace

// Adds to whatever folders already holds without clearing it; on a listing error nothing is added.
UInt64 CFilesystem::getFolders(const CFolder& folder, TArray<CFolder>& folders) {
	std::vector<Platform::Workspace::SFolderEntry> entries;
	UInt64 error = sList(folder, "getFolders", "getting folders", entries);
	if (error != 0)
		return error;
	for (const auto& entry : entries)
		if (entry.mIsFolder == true)
			folders.add(CFolder(sFilesystemPath(entry.mPath)));
	return 0;
}

// Entries whose folder flag is false count as files.
UInt64 CFilesystem::getFiles(const CFolder& folder, TArray<CFile>& files) {
	std::vector<Platform::Workspace::SFolderEntry> entries;
	UInt64 error = sList(folder, "getFiles", "getting files", entries);
	if (error != 0)
		return error;
	for (const auto& entry : entries)
		if (entry.mIsFolder == false)
			files.add(CFile(sFilesystemPath(entry.mPath)));
	return 0;
}

// One listing is split in two: each entry goes into exactly one of the arrays, chosen by its
// folder flag.
UInt64 CFilesystem::getFoldersFiles(const CFolder& folder, TArray<CFolder>& folders, TArray<CFile>& files) {
	std::vector<Platform::Workspace::SFolderEntry> entries;
	UInt64 error = sList(folder, "getFoldersFiles", "getting folders and files", entries);
	if (error != 0)
		return error;
	for (const auto& entry : entries) {
		if (entry.mIsFolder == true)
			folders.add(CFolder(sFilesystemPath(entry.mPath)));
		else
			files.add(CFile(sFilesystemPath(entry.mPath)));
	}
	return 0;
}

// Both paths go to the workspace in one call; on failure both files are logged.
UInt64 CFilesystem::replace(const CFile& newFile, const CFile& fileToReplace) {
	UInt64 error = sError(
	    Platform::Workspace::replaceItem(sPath(newFile.getFilesystemPath()), sPath(fileToReplace.getFilesystemPath())));
	if (error != 0) {
		CReportError(error, CString("replacing file"));
		newFile.logInstance(CString::mSpaceX4);
		fileToReplace.logInstance(CString::mSpaceX4);
	}
	return error;
}

UInt64 CFilesystem::copy(const CFile& file, const CFolder& folder) {
	// Checked first, so a missing source gives kFileDoesNotExistError rather than whatever the
	// copy would return.
	if (!file.doesExist()) {
		CReportError(kFileDoesNotExistError, CString("checking source file"));
		file.logInstance(CString::mSpaceX4);
		return kFileDoesNotExistError;
	}

	// The destination is not removed first: the copy replaces it only once it
	// is complete, so a failed copy loses nothing. The copy carries the comment
	// attribute as its bytes: read as a text and written back, a comment that
	// is not UTF-8 would be lost or replaced.
	CFile destination(folder.getFilesystemPath().getByAppendingComponent(file.getName()));
	// The destination keeps the source file's name inside folder.
	UInt64 error =
	    sError(Platform::Workspace::copyFile(sPath(file.getFilesystemPath()), sPath(destination.getFilesystemPath())));
	if (error != 0) {
		CReportError(error, CString("copying file"));
		file.logInstance(CString::mSpaceX4);
		folder.logInstance(CString::mSpaceX4);
		return error;
	}
	return 0;
}

UInt64 CFilesystem::open(const TArray<CFile>& files, const CFolder& application) {
	std::vector<std::string> paths;
	for (const CFile& file : files)
		paths.push_back(sPath(file.getFilesystemPath()));
	// The callback reports the reason text the workspace hands it, while the result of the call
	// itself is reported separately below, with the application logged.
	UInt64 error = sError(Platform::Workspace::openWithApplication(
	    paths, sPath(application.getFilesystemPath()), [](int result, const std::string& reason) {
		    if (result != 0)
			    sReportErrorMessage(CString(reason.c_str(), SInt32(reason.size()), CString::kEncodingUTF8),
			                        CString("opening files with"), __FILE__, "open", __LINE__);
	    }));
	if (error != 0) {
		CReportError(error, CString("opening files with"));
		application.logInstance(CString::mSpaceX4);
	}
	return error;
}

// Tries every file even after a failure; the failed ones are added to failedFiles, which is not
// cleared first.
void CFilesystem::moveToTrash(const TArray<CFile>& files, TArray<CFile>& failedFiles) {
	for (const CFile& file : files) {
		UInt64 error = sError(Platform::Workspace::moveToTrash(sPath(file.getFilesystemPath())));
		if (error != 0) {
			CReportError(error, CString("moving file to trash"));
			file.logInstance(CString::mSpaceX4);
			failedFiles.add(file);
		}
	}
}

// Tries every file and returns only the last error, so with several failures the earlier codes
// appear only in the log; an empty list gives 0.
UInt64 CFilesystem::moveToTrash(const TArray<CFile>& files) {
	UInt64 lastError = 0;
	for (const CFile& file : files) {
		UInt64 error = sError(Platform::Workspace::moveToTrash(sPath(file.getFilesystemPath())));
		if (error != 0) {
			CReportError(error, CString("moving file to trash"));
			file.logInstance(CString::mSpaceX4);
			lastError = error;
		}
	}
	return lastError;
}

// Opens the folder itself with its default application; any nonzero result becomes
// kFileUnableToRevealError, and the workspace's own code is dropped.
UInt64 CFilesystem::revealInFinder(const CFolder& folder) {
	if (Platform::Workspace::openWithDefaultApplication(sPath(folder.getFilesystemPath())) == 0)
		return 0;
	CReportError(kFileUnableToRevealError, CString("showing in the file manager"));
	folder.logInstance(CString::mSpaceX4);
	return kFileUnableToRevealError;
}

UInt64 CFilesystem::revealInFinder(const TArray<CFile>& files) {
	std::vector<std::string> paths;
	for (const CFile& file : files)
		paths.push_back(sPath(file.getFilesystemPath()));
	// Failures reach only the log, through the callback, with the reason appended to the error's
	// description; the method returns 0 in every case.
	Platform::Workspace::revealItems(paths, [](int error, const std::string& reason) {
		if (error != 0)
			sReportErrorMessage(sGetErrorDescription(kFileUnableToRevealError) + CString(": ") +
			                        CString(reason.c_str(), SInt32(reason.size()), CString::kEncodingUTF8),
			                    CString("showing in the file manager"), __FILE__, "revealInFinder", __LINE__);
	});
	return 0;
}

// Decided only by whether Contents/Info.plist exists inside the folder, as in
// Name.app/Contents/Info.plist.
bool CFilesystem::isPackage(const CFolder& folder) {
	return CFile(folder.getFilesystemPath()
	                 .getByAppendingComponent(CString("Contents"))
	                 .getByAppendingComponent(CString("Info.plist")))
	    .doesExist();
}

// The special folders on a freedesktop system: the user's "Library" is the
// XDG data folder (~/.local/share), the machine's is /usr/local/share; the
// application-support folders are the same places, where the program keeps a
// folder of its own name; the logs go to the program's folder in the XDG
// state folder.
const CFolder& CFilesystem::getTemporaryFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getTemporaryFolder());
}

const CFolder& CFilesystem::getUserHomeFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getHomeFolder());
}

const CFolder& CFilesystem::getLocalLibraryFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, "/usr/local/share");
}

const CFolder& CFilesystem::getUserLibraryFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getUserDataFolder());
}

const CFolder& CFilesystem::getLocalApplicationSupportFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, "/usr/local/share");
}

const CFolder& CFilesystem::getUserApplicationSupportFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getUserDataFolder());
}

const CFolder& CFilesystem::getLocalAudioPlugInsFolder() {
	static CFolder* sFolder = nullptr;
	// Built on getLocalLibraryFolder, so that folder is made first if it does not exist yet.
	return sKeep(sFolder, sAppended(getLocalLibraryFolder(), "Audio/Plug-Ins"));
}

const CFolder& CFilesystem::getLocalAudioPresetsFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, sAppended(getLocalLibraryFolder(), "Audio/Presets"));
}

const CFolder& CFilesystem::getUserAudioPlugInsFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, sAppended(getUserLibraryFolder(), "Audio/Plug-Ins"));
}

const CFolder& CFilesystem::getUserAudioPresetsFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, sAppended(getUserLibraryFolder(), "Audio/Presets"));
}

const CFolder& CFilesystem::getUserDesktopFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getDesktopFolder());
}

const CFolder& CFilesystem::getUserMusicFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, Platform::Workspace::getMusicFolder());
}

const CFolder& CFilesystem::getUserLogsFolder() {
	static CFolder* sFolder = nullptr;
	// The state folder's text with the program's own folder appended directly, not through a kept
	// library folder.
	return sKeep(sFolder, Platform::Workspace::getUserStateFolder() + "/Orvalis/Logs");
}

const CFolder& CFilesystem::getSystemFrameworksFolder() {
	static CFolder* sFolder = nullptr;
	return sKeep(sFolder, "/System/Library/Frameworks");
}
