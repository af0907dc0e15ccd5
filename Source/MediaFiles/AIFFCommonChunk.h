// The 'COMM' and 'FVER' chunks of AIFF and AIFF-C files: the one place of
// their layouts, of the 80-bit sample rate and of how the compression types
// become the audio track's information.
//
//     'COMM'
//     offset  size  field
//     0       2     channels
//     2       4     sample frames (AIFF-C: packets)
//     6       2     sample size, in bits
//     8       10    sample rate: UInt16 sign and exponent, UInt64 mantissa
//     AIFF-C only:
//     18      4     compression type
//     22      1+n   compression name: count byte, n bytes of Mac Roman text,
//                   a zero byte when count byte and text are of odd length
//
//     'FVER'  UInt32 format version, A2 80 51 40 (version 1 of AIFF-C)
//
// Numbers are big-endian. The sample rate is the top 16 bits of the
// mantissa m and the exponent e: m × 2^(e − 16398); the lower 48 bits are
// not used.
//
// Accepted compressions and what the track becomes:
//
//     compression             condition     codec         bit depth    flags
//     none (AIFF), 'NONE'     1 to 32 bits  'NONE'        sample size  big-endian
//     'twos'                  1 to 32 bits  'NONE'        sample size  big-endian
//     'sowt'                  1 to 32 bits  'NONE'        sample size  little-endian
//     'raw '                  8 bits        'NONE'        8            big-endian, offset binary
//     'alaw', 'ulaw', 'ima4',               the same      16           big-endian
//     'Qclp', 'QDM2'
//
// Everything else is refused with a line that says why: other compressions
// (floating-point 'fl32' and 'fl64' among them), sizes outside the
// conditions, no channels or more than a channel word holds, and sample
// rates that are not finite, positive and at most kAIFFMaximumSampleRate.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CAudioTrackMediaInfo;

// Compression types.
enum : OSType {
	kAIFFCompressionNone = sFourCharCode("NONE"),
	kAIFFCompressionTwos = sFourCharCode("twos"),
	kAIFFCompressionSowt = sFourCharCode("sowt"),
	kAIFFCompressionRaw = sFourCharCode("raw "),
	kAIFFCompressionALaw = sFourCharCode("alaw"),
	kAIFFCompressionULaw = sFourCharCode("ulaw"),
	kAIFFCompressionIMA4 = sFourCharCode("ima4"),
	kAIFFCompressionQCELP = sFourCharCode("Qclp"),
	kAIFFCompressionQDesign2 = sFourCharCode("QDM2"),
};

// The body of 'FVER' and its only version.
constexpr UInt32 kAIFFFormatVersionChunkBodySize = 4;
constexpr UInt32 kAIFFCVersion1 = 0xA2805140;

// The body of an AIFF 'COMM', and the least of an AIFF-C one that holds the
// compression type.
constexpr UInt32 kAIFFCommonChunkBodySize = 18;
constexpr UInt32 kAIFFCommonChunkCompressionBodySize = 22;
// Where the sample frames lie in the body (patched when writing ends).
constexpr UInt32 kAIFFCommonChunkSampleFramesOffset = 2;
// What a reader needs of a body at most: the name is not used.
constexpr UInt32 kAIFFCommonChunkUsedBodySize = kAIFFCommonChunkCompressionBodySize;

// The highest sample rate accepted (8 × 192000 Hz); above it a header is
// taken to be damaged.
constexpr Float64 kAIFFMaximumSampleRate = 1536000.0;

// The fields of a 'COMM' body, as read.
struct SAIFFCommonChunk {
	UInt16 mChannelCount = 0;
	UInt32 mSampleFrameCount = 0;
	UInt16 mSampleSize = 0;
	// Sign bit and 15-bit exponent, and the 64-bit mantissa.
	UInt16 mSampleRateExponent = 0;
	UInt64 mSampleRateMantissa = 0;
	// AIFF-C with a body that holds it.
	bool mHasCompressionType = false;
	OSType mCompressionType = 0;
};

// The fields of the body; an AIFF-C body of at least 22 bytes gives its
// compression type, any other none. False for a body shorter than 18 bytes.
bool sReadAIFFCommonChunkBody(const CData& body, bool isAIFFC, SAIFFCommonChunk& common);

// The sample rate of the 80-bit field: m × 2^(e − 16398) with m the top 16
// bits of the mantissa; negative for a set sign bit, possibly infinite.
Float64 sGetAIFFSampleRate(UInt16 signAndExponent, UInt64 mantissa);

// What identification learns from the chunk: codec, bit depth, rate,
// channels and flags are set on the track. The empty text when the chunk is
// accepted, else the log line that says why it is refused.
CString sSetupAudioTrackForAIFFCommonChunk(const SAIFFCommonChunk& common, CAudioTrackMediaInfo& audioTrackMediaInfo);

// The body for the track's channels, bit depth and rate, with 0 sample
// frames. AIFF-C adds the compression type and its name (characters Mac Roman
// cannot hold become "_"). The rate is rounded to a whole number and stored
// with 16 significant bits, normalised.
CData sMakeAIFFCommonChunkBody(const CAudioTrackMediaInfo& audioTrackMediaInfo, bool isAIFFC, OSType compressionType,
                               const CString& compressionName);
