/*
 * Process-wide application state: the one application object in an atomic pointer, init and
 * clean-up proc lists behind sProcListsLock, and main-bundle texts cached behind sCacheLock. The
 * constructor registers the object, and runInitProcs walks the init list. The destructor runs the
 * clean-up list, discards both lists and unregisters the object only if it is still the current
 * one. Bundle version texts become SVersionInfo records through one digit reader and one text
 * builder, which SSystemVersionInfo::make shares.
 */
#include "CApplication.h"

#include "Bundle.h"
#include "CEvent.h"
#include "TArray.h"
#include "Workspace.h"

#include <cstdio>

#include <mutex>
#include <optional>

std::atomic<UInt32> gErrorReportingMode{0};

namespace {

std::atomic<bool> sSuppressWarningAlerts{false};

} // namespace

bool getSuppressWarningAlerts() {
	return sSuppressWarningAlerts.load();
}

void setSuppressWarningAlerts(bool suppress) {
	sSuppressWarningAlerts.store(suppress);
}

// Records are copied out of the lists by value, so a proc runs without the lock held and without a
// pointer into a list.
struct CInitProcRecord {
	CApplicationProc mProc;
	void* mUserData;
};

struct CCleanupProcRecord {
	CApplicationProc mProc;
	void* mUserData;
};

// Stays false until runInitProcs has returned from every proc, so a proc running during that walk
// still sees false.
struct CApplicationInternals {
	bool mInitProcsDone = false;
};

namespace {

// The process-wide state. The lists are made on first use and go with the
// application object; the lock is never held while a proc runs.
std::atomic<CApplication*> sApplication{nullptr};
// Guards both list pointers and the lists' contents.
std::mutex sProcListsLock;
// Created by the add functions on first use and set back to null by the destructor, so a later add
// starts a fresh list.
TPtrArray<CInitProcRecord*>* sInitProcs = nullptr;
TPtrArray<CCleanupProcRecord*>* sCleanupProcs = nullptr;
// Registered by the interface, which owns the windows.
std::atomic<CApplication::ActivateProc> sActivateProc{nullptr};

// The i-th record of a list, read under the lock (the list may grow while a
// proc runs); nothing past the end.
template <typename R>
std::optional<R> sProcRecordAt(TPtrArray<R*>* const& list, UInt32 index) {
	// The list pointer is taken by reference and read only under the lock, so a list the
	// destructor has detached reads as empty.
	std::lock_guard<std::mutex> guard(sProcListsLock);
	if (list == nullptr || index >= list->getCount())
		return std::nullopt;
	// Returning a copy lets the proc run after the lock is released. A proc may then call
	// addInitProc or addCleanupProc, which take this same non-recursive mutex, without
	// deadlocking.
	return *list->getAt(index);
}

// Texts read from the main bundle once; an empty name or copyright is asked
// again next time.
std::mutex sCacheLock;
// An empty optional means not read yet; each value is filled under sCacheLock.
std::optional<CString> sCachedName;
std::optional<SVersionInfo> sCachedVersion;
std::optional<CString> sCachedNameAndVersion;
std::optional<CString> sCachedCopyright;
std::optional<CString> sCachedIdentifier;

// Nullopt when there is no main bundle or the key is absent; otherwise the UTF-16 text is
// converted through Platform::Text.
std::optional<CString> sMainBundleText(std::u16string_view key) {
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	if (!bundle)
		return std::nullopt;
	std::optional<std::u16string> text = bundle->getInfoText(key);
	if (!text.has_value())
		return std::nullopt;
	return CString(Platform::Text::make(*text));
}

// Nullopt without a main bundle; otherwise whatever the bundle answers for the UTF-8 name.
std::optional<std::string> sMainBundleResourcePath(const CString& name) {
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	if (!bundle)
		return std::nullopt;
	return bundle->getResourcePath(std::string(name.getCString(CString::kEncodingUTF8)));
}

// "/a/b" gives "/a"; a path without "/" gives "".
std::string sParentFolderPath(const std::string& path) {
	// Only the last slash counts: "/a/b/" gives "/a/b", and "/a" gives "" because the slash is at
	// index 0.
	std::string::size_type slash = path.rfind('/');
	return (slash == std::string::npos) ? std::string() : path.substr(0, slash);
}

// The URL resolved against its base; empty for an empty object.
CString sAbsoluteURLText(const CURLX& url) {
	// A URL object with no platform URL yields the empty text.
	const Platform::URL* platformURL = url.getCFURLRef();
	return (platformURL != nullptr) ? CString(platformURL->getAbsoluteString().c_str()) : CString();
}

UInt64 sOpenInDefaultViewer(const CString& url, const CString& shownName) {
	std::string reason;
	int result = Platform::Workspace::openURLWithDefaultApplication(std::string(url.getCString(CString::kEncodingUTF8)),
	                                                                &reason);
	// The desktop call reports success as 0.
	if (result == 0)
		return 0;
	// The system console, not the program's log.
	std::fprintf(stderr, "Error when opening file %s in default viewer: %s\n",
	             static_cast<const char*>(shownName.getCString(CString::kEncodingUTF8)), reason.c_str());
	// The desktop's result becomes the error code in the platform domain.
	return sMakeError(kPlatformErrorDomain, SInt32(result));
}

// Decimal digits up to the first other character, kept in 8 bits.
UInt8 sVersionNumber(const CString& piece) {
	UInt32 value = 0;
	for (char16_t unit : piece.getUnits()) {
		if (unit < u'0' || unit > u'9')
			break;
		// The mask applies at every step, so "300" runs 3, 30, then 300 & 0xFF = 44. "12a" gives
		// 12, and a piece that starts with a non-digit gives 0.
		value = (value * 10 + UInt32(unit - u'0')) & 0xFF;
	}
	return UInt8(value);
}

CString sVersionText(UInt8 major, UInt8 minor, UInt8 patch) {
	CString text = CString(UInt32(major)) + CString(".") + CString(UInt32(minor));
	// (2,0,0) gives "2.0"; (2,1,3) gives "2.1.3".
	if (patch != 0)
		text += CString(".") + CString(UInt32(patch));
	return text;
}

} // namespace

