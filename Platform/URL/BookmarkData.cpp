#include "BookmarkData.h"

#include "PropertyList.h"
#include "Values.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace Platform {

namespace {

const char16_t* const kMagicKey = u"magic";
const char16_t* const kVersionKey = u"version";
const char16_t* const kPathKey = u"path";
const char16_t* const kDeviceKey = u"device";
const char16_t* const kInodeKey = u"inode";
const char16_t* const kDirectoryKey = u"directory";
const char16_t* const kMagic = u"Orvalis bookmark";
constexpr std::int64_t kLayoutVersion = 1;

// Depth of the search by inode below its starting folder: a stale record
// must not make resolution walk a whole disk.
constexpr std::size_t kSearchDepthLimit = 3;

struct SRecord {
	std::string mPath;
	dev_t mDevice = 0;
	ino_t mInode = 0;
	bool mHasIdentity = false;
	bool mIsDirectory = false;
};

const Dictionary* sReadDictionary(const void* bytes, std::size_t length, Ref<const Object>& holder) {
	holder = readPropertyList(bytes, length, PropertyListMutability::kImmutable, nullptr, nullptr);
	const Dictionary* dictionary = asDictionary(holder.get());
	if (dictionary == nullptr)
		return nullptr;
	const Text* magic = asText(dictionary->get(kMagicKey));
	return ((magic != nullptr) && (magic->getUnits() == kMagic)) ? dictionary : nullptr;
}

std::string sAbsolutePath(const std::string& path) {
	if (!path.empty() && (path[0] == '/'))
		return path;
	std::unique_ptr<char, void (*)(void*)> folder(::getcwd(nullptr, 0), ::free);
	return (folder != nullptr) ? std::string(folder.get()) + "/" + path : path;
}

std::string sParentPath(const std::string& path) {
	std::size_t slash = path.rfind('/');
	if ((slash == std::string::npos) || (slash == 0))
		return "/";
	return path.substr(0, slash);
}

// An open file descriptor, closed when it goes.
class SDescriptor {
public:
	explicit SDescriptor(int descriptor) : mDescriptor(descriptor) {}
	~SDescriptor() {
		if (mDescriptor >= 0)
			::close(mDescriptor);
	}
	SDescriptor(const SDescriptor&) = delete;
	SDescriptor& operator=(const SDescriptor&) = delete;

