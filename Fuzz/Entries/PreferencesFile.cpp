// A preference file edited by hand: the bytes become the application's
// domain file, loaded from disk as the program loads it, and read by what
// reads the preferences at start: the typed preferences for every key it
// holds, the recent documents' categories, the presets and a new convert
// session (which takes the last settings and starts its analyzer; the main
// loop then turns). Bookmarks the file holds are resolved within one bound for
// the input, as the program resolves them within one for its life: a stale
// record must cost a bounded search, never a walk of the disk per record.
// The open-with list's names are looked up among the applications.
#include "AudioCodecRegistrations.h"
#include "BookmarkData.h"
#include "CAudioConvertSession.h"
#include "CMediaAssetProcessSettingsPreset.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "COpenWithApplicationsRegistry.h"
#include "CPreferencesX.h"
#include "CRecentItemsCategory.h"
#include "FuzzSupport.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "Preferences.h"
#include "PropertyList.h"
#include "SettingsValues.h"
#include "Workspace.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Enough turns for a session's analyzer to take its first step; a turn never
// waits, so a replay stays short.
constexpr int kMainLoopTurns = 8;

// The registries read at most this many records of a list.
constexpr UInt32 kMaxRecords = 256;

void sReadTypedValues(const std::uint8_t* bytes, std::size_t size) {
	using namespace Platform;
	// The keys the file holds, to ask for each (the first ones: every read of
	// a value of another type costs a warning line).
	constexpr std::size_t kMaxKeys = 64;
	std::vector<std::string> keys = {"missing"};
	Ref<const Object> root = readPropertyList(bytes, size, PropertyListMutability::kImmutable, nullptr, nullptr);
	if (const Dictionary* dictionary = asDictionary(root.get()))
		for (const Dictionary::Entry& entry : dictionary->getEntries())
			if (keys.size() <= kMaxKeys)
				keys.push_back(toUTF8(entry.first->getUnits()));
	for (const std::string& key : keys) {
		(void)CPreferences::hasValue(SPref(key.c_str()));
		(void)CPreferences::getUInt32(SUInt32Pref(key.c_str(), 7));
		(void)CPreferences::getUInt64(SUInt64Pref(key.c_str(), 7));
		(void)CPreferences::getFloat32(SFloat32Pref(key.c_str(), 0.5f));
		(void)CPreferences::getFloat64(SFloat64Pref(key.c_str(), 0.5));
		(void)CPreferences::getString(SStringPref(key.c_str(), CString("default"))).getLength();
		(void)CPreferences::getData(SPref(key.c_str())).getLength();
		sFuzzWalk(CPreferencesX::getArrayX(SPref(key.c_str())));
		sFuzzWalk(CPreferencesX::getDictionaryX(SPref(key.c_str())));
	}
}

// What the recent-items registry does with "recentItems" when it loads.
void sReadRecentItems() {
	CDictionary info = CPreferences::getDictionary(SPref("recentItems"));
	const SDictionaryItem* items = info.getItem(CString("items"));
	if ((items == nullptr) || (items->mType != SDictionaryItem::kArrayOfDictionaries))
		return;
	UInt32 count = 0;
	for (const CDictionary& categoryInfo : info.getArrayOfDictionaries(CString("items"), TNArray<CDictionary>())) {
		if (count++ >= kMaxRecords)
			break;
		CRecentItemsCategory category(categoryInfo);
		for (UInt32 index = 0; index < category.getItemCount(); index++)
			(void)category.getItemNameAtIndex(index);
	}
}

// What the presets do with their preference when they load.
void sReadPresets() {
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	for (const CDictionaryX& dictionary : sReadDictionaries(stored, kMaxRecords)) {
		CMediaAssetProcessSettingsPreset preset(dictionary);
		(void)preset.getName().getLength();
		for (UInt32 kind = 0; kind <= CMediaAssetProcessSettings::kDescriptionMetadata; kind++)
			(void)preset.getDescription(kind);
	}
}

// What the open-with registry does with its preference when it loads: each
// stored name that is not a bookmark record is looked up among the desktop's
// applications (at every start, so its cost must follow the name's length).
void sReadOpenWithApplications() {
	CArrayX stored = CPreferencesX::getArrayX(kOpenWithApplicationsPref);
	for (const CData& data : sReadDatas(stored, kMaxRecords))
		if (!Platform::isBookmarkData(data.getBytes(), data.getLength()))
			(void)Platform::Workspace::findApplication(
			    std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		return true;
	}();
	(void)sStarted;
	std::string path = Platform::Preferences::getDomainFilePath(u"");
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::string name = std::filesystem::path(path).filename();
	std::filesystem::rename(sFuzzWriteFile(name, bytes, size), path);
	Platform::Preferences::resetForTesting();

	Platform::BookmarkResolutionScope bookmarks;
	sReadTypedValues(bytes, size);
	sReadRecentItems();
	sReadPresets();
	sReadOpenWithApplications();
	{
		CAudioConvertSession session;
		for (int turn = 0; turn < kMainLoopTurns; turn++)
			(void)Platform::MainLoop::runOnce(false);
		(void)session.getMediaAssetProcessSettings().getDescription(CMediaAssetProcessSettings::kDescriptionMetadata);
	}
	// Nothing of one input may reach the next: the session or the presets
	// could have stored what they read.
	Platform::Preferences::resetForTesting();
	std::filesystem::remove(path);
	return 0;
}
