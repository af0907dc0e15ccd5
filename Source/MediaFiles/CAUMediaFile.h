// CAUMediaFile: the media file of Sun/NeXT audio files ('.snd', extension
// "au"): a big-endian header, then the audio. One class reads and writes
// them; there is no metadata.
//
//     0   ".snd"
//     4   UInt32  data offset (written 28)
//     8   UInt32  data size (0xFFFFFFFF: unknown, the audio runs to the end)
//     12  UInt32  encoding
//     16  UInt32  sample rate in Hz
//     20  UInt32  channels
//     24          annotation, up to the data offset (written: 4 zero bytes)
//
//     encoding  codec   bits
//     1         'ulaw'  16
//     2         'NONE'  8 (signed)
//     3         'NONE'  16
//     4         'NONE'  24
//     5         'NONE'  32
//     27        'alaw'  16
//
// Files are outside data. A data size past the end of the file is cut to it
// (quietly for the unknown size that writers to a pipe leave, with a warning
// otherwise); a header this reader cannot use, floating-point samples among
// them, refuses the file with a log line that says why.
#pragma once

#include "CMediaFile.h"

class CAUMediaFileInternals;
class CMediaFileMetadata;

class CAUMediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode(".snd");

	// Closed, for the file; a copy of the information.
	CAUMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CAUMediaFile() override;

	// The registration the start-up table queues: the identifier "AU"
	// (priority 4; au), the read type '.snd' and the write type '.snd' with
	// its codecs ('NONE' by default, 'alaw', 'ulaw').
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before), reads the header and lets the decoder complete the
	// track. False for a file of another format and for an AU file this
	// reader refuses (logged).
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read factory: a new file (owned by the caller) for a first track of
	// 'NONE', 'alaw' or 'ulaw', else null.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) for a first track of
	// 'NONE', 'alaw' or 'ulaw', whose flags it sets to big-endian and signed;
	// else null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The one extension of the destination's settings (CAUMediaFileSettings).
	static void getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);
	// The header's data size for an audio byte count: the count, or the
	// unknown size 0xFFFFFFFF when it does not fit 32 bits (never wrapped).
	static UInt32 getHeaderDataSize(UInt64 audioByteCount);

	// Opens the file for reading, finds the audio and makes the decoder.
	// 'Core' 'Parm' while writing; 'MFil' 4 when the file no longer has a
	// header this reader takes; errors of the file and of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Creates the file (removed again unless writing completes), writes the
	// header and makes the encoder. File errors unchanged; 'MFil' 6 for a
	// codec without encoder.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the audio, writes its size into the header (the unknown size
	// 0xFFFFFFFF when it passes 32 bits) and closes the file. File errors
	// unchanged.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

	using CMediaFile::writeAudioData;

protected:
	// Gives the decoder the file's audio (size, position, reading).
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder its writing callback, then the base's settings.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CAUMediaFileInternals* mInternals;
};
