// Platform::Bundle: a program or plug-in folder laid out as
//     <bundle>/Contents/Info.plist            information dictionary
//     <bundle>/Contents/MacOS/<executable>    code
//     <bundle>/Contents/Resources/            resources
//     <bundle>/Contents/PlugIns/              built-in plug-ins
//     <bundle>/Contents/Frameworks/           private frameworks
// (the layout the droplet builder writes). The running program is the main
// bundle when its executable sits in such a layout. Paths are UTF-8 POSIX
// paths. A bundle is shared between threads; its information dictionary is
// read once when the bundle is made.
#pragma once

#include "Values.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class Bundle final : public Object {
public:
	~Bundle() override;

	// The bundle of the running program: the folder three steps up from the
	// executable (<bundle>/Contents/MacOS/<program>) when it holds
	// Contents/Info.plist. Null when the program is not in a bundle. Found
	// once per process.
	static Ref<const Bundle> getMainBundle();
	// The running program's executable file ("" when it cannot be read).
	static std::string getRunningExecutablePath();
	// The bundle whose executable is at the path, by the same rule; null when
	// the layout is not there.
	static Ref<const Bundle> makeForExecutable(const std::string& executablePath);
	// The bundle at the folder. Null when the path is no folder. A folder
	// without a readable Contents/Info.plist is a bundle with an empty
	// information dictionary.
	static Ref<const Bundle> make(const std::string& path);

	const std::string& getPath() const noexcept { return mPath; }
	// Never null (empty when Info.plist is missing or unreadable).
	const Dictionary& getInfoDictionary() const noexcept { return *mInfo; }
	// The value of a key of the information dictionary; null when absent.
	const Object* getInfoValue(std::u16string_view key) const { return mInfo->get(key); }
	// The text of a key; nothing when absent or not a text.
	std::optional<std::u16string> getInfoText(std::u16string_view key) const;
	// "CFBundleIdentifier"; nothing when absent.
	std::optional<std::u16string> getIdentifier() const { return getInfoText(u"CFBundleIdentifier"); }

	// Contents/Resources, Contents/PlugIns and Contents/Frameworks (whether
	// or not they exist).
	std::string getResourcesPath() const;
	std::string getBuiltInPlugInsPath() const;
	std::string getPrivateFrameworksPath() const;
	// The path of the resource of the name (with its extension) directly in
	// the resources folder; nothing when there is no such item.
	std::optional<std::string> getResourcePath(const std::string& name) const;
	// The executable: the one given to makeForExecutable, else Contents/MacOS/
	// named by "CFBundleExecutable" or, without it, by the bundle folder's name
	// without its extension. Nothing when there is no such file.
	std::optional<std::string> getExecutablePath() const;

	// The address of a symbol of the bundle's executable, which is loaded on
	// first use (RTLD_LAZY | RTLD_LOCAL) and stays loaded while the bundle
	// lives. Null when the executable cannot be loaded or lacks the symbol.
	void* getFunctionPointer(const std::string& name) const;

	std::u16string getDescription() const override;

private:
	Bundle(std::string path, Ref<const Dictionary> info, std::string executablePath);

	const std::string mPath;
	const Ref<const Dictionary> mInfo;
	const std::string mExecutablePath;
	mutable std::mutex mCodeLock;
	mutable void* mCodeHandle = nullptr;
	mutable bool mCodeLoadTried = false;
};

} // namespace Platform
