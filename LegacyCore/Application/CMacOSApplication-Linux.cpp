#include "CMacOSApplication.h"

#include "CErrors.h"
#include "CSystem.h"

#include <dlfcn.h>
#include <portaudio.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The audio back end's own version: PortAudio's text ("PortAudio V19.6.0-devel,
// revision ...") with its numbers, which the text holds behind a prefix that
// the bundle-version reading would not take.
SVersionInfo sGetAudioBackEndVersion() {
	const PaVersionInfo* info = Pa_GetVersionInfo();
	if ((info == nullptr) || (info->versionText == nullptr))
		return SVersionInfo(CString("Unknown"));
	auto number = [](int value) { return UInt8(std::clamp(value, 0, 255)); };
	return SVersionInfo(CString(info->versionText), number(info->versionMajor), number(info->versionMinor),
	                    number(info->versionSubMinor));
}

// The platform's dlopen flags for a mode in the stored numbering.
int sPlatformDynLibMode(SInt32 mode) {
	int flags = 0;
	if (mode & CMacOSApplication::kDynLibModeLazy)
		flags |= RTLD_LAZY;
	if (mode & CMacOSApplication::kDynLibModeNow)
		flags |= RTLD_NOW;
	// dlopen needs one of the two; resolving everything at once is the
	// stricter choice.
	if ((flags & (RTLD_LAZY | RTLD_NOW)) == 0)
		flags |= RTLD_NOW;
	if (mode & CMacOSApplication::kDynLibModeGlobal)
		flags |= RTLD_GLOBAL;
	if (mode & CMacOSApplication::kDynLibModeNoLoad)
		flags |= RTLD_NOLOAD;
	if (mode & CMacOSApplication::kDynLibModeNoDelete)
		flags |= RTLD_NODELETE;
	return flags;
}

std::string sTrimmed(const std::string& text) {
	const char* kBlanks = " \t\r\n";
	std::string::size_type start = text.find_first_not_of(kBlanks);
	if (start == std::string::npos)
		return std::string();
	return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// KEY=value lines of an os-release file; values may be quoted in the shell's
// way ("..." with backslash escapes, or '...').
std::map<std::string, std::string> sReadOSRelease() {
	std::ifstream stream("/etc/os-release");
	if (!stream)
		stream.open("/usr/lib/os-release");
	std::map<std::string, std::string> values;
	std::string line;
	while (std::getline(stream, line)) {
		line = sTrimmed(line);
		std::string::size_type equals = line.find('=');
		if (line.empty() || line[0] == '#' || equals == std::string::npos)
			continue;
		std::string value = line.substr(equals + 1);
		if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
			value = value.substr(1, value.size() - 2);
		else if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
			std::string unquoted;
			for (size_t i = 1; i + 1 < value.size(); i++) {
				if (value[i] == '\\' && i + 2 < value.size())
					i++;
				unquoted += value[i];
			}
			value = unquoted;
		}
		values[line.substr(0, equals)] = value;
	}
	return values;
}

// The value after the first "<key>\t: " line of /proc/cpuinfo for one of the
// keys, tried in order.
std::string sCPUInfoValue(std::initializer_list<const char*> keys) {
	for (const char* key : keys) {
		std::ifstream stream("/proc/cpuinfo");
		std::string line;
		while (std::getline(stream, line)) {
			std::string::size_type colon = line.find(':');
			if (colon != std::string::npos && sTrimmed(line.substr(0, colon)) == key) {
				std::string value = sTrimmed(line.substr(colon + 1));
				if (!value.empty())
					return value;
			}
		}
	}
	return std::string();
}

} // namespace

CDynLib* CMacOSApplication::loaddylib(const CString& path, SInt32 mode) {
	SInt32 modeUsed = (mode != 0) ? mode : (kDynLibModeLazy | kDynLibModeGlobal);
	void* handle = dlopen(path.getCString(CString::kEncodingUTF8), sPlatformDynLibMode(modeUsed));
	if (handle == nullptr) {
		// dlopen gives no reason when "no load" finds the library not loaded.
		const char* reason = dlerror();
		CReportErrorMessage((reason != nullptr) ? CString(reason) : path + CString(": not loaded"),
		                    CString("loading dylib ") + path + CString(" with mode ") + CString(modeUsed));
		return nullptr;
	}
	return addDynLib(new CDynLib(handle));
}

void* CMacOSApplication::getFunctionPointerForName(CDynLib* dynLib, const CString& name) {
	if (AssertFailIfNil(dynLib))
		return nullptr;
	std::string symbol(name.getCString(CString::kEncodingUTF8));
	if (dynLib->getBundle() != nullptr)
		return dynLib->getBundle()->getFunctionPointer(symbol);
	if (dynLib->getHandle() != nullptr)
		return dlsym(dynLib->getHandle(), symbol.c_str());
	return nullptr;
}

SSystemVersionInfo CMacOSApplication::getSystemVersion() {
	static const SSystemVersionInfo sSystemVersion = [] {
		std::map<std::string, std::string> osRelease = sReadOSRelease();
		struct utsname names = {};
		bool haveNames = uname(&names) == 0;
		std::string productName = osRelease["NAME"];
		if (productName.empty() && haveNames)
			productName = names.sysname;
		return SSystemVersionInfo::make(CString(productName.c_str()), CString(osRelease["VERSION_ID"].c_str()),
		                                CString(haveNames ? names.release : ""));
	}();
	return sSystemVersion;
}

SVersionInfo CMacOSApplication::getCoreAudioVersion() {
	static const SVersionInfo sVersion = sGetAudioBackEndVersion();
	return sVersion;
}

UInt32 CMacOSApplication::getCPUCount() {
	static const UInt32 sCount = [] {
		UInt32 count = sGetProcessorCount();
		return (count > 0) ? count : 1;
	}();
	return sCount;
}

CString CMacOSApplication::getCPUBrandString() {
	static std::mutex sLock;
	static std::optional<CString> sBrand;
	std::lock_guard<std::mutex> guard(sLock);
	if (!sBrand.has_value()) {
		// x86 names the processor "model name"; ARM kernels use one of the
		// others.
		std::string brand = sCPUInfoValue({"model name", "Processor", "cpu model", "Hardware"});
		if (brand.empty())
			return CString::mEmpty;
		sBrand = CString(brand.c_str());
	}
	return *sBrand;
}

UInt64 CMacOSApplication::getPhysicalMemorySize() {
	static std::atomic<UInt64> sSize{0};
	if (sSize.load() == 0) {
		std::ifstream stream("/proc/meminfo");
		std::string line;
		while (std::getline(stream, line))
			if (line.compare(0, 9, "MemTotal:") == 0) {
				// "MemTotal:       24682192 kB"
				sSize.store(UInt64(std::strtoull(line.c_str() + 9, nullptr, 10)) * 1024);
				break;
			}
	}
	return sSize.load();
}

UInt32 CMacOSApplication::getPageSize() {
	static const UInt32 sPageSize = UInt32(sysconf(_SC_PAGESIZE));
	return sPageSize;
}
