// Bookmark data: a stored reference to a file or folder that survives a
// rename. Our own record, a binary property list dictionary:
//   "magic"     text "Orvalis bookmark"
//   "version"   integer, layout version (1)
//   "path"      text, the absolute UTF-8 path
//   "device"    integer, st_dev
//   "inode"     integer, st_ino
//   "directory" boolean
// It is resolved by its path first; when nothing is there any more, by its
// device and inode near where the item was (see resolveBookmarkData).
#pragma once

#include "URL.h"

#include <cstddef>
#include <string>

namespace Platform {

// Resolution errors, numbered as the platform's file errors are: the item no
// longer exists, or the bytes are not a bookmark record of ours (foreign data
// included).
constexpr int kBookmarkItemNotFoundError = 4;
constexpr int kBookmarkDataCorruptError = 259;

// Makes bookmark data for a URL with a filesystem path (a relative path is
// taken from the current folder). Returns 0, else errno of examining the item
// (ENOENT when it does not exist) or EINVAL for a URL without a path.
int makeBookmarkData(const URL& url, std::string& data);

// Whether the bytes are a bookmark record of ours (of any version).
bool isBookmarkData(const void* bytes, std::size_t length);

// Bounds of the search by identity: the entries one search examines, and
// the entries all searches of one resolution scope examine together.
constexpr std::size_t kBookmarkSearchEntryLimit = 10000;
constexpr std::size_t kBookmarkScopeSearchEntryLimit = 10000;

// Resolves bookmark data to a file URL (a directory URL for a folder). The
// recorded path wins when something exists there; else the item with the
// recorded device and inode is looked for below the nearest existing folder
// on the recorded path, breadth first, without following links or leaving
// the device, over at most kBookmarkSearchEntryLimit entries (fewer when the
// thread's resolution scope has less left). Null with *error set to
// kBookmarkItemNotFoundError or kBookmarkDataCorruptError on failure.
Ref<const URL> resolveBookmarkData(const void* bytes, std::size_t length, int* error);

// Resolution of the bookmarks of one document. A document can name the same
// stale record hundreds of times (a shared object of a property list is read
// once per reference) or name many stale records, and each search by
// identity walks the file system. While a scope lives, resolution on its
// thread goes through it: each distinct record (path, device and inode) is
// resolved once and its answer reused, and the searches share one bound of
// kBookmarkScopeSearchEntryLimit entries, so a whole document costs at most
// that many entries examined. Scopes nest: one made while another is open on
// the thread joins it, and its counts are those of the outermost.
class BookmarkResolutionScope {
public:
	BookmarkResolutionScope();
	~BookmarkResolutionScope();
	BookmarkResolutionScope(const BookmarkResolutionScope&) = delete;
	BookmarkResolutionScope& operator=(const BookmarkResolutionScope&) = delete;

	// So far in the outermost scope: the distinct records resolved, the
	// searches by identity made and the entries they examined.
	std::size_t getResolvedRecordCount() const;
	std::size_t getSearchCount() const;
	std::size_t getSearchedEntryCount() const;

	struct Internals;

private:
	Internals* mInternals;
	bool mOwnsInternals;
};

} // namespace Platform
