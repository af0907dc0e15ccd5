#include "CMPEGAudioFrameScanner.h"

#include "CAudioData.h"
#include "CByteCursor.h"
#include "CErrors.h"
#include "CLogFile.h"
#include "CString.h"
#include "ID3v2Tag.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr UInt32 kHeaderByteCount = 4;
// The search for a frame reads the region in blocks of this size.
constexpr UInt32 kSearchBlockByteCount = 4096;
constexpr UInt64 kNoPosition = std::numeric_limits<UInt64>::max();

// Header fields: the version and layer indexes as the header holds them.
enum : UInt32 {
	kVersionMPEG2_5 = 0,
	kVersionReserved = 1,
	kVersionMPEG2 = 2,
	kVersionMPEG1 = 3,
};
enum : UInt32 {
	kLayerReserved = 0,
	kLayerIII = 1,
	kLayerII = 2,
	kLayerI = 3,
};
constexpr UInt32 kSyncMask = 0xFFE00000;
constexpr UInt32 kFreeFormatBitRateIndex = 0;
constexpr UInt32 kBadBitRateIndex = 15;
constexpr UInt32 kReservedSampleRateIndex = 3;

// Sample rates in Hz, by version and sample-rate index.
constexpr UInt32 kSampleRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

// Bit rates in kbit/s, by standard (MPEG-1; MPEG-2 and 2.5), layer (I, II,
// III) and bit-rate index.
constexpr UInt16 kBitRates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

// By standard and layer (I, II, III).
constexpr UInt32 kSamplesPerFrame[2][3] = {{384, 1152, 1152}, {384, 1152, 576}};
constexpr UInt32 kLengthCoefficients[2][3] = {{12, 144, 144}, {12, 144, 72}};
// Layer I counts its length in slots of 4 bytes.
constexpr UInt32 kSlotByteCounts[3] = {4, 1, 1};
// Layer III side information after the header, by standard: two channels,
// one channel.
constexpr UInt32 kSideInformationByteCounts[2][2] = {{32, 17}, {17, 9}};

// One frame header word and what it tells.
struct SFrameHeader {
	UInt32 mWord = 0;

	UInt32 getVersionIndex() const { return (mWord >> 19) & 0x3; }
	UInt32 getLayerIndex() const { return (mWord >> 17) & 0x3; }
	UInt32 getBitRateIndex() const { return (mWord >> 12) & 0xF; }
	UInt32 getSampleRateIndex() const { return (mWord >> 10) & 0x3; }
	UInt32 getPadding() const { return (mWord >> 9) & 0x1; }
	UInt32 getChannelMode() const { return (mWord >> 6) & 0x3; }

	bool isValid() const { return CMPEGAudioFrameScanner::isValidHeader(mWord); }
	// Frames of one stream share version, layer and sample rate.
	bool isOfStream(const SFrameHeader& reference) const {
		return isValid() && (getVersionIndex() == reference.getVersionIndex()) &&
		       (getLayerIndex() == reference.getLayerIndex()) &&
		       (getSampleRateIndex() == reference.getSampleRateIndex());
	}

	// The rows of the tables; only for a valid header.
	UInt32 getStandardRow() const { return (getVersionIndex() == kVersionMPEG1) ? 0 : 1; }
	UInt32 getLayerRow() const { return kLayerI - getLayerIndex(); }

