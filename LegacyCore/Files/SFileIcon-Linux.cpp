#include "SFileIcon.h"

#include "Workspace.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Pictures only: the image objects read PNG, not SVG.
const char* const kThemes[] = {"Adwaita", "hicolor"};
const char* const kSizes[] = {"48x48", "64x64", "32x32", "96x96", "128x128", "256x256", "24x24", "22x22", "16x16"};

struct SGObjectReleaser {
	void operator()(gpointer object) const {
		if (object != nullptr)
			g_object_unref(object);
	}
};
template <typename T>
using TGObject = std::unique_ptr<T, SGObjectReleaser>;

// How many leading bytes the desktop's type database looks at, at most, when
// a file's name leaves its type open (as GIO's local files do).
constexpr std::size_t kSniffLength = 4096;

std::string sTakeText(gchar* text) {
	std::string result = (text != nullptr) ? text : "";
	g_free(text);
	return result;
}

// The type of a regular file's contents, from its name, and only when the
// name leaves it open from its first bytes. Those are read through a
// descriptor that Platform::Workspace::openFileForReading made: it never
// waits, and anything put in the file's place since it was looked at (a
// FIFO that would hold a blocking open until a writer came) is refused, the
// name's type standing then.
std::string sRegularFileContentType(const std::string& path, const std::string& name) {
	gboolean uncertain = FALSE;
	std::string type = sTakeText(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
	int descriptor = -1;
	if (!uncertain || (Platform::Workspace::openFileForReading(path, descriptor) != 0))
		return type;
	guchar bytes[kSniffLength];
	ssize_t count = -1;
	do
		count = ::read(descriptor, bytes, sizeof(bytes));
	while ((count < 0) && (errno == EINTR));
	::close(descriptor);
	return (count < 0) ? type : sTakeText(g_content_type_guess(name.c_str(), bytes, gsize(count), nullptr));
}

// The item's content type, as GIO gives it to a local file that it follows
// links for, without ever opening the item by name: the kind of item comes
// from stat, which never waits.
std::string sContentType(const std::string& path, const std::string& name) {
	struct stat status {};
	if (::stat(path.c_str(), &status) != 0) {
		struct stat linkStatus {};
		if ((::lstat(path.c_str(), &linkStatus) == 0) && S_ISLNK(linkStatus.st_mode))
			return "inode/symlink";
		// A missing item: the type its name stands for.
		return sTakeText(g_content_type_guess(name.c_str(), nullptr, 0, nullptr));
	}
	if (S_ISDIR(status.st_mode))
		return "inode/directory";
	if (S_ISCHR(status.st_mode))
		return "inode/chardevice";
	if (S_ISBLK(status.st_mode))
		return "inode/blockdevice";
	if (S_ISFIFO(status.st_mode))
		return "inode/fifo";
	if (S_ISSOCK(status.st_mode))
		return "inode/socket";
	// An empty file is not looked into: it may stand for something else
	// (files of /proc and /sys read as empty).
	if (status.st_size == 0)
		return "text/plain";
	return sRegularFileContentType(path, name);
}

// The desktop's own icons of the home folder and the user's special folders
// (desktop, music ...), which stand before their content type's.
GIcon* sSpecialFolderIcon(const std::string& path) {
	struct SSpecialFolder {
		GUserDirectory mDirectory;
		const char* mIconName;
	};
	static const SSpecialFolder kFolders[] = {
	    {G_USER_DIRECTORY_DOCUMENTS, "folder-documents"},
	    {G_USER_DIRECTORY_DOWNLOAD, "folder-download"},
	    {G_USER_DIRECTORY_MUSIC, "folder-music"},
	    {G_USER_DIRECTORY_PICTURES, "folder-pictures"},
	    {G_USER_DIRECTORY_PUBLIC_SHARE, "folder-publicshare"},
	    {G_USER_DIRECTORY_TEMPLATES, "folder-templates"},
	    {G_USER_DIRECTORY_VIDEOS, "folder-videos"},
	};
	if (path == g_get_home_dir())
		return g_themed_icon_new("user-home");
	const gchar* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
	if ((desktop != nullptr) && (path == desktop))
		return g_themed_icon_new("user-desktop");
	for (const SSpecialFolder& folder : kFolders) {
		const gchar* folderPath = g_get_user_special_dir(folder.mDirectory);
		if ((folderPath != nullptr) && (path == folderPath))
			return g_themed_icon_new_with_default_fallbacks(folder.mIconName);
	}
	return nullptr;
}

} // namespace

