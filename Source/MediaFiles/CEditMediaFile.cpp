/*
 * Keeps an editable audio track as a timeline of segments over a hidden temporary file of
 * interleaved, native-endian 32-bit float frames. After prepareForWrite, writeAudioData appends
 * frames at a page-aligned offset and cuts them into overview blocks, feeding each block's
 * per-channel overviews sample by sample. commitWrittenSamples then links the pending blocks into
 * the timeline at a chosen frame. Edits (insertSilence, removeSamples, setEditState) only
 * rearrange segments, and the write offset only grows, so edits never touch the sample file's
 * bytes. Reading walks the selection one segment per call and delivers only the visible channels;
 * getSampleData maps windows of the file, which findZeroCrossing reads, while getMinMaxSample uses
 * the overviews instead.
 */
#include "CEditMediaFile.h"

#include "CAudioData.h"
#include "CChannelOverview.h"
#include "CErrors.h"
#include "CFolderX.h"
#include "CMacOSApplication.h"
#include "SDateTime.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// One block of up to 65536 frames of the sample file, with its overviews.
struct SEditMediaFileOverviewBlock {
	// The byte offset of its first frame in the sample file.
	UInt64 mByteOffset = 0;
	// The frames written into the block so far. writeAudioData starts a new block once this
	// reaches CChannelOverview::kFrameCount.
	UInt32 mFrameCount = 0;
	// One per channel, owned.
	TPtrArray<CChannelOverview*> mChannelOverviews{true};
};

namespace {

// Each sample is stored as a Float32, so a frame takes the channel count × 4 bytes.
constexpr UInt32 kBytesPerSample = sizeof(Float32);
// Reading stops at the window's size.
constexpr UInt64 kWindowByteCount = 65536;
// Names tried for the sample file when the first one is taken.
constexpr UInt32 kMaxNameAttempts = 16;

// The leading dot hides the file in directory listings. The number keeps names made by different
// files apart.
CString sSampleFileName(UInt64 nanoseconds) {
	return CString(".") + CString(nanoseconds);
}

} // namespace

// Holds the timeline, selection, visible channels and overview blocks. The methods of
// CEditMediaFile work on this state.
class CEditMediaFileInternals {
public:
	UInt16 getChannelCount() const { return CAudioTrackMediaInfo::getChannelCount(mTrack->getChannels()); }
	// For example, stereo gives 2 × 4 = 8 bytes per frame; byte offsets in the sample file are
	// frame indexes times this.
	UInt64 getFrameByteCount() const { return UInt64(getChannelCount()) * kBytesPerSample; }
	// The channels reading delivers.
	UInt16 getDeliveredChannelCount() const { return std::min(mVisibleChannelCount, getChannelCount()); }

	// The duration, mirrored into the track's information.
	void setDuration(UInt64 duration) {
		// The track's duration is kept in samples at the track's rate, so that getDuration and the
		// file information agree.
		mDuration = duration;
		CTimeInfo& trackDuration = mTrack->getDuration();
		trackDuration = CTimeInfo(CTimeInfo::kFormatSamples, duration, mTrack->getSampleRate(true));
	}
	// After an edit the selection and read position stay inside the timeline.
	void clampSelection() {
		// The start is clamped first, so mDuration - mSelectionStart cannot underflow. With
		// duration 100, start 150 and length 20, the selection becomes start 100, length 0, and
		// the read position becomes 100.
		mSelectionStart = std::min(mSelectionStart, mDuration);
		mSelectionLength = std::min(mSelectionLength, mDuration - mSelectionStart);
		mReadPosition = std::clamp(mReadPosition, mSelectionStart, mSelectionStart + mSelectionLength);
	}

	// The segment holding the frame and the frame's offset in it; false at or
	// past the end.
	bool findSegment(UInt64 frame, UInt32& index, UInt64& offsetInSegment) const {
		// A linear scan that sums the segment lengths. With segments of 10 and 20 frames, frame 15
		// gives index 1 and offset 5. A zero-length segment never matches.
		UInt64 segmentStart = 0;
		for (UInt32 i = 0; i < mSegments.size(); i++) {
			if (frame < segmentStart + mSegments[i].mFrameCount) {
				index = i;
				offsetInSegment = frame - segmentStart;
				return true;
			}
			segmentStart += mSegments[i].mFrameCount;
		}
		return false;
	}

