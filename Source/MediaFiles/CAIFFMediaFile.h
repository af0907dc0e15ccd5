// CAIFFMediaFile: the media file of big-endian IFF files of form type "AIFF"
// or "AIFC" (AIFF-C); both have the file type 'AIFF'. One class reads and
// writes them.
//
// Identification walks the chunks once and fills the file information: one
// audio track from 'COMM' (AIFFCommonChunk.h) completed by its decoder
// (duration, bit rate) and by the channel layout of 'CHAN'
// (AIFFChannelLayoutChunk.h), an ID3 chunk, the broadcast-wave description
// (BextChunk.h), the production chunks and region list (ProductionChunks.h),
// and the markers and loops of 'MARK' and 'INST' (AIFFMarkerChunks.h).
//
// Writing makes plain AIFF for uncompressed samples of more than 8 bits and
// AIFF-C ('FVER', a compression type in 'COMM') for 8-bit samples (offset
// binary, 'raw ') and for every compressed codec. After the audio come, as
// the write options ask, the broadcast-wave description, the production
// chunks, the region list, 'INST' and 'MARK' for the source's loops and
// markers, and an ID3v2 tag ('ID3 ').
//
//     FORM <length> AIFF|AIFC
//       FVER  (AIFF-C)
//       COMM  channels, sample frames, sample size, rate [, compression]
//       CHAN  (when the source's channel layout has one)
//       SSND  offset 0, block size 0, the audio [, pad byte]
//       bext umid minf ovwf regn omfi anno INST MARK  (media file metadata)
//       ID3   (tags)
//
// Files are outside data. Every chunk length is cut to what the file (and
// its FORM length) holds, so a truncated file plays to its last whole frame;
// chunks this reader keeps in memory have a ceiling, above which they are
// skipped with a warning; a chunk whose fields do not fit it is ignored, and
// a damaged 'SSND' or a form this reader cannot decode (floating-point
// samples among them) refuses the file with a log line that says why.
#pragma once

#include "CMediaFile.h"

class CAIFFMediaFileInternals;
class CMediaFileMetadata;

class CAIFFMediaFile : public CMediaFile {
public:
	static constexpr OSType kFileTypeAIFF = sFourCharCode("AIFF");

	// Closed, for the file; a copy of the information.
	CAIFFMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CAIFFMediaFile() override;

	// The registration the start-up table queues: the identifier "AIFF"
	// (priority 2; aif, aiff), the read type 'AIFF' and the write type 'AIFF'
	// with its codecs ('NONE' by default, 'alaw', 'ima4', 'ulaw').
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before), examines it and fills the information and the
	// metadata. False for a file of another format and for an AIFF file this
	// reader refuses (logged).
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);

	// The read factory: a new file (owned by the caller) when the first
	// track's codec is one this reader decodes ('NONE', 'alaw', 'ulaw',
	// 'ima4', 'Qclp', 'QDM2'), else null.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) for a first track of
	// 'NONE' (flags set to big-endian, offset binary at 8 bits), 'alaw',
	// 'ima4', 'ulaw' or 'Qclp' (big-endian), else null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The one extension of the destination's settings (CAIFFMediaFileSettings).
	static void getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// Opens the file for reading, finds the audio data and makes the
	// decoders. 'Core' 'Parm' while writing; 'MFil' 4 when the file no longer
	// holds audio data; errors of the file and of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Creates the file (removed again unless writing completes) and writes
	// FORM, 'FVER', 'COMM', 'CHAN' and the 'SSND' header, then makes the
	// encoder. File errors unchanged; 'MFil' 6 for a codec without encoder.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the audio, writes the chunks after it and the lengths, and
	// closes the file. 'MFil' 3 (reported) when the file would pass 4 GiB;
	// file errors unchanged.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

	using CMediaFile::writeAudioData;

protected:
	// Gives the decoder the file's audio data (size, position, reading) and
	// the body of a 'wave' chunk as its configuration.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder its writing callback, then the base's settings.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; with the media-file-metadata option it also feeds
	// the track's waveform overview.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder, pads the audio to an even length and patches the
	// sample frames of 'COMM' with the encoder's packet count.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CAIFFMediaFileInternals* mInternals;
};
