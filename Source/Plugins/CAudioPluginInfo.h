// CAudioPluginInfo: what the plug-in registry knows of one plug-in of a
// family: its name, how to make and validate it, whether the user enabled it
// and validation found it usable, its default settings (with the default
// instance made from them on first request) and the user's presets.
//
// Stored form (one dictionary per plug-in in "audioPluginFactorySettings64"):
//   "name"             string
//   "isEnabled"        UInt32 0 or 1 (1 when absent)
//   "isUsable"         UInt32 0 or 1 (0 when absent)
//   "isValidated"      UInt32 0 or 1 (0 when absent)
//   "defaultSettings"  dictionary
//   "presetArray"      array of preset dictionaries {"settings", "name"};
//                      written only when there are presets
#pragma once

#include "CAudioPlugin.h"
#include "CDictionaryX.h"
#include "CPluginPreset.h"
#include "CString.h"
#include "TArray.h"

// Makes a new plug-in of the name with the settings (the caller owns it), or
// null.
using CAudioPluginCreateProc = CAudioPlugin* (*)(const CString& name, const CDictionaryX& settings);
// Whether the plug-in of the name works; run on the main thread.
using CAudioPluginValidateProc = bool (*)(const CString& name);

class CAudioPluginInfoInternals;

class CAudioPluginInfo {
public:
	// Enabled, usable, not validated, no default settings, no presets.
	CAudioPluginInfo(OSType familyType, const CString& name, CAudioPluginValidateProc validateProc,
	                 CAudioPluginCreateProc createProc);
	CAudioPluginInfo(const CAudioPluginInfo&) = delete;
	CAudioPluginInfo& operator=(const CAudioPluginInfo&) = delete;
	// Deletes the default instance and the presets.
	~CAudioPluginInfo();

	OSType getFamilyType() const;
	const CString& getName() const;
	bool isEnabled() const;
	void setEnabled(bool isEnabled);
	bool isUsable() const;
	void setUsable(bool isUsable);
	bool isValidated() const;
	void setValidated(bool isValidated);
	const CDictionaryX& getDefaultSettings() const;

	// The create procedure with the name and the settings; null when it gives
	// none. The caller owns the plug-in.
	CAudioPlugin* createPlugin(const CDictionaryX& settings) const;
	// The validate procedure's answer for the name (on the calling thread).
	bool validate() const;
	// Made from the default settings on first request and kept (owned by
	// this record); a placeholder when the create procedure gives none.
	CAudioPlugin* getDefaultInstance();

	// The presets, owned by this record.
	const TPtrArray<CPluginPreset*>& getPresets() const;
	// Takes ownership.
	void addPreset(CPluginPreset* preset);
	// Deletes the preset; nothing for an index past the count.
	void removePresetAtIndex(UInt32 index);

	// Reads the stored flags, default settings and presets (values of another
	// kind read as their defaults; presets replace the present ones).
	void readStoredInfo(const CDictionaryX& info);
	// The stored form; the default instance's current settings first become
	// the default settings.
	CDictionaryX getStoredInfo();

	// Sort procedure by name (case-insensitive, non-literal, localized,
	// numeric).
	static SInt32 compareByName(CAudioPluginInfo* info1, CAudioPluginInfo* info2, void* userData);

private:
	CAudioPluginInfoInternals* mInternals;
};
