#include "CDVIIntelIMAADPCMAudioCodec.h"

#include "CAudioData.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CErrors.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The blocks this codec writes; files may state other block sizes for
// reading.
constexpr UInt32 kBlockBytesPerChannel = 256;
constexpr UInt32 kFramesPerBlock = 505;
// Per channel: SInt16 first sample, UInt8 step index, UInt8 reserved.
constexpr UInt32 kHeaderBytesPerChannel = 4;
// Per channel and group: 4 bytes, 8 samples.
constexpr UInt32 kGroupBytesPerChannel = 4;
constexpr UInt32 kFramesPerGroup = 8;
constexpr UInt32 kGroupsPerBlock = 63;
static_assert(kHeaderBytesPerChannel + (kGroupsPerBlock * kGroupBytesPerChannel) == kBlockBytesPerChannel);
static_assert(1 + (kGroupsPerBlock * kFramesPerGroup) == kFramesPerBlock);

constexpr UInt32 kBytesPerSample = 2;
constexpr UInt8 kBitDepth = 16;

// The magic cookie of a WAVE file is its format chunk body (little-endian):
// wFormatTag, nChannels, nSamplesPerSec, nAvgBytesPerSec, then nBlockAlign
// and wBitsPerSample.
constexpr UInt64 kCookieBlockAlignOffset = 12;
constexpr UInt16 kCodeBitCount = 4;
// After wBitsPerSample: cbSize, then wSamplesPerBlock when cbSize counts it.
constexpr UInt16 kCookieSamplesPerBlockSize = 2;

// Where the frames of a block are: its byte size, the groups of 8 frames
// after the headers, the frames those hold (1 + 8 × groups) and the frames
// of audio each block carries (wSamplesPerBlock; never more than it holds).
struct SBlockGeometry {
	UInt32 mBlockAlign = 0;
	UInt32 mGroupCount = 0;
	UInt32 mFrameCapacity = 0;
	UInt32 mFrameCount = 0;
};

constexpr SInt32 kStepTable[] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};
constexpr SInt16 kMaxStepIndex = 88;
static_assert(std::size(kStepTable) == kMaxStepIndex + 1);

// By code: the magnitudes 0 to 7, then the same for the negative codes.
constexpr SInt16 kIndexTable[] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// The predictor never reaches -32768: the lower bound mirrors the upper.
constexpr SInt32 kMinPredictor = -32767;
constexpr SInt32 kMaxPredictor = 32767;

struct SIMAADPCMChannelState {
	SInt16 mStepIndex = 0;
	SInt32 mPredictor = 0;
};

SInt16 sDecodeIMAADPCMNibble(UInt8 code, SIMAADPCMChannelState& state) {
	SInt32 step = kStepTable[state.mStepIndex];
	SInt32 difference = step >> 3;
	if ((code & 4) != 0)
		difference += step;
	if ((code & 2) != 0)
		difference += step >> 1;
	if ((code & 1) != 0)
		difference += step >> 2;
	if ((code & 8) != 0)
		difference = -difference;
	state.mStepIndex = std::clamp<SInt16>(SInt16(state.mStepIndex + kIndexTable[code & 0x0F]), 0, kMaxStepIndex);
	state.mPredictor = std::clamp(state.mPredictor + difference, kMinPredictor, kMaxPredictor);
	return SInt16(state.mPredictor);
}

UInt8 sEncodeIMAADPCMNibble(SInt16 sample, SIMAADPCMChannelState& state) {
	SInt32 difference = SInt32(sample) - state.mPredictor;
	SInt32 step = kStepTable[state.mStepIndex];
	UInt8 code = (difference < 0) ? 8 : 0;
	SInt32 magnitude = (difference < 0) ? -difference : difference;
	if (magnitude >= step) {
		code |= 4;
		magnitude -= step;
	}
	if (magnitude >= (step >> 1)) {
		code |= 2;
		magnitude -= step >> 1;
	}
	if (magnitude >= (step >> 2))
		code |= 1;
	// The encoder follows the decoder, so both predict alike.
	(void)sDecodeIMAADPCMNibble(code, state);
	return code;
}

