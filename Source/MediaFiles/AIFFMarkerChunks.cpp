/*
 * Reads 'MARK' and 'INST' bodies into marker and loop records, turns them into metadata, and
 * builds those records and bodies back from metadata for writing. On reading, the marker records
 * come first, then the instrument's two loops, and sAddAIFFMarkersAndLoops adds a marker for each
 * record and resolves each loop's begin and end marker ids to positions. On writing,
 * sMakeAIFFMarkersAndLoops numbers the markers from 1, then adds begin and end markers for the
 * first two loops. Loops refer to markers only by id, so the marker list must be complete before
 * loops are turned either way.
 */
#include "AIFFMarkerChunks.h"

#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CLoop.h"
#include "CMarker.h"
#include "CMediaFileMetadata.h"

#include <algorithm>
#include <limits>

namespace {

// 'MARK': the count, then records of at least 6 bytes before the name.
constexpr UInt32 kMarkerCountSize = 2;
// A marker id of 2 bytes and a position of 4; the name's count byte is checked on its own after
// them.
constexpr UInt32 kMarkerRecordFixedSize = 6;

// 'INST': six one-byte fields and the gain before the loops.
constexpr UInt32 kInstrumentLoopsOffset = 8;
// Each loop is three UInt16 fields, so the assert ties the body size to 8 + 2 × 6 = 20 bytes.
constexpr UInt32 kInstrumentLoopSize = 6;
static_assert(kAIFFInstrumentChunkBodySize == kInstrumentLoopsOffset + 2 * kInstrumentLoopSize);

// The count is written as a UInt16, and 1-based ids up to this count fit a UInt16 too.
constexpr UInt32 kMaximumMarkerCount = std::numeric_limits<UInt16>::max();
constexpr UInt32 kMaximumNameByteCount = std::numeric_limits<UInt8>::max();
// Written for name characters Mac Roman cannot hold.
constexpr UInt8 kMacRomanLossByte = '?';

// The sustain loop is the first of the chunk's two, the release loop the second.
const char* const kSustainLoopName = "Sustain Loop";
const char* const kReleaseLoopName = "Release Loop";

SAIFFLoop sReadLoop(CByteCursor& cursor) {
	SAIFFLoop loop;
	loop.mPlayMode = cursor.readUInt16();
	loop.mBeginMarkerID = cursor.readUInt16();
	loop.mEndMarkerID = cursor.readUInt16();
	return loop;
}

void sWriteLoop(CByteWriter& writer, const SAIFFLoop& loop) {
	writer.writeUInt16(loop.mPlayMode);
	writer.writeUInt16(loop.mBeginMarkerID);
	writer.writeUInt16(loop.mEndMarkerID);
}

// The position of the first marker with the id; 0 when there is none.
UInt32 sMarkerPosition(const std::vector<SAIFFMarker>& markers, UInt16 markerID) {
	for (const SAIFFMarker& marker : markers)
		if (marker.mID == markerID)
			return marker.mPosition;
	return 0;
}

void sAddLoop(const SAIFFLoop& aiffLoop, const char* name, const std::vector<SAIFFMarker>& markers, Float32 sampleRate,
              CMediaFileMetadata& metadata) {
	// A loop whose play mode does not loop describes nothing: instrument
	// chunks always hold two loops, and most leave one unused.
	SInt32 type = CLoop::kTypeNoLoop;
	if (aiffLoop.mPlayMode == kAIFFLoopPlayModeForward)
		type = CLoop::kTypeForward;
	else if (aiffLoop.mPlayMode == kAIFFLoopPlayModeForwardBackward)
		type = CLoop::kTypeForwardBackward;
	else
		return;
	// An id with no marker resolves to position 0.
	UInt32 start = sMarkerPosition(markers, aiffLoop.mBeginMarkerID);
	UInt32 end = sMarkerPosition(markers, aiffLoop.mEndMarkerID);
	// A begin at 1000 and an end at 400 is dropped; equal positions give a loop of zero duration.
	if (end < start)
		return;
	auto* loop = new CLoop;
	loop->mType = type;
	loop->mName = CString(name);
	loop->mStartTime = CTimeInfo(CTimeInfo::kFormatSamples, start, sampleRate);
	loop->mDuration = CTimeInfo(CTimeInfo::kFormatSamples, end - start, sampleRate);
	metadata.mLoops.add(loop);
}

// The time in sample frames at the rate, within what a position holds.
UInt32 sPosition(const CTimeInfo& time, Float32 sampleRate) {
	// A copy, so the caller's time keeps its rate; the sample count is capped at 4294967295, as
	// positions are UInt32.
	CTimeInfo converted(time);
	converted.setSampleRate(sampleRate);
	return UInt32(std::min<UInt64>(converted.getSampleCount(), std::numeric_limits<UInt32>::max()));
}

// The 1-based index of the first marker at the time; a new marker named
// after the loop is appended when there is none (and room for one). 0 when
// the list is full.
UInt16 sMarkerIDAt(const CTimeInfo& time, const CString& name, std::vector<CTimeInfo>& times,
                   std::vector<SAIFFMarker>& markers, Float32 sampleRate) {
	// Index i of times matches the marker with id i + 1, as every marker is appended together with
	// its time and given id size + 1.
	for (size_t i = 0; i < times.size(); i++)
		if (times[i] == time)
			return UInt16(i + 1);
	if (markers.size() >= kMaximumMarkerCount)
		return 0;
	SAIFFMarker marker;
	marker.mID = UInt16(markers.size() + 1);
	marker.mPosition = sPosition(time, sampleRate);
	marker.mName = name;
	markers.push_back(marker);
	times.push_back(time);
	return marker.mID;
}

SAIFFLoop sMakeLoop(const CLoop& source, Float32 sampleRate, std::vector<CTimeInfo>& times,
                    std::vector<SAIFFMarker>& markers) {
	CTimeInfo start(source.mStartTime);
	start.setSampleRate(sampleRate);
	CTimeInfo duration(source.mDuration);
	duration.setSampleRate(sampleRate);
	CTimeInfo end = start + duration;

	SAIFFLoop loop;
	// Other loop types leave the play mode at SAIFFLoop's default.
	if (source.mType == CLoop::kTypeForward)
		loop.mPlayMode = kAIFFLoopPlayModeForward;
	else if (source.mType == CLoop::kTypeForwardBackward)
		loop.mPlayMode = kAIFFLoopPlayModeForwardBackward;
	// A loop that starts at an existing marker's time reuses that marker's id instead of adding
	// "<name> Begin".
	loop.mBeginMarkerID = sMarkerIDAt(start, source.mName + CString(" Begin"), times, markers, sampleRate);
	loop.mEndMarkerID = sMarkerIDAt(end, source.mName + CString(" End"), times, markers, sampleRate);
	return loop;
}

} // namespace

