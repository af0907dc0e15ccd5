/*
 * Keeps a preset's settings, name and kind in CPluginPresetInternals, with owned copies of the
 * file and top folder only for a file preset. getAsDictionary writes the same two keys that the
 * dictionary constructor reads, so a preset can be rebuilt from its dictionary, though the kind is
 * not stored in it.
 */
#include "CPluginPreset.h"

#include "CErrors.h"
#include "CFileX.h"
#include "CFolderX.h"

#include <memory>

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
	// Only for a preset file.
	std::unique_ptr<CFileX> mFile;
	std::unique_ptr<CFolderX> mTopFolder;
	CPluginPresetWriteProc mWriteProc = nullptr;
};

// A "settings" value of another type reads as an empty dictionary with a warning, giving a preset
// with no settings rather than a failure.
CPluginPreset::CPluginPreset(UInt32 kind, const CDictionaryX& dictionary)
    : mInternals(new CPluginPresetInternals(kind, dictionary.getDictionary(kSettingsKey),
                                            dictionary.getString(kNameKey, CString::mEmpty))) {}

CPluginPreset::CPluginPreset(UInt32 kind, const CFileX& file, const CFolderX& topFolder,
                             CPluginPresetWriteProc writeProc)
    : mInternals(new CPluginPresetInternals(kind, CDictionaryX(), CString::mEmpty)) {
	mInternals->mFile = std::make_unique<CFileX>(file);
	mInternals->mTopFolder = std::make_unique<CFolderX>(topFolder);
	mInternals->mWriteProc = writeProc;
}

CPluginPreset::~CPluginPreset() {
	delete mInternals;
}

bool CPluginPreset::hasFile() const {
	return mInternals->mFile != nullptr;
}

const CFileX& CPluginPreset::getFile() const {
	// A preset without a file is an internal error, not a missing pointer.
	if (AssertFailIf(mInternals->mFile == nullptr))
		return CFileX::getTemporaryFile();

	return *mInternals->mFile;
}

const CFolderX& CPluginPreset::getTopFolder() const {
	if (AssertFailIf(mInternals->mTopFolder == nullptr))
		return CFolderX::getDesktopFolder();

	return *mInternals->mTopFolder;
}

UInt32 CPluginPreset::getKind() const {
	return mInternals->mKind;
}

UInt64 CPluginPreset::writeToFile() const {
	if (AssertFailIf((mInternals->mWriteProc == nullptr) || (mInternals->mFile == nullptr)))
		return kAssertFailedError;

	// The proc receives this preset, so it can read getFile, getTopFolder and getAsDictionary; a
	// file preset's own settings and name are empty.
	return mInternals->mWriteProc(*this);
}

CDictionaryX CPluginPreset::getAsDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kSettingsKey, mInternals->mSettings);
	dictionary.set(kNameKey, mInternals->mName);

	return dictionary;
}
