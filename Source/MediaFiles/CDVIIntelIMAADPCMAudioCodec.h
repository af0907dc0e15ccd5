// CDVIIntelIMAADPCMAudioCodec: IMA ADPCM as WAVE files store it under format
// tag 0x0011 (the DVI/Intel variant: 4 bits per sample, 4:1), both
// directions, with the reference algorithm's step and index tables.
//
// Block layout (fixed here): for n channels a block is 256 × n bytes and
// holds 505 frames.
//
//     | header ch 0 | ... | header ch n-1 | group 0 | ... | group 62 |
//     header: SInt16 first sample (little-endian; also frame 0), UInt8 step
//             index, UInt8 reserved (0)
//     group:  4 bytes per channel, channels in order; each byte holds two
//             samples of its channel, the earlier in the low nibble.
//
// Group g, byte b of a channel holds frames 1 + 8g + 2b (low nibble) and
// 2 + 8g + 2b (high nibble).
//
// Other writers choose other block sizes (1024 or 2048 bytes are common):
// when the decode callbacks give a magic cookie, it is the file's format
// chunk body (WAVEFORMATEX, little-endian), whose nBlockAlign sets the block
// size to decode; a block then holds 1 + 8 × ((nBlockAlign - 4n) / 4n)
// frames.
//
// Decoded and encoder-input samples are 16-bit signed integers in the
// machine's byte order, interleaved ('NONE', 16 bits).
#pragma once

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"

class CDVIIntelIMAADPCMAudioCodecInternals;

class CDVIIntelIMAADPCMAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecID =
	    CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagIMAADPCM);

	CDVIIntelIMAADPCMAudioCodec();
	~CDVIIntelIMAADPCMAudioCodec() override;

	// The bytes of one block (256 per channel) and the frames it holds (505),
	// for the format chunk of WAVE files.
	static UInt32 getBlockAlign(UInt32 channelCount);
	static UInt32 getSamplesPerBlock();

	// 'NONE', 16 bits, the source's rate and channels.
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) override;
	// Duration: the frames of each whole block, plus the frames a truncated
	// last block holds (its first sample and each whole group of 8). Bit
	// rate: sample rate × (size in bits / frames), the division in integers;
	// 0 when the data holds no frame. 'Core' 'Parm' for a track without
	// channels, or a format chunk with codes of other than 4 bits or blocks
	// too small for their headers.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// As many frames as the buffer holds, block after block; a request from a
	// position seeks to its block first. A truncated last block gives the
	// frames it holds. 0 when frames were delivered, else 'OSSt' -39 at the
	// end; other errors of the callbacks unchanged. A buffer smaller than one
	// frame gets no frames and 0. 'Core' 'Parm' as for
	// getAudioTrackMediaInfo.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// 'NONE', 16 bits, the destination's rate and channels.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	// Blocks written so far.
	UInt32 getEncodedPacketCount() const override;

	// The registry's factory.
	static CAudioCodec* create(OSType codecID);

protected:
	// Collects frames; each full block of 505 is encoded and written (packet
	// count 1, frame count 505) and the track duration grows by 505. The
	// first failed write is returned.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;
	// Pads the pending frames with silence to a block and writes it; the
	// track duration grows by the real frames only.
	[[nodiscard]] UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;

private:
	[[nodiscard]] UInt64 readBlock(UInt64 blockIndex);
	[[nodiscard]] UInt64 writeBlock(CTimeInfo& trackDuration, UInt32 realFrameCount);

	CDVIIntelIMAADPCMAudioCodecInternals* mInternals;
};
