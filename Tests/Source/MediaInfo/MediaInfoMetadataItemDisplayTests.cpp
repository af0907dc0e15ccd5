// The category titles, item names and default column widths of the
// media-information items, and the process-wide default width.
#include "MediaInfoMetadataItemDisplay.h"
#include "SMetadataTestSupport.h"

#include <gtest/gtest.h>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfoMetadataItemDisplayTests {

namespace {

using CNameProc = CString (*)(OSType itemID, bool qualified);
using CWidthProc = UInt16 (*)(OSType itemID);

// Ties a category's title to its name and width lookups, so one loop can ask every category about
// any item.
struct SCategory {
	const char* mTitle;
	CNameProc mNameProc;
	CWidthProc mWidthProc;
};

const SCategory kGeneral{"General", getGeneralInfoMetadataItemName, getGeneralInfoMetadataItemWidth};
const SCategory kAudio{"Audio", getAudioInfoMetadataItemName, getAudioInfoMetadataItemWidth};
const SCategory kVideo{"Video", getVideoInfoMetadataItemName, getVideoInfoMetadataItemWidth};
const SCategory kFile{"File", getFileInfoMetadataItemName, getFileInfoMetadataItemWidth};
const SCategory kAsset{"Asset", getAssetInfoMetadataItemName, getAssetInfoMetadataItemWidth};
const SCategory kLibrary{"Library", getLibraryMetadataItemName, getLibraryMetadataItemWidth};
// All six categories. The cross-category checks go through this list.
const SCategory* const kCategories[] = {&kGeneral, &kAudio, &kVideo, &kFile, &kAsset, &kLibrary};

// Sets the default width for one test and puts the previous one back.
class SDefaultWidth {
public:
	// The previous global width is saved here and put back by the destructor, so later tests see
	// it unchanged even when a test leaves its scope early.
	explicit SDefaultWidth(UInt16 width) : mPrevious(gDefaultMetadataItemWidth) { gDefaultMetadataItemWidth = width; }
	~SDefaultWidth() { gDefaultMetadataItemWidth = mPrevious; }

private:
	UInt16 mPrevious;
};

// A width of 0 in the table stands for the default width.
struct SRow {
	const SCategory* mCategory;
	const char* mItemID;
	const char* mName;
	const char* mQualifiedName;
	UInt16 mWidth;
};

// One row per item. Qualified names differ from plain ones only where a plain name repeats across
// categories, for example "Codec", which becomes "Audio Codec" and "Video Codec". FlNX has width
// 0, so it follows the default.
const SRow kRows[] = {
    {&kGeneral, "Dura", "Duration", "Duration", 91},
    {&kGeneral, "BtRt", "Bitrate", "Bitrate", 103},
    {&kAudio, "ABts", "Bits", "Bits", 72},
    {&kAudio, "ACdc", "Codec", "Audio Codec", 167},
    {&kAudio, "AChm", "Channel Map", "Channel Map", 72},
    {&kAudio, "AChn", "Channels", "Channels", 72},
    {&kAudio, "APek", "Peak Value", "Peak Value", 80},
    {&kAudio, "ARMS", "RMS Value", "RMS Value", 80},
    {&kAudio, "ARte", "Sample Rate", "Sample Rate", 97},
    {&kVideo, "VCdc", "Codec", "Video Codec", 134},
    {&kVideo, "VHei", "Frame Height", "Frame Height", 95},
    {&kVideo, "VRte", "Framerate", "Framerate", 80},
    {&kVideo, "VSze", "Frame Size", "Frame Size", 83},
    {&kVideo, "VWid", "Frame Width", "Frame Width", 90},
    {&kFile, "FIda", "Data Fork Size", "Data Fork Size", 100},
    {&kFile, "FIrs", "Resource Fork Size", "Resource Fork Size", 123},
    {&kFile, "FlCD", "Creation Date", "Creation Date", 158},
    {&kFile, "FlFC", "Spotlight Comment", "Spotlight Comment", 140},
    {&kFile, "FlFS", "Total File Size", "Total File Size", 88},
    {&kFile, "FlMD", "Modification Date", "Modification Date", 158},
    {&kFile, "FlNX", "Filename (no extension)", "Filename (no extension)", 0},
    {&kFile, "FlNm", "Filename", "Filename", 225},
    {&kFile, "FlTy", "Type", "File Type", 132},
    {&kAsset, "DBdi", "CD Name", "CD Name", 100},
    {&kAsset, "DBdt", "CD Name/Track/Index", "CD Name/Track/Index", 120},
    {&kAsset, "DBin", "CD Index", "CD Index", 55},
    {&kAsset, "DBtr", "CD Track", "CD Track", 55},
    {&kAsset, "MAAd", "Asset Added Date", "Asset Added Date", 200},
    {&kLibrary, "LFNm", "Library Folder Name", "Library Folder Name", 225},
    {&kLibrary, "LPth", "Library Path", "Library Path", 225},
    {&kLibrary, "LNam", "Library Name", "Library Name", 200},
};

// Packs the four characters big-endian, first character in the top byte. The casts through UInt8
// keep characters with the high bit set from sign-extending into the other bytes.
OSType sCode(const char* text) {
	return (OSType(UInt8(text[0])) << 24) | (OSType(UInt8(text[1])) << 16) | (OSType(UInt8(text[2])) << 8) |
	       OSType(UInt8(text[3]));
}

} // namespace

