// Writes the seeds of the MediaAssetLibrary entry with our own writers:
// libraries built as the session and the importer build them, located in the
// shared fuzz tree, stored as property lists and as a session-style archive.
//
//     seeds_MediaAssetLibrary <folder>
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "FuzzSupport.h"
#include "SMediaAssetFuzzTree.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

CFolderX sTreeFolder(const std::string& relativePath) {
	std::string path = std::string(kMediaAssetFuzzTree) + "/" + relativePath;
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

CFileMediaInfo* sNewFileInfo(const char* name) {
	CFileMediaInfo* file = new CFileMediaInfo(nullptr);
	file->setFilename(CString(name));
	file->setFileTypeID(sFourCharCode("WAVE"));
	file->setUInt64(sFourCharCode("FIda"), 44);
	CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
	track->setCodecTypeID(sFourCharCode("NONE"));
	track->setBitDepth(16);
	track->setSampleRate(44100.0f);
	track->setChannels(1);
	return file;
}

CMediaAsset* sNewAsset(CMediaAssetLibrary* library, std::initializer_list<const char*> names) {
	CMediaAsset* asset = new CMediaAsset(library);
	for (const char* name : names)
		asset->addFileMediaInfo(sNewFileInfo(name));
	return asset;
}

CMediaAssetLibrary* sNewRoot(const char* relativePath, const char* name) {
	CMediaAssetLibrary* library = new CMediaAssetLibrary(nullptr, CDictionaryX(), 2);
	library->setName(CString(name));
	library->setLocation(sTreeFolder(relativePath));
	return library;
}

CMediaAssetLibrary* sAddChild(CMediaAssetLibrary& parent, const char* folderName, const char* name) {
	CMediaAssetLibrary* child = parent.addChildLibrary(CDictionaryX(), 2);
	child->setName(CString(name));
	child->setLocation(CFolderX(parent.getLocation(), CString(folderName)));
	return child;
}

bool sWrite(const std::string& path, const CData& data) {
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(data.getBytes()), std::streamsize(data.getLength()));
	return bool(file);
}

// The dictionary form alone, as a binary property list.
bool sWriteLibrary(const std::string& path, const CMediaAssetCollection& collection) {
	CArchiveDocument document;
	return sWrite(path, collection.getInfo(document).getAsBinaryPropertyList(0));
}

// A session-style archive: "libraries" holding each root's dictionary.
bool sWriteSession(const std::string& path, std::initializer_list<const CMediaAssetLibrary*> libraries) {
	CData bytes;
	{
		CArchive archive(bytes, 0, 2);
		if (archive.openWriteArchive() != 0)
			return false;
		{
			CArchiveDocument document(archive);
			CArrayX infos = document.getRootArrayX();
			for (const CMediaAssetLibrary* library : libraries)
				infos += library->getInfo(document);
			document.getRoot()->set("libraries", infos);
		}
		if (archive.closeWriteArchive() != 0)
			return false;
	}
	return sWrite(path, bytes);
}

} // namespace

int main(int argc, char** argv) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: seeds_MediaAssetLibrary <folder>\n");
		return 2;
	}
	std::string folder = argv[1];
	sFuzzStart();
	sMakeMediaAssetFuzzTree();

	// A folder with a single file, a split pair and an asset to be ripped;
	// below it Drums (named Percussion) and Drums/Loops (named Drum Loops).
	std::unique_ptr<CMediaAssetLibrary> music(sNewRoot("Music", "Music"));
	music->setString(sFourCharCode("COMM"), CString("Seed library"));
	sNewAsset(music.get(), {"Solo.wav"})->setString(sFourCharCode("TIT2"), CString("Solo"));
	CMediaAsset* take = sNewAsset(music.get(), {"Take.L.wav", "Take.R.wav"});
	take->setAudioChannelMap(0, 0x0202);
	sNewAsset(music.get(), {})->setString(CMediaAsset::kCDNameTrackIndexItemID, CString("Seed CD/1/1"));
	CMediaAssetLibrary* drums = sAddChild(*music, "Drums", "Percussion");
	sNewAsset(drums, {"Kick.wav"});
	CMediaAssetLibrary* loops = sAddChild(*drums, "Loops", "Drum Loops");
	sNewAsset(loops, {"Loop.wav"});
	sNewAsset(loops, {"Missing.wav"});

	// A folder that does not exist: the library is offline.
	std::unique_ptr<CMediaAssetLibrary> offline(sNewRoot("Gone", "Gone"));
	sNewAsset(offline.get(), {"Lost.wav"});

	// A library that was never given a folder.
	std::unique_ptr<CMediaAssetLibrary> empty(new CMediaAssetLibrary(nullptr, CDictionaryX(), 2));

	// A borrowing collection: references to assets of the tree.
	CMediaAssetCollection favourites(CDictionaryX(), false);
	favourites.addMediaAsset(take);
	favourites.addMediaAssets(loops->getMediaAssets());

	bool written =
	    sWriteLibrary(folder + "/music.bplist", *music) && sWriteLibrary(folder + "/drums-child.bplist", *drums) &&
	    sWriteLibrary(folder + "/offline.bplist", *offline) && sWriteLibrary(folder + "/empty.bplist", *empty) &&
	    sWriteLibrary(folder + "/favourites.bplist", favourites) &&
	    sWriteSession(folder + "/session.bplist", {music.get(), offline.get(), empty.get()});
	if (!written) {
		std::fprintf(stderr, "seeds_MediaAssetLibrary: could not write the seeds into %s\n", folder.c_str());
		return 1;
	}
	return 0;
}
