// The 'fmt ' chunk of WAVE files: the one place of its layout, and how its
// fields become the audio track's information.
//
//     offset  size  field
//     0       2     wFormatTag
//     2       2     nChannels
//     4       4     nSamplesPerSec
//     8       4     nAvgBytesPerSec
//     12      2     nBlockAlign
//     14      2     wBitsPerSample
//     16      2     cbSize (bytes that follow)
//     IMA ADPCM (0x0011):
//     18      2     wSamplesPerBlock
//     extensible (0xFFFE):
//     18      2     wValidBitsPerSample
//     20      4     dwChannelMask
//     24      16    sub-format (a GUID, bytes in file order)
//
// Numbers are little-endian. Accepted encodings and what the track becomes:
//
//     tag     condition                     codec          bit depth   flags
//     1       8 to 32 bits                  'NONE'         bits        offset binary at 8 bits
//     3       32 bits                       'fl32'         32
//     6       -                             'alaw'         16          big-endian
//     7       -                             'ulaw'         16          big-endian
//     0x11    a block geometry that holds   'ms' 0x0011    16
//             wSamplesPerBlock frames
//     0x31    -                             'ms' 0x0031    16          big-endian
//     0x50    -                             '.mp2'         16
//     0xFFFE  PCM sub-format, 1 to 32       'NONE'         valid bits  offset binary at 8 bits
//             valid bits in containers of
//             8 to 32 bits (whole bytes: 12
//             takes 16)
//
// Everything else is refused: other tags, floating-point samples other than
// 32-bit (64-bit float), the extensible form with any other sub-format
// (extensible float included), no channels or more than a channel word
// holds, a sample rate outside 1 Hz to kWAVEMaximumSampleRate.
//
// The writer stores four forms, each with cbSize:
//
//     codec          body  tag     block align    bytes/s        bits       extension
//     'NONE'         18    1       bytes × ch     bytes × ch × R 8 × bytes  -
//     'NONE' + mask  40    0xFFFE  bytes × ch     bytes × ch × R 8 × bytes  depth, mask, PCM
//     'alaw' 'ulaw'  18    6, 7    ch             ch × R         8          -
//     'ms' 0x0011    20    0x11    256 × ch       ch × R / 2     4          505 frames/block
//
// where bytes is the whole bytes a sample of the depth takes, ch the channel
// count and R the sample rate truncated; nSamplesPerSec is the rate rounded.
// A depth of 12 or 20 bits is written as 16 or 24 in the plain form (the
// samples are the same) and as the valid bits of the extensible one.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <array>

class CAudioTrackMediaInfo;

// Format tags.
enum : UInt16 {
	kWAVEFormatTagPCM = 0x0001,
	kWAVEFormatTagIEEEFloat = 0x0003,
	kWAVEFormatTagALaw = 0x0006,
	kWAVEFormatTagMuLaw = 0x0007,
	kWAVEFormatTagIMAADPCM = 0x0011,
	kWAVEFormatTagGSM610 = 0x0031,
	kWAVEFormatTagMPEG = 0x0050,
	kWAVEFormatTagExtensible = 0xFFFE,
};

// The highest sample rate accepted (8 × 192000 Hz); above it a header is
// taken to be damaged.
constexpr UInt32 kWAVEMaximumSampleRate = 1536000;

using SWAVEGUID = std::array<UInt8, 16>;

// The sub-formats of the extensible form, bytes in file order.
extern const SWAVEGUID kWAVESubFormatPCM;
extern const SWAVEGUID kWAVESubFormatIEEEFloat;

// The fields of a format chunk body, as read.
struct SWAVEFormatChunk {
	UInt16 mFormatTag = 0;
	UInt16 mChannelCount = 0;
	UInt32 mSampleRate = 0;
	UInt32 mAverageBytesPerSecond = 0;
	UInt16 mBlockAlign = 0;
	UInt16 mBitsPerSample = 0;
	// 0 when the body ends before it.
	UInt16 mExtraSize = 0;
	// IMA ADPCM; 0 when absent.
	UInt16 mSamplesPerBlock = 0;
	// The extensible form, when the body holds it whole.
	bool mHasExtension = false;
	UInt16 mValidBitsPerSample = 0;
	UInt32 mChannelMask = 0;
	SWAVEGUID mSubFormat{};
};

// The bytes of the fixed part, without which a body is not a format.
constexpr UInt32 kWAVEFormatChunkMinimumBodySize = 16;
// The body size of the complete extensible form.
constexpr UInt32 kWAVEFormatChunkExtensibleBodySize = 40;
// What a reader needs of a body at most; the rest is not used.
constexpr UInt32 kWAVEFormatChunkUsedBodySize = 40;

// The fields of the body. False for a body shorter than 16 bytes.
bool sReadWAVEFormatChunkBody(const CData& body, SWAVEFormatChunk& format);

// What identification learns from a format: the track's codec, depth, rate,
// channel word, flags and bit rate are set on the track. The empty text when
// the format is accepted, else the log line that says why it is refused.
CString sSetupAudioTrackForWAVEFormat(const SWAVEFormatChunk& format, CAudioTrackMediaInfo& audioTrackMediaInfo);

// The format the writer stores for the track (its codec, depth, rate and
// channel count); for 'NONE' the extensible form with the channel mask (0
// names no places) when extensible is set. False for a codec it does not
// write.
bool sGetWAVEFormatForAudioTrack(const CAudioTrackMediaInfo& audioTrackMediaInfo, bool extensible,
                                 UInt32 channelMask, SWAVEFormatChunk& format);
// The body of the format: 16 bytes and cbSize, then the samples per block of
// IMA ADPCM or the extension of the extensible form.
CData sMakeWAVEFormatChunkBody(const SWAVEFormatChunk& format);

// The channel configuration word of an extensible channel mask for a count:
// the named layout whose roles are the mask's places in its order, else the
// count (the track then carries the mask's roles).
UInt16 sGetChannelsForWAVEChannelMask(UInt32 channelMask, UInt16 channelCount);
