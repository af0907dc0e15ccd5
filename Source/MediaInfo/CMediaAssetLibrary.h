// CMediaAssetLibrary: the assets of one folder of the file system (its
// location) and one child library per subfolder that has media, so that the
// libraries of a session form trees under the folders the user added. A
// library owns its assets; a root library owns its whole tree: destroying a
// library destroys its child libraries, and a child that is destroyed on its
// own leaves its parent's list and marks the parent modified.
//
// The modified flag tells the session that its document needs saving: a
// library passes every value it is given (true as well as false) on to its
// parent, so a change anywhere marks every library above it.
//
// Asset IDs come from the library's counter, which starts at 1 and moves past
// every ID read from a document; assets take one on first use.
//
// Dictionary form, in the order written: "metadataMapInfo" and
// "mediaAssets" (the assets' full dictionaries) as for a collection, "name",
// "folderName" (the last path component of the location), for a root
// library "locationBookmarkData" and "locationPath" (POSIX), and
// "childLibraries" (only when there are children). Read as well:
// "locationAlias" (older reference data of a root's folder) and "objects" (the
// older key of the assets). A child stores no location: its folder is always
// the subfolder "folderName" of its parent's.
//
// Paths and references: a library's path is one component per level from the
// root down, joined by a separator; the component is the location folder's
// last path component, or the library's name in the names form. References
// to assets ("libraryName", "objectID") and unique keys (library path, a tab,
// the first file's name) use the folder-name form joined by "\".
#pragma once

#include "CFolderX.h"
#include "CImageX.h"
#include "CMediaAssetCollection.h"
#include "TArray.h"

class CArchiveDocument;
class CMediaAsset;
class CMediaAssetLibraryInternals;

class CMediaAssetLibrary : public CMediaAssetCollection {
public:
	// Construction flags, handed on to every child library and asset read.
	enum : UInt32 {
		// A root's stored bookmark or alias data may be resolved.
		kFlagResolveLocationReference = 1 << 1,
	};

	// Reads the library from its dictionary (an empty one gives a new empty
	// library without a location): name, location, availability, child
	// libraries (a second entry for the same folder is merged into the first),
	// assets; then not modified. A child whose "folderName" cannot name a
	// subfolder ("", ".", "..", or one holding NUL) gets no location (it is
	// offline) and a warning; past the first ten of one tree (the library
	// read first and all read inside it), one line counts the rest.
	CMediaAssetLibrary(CMediaAssetLibrary* parent, const CDictionaryX& info, UInt32 flags);
	CMediaAssetLibrary(const CMediaAssetLibrary&) = delete;
	CMediaAssetLibrary& operator=(const CMediaAssetLibrary&) = delete;
	// Destroys the child libraries and the assets; a library with a parent
	// first leaves the parent's children and marks the parent modified.
	~CMediaAssetLibrary() override;

	CDictionaryX getInfo(const CArchiveDocument& document) const override;
	// Stores the value, then gives it to the parent.
	void setModified(bool modified) override;

	// A new child library read from the dictionary with the flags, appended
	// to the children (no duplicate check); this library is marked modified.
	// The tree owns it.
	CMediaAssetLibrary* addChildLibrary(const CDictionaryX& info, UInt32 flags);

	CMediaAssetLibrary* getParentLibrary() const;
	// The topmost ancestor, or this library.
	CMediaAssetLibrary* getRootLibrary();
	UInt32 getChildCount() const;
	// An index at or past the count fails the internal check and gives null.
	CMediaAssetLibrary* getChildAtIndex(UInt32 index) const;
	// The first child whose location folder's last path component equals the
	// name; null when none.
	CMediaAssetLibrary* getChildLibraryByName(const CString& name) const;
	// Depth first, in child order: the first descendant located at the
	// folder; null when none.
	CMediaAssetLibrary* findChildLibraryByFolder(const CFolderX& folder) const;
	// This library when it is located at the folder, else as above.
	CMediaAssetLibrary* findLibraryByFolder(const CFolderX& folder);
	// Follows a path of folder names (split at tabs when it holds one, else at
	// the separator, "\" when empty): with startsWithThisLibrary the first
	// component must be this library's folder name; every further one selects
	// the first child of that folder name. Null when a component matches
	// nothing.
	CMediaAssetLibrary* getLibraryByPath(const CString& path, bool startsWithThisLibrary, const CString& separator);
	// The path from below the ancestor (null: from the root, included) down
	// to this library. The components are the libraries' names when useNames
	// is set and this library's name is not empty, else the folder names. An
	// empty separator means "/" for names and "\" for folder names.
	CString getPath(const CMediaAssetLibrary* ancestor, bool useNames, const CString& separator) const;

