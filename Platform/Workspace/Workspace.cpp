#include "Workspace.h"

#include "OutsideText.h"
#include "Text.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// The error's text goes into a sentence of ours and from there into an
// alert: what another program replied keeps its direction to itself and
// stays on the sentence's line.
std::string sTakeMessage(GError* error, const char* fallback) {
	if (error == nullptr)
		return fallback;
	std::string message = toUTF8(isolatedOutsideText(fromUTF8(error->message), OutsideTextLines::kOneLine));
	g_error_free(error);
	return message;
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

bool sIsSameItem(const struct stat& info, const struct stat& otherInfo) {
	return info.st_dev == otherInfo.st_dev && info.st_ino == otherInfo.st_ino;
}

// Makes a new item under a temporary name in the folder of destinationPath, so
// that the final rename stays on one file system and is atomic. make creates
// the item at the path it is given and returns errno (EEXIST: another name is
// tried).
template <typename TMake>
int sCreateTemporaryBeside(const std::string& destinationPath, std::string& temporaryPath, TMake make) {
	std::random_device random;
	for (int attempt = 0; attempt < 16; attempt++) {
		temporaryPath = sParentFolder(destinationPath) + "/.copy-" + std::to_string(random()) + ".tmp";
		int error = make(temporaryPath);
		if (error != EEXIST)
			return error;
	}
	return EEXIST;
}

// The comment attribute goes over as its bytes, whatever they hold. Where
// either file system keeps no user attributes the copy simply has none.
void sCopyComment(int source, int destination) {
	ssize_t size = fgetxattr(source, kCommentAttributeName, nullptr, 0);
	if (size <= 0)
		return;
	std::string bytes(std::size_t(size), '\0');
	size = fgetxattr(source, kCommentAttributeName, bytes.data(), bytes.size());
	if (size > 0)
		(void)fsetxattr(destination, kCommentAttributeName, bytes.data(), std::size_t(size), 0);
}

// A symbolic link is copied as a link with the same target text, as the file
// manager copies an alias; what it points to is not read.
int sCopyLink(const std::string& sourcePath, const struct stat& linkInfo, const std::string& destinationPath) {
	std::string target(std::size_t(linkInfo.st_size > 0 ? linkInfo.st_size : PATH_MAX) + 1, '\0');
	ssize_t length = readlink(sourcePath.c_str(), target.data(), target.size());
	if (length < 0)
		return errno;
	if (std::size_t(length) >= target.size())
		// The link changed since it was examined.
		return EAGAIN;
	target.resize(std::size_t(length));

	// Refused: the link itself, and the item the link points to (replacing
	// that by the link would lose it and leave a link to itself).
	struct stat destinationInfo;
	if (lstat(destinationPath.c_str(), &destinationInfo) == 0) {
		struct stat targetInfo;
		if (sIsSameItem(destinationInfo, linkInfo) ||
		    (stat(sourcePath.c_str(), &targetInfo) == 0 && sIsSameItem(destinationInfo, targetInfo)))
			return EINVAL;
	}

	std::string temporaryPath;
	int error = sCreateTemporaryBeside(destinationPath, temporaryPath, [&](const std::string& path) {
		return (symlink(target.c_str(), path.c_str()) == 0) ? 0 : errno;
	});
	if (error != 0)
		return error;
	if (rename(temporaryPath.c_str(), destinationPath.c_str()) == 0)
		return 0;
	error = errno;
	unlink(temporaryPath.c_str());
	return error;
}

// One of the whole-file reads into a string, which takes the size of each
// read (letting the memory of an earlier one go first). outBytes is empty on
// failure.
template <typename TRead>
int sReadIntoString(std::string& outBytes, const TRead& read) {
	outBytes.clear();
	std::string bytes;
	int error = read([&bytes](std::size_t size) -> void* {
		try {
			if (size > bytes.capacity())
				std::string().swap(bytes);
			bytes.resize(size);
		} catch (const std::exception&) {
			return nullptr;
		}
		return bytes.data();
	});
	if (error == 0)
		outBytes = std::move(bytes);
	return error;
}

} // namespace

