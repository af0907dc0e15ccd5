// The names and track layouts of the files an import finds: the identified
// files of one folder are grouped into assets (split channel files into
// multichannel assets), and the names are ordered as folder paths the way the
// importer orders its work.
//
// Input: one byte of set choices (bit 0: a three-channel set with the
// suffixes "1", "2", "3" is added; bit 1: the mono set is removed), then per
// file one byte of layout (bits 0-3: channels, bits 4-5: audio tracks, bit 6:
// a video track), one byte n and n bytes of its name (UTF-8).
#include "AudioCodecRegistrations.h"
#include "CDictionaryX.h"
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporterInternals.h"
#include "CMediaAssetLibrary.h"
#include "CMediaFileMetadata.h"
#include "CMediaFileRegistry.h"
#include "CMediaFileTypes.h"
#include "CSplitAudioFileRegistry.h"
#include "FuzzSupport.h"
#include "ImportLibraryRecord.h"
#include "PlatformAudioCodecRegistrations.h"

#include <cstdlib>
#include <vector>

namespace {

void sStartMediaFiles() {
	static bool sStarted = [] {
		sRegisterPlatformAudioCodecs();
		sRegisterAudioCodecs();
		sRegisterMediaFileTypes();
		CMediaFileRegistry::startUp();
		return true;
	}();
	(void)sStarted;
}

void sChooseExtensionSets(std::uint8_t choices) {
	CSplitAudioFileRegistry::load();
	if ((choices & 1) != 0)
		(void)CSplitAudioFileRegistry::addExtensionSet(3);
	if ((choices & 2) != 0) {
		CSplitAudioFileExtensionSet* mono = CSplitAudioFileRegistry::getExtensionSetAtIndex(0, nullptr, 1);
		if (mono != nullptr)
			CSplitAudioFileRegistry::removeExtensionSet(mono);
	}
}

CFileMediaInfo* sNewFileMediaInfo(std::uint8_t layout, const CString& name) {
	auto* fileMediaInfo = new CFileMediaInfo(nullptr);
	fileMediaInfo->setFilename(name);
	for (UInt32 track = 0; track < UInt32((layout >> 4) & 3); track++)
		fileMediaInfo->newAudioTrackMediaInfo()->setChannels(UInt16(layout & 0x0F));
	if ((layout & 0x40) != 0)
		(void)fileMediaInfo->newVideoTrackMediaInfo();
	return fileMediaInfo;
}

SInt32 sSign(SInt32 value) {
	return (value > 0) ? 1 : ((value < 0) ? -1 : 0);
}

// The work order of the importer is a strict order: antisymmetric and
// transitive over the names taken as paths.
void sCheckOrder(const std::vector<CString>& names) {
	size_t count = std::min<size_t>(names.size(), 8);
	for (size_t a = 0; a < count; a++)
		for (size_t b = 0; b < count; b++) {
			SInt32 ab = sSign(sCompareImportFolderPaths(names[a], names[b]));
			if (ab != -sSign(sCompareImportFolderPaths(names[b], names[a])))
				std::abort();
			for (size_t c = 0; c < count; c++)
				if ((ab > 0) && (sCompareImportFolderPaths(names[b], names[c]) > 0) &&
				    (sCompareImportFolderPaths(names[a], names[c]) <= 0))
					std::abort();
		}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	sStartMediaFiles();
	if (size == 0)
		return 0;
	sChooseExtensionSets(bytes[0]);

	CMediaAssetLibrary library(nullptr, CDictionaryX(), 0);
	CMediaAssetImporterInternals internals;
	UInt32 fileCount = 0;
	std::vector<CString> names;
	{
		ImportLibraryRecord record(&library, 0);
		std::size_t position = 1;
		while (position + 2 <= size) {
			std::uint8_t layout = bytes[position];
			std::size_t nameLength = std::min<std::size_t>(bytes[position + 1], size - position - 2);
			CString name(reinterpret_cast<const char*>(bytes + position + 2), SInt32(nameLength),
			             CString::kEncodingUTF8);
			position += 2 + nameLength;
			names.push_back(name);
			addIdentifiedFile(internals, record, sNewFileMediaInfo(layout, name), new CMediaFileMetadata);
			fileCount++;
		}
		addIdentifiedFile(internals, record, nullptr, nullptr);
		if (record.mAssetCount != library.getMediaAssetCount())
			std::abort();
	}

	// Every file is in exactly one asset; the files of a split asset are one
	// mono channel each.
	UInt32 filesInAssets = 0;
	for (CMediaAsset* asset : library.getMediaAssets()) {
		UInt32 assetFileCount = asset->getFileMediaInfoCount();
		filesInAssets += assetFileCount;
		if (assetFileCount > 1)
			for (UInt32 i = 0; i < assetFileCount; i++) {
				const CFileMediaInfo* fileMediaInfo = asset->getFileMediaInfoAtIndex(i);
				if ((fileMediaInfo->getAudioTrackMediaInfoCount() != 1) ||
				    (fileMediaInfo->getVideoTrackMediaInfoCount() != 0) ||
				    (fileMediaInfo->getAudioTrackMediaInfoAtIndex(0)->getChannelCount() != 1))
					std::abort();
			}
		(void)asset->getAudioChannelCount(CMultiFileMediaInfo::kOnlyTrack);
		(void)asset->getAudioChannelMap(0);
		(void)asset->getFilenamesString();
	}
	if (filesInAssets != fileCount)
		std::abort();
	sCheckOrder(names);
	return 0;
}
