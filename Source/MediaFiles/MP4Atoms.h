// MP4Atoms: the atom bodies of MPEG-4 audio files that this program reads and
// writes, each reader beside its writer, and the container table of the
// atom tree. Atoms are a UInt32 size (header included; 1 announces a UInt64
// size after the type), a four-character type and the body (SAtomHeader).
// Every number in a body is big-endian; offsets below count from the body's
// start.
//
//     moov                       the movie
//       mvhd                     time scale and duration
//       trak                     one per track
//         tkhd                   track duration
//         mdia
//           mdhd                 (written only)
//           hdlr                 handler type 'soun' for sound
//           minf
//             smhd, dinf/dref/url (written only)
//             stbl               sample tables
//               stsd             the sample entry and its codec box
//               stts stsc stsz   packet durations, packets per chunk, sizes
//               stco | co64      chunk offsets (absolute file offsets)
//       udta/meta/ilst           the tags (MP4ItemList)
//     mdat                       the packets
//
// Bodies from files are outside data: every reader stays inside the body it
// is given, takes short fields as zero and bounds its tables by the bytes
// the body holds.
#pragma once

#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

#include <vector>

class CAtomFile;

// Atom types.
inline constexpr OSType kMP4FileTypeAtomType = sFourCharCode("ftyp");
inline constexpr OSType kMP4MovieAtomType = sFourCharCode("moov");
inline constexpr OSType kMP4MovieHeaderAtomType = sFourCharCode("mvhd");
inline constexpr OSType kMP4TrackAtomType = sFourCharCode("trak");
inline constexpr OSType kMP4TrackHeaderAtomType = sFourCharCode("tkhd");
inline constexpr OSType kMP4MediaAtomType = sFourCharCode("mdia");
inline constexpr OSType kMP4MediaHeaderAtomType = sFourCharCode("mdhd");
inline constexpr OSType kMP4HandlerAtomType = sFourCharCode("hdlr");
inline constexpr OSType kMP4MediaInformationAtomType = sFourCharCode("minf");
inline constexpr OSType kMP4SoundMediaHeaderAtomType = sFourCharCode("smhd");
inline constexpr OSType kMP4DataInformationAtomType = sFourCharCode("dinf");
inline constexpr OSType kMP4DataReferenceAtomType = sFourCharCode("dref");
inline constexpr OSType kMP4DataEntryURLAtomType = sFourCharCode("url ");
inline constexpr OSType kMP4SampleTableAtomType = sFourCharCode("stbl");
inline constexpr OSType kMP4SampleDescriptionAtomType = sFourCharCode("stsd");
inline constexpr OSType kMP4TimeToSampleAtomType = sFourCharCode("stts");
inline constexpr OSType kMP4SampleToChunkAtomType = sFourCharCode("stsc");
inline constexpr OSType kMP4SampleSizeAtomType = sFourCharCode("stsz");
inline constexpr OSType kMP4ChunkOffsetAtomType = sFourCharCode("stco");
inline constexpr OSType kMP4ChunkOffset64AtomType = sFourCharCode("co64");
inline constexpr OSType kMP4UserDataAtomType = sFourCharCode("udta");
inline constexpr OSType kMP4MetaAtomType = sFourCharCode("meta");
inline constexpr OSType kMP4ItemListAtomType = sFourCharCode("ilst");
inline constexpr OSType kMP4MediaDataAtomType = sFourCharCode("mdat");

// Handler types, sample entry formats and codec boxes.
inline constexpr OSType kMP4SoundHandlerType = sFourCharCode("soun");
inline constexpr OSType kMP4MetadataHandlerType = sFourCharCode("mdir");
inline constexpr OSType kMP4MetadataHandlerManufacturer = sFourCharCode("appl");
inline constexpr OSType kMP4AACFormat = sFourCharCode("mp4a");
inline constexpr OSType kMP4AppleLosslessFormat = sFourCharCode("alac");
inline constexpr OSType kMP4ESDescriptorBoxType = sFourCharCode("esds");
inline constexpr OSType kMP4AppleLosslessBoxType = sFourCharCode("alac");

// Declares the containers of the tree: 'moov', 'trak', 'mdia', 'minf',
// 'dinf', 'stbl' and 'dref' (8 bytes of its own); with withMetadata also
// 'udta', 'meta' (4 bytes of its own), 'ilst' and, under 'ilst', the item
// atoms the MPEG-4 family reads (MP4ItemList).
void sDeclareMP4Containers(CAtomFile& atomFile, bool withMetadata);

// 'ftyp': major brand 'M4A ', minor version 0, compatible brands 'M4A ',
// 'mp42', 'isom'.
struct SMP4FileType {
	static CData make();
};

