/*
 * Keeps the named settings presets in one list for the whole process. The list is read from the
 * preferences on first use, kept sorted by name and then by order of making, and written back
 * whole after each change. Each preset is a settings record plus an internals object holding its
 * name and sequence number. Renaming, replacing settings, creating and removing all save at once,
 * and renaming and creating re-sort, so indices from getPresetAtIndex can change after those
 * calls.
 */
#include "CMediaAssetProcessSettingsPreset.h"

#include "BookmarkData.h"
#include "CArchiveDocument.h"
#include "CPreferencesX.h"
#include "SettingsValues.h"

#include <algorithm>
#include <memory>
#include <vector>

class CMediaAssetProcessSettingsPresetInternals {
public:
	CString mName;
	// Orders presets of equal names by their making.
	UInt64 mSequence = sNextSequence();

private:
	// The counter rises for every preset made, loaded ones included, so presets with equal names
	// keep the order in which they were stored.
	static UInt64 sNextSequence() {
		static UInt64 sSequence = 0;
		return sSequence++;
	}
};

namespace {

const CString kNameKey("name");

constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;

struct SPresets {
	std::vector<std::unique_ptr<CMediaAssetProcessSettingsPreset>> mPresets;
	bool mLoaded = false;
};

SPresets& sGetPresets() {
	// Allocated once and never deleted, so preset pointers handed out stay valid until exit unless
	// the preset is removed.
	static SPresets* sPresets = new SPresets;

	return *sPresets;
}

void sSort(SPresets& presets) {
	std::sort(presets.mPresets.begin(), presets.mPresets.end(), CMediaAssetProcessSettingsPreset::isBefore);
}

SPresets& sLoad() {
	SPresets& presets = sGetPresets();
	// Preferences are read only on the first call; later calls return the list held in memory.
	if (presets.mLoaded)
		return presets;
	presets.mLoaded = true;

	// The destination folders of the presets are resolved within the
	// preferences' one bound for stale bookmarks.
	Platform::BookmarkResolutionScope bookmarks(Platform::BookmarkSearchBudget::getPreferencesBudget());
	CArrayX stored = CPreferencesX::getArrayX(kMediaAssetProcessSettingsPresetsPref);
	for (const CDictionaryX& dictionary : sReadDictionaries(stored, kMaxStoredListCount))
		presets.mPresets.push_back(std::make_unique<CMediaAssetProcessSettingsPreset>(dictionary));
	sSort(presets);

	return presets;
}

// The whole list is written each time, with each preset's dictionary built in its own document and
// its name added under "name".
void sSave() {
	SPresets& presets = sLoad();
	CArrayX stored;
	for (const auto& preset : presets.mPresets) {
		CArchiveDocument document;
		CDictionaryX dictionary = preset->toDictionary(document);
		dictionary.set(kNameKey, preset->getName());
		stored += dictionary;
	}
	// A failed write has been reported; the list stays in this process.
	(void)CPreferencesX::set(kMediaAssetProcessSettingsPresetsPref, stored);
}

} // namespace

CMediaAssetProcessSettingsPreset::CMediaAssetProcessSettingsPreset()
    : mInternals(new CMediaAssetProcessSettingsPresetInternals) {}

CMediaAssetProcessSettingsPreset::CMediaAssetProcessSettingsPreset(const CDictionaryX& dictionary)
    : CMediaAssetProcessSettings(dictionary), mInternals(new CMediaAssetProcessSettingsPresetInternals) {
	mInternals->mName = dictionary.getString(kNameKey);
}

CMediaAssetProcessSettingsPreset::~CMediaAssetProcessSettingsPreset() {
	delete mInternals;
}

bool CMediaAssetProcessSettingsPreset::isBefore(const std::unique_ptr<CMediaAssetProcessSettingsPreset>& preset1,
                                                const std::unique_ptr<CMediaAssetProcessSettingsPreset>& preset2) {
	SInt32 order = preset1->getName().compare(preset2->getName(), kNameCompareFlags);

	// Names are compared with kNameCompareFlags; only equal names fall back to the sequence, so
	// the order is total.
	return (order != 0) ? (order < 0) : (preset1->mInternals->mSequence < preset2->mInternals->mSequence);
}

const CString& CMediaAssetProcessSettingsPreset::getName() const {
	return mInternals->mName;
}

void CMediaAssetProcessSettingsPreset::setName(const CString& name) {
	mInternals->mName = name;
	// The list is re-sorted, so this preset's index may change.
	sSort(sLoad());
	sSave();
}

void CMediaAssetProcessSettingsPreset::setSettings(const CMediaAssetProcessSettings& settings) {
	CMediaAssetProcessSettings::operator=(settings);
	sSave();
}

UInt32 CMediaAssetProcessSettingsPreset::getPresetCount() {
	return UInt32(sLoad().mPresets.size());
}

CMediaAssetProcessSettingsPreset* CMediaAssetProcessSettingsPreset::getPresetAtIndex(UInt32 index) {
	SPresets& presets = sLoad();

	// An index past the end gives null.
	return (index < presets.mPresets.size()) ? presets.mPresets[index].get() : nullptr;
}

CMediaAssetProcessSettingsPreset* CMediaAssetProcessSettingsPreset::createPreset() {
	SPresets& presets = sLoad();
	// The new preset has an empty name and default settings; the pointer is returned because
	// sorting decides its index.
	presets.mPresets.push_back(std::make_unique<CMediaAssetProcessSettingsPreset>());
	CMediaAssetProcessSettingsPreset* preset = presets.mPresets.back().get();
	sSort(presets);
	sSave();

	return preset;
}

void CMediaAssetProcessSettingsPreset::removePresetAtIndex(UInt32 index) {
	SPresets& presets = sLoad();
	if (index >= presets.mPresets.size())
		return;
	// Erasing destroys the preset, so any pointer to it obtained earlier no longer refers to a
	// preset.
	presets.mPresets.erase(presets.mPresets.begin() + index);
	sSave();
}

CMediaAssetProcessSettingsPreset* CMediaAssetProcessSettingsPreset::findPresetByName(const CString& name) {
	// The first match in sorted order is returned, compared with the same flags as the sorting.
	for (const auto& preset : sLoad().mPresets)
		if (preset->getName().equals(name, kNameCompareFlags))
			return preset.get();

	return nullptr;
}
