#include "CMediaAssetLibrary.h"

#include "BookmarkData.h"
#include "CArchiveDocument.h"
#include "CErrors.h"
#include "CFileX.h"
#include "CLogFile.h"
#include "CMediaAsset.h"
#include "Text.h"

#include <string>
#include <vector>

class CMediaAssetLibraryInternals {
public:
	CMediaAssetLibraryInternals(CMediaAssetLibrary* parent, const CFolderX& location)
	    : mParent(parent), mLocation(location) {}

	CMediaAssetLibrary* mParent = nullptr;
	bool mOnline = false;
	CFolderX mLocation;
	CString mName;
	// Borrowed by the list; the library deletes its children itself.
	TPtrArray<CMediaAssetLibrary*> mChildren;
	UInt32 mNextAssetID = 1;
};

namespace {

const CString kNameKey("name");
const CString kFolderNameKey("folderName");
const CString kLocationBookmarkDataKey("locationBookmarkData");
const CString kLocationAliasKey("locationAlias");
const CString kLocationPathKey("locationPath");
const CString kChildLibrariesKey("childLibraries");
const CString kMediaAssetsKey("mediaAssets");
const CString kOlderMediaAssetsKey("objects");
const CString kLibraryNameKey("libraryName");
const CString kObjectIDKey("objectID");

const CString kSlash("/");
const CString kColon(":");
const CString kBackslash("\\");

// A folder that names nothing: it never exists and nothing is made inside it.
CFolderX sNoFolder() {
	return CFolderX(CURLX(CString::mEmpty, true, CURLX::kPathStylePOSIX));
}

bool sNamesFolder(const CFolderX& folder) {
	return !folder.getURL().isUnknownPath();
}

bool sFolderExists(const CFolderX& folder) {
	return sNamesFolder(folder) && folder.exists();
}

// The last path component; empty for a folder that names nothing.
CString sFolderName(const CFolderX& folder) {
	return sNamesFolder(folder) ? folder.getName() : CString::mEmpty;
}

// The subfolder of that name; a folder that names nothing when the parent
// names nothing or the name is no folder item.
CFolderX sSubfolder(const CFolderX& parent, const CString& name) {
	if (!sNamesFolder(parent) || !CMediaAssetLibrary::isFolderItemName(name))
		return sNoFolder();
	return CFolderX(parent, name);
}

// Stored folder names are in the form users see, in which a ":" of the name on
// disk shows as "/": the name on disk has a ":" for every "/".
CString sFolderNameOnDisk(const CString& storedName) {
	return storedName.getByReplacing(kSlash, kColon);
}

// Splits at tabs when the text holds one, else at the separator; empty
// pieces are kept, and the empty path is one empty component.
TArray<CString> sSplitPath(const CString& path, const CString& separator) {
	if (path.getLength() == 0)
		return TNArray<CString>(CString::mEmpty);
	if (path.contains(CString::mTab))
		return path.getComponents(CString::mTab, true);
	return path.getComponents(separator.getLength() > 0 ? separator : kBackslash, true);
}

// The ID counter moves past an ID read or found.
void sRaiseNextAssetID(UInt32& nextAssetID, UInt32 assetID) {
	if (assetID >= nextAssetID)
		nextAssetID = assetID + 1;
}

bool sHasFiles(const CMediaAsset* asset) {
	return asset->getFileMediaInfoCount() > 0;
}

// Warnings about the folder names of one tree stop after this many; the rest
// are counted in one line when the tree is read. A stored tree can name one
// damaged child dictionary in every library (shared references multiply it),
// and each warning costs a log line.
constexpr UInt32 kMaxFolderNameWarnings = 10;

// The folder name warnings of the tree being read on this thread: the
// library read (or merged into) first opens it, the libraries read inside
// it, children and merged entries, join it.
class SFolderNameWarnings {
public:
	SFolderNameWarnings() : mOpensRead(sCurrent() == nullptr) {
		if (mOpensRead)
			sCurrent() = this;
	}
	SFolderNameWarnings(const SFolderNameWarnings&) = delete;
	SFolderNameWarnings& operator=(const SFolderNameWarnings&) = delete;
	~SFolderNameWarnings() {
		if (!mOpensRead)
			return;
		sCurrent() = nullptr;
		if (mCount > kMaxFolderNameWarnings)
			sLogWarning(CString::format("Media Asset Library - %u more child library folder names are not the "
			                            "names of subfolders; those libraries have no location",
			                            mCount - kMaxFolderNameWarnings));
	}

