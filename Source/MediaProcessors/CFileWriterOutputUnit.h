// CFileWriterOutputUnit: the end of a batch-processing pipeline that writes
// one media file. It has one audio input per audio track of the output file
// and one video input per video track. Each step pulls one buffer of the
// track that is furthest behind and hands it to the output file, until every
// track has ended; then, from the next step on, it completes the file, a
// part a step for formats that complete in parts, and sets its comment.
//
// Everything that touches the output file goes through its
// CFileWriterFileInfo, which owns the media file.
#pragma once

#include "COutputUnitMPU.h"
#include "CString.h"

class CFileMediaInfo;
class CFileWriterFileInfo;
class CFileWriterOutputUnitInternals;
class CMetadataValueProvider;
class CMultiFileMediaInfo;

class CFileWriterOutputUnit : public COutputUnitMPU {
public:
	// One input per track of the output media information. Neither argument
	// is owned; both must outlive the unit.
	CFileWriterOutputUnit(CFileMediaInfo* fileMediaInfo, CFileWriterFileInfo* fileInfo);
	~CFileWriterOutputUnit() override;

	// Creates the output file through the write info of the media
	// information's file type and the file info, and keeps the comment to set
	// after completion. 'Core' 'Parm' (reported, "getting write info") when
	// no write type is registered for it; else the file info's error.
	[[nodiscard]] UInt64 setup(const CString& comment, const CMultiFileMediaInfo* sourceAsset,
	                           const CMetadataValueProvider* metadata, UInt32 writeOptions);

	// The output file's encoder input formats; empty before setup.
	TPtrArray<CAudioTrackMediaInfo*> getAudioTrackInFormats(UInt32 inputTrack) override;
	// Stores the format, then makes it the track's encoder input format.
	void setAudioTrackInFormat(UInt32 inputTrack, const CAudioTrackMediaInfo& format) override;
	TPtrArray<CVideoTrackMediaInfo*> getVideoTrackInFormats(UInt32 inputTrack) override;
	void setVideoTrackInFormat(UInt32 inputTrack, const CVideoTrackMediaInfo& format) override;

	// One buffer of the track with the earliest position (audio before video
	// only when strictly earlier; the lower track on equal positions), or,
	// once every track has ended, one part of the file's completion. A step
	// that reads (the read that finds a track's end included) returns 0 and
	// never completes the file: the completion starts at the next step, so
	// whatever the last read reported is known to the caller while the
	// output is still unfinished. 0 while a track has data left, in the step
	// that found the last end, and while the completion has parts left (one
	// part a step, CMediaFile::continueCompletingWriting); 'OSSt' -39 once
	// the file was completed (and commented); 'MFil' 2 before setup created
	// the file; a read, write or completion error otherwise (the item is
	// then abandoned). audioReadInfo and videoDuration may be null.
	[[nodiscard]] UInt64 processNextStep(SMPUReadInfo* audioReadInfo, CTimeInfo* videoDuration) override;

	// "File Writer Output Unit: <first candidate's name>".
	void logInstance(OSType kind, UInt32 track, UInt32 indent) override;
	// Nothing: the owner deletes the unit.
	void release() override;
	void resetInstance() override;

private:
	CFileWriterOutputUnitInternals* mInternals;
};
