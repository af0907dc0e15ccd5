// CAudioCodecRegistry: the process-wide table from a codec's four-character
// id to its names, its decoder and encoder factories and the set-up proc of
// its encoding settings. Media files make their track codecs through it,
// write file types build their codec lists from it, and the interface shows
// codec names from it.
//
// One list of records in registration order, filled at start-up (see
// sRegisterAudioCodecs) and read-only afterwards; it is never emptied.
// Several records may carry one id (a decoder-only and an encoder-only
// registration); lookups take the first record that fits.
//
// A codec of a WAVE format tag has the id 'm' 's' followed by the 16-bit tag,
// high byte first.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

class CAudioCodec;
class CAudioCodecEncodingSettings;

class CAudioCodecRegistry {
public:
	// A new codec for the id; the caller owns it.
	using CreateProc = CAudioCodec* (*)(OSType codecID);
	// Registers what a codec brings besides itself (error texts, metadata
	// families); runs at once when the codec registers.
	using OnRegisterProc = void (*)();
	// Fills the flags, lists and procs of new encoding settings.
	using SetupEncodingSettingsProc = void (*)(CAudioCodecEncodingSettings& settings);

	static constexpr UInt16 kWAVEFormatTagIMAADPCM = 0x0011;
	static constexpr UInt16 kWAVEFormatTagMPEGLayer3 = 0x0055;

	static constexpr OSType getWAVEFormatCodecID(UInt16 formatTag) {
		return (OSType(UInt8('m')) << 24) | (OSType(UInt8('s')) << 16) | OSType(formatTag);
	}

	CAudioCodecRegistry() = delete;

	// When no record has the id: appends one with the name as decoder and
	// encoder name and the factory as both factories. Otherwise adds nothing.
	// Either way the on-register proc (when given) runs.
	static void registerCodec(OSType codecID, const CString& name, CreateProc createProc, OnRegisterProc onRegisterProc,
	                          SetupEncodingSettingsProc setupEncodingSettingsProc);
	// The first record with the id and no decoder takes the decoder; without
	// one a decoder-only record is appended. Then the on-register proc runs.
	static void registerDecoder(OSType codecID, const CString& name, CreateProc createProc,
	                            OnRegisterProc onRegisterProc);
	// The first record with the id and no encoder takes the encoder and the
	// set-up proc; without one an encoder-only record is appended. Then the
	// on-register proc runs.
	static void registerEncoder(OSType codecID, const CString& name, CreateProc createProc,
	                            OnRegisterProc onRegisterProc, SetupEncodingSettingsProc setupEncodingSettingsProc);

	// The name of the first record with the id and a decoder (an encoder).
	// Without one: "Unknown Audio Codec", and the log line
	// "CAudioCodecRegistry - Unknown codecID: 'xxxx'".
	static CString getDecoderName(OSType codecID);
	static CString getEncoderName(OSType codecID);

	// New settings with the id and the encoder name, filled by the set-up
	// proc of the first record with the id; null when that record has no
	// set-up proc or no record has the id. The caller owns the result.
	static CAudioCodecEncodingSettings* createEncodingSettings(OSType codecID);
	// A new decoder (encoder) from the first record with the id; null when no
	// record has the id or that record has no decoder (encoder). The caller
	// owns the codec.
	static CAudioCodec* createDecoder(OSType codecID);
	static CAudioCodec* createEncoder(OSType codecID);
};