	// Only while a read is open on the thread.
	static void warn(const CString& folderName) {
		if (AssertFailIfNil(sCurrent()))
			return;
		if (++sCurrent()->mCount > kMaxFolderNameWarnings)
			return;
		// "", "." and ".." would make the child its parent or an ancestor,
		// and a NUL would cut the path short: the child would mirror a
		// folder outside its parent's.
		sLogWarning(CString("Media Asset Library - child library folder name \"") + folderName +
		            CString("\" is not the name of a subfolder; the library has no location"));
	}

private:
	static SFolderNameWarnings*& sCurrent() {
		thread_local SFolderNameWarnings* sWarnings = nullptr;
		return sWarnings;
	}

	bool mOpensRead;
	UInt32 mCount = 0;
};

// Each stored child becomes a child library, except one for a folder that
// already has a child: it is merged into that child.
void sAddChildLibraries(CMediaAssetLibrary& library, const CArrayX& childInfos, UInt32 flags) {
	for (UInt32 i = 0; i < childInfos.getCount(); i++) {
		CDictionaryX childInfo = childInfos.getDictionaryAtIndex(i);
		CMediaAssetLibrary* child = nullptr;
		if (childInfo.containsKey(kFolderNameKey)) {
			CString folderName = sFolderNameOnDisk(CMediaAssetLibrary::getFolderNameFromDictionary(childInfo));
			if (CMediaAssetLibrary::isFolderItemName(folderName))
				child = library.getChildLibraryByName(folderName);
		}
		if (child != nullptr)
			child->mergeDictionary(childInfo, flags);
		else
			library.addChildLibrary(childInfo, flags);
	}
}

} // namespace

CMediaAssetLibrary::CMediaAssetLibrary(CMediaAssetLibrary* parent, const CDictionaryX& info, UInt32 flags)
    : CMediaAssetCollection(info, true), mInternals(new CMediaAssetLibraryInternals(parent, sNoFolder())) {
	// A stored tree can name one stale location record in every library
	// (shared references multiply them): the libraries of one tree, and of
	// one document when its reader opened a scope, resolve each record once
	// and search the file system within one bound.
	Platform::BookmarkResolutionScope bookmarks;
	SFolderNameWarnings folderNameWarnings;
	mInternals->mName = info.getString(kNameKey);

	if ((parent == nullptr) || !info.containsKey(kFolderNameKey))
		mInternals->mLocation = getLocationFromDictionary(info, (flags & kFlagResolveLocationReference) != 0);
	else {
		CString folderName = sFolderNameOnDisk(getFolderNameFromDictionary(info));
		if (isFolderItemName(folderName))
			mInternals->mLocation = sSubfolder(parent->getLocation(), folderName);
		else
			SFolderNameWarnings::warn(folderName);
	}

	updateAvailability();

	sAddChildLibraries(*this, getDictionaryArray(info, kChildLibrariesKey, CString::mEmpty), flags);

	CArrayX assetInfos = getDictionaryArray(info, kMediaAssetsKey, kOlderMediaAssetsKey);
	for (UInt32 i = 0; i < assetInfos.getCount(); i++) {
		CMediaAsset* asset = new CMediaAsset(this, assetInfos.getDictionaryAtIndex(i), flags);
		sRaiseNextAssetID(mInternals->mNextAssetID, asset->getID());
	}

	setModified(false);
}

CMediaAssetLibrary::~CMediaAssetLibrary() {
	// The children go first, each told that it has no parent any more, so
	// that none of them touches this library while it goes.
	std::vector<CMediaAssetLibrary*> children;
	for (CMediaAssetLibrary* child : mInternals->mChildren)
		children.push_back(child);
	mInternals->mChildren.removeAll();
	for (CMediaAssetLibrary* child : children) {
		child->mInternals->mParent = nullptr;
		delete child;
	}

	CMediaAssetLibrary* parent = mInternals->mParent;
	if (parent != nullptr) {
		parent->mInternals->mChildren.detach(this);
		parent->setModified(true);
	}
	delete mInternals;
}

CDictionaryX CMediaAssetLibrary::getInfo(const CArchiveDocument& document) const {
	CDictionaryX info = CMediaAssetCollection::getInfo(document);
	const CFolderX& location = mInternals->mLocation;
	info.set(kNameKey, mInternals->mName);
	info.set(kFolderNameKey, sFolderName(location));
	if (mInternals->mParent == nullptr) {
		// A folder that is gone has no bookmark to make; its path still leads
		// to it when it comes back.
		info.set(kLocationBookmarkDataKey,
		         sFolderExists(location) ? location.getURL().getFilesystemBookmarkData() : CData::mEmpty);
		info.set(kLocationPathKey, sNamesFolder(location) ? location.getPath() : CString::mEmpty);
	}
	if (mInternals->mChildren.getCount() > 0) {
		CArrayX childInfos = document.getRootArrayX();
		for (CMediaAssetLibrary* child : mInternals->mChildren)
			childInfos += child->getInfo(document);
		info.set(kChildLibrariesKey, childInfos);
	}
	return info;
}