int openFileForReading(const std::string& path, int& outDescriptor, std::uint64_t* outSize) {
	outDescriptor = -1;
	int descriptor;
	do
		descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
	while ((descriptor < 0) && (errno == EINTR));
	if (descriptor < 0)
		return errno;
	struct stat status;
	int error = 0;
	if (fstat(descriptor, &status) != 0)
		error = errno;
	else if (!S_ISREG(status.st_mode))
		error = kNotRegularFile;
	else {
		int flags = fcntl(descriptor, F_GETFL);
		if ((flags == -1) || (fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1))
			error = errno;
	}
	if (error != 0) {
		close(descriptor);
		return error;
	}
	if (outSize != nullptr)
		*outSize = std::uint64_t(status.st_size);
	outDescriptor = descriptor;
	return 0;
}

int readFile(const std::string& path, std::size_t maximumSize, const FileBytesDestination& destination) {
	int descriptor = -1;
	int error = openFileForReading(path, descriptor);
	if (error != 0)
		return error;
	error = readOpenFile(descriptor, maximumSize, destination);
	close(descriptor);
	return error;
}

int readFile(const std::string& path, std::size_t maximumSize, std::string& outBytes) {
	return sReadIntoString(outBytes, [&](const FileBytesDestination& destination) {
		return readFile(path, maximumSize, destination);
	});
}

int readOpenFile(int descriptor, std::size_t maximumSize, std::string& outBytes) {
	return sReadIntoString(outBytes, [&](const FileBytesDestination& destination) {
		return readOpenFile(descriptor, maximumSize, destination);
	});
}

int readOpenFile(int descriptor, std::size_t maximumSize, const FileBytesDestination& destination) {
	for (int attempt = 0; attempt < kOpenFileReadAttempts; attempt++) {
		struct stat before;
		if (fstat(descriptor, &before) != 0)
			return errno;
		// Sized by the open file itself, never by what the path names by now.
		if ((before.st_size < 0) || (std::uint64_t(before.st_size) > std::uint64_t(maximumSize)))
			return EFBIG;
		std::size_t size = std::size_t(before.st_size);
		auto* bytes = static_cast<char*>(destination(size));
		if ((bytes == nullptr) && (size > 0))
			return ENOMEM;
		std::size_t done = 0;
		bool cutShort = false;
		while (done < size) {
			// One transfer is capped below what pread may take at once.
			ssize_t count =
			    pread(descriptor, bytes + done, std::min<std::size_t>(size - done, 0x40000000), off_t(done));
			if ((count < 0) && (errno == EINTR))
				continue;
			if (count < 0)
				return errno;
			if (count == 0) {
				cutShort = true;
				break;
			}
			done += std::size_t(count);
		}
		// A byte after the measured end: the file grew while it was read.
		char after = 0;
		ssize_t extra = 0;
		if (!cutShort) {
			do
				extra = pread(descriptor, &after, 1, off_t(size));
			while ((extra < 0) && (errno == EINTR));
			if (extra < 0)
				return errno;
		}
		struct stat afterwards;
		if (fstat(descriptor, &afterwards) != 0)
			return errno;
		if (!cutShort && (extra == 0) && (afterwards.st_size == before.st_size) &&
		    (afterwards.st_mtim.tv_sec == before.st_mtim.tv_sec) &&
		    (afterwards.st_mtim.tv_nsec == before.st_mtim.tv_nsec))
			return 0;
	}
	return EAGAIN;
}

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
		// The entry itself, not what a symbolic link points to: a link is an
		// alias, listed among the files, so a walk never loops through one and
		// a copy copies the link.
		struct stat info;
		if (lstat(item.mPath.c_str(), &info) == 0)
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
	struct stat linkInfo;
	if (lstat(sourcePath.c_str(), &linkInfo) != 0)
		return errno;
	if (S_ISLNK(linkInfo.st_mode))
		return sCopyLink(sourcePath, linkInfo, destinationPath);

	// Only a regular file is copied, and opening it never waits: a FIFO put
	// in its place since the look above cannot hold the copy.
	int source = -1;
	int openError = openFileForReading(sourcePath, source);
	if (openError == kNotRegularFile) {
		struct stat itemInfo;
		return ((stat(sourcePath.c_str(), &itemInfo) == 0) && S_ISDIR(itemInfo.st_mode)) ? EISDIR : kNotRegularFile;
	}
	if (openError != 0)
		return openError;
	struct stat sourceInfo;
	if (fstat(source, &sourceInfo) != 0) {
		int error = errno;
		close(source);
		return error;
	}
	struct stat destinationInfo;
	if (stat(destinationPath.c_str(), &destinationInfo) == 0 && sIsSameItem(destinationInfo, sourceInfo)) {
		close(source);
		return EINVAL;
	}

	std::string temporaryPath;
	int destination = -1;
	int error = sCreateTemporaryBeside(destinationPath, temporaryPath, [&](const std::string& path) {
		destination = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, sourceInfo.st_mode & 07777);
		return (destination < 0) ? errno : 0;
	});
	if (error != 0) {
		close(source);
		return error;
	}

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
	if (error == 0)
		sCopyComment(source, destination);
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
	if (rename(newItemPath.c_str(), itemPath.c_str()) == 0)
		return 0;
	if (errno != EXDEV)
		return errno;
	// Another file system: a safe copy (complete beside the item, then renamed
	// over it), and only then the new item goes away.
	int error = copyFile(newItemPath, itemPath);
	if (error != 0)
		return error;
	return (unlink(newItemPath.c_str()) == 0) ? 0 : errno;
}

