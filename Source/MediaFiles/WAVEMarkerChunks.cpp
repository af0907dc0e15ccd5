#include "WAVEMarkerChunks.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CMediaFileMetadata.h"
#include "ChunkTexts.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// 'cue '.
constexpr UInt32 kCueCountSize = 4;
constexpr UInt32 kCuePointSize = 24;
// dwPosition, fccChunk, dwChunkStart and dwBlockStart, between the name and
// the sample offset.
constexpr UInt32 kCuePointUnusedSize = 16;
static_assert(kCuePointSize == 4 + kCuePointUnusedSize + 4);

// The chunk the written points lie in.
constexpr OSType kCuePointChunkID = sFourCharCode("data");

// 'adtl' subchunks.
constexpr OSType kAssociatedDataListType = sFourCharCode("adtl");
constexpr OSType kLabelID = sFourCharCode("labl");
constexpr OSType kLabelTextID = sFourCharCode("ltxt");
constexpr UInt32 kSubchunkHeaderSize = 8;
// ltxt: wCountry, wLanguage, wDialect, wCodePage before the text.
constexpr UInt32 kLabelTextLocaleSize = 8;
constexpr OSType kRegionPurpose = sFourCharCode("rgn ");

// 'smpl'.
constexpr UInt32 kSamplerLoopCountOffset = 28;
constexpr UInt32 kSamplerLoopsOffset = 36;
constexpr UInt32 kSamplerLoopSize = 24;
// Manufacturer, product, sample period, MIDI unity note, MIDI pitch fraction,
// SMPTE format and SMPTE offset, before the loop count: 0 when written.
constexpr UInt32 kSamplerUnusedFieldCount = 7;
static_assert(kSamplerLoopCountOffset == 4 * kSamplerUnusedFieldCount);
static_assert(kSamplerLoopsOffset == kSamplerLoopCountOffset + 8);

// 'smpl' loop types.
constexpr UInt32 kSamplerLoopForward = 0;
constexpr UInt32 kSamplerLoopAlternating = 1;
constexpr UInt32 kSamplerLoopBackward = 2;

SInt32 sLoopTypeForSamplerType(UInt32 samplerType) {
	switch (samplerType) {
	case kSamplerLoopForward:
		return CLoop::kTypeForward;
	case kSamplerLoopAlternating:
		return CLoop::kTypeForwardBackward;
	case kSamplerLoopBackward:
		return CLoop::kTypeBackward;
	default:
		return CLoop::kTypeNoLoop;
	}
}

UInt32 sSamplerTypeForLoopType(SInt32 loopType) {
	switch (loopType) {
	case CLoop::kTypeForwardBackward:
		return kSamplerLoopAlternating;
	case CLoop::kTypeBackward:
		return kSamplerLoopBackward;
	default:
		return kSamplerLoopForward;
	}
}

CTimeInfo sSamples(UInt64 count, Float32 sampleRate) {
	return CTimeInfo(CTimeInfo::kFormatSamples, count, sampleRate);
}

// The time in sample frames at the rate, cut to what the 32-bit fields hold.
// A count held in samples is rescaled by CTimeInfo itself, so a time read at a
// rate and written at the same rate keeps its exact frames.
UInt64 sSampleCountAtRate(const CTimeInfo& time, Float32 sampleRate) {
	CTimeInfo converted(time);
	converted.setSampleRate(sampleRate);
	return converted.getSampleCount();
}

UInt32 sFieldValue(UInt64 value) {
	return UInt32(std::min<UInt64>(value, std::numeric_limits<UInt32>::max()));
}

// The name of the marker at the index in 'cue ' and 'labl'.
void sWriteCuePointName(CByteWriter& writer, UInt32 index) {
	writer.setByteOrder(CByteCursor::kBigEndian);
	writer.writeUInt32(index + 1);
	writer.setByteOrder(CByteCursor::kLittleEndian);
}

// The labels of one name that decide what its points become: the first
// 'ltxt', the first 'ltxt' that a point at offset 0 takes (another purpose,
// or a region shorter than the track), the first 'labl'.
struct SNameLabels {
	const SWAVELabel* mFirstText = nullptr;
	const SWAVELabel* mFirstTextAtZero = nullptr;
	const SWAVELabel* mFirstLabel = nullptr;
};

} // namespace

void sReadWAVECueChunkBody(const CData& body, std::vector<SWAVECuePoint>& points) {
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	if (cursor.remaining() < kCueCountSize)
		return;
	UInt64 count = std::min<UInt64>(cursor.readUInt32(), cursor.remaining() / kCuePointSize);
	points.reserve(points.size() + count);
	for (UInt64 index = 0; index < count; index++) {
		SWAVECuePoint point;
		point.mName = cursor.readUInt32();
		cursor.skip(kCuePointUnusedSize);
		point.mSampleOffset = cursor.readUInt32();
		points.push_back(point);
	}
}

void sReadWAVEAssociatedDataListBody(const CData& body, std::vector<SWAVELabel>& labels) {
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	while (cursor.remaining() > kSubchunkHeaderSize) {
		OSType kind = cursor.readOSType();
		UInt32 length = cursor.readUInt32();
		if (length > cursor.remaining())
			break;
		CByteCursor subchunk = cursor.readSubCursor(length);
		if ((length % 2) != 0)
			cursor.skip(1);

		SWAVELabel label;
		label.mKind = kind;
		if (kind == kLabelID)
			label.mName = subchunk.readUInt32();
		else if (kind == kLabelTextID) {
			label.mName = subchunk.readUInt32();
			label.mSampleLength = subchunk.readUInt32();
			label.mPurpose = subchunk.readOSType();
			subchunk.skip(kLabelTextLocaleSize);
		} else
			continue;
		if (subchunk.hasFailed())
			continue;
		label.mText = sReadChunkText(subchunk, subchunk.remaining());
		labels.push_back(label);
	}
}

