// CEditMediaFile: an editable single-track audio document. The samples are
// kept as interleaved 32-bit floats (machine byte order, no header) in a
// hidden file of the user's temporary folder, written in blocks of up to 65536
// frames; each block has a min/max pyramid per channel (CChannelOverview) for
// fast drawing and level search. An edit list of segments, each a stretch of
// one block or of silence, makes the timeline; edits change only the list, so
// an edit state can be taken and put back for undo. A selection and a visible
// channel mask say what reading delivers.
//
// Writing: prepareForWrite starts a new run of blocks on a page boundary of
// the sample file, writeAudioData appends float frames of the track's channel
// count, and commitWrittenSamples puts the run into the timeline at a frame.
// Reading: readAudioData delivers the selection, frames of the visible
// channels only, from one segment per call, then 'OSSt' -39. The file has no
// codecs and delivers and accepts only its own float format.
//
// One thread at a time.
#pragma once

#include "CMediaFile.h"

#include <vector>

struct SEditMediaFileOverviewBlock;
class CEditMediaFileInternals;

// One stretch of the timeline.
struct SEditMediaFileSegment {
	enum : UInt8 {
		kKindSamples = 0,
		kKindSilence = 1,
	};

	UInt8 mKind = kKindSilence;
	// The block the samples come from (kKindSamples), owned by the file.
	const SEditMediaFileOverviewBlock* mOverviewBlock = nullptr;
	// The first frame within the block (kKindSamples).
	UInt64 mFrameOffset = 0;
	UInt64 mFrameCount = 0;
};

// What undo takes and puts back.
struct SEditMediaFileEditState {
	std::vector<SEditMediaFileSegment> mSegments;
	Float32 mSampleRate = 0.0f;
	UInt64 mSelectionStart = 0;
	UInt64 mSelectionLength = 0;
	UInt64 mReadPosition = 0;
};

class CEditMediaFile : public CMediaFile {
public:
	// Search directions of findZeroCrossing; they combine.
	enum : UInt32 {
		kSearchBackward = 1 << 0,
		kSearchForward = 1 << 1,
	};
	// getMinMaxSample over every channel.
	static constexpr UInt16 kAllChannels = 0xFFFF;
	// A sample of at most this magnitude counts as a zero crossing.
	static constexpr Float32 kZeroCrossingThreshold = 0.01f;

	// The file's format is that of the information's first audio track, as
	// 32-bit float samples, interleaved, in machine byte order; its duration
	// starts at 0. The sample file is made in the user's temporary folder,
	// named "." followed by the current time in nanoseconds (the next number
	// when that name is taken), and opened for reading and writing; a failure
	// is reported ("opening file") and the object stays usable without a
	// file: silence reads, writes fail.
	explicit CEditMediaFile(const CFileMediaInfo& fileMediaInfo);
	CEditMediaFile(const CEditMediaFile&) = delete;
	CEditMediaFile& operator=(const CEditMediaFile&) = delete;
	// Closes and deletes the sample file.
	~CEditMediaFile() override;

