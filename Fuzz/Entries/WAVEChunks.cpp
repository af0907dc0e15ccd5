// The chunk bodies the WAVE reader keeps, and which AIFF and Sound Designer
// II share, each read from the bytes as they stand: the broadcast-wave
// description and the production chunks in both byte orders, region lists,
// the format chunk, INFO texts, cue points with their labels, and sampler
// loops. What each reader stored is asked back, and the records are written
// again as a writer would.
#include "BextChunk.h"
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CFileMediaInfo.h"
#include "CMediaFileMetadata.h"
#include "FuzzSupport.h"
#include "ProductionChunks.h"
#include "WAVEFormatChunk.h"
#include "WAVEInfoMetadata.h"
#include "WAVEMarkerChunks.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData body = sFuzzData(bytes, size);

	for (CByteCursor::ByteOrder byteOrder : {CByteCursor::kLittleEndian, CByteCursor::kBigEndian}) {
		CFileMediaInfo fileMediaInfo(nullptr);
		CAudioTrackMediaInfo& track = *fileMediaInfo.newAudioTrackMediaInfo();
		track.setSampleRate(48000.0f);
		track.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, 480000, 48000.0f);
		(void)sReadBextChunkBody(fileMediaInfo, track, body, byteOrder);
		(void)sReadUMIDChunkBody(fileMediaInfo, body, byteOrder);
		(void)sReadMINFChunkBody(fileMediaInfo, body, byteOrder);
		sReadANNOChunkBody(fileMediaInfo, body);
		CMediaFileMetadata metadata;
		sReadREGNChunkBody(fileMediaInfo, track, metadata, body);
		sReadWAVEInfoListChunkBody(fileMediaInfo, body);

		// What was stored is written again, as a writer would.
		CArchiveDocument document;
		sFuzzWalk(fileMediaInfo.getInfo(document));
		(void)sMakeUMIDChunkBody(fileMediaInfo, byteOrder);
		(void)sGetBextTimeReference(fileMediaInfo, 44100.0f, 48000.0f);
		for (const CRegion* region : metadata.mRegions)
			(void)sRegionToRecord(*region, track, byteOrder);
	}

	SWAVEFormatChunk format;
	if (sReadWAVEFormatChunkBody(body, format)) {
		CAudioTrackMediaInfo track(nullptr);
		(void)sSetupAudioTrackForWAVEFormat(format, track);
		(void)track.getFormatDescription(true, true, true, true, true, true);
	}

	// Cue points and labels from the same bytes; the first half as the cue
	// table, the rest as the label list, and each whole.
	std::vector<SWAVECuePoint> points;
	std::vector<SWAVELabel> labels;
	sReadWAVECueChunkBody(body, points);
	sReadWAVEAssociatedDataListBody(body, labels);
	sReadWAVECueChunkBody(sFuzzData(bytes, size / 2), points);
	sReadWAVEAssociatedDataListBody(sFuzzData(bytes + size / 2, size - size / 2), labels);
	CMediaFileMetadata metadata;
	sAddWAVECueMarkersAndRegions(points, labels, 1000, 8000.0f, metadata);
	sReadWAVESamplerChunkBody(body, 8000.0f, metadata);
	for (const CMarker* marker : metadata.mMarkers)
		(void)marker->mTime.getSampleCount();
	for (const CRegion* region : metadata.mRegions)
		(void)(region->mStartTime.getSampleCount() + region->mDuration.getSampleCount());
	for (const CLoop* loop : metadata.mLoops)
		(void)(loop->mStartTime.getSampleCount() + loop->mDuration.getSampleCount() + loop->mPlayCount);
	return 0;
}