// Decodes one block of groupCount groups from the cursor into interleaved
// frames (room for 1 + 8 × groupCount), one channel state per channel. A
// truncated block gives its first frame and each group that it holds whole;
// returns the frames decoded (0 when not even the headers are there).
UInt32 sDecodeIMAADPCMBlock(CByteCursor& cursor, UInt32 groupCount, std::vector<SIMAADPCMChannelState>& states,
                            SInt16* frames) {
	UInt32 channelCount = UInt32(states.size());
	for (UInt32 channel = 0; channel < channelCount; channel++) {
		SInt16 firstSample = cursor.readSInt16();
		UInt8 stepIndex = cursor.readUInt8();
		(void)cursor.readUInt8();
		frames[channel] = firstSample;
		states[channel].mPredictor = firstSample;
		states[channel].mStepIndex = std::min<SInt16>(stepIndex, kMaxStepIndex);
	}
	if (cursor.hasFailed())
		return 0;

	UInt32 group = 0;
	for (; group < groupCount; group++) {
		if (cursor.remaining() < UInt64(kGroupBytesPerChannel) * channelCount)
			break;
		for (UInt32 channel = 0; channel < channelCount; channel++)
			for (UInt32 byteIndex = 0; byteIndex < kGroupBytesPerChannel; byteIndex++) {
				UInt8 byte = cursor.readUInt8();
				UInt32 frame = 1 + (group * kFramesPerGroup) + (2 * byteIndex);
				frames[(frame * channelCount) + channel] = sDecodeIMAADPCMNibble(byte & 0x0F, states[channel]);
				frames[((frame + 1) * channelCount) + channel] = sDecodeIMAADPCMNibble(byte >> 4, states[channel]);
			}
	}
	return 1 + (group * kFramesPerGroup);
}

// Encodes kFramesPerBlock interleaved frames as one block. Each channel's
// predictor restarts at its first sample; its step index carries over.
void sEncodeIMAADPCMBlock(const SInt16* frames, std::vector<SIMAADPCMChannelState>& states, CByteWriter& writer) {
	UInt32 channelCount = UInt32(states.size());
	for (UInt32 channel = 0; channel < channelCount; channel++) {
		SInt16 firstSample = frames[channel];
		states[channel].mPredictor = firstSample;
		writer.writeSInt16(firstSample);
		writer.writeUInt8(UInt8(states[channel].mStepIndex));
		writer.writeUInt8(0);
	}
	for (UInt32 group = 0; group < kGroupsPerBlock; group++)
		for (UInt32 channel = 0; channel < channelCount; channel++)
			for (UInt32 byteIndex = 0; byteIndex < kGroupBytesPerChannel; byteIndex++) {
				UInt32 frame = 1 + (group * kFramesPerGroup) + (2 * byteIndex);
				UInt8 low = sEncodeIMAADPCMNibble(frames[(frame * channelCount) + channel], states[channel]);
				UInt8 high = sEncodeIMAADPCMNibble(frames[((frame + 1) * channelCount) + channel], states[channel]);
				writer.writeUInt8(UInt8(low | (high << 4)));
			}
}

// The real channel count of a format, 0 for none or for the special words.
UInt32 sChannelCount(const CAudioTrackMediaInfo& audioTrackMediaInfo) {
	UInt32 channelCount = audioTrackMediaInfo.getChannelCount();
	return (channelCount > 0xFF) ? 0 : channelCount;
}

