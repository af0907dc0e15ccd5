#include "SFileIcon.h"

#include <gio/gio.h>

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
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

// The icon names GIO gives the item, most specific first.
std::vector<std::string> sIconNames(const std::string& path) {
	std::vector<std::string> names;
	TGObject<GFile> file(g_file_new_for_path(path.c_str()));
	TGObject<GFileInfo> info(
	    g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
	TGObject<GIcon> icon;
	if ((info != nullptr) && (g_file_info_get_icon(info.get()) != nullptr))
		icon.reset(G_ICON(g_object_ref(g_file_info_get_icon(info.get()))));
	else {
		gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
		icon.reset(g_content_type_get_icon(type));
		g_free(type);
	}
	if ((icon != nullptr) && G_IS_THEMED_ICON(icon.get())) {
		const gchar* const* iconNames = g_themed_icon_get_names(G_THEMED_ICON(icon.get()));
		for (std::size_t index = 0; (iconNames != nullptr) && (iconNames[index] != nullptr); index++)
			names.emplace_back(iconNames[index]);
	}
	return names;
}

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
	for (const std::string& name : sIconNames(path))
		for (const char* theme : kThemes)
			for (const char* size : kSizes)
				for (const std::string& folder : folders) {
					std::string found = sFindInSizeFolder(folder + "/" + theme + "/" + size, name);
					if (!found.empty())
						return found;
				}
	return std::string();
}
