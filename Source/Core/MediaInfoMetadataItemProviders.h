// What the media-information metadata items share: the media information that
// a value provider stands for, told by the type id the provider reports, and
// the flags of the items.
//
// The items compute their values from the object handed to them instead of
// reading stored values: a media asset ('MeAs'), one file's information
// ('CFMI'), an audio track's ('CAMI') or a video track's ('CVMI'). Any other
// provider, a plain group of files that is no asset ('MeIn') included, is
// none of these four.
#pragma once

#include "CMetadataValueProvider.h"

class CAudioTrackMediaInfo;
class CFileMediaInfo;
class CMediaAsset;
class CMediaInfo;
class CVideoTrackMediaInfo;

// Read-only items with a value text: every media-information item but the
// duration, which has no text value of its own to search.
inline constexpr UInt32 kMediaInfoMetadataItemFlags = kMetadataItemFlagReadOnly | kMetadataItemFlagHasStringValue;

// The provider as the media information its type id names; null when it
// reports another type id, or a class that does not match the id.
const CMediaAsset* sGetMediaAsset(const CMetadataValueProvider& provider);
const CFileMediaInfo* sGetFileMediaInfo(const CMetadataValueProvider& provider);
const CAudioTrackMediaInfo* sGetAudioTrackMediaInfo(const CMetadataValueProvider& provider);
const CVideoTrackMediaInfo* sGetVideoTrackMediaInfo(const CMetadataValueProvider& provider);
// Any media information (the four above and every other CMediaInfo); null
// for a provider that is none.
CMediaInfo* sGetAnyMediaInfo(const CMetadataValueProvider& provider);

// The file information that holds the track; null for a track that belongs
// to no file (a format being negotiated, a detached copy).
const CFileMediaInfo* sGetParentFileMediaInfo(const CAudioTrackMediaInfo& track);
const CFileMediaInfo* sGetParentFileMediaInfo(const CVideoTrackMediaInfo& track);
