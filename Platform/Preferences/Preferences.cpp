/*
 * Keeps each domain's preferences as an in-memory dictionary behind one process-wide mutex. The
 * domain's file is loaded on first access, and each change is recorded as a pending write.
 * copyValue and setValue work only on that copy. synchronize rereads the file, replays the pending
 * writes over it, and writes the result atomically only when that changes what the file holds.
 * Warnings met while the mutex is held are gathered and passed to the warning procedure only after
 * it is released.
 */
#include "Preferences.h"

#include "PropertyList.h"
#include "Workspace.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// A preferences file larger than this is not a preferences file.
constexpr off_t kMaximumFileSize = 64 * 1024 * 1024;

// One domain's state. mValues is what reads see, and mPending is what synchronize still owes the
// file. mWarnedUnreadable keeps an unreadable file from being reported on every access.
struct SDomain {
	Ref<MutableDictionary> mValues = MutableDictionary::make();
	// Writes not yet in the file, in order; a null value removes the key.
	std::vector<std::pair<std::u16string, Ref<const Object>>> mPending;
	bool mLoaded = false;
	bool mWarnedUnreadable = false;
};

// Every member is read and written only with mMutex held. Domains are keyed by the resolved
// identifier, never by an empty one.
struct SState {
	std::mutex mMutex;
	std::map<std::u16string, SDomain> mDomains;
	std::u16string mCurrentApplicationID = u"Orvalis";
	Preferences::WarningProc mWarningProc = nullptr;
};

SState& sState() {
	// Never destroyed: preferences may be written while the process exits.
	static SState* sInstance = new SState;
	return *sInstance;
}

// Warnings gathered under the lock and handed out after it is released.
using SWarnings = std::vector<std::string>;

// Copies the procedure under the lock but calls it outside. This lets a procedure that calls back
// into Preferences take the non-recursive mutex without deadlocking.
void sEmit(const SWarnings& warnings) {
	Preferences::WarningProc proc;
	{
		std::lock_guard<std::mutex> lock(sState().mMutex);
		proc = sState().mWarningProc;
	}
	if (proc != nullptr)
		for (const std::string& warning : warnings)
			proc(warning);
}

// Reads shared state, so callers must already hold the mutex, as each caller here does.
std::u16string sResolveID(std::u16string_view applicationID) {
	return applicationID.empty() ? sState().mCurrentApplicationID : std::u16string(applicationID);
}

// Keeps the identifier a single path component inside the preferences folder.
bool sIsUsableID(const std::u16string& applicationID) {
	return !applicationID.empty() && applicationID != u"." && applicationID != u".." &&
	       applicationID.find(u'/') == std::u16string::npos && applicationID.find(u'\0') == std::u16string::npos;
}

std::string sFolderPath() {
	const char* configHome = std::getenv("XDG_CONFIG_HOME");
	std::string base;
	// A relative XDG_CONFIG_HOME is ignored. With HOME also unset, the base becomes "/.config".
	if (configHome != nullptr && configHome[0] == '/')
		base = configHome;
	else {
		const char* home = std::getenv("HOME");
		base = std::string((home != nullptr) ? home : "") + "/.config";
	}
	return base + "/Orvalis";
}

std::string sFilePath(const std::u16string& resolvedID) {
	return sIsUsableID(resolvedID) ? sFolderPath() + "/" + toUTF8(resolvedID) + ".plist" : std::string();
}

bool sMakeFolders(const std::string& path, int* errorNumber) {
	// Creates each prefix ending before a "/" and then the whole path. For example, "/a/b" creates
	// "/a" and then "/a/b". Starting at 1 skips the root, and folders that already exist are
	// accepted.
	for (std::size_t position = 1; position <= path.size(); position++) {
		if (position < path.size() && path[position] != '/')
			continue;
		std::string prefix = path.substr(0, position);
		if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
			*errorNumber = errno;
			return false;
		}
	}
	return true;
}

enum class ELoadResult {
	kMissing,
	kLoaded,
	kUnreadable,
};