void CMediaAssetLibrary::setModified(bool modified) {
	CMediaAssetCollection::setModified(modified);
	if (mInternals->mParent != nullptr)
		mInternals->mParent->setModified(modified);
}

CMediaAssetLibrary* CMediaAssetLibrary::addChildLibrary(const CDictionaryX& info, UInt32 flags) {
	CMediaAssetLibrary* child = new CMediaAssetLibrary(this, info, flags);
	mInternals->mChildren.add(child);
	setModified(true);
	return child;
}

// Tree

CMediaAssetLibrary* CMediaAssetLibrary::getParentLibrary() const {
	return mInternals->mParent;
}

CMediaAssetLibrary* CMediaAssetLibrary::getRootLibrary() {
	CMediaAssetLibrary* library = this;
	while (library->mInternals->mParent != nullptr)
		library = library->mInternals->mParent;
	return library;
}

UInt32 CMediaAssetLibrary::getChildCount() const {
	return mInternals->mChildren.getCount();
}

CMediaAssetLibrary* CMediaAssetLibrary::getChildAtIndex(UInt32 index) const {
	if (AssertFailIf(index >= mInternals->mChildren.getCount()))
		return nullptr;
	return mInternals->mChildren[index];
}

CMediaAssetLibrary* CMediaAssetLibrary::getChildLibraryByName(const CString& name) const {
	for (CMediaAssetLibrary* child : mInternals->mChildren)
		if (sFolderName(child->mInternals->mLocation) == name)
			return child;
	return nullptr;
}

CMediaAssetLibrary* CMediaAssetLibrary::findChildLibraryByFolder(const CFolderX& folder) const {
	for (CMediaAssetLibrary* child : mInternals->mChildren) {
		if (child->mInternals->mLocation == folder)
			return child;
		CMediaAssetLibrary* descendant = child->findChildLibraryByFolder(folder);
		if (descendant != nullptr)
			return descendant;
	}
	return nullptr;
}

CMediaAssetLibrary* CMediaAssetLibrary::findLibraryByFolder(const CFolderX& folder) {
	if (mInternals->mLocation == folder)
		return this;
	return findChildLibraryByFolder(folder);
}

CMediaAssetLibrary* CMediaAssetLibrary::getLibraryByPath(const CString& path, bool startsWithThisLibrary,
                                                         const CString& separator) {
	TArray<CString> components = sSplitPath(path, separator);
	UInt32 index = 0;
	if (startsWithThisLibrary) {
		if (components[0] != sFolderName(mInternals->mLocation))
			return nullptr;
		index = 1;
	}
	CMediaAssetLibrary* library = this;
	for (; (index < components.getCount()) && (library != nullptr); index++)
		library = library->getChildLibraryByName(components[index]);
	return library;
}

CString CMediaAssetLibrary::getPath(const CMediaAssetLibrary* ancestor, bool useNames, const CString& separator) const {
	bool names = useNames && (mInternals->mName.getLength() > 0);
	CString joiner = (separator.getLength() > 0) ? separator : (useNames ? kSlash : kBackslash);
	auto component = [names](const CMediaAssetLibrary* library) {
		return names ? library->mInternals->mName : sFolderName(library->mInternals->mLocation);
	};

	// Put together in one buffer: a text made at each level would copy the
	// path once per ancestor.
	std::u16string path = component(this).getUnits();
	for (const CMediaAssetLibrary* library = mInternals->mParent; (library != nullptr) && (library != ancestor);
	     library = library->mInternals->mParent)
		path.insert(0, component(library).getUnits() + joiner.getUnits());
	return CString(Platform::Text::make(std::move(path)));
}

// Identity and location

void CMediaAssetLibrary::setName(const CString& name) {
	mInternals->mName = name;
	setModified(true);
}

CString CMediaAssetLibrary::getDisplayName(bool withCount, bool includeChildren) const {
	if (!withCount)
		return mInternals->mName;
	UInt32 count = includeChildren ? getTotalMediaAssetCount() : getMediaAssetCount();
	return CString::format("%@ (%u)", mInternals->mName.getPlatformText(), count);
}

const CFolderX& CMediaAssetLibrary::getLocation() const {
	return mInternals->mLocation;
}

