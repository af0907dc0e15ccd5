// The fixed vocabulary of the media-information metadata items (the technical
// values of an asset: duration and bit rate, the audio and video track values,
// the file values, the asset and library values): the titles of their
// categories (the families' display names), the plain and qualified names of
// the items, and the default column width of each item in points. The
// registration of the media-information items takes the names and widths from
// here; an id without a row of its own in a category gets the empty name and
// the process-wide default width.
#pragma once

#include "CString.h"
#include "PlatformDefinitions.h"

// The width of every column whose item has no width of its own: 0 until the
// registration of the media-information items sets it (to 100) before it fills
// the convert window's columns.
extern UInt16 gDefaultMetadataItemWidth;

// Category titles: "General Info", "Audio Info", "Video Info", "File Info"
// (both file-information families), "Asset Info".
CString getGeneralInfoMetadataCategoryName();
CString getAudioInfoMetadataCategoryName();
CString getVideoInfoMetadataCategoryName();
CString getFileInfoMetadataCategoryName();
CString getAssetInfoMetadataCategoryName();

// The item's plain name (shown inside its category) or, with qualified, the
// name shown where the category is not visible ("Codec" and "Audio Codec");
// most items have one name for both. The empty text for an id that has no row
// in the category.
CString getGeneralInfoMetadataItemName(OSType itemID, bool qualified);
CString getAudioInfoMetadataItemName(OSType itemID, bool qualified);
CString getVideoInfoMetadataItemName(OSType itemID, bool qualified);
CString getFileInfoMetadataItemName(OSType itemID, bool qualified);
CString getAssetInfoMetadataItemName(OSType itemID, bool qualified);
CString getLibraryMetadataItemName(OSType itemID, bool qualified);

// The item's default column width in points; gDefaultMetadataItemWidth (as it
// is at the call) for an id that has no width of its own in the category.
UInt16 getGeneralInfoMetadataItemWidth(OSType itemID);
UInt16 getAudioInfoMetadataItemWidth(OSType itemID);
UInt16 getVideoInfoMetadataItemWidth(OSType itemID);
UInt16 getFileInfoMetadataItemWidth(OSType itemID);
UInt16 getAssetInfoMetadataItemWidth(OSType itemID);
UInt16 getLibraryMetadataItemWidth(OSType itemID);
