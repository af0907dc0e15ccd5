// CLAMEAudioCodec: the MP3 encoder ('LAME', "L.A.M.E. (Mono, Stereo)"): 16-bit
// integer samples of one or two channels become an MPEG audio layer III
// stream through the LAME library, pushed through the encode callbacks of
// the media file as they come. It has no decoder.
//
// The settings record (CLAMEAudioCodecEncodingSettings) chooses constant,
// average or variable bit rate. The encoder starts with the first buffer.
// LAME's first frame is a place holder; finishing flushes the encoder,
// seeks to the start of the encoded stream and writes LAME's tag frame
// (an "Info" frame for a constant bit rate, a "Xing" frame with its table of
// contents otherwise, each with the LAME extension: encoder delay and
// padding, music length and CRC) over it.
//
// LAME reports its errors through a callback without client data; while a
// codec drives the library its calls run under a scope that lets the
// callback find the codec, which logs each message and keeps the last for
// the report of the call that failed.
#pragma once

#include "CAudioCodec.h"
#include "TArray.h"

class CAudioCodecEncodingSettings;
class CLAMEAudioCodecInternals;
class CMediaInfoBitrateInfo;

class CLAMEAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecID = sFourCharCode("LAME");

	// The codec's error domain and codes (registerErrorDescriptions gives
	// their texts).
	static constexpr OSType kErrorDomain = sFourCharCode("LAME");
	// The encoder could not be started with the settings and input format,
	// or was not started.
	static constexpr UInt64 kCantStartError = sMakeError(kErrorDomain, SInt32(1));
	// An output buffer was too small for what LAME produced.
	static constexpr UInt64 kBufferTooSmallError = sMakeError(kErrorDomain, SInt32(2));
	// LAME could not allocate memory.
	static constexpr UInt64 kMallocError = sMakeError(kErrorDomain, SInt32(3));
	// LAME's psychoacoustic model failed.
	static constexpr UInt64 kPsychoacousticsError = sMakeError(kErrorDomain, SInt32(4));

	// Default settings, no encoder started.
	CLAMEAudioCodec();
	// Closes an encoder that was not finished.
	~CLAMEAudioCodec() override;

	// The registry's factory: a new codec (owned by the caller).
	static CAudioCodec* create(OSType codecID);
	// The registry's on-register proc: the texts of the four 'LAME' errors.
	static void registerErrorDescriptions();

	// The error value of a negative result of LAME's encode and flush calls:
	// -1 (output buffer too small) 'LAME' 2, -2 (no memory) 'LAME' 3, -3
	// (not started) 'LAME' 1, -4 (psychoacoustic failure) 'LAME' 4; any other
	// result 'Core' 'ASRT'.
	static UInt64 getErrorForLAMEResult(int result);

	// The bit rates the settings dialog offers for the track's sample rate
	// (rows of the shared constant bit-rate set, ascending): 8 to 320 kbit/s
	// for an unchanged rate, 32 to 320 kbit/s without 144 for 32000, 44100
	// and 48000 Hz, 8 to 160 kbit/s for the other rates. The rows are shared
	// and live until exit; the list does not own them.
	static TPtrArray<const CMediaInfoBitrateInfo*> getBitRateInfos(const CAudioTrackMediaInfo& audioTrackMediaInfo);

	// The input format for a destination of one or two channels: 'NONE', 16
	// bits, interleaved, in the machine's byte order, at the destination's
	// rate, owned by this codec. Other channel counts get an empty list.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	// Takes the settings record from the data (the defaults for data it
	// cannot read); used by the next start of the encoder.
	void setCodecSettings(const CData& codecSettings) override;

protected:
	// Starts the encoder with the first buffer, then encodes the buffer's
	// whole frames and writes what LAME gives back. The track duration is not
	// changed. 'Core' 'Parm' for an input format of other than 1 or 2
	// channels; 'LAME' 1 when the encoder cannot be started (LAME's handle is
	// closed again, and every later buffer and the finish return the same
	// error); 'LAME' 1 to 4 for LAME's encode failures; errors of the write
	// callback unchanged.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;
	// Flushes the encoder, writes the tag frame over the first frame and
	// closes the encoder. Nothing at all when no buffer was encoded. Errors
	// as for performEncode, and of the set-position callback; after a
	// failure the encoder stays open until the codec is destroyed.
	[[nodiscard]] UInt64 finishEncode(const CTimeInfo& encodePosition, CTimeInfo& trackDuration) override;

private:
	[[nodiscard]] UInt64 startEncoder();
	[[nodiscard]] UInt64 encodeFrames(const UInt8* bytes, UInt32 frameCount, UInt32 channelCount);
	[[nodiscard]] UInt64 writeOutput(int result, UInt32 frameCount, const char* what);

	CLAMEAudioCodecInternals* mInternals;
};

// The set-up proc of the codec's encoding settings: the settings proc
// runLAMEAudioCodecUI; the unchanged sample rate and 8000 to 48000 Hz; the
// one bit depth 32 shown as "n/a" (MP3 has none); the unchanged channels,
// mono and stereo; the make-legal proc, which snaps the destination's rate
// down to a rate MPEG audio has (below 11025 Hz to 8000 Hz; an unchanged rate
// stays) and keeps the settings' bit rates to those of that rate. Other codec
// ids leave the settings as they are.
void sSetupLAMEEncodingSettings(CAudioCodecEncodingSettings& settings);
