// CMP3MediaFile: the media file of MPEG audio files ('MP3 ', "MP3", extension
// "mp3"): a stream of MPEG audio frames, optionally preceded by an ID3v2 tag
// and followed by a 128-byte ID3v1 tag.
//
//     [ID3v2 tag] [MPEG audio frames] [ID3v1 tag, 128 bytes]
//
// This class never parses frames. It cuts the file into the tags and the
// audio region between them and hands the region to its codec through
// region callbacks; the decoder finds the frames, the tag frame ("Xing" or
// "Info"), the duration and the bit rate. Identification asks the MPEG
// decoders of the codec registry in turn whether the region is an MPEG audio
// stream: a stream with a Xing table of contents gets the codec '.mp3', one
// without it the WAVE-tag form 'ms' + 0x0055. The tags are read into the
// file information, ID3v1 first so that ID3v2 values replace its values.
//
// Writing puts an ID3v2 tag (2.2 or 2.3, by the file settings) before the
// encoder's output and an ID3v1 tag after it, when the file settings and the
// write options ask for tags. The MP3 encoder rewrites the first frame of
// its output when it finishes, through the same region.
//
// Files are outside data: a region is cut to what the file holds (tags that
// overlap leave no audio), reads and seeks never leave the region, and a
// file whose region holds no stream is not identified.
#pragma once

#include "CMediaFile.h"

class CMediaFileMetadata;
class CMP3MediaFileInternals;

class CMP3MediaFile : public CMediaFile {
public:
	static constexpr OSType kFileTypeMP3 = sFourCharCode("MP3 ");
	// The codecs the write type offers, the first one registered being the
	// default; only 'LAME' is registered in this program.
	static constexpr OSType kCodecIDFhG = sFourCharCode("FhG ");
	static constexpr OSType kCodecIDFhGHigh = sFourCharCode("FhGH");
	static constexpr OSType kCodecIDLAME = sFourCharCode("LAME");
	// A decoder that reads the ID3v2 tag as part of the stream.
	static constexpr OSType kCodecIDMP3WithHeader = sFourCharCode("M3HC");
	static constexpr OSType kCodecIDMP3WithHeaderVBR = sFourCharCode("M3HV");

	// Closed, for the file; a copy of the information.
	CMP3MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CMP3MediaFile() override;

	// The registration the start-up table queues: the identifier "MP3"
	// (priority 2, extension "mp3"), the read type and the write type with its
	// codecs.
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before), finds the tags and asks the MPEG decoders about the
	// audio between them. On success the information holds the file type,
	// one track (codec, rate, channels, bit depth, duration, bit rate) and
	// the tags' values. False when the file cannot be opened, no decoder
	// recognises an MPEG stream, or the decoder cannot complete the track.
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read and write factories: a new file (owned by the caller).
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The extension of the destination's file settings.
	static void getExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	using CMediaFile::completeWriting;
	using CMediaFile::prepareForRead;
	using CMediaFile::prepareForWrite;
	using CMediaFile::writeAudioData;

	// Opens the file for reading and makes the decoder. 'Core' 'Parm' while
	// writing (after a failed internal check); errors of the file and of the
	// base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Logs what is created, creates the file (removed again when the object
	// goes before completeWriting) and makes the encoder. Errors of the file
	// and of the base unchanged.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the encoder, appends the ID3v1 tag when it is to be written,
	// and closes the file. The first error; after a failure the file stays
	// open, so that it is removed with the object.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;

protected:
	// Cuts the tags off the file by the track's codec and gives the decoder
	// the region between them.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder the region callbacks, then the base's step.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Before the first buffer writes the ID3v2 tag and starts the encoder's
	// region after it; then encodes the buffer. Errors of the file and the
	// codec unchanged.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CMP3MediaFileInternals* mInternals;
};
