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
	// six read types and the WAVE INFO metadata family.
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

	// Opens the file for reading, finds the audio data and makes the
	// decoders. 'Core' 'Parm' while writing or for a type other than 'WAVE'
	// and 'BWF '; 'MFil' 4 when the file no longer holds audio data; errors
	// of the file and of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;

protected:
	// Gives the decoder the file's audio data (size, position, reading) and
	// the format chunk's body as its configuration.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;

private:
	CWAVEMediaFileInternals* mInternals;
};
