// Platform::Workspace: the desktop's file services over GIO — folder listings,
// copies, replacing, the trash, opening with applications, revealing in the
// file manager and the well-known folders. Paths are UTF-8 POSIX paths; errors
// are errno values (0 for success), or kNoApplication / kServiceFailed for
// failures that have no errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Workspace {

// A failure of a desktop service that has no errno of its own.
constexpr int kServiceFailed = -1;
// openFileForReading found something other than a regular file.
constexpr int kNotRegularFile = -2;

// The extended attribute that holds an item's comment, as the desktop's file
// managers read it (UTF-8 by convention; other bytes are found too).
constexpr const char* kCommentAttributeName = "user.xdg.comment";

struct SFolderEntry {
	std::string mPath;
	// Whether the entry is a folder. A symbolic link is never one, whatever it
	// points to (it is an alias). Nothing when the entry cannot be examined
	// (removed meanwhile, a folder that may be read but not searched).
	std::optional<bool> mIsFolder;
};

// The entries directly inside the folder, hidden ones included, in the order
// the file system gives them. Returns errno.
int listFolder(const std::string& folderPath, std::vector<SFolderEntry>& entries);

// Opens a regular file for reading without ever waiting: the item is opened
// non-blocking, so that a FIFO put in a file's place (even between a check of
// the path and this call) cannot hold the caller until a writer comes and a
// terminal cannot become the process's controlling one; then what was opened
// is examined and anything but a regular file is refused. On success
// *outDescriptor is the descriptor, blocking again, which the caller closes;
// *outSize, when given, receives the file's size. Returns 0, errno, or
// kNotRegularFile (the descriptor is closed then).
int openFileForReading(const std::string& path, int& outDescriptor, std::uint64_t* outSize = nullptr);

// Where a whole-file read puts a file of size bytes: memory of the caller's,
// at least size bytes long, which it keeps; null when that much cannot be had
// (null is also fine for size 0). Asked again for each read of a file that
// changes while it is read, so that the caller can let the last memory go
// before taking more; on success the memory of the last call holds the file.
using FileBytesDestination = std::function<void*(std::size_t size)>;

// The whole contents of a regular file: the one way the program reads a file
// whole. The file is opened as openFileForReading opens it, then read as
// readOpenFile reads it, through that one descriptor only, so that a file
// renamed over the path meanwhile is neither measured nor read. Returns 0,
// errno (as readOpenFile) or kNotRegularFile; outBytes is empty on failure.
int readFile(const std::string& path, std::size_t maximumSize, std::string& outBytes);
// The same, read straight into the destination's memory (no copy is made).
int readFile(const std::string& path, std::size_t maximumSize, const FileBytesDestination& destination);

// How often readOpenFile reads a file that changes while it is read.
constexpr int kOpenFileReadAttempts = 8;

// The whole contents of the regular file open at the descriptor, copied into
// memory: nothing another program does to the file afterwards can take the
// bytes away (a memory map of the file would fault once the file is cut
// short). Read from the start with pread, so the descriptor's position does
// not move. A file rewritten in place while it is read (truncated and
// written again, as cp, an editor or a sync client saving in place do) is
// read again, until one read finds it the same from start to end: the same
// size and modification time before and after, every byte of that size read
// and nothing after it. So the bytes are one whole version of the file.
// Returns 0; EFBIG for a file of more than maximumSize bytes (nothing is
// read); EAGAIN when it changed during each of kOpenFileReadAttempts reads;
// ENOMEM when its bytes cannot be held; else errno. outBytes is empty on
// failure.
int readOpenFile(int descriptor, std::size_t maximumSize, std::string& outBytes);
// The same, read straight into the destination's memory (no copy is made);
// ENOMEM when the destination gives none. On failure what the destination
// gave holds nothing of use.
int readOpenFile(int descriptor, std::size_t maximumSize, const FileBytesDestination& destination);

// Copies a regular file with its permission bits and its comment attribute
// (its bytes as they are). A symbolic link is copied as a link to the same
// target text. The source is opened as openFileForReading opens it: a folder
// gives EISDIR, any other item that is not a regular file kNotRegularFile.
// The destination is never removed or truncated first: the copy is made
// under a temporary name beside it, which replaces the destination only when
// complete. A source and destination that are the same file, or a link
// copied onto the item it points to, give EINVAL. Returns errno or
// kNotRegularFile.
int copyFile(const std::string& sourcePath, const std::string& destinationPath);