// The file's root dictionary, as a new mutable dictionary.
ELoadResult sLoad(const std::string& path, Ref<MutableDictionary>& values, std::string& problem) {
	// Reset before any check, so callers always get a usable, possibly empty dictionary, even when
	// the file is missing or unreadable.
	values = MutableDictionary::make();
	// Never waits for a FIFO in the file's place: the program's start would
	// hang on it.
	std::string bytes;
	int readError = Workspace::readFile(path, std::size_t(kMaximumFileSize), bytes);
	if (readError == ENOENT)
		return ELoadResult::kMissing;
	if (readError == Workspace::kNotRegularFile) {
		problem = "it is not a regular file";
		return ELoadResult::kUnreadable;
	}
	if (readError == EFBIG) {
		problem = "it is larger than " + std::to_string(kMaximumFileSize) + " bytes";
		return ELoadResult::kUnreadable;
	}
	if (readError != 0) {
		problem = std::string("cannot read: ") + std::strerror(readError);
		return ELoadResult::kUnreadable;
	}
	// An empty file is treated as missing, so it never causes a warning or the keeping of an
	// .unreadable copy.
	if (bytes.empty())
		// An empty file holds no preferences; nothing to keep from it.
		return ELoadResult::kMissing;
	std::string error;
	Ref<const Object> root =
	    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kMutableContainers, nullptr, &error);
	if (!root) {
		problem = "not a property list (" + error + ")";
		return ELoadResult::kUnreadable;
	}
	const Dictionary* dictionary = asDictionary(root.get());
	if (dictionary == nullptr) {
		problem = "its root is not a dictionary";
		return ELoadResult::kUnreadable;
	}
	values = dictionary->mutableCopy();
	return ELoadResult::kLoaded;
}

ELoadResult sLoadDomain(SDomain& domain, const std::string& path, Ref<MutableDictionary>& values, SWarnings& warnings) {
	std::string problem;
	ELoadResult result = sLoad(path, values, problem);
	// Warns once per domain until synchronize finds the file readable or missing again and clears
	// the flag.
	if (result == ELoadResult::kUnreadable && !domain.mWarnedUnreadable) {
		domain.mWarnedUnreadable = true;
		warnings.push_back("Preferences - ignoring the preferences file " + path + ": " + problem);
	}
	return result;
}

SDomain& sLoadedDomain(const std::u16string& resolvedID, const std::string& path, SWarnings& warnings) {
	// operator[] creates the domain on first use.
	SDomain& domain = sState().mDomains[resolvedID];
	if (!domain.mLoaded) {
		Ref<MutableDictionary> values;
		sLoadDomain(domain, path, values, warnings);
		// Pending writes are replayed over the file's values, so they win over what the file
		// holds.
		for (const auto& [key, value] : domain.mPending)
			values->set(key, value);
		domain.mValues = values;
		domain.mLoaded = true;
	}
	return domain;
}

// Whether the two values would be stored alike in the file: the same kind
// and contents, and numbers of the same form (an integer and a real of equal
// value are written differently). Arrays compare in order, dictionaries key by
// key. Two nulls (no value) are alike.
bool sAreStoredAlike(const Object* a, const Object* b) {
	if (a == nullptr || b == nullptr)
		return a == b;
	ValueKind kind = getValueKind(a);
	if (kind != getValueKind(b))
		return false;
	switch (kind) {
	case ValueKind::kNumber: {
		const Number* numberA = asNumber(a);
		const Number* numberB = asNumber(b);
		// An integer and a real never match, even for equal values: 1 is not alike 1.0.
		if (numberA->isFloatType() != numberB->isFloatType())
			return false;
		if (!numberA->isFloatType())
			return numberA->getSInt64() == numberB->getSInt64();
		double realA = numberA->getFloat64();
		double realB = numberB->getFloat64();
		// NaN is written as NaN whatever its bits; -0 as 0.
		if (std::isnan(realA) || std::isnan(realB))
			return std::isnan(realA) && std::isnan(realB);
		// -0.0 == 0.0, so the two zeros are alike, matching how they are written.
		return realA == realB;
	}
	case ValueKind::kArray: {
		const Array* arrayA = asArray(a);
		const Array* arrayB = asArray(b);
		if (arrayA->getCount() != arrayB->getCount())
			return false;
		for (std::size_t index = 0; index < arrayA->getCount(); index++)
			if (!sAreStoredAlike(arrayA->getAt(index), arrayB->getAt(index)))
				return false;
		return true;
	}
	case ValueKind::kDictionary: {
		const Dictionary* dictionaryA = asDictionary(a);
		const Dictionary* dictionaryB = asDictionary(b);
		// Equal counts plus every key of A being found alike in B means the two dictionaries have
		// the same keys, so checking one direction is enough.
		if (dictionaryA->getCount() != dictionaryB->getCount())
			return false;
		for (const Dictionary::Entry& entry : dictionaryA->getEntries()) {
			const Object* other = dictionaryB->get(*entry.first);
			if (other == nullptr || !sAreStoredAlike(entry.second.get(), other))
				return false;
		}
		return true;
	}
	default:
		return areValuesEqual(a, b);
	}
}

