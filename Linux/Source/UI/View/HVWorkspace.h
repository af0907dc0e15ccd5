// HVWorkspace: the interface's way to open a URL (a web page, a file, a
// folder) with the desktop's default application. The opening procedure can
// be replaced, so that tests record what the controls open instead of
// starting applications.
#pragma once

#include "PlatformDefinitions.h"

#include <QUrl>

#include <functional>

class HVWorkspace {
public:
	// Returns 0, or an error value in the platform domain (kPlatformErrorDomain)
	// holding the desktop's code.
	using OpenURLProc = std::function<UInt64(const QUrl& url)>;

	HVWorkspace() = delete;

	// Opens the URL through the current procedure. A failure is reported once,
	// here, and returned.
	[[nodiscard]] static UInt64 openURL(const QUrl& url);

	// Installs a procedure and returns the one it replaces; an empty one
	// restores the desktop's.
	static OpenURLProc setOpenURLProc(OpenURLProc proc);
};
