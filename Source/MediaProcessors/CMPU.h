// CMPU: a media processing unit, the node of every pipeline of the program
// (batch processing, level analysis, playback).
//
// A unit has numbered audio and video input and output tracks, a format for
// each, and for each input a source: the upstream unit and the output track
// of that unit that feeds it. A pipeline is pulled from its end: the output
// unit asks its sources for data, each unit asks its own sources in turn,
// and the reader at the head reads the media file. There is no push path, no
// queue between units and no thread of their own; every read runs to
// completion on the caller's thread, and one thread uses a pipeline at a time
// (units take no locks).
//
// Formats: a unit offers the formats it can work with per track
// (get...Formats, in order of preference, not owned by the caller); the
// pipeline builder picks one pair per connection, resolves the "any" values
// (sample rate -10, bit depth 255, channel word 0xFFFF) and sets it on both
// sides, then sets the downstream input's source. A unit is built with
// default formats (no parent media information).
//
// Data: the reader of an output allocates the CAudioDataArray (one buffer for
// interleaved or single-channel audio, one per channel otherwise,
// kAudioDataArrayByteCount bytes in all: newAudioDataArray) once and hands it
// to the unit with every read; the unit fills the buffers it is given and may
// grow them, never replaces the array. End of data is 'OSSt' -39
// (kEndOfDataError), passed on unchanged like every other failure.
//
// Ownership, the release cascade: the owner of a pipeline deletes its output
// unit. A unit's destructor tells the source of each of its connected inputs
// (audio, then video, in track order) through outputReleased. A unit counts
// the downstream inputs connected to its outputs; once each of them has been
// released, the unit's release deletes it, and its destructor goes on
// upstream. So a unit that feeds several inputs goes after its last consumer,
// and a unit with outputs that were never connected (a reader of a file with
// more tracks than the pipeline uses) still goes once the connected ones are
// released. Every unit is freed exactly once.
#pragma once

#include "CAudioTrackMediaInfo.h"
#include "CErrors.h"
#include "CMPUSource.h"
#include "CVideoTrackMediaInfo.h"
#include "PlatformDefinitions.h"
#include "SMPUReadInfo.h"
#include "TArray.h"

class CAudioDataArray;
class CMPUInternals;
class CString;
class CVideoData;

class CMPU {
public:
	// The normal end of every read in a pipeline: OSStatus -39, end of file.
	static constexpr UInt64 kEndOfDataError = sMakeOSStatusError(-39);
	// The track kinds of logInstance.
	static constexpr OSType kTrackKindAudio = sFourCharCode("CAMI");
	static constexpr OSType kTrackKindVideo = sFourCharCode("CVMI");
	// The byte budget of every array that crosses a connection.
	static constexpr UInt32 kAudioDataArrayByteCount = 16384;
	// What getAudioTrackInSampleRate and getAudioTrackOutSampleRate answer.
	static constexpr Float32 kSampleRateAny = CAudioTrackMediaInfo::kSampleRateAny;

	// A default format for every track and an unconnected source for every
	// input. The counts are fixed for the unit's life.
	CMPU(UInt32 audioInputCount, UInt32 audioOutputCount, UInt32 videoInputCount, UInt32 videoOutputCount);
	CMPU(const CMPU&) = delete;
	CMPU& operator=(const CMPU&) = delete;
	// Releases the source of every connected input, audio first, then video,
	// in track order (see the release cascade above).
	virtual ~CMPU();

