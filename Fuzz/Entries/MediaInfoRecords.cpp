// The stored forms of a track's waveform overview, a file's fades, loops,
// markers and regions, and the waveform display settings, as a session
// document holds them. The bytes are read both ways a document reaches these
// readers: parsed as a property list, and opened as an archive (read lazily).
// The root dictionary and each dictionary inside it is handed to every
// reader; everything they made is then asked for all it has, used the way
// the program uses it (fades applied, curves walked, samples added to the
// overview), written back and read again.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CAudioData.h"
#include "CAudioDisplaySettings.h"
#include "CAudioWaveformOverview.h"
#include "CMediaFileMetadata.h"
#include "FuzzSupport.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UInt32 kFormats[] = {CTimeInfo::kFormatHoursMinutesSeconds,
                               CTimeInfo::kFormatCompactHours | CTimeInfo::kFormatFlagWholeSeconds,
                               CTimeInfo::kFormatSamples, CTimeInfo::kFormatTimecode30Corrected};

void sWalkTime(const CTimeInfo& time) {
	(void)time.getSecondCount();
	(void)time.getSampleCount();
	(void)time.getFrameCount();
	for (UInt32 format : kFormats)
		(void)time.getTimeAsString(format).getLength();
}

void sUseOverview(const CDictionaryX& info) {
	CAudioWaveformOverview overview(info);
	UInt32 samplesPerBlock = 0, bitsPerBlock = 0, channelsPerBlock = 0, numBlocks = 0;
	UInt32 finished = overview.getNumBlocks();
	overview.getFormat(samplesPerBlock, bitsPerBlock, channelsPerBlock, numBlocks);
	// Every block, singly and in ranges reaching past the end and wrapping.
	Float32 minimum = 0.0f, maximum = 0.0f;
	for (UInt32 block = 0; (block <= finished) && (block < 4096); block++)
		overview.getMinMax(UInt32(UInt64(block) * samplesPerBlock), samplesPerBlock, minimum, maximum);
	overview.getMinMax(0, 0xFFFFFFFF, minimum, maximum);
	overview.getMinMax(0xFFFFFFF0, 0x20, minimum, maximum);
	const CData& data = overview.getData();
	UInt32 sum = 0;
	for (UInt32 i = 0; i < data.getLength(); i++)
		sum += data.getBytes()[i];
	(void)sum;

	// Samples added after the stored blocks, integer and float.
	CAudioData audioData(64);
	std::memset(audioData.getData(), 0x5A, 64);
	audioData.setUsedByteCount(64);
	audioData.setFrameCount(16);
	overview.addIntegerSamples(audioData, 16, 2, false);
	overview.addFloatSamples(audioData, 1);
	// What we write reads back.
	CArchiveDocument document;
	CAudioWaveformOverview reread(overview.getInfo(document));
	reread.getMinMax(0, 0x10000, minimum, maximum);

	CAudioWaveformOverview copy;
	copy = overview;
	(void)copy.getData().getLength();
}

void sUseMetadata(const CDictionaryX& info) {
	CMediaFileMetadata metadata(info);
	std::vector<Float32> samples(2 * 64, 1.0f);
	for (const CFade* fade : metadata.mFades) {
		(void)fade->isFadeIn();
		sWalkTime(fade->mStartTime);
		sWalkTime(fade->mDuration);
		for (UInt32 format : kFormats)
			(void)fade->getDescription(format).getLength();
		// Buffers at the fade's start and end, as the fade unit hands them.
		// (Unsigned arithmetic: stored times may be near either end of the
		// signed range.)
		UInt64 start = fade->mStartTime.getSampleCount();
		UInt64 end = start + fade->mDuration.getSampleCount();
		for (UInt64 bufferStart : {start - 32, start, end - 32, UInt64(0)})
			fade->applyFade(samples.data(), 64, SInt64(bufferStart), 2);
		T2DPath<float> curve = fade->getFadeCurve();
		curve.iterate(false);
	}
	for (const CLoop* loop : metadata.mLoops) {
		sWalkTime(loop->mStartTime);
		sWalkTime(loop->mDuration);
		(void)loop->getDescription(0x1E, kFormats[0]).getLength();
		std::unique_ptr<CLoop> copy(loop->copy());
	}
	for (const CMarker* marker : metadata.mMarkers) {
		sWalkTime(marker->mTime);
		(void)marker->getDescription(kFormats[1]).getLength();
	}
	for (const CRegion* region : metadata.mRegions) {
		for (const CTimeInfo* time : {&region->mStartTime, &region->mDuration, &region->mSynchPoint,
		                              &region->mUserTimeStamp, &region->mOrigTimeStamp})
			sWalkTime(*time);
		(void)region->getDescription(0x0E, kFormats[2]).getLength();
		std::unique_ptr<CRegion> copy(region->copy());
	}
	metadata.sortFades();
	metadata.sortLoops();
	metadata.sortMarkers();
	metadata.sortRegions();

	CMediaFileMetadata copy(metadata);
	copy = metadata;
	copy.mRegions.removeAll();
	CArchiveDocument document;
	CMediaFileMetadata reread(metadata.getInfo(document));
	(void)reread.mMarkers.getCount();

	// Each record kind read from the dictionary itself, too, and written.
	(void)CFade(info).getInfo(document).getCount();
	(void)CLoop(info).getInfo(document).getCount();
	(void)CMarker(info).getInfo(document).getCount();
	(void)CRegion(info).getInfo(document).getCount();
}

void sUseDisplaySettings(const CDictionaryX& info) {
	CAudioDisplaySettings settings(info);
	for (const CTimeInfo* time :
	     {&settings.mSelectionStartTime, &settings.mSelectionDuration, &settings.mViewWindowStartTime,
	      &settings.mViewWindowDuration, &settings.mPlayHeadCurrentTime})
		sWalkTime(*time);
	(void)CAudioDisplaySettings::getTimeInfoFlags(UInt32(settings.mHUnits), true);
	CAudioDisplaySettings reread(settings.getDictionary());
	(void)reread.mVUnits;
}

// The root and every dictionary directly inside it go to every reader.
void sUseDocument(const CDictionaryX& root) {
	std::vector<CDictionaryX> dictionaries = {root};
	TPtrArray<CString*> keys = root.getKeys();
	for (CString* key : keys)
		if (root.getValueType(*key) == CDictionaryX::kValueTypeDictionary)
			dictionaries.push_back(root.getDictionary(*key));
	for (const CDictionaryX& dictionary : dictionaries) {
		sUseOverview(dictionary);
		sUseMetadata(dictionary);
		sUseDisplaySettings(dictionary);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData data = sFuzzData(bytes, size);
	sUseDocument(CDictionaryX(data));

	CArchive archive(data);
	if (archive.open() == 0)
		sUseDocument(archive.getRootDictionary());
	return 0;
}