void CMediaAssetLibrary::setLocation(const CFolderX& folder) {
	mInternals->mLocation = folder;
	setModified(true);

	for (CMediaAssetLibrary* child : mInternals->mChildren) {
		// The child's folder under the new location by its present name,
		// else by the child's name (a folder renamed like the library).
		// Names that are no folder items are no candidates: they would lead
		// out of the new location.
		CFolderX candidate = sSubfolder(folder, sFolderName(child->mInternals->mLocation));
		if (!sFolderExists(candidate))
			candidate = sSubfolder(folder, child->mInternals->mName);
		if (sFolderExists(candidate))
			child->setLocation(candidate);
	}

	updateAvailability();
}

bool CMediaAssetLibrary::isOnline() const {
	return mInternals->mOnline;
}

CImageX CMediaAssetLibrary::getIcon() const {
	return sNamesFolder(mInternals->mLocation) ? mInternals->mLocation.getIcon() : CImageX();
}

UInt32 CMediaAssetLibrary::takeNextAssetID() {
	// 0 means "no ID yet": after the counter wrapped, IDs start again at 1.
	if (mInternals->mNextAssetID == 0)
		mInternals->mNextAssetID = 1;
	return mInternals->mNextAssetID++;
}

// Assets

UInt32 CMediaAssetLibrary::getTotalMediaAssetCount() const {
	UInt32 count = getMediaAssetCount();
	for (CMediaAssetLibrary* child : mInternals->mChildren)
		count += child->getTotalMediaAssetCount();
	return count;
}

CMediaAssetArray CMediaAssetLibrary::getAllMediaAssets(CMediaAssetArray::MatchProc matchProc, void* userData) const {
	CMediaAssetArray assets(getMediaAssets(), matchProc, userData);
	for (CMediaAssetLibrary* child : mInternals->mChildren)
		assets.addFrom(child->getAllMediaAssets(matchProc, userData));
	return assets;
}

void CMediaAssetLibrary::updateAvailability() {
	mInternals->mOnline = sFolderExists(mInternals->mLocation);
	for (CMediaAssetLibrary* child : mInternals->mChildren)
		child->updateAvailability();
	for (CMediaAsset* asset : getMediaAssets())
		asset->updateAvailability();
}

CDictionaryX CMediaAssetLibrary::getMediaAssetReference(const CMediaAsset& asset,
                                                        const CArchiveDocument* document) const {
	const CMediaAssetLibrary* library = asset.getMediaAssetLibrary();
	if (library == nullptr)
		library = this;
	CDictionaryX reference = (document != nullptr) ? document->getRootDictionaryX() : CDictionaryX();
	reference.set(kLibraryNameKey, library->getPath(nullptr, false, CString::mEmpty));
	reference.set(kObjectIDKey, asset.getID());
	return reference;
}

CMediaAsset* CMediaAssetLibrary::findMediaAssetForDictionary(const CDictionaryX& info) const {
	CMediaAssetArray assets = getMediaAssets();
	UInt32 assetID = CMediaAsset::getIDFromDictionary(info);
	if (assetID != 0) {
		for (CMediaAsset* asset : assets)
			if (asset->getID() == assetID)
				return asset;
		return nullptr;
	}

	// The first file stands for the asset: it is the one whose name the
	// importer knows. (All names joined would never equal the first name of
	// a split asset, and its dictionary would be read as a new asset.)
	CMultiFileMediaInfo mediaInfo(info, false);
	if (mediaInfo.getFileMediaInfoCount() == 0)
		return nullptr;
	const CString& firstFilename = mediaInfo.getFileMediaInfoAtIndex(0)->getFilename();
	for (CMediaAsset* asset : assets)
		if (sCheckMediaAssetFilename(asset, &firstFilename))
			return asset;
	return nullptr;
}

void CMediaAssetLibrary::mergeDictionary(const CDictionaryX& info, UInt32 flags) {
	SFolderNameWarnings folderNameWarnings;
	CArrayX assetInfos = getDictionaryArray(info, kMediaAssetsKey, kOlderMediaAssetsKey);
	for (UInt32 i = 0; i < assetInfos.getCount(); i++) {
		CDictionaryX assetInfo = assetInfos.getDictionaryAtIndex(i);
		CMediaAsset* asset = findMediaAssetForDictionary(assetInfo);
		if (asset == nullptr)
			asset = new CMediaAsset(this, assetInfo, flags);
		sRaiseNextAssetID(mInternals->mNextAssetID, asset->getID());
	}

	// The children of a second entry for the same folder would otherwise be
	// lost with it when the document is saved again.
	sAddChildLibraries(*this, getDictionaryArray(info, kChildLibrariesKey, CString::mEmpty), flags);
}

