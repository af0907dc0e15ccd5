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
#include <mutex>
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

// Bounds of the search by identity: the entries one search examines, the
// entries all searches of one resolution scope examine together, and those
// all searches for records read from the preferences examine in the whole
// life of the process.
constexpr std::size_t kBookmarkSearchEntryLimit = 10000;
constexpr std::size_t kBookmarkScopeSearchEntryLimit = 10000;
constexpr std::size_t kBookmarkPreferencesSearchEntryLimit = 10000;

// The entries every search by identity of the process has examined so far
// (the measure of the bounds above).
std::size_t getBookmarkSearchedEntryTotal();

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
// resolved once and its answer reused, bytes met again are not read again,
// and the searches share one bound of kBookmarkScopeSearchEntryLimit
// entries, so a whole document costs at most that many entries examined.
// Scopes nest: one made while another is open on the thread joins it, and
// its counts are those of the outermost.
class BookmarkSearchBudget;

class BookmarkResolutionScope {
public:
	BookmarkResolutionScope();
	// A scope whose searches also draw on the budget, which outlives it and
	// is shared with every other scope made with it (also when this scope
	// joins an outer one: the budget then bounds the searches made while
	// this one lives).
	explicit BookmarkResolutionScope(BookmarkSearchBudget& budget);
	~BookmarkResolutionScope();
	BookmarkResolutionScope(const BookmarkResolutionScope&) = delete;
	BookmarkResolutionScope& operator=(const BookmarkResolutionScope&) = delete;

	// So far in the outermost scope: the distinct records resolved, the
	// distinct byte strings read as records, the searches by identity made
	// and the entries they examined.
	std::size_t getResolvedRecordCount() const;
	std::size_t getRecordReadCount() const;
	std::size_t getSearchCount() const;
	std::size_t getSearchedEntryCount() const;

	struct Internals;

private:
	Internals* mInternals;
	bool mOwnsInternals;
	BookmarkSearchBudget* mOuterBudget = nullptr;
	bool mSetsBudget = false;
};

// Entries that searches by identity may examine, shared by every scope made
// with the budget, whenever and on whichever thread. Records read from the
// preferences (recent documents, the destinations of presets and stored
// settings, open-with applications) all draw on one such budget, so that
// stale records cannot make a start, or any later read of the preferences,
// walk the file system record after record: past the bound such records are
// still resolved by their paths, but no longer searched for.
class BookmarkSearchBudget {
public:
	explicit BookmarkSearchBudget(std::size_t entryLimit);
	BookmarkSearchBudget(const BookmarkSearchBudget&) = delete;
	BookmarkSearchBudget& operator=(const BookmarkSearchBudget&) = delete;

	// The process's budget for records read from the preferences
	// (kBookmarkPreferencesSearchEntryLimit entries).
	static BookmarkSearchBudget& getPreferencesBudget();

	std::size_t getSearchedEntryCount() const;
	// Takes up to count of the entries left and returns how many it took.
	std::size_t take(std::size_t count);
	// Gives back entries taken but not examined.
	void giveBack(std::size_t count);

private:
	mutable std::mutex mMutex;
	std::size_t mEntryLimit;
	std::size_t mTaken = 0;
};

} // namespace Platform