	UInt32 getSampleRate() const { return kSampleRates[getVersionIndex()][getSampleRateIndex()]; }
	UInt32 getBitRate() const {
		return isValid() ? UInt32(kBitRates[getStandardRow()][getLayerRow()][getBitRateIndex()]) * 1000 : 0;
	}
	UInt32 getSamplesPerFrame() const { return isValid() ? kSamplesPerFrame[getStandardRow()][getLayerRow()] : 0; }
	// The whole frame, header included: (coefficient × bit rate ÷ sample
	// rate, truncated, + padding) × slot size.
	UInt32 getByteCount(UInt32 bitRate, UInt32 padding) const {
		UInt32 coefficient = kLengthCoefficients[getStandardRow()][getLayerRow()];
		return (coefficient * bitRate / getSampleRate() + padding) * kSlotByteCounts[getLayerRow()];
	}
	UInt32 getByteCount() const { return isValid() ? getByteCount(getBitRate(), getPadding()) : 0; }
	// The shortest frame of the stream: the lowest bit rate, unpadded; the
	// longest: the highest, padded.
	UInt32 getMinimumByteCount() const {
		return isValid() ? getByteCount(UInt32(kBitRates[getStandardRow()][getLayerRow()][1]) * 1000, 0) : 0;
	}
	UInt32 getMaximumByteCount() const {
		return isValid() ? getByteCount(UInt32(kBitRates[getStandardRow()][getLayerRow()][14]) * 1000, 1) : 0;
	}
	UInt32 getSideInformationByteCount() const {
		return kSideInformationByteCounts[getStandardRow()][(getChannelMode() == 3) ? 1 : 0];
	}
};

// The tag frame that encoders write first into a layer III stream. It sits
// where the first granule's data would, after header and side information:
//
//     "Xing" or "Info"    4
//     flags               4   bit 0 frame count, bit 1 byte count,
//                             bit 2 table of contents, bit 3 quality
//                             (others ignored)
//     frame count         4   when flagged
//     byte count          4   when flagged: the stream's bytes from this
//                             frame's first byte
//     table of contents 100   when flagged: per percent of the duration, the
//                             byte position in 256ths of the byte count
//     quality             4   when flagged
//     encoder's tag      36   LAME's extension, when the encoder wrote one:
//       version          9      "LAME3.100", or "Lavf"/"Lavc" and a version
//                               for LAME driven by ffmpeg
//       (other fields)  12
//       delay, padding   3      two 12-bit numbers, most significant first:
//                               the samples the encoder put before the audio
//                               and after it to fill the last frame
//
// "Info" is the same frame written for a constant bit rate.
constexpr OSType kXingTag = sFourCharCode("Xing");
constexpr OSType kInfoTag = sFourCharCode("Info");
constexpr UInt32 kTagFlagFrameCount = 0x1;
constexpr UInt32 kTagFlagByteCount = 0x2;
constexpr UInt32 kTagFlagTableOfContents = 0x4;
constexpr UInt32 kTagFlagQuality = 0x8;
constexpr UInt32 kTableOfContentsCount = 100;
constexpr UInt32 kTableOfContentsScale = 256;
constexpr UInt32 kQualityByteCount = 4;
constexpr UInt32 kEncoderVersionByteCount = 9;
constexpr UInt32 kEncoderFieldsBeforeDelayByteCount = 12;
constexpr UInt32 kDelayAndPaddingByteCount = 3;
constexpr UInt32 kDelayAndPaddingBits = 12;
constexpr UInt32 kTagFieldsMaxByteCount = 4 + 4 + 4 + 4 + kTableOfContentsCount + kQualityByteCount +
                                          kEncoderVersionByteCount + kEncoderFieldsBeforeDelayByteCount +
                                          kDelayAndPaddingByteCount;
// The encoders whose tag states delay and padding: LAME itself, and LAME
// inside ffmpeg. Other encoders' bytes there mean something else, if
// anything.
constexpr const char* kEncodersWithDelayAndPadding[] = {"LAME", "Lavf", "Lavc"};
constexpr UInt32 kEncoderNameByteCount = 4;

// What a tag frame tells; counts of 0 when absent.
struct STagFrame {
	bool mIsTagFrame = false;
	bool mHasTableOfContents = false;
	UInt32 mFrameCount = 0;
	UInt32 mByteCount = 0;
	std::array<UInt8, kTableOfContentsCount> mTableOfContents{};
	bool mHasDelayAndPadding = false;
	UInt32 mDelay = 0;
	UInt32 mPadding = 0;
};

} // namespace