// The block geometry of channelCount channels: from the file's format chunk
// when it gave one as magic cookie (any block size that holds the headers;
// bytes after the last whole group are not read, as by other decoders), else
// the blocks this codec writes. 'Core' 'Parm' for a format chunk this codec
// cannot decode, reported.
UInt64 sGetBlockGeometry(const CData& cookie, UInt32 channelCount, SBlockGeometry& geometry) {
	UInt32 headerBytes = kHeaderBytesPerChannel * channelCount;
	UInt32 groupBytes = kGroupBytesPerChannel * channelCount;
	if (cookie.getLength() == 0) {
		geometry.mBlockAlign = kBlockBytesPerChannel * channelCount;
		geometry.mGroupCount = kGroupsPerBlock;
		geometry.mFrameCapacity = kFramesPerBlock;
		geometry.mFrameCount = kFramesPerBlock;
		return 0;
	}
	CByteCursor cursor(cookie, CByteCursor::kLittleEndian);
	cursor.skip(kCookieBlockAlignOffset);
	UInt32 blockAlign = cursor.readUInt16();
	UInt16 bitCount = cursor.readUInt16();
	if (cursor.hasFailed() || (bitCount != kCodeBitCount) || (blockAlign < headerBytes)) {
		CReportErrorMessage(CString("IMA ADPCM Codec - format chunk of ") + CString(cookie.getLength()) +
		                        CString(" bytes with ") + CString(bitCount) + CString(" bits per code and blocks of ") +
		                        CString(blockAlign) + CString(" bytes for ") + CString(channelCount) +
		                        CString(" channels"),
		                    "reading the block size of IMA ADPCM");
		return kParamError;
	}
	geometry.mBlockAlign = blockAlign;
	geometry.mGroupCount = (blockAlign - headerBytes) / groupBytes;
	geometry.mFrameCapacity = 1 + (geometry.mGroupCount * kFramesPerGroup);
	geometry.mFrameCount = geometry.mFrameCapacity;
	// A block may carry fewer frames than its groups hold (a writer pads the
	// last group, or sizes blocks generously): the frames after
	// wSamplesPerBlock are padding, not audio. A count the block cannot hold
	// is not taken (the WAVE reader refuses such files).
	UInt16 extraSize = cursor.readUInt16();
	UInt16 samplesPerBlock = cursor.readUInt16();
	if (!cursor.hasFailed() && (extraSize >= kCookieSamplesPerBlockSize) && (samplesPerBlock != 0) &&
	    (samplesPerBlock <= geometry.mFrameCapacity))
		geometry.mFrameCount = samplesPerBlock;
	return 0;
}

// The frames of encoded data of byteCount bytes: whole blocks, then what a
// truncated block holds.
UInt64 sFrameCount(UInt64 byteCount, UInt32 channelCount, const SBlockGeometry& geometry) {
	UInt64 frameCount = (byteCount / geometry.mBlockAlign) * geometry.mFrameCount;
	UInt64 rest = byteCount % geometry.mBlockAlign;
	UInt64 headerBytes = UInt64(kHeaderBytesPerChannel) * channelCount;
	if (rest >= headerBytes)
		frameCount +=
		    std::min<UInt64>(1 + std::min<UInt64>((rest - headerBytes) / (UInt64(kGroupBytesPerChannel) * channelCount),
		                                          geometry.mGroupCount) *
		                             kFramesPerGroup,
		                     geometry.mFrameCount);
	return frameCount;
}

void sSetIMAADPCMFormat(const CAudioTrackMediaInfo& track, CAudioTrackMediaInfo& format) {
	format.setCodecTypeID(CAudioTrackMediaInfo::kCodecTypeIDPCM);
	format.setBitDepth(kBitDepth);
	format.setSampleRate(track.getSampleRate(false));
	format.setChannels(track.getChannels());
}

} // namespace

class CDVIIntelIMAADPCMAudioCodecInternals {
public:
	// Decoding: the current block's frames (interleaved), how many it holds,
	// which block it is and the next frame to deliver from it.
	std::vector<SInt16> mDecodedBlock;
	std::vector<SIMAADPCMChannelState> mDecoderStates;
	SBlockGeometry mGeometry;
	// The geometry could not be read: every decode returns it.
	UInt64 mGeometryError = 0;
	UInt32 mDecodedFrameCount = 0;
	bool mHasBlock = false;
	UInt64 mBlockIndex = 0;
	UInt32 mFramePosition = 0;
	// A truncated block was the last one.
	bool mAtEnd = false;
	std::unique_ptr<CAudioData> mReadBuffer;

