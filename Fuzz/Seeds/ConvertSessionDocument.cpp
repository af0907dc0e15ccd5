// Writes the seeds of the ConvertSessionDocument entry with the session's
// own writer: an empty session, and one with libraries located in the shared
// fuzz tree, settings that differ from the defaults and a kept key, each as
// the session saves it.
//
//     seeds_ConvertSessionDocument <folder>
#include "AudioCodecRegistrations.h"
#include "CArchiveDocument.h"
#include "CAudioConvertSession.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "FuzzSupport.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SMediaAssetFuzzTree.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Joins the relative path onto the shared fuzz tree's root with a slash, so "Music" becomes that
// root followed by "/Music".
CFolderX sTreeFolder(const std::string& relativePath) {
	std::string path = std::string(kMediaAssetFuzzTree) + "/" + relativePath;
	return CFolderX(CURLX(CString(path.c_str()), true, CURLX::kPathStylePOSIX));
}

// Gives the asset a file with one mono, 16-bit, 44100 Hz track whose RMS value is half the peak,
// so a peak of 0.5 stores an RMS of 0.25 and a peak of -1.0 stores -0.5.
void sAddAsset(CMediaAssetLibrary* library, const char* name, Float32 peak) {
	CMediaAsset* asset = new CMediaAsset(library);
	auto* file = new CFileMediaInfo(nullptr);
	file->setFilename(CString(name));
	file->setFileTypeID(sFourCharCode("WAVE"));
	CAudioTrackMediaInfo* track = file->newAudioTrackMediaInfo();
	track->setCodecTypeID(sFourCharCode("NONE"));
	track->setBitDepth(16);
	track->setSampleRate(44100.0f);
	track->setChannels(1);
	track->setPeakValue(peak);
	track->setRMSValue(peak / 2.0f);
	asset->addFileMediaInfo(file);
}

// Returns false when the session reports an error while making its document data. Otherwise it
// replaces any existing file at the path, and the stream's state after the write decides the
// result, so a failed open or write also gives false.
bool sWrite(const std::string& path, const CAudioConvertSession& session) {
	UInt64 error = 0;
	CData data = session.makeDocumentData(error);
	if (error != 0)
		return false;
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write(reinterpret_cast<const char*>(data.getBytes()), std::streamsize(data.getLength()));
	return bool(file);
}

} // namespace

// The fuzz tree is made before any library takes a location in it. Codecs and file types are
// registered before the registry starts up.
int main(int argc, char** argv) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: seeds_ConvertSessionDocument <folder>\n");
		return 2;
	}
	std::string folder = argv[1];
	sFuzzStart();
	sMakeMediaAssetFuzzTree();
	sRegisterPlatformAudioCodecs();
	sRegisterAudioCodecs();
	sRegisterMediaFileTypes();
	CMediaFileRegistry::startUp();

	// Saved exactly as constructed, this seed holds no libraries or settings.
	CAudioConvertSession empty;

	// Libraries as the session stores them: a folder with a child, and one
	// whose folder is gone.
	std::unique_ptr<CMediaAssetLibrary> music(new CMediaAssetLibrary(nullptr, CDictionaryX(), 2));
	music->setLocation(sTreeFolder("Music"));
	sAddAsset(music.get(), "Solo.wav", 0.5f);
	CMediaAssetLibrary* drums = music->addChildLibrary(CDictionaryX(), 2);
	// The child's folder is named relative to the parent's location, so it sits inside the tree's
	// Music folder.
	drums->setLocation(CFolderX(music->getLocation(), CString("Drums")));
	sAddAsset(drums, "Kick.wav", -1.0f);
	std::unique_ptr<CMediaAssetLibrary> gone(new CMediaAssetLibrary(nullptr, CDictionaryX(), 2));
	gone->setLocation(sTreeFolder("Gone"));
	sAddAsset(gone.get(), "Lost.wav", -1.0f);

	CMediaAssetProcessSettings settings;
	// The file type is the only setting changed from what the settings object holds when
	// constructed.
	settings.mFileMediaInfo.setFileTypeID(sFourCharCode("FLAC"));
	CArchiveDocument memory;
	CDictionaryX root;
	CArrayX libraries;
	// Only the two top-level libraries go into the array.
	libraries += music->getInfo(memory);
	libraries += gone->getInfo(memory);
	root.set("libraries", libraries);
	root.set("DBMediaObjectConvertSettings", settings.toDictionary(memory));
	CDictionaryX view;
	view.set("splitViewPosition", Float64(240.0));
	view.set("selectedRows", CString("0,2"));
	root.set("sessionWindowState", view);

	// The filled session is read from the hand-built dictionary and then saved by its own writer,
	// so the seed holds the session's form of these values rather than the dictionary's.
	CAudioConvertSession filled;
	filled.readFromDictionary(root);

	// Because of the &&, the filled seed is not written when writing the empty one fails. Either
	// failure exits with status 1.
	bool written = sWrite(folder + "/empty.bplist", empty) && sWrite(folder + "/filled.bplist", filled);
	if (!written) {
		std::fprintf(stderr, "seeds_ConvertSessionDocument: could not write the seeds into %s\n", folder.c_str());
		return 1;
	}
	return 0;
}