class CMPEGAudioFrameScannerInternals {
public:
	explicit CMPEGAudioFrameScannerInternals(const SMPEGAudioFrameScannerCallbacks& callbacks)
	    : mCallbacks(callbacks) {}

	void examine();
	[[nodiscard]] UInt64 seek(UInt64 samplePosition);
	[[nodiscard]] UInt64 readFrame(CAudioData& audioData);

	SMPEGAudioFrameScannerCallbacks mCallbacks;
	UInt64 mRegionByteCount = 0;
	bool mIsValid = false;
	// The first frame of the stream (a tag frame or audio): version, layer
	// and sample rate of every frame.
	SFrameHeader mReference;
	// The first audio frame: the stream's parameters; the first frame's
	// when no audio frame follows the tag frame at once.
	SFrameHeader mFirstAudioFrame;
	bool mHasFirstAudioFrame = false;
	// The end of a leading ID3v2 tag.
	UInt64 mDataStart = 0;
	// The first frame, and the first audio frame (after a tag frame).
	UInt64 mStreamStart = 0;
	UInt64 mAudioStart = 0;
	// From mStreamStart: the tag frame's byte count, kept within the region,
	// else the rest of the region.
	UInt64 mStreamByteCount = 0;
	UInt32 mFrameCount = 0;
	UInt64 mTotalSamples = 0;
	// What the encoder's tag states of the samples it added before and
	// after the audio.
	bool mHasDelayAndPadding = false;
	UInt32 mDelay = 0;
	UInt32 mPadding = 0;
	// Byte offsets from mStreamStart, one per percent of the duration.
	bool mHasTableOfContents = false;
	std::array<UInt64, kTableOfContentsCount> mTableOfContents{};
	// Where the frame after the last one found begins: a header there needs
	// no further check.
	UInt64 mNextFramePosition = kNoPosition;
	CAudioData mSearchBuffer{kSearchBlockByteCount};

private:
	[[nodiscard]] UInt64 setPosition(UInt64 position) const;
	// Reads up to count bytes from the current position; fewer only at the
	// region's end. 'OSSt' -39 when no byte was left.
	[[nodiscard]] UInt64 read(UInt8* bytes, UInt32 count, UInt32& readCount) const;
	[[nodiscard]] UInt64 readAt(UInt64 position, UInt8* bytes, UInt32 count, UInt32& readCount) const;
	// 'OSSt' -39 when fewer than 4 bytes are left there.
	[[nodiscard]] UInt64 readHeaderAt(UInt64 position, SFrameHeader& header) const;
	// Whether a frame with that header starts there: the next frame's header
	// follows it, or the region ends within it.
	[[nodiscard]] UInt64 isFrameAt(UInt64 position, const SFrameHeader& header, bool& isFrame) const;
	// The first frame at or after the position; of the reference's stream
	// when one is given. 'OSSt' -39 when there is none.
	[[nodiscard]] UInt64 findFrame(UInt64 from, const SFrameHeader* reference, UInt64& position, SFrameHeader& header);
	// The last frame of the run of frames that begins within two of the
	// longest frames before the position. 'OSSt' -39 when there is none.
	[[nodiscard]] UInt64 findLastFrameBefore(UInt64 before, UInt64& position, SFrameHeader& header);
	[[nodiscard]] UInt64 readTagFrame(UInt64 position, const SFrameHeader& header, STagFrame& tagFrame) const;
	void useTagFrame(const STagFrame& tagFrame, UInt32& frameCount);

	// The ID3v2 reader's access to the region.
	static UInt64 sID3GetSize(void* userData);
	static UInt64 sID3SetPos(void* userData, UInt32 mode, SInt64 offset);
	static UInt64 sID3Read(void* userData, void* buffer, UInt64 count);
};

UInt64 CMPEGAudioFrameScannerInternals::setPosition(UInt64 position) const {
	if (position > UInt64(std::numeric_limits<SInt64>::max()))
		return kParamError;
	return mCallbacks.mSetPosProc(mCallbacks.mUserData, CAudioCodec::kSetPosFromStart, SInt64(position));
}

