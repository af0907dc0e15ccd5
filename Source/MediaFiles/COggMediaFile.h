// COggMediaFile: the media file of Ogg files holding one Vorbis stream or one
// FLAC stream. It leaves the format to the codecs: the Vorbis codec
// (CVorbisAudioCodec) or the FLAC codec switched to Ogg FLAC
// (CFLACAudioCodec::setOggContainer) reads and writes the pages through the
// decode and encode callbacks this class gives it over the file. This class
// decides which codec a file holds, opens and closes the file and keeps the
// extension choice (COggMediaFileSettings).
//
// Identification needs "OggS" at the start; then the Vorbis decoder is asked
// first and the FLAC decoder in Ogg mode second. A file neither can open is
// not an Ogg file for this program.
//
// Writing: the Vorbis encoder writes its header pages at the first buffer;
// the Ogg FLAC encoder writes its header, and when it finishes reads its
// first pages back and rewrites them, so the output stays open until
// completeWriting. An output abandoned before that, or whose completion
// fails, is removed.
#pragma once

#include "CMediaFile.h"

class CMediaFileMetadata;
class COggMediaFileInternals;

class COggMediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("OGG ");

	// Closed, for the file; a copy of the information.
	COggMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~COggMediaFile() override;

	// The registration the start-up table queues: the identifier "Ogg"
	// (priority 3, extension ogg), the read type and the write type 'OGG '
	// "Ogg" with the codecs 'Vorb' (the default) and 'FLAC'.
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before) and, for an Ogg Vorbis or Ogg FLAC file, fills one audio
	// track ('Vorb' or 'FLAC': bit depth, rate, channels, duration, bit
	// rate), the file's information with the stream's comments and the file
	// type 'OGG '. False for any other file.
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read factory: a new file, owned by the caller.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	// The write factory: a new file (owned by the caller) when the
	// destination's first track is to be encoded with 'Vorb' or 'FLAC', else
	// null.
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The extension of a destination: its COggMediaFileSettings' extension
	// ("ogg" for choice 0 and for a custom extension that cannot be used).
	static void getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// Overrides the public writeAudioData's per-track step only.
	using CMediaFile::writeAudioData;

	// Opens the file for reading (mode 1) and makes the decoder. Errors of
	// the file and of the base unchanged; 'Core' 'Parm' while writing.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Logs "Ogg Media File - Creating (...)", creates the file (mode 5:
	// removed again unless writing completes), starts track 0's duration at
	// 0 samples and makes the encoder. Errors of the file and of the base
	// unchanged; 'Core' 'Parm' for a destination without audio track.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// The base's completion (its error is returned and the file stays open,
	// to be removed), then closes the file; a file that cannot be closed is
	// removed and the error returned.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

protected:
	// Gives the decoder the file through the decode callbacks; a FLAC
	// decoder is switched to Ogg FLAC.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder the file and the metadata to write (the tags of
	// write option bit 0) through the encode callbacks, switches a FLAC
	// encoder to Ogg FLAC, then the base hands it the codec settings.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; the frames written extend track 0's duration.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder; then, with samples written, track 0's bit rate
	// is the sample rate × (file size in bits ÷ samples, in integers).
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	COggMediaFileInternals* mInternals;
};