	// Encoding: the channel states (made when first needed) and the frames
	// waiting for a whole block.
	std::vector<SIMAADPCMChannelState> mEncoderStates;
	std::vector<SInt16> mPendingFrames;
	UInt32 mPendingFrameCount = 0;
	UInt32 mEncodedBlockCount = 0;

	// The formats handed out, owned here so that codecs on different threads
	// never share them.
	CAudioTrackMediaInfo mDecodingAudioTrackMediaInfo{nullptr};
	CAudioTrackMediaInfo mEncodingAudioTrackMediaInfo{nullptr};
};

CDVIIntelIMAADPCMAudioCodec::CDVIIntelIMAADPCMAudioCodec() : mInternals(new CDVIIntelIMAADPCMAudioCodecInternals) {}

CDVIIntelIMAADPCMAudioCodec::~CDVIIntelIMAADPCMAudioCodec() {
	delete mInternals;
}

UInt32 CDVIIntelIMAADPCMAudioCodec::getBlockAlign(UInt32 channelCount) {
	return channelCount * kBlockBytesPerChannel;
}

UInt32 CDVIIntelIMAADPCMAudioCodec::getSamplesPerBlock() {
	return kFramesPerBlock;
}

TPtrArray<CAudioTrackMediaInfo*>
CDVIIntelIMAADPCMAudioCodec::getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) {
	sSetIMAADPCMFormat(source, mInternals->mDecodingAudioTrackMediaInfo);
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mDecodingAudioTrackMediaInfo, false);
}

UInt64 CDVIIntelIMAADPCMAudioCodec::getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) {
	UInt32 channelCount = sChannelCount(audioTrackMediaInfo);
	if (channelCount == 0) {
		CReportError(kParamError, "completing the information of an IMA ADPCM track without channels");
		return kParamError;
	}
	SBlockGeometry geometry;
	UInt64 error = sGetBlockGeometry(getDecodeCallbackMagicCookie(), channelCount, geometry);
	if (error != 0)
		return error;
	UInt64 byteCount = getDecodeCallbackSize();
	UInt64 frameCount = sFrameCount(byteCount, channelCount, geometry);
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(false);
	if ((flags & kGetAudioTrackMediaInfoDuration) != 0)
		audioTrackMediaInfo.getDuration() = CTimeInfo(CTimeInfo::kFormatSamples, frameCount, sampleRate);
	if ((flags & kGetAudioTrackMediaInfoBitRate) != 0) {
		// Bits per frame in integers first, so that whole blocks give an exact
		// rate.
		Float64 bitRate = 0.0;
		if ((frameCount > 0) && (byteCount <= std::numeric_limits<UInt64>::max() / 8))
			bitRate = Float64(sampleRate) * Float64((byteCount * 8) / frameCount);
		UInt32 value = 0;
		if (bitRate >= Float64(std::numeric_limits<UInt32>::max()))
			value = std::numeric_limits<UInt32>::max();
		else if (bitRate > 0.0)
			value = UInt32(bitRate);
		audioTrackMediaInfo.setBitRate(value);
	}
	return 0;
}

UInt64 CDVIIntelIMAADPCMAudioCodec::readBlock(UInt64 blockIndex) {
	CDVIIntelIMAADPCMAudioCodecInternals& internals = *mInternals;
	UInt32 blockAlign = internals.mGeometry.mBlockAlign;
	if (!internals.mReadBuffer)
		internals.mReadBuffer = std::make_unique<CAudioData>(blockAlign);
	CAudioData& readBuffer = *internals.mReadBuffer;
	readBuffer.setBufferByteCount(blockAlign, true);
	readBuffer.reset();

	UInt64 error = callRead(readBuffer);
	if (error != 0) {
		if (error == kEndOfDataError)
			internals.mAtEnd = true;
		return error;
	}
	CByteCursor cursor(readBuffer.getData(), readBuffer.getUsedByteCount(), CByteCursor::kLittleEndian);
	UInt32 frameCount = sDecodeIMAADPCMBlock(cursor, internals.mGeometry.mGroupCount, internals.mDecoderStates,
	                                         internals.mDecodedBlock.data());
	// Only the end of the data cuts a read short.
	if (readBuffer.getUsedByteCount() < blockAlign)
		internals.mAtEnd = true;
	if (frameCount == 0)
		return kEndOfDataError;
	internals.mHasBlock = true;
	internals.mBlockIndex = blockIndex;
	internals.mDecodedFrameCount = std::min(frameCount, internals.mGeometry.mFrameCount);
	internals.mFramePosition = 0;
	return 0;
}