UInt64 CMPEGAudioFrameScannerInternals::read(UInt8* bytes, UInt32 count, UInt32& readCount) const {
	readCount = 0;
	while (readCount < count) {
		// The callback fills a view of what is still missing.
		CAudioData view(bytes + readCount, count - readCount, 0, 0, 0);
		UInt64 error = mCallbacks.mReadProc(mCallbacks.mUserData, view);
		if (error == CAudioCodec::kEndOfDataError)
			break;
		if (error != 0)
			return error;
		if (view.getUsedByteCount() == 0)
			break;
		readCount += view.getUsedByteCount();
	}
	return (readCount == 0) && (count > 0) ? CAudioCodec::kEndOfDataError : 0;
}

UInt64 CMPEGAudioFrameScannerInternals::readAt(UInt64 position, UInt8* bytes, UInt32 count, UInt32& readCount) const {
	readCount = 0;
	UInt64 error = setPosition(position);
	return (error != 0) ? error : read(bytes, count, readCount);
}

UInt64 CMPEGAudioFrameScannerInternals::readHeaderAt(UInt64 position, SFrameHeader& header) const {
	header = SFrameHeader();
	UInt8 bytes[kHeaderByteCount];
	UInt32 readCount = 0;
	UInt64 error = readAt(position, bytes, kHeaderByteCount, readCount);
	if (error != 0)
		return error;
	if (readCount < kHeaderByteCount)
		return CAudioCodec::kEndOfDataError;
	CByteCursor cursor(bytes, kHeaderByteCount, CByteCursor::kBigEndian);
	header.mWord = cursor.readUInt32();
	return 0;
}

UInt64 CMPEGAudioFrameScannerInternals::isFrameAt(UInt64 position, const SFrameHeader& header, bool& isFrame) const {
	isFrame = false;
	if (position == mNextFramePosition) {
		isFrame = true;
		return 0;
	}
	UInt64 next = position + header.getByteCount();
	if (next >= mRegionByteCount) {
		isFrame = true;
		return 0;
	}
	SFrameHeader nextHeader;
	UInt64 error = readHeaderAt(next, nextHeader);
	if (error == CAudioCodec::kEndOfDataError) {
		isFrame = true;
		return 0;
	}
	isFrame = (error == 0) && nextHeader.isOfStream(header);
	return error;
}

UInt64 CMPEGAudioFrameScannerInternals::findFrame(UInt64 from, const SFrameHeader* reference, UInt64& position,
                                                  SFrameHeader& header) {
	UInt64 blockStart = from;
	for (;;) {
		UInt32 readCount = 0;
		UInt64 error = readAt(blockStart, mSearchBuffer.getData(), kSearchBlockByteCount, readCount);
		if (error != 0)
			return error;
		if (readCount < kHeaderByteCount)
			return CAudioCodec::kEndOfDataError;

		// The block stays as read while candidates are checked.
		CByteCursor cursor(mSearchBuffer.getData(), readCount, CByteCursor::kBigEndian);
		for (UInt32 offset = 0; offset + kHeaderByteCount <= readCount; offset++) {
			cursor.setPosition(offset);
			SFrameHeader candidate{cursor.readUInt32()};
			if (!candidate.isValid() || ((reference != nullptr) && !candidate.isOfStream(*reference)))
				continue;
			bool isFrame = false;
			error = isFrameAt(blockStart + offset, candidate, isFrame);
			if (error != 0)
				return error;
			if (isFrame) {
				position = blockStart + offset;
				header = candidate;
				return 0;
			}
		}
		// The next block repeats the last bytes, which could begin a header.
		blockStart += readCount - (kHeaderByteCount - 1);
	}
}

