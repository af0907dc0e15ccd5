/*
 * Loads code bundles for the application and keeps them until it is destroyed.
 * loadExecutableBundle and loadPlugInBundle both go through loadBundle, which picks a base folder
 * from the main bundle, resolves the name against it, opens the bundle and hands the wrapped
 * library to addDynLib. Every library loadBundle returns sits in the internals list, which the
 * destructor empties from the front before deleting the internals. Each failure is reported with a
 * message and gives null, so callers need only a null check.
 */
#include "CMacOSApplication.h"

#include "CErrors.h"
#include "TArray.h"

// Holds the loaded-library list behind the class's pointer, keeping it out of the header; the
// back-reference to the application is set once at construction.
struct CMacOSApplicationInternals {
	explicit CMacOSApplicationInternals(CMacOSApplication& application) : mApplication(application) {}

	// Built with true, as the list whose removals the destructor relies on to close each library.
	TPtrArray<CDynLib*> mDynLibs{true};
	CMacOSApplication& mApplication;
};

CMacOSApplication::CMacOSApplication() : mInternals(new CMacOSApplicationInternals(*this)) {}

CMacOSApplication::~CMacOSApplication() {
	// First to last, each closed once as the owning list disposes it.
	while (!mInternals->mDynLibs.isEmpty())
		mInternals->mDynLibs.removeAtIndex(0);
	delete mInternals;
}

// dynamic_cast yields null both when the application object is another CApplication type and when
// the base returns null.
CMacOSApplication* CMacOSApplication::getApplication() {
	return dynamic_cast<CMacOSApplication*>(CApplication::getApplication());
}

CDynLib* CMacOSApplication::loadExecutableBundle(const CString& name) {
	return loadBundle(name, false);
}

CDynLib* CMacOSApplication::loadPlugInBundle(const CString& name) {
	return loadBundle(name, true);
}

// Shared by both public loaders; isPlugIn selects only the base folder and the word used in error
// messages.
CDynLib* CMacOSApplication::loadBundle(const CString& name, bool isPlugIn) {
	Platform::Ref<const Platform::Bundle> mainBundle = Platform::Bundle::getMainBundle();
	if (!mainBundle) {
		CReportErrorMessage(CString("Could not get main bundle"), CString::mEmpty);
		return nullptr;
	}

	// The base folder: the executable's (the name resolves beside it) or the
	// built-in plug-ins folder.
	std::string baseFolder;
	if (isPlugIn)
		baseFolder = mainBundle->getBuiltInPlugInsPath();
	else {
		// The folder is the executable path cut at its last slash, e.g.
		// "/X.app/Contents/MacOS/Prog" becomes "/X.app/Contents/MacOS".
		std::optional<std::string> executable = mainBundle->getExecutablePath();
		if (executable.has_value())
			baseFolder = executable->substr(0, executable->rfind('/'));
	}
	// Covers both a missing executable path and an empty plug-ins path, so a relative name is
	// never joined to nothing.
	if (baseFolder.empty()) {
		CReportErrorMessage(CString(isPlugIn ? "Could not locate Plug-Ins folder in main bundle"
		                                     : "Could not locate Executable folder in main bundle"),
		                    CString::mEmpty);
		return nullptr;
	}

	// The leading space lets the kind follow the name directly, e.g. "Could not open Foo Plug-in".
	const CString kind(isPlugIn ? " Plug-in" : " Executable");
	std::string relativePath(name.getCString(CString::kEncodingUTF8));
	// Checked before front(), which needs a non-empty string.
	if (relativePath.empty()) {
		CReportErrorMessage(CString("Could not find ") + name + kind, CString::mEmpty);
		return nullptr;
	}
	// A name starting with '/' is taken as a full path; "Sub/Foo.bundle" becomes
	// "<base>/Sub/Foo.bundle".
	std::string path = (relativePath.front() == '/') ? relativePath : baseFolder + "/" + relativePath;

	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::make(path);
	if (!bundle) {
		CReportErrorMessage(CString("Could not open ") + name + kind, CString::mEmpty);
		return nullptr;
	}

	return addDynLib(new CDynLib(bundle));
}

// The library goes into the list, so the destructor removes it along with the rest.
CDynLib* CMacOSApplication::addDynLib(CDynLib* dynLib) {
	mInternals->mDynLibs.add(dynLib);
	return dynLib;
}
