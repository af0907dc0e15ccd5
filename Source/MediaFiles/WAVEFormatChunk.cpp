#include "WAVEFormatChunk.h"

#include "CAudioCodecRegistry.h"
#include "CAudioData.h"
#include "CAudioTrackMediaInfo.h"
#include "CByteCursor.h"
#include "CByteWriter.h"
#include "CDVIIntelIMAADPCMAudioCodec.h"
#include "CUncompressedAudioCodec.h"

#include <algorithm>
#include <bit>
#include <limits>

const SWAVEGUID kWAVESubFormatPCM = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const SWAVEGUID kWAVESubFormatIEEEFloat = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

namespace {

constexpr OSType kCodecIDALaw = sFourCharCode("alaw");
constexpr OSType kCodecIDMuLaw = sFourCharCode("ulaw");
constexpr OSType kCodecIDMPEG = sFourCharCode(".mp2");

// What follows the 16 bytes of the fixed part in the written forms (cbSize).
constexpr UInt16 kIMAADPCMExtraSize = 2;
constexpr UInt16 kExtensibleExtraSize = 22;
static_assert(kWAVEFormatChunkExtensibleBodySize == kWAVEFormatChunkMinimumBodySize + 2 + kExtensibleExtraSize);
// The bits a companded sample takes in the file.
constexpr UInt16 kCompandedBitsPerSample = 8;

// Decoded depth of the companded and compressed encodings, and the bits the
// bit rate of GSM and MPEG falls back to.
constexpr UInt8 kCompressedBitDepth = 16;
// IMA ADPCM: a 4-byte header per channel, then 4-byte groups per channel
// holding 8 samples each; 4 bits a sample.
constexpr UInt32 kIMAADPCMHeaderBytesPerChannel = 4;
constexpr UInt32 kIMAADPCMGroupBytesPerChannel = 4;
constexpr UInt32 kIMAADPCMFramesPerGroup = 8;
constexpr UInt32 kIMAADPCMBitsPerSample = 4;

// The largest channel count a channel word holds (its low byte).
constexpr UInt32 kMaximumChannelCount = 0xFF;

CString sRefusal(const CString& text) {
	return CString("WAVE Media File - ") + text;
}

CString sUnknownFormat(UInt16 formatTag) {
	return sRefusal(CString("Unknown data format: ") + CString(UInt32(formatTag)));
}

// What a format tag's encoding gives the track; an empty refusal when it is
// accepted.
struct SEncoding {
	OSType mCodecID = 0;
	UInt8 mBitDepth = 0;
	bool mBigEndian = false;
	bool mOffsetBinary = false;
	UInt16 mChannels = 0;
	// The places of the channels, where no layout word names them.
	SChannelRoles mRoles;
	// The bits of a sample the bit rate falls back to.
	UInt32 mBitRateBits = 0;
	CString mRefusal;
};

void sSetPCM(SEncoding& encoding, UInt32 bits) {
	encoding.mCodecID = CAudioTrackMediaInfo::kCodecTypeIDPCM;
	encoding.mBitDepth = UInt8(bits);
	encoding.mOffsetBinary = (bits == 8);
}

void sSetIMAADPCM(SEncoding& encoding, const SWAVEFormatChunk& format) {
	// The decoder walks blocks of nBlockAlign bytes holding wSamplesPerBlock
	// frames: the geometry must be one a block can hold.
	UInt32 channelCount = format.mChannelCount;
	UInt32 headerBytes = kIMAADPCMHeaderBytesPerChannel * channelCount;
	UInt32 groupBytes = kIMAADPCMGroupBytesPerChannel * channelCount;
	bool geometryIsValid =
	    (format.mBlockAlign > headerBytes) && (((format.mBlockAlign - headerBytes) % groupBytes) == 0);
	UInt32 maximumFrames =
	    geometryIsValid ? (1 + ((format.mBlockAlign - headerBytes) / groupBytes) * kIMAADPCMFramesPerGroup) : 0;
	UInt32 framesPerBlock = (format.mSamplesPerBlock != 0) ? format.mSamplesPerBlock : maximumFrames;
	if (!geometryIsValid) {
		encoding.mRefusal = sRefusal(CString("an IMA ADPCM block size of ") + CString(UInt32(format.mBlockAlign)) +
		                             CString(" bytes does not suit ") + CString(channelCount) + CString(" channel(s)"));
		return;
	}
	if (framesPerBlock > maximumFrames) {
		encoding.mRefusal = sRefusal(CString("IMA ADPCM blocks of ") + CString(UInt32(format.mBlockAlign)) +
		                             CString(" bytes cannot hold ") + CString(framesPerBlock) + CString(" frames"));
		return;
	}
	encoding.mCodecID = CAudioCodecRegistry::getWAVEFormatCodecID(kWAVEFormatTagIMAADPCM);
	encoding.mBitDepth = kCompressedBitDepth;
	encoding.mBitRateBits = kIMAADPCMBitsPerSample;
}

void sSetExtensible(SEncoding& encoding, const SWAVEFormatChunk& format, UInt32 bits) {
	if (!format.mHasExtension) {
		encoding.mRefusal = sUnknownFormat(format.mFormatTag);
		return;
	}
	if (format.mSubFormat == kWAVESubFormatIEEEFloat) {
		encoding.mRefusal = sRefusal(CString("extensible floating-point samples are not supported"));
		return;
	}
	if (format.mSubFormat != kWAVESubFormatPCM) {
		encoding.mRefusal = sRefusal(CString("the extensible sub-format is not supported (only PCM is read)"));
		return;
	}
	// The samples sit in containers of wBitsPerSample bits. The valid bits are
	// the depth when they fill the same whole bytes; otherwise the container
	// is read whole (the valid bits are its top bits). Our writer once put
	// the depth itself there too (12 or 20): such samples still take whole
	// bytes.
	UInt32 validBits = format.mValidBitsPerSample;
	if ((bits < 8) || (bits > 32) || (validBits == 0) || (validBits > bits)) {
		encoding.mRefusal = sRefusal(CString("extensible PCM of ") + CString(validBits) + CString(" valid bits in ") +
		                             CString(bits) + CString("-bit containers is not supported"));
		return;
	}
	UInt32 containerBytes = CAudioData::getBytesPerSample(bits);
	sSetPCM(encoding, (CAudioData::getBytesPerSample(validBits) == containerBytes) ? validBits : containerBytes * 8);
	encoding.mChannels = sGetChannelsForWAVEChannelMask(format.mChannelMask, format.mChannelCount);
	encoding.mRoles = sGetChannelRolesForWAVEMask(format.mChannelMask, format.mChannelCount);
}

SEncoding sGetEncoding(const SWAVEFormatChunk& format, UInt32 bits) {
	SEncoding encoding;
	encoding.mBitRateBits = bits;
	// Without a mask: the layouts readers take such files to have, where
	// they take one (5.1, 7.1); other counts state no places.
	encoding.mChannels = sGetLayoutForOrder(EChannelOrder::kWAVE, format.mChannelCount);
	encoding.mRoles = sGetChannelRolesForOrder(EChannelOrder::kWAVE, format.mChannelCount);
	switch (format.mFormatTag) {
	case kWAVEFormatTagPCM:
		// Samples below 8 bits would share bytes; WAVE stores none.
		if ((bits < 8) || (bits > 32))
			encoding.mRefusal =
			    sRefusal(CString("PCM samples of ") + CString(bits) + CString(" bits are not supported"));
		else
			sSetPCM(encoding, bits);
		break;

	case kWAVEFormatTagIEEEFloat:
		if (bits != 32)
			encoding.mRefusal = sRefusal(CString("floating-point samples of ") + CString(bits) +
			                             CString(" bits are not supported (only 32-bit float is read)"));
		else {
			encoding.mCodecID = CUncompressedAudioCodec::kCodecIDFloat32;
			encoding.mBitDepth = 32;
		}
		break;

	case kWAVEFormatTagALaw:
	case kWAVEFormatTagMuLaw:
		encoding.mCodecID = (format.mFormatTag == kWAVEFormatTagALaw) ? kCodecIDALaw : kCodecIDMuLaw;
		encoding.mBitDepth = kCompressedBitDepth;
		encoding.mBigEndian = true;
		break;

	case kWAVEFormatTagIMAADPCM:
		sSetIMAADPCM(encoding, format);
		break;

	case kWAVEFormatTagGSM610:
		encoding.mCodecID = CAudioCodecRegistry::getWAVEFormatCodecID(kWAVEFormatTagGSM610);
		encoding.mBitDepth = kCompressedBitDepth;
		encoding.mBigEndian = true;
		encoding.mBitRateBits = kCompressedBitDepth;
		break;

	case kWAVEFormatTagMPEG:
		encoding.mCodecID = kCodecIDMPEG;
		encoding.mBitDepth = kCompressedBitDepth;
		encoding.mBitRateBits = kCompressedBitDepth;
		break;

	case kWAVEFormatTagExtensible:
		sSetExtensible(encoding, format, bits);
		break;

	default:
		encoding.mRefusal = sUnknownFormat(format.mFormatTag);
		break;
	}
	return encoding;
}

} // namespace