UInt64 CMPEGAudioFrameScannerInternals::findLastFrameBefore(UInt64 before, UInt64& position, SFrameHeader& header) {
	UInt64 searchLength = 2 * UInt64(mReference.getMaximumByteCount());
	UInt64 error =
	    findFrame(std::max(mAudioStart, before - std::min(before, searchLength)), &mReference, position, header);
	while (error == 0) {
		UInt64 next = position + header.getByteCount();
		SFrameHeader nextHeader;
		error = readHeaderAt(next, nextHeader);
		if ((error == CAudioCodec::kEndOfDataError) || ((error == 0) && !nextHeader.isOfStream(mReference)))
			return 0;
		if (error == 0) {
			position = next;
			header = nextHeader;
		}
	}
	return error;
}

UInt64 CMPEGAudioFrameScannerInternals::readTagFrame(UInt64 position, const SFrameHeader& header,
                                                     STagFrame& tagFrame) const {
	tagFrame = STagFrame();
	// Its fields lie inside the frame; a frame too short for the tag and its
	// flags holds none.
	UInt32 fieldsOffset = kHeaderByteCount + header.getSideInformationByteCount();
	UInt32 frameByteCount = header.getByteCount();
	if (frameByteCount < fieldsOffset + 8)
		return 0;
	UInt8 bytes[kTagFieldsMaxByteCount];
	UInt32 readCount = 0;
	UInt64 error = readAt(position + fieldsOffset, bytes,
	                      std::min(kTagFieldsMaxByteCount, frameByteCount - fieldsOffset), readCount);
	if (error == CAudioCodec::kEndOfDataError)
		return 0;
	if (error != 0)
		return error;

	CByteCursor cursor(bytes, readCount, CByteCursor::kBigEndian);
	OSType tag = cursor.readOSType();
	UInt32 flags = cursor.readUInt32();
	if (cursor.hasFailed() || ((tag != kXingTag) && (tag != kInfoTag)))
		return 0;
	tagFrame.mIsTagFrame = true;
	// A field that the frame cannot hold is absent, and so is every later
	// one.
	if ((flags & kTagFlagFrameCount) != 0) {
		UInt32 frameCount = cursor.readUInt32();
		if (!cursor.hasFailed())
			tagFrame.mFrameCount = frameCount;
	}
	if ((flags & kTagFlagByteCount) != 0) {
		UInt32 byteCount = cursor.readUInt32();
		if (!cursor.hasFailed())
			tagFrame.mByteCount = byteCount;
	}
	// The table of an "Info" frame only restates a constant bit rate: such a
	// stream seeks in proportion to its bytes.
	if ((flags & kTagFlagTableOfContents) != 0) {
		cursor.readBytes(tagFrame.mTableOfContents.data(), kTableOfContentsCount);
		tagFrame.mHasTableOfContents = !cursor.hasFailed() && (tag == kXingTag);
	}
	if ((flags & kTagFlagQuality) != 0)
		cursor.skip(kQualityByteCount);
	UInt8 version[kEncoderVersionByteCount] = {};
	cursor.readBytes(version, kEncoderVersionByteCount);
	cursor.skip(kEncoderFieldsBeforeDelayByteCount);
	UInt32 delayAndPadding = cursor.readUInt24();
	if (cursor.hasFailed())
		return 0;
	for (const char* encoder : kEncodersWithDelayAndPadding)
		if (std::memcmp(version, encoder, kEncoderNameByteCount) == 0) {
			tagFrame.mHasDelayAndPadding = true;
			tagFrame.mDelay = delayAndPadding >> kDelayAndPaddingBits;
			tagFrame.mPadding = delayAndPadding & ((1u << kDelayAndPaddingBits) - 1);
		}
	return 0;
}