	// 0: nothing to prepare.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Track 0 only (another fails the internal check: 'Core' 'Parm'). The
	// buffer receives as many whole frames of the visible channels as fit,
	// from the read position on, within the selection and one segment: silence
	// as zeros. A request from a position starts at the selection start plus
	// the position (in samples at the file's rate). At or past the end of the
	// selection the buffer is emptied, the read position goes back to the
	// selection start and 'OSSt' -39 comes back.
	[[nodiscard]] UInt64 readAudioData(UInt32 trackIndex, CAudioData& audioData,
	                                   const SMediaReadRequest& request) override;
	// Starts a new run of blocks at the next page boundary of the sample file.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Track 0 only (another, or a call before prepareForWrite, fails the
	// internal check: 'Core' 'Parm'). Appends the buffer's whole frames to the
	// run and adds them to its blocks' overviews, chaining a new block every
	// 65536 frames. File errors are returned.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, const CAudioData& audioData) override;
	// 0: nothing to finish (commitWrittenSamples puts the run in the
	// timeline).
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;
	// A list (owned by the file, valid until the next call) of one copy of the
	// track's information with the channels reduced to the visible channel
	// count when that is smaller. Track 0 only (another fails the internal
	// check and gives an empty list).
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(UInt32 trackIndex) override;
	// The file delivers and accepts only its own format: nothing changes.
	void setDecodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo) override;
	// A list holding the track's information (owned by the file). Track 0
	// only, as above.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(UInt32 trackIndex) override;
	void setEncodingAudioTrackMediaInfo(UInt32 trackIndex, const CAudioTrackMediaInfo& audioTrackMediaInfo) override;

	UInt16 getChannelCount() const;
	Float32 getSampleRate() const;
	// The duration stays the same number of samples.
	void setSampleRate(Float32 sampleRate);
	// The timeline's length in frames.
	UInt64 getDuration() const;
	// The channel word of the track (low byte the count, which may not be 0).
	// Only while nothing is written or in the timeline; otherwise the
	// internal check fails and nothing changes.
	void setChannels(UInt16 channels);

	// Clamped to the duration; the read position becomes the start. Returns
	// the selection's size in bytes (length x channels x 4).
	UInt64 setSelection(UInt64 start, UInt64 length);
	void getSelection(UInt64& start, UInt64& length) const;
	// The channels reading delivers: count of them, taken in channel order
	// from the mask's bits (bit c = channel c). A count of 0 or above the
	// channel count gives every channel. Channels the mask does not name
	// fill the rest of a frame with zeros.
	void setVisibleChannels(UInt16 count, UInt32 mask);
	UInt16 getVisibleChannelCount() const;
	UInt32 getVisibleChannelMask() const;

	// Puts the blocks written since prepareForWrite into the timeline at the
	// frame, one segment per block. A frame past the end: 'OSSt' -39, and the
	// blocks wait for the next call.
	[[nodiscard]] UInt64 commitWrittenSamples(UInt64 frame);
	// Inserts length frames of silence at the frame; past the end 'OSSt' -39.
	[[nodiscard]] UInt64 insertSilence(UInt64 frame, UInt64 length);
	// Removes the frames (the range clamped to the duration).
	void removeSamples(UInt64 start, UInt64 length);

	// The data at the frame: for silence kind kKindSilence, no samples and
	// the frames left in the segment; for samples kKindSamples and a pointer
	// into a window of the sample file read into memory (at most 65536 bytes
	// from the page holding the frame; valid until the next getSampleData or
	// findZeroCrossing, or destruction) with the frames the window holds
	// from the frame, at most to the segment's end. Past the end, or when the
	// sample file no longer holds the frame, 'OSSt' -39; file errors are
	// returned.
	[[nodiscard]] UInt64 getSampleData(UInt64 frame, UInt8& kind, const Float32*& samples, UInt64& frameCount);
	// The lowest and highest sample over the frames in one channel (or
	// kAllChannels), read from the overviews: a pair covers its whole span,
	// so ranges that do not fall on pair bounds may widen the result. Silence
	// counts as 0; nothing found gives 0 and 0. A range past the duration or
	// an unknown channel fails the internal check: 'Core' 'Parm'.
	[[nodiscard]] UInt64 getMinMaxSample(UInt64 start, UInt64 count, UInt16 channel, Float32& min, Float32& max) const;
	// The frame nearest the given one, at most maxDistance frames away in the
	// directions asked, whose sample in the channel is at most
	// kZeroCrossingThreshold in magnitude or has the other sign than the
	// frame before it. At equal distance the earlier frame wins. None found:
	// 'OSSt' -39. A frame past the end or an unknown channel fails the
	// internal check: 'Core' 'Parm'.
	[[nodiscard]] UInt64 findZeroCrossing(UInt64 frame, UInt16 channel, UInt32 directions, UInt64 maxDistance,
	                                      UInt64& outFrame);

	// The segment list, sample rate, selection and read position, and back.
	// A state holds blocks of this file only (others fail the internal check
	// and change nothing); the duration follows the segments.
	SEditMediaFileEditState getEditState() const;
	void setEditState(const SEditMediaFileEditState& editState);

protected:
	using CMediaFile::completeWriting;
	using CMediaFile::prepareForRead;
	using CMediaFile::prepareForWrite;
	using CMediaFile::readAudioData;
	using CMediaFile::writeAudioData;

private:
	CEditMediaFileInternals* mInternals;
};