void sAddWAVECueMarkersAndRegions(const std::vector<SWAVECuePoint>& points, const std::vector<SWAVELabel>& labels,
                                  UInt64 trackLength, Float32 sampleRate, CMediaFileMetadata& metadata) {
	// One pass over the labels, so that many points and labels cost no more
	// than their sum.
	std::unordered_map<UInt32, SNameLabels> byName;
	for (const SWAVELabel& label : labels) {
		SNameLabels& entry = byName[label.mName];
		if (label.mKind == kLabelID) {
			if (entry.mFirstLabel == nullptr)
				entry.mFirstLabel = &label;
			continue;
		}
		if (entry.mFirstText == nullptr)
			entry.mFirstText = &label;
		bool spansTrack = (label.mPurpose == kRegionPurpose) && (label.mSampleLength >= trackLength);
		if ((entry.mFirstTextAtZero == nullptr) && !spansTrack)
			entry.mFirstTextAtZero = &label;
	}

	for (const SWAVECuePoint& point : points) {
		auto found = byName.find(point.mName);
		if (found == byName.end())
			continue;
		const SNameLabels& entry = found->second;
		const SWAVELabel* text = (point.mSampleOffset != 0) ? entry.mFirstText : entry.mFirstTextAtZero;
		if ((text != nullptr) && (text->mPurpose == kRegionPurpose)) {
			auto* region = new CRegion;
			region->mName = text->mText;
			region->mStartTime = sSamples(point.mSampleOffset, sampleRate);
			region->mDuration = sSamples(text->mSampleLength, sampleRate);
			metadata.mRegions.add(region);
		} else if ((text != nullptr) || (entry.mFirstLabel != nullptr)) {
			auto* marker = new CMarker;
			marker->mName = (text != nullptr) ? text->mText : entry.mFirstLabel->mText;
			marker->mTime = sSamples(point.mSampleOffset, sampleRate);
			metadata.mMarkers.add(marker);
		}
	}
}

void sReadWAVESamplerChunkBody(const CData& body, Float32 sampleRate, CMediaFileMetadata& metadata) {
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	if (cursor.remaining() < kSamplerLoopsOffset)
		return;
	cursor.setPosition(kSamplerLoopCountOffset);
	UInt32 loopCount = cursor.readUInt32();
	cursor.setPosition(kSamplerLoopsOffset);
	UInt64 count = std::min<UInt64>(loopCount, cursor.remaining() / kSamplerLoopSize);
	for (UInt64 index = 0; index < count; index++) {
		UInt32 identifier = cursor.readUInt32();
		UInt32 type = cursor.readUInt32();
		UInt32 start = cursor.readUInt32();
		UInt32 end = cursor.readUInt32();
		cursor.readUInt32();
		UInt32 playCount = cursor.readUInt32();
		if (end < start)
			continue;
		auto* loop = new CLoop;
		loop->mType = sLoopTypeForSamplerType(type);
		loop->mName = CString("Loop ID ") + CString(identifier);
		loop->mStartTime = sSamples(start, sampleRate);
		loop->mDuration = sSamples(end - start, sampleRate);
		loop->mPlayCount = playCount;
		metadata.mLoops.add(loop);
	}
}

CData sMakeWAVECueChunkBody(const TPtrArray<CMarker*>& markers, Float32 sampleRate) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt32(markers.getCount());
	for (UInt32 index = 0; index < markers.getCount(); index++) {
		sWriteCuePointName(writer, index);
		// dwPosition, fccChunk, dwChunkStart, dwBlockStart.
		writer.writeUInt32(0);
		writer.writeOSType(kCuePointChunkID);
		writer.writeUInt32(0);
		writer.writeUInt32(0);
		writer.writeUInt32(sFieldValue(sSampleCountAtRate(markers.getAt(index)->mTime, sampleRate)));
	}
	return writer.getData();
}

CData sMakeWAVEAssociatedDataListBody(const TPtrArray<CMarker*>& markers) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeOSType(kAssociatedDataListType);
	for (UInt32 index = 0; index < markers.getCount(); index++) {
		CData text = markers.getAt(index)->mName.getData(CString::kEncodingUTF8);
		UInt32 length = 4 + text.getLength() + 1;
		writer.writeOSType(kLabelID);
		writer.writeUInt32(length);
		sWriteCuePointName(writer, index);
		writer.writeData(text);
		writer.writeUInt8(0);
		if ((length % 2) != 0)
			writer.writeUInt8(0);
	}
	return writer.getData();
}

CData sMakeWAVESamplerChunkBody(const TPtrArray<CLoop*>& loops, Float32 sampleRate) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeZeros(4 * kSamplerUnusedFieldCount);
	writer.writeUInt32(loops.getCount());
	// Sampler data.
	writer.writeUInt32(0);
	for (UInt32 index = 0; index < loops.getCount(); index++) {
		const CLoop& loop = *loops.getAt(index);
		UInt64 start = sSampleCountAtRate(loop.mStartTime, sampleRate);
		UInt64 duration = sSampleCountAtRate(loop.mDuration, sampleRate);
		writer.writeUInt32(index + 1);
		writer.writeUInt32(sSamplerTypeForLoopType(loop.mType));
		writer.writeUInt32(sFieldValue(start));
		writer.writeUInt32(sFieldValue(start + duration));
		// Fraction.
		writer.writeUInt32(0);
		writer.writeUInt32(loop.mPlayCount);
	}
	return writer.getData();
}
