/*
 * Keeps one plug-in family's identity, an optional copy of its picture, its find procedure and its
 * owned list of plug-in records, all behind an internals object. Lookups walk the list in its
 * current order, so sorting the list changes which record an index names.
 */
#include "CAudioPluginFamilyInfo.h"

#include <optional>

class CAudioPluginFamilyInfoInternals {
public:
	CAudioPluginFamilyInfoInternals(OSType familyType, const CString& name, const CImageX* image,
	                                CAudioPluginFindProc findProc)
	    : mFamilyType(familyType), mName(name), mFindProc(findProc) {
		// A null image leaves the optional empty, which getImage turns back into null.
		if (image != nullptr)
			mImage.emplace(*image);
	}

	OSType mFamilyType;
	CString mName;
	std::optional<CImageX> mImage;
	std::vector<std::unique_ptr<CAudioPluginInfo>> mPluginInfos;
	CAudioPluginFindProc mFindProc;
};

CAudioPluginFamilyInfo::CAudioPluginFamilyInfo(OSType familyType, const CString& name, const CImageX* image,
                                               CAudioPluginFindProc findProc)
    : mInternals(new CAudioPluginFamilyInfoInternals(familyType, name, image, findProc)) {}

CAudioPluginFamilyInfo::~CAudioPluginFamilyInfo() {
	delete mInternals;
}

OSType CAudioPluginFamilyInfo::getFamilyType() const {
	return mInternals->mFamilyType;
}

const CString& CAudioPluginFamilyInfo::getName() const {
	return mInternals->mName;
}

const CImageX* CAudioPluginFamilyInfo::getImage() const {
	return mInternals->mImage.has_value() ? &*mInternals->mImage : nullptr;
}

void CAudioPluginFamilyInfo::find() const {
	if (mInternals->mFindProc != nullptr)
		mInternals->mFindProc();
}

std::vector<std::unique_ptr<CAudioPluginInfo>>& CAudioPluginFamilyInfo::getPluginInfos() {
	return mInternals->mPluginInfos;
}

const std::vector<std::unique_ptr<CAudioPluginInfo>>& CAudioPluginFamilyInfo::getPluginInfos() const {
	return mInternals->mPluginInfos;
}

CAudioPluginInfo* CAudioPluginFamilyInfo::findPluginInfo(const CString& name) const {
	// Compares with the non-literal and localized flags but not the case-insensitive one; with
	// duplicate names the first in list order wins.
	for (const auto& info : mInternals->mPluginInfos)
		if (info->getName().equals(name, CString::kCompareNonLiteral | CString::kCompareLocalized))
			return info.get();

	return nullptr;
}

// The index counts only the records that pass the filter: with A usable, B unusable and C usable,
// index 1 skips A, skips B and returns C. getUsablePluginInfoCount applies the same filter, so any
// index below that count finds a record.
CAudioPluginInfo* CAudioPluginFamilyInfo::getUsablePluginInfo(UInt32 index, bool enabledOnly) const {
	for (const auto& info : mInternals->mPluginInfos) {
		if (!info->isUsable() || (enabledOnly && !info->isEnabled()))
			continue;
		if (index == 0)
			return info.get();
		index--;
	}

	return nullptr;
}

UInt32 CAudioPluginFamilyInfo::getUsablePluginInfoCount(bool enabledOnly) const {
	UInt32 count = 0;
	for (const auto& info : mInternals->mPluginInfos)
		if (info->isUsable() && (!enabledOnly || info->isEnabled()))
			count++;

	return count;
}