TEST(MediaInfoMetadataItemDisplay, CategoryTitles) {
	EXPECT_EQ(sUTF8(getGeneralInfoMetadataCategoryName()), "General Info");
	EXPECT_EQ(sUTF8(getAudioInfoMetadataCategoryName()), "Audio Info");
	EXPECT_EQ(sUTF8(getVideoInfoMetadataCategoryName()), "Video Info");
	EXPECT_EQ(sUTF8(getFileInfoMetadataCategoryName()), "File Info");
	EXPECT_EQ(sUTF8(getAssetInfoMetadataCategoryName()), "Asset Info");
}

TEST(MediaInfoMetadataItemDisplay, EveryItemHasItsNamesAndWidthInItsCategoryOnly) {
	// A nonzero default of 100, so that the 0 rows and the fallbacks of other categories are told
	// apart from a lookup that gives 0.
	SDefaultWidth defaultWidth(100);
	for (const SRow& row : kRows) {
		SCOPED_TRACE(row.mItemID);
		OSType itemID = sCode(row.mItemID);
		EXPECT_EQ(sUTF8(row.mCategory->mNameProc(itemID, false)), row.mName);
		EXPECT_EQ(sUTF8(row.mCategory->mNameProc(itemID, true)), row.mQualifiedName);
		// A row width of 0 expects the default, 100 here.
		EXPECT_EQ(row.mCategory->mWidthProc(itemID), (row.mWidth != 0) ? row.mWidth : 100);
		// Another category knows nothing of the item.
		for (const SCategory* category : kCategories)
			if (category != row.mCategory) {
				// Any other category gives empty names and falls back to the default width for
				// this item.
				SCOPED_TRACE(category->mTitle);
				EXPECT_EQ(sUTF8(category->mNameProc(itemID, false)), "");
				EXPECT_EQ(sUTF8(category->mNameProc(itemID, true)), "");
				EXPECT_EQ(category->mWidthProc(itemID), 100);
			}
	}
}

TEST(MediaInfoMetadataItemDisplay, DefaultWidthIsReadAtEveryCall) {
	// Zero until start-up sets it.
	EXPECT_EQ(gDefaultMetadataItemWidth, 0);
	// Relies on SDefaultWidth in the other tests having restored the global to its starting value
	// of 0.
	for (const SCategory* category : kCategories) {
		SCOPED_TRACE(category->mTitle);
		// An unknown code gets whatever the default is at the call, here 0.
		EXPECT_EQ(category->mWidthProc(sFourCharCode("none")), 0);
	}
	EXPECT_EQ(getFileInfoMetadataItemWidth(sFourCharCode("FlNX")), 0);
	{
		SDefaultWidth defaultWidth(100);
		for (const SCategory* category : kCategories) {
			SCOPED_TRACE(category->mTitle);
			EXPECT_EQ(category->mWidthProc(sFourCharCode("none")), 100);
			// ID 0 is unknown to every category as well.
			EXPECT_EQ(category->mWidthProc(0), 100);
		}
		// FlNX has no width of its own, so it follows the default set a few lines earlier.
		EXPECT_EQ(getFileInfoMetadataItemWidth(sFourCharCode("FlNX")), 100);
		// Items with a width of their own keep it.
		EXPECT_EQ(getFileInfoMetadataItemWidth(sFourCharCode("FlNm")), 225);
	}
}
} // namespace MediaInfoMetadataItemDisplayTests