	// Adjacent silences become one; empty segments go.
	void tidySegments() {
		// Only silences merge. Sample segments stay apart even when they continue each other in
		// the same block.
		std::vector<SEditMediaFileSegment> tidied;
		for (const SEditMediaFileSegment& segment : mSegments) {
			if (segment.mFrameCount == 0)
				continue;
			if ((segment.mKind == SEditMediaFileSegment::kKindSilence) && !tidied.empty() &&
			    (tidied.back().mKind == SEditMediaFileSegment::kKindSilence))
				tidied.back().mFrameCount += segment.mFrameCount;
			else
				tidied.push_back(segment);
		}
		mSegments = std::move(tidied);
	}

	// Links the segments in at the frame (at the end when it is the
	// duration), splitting the segment the frame falls inside.
	UInt64 insertSegments(UInt64 frame, const std::vector<SEditMediaFileSegment>& segments) {
		// A frame equal to the duration is allowed. findSegment then fails, the index stays at the
		// end, and the segments are appended.
		if (frame > mDuration)
			return kFileEndOfFileError;
		UInt32 index = UInt32(mSegments.size());
		UInt64 offsetInSegment = 0;
		// Only a frame strictly inside a segment splits it. At offset 0 the new segments go before
		// that segment. For example, a 100-frame sample segment with frame offset 0, split at 30,
		// becomes 30 frames at offset 0 and 70 frames at offset 30.
		if (findSegment(frame, index, offsetInSegment) && (offsetInSegment > 0)) {
			SEditMediaFileSegment second = mSegments[index];
			// A silence has no position in the file, so its second part keeps offset 0.
			second.mFrameOffset += (second.mKind == SEditMediaFileSegment::kKindSamples) ? offsetInSegment : 0;
			second.mFrameCount -= offsetInSegment;
			mSegments[index].mFrameCount = offsetInSegment;
			mSegments.insert(mSegments.begin() + index + 1, second);
			index++;
		}
		UInt64 added = 0;
		for (const SEditMediaFileSegment& segment : segments)
			added += segment.mFrameCount;
		mSegments.insert(mSegments.begin() + index, segments.begin(), segments.end());
		setDuration(mDuration + added);
		// Tidying after the insert merges a silence inserted next to another one and drops empty
		// inserted segments.
		tidySegments();
		return 0;
	}

	// A linear search over every block. setEditState uses it to refuse segments that point at
	// blocks this file did not make.
	bool ownsBlock(const SEditMediaFileOverviewBlock* block) const {
		for (const std::unique_ptr<SEditMediaFileOverviewBlock>& ownBlock : mBlocks)
			if (ownBlock.get() == block)
				return true;
		return false;
	}

	// Makes one overview per channel. Queueing the block as pending lets commitWrittenSamples link
	// it into the timeline.
	SEditMediaFileOverviewBlock* newBlock(UInt64 byteOffset) {
		auto block = std::make_unique<SEditMediaFileOverviewBlock>();
		block->mByteOffset = byteOffset;
		for (UInt16 channel = 0; channel < getChannelCount(); channel++)
			block->mChannelOverviews.add(new CChannelOverview);
		mBlocks.push_back(std::move(block));
		mPendingBlocks.push_back(mBlocks.back().get());
		return mBlocks.back().get();
	}

	// The file's track (owned by the file's information).
	CAudioTrackMediaInfo* mTrack = nullptr;
	// True only when the sample file was opened. The destructor closes and deletes the file only
	// in that case.
	bool mHasFile = false;

	// The timeline in playing order. Each edit keeps the sum of the frame counts equal to
	// mDuration.
	std::vector<SEditMediaFileSegment> mSegments;
	UInt64 mDuration = 0;
	UInt64 mSelectionStart = 0;
	UInt64 mSelectionLength = 0;
	UInt64 mReadPosition = 0;
	// How many channels reading delivers, and which ones. Bit n of the mask selects channel n.
	UInt16 mVisibleChannelCount = 0;
	UInt32 mVisibleChannelMask = 0;

	// Every block ever written, in file order; segments and edit states
	// point into them, so they live as long as the file.
	std::vector<std::unique_ptr<SEditMediaFileOverviewBlock>> mBlocks;
	// The blocks written since prepareForWrite and not yet in the timeline.
	std::vector<SEditMediaFileOverviewBlock*> mPendingBlocks;
	// The block being written; null before prepareForWrite.
	SEditMediaFileOverviewBlock* mWriteBlock = nullptr;
	// The byte offset of the next write into the sample file. Writes only ever move it forward.
	UInt64 mWritePosition = 0;