void sReadAIFFMarkerChunkBody(const CData& body, std::vector<SAIFFMarker>& markers) {
	CByteCursor cursor(body, CByteCursor::kBigEndian);
	UInt32 count = cursor.readUInt16();
	if (cursor.hasFailed())
		return;
	// Reading ends after count records or when fewer than 6 bytes remain, so a count larger than
	// the body holds yields only the records present. Markers are appended to whatever the vector
	// already holds.
	for (UInt32 i = 0; (i < count) && (cursor.remaining() >= kMarkerRecordFixedSize); i++) {
		SAIFFMarker marker;
		marker.mID = cursor.readUInt16();
		marker.mPosition = cursor.readUInt32();
		// The name: count byte and text, padded to an even length.
		UInt32 nameLength = cursor.readUInt8();
		// A name running past the body ends reading; records already read are kept.
		if (cursor.hasFailed() || (nameLength > cursor.remaining()))
			return;
		marker.mName = cursor.readText(nameLength, CString::kEncodingMacRoman);
		// Count byte and text are padded to an even length: a 4-byte name makes 5 bytes, so one
		// pad byte follows. The skip is bounded so that a missing final pad byte does not fail the
		// cursor.
		if ((nameLength % 2) == 0)
			cursor.skip(std::min<UInt64>(1, cursor.remaining()));
		markers.push_back(marker);
	}
}

bool sReadAIFFInstrumentChunkBody(const CData& body, SAIFFInstrument& instrument) {
	instrument = SAIFFInstrument();
	if (body.getLength() < kAIFFInstrumentChunkBodySize)
		return false;
	CByteCursor cursor(body, CByteCursor::kBigEndian);
	// The one-byte fields and the gain are not used.
	cursor.skip(kInstrumentLoopsOffset);
	instrument.mSustainLoop = sReadLoop(cursor);
	instrument.mReleaseLoop = sReadLoop(cursor);
	return !cursor.hasFailed();
}

