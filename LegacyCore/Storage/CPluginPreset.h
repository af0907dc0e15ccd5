// CPluginPreset: a named set of plug-in settings. The plug-in registry builds
// presets from dictionaries {"settings": dictionary, "name": text} and keeps
// them with its own data.
#pragma once

#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CPluginPresetInternals;

class CPluginPreset {
public:
	// The registry's presets are of kind 1.
	enum : UInt32 {
		kKindRegistry = 1,
	};

	// Settings from "settings" and the name from "name" (empty when absent).
	CPluginPreset(UInt32 kind, const CDictionaryX& dictionary);
	CPluginPreset(const CPluginPreset&) = delete;
	CPluginPreset& operator=(const CPluginPreset&) = delete;
	~CPluginPreset();

	UInt32 getKind() const;
	// {"settings": the settings, "name": the name}
	CDictionaryX getAsDictionary() const;

private:
	CPluginPresetInternals* mInternals;
};