int moveToTrash(const std::string& path) {
	TGObject<GFile> file(g_file_new_for_path(path.c_str()));
	GError* error = nullptr;
	if (g_file_trash(file.get(), nullptr, &error))
		return 0;
	return sErrnoOfGError(error);
}

namespace {

// Far above any desktop entry; a larger file is not read.
constexpr std::size_t kMaximumDesktopEntrySize = 1024 * 1024;

// The Exec line with each field code %k replaced by the entry's path, as
// GIO expands it for an entry it opened by name: shell-quoted, and with its
// "%" doubled, since GIO reads the field codes of the result afterwards and
// gives "%%" back as "%". Other field codes are left to GIO; a "%" is read
// with the character after it, as GIO reads it, so "%%k" stays a literal.
std::string sExecLineWithEntryPath(const std::string& exec, const std::string& path) {
	char* quoted = g_shell_quote(path.c_str());
	std::string entry;
	for (const char* character = quoted; *character != 0; character++) {
		if (*character == '%')
			entry += '%';
		entry += *character;
	}
	g_free(quoted);
	std::string expanded;
	for (std::size_t index = 0; index < exec.size(); index++) {
		if ((exec[index] != '%') || (index + 1 == exec.size())) {
			expanded += exec[index];
			continue;
		}
		if (exec[index + 1] == 'k')
			expanded += entry;
		else
			expanded.append(exec, index, 2);
		index++;
	}
	return expanded;
}

// The application of a desktop-entry file. The file is read through
// readFile and handed to GIO as data: GIO opening it by name would wait for
// good on a FIFO put in its place. GIO checks the type, and that the programs
// of Exec and TryExec are installed. GIO knows no file of such an
// application, so the file's part is played here: %k is expanded on the way
// in, and openWithApplication starts a D-Bus activatable one itself.
TGObject<GDesktopAppInfo> sLoadApplicationFile(const std::string& path) {
	std::string bytes;
	if (readFile(path, kMaximumDesktopEntrySize, bytes) != 0)
		return nullptr;
	GKeyFile* keys = g_key_file_new();
	TGObject<GDesktopAppInfo> info;
	if (g_key_file_load_from_data(keys, bytes.data(), bytes.size(), G_KEY_FILE_NONE, nullptr)) {
		char* exec = g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
		if (exec != nullptr) {
			g_key_file_set_string(keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
			                      sExecLineWithEntryPath(exec, path).c_str());
			g_free(exec);
		}
		info.reset(g_desktop_app_info_new_from_keyfile(keys));
	}
	g_key_file_unref(keys);
	return info;
}

// The bus name of an application the desktop starts over the session bus
// (DBusActivatable): its desktop file's name without ".desktop", where that
// is a well-known bus name. Nothing for an application started by its Exec
// line.
std::optional<std::string> sActivationBusName(GDesktopAppInfo* info, const std::string& path) {
	static const std::string kExtension = ".desktop";
	if (!g_desktop_app_info_get_boolean(info, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE))
		return std::nullopt;
	std::size_t slash = path.rfind('/');
	std::string name = (slash == std::string::npos) ? path : path.substr(slash + 1);
	if (!name.ends_with(kExtension))
		return std::nullopt;
	name.resize(name.size() - kExtension.size());
	if (!g_dbus_is_name(name.c_str()) || g_dbus_is_unique_name(name.c_str()))
		return std::nullopt;
	return name;
}

// The object of the application's org.freedesktop.Application interface:
// its bus name with "." as "/" and "-" (which no object path holds) as "_".
std::string sActivationObjectPath(const std::string& busName) {
	std::string path = "/" + busName;
	std::replace(path.begin(), path.end(), '.', '/');
	std::replace(path.begin(), path.end(), '-', '_');
	return path;
}

// The file: URI of a path, made without GIO's file services (which may ask
// the session bus before they answer).
std::string sURIOfPath(const std::string& path) {
	char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
	if (uri == nullptr) {
		TGObject<GFile> file(g_file_new_for_path(path.c_str()));
		uri = g_file_get_uri(file.get());
	}
	std::string text = uri;
	g_free(uri);
	return text;
}

// The address of the session bus that the environment names now, or of the
// one at the user's runtime folder; empty when there is none. The desktop's
// last resort, a bus started through X11 autolaunch, is not taken: it waits
// for another program (dbus-launch) to answer.
std::string sSessionBusAddress() {
	const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
	if ((address != nullptr) && (address[0] != 0))
		return address;
	const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
	if ((runtimeFolder == nullptr) || (runtimeFolder[0] != '/'))
		return std::string();
	std::string socket = std::string(runtimeFolder) + "/bus";
	struct stat status;
	if ((stat(socket.c_str(), &status) != 0) || !S_ISSOCK(status.st_mode))
		return std::string();
	char* escaped = g_dbus_address_escape_value(socket.c_str());
	std::string result = std::string("unix:path=") + escaped;
	g_free(escaped);
	return result;
}

// One start on its way through the session bus or GIO; deleted when its
// completion has run.
struct SLaunch {
	std::vector<std::string> mPaths;
	TGObject<GDesktopAppInfo> mInfo;
	LaunchCompletion mCompletion;
	TGObject<GCancellable> mCancellable{g_cancellable_new()};
	// The bound of a start over the bus; null for a start by the Exec line.
	GSource* mTimeout = nullptr;
	bool mTimedOut = false;
	// Whether the bus took the connection (so that a time-out is the
	// application's, not the bus's).
	bool mConnected = false;
	// The application's well-known name, for a start over the bus.
	std::string mBusName;
};

void sRemoveBound(SLaunch& launch) {
	if (launch.mTimeout == nullptr)
		return;
	g_source_destroy(launch.mTimeout);
	g_source_unref(launch.mTimeout);
	launch.mTimeout = nullptr;
}

void sFinishLaunch(SLaunch* launch, int error, const std::string& reason) {
	std::unique_ptr<SLaunch> owned(launch);
	sRemoveBound(*owned);
	if (owned->mCompletion)
		owned->mCompletion(error, reason);
}

void sLaunchedByExecLine(GObject* source, GAsyncResult* result, gpointer data) {
	auto* launch = static_cast<SLaunch*>(data);
	GError* error = nullptr;
	if (g_app_info_launch_uris_finish(G_APP_INFO(source), result, &error)) {
		sFinishLaunch(launch, 0, std::string());
		return;
	}
	sFinishLaunch(launch, kServiceFailed, "the program could not be started: " + sTakeMessage(error, "unknown"));
}

// Starts the application by its Exec line. GIO asks for the session bus
// first, to announce the start, without holding up the caller: with a bus
// that does not answer, the program starts once the bus has answered or
// gone.
void sLaunchByExecLine(SLaunch* launch) {
	GList* uris = nullptr;
	for (const std::string& path : launch->mPaths)
		uris = g_list_append(uris, g_strdup(sURIOfPath(path).c_str()));
	g_app_info_launch_uris_async(G_APP_INFO(launch->mInfo.get()), uris, nullptr, nullptr, &sLaunchedByExecLine, launch);
	g_list_free_full(uris, g_free);
}

std::string sNoAnswerReason(const SLaunch& launch) {
	std::string seconds = std::to_string(int(kActivationTimeoutSeconds));
	return launch.mConnected ? "the application did not answer on the session bus within " + seconds + " seconds"
	                         : "the session bus did not answer within " + seconds + " seconds";
}

void sActivationAnswered(GObject* source, GAsyncResult* result, gpointer data) {
	auto* launch = static_cast<SLaunch*>(data);
	GError* error = nullptr;
	GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
	g_dbus_connection_close(G_DBUS_CONNECTION(source), nullptr, nullptr, nullptr);
	if (reply != nullptr) {
		g_variant_unref(reply);
		sFinishLaunch(launch, 0, std::string());
		return;
	}
	if (launch->mTimedOut) {
		g_error_free(error);
		sFinishLaunch(launch, kServiceFailed, sNoAnswerReason(*launch));
		return;
	}
	if (error != nullptr)
		g_dbus_error_strip_remote_error(error);
	sFinishLaunch(launch, kServiceFailed,
	              "the application did not take the request: " + sTakeMessage(error, "no answer"));
}

// Asks the application on the session bus to open the files (Open) or, with
// none, to come forward (Activate); the bus starts it first when it is not
// running.
void sActivationBusReady(GObject*, GAsyncResult* result, gpointer data) {
	auto* launch = static_cast<SLaunch*>(data);
	GError* error = nullptr;
	TGObject<GDBusConnection> bus(g_dbus_connection_new_for_address_finish(result, &error));
	if (!bus) {
		if (launch->mTimedOut) {
			g_error_free(error);
			sFinishLaunch(launch, kServiceFailed, sNoAnswerReason(*launch));
			return;
		}
		// Without a session bus the desktop starts it by its Exec line too,
		// which the bound of the bus does not hold.
		g_error_free(error);
		sRemoveBound(*launch);
		sLaunchByExecLine(launch);
		return;
	}
	launch->mConnected = true;
	GVariantBuilder parameters;
	g_variant_builder_init(&parameters, G_VARIANT_TYPE_TUPLE);
	if (!launch->mPaths.empty()) {
		g_variant_builder_open(&parameters, G_VARIANT_TYPE_STRING_ARRAY);
		for (const std::string& path : launch->mPaths)
			g_variant_builder_add(&parameters, "s", sURIOfPath(path).c_str());
		g_variant_builder_close(&parameters);
	}
	// No platform data: the program starts no startup notification.
	g_variant_builder_add_value(&parameters, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
	// The call keeps its own reference to the connection until it answers;
	// the connection stays open until then, as the bus drops a request that
	// waits for its application to start once its sender has gone. The
	// launch's own bound ends it.
	g_dbus_connection_call(bus.get(), launch->mBusName.c_str(), sActivationObjectPath(launch->mBusName).c_str(),
	                       "org.freedesktop.Application", launch->mPaths.empty() ? "Activate" : "Open",
	                       g_variant_builder_end(&parameters), nullptr, G_DBUS_CALL_FLAGS_NONE, G_MAXINT,
	                       launch->mCancellable.get(), &sActivationAnswered, launch);
}

// Connects to the session bus at the address, over a connection of its own
// (the bus the environment names now, not the one the process met first),
// without waiting: the connection, the bus's greeting and the application's
// answer all arrive on the main loop. A bus or application that has not
// answered within kActivationTimeoutSeconds is given up.
void sActivateOnSessionBus(SLaunch* launch, const std::string& address) {
	launch->mTimeout = g_timeout_source_new(guint(kActivationTimeoutSeconds * 1000.0));
	g_source_set_callback(
	    launch->mTimeout,
	    [](gpointer data) {
		    auto* timedOut = static_cast<SLaunch*>(data);
		    timedOut->mTimedOut = true;
		    g_cancellable_cancel(timedOut->mCancellable.get());
		    return gboolean(G_SOURCE_REMOVE);
	    },
	    launch, nullptr);
	g_source_attach(launch->mTimeout, g_main_context_get_thread_default());
	g_dbus_connection_new_for_address(address.c_str(),
	                                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
	                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
	                                  nullptr, launch->mCancellable.get(), &sActivationBusReady, launch);
}

} // namespace

int openWithApplication(const std::vector<std::string>& paths, const std::string& application,
                        LaunchCompletion completion) {
	std::optional<std::string> path = (application.find('/') != std::string::npos)
	                                      ? std::optional<std::string>(application)
	                                      : findApplication(application);
	TGObject<GDesktopAppInfo> info = path.has_value() ? sLoadApplicationFile(*path) : nullptr;
	if (!info)
		return ENOENT;
	std::optional<std::string> busName = sActivationBusName(info.get(), *path);
	auto* launch = new SLaunch;
	launch->mPaths = paths;
	launch->mInfo = std::move(info);
	launch->mCompletion = std::move(completion);
	std::string address = busName.has_value() ? sSessionBusAddress() : std::string();
	// Without a session bus the desktop starts it by its Exec line too.
	if (address.empty()) {
		sLaunchByExecLine(launch);
		return 0;
	}
	launch->mBusName = *busName;
	sActivateOnSessionBus(launch, address);
	return 0;
}

namespace {

// Loads as an application that the desktop would offer.
bool sIsApplicationFile(const std::string& path) {
	TGObject<GDesktopAppInfo> info = sLoadApplicationFile(path);
	return info && !g_desktop_app_info_get_is_hidden(info.get());
}

std::vector<std::string> sApplicationFolders() {
	std::vector<std::string> folders = {getUserDataFolder() + "/applications"};
	const char* dataFolders = std::getenv("XDG_DATA_DIRS");
	std::string list =
	    ((dataFolders != nullptr) && (dataFolders[0] != 0)) ? dataFolders : "/usr/local/share:/usr/share";
	std::size_t start = 0;
	while (start <= list.size()) {
		std::size_t end = list.find(':', start);
		if (end == std::string::npos)
			end = list.size();
		if (end > start)
			folders.push_back(list.substr(start, end - start) + "/applications");
		start = end + 1;
	}
	return folders;
}

// Looks an id up below one applications folder. The candidates are the id
// itself, then the id with its "-" separators turned into folder separators
// from the left, one more at a time ("kde4-foo-bar.desktop",
// "kde4/foo-bar.desktop", "kde4/foo/bar.desktop"); the first regular file
// wins. The walk goes down folder by folder instead of naming each candidate
// by its whole path: candidate k lies in the folder of the first k pieces, so
// once that folder is missing every later candidate is too, and a file name
// longer than NAME_MAX cannot exist and is never asked for. Each query hands
// the file system one name of at most NAME_MAX bytes, so the cost grows with
// the id's length, not with its length times its dashes.
std::optional<std::string> sFindIDInFolder(const std::string& folder, const std::string& identifier,
                                           SApplicationLookupWork& work) {
	work.mQueries++;
	work.mNameBytes += folder.size();
	int directory = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	if (directory < 0)
		return std::nullopt;
	std::string directoryPath = folder;
	std::optional<std::string> found;
	std::size_t start = 0;
	for (;;) {
		std::size_t restLength = identifier.size() - start;
		if (restLength <= NAME_MAX) {
			std::string rest = identifier.substr(start);
			work.mQueries++;
			work.mNameBytes += rest.size();
			struct stat status;
			if ((fstatat(directory, rest.c_str(), &status, 0) == 0) && S_ISREG(status.st_mode)) {
				found = directoryPath + "/" + rest;
				break;
			}
		}
		std::size_t dash = identifier.find('-', start);
		if (dash == std::string::npos)
			break;
		// An empty piece, "." or ".." names no folder of the id: the walk
		// never leaves the applications folder.
		std::string piece = identifier.substr(start, dash - start);
		if (piece.empty() || (piece == ".") || (piece == "..") || (piece.size() > NAME_MAX))
			break;
		work.mQueries++;
		work.mNameBytes += piece.size();
		int subfolder = openat(directory, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
		if (subfolder < 0)
			break;
		close(directory);
		directory = subfolder;
		directoryPath += "/" + piece;
		start = dash + 1;
	}
	close(directory);
	return found;
}

} // namespace

std::optional<std::string> findApplication(const std::string& application, SApplicationLookupWork* outWork) {
	SApplicationLookupWork ignoredWork;
	SApplicationLookupWork& work = (outWork != nullptr) ? *outWork : ignoredWork;
	work = SApplicationLookupWork();
	if (application.empty() || (application.find('\0') != std::string::npos))
		return std::nullopt;
	if (application.find('/') != std::string::npos) {
		if (application[0] != '/')
			return std::nullopt;
		return sIsApplicationFile(application) ? std::optional<std::string>(application) : std::nullopt;
	}
	static const std::string kExtension = ".desktop";
	if ((application.size() <= kExtension.size()) ||
	    (application.compare(application.size() - kExtension.size(), kExtension.size(), kExtension) != 0))
		return std::nullopt;

	for (const std::string& folder : sApplicationFolders()) {
		std::optional<std::string> path = sFindIDInFolder(folder, application, work);
		if (!path.has_value())
			continue;
		// The first file of the id hides the later ones, also when it hides
		// the application itself.
		return sIsApplicationFile(*path) ? path : std::nullopt;
	}
	return std::nullopt;
}

std::optional<std::string> getApplicationName(const std::string& application) {
	std::optional<std::string> path = findApplication(application);
	if (!path.has_value())
		return std::nullopt;
	TGObject<GDesktopAppInfo> info = sLoadApplicationFile(*path);
	if (!info)
		return std::nullopt;
	const char* name = g_app_info_get_name(G_APP_INFO(info.get()));
	if ((name == nullptr) || (name[0] == 0))
		return std::nullopt;
	return std::string(name);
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

namespace {

// One reveal on its way through the bus and the fallback; deleted when its
// completion has run.
struct SReveal {
	std::vector<std::string> mPaths;
	RevealCompletion mCompletion;
};

void sFinishReveal(SReveal* reveal, int error, const std::string& reason) {
	std::unique_ptr<SReveal> owned(reveal);
	if (owned->mCompletion)
		owned->mCompletion(error, reason);
}

void sOpenFirstFolder(SReveal* reveal, std::string why) {
	TGObject<GFile> folder(g_file_new_for_path(sParentFolder(reveal->mPaths.front()).c_str()));
	char* uri = g_file_get_uri(folder.get());
	struct SOpening {
		SReveal* mReveal;
		std::string mWhy;
	};
	auto* opening = new SOpening{reveal, std::move(why)};
	g_app_info_launch_default_for_uri_async(
	    uri, nullptr, nullptr,
	    [](GObject*, GAsyncResult* result, gpointer data) {
		    std::unique_ptr<SOpening> opening(static_cast<SOpening*>(data));
		    GError* error = nullptr;
		    if (g_app_info_launch_default_for_uri_finish(result, &error)) {
			    sFinishReveal(opening->mReveal, 0, std::string());
			    return;
		    }
		    std::string reason = opening->mWhy + "; the folder could not be opened either: " +
		                         sTakeMessage(error, "no application opens folders");
		    sFinishReveal(opening->mReveal, kServiceFailed, reason);
	    },
	    opening);
	g_free(uri);
}

void sShowItemsAnswered(GObject* source, GAsyncResult* result, gpointer data) {
	auto* reveal = static_cast<SReveal*>(data);
	GError* error = nullptr;
	GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
	g_dbus_connection_close(G_DBUS_CONNECTION(source), nullptr, nullptr, nullptr);
	if (reply != nullptr) {
		g_variant_unref(reply);
		sFinishReveal(reveal, 0, std::string());
		return;
	}
	sOpenFirstFolder(reveal, "the file manager did not show them: " + sTakeMessage(error, "no answer"));
}

void sSessionBusReady(GObject*, GAsyncResult* result, gpointer data) {
	auto* reveal = static_cast<SReveal*>(data);
	GError* error = nullptr;
	TGObject<GDBusConnection> bus(g_dbus_connection_new_for_address_finish(result, &error));
	if (!bus) {
		sOpenFirstFolder(reveal, "there is no session bus: " + sTakeMessage(error, "unknown"));
		return;
	}
	GVariantBuilder uris;
	g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
	for (const std::string& path : reveal->mPaths) {
		TGObject<GFile> file(g_file_new_for_path(path.c_str()));
		char* uri = g_file_get_uri(file.get());
		g_variant_builder_add(&uris, "s", uri);
		g_free(uri);
	}
	// The call keeps its own reference to the connection until it answers.
	g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
	                       "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
	                       G_DBUS_CALL_FLAGS_NO_AUTO_START, int(kRevealTimeoutSeconds * 1000.0), nullptr,
	                       &sShowItemsAnswered, reveal);
}

} // namespace

void revealItems(const std::vector<std::string>& paths, RevealCompletion completion) {
	if (paths.empty()) {
		if (completion)
			completion(0, std::string());
		return;
	}
	auto* reveal = new SReveal{paths, std::move(completion)};
	// A connection of its own, to the session bus the environment names
	// now, closed once the file manager has answered.
	GError* error = nullptr;
	char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
	if (address == nullptr) {
		sOpenFirstFolder(reveal, "there is no session bus: " + sTakeMessage(error, "unknown"));
		return;
	}
	g_dbus_connection_new_for_address(address,
	                                  GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
	                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
	                                  nullptr, nullptr, &sSessionBusReady, reveal);
	g_free(address);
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