	int get() const { return mDescriptor; }

private:
	int mDescriptor;
};

// Room for the entries one getdents64 call returns: as much as opendir takes.
constexpr std::size_t kEntryBufferSize = 32768;

// Calls visit with the NUL-terminated name and the type (a DT_ value) of each
// entry of the open folder, "." and ".." left out, until it answers false. The entries are read into
// the caller's buffer, which a search keeps for all the folders it lists:
// opendir would allocate a buffer of this size for each of them, and a search
// lists hundreds. Each record is a struct dirent64 of d_reclen bytes.
template <typename TVisit>
void sVisitEntries(int folder, std::vector<char>& buffer, TVisit&& visit) {
	constexpr std::size_t kLengthOffset = offsetof(struct dirent64, d_reclen);
	constexpr std::size_t kTypeOffset = offsetof(struct dirent64, d_type);
	constexpr std::size_t kNameOffset = offsetof(struct dirent64, d_name);
	for (;;) {
		ssize_t filled = ::getdents64(folder, buffer.data(), buffer.size());
		if (filled <= 0)
			return;
		std::size_t end = std::size_t(filled);
		for (std::size_t offset = 0; offset + kNameOffset < end;) {
			unsigned short recordLength = 0;
			std::memcpy(&recordLength, buffer.data() + offset + kLengthOffset, sizeof(recordLength));
			if ((recordLength <= kNameOffset) || (recordLength > end - offset))
				return;
			const char* name = buffer.data() + offset + kNameOffset;
			auto type = static_cast<unsigned char>(buffer[offset + kTypeOffset]);
			offset += recordLength;
			if (::memchr(name, 0, recordLength - kNameOffset) == nullptr)
				return;
			if ((std::strcmp(name, ".") == 0) || (std::strcmp(name, "..") == 0))
				continue;
			if (!visit(name, type))
				return;
		}
	}
}

// Breadth first below the folder, entries of other devices and links not
// entered, at most entryLimit entries examined; adds the entries examined to
// visited. Empty when not found within the bounds. Entries are examined
// relative to their open folder, so that no path is made for an entry that is
// neither the item nor a folder to enter. An item recorded as a folder is only
// looked for among folders: an entry that its listing shows to be something
// else is counted as examined, but not examined further.
std::string sFindByIdentity(const std::string& folder, dev_t device, ino_t inode, bool isDirectory,
                            std::size_t entryLimit, std::size_t& visited) {
	std::deque<std::pair<std::string, std::size_t>> queue{{folder, 0}};
	std::vector<char> buffer(kEntryBufferSize);
	std::string found;
	visited = 0;
	while (!queue.empty() && (visited < entryLimit) && found.empty()) {
		std::string path = std::move(queue.front().first);
		std::size_t depth = queue.front().second;
		queue.pop_front();
		SDescriptor directory(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_DIRECTORY));
		if (directory.get() < 0)
			continue;
		auto entryPath = [&path](const char* name) { return ((path == "/") ? std::string() : path) + "/" + name; };
		sVisitEntries(directory.get(), buffer, [&](const char* name, unsigned char type) {
			if (visited == entryLimit)
				return false;
			visited++;
			if (isDirectory && (type != DT_DIR) && (type != DT_UNKNOWN))
				return true;
			struct stat status {};
			if (::fstatat(directory.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
				return true;
			if ((status.st_dev == device) && (status.st_ino == inode)) {
				found = entryPath(name);
				return false;
			}
			if (S_ISDIR(status.st_mode) && (status.st_dev == device) && (depth + 1 < kSearchDepthLimit))
				queue.emplace_back(entryPath(name), depth + 1);
			return true;
		});
	}
	return found;
}

Ref<const URL> sMakeURL(const std::string& path) {
	struct stat status {};
	bool isDirectory = (::stat(path.c_str(), &status) == 0) && S_ISDIR(status.st_mode);
	return URL::makeWithFilesystemPath(path, PathStyle::kPOSIX, isDirectory);
}

// The scope open on this thread, if any, and the budget its searches draw
// on, if any.
thread_local BookmarkResolutionScope::Internals* gScope = nullptr;
thread_local BookmarkSearchBudget* gBudget = nullptr;

std::atomic<std::size_t> gSearchedEntryTotal = 0;

} // namespace

struct BookmarkResolutionScope::Internals {
	// Each record's answer, by sRecordKey: the path found, or empty.
	std::unordered_map<std::string, std::string> mAnswers;
	// The same by the bytes handed in, so that bytes met again are not read
	// again (a document that shares one record among hundreds of libraries
	// hands the same bytes each time, and reading them as a property list
	// costs far more than looking them up): the path found, empty when none,
	// or nothing when the bytes are no record with a path.
	std::unordered_map<std::string, std::optional<std::string>> mAnswersByBytes;
	std::size_t mRecordReadCount = 0;
	std::size_t mSearchCount = 0;
	std::size_t mSearchedEntryCount = 0;
};

namespace {

std::string sRecordKey(const SRecord& record) {
	std::string key = record.mPath;
	key.push_back('\0');
	if (record.mHasIdentity)
		key += std::to_string(std::uint64_t(record.mDevice)) + ":" + std::to_string(std::uint64_t(record.mInode)) +
		       (record.mIsDirectory ? "/" : "");
	return key;
}

// The path of the item the record names, or empty when it is not found
// within the entries the scope has left (all a search may take without one).
std::string sResolveRecord(const SRecord& record, BookmarkResolutionScope::Internals* scope) {
	// Nothing can be named by a relative path or one longer than the system
	// takes; walking up such a path would only cost time.
	if (record.mPath.empty() || (record.mPath[0] != '/') || (record.mPath.size() >= PATH_MAX))
		return std::string();
	struct stat status {};
	if (::lstat(record.mPath.c_str(), &status) == 0)
		return record.mPath;
	if (!record.mHasIdentity)
		return std::string();
	std::size_t entryLimit = kBookmarkSearchEntryLimit;
	if (scope != nullptr)
		entryLimit = std::min(entryLimit, kBookmarkScopeSearchEntryLimit - scope->mSearchedEntryCount);
	if ((entryLimit > 0) && (gBudget != nullptr))
		entryLimit = gBudget->take(entryLimit);
	if (entryLimit == 0)
		return std::string();
	std::string folder = sParentPath(record.mPath);
	while ((folder != "/") && (::stat(folder.c_str(), &status) != 0))
		folder = sParentPath(folder);
	std::size_t visited = 0;
	std::string found =
	    sFindByIdentity(folder, record.mDevice, record.mInode, record.mIsDirectory, entryLimit, visited);
	if (gBudget != nullptr)
		gBudget->giveBack(entryLimit - visited);
	gSearchedEntryTotal += visited;
	if (scope != nullptr) {
		scope->mSearchCount++;
		scope->mSearchedEntryCount += visited;
	}
	return found;
}

} // namespace

BookmarkResolutionScope::BookmarkResolutionScope()
    : mInternals((gScope != nullptr) ? gScope : new Internals), mOwnsInternals(gScope == nullptr) {
	gScope = mInternals;
}

BookmarkResolutionScope::BookmarkResolutionScope(BookmarkSearchBudget& budget) : BookmarkResolutionScope() {
	mOuterBudget = gBudget;
	mSetsBudget = true;
	gBudget = &budget;
}

BookmarkResolutionScope::~BookmarkResolutionScope() {
	if (mSetsBudget)
		gBudget = mOuterBudget;
	if (!mOwnsInternals)
		return;
	gScope = nullptr;
	delete mInternals;
}

BookmarkSearchBudget::BookmarkSearchBudget(std::size_t entryLimit) : mEntryLimit(entryLimit) {}

BookmarkSearchBudget& BookmarkSearchBudget::getPreferencesBudget() {
	// Never destroyed: preferences may be read while the process exits.
	static BookmarkSearchBudget* sBudget = new BookmarkSearchBudget(kBookmarkPreferencesSearchEntryLimit);
	return *sBudget;
}

std::size_t BookmarkSearchBudget::getSearchedEntryCount() const {
	std::lock_guard<std::mutex> lock(mMutex);
	return mTaken;
}

std::size_t BookmarkSearchBudget::take(std::size_t count) {
	std::lock_guard<std::mutex> lock(mMutex);
	std::size_t taken = std::min(count, mEntryLimit - mTaken);
	mTaken += taken;
	return taken;
}

void BookmarkSearchBudget::giveBack(std::size_t count) {
	std::lock_guard<std::mutex> lock(mMutex);
	mTaken -= std::min(count, mTaken);
}

std::size_t getBookmarkSearchedEntryTotal() {
	return gSearchedEntryTotal;
}

std::size_t BookmarkResolutionScope::getResolvedRecordCount() const {
	return mInternals->mAnswers.size();
}

std::size_t BookmarkResolutionScope::getRecordReadCount() const {
	return mInternals->mRecordReadCount;
}

std::size_t BookmarkResolutionScope::getSearchCount() const {
	return mInternals->mSearchCount;
}

std::size_t BookmarkResolutionScope::getSearchedEntryCount() const {
	return mInternals->mSearchedEntryCount;
}

int makeBookmarkData(const URL& url, std::string& data) {
	std::optional<std::string> path = url.getFilesystemPath(PathStyle::kPOSIX);
	if (!path)
		return EINVAL;
	std::string absolutePath = sAbsolutePath(*path);
	struct stat status {};
	if (::stat(absolutePath.c_str(), &status) != 0)
		return errno;

	Ref<MutableDictionary> dictionary = MutableDictionary::make();
	dictionary->set(kMagicKey, Text::make(std::u16string_view(kMagic)));
	dictionary->set(kVersionKey, Number::makeSInt64(kLayoutVersion));
	dictionary->set(kPathKey, Text::make(fromUTF8(absolutePath)));
	dictionary->set(kDeviceKey, Number::makeSInt64(std::int64_t(status.st_dev)));
	dictionary->set(kInodeKey, Number::makeSInt64(std::int64_t(status.st_ino)));
	dictionary->set(kDirectoryKey, Boolean::make(S_ISDIR(status.st_mode)));
	if (!writePropertyList(*dictionary, PropertyListFormat::kBinary, data, nullptr))
		return EINVAL;
	return 0;
}

bool isBookmarkData(const void* bytes, std::size_t length) {
	Ref<const Object> holder;
	return sReadDictionary(bytes, length, holder) != nullptr;
}

namespace {

// The path of the item the bytes name, empty when it is not found; nothing
// when the bytes are no record of ours with a path.
std::optional<std::string> sResolveBytes(const void* bytes, std::size_t length) {
	Ref<const Object> holder;
	const Dictionary* dictionary = sReadDictionary(bytes, length, holder);
	if (gScope != nullptr)
		gScope->mRecordReadCount++;
	// Later versions keep these fields; a record without a path is unusable.
	const Text* pathText = (dictionary != nullptr) ? asText(dictionary->get(kPathKey)) : nullptr;
	if (pathText == nullptr)
		return std::nullopt;
	SRecord record;
	record.mPath = toUTF8(pathText->getUnits());
	const Number* device = asNumber(dictionary->get(kDeviceKey));
	const Number* inode = asNumber(dictionary->get(kInodeKey));
	if ((device != nullptr) && (inode != nullptr)) {
		record.mDevice = dev_t(device->getSInt64());
		record.mInode = ino_t(inode->getSInt64());
		record.mHasIdentity = true;
	}
	const Boolean* isDirectory = asBoolean(dictionary->get(kDirectoryKey));
	record.mIsDirectory = (isDirectory != nullptr) && isDirectory->getValue();

	if (gScope == nullptr)
		return sResolveRecord(record, nullptr);
	std::string key = sRecordKey(record);
	auto answer = gScope->mAnswers.find(key);
	if (answer != gScope->mAnswers.end())
		return answer->second;
	std::string found = sResolveRecord(record, gScope);
	gScope->mAnswers.emplace(std::move(key), found);
	return found;
}

} // namespace

Ref<const URL> resolveBookmarkData(const void* bytes, std::size_t length, int* error) {
	std::optional<std::string> found;
	if (gScope != nullptr) {
		std::string bytesKey = (length > 0) ? std::string(static_cast<const char*>(bytes), length) : std::string();
		auto answer = gScope->mAnswersByBytes.find(bytesKey);
		if (answer != gScope->mAnswersByBytes.end())
			found = answer->second;
		else {
			found = sResolveBytes(bytes, length);
			gScope->mAnswersByBytes.emplace(std::move(bytesKey), found);
		}
	} else
		found = sResolveBytes(bytes, length);

	int result = kBookmarkDataCorruptError;
	Ref<const URL> url;
	if (found) {
		if (!found->empty())
			url = sMakeURL(*found);
		result = url ? 0 : kBookmarkItemNotFoundError;
	}
	if (error != nullptr)
		*error = result;
	return url;
}

} // namespace Platform
