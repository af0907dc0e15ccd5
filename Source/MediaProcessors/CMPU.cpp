/*
 * Implements the base of every pipeline node: per-track format records and per-input source
 * records kept in a private internals object, the connection counting between units, and the
 * recursive walks that log, reset and release a pipeline. connectSource keeps each source unit's
 * count of downstream inputs in step with the source records. outputReleased compares that count
 * with the consumers destroyed so far, so each destructor can pass the release upstream. Reads
 * from an input go to the source unit's read method with the stored source track. The base format
 * queries offer no formats and any sample rate.
 */
#include "CMPU.h"

#include "CAudioDataArray.h"
#include "CLogFile.h"
#include "CString.h"
#include "CVideoData.h"

// Input track i has its format at index i of the input-format array and its source at index i of
// the source array; the constructor fills both in one loop, so their counts match.
class CMPUInternals {
public:
	TPtrArray<CAudioTrackMediaInfo*> mAudioInFormats{true};
	TPtrArray<CAudioTrackMediaInfo*> mAudioOutFormats{true};
	// Only connectSource changes these records, and it rewrites them in place without replacing
	// them, so a pointer from getAudioTrackInSource sees later reconnections.
	TPtrArray<CMPUSource*> mAudioInSources{true};
	TPtrArray<CVideoTrackMediaInfo*> mVideoInFormats{true};
	TPtrArray<CVideoTrackMediaInfo*> mVideoOutFormats{true};
	TPtrArray<CMPUSource*> mVideoInSources{true};
	// Downstream consumers destroyed so far.
	UInt32 mReleasedOutputCount = 0;
	// Downstream inputs whose source is this unit. The cascade counts these
	// rather than the outputs: an output may feed several inputs or none.
	UInt32 mConnectedOutputCount = 0;
};

// Every record is made here and no method adds or removes one, so the counts stay fixed; for
// example CMPU(1, 1, 0, 0) gives one audio input with its source and one audio output, and any
// video track index fails the checks.
CMPU::CMPU(UInt32 audioInputCount, UInt32 audioOutputCount, UInt32 videoInputCount, UInt32 videoOutputCount)
    : mInternals(new CMPUInternals) {
	for (UInt32 i = 0; i < audioInputCount; i++) {
		mInternals->mAudioInFormats.add(new CAudioTrackMediaInfo(nullptr));
		mInternals->mAudioInSources.add(new CMPUSource);
	}
	for (UInt32 i = 0; i < audioOutputCount; i++)
		mInternals->mAudioOutFormats.add(new CAudioTrackMediaInfo(nullptr));
	for (UInt32 i = 0; i < videoInputCount; i++) {
		mInternals->mVideoInFormats.add(new CVideoTrackMediaInfo(nullptr));
		mInternals->mVideoInSources.add(new CMPUSource);
	}
	for (UInt32 i = 0; i < videoOutputCount; i++)
		mInternals->mVideoOutFormats.add(new CVideoTrackMediaInfo(nullptr));
}

CMPU::~CMPU() {
	// Only upstream units go with the cascade, never this one's own record.
	for (CMPUSource* source : mInternals->mAudioInSources) {
		// A source that feeds two inputs of this unit gets two calls, matching the two increments
		// connectSource gave it.
		if (source->mSourceUnit != nullptr)
			source->mSourceUnit->outputReleased();
	}
	for (CMPUSource* source : mInternals->mVideoInSources) {
		if (source->mSourceUnit != nullptr)
			source->mSourceUnit->outputReleased();
	}
	delete mInternals;
}

void CMPU::setAudioTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack) {
	if (AssertFailIf(inputTrack >= mInternals->mAudioInSources.getCount()))
		return;
	connectSource(*mInternals->mAudioInSources.getAt(inputTrack), sourceUnit, sourceTrack);
}

TPtrArray<CAudioTrackMediaInfo*> CMPU::getAudioTrackInFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>();
}

Float32 CMPU::getAudioTrackInSampleRate(UInt32, Float32) {
	return kSampleRateAny;
}

TPtrArray<CAudioTrackMediaInfo*> CMPU::getAudioTrackOutFormats(UInt32) {
	return TPtrArray<CAudioTrackMediaInfo*>();
}

Float32 CMPU::getAudioTrackOutSampleRate(UInt32, Float32) {
	return kSampleRateAny;
}

// Assigning into the existing record keeps pointers from getAudioTrackInFormat valid, and they
// then see the new value.
void CMPU::setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) {
	if (AssertFailIf(inputTrack >= mInternals->mAudioInFormats.getCount()))
		return;
	*mInternals->mAudioInFormats.getAt(inputTrack) = format;
}

