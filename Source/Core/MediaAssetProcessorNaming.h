// The output items of one asset of the batch processor and the names of
// their output files: the whole file, one specified portion, one item per
// region or one item per loop; one output file per channel when the output
// is split into single-channel files, each with one candidate name per
// file-name extension of the destination format.
//
// Names are built by the settings' naming option (1: base name with the new
// extension; 2: source name with the new extension added; 3: source name
// unchanged; 4 and above: a naming option of the naming options registry).
// Every name is one path component inside the destination folder: unsafe
// characters become "_", cuts never split a character, and a name never
// exceeds 255 bytes in UTF-8 (the file system's limit), shortening the part
// before the suffix first.
#pragma once

#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CMediaAssetProcessSettings;
class CMediaAssetProcessorAsset;
class CMediaAssetProcessorItem;

// The longest name: 31 characters with the filename length limit, else 255.
constexpr UInt32 kMediaAssetProcessorShortNameLength = 31;
constexpr UInt32 kMediaAssetProcessorLongNameLength = 255;
// The room kept for the suffix by the built-in naming options.
constexpr UInt32 kMediaAssetProcessorSuffixRoom = 6;
// The file system's limit on one name, in bytes.
constexpr UInt32 kMediaAssetProcessorMaxNameBytes = 255;

// The text cut to at most maxUnits UTF-16 units from its start, never inside
// a surrogate pair (the cut then keeps one unit less); a shorter text comes
// back unchanged.
CString sShortenProcessorName(const CString& text, UInt32 maxUnits);

// Makes the record's output items and appends them to pendingItems (which
// owns nothing; the caller takes the items). splitNameMode is the split-file
// name mode (0: ".L"; 1: ".L.ext"; 2: "_L.ext"), extensions the destination's
// file-name extensions without dot, in order. totalDuration loses the
// asset's duration and gains the items' when portions, regions or loops are
// exported.
void sDoSetupAssetSetupProcessItems(CMediaAssetProcessorAsset& record, const CMediaAssetProcessSettings& settings,
                                    const TNArray<CString>& extensions, UInt32 splitNameMode, UInt32 maxLength,
                                    TPtrArray<CMediaAssetProcessorItem*>& pendingItems, CTimeInfo& totalDuration);

// Adds one file info to the item's output files with one candidate per
// suffix. A naming option past the registry's options is reported ('Core'
// 'Parm', "invalid Naming Option") and taken as option 1. Always 0.
UInt64 createFileWriterFileInfo(CMediaAssetProcessorItem& item, SInt32 namingOption, const CString& sourceName,
                                const CString& baseName, const TNArray<CString>& suffixes, UInt32 channelIndex,
                                UInt32 channelCount, UInt32 maxLength);
