#include "AIFFCommonChunk.h"

#include "CAudioTrackMediaInfo.h"
#include "CByteCursor.h"
#include "CByteWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The fields of the body, in order.
constexpr UInt32 kChannelsOffset = 0;
constexpr UInt32 kSampleFramesOffset = 2;
constexpr UInt32 kSampleSizeOffset = 6;
constexpr UInt32 kSampleRateOffset = 8;
constexpr UInt32 kSampleRateSize = 10;
constexpr UInt32 kCompressionTypeOffset = 18;
static_assert(kSampleFramesOffset == kChannelsOffset + 2);
static_assert(kAIFFCommonChunkSampleFramesOffset == kSampleFramesOffset);
static_assert(kSampleSizeOffset == kSampleFramesOffset + 4);
static_assert(kSampleRateOffset == kSampleSizeOffset + 2);
static_assert(kAIFFCommonChunkBodySize == kSampleRateOffset + kSampleRateSize);
static_assert(kCompressionTypeOffset == kAIFFCommonChunkBodySize);
static_assert(kAIFFCommonChunkCompressionBodySize == kCompressionTypeOffset + 4);

// The exponent at which the top 16 bits of the mantissa are the rate itself.
constexpr SInt32 kSampleRateUnitExponent = 16398;
constexpr UInt16 kSignBit = 0x8000;
constexpr UInt16 kExponentMask = 0x7FFF;
constexpr UInt32 kMantissaTopShift = 48;
constexpr UInt16 kMantissaTopBit = 0x8000;

// Samples of uncompressed tracks: whole bytes of at most 32 bits.
constexpr UInt16 kMaximumSampleSize = 32;
constexpr UInt16 kRawSampleSize = 8;
// What compressed tracks decode to, as WAVE files give it.
constexpr UInt8 kCompressedBitDepth = 16;
// A channel word holds the count in its low byte.
constexpr UInt16 kMaximumChannelCount = 255;

// Written for name characters Mac Roman cannot hold.
constexpr UInt8 kCompressionNameLossByte = '_';

CString sRefusal(const CString& text) {
	return CString("AIFF Media File - ") + text;
}

struct SCompression {
	OSType mType;
	// 'NONE' for the uncompressed types, else the type itself.
	OSType mCodecID;
	bool mIsUncompressed;
	bool mBigEndian;
	bool mOffsetBinary;
};

constexpr SCompression kCompressions[] = {
    {kAIFFCompressionNone, CAudioTrackMediaInfo::kCodecTypeIDPCM, true, true, false},
    {kAIFFCompressionTwos, CAudioTrackMediaInfo::kCodecTypeIDPCM, true, true, false},
    {kAIFFCompressionSowt, CAudioTrackMediaInfo::kCodecTypeIDPCM, true, false, false},
    {kAIFFCompressionRaw, CAudioTrackMediaInfo::kCodecTypeIDPCM, true, true, true},
    {kAIFFCompressionALaw, kAIFFCompressionALaw, false, true, false},
    {kAIFFCompressionULaw, kAIFFCompressionULaw, false, true, false},
    {kAIFFCompressionIMA4, kAIFFCompressionIMA4, false, true, false},
    {kAIFFCompressionQCELP, kAIFFCompressionQCELP, false, true, false},
    {kAIFFCompressionQDesign2, kAIFFCompressionQDesign2, false, true, false},
};

CString sCodeText(OSType code) {
	return CString(code, true, CString::kOSType);
}

} // namespace

bool sReadAIFFCommonChunkBody(const CData& body, bool isAIFFC, SAIFFCommonChunk& common) {
	common = SAIFFCommonChunk();
	if (body.getLength() < kAIFFCommonChunkBodySize)
		return false;
	CByteCursor cursor(body, CByteCursor::kBigEndian);
	common.mChannelCount = cursor.readUInt16();
	common.mSampleFrameCount = cursor.readUInt32();
	common.mSampleSize = cursor.readUInt16();
	common.mSampleRateExponent = cursor.readUInt16();
	common.mSampleRateMantissa = cursor.readUInt64();
	// A plain AIFF file has no compression, whatever follows the rate; an
	// AIFF-C body too short for the type is taken as uncompressed too.
	if (isAIFFC && (cursor.remaining() >= 4)) {
		common.mHasCompressionType = true;
		common.mCompressionType = cursor.readOSType();
	}
	return !cursor.hasFailed();
}

Float64 sGetAIFFSampleRate(UInt16 signAndExponent, UInt64 mantissa) {
	SInt32 exponent = SInt32(signAndExponent & kExponentMask) - kSampleRateUnitExponent;
	Float64 rate = std::ldexp(Float64(mantissa >> kMantissaTopShift), exponent);
	return ((signAndExponent & kSignBit) != 0) ? -rate : rate;
}