void CMPU::setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) {
	if (AssertFailIf(outputTrack >= mInternals->mAudioOutFormats.getCount()))
		return;
	*mInternals->mAudioOutFormats.getAt(outputTrack) = format;
}

TPtrArray<CVideoTrackMediaInfo*> CMPU::getVideoTrackInFormats(UInt32) {
	return TPtrArray<CVideoTrackMediaInfo*>();
}

TPtrArray<CVideoTrackMediaInfo*> CMPU::getVideoTrackOutFormats(UInt32) {
	return TPtrArray<CVideoTrackMediaInfo*>();
}

void CMPU::setVideoTrackInFormat(UInt32 inputTrack, const CVideoTrackMediaInfo& format) {
	if (AssertFailIf(inputTrack >= mInternals->mVideoInFormats.getCount()))
		return;
	*mInternals->mVideoInFormats.getAt(inputTrack) = format;
}

void CMPU::setVideoTrackOutFormat(UInt32 outputTrack, const CVideoTrackMediaInfo& format) {
	if (AssertFailIf(outputTrack >= mInternals->mVideoOutFormats.getCount()))
		return;
	*mInternals->mVideoOutFormats.getAt(outputTrack) = format;
}

// Deleting through the virtual destructor runs the subclass destructor and then CMPU's, which
// carries the cascade upstream; the unit must not be used after this call.
void CMPU::release() {
	delete this;
}

// Recursion logs the chain head first: every input chain of the source unit comes before the
// source unit's own line, all at the same indent. Example: an input fed by a mixer that a reader
// without inputs feeds logs the reader's line, then the mixer's.
void CMPU::logAudioInputChain(UInt32 inputTrack, UInt32 indent) {
	const CMPUSource* source = getAudioTrackInSource(inputTrack);
	// Null only for a track past the count, which the check has already reported.
	if (source == nullptr)
		return;
	CMPU* sourceUnit = source->mSourceUnit;
	if (sourceUnit == nullptr) {
		logIndentedLine(indent, CString("Unconnected"));
		return;
	}
	for (UInt32 j = 0; j < sourceUnit->getAudioTrackInCount(); j++)
		sourceUnit->logAudioInputChain(j, indent);
	sourceUnit->logInstance(kTrackKindAudio, inputTrack, indent);
}

void CMPU::logVideoInputChain(UInt32 inputTrack, UInt32 indent) {
	const CMPUSource* source = getVideoTrackInSource(inputTrack);
	if (source == nullptr)
		return;
	CMPU* sourceUnit = source->mSourceUnit;
	if (sourceUnit == nullptr) {
		logIndentedLine(indent, CString("Unconnected"));
		return;
	}
	for (UInt32 j = 0; j < sourceUnit->getVideoTrackInCount(); j++)
		sourceUnit->logVideoInputChain(j, indent);
	sourceUnit->logInstance(kTrackKindVideo, inputTrack, indent);
}

// This unit resets before its sources, and no unit is marked as visited, so a source feeding
// several inputs is reset once per connection.
void CMPU::resetPipeline() {
	resetInstance();
	for (CMPUSource* source : mInternals->mAudioInSources) {
		if (source->mSourceUnit != nullptr)
			source->mSourceUnit->resetPipeline();
	}
	for (CMPUSource* source : mInternals->mVideoInSources) {
		if (source->mSourceUnit != nullptr)
			source->mSourceUnit->resetPipeline();
	}
}

UInt32 CMPU::getAudioTrackInCount() const {
	return mInternals->mAudioInFormats.getCount();
}

UInt32 CMPU::getAudioTrackOutCount() const {
	return mInternals->mAudioOutFormats.getCount();
}

UInt32 CMPU::getVideoTrackInCount() const {
	return mInternals->mVideoInFormats.getCount();
}

UInt32 CMPU::getVideoTrackOutCount() const {
	return mInternals->mVideoOutFormats.getCount();
}

// Returns the unit's own record, so changing it changes the format the unit holds.
CAudioTrackMediaInfo* CMPU::getAudioTrackInFormat(UInt32 inputTrack) const {
	if (AssertFailIf(inputTrack >= mInternals->mAudioInFormats.getCount()))
		return nullptr;
	return mInternals->mAudioInFormats.getAt(inputTrack);
}

CAudioTrackMediaInfo* CMPU::getAudioTrackOutFormat(UInt32 outputTrack) const {
	if (AssertFailIf(outputTrack >= mInternals->mAudioOutFormats.getCount()))
		return nullptr;
	return mInternals->mAudioOutFormats.getAt(outputTrack);
}

CVideoTrackMediaInfo* CMPU::getVideoTrackInFormat(UInt32 inputTrack) const {
	if (AssertFailIf(inputTrack >= mInternals->mVideoInFormats.getCount()))
		return nullptr;
	return mInternals->mVideoInFormats.getAt(inputTrack);
}

