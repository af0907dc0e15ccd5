/*
 * A process-wide plug-in registry. Families register first; their find procedures register plug-in
 * records while findPlugins runs, and findPlugins then sorts everything by name, merges the stored
 * preferences, validates records on the main thread and marks the registry started. All shared
 * state is guarded by one recursive mutex. Functions hold it for lookups and changes but release
 * it before creating plug-ins, waiting on the main thread or writing preferences. saveStoredInfo
 * writes the whole state back after each user change, but only once the registry is started.
 */
#include "CAudioPluginRegistry.h"

#include "CErrors.h"
#include "CLogFile.h"
#include "CNotFoundAudioPlugin.h"
#include "CPreferencesX.h"
#include "CThreadX.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace {

const CString kFamilyTypeKey("familyType");
const CString kPluginArrayKey("pluginArray");
const CString kNameKey("name");

// Equality flags for family and plug-in names: non-literal and localized, without
// case-insensitivity.
constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

struct SRegistry {
	std::recursive_mutex mLock;
	std::vector<std::unique_ptr<CAudioPluginFamilyInfo>> mFamilies;
	bool mStarted = false;
};

SRegistry& sGetRegistry() {
	// Allocated on first use and never deleted, so the registry is never destroyed at exit.
	static SRegistry* sRegistry = new SRegistry;

	return *sRegistry;
}

// Family types are not checked for duplicates when registered; the first match in the list's
// current order wins.
CAudioPluginFamilyInfo* sFindFamily(SRegistry& registry, OSType familyType) {
	for (const auto& family : registry.mFamilies)
		if (family->getFamilyType() == familyType)
			return family.get();

	return nullptr;
}

CAudioPluginInfo* sFindPluginInfo(SRegistry& registry, OSType familyType, const CString& name) {
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);

	return (family != nullptr) ? family->findPluginInfo(name) : nullptr;
}

// The stored dictionary in the array whose string under the key equals the
// text, or an empty one.
CDictionaryX sFindStoredDictionary(const CArrayX& array, const CString& key, const CString& text) {
	// Names compare with kNameCompareFlags and the first match wins; an empty dictionary means not
	// found, which callers test with getCount.
	if (array.getElementType() != CArrayX::kElementTypeDictionary)
		return CDictionaryX();
	for (UInt32 i = 0; i < array.getCount(); i++) {
		CDictionaryX dictionary = array.getDictionaryAtIndex(i);
		if (dictionary.getString(key).equals(text, kNameCompareFlags))
			return dictionary;
	}

	return CDictionaryX();
}

CDictionaryX sFindStoredFamily(const CArrayX& array, OSType familyType) {
	if (array.getElementType() != CArrayX::kElementTypeDictionary)
		return CDictionaryX();
	for (UInt32 i = 0; i < array.getCount(); i++) {
		CDictionaryX dictionary = array.getDictionaryAtIndex(i);
		// The key must be present; a dictionary lacking it never matches, whatever getUInt32 would
		// give for it.
		if (dictionary.containsKey(kFamilyTypeKey) && (dictionary.getUInt32(kFamilyTypeKey) == familyType))
			return dictionary;
	}

	return CDictionaryX();
}

struct SValidateInfo {
	CAudioPluginInfo* mPluginInfo;
};

// The validation result travels back through the integer result of sPerformProcOnMainThread as 1
// or 0.
std::intptr_t sValidateOnMainThread(void* userData) {
	return static_cast<SValidateInfo*>(userData)->mPluginInfo->validate() ? 1 : 0;
}

} // namespace

CAudioPlugin* CAudioPluginRegistry::createAudioPluginInstance(OSType familyType, const CString& name,
                                                              const CDictionaryX& settings) {
	SRegistry& registry = sGetRegistry();
	CAudioPluginInfo* info = nullptr;
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		info = sFindPluginInfo(registry, familyType, name);
		// A plug-in that is unusable or disabled is treated as not found.
		if ((info != nullptr) && !(info->isUsable() && info->isEnabled()))
			info = nullptr;
	}
	CAudioPlugin* plugin = nullptr;
	if (info != nullptr)
		plugin = info->createPlugin((settings.getCount() > 0) ? settings : info->getDefaultSettings());

	// Never null: any failure yields a placeholder carrying the requested family type, name and
	// settings.
	return (plugin != nullptr) ? plugin : new CNotFoundAudioPlugin(familyType, name, settings);
}

void CAudioPluginRegistry::registerAudioPluginFamily(OSType familyType, const CString& name, const CImageX* image,
                                                     CAudioPluginFindProc findProc) {
	if (AssertFailIfNil(findProc))
		return;
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	// Appended without checking the type. Families are sorted by name only in findPlugins, so
	// before it the indexes follow registration order.
	registry.mFamilies.push_back(std::make_unique<CAudioPluginFamilyInfo>(familyType, name, image, findProc));
}

