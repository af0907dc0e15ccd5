#include "Workspace.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::Workspace {

namespace {

struct SGObjectReleaser {
	void operator()(gpointer object) const {
		if (object != nullptr)
			g_object_unref(object);
	}
};
template <typename T>
using TGObject = std::unique_ptr<T, SGObjectReleaser>;

// errno of a GIO error where it maps to one.
int sErrnoOfGError(GError* error) {
	if (error == nullptr)
		return kServiceFailed;
	int result = kServiceFailed;
	if (error->domain == G_IO_ERROR) {
		switch (error->code) {
		case G_IO_ERROR_NOT_FOUND:
			result = ENOENT;
			break;
		case G_IO_ERROR_EXISTS:
			result = EEXIST;
			break;
		case G_IO_ERROR_PERMISSION_DENIED:
			result = EACCES;
			break;
		case G_IO_ERROR_NOT_SUPPORTED:
			result = ENOTSUP;
			break;
		case G_IO_ERROR_NO_SPACE:
			result = ENOSPC;
			break;
		case G_IO_ERROR_IS_DIRECTORY:
			result = EISDIR;
			break;
		case G_IO_ERROR_NOT_DIRECTORY:
			result = ENOTDIR;
			break;
		case G_IO_ERROR_READ_ONLY:
			result = EROFS;
			break;
		default:
			break;
		}
	}
	g_error_free(error);
	return result;
}

std::string sEnvironmentFolder(const char* variable, const char* fallbackBelowHome) {
	const char* value = std::getenv(variable);
	// Relative values are invalid by the XDG rules and are ignored.
	if (value != nullptr && value[0] == '/')
		return value;
	return getHomeFolder() + "/" + fallbackBelowHome;
}

std::string sParentFolder(const std::string& path) {
	std::size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	return (slash == 0) ? "/" : path.substr(0, slash);
}

int sWriteAll(int descriptor, const char* bytes, std::size_t count) {
	while (count > 0) {
		ssize_t written = write(descriptor, bytes, count);
		if (written < 0) {
			if (errno == EINTR)
				continue;
			return errno;
		}
		if (written == 0)
			return EIO;
		bytes += written;
		count -= std::size_t(written);
	}
	return 0;
}

} // namespace

int listFolder(const std::string& folderPath, std::vector<SFolderEntry>& entries) {
	DIR* folder = opendir(folderPath.c_str());
	if (folder == nullptr)
		return errno;
	std::vector<SFolderEntry> found;
	errno = 0;
	while (dirent* entry = readdir(folder)) {
		if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
			continue;
		SFolderEntry item;
		item.mPath = folderPath + (folderPath.ends_with("/") ? "" : "/") + entry->d_name;
		struct stat info;
		if (stat(item.mPath.c_str(), &info) == 0)
			item.mIsFolder = S_ISDIR(info.st_mode);
		found.push_back(std::move(item));
		errno = 0;
	}
	int error = errno;
	closedir(folder);
	if (error != 0)
		return error;
	entries.insert(entries.end(), found.begin(), found.end());
	return 0;
}

int copyFile(const std::string& sourcePath, const std::string& destinationPath) {
	int source = open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
	if (source < 0)
		return errno;
	struct stat sourceInfo;
	if (fstat(source, &sourceInfo) != 0) {
		int error = errno;
		close(source);
		return error;
	}
	if (S_ISDIR(sourceInfo.st_mode)) {
		close(source);
		return EISDIR;
	}
	struct stat destinationInfo;
	if (stat(destinationPath.c_str(), &destinationInfo) == 0 && destinationInfo.st_dev == sourceInfo.st_dev &&
	    destinationInfo.st_ino == sourceInfo.st_ino) {
		close(source);
		return EINVAL;
	}

	// A temporary name beside the destination, so the final rename stays on
	// one file system and is atomic.
	std::random_device random;
	std::string temporaryPath;
	int destination = -1;
	for (int attempt = 0; attempt < 16 && destination < 0; attempt++) {
		temporaryPath = sParentFolder(destinationPath) + "/.copy-" + std::to_string(random()) + ".tmp";
		destination = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceInfo.st_mode & 07777);
		if (destination < 0 && errno != EEXIST) {
			int error = errno;
			close(source);
			return error;
		}
	}
	if (destination < 0) {
		close(source);
		return EEXIST;
	}

	int error = 0;
	char buffer[65536];
	while (error == 0) {
		ssize_t count = read(source, buffer, sizeof(buffer));
		if (count < 0) {
			if (errno == EINTR)
				continue;
			error = errno;
			break;
		}
		if (count == 0)
			break;
		error = sWriteAll(destination, buffer, std::size_t(count));
	}
	close(source);
	if (error == 0 && fchmod(destination, sourceInfo.st_mode & 07777) != 0)
		error = errno;
	if (close(destination) != 0 && error == 0)
		error = errno;
	if (error == 0 && rename(temporaryPath.c_str(), destinationPath.c_str()) != 0)
		error = errno;
	if (error != 0)
		unlink(temporaryPath.c_str());
	return error;
}

