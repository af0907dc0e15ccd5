// CPluginPreset: a named set of plug-in settings. The plug-in registry builds
// presets from dictionaries {"settings": dictionary, "name": text} and keeps
// them with its own data. A preset may also stand for a preset file with the
// top folder of its preset tree and a proc that writes it.
#pragma once

#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CFileX;
class CFolderX;
class CPluginPreset;
class CPluginPresetInternals;

// Writes the preset to its file; returns an error value.
using CPluginPresetWriteProc = UInt64 (*)(const CPluginPreset& preset);

class CPluginPreset {
public:
	// The registry's presets are of kind 1.
	enum : UInt32 {
		kKindRegistry = 1,
	};

	// Settings from "settings" and the name from "name" (empty when absent);
	// no file, folder or write proc.
	CPluginPreset(UInt32 kind, const CDictionaryX& dictionary);
	// Empty settings and name; copies of the file and folder.
	CPluginPreset(UInt32 kind, const CFileX& file, const CFolderX& topFolder, CPluginPresetWriteProc writeProc);
	CPluginPreset(const CPluginPreset&) = delete;
	CPluginPreset& operator=(const CPluginPreset&) = delete;
	~CPluginPreset();

	bool hasFile() const;
	// Asking a preset without a file fails the internal check; the fallbacks
	// are the no-file value (CFileX::getTemporaryFile) and the Desktop folder.
	const CFileX& getFile() const;
	const CFolderX& getTopFolder() const;
	UInt32 getKind() const;
	// The write proc's result. Without a write proc or a file the internal
	// check fails; nothing is written and kAssertFailedError is returned.
	[[nodiscard]] UInt64 writeToFile() const;
	// {"settings": the settings, "name": the name}
	CDictionaryX getAsDictionary() const;

private:
	CPluginPresetInternals* mInternals;
};