UInt32 CAudioPluginRegistry::getAudioPluginFamilyCount() {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);

	return UInt32(registry.mFamilies.size());
}

OSType CAudioPluginRegistry::getAudioPluginFamilyTypeAtIndex(UInt32 index) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);

	// Out-of-range indexes give 0 here, an empty name or the not-found image in the neighbouring
	// functions, rather than failing.
	return (index < registry.mFamilies.size()) ? registry.mFamilies[index]->getFamilyType() : 0;
}

CString CAudioPluginRegistry::getAudioPluginFamilyNameAtIndex(UInt32 index) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);

	return (index < registry.mFamilies.size()) ? registry.mFamilies[index]->getName() : CString::mEmpty;
}

const CImageX* CAudioPluginRegistry::getAudioPluginFamilyImageAtIndex(UInt32 index) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);

	// A family without a picture gives null here, while an index out of range gives the not-found
	// image.
	return (index < registry.mFamilies.size()) ? registry.mFamilies[index]->getImage()
	                                           : CNotFoundAudioPlugin::getNotFoundImage();
}

const CImageX* CAudioPluginRegistry::getAudioPluginFamilyImageForFamilyType(OSType familyType) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);

	return (family != nullptr) ? family->getImage() : CNotFoundAudioPlugin::getNotFoundImage();
}

void CAudioPluginRegistry::registerAudioPluginInfo(OSType familyType, const CString& name,
                                                   CAudioPluginValidateProc validateProc,
                                                   CAudioPluginCreateProc createProc) {
	if (AssertFailIfNil(validateProc) || AssertFailIfNil(createProc))
		return;
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	// The family must already be registered: the record goes into the family that sFindFamily
	// finds.
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);
	if (AssertFailIfNil(family))
		return;
	// Duplicate names are not checked; findPluginInfo then always reaches the first.
	family->getPluginInfos().push_back(std::make_unique<CAudioPluginInfo>(familyType, name, validateProc, createProc));
}

UInt32 CAudioPluginRegistry::getAudioPluginInfoCount(OSType familyType) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);

	// Counts usable records whether or not they are enabled. getAudioPluginCount counts only
	// enabled ones, and each index function counts in the same space as its matching count.
	return (family != nullptr) ? family->getUsablePluginInfoCount(false) : 0;
}

void CAudioPluginRegistry::getAudioPluginInfoAtIndex(OSType familyType, UInt32 index, CString* outName,
                                                     bool* outIsEnabled) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);
	// The index counts usable records: with A enabled, B disabled and C enabled (all usable), C is
	// index 2 here but index 1 in getDefaultAudioPluginAtIndex.
	CAudioPluginInfo* info = (family != nullptr) ? family->getUsablePluginInfo(index, false) : nullptr;
	if (outName != nullptr)
		*outName = (info != nullptr) ? info->getName() : CString::mEmpty;
	if (outIsEnabled != nullptr)
		*outIsEnabled = (info != nullptr) && info->isEnabled();
}

void CAudioPluginRegistry::setAudioPluginInfoAtIndex(OSType familyType, UInt32 index, bool isEnabled) {
	SRegistry& registry = sGetRegistry();
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);
		CAudioPluginInfo* info = (family != nullptr) ? family->getUsablePluginInfo(index, false) : nullptr;
		if (info == nullptr)
			return;
		info->setEnabled(isEnabled);
	}
	// Saved after the lock is released, even when the flag did not change.
	saveStoredInfo();
}

UInt32 CAudioPluginRegistry::getAudioPluginCount(OSType familyType) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);

	return (family != nullptr) ? family->getUsablePluginInfoCount(true) : 0;
}

CAudioPlugin* CAudioPluginRegistry::getDefaultAudioPluginAtIndex(OSType familyType, UInt32 index) {
	SRegistry& registry = sGetRegistry();
	CAudioPluginInfo* info = nullptr;
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);
		info = (family != nullptr) ? family->getUsablePluginInfo(index, true) : nullptr;
	}

	// The default instance is made, on first request, outside the lock; the record keeps it, so
	// the caller does not own it.
	return (info != nullptr) ? info->getDefaultInstance() : nullptr;
}

CAudioPlugin* CAudioPluginRegistry::createAudioPluginInstanceByIndex(OSType familyType, UInt32 index) {
	SRegistry& registry = sGetRegistry();
	CAudioPluginInfo* info = nullptr;
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		CAudioPluginFamilyInfo* family = sFindFamily(registry, familyType);
		info = (family != nullptr) ? family->getUsablePluginInfo(index, true) : nullptr;
	}
	if (info == nullptr)
		return new CNotFoundAudioPlugin(familyType, CString::mEmpty, CDictionaryX());
	CAudioPlugin* plugin = info->createPlugin(info->getDefaultSettings());

	return (plugin != nullptr) ? plugin
	                           : new CNotFoundAudioPlugin(familyType, info->getName(), info->getDefaultSettings());
}

