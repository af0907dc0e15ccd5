// CCoreAudioAudioCodec: the codecs that the platform's audio converter
// serves: AAC Low Complexity ('mp4a') and Low Delay ('aacl'), Apple Lossless
// ('alac'), A-law ('alaw'), µ-law ('ulaw') and IMA4 ('ima4') in both
// directions, and for decoding MP3 ('ms' + 0x0055 and '.mp3'), QDesign
// Music 2 ('QDM2') and QCELP ('Qclp'). The codec id chosen at creation picks
// the converter's input format and the packet decoder that fetches the
// packets from the media file; the converter turns them into 32-bit float
// samples (or whatever linear PCM the chosen format asks for).
//
// Encoding is not served yet: performEncode answers 'Core' '!imp'.
#pragma once

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"

class CCoreAudioAudioCodecInternals;
class CCoreAudioCodecDecoder;

class CCoreAudioAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
	static constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");
	static constexpr OSType kCodecIDALaw = sFourCharCode("alaw");
	static constexpr OSType kCodecIDIMA4 = sFourCharCode("ima4");
	static constexpr OSType kCodecIDAppleLossless = sFourCharCode("alac");
	static constexpr OSType kCodecIDMP3CBR =
	    CAudioCodecRegistry::getWAVEFormatCodecID(CAudioCodecRegistry::kWAVEFormatTagMPEGLayer3);
	static constexpr OSType kCodecIDMP3VBR = sFourCharCode(".mp3");
	static constexpr OSType kCodecIDQDesign2 = sFourCharCode("QDM2");
	static constexpr OSType kCodecIDQCELP = sFourCharCode("Qclp");
	static constexpr OSType kCodecIDULaw = sFourCharCode("ulaw");

	explicit CCoreAudioAudioCodec(OSType codecID);
	~CCoreAudioAudioCodec() override;

	// The registry's factory: a codec for the id; the caller owns it.
	static CAudioCodec* create(OSType codecID);

	// Whether the source is an MPEG audio stream, told by its frames: '.mp3'
	// with a Xing table of contents, 'ms' + 0x0055 without, 0 for no MPEG
	// stream, whatever this codec's id is. An MPEG packet decoder found here
	// stays for decoding.
	[[nodiscard]] UInt64 prepareForDecode() override;
	// One format: 32-bit float, interleaved, at the source's rate and
	// channels. It belongs to this codec.
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) override;
	// Stores the format and sets the converter up for it (a converter made
	// for another format before is replaced); a set-up failure is reported
	// and returned again by decode.
	void setDecodingAudioTrackMediaInfo(const CAudioTrackMediaInfo& audioTrackMediaInfo) override;
	// With an MPEG packet decoder, from the stream's frames. Otherwise the
	// converter is set up for the track's channels, and for formats of fixed
	// packet size the duration (flag 0x08) is the frames of the whole
	// packets the data holds and the bit rate (flag 0x10) follows from it;
	// for formats of variable packet size both stay unset. Errors of the
	// set-up unchanged; 'Core' '!imp' once a non-MPEG packet decoder exists.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// Fills the buffer with decoded frames, stamped with the position of the
	// first. A request from a position restarts at the packet nearest to it
	// (the stamp is that packet's first frame). 'OSSt' -39 at the end;
	// errors of the callbacks unchanged; a converter failure as 'OSSt' with
	// its status, never as the end of the data.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// For 'alac' integer PCM of the destination's bit depth, else 32-bit
	// float; the destination's rate and channels. It belongs to this codec.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;

protected:
	// 'Core' '!imp': encoding through the converter is not served yet.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;

private:
	// The packet decoders read through this codec's decode callbacks.
	friend class CCoreAudioCodecDecoder;

	[[nodiscard]] UInt64 setupForDecode(const CAudioTrackMediaInfo& audioTrackMediaInfo);

	CCoreAudioAudioCodecInternals* mInternals;
};