bool sReadWAVEFormatChunkBody(const CData& body, SWAVEFormatChunk& format) {
	format = SWAVEFormatChunk();
	if (body.getLength() < kWAVEFormatChunkMinimumBodySize)
		return false;
	CByteCursor cursor(body, CByteCursor::kLittleEndian);
	format.mFormatTag = cursor.readUInt16();
	format.mChannelCount = cursor.readUInt16();
	format.mSampleRate = cursor.readUInt32();
	format.mAverageBytesPerSecond = cursor.readUInt32();
	format.mBlockAlign = cursor.readUInt16();
	format.mBitsPerSample = cursor.readUInt16();
	if (cursor.remaining() >= 2)
		format.mExtraSize = cursor.readUInt16();
	if ((format.mFormatTag == kWAVEFormatTagIMAADPCM) && (format.mExtraSize >= 2) && (cursor.remaining() >= 2))
		format.mSamplesPerBlock = cursor.readUInt16();
	if ((format.mFormatTag == kWAVEFormatTagExtensible) && (body.getLength() >= kWAVEFormatChunkExtensibleBodySize)) {
		format.mHasExtension = true;
		format.mValidBitsPerSample = cursor.readUInt16();
		format.mChannelMask = cursor.readUInt32();
		cursor.readBytes(format.mSubFormat.data(), format.mSubFormat.size());
	}
	return !cursor.hasFailed();
}

