// Convert session documents from outside bytes: the dictionary form as a
// binary or XML property list, and the archive that documents on disk are
// read through (from a file holding the bytes). Each is read into a session;
// its libraries, assets, settings and kept keys are walked; the session's
// document is made again and read into a second session, which must hold as
// many libraries, no more assets and the same kept keys. After each reading the main loop turns a few times,
// so that the background work a document starts (the analyzer opening the
// files of its assets) runs on what the document names.
#include "AudioCodecRegistrations.h"
#include "CArchive.h"
#include "CAudioConvertSession.h"
#include "CFileX.h"
#include "CURLX.h"
#include "CMediaAsset.h"
#include "CMediaAssetArray.h"
#include "CMediaAssetLibrary.h"
#include "CMediaAssetProcessSettings.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "FuzzSupport.h"
#include "MainLoop.h"
#include "PlatformAudioCodecRegistrations.h"
#include "SMediaAssetFuzzTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "ConvertSessionDocument: %s\n", what);
	std::abort();
}

// Enough turns for the analyzer to take an asset, build its pipeline and read
// a few buffers; a turn never waits, so a replay stays short.
constexpr int kMainLoopTurns = 16;

void sTurnMainLoop() {
	for (int turn = 0; turn < kMainLoopTurns; turn++)
		(void)Platform::MainLoop::runOnce(false);
}

void sWalk(CAudioConvertSession& session) {
	for (CMediaAssetLibrary* library : session.getMediaAssetLibraries()) {
		(void)library->getDisplayName(true, true);
		sExpect(library->getParentLibrary() == nullptr, "a root library has a parent");
	}
	CMediaAssetArray assets = session.getAllMediaAssets();
	for (CMediaAsset* asset : assets) {
		(void)asset->getFilenamesString();
		(void)asset->getAudioPeakValue(0);
		sExpect(asset->getMediaAssetLibrary() != nullptr, "an asset of a session has no library");
	}
	sExpect(session.containsAnyMediaAsset(assets) == (assets.getCount() > 0), "the session misses its own assets");
	CMediaAssetProcessSettings& settings = session.getMediaAssetProcessSettings();
	sExpect(settings.mFileMediaInfo.getAudioTrackMediaInfoCount() > 0, "a legal destination has no audio track");
	for (UInt32 kind = 0; kind <= CMediaAssetProcessSettings::kDescriptionMetadata; kind++)
		(void)settings.getDescription(kind);
	sFuzzWalk(session.getDocumentState());
}

void sRead(const CDictionaryX& root) {
	CAudioConvertSession session;
	session.readFromDictionary(root);
	sTurnMainLoop();
	sWalk(session);

	UInt64 error = 0;
	CData document = session.makeDocumentData(error);
	if (error != 0)
		return;
	sExpect((document.getLength() >= 8) && (std::memcmp(document.getBytes(), "bplist00", 8) == 0),
	        "a written document is not a binary property list");
	CArchive archive(document);
	sExpect(archive.open() == 0, "a written document does not open");
	CAudioConvertSession reread;
	reread.readFromDictionary(archive.getRootDictionary());
	sTurnMainLoop();
	sWalk(reread);
	sExpect(reread.getMediaAssetLibraries().getCount() == session.getMediaAssetLibraries().getCount(),
	        "the written document reads back with another number of libraries");
	sExpect(reread.getAllMediaAssets().getCount() <= session.getAllMediaAssets().getCount(),
	        "the written document reads back with more assets");
	sExpect(reread.getDocumentState().getCount() == session.getDocumentState().getCount(),
	        "the written document reads back with other kept keys");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	static bool sStarted = [] {
		sMakeMediaAssetFuzzTree();
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		CAudioConvertSession::setSessionFileExtension(CString("ovcf"));
		return true;
	}();
	(void)sStarted;
	CData data = sFuzzData(bytes, size);

	// The dictionary form, from a binary or an XML property list.
	{
		CDictionaryX root(data);
		sRead(root);
	}
	// An archive, as documents on disk are read: from the file, through the
	// descriptor it is opened with.
	std::string path = sFuzzWriteFile("document.ovcf", bytes, size);
	CArchive archive(CFileX(CURLX(CString(path.c_str()), false, CURLX::kPathStylePOSIX)));
	if (archive.open() == 0)
		sRead(archive.getRootDictionary());
	return 0;
}
