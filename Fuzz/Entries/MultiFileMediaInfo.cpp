// Multi-file media information from a stored dictionary (session documents
// keep every media asset so): the bytes as a property list, and as an archive
// whose root is the dictionary, give a group of files with its records and
// channel map. Every group answer is asked for the tracks the first file has
// and for some it lacks, the files and records are walked, and the dictionary
// form is written again (in memory and into an archive) and must read back
// with the same files, records and channel map.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAudioWaveformOverview.h"
#include "CMultiFileMediaInfo.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void sExpect(bool condition, const char* what) {
	if (condition)
		return;
	std::fprintf(stderr, "MultiFileMediaInfo: %s\n", what);
	std::abort();
}

// Item ids a stored group may hold, with those whose answers are summed.
constexpr OSType kItemIDs[] = {
    sFourCharCode("TIT2"),
    sFourCharCode("TRCK"),
    sFourCharCode("Cdec"),
    sFourCharCode("Fl32"),
    sFourCharCode("Date"),
    sFourCharCode("Size"),
    CMultiFileMediaInfo::kDataForkSizeItemID,
    CMultiFileMediaInfo::kResourceForkSizeItemID,
};

void sWalkValues(const CMultiFileMediaInfo& group) {
	for (OSType itemID : kItemIDs) {
		(void)group.hasValue(itemID);
		(void)group.getArray(itemID);
		(void)group.getData(itemID);
		sFuzzWalk(group.getDictionary(itemID));
		(void)group.getFloat32(itemID);
		(void)group.getFloat64(itemID);
		(void)group.getSInt8(itemID);
		(void)group.getSInt16(itemID);
		(void)group.getSInt32(itemID);
		(void)group.getSInt64(itemID);
		(void)group.getUInt8(itemID);
		(void)group.getUInt16(itemID);
		(void)group.getUInt32(itemID);
		(void)group.getUInt64(itemID);
		(void)group.getString(itemID);
	}
}

void sWalkTrack(CMultiFileMediaInfo& group, SInt32 track) {
	(void)group.getAudioCodecTypeID(track);
	(void)group.getAudioBitDepth(track);
	(void)group.getAudioBitDepthString(track);
	(void)group.getAudioSampleRate(track);
	(void)group.getAudioSampleRateString(track);
	(void)group.getAudioPeakValue(track);
	(void)group.getAudioRMSValue(track);
	(void)group.getAudioPeakPercentString(track);
	(void)group.getAudioPeakDecibelString(track);
	(void)group.getAudioRMSPercentString(track);
	(void)group.getAudioRMSDecibelString(track);
	UInt16 channelCount = group.getAudioChannelCount(track);
	(void)group.getAudioChannelsString(track);
	UInt16 channelMap = group.getAudioChannelMap(track);
	(void)group.getAudioChannelLayoutName(track);
	if ((group.getFileMediaInfoCount() >= 2) && ((track == 0) || (track == -1))) {
		sExpect(channelCount == UInt16(group.getFileMediaInfoCount()), "a split group has another channel count");
		sExpect(CAudioTrackMediaInfo::getChannelCount(channelMap) == UInt8(group.getFileMediaInfoCount()),
		        "a split group's channel map has another number of channels than files");
	}

	(void)group.getVideoCodecTypeID(track);
	(void)group.getVideoFrameWidth(track);
	(void)group.getVideoFrameHeight(track);
	(void)group.getVideoFramerate(track);
	(void)group.getVideoFrameSizeString(track);
	(void)group.getVideoFrameWidthString(track);
	(void)group.getVideoFrameHeightString(track);
	(void)group.getVideoFramerateString(track);

	CAudioWaveformOverview& overview = group.getAudioWaveformOverview(track);
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	sExpect(UInt64(numBlocks) * 2 <= overview.getData().getLength(),
	        "the overview counts more blocks than its data holds");
	Float32 minimum = 0.0f, maximum = 0.0f;
	overview.getMinMax(0, 0xFFFFFFFF, minimum, maximum);
}

void sWalkRecords(const CMediaFileMetadata& metadata) {
	for (CFade* fade : metadata.mFades) {
		(void)fade->isFadeIn();
		(void)fade->mStartTime.getSampleCount();
		(void)fade->mDuration.getSecondCount();
	}
	for (CLoop* loop : metadata.mLoops)
		(void)loop->mStartTime.getSecondCount();
	for (CMarker* marker : metadata.mMarkers)
		(void)marker->mTime.getSecondCount();
	for (CRegion* region : metadata.mRegions)
		(void)region->mDuration.getSecondCount();
}

