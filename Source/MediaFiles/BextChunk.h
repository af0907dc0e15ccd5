// The broadcast-wave description chunk 'bext' as WAVE (little-endian
// numbers) and AIFF (big-endian numbers) files carry it: the one place of its
// layout, read and written side by side. The containers hand in their byte
// order and never restate an offset.
//
//     offset  size  field                  written                    read into
//     0       256   Description            'BEDe' or the description  'BEDe'
//     256     32    Originator             'BEOr' or name and version 'BEOr'
//     288     32    OriginatorReference    generated                  -
//     320     10    OriginationDate        'BEOD' or today            'BEOD'
//     330     8     OriginationTime        'BEOT' or now              'BEOT'
//     338     8     TimeReference (UInt64) sGetBextTimeReference      'BETS', 'BETR'
//     346     2     Version (UInt16)       0                          -
//     348     64    UMID                   zero                       -
//     412     190   Reserved               zero                       -
//
// 602 bytes are written; a reader needs at least 602 and ignores what follows
// (a coding history). Texts are written as UTF-8 and read as UTF-8, or as ISO
// Latin-1 when they are not valid UTF-8 (ChunkTexts.h).
//
// The values are private items of the file information: a reader stores
// them there, and a writer of any container takes them back from the
// metadata to write, so a description passes from source to destination.
#pragma once

#include "CByteCursor.h"
#include "CData.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CAudioTrackMediaInfo;
class CMetadataValueProvider;
class CMetadataValueStorage;

// Private items of the file information.
enum : OSType {
	// Texts.
	kBextDescriptionItemID = sFourCharCode("BEDe"),
	kBextOriginatorItemID = sFourCharCode("BEOr"),
	kBextOriginationDateItemID = sFourCharCode("BEOD"),
	kBextOriginationTimeItemID = sFourCharCode("BEOT"),
	// The time reference in seconds (Float64) and in samples (UInt64).
	kBextTimeReferenceSecondsItemID = sFourCharCode("BETS"),
	kBextTimeReferenceSamplesItemID = sFourCharCode("BETR"),
};

// The body's size as written, and the least a reader takes.
constexpr UInt32 kBextChunkBodySize = 602;

// The body for the metadata to write. description stands in for an empty
// 'BEDe' (WAVE hands in 'FlPT', else 'anno'); it is used only when 'BEDe' is
// included in the metadata at all. The rates are the source's and the
// destination's, for the time reference. Numbers in byteOrder.
CData sMakeBextChunkBody(const CMetadataValueProvider& metadata, const CString& description, Float32 sourceSampleRate,
                         Float32 destinationSampleRate, CByteCursor::ByteOrder byteOrder);

// The time reference to write, in samples at the destination rate: 'BETS'
// seconds × destination rate, else 'BETR' samples (when the metadata also
// has the sample-rate item 'ARte') × destination rate / source rate, else 0.
// Computed in double precision and 64-bit integers; a negative, non-finite or
// unconvertible value gives 0, one past the largest UInt64 the largest.
UInt64 sGetBextTimeReference(const CMetadataValueProvider& metadata, Float32 sourceSampleRate,
                             Float32 destinationSampleRate);

// Stores the body's texts (each when not empty) and its time reference (when
// not 0) on the file information; the track gives the sample rate. False,
// with nothing stored, for a body shorter than 602 bytes.
bool sReadBextChunkBody(CMetadataValueStorage& fileMediaInfo, const CAudioTrackMediaInfo& audioTrackMediaInfo,
                        const CData& body, CByteCursor::ByteOrder byteOrder);

// 'BETS' = samples / the track's sample rate, 'BETR' = samples.
void sSetBextTimeReference(CMetadataValueStorage& fileMediaInfo, UInt64 samples,
                           const CAudioTrackMediaInfo& audioTrackMediaInfo);

// The counter whose value gives the serial digits of each originator
// reference (each reference takes 9 from it). Seeded with the current time in
// whole seconds on first use; set at start-up and by tests.
UInt32 sGetBextOriginatorReferenceCounter();
void sSetBextOriginatorReferenceCounter(UInt32 value);
