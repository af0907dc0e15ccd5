// The production chunks that WAVE and AIFF files (and the resource forks of
// Sound Designer II files) carry beside the audio, and the region records of
// their region lists: the one place of each layout, read and written side by
// side. Numbers are little-endian in WAVE and big-endian in AIFF; the
// containers hand in their byte order and never restate an offset.
//
//     'umid'  24 bytes: a 16-byte identifier, a UInt64
//     'minf'  16 bytes: UInt64 creation time in 100 ns units from 1 January
//             1601, UInt64 0
//     'ovwf'  28 + n bytes: UInt32 1; UInt32 n + 24, UInt32 1, samples per
//             block, bits per block, channels per block, block count; the n
//             bytes of the waveform overview
//     'regn'  4 + 88 × count bytes: UInt32 count, then region records
//     'omfi'  opaque bytes, kept as they are
//     'anno'  UTF-8 text without a terminator
//
// Region record (88 bytes):
//
//     offset  size  field
//     0       16    identifier (new for every record written)
//     16      8     start, in sample frames (signed when read)
//     24      8     end = start + duration, in sample frames (signed when read)
//     32      8     synch point, in sample frames
//     40      8     user time stamp, in sample frames
//     48      8     original time stamp, in sample frames
//     56      1     name length n, at most 31
//     57      31    n bytes of Mac Roman text, the rest zero
//
// A record that starts at 0 and lasts as long as the track is the whole-file
// record: it carries the file's time stamps and is not a region.
//
// What the readers find goes to private items of the file information, which
// the writers of every container take back from the metadata to write.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <array>

class CAudioTrackMediaInfo;
class CAudioWaveformOverview;
class CMediaFileMetadata;
class CMetadataValueProvider;
class CMetadataValueStorage;
class CRegion;

// Private items of the file information.
enum : OSType {
	// Data: the chunk bodies with their numbers big-endian.
	kProductionUMIDItemID = sFourCharCode("umid"),
	kProductionMINFItemID = sFourCharCode("minf"),
	// Data: the 'omfi' body as it is.
	kProductionOMFIItemID = sFourCharCode("omfi"),
	// Text: the annotation.
	kProductionAnnotationItemID = sFourCharCode("FlPT"),
	// The original time stamp in seconds (Float64) and samples (UInt64).
	kProductionOriginalTimeStampSecondsItemID = sFourCharCode("PTOT"),
	kProductionOriginalTimeStampSamplesItemID = sFourCharCode("PTOt"),
	// The user time stamp in seconds (Float32) and samples (UInt64).
	kProductionUserTimeStampSecondsItemID = sFourCharCode("PTUT"),
	kProductionUserTimeStampSamplesItemID = sFourCharCode("PTUt"),
};

constexpr UInt32 kUniqueIDSize = 16;
constexpr UInt32 kUMIDChunkBodySize = 24;
constexpr UInt32 kMINFChunkBodySize = 16;
constexpr UInt32 kRegionRecordSize = 88;
// Characters of a record's name.
constexpr UInt32 kRegionRecordNameMaxLength = 31;

using SUniqueID = std::array<UInt8, kUniqueIDSize>;

// A new identifier from the identifier counter c: byte i is
// ((c + i) >> (8 × (i mod 4))) & 0xFF; the counter then grows by 16.
SUniqueID sMakeUniqueID();
// The identifier counter, seeded with the current time in whole seconds on
// first use; set at start-up and by tests.
UInt32 sGetUniqueIDCounter();
void sSetUniqueIDCounter(UInt32 value);

// 'umid': the metadata's 'umid' data when it holds at least 24 bytes (its
// first 16 bytes, then its big-endian UInt64 at offset 16), else a new
// identifier and 0.
CData sMakeUMIDChunkBody(const CMetadataValueProvider& metadata, CByteCursor::ByteOrder byteOrder);
// Stores the body as 'umid' with its UInt64 big-endian. False, with nothing
// stored, for a body shorter than 24 bytes.
bool sReadUMIDChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body, CByteCursor::ByteOrder byteOrder);

// 'minf' with the current time.
CData sMakeMINFChunkBody(CByteCursor::ByteOrder byteOrder);
// Stores the body as 'minf' with its two UInt64 big-endian. False, with
// nothing stored, for a body shorter than 16 bytes.
bool sReadMINFChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body, CByteCursor::ByteOrder byteOrder);

// 'ovwf' of the overview; empty data when the overview has no block.
CData sMakeOVWFChunkBody(CAudioWaveformOverview& audioWaveformOverview, CByteCursor::ByteOrder byteOrder);

// 'omfi': the metadata's 'omfi' data as it is.
CData sMakeOMFIChunkBody(const CMetadataValueProvider& metadata);
// Stores the body as 'omfi'.
void sReadOMFIChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body);

// 'anno': the text's UTF-8 bytes.
CData sMakeANNOChunkBody(const CString& annotation);
// Stores the text as 'FlPT' when it is not empty.
void sReadANNOChunkBody(CMetadataValueStorage& fileMediaInfo, const CData& body);

// A record of the region at the track's sample rate (each time converted to
// samples at that rate), with a new identifier.
CData sRegionToRecord(const CRegion& region, CAudioTrackMediaInfo& audioTrackMediaInfo,
                      CByteCursor::ByteOrder byteOrder);
// Reads one record at the cursor (its numbers in the cursor's order) into the
// region, at the track's sample rate: the start clamped to 0 .. the track's
// duration D, the end cut to D, the other times as they are, the name from
// Mac Roman. False, with the region unchanged, when the record is short or
// its end lies before its start.
bool sRecordToRegion(CByteCursor& cursor, CRegion& region, CAudioTrackMediaInfo& audioTrackMediaInfo);

// 'regn' of the regions in order, each through sRegionToRecord.
CData sMakeREGNChunkBody(const TPtrArray<CRegion*>& regions, CAudioTrackMediaInfo& audioTrackMediaInfo,
                         CByteCursor::ByteOrder byteOrder);
// Reads a region list. Its record count must equal the number of whole
// records the body holds, read in either byte order (the order it matches is
// the records' order); otherwise nothing is read. Each record becomes a
// region in metadata, except the whole-file record, which gives the time
// stamps: the user time stamp becomes the broadcast-wave time reference when
// the file information has none yet, and both stamps are stored.
void sReadREGNChunkBody(CMetadataValueStorage& fileMediaInfo, CAudioTrackMediaInfo& audioTrackMediaInfo,
                        CMediaFileMetadata& metadata, const CData& body);

// 'PTOT' = samples / the track's rate (double precision), 'PTOt' = samples.
void sSetOriginalTimeStamp(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                           const CAudioTrackMediaInfo& audioTrackMediaInfo);
// 'PTUT' = samples / the track's rate (single precision), 'PTUt' = samples.
void sSetUserTimeStamp(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                       const CAudioTrackMediaInfo& audioTrackMediaInfo);
