// MP4Movie: the movie atom ('moov') of an MPEG-4 audio file this program
// writes, with its one sound track, built from what the encoder produced,
// and the 'mdat' header behind it:
//
//     moov
//       mvhd
//       trak
//         tkhd
//         mdia
//           mdhd, hdlr ('soun')
//           minf
//             smhd, dinf/dref/url
//             stbl
//               stsd   one sample entry; the codec box from the cookie
//               stts   runs of equal frames per packet
//               stsc   one chunk per encoded buffer
//               stsz   the size of every packet (once, when all are equal)
//               stco   the chunk offsets, or co64 when one needs 64 bits
//       udta/meta/ilst  the tags, when there are any to write
//     mdat              header only: the packets follow it
//
// The chunk offsets are the final file offsets: the size of the movie atom
// is known before it is written.
#pragma once

#include "CData.h"
#include "PlatformDefinitions.h"

#include <vector>

class CAtom;
class CFileX;

// One encoded buffer: packets of equal frames; its bytes are split evenly
// over its packets, the last packet taking what is left.
struct SMP4PacketRun {
	UInt32 mPacketCount = 0;
	UInt32 mFramesPerPacket = 0;
	UInt32 mBytesPerPacket = 0;
	UInt64 mByteCount = 0;
};

// What the movie atom says about the track.
struct SMP4MovieDescription {
	OSType mCodecID = 0;
	UInt16 mChannelCount = 0;
	UInt8 mBitDepth = 0;
	Float32 mSampleRate = 0.0f;
	// In samples.
	UInt64 mLength = 0;
	// Seconds since 1 January 1904, for creation and modification.
	UInt32 mTimeStamp = 0;
	// The encoder's codec configuration.
	CData mMagicCookie;
	// In the order the packets are stored.
	std::vector<SMP4PacketRun> mRuns;
};

// Writes, at the file's position, the movie atom for the description (with
// the item list in udta/meta when one is given; it is written, not kept) and
// the 'mdat' header for the runs' bytes, so that the packets follow. An
// 'mdat' that does not fit a 32-bit size gets the 64-bit header. Errors of
// the file; 'Core' 'Parm' (reported) for an AAC or Apple Lossless cookie in
// the QuickTime form whose boxes are not the expected ones.
[[nodiscard]] UInt64 sWriteMP4MovieAndMediaDataHeader(CFileX& file, const SMP4MovieDescription& description,
                                                      CAtom* itemList);