SVersionInfo SVersionInfo::fromBundleVersion(const CString& versionText) {
	// Pieces after the third are ignored.
	TArray<CString> pieces = versionText.getComponents(CString("."), true);
	UInt8 major = (pieces.getCount() > 0) ? sVersionNumber(pieces[0]) : 0;
	UInt8 minor = (pieces.getCount() > 1) ? sVersionNumber(pieces[1]) : 0;
	UInt8 patch = (pieces.getCount() > 2) ? sVersionNumber(pieces[2]) : 0;
	if (major == 0)
		return SVersionInfo(versionText);
	return SVersionInfo(sVersionText(major, minor, patch), major, minor, patch);
}

SSystemVersionInfo SSystemVersionInfo::make(const CString& productName, const CString& productVersion,
                                            const CString& build) {
	SSystemVersionInfo info;
	info.mProductName = productName;
	info.mBuild = build;

	TArray<CString> pieces = productVersion.getComponents(CString("."), false);
	if (pieces.getCount() > 0)
		info.mMajor = sVersionNumber(pieces[0]);
	if (pieces.getCount() > 1)
		info.mMinor = sVersionNumber(pieces[1]);
	if (pieces.getCount() == 3)
		info.mPatch = sVersionNumber(pieces[2]);

	// Each part after the first is preceded by a blank only when something came before it, so a
	// missing name or version leaves no leading blank.
	CString text;
	if (productName.getLength() > 0)
		text = productName;
	if (pieces.getCount() > 0) {
		if (text.getLength() > 0)
			text += CString(" ");
		text += sVersionText(info.mMajor, info.mMinor, info.mPatch);
	}
	if (build.getLength() > 0) {
		if (text.getLength() > 0)
			text += CString(" ");
		text += CString("(") + build + CString(")");
	}
	info.mText = text;
	return info;
}

CApplication::CApplication() : mInternals(new CApplicationInternals) {
	// A second object replaces the first as the one getApplication answers.
	sApplication.store(this);
}

