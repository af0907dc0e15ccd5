// CSplitFileWriterOutputUnit: the end of a batch-processing pipeline that
// writes a planar multichannel track as split files, one single-channel file
// per channel: buffer i of every step goes to file i. Each step pulls one
// buffer from its input; at the step after the end of the data every file is
// completed and then given the comment.
//
// Everything that touches the output files goes through the output item's
// CFileWriterFileInfos (one file info per channel, in channel order), which
// owns the media files.
#pragma once

#include "CAudioOutputUnitMPU.h"
#include "CString.h"

class CFileMediaInfo;
class CFileWriterFileInfos;
class CMetadataValueProvider;
class CMultiFileMediaInfo;
class CSplitFileWriterOutputUnitInternals;

class CSplitFileWriterOutputUnit : public CAudioOutputUnitMPU {
public:
	// One audio input. Neither argument is owned; both must outlive the unit.
	// The output media information's first audio track is made planar and
	// single-channel, so the files are described as mono; one without an
	// audio track fails the internal check.
	CSplitFileWriterOutputUnit(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfos* fileInfos);
	~CSplitFileWriterOutputUnit() override;

	// Creates every output file through the write info of the media
	// information's file type and the file infos, and keeps the comment to
	// set after completion. 'Core' 'Parm' (reported, "getting write info")
	// when no write type is registered for it; else the first error of the
	// file infos.
	[[nodiscard]] UInt64 setup(const CString& comment, const CMultiFileMediaInfo* sourceAsset,
	                           const CMetadataValueProvider* metadata, UInt32 writeOptions);

	// The first file's first encoder input format with one channel per file
	// info, planar; empty before setup or without file infos.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	// Stores the format; a single-channel copy of it becomes every file's
	// encoder input format.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;

	// One buffer per file, pulled from the input and written; once the input
	// has ended, the completion of every file (never in the step whose read
	// found the end, so the caller learns what that read reported while the
	// files are unfinished). 0 while there is data and in the step that
	// found the end; 'OSSt' -39 once every file was completed (and
	// commented); 'MFil' 2 when setup has not created every file; a
	// read, write or completion error otherwise (the files before the failing
	// one have already taken their buffer). audioReadInfo and videoDuration
	// may be null.
	[[nodiscard]] UInt64 processNextAudioBuffer(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;

	// "Split File Writer Output Unit (<n> files): "<name>, <name>"".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Nothing: the owner deletes the unit.
	void release() override;
	void resetInstance() override;

private:
	CSplitFileWriterOutputUnitInternals* mInternals;
};