	// Stores the source of the input (the source unit is not owned; null
	// disconnects). A track past the inputs fails the internal check and
	// changes nothing.
	virtual void setAudioTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack);
	// The formats the unit accepts on the input / offers on the output, in
	// order of preference; the array does not own them. Base: empty.
	virtual TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack);
	// Base: kSampleRateAny.
	virtual Float32 getAudioTrackInSampleRate(UInt32 inputTrack, Float32 proposedSampleRate);
	virtual TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack);
	virtual Float32 getAudioTrackOutSampleRate(UInt32 outputTrack, Float32 proposedSampleRate);
	// Copies the format into the track's record. A track past the count fails
	// the internal check and changes nothing.
	virtual void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format);
	virtual void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format);
	// The video twins.
	virtual TPtrArray<CVideoTrackMediaInfo*> getVideoTrackInFormats(UInt32 inputTrack);
	virtual TPtrArray<CVideoTrackMediaInfo*> getVideoTrackOutFormats(UInt32 outputTrack);
	virtual void setVideoTrackInFormat(UInt32 inputTrack, const CVideoTrackMediaInfo& format);
	virtual void setVideoTrackOutFormat(UInt32 outputTrack, const CVideoTrackMediaInfo& format);

	// Called once every connected output has been released. Base: deletes
	// the unit.
	virtual void release();

	// Logs the chain that feeds the input, head first, one line per unit at
	// the indent (tab characters); "Unconnected" for an input without source.
	virtual void logAudioInputChain(UInt32 inputTrack, UInt32 indent);
	virtual void logVideoInputChain(UInt32 inputTrack, UInt32 indent);
	// Logs the unit's own line: indent tabs and its description. kind is
	// kTrackKindAudio or kTrackKindVideo.
	virtual void logInstance(OSType kind, UInt32 track, UInt32 indent) = 0;

	// Fills the buffers of data for the output track. Returns 0,
	// kEndOfDataError at the end, or another error value (the content of data
	// is then undefined). data, readInfo and request belong to the caller.
	[[nodiscard]] virtual UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                           const SMPUReadRequest* request) = 0;
	// The video twin; durationRead receives the frames delivered.
	[[nodiscard]] virtual UInt64 readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                           const SMPUReadRequest* request) = 0;

	// resetInstance, then resetPipeline of the source of every connected
	// audio input, then video input, in track order.
	virtual void resetPipeline();
	// Drops the state the unit keeps between reads.
	virtual void resetInstance() = 0;

	UInt32 getAudioTrackInCount() const;
	UInt32 getAudioTrackOutCount() const;
	UInt32 getVideoTrackInCount() const;
	UInt32 getVideoTrackOutCount() const;
	// The stored formats, owned by the unit. A track past the count fails the
	// internal check and gives null.
	CAudioTrackMediaInfo* getAudioTrackInFormat(UInt32 inputTrack) const;
	CAudioTrackMediaInfo* getAudioTrackOutFormat(UInt32 outputTrack) const;
	CVideoTrackMediaInfo* getVideoTrackInFormat(UInt32 inputTrack) const;
	CVideoTrackMediaInfo* getVideoTrackOutFormat(UInt32 outputTrack) const;
	// The source record of an input, owned by the unit; null (after the
	// internal check) for a track past the count.
	const CMPUSource* getAudioTrackInSource(UInt32 inputTrack) const;
	const CMPUSource* getVideoTrackInSource(UInt32 inputTrack) const;
	// As setAudioTrackInSource, for a video input.
	void setVideoTrackInSource(UInt32 inputTrack, CMPU* sourceUnit, UInt32 sourceTrack);

	// Reads through the input's source: its readAudioData with the source
	// track and the same pointers; the result is returned unchanged. An input
	// without source gives 'Core' 'nil!' (reported); a track past the count
	// fails the internal check and gives 'Core' 'ASRT'.
	[[nodiscard]] UInt64 readAudioDataFromSource(UInt32 inputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                             const SMPUReadRequest* request);
	[[nodiscard]] UInt64 readVideoDataFromSource(UInt32 inputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                             const SMPUReadRequest* request);

	// One downstream consumer of this unit's outputs is gone; after the last
	// connected one, release. Called by the consumers' destructors only.
	void outputReleased();
	// Every connected downstream input has been released (true for a unit
	// that feeds nothing).
	bool allOutputsReleased() const;
	// The number of downstream inputs whose source is this unit.
	UInt32 getConnectedOutputCount() const;

	// A new array for reading data of the format: one buffer for interleaved
	// or single-channel audio, one per channel otherwise, in
	// kAudioDataArrayByteCount bytes. The caller owns it.
	static CAudioDataArray* newAudioDataArray(const CAudioTrackMediaInfo& format);
	// Writes one log line: indent tab characters and the text.
	static void logIndentedLine(UInt32 indent, const CString& text);

private:
	// Points the input at the unit, moving the connection count from the old
	// source to the new one.
	void connectSource(CMPUSource& source, CMPU* sourceUnit, UInt32 sourceTrack);

	CMPUInternals* mInternals;
};