CVideoTrackMediaInfo* CMPU::getVideoTrackOutFormat(UInt32 outputTrack) const {
	if (AssertFailIf(outputTrack >= mInternals->mVideoOutFormats.getCount()))
		return nullptr;
	return mInternals->mVideoOutFormats.getAt(outputTrack);
}

const CMPUSource* CMPU::getAudioTrackInSource(UInt32 inputTrack) const {
	if (AssertFailIf(inputTrack >= mInternals->mAudioInSources.getCount()))
		return nullptr;
	return mInternals->mAudioInSources.getAt(inputTrack);
}

const CMPUSource* CMPU::getVideoTrackInSource(UInt32 inputTrack) const {
	if (AssertFailIf(inputTrack >= mInternals->mVideoInSources.getCount()))
		return nullptr;
	return mInternals->mVideoInSources.getAt(inputTrack);
}

void CMPU::setVideoTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack) {
	if (AssertFailIf(inputTrack >= mInternals->mVideoInSources.getCount()))
		return;
	connectSource(*mInternals->mVideoInSources.getAt(inputTrack), sourceUnit, sourceTrack);
}

// The stored source track, not inputTrack, picks the upstream output: input 0 connected to output
// 1 of a reader calls the reader's readAudioData with track 1.
UInt64 CMPU::readAudioDataFromSource(UInt32 inputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
                                     const SMPUReadRequest* request) {
	if (AssertFailIf(inputTrack >= mInternals->mAudioInSources.getCount()))
		return kAssertFailedError;
	const CMPUSource& source = *mInternals->mAudioInSources.getAt(inputTrack);
	if (source.mSourceUnit == nullptr) {
		CReportError(kNilValueError, CString("reading audio from an unconnected input"));
		return kNilValueError;
	}
	return source.mSourceUnit->readAudioData(source.mSourceTrack, data, readInfo, request);
}

UInt64 CMPU::readVideoDataFromSource(UInt32 inputTrack, CVideoData* data, CTimeInfo* durationRead,
                                     const SMPUReadRequest* request) {
	if (AssertFailIf(inputTrack >= mInternals->mVideoInSources.getCount()))
		return kAssertFailedError;
	const CMPUSource& source = *mInternals->mVideoInSources.getAt(inputTrack);
	if (source.mSourceUnit == nullptr) {
		CReportError(kNilValueError, CString("reading video from an unconnected input"));
		return kNilValueError;
	}
	return source.mSourceUnit->readVideoData(source.mSourceTrack, data, durationRead, request);
}

// Example: one output feeding two inputs gives a connected count of 2. The first consumer's
// destructor raises the released count to 1 and nothing happens; the second raises it to 2 and
// release deletes the unit, so nothing may follow the call.
void CMPU::outputReleased() {
	mInternals->mReleasedOutputCount++;
	if (allOutputsReleased())
		release();
}

bool CMPU::allOutputsReleased() const {
	// With no connected inputs downstream, 0 >= 0 holds from the start.
	return mInternals->mReleasedOutputCount >= mInternals->mConnectedOutputCount;
}

UInt32 CMPU::getConnectedOutputCount() const {
	return mInternals->mConnectedOutputCount;
}

// Reconnecting an input to the unit it already has decrements and then increments that unit's
// count, leaving it unchanged; passing null only decrements the old one.
void CMPU::connectSource(CMPUSource& source, CMPU* sourceUnit, UInt32 sourceTrack) {
	// The old source no longer counts this input among its consumers.
	if (source.mSourceUnit != nullptr)
		source.mSourceUnit->mInternals->mConnectedOutputCount--;
	source.mSourceUnit = sourceUnit;
	source.mSourceTrack = sourceTrack;
	if (sourceUnit != nullptr)
		sourceUnit->mInternals->mConnectedOutputCount++;
}

// Example: interleaved stereo gives 1 buffer, planar stereo 2, and planar mono 1 because
// channelCount <= 1; each array gets the same byte budget whatever its buffer count.
CAudioDataArray* CMPU::newAudioDataArray(const CAudioTrackMediaInfo& format) {
	UInt32 channelCount = CAudioTrackMediaInfo::getChannelCount(format.getChannels());
	UInt32 bufferCount = (format.getDataIsInterleaved() || (channelCount <= 1)) ? 1 : channelCount;
	return new CAudioDataArray(bufferCount, kAudioDataArrayByteCount);
}

// One tab per level: indent 2 puts two tabs before the text, and indent 0 logs the text alone.
void CMPU::logIndentedLine(UInt32 indent, const CString& text) {
	CString line;
	for (UInt32 i = 0; i < indent; i++)
		line += CString("\t");
	line += text;
	sLogMessage(line);
}