std::vector<std::string> sGetIconNames(const std::string& path) {
	// The path as GIO spells it (no "." or ".." parts, no doubled or final
	// "/"), so that the special folders are recognised; nothing is looked up.
	TGObject<GFile> file(g_file_new_for_path(path.c_str()));
	std::string canonicalPath = sTakeText(g_file_get_path(file.get()));
	std::string name = sTakeText(g_file_get_basename(file.get()));
	TGObject<GIcon> icon(sSpecialFolderIcon(canonicalPath));
	if (icon == nullptr)
		icon.reset(g_content_type_get_icon(sContentType(canonicalPath, name).c_str()));
	std::vector<std::string> names;
	if ((icon != nullptr) && G_IS_THEMED_ICON(icon.get())) {
		const gchar* const* iconNames = g_themed_icon_get_names(G_THEMED_ICON(icon.get()));
		for (std::size_t index = 0; (iconNames != nullptr) && (iconNames[index] != nullptr); index++)
			names.emplace_back(iconNames[index]);
	}
	return names;
}

namespace {

std::vector<std::string> sIconFolders() {
	std::vector<std::string> folders;
	const char* dataHome = std::getenv("XDG_DATA_HOME");
	const char* home = std::getenv("HOME");
	if ((dataHome != nullptr) && (dataHome[0] == '/'))
		folders.push_back(std::string(dataHome) + "/icons");
	else if (home != nullptr)
		folders.push_back(std::string(home) + "/.local/share/icons");
	const char* dataDirs = std::getenv("XDG_DATA_DIRS");
	std::string list = ((dataDirs != nullptr) && (dataDirs[0] != '\0')) ? dataDirs : "/usr/local/share:/usr/share";
	std::size_t start = 0;
	while (start <= list.size()) {
		std::size_t end = list.find(':', start);
		if (end == std::string::npos)
			end = list.size();
		std::string folder = list.substr(start, end - start);
		if (!folder.empty() && (folder[0] == '/'))
			folders.push_back(folder + "/icons");
		start = end + 1;
	}
	return folders;
}

bool sIsFile(const std::string& path) {
	struct stat status {};
	return (::stat(path.c_str(), &status) == 0) && S_ISREG(status.st_mode);
}

// name.png in any context folder ("mimetypes", "places", "legacy" ...) of the
// size folder.
std::string sFindInSizeFolder(const std::string& sizeFolder, const std::string& name) {
	std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(sizeFolder.c_str()), ::closedir);
	if (directory == nullptr)
		return std::string();
	while (struct dirent* entry = ::readdir(directory.get())) {
		if (entry->d_name[0] == '.')
			continue;
		std::string candidate = sizeFolder + "/" + entry->d_name + "/" + name + ".png";
		if (sIsFile(candidate))
			return candidate;
	}
	return std::string();
}

} // namespace

std::string sGetIconPicturePath(const std::string& path) {
	std::vector<std::string> folders = sIconFolders();
	for (const std::string& name : sGetIconNames(path))
		for (const char* theme : kThemes)
			for (const char* size : kSizes)
				for (const std::string& folder : folders) {
					std::string found = sFindInSizeFolder(folder + "/" + theme + "/" + size, name);
					if (!found.empty())
						return found;
				}
	return std::string();
}
