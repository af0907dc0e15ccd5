// CSplitFileReaderInputUnit: the head of a pipeline that reads an asset
// stored as split files (one single-channel file per channel) and delivers
// them in step as one planar multichannel track: buffer i of every delivery
// comes from file i, and every buffer of a delivery holds the same frames.
//
// Files of different lengths: the track is as long as the shortest file; it
// ends with the first delivery in which any file reports end of data. When
// the files deliver different frame counts in one read, the delivery holds
// as many frames as the shortest buffer and the frames the others read
// beyond it are kept for the next delivery, so no channel slips against the
// others ("Reading buffers that are not identical in size." is logged).
#pragma once

#include "CAudioMPU.h"
#include "CFileX.h"

class CMultiFileMediaInfo;
class CSplitFileReaderInputUnitInternals;

class CSplitFileReaderInputUnit : public CAudioMPU {
public:
	// No inputs, one audio output. The asset information is not owned and
	// must outlive the unit. No files until open.
	explicit CSplitFileReaderInputUnit(CMultiFileMediaInfo* assetInfo);
	// Deletes the media files, which closes them.
	~CSplitFileReaderInputUnit() override;

	// Opens one reading media file per channel file, in order (the channel
	// order), each for the asset's file information of the same index, and
	// prepares it. 'Core' 'Parm' (reported) when the number of files is not
	// the asset's; 'MFil' 2 for a file that no reader accepts; else the first
	// error of prepareForRead. Files opened before a failure stay open until
	// the unit is deleted. The files are not owned.
	[[nodiscard]] UInt64 open(const TPtrArray<CFileX*>& files);

	// Track 0 only: the first file's first decoding format, with the asset's
	// channel count and planar. Another track, or a unit without files, fails
	// the internal check and gives an empty list.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackOutFormats(UInt32 outputTrack) override;
	// Stores the format; a single-channel copy of it becomes the decoding
	// format of every file.
	void setAudioTrackOutFormat(UInt32 outputTrack, const CAudioTrackMediaInfo& format) override;

	// Reads every file into its buffer of data, in file order, with the
	// request (a mode-0 request seeks every file); the first error of a file,
	// end of data included, comes back at once. data must hold one buffer
	// per file (otherwise the internal check fails and 'Core' 'ASRT' comes
	// back). On success the read info's duration is the frames delivered at
	// the output's sample rate, and the array's time is that of its first
	// frame.
	[[nodiscard]] UInt64 readAudioData(UInt32 outputTrack, CAudioDataArray* data, SMPUReadInfo* readInfo,
	                                   const SMPUReadRequest* request) override;

	// "Split File Reader Input Unit (<n> files): "<name>, <name>", <asset
	// duration in samples> samples".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Drops the frames kept for the next delivery.
	void resetInstance() override;
	// Delivers only the span of the files from start, for duration (a
	// portion, region or loop), instead of the whole: see SAudioReadSpan.
	void setReadSpan(const CTimeInfo& start, const CTimeInfo& duration);

private:
	CSplitFileReaderInputUnitInternals* mInternals;
};
