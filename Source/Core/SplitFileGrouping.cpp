// Grouping of the identified files of one library record into assets. An
// ordinary file becomes an asset of its own; mono files that share a base name
// and carry the channel suffixes of a split-file extension set become one
// multichannel asset whose files stand in the set's channel order.
//
// The record collects the files of one base name (its pending group) as they
// arrive in name order; the group is finished when the next base name arrives
// or when the record's files run out.
#include "CFileMediaInfo.h"
#include "CMediaAsset.h"
#include "CMediaAssetImporterInternals.h"
#include "CMediaFileMetadata.h"
#include "CSplitAudioFileRegistry.h"
#include "ImportFileRecord.h"

#include <memory>
#include <vector>

namespace {

constexpr UInt32 kNameCompareFlags = CString::kCompareNonLiteral | CString::kCompareLocalized;
// The channel filter that lists every split-file extension set.
constexpr UInt16 kEveryChannelCount = 0;

void sMakeSingleFileAsset(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record,
                          ImportFileRecord& fileRecord) {
	CMediaAsset* asset = new CMediaAsset(record.mLibrary);
	asset->addFileMediaInfo(fileRecord.takeFileMediaInfo());
	asset->getMediaFileMetadata() = fileRecord.getFileMetadata();
	asset->updateAvailability();
	internals.reportNewAsset(record, asset);
}

// The group's files in the set's channel order; the first one's markers,
// regions, loops and fades become the asset's.
void sMakeSplitFileAsset(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record,
                         const CSplitAudioFileExtensionSet& extensionSet,
                         const std::vector<std::unique_ptr<ImportFileRecord>>& group) {
	CMediaAsset* asset = new CMediaAsset(record.mLibrary);
	asset->setAudioChannelMap(0, extensionSet.getChannels());
	for (const std::unique_ptr<ImportFileRecord>& member : group)
		asset->addFileMediaInfo(member->takeFileMediaInfo());
	asset->getMediaFileMetadata() = group.front()->getFileMetadata();
	asset->updateAvailability();
	internals.reportNewAsset(record, asset);
}

// Takes out of the pending list, for each channel of the set in order, the
// first split-channel file carrying that channel's suffix.
std::vector<std::unique_ptr<ImportFileRecord>> sCollectGroup(ImportLibraryRecord& record,
                                                             const CSplitAudioFileExtensionSet& extensionSet) {
	std::vector<std::unique_ptr<ImportFileRecord>> group;
	for (UInt32 channel = 0; channel < extensionSet.getChannelCount(); channel++) {
		const CString& extension = extensionSet.getExtensionAtIndex(channel);
		for (UInt32 i = 0; i < record.mPendingFileRecords.getCount(); i++) {
			ImportFileRecord* fileRecord = record.mPendingFileRecords.getAt(i);
			if (fileRecord->isSplitChannelFile() && fileRecord->getSplitSuffix().equals(extension, kNameCompareFlags)) {
				record.mPendingFileRecords.detachAtIndex(i);
				group.emplace_back(fileRecord);
				break;
			}
		}
	}
	return group;
}

void sFinishPendingGroup(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record) {
	if (record.mPendingFileRecords.getCount() == 0)
		return;

	// The sets from the last to the first; after each group made, again from
	// the last, since the files left may make further groups.
	UInt32 setCount = CSplitAudioFileRegistry::getExtensionSetCount(kEveryChannelCount);
	UInt32 index = setCount;
	while (index > 0) {
		index--;
		const CSplitAudioFileExtensionSet* extensionSet =
		    CSplitAudioFileRegistry::getExtensionSetAtIndex(index, nullptr, kEveryChannelCount);
		if (extensionSet == nullptr)
			continue;
		UInt32 channelCount = extensionSet->getChannelCount();
		if ((channelCount == 0) || (record.mPendingFileRecords.getCount() < channelCount))
			continue;
		std::vector<std::unique_ptr<ImportFileRecord>> group = sCollectGroup(record, *extensionSet);
		if (group.empty())
			continue;
		if (group.size() == channelCount) {
			sMakeSplitFileAsset(internals, record, *extensionSet, group);
			index = setCount;
			continue;
		}
		// An incomplete group: its files wait at the end for the other sets.
		for (std::unique_ptr<ImportFileRecord>& member : group)
			record.mPendingFileRecords.add(member.release());
	}

	// Whatever completes no set is an asset of its own, in order of arrival.
	while (record.mPendingFileRecords.getCount() > 0) {
		std::unique_ptr<ImportFileRecord> fileRecord(record.mPendingFileRecords.getAt(0));
		record.mPendingFileRecords.detachAtIndex(0);
		sMakeSingleFileAsset(internals, record, *fileRecord);
	}
}

} // namespace

void addIdentifiedFile(CMediaAssetImporterInternals& internals, ImportLibraryRecord& record,
                       CFileMediaInfo* fileMediaInfo, CMediaFileMetadata* fileMetadata) {
	if ((fileMediaInfo == nullptr) || (fileMetadata == nullptr)) {
		delete fileMediaInfo;
		delete fileMetadata;
		sFinishPendingGroup(internals, record);
		return;
	}

	auto fileRecord = std::make_unique<ImportFileRecord>(fileMediaInfo, fileMetadata);
	if (record.mCurrentBaseName.equals(fileRecord->getBaseName(), kNameCompareFlags)) {
		// Another file of the recording being collected: a channel file
		// waits for the others, anything else is an asset of its own at once.
		if (fileRecord->isSplitChannelFile())
			record.mPendingFileRecords.add(fileRecord.release());
		else
			sMakeSingleFileAsset(internals, record, *fileRecord);
		return;
	}

	// A new recording begins: the one collected so far is finished first.
	sFinishPendingGroup(internals, record);
	record.mCurrentBaseName = fileRecord->getBaseName();
	record.mPendingFileRecords.add(fileRecord.release());
}