	// The reduced copy handed out by getDecodingAudioTrackMediaInfos.
	std::unique_ptr<CAudioTrackMediaInfo> mDecodingTrack;
	// The copy of the window last read by getSampleData (owned by the file
	// object, which copies each range it is asked to map).
	const void* mWindowBytes = nullptr;
	// The byte count map reported for mWindowBytes, which can be less than the window's size near
	// the end of the file.
	UInt64 mWindowByteCount = 0;
};

// The base class is first given the name for time 0. The loop below replaces it with the real
// name.
CEditMediaFile::CEditMediaFile(const CFileMediaInfo& fileMediaInfo)
    : CMediaFile(CFileX(CFolderX::getTemporaryFolder(), sSampleFileName(0)), fileMediaInfo),
      mInternals(new CEditMediaFileInternals) {
	CFileMediaInfo& ownInfo = getFileMediaInfo();
	// A file information without a track still gets one, so that mTrack is never null.
	if (AssertFailIf(ownInfo.getAudioTrackMediaInfoCount() == 0))
		ownInfo.newAudioTrackMediaInfo();
	CAudioTrackMediaInfo* track = ownInfo.getAudioTrackMediaInfoAtIndex(0);
	mInternals->mTrack = track;
	// What the sample file holds.
	track->setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDFloatPCM);
	track->setBitDepth(32);
	track->setDataIsInterleaved(true);
	track->setDataIsBigEndian(std::endian::native == std::endian::big);
	track->setCodecSettings(CData::mEmpty);
	if (AssertFailIf(CAudioTrackMediaInfo::getChannelCount(track->getChannels()) == 0))
		track->setChannels(CAudioTrackMediaInfo::kChannelsStereo);
	// This starts with an empty timeline and makes all channels visible.
	mInternals->setDuration(0);
	setVisibleChannels(0, 0);

	// A hidden file named by the time, made exclusively: a name already taken
	// (two files made within the clock's resolution) moves on to the next
	// number.
	UInt64 nanoseconds = UInt64(std::max(sGetCurrentTime(), 0.0) * 1.0e9);
	// A name that is already taken moves on to the next number. The loop stops when the open
	// succeeds, or when it fails and the file still does not exist, because a new name would not
	// help then.
	UInt64 error = 0;
	for (UInt32 attempt = 0; attempt < kMaxNameAttempts; attempt++) {
		CFileX::operator=(CFileX(CFolderX::getTemporaryFolder(), sSampleFileName(nanoseconds + attempt)));
		if (exists())
			continue;
		error = open(2);
		if ((error == 0) || !exists())
			break;
	}
	// The file counts as opened only with no error and an open handle. Otherwise the error is
	// reported and no file is removed later.
	if ((error == 0) && isOpen())
		mInternals->mHasFile = true;
	else
		CReportError((error != 0) ? error : kParamError, CString("opening file"));
}

// The sample file exists only while this object does.
CEditMediaFile::~CEditMediaFile() {
	if (mInternals->mHasFile) {
		close();
		(void)remove();
	}
	delete mInternals;
}

// Nothing to prepare. Each read request is positioned from the selection.
UInt64 CEditMediaFile::prepareForRead() {
	return 0;
}

