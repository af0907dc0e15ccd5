#include "CPluginPreset.h"

namespace {

const CString kSettingsKey("settings");
const CString kNameKey("name");

} // namespace

class CPluginPresetInternals {
public:
	CPluginPresetInternals(UInt32 kind, const CDictionaryX& settings, const CString& name)
	    : mSettings(settings), mName(name), mKind(kind) {}

	CDictionaryX mSettings;
	CString mName;
	UInt32 mKind;
};

CPluginPreset::CPluginPreset(UInt32 kind, const CDictionaryX& dictionary)
    : mInternals(new CPluginPresetInternals(kind, dictionary.getDictionary(kSettingsKey),
                                            dictionary.getString(kNameKey, CString::mEmpty))) {}

CPluginPreset::~CPluginPreset() {
	delete mInternals;
}

UInt32 CPluginPreset::getKind() const {
	return mInternals->mKind;
}

CDictionaryX CPluginPreset::getAsDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kSettingsKey, mInternals->mSettings);
	dictionary.set(kNameKey, mInternals->mName);

	return dictionary;
}