CString sSetupAudioTrackForAIFFCommonChunk(const SAIFFCommonChunk& common, CAudioTrackMediaInfo& audioTrackMediaInfo) {
	// The fields every compression needs, checked before anything is derived
	// from them.
	if (common.mChannelCount == 0)
		return sRefusal(CString("the file has no channels"));
	if (common.mChannelCount > kMaximumChannelCount)
		return sRefusal(CString(UInt32(common.mChannelCount)) + CString(" channels are more than are supported (") +
		                CString(UInt32(kMaximumChannelCount)) + CString(")"));
	Float64 sampleRate = sGetAIFFSampleRate(common.mSampleRateExponent, common.mSampleRateMantissa);
	if (!std::isfinite(sampleRate) || (sampleRate < 1.0) || (sampleRate > kAIFFMaximumSampleRate))
		return sRefusal(CString::format("a sample rate of %g Hz is not supported", sampleRate));

	OSType compressionType = common.mHasCompressionType ? common.mCompressionType : kAIFFCompressionNone;
	const SCompression* compression = nullptr;
	for (const SCompression& row : kCompressions)
		if (row.mType == compressionType)
			compression = &row;
	if (compression == nullptr)
		return sRefusal(CString("Unsupported compression type: ") + sCodeText(compressionType));

	UInt8 bitDepth = kCompressedBitDepth;
	if (compression->mIsUncompressed) {
		if ((common.mSampleSize == 0) || (common.mSampleSize > kMaximumSampleSize))
			return sRefusal(CString("samples of ") + CString(UInt32(common.mSampleSize)) +
			                CString(" bits are not supported"));
		// Offset binary describes 8-bit samples only.
		if (compression->mOffsetBinary && (common.mSampleSize != kRawSampleSize))
			return sRefusal(CString("offset-binary samples of ") + CString(UInt32(common.mSampleSize)) +
			                CString(" bits are not supported (only 8-bit 'raw ' is read)"));
		bitDepth = UInt8(common.mSampleSize);
	}

	audioTrackMediaInfo.setCodecTypeID(compression->mCodecID);
	audioTrackMediaInfo.setBitDepth(bitDepth);
	audioTrackMediaInfo.setSampleRate(Float32(sampleRate));
	audioTrackMediaInfo.setChannels(common.mChannelCount);
	audioTrackMediaInfo.setDataIsBigEndian(compression->mBigEndian);
	audioTrackMediaInfo.setDataIsOffsetBinary(compression->mOffsetBinary);
	audioTrackMediaInfo.setDataIsInterleaved(true);
	return CString::mEmpty;
}

CData sMakeAIFFCommonChunkBody(const CAudioTrackMediaInfo& audioTrackMediaInfo, bool isAIFFC, OSType compressionType,
                               const CString& compressionName) {
	// The rate rounded to a whole number, halved until it fits 16 bits: those
	// bits are the top of the mantissa. They are then shifted up until the
	// mantissa's integer bit is set, so that every reader sees a normal
	// number (x87 code takes an unnormal for an invalid operand).
	SInt32 exponent = kSampleRateUnitExponent;
	Float64 value = Float64(audioTrackMediaInfo.getSampleRate(true)) + 0.5;
	if (!(value >= 1.0))
		value = 0.0;
	while (value > 65535.0) {
		value /= 2.0;
		exponent++;
	}
	UInt16 top = UInt16(value);
	if (top == 0)
		exponent = 0;
	else
		while ((top & kMantissaTopBit) == 0) {
			top = UInt16(top << 1);
			exponent--;
		}

	CByteWriter writer(CByteCursor::kBigEndian);
	writer.writeUInt16(audioTrackMediaInfo.getChannelCount());
	writer.writeUInt32(0);
	writer.writeUInt16(audioTrackMediaInfo.getBitDepth());
	writer.writeUInt16(UInt16(exponent & kExponentMask));
	writer.writeUInt64(UInt64(top) << kMantissaTopShift);
	if (isAIFFC) {
		writer.writeOSType(compressionType);
		CData name = compressionName.getData(CString::kEncodingMacRoman, kCompressionNameLossByte);
		UInt32 count = std::min<UInt32>(name.getLength(), std::numeric_limits<UInt8>::max());
		writer.writeUInt8(UInt8(count));
		writer.writeBytes(name.getBytes(), count);
		if (((1 + count) % 2) != 0)
			writer.writeZeros(1);
	}
	return writer.getData();
}
