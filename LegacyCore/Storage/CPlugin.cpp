/*
 * Implements the settings bookkeeping of CPlugin over the subclass hooks. Stored settings reach
 * the plug-in through installSettings and come back through retrieveSettings, guarded by the
 * loaded and applied flags in CPluginInternals. prepare runs load, then applySettings, then takes
 * a snapshot of the current settings before the subclass prepares. endProcessing either adopts the
 * plug-in's settings or installs the snapshot again. Two table lookups map fade types to menu tags
 * and labels and back.
 */
#include "CPlugin.h"

#include "CErrors.h"
#include "CPluginPreset.h"

class CPluginInternals {
public:
	explicit CPluginInternals(const CDictionaryX& settings) : mSettings(settings) {}

	bool mLoaded = false;
	bool mSettingsApplied = false;
	// As stored with the processing settings.
	CDictionaryX mSettings;
	// As they were when processing was prepared.
	CDictionaryX mCurrentSettings;
};

CPlugin::CPlugin(const CDictionaryX& settings) : mInternals(new CPluginInternals(settings)) {}

CPlugin::~CPlugin() {
	delete mInternals;
}

UInt32 CPlugin::getFlags() const {
	return 0;
}

// Only the stored settings are copied; the copy's flags start false, so its settings reach its
// plug-in after its own load and applySettings.
CPlugin* CPlugin::duplicate() const {
	CPlugin* plugin = createCopy();
	if (AssertFailIfNil(plugin))
		return nullptr;
	plugin->mInternals->mSettings = mInternals->mSettings;

	return plugin;
}

TPtrArray<CPluginPreset*> CPlugin::getFactoryPresets() const {
	return TPtrArray<CPluginPreset*>(true);
}

TPtrArray<CPluginPreset*> CPlugin::getUserPresets() const {
	return TPtrArray<CPluginPreset*>(true);
}

UInt64 CPlugin::setPreset(const CPluginPreset&) {
	return kParamError;
}

CDictionaryX CPlugin::getSettings() {
	if (mInternals->mLoaded)
		mInternals->mSettings = retrieveSettings();

	return mInternals->mSettings;
}

UInt64 CPlugin::setSettings(const CDictionaryX& settings) {
	mInternals->mSettings = settings;

	return mInternals->mLoaded ? installSettings(settings) : 0;
}

UInt64 CPlugin::load() {
	if (mInternals->mLoaded)
		return 0;
	// On failure mLoaded stays false, so a later call tries loadPlugin again.
	UInt64 error = loadPlugin();
	if (error != 0)
		return error;
	mInternals->mLoaded = true;

	return 0;
}

UInt64 CPlugin::applySettings() {
	if (!mInternals->mLoaded || mInternals->mSettingsApplied || (mInternals->mSettings.getCount() == 0))
		return 0;
	UInt64 error = installSettings(mInternals->mSettings);
	if (error != 0)
		return error;
	mInternals->mSettingsApplied = true;

	return 0;
}

UInt64 CPlugin::prepare(void* argument) {
	UInt64 error = load();
	if (error != 0)
		return error;
	error = applySettings();
	if (error != 0)
		return error;
	// The snapshot is taken after applying, so endProcessing without keep returns the plug-in to
	// the settings it had when the run began.
	mInternals->mCurrentSettings = retrieveSettings();

	return prepareForProcessing(argument);
}

UInt64 CPlugin::endProcessing(void* argument, bool keep) {
	finishProcessing(argument, keep);
	if (keep) {
		mInternals->mSettings = retrieveSettings();
		// Marking the settings applied keeps a later applySettings from installing settings the
		// plug-in already has.
		mInternals->mSettingsApplied = true;
		return 0;
	}

	return installSettings(mInternals->mCurrentSettings);
}

namespace {

struct SFadeType {
	UInt32 mFadeType;
	OSType mTag;
	bool mIsFadeIn;
	// Read by no caller; kept with the table.
	UInt32 mFlags;
};

// Both lookups scan this table and return the first match; each fade type and each tag appears
// once. Example: kFadeOutType + 1 (0x10001) gives 'FaO1' and the label "]".
const SFadeType kFadeTypes[] = {
    {0, sFourCharCode("FaI0"), true, 0x120000},
    {1, sFourCharCode("FaI1"), true, 0x100000},
    {2, sFourCharCode("FaI2"), true, 0x1A0000},
    {kFadeOutType + 0, sFourCharCode("FaO0"), false, 0x120000},
    {kFadeOutType + 1, sFourCharCode("FaO1"), false, 0x100000},
    {kFadeOutType + 2, sFourCharCode("FaO2"), false, 0x1A0000},
};

} // namespace

UInt64 sGetFadeTypeInfo(UInt32 fadeType, OSType* outTag, CString* outLabel, UInt32* outFlags) {
	for (const SFadeType& row : kFadeTypes) {
		if (row.mFadeType != fadeType)
			continue;
		if (outTag != nullptr)
			*outTag = row.mTag;
		if (outLabel != nullptr)
			*outLabel = CString(row.mIsFadeIn ? "[" : "]");
		if (outFlags != nullptr)
			*outFlags = row.mFlags;
		return 0;
	}

	return kParamError;
}

UInt64 sGetFadeTypeForCode(OSType tag, bool* outIsFadeIn, UInt32* outFadeType) {
	for (const SFadeType& row : kFadeTypes) {
		if (row.mTag != tag)
			continue;
		if (outIsFadeIn != nullptr)
			*outIsFadeIn = row.mIsFadeIn;
		if (outFadeType != nullptr)
			*outFadeType = row.mFadeType;
		return 0;
	}

	return kParamError;
}