UInt32 CAudioPluginRegistry::getAudioPluginPresetCount(OSType familyType, const CString& name) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginInfo* info = sFindPluginInfo(registry, familyType, name);

	return (info != nullptr) ? info->getPresets().getCount() : 0;
}

const CPluginPreset* CAudioPluginRegistry::getAudioPluginPresetAtIndex(OSType familyType, const CString& name,
                                                                       UInt32 index) {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);
	CAudioPluginInfo* info = sFindPluginInfo(registry, familyType, name);
	if ((info == nullptr) || (index >= info->getPresets().getCount()))
		return nullptr;

	// The preset stays owned by the record; the pointer is handed out as the lock is released on
	// return.
	return info->getPresets()[index];
}

void CAudioPluginRegistry::removeAudioPluginPresetAtIndex(OSType familyType, const CString& name, UInt32 index) {
	SRegistry& registry = sGetRegistry();
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		CAudioPluginInfo* info = sFindPluginInfo(registry, familyType, name);
		if ((info == nullptr) || (index >= info->getPresets().getCount()))
			return;
		// The record deletes the preset, so pointers to it from getAudioPluginPresetAtIndex must
		// not be used afterwards.
		info->removePresetAtIndex(index);
	}
	saveStoredInfo();
}

void CAudioPluginRegistry::createNewAudioPluginPreset(UInt32 kind, CAudioPlugin& plugin, const CString& name) {
	// The preset dictionary takes the stored preset form: the plug-in's current settings and the
	// given name.
	CDictionaryX presetInfo;
	presetInfo.set(CString("settings"), plugin.getSettings());
	presetInfo.set(kNameKey, name);
	auto preset = std::make_unique<CPluginPreset>(kind, presetInfo);
	// Presets of other kinds are handed to the plug-in and not kept here; the unique_ptr deletes
	// this object on return.
	if (kind != CPluginPreset::kKindRegistry) {
		(void)plugin.setPreset(*preset);
		return;
	}

	SRegistry& registry = sGetRegistry();
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		CAudioPluginInfo* info = sFindPluginInfo(registry, plugin.getFamilyType(), plugin.getName());
		// Without a matching record the unique_ptr deletes the preset and nothing is saved.
		if (info == nullptr)
			return;
		info->addPreset(preset.release());
	}
	saveStoredInfo();
}

bool CAudioPluginRegistry::isStarted() {
	SRegistry& registry = sGetRegistry();
	std::lock_guard<std::recursive_mutex> guard(registry.mLock);

	return registry.mStarted;
}

void CAudioPluginRegistry::saveStoredInfo() {
	SRegistry& registry = sGetRegistry();
	CArrayX families;
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		// Until findPlugins has merged the stored states, the records hold constructor defaults;
		// writing them would replace the stored preferences, so nothing is written.
		if (!registry.mStarted || registry.mFamilies.empty())
			return;
		// The whole state is copied into the array under the lock and written after the lock is
		// released, so the write never holds up other registry calls.
		for (const auto& family : registry.mFamilies) {
			CArrayX plugins;
			for (const auto& info : family->getPluginInfos())
				plugins += info->getStoredInfo();
			CDictionaryX familyInfo;
			familyInfo.set(kFamilyTypeKey, UInt32(family->getFamilyType()));
			familyInfo.set(kPluginArrayKey, plugins);
			families += familyInfo;
		}
	}
	// A failed write has been reported; the states stay in this process.
	(void)CPreferencesX::set(kAudioPluginFactorySettingsPref, families);
}