void CMPEGAudioFrameScannerInternals::useTagFrame(const STagFrame& tagFrame, UInt32& frameCount) {
	// A tag frame cut short by the region's end leaves no audio.
	mAudioStart = std::min(mStreamStart + mReference.getByteCount(), mRegionByteCount);

	// A byte count beyond the region, or one that does not even cover the
	// tag frame, says nothing about the stream.
	UInt64 regionByteCount = mRegionByteCount - mStreamStart;
	if ((tagFrame.mByteCount > regionByteCount) || (tagFrame.mByteCount < mAudioStart - mStreamStart)) {
		if (tagFrame.mByteCount != 0)
			sLogWarning(CString::format("MPEG Audio Frame Scanner - the tag frame gives %u bytes, the stream "
			                            "can hold %llu bytes; using %llu bytes",
			                            tagFrame.mByteCount, (unsigned long long)regionByteCount,
			                            (unsigned long long)regionByteCount));
	} else
		mStreamByteCount = tagFrame.mByteCount;

	// Counts from the file bound durations, and so what consumers allocate:
	// a count that the audio's bytes cannot hold is not taken.
	UInt64 maximumFrameCount = (mRegionByteCount - mAudioStart) / mReference.getMinimumByteCount() + 1;
	if (tagFrame.mFrameCount > maximumFrameCount)
		sLogWarning(CString::format("MPEG Audio Frame Scanner - the tag frame gives %u frames, the stream can hold "
		                            "%llu frames; counting the frames instead",
		                            tagFrame.mFrameCount, (unsigned long long)maximumFrameCount));
	else
		frameCount = tagFrame.mFrameCount;

	mHasDelayAndPadding = tagFrame.mHasDelayAndPadding;
	mDelay = tagFrame.mDelay;
	mPadding = tagFrame.mPadding;

	if (tagFrame.mHasTableOfContents) {
		mHasTableOfContents = true;
		for (UInt32 index = 0; index < kTableOfContentsCount; index++)
			mTableOfContents[index] = mStreamByteCount * tagFrame.mTableOfContents[index] / kTableOfContentsScale;
	}
}

void CMPEGAudioFrameScannerInternals::examine() {
	if (AssertFailIfNil(mCallbacks.mGetSizeProc) || AssertFailIfNil(mCallbacks.mSetPosProc) ||
	    AssertFailIfNil(mCallbacks.mGetPosProc) || AssertFailIfNil(mCallbacks.mReadProc))
		return;
	mRegionByteCount = mCallbacks.mGetSizeProc(mCallbacks.mUserData);
	if (setPosition(0) != 0)
		return;

	// The audio follows a leading ID3v2 tag.
	mDataStart = getID3v2TagData(sID3GetSize, sID3SetPos, sID3Read, this).getLength();
	UInt64 position = 0;
	if (findFrame(mDataStart, nullptr, position, mReference) != 0)
		return;
	mStreamStart = position;
	mAudioStart = position;
	mStreamByteCount = mRegionByteCount - position;

	// A tag frame holds no audio: it is skipped and never counted.
	STagFrame tagFrame;
	if ((mReference.getLayerIndex() == kLayerIII) && (readTagFrame(position, mReference, tagFrame) != 0))
		return;
	UInt32 tagFrameCount = 0;
	if (tagFrame.mIsTagFrame)
		useTagFrame(tagFrame, tagFrameCount);

	// The audio frames, one after the other, up to the first thing that is
	// not a frame of the stream.
	UInt32 frameCount = 0;
	mFirstAudioFrame = mReference;
	UInt64 framePosition = mAudioStart;
	while (frameCount < std::numeric_limits<UInt32>::max()) {
		SFrameHeader header;
		if ((readHeaderAt(framePosition, header) != 0) || !header.isOfStream(mReference))
			break;
		if (frameCount == 0) {
			mFirstAudioFrame = header;
			mHasFirstAudioFrame = true;
		}
		frameCount++;
		if (tagFrameCount != 0)
			// The tag frame's count is taken: the first frame is enough.
			break;
		framePosition += header.getByteCount();
	}

	// Without a count from a tag frame, a lone frame is not taken for a
	// stream: sync patterns occur by chance in any data.
	UInt32 physicalFrameCount = frameCount + (tagFrame.mIsTagFrame ? 1 : 0);
	if ((tagFrameCount == 0) && (physicalFrameCount < 2))
		return;
	mFrameCount = (tagFrameCount != 0) ? tagFrameCount : frameCount;
	mTotalSamples = UInt64(mFrameCount) * mReference.getSamplesPerFrame();
	if (setPosition(mAudioStart) != 0)
		return;
	mNextFramePosition = mAudioStart;
	mIsValid = true;
}

