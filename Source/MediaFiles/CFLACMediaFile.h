// CFLACMediaFile: the media file of native FLAC files. It knows of the format
// only what identifies it (the "fLaC" marker at the start, or right after an
// ID3v2 tag); the FLAC codec (CFLACAudioCodec) reads and writes the stream
// through the decode and encode callbacks this class gives it over the file:
// STREAMINFO, the comments (the 'FLAC' comment family), the frames.
//
// Writing: the encoder writes the stream's header at the first buffer and
// seeks back to complete STREAMINFO when it finishes, so the output stays
// open and seekable until completeWriting. An output abandoned before that,
// or whose completion fails, is removed.
#pragma once

#include "CMediaFile.h"

class CFLACMediaFileInternals;
class CMediaFileMetadata;

class CFLACMediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("FLAC");

	// Closed, for the file; a copy of the information.
	CFLACMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CFLACMediaFile() override;

	// The registration the start-up table queues: the identifier "FLAC"
	// (priority 3, extension flac), the read type and the write type 'FLAC'
	// "FLAC" with the FLAC codec as its default.
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before) and, for a FLAC file, fills one audio track ('FLAC',
	// bit depth, rate, channels, duration, bit rate) and the file's
	// information with the stream's comments. False for any other file and
	// for a FLAC file the decoder cannot read (logged).
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read factory: a new file, owned by the caller.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) when the
	// destination's first track is to be encoded with 'FLAC', else null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The extension of a destination: its CFLACMediaFileSettings' extension
	// ("flac" for choice 0 and for a custom extension that cannot be used).
	static void getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// Overrides the public writeAudioData's per-track step only.
	using CMediaFile::writeAudioData;

	// Opens the file for reading (mode 1) and makes the decoder. Errors of
	// the file and of the base unchanged; 'Core' 'Parm' while writing.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Logs "FLAC Media File - Creating (...)", creates the file (mode 5:
	// removed again unless writing completes), starts track 0's duration at
	// 0 samples and makes the encoder. Errors of the file and of the base
	// unchanged; 'Core' 'Parm' for a destination without audio track.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// The base's completion (its error is returned and the file stays open,
	// to be removed), then closes the file; a file that cannot be closed is
	// removed and the error returned.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

protected:
	// Gives the decoder the file through the decode callbacks.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder the file and the metadata to write (the tags of
	// write option bit 0) through the encode callbacks, then the base hands
	// it the codec settings.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; the frames written extend track 0's duration.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder; then, with samples written, track 0's bit rate
	// is the sample rate × (file size in bits ÷ samples, in integers).
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CFLACMediaFileInternals* mInternals;
};