	// Stores the name and marks the library modified.
	void setName(const CString& name);
	// The name; with withCount followed by " (", the number of own assets (or,
	// with includeChildren, of the whole subtree) and ")".
	CString getDisplayName(bool withCount = false, bool includeChildren = false) const;
	const CFolderX& getLocation() const;
	// Relocates the library and, recursively, each child whose folder (by its
	// present folder name, else by the child's name) exists below the new
	// folder; other children stay where they are. Then the availability of
	// the tree is updated. Marks the library modified.
	void setLocation(const CFolderX& folder);
	// Whether the location existed at the last availability update.
	bool isOnline() const;
	// The location folder's icon.
	CImageX getIcon() const;
	// Hands out the next asset ID (never 0) and moves the counter on.
	UInt32 takeNextAssetID();

	// Own assets plus those of every descendant.
	UInt32 getTotalMediaAssetCount() const;
	// A borrowing array of the own assets, then those of each child's subtree
	// in child order; with a match proc only the assets it accepts.
	CMediaAssetArray getAllMediaAssets(CMediaAssetArray::MatchProc matchProc = nullptr, void* userData = nullptr) const;
	// Online when the location exists; then the same for every child,
	// recursively, and the availability of every own asset.
	void updateAvailability();
	// "libraryName" (the path of the asset's library, folder names joined by
	// "\") and "objectID" (the asset's ID), in a dictionary of the document
	// when one is given.
	CDictionaryX getMediaAssetReference(const CMediaAsset& asset, const CArchiveDocument* document = nullptr) const;
	// Among the own assets: the one whose ID equals the dictionary's "ID"
	// when that is not 0; otherwise the first one whose first file has the
	// name of the dictionary's first file; null when none.
	CMediaAsset* findMediaAssetForDictionary(const CDictionaryX& info) const;
	// Adds what a library dictionary holds that this library lacks: an asset
	// for every asset dictionary that findMediaAssetForDictionary does not
	// find (the counter moving past every ID found or made), and its child
	// libraries, merged the same way into children of the same folder.
	void mergeDictionary(const CDictionaryX& info, UInt32 flags);

	// The asset of a unique key ("<library path>\t<first file name>") among
	// the root libraries; a key without exactly two tab-separated fields is
	// reported ("Key '...' does not have 2 fields") and finds nothing.
	static CMediaAsset* getMediaAssetByUniqueKey(const CString& key,
	                                             const TPtrArray<CMediaAssetLibrary*>& rootLibraries);
	// The library of a path (split at tabs when it holds one, else at "\"):
	// the first root whose folder name is the first component, then one
	// child per further component. Null when nothing matches.
	static CMediaAssetLibrary* findLibraryByPath(const CString& path,
	                                             const TPtrArray<CMediaAssetLibrary*>& rootLibraries);
	// The asset of a reference dictionary; null when its library is missing,
	// its "objectID" is 0 or absent, or no own asset of the library has it.
	static CMediaAsset* getMediaAssetByReference(const CDictionaryX& reference,
	                                             const TPtrArray<CMediaAssetLibrary*>& rootLibraries);
	// The first library of the array whose name equals the name; null when
	// none.
	static CMediaAssetLibrary* findLibraryByName(const CString& name, const TPtrArray<CMediaAssetLibrary*>& libraries);
	// The location stored in a dictionary: with resolve, the folder of the
	// bookmark data (else the alias data) when it resolves and exists;
	// otherwise "locationPath" (classic style when it holds ":", else POSIX).
	// A dictionary without a path gives a folder that names nothing.
	static CFolderX getLocationFromDictionary(const CDictionaryX& info, bool resolve);
	// "folderName", empty when absent.
	static CString getFolderNameFromDictionary(const CDictionaryX& info);
	// True when the asset has a file and its first file's name equals the
	// name. A missing name fails the internal check and gives false.
	static bool sCheckMediaAssetFilename(const CMediaAsset* asset, const CString* name);
	// Whether a name can stand for one item directly inside a folder: not
	// "", "." or "..", and holding no "/" and no NUL.
	static bool isFolderItemName(const CString& name);

private:
	CMediaAssetLibraryInternals* mInternals;
};