UInt64 CMPEGAudioFrameScannerInternals::seek(UInt64 samplePosition) {
	mNextFramePosition = kNoPosition;
	if (!mIsValid)
		return setPosition(mDataStart);
	if (samplePosition >= mTotalSamples)
		return setPosition(mRegionByteCount);

	UInt64 target = mAudioStart;
	if (samplePosition < mReference.getSamplesPerFrame()) {
		// The first frame, whatever the table says.
	} else if (mHasTableOfContents) {
		UInt64 index =
		    std::min<UInt64>(kTableOfContentsCount * samplePosition / mTotalSamples, kTableOfContentsCount - 1);
		target = std::max(target, mStreamStart + mTableOfContents[index]);
	} else {
		// Where the frame that holds the sample starts when the audio's bytes
		// are spread evenly over the frames, less half a frame, so that the
		// search finds that frame rather than the next one (the product may
		// pass 64 bits).
		UInt64 audioByteCount = mStreamStart + mStreamByteCount - mAudioStart;
		UInt64 frameIndex = samplePosition / mReference.getSamplesPerFrame();
		UInt64 frameStart = UInt64((unsigned __int128)audioByteCount * frameIndex / mFrameCount);
		UInt64 halfFrame = audioByteCount / mFrameCount / 2;
		target += frameStart - std::min(frameStart, halfFrame);
	}

	// The first audio frame is known: it needs no search (which would pass
	// over a lone frame followed by something else).
	UInt64 position = mAudioStart;
	SFrameHeader header = mFirstAudioFrame;
	UInt64 error = 0;
	if ((target != mAudioStart) || !mHasFirstAudioFrame)
		error = findFrame(target, &mReference, position, header);
	if (error == CAudioCodec::kEndOfDataError) {
		// No frame starts after the target: the table may point past the last
		// frame's start (encoders round its last entries up), or junk may
		// follow the audio. The last frame before the target is taken.
		error = findLastFrameBefore(target, position, header);
		if (error == CAudioCodec::kEndOfDataError)
			return setPosition(mRegionByteCount);
	}
	if (error != 0)
		return error;
	error = setPosition(position);
	if (error == 0)
		mNextFramePosition = position;
	return error;
}

UInt64 CMPEGAudioFrameScannerInternals::readFrame(CAudioData& audioData) {
	if (!mIsValid)
		return CAudioCodec::kEndOfDataError;
	// Neither the tag nor the tag frame is audio.
	UInt64 position = std::max(mCallbacks.mGetPosProc(mCallbacks.mUserData), mAudioStart);
	SFrameHeader header;
	UInt64 error = 0;
	if (position == mNextFramePosition) {
		error = readHeaderAt(position, header);
		if (error != 0)
			return error;
	}
	if (!header.isOfStream(mReference)) {
		error = findFrame(position, &mReference, position, header);
		if (error != 0)
			return error;
	}

	UInt32 frameByteCount = header.getByteCount();
	audioData.setBufferByteCount(frameByteCount, true);
	UInt32 readCount = 0;
	error = readAt(position, audioData.getData(), frameByteCount, readCount);
	if (error != 0)
		return error;
	audioData.setUsedByteCount(readCount);
	audioData.setPacketCount(1);
	audioData.setFrameCount(header.getSamplesPerFrame());
	mNextFramePosition = position + readCount;
	return 0;
}

UInt64 CMPEGAudioFrameScannerInternals::sID3GetSize(void* userData) {
	return static_cast<CMPEGAudioFrameScannerInternals*>(userData)->mRegionByteCount;
}

