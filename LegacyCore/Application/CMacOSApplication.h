// CMacOSApplication: the application object with the code libraries it has
// loaded (bundles and shared libraries, unloaded when it goes) and the system
// facts of the start-up report. The program's own application object derives
// from it.
#pragma once

#include "CApplication.h"
#include "CDynLib.h"

struct CMacOSApplicationInternals;

class CMacOSApplication : public CApplication {
public:
	// Modes of loaddylib, in the numbering stored settings and callers use;
	// translated to the platform's dlopen flags (RTLD_FIRST has no
	// counterpart and is ignored).
	static constexpr SInt32 kDynLibModeLazy = 0x1;
	static constexpr SInt32 kDynLibModeNow = 0x2;
	static constexpr SInt32 kDynLibModeLocal = 0x4;
	static constexpr SInt32 kDynLibModeGlobal = 0x8;
	static constexpr SInt32 kDynLibModeNoLoad = 0x10;
	static constexpr SInt32 kDynLibModeNoDelete = 0x80;
	static constexpr SInt32 kDynLibModeFirst = 0x100;

	CMacOSApplication();
	// Unloads every library it loaded, first to last, then the base's
	// clean-up runs.
	~CMacOSApplication() override;

	// The application object when it is a CMacOSApplication, else null.
	static CMacOSApplication* getApplication();

	// Loads the bundle of the name beside the running executable, or in the
	// main bundle's Contents/PlugIns. Null on failure, which is reported
	// ("Could not get main bundle", "Could not open <name> Executable", ...).
	// The library belongs to the application.
	CDynLib* loadExecutableBundle(const CString& name);
	CDynLib* loadPlugInBundle(const CString& name);
	// Opens a shared library with the mode (0: lazy and global). Null on
	// failure, which is reported with dlopen's text and the mode used. The
	// library belongs to the application.
	CDynLib* loaddylib(const CString& path, SInt32 mode);
	// The symbol's address in the library; null when it has none. A null
	// library fails the internal check.
	void* getFunctionPointerForName(CDynLib* dynLib, const CString& name);

	// The start-up report's facts; each read once and kept.
	// "<NAME> <VERSION_ID> (<kernel release>)" from /etc/os-release and uname.
	static SSystemVersionInfo getSystemVersion();
	// The audio back end's version: PortAudio's version text with its major,
	// minor and sub-minor numbers.
	static SVersionInfo getCoreAudioVersion();
	// The processors this process may use; 1 when that cannot be read.
	static UInt32 getCPUCount();
	// The processor's name from /proc/cpuinfo; the empty text (not kept)
	// when there is none.
	static CString getCPUBrandString();
	// Bytes of memory (MemTotal of /proc/meminfo); 0 (not kept) when unknown.
	static UInt64 getPhysicalMemorySize();
	static UInt32 getPageSize();

private:
	CDynLib* loadBundle(const CString& name, bool isPlugIn);
	// Adds the library to the list and returns it.
	CDynLib* addDynLib(CDynLib* dynLib);

	CMacOSApplicationInternals* mInternals;
};
