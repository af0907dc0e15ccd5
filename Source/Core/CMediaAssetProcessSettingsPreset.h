// CMediaAssetProcessSettingsPreset: a named processing settings record. All
// presets form one process-wide list, loaded from the preference
// "DBMediaObjectConvertSettingsPresets" by its first use and written back
// whole after every change: an array with one dictionary per preset, its
// settings dictionary plus "name" (string).
//
// The list is kept sorted by name (case-sensitive, non-literal, localized;
// presets of equal names in the order they were made) at all times, so
// an index always means the preset that a list shown from the same order
// shows there. Main thread only.
#pragma once

#include "CMediaAssetProcessSettings.h"
#include "CPreferences.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <memory>

inline const SPref kMediaAssetProcessSettingsPresetsPref("DBMediaObjectConvertSettingsPresets");

class CMediaAssetProcessSettingsPresetInternals;

class CMediaAssetProcessSettingsPreset : public CMediaAssetProcessSettings {
public:
	// Default settings and an empty name (not in the list).
	CMediaAssetProcessSettingsPreset();
	// The settings of the dictionary and its "name" (empty when absent).
	explicit CMediaAssetProcessSettingsPreset(const CDictionaryX& dictionary);
	CMediaAssetProcessSettingsPreset(const CMediaAssetProcessSettingsPreset&) = delete;
	CMediaAssetProcessSettingsPreset& operator=(const CMediaAssetProcessSettingsPreset&) = delete;
	~CMediaAssetProcessSettingsPreset() override;

	const CString& getName() const;
	// Stores the name, puts the preset at its place in the list and saves
	// the list.
	void setName(const CString& name);
	// Assigns the settings and saves the list.
	void setSettings(const CMediaAssetProcessSettings& settings);

	static UInt32 getPresetCount();
	// Owned by the list; null for an index at or past the count.
	static CMediaAssetProcessSettingsPreset* getPresetAtIndex(UInt32 index);
	// A new preset with default settings and an empty name, put at its place
	// in the list (first, before every named one); the list is saved. The
	// list owns it.
	static CMediaAssetProcessSettingsPreset* createPreset();
	// Removes and deletes the preset at the index and saves the list;
	// nothing for an index at or past the count.
	static void removePresetAtIndex(UInt32 index);
	// The first preset whose name equals the text (case-sensitive), or null.
	static CMediaAssetProcessSettingsPreset* findPresetByName(const CString& name);
	static CMediaAssetProcessSettingsPreset* getPresetWithName(const CString& name) { return findPresetByName(name); }

	// The list's order: by name, presets of equal names in the order they
	// were made (or loaded).
	static bool isBefore(const std::unique_ptr<CMediaAssetProcessSettingsPreset>& preset1,
	                     const std::unique_ptr<CMediaAssetProcessSettingsPreset>& preset2);

private:
	CMediaAssetProcessSettingsPresetInternals* mInternals;
};
