// Asset libraries from their stored dictionaries (session documents keep
// every root library so, child libraries and assets inside): the bytes as a
// property list (binary or XML) and as an archive, read as one library and,
// when they hold "libraries", as the roots of a session. Every library of a
// tree and every asset is asked for what it offers; references and unique
// keys must lead back to their assets; the tree is written again (in memory
// and into an archive) and must read back without growing; merging and
// relocation run on it; the borrowing and owning collections read the same
// assets; at the end the whole tree is freed.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CFileX.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "FuzzSupport.h"
#include "SMediaAssetFuzzTree.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "MediaAssetLibrary: %s\n", what);
	std::abort();
}

constexpr UInt32 kFlags = CMediaAssetLibrary::kFlagResolveLocationReference | 1;

using SLibraries = std::vector<std::unique_ptr<CMediaAssetLibrary>>;

TPtrArray<CMediaAssetLibrary*> sRootsOf(const SLibraries& libraries) {
	TPtrArray<CMediaAssetLibrary*> roots;
	for (const std::unique_ptr<CMediaAssetLibrary>& library : libraries)
		roots.add(library.get());
	return roots;
}

// Whether the folder lies inside the shared tree: only there are file bytes
// read (a document may name any folder, devices and pipes included).
bool sIsInsideTree(const CFolderX& folder) {
	if (folder.getURL().isUnknownPath())
		return false;
	char resolved[PATH_MAX];
	std::string path = folder.getPath().getCString(CString::kEncodingUTF8).getChars();
	if (realpath(path.c_str(), resolved) == nullptr)
		return false;
	std::string tree = std::string(kMediaAssetFuzzTree) + "/";
	return std::string(resolved).rfind(tree, 0) == 0;
}

void sWalkAsset(CMediaAsset& asset, CMediaAssetLibrary& library, const TPtrArray<CMediaAssetLibrary*>& roots) {
	sExpect(asset.getMediaAssetLibrary() == &library, "an asset belongs to another library");
	sExpect(asset.getTypeID() == sFourCharCode("MeAs"), "an asset is not of type 'MeAs'");
	UInt32 assetID = asset.getID();
	sExpect(assetID != 0, "an asset of a library has no ID");
	SInt32 availability = asset.getAvailability();
	sExpect((availability >= 0) && (availability <= 2), "an availability out of range");
	sExpect((availability == 0) == (asset.getFileMediaInfoCount() == 0), "availability 0 for an asset with files");
	(void)asset.getFilenamesString();
	(void)asset.getString(CMediaAsset::kCDNameTrackIndexItemID);
	(void)asset.getFloat64(CMediaAsset::kAddedDateItemID);
	TPtrArray<CFileX*> files = asset.getFiles();
	sExpect(files.getCount() == asset.getFileMediaInfoCount(), "another number of files than file infos");
	if ((asset.getFileMediaInfoCount() > 0) && sIsInsideTree(library.getLocation())) {
		CData bytes = asset.getFileData(0, 64);
		sExpect(bytes.getLength() <= 64, "more file bytes than asked for");
		(void)asset.getFileData(8, 0xFFFFFFFF);
	}

	// A reference and a unique key lead back to an asset like this one.
	CMediaAsset* found = CMediaAssetLibrary::getMediaAssetByReference(asset.getMediaAssetReference(), roots);
	sExpect((found == nullptr) || (found->getID() == assetID), "a reference found an asset of another ID");
	if (asset.getFileMediaInfoCount() > 0) {
		const CString& firstName = asset.getFileMediaInfoAtIndex(0)->getFilename();
		CString key = library.getPath(nullptr, false, CString::mEmpty) + CString::mTab + firstName;
		found = CMediaAssetLibrary::getMediaAssetByUniqueKey(key, roots);
		sExpect((found == nullptr) || (found->getFileMediaInfoAtIndex(0)->getFilename() == firstName),
		        "a unique key found an asset of another first file");
	}

	std::unique_ptr<CMediaAsset> copy(static_cast<CMediaAsset*>(asset.copy()));
	sExpect((copy->getMediaAssetLibrary() == nullptr) && (copy->getID() == 0), "a copy belongs to a library");
	sExpect(copy->getFileMediaInfoCount() == asset.getFileMediaInfoCount(), "a copy has another number of files");
}

void sWalkLibrary(CMediaAssetLibrary& library, const TPtrArray<CMediaAssetLibrary*>& roots, UInt32& total) {
	(void)library.getDisplayName(true, true);
	(void)library.getPath(nullptr, true, CString::mEmpty);
	(void)library.getPath(library.getParentLibrary(), false, CString("/"));
	sExpect(library.findLibraryByFolder(library.getLocation()) != nullptr ||
	            library.getLocation().getURL().isUnknownPath(),
	        "a library does not find its own folder");
	for (CMediaAsset* asset : library.getMediaAssets())
		sWalkAsset(*asset, library, roots);
	total += library.getMediaAssetCount();

	for (UInt32 i = 0; i < library.getChildCount(); i++) {
		CMediaAssetLibrary* child = library.getChildAtIndex(i);
		sExpect(child->getParentLibrary() == &library, "a child has another parent");
		sExpect(child->getRootLibrary() == library.getRootLibrary(), "a child has another root");
		CString folderName =
		    child->getLocation().getURL().isUnknownPath() ? CString::mEmpty : child->getLocation().getName();
		sExpect(library.getChildLibraryByName(folderName) != nullptr, "a child is not found by its folder name");
		sWalkLibrary(*child, roots, total);
	}
}

