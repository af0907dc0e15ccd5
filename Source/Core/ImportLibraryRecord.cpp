#include "ImportLibraryRecord.h"

#include "CErrors.h"
#include "CFileMediaInfo.h"
#include "CFolderX.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaFileRegistry.h"
#include "ImportFileRecord.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;
// The channel filter that searches every split-file extension set.
constexpr UInt16 kEveryExtensionSet = 0xFFFF;

// The path's components; empty ones (the leading "/", doubled or trailing
// "/") carry no folder and are left out.
TArray<CString> sPathComponents(const CString& path) {
	return path.getComponents(CString("/"), false);
}

SInt32 sSign(SInt32 value) {
	return (value > 0) ? 1 : ((value < 0) ? -1 : 0);
}

// A total order on single components: the localized comparison, and the
// exact text between components it finds equal.
SInt32 sCompareComponents(const CString& component1, const CString& component2) {
	SInt32 result = sSign(component1.compare(component2, kNameCompareFlags));
	if (result != 0)
		return result;
	const std::u16string& units1 = component1.getUnits();
	const std::u16string& units2 = component2.getUnits();
	return (units1 < units2) ? -1 : ((units1 == units2) ? 0 : 1);
}

} // namespace

ImportLibraryRecord::ImportLibraryRecord(CMediaAssetLibrary* library, UInt32 flags)
    : mLibrary(library), mFolderPath(library->getLocation().getPath()), mFlags(flags) {}

ImportLibraryRecord::~ImportLibraryRecord() = default;

void ImportLibraryRecord::addFile(const CFileX& file) {
	adoptFile(new CFileX(file));
}

void ImportLibraryRecord::adoptFile(CFileX* file) {
	if (!mFilePaths.insert(file->getPath().getUnits()).second) {
		// A file given twice used to vanish without a word, leaving one
		// asset fewer than the files given.
		CReportWarningMessage(CString("Skipping ") + file->getPath() + CString(": given more than once, imported once"),
		                      CString("adding files to import"));
		delete file;
		return;
	}
	mFiles.add(file);
}

void ImportLibraryRecord::sortFiles() {
	// By base name first, so that the channel files of one split recording
	// are taken one after another even when another file's name sorts
	// between theirs ("Take.M.wav" between "Take.L.wav" and "Take.R.wav"
	// when "M" is no channel suffix); by name within one base name.
	struct SSortItem {
		CFileX* mFile;
		CString mBaseName;
	};
	std::vector<SSortItem> items;
	items.reserve(mFiles.getCount());
	for (CFileX* file : mFiles) {
		CString baseName;
		CString splitSuffix;
		CMediaFileRegistry::separateFilename(file->getName(), &baseName, nullptr, &splitSuffix, kEveryExtensionSet);
		items.push_back({file, baseName});
	}
	std::stable_sort(items.begin(), items.end(), [](const SSortItem& item1, const SSortItem& item2) {
		SInt32 result = item1.mBaseName.compare(item2.mBaseName, kNameCompareFlags);
		if (result == 0)
			result = CFileX::compareByName(item1.mFile, item2.mFile, nullptr);
		return result < 0;
	});
	while (mFiles.getCount() > 0)
		mFiles.detachAtIndex(mFiles.getCount() - 1);
	for (const SSortItem& item : items)
		mFiles.add(item.mFile);
}

CFileX* ImportLibraryRecord::takeFirstFile() {
	if (mFiles.getCount() == 0)
		return nullptr;
	CFileX* file = mFiles.getAt(0);
	mFiles.detachAtIndex(0);
	mFilePaths.erase(file->getPath().getUnits());
	return file;
}

bool ImportLibraryRecord::hasFiles() const {
	return mFiles.getCount() > 0;
}

bool ImportLibraryRecord::isKnownName(const CString& name) const {
	for (CString* knownName : mKnownNames)
		if (knownName->equals(name, kNameCompareFlags))
			return true;
	return false;
}

void ImportLibraryRecord::addKnownName(const CString& name) {
	mKnownNames.add(new CString(name));
}

void ImportLibraryRecord::addKnownNamesOfLibrary() {
	CMediaAssetArray assets = mLibrary->getMediaAssets();
	for (CMediaAsset* asset : assets)
		for (UInt32 i = 0; i < asset->getFileMediaInfoCount(); i++)
			addKnownName(asset->getFileMediaInfoAtIndex(i)->getFilename());
}

SInt32 sCompareImportFolderPaths(const CString& path1, const CString& path2) {
	TArray<CString> components1 = sPathComponents(path1);
	TArray<CString> components2 = sPathComponents(path2);
	UInt32 count = std::min(components1.getCount(), components2.getCount());
	for (UInt32 i = 0; i < count; i++) {
		SInt32 result = sCompareComponents(components1.getAt(i), components2.getAt(i));
		if (result != 0)
			return -result;
	}
	// One path holds the other: the folder inside is worked on first.
	if (components1.getCount() == components2.getCount())
		return 0;
	return (components1.getCount() > components2.getCount()) ? 1 : -1;
}

SInt32 sCompareImportLibraryRecords(ImportLibraryRecord* record1, ImportLibraryRecord* record2, void*) {
	return sCompareImportFolderPaths(record1->mFolderPath, record2->mFolderPath);
}
