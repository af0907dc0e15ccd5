/*
 * Holds one plug-in's registry record: flags kept as 0/1 bytes, the create and validate
 * procedures, default settings, an owned default instance made on first request, and owned
 * presets. readStoredInfo and getStoredInfo convert the record to and from its preferences
 * dictionary. getDefaultInstance always yields an object, falling back to a not-found placeholder.
 */
#include "CAudioPluginInfo.h"

#include "CNotFoundAudioPlugin.h"

#include <algorithm>
#include <memory>

class CAudioPluginInfoInternals {
public:
	CAudioPluginInfoInternals(OSType familyType, const CString& name, CAudioPluginValidateProc validateProc,
	                          CAudioPluginCreateProc createProc)
	    : mValidateProc(validateProc), mCreateProc(createProc), mName(name), mFamilyType(familyType) {}

	UInt8 mIsEnabled = 1;
	UInt8 mIsUsable = 1;
	UInt8 mIsValidated = 0;
	std::unique_ptr<CAudioPlugin> mDefaultInstance;
	CAudioPluginValidateProc mValidateProc;
	CAudioPluginCreateProc mCreateProc;
	CDictionaryX mDefaultSettings;
	CString mName;
	TPtrArray<CPluginPreset*> mPresets{true};
	OSType mFamilyType;
};

namespace {

const CString kNameKey("name");
const CString kIsEnabledKey("isEnabled");
const CString kIsUsableKey("isUsable");
const CString kIsValidatedKey("isValidated");
const CString kDefaultSettingsKey("defaultSettings");
const CString kPresetArrayKey("presetArray");

// A stored preset list is the user's; a damaged preference must not make it
// unbounded work.
constexpr UInt32 kMaxStoredPresetCount = 10000;

} // namespace

CAudioPluginInfo::CAudioPluginInfo(OSType familyType, const CString& name, CAudioPluginValidateProc validateProc,
                                   CAudioPluginCreateProc createProc)
    : mInternals(new CAudioPluginInfoInternals(familyType, name, validateProc, createProc)) {}

CAudioPluginInfo::~CAudioPluginInfo() {
	delete mInternals;
}

OSType CAudioPluginInfo::getFamilyType() const {
	return mInternals->mFamilyType;
}

const CString& CAudioPluginInfo::getName() const {
	return mInternals->mName;
}

bool CAudioPluginInfo::isEnabled() const {
	return mInternals->mIsEnabled == 1;
}

void CAudioPluginInfo::setEnabled(bool isEnabled) {
	mInternals->mIsEnabled = isEnabled ? 1 : 0;
}

bool CAudioPluginInfo::isUsable() const {
	return mInternals->mIsUsable == 1;
}

void CAudioPluginInfo::setUsable(bool isUsable) {
	mInternals->mIsUsable = isUsable ? 1 : 0;
}

bool CAudioPluginInfo::isValidated() const {
	return mInternals->mIsValidated == 1;
}

void CAudioPluginInfo::setValidated(bool isValidated) {
	mInternals->mIsValidated = isValidated ? 1 : 0;
}

const CDictionaryX& CAudioPluginInfo::getDefaultSettings() const {
	return mInternals->mDefaultSettings;
}

CAudioPlugin* CAudioPluginInfo::createPlugin(const CDictionaryX& settings) const {
	// Without a create procedure this gives null, never a placeholder; getDefaultInstance supplies
	// its own placeholder in that case.
	return (mInternals->mCreateProc != nullptr) ? mInternals->mCreateProc(mInternals->mName, settings) : nullptr;
}

bool CAudioPluginInfo::validate() const {
	// A missing validate procedure counts as failing, so such a record is marked unusable once the
	// registry validates it.
	return (mInternals->mValidateProc != nullptr) && mInternals->mValidateProc(mInternals->mName);
}

CAudioPlugin* CAudioPluginInfo::getDefaultInstance() {
	// Made once: later calls return the same object even after the default settings change. The
	// placeholder keeps the record's family type, name and default settings.
	if (!mInternals->mDefaultInstance) {
		CAudioPlugin* plugin = createPlugin(mInternals->mDefaultSettings);
		mInternals->mDefaultInstance.reset(
		    (plugin != nullptr)
		        ? plugin
		        : new CNotFoundAudioPlugin(mInternals->mFamilyType, mInternals->mName, mInternals->mDefaultSettings));
	}

	return mInternals->mDefaultInstance.get();
}

const TPtrArray<CPluginPreset*>& CAudioPluginInfo::getPresets() const {
	return mInternals->mPresets;
}

void CAudioPluginInfo::addPreset(CPluginPreset* preset) {
	mInternals->mPresets.add(preset);
}

void CAudioPluginInfo::removePresetAtIndex(UInt32 index) {
	if (index < mInternals->mPresets.getCount())
		mInternals->mPresets.removeAtIndex(index);
}

void CAudioPluginInfo::readStoredInfo(const CDictionaryX& info) {
	// Only a stored 1 sets a flag; any other number clears it. A missing isUsable reads as 0,
	// unlike the constructor's 1, so such a record stays unusable until it is validated again.
	mInternals->mIsEnabled = (info.getUInt32(kIsEnabledKey, 1) == 1) ? 1 : 0;
	mInternals->mIsUsable = (info.getUInt32(kIsUsableKey, 0) == 1) ? 1 : 0;
	mInternals->mIsValidated = (info.getUInt32(kIsValidatedKey, 0) == 1) ? 1 : 0;
	mInternals->mDefaultSettings = info.getDictionary(kDefaultSettingsKey);
	// Cleared before reading, so a missing or non-dictionary preset array leaves the record with
	// no presets rather than the old ones.
	mInternals->mPresets.removeAll();
	CArrayX presets = info.getArray(kPresetArrayKey);
	if (presets.getElementType() != CArrayX::kElementTypeDictionary)
		return;
	// At most the first 10000 stored presets are read; a stored list of 12000 loses its last 2000
	// here, and again when it is written back.
	UInt32 count = std::min(presets.getCount(), kMaxStoredPresetCount);
	for (UInt32 i = 0; i < count; i++)
		mInternals->mPresets.add(new CPluginPreset(CPluginPreset::kKindRegistry, presets.getDictionaryAtIndex(i)));
}

CDictionaryX CAudioPluginInfo::getStoredInfo() {
	// Settings changed on the default instance become the defaults here, so they are what gets
	// stored and what later instances are made with.
	if (mInternals->mDefaultInstance)
		mInternals->mDefaultSettings = mInternals->mDefaultInstance->getSettings();

	CDictionaryX info;
	info.set(kNameKey, mInternals->mName);
	info.set(kIsEnabledKey, UInt32(mInternals->mIsEnabled));
	info.set(kIsUsableKey, UInt32(mInternals->mIsUsable));
	info.set(kIsValidatedKey, UInt32(mInternals->mIsValidated));
	info.set(kDefaultSettingsKey, mInternals->mDefaultSettings);
	// An empty preset list writes no key; readStoredInfo clears the presets all the same when the
	// key is absent.
	if (mInternals->mPresets.getCount() > 0) {
		CArrayX presets;
		for (CPluginPreset* preset : mInternals->mPresets)
			presets += preset->getAsDictionary();
		info.set(kPresetArrayKey, presets);
	}

	return info;
}

SInt32 CAudioPluginInfo::compareByName(CAudioPluginInfo* info1, CAudioPluginInfo* info2, void*) {
	return info1->getName().compare(info2->getName(), CString::kCompareCaseInsensitive | CString::kCompareNonLiteral |
	                                                      CString::kCompareLocalized | CString::kCompareNumerically);
}