CApplication::~CApplication() {
	delete mInternals;

	// The init list is detached under the lock but deleted after it is released, and its procs are
	// never run here.
	TPtrArray<CInitProcRecord*>* initProcs = nullptr;
	{
		std::lock_guard<std::mutex> guard(sProcListsLock);
		initProcs = sInitProcs;
		sInitProcs = nullptr;
	}
	delete initProcs;

	// The index is re-read under the lock each step, so procs that a clean-up proc adds are
	// reached too. The walk ends at the first index past the end.
	for (UInt32 i = 0;; i++) {
		std::optional<CCleanupProcRecord> record = sProcRecordAt(sCleanupProcs, i);
		if (!record.has_value())
			break;
		record->mProc(record->mUserData);
	}
	TPtrArray<CCleanupProcRecord*>* cleanupProcs = nullptr;
	{
		std::lock_guard<std::mutex> guard(sProcListsLock);
		cleanupProcs = sCleanupProcs;
		sCleanupProcs = nullptr;
	}
	delete cleanupProcs;

	CApplication* self = this;
	// Clears the registration only if this object is still current, so a newer application object
	// stays registered.
	sApplication.compare_exchange_strong(self, nullptr);
}

CApplication* CApplication::getApplication() {
	return sApplication.load();
}

void CApplication::addInitProc(CApplicationProc proc, void* userData) {
	std::lock_guard<std::mutex> guard(sProcListsLock);
	if (sInitProcs == nullptr)
		sInitProcs = new TPtrArray<CInitProcRecord*>(true);
	sInitProcs->add(new CInitProcRecord{proc, userData});
}

void CApplication::addCleanupProc(CApplicationProc proc, void* userData) {
	std::lock_guard<std::mutex> guard(sProcListsLock);
	if (sCleanupProcs == nullptr)
		sCleanupProcs = new TPtrArray<CCleanupProcRecord*>(true);
	sCleanupProcs->add(new CCleanupProcRecord{proc, userData});
}

UInt64 CApplication::handleEvent(CEvent*) {
	return kEventNotHandledError;
}

// The list is not cleared afterwards, so calling this again runs every init proc again.
void CApplication::runInitProcs() {
	for (UInt32 i = 0;; i++) {
		std::optional<CInitProcRecord> record = sProcRecordAt(sInitProcs, i);
		if (!record.has_value())
			break;
		record->mProc(record->mUserData);
	}
	mInternals->mInitProcsDone = true;
}

bool CApplication::getInitProcsDone() const {
	return mInternals->mInitProcsDone;
}

CString CApplication::getName() {
	std::lock_guard<std::mutex> guard(sCacheLock);
	// A missing or empty name is not cached and is looked up again on the next call.
	if (!sCachedName.has_value()) {
		std::optional<CString> name = sMainBundleText(u"CFBundleDisplayName");
		// The fallback is taken only when the display name is absent. A present but empty display
		// name returns the empty text without trying CFBundleName.
		if (!name.has_value())
			name = sMainBundleText(u"CFBundleName");
		if (!name.has_value() || name->getLength() == 0)
			return CString::mEmpty;
		sCachedName = name;
	}
	return *sCachedName;
}

SVersionInfo CApplication::getVersionString() {
	std::lock_guard<std::mutex> guard(sCacheLock);
	// Unlike the name, a missing version is cached: the empty text goes through fromBundleVersion,
	// and that empty record is kept.
	if (!sCachedVersion.has_value())
		sCachedVersion =
		    SVersionInfo::fromBundleVersion(sMainBundleText(u"CFBundleShortVersionString").value_or(CString::mEmpty));
	return *sCachedVersion;
}

CString CApplication::getBundleIdentifier() {
	std::lock_guard<std::mutex> guard(sCacheLock);
	if (!sCachedIdentifier.has_value())
		sCachedIdentifier = sMainBundleText(u"CFBundleIdentifier").value_or(CString::mEmpty);
	return *sCachedIdentifier;
}

CString CApplication::getNameAndVersion() const {
	// Both getters take sCacheLock themselves, so they run before the lock is taken here. The
	// mutex is not recursive.
	CString name = getName();
	SVersionInfo version = getVersionString();
	std::lock_guard<std::mutex> guard(sCacheLock);
	// Built once from the values seen on the first call. A name that was empty then stays out of
	// this text for good.
	if (!sCachedNameAndVersion.has_value())
		sCachedNameAndVersion = name + CString(" ") + version.mText;
	return *sCachedNameAndVersion;
}