// Each call delivers frames from at most one segment, so a caller loops until it gets
// kFileEndOfFileError.
UInt64 CEditMediaFile::readAudioData(UInt32 trackIndex, CAudioData& audioData, const SMediaReadRequest& request) {
	if (AssertFailIf(trackIndex != 0))
		return kParamError;
	CEditMediaFileInternals& internals = *mInternals;
	UInt16 channelCount = internals.getChannelCount();
	UInt16 deliveredCount = internals.getDeliveredChannelCount();
	UInt64 deliveredFrameBytes = UInt64(deliveredCount) * kBytesPerSample;
	UInt64 selectionEnd = internals.mSelectionStart + internals.mSelectionLength;
	// Running into the end rewinds the read position to the selection start, so the next
	// sequential read starts over.
	auto atEnd = [&] {
		audioData.reset();
		internals.mReadPosition = internals.mSelectionStart;
		return kFileEndOfFileError;
	};

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		if (AssertFailIf(request.mPosition == nullptr))
			return kParamError;
		CTimeInfo position(*request.mPosition);
		position.setSampleRate(getSampleRate());
		// The position counts from the selection start, in samples at the file's rate. An offset
		// equal to the selection length is allowed, but it gives zero frames and ends the read.
		UInt64 offset = position.getSampleCount();
		if (offset > selectionEnd - internals.mSelectionStart)
			return atEnd();
		internals.mReadPosition = internals.mSelectionStart + offset;
	}
	// The buffer is measured in delivered frames. For example, 4096 bytes with 2 visible channels
	// gives 512 frames.
	UInt64 wanted = audioData.getBufferByteCount() / deliveredFrameBytes;
	UInt64 frameCount = std::min(wanted, selectionEnd - std::min(internals.mReadPosition, selectionEnd));
	UInt32 segmentIndex = 0;
	UInt64 offsetInSegment = 0;
	if ((frameCount == 0) || !internals.findSegment(internals.mReadPosition, segmentIndex, offsetInSegment))
		return atEnd();
	const SEditMediaFileSegment& segment = internals.mSegments[segmentIndex];
	// The request is cut at the end of the segment, so a read never crosses into the next segment.
	frameCount = std::min(frameCount, segment.mFrameCount - offsetInSegment);

	auto* destination = reinterpret_cast<Float32*>(audioData.getData());
	if (segment.mKind == SEditMediaFileSegment::kKindSilence)
		std::memset(destination, 0, frameCount * deliveredFrameBytes);
	else {
		UInt64 frameBytes = internals.getFrameByteCount();
		// For example, a block at byte 4096, a segment offset of 100 and an offset of 5 in stereo
		// give 4096 + 105 × 8 = 4936.
		UInt64 byteOffset = segment.mOverviewBlock->mByteOffset + (segment.mFrameOffset + offsetInSegment) * frameBytes;
		UInt64 error = setPos(0, SInt64(byteOffset));
		if (deliveredCount == channelCount) {
			if (error == 0)
				error = readData(destination, frameCount * frameBytes);
		} else {
			// Only the visible channels, taken in channel order from the mask.
			std::vector<Float32> frames(frameCount * channelCount);
			if (error == 0)
				error = readData(frames.data(), frameCount * frameBytes);
			if (error == 0)
				for (UInt64 frame = 0; frame < frameCount; frame++) {
					UInt16 delivered = 0;
					for (UInt16 channel = 0; (channel < channelCount) && (channel < 32) && (delivered < deliveredCount);
					     channel++)
						if ((internals.mVisibleChannelMask & (UInt32(1) << channel)) != 0)
							destination[frame * deliveredCount + delivered++] = frames[frame * channelCount + channel];
					for (; delivered < deliveredCount; delivered++)
						destination[frame * deliveredCount + delivered] = 0.0f;
				}
		}
		if (error != 0) {
			audioData.reset();
			return error;
		}
	}
	// For PCM each frame is one packet.
	audioData.setUsedByteCount(UInt32(frameCount * deliveredFrameBytes));
	audioData.setPacketCount(UInt32(frameCount));
	audioData.setFrameCount(UInt32(frameCount));
	// The time is the absolute timeline position, not the offset in the selection.
	audioData.setTime(CTimeInfo(CTimeInfo::kFormatSamples, internals.mReadPosition, getSampleRate()));
	internals.mReadPosition += frameCount;
	return 0;
}

UInt64 CEditMediaFile::prepareForWrite() {
	UInt64 pageSize = std::max<UInt64>(CMacOSApplication::getPageSize(), 1);
	// This rounds up to the page size. For example, with 4096-byte pages, position 5000 becomes
	// 8192, so each write run starts on a page boundary.
	mInternals->mWritePosition = ((mInternals->mWritePosition + pageSize - 1) / pageSize) * pageSize;
	// Clearing the pending list makes commitWrittenSamples link only the blocks of this run.
	mInternals->mPendingBlocks.clear();
	mInternals->mWriteBlock = mInternals->newBlock(mInternals->mWritePosition);
	return 0;
}