UInt64 CMPEGAudioFrameScannerInternals::sID3SetPos(void* userData, UInt32 mode, SInt64 offset) {
	const SMPEGAudioFrameScannerCallbacks& callbacks =
	    static_cast<CMPEGAudioFrameScannerInternals*>(userData)->mCallbacks;
	return callbacks.mSetPosProc(callbacks.mUserData, SInt32(mode), offset);
}

UInt64 CMPEGAudioFrameScannerInternals::sID3Read(void* userData, void* buffer, UInt64 count) {
	if (count > std::numeric_limits<UInt32>::max())
		return kParamError;
	UInt32 readCount = 0;
	UInt64 error = static_cast<CMPEGAudioFrameScannerInternals*>(userData)->read(static_cast<UInt8*>(buffer),
	                                                                             UInt32(count), readCount);
	if (error != 0)
		return error;
	return (readCount == count) ? 0 : CAudioCodec::kEndOfDataError;
}

CMPEGAudioFrameScanner::CMPEGAudioFrameScanner(const SMPEGAudioFrameScannerCallbacks& callbacks)
    : mInternals(new CMPEGAudioFrameScannerInternals(callbacks)) {
	mInternals->examine();
}

CMPEGAudioFrameScanner::~CMPEGAudioFrameScanner() {
	delete mInternals;
}

CMPEGAudioFrameScanner* CMPEGAudioFrameScanner::create(const SMPEGAudioFrameScannerCallbacks& callbacks) {
	return new CMPEGAudioFrameScanner(callbacks);
}

bool CMPEGAudioFrameScanner::hasValidHeader() const {
	return mInternals->mIsValid;
}

bool CMPEGAudioFrameScanner::isXingVBR() const {
	return mInternals->mIsValid && mInternals->mHasTableOfContents;
}

UInt32 CMPEGAudioFrameScanner::getFrameCount() const {
	return mInternals->mFrameCount;
}

UInt32 CMPEGAudioFrameScanner::getSamplesPerFrame() const {
	return mInternals->mIsValid ? mInternals->mFirstAudioFrame.getSamplesPerFrame() : 0;
}

Float32 CMPEGAudioFrameScanner::getSampleRate() const {
	return mInternals->mIsValid ? Float32(mInternals->mFirstAudioFrame.getSampleRate()) : 0.0f;
}

UInt32 CMPEGAudioFrameScanner::getChannelMode() const {
	return mInternals->mIsValid ? mInternals->mFirstAudioFrame.getChannelMode() : 0;
}

bool CMPEGAudioFrameScanner::hasEncoderDelayAndPadding() const {
	return mInternals->mIsValid && mInternals->mHasDelayAndPadding;
}

UInt32 CMPEGAudioFrameScanner::getEncoderDelay() const {
	return hasEncoderDelayAndPadding() ? mInternals->mDelay : 0;
}

UInt32 CMPEGAudioFrameScanner::getEncoderPadding() const {
	return hasEncoderDelayAndPadding() ? mInternals->mPadding : 0;
}

UInt32 CMPEGAudioFrameScanner::getBitRate() const {
	return mInternals->mIsValid ? mInternals->mFirstAudioFrame.getBitRate() : 0;
}

UInt64 CMPEGAudioFrameScanner::seek(UInt64 samplePosition) {
	return mInternals->seek(samplePosition);
}

UInt64 CMPEGAudioFrameScanner::readFrame(CAudioData& audioData) {
	return mInternals->readFrame(audioData);
}

bool CMPEGAudioFrameScanner::isValidHeader(UInt32 header) {
	SFrameHeader frameHeader{header};
	return ((header & kSyncMask) == kSyncMask) && (frameHeader.getLayerIndex() != kLayerReserved) &&
	       (frameHeader.getVersionIndex() != kVersionReserved) &&
	       (frameHeader.getBitRateIndex() != kFreeFormatBitRateIndex) &&
	       (frameHeader.getBitRateIndex() != kBadBitRateIndex) &&
	       (frameHeader.getSampleRateIndex() != kReservedSampleRateIndex);
}
