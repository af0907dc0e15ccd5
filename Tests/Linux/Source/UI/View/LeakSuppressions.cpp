// Libraries below Qt keep caches and connections for the life of the
// process: the font library, and the session bus that Qt's X11 platform
// opens for accessibility.
extern "C" const char* __lsan_default_suppressions() {
	return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