// 'mvhd'.
//     version 0 (100 bytes): 0 version and flags, 4 creation, 8 modification,
//         12 UInt32 time scale, 16 UInt32 duration, 20 rate (16.16),
//         24 volume (8.8), 26 ten reserved bytes, 36 matrix (nine UInt32),
//         72 six UInt32 pre-defined, 96 UInt32 next track id
//     version 1 (112 bytes): 4 UInt64 creation, 12 UInt64 modification,
//         20 UInt32 time scale, 24 UInt64 duration, the rest 12 bytes later
struct SMP4MovieHeader {
	UInt32 mTimeScale = 0;
	UInt64 mDuration = 0;

	// False (and the header unchanged) for a version other than 0 and 1.
	static bool read(const CData& body, SMP4MovieHeader& outHeader);
	// Version 1 only when the duration needs it. One track, time stamps in
	// seconds since 1904.
	static CData make(UInt32 timeStamp, UInt32 timeScale, UInt64 duration);
};

// 'tkhd'.
//     version 0 (84 bytes): 0 version and flags, 4 creation, 8 modification,
//         12 UInt32 track id, 16 reserved, 20 UInt32 duration, 24 eight
//         reserved bytes, 32 UInt16 layer, 34 UInt16 alternate group,
//         36 UInt16 volume, 38 reserved, 40 matrix, 76 UInt32 width,
//         80 UInt32 height
//     version 1 (96 bytes): UInt64 creation and modification, 28 UInt64
//         duration, the rest 12 bytes later
struct SMP4TrackHeader {
	UInt64 mDuration = 0;

	// False (and the header unchanged) for a version other than 0 and 1.
	static bool read(const CData& body, SMP4TrackHeader& outHeader);
	// Track 1, flags 7 (enabled, in movie, in preview); version 1 only when
	// the duration needs it.
	static CData make(UInt32 timeStamp, UInt64 duration);
};

// 'mdhd' (written only): 0 version and flags, 4 creation, 8 modification,
// 12 UInt32 time scale, 16 UInt32 duration, 20 UInt16 language, 22 UInt16
// pre-defined (24 bytes); version 1 with 64-bit times and duration.
struct SMP4MediaHeader {
	static CData make(UInt32 timeStamp, UInt32 timeScale, UInt64 duration);
};

// 'hdlr': 0 version and flags, 4 UInt32 pre-defined, 8 handler type,
// 12 three reserved UInt32 (the first one a manufacturer in metadata
// handlers), 24 name.
struct SMP4Handler {
	// 0 when the body is too short.
	static OSType readHandlerType(const CData& body);
	// With an empty name (two zero bytes): 26 bytes.
	static CData make(OSType handlerType, OSType manufacturer);
};

// The small fixed bodies written in every track: 'smhd' (balance 0), 'dref'
// (version and flags, entry count 1, then the 'url ' child) and 'url ' (flag
// 1: the media data is in this file).
struct SMP4FixedBodies {
	static CData makeSoundMediaHeader();
	static CData makeDataReference();
	static CData makeDataEntryURL();
};

// The first audio sample entry of an 'stsd' body, offsets from the body's
// start: 0 version and flags, 4 UInt32 entry count, 8 UInt32 entry size,
// 12 format, 16 six reserved bytes, 22 UInt16 data reference index,
// 24 UInt16 version, 26 UInt16 revision, 28 UInt32 vendor, 32 UInt16
// channel count, 34 UInt16 sample size, 36 UInt16 compression id, 38 UInt16
// packet size, 40 UInt32 sample rate (16.16), 44 the codec box.
struct SMP4AudioSampleEntry {
	// Where the codec box starts in the 'stsd' body.
	static constexpr UInt32 kCodecBoxOffset = 44;

	UInt64 mBodyLength = 0;
	OSType mFormat = 0;
	UInt16 mChannelCount = 0;
	UInt16 mSampleSize = 0;
	UInt32 mSampleRate = 0;
	// The body's bytes from kCodecBoxOffset to its end (none when shorter).
	CData mCodecBox;

	static SMP4AudioSampleEntry read(const CData& stsdBody);
	// The 'stsd' body with one entry holding the codec box; sampleRate is
	// the 16.16 value.
	static CData makeSampleDescription(OSType format, UInt16 channelCount, UInt16 sampleSize, UInt32 sampleRate,
	                                   const CData& codecBox);
};

// The 'esds' box: UInt32 size, "esds", UInt32 version and flags, then the
// MPEG-4 ES descriptor (tag 3: UInt16 ES id, flags; tag 4, the decoder
// configuration: object type indication, stream type, 24-bit buffer size,
// UInt32 maximum and average bit rates; tag 5, the AudioSpecificConfig; then
// tag 6, the SL configuration). A descriptor length takes one to four bytes
// of seven bits each, the high bit saying that another follows (writers pad
// a one-byte length as 0x80 0x80 0x80 n).
struct SMP4ESDescriptorBox {
	static constexpr UInt32 kHeaderSize = 12;
	static constexpr UInt8 kObjectTypeMPEG4Audio = 0x40;
	static constexpr UInt8 kStreamTypeAudio = 0x14;