CString sSetupAudioTrackForWAVEFormat(const SWAVEFormatChunk& format, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	// The fields every encoding needs, checked before anything is derived
	// from them.
	if (format.mChannelCount == 0)
		return sRefusal(CString("the format has no channels"));
	if (format.mChannelCount > kMaximumChannelCount)
		return sRefusal(CString(UInt32(format.mChannelCount)) + CString(" channels are more than are supported (") +
		                CString(kMaximumChannelCount) + CString(")"));
	if ((format.mSampleRate == 0) || (format.mSampleRate > kWAVEMaximumSampleRate))
		return sRefusal(CString("a sample rate of ") + CString(format.mSampleRate) + CString(" Hz is not supported"));

	// The bits of a sample: wBitsPerSample, which every writer fills in (also
	// in the 16-byte form); when it is 0, what the byte rate gives.
	UInt32 bits = format.mBitsPerSample;
	if (bits == 0)
		bits = format.mAverageBytesPerSecond / format.mSampleRate / format.mChannelCount * 8;

	SEncoding encoding = sGetEncoding(format, bits);
	if (encoding.mRefusal.getLength() != 0)
		return encoding.mRefusal;

	audioTrackMediaInfo.setCodecTypeID(encoding.mCodecID);
	audioTrackMediaInfo.setBitDepth(encoding.mBitDepth);
	audioTrackMediaInfo.setSampleRate(Float32(format.mSampleRate));
	audioTrackMediaInfo.setChannels(encoding.mChannels);
	audioTrackMediaInfo.setChannelRoles(encoding.mRoles);
	audioTrackMediaInfo.setDataIsBigEndian(encoding.mBigEndian);
	audioTrackMediaInfo.setDataIsOffsetBinary(encoding.mOffsetBinary);
	audioTrackMediaInfo.setDataIsInterleaved(true);

	UInt64 bitRate = UInt64(format.mAverageBytesPerSecond) * 8;
	if (bitRate == 0)
		bitRate = UInt64(format.mSampleRate) * CAudioTrackMediaInfo::getChannelCount(encoding.mChannels) *
		          encoding.mBitRateBits;
	audioTrackMediaInfo.setBitRate(UInt32(std::min<UInt64>(bitRate, std::numeric_limits<UInt32>::max())));
	return CString::mEmpty;
}

UInt16 sGetChannelsForWAVEChannelMask(UInt32 channelMask, UInt16 channelCount) {
	UInt16 named = sGetLayoutForChannelRoles(sGetChannelRolesForWAVEMask(channelMask, channelCount));
	return (named != 0) ? named : UInt16(std::min<UInt32>(channelCount, kMaximumChannelCount));
}