UInt64 CEditMediaFile::writeAudioData(UInt32 trackIndex, const CAudioData& audioData) {
	CEditMediaFileInternals& internals = *mInternals;
	// prepareForWrite must come first, or there is no block to fill.
	if (AssertFailIf((trackIndex != 0) || (internals.mWriteBlock == nullptr)))
		return kParamError;
	UInt16 channelCount = internals.getChannelCount();
	UInt64 frameBytes = internals.getFrameByteCount();
	// A trailing partial frame is dropped. A buffer holding less than one frame writes nothing and
	// succeeds.
	UInt64 frameCount = audioData.getUsedByteCount() / frameBytes;
	if (frameCount == 0)
		return 0;

	UInt64 error = setPos(0, SInt64(internals.mWritePosition));
	if (error == 0)
		error = write(audioData.getData(), frameCount * frameBytes);
	// On a failed write, neither the write position nor the overviews change.
	if (error != 0)
		return error;
	internals.mWritePosition += frameCount * frameBytes;

	const auto* samples = reinterpret_cast<const Float32*>(audioData.getData());
	for (UInt64 frame = 0; frame < frameCount; frame++) {
		SEditMediaFileOverviewBlock* block = internals.mWriteBlock;
		// Blocks hold at most kFrameCount frames. The next block's offset is the full block's
		// offset plus kFrameCount frames of bytes.
		if (block->mFrameCount == CChannelOverview::kFrameCount) {
			// The next block follows without a gap.
			block = internals.newBlock(block->mByteOffset + UInt64(CChannelOverview::kFrameCount) * frameBytes);
			internals.mWriteBlock = block;
		}
		for (UInt16 channel = 0; channel < channelCount; channel++)
			block->mChannelOverviews[channel]->addSample(samples[frame * channelCount + channel]);
		block->mFrameCount++;
	}
	return 0;
}

// Nothing is left to flush, because writeAudioData writes each buffer at once.
UInt64 CEditMediaFile::completeWriting(UInt32*) {
	return 0;
}

TPtrArray<CAudioTrackMediaInfo*> CEditMediaFile::getDecodingAudioTrackMediaInfos(UInt32 trackIndex) {
	if (AssertFailIf(trackIndex != 0))
		return TPtrArray<CAudioTrackMediaInfo*>();
	// A copy of the track, owned here. Each call replaces it, which destroys the copy an earlier
	// call handed out.
	mInternals->mDecodingTrack = std::make_unique<CAudioTrackMediaInfo>(nullptr);
	*mInternals->mDecodingTrack = *mInternals->mTrack;
	UInt16 deliveredCount = mInternals->getDeliveredChannelCount();
	// With fewer channels visible, the copy reports the delivered count, matching what
	// readAudioData fills.
	if (deliveredCount < mInternals->getChannelCount())
		mInternals->mDecodingTrack->setChannels(deliveredCount);
	return TPtrArray<CAudioTrackMediaInfo*>(mInternals->mDecodingTrack.get(), false);
}

// The decoding format is fixed by the sample file, so requests to change it are ignored.
void CEditMediaFile::setDecodingAudioTrackMediaInfo(UInt32, const CAudioTrackMediaInfo&) {}

TPtrArray<CAudioTrackMediaInfo*> CEditMediaFile::getEncodingAudioTrackMediaInfos(UInt32 trackIndex) {
	if (AssertFailIf(trackIndex != 0))
		return TPtrArray<CAudioTrackMediaInfo*>();
	// Encoders must deliver the track's own format: float, 32 bits, interleaved, native order.
	return TPtrArray<CAudioTrackMediaInfo*>(mInternals->mTrack, false);
}

void CEditMediaFile::setEncodingAudioTrackMediaInfo(UInt32, const CAudioTrackMediaInfo&) {}

UInt16 CEditMediaFile::getChannelCount() const {
	return mInternals->getChannelCount();
}

Float32 CEditMediaFile::getSampleRate() const {
	return mInternals->mTrack->getSampleRate(true);
}

void CEditMediaFile::setSampleRate(Float32 sampleRate) {
	mInternals->mTrack->setSampleRate(sampleRate);
	// Writing the duration again stores it at the new rate in the track's duration.
	mInternals->setDuration(mInternals->mDuration);
}

UInt64 CEditMediaFile::getDuration() const {
	return mInternals->mDuration;
}

void CEditMediaFile::setChannels(UInt16 channels) {
	// The channel count sets the frame size of the bytes already written, so it can only change
	// before anything is written or linked.
	if (AssertFailIf(!mInternals->mSegments.empty() || !mInternals->mBlocks.empty() ||
	                 (CAudioTrackMediaInfo::getChannelCount(channels) == 0)))
		return;
	mInternals->mTrack->setChannels(channels);
	setVisibleChannels(0, 0);
}

UInt64 CEditMediaFile::setSelection(UInt64 start, UInt64 length) {
	// The read position returns to the selection start. The result is the selection's size in full
	// frames of all channels; for example, 1000 stereo frames give 8000 bytes.
	mInternals->mSelectionStart = std::min(start, mInternals->mDuration);
	mInternals->mSelectionLength = std::min(length, mInternals->mDuration - mInternals->mSelectionStart);
	mInternals->mReadPosition = mInternals->mSelectionStart;
	return mInternals->mSelectionLength * mInternals->getFrameByteCount();
}

