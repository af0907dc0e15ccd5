// CApplication: the process's one application object, reachable from
// everywhere through getApplication. It keeps the procs to run at start and at
// exit and answers the main bundle's texts, identifier and resources. It is an
// event handler that handles no event itself.
//
// The main bundle is the program's folder laid out as Contents/Info.plist,
// Contents/MacOS/<program>, Contents/Resources/ (Platform::Bundle). A program
// that is not in such a folder has no bundle: its texts are empty.
#pragma once

#include "CEventHandler.h"
#include "CFileX.h"
#include "CFolderX.h"
#include "CPreferences.h"
#include "CString.h"
#include "CURLX.h"

#include <atomic>

struct CApplicationInternals;

// A version as text and numbers. The text comes first; the record converts to
// it where a text is expected.
struct SVersionInfo {
	SVersionInfo(const CString& text = CString::mEmpty, UInt8 major = 0, UInt8 minor = 0, UInt8 patch = 0)
	    : mText(text), mMajor(major), mMinor(minor), mPatch(patch) {}

	// The record of a bundle's "CFBundleShortVersionString": up to three
	// "."-separated pieces read as decimal numbers (each up to its first
	// non-digit, kept in 8 bits). With a major number other than 0 the text is
	// "major.minor", plus ".patch" when patch is not 0 ("2.0.0" gives "2.0",
	// "2.1.3b4" gives "2.1.3"); otherwise the text stays as given and the
	// numbers are 0 ("0.9", "Unknown").
	static SVersionInfo fromBundleVersion(const CString& versionText);

	operator const CString&() const { return mText; }

	CString mText;
	UInt8 mMajor;
	UInt8 mMinor;
	UInt8 mPatch;
};

// The operating system's version, as the start-up report writes it.
struct SSystemVersionInfo : SVersionInfo {
	SSystemVersionInfo() = default;

	// The record of a product name, a version "major.minor[.patch]" and a
	// build: the text is the name and a blank (both left out when the name is
	// empty), "major.minor" (".patch" only when it is not 0), then a blank and
	// the build in parentheses when there is one ("Debian GNU/Linux 12.0
	// (6.1.0-18-amd64)"). An empty version leaves the version out.
	static SSystemVersionInfo make(const CString& productName, const CString& productVersion, const CString& build);

	CString mProductName;
	CString mBuild;
};

// A running program found by its bundle identifier: its bundle folder and
// process identifier, or the Desktop folder and 0 when there is none.
struct SRunningApplicationInfo {
	CFolderX mFolder;
	SInt32 mProcessIdentifier = 0;
};

// Procs of the init and clean-up lists.
using CApplicationProc = void (*)(void* userData);

// The key under which the program keeps the bookmark data of its own bundle.
inline const SPref kLocationURLBookmarkDataPref("locationURLBookmarkData");

class CApplication : public CEventHandler {
public:
	// Becomes the application object.
	CApplication();
	// Runs the clean-up procs in the order they were added (a proc added by a
	// clean-up proc runs too), drops the init procs without running them and
	// stops being the application object.
	~CApplication() override;

	// Null while there is no application object.
	static CApplication* getApplication();

	// Appended to process-wide lists; the procs keep their user data.
	static void addInitProc(CApplicationProc proc, void* userData);
	static void addCleanupProc(CApplicationProc proc, void* userData);

	// 'CEvt' 1 (kEventNotHandledError) for every event.
	UInt64 handleEvent(CEvent* event) override;
	// Runs the init procs in the order they were added (also those that a
	// proc adds), then records that they ran.
	virtual void runInitProcs();
	bool getInitProcsDone() const;

	// "CFBundleDisplayName", else "CFBundleName", else the empty text.
	static CString getName();
	// "CFBundleShortVersionString" by SVersionInfo::fromBundleVersion.
	static SVersionInfo getVersionString();
	// "CFBundleIdentifier", else the empty text.
	static CString getBundleIdentifier();
	// The name, a blank and the version text.
	CString getNameAndVersion() const;
	// "CFBundleShortCopyrightString", else the empty text.
	CString getCopyright() const;
	// The version of the bundle kept among the main bundle's resources under
	// the name; "Unknown" (numbers 0) when there is no such bundle or it has
	// no version.
	SVersionInfo getBundleResourceVersion(const CString& name) const;

	// The main bundle's resource of the name (with its extension), directly in
	// Contents/Resources; a copy of CFileX::getTemporaryFile() when there is
	// none.
	CFileX getResourceFile(const CString& name) const;
	// The same for a folder; the Desktop folder when there is none.
	CFolderX getResourceFolder(const CString& name) const;
	// "<name>.framework" (the extension added unless present) in the main
	// bundle's Contents/Frameworks; without a main bundle, in the Frameworks
	// folder beside the executable.
	CFolderX getPrivateFrameworkFolder(const CString& name) const;

	// Opens the URL (a web page or a file) with the desktop's default
	// application for it. On failure writes "Error when opening file <URL> in
	// default viewer: <reason>" to standard error (not to the log) and
	// returns an 'NSEr' error carrying the desktop's errno value (-1 when it
	// has none); 0 on success.
	UInt64 openFileInDefaultViewer(const CURLX& url) const;
	// The same for the file; the failure text names its path.
	UInt64 openFileInDefaultViewer(const CFileX& file) const;

	// When exactly one running program is in a bundle with the identifier,
	// its bundle folder and process identifier; otherwise the Desktop folder
	// and 0.
	SRunningApplicationInfo getRunningApplicationFolder(const CString& bundleIdentifier) const;
	// Starts the program whose desktop entry is "<identifier>.desktop"
	// without waiting for it, then answers getRunningApplicationFolder; the
	// Desktop folder and 0 when it cannot be started.
	SRunningApplicationInfo launchApplication(const CString& bundleIdentifier);

	// Brings the program to the front. Bit 0 of the options set: the
	// frontmost window alone, else every window; bit 1 set: leave it to the
	// desktop whether the program may take the focus from another, else ask
	// for it at once. The program passes 1. The windows belong to the
	// interface, which registers the proc that does the work
	// (setActivateProc): its answer, 0 when done; -1 without a proc or with
	// no window to bring forward.
	SInt32 activate(UInt32 options);
	// The interface's way to bring its windows to the front; null removes it.
	// Main thread only.
	using ActivateProc = SInt32 (*)(UInt32 options);
	static void setActivateProc(ActivateProc proc);
	// The alert sound belongs to the audio output, which the engine does not
	// open: does nothing.
	void beep();

private:
	CApplicationInternals* mInternals;
};

// How warnings and errors reach the user: 0 a system alert, 1 the log
// window, any other value nothing. 0 when the program starts; the importer
// and the batch processor change it around their work and restore it.
extern std::atomic<UInt32> gErrorReportingMode;

// The quiet flag: while it is set the warning and error procs show nothing.
// False at start. Users save the old value, set it and restore it, so uses
// nest.
bool getSuppressWarningAlerts();
void setSuppressWarningAlerts(bool suppress);
