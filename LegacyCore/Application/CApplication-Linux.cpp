/*
 * Finds a running program by its bundle identifier by scanning /proc. Each numeric entry's
 * executable link is resolved, the bundle around that executable is made, and its identifier is
 * compared with the one asked for.
 */
#include "CApplication.h"

#include "Bundle.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

SRunningApplicationInfo CApplication::getRunningApplicationFolder(const CString& bundleIdentifier) const {
	std::u16string identifier = bundleIdentifier.getUnits();
	std::string foundPath;
	SInt32 foundProcess = 0;
	UInt32 foundCount = 0;
	// An empty identifier skips the scan, so the count stays 0 and the Desktop answer is returned.
	DIR* processes = (identifier.empty()) ? nullptr : opendir("/proc");
	if (processes != nullptr) {
		while (struct dirent* entry = readdir(processes)) {
			char* end = nullptr;
			long process = std::strtol(entry->d_name, &end, 10);
			if (end == entry->d_name || *end != 0 || process <= 0)
				continue;
			// Processes of other users cannot be examined and are skipped.
			char executable[4096];
			// readlink writes no terminating zero, so the path is built from the returned length
			// rather than read as a C string.
			ssize_t length =
			    readlink((std::string("/proc/") + entry->d_name + "/exe").c_str(), executable, sizeof(executable) - 1);
			if (length <= 0)
				continue;
			Platform::Ref<const Platform::Bundle> bundle =
			    Platform::Bundle::makeForExecutable(std::string(executable, size_t(length)));
			if (!bundle || bundle->getIdentifier() != identifier)
				continue;
			foundCount++;
			foundPath = bundle->getPath();
			foundProcess = SInt32(process);
		}
		closedir(processes);
	}
	// Two or more matching processes give the same Desktop-and-0 answer as none. With exactly one
	// match, the recorded path and process are that one's.
	if (foundCount != 1)
		return SRunningApplicationInfo{CFolderX::getDesktopFolder(), 0};
	return SRunningApplicationInfo{CFolderX(CURLX(CString(foundPath.c_str()), true, CURLX::kPathStylePOSIX)),
	                               foundProcess};
}