	UInt8 mObjectTypeIndication = 0;
	UInt32 mMaximumBitRate = 0;
	UInt32 mAverageBitRate = 0;
	CData mAudioSpecificConfig;

	// The descriptors of a whole box (its size field is not looked at); false
	// unless the chain is tag 3, tag 4 with MPEG-4 audio, tag 5 of at least 2
	// bytes and tag 6 after it, each inside its parent.
	static bool read(const CData& box, SMP4ESDescriptorBox& outBox);
	// A box around a descriptor: UInt32 length + 12, "esds", version and
	// flags 0, the descriptor.
	static CData make(const CData& descriptor);
};

// The first two bytes of an AudioSpecificConfig: 5 bits object type, 4 bits
// sampling frequency index, 4 bits channel configuration.
struct SMP4AudioSpecificConfig {
	static constexpr UInt32 kObjectTypeLowComplexity = 2;
	static constexpr UInt32 kObjectTypeLowDelay = 23;
	static constexpr UInt32 kMaximumFrequencyIndex = 12;
	static constexpr UInt32 kMaximumChannelConfiguration = 7;

	UInt32 mObjectType = 0;
	UInt32 mFrequencyIndex = 0;
	UInt32 mChannelConfiguration = 0;

	// False for fewer than 2 bytes.
	static bool read(const CData& bytes, SMP4AudioSpecificConfig& outConfig);
	// The rate of a frequency index up to 12 (96000 ... 7350); 0 above.
	static UInt32 getSampleRate(UInt32 frequencyIndex);
	// The channel configuration word of configuration 1 to 7 (count in the
	// low byte, layout in the high byte); 0 for 0 (the count comes from the
	// sample entry) and above 7.
	static UInt16 getChannels(UInt32 channelConfiguration);
};

// The 'alac' box: UInt32 size, "alac", UInt32 version and flags, then the
// 24-byte Apple Lossless configuration: 0 UInt32 frame length, 4 compatible
// version, 5 bit depth, 6 three tuning bytes, 9 channel count, 10 UInt16
// maximum run, 12 UInt32 maximum frame bytes, 16 UInt32 average bit rate,
// 20 UInt32 sample rate.
struct SMP4AppleLosslessBox {
	static constexpr UInt32 kConfigurationSize = 24;
	static constexpr UInt32 kSize = 12 + kConfigurationSize;

	UInt8 mBitDepth = 0;
	UInt32 mSampleRate = 0;

	// False for a box shorter than 36 bytes or of another type.
	static bool read(const CData& box, SMP4AppleLosslessBox& outBox);
	// The box around the first 24 bytes of a configuration.
	static CData make(const CData& configuration);
};

// 'stts' entries {UInt32 sample count, UInt32 sample delta} after version
// and flags and a UInt32 entry count.
struct SMP4TimeToSample {
	UInt32 mSampleCount = 0;
	UInt32 mSampleDelta = 0;

	// The entries the count states, cut to those the body holds.
	static std::vector<SMP4TimeToSample> read(const CData& body);
	static CData make(const std::vector<SMP4TimeToSample>& entries);
};

// 'stsc' entries {UInt32 first chunk (from 1), UInt32 samples per chunk,
// UInt32 sample description index}.
struct SMP4SampleToChunk {
	UInt32 mFirstChunk = 0;
	UInt32 mSamplesPerChunk = 0;
	UInt32 mSampleDescriptionIndex = 0;

	static std::vector<SMP4SampleToChunk> read(const CData& body);
	static CData make(const std::vector<SMP4SampleToChunk>& entries);
};

// 'stsz': 0 version and flags, 4 UInt32 sample size (0: one size per sample
// follows), 8 UInt32 sample count, 12 the sizes.
struct SMP4SampleSizes {
	UInt32 mSampleSize = 0;
	UInt32 mSampleCount = 0;
	// With sample size 0: the sizes the count states, cut to those the body
	// holds.
	std::vector<UInt32> mSizes;

	static SMP4SampleSizes read(const CData& body);
	// The sizes in order; when every packet has one size, that size with
	// the count and no table.
	static CData make(const std::vector<UInt32>& sizes);
};

// 'stco' (UInt32 offsets) and 'co64' (UInt64 offsets) after version and
// flags and a UInt32 entry count.
struct SMP4ChunkOffsets {
	// The offsets the count states, cut to those the body holds.
	static std::vector<UInt64> read(const CData& body, bool is64Bit);
	// 'co64' when an offset needs more than 32 bits, else 'stco'.
	static OSType getAtomType(const std::vector<UInt64>& offsets);
	static CData make(const std::vector<UInt64>& offsets, bool is64Bit);
};

// The four characters of a code for log lines, between single quotes.
CString sMP4QuotedType(OSType type);
