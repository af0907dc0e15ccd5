// The 'MP4 ' metadata family ("MPEG 4"): the tags of MPEG-4 audio files, kept
// in their files as the item atoms of moov/udta/meta/ilst. 29 items, one per
// tag the files carry: 28 texts and the cover art. The MPEG-4 media file
// reads and writes the item atoms; this family gives the values their ids,
// names and item classes in the shared application metadata registry.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

class CMP4CoverArt;

// 'MP4 ': the family id, a tag family (kind mask kMetadataFamilyKindTag).
inline constexpr OSType kMP4MetadataFamilyID = sFourCharCode("MP4 ");

// The items, in registration order.
inline constexpr OSType kMP4AlbumItemID = sFourCharCode("M4Al");
inline constexpr OSType kMP4AlbumArtistItemID = sFourCharCode("M4AA");
inline constexpr OSType kMP4ArtistItemID = sFourCharCode("M4Ar");
inline constexpr OSType kMP4CategoryItemID = sFourCharCode("M4Ca");
inline constexpr OSType kMP4CommentItemID = sFourCharCode("M4Co");
inline constexpr OSType kMP4CompilationItemID = sFourCharCode("M4Cp");
inline constexpr OSType kMP4ComposerItemID = sFourCharCode("M4Cs");
inline constexpr OSType kMP4CopyrightItemID = sFourCharCode("M4Cy");
inline constexpr OSType kMP4CoverArtItemID = sFourCharCode("M4Cv");
inline constexpr OSType kMP4DescriptionItemID = sFourCharCode("M4De");
inline constexpr OSType kMP4DiscItemID = sFourCharCode("M4Di");
inline constexpr OSType kMP4EncoderItemID = sFourCharCode("M4En");
inline constexpr OSType kMP4EpisodeGlobalUniqueIDItemID = sFourCharCode("M4Ep");
inline constexpr OSType kMP4GaplessPlaybackItemID = sFourCharCode("M4Ga");
inline constexpr OSType kMP4GenreItemID = sFourCharCode("M4Ge");
inline constexpr OSType kMP4GroupingItemID = sFourCharCode("M4Gr");
inline constexpr OSType kMP4KeywordItemID = sFourCharCode("M4Ky");
inline constexpr OSType kMP4LyricsItemID = sFourCharCode("M4Ly");
inline constexpr OSType kMP4PodcastItemID = sFourCharCode("M4Po");
inline constexpr OSType kMP4PodcastURLItemID = sFourCharCode("M4PU");
inline constexpr OSType kMP4PurchaseDateItemID = sFourCharCode("M4Pu");
inline constexpr OSType kMP4TitleItemID = sFourCharCode("M4Ti");
inline constexpr OSType kMP4TrackItemID = sFourCharCode("M4Tr");
inline constexpr OSType kMP4TVEpisodeNumberItemID = sFourCharCode("M4T2");
inline constexpr OSType kMP4TVNetworkNameItemID = sFourCharCode("M4T3");
inline constexpr OSType kMP4TVSeasonItemID = sFourCharCode("M4T4");
inline constexpr OSType kMP4TVShowNameItemID = sFourCharCode("M4T5");
inline constexpr OSType kMP4WriterItemID = sFourCharCode("M4Wr");
inline constexpr OSType kMP4YearItemID = sFourCharCode("M4Yr");

// "MPEG 4".
CString getMPEG4MetadataFamilyName();
// The item's name ("Album"), or with qualified the name and " (MPEG 4)"; the
// empty text for an id that is not one of the family's 29.
CString getMPEG4MetadataItemName(OSType itemID, bool qualified);
// "PNG: View/Edit by clicking icon" or "JPEG: View/Edit by clicking icon" by
// the value's image type; the empty text for any other.
CString getMPEG4CoverArtImageDescription(const CMP4CoverArt& coverArt);

// Adds the family and a prototype of each of its items, in the order above,
// to the shared application metadata registry. Called once at start-up;
// later calls do nothing.
void sRegisterMPEG4MetadataItems();
