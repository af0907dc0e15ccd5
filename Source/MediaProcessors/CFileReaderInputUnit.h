// CFileReaderInputUnit: the head of a pipeline that reads one media file. It
// has no inputs, one audio output per audio track of the file and one video
// output per video track, and answers each pull by decoding the next data of
// that track through the file's CMediaFile. Each output decodes into the
// format last set on it (interleaved, so the array read has one buffer).
#pragma once

#include "CMPU.h"

class CFileMediaInfo;
class CFileReaderInputUnitInternals;
class CFileX;
class CMediaFile;

class CFileReaderInputUnit : public CMPU {
public:
	// One output per track of the media information (not owned; it must
	// outlive the unit). No media file until open.
	explicit CFileReaderInputUnit(CFileMediaInfo* fileMediaInfo);
	// Deletes the media file, which closes it.
	~CFileReaderInputUnit() override;

	// Creates the reading media file through the media file registry and
	// prepares it. 'MFil' 2 when the registry has no reader for the file
	// type; else the result of prepareForRead (the media file is kept either
	// way; a failing unit is deleted by its builder).
	[[nodiscard]] UInt64 open(const CFileX& file);

	// The media file's decoding formats of the track, in the file's order.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// Stores the format, then makes it the track's decoding format.
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;
	TPtrArray<CVideoTrackMediaInfo*> getVideoTrackOutFormats(UInt32 outputTrack) override;
	void setVideoTrackOutFormat(UInt32 outputTrack, const CVideoTrackMediaInfo& format) override;

	// Decodes into the first buffer of data; the media file interprets the
	// request (a seek, or on from the last read). On success the read info's
	// duration is the frames delivered at the output's sample rate. Errors of
	// the media file ('OSSt' -39 at the end) come back unchanged.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;
	// On success durationRead holds the frames delivered at the output's
	// frame rate. Media files read no video: 'MFil' 5 comes back.
	[[nodiscard]] UInt64 readVideoData(UInt32 outputTrack, CVideoData* data, CTimeInfo* durationRead,
	                                   const SMPUReadRequest* request) override;

	// "File Reader Input Unit: <name>, <duration in samples> samples".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Deletes the unit only once every connected output has been released.
	void release() override;
	// Nothing: the media file keeps the position.
	void resetInstance() override;

	// Delivers only the span of the source from start, for duration (a
	// portion, region or loop), instead of the whole: see SAudioReadSpan.
	void setReadSpan(const CTimeInfo& start, const CTimeInfo& duration);

	// Without open, or when open found no reader: null.
	CMediaFile* getMediaFile() const;

private:
	CFileReaderInputUnitInternals* mInternals;
};