int replaceItem(const std::string& newItemPath, const std::string& itemPath) {
	return (rename(newItemPath.c_str(), itemPath.c_str()) == 0) ? 0 : errno;
}

int moveToTrash(const std::string& path) {
	TGObject<GFile> file(g_file_new_for_path(path.c_str()));
	GError* error = nullptr;
	if (g_file_trash(file.get(), nullptr, &error))
		return 0;
	return sErrnoOfGError(error);
}

int openWithApplication(const std::vector<std::string>& paths, const std::string& application) {
	TGObject<GDesktopAppInfo> info(application.find('/') != std::string::npos
	                                   ? g_desktop_app_info_new_from_filename(application.c_str())
	                                   : g_desktop_app_info_new(application.c_str()));
	if (!info)
		return ENOENT;
	GList* files = nullptr;
	for (const std::string& path : paths)
		files = g_list_append(files, g_file_new_for_path(path.c_str()));
	GError* error = nullptr;
	gboolean launched = g_app_info_launch(G_APP_INFO(info.get()), files, nullptr, &error);
	g_list_free_full(files, g_object_unref);
	return launched ? 0 : sErrnoOfGError(error);
}

int openWithDefaultApplication(const std::string& path) {
	TGObject<GFile> file(g_file_new_for_path(path.c_str()));
	char* uri = g_file_get_uri(file.get());
	GError* error = nullptr;
	gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
	g_free(uri);
	return launched ? 0 : sErrnoOfGError(error);
}

int openURLWithDefaultApplication(const std::string& url, std::string* message) {
	GError* error = nullptr;
	if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error))
		return 0;
	if (message != nullptr)
		*message = (error != nullptr) ? error->message : "no application could be started";
	return sErrnoOfGError(error);
}

int revealItems(const std::vector<std::string>& paths) {
	if (paths.empty())
		return 0;
	GError* error = nullptr;
	TGObject<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
	if (bus) {
		GVariantBuilder uris;
		g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
		for (const std::string& path : paths) {
			TGObject<GFile> file(g_file_new_for_path(path.c_str()));
			char* uri = g_file_get_uri(file.get());
			g_variant_builder_add(&uris, "s", uri);
			g_free(uri);
		}
		GVariant* reply =
		    g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
		                                "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""),
		                                nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
		if (reply != nullptr) {
			g_variant_unref(reply);
			return 0;
		}
	}
	if (error != nullptr)
		g_error_free(error);
	// No file manager on the bus: open the folder that holds the first item.
	return (openWithDefaultApplication(sParentFolder(paths.front())) == 0) ? 0 : kServiceFailed;
}

std::string getTemporaryFolder() {
	const char* folder = std::getenv("TMPDIR");
	return (folder != nullptr && folder[0] != 0) ? folder : "/tmp/";
}

std::string getHomeFolder() {
	// HOME wins over the password database, as the desktop does.
	const char* home = std::getenv("HOME");
	return (home != nullptr && home[0] != 0) ? home : g_get_home_dir();
}

std::string getDesktopFolder() {
	g_reload_user_special_dirs_cache();
	const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
	return (folder != nullptr) ? folder : getHomeFolder() + "/Desktop";
}

std::string getMusicFolder() {
	g_reload_user_special_dirs_cache();
	const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_MUSIC);
	// Without a configured folder the desktop answers the home folder.
	return (folder != nullptr) ? folder : getHomeFolder();
}

std::string getUserDataFolder() {
	return sEnvironmentFolder("XDG_DATA_HOME", ".local/share");
}

std::string getUserStateFolder() {
	return sEnvironmentFolder("XDG_STATE_HOME", ".local/state");
}

std::string getUserConfigFolder() {
	return sEnvironmentFolder("XDG_CONFIG_HOME", ".config");
}

} // namespace Platform::Workspace