// Lookups by stored reference

CMediaAsset* CMediaAssetLibrary::getMediaAssetByUniqueKey(const CString& key,
                                                          const TPtrArray<CMediaAssetLibrary*>& rootLibraries) {
	TArray<CString> fields = key.getComponents(CString::mTab, true);
	if (fields.getCount() != 2) {
		CReportErrorMessage(CString("Key '") + key + CString("' does not have 2 fields"), CString::mEmpty);
		return nullptr;
	}
	CMediaAssetLibrary* library = findLibraryByPath(fields[0], rootLibraries);
	if (library == nullptr)
		return nullptr;
	for (CMediaAsset* asset : library->getMediaAssets())
		if (sCheckMediaAssetFilename(asset, &fields[1]))
			return asset;
	return nullptr;
}

CMediaAssetLibrary* CMediaAssetLibrary::findLibraryByPath(const CString& path,
                                                          const TPtrArray<CMediaAssetLibrary*>& rootLibraries) {
	TArray<CString> components = sSplitPath(path, kBackslash);
	CMediaAssetLibrary* library = nullptr;
	for (CMediaAssetLibrary* root : rootLibraries)
		if (sFolderName(root->mInternals->mLocation) == components[0]) {
			library = root;
			break;
		}
	for (UInt32 i = 1; (i < components.getCount()) && (library != nullptr); i++)
		library = library->getLibraryByPath(components[i], false, kBackslash);
	return library;
}

CMediaAsset* CMediaAssetLibrary::getMediaAssetByReference(const CDictionaryX& reference,
                                                          const TPtrArray<CMediaAssetLibrary*>& rootLibraries) {
	CMediaAssetLibrary* library = findLibraryByPath(reference.getString(kLibraryNameKey), rootLibraries);
	UInt32 assetID = reference.getUInt32(kObjectIDKey, 0);
	if ((library == nullptr) || (assetID == 0))
		return nullptr;
	for (CMediaAsset* asset : library->getMediaAssets())
		if (asset->getID() == assetID)
			return asset;
	return nullptr;
}

CMediaAssetLibrary* CMediaAssetLibrary::findLibraryByName(const CString& name,
                                                          const TPtrArray<CMediaAssetLibrary*>& libraries) {
	for (CMediaAssetLibrary* library : libraries)
		if (library->mInternals->mName == name)
			return library;
	return nullptr;
}

CFolderX CMediaAssetLibrary::getLocationFromDictionary(const CDictionaryX& info, bool resolve) {
	if (resolve) {
		// Resolution failures are expected (a folder that is gone, data of
		// another system): the stored path is the fallback.
		UInt64 error = kURLNoURLError;
		CURLX url(CString::mEmpty, true, CURLX::kPathStylePOSIX);
		CData bookmarkData = (info.getValueType(kLocationBookmarkDataKey) == CDictionaryX::kValueTypeData)
		                         ? info.getData(kLocationBookmarkDataKey)
		                         : CData::mEmpty;
		CData aliasData = (info.getValueType(kLocationAliasKey) == CDictionaryX::kValueTypeData)
		                      ? info.getData(kLocationAliasKey)
		                      : CData::mEmpty;
		if (bookmarkData.getLength() > 0)
			url = CURLX::getFilesystemURLFromBookmarkData(bookmarkData, false, &error);
		else if (aliasData.getLength() > 0)
			url = CURLX::getFilesystemURLFromAliasData(aliasData, false, &error);
		if (error == 0) {
			CFolderX folder(url);
			if (sFolderExists(folder))
				return folder;
		}
	}

	CString path = info.getString(kLocationPathKey);
	if (path.getLength() == 0)
		return sNoFolder();
	UInt32 style = path.contains(kColon) ? CURLX::kPathStyleClassic : CURLX::kPathStylePOSIX;
	return CFolderX(CURLX(path, true, style));
}

CString CMediaAssetLibrary::getFolderNameFromDictionary(const CDictionaryX& info) {
	return info.getString(kFolderNameKey);
}

bool CMediaAssetLibrary::sCheckMediaAssetFilename(const CMediaAsset* asset, const CString* name) {
	if (AssertFailIfNil(name) || AssertFailIfNil(asset))
		return false;
	return sHasFiles(asset) && (asset->getFileMediaInfoAtIndex(0)->getFilename() == *name);
}

bool CMediaAssetLibrary::isFolderItemName(const CString& name) {
	const std::u16string& units = name.getUnits();
	if (units.empty() || (units == u".") || (units == u".."))
		return false;
	for (char16_t unit : units)
		if ((unit == u'/') || (unit == u'\0'))
			return false;
	return true;
}