void sAddAIFFMarkersAndLoops(const std::vector<SAIFFMarker>& markers, const SAIFFInstrument* instrument,
                             Float32 sampleRate, CMediaFileMetadata& metadata) {
	for (const SAIFFMarker& aiffMarker : markers) {
		auto* marker = new CMarker;
		marker->mName = aiffMarker.mName;
		marker->mTime = CTimeInfo(CTimeInfo::kFormatSamples, aiffMarker.mPosition, sampleRate);
		metadata.mMarkers.add(marker);
	}
	// Markers are added even without an instrument chunk.
	if (instrument != nullptr) {
		sAddLoop(instrument->mSustainLoop, kSustainLoopName, markers, sampleRate, metadata);
		sAddLoop(instrument->mReleaseLoop, kReleaseLoopName, markers, sampleRate, metadata);
	}
}

void sMakeAIFFMarkersAndLoops(const TPtrArray<CMarker*>& markers, const TPtrArray<CLoop*>& loops, Float32 sampleRate,
                              std::vector<SAIFFMarker>& outMarkers, SAIFFInstrument& outInstrument,
                              bool& outHasInstrument) {
	outMarkers.clear();
	outInstrument = SAIFFInstrument();
	outHasInstrument = false;

	// The markers' own times, for the loops to find theirs in seconds.
	std::vector<CTimeInfo> times;
	for (const CMarker* marker : markers) {
		// Markers past 65535 are dropped.
		if (outMarkers.size() >= kMaximumMarkerCount)
			break;
		SAIFFMarker aiffMarker;
		aiffMarker.mID = UInt16(outMarkers.size() + 1);
		aiffMarker.mPosition = sPosition(marker->mTime, sampleRate);
		aiffMarker.mName = marker->mName;
		outMarkers.push_back(aiffMarker);
		times.push_back(marker->mTime);
	}

	if (loops.getCount() == 0)
		return;
	// Only the first two loops are written; any further ones are ignored.
	outHasInstrument = true;
	outInstrument.mSustainLoop = sMakeLoop(*loops.getAt(0), sampleRate, times, outMarkers);
	if (loops.getCount() > 1)
		outInstrument.mReleaseLoop = sMakeLoop(*loops.getAt(1), sampleRate, times, outMarkers);
}

CData sMakeAIFFMarkerChunkBody(const std::vector<SAIFFMarker>& markers) {
	CByteWriter writer(CByteCursor::kBigEndian);
	UInt32 count = UInt32(std::min<size_t>(markers.size(), kMaximumMarkerCount));
	writer.writeUInt16(UInt16(count));
	for (UInt32 i = 0; i < count; i++) {
		const SAIFFMarker& marker = markers[i];
		writer.writeUInt16(marker.mID);
		writer.writeUInt32(marker.mPosition);
		CString name = marker.mName;
		// A name at or beyond the limit is cut to it and ends in "..."; the encoded bytes are then
		// capped at 255 by the count byte.
		if (name.getLength() >= kAIFFMarkerNameMaxLength)
			name = CString(name, TOptional<UInt32>(kAIFFMarkerNameMaxLength)) + CString("...");
		CData bytes = name.getData(CString::kEncodingMacRoman, kMacRomanLossByte);
		UInt32 byteCount = std::min<UInt32>(bytes.getLength(), kMaximumNameByteCount);
		writer.writeUInt8(UInt8(byteCount));
		writer.writeBytes(bytes.getBytes(), byteCount);
		// An even byte count makes count byte and text odd in length, so a zero pads them to even.
		if ((byteCount % 2) == 0)
			writer.writeZeros(1);
	}
	return writer.getData();
}

CData sMakeAIFFInstrumentChunkBody(const SAIFFInstrument& instrument) {
	CByteWriter writer(CByteCursor::kBigEndian);
	// The one-byte fields and the gain are written as zeros.
	writer.writeZeros(kInstrumentLoopsOffset);
	sWriteLoop(writer, instrument.mSustainLoop);
	sWriteLoop(writer, instrument.mReleaseLoop);
	return writer.getData();
}
