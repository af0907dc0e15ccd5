// CAudioPluginRegistry: the process-wide table of audio plug-in families (a
// family is one kind of plug-in with its own way of finding its members) and
// of the plug-ins each family found, with per-plug-in enabled, usable and
// validated states, default settings and user presets, kept in the
// preference "audioPluginFactorySettings64" between runs. The finding task
// (CAudioPluginRegistryFindPluginsThread) finds and validates the plug-ins of
// every family.
//
// Every creation that cannot succeed (no such family, no such plug-in, one
// that is disabled or failed validation, a create procedure that gives none)
// yields a CNotFoundAudioPlugin that keeps the requested family type, name and
// settings, so that a stored plug-in list survives reading and writing.
// Plug-in names are compared case-sensitively (non-literal, localized).
//
// The lists are guarded by one lock, which is never held while a family's or
// a plug-in's procedure runs.
#pragma once

#include "CAudioPlugin.h"
#include "CAudioPluginFamilyInfo.h"
#include "CAudioPluginInfo.h"
#include "CImageX.h"
#include "CPluginPreset.h"
#include "CPreferences.h"
#include "CString.h"

class CThreadX;

// The stored plug-in states and the version of the validation they hold.
inline const SPref kAudioPluginFactorySettingsPref("audioPluginFactorySettings64");
inline const SUInt32Pref kAudioPluginFactoryValidationKeyPref("audioPluginFactoryValidationKey", 0);

class CAudioPluginRegistry {
public:
	CAudioPluginRegistry() = delete;

	// The validation version the stored states must carry; stored states of
	// another version are validated again.
	static constexpr UInt32 kValidationKey = 3;

	// A new plug-in of the family and name, made by its create procedure with
	// the settings (the plug-in's default settings when they are empty); the
	// caller owns it. Never null.
	static CAudioPlugin* createAudioPluginInstance(OSType familyType, const CString& name,
	                                               const CDictionaryX& settings);

	// Appends a family; the find procedure is required (a null one fails the
	// internal check and nothing is added). The image may be null.
	static void registerAudioPluginFamily(OSType familyType, const CString& name, const CImageX* image,
	                                      CAudioPluginFindProc findProc);
	static UInt32 getAudioPluginFamilyCount();
	// Without a family at the index: 0, the empty text, the picture of a
	// missing plug-in.
	static OSType getAudioPluginFamilyTypeAtIndex(UInt32 index);
	static CString getAudioPluginFamilyNameAtIndex(UInt32 index);
	static const CImageX* getAudioPluginFamilyImageAtIndex(UInt32 index);
	static const CImageX* getAudioPluginFamilyImageForFamilyType(OSType familyType);

	// Appends a plug-in to the family; both procedures are required and the
	// family must exist (else the internal check fails and nothing is added).
	static void registerAudioPluginInfo(OSType familyType, const CString& name, CAudioPluginValidateProc validateProc,
	                                    CAudioPluginCreateProc createProc);
	// The usable plug-ins of the family.
	static UInt32 getAudioPluginInfoCount(OSType familyType);
	// The n-th usable plug-in's name and enabled state; the empty text and
	// false when there is none.
	static void getAudioPluginInfoAtIndex(OSType familyType, UInt32 index, CString* outName, bool* outIsEnabled);
	// Enables or disables the n-th usable plug-in.
	static void setAudioPluginInfoAtIndex(OSType familyType, UInt32 index, bool isEnabled);

	// The usable and enabled plug-ins of the family.
	static UInt32 getAudioPluginCount(OSType familyType);
	// The n-th usable and enabled plug-in's default instance, made from its
	// default settings on first request and kept by the registry; null when
	// there is none.
	static CAudioPlugin* getDefaultAudioPluginAtIndex(OSType familyType, UInt32 index);
	// A new instance of the n-th usable and enabled plug-in (its default
	// settings), owned by the caller; a placeholder when it cannot be made.
	static CAudioPlugin* createAudioPluginInstanceByIndex(OSType familyType, UInt32 index);

	// The plug-in's user presets; 0 and null for an unknown plug-in or index.
	static UInt32 getAudioPluginPresetCount(OSType familyType, const CString& name);
	// Owned by the registry.
	static const CPluginPreset* getAudioPluginPresetAtIndex(OSType familyType, const CString& name, UInt32 index);
	static void removeAudioPluginPresetAtIndex(OSType familyType, const CString& name, UInt32 index);
	// Kind 1 (CPluginPreset::kKindRegistry): a new user preset of the plug-in
	// (found by its family type and name) with its current settings. Any other
	// kind: such a preset is handed to the plug-in's setPreset and discarded.
	static void createNewAudioPluginPreset(UInt32 kind, CAudioPlugin& plugin, const CString& name);

	// Whether the finding task has finished; the stored form is written only
	// afterwards.
	static bool isStarted();

private:
	friend class CAudioPluginRegistryFindPluginsThread;

	// The finding task's work.
	static void findPlugins(CThreadX& task);
	// Writes "audioPluginFactorySettings64" when started and with families.
	static void saveStoredInfo();
};
