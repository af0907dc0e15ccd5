// CFolderX: the legacy core's folder object. It names one folder by a CURLX
// and creates, removes, renames, lists and copies folders, and gives the
// user's and the system's special folders.
//
// Failing operations return their error value and report it once with the
// what-text ` for folder "<name>"` followed by the line "    Folder: <path>".
#pragma once

#include "CFile.h"
#include "CFolder.h"
#include "CString.h"
#include "CURLX.h"
#include "TArray.h"

class CFileX;
class CFolderInternalsX;
class CImageX;

class CFolderX {
public:
	// The user's Desktop folder.
	CFolderX();
	explicit CFolderX(const CURLX& url);
	// The parent's URL with the name appended as a directory.
	CFolderX(const CFolderX& parent, const CString& name);
	// The folder that holds the file.
	explicit CFolderX(const CFileX& file);
	// Shares the URL.
	CFolderX(const CFolderX& other);
	~CFolderX();

	CFolderX& operator=(const CFolderX& other);
	bool operator==(const CFolderX& other) const;
	bool operator!=(const CFolderX& other) const { return !(*this == other); }

	const CURLX& getURL() const;
	CFolderX getParentFolder() const;
	// The POSIX path.
	CString getPath() const;
	// The last path component.
	CString getName() const;
	// A folder exists at the path (links followed).
	bool exists() const;
	// A folder in the application-bundle layout (it holds
	// Contents/Info.plist); false when that cannot be told.
	bool isPackage() const;

	// mkdir with 0777, one level. 'Posx' + errno, reported as "creating
	// folder"; 'CURL' 1 for an unknown path (CURLX::isUnknownPath).
	[[nodiscard]] UInt64 create() const;
	// Deletes the folder and everything inside it. Symbolic links inside are
	// removed, never followed; a path that is itself a link is refused
	// ('Posx' ENOTDIR). The root, the home folder and the special folders, and
	// any folder holding one of them, are refused ('Posx' EPERM). Stops at the
	// first failure ('Posx' + errno), reported as "removing folder". An
	// unknown path: 'CURL' 1.
	[[nodiscard]] UInt64 remove() const;
	// As CFileX::rename; reported as "renaming folder".
	[[nodiscard]] UInt64 rename(const CString& name);
	// Appends a new CFolderX for each folder entry and a new CFileX for every
	// other entry (hidden ones included, in the file system's order) to the
	// arrays that are given; the arrays own them. 'NSEr' + errno, reported as
	// "getting contents of folder", leaves the arrays unchanged.
	[[nodiscard]] UInt64 getContents(TPtrArray<CFolderX*>* folders, TPtrArray<CFileX*>* files) const;
	// Copies the source tree into this folder, which must not exist yet
	// ('Fold' 2); the source must ('Fold' 1). Either being an unknown path:
	// 'CURL' 1. Stops at the first error.
	[[nodiscard]] UInt64 copyFrom(const CFolderX& source) const;
	// As CFileX::getIcon.
	CImageX getIcon() const;
	// Opens the folder in the file manager: 'FILE' 5 when that fails.
	[[nodiscard]] UInt64 revealInFinder() const;
	// Writes the log line "    Folder: " and the path.
	void logInstance() const;
	// Sort proc of TPtrArray<CFolderX*>, on the last path components.
	static SInt32 compareByName(CFolderX* folder1, CFolderX* folder2, void* userData);

	// The special folders: one object each, made on first use and kept.
	static const CFolderX& getDesktopFolder();
	static const CFolderX& getTemporaryFolder();
	static const CFolderX& getHomeFolder();
	static const CFolderX& getUserLibraryFolder();
	static const CFolderX& getUserApplicationSupportFolder();
	static const CFolderX& getUserAudioPlugInsFolder();
	static const CFolderX& getUserAudioPresetsFolder();
	static const CFolderX& getUserMusicFolder();
	static const CFolderX& getLocalLibraryFolder();
	static const CFolderX& getLocalApplicationSupportFolder();
	static const CFolderX& getLocalAudioPlugInsFolder();
	static const CFolderX& getLocalAudioPresetsFolder();
	static const CFolderX& getSystemFrameworksFolder();

private:
	CFolderInternalsX* mInternals;
};
