// CMP4MediaFile: the media file of MPEG-4 audio files ('MP4 ', "MPEG 4
// Audio", extensions "m4a" and "mp4"): a tree of atoms (MP4Atoms) whose
// movie atom describes the sound tracks and whose 'mdat' holds their packets.
// Tracks are AAC Low Complexity ('mp4a'), AAC Low Delay ('aacl') or Apple
// Lossless ('alac'); the platform converter codec decodes and encodes them,
// this class only finds and stores the packets and the codec configuration
// ("magic cookie"). The tags are the 'MP4 ' family's items (MP4ItemList).
//
// Reading: the movie atom gives each sound track's sample entry (format,
// channels, the 'esds' or 'alac' codec box) and its sample tables, from which
// a table of every packet's file offset, size and frames is made; each
// track's decoder gets its own table and cookie.
//
// Writing: encoded packets wait in a private temporary file
// (CMP4MediaFilePacketFile); completing the file writes 'ftyp', the movie
// atom with the sample tables and the tags (MP4Movie), then 'mdat' with the
// packets copied in behind:
//
//     ftyp  moov  mdat
//
// The copy can go in bounded parts (continueCompletingWriting), so that a
// long file's completion does not hold up the main loop.
//
// Files are outside data: sample tables shorter than the samples they count,
// offsets past the end of the file, absurd counts and zero time scales are
// cut or ignored with a warning; nothing is read outside the atom it belongs
// to. Files past 4 GiB are read through 64-bit atom sizes and 'co64', and
// written with them.
#pragma once

#include "CMediaFile.h"
#include "SAudioPacketsInfo.h"

#include <vector>

class CMediaFileMetadata;
class CMP4MediaFileInternals;

class CMP4MediaFile : public CMediaFile {
public:
	static constexpr OSType kFileType = sFourCharCode("MP4 ");
	// The codecs of the sample entries.
	static constexpr OSType kCodecIDAACLowComplexity = sFourCharCode("mp4a");
	static constexpr OSType kCodecIDAACLowDelay = sFourCharCode("aacl");
	static constexpr OSType kCodecIDAppleLossless = sFourCharCode("alac");

	// Closed, for the file; a copy of the information.
	CMP4MediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	~CMP4MediaFile() override;

	// The registration the start-up table queues: the identifier "MPEG 4
	// Audio" (priority 2, extensions "m4a" and "mp4"), the read type, the
	// write type with 'alac', 'mp4a' (the default) and 'aacl' (offered only
	// where an encoder for it is registered), and the 'MP4 ' family.
	static void registerFileType();

	// The identify proc: opens the file (and closes it again when it was
	// closed before) and reads its movie atom: one audio track per sound
	// track with a usable sample entry, the file type and the tags. False
	// for any other file (its first atom is not 'ftyp', it has no movie atom
	// or no such track).
	static bool identify(CFileX& file, CFileMediaInfo& fileMediaInfo, CMediaFileMetadata& metadata);
	// The read and write factories: a new file (owned by the caller). The
	// write factory takes any codec.
	static CMediaFile* createReadMediaFile(const CFileX& file, const CFileMediaInfo& fileMediaInfo);
	static CMediaFile* createWriteMediaFile(const CFileX& file, CFileMediaInfo& fileMediaInfo);
	// The extension of a destination: the custom extension of its
	// CMP4MediaFileSettings when its choice is not 0, else "m4a".
	static void getWriteExtensions(const CFileMediaInfo& fileMediaInfo, TNArray<CString>& extensions);

	// The channels that the AAC decoder delivers for an AudioSpecificConfig
	// of channel configuration 0, whose program configuration element
	// describes them: their count (0 when the element cannot be read), and
	// their places as a WAVE channel mask (the decoder delivers them in the
	// stream's element order), 0 when the element has a channel at a place
	// this program cannot name.
	struct SAACProgramChannels {
		UInt32 mCount = 0;
		UInt32 mMask = 0;
	};
	using AACProgramChannelsProc = SAACProgramChannels (*)(const CData& audioSpecificConfig);
	// Handed in at start-up by the codec that decodes AAC. Without it (and
	// where it counts no channels) an AAC track of channel configuration 0
	// has the channel count of its sample entry and no layout.
	static void setAACProgramChannelsProc(AACProgramChannelsProc proc);

