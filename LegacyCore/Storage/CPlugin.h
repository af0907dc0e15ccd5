// CPlugin: the abstract base of the plug-ins that the processing pipeline runs.
// It keeps the plug-in's settings as a dictionary, loads the plug-in once,
// hands the stored settings to it once it is loaded, and remembers the
// settings that were current when processing was prepared, so that a run can
// be undone.
//
// Life cycle: created (settings stored) -> load (once) -> applySettings (once,
// only with non-empty settings) -> prepare (current settings remembered) ->
// endProcessing (keep the plug-in's settings, or go back to the remembered
// ones). Settings given while not loaded reach the plug-in at the next
// applySettings; settings given while loaded reach it at once.
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CImageX;
class CPluginInternals;
class CPluginPreset;

class CPlugin {
public:
	// Not loaded, not applied; the settings are copied.
	explicit CPlugin(const CDictionaryX& settings);
	CPlugin(const CPlugin&) = delete;
	CPlugin& operator=(const CPlugin&) = delete;
	virtual ~CPlugin();

	// The plug-in family's four-character code.
	virtual OSType getFamilyType() const = 0;
	virtual CString getName() const = 0;
	// The plug-in's picture (owned by the plug-in), or null.
	virtual const CImageX* getImage() const = 0;
	// No plug-in of the system has flags: 0.
	virtual UInt32 getFlags() const;
	// A new plug-in of the same class (caller owns it), not loaded, with a copy
	// of this one's stored settings.
	virtual CPlugin* duplicate() const;
	virtual void reset() = 0;
	// A value for the host that no plug-in of the system has: every one
	// answers 0.
	virtual UInt64 getHostValue() const = 0;
	// The presets that come with the plug-in and the user's presets, owned by
	// the returned array: none by default.
	virtual TPtrArray<CPluginPreset*> getFactoryPresets() const;
	virtual TPtrArray<CPluginPreset*> getUserPresets() const;
	// Applies a preset; kParamError by default.
	[[nodiscard]] virtual UInt64 setPreset(const CPluginPreset& preset);

	// A copy of the stored settings; when loaded, the stored settings are
	// first replaced by what the plug-in reports now.
	CDictionaryX getSettings();
	// Stores the settings; when loaded, installs them at once and returns the
	// plug-in's result, else 0.
	[[nodiscard]] UInt64 setSettings(const CDictionaryX& settings);
	// Loads the plug-in once; the plug-in's error is returned as it is.
	[[nodiscard]] UInt64 load();
	// When loaded, not yet applied and the stored settings are not empty:
	// installs them. 0 otherwise.
	[[nodiscard]] UInt64 applySettings();
	// Loads, applies the settings, remembers the current settings and
	// prepares the plug-in for a processing run.
	[[nodiscard]] UInt64 prepare(void* argument);
	// Ends a run. keep: the plug-in's settings become the stored settings;
	// otherwise the settings remembered by prepare are installed again.
	[[nodiscard]] UInt64 endProcessing(void* argument, bool keep);

protected:
	// A new plug-in object of the same class with default settings; the
	// caller owns it.
	virtual CPlugin* createCopy() const = 0;
	// Makes the plug-in ready for use.
	[[nodiscard]] virtual UInt64 loadPlugin() = 0;
	// The loaded plug-in's settings.
	virtual CDictionaryX retrieveSettings() = 0;
	// Gives the loaded plug-in its settings.
	[[nodiscard]] virtual UInt64 installSettings(const CDictionaryX& settings) = 0;
	// The argument is the caller's processing record, passed through.
	[[nodiscard]] virtual UInt64 prepareForProcessing(void* argument) = 0;
	virtual void finishProcessing(void* argument, bool keep) = 0;

private:
	CPluginInternals* mInternals;
};

// Fade types: the fade-in curves 0 ("Logarithmic 1"), 1 ("Linear") and 2
// ("Logarithmic 2"); a fade-out is kFadeOutType plus its curve.
constexpr UInt32 kFadeOutType = 0x10000;

// The item tag ('FaI0' ... 'FaO2'), label ("[" for fade-ins, "]" for
// fade-outs) and flag word of the fade menus for a fade type; each output may
// be null. Any other type returns kParamError and fills nothing.
[[nodiscard]] UInt64 sGetFadeTypeInfo(UInt32 fadeType, OSType* outTag, CString* outLabel, UInt32* outFlags);
// The reverse: kParamError for a tag that is not a fade tag, filling nothing.
[[nodiscard]] UInt64 sGetFadeTypeForCode(OSType tag, bool* outIsFadeIn, UInt32* outFadeType);