UInt64 CDVIIntelIMAADPCMAudioCodec::decode(CAudioData& audioData, const SMediaReadRequest& request) {
	CDVIIntelIMAADPCMAudioCodecInternals& internals = *mInternals;
	audioData.reset();
	UInt32 channelCount = sChannelCount(mAudioTrackMediaInfo);
	if (channelCount == 0) {
		CReportError(kParamError, "decoding IMA ADPCM of a format without channels");
		return kParamError;
	}
	if (channelCount != internals.mDecoderStates.size()) {
		// A new format: a block held was decoded for another layout.
		internals.mDecoderStates.assign(channelCount, SIMAADPCMChannelState());
		internals.mGeometryError = sGetBlockGeometry(getDecodeCallbackMagicCookie(), channelCount, internals.mGeometry);
		internals.mDecodedBlock.assign(size_t(internals.mGeometry.mFrameCapacity) * channelCount, 0);
		internals.mHasBlock = false;
	}
	if (internals.mGeometryError != 0)
		return internals.mGeometryError;
	UInt32 framesPerBlock = internals.mGeometry.mFrameCount;
	UInt32 frameByteCount = kBytesPerSample * channelCount;
	UInt32 framesWanted = audioData.getBufferByteCount() / frameByteCount;
	if (framesWanted == 0)
		return 0;

	if (request.mMode == SMediaReadRequest::kModeFromPosition) {
		UInt64 sampleCount = (request.mPosition != nullptr) ? request.mPosition->getSampleCount() : 0;
		UInt64 blockIndex = sampleCount / framesPerBlock;
		UInt32 frameInBlock = UInt32(sampleCount % framesPerBlock);
		if (!internals.mHasBlock || (internals.mBlockIndex != blockIndex)) {
			UInt64 blockAlign = internals.mGeometry.mBlockAlign;
			if (blockIndex > UInt64(std::numeric_limits<SInt64>::max()) / blockAlign)
				return kEndOfDataError;
			UInt64 error = callSetPos(kSetPosFromStart, SInt64(blockIndex * blockAlign));
			if (error != 0)
				return error;
			// The callbacks now stand at that block, whatever was held.
			internals.mHasBlock = false;
			internals.mAtEnd = false;
			error = readBlock(blockIndex);
			if (error != 0)
				return error;
		}
		internals.mFramePosition = frameInBlock;
	}

	UInt64 firstFrame =
	    internals.mHasBlock ? (internals.mBlockIndex * framesPerBlock) + internals.mFramePosition : UInt64(0);
	audioData.setTime(CTimeInfo(CTimeInfo::kFormatSamples, firstFrame, mAudioTrackMediaInfo.getSampleRate(false)));

	UInt32 framesDelivered = 0;
	while (framesWanted > 0) {
		if (!internals.mHasBlock || (internals.mFramePosition >= internals.mDecodedFrameCount)) {
			if (internals.mAtEnd)
				break;
			UInt64 error = readBlock(internals.mHasBlock ? internals.mBlockIndex + 1 : 0);
			if (error == kEndOfDataError)
				break;
			if (error != 0) {
				audioData.reset();
				return error;
			}
		}
		UInt32 frameCount = std::min(internals.mDecodedFrameCount - internals.mFramePosition, framesWanted);
		std::memcpy(audioData.getData() + audioData.getUsedByteCount(),
		            internals.mDecodedBlock.data() + (size_t(internals.mFramePosition) * channelCount),
		            size_t(frameCount) * frameByteCount);
		internals.mFramePosition += frameCount;
		framesWanted -= frameCount;
		framesDelivered += frameCount;
		audioData.setUsedByteCount(audioData.getUsedByteCount() + (frameCount * frameByteCount));
		audioData.setPacketCount(framesDelivered);
		audioData.setFrameCount(framesDelivered);
	}
	return (framesDelivered > 0) ? 0 : kEndOfDataError;
}