// Writes the bytes beside the path under a temporary name and renames them
// over it, so that the file is always either the old or the new whole copy.
bool sWriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error, int* errorNumber) {
	std::string folder = path.substr(0, path.rfind('/'));
	if (!sMakeFolders(folder, errorNumber)) {
		*error = "cannot create the folder " + folder + ": " + std::strerror(*errorNumber);
		return false;
	}
	// mkostemp replaces the six X's with a unique name in the same folder. Keeping it in the same
	// folder keeps the final rename on one file system.
	std::string temporaryPath = path + ".XXXXXX";
	int descriptor = mkostemp(temporaryPath.data(), O_CLOEXEC);
	if (descriptor < 0) {
		*errorNumber = errno;
		*error = "cannot create a temporary file in " + folder + ": " + std::strerror(*errorNumber);
		return false;
	}
	std::size_t written = 0;
	while (written < bytes.size()) {
		ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
		// A write interrupted by a signal is retried. A short write continues from where it
		// stopped, and a count of 0 is reported as EIO.
		if (count < 0 && errno == EINTR)
			continue;
		if (count <= 0) {
			*errorNumber = (count < 0) ? errno : EIO;
			*error = "cannot write " + temporaryPath + ": " + std::strerror(*errorNumber);
			close(descriptor);
			unlink(temporaryPath.c_str());
			return false;
		}
		written += std::size_t(count);
	}
	// The data is flushed before the rename, so the name never points at a file whose bytes are
	// not yet on disk.
	if (fsync(descriptor) != 0 || close(descriptor) != 0) {
		*errorNumber = errno;
		*error = "cannot complete " + temporaryPath + ": " + std::strerror(*errorNumber);
		unlink(temporaryPath.c_str());
		return false;
	}
	if (rename(temporaryPath.c_str(), path.c_str()) != 0) {
		*errorNumber = errno;
		*error = "cannot replace " + path + ": " + std::strerror(*errorNumber);
		unlink(temporaryPath.c_str());
		return false;
	}
	return true;
}

} // namespace

void Preferences::setCurrentApplicationID(std::u16string_view applicationID) {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	sState().mCurrentApplicationID = applicationID;
}

std::u16string Preferences::getCurrentApplicationID() {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	return sState().mCurrentApplicationID;
}

Ref<const Object> Preferences::copyValue(std::u16string_view key, std::u16string_view applicationID) {
	SWarnings warnings;
	Ref<const Object> value;
	{
		std::lock_guard<std::mutex> lock(sState().mMutex);
		std::u16string resolvedID = sResolveID(applicationID);
		std::string path = sFilePath(resolvedID);
		if (path.empty())
			return {};
		// The value is retained under the lock, so it stays valid after later setValue calls
		// replace the key.
		value = Ref<const Object>::retain(sLoadedDomain(resolvedID, path, warnings).mValues->get(key));
	}
	sEmit(warnings);
	return value;
}

bool Preferences::setValue(std::u16string_view key, Ref<const Object> value, std::u16string_view applicationID,
                           std::string* error, bool* changed) {
	if (changed != nullptr)
		*changed = false;
	// A value that cannot be written would block every later synchronise of
	// its domain: refuse it here.
	if (value) {
		std::string bytes;
		std::string reason;
		if (!writePropertyList(*value, PropertyListFormat::kBinary, bytes, &reason)) {
			if (error != nullptr)
				*error = "not a property-list value: " + reason;
			return false;
		}
	}
	SWarnings warnings;
	{
		std::lock_guard<std::mutex> lock(sState().mMutex);
		std::u16string resolvedID = sResolveID(applicationID);
		std::string path = sFilePath(resolvedID);
		if (path.empty()) {
			if (error != nullptr)
				*error = "the application identifier cannot name a file";
			return false;
		}
		SDomain& domain = sLoadedDomain(resolvedID, path, warnings);
		// A value the domain already holds changes nothing: it leaves nothing
		// to write.
		bool isChange = !sAreStoredAlike(domain.mValues->get(key), value.get());
		if (isChange) {
			// The value is used before being moved into the pending list. Later pending entries
			// for the same key overwrite earlier ones when replayed in order.
			domain.mValues->set(key, value);
			domain.mPending.emplace_back(std::u16string(key), std::move(value));
		}
		if (changed != nullptr)
			*changed = isChange;
	}
	sEmit(warnings);
	return true;
}

