// CCoreAudioAudioCodec: the codecs that the platform's audio converter
// serves: AAC Low Complexity ('mp4a') and Low Delay ('aacl'), Apple Lossless
// ('alac'), A-law ('alaw'), µ-law ('ulaw') and IMA4 ('ima4') in both
// directions, and for decoding MP3 ('ms' + 0x0055 and '.mp3'), QDesign
// Music 2 ('QDM2') and QCELP ('Qclp'). The codec id chosen at creation picks
// the converter's input format and the packet decoder that fetches the
// packets from the media file; the converter turns them into 32-bit float
// samples (or whatever linear PCM the chosen format asks for).
//
// Encoding goes the other way: the converter turns the samples into packets
// of the id's format, which a packet encoder writes through the media file's
// encode callbacks.
#pragma once

#include "CAudioCodec.h"
#include "CAudioCodecRegistry.h"

class CCoreAudioAudioCodecInternals;
class CCoreAudioCodecDecoder;
class CCoreAudioCodecEncoder;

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

	// What getAudioTrackMediaInfo completes besides the duration and the bit
	// rate; only MPEG audio streams tell them.
	enum : UInt32 {
		kGetAudioTrackMediaInfoBitDepth = 0x01,
		kGetAudioTrackMediaInfoSampleRate = 0x02,
		kGetAudioTrackMediaInfoChannels = 0x04,
	};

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
	// With an MPEG packet decoder (made by prepareForDecode, or by the
	// set-up for the MP3 ids), from the stream's frames: bit depth, rate,
	// channels, duration and bit rate as the flags ask. Otherwise the
	// converter is set up for the track's channels, and for formats of fixed
	// packet size the duration (flag 0x08) is the frames of the whole
	// packets the data holds and the bit rate (flag 0x10) follows from it;
	// for formats of variable packet size both stay unset. Errors of the
	// set-up unchanged; 'Core' '!imp' once a non-MPEG packet decoder exists.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// Fills the buffer with decoded frames, stamped with the position of the
	// first. A request from a position restarts at the packet nearest to it
	// (the stamp is that packet's first frame); in MPEG audio at the frame
	// that the scanner finds near it, stamped with the position asked for. 'OSSt' -39 at the end;
	// errors of the callbacks unchanged; a converter failure as 'OSSt' with
	// its status, never as the end of the data.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// For 'alac' integer PCM of the destination's bit depth, else 32-bit
	// float; the destination's rate and channels. It belongs to this codec.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	// Keeps a copy: for 'mp4a' and 'aacl' the AAC settings record (bit-rate
	// control mode, bit rate, quality), applied when encoding starts.
	void setCodecSettings(const CData& codecSettings) override;
	// The packets written so far.
	UInt32 getEncodedPacketCount() const override;
	// After finishEncode: for AAC an MPEG-4 ES descriptor, for Apple
	// Lossless its 'frma' chain ('frma', 'alac' box, terminator); empty for
	// IMA4, A-law and µ-law, and before the end.
	CData getMagicCookie() override;

protected:
	// Converts the buffer and writes every packet the converter hands out.
	// The first call sets the converter up; its failure ('OSSt' with the
	// converter's status, with both descriptions in the log, for a format
	// the converter cannot encode, such as a rate AAC Low Delay does not
	// write) is returned. A rejected AAC setting is reported and
	// encoding goes on. Converter failures as 'OSSt' with the status;
	// errors of the encode callbacks unchanged.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;
	// Ends the stream: writes the packets the converter still holds and
	// takes the magic cookie. A codec that never received audio sets the
	// converter up here, so that its file gets a valid empty stream. Errors
	// as performEncode.
	[[nodiscard]] UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;

private:
	// The packet decoders read through this codec's decode callbacks; the
	// packet encoders write through its encode callbacks.
	friend class CCoreAudioCodecDecoder;
	friend class CCoreAudioCodecEncoder;

	[[nodiscard]] UInt64 setupForDecode(const CAudioTrackMediaInfo& audioTrackMediaInfo);
	[[nodiscard]] UInt64 setupForEncode();
	// Fills the output buffer of the given capacity and packet count and
	// writes what came back; whether packets came.
	[[nodiscard]] UInt64 encodePackets(UInt32 byteCapacity, UInt32 packetCount, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration, bool& gotPackets);
	[[nodiscard]] UInt64 writeEncodedData(const CAudioData& audioData);

	CCoreAudioAudioCodecInternals* mInternals;
};
