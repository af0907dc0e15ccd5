/*
 * Keeps the process-wide list of open-with applications, loaded by sLoad on the first call of any
 * accessor and then held until exit. Loading turns each stored data value into a name (the path of
 * a resolving bookmark, else the bytes as text) and keeps only names the workspace still finds.
 * Adding appends a copy, rewrites the whole preference from sStoredData of every entry, and
 * broadcasts the event.
 */
#include "COpenWithApplicationsRegistry.h"

#include "BookmarkData.h"
#include "CEvent.h"
#include "CEventBroadcastRegistry.h"
#include "CPreferencesX.h"
#include "SettingsValues.h"
#include "Workspace.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct SRegistry {
	std::vector<std::unique_ptr<CFolderX>> mApplications;
	bool mLoaded = false;
};

SRegistry& sGetRegistry() {
	// Allocated once and never deleted, so pointers from getOpenWithApplicationAtIndex stay valid
	// until exit.
	static SRegistry* sRegistry = new SRegistry;

	return *sRegistry;
}

std::string sUTF8(const CString& text) {
	return std::string(text.getCString(CString::kEncodingUTF8).getChars());
}

// The name of a stored application: the path of a bookmark record that
// resolves, else the bytes as UTF-8 text. Nothing for a record that no
// longer resolves.
std::optional<std::string> sStoredName(const CData& data) {
	if (Platform::isBookmarkData(data.getBytes(), data.getLength())) {
		UInt64 error = 0;
		CURLX url = CURLX::getFilesystemURLFromBookmarkData(data, false, &error);
		if (error != 0)
			return std::nullopt;
		return sUTF8(url.getFilesystemPath());
	}

	// Any other record is taken byte for byte as the name's text.
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

SRegistry& sLoad() {
	SRegistry& registry = sGetRegistry();
	if (registry.mLoaded)
		return registry;
	// Set before reading, so an empty or unreadable preference is not read again on later calls.
	registry.mLoaded = true;

	// Stored applications may be stale bookmarks: within the preferences'
	// one bound for searching them.
	Platform::BookmarkResolutionScope bookmarks(Platform::BookmarkSearchBudget::getPreferencesBudget());
	CArrayX stored = CPreferencesX::getArrayX(kOpenWithApplicationsPref);
	// At most kMaxStoredListCount records are read; a record whose name the workspace cannot find
	// is skipped and does not count against the list.
	for (const CData& data : sReadDatas(stored, kMaxStoredListCount)) {
		std::optional<std::string> name = sStoredName(data);
		if (!name.has_value() || !Platform::Workspace::findApplication(*name).has_value())
			continue;
		registry.mApplications.push_back(
		    std::make_unique<CFolderX>(COpenWithApplicationsRegistry::makeApplicationFolder(
		        CString(name->data(), SInt32(name->size()), CString::kEncodingUTF8))));
	}

	return registry;
}

CData sStoredData(const CFolderX& application) {
	CString path = application.getPath();
	// Only an absolute path gets a bookmark; a desktop-entry id, or a path whose bookmark comes
	// back empty, is stored as its UTF-8 text.
	if (path.hasPrefix(CString("/"))) {
		CData bookmark = application.getURL().getFilesystemBookmarkData();
		if (bookmark.getLength() > 0)
			return bookmark;
	}

	return path.getData(CString::kEncodingUTF8);
}

} // namespace

UInt32 COpenWithApplicationsRegistry::getOpenWithApplicationCount() {
	return UInt32(sLoad().mApplications.size());
}

CFolderX* COpenWithApplicationsRegistry::getOpenWithApplicationAtIndex(UInt32 index) {
	SRegistry& registry = sLoad();

	return (index < registry.mApplications.size()) ? registry.mApplications[index].get() : nullptr;
}

void COpenWithApplicationsRegistry::addOpenWithApplication(const CFolderX& application) {
	SRegistry& registry = sLoad();
	registry.mApplications.push_back(std::make_unique<CFolderX>(application));

	// The whole list, new entry included, is rebuilt, which also drops records skipped while
	// loading.
	CArrayX stored;
	for (const auto& folder : registry.mApplications)
		stored += sStoredData(*folder);
	// A failed write has been reported; the list stays in this process.
	(void)CPreferencesX::set(kOpenWithApplicationsPref, stored);

	CEvent event(kOpenWithApplicationAddedEventKind);
	event.setObjectParameter(kOpenWithApplicationParameter, &application);
	sendEventToRegisteredHandlers(event, nullptr);
}

CFolderX COpenWithApplicationsRegistry::makeApplicationFolder(const CString& application) {
	return CFolderX(CURLX(application, false, CURLX::kPathStylePOSIX));
}

bool COpenWithApplicationsRegistry::applicationExists(const CFolderX& application) {
	// An object without a URL, or with an unknown path, names nothing the workspace could find.
	if ((application.getURL().getCFURLRef() == nullptr) || application.getURL().isUnknownPath())
		return false;

	return Platform::Workspace::findApplication(sUTF8(application.getPath())).has_value();
}