void CEditMediaFile::getSelection(UInt64& start, UInt64& length) const {
	start = mInternals->mSelectionStart;
	length = mInternals->mSelectionLength;
}

void CEditMediaFile::setVisibleChannels(UInt16 count, UInt32 mask) {
	UInt16 channelCount = mInternals->getChannelCount();
	// A count of 0, or one larger than the channel count, selects every channel with a mask of the
	// low bits; for example, 2 channels give mask 0b11. Any other mask is taken as given.
	if ((count == 0) || (count > channelCount)) {
		count = channelCount;
		mask = (channelCount >= 32) ? 0xFFFFFFFF : ((UInt32(1) << channelCount) - 1);
	}
	mInternals->mVisibleChannelCount = count;
	mInternals->mVisibleChannelMask = mask;
}

UInt16 CEditMediaFile::getVisibleChannelCount() const {
	return mInternals->mVisibleChannelCount;
}

UInt32 CEditMediaFile::getVisibleChannelMask() const {
	return mInternals->mVisibleChannelMask;
}

UInt64 CEditMediaFile::commitWrittenSamples(UInt64 frame) {
	std::vector<SEditMediaFileSegment> segments;
	// Each pending block becomes one sample segment covering all its frames.
	for (const SEditMediaFileOverviewBlock* block : mInternals->mPendingBlocks)
		segments.push_back({SEditMediaFileSegment::kKindSamples, block, 0, block->mFrameCount});
	UInt64 error = mInternals->insertSegments(frame, segments);
	// When the frame lies past the end, the pending blocks stay pending, so the commit can be
	// tried again at another frame.
	if (error != 0)
		return error;
	mInternals->mPendingBlocks.clear();
	mInternals->clampSelection();
	return 0;
}

UInt64 CEditMediaFile::insertSilence(UInt64 frame, UInt64 length) {
	// A length of 0 inserts nothing, because tidySegments drops the empty segment.
	UInt64 error = mInternals->insertSegments(frame, {{SEditMediaFileSegment::kKindSilence, nullptr, 0, length}});
	mInternals->clampSelection();
	return error;
}

void CEditMediaFile::removeSamples(UInt64 start, UInt64 length) {
	CEditMediaFileInternals& internals = *mInternals;
	// The range is clamped to the timeline, so removing past the end removes only up to the
	// duration.
	start = std::min(start, internals.mDuration);
	UInt64 end = start + std::min(length, internals.mDuration - start);
	std::vector<SEditMediaFileSegment> kept;
	UInt64 segmentStart = 0;
	for (const SEditMediaFileSegment& segment : internals.mSegments) {
		UInt64 segmentEnd = segmentStart + segment.mFrameCount;
		if ((segmentEnd <= start) || (segmentStart >= end))
			kept.push_back(segment);
		else {
			// The parts before and after the removed range.
			if (segmentStart < start) {
				SEditMediaFileSegment before = segment;
				before.mFrameCount = start - segmentStart;
				kept.push_back(before);
			}
			if (segmentEnd > end) {
				SEditMediaFileSegment after = segment;
				if (after.mKind == SEditMediaFileSegment::kKindSamples)
					after.mFrameOffset += end - segmentStart;
				after.mFrameCount = segmentEnd - end;
				kept.push_back(after);
			}
		}
		segmentStart = segmentEnd;
	}
	internals.mSegments = std::move(kept);
	internals.setDuration(internals.mDuration - (end - start));
	// Removing a range can bring two silences together, which tidying merges.
	internals.tidySegments();
	internals.clampSelection();
}