	using CMediaFile::completeWriting;
	using CMediaFile::prepareForRead;
	using CMediaFile::prepareForWrite;
	using CMediaFile::writeAudioData;

	// Reads the movie atom (the file stays open for reading) for every
	// track's packets and cookie, then makes the decoders. 'Core' 'Parm'
	// while writing (after a failed internal check); 'MFil' 1 for a file
	// that is no MPEG-4 file; errors of the base unchanged.
	[[nodiscard]] UInt64 prepareForRead() override;
	// Logs what is created, creates the file (removed again unless writing
	// completes) and the private packet file, starts track 0's duration at 0
	// samples and makes the encoder. 'Core' 'Parm' for a destination without
	// audio track; errors of the files and of the base unchanged.
	[[nodiscard]] UInt64 prepareForWrite() override;
	// Finishes the encoder, then writes 'ftyp', the movie atom (with the
	// tags when write option bit 0 is set) and 'mdat' with the packets, and
	// closes the file. The first error; after a failure the file stays open,
	// so that it is removed with the object. The packet file goes either way.
	[[nodiscard]] UInt64 completeWriting(UInt32* outValue) override;
	// The same completion in parts: the first call finishes the encoder and
	// writes 'ftyp', the movie atom and the 'mdat' header; each later one
	// copies at most kCompletionBytesPerCall bytes of the packets behind
	// them; completeWriting then closes the file. Errors as completeWriting's
	// (the packet file goes, the output stays open to be removed with the
	// object).
	[[nodiscard]] UInt64 continueCompletingWriting(bool& outMore) override;

	// The packet bytes one call of continueCompletingWriting copies at most:
	// a few tens of milliseconds of disk work.
	static constexpr UInt64 kCompletionBytesPerCall = 1024 * 1024;

protected:
	// Gives the decoder its track's cookie and packet table and the file.
	[[nodiscard]] UInt64 prepareForRead(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Gives the encoder the packet file through the write callback, then the
	// base's step.
	[[nodiscard]] UInt64 prepareForWrite(UInt32 trackIndex, CAudioCodec& audioCodec) override;
	// Encodes the buffer; its frames extend the track's duration.
	[[nodiscard]] UInt64 writeAudioData(UInt32 trackIndex, CAudioCodec& audioCodec,
	                                    const CAudioData& audioData) override;
	// Finishes the encoder and takes its cookie.
	[[nodiscard]] UInt64 completeWriting(UInt32 trackIndex, CAudioCodec& audioCodec, UInt32* outValue) override;

private:
	CMP4MediaFileInternals* mInternals;
};

// What a decoder needs of one sound track: the codec configuration (the ES
// descriptor and what follows it for AAC; 'frma', the 'alac' box and a
// terminator for Apple Lossless) and every packet with its frames, size and
// absolute file offset.
struct SMP4TrackData {
	CData mMagicCookie;
	TNArray<SAudioPacketLocationInfo> mPacketLocations;
};

// The parser of identification and reading. Reads the file's atoms (opening
// it for reading, or rewinding it) and walks its sound tracks. With a file
// information, adds one audio track per usable sound track (codec, bit
// depth, rate, channels, duration, bit rate), stores the tags and sets the
// file type. With a track list, appends the cookie and packets of the same
// tracks, in the same order. 'MFil' 1 when the first atom is not 'ftyp',
// there is no movie atom, or (with a file information) no track was made;
// 0 otherwise.
[[nodiscard]] UInt64 sReadMP4Atoms(CFileX& file, CFileMediaInfo* fileMediaInfo, std::vector<SMP4TrackData>* tracks);