CString CApplication::getCopyright() const {
	std::lock_guard<std::mutex> guard(sCacheLock);
	if (!sCachedCopyright.has_value()) {
		std::optional<CString> copyright = sMainBundleText(u"CFBundleShortCopyrightString");
		if (!copyright.has_value())
			return CString::mEmpty;
		sCachedCopyright = copyright;
	}
	return *sCachedCopyright;
}

SVersionInfo CApplication::getBundleResourceVersion(const CString& name) const {
	Platform::Ref<const Platform::Bundle> mainBundle = Platform::Bundle::getMainBundle();
	std::optional<std::string> path;
	if (mainBundle)
		path = mainBundle->getResourcePath(std::string(name.getCString(CString::kEncodingUTF8)));
	Platform::Ref<const Platform::Bundle> bundle;
	// Chain: main bundle, resource path, nested bundle, version text. A break at any step gives
	// "Unknown".
	if (path.has_value())
		bundle = Platform::Bundle::make(*path);
	std::optional<std::u16string> version;
	if (bundle)
		version = bundle->getInfoText(u"CFBundleShortVersionString");
	if (!version.has_value())
		return SVersionInfo(CString("Unknown"));
	return SVersionInfo::fromBundleVersion(CString(Platform::Text::make(*version)));
}

CFileX CApplication::getResourceFile(const CString& name) const {
	std::optional<std::string> path = sMainBundleResourcePath(name);
	if (!path.has_value())
		return CFileX(CFileX::getTemporaryFile());
	return CFileX(CURLX(CString(path->c_str()), false, CURLX::kPathStylePOSIX), false);
}

CFolderX CApplication::getResourceFolder(const CString& name) const {
	std::optional<std::string> path = sMainBundleResourcePath(name);
	if (!path.has_value())
		return CFolderX::getDesktopFolder();
	return CFolderX(CURLX(CString(path->c_str()), true, CURLX::kPathStylePOSIX));
}

CFolderX CApplication::getPrivateFrameworkFolder(const CString& name) const {
	Platform::Ref<const Platform::Bundle> bundle = Platform::Bundle::getMainBundle();
	// Without a main bundle, "/opt/app/bin/prog" gives "/opt/app/bin/Frameworks".
	std::string folder = bundle ? bundle->getPrivateFrameworksPath()
	                            : sParentFolderPath(Platform::Bundle::getRunningExecutablePath()) + "/Frameworks";
	// "Foo" becomes "Foo.framework"; "Foo.framework" is kept as is.
	CString frameworkName = name.hasSuffix(CString(".framework")) ? name : name + CString(".framework");
	CFolderX frameworks(CURLX(CString(folder.c_str()), true, CURLX::kPathStylePOSIX));
	return CFolderX(frameworks, frameworkName);
}

UInt64 CApplication::openFileInDefaultViewer(const CURLX& url) const {
	CString text = sAbsoluteURLText(url);
	// The absolute URL text also serves as the name in the failure message.
	return sOpenInDefaultViewer(text, text);
}

UInt64 CApplication::openFileInDefaultViewer(const CFileX& file) const {
	return sOpenInDefaultViewer(sAbsoluteURLText(file.getURL()), file.getPath());
}

SRunningApplicationInfo CApplication::launchApplication(const CString& bundleIdentifier) {
	std::string desktopEntry = std::string(bundleIdentifier.getCString(CString::kEncodingUTF8)) + ".desktop";
	// A desktop-entry id never holds "/", which would name a file instead.
	if (bundleIdentifier.getLength() == 0 || desktopEntry.find('/') != std::string::npos ||
	    Platform::Workspace::openWithApplication({}, desktopEntry) != 0)
		return SRunningApplicationInfo{CFolderX::getDesktopFolder(), 0};
	// Answers whatever the /proc scan finds at this moment, right after the start was requested.
	return getRunningApplicationFolder(bundleIdentifier);
}

SInt32 CApplication::activate(UInt32 options) {
	// The proc is loaded once, so a concurrent setActivateProc(nullptr) between the test and the
	// call cannot lead to calling null.
	ActivateProc proc = sActivateProc.load();
	return (proc != nullptr) ? proc(options) : -1;
}

void CApplication::setActivateProc(ActivateProc proc) {
	sActivateProc.store(proc);
}

void CApplication::beep() {}
