/*
 * Names the 29 items of the MPEG 4 family and registers them. One constant table pairs each item
 * id with its plain name. Name lookup scans that table, and registration walks it in order,
 * turning the cover-art row into a cover-art item and every other row into a string item built
 * from its id. Registration keeps a function-local flag, so only the first call adds anything to
 * the shared registry.
 */
#include "MP4MetadataItems.h"

#include "CHVMetadataRegistry.h"
#include "CImageX.h"
#include "CMP4CoverArt.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMP4StringMetadataItem.h"

#include <iterator>

namespace {

// One table row: an item id and its unqualified name as a string literal, which lives for the
// whole program.
struct SMP4Item {
	OSType mItemID;
	const char* mName;
};

// The family's items in registration order; the cover art sits between
// "Copyright" and "Description".
constexpr SMP4Item kMP4Items[] = {
    {kMP4AlbumItemID, "Album"},
    {kMP4AlbumArtistItemID, "Album Artist"},
    {kMP4ArtistItemID, "Artist"},
    {kMP4CategoryItemID, "Category"},
    {kMP4CommentItemID, "Comment"},
    {kMP4CompilationItemID, "Compilation"},
    {kMP4ComposerItemID, "Composer"},
    {kMP4CopyrightItemID, "Copyright"},
    {kMP4CoverArtItemID, "Cover Art"},
    {kMP4DescriptionItemID, "Description"},
    {kMP4DiscItemID, "Disc"},
    {kMP4EncoderItemID, "Encoder"},
    {kMP4EpisodeGlobalUniqueIDItemID, "Episode Global Unique ID"},
    {kMP4GaplessPlaybackItemID, "Gapless Playback"},
    {kMP4GenreItemID, "Genre"},
    {kMP4GroupingItemID, "Grouping"},
    {kMP4KeywordItemID, "Keyword"},
    {kMP4LyricsItemID, "Lyrics"},
    {kMP4PodcastItemID, "Podcast"},
    {kMP4PodcastURLItemID, "Podcast URL"},
    {kMP4PurchaseDateItemID, "Purchase Date"},
    {kMP4TitleItemID, "Title"},
    {kMP4TrackItemID, "Track"},
    {kMP4TVEpisodeNumberItemID, "TV Episode Number"},
    {kMP4TVNetworkNameItemID, "TV Network Name"},
    {kMP4TVSeasonItemID, "TV Season"},
    {kMP4TVShowNameItemID, "TV Show Name"},
    {kMP4WriterItemID, "Writer"},
    {kMP4YearItemID, "Year"},
};
// Keeps the table in step with the 29 ids the header declares, so a row added or lost there fails
// the build.
static_assert(std::size(kMP4Items) == 29, "the MPEG 4 family has 29 items");

// A linear scan over 29 rows that returns the first row with the id, or nullptr when no row has
// it.
const SMP4Item* sFindItem(OSType itemID) {
	for (const SMP4Item& item : kMP4Items)
		if (item.mItemID == itemID)
			return &item;
	return nullptr;
}

} // namespace

CString getMPEG4MetadataFamilyName() {
	return CString("MPEG 4");
}

CString getMPEG4MetadataItemName(OSType itemID, bool qualified) {
	const SMP4Item* item = sFindItem(itemID);
	if (item == nullptr)
		return CString::mEmpty;
	// With qualified set, "Album" becomes "Album (MPEG 4)".
	CString name(item->mName);
	if (qualified)
		name += CString(" (") + getMPEG4MetadataFamilyName() + CString(")");
	return name;
}

CString getMPEG4CoverArtImageDescription(const CMP4CoverArt& coverArt) {
	// Only PNG and JPEG images get a description; any other image type falls to the empty text.
	switch (coverArt.getImageType()) {
	case CImageX::kFormatPNG:
		return CString("PNG: View/Edit by clicking icon");
	case CImageX::kFormatJPEG:
		return CString("JPEG: View/Edit by clicking icon");
	default:
		return CString::mEmpty;
	}
}

void sRegisterMPEG4MetadataItems() {
	static bool sRegistered = false;
	if (sRegistered)
		return;
	// The flag is set before any registering, so a call made while registration runs also returns
	// at once.
	sRegistered = true;

	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();
	registry->addMetadataFamily(kMP4MetadataFamilyID, getMPEG4MetadataFamilyName(), kMetadataFamilyKindTag);
	for (const SMP4Item& item : kMP4Items) {
		// The cover art is the one row not registered as a string item; each other row's item is
		// built from its id alone, and the table's name is not passed.
		if (item.mItemID == kMP4CoverArtItemID)
			registry->addMetadataItem(kMP4MetadataFamilyID, CMP4CoverArtMetadataItem());
		else
			registry->addMetadataItem(kMP4MetadataFamilyID, CMP4StringMetadataItem(item.mItemID));
	}
}
