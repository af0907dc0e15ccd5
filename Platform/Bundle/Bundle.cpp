#include "Bundle.h"

#include "PropertyList.h"
#include "Workspace.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace Platform {

namespace {

bool sIsFolder(const std::string& path) {
	struct stat info;
	return (stat(path.c_str(), &info) == 0) && S_ISDIR(info.st_mode);
}

bool sIsFile(const std::string& path) {
	struct stat info;
	return (stat(path.c_str(), &info) == 0) && S_ISREG(info.st_mode);
}

bool sExists(const std::string& path) {
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

// The path without its last component and the slashes before it ("/a/b/" and
// "/a/b" give "/a"; "/a" gives "/"; "a" gives "").
std::string sParentPath(std::string path) {
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	std::string::size_type slash = path.rfind('/');
	if (slash == std::string::npos)
		return std::string();
	while (slash > 0 && path[slash - 1] == '/')
		slash--;
	return (slash == 0) ? std::string("/") : path.substr(0, slash);
}

std::string sLastComponent(std::string path) {
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	std::string::size_type slash = path.rfind('/');
	return (slash == std::string::npos) ? path : path.substr(slash + 1);
}

std::string sJoin(const std::string& folder, const std::string& name) {
	return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// Far above any Info.plist; a larger file is not read.
constexpr std::size_t kMaximumInfoFileSize = 16 * 1024 * 1024;

// Info.plist as a dictionary; an empty one when the file is missing, cannot be
// read, is not a regular file or holds something else. A bundle may be any
// program's folder: the file is read through Workspace::readFile, so that a
// FIFO in its place is never waited for.
Ref<const Dictionary> sReadInfoDictionary(const std::string& bundlePath) {
	std::string bytes;
	if (Workspace::readFile(sJoin(bundlePath, "Contents/Info.plist"), kMaximumInfoFileSize, bytes) == 0) {
		Ref<const Object> value =
		    readPropertyList(bytes.data(), bytes.size(), PropertyListMutability::kImmutable, nullptr, nullptr);
		if (asDictionary(value.get()) != nullptr)
			return Ref<const Dictionary>::retain(asDictionary(value.get()));
	}
	return Dictionary::make();
}

std::string sReadRunningExecutablePath() {
	std::vector<char> buffer(4096);
	for (;;) {
		ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
		if (length < 0)
			return std::string();
		if (size_t(length) < buffer.size())
			return std::string(buffer.data(), size_t(length));
		buffer.resize(buffer.size() * 2);
	}
}

} // namespace

Bundle::Bundle(std::string path, Ref<const Dictionary> info, std::string executablePath)
    : mPath(std::move(path)), mInfo(std::move(info)), mExecutablePath(std::move(executablePath)) {}

Bundle::~Bundle() {
	if (mCodeHandle != nullptr)
		dlclose(mCodeHandle);
}

std::string Bundle::getRunningExecutablePath() {
	return sReadRunningExecutablePath();
}

Ref<const Bundle> Bundle::getMainBundle() {
	// Made once and kept for the life of the process, like the executable.
	static const Ref<const Bundle> sMainBundle = makeForExecutable(getRunningExecutablePath());
	return sMainBundle;
}

Ref<const Bundle> Bundle::makeForExecutable(const std::string& executablePath) {
	if (executablePath.empty())
		return Ref<const Bundle>();
	std::string macOSFolder = sParentPath(executablePath);
	std::string contentsFolder = sParentPath(macOSFolder);
	std::string bundleFolder = sParentPath(contentsFolder);
	if (sLastComponent(macOSFolder) != "MacOS" || sLastComponent(contentsFolder) != "Contents" ||
	    bundleFolder.empty() || !sIsFile(sJoin(bundleFolder, "Contents/Info.plist")))
		return Ref<const Bundle>();
	return Ref<const Bundle>::adopt(new Bundle(bundleFolder, sReadInfoDictionary(bundleFolder), executablePath));
}

Ref<const Bundle> Bundle::make(const std::string& path) {
	if (path.empty() || !sIsFolder(path))
		return Ref<const Bundle>();
	return Ref<const Bundle>::adopt(new Bundle(path, sReadInfoDictionary(path), std::string()));
}

std::optional<std::u16string> Bundle::getInfoText(std::u16string_view key) const {
	const Text* text = asText(mInfo->get(key));
	if (text == nullptr)
		return std::nullopt;
	return text->getUnits();
}

std::string Bundle::getResourcesPath() const {
	return sJoin(mPath, "Contents/Resources");
}

std::string Bundle::getBuiltInPlugInsPath() const {
	return sJoin(mPath, "Contents/PlugIns");
}

std::string Bundle::getPrivateFrameworksPath() const {
	return sJoin(mPath, "Contents/Frameworks");
}

std::optional<std::string> Bundle::getResourcePath(const std::string& name) const {
	if (name.empty())
		return std::nullopt;
	std::string path = sJoin(getResourcesPath(), name);
	if (!sExists(path))
		return std::nullopt;
	return path;
}

std::optional<std::string> Bundle::getExecutablePath() const {
	if (!mExecutablePath.empty())
		return mExecutablePath;
	std::optional<std::u16string> name = getInfoText(u"CFBundleExecutable");
	std::string fileName;
	if (name.has_value() && !name->empty())
		fileName = toUTF8(*name);
	else {
		fileName = sLastComponent(mPath);
		std::string::size_type dot = fileName.rfind('.');
		if (dot != std::string::npos && dot > 0)
			fileName.erase(dot);
	}
	std::string path = sJoin(mPath, "Contents/MacOS/" + fileName);
	if (!sIsFile(path))
		return std::nullopt;
	return path;
}

void* Bundle::getFunctionPointer(const std::string& name) const {
	std::lock_guard<std::mutex> guard(mCodeLock);
	if (!mCodeLoadTried) {
		mCodeLoadTried = true;
		std::optional<std::string> executable = getExecutablePath();
		// The running program is already loaded (and a program cannot be
		// opened a second time as a library).
		if (executable.has_value() && *executable == getRunningExecutablePath())
			mCodeHandle = dlopen(nullptr, RTLD_LAZY);
		else if (executable.has_value())
			mCodeHandle = dlopen(executable->c_str(), RTLD_LAZY | RTLD_LOCAL);
	}
	return (mCodeHandle != nullptr) ? dlsym(mCodeHandle, name.c_str()) : nullptr;
}

std::u16string Bundle::getDescription() const {
	return u"<Bundle " + fromUTF8(mPath) + u">";
}

} // namespace Platform