// Replaces the item at itemPath by the item at newItemPath (which goes away).
// Across file systems the new item is copied as copyFile does and removed
// only once the copy has replaced the item. Returns errno.
int replaceItem(const std::string& newItemPath, const std::string& itemPath);

// Moves the item to the freedesktop trash of its file system. Returns errno or
// kServiceFailed.
int moveToTrash(const std::string& path);

// The end of a start: 0 when the application was started or took the
// request, else kServiceFailed with what went wrong in words.
using LaunchCompletion = std::function<void(int error, const std::string& reason)>;
// Seconds the session bus and a D-Bus activatable application have to take
// a request (the bus's own default for a call) before the start counts as
// failed.
constexpr double kActivationTimeoutSeconds = 25.0;
// Opens the files with the application named by its desktop-entry id
// ("org.gnome.Totem.desktop") or by the path of a desktop-entry file, started
// as the desktop starts it: by its Exec line (where %k names that
// desktop-entry file) or, for a D-Bus activatable one, by a request on the
// session bus (by its Exec line when there is no session bus). Nothing here
// waits for the session bus or for the application: the call returns at
// once, and the start goes on on the main loop (main thread only). Returns
// ENOENT at once when there is no such application (completion is not
// called then); otherwise 0, and completion, when given, runs later on the
// main loop with the outcome. A start over the bus that is not answered
// within kActivationTimeoutSeconds fails; with a bus that does not answer, a
// start by the Exec line waits for it (GIO announces each start on the
// bus), and goes on once the bus has answered or gone.
int openWithApplication(const std::vector<std::string>& paths, const std::string& application,
                        LaunchCompletion completion = {});

// What one application lookup asked of the file system: the names it
// examined and their bytes in all (folder paths included).
struct SApplicationLookupWork {
	std::size_t mQueries = 0;
	std::size_t mNameBytes = 0;
};

// The desktop-entry file of an application, named as openWithApplication
// takes it: a desktop-entry id is looked up in the "applications" folders of
// the per-user data folder and of $XDG_DATA_DIRS (default /usr/local/share
// and /usr/share), in that order, the first file found winning (an id's "-"
// may stand for a subfolder); an absolute path is taken as it is. Nothing
// when there is no such file, when it does not load as an application, is
// hidden, or names a program that is not installed. The folders are read at
// each call, so an application installed or removed meanwhile is seen. The
// cost grows with the length of the id, whatever its dashes (an id's pieces
// "." and ".." and empty pieces stand for no subfolder). *outWork, when
// given, receives what the lookup asked of the file system.
std::optional<std::string> findApplication(const std::string& application,
                                           SApplicationLookupWork* outWork = nullptr);

// The name an application's desktop entry gives it for the user's language
// ("Name", localized), named as findApplication takes it. Nothing when
// findApplication finds no application.
std::optional<std::string> getApplicationName(const std::string& application);

// Opens the item with its default application. Returns ENOENT or
// kServiceFailed.
int openWithDefaultApplication(const std::string& path);
// Opens the URL ("file:", "https:", ...) with the default application for
// its scheme or content. Returns 0, ENOENT or kServiceFailed; *message, when
// given, receives the desktop's description of a failure.
int openURLWithDefaultApplication(const std::string& url, std::string* message = nullptr);

// The end of a reveal: 0 when the items were shown (or the folder of the
// first one opened), else kServiceFailed with the desktop's reasons.
using RevealCompletion = std::function<void(int error, const std::string& reason)>;
// Seconds the file manager has to answer a reveal before it counts as failed.
constexpr double kRevealTimeoutSeconds = 10.0;
// Shows the items selected in the file manager, all in one request
// (org.freedesktop.FileManager1 ShowItems over the session bus), without
// waiting for it: the call returns at once and completion runs later on the
// main loop (main thread only). When no file manager takes the request
// (none on the bus, a refusal, no answer within kRevealTimeoutSeconds) the
// folder of the first item is opened with its default application instead.
// No items: completion runs at once with 0.
void revealItems(const std::vector<std::string>& paths, RevealCompletion completion);

// The well-known folders. None is created or checked.
std::string getTemporaryFolder();
std::string getHomeFolder();
std::string getDesktopFolder();
std::string getMusicFolder();
// The per-user data folder ($XDG_DATA_HOME, default ~/.local/share), the
// per-user state folder ($XDG_STATE_HOME, default ~/.local/state) and the
// per-user configuration folder ($XDG_CONFIG_HOME, default ~/.config).
std::string getUserDataFolder();
std::string getUserStateFolder();
std::string getUserConfigFolder();

} // namespace Platform::Workspace
