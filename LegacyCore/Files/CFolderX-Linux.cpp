// The desktop-bound half of CFolderX: listing, revealing, packages and the
// special folders, over Platform::Workspace and CFilesystem.
#include "CFolderX.h"

#include "CFileX.h"
#include "CFilesystem.h"
#include "CImageX.h"
#include "CLogFile.h"
#include "SFileIcon.h"
#include "SFileReportingX.h"
#include "Text.h"
#include "Workspace.h"

#include <string>
#include <vector>

namespace {

std::string sPath(const CFolderX& folder) {
	return std::string(folder.getPath().getCString(CString::kEncodingUTF8).getChars());
}

CString sText(const std::string& utf8) {
	return CString(utf8.c_str());
}

// Made on first use and kept until the process ends.
const CFolderX& sKeep(CFolderX*& folder, const CFolder& source) {
	if (folder == nullptr)
		folder = new CFolderX(
		    CURLX(source.getFilesystemPath().getString(CFilesystemPath::kStylePOSIX), true, CURLX::kPathStylePOSIX));
	return *folder;
}

} // namespace

bool CFolderX::isPackage() const {
	return CFilesystem::isPackage(CFolder(CFilesystemPath(getPath())));
}

UInt64 CFolderX::getContents(TPtrArray<CFolderX*>* folders, TPtrArray<CFileX*>* files) const {
	std::vector<Platform::Workspace::SFolderEntry> entries;
	int result = Platform::Workspace::listFolder(sPath(*this), entries);
	if (result != 0) {
		UInt64 error = sMakePlatformError(result);
		sLogFolderError(*this, error, "getContents", CString("getting contents of folder"));
		return error;
	}
	for (const Platform::Workspace::SFolderEntry& entry : entries) {
		// Paths are UTF-8 texts all through the program: a name in another
		// encoding (an old Latin-1 name, say) would become a path that names
		// nothing. Such an entry is left out, and told once by its name with
		// each undecodable byte shown as U+FFFD.
		if (!Platform::decodeText(entry.mPath.data(), entry.mPath.size(), Platform::TextEncoding::kUTF8)) {
			std::u16string shown = Platform::fromUTF8(entry.mPath);
			sLogWarning(CString("Skipping \"") + CString(Platform::toUTF8(shown).c_str()) +
			            CString("\": its name is not valid UTF-8, and only files with UTF-8 names can be opened"));
			continue;
		}
		// The listing examines the entry itself: a link to a folder is not a
		// folder, so a tree walk cannot loop through one.
		if (entry.mIsFolder.value_or(false)) {
			if (folders != nullptr)
				folders->add(new CFolderX(CURLX(sText(entry.mPath), true, CURLX::kPathStylePOSIX)));
		} else if (files != nullptr)
			files->add(new CFileX(CURLX(sText(entry.mPath), false, CURLX::kPathStylePOSIX)));
	}
	return 0;
}

CImageX CFolderX::getIcon() const {
	std::string iconPath = sGetIconPicturePath(sPath(*this));
	if (iconPath.empty())
		return CImageX();
	return CImageX(CURLX(CString(iconPath.c_str()), false, CURLX::kPathStylePOSIX), CImageX::kFormatPNG);
}

UInt64 CFolderX::revealInFinder() const {
	if (Platform::Workspace::openWithDefaultApplication(sPath(*this)) == 0)
		return 0;
	sLogFolderError(*this, kFileUnableToRevealError, "revealInFinder", CString::mEmpty);
	return kFileUnableToRevealError;
}

const CFolderX& CFolderX::getDesktopFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserDesktopFolder());
}

const CFolderX& CFolderX::getTemporaryFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getTemporaryFolder());
}

const CFolderX& CFolderX::getHomeFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserHomeFolder());
}

const CFolderX& CFolderX::getUserLibraryFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserLibraryFolder());
}

const CFolderX& CFolderX::getUserApplicationSupportFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserApplicationSupportFolder());
}

const CFolderX& CFolderX::getUserAudioPlugInsFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserAudioPlugInsFolder());
}

const CFolderX& CFolderX::getUserAudioPresetsFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserAudioPresetsFolder());
}

const CFolderX& CFolderX::getUserMusicFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getUserMusicFolder());
}

const CFolderX& CFolderX::getLocalLibraryFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getLocalLibraryFolder());
}

const CFolderX& CFolderX::getLocalApplicationSupportFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getLocalApplicationSupportFolder());
}

const CFolderX& CFolderX::getLocalAudioPlugInsFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getLocalAudioPlugInsFolder());
}

const CFolderX& CFolderX::getLocalAudioPresetsFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getLocalAudioPresetsFolder());
}

const CFolderX& CFolderX::getSystemFrameworksFolder() {
	static CFolderX* sFolder = nullptr;
	return sKeep(sFolder, CFilesystem::getSystemFrameworksFolder());
}
