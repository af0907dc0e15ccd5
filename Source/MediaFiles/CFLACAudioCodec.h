// CFLACAudioCodec: FLAC decoding and encoding through libFLAC's stream
// decoder and encoder, as a native FLAC stream or as FLAC in Ogg
// (setOggContainer), always over the codec's decode and encode callbacks:
// the library's callbacks are trampolines to them that record the library's
// status, which the member that drove the library turns into an error value.
//
// The stream's Vorbis comment block is read into the items of the 'FLAC'
// comment family (FLACCommentMetadata.h) and written back from them, ending
// with "ENCODER" = the application's name and version.
//
// Samples are integer PCM ('NONE') of the stream's bit depth, little-endian,
// interleaved, each in a container of ceil(bits / 8) bytes holding the
// sample's value (a 12-bit sample is a 16-bit container whose value lies in
// -2048 to 2047); 8-bit samples are signed. The encoder takes the same form.
//
// Streams are outside data. A STREAMINFO that leaves the total length open
// (written by an encoder that could not seek back) is accepted; the length is
// then found from the last frames of the stream. Lost sync, bad frame
// headers and CRC mismatches are logged (the first few) and decoding goes on;
// a stream the library cannot parse, a failed read and a decoder that makes
// no progress end decoding with an error value. Where decoding reaches the
// end of a stream that holds fewer samples than its STREAMINFO states, or
// (decoded from its start without a seek) whose audio does not match
// STREAMINFO's MD5 signature, that is logged as a warning. Each of these
// kinds of damage is also noted in plain words for the report capture
// (sNoteDamagedData): decoding goes on, but a result made of the stream
// misses audio.
//
// Error values: 'FLD1' with the library's status when a decoder cannot
// start, 'FLD7' with the library's error status, 'FLE1' with the status when
// an encoder cannot start, 'FLE3' 1 when it cannot encode, and the errors of
// the callbacks unchanged. Their texts are libFLAC's own status names
// (registerErrorDescriptions).
#pragma once

#include "CAudioCodec.h"
#include "CAudioCodecEncodingSettings.h"

class CFLACAudioCodecInternals;
class CMetadataValueStorage;

class CFLACAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecID = sFourCharCode("FLAC");

	// The error domains, each with the numbers of one libFLAC status type.
	static constexpr OSType kDecoderInitErrorDomain = sFourCharCode("FLD1");
	static constexpr OSType kDecoderReadErrorDomain = sFourCharCode("FLD2");
	static constexpr OSType kDecoderSeekErrorDomain = sFourCharCode("FLD3");
	static constexpr OSType kDecoderTellErrorDomain = sFourCharCode("FLD4");
	static constexpr OSType kDecoderLengthErrorDomain = sFourCharCode("FLD5");
	static constexpr OSType kDecoderWriteErrorDomain = sFourCharCode("FLD6");
	static constexpr OSType kDecoderErrorDomain = sFourCharCode("FLD7");
	static constexpr OSType kEncoderInitErrorDomain = sFourCharCode("FLE1");
	static constexpr OSType kEncoderReadErrorDomain = sFourCharCode("FLE2");
	static constexpr OSType kEncoderWriteErrorDomain = sFourCharCode("FLE3");
	static constexpr OSType kEncoderSeekErrorDomain = sFourCharCode("FLE4");
	static constexpr OSType kEncoderTellErrorDomain = sFourCharCode("FLE5");
	// The encoder could not encode or finish.
	static constexpr UInt64 kEncoderWriteError = sMakeError(kEncoderWriteErrorDomain, SInt32(1));

	// What getAudioTrackMediaInfo completes, besides the duration and the bit
	// rate of the base; the file identifiers ask for all of them (63).
	enum : UInt32 {
		kGetAudioTrackMediaInfoBitDepth = 0x01,
		kGetAudioTrackMediaInfoSampleRate = 0x02,
		kGetAudioTrackMediaInfoChannels = 0x04,
		kGetAudioTrackMediaInfoComments = 0x20,
		kGetAudioTrackMediaInfoAll = 0x3F,
	};

	// Native FLAC, no decoder or encoder yet, the default settings.
	CFLACAudioCodec();
	// Deletes the decoder and the encoder (an encoder is not finished).
	~CFLACAudioCodec() override;

	// The registry's factory.
	static CAudioCodec* create(OSType codecID);
	// Run when the codec registers: the 'FLD*' and 'FLE*' error texts, taken
	// from libFLAC's status-name tables, and the FLAC comment family in the
	// shared metadata registry.
	static void registerCodecResources();
	static void registerErrorDescriptions();
	// The encoding settings of a write file type offering FLAC: the settings
	// dialog, the choice flags, the sample rates 8000 to 96000 Hz, 8, 16 and
	// 24 bits, mono and stereo, and a make-legal proc that keeps the depth in
	// 4 to 32 bits, the rate at most 1048575 Hz and at most 8 channels.
	static void setupEncodingSettings(CAudioCodecEncodingSettings& settings);

	// Ogg FLAC instead of native FLAC; set before the first use.
	void setOggContainer(bool ogg);
	// Whether the places of the channels to write are stated (true until
	// set). Channels of no stated place beyond stereo are written with a
	// WAVEFORMATEXTENSIBLE_CHANNEL_MASK comment of 0, so that readers do not
	// take them to be in FLAC's layout of their count. Set before encoding.
	void setChannelPlacesStated(bool stated);
	// Sets up the codec, when it is FLAC, for a file writing it: Ogg FLAC or
	// native, and whether the places of its channels are stated.
	static void prepareForWriting(CAudioCodec& audioCodec, bool ogg, const SChannelRoles& writtenRoles);

	// 'FLAC' when the decode callbacks give a FLAC stream with a STREAMINFO
	// block (its length may be open), else 0.
	[[nodiscard]] UInt64 prepareForDecode() override;
	// 'NONE', the source's bit depth, rate and channels, interleaved,
	// little-endian, signed; owned by this codec.
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) override;
	// Fills the track from the stream by the flags (kGetAudioTrackMediaInfo...):
	// bit depth, sample rate, channels, duration, bit rate (the stream's size
	// in bits over its seconds), and with the comments flag the comments into
	// the track's parent media information. 'FLD1' with the status when the
	// decoder cannot start, the recorded error when the metadata cannot be
	// read, 'FLD7' 3 for a stream without STREAMINFO; callback errors
	// unchanged.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// The same with the comments stored into target (not owned; null for
	// none) when the comments flag is set.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags,
	                                            CMetadataValueStorage* target);
	// One FLAC frame per call (the buffer grows to hold it), stamped with the
	// time of its first sample; a request from a position starts at that
	// sample. 'OSSt' -39 at the end of the stream (a short stream or an MD5
	// mismatch is noted as damage then, not returned) and for a position
	// past it; 'FLD1' with the status when the decoder cannot start; 'FLD7' 3 for
	// a stream the library cannot parse, a stream without STREAMINFO or a
	// decoder that makes no progress; 'FLD3' 1 for a failed seek; 'Core'
	// 'MeMF' when the library runs out of memory; callback errors unchanged.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// 'NONE', interleaved, the destination's bit depth, rate and channels;
	// owned by this codec.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	// Reads CFLACAudioCodecEncodingSettings from the record.
	void setCodecSettings(const CData& codecSettings) override;

protected:
	// Starts the encoder at the first buffer (writing the stream's header
	// and comments), then encodes the buffer's samples; the track duration
	// grows as frames are written. 'FLE1' with the status when the encoder
	// cannot start, 'FLE3' 1 when it cannot encode (both logged), 'Core'
	// 'Parm' for an input format other than integer PCM of 1 to 8 channels.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;
	// Writes the last frames and completes the STREAMINFO block. Before any
	// audio it starts the encoder first, so the stream is a valid empty one.
	// 'FLE3' 1 (logged) when the library cannot finish; the errors of a start
	// as for performEncode.
	[[nodiscard]] UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;

private:
	// Makes and starts the encoder from the input format, the settings and
	// the metadata to write; function names the caller in the log.
	[[nodiscard]] UInt64 startEncoder(const char* function);

	// The library's callbacks live in the internals and reach the codec's
	// callers of the decode and encode callbacks.
	friend class CFLACAudioCodecInternals;

	CFLACAudioCodecInternals* mInternals;
};

// The settings dialog proc of the FLAC codec: mode 1 does nothing; otherwise
// the track's codec settings record is read (the defaults when it is empty
// or unreadable) and stored back complete, in its 24-byte form. The dialog of
// mode 2 belongs to the interface; without it mode 2 stores as mode 0 does.
void runFLACAudioCodecUI(const SAudioCodecSettingsUIInfo& info, UInt32 mode);
