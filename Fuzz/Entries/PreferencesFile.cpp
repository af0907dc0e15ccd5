// A preference file edited by hand: the bytes become the application's
// domain file, read through the typed preferences for every key it holds.
#include "CPreferencesX.h"
#include "FuzzSupport.h"
#include "Preferences.h"
#include "PropertyList.h"

#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	using namespace Platform;
	std::string path = Preferences::getDomainFilePath(u"");
	std::filesystem::create_directories(std::filesystem::path(path).parent_path());
	std::string name = std::filesystem::path(path).filename();
	std::filesystem::rename(sFuzzWriteFile(name, bytes, size), path);
	Preferences::resetForTesting();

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
	return 0;
}