void sWalkGroup(CMultiFileMediaInfo& group) {
	(void)group.getTypeID();
	(void)group.getBitRate();
	(void)group.getDuration().getSecondCount();
	(void)group.getFilenamesString();
	UInt32 fileCount = group.getFileMediaInfoCount();
	for (UInt32 i = 0; i < fileCount; i++) {
		CFileMediaInfo* file = group.getFileMediaInfoAtIndex(i);
		sExpect(file->getParentMediaInfo() == &group, "a file belongs to another parent");
		sExpect(file->getFileSettings().getLength() == 0, "a stored file kept its settings");
		(void)file->getFilename();
		(void)file->getDuration().getSecondCount();
	}
	sWalkValues(group);
	sWalkRecords(group.getMediaFileMetadata());

	// The tracks the first file has, one past them, the only track and
	// indexes no file has.
	UInt32 trackCount = 0;
	if (fileCount > 0)
		trackCount = std::max(group.getFileMediaInfoAtIndex(0)->getAudioTrackMediaInfoCount(),
		                      group.getFileMediaInfoAtIndex(0)->getVideoTrackMediaInfoCount());
	for (UInt32 track = 0; (track <= trackCount) && (track < 8); track++)
		sWalkTrack(group, SInt32(track));
	for (SInt32 track : {-1, -2, 0x7FFFFFFF})
		sWalkTrack(group, track);

	// A deep copy answers alike and is independent. (Equality is only asked:
	// a NaN from the document makes a copy unequal to its source.)
	std::unique_ptr<CMultiFileMediaInfo> copy(static_cast<CMultiFileMediaInfo*>(group.copy()));
	(void)copy->isEqual(group);
	sExpect(copy->getFileMediaInfoCount() == fileCount, "a copy has another number of files");
	sExpect(copy->getAudioChannelMap(0) == group.getAudioChannelMap(0), "a copy has another channel map");
	sExpect(copy->getMediaFileMetadata().mRegions.getCount() == group.getMediaFileMetadata().mRegions.getCount(),
	        "a copy has another number of regions");
	copy->removeAllFileMediaInfos();
	copy->getMediaFileMetadata().mMarkers.removeAll();
	sExpect(group.getFileMediaInfoCount() == fileCount, "removing a copy's files changed the source");
}

void sExpectSameGroup(const CMultiFileMediaInfo& reread, const CMultiFileMediaInfo& group, const char* what) {
	const CMediaFileMetadata& metadata = group.getMediaFileMetadata();
	const CMediaFileMetadata& rereadMetadata = reread.getMediaFileMetadata();
	if ((reread.getFileMediaInfoCount() != group.getFileMediaInfoCount()) ||
	    (reread.getAudioChannelMap(0) != group.getAudioChannelMap(0)) ||
	    (rereadMetadata.mFades.getCount() != metadata.mFades.getCount()) ||
	    (rereadMetadata.mLoops.getCount() != metadata.mLoops.getCount()) ||
	    (rereadMetadata.mMarkers.getCount() != metadata.mMarkers.getCount()) ||
	    (rereadMetadata.mRegions.getCount() != metadata.mRegions.getCount()))
		sExpect(false, what);
}

// The dictionary form written again, in memory and into an archive, reads
// back with the same files, records and channel map.
void sRewrite(const CMultiFileMediaInfo& group) {
	CArchiveDocument document;
	CMultiFileMediaInfo inMemory(group.getInfo(document), false);
	sExpectSameGroup(inMemory, group, "the written form reads back as another group");

	CData written;
	{
		CArchive writer(written, 0, 3);
		if (writer.openWriteArchive() != 0)
			return;
		{
			CArchiveDocument writeDocument(writer);
			writeDocument.getRoot()->set("info", group.getInfo(writeDocument));
		}
		if (writer.closeWriteArchive() != 0)
			return;
	}
	CArchive reader(written);
	sExpect(reader.open() == 0, "a written archive does not open");
	CMultiFileMediaInfo reread(reader.getRootDictionary().getDictionary("info"), false);
	sExpectSameGroup(reread, group, "the archived form reads back as another group");
}

void sRead(const CDictionaryX& info) {
	for (bool ignoreCodecSettings : {false, true}) {
		CMultiFileMediaInfo group(info, ignoreCodecSettings);
		sWalkGroup(group);
		if (!ignoreCodecSettings)
			sRewrite(group);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData data = sFuzzData(bytes, size);

	// A property list, as settings and preferences hold it.
	sRead(CDictionaryX(data));

	// An archive, as session documents hold it (read through its views).
	CArchive archive(data);
	if (archive.open() == 0)
		sRead(archive.getRootDictionary());
	return 0;
}
