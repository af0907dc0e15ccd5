// CSD2MediaFile: the media file of Sound Designer II files ('Sd2f',
// extension "sd2"). The data fork holds nothing but the audio: uncompressed
// big-endian PCM, channels interleaved, no header. The resource fork
// (CAppleResourceFork) describes it and carries the production data:
//
//     'STR ' 1000 "sample-size"  bytes per sample, decimal text
//     'STR ' 1001 "sample-rate"  sample rate in Hz, decimal text
//     'STR ' 1002 "channels"     channel count, decimal text
//     'umid' 1000                24 bytes: 8 zero bytes (or the source's
//                                own), a 16-byte identifier
//     'ddOV' 1000                the waveform overview
//     'ddRL' 1000                the regions, with the file's time stamps
//     'omfi' 1000                opaque production data
//     'mTDs' 1000                the description, a string resource
//
// The three 'STR ' resources are always written; the others with the
// media-file-metadata write option when there is something to write. They
// are read from the ids 0, 999 (description only) or 1000. Only the
// uncompressed codec 'NONE' is read and written.
//
// An output replaces the whole file: the fork of a file that stood at its
// path before is removed with it, and an output whose writing fails leaves
// neither fork behind.
#pragma once

#include "CMediaFile.h"

class CMediaFileMetadata;
class CSD2MediaFileInternals;

class CSD2MediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("Sd2f");

	// Closed, for the file; a copy of the information.
	CSD2MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CSD2MediaFile() override;

	// The registration the start-up table queues: the identifier "Sound
	// Designer II" (priority 1; sd2), the read type 'Sd2f' and the write
	// type 'Sd2f' with the codec 'NONE'.
	static void registerFileType();

	// The identify proc: reads the resource fork (a file without one is not
	// this format) and the data fork's size, and fills the information and
	// the regions. False, with a log line for a fork whose description this
	// reader refuses, otherwise quietly.
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read factory: a new file (owned by the caller).
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) for a first track
	// of 'NONE' of 1 to 32 bits, whose flags it sets to big-endian and
	// signed; else null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The one extension of the destination's settings (CSD2MediaFileSettings).
	static void getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// The counter that new 'umid' identifiers come from: seeded with the
	// current time in whole seconds on first use; set by tests.
	static UInt32 getUniqueIDCounter();
	static void setUniqueIDCounter(UInt32 value);

	// Opens the data fork for reading (its whole frames are the audio) and
	// makes the decoder. 'Core' 'Parm' while writing; 'MFil' 4 for a track
	// without whole frames; errors of the file and of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Creates the data fork (removed again unless writing completes),
	// removes a fork left by an earlier file of that name and makes the
	// encoder. File errors unchanged; 'MFil' 6 for a codec without encoder.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the audio, closes the data fork and writes the resource fork.
	// When that fails both forks are removed. Errors of the base, of the
	// file and of CAppleResourceFork::write unchanged.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

	using CMediaFile::writeAudioData;

protected:
	// Gives the decoder the data fork's audio (size, position, reading).
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder its writing callback, then the base's settings.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; with the media-file-metadata option it also feeds
	// the track's waveform overview.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CSD2MediaFileInternals* mInternals;
};