bool sGetWAVEFormatForAudioTrack(const CAudioTrackMediaInfo& audioTrackMediaInfo, bool extensible,
                                 UInt32 channelMask, SWAVEFormatChunk& format) {
	format = SWAVEFormatChunk();
	Float32 sampleRate = audioTrackMediaInfo.getSampleRate(true);
	UInt64 channelCount = audioTrackMediaInfo.getChannelCount();
	// The rate is stored rounded; the byte rate counts whole frames of the
	// truncated rate. Computed in 64 bits, so that no product wraps; a
	// rate no field holds is cut to the largest.
	auto fitted = [](Float64 value) {
		return UInt32(std::clamp<Float64>(value, 0.0, std::numeric_limits<UInt32>::max()));
	};
	UInt64 truncatedRate = fitted(sampleRate);
	format.mSampleRate = fitted(Float64(sampleRate) + 0.5);
	format.mChannelCount = UInt16(channelCount);

	OSType codecID = audioTrackMediaInfo.getCodecTypeID();
	UInt64 averageBytesPerSecond = 0;
	UInt64 blockAlign = 0;
	if (codecID == CAudioTrackMediaInfo::kCodecTypeIDPCM) {
		UInt32 bits = audioTrackMediaInfo.getBitDepth();
		// Samples sit in whole bytes, as the encoder writes them: a depth
		// that is not a multiple of 8 takes the next whole byte, and
		// wBitsPerSample names that container, from which readers take the
		// sample size (sox misreads a plain form of 12 or 20 bits). The
		// depth itself is kept as the valid bits of the extensible form.
		UInt32 containerBytes = CAudioData::getBytesPerSample(bits);
		UInt64 frameBytes = UInt64(containerBytes) * channelCount;
		format.mFormatTag = extensible ? kWAVEFormatTagExtensible : kWAVEFormatTagPCM;
		format.mBitsPerSample = UInt16(containerBytes * 8);
		blockAlign = frameBytes;
		averageBytesPerSecond = frameBytes * truncatedRate;
		if (extensible) {
			format.mExtraSize = kExtensibleExtraSize;
			format.mHasExtension = true;
			format.mValidBitsPerSample = UInt16(bits);
			format.mChannelMask = channelMask;
			format.mSubFormat = kWAVESubFormatPCM;
		}
	} else if ((codecID == kCodecIDALaw) || (codecID == kCodecIDMuLaw)) {
		format.mFormatTag = (codecID == kCodecIDALaw) ? kWAVEFormatTagALaw : kWAVEFormatTagMuLaw;
		format.mBitsPerSample = kCompandedBitsPerSample;
		blockAlign = channelCount;
		averageBytesPerSecond = channelCount * truncatedRate;
	} else if (codecID == CDVIIntelIMAADPCMAudioCodec::kCodecID) {
		format.mFormatTag = kWAVEFormatTagIMAADPCM;
		format.mBitsPerSample = UInt16(kIMAADPCMBitsPerSample);
		format.mExtraSize = kIMAADPCMExtraSize;
		format.mSamplesPerBlock = UInt16(CDVIIntelIMAADPCMAudioCodec::getSamplesPerBlock());
		blockAlign = CDVIIntelIMAADPCMAudioCodec::getBlockAlign(UInt32(channelCount));
		averageBytesPerSecond = (channelCount * truncatedRate) / 2;
	} else
		return false;
	format.mBlockAlign = UInt16(std::min<UInt64>(blockAlign, std::numeric_limits<UInt16>::max()));
	format.mAverageBytesPerSecond = UInt32(std::min<UInt64>(averageBytesPerSecond, std::numeric_limits<UInt32>::max()));
	return true;
}

CData sMakeWAVEFormatChunkBody(const SWAVEFormatChunk& format) {
	CByteWriter writer(CByteCursor::kLittleEndian);
	writer.writeUInt16(format.mFormatTag);
	writer.writeUInt16(format.mChannelCount);
	writer.writeUInt32(format.mSampleRate);
	writer.writeUInt32(format.mAverageBytesPerSecond);
	writer.writeUInt16(format.mBlockAlign);
	writer.writeUInt16(format.mBitsPerSample);
	switch (format.mFormatTag) {
	case kWAVEFormatTagIMAADPCM:
		writer.writeUInt16(kIMAADPCMExtraSize);
		writer.writeUInt16(format.mSamplesPerBlock);
		break;
	case kWAVEFormatTagExtensible:
		writer.writeUInt16(kExtensibleExtraSize);
		writer.writeUInt16(format.mValidBitsPerSample);
		writer.writeUInt32(format.mChannelMask);
		writer.writeBytes(format.mSubFormat.data(), format.mSubFormat.size());
		break;
	default:
		writer.writeUInt16(0);
		break;
	}
	return writer.getData();
}