// Returns the longest run from the frame that lies in one segment and fits in one window. For
// silence it gives the run's length with no samples.
UInt64 CEditMediaFile::getSampleData(UInt64 frame, UInt8& kind, const Float32*& samples, UInt64& frameCount) {
	CEditMediaFileInternals& internals = *mInternals;
	samples = nullptr;
	frameCount = 0;
	UInt32 segmentIndex = 0;
	UInt64 offsetInSegment = 0;
	if (!internals.findSegment(frame, segmentIndex, offsetInSegment))
		return kFileEndOfFileError;
	const SEditMediaFileSegment& segment = internals.mSegments[segmentIndex];
	kind = segment.mKind;
	UInt64 framesLeft = segment.mFrameCount - offsetInSegment;
	if (segment.mKind == SEditMediaFileSegment::kKindSilence) {
		frameCount = framesLeft;
		return 0;
	}

	UInt64 frameBytes = internals.getFrameByteCount();
	UInt64 byteOffset = segment.mOverviewBlock->mByteOffset + (segment.mFrameOffset + offsetInSegment) * frameBytes;
	UInt64 pageSize = std::max<UInt64>(CMacOSApplication::getPageSize(), 1);
	// The window starts at the page holding the offset. For example, with 4096-byte pages, byte
	// 10000 maps from 8192; a full 65536-byte window then holds (65536 − 1808) / 8 = 7966 stereo
	// frames.
	UInt64 pageStart = (byteOffset / pageSize) * pageSize;
	UInt64 error = 0;
	internals.mWindowBytes = map(pageStart, kWindowByteCount, internals.mWindowByteCount, error);
	if (internals.mWindowBytes == nullptr) {
		internals.mWindowByteCount = 0;
		return (error != 0) ? error : kFileEndOfFileError;
	}
	// The window holds what the sample file held when it was read: less than
	// a frame at the offset when another program cut the file short.
	if (internals.mWindowByteCount < (byteOffset - pageStart) + frameBytes)
		return kFileEndOfFileError;
	UInt64 windowFrames = (internals.mWindowByteCount - (byteOffset - pageStart)) / frameBytes;
	samples =
	    reinterpret_cast<const Float32*>(static_cast<const UInt8*>(internals.mWindowBytes) + (byteOffset - pageStart));
	frameCount = std::min(windowFrames, framesLeft);
	return 0;
}

UInt64 CEditMediaFile::getMinMaxSample(UInt64 start, UInt64 count, UInt16 channel, Float32& min, Float32& max) const {
	const CEditMediaFileInternals& internals = *mInternals;
	UInt16 channelCount = internals.getChannelCount();
	// A range or channel outside the file fails before any output is set.
	if (AssertFailIf((start > internals.mDuration) || (count > internals.mDuration - start) ||
	                 ((channel != kAllChannels) && (channel >= channelCount))))
		return kParamError;

	min = std::numeric_limits<Float32>::infinity();
	max = -std::numeric_limits<Float32>::infinity();
	UInt64 end = start + count;
	UInt64 segmentStart = 0;
	for (const SEditMediaFileSegment& segment : internals.mSegments) {
		// segmentStart is advanced before the checks, so the segment's start is later found again
		// as segmentEnd − mFrameCount.
		UInt64 segmentEnd = segmentStart + segment.mFrameCount;
		UInt64 first = std::max(start, segmentStart);
		UInt64 last = std::min(end, segmentEnd);
		segmentStart = segmentEnd;
		if (first >= last)
			continue;
		// Silence contributes 0 to both extremes.
		if (segment.mKind == SEditMediaFileSegment::kKindSilence) {
			min = std::min(min, 0.0f);
			max = std::max(max, 0.0f);
			continue;
		}

		// The level whose pairs fit the length: the pair holding the first
		// frame, then whole pairs up to the one holding the last.
		UInt64 length = last - first;
		// Longer ranges use coarser levels, so the number of pairs read stays small. Every pair
		// that touches the range counts in full, so frames just outside the range can widen the
		// result.
		UInt32 level = (length >= 65536)  ? CChannelOverview::kLevel65536Frames
		               : (length >= 4096) ? CChannelOverview::kLevel4096Frames
		               : (length < 256)   ? CChannelOverview::kLevel16Frames
		                                  : CChannelOverview::kLevel256Frames;
		UInt64 framesPerPair = CChannelOverview::getFramesPerPair(level);
		// This converts the timeline frame to a frame in the block: the segment's frame offset
		// plus the distance from the segment's start.
		UInt64 blockFirst = segment.mFrameOffset + (first - (segmentEnd - segment.mFrameCount));
		UInt64 blockLast = blockFirst + length - 1;
		const TPtrArray<CChannelOverview*>& overviews = segment.mOverviewBlock->mChannelOverviews;
		for (UInt64 pair = blockFirst / framesPerPair; pair <= blockLast / framesPerPair; pair++)
			for (UInt16 c = 0; c < channelCount; c++)
				if ((channel == kAllChannels) || (channel == c))
					overviews[c]->addPairToMinMax(level, UInt32(pair), min, max);
	}
	// The infinities survive only when the range holds no frames (count 0), and they then become
	// 0.
	if (std::isinf(min))
		min = 0.0f;
	if (std::isinf(max))
		max = 0.0f;
	return 0;
}