void CAudioPluginRegistry::findPlugins(CThreadX& task) {
	SRegistry& registry = sGetRegistry();
	sLogMessage(CString("CAudioPluginRegistry - Starting up..."));

	std::vector<CAudioPluginFamilyInfo*> families;
	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		// A stable sort by name, so families with equal names keep their registration order; the
		// index functions see the new order afterwards.
		std::stable_sort(registry.mFamilies.begin(), registry.mFamilies.end(), [](const auto& a, const auto& b) {
			return a->getName().compare(b->getName(), kNameCompareFlags) < 0;
		});
		// Pointers are taken so the rest runs without the lock; the find procedures take it
		// themselves through registerAudioPluginInfo.
		for (const auto& family : registry.mFamilies)
			families.push_back(family.get());
	}

	if (!families.empty()) {
		UInt32 storedValidationKey = CPreferences::getUInt32(kAudioPluginFactoryValidationKeyPref);
		// A stored key that differs from kValidationKey sends every plug-in through validation
		// again below; the new key is stored at once.
		bool revalidate = storedValidationKey != kValidationKey;
		if (revalidate)
			sLogMessage(CString("\tRedoing validation because the process has been updated"));
		(void)CPreferences::set(kAudioPluginFactoryValidationKeyPref, kValidationKey);
		task.postProgress(CString("Loading Plugin settings..."), 0.0f);
		CArrayX storedFamilies = CPreferencesX::getArrayX(kAudioPluginFactorySettingsPref);
		// Progress: the first tenth is for loading settings and the remaining 0.9 is split evenly
		// between families; with 3 families each gets 0.3, and the second starts at 0.1 + 0.3 =
		// 0.4.
		Float32 familyStep = 0.9f / Float32(families.size());

		// shouldStop ends the loops early; the registry is still marked started and saved below.
		for (std::size_t i = 0; (i < families.size()) && !task.shouldStop(); i++) {
			CAudioPluginFamilyInfo* family = families[i];
			Float32 familyProgress = Float32(i) * familyStep + 0.1f;
			sLogMessage(CString("\t") + family->getName());
			task.postProgress(CString("Finding ") + family->getName() + CString(" plugins..."), familyProgress);
			sLogMessage(CString("\t\tInitializing..."));
			// Called without the lock; the find procedure adds this family's records.
			family->find();

			// Stored plug-ins are looked up by family type, then each by name; a missing family
			// gives an empty array and so no stored states.
			CArrayX storedPlugins =
			    sFindStoredFamily(storedFamilies, family->getFamilyType()).getArray(kPluginArrayKey);
			if (storedPlugins.getCount() > 0)
				sLogMessage(CString("\t\tLoaded family settings"));
			std::vector<CAudioPluginInfo*> plugins;
			{
				std::lock_guard<std::recursive_mutex> guard(registry.mLock);
				auto& infos = family->getPluginInfos();
				std::stable_sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) {
					return CAudioPluginInfo::compareByName(a.get(), b.get(), nullptr) < 0;
				});
				for (const auto& info : infos)
					plugins.push_back(info.get());
			}
			task.postProgress(CString("Loading ") + family->getName() + CString(" plugins settings..."),
			                  familyProgress);

			// Each plug-in advances within its family's share: with familyProgress 0.4, a step of
			// 0.3 and 4 plug-ins, pluginStep is 0.075 and the third (j = 2) posts 0.55.
			Float32 pluginStep = plugins.empty() ? 0.0f : familyStep / Float32(plugins.size());
			for (std::size_t j = 0; (j < plugins.size()) && !task.shouldStop(); j++) {
				CAudioPluginInfo* info = plugins[j];
				sLogMessage(CString("\t\t") + info->getName());
				CDictionaryX stored = sFindStoredDictionary(storedPlugins, kNameKey, info->getName());
				// Only a non-empty stored dictionary replaces the record's states; a plug-in with
				// none keeps its constructor defaults (enabled, usable, not validated).
				if (stored.getCount() > 0) {
					std::lock_guard<std::recursive_mutex> guard(registry.mLock);
					info->readStoredInfo(stored);
					sLogMessage(CString("\t\t\tLoaded settings"));
				}
				if (revalidate)
					info->setValidated(false);
				// Validation runs when the stored flag said not validated or the key changed;
				// otherwise the stored usable flag stands unchanged.
				if (!info->isValidated()) {
					task.postProgress(CString("Validating ") + family->getName() + CString(" plugin: ") +
					                      info->getName(),
					                  Float32(j) * pluginStep + familyProgress);
					sLogMessage(CString("\t\t\tValidating..."));
					SValidateInfo validateInfo{info};
					// The lock is not held while this waits for the main thread, so main-thread
					// calls into the registry in the meantime do not block on it.
					bool passed = sPerformProcOnMainThread(sValidateOnMainThread, &validateInfo) != 0;
					{
						std::lock_guard<std::recursive_mutex> guard(registry.mLock);
						// Validated is set whatever the result, so a failing plug-in is only
						// marked unusable and, once saved, is not tried again at later starts
						// until the key changes.
						info->setValidated(true);
						info->setUsable(passed);
					}
					sLogMessage(CString(passed ? "\t\t\tPassed" : "\t\t\tFailed"));
				}
				if (info->isUsable())
					sLogMessage(CString("\t\t\tLoaded with ") + CString(info->getPresets().getCount()) +
					            CString(" user presets"));
				else
					sLogMessage(CString("\t\t\tIgnoring"));
			}
		}
	}

	{
		std::lock_guard<std::recursive_mutex> guard(registry.mLock);
		// Set before saving: saveStoredInfo writes nothing while mStarted is false.
		registry.mStarted = true;
	}
	saveStoredInfo();
	sLogMessage(CString("\tCAudioPluginRegistry - Finished starting up"));
}