TPtrArray<CAudioTrackMediaInfo*>
CDVIIntelIMAADPCMAudioCodec::getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) {
	sSetIMAADPCMFormat(destination, mInternals->mEncodingAudioTrackMediaInfo);
	return TPtrArray<CAudioTrackMediaInfo*>(&mInternals->mEncodingAudioTrackMediaInfo, false);
}

UInt32 CDVIIntelIMAADPCMAudioCodec::getEncodedPacketCount() const {
	return mInternals->mEncodedBlockCount;
}

UInt64 CDVIIntelIMAADPCMAudioCodec::writeBlock(CTimeInfo& trackDuration, UInt32 realFrameCount) {
	CDVIIntelIMAADPCMAudioCodecInternals& internals = *mInternals;
	CByteWriter writer(CByteCursor::kLittleEndian);
	sEncodeIMAADPCMBlock(internals.mPendingFrames.data(), internals.mEncoderStates, writer);
	internals.mPendingFrameCount = 0;
	CAudioData block(writer.getData(), 1, kFramesPerBlock);
	UInt64 error = callWrite(block);
	if (error != 0)
		return error;
	trackDuration.addSamples(SInt64(realFrameCount));
	internals.mEncodedBlockCount++;
	return 0;
}

UInt64 CDVIIntelIMAADPCMAudioCodec::performEncode(const CAudioData& audioData, const CTimeInfo&,
                                                  CTimeInfo& trackDuration) {
	CDVIIntelIMAADPCMAudioCodecInternals& internals = *mInternals;
	UInt32 channelCount = sChannelCount(mAudioTrackMediaInfo);
	if (internals.mEncoderStates.empty() && (channelCount > 0)) {
		internals.mEncoderStates.assign(channelCount, SIMAADPCMChannelState());
		internals.mPendingFrames.assign(size_t(kFramesPerBlock) * channelCount, 0);
	}
	if ((channelCount == 0) || (channelCount != internals.mEncoderStates.size())) {
		CReportError(kParamError, "encoding IMA ADPCM in a format without channels or with changed channels");
		return kParamError;
	}

	UInt32 frameByteCount = kBytesPerSample * channelCount;
	// A trailing partial frame is ignored.
	UInt32 frameCount = audioData.getUsedByteCount() / frameByteCount;
	const UInt8* bytes = audioData.getData();
	UInt32 frameIndex = 0;
	while (frameIndex < frameCount) {
		UInt32 count = std::min(kFramesPerBlock - internals.mPendingFrameCount, frameCount - frameIndex);
		std::memcpy(internals.mPendingFrames.data() + (size_t(internals.mPendingFrameCount) * channelCount),
		            bytes + (size_t(frameIndex) * frameByteCount), size_t(count) * frameByteCount);
		internals.mPendingFrameCount += count;
		frameIndex += count;
		if (internals.mPendingFrameCount == kFramesPerBlock) {
			UInt64 error = writeBlock(trackDuration, kFramesPerBlock);
			if (error != 0)
				return error;
		}
	}
	return 0;
}

UInt64 CDVIIntelIMAADPCMAudioCodec::finishEncode(const CTimeInfo&, CTimeInfo& trackDuration) {
	CDVIIntelIMAADPCMAudioCodecInternals& internals = *mInternals;
	UInt32 realFrameCount = internals.mPendingFrameCount;
	if (realFrameCount == 0)
		return 0;
	UInt32 channelCount = UInt32(internals.mEncoderStates.size());
	std::fill(internals.mPendingFrames.begin() + (std::ptrdiff_t(realFrameCount) * channelCount),
	          internals.mPendingFrames.end(), SInt16(0));
	return writeBlock(trackDuration, realFrameCount);
}

CAudioCodec* CDVIIntelIMAADPCMAudioCodec::create(OSType) {
	return new CDVIIntelIMAADPCMAudioCodec;
}
