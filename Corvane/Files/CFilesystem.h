// CFilesystem: operations on several filesystem objects and the desktop's file
// services — listing, copying, replacing, opening with applications, the
// trash, revealing in the file manager — and the special folders. All static.
//
// Failures are reported once (with the step's what-text and the objects'
// path lines) and returned as error values: 'Posx' with errno, or 'Core'
// 'MeMF' when a desktop service failed without one.
#pragma once

#include "CFile.h"
#include "CFolder.h"
#include "TArray.h"

class CFilesystem {
public:
	// Listings append to the caller's arrays (existing items stay), hidden
	// entries included, in the order the file system gives them. A symbolic
	// link is an alias: listed among the files, whatever it points to. A
	// failed listing leaves the arrays unchanged.
	[[nodiscard]] static UInt64 getFolders(const CFolder& folder, TArray<CFolder>& folders);
	[[nodiscard]] static UInt64 getFiles(const CFolder& folder, TArray<CFile>& files);
	// An entry that cannot be told to be a folder is put among the files.
	[[nodiscard]] static UInt64 getFoldersFiles(const CFolder& folder, TArray<CFolder>& folders, TArray<CFile>& files);

	// The file to replace takes newFile's contents; newFile goes away. Across
	// file systems newFile is copied beside the file to replace, renamed over
	// it when complete and only then removed.
	[[nodiscard]] static UInt64 replace(const CFile& newFile, const CFile& fileToReplace);
	// Copies the file into the folder under its name, with its comment (the
	// attribute's bytes as they are); a symbolic link is copied as the link.
	// An existing file of that name is replaced only once the copy is
	// complete; a copy onto the source itself is refused ('Posx' EINVAL).
	[[nodiscard]] static UInt64 copy(const CFile& file, const CFolder& folder);
	// Copies the files in order; stops at the first error and returns it.
	[[nodiscard]] static UInt64 copy(const TArray<CFile>& files, const CFolder& folder);
	// Copies one level: the subfolders are created empty, the files copied.
	[[nodiscard]] static UInt64 copy(const CFolder& source, const CFolder& destination);

	// Opens the files with the application: a desktop-entry id
	// ("org.gnome.Totem.desktop") or the path of a desktop-entry file. Returns
	// at once, an error when there is no such application; a start that
	// fails later on the main loop is reported then.
	[[nodiscard]] static UInt64 open(const TArray<CFile>& files, const CFolder& application);
	// Tries every file; the ones that fail are reported and appended to
	// failedFiles.
	static void moveToTrash(const TArray<CFile>& files, TArray<CFile>& failedFiles);
	// The error of the last file that failed, 0 when none did.
	[[nodiscard]] static UInt64 moveToTrash(const TArray<CFile>& files);
	// Opens the folder in the file manager: 'FILE' 5 when that cannot be done.
	[[nodiscard]] static UInt64 revealInFinder(const CFolder& folder);
	// Shows the files selected in the file manager, in one request that is
	// not waited for (main thread only): always 0; when the desktop can show
	// neither them nor the folder of the first one, the failure is reported
	// later ("Unable to show in the file manager", "showing in the file manager").
	static UInt64 revealInFinder(const TArray<CFile>& files);
	// A folder in the application-bundle layout (it holds Contents/Info.plist).
	static bool isPackage(const CFolder& folder);

	// The special folders: one object each, made on first use and kept. None
	// is created or checked.
	static const CFolder& getTemporaryFolder();
	static const CFolder& getUserHomeFolder();
	static const CFolder& getLocalLibraryFolder();
	static const CFolder& getUserLibraryFolder();
	static const CFolder& getLocalApplicationSupportFolder();
	static const CFolder& getUserApplicationSupportFolder();
	static const CFolder& getLocalAudioPlugInsFolder();
	static const CFolder& getLocalAudioPresetsFolder();
	static const CFolder& getUserAudioPlugInsFolder();
	static const CFolder& getUserAudioPresetsFolder();
	static const CFolder& getUserDesktopFolder();
	static const CFolder& getUserMusicFolder();
	static const CFolder& getUserLogsFolder();
	static const CFolder& getSystemFrameworksFolder();
};