UInt64 CEditMediaFile::findZeroCrossing(UInt64 frame, UInt16 channel, UInt32 directions, UInt64 maxDistance,
                                        UInt64& outFrame) {
	CEditMediaFileInternals& internals = *mInternals;
	UInt16 channelCount = internals.getChannelCount();
	if (AssertFailIf((frame >= internals.mDuration) || (channel >= channelCount)))
		return kParamError;

	// The channel's samples of the window (and the frame before it, for the
	// sign of its first frame).
	bool backward = (directions & kSearchBackward) != 0;
	bool forward = (directions & kSearchForward) != 0;
	// For example, frame 100, maxDistance 10, both directions and duration 1000 give the window 90
	// to 111 and a read start of 89. The forward end is clamped so it never passes the last frame.
	UInt64 windowStart = backward ? frame - std::min(frame, maxDistance) : frame;
	UInt64 windowEnd = forward ? frame + std::min(maxDistance, internals.mDuration - frame - 1) + 1 : frame + 1;
	UInt64 readStart = (windowStart > 0) ? windowStart - 1 : 0;
	std::vector<Float32> samples;
	samples.reserve(windowEnd - readStart);
	// getSampleData gives one run at a time, so the loop gathers runs until the window is filled.
	// Silence runs add zeros.
	for (UInt64 position = readStart; position < windowEnd;) {
		UInt8 kind = 0;
		const Float32* data = nullptr;
		UInt64 available = 0;
		UInt64 error = getSampleData(position, kind, data, available);
		if (error != 0)
			return error;
		available = std::min(available, windowEnd - position);
		if (available == 0)
			return kFileEndOfFileError;
		for (UInt64 i = 0; i < available; i++)
			samples.push_back((kind == SEditMediaFileSegment::kKindSilence) ? 0.0f : data[i * channelCount + channel]);
		position += available;
	}
	// A frame counts as a crossing when it is within kZeroCrossingThreshold of zero, or when its
	// sign differs from the frame before it. The first frame read has no frame before it.
	auto isCrossing = [&](UInt64 candidate) {
		Float32 sample = samples[candidate - readStart];
		if (std::fabs(sample) <= kZeroCrossingThreshold)
			return true;
		return (candidate > readStart) && ((samples[candidate - readStart - 1] < 0.0f) != (sample < 0.0f));
	};

	// The search widens from the frame outward, so the nearest crossing wins. At equal distances
	// the backward one is taken first. When neither direction is set, both sides are closed at
	// once and the search fails.
	for (UInt64 distance = 0; distance <= maxDistance; distance++) {
		bool backwardOpen = backward && (distance <= frame - windowStart);
		bool forwardOpen = forward && (frame + distance < windowEnd);
		if (backwardOpen && isCrossing(frame - distance)) {
			outFrame = frame - distance;
			return 0;
		}
		if (forwardOpen && isCrossing(frame + distance)) {
			outFrame = frame + distance;
			return 0;
		}
		if (!backwardOpen && !forwardOpen)
			break;
	}
	return kFileEndOfFileError;
}

SEditMediaFileEditState CEditMediaFile::getEditState() const {
	SEditMediaFileEditState editState;
	// The segments point into blocks that live as long as the file, so a saved state can be
	// restored at any later time.
	editState.mSegments = mInternals->mSegments;
	editState.mSampleRate = getSampleRate();
	editState.mSelectionStart = mInternals->mSelectionStart;
	editState.mSelectionLength = mInternals->mSelectionLength;
	editState.mReadPosition = mInternals->mReadPosition;
	return editState;
}

void CEditMediaFile::setEditState(const SEditMediaFileEditState& editState) {
	UInt64 duration = 0;
	for (const SEditMediaFileSegment& segment : editState.mSegments) {
		// Every sample segment must lie in one of this file's blocks and within the frames that
		// block holds. The first bad segment leaves the whole state unchanged.
		if (AssertFailIf((segment.mKind == SEditMediaFileSegment::kKindSamples) &&
		                 (!mInternals->ownsBlock(segment.mOverviewBlock) ||
		                  (segment.mFrameOffset + segment.mFrameCount > segment.mOverviewBlock->mFrameCount))))
			return;
		duration += segment.mFrameCount;
	}
	mInternals->mSegments = editState.mSegments;
	mInternals->mTrack->setSampleRate(editState.mSampleRate);
	// The duration is recomputed from the segments rather than taken from the state. The selection
	// is then clamped to it.
	mInternals->setDuration(duration);
	mInternals->tidySegments();
	mInternals->mSelectionStart = editState.mSelectionStart;
	mInternals->mSelectionLength = editState.mSelectionLength;
	mInternals->mReadPosition = editState.mReadPosition;
	mInternals->clampSelection();
}
