// CWAVEMediaFile: the media file of the WAVE family: little-endian RIFF files
// of form type "WAVE", plain ('WAVE') or with a broadcast-wave description
// of at least 602 bytes ('BWF ').
//
// Identification walks the chunks once and fills the file information: one
// audio track from 'fmt ' (WAVEFormatChunk.h) completed by its decoder
// (duration, bit rate), the texts of 'LIST'/'INFO' (WAVEInfoMetadata.h) and
// of an ID3 chunk, the broadcast-wave description (BextChunk.h), the
// production chunks and region list (ProductionChunks.h), and the markers,
// regions and loops of 'cue ', 'LIST'/'adtl' and 'smpl' (WAVEMarkerChunks.h).
//
// Writing makes a little-endian RIFF file of form type "WAVE" for 'NONE'
// (the extensible format when the settings ask for a channel mask and the
// source's channel layout has one), A-law, µ-law and IMA ADPCM. After the
// audio come, as the file type and the write options ask, the sample count
// of compressed audio, the broadcast-wave description, the production chunks
// and region list, loops, markers and tags:
//
//     RIFF <length> WAVE
//       fmt   (WAVEFormatChunk.h)
//       data  the audio [, pad byte]
//       fact  (compressed codecs)
//       bext  (type 'BWF ')
//       umid minf ovwf regn omfi anno smpl cue LIST/adtl  ('NONE', media
//                                                          file metadata)
//       ID3  LIST/INFO  (tags)
//
// The header goes first with placeholder lengths, patched when writing
// completes. Lengths are 32 bits: audio or a file that would pass them is
// refused with 'MFil' 3, and an output whose writing fails or is abandoned
// is removed.
//
// Files are outside data. Every chunk length is cut to what the file holds,
// so a truncated file plays to its last whole frame; chunks this reader
// keeps in memory have a ceiling, above which they are skipped with a
// warning; a format this reader cannot decode is refused with a log line
// that says why (refused forms include 64-bit and extensible floating-point
// samples). RF64 and Wave64 containers are not read: their types are
// registered by name only, and such a file is refused with a log line.
#pragma once

#include "CMediaFile.h"

class CMediaFileMetadata;
class CWAVEMediaFileInternals;

class CWAVEMediaFile : public CMediaFile {
public:
	// File types of the family. Identification gives 'WAVE' or 'BWF '; the
	// others are names without a reader.
	static constexpr OSType kFileTypeWAVE = sFourCharCode("WAVE");
	static constexpr OSType kFileTypeBroadcastWAVE = sFourCharCode("BWF ");
	static constexpr OSType kFileTypeRF64 = sFourCharCode("RF64");
	static constexpr OSType kFileTypeBroadcastRF64 = sFourCharCode("BRF+");
	static constexpr OSType kFileTypeWAVE64 = sFourCharCode("WV64");
	static constexpr OSType kFileTypeBroadcastWAVE64 = sFourCharCode("BW64");

	// The family's error domain: "WAVE file codec not supported".
	static constexpr OSType kErrorDomain = sFourCharCode("WAVE");
	static constexpr UInt64 kCodecNotSupportedError = sMakeError(kErrorDomain, SInt32(1));

	// Closed, for the file; a copy of the information.
	CWAVEMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CWAVEMediaFile() override;

	// The registration the start-up table queues: the error text, the
	// identifier "WAVE / BWAVE" (priority 2; wav, wave, bwave, bwf, w64), the
	// six read types, the write types 'WAVE' and 'BWF ' with their codecs
	// ('NONE' by default, 'alaw', IMA ADPCM, 'ulaw') and the WAVE INFO
	// metadata family.
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before), examines it and fills the information and the
	// metadata. False for a file of another format and for a WAVE file this
	// reader refuses (logged).
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);

	// The read factory: a new file (owned by the caller) when the first
	// track's codec is one this reader decodes ('NONE', 'fl32', 'alaw',
	// 'ulaw', IMA ADPCM), else null.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) for a first track of
	// 'NONE' (flags set to little-endian, offset binary and big-endian at 8
	// bits), 'alaw', 'ulaw' or IMA ADPCM (big-endian), else null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The one extension of the destination's settings (CWAVEMediaFileSettings).
	static void getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// Opens the file for reading, finds the audio data and makes the
	// decoders. 'Core' 'Parm' while writing or for a type other than 'WAVE'
	// and 'BWF '; 'MFil' 4 when the file no longer holds audio data; errors
	// of the file and of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Creates the file (removed again unless writing completes) and writes
	// the RIFF header, 'fmt ' and the 'data' header, then makes the encoder.
	// 'WAVE' 1 (reported) for a codec this writer does not store; 'Core'
	// 'Parm' (reported) for a rate, channel count or depth no WAVE file
	// holds; file errors unchanged; 'MFil' 6 for a codec without encoder.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the audio, writes the chunks after it and the lengths, and
	// closes the file. 'MFil' 3 (reported) when the file would pass what the
	// RIFF length holds; file errors unchanged.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

	using CMediaFile::writeAudioData;

protected:
	// Gives the decoder the file's audio data (size, position, reading) and
	// the format chunk's body as its configuration.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder its writing callback, then the base's settings. The
	// callback refuses audio past what the data length holds with 'MFil' 3
	// (reported), writing none of it.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; with the media-file-metadata option it also feeds
	// the track's waveform overview.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder and pads the audio to an even length.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CWAVEMediaFileInternals* mInternals;
};
