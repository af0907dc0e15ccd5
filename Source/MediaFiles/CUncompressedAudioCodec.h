// CUncompressedAudioCodec: the codec of plain PCM tracks. It moves whole
// sample frames between the file's data and CAudioData buffers without
// changing a byte: integer or floating-point samples, either byte order,
// 8-bit offset binary or signed all pass through as stored. What the bytes
// are is said by the track information it hands on (codec id, bit depth,
// channels, byte order and offset-binary flags); converting them is the work
// of the processing converter, and a format's byte order the work of the
// format.
//
// A sample of b bits takes ceil(b / 8) bytes, so 12- and 20-bit samples sit
// in 2- and 3-byte containers; a frame is one sample per channel.
//
// Registered three times with one factory: 'NONE' (integer PCM), 'fl32'
// (32-bit float) and 'fPCM' (float PCM, decoding only).
#pragma once

#include "CAudioCodec.h"

class CAudioCodecEncodingSettings;
class CUncompressedAudioCodecInternals;

class CUncompressedAudioCodec : public CAudioCodec {
public:
	static constexpr OSType kCodecIDFloat32 = sFourCharCode("fl32");

	CUncompressedAudioCodec();
	~CUncompressedAudioCodec() override;

	// A 'NONE' source decodes to 'NONE', an 'fPCM' or 'fl32' source to
	// 'fPCM'; bit depth, rate, channels, byte order and offset binary as the
	// source's.
	TPtrArray<CAudioTrackMediaInfo*> getDecodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& source) override;
	// Duration: the encoded size in whole frames of the track's format.
	// Bit rate: sample rate × channels × bits of a sample container. 'Core'
	// 'Parm' for a track without channels or bits.
	[[nodiscard]] UInt64 getAudioTrackMediaInfo(CAudioTrackMediaInfo& audioTrackMediaInfo, UInt32 flags) override;
	// Reads as many whole frames as the buffer holds (its capacity is first
	// trimmed to whole frames; a trailing partial frame at the end of the data
	// is dropped). 'OSSt' -39 when no whole frame is left; a buffer smaller
	// than one frame gets no frames and 0. 'Core' 'Parm' for a format without
	// channels or bits.
	[[nodiscard]] UInt64 decode(CAudioData& audioData, const SMediaReadRequest& request) override;

	// The destination's own format: the encoder stores what it receives.
	TPtrArray<CAudioTrackMediaInfo*> getEncodingAudioTrackMediaInfos(const CAudioTrackMediaInfo& destination) override;
	UInt32 getEncodedPacketCount() const override;

	// The registry's factory and set-up proc. The set-up proc adds nothing:
	// each write file type fills the settings it offers.
	static CAudioCodec* create(OSType codecID);
	static void setupEncodingSettings(CAudioCodecEncodingSettings& settings);

protected:
	// Writes the used bytes as they are; the track duration grows by the
	// buffer's frames.
	[[nodiscard]] UInt64 performEncode(const CAudioData& audioData, const CTimeInfo& encodePosition,
	                                   CTimeInfo& trackDuration) override;

private:
	CUncompressedAudioCodecInternals* mInternals;
};