UInt32 sWalk(SLibraries& libraries) {
	TPtrArray<CMediaAssetLibrary*> roots = sRootsOf(libraries);
	UInt32 total = 0;
	for (std::unique_ptr<CMediaAssetLibrary>& library : libraries) {
		sExpect(!library->isModified(), "a library read from its dictionary is modified");
		UInt32 libraryTotal = 0;
		sWalkLibrary(*library, roots, libraryTotal);
		sExpect(libraryTotal == library->getTotalMediaAssetCount(), "the total count differs from the walk");
		sExpect(library->getAllMediaAssets().getCount() == libraryTotal, "all assets differ from the walk");
		total += libraryTotal;
	}
	return total;
}

SLibraries sReadLibraries(const CDictionaryX& info, bool asSession) {
	SLibraries libraries;
	if (!asSession) {
		libraries.emplace_back(new CMediaAssetLibrary(nullptr, info, kFlags));
		return libraries;
	}
	if (info.getValueType("libraries") != CDictionaryX::kValueTypeArray)
		return libraries;
	CArrayX infos = info.getArray("libraries");
	if (infos.getElementType() != CArrayX::kElementTypeDictionary)
		return libraries;
	for (UInt32 i = 0; i < infos.getCount(); i++)
		libraries.emplace_back(new CMediaAssetLibrary(nullptr, infos.getDictionaryAtIndex(i), kFlags));
	return libraries;
}

// Written again and read back (in memory, then through an archive), the
// libraries hold no more assets: reading can only merge.
void sRewrite(const SLibraries& libraries, UInt32 total) {
	CArchiveDocument document;
	CDictionaryX session;
	CArrayX infos;
	for (const std::unique_ptr<CMediaAssetLibrary>& library : libraries)
		infos += library->getInfo(document);
	session.set("libraries", infos);
	SLibraries reread = sReadLibraries(session, true);
	UInt32 rereadTotal = sWalk(reread);
	sExpect(rereadTotal <= total, "the written form reads back with more assets");

	CData written;
	{
		CArchive writer(written, 0, 2);
		if (writer.openWriteArchive() != 0)
			return;
		{
			CArchiveDocument writeDocument(writer);
			CArrayX archived = writeDocument.getRootArrayX();
			for (const std::unique_ptr<CMediaAssetLibrary>& library : reread)
				archived += library->getInfo(writeDocument);
			writeDocument.getRoot()->set("libraries", archived);
		}
		if (writer.closeWriteArchive() != 0)
			return;
	}
	CArchive reader(written);
	sExpect(reader.open() == 0, "a written archive does not open");
	SLibraries archivedLibraries = sReadLibraries(reader.getRootDictionary(), true);
	sExpect(sWalk(archivedLibraries) == rereadTotal, "the archived form reads back with another number of assets");
}

CMediaAsset* sMakeDetachedAsset(const CDictionaryX& info, void*) {
	return new CMediaAsset(nullptr, info, 0);
}

void sRead(const CDictionaryX& info) {
	for (bool asSession : {false, true}) {
		SLibraries libraries = sReadLibraries(info, asSession);
		if (libraries.empty())
			continue;
		UInt32 total = sWalk(libraries);
		sRewrite(libraries, total);

		// Merging the stored form again, and moving every root into the copy
		// of the tree, keep every library walkable.
		CMediaAssetLibrary& first = *libraries.front();
		first.mergeDictionary(info, kFlags);
		first.setLocation(CFolderX(
		    CURLX(CString((std::string(kMediaAssetFuzzTree) + "/Copy").c_str()), true, CURLX::kPathStylePOSIX)));
		for (std::unique_ptr<CMediaAssetLibrary>& library : libraries)
			library->setModified(false);
		sWalk(libraries);
	}

	// Collections read the same asset dictionaries.
	CMediaAssetCollection owning(info, true, sMakeDetachedAsset, nullptr);
	CMediaAssetCollection borrowing(CDictionaryX(), false);
	borrowing.addMediaAssets(owning.getMediaAssets());
	CArchiveDocument document;
	(void)owning.getInfo(document);
	(void)borrowing.getInfo(document);
	std::unique_ptr<CMediaAssetCollection> copy(static_cast<CMediaAssetCollection*>(owning.copy()));
	sExpect(copy->getMediaAssetCount() == owning.getMediaAssetCount(), "a copy lists another number of assets");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	static bool sTreeMade = (sMakeMediaAssetFuzzTree(), true);
	(void)sTreeMade;
	CData data = sFuzzData(bytes, size);

	// A property list, as a library's dictionary or a session's root.
	sRead(CDictionaryX(data));

	// An archive, as session documents are (read through its views).
	CArchive archive(data);
	if (archive.open() == 0)
		sRead(archive.getRootDictionary());
	return 0;
}