bool Preferences::synchronize(std::u16string_view applicationID, std::string* error, int* errorNumber) {
	std::string localError;
	int localErrorNumber = 0;
	SWarnings warnings;
	bool succeeded = true;
	{
		std::lock_guard<std::mutex> lock(sState().mMutex);
		std::u16string resolvedID = sResolveID(applicationID);
		std::string path = sFilePath(resolvedID);
		if (path.empty()) {
			localError = "the application identifier cannot name a file";
			localErrorNumber = EINVAL;
			succeeded = false;
		} else {
			SDomain& domain = sState().mDomains[resolvedID];
			Ref<MutableDictionary> merged;
			// Always rereads the file, even for a loaded domain, so values stored by other
			// processes become visible in mValues.
			ELoadResult loadResult = sLoadDomain(domain, path, merged, warnings);
			// The file is rewritten only when a pending write changes what it
			// holds: values set and set back, or stored meanwhile by another
			// process, leave it alone.
			std::vector<std::pair<std::u16string, Ref<const Object>>> inFile;
			// Captures what the file holds for each pending key before the pending writes are
			// applied. For example, setting "a" to 1 and back to the file's 0 leaves "a" alike, so
			// nothing is written and the pending list is dropped.
			for (const auto& pending : domain.mPending)
				inFile.emplace_back(pending.first, Ref<const Object>::retain(merged->get(pending.first)));
			for (const auto& [key, value] : domain.mPending)
				merged->set(key, value);
			// An unreadable file always counts as a change, so it gets replaced by a readable one.
			bool changesFile = (loadResult == ELoadResult::kUnreadable);
			for (const auto& [key, value] : inFile)
				if (!sAreStoredAlike(value.get(), merged->get(key)))
					changesFile = true;
			if (!changesFile)
				domain.mPending.clear();
			if (!domain.mPending.empty()) {
				std::string bytes;
				// On failure, the pending writes stay for the next attempt, and mValues below
				// still shows them.
				if (!writePropertyList(*merged, PropertyListFormat::kXML, bytes, &localError)) {
					localErrorNumber = EINVAL;
					succeeded = false;
				} else {
					if (loadResult == ELoadResult::kUnreadable) {
						// Keep what could not be read rather than overwrite it.
						std::string keptPath = path + ".unreadable";
						// rename replaces an earlier kept copy with the same name. If it fails,
						// the atomic write still replaces the file.
						if (rename(path.c_str(), keptPath.c_str()) == 0)
							warnings.push_back("Preferences - kept the unreadable preferences file as " + keptPath);
					}
					succeeded = sWriteFileAtomically(path, bytes, &localError, &localErrorNumber);
				}
				if (succeeded)
					domain.mPending.clear();
			}
			// merged holds the file plus every pending write, so reads match what this process set
			// whether or not the write succeeded.
			domain.mValues = merged;
			domain.mLoaded = true;
			if (loadResult != ELoadResult::kUnreadable)
				domain.mWarnedUnreadable = false;
		}
	}
	sEmit(warnings);
	if (!succeeded) {
		if (error != nullptr)
			*error = localError;
		if (errorNumber != nullptr)
			*errorNumber = localErrorNumber;
	}
	return succeeded;
}

std::string Preferences::getDomainFilePath(std::u16string_view applicationID) {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	return sFilePath(sResolveID(applicationID));
}

void Preferences::setWarningProc(WarningProc proc) {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	sState().mWarningProc = proc;
}

// The current application identifier and the warning procedure stay as they were set.
void Preferences::resetForTesting() {
	std::lock_guard<std::mutex> lock(sState().mMutex);
	sState().mDomains.clear();
}

} // namespace Platform
