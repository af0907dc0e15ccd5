/*
 * Holds the display names and default column widths of the media-information items, as one
 * constant row table per category. Each public name or width getter hands its category's table to
 * one of two shared helpers, which scan the rows for the id. The name helper picks the qualified
 * name when it is asked for and present, and the plain name otherwise. The width helper falls back
 * to the global default for a missing row or a row marked with zero, and it reads the global at
 * each call, so later changes to it take effect. The library rows have names and widths but no
 * category title getter.
 */
#include "MediaInfoMetadataItemDisplay.h"

#include <span>

// A mutable global with a starting value of 0, so a default-width lookup made before it is set
// returns 0.
UInt16 gDefaultMetadataItemWidth = 0;

namespace {

// Marks a row whose column takes the process-wide default width.
constexpr UInt16 kDefaultWidth = 0;

// One item of a category. A null qualified name means the plain name serves
// both forms.
struct SItemRow {
	OSType mItemID;
	const char* mName;
	const char* mQualifiedName;
	// A width in points. Because 0 means "use the global default", no row can ask for a real width
	// of zero.
	UInt16 mWidth;
};

const SItemRow kGeneralInfoRows[] = {
    {sFourCharCode("Dura"), "Duration", nullptr, 91},
    {sFourCharCode("BtRt"), "Bitrate", nullptr, 103},
};

// Only the codec rows here and in the video table, and "Type" in the file table, carry a qualified
// name. Each pairs a short name inside its category with a longer one outside it: "Codec" versus
// "Audio Codec".
const SItemRow kAudioInfoRows[] = {
    {sFourCharCode("ABts"), "Bits", nullptr, 72},        {sFourCharCode("ACdc"), "Codec", "Audio Codec", 167},
    {sFourCharCode("AChm"), "Channel Map", nullptr, 72}, {sFourCharCode("AChn"), "Channels", nullptr, 72},
    {sFourCharCode("APek"), "Peak Value", nullptr, 80},  {sFourCharCode("ARMS"), "RMS Value", nullptr, 80},
    {sFourCharCode("ARte"), "Sample Rate", nullptr, 97},
};

const SItemRow kVideoInfoRows[] = {
    {sFourCharCode("VCdc"), "Codec", "Video Codec", 134}, {sFourCharCode("VHei"), "Frame Height", nullptr, 95},
    {sFourCharCode("VRte"), "Framerate", nullptr, 80},    {sFourCharCode("VSze"), "Frame Size", nullptr, 83},
    {sFourCharCode("VWid"), "Frame Width", nullptr, 90},
};

// "FlNX" is the only row marked kDefaultWidth, so its width follows gDefaultMetadataItemWidth,
// while every other row has a fixed width.
const SItemRow kFileInfoRows[] = {
    {sFourCharCode("FIda"), "Data Fork Size", nullptr, 100},
    {sFourCharCode("FIrs"), "Resource Fork Size", nullptr, 123},
    {sFourCharCode("FlCD"), "Creation Date", nullptr, 158},
    {sFourCharCode("FlFC"), "Spotlight Comment", nullptr, 140},
    {sFourCharCode("FlFS"), "Total File Size", nullptr, 88},
    {sFourCharCode("FlMD"), "Modification Date", nullptr, 158},
    {sFourCharCode("FlNX"), "Filename (no extension)", nullptr, kDefaultWidth},
    {sFourCharCode("FlNm"), "Filename", nullptr, 225},
    {sFourCharCode("FlTy"), "Type", "File Type", 132},
};

const SItemRow kAssetInfoRows[] = {
    {sFourCharCode("DBdi"), "CD Name", nullptr, 100},
    {sFourCharCode("DBdt"), "CD Name/Track/Index", nullptr, 120},
    {sFourCharCode("DBin"), "CD Index", nullptr, 55},
    {sFourCharCode("DBtr"), "CD Track", nullptr, 55},
    {sFourCharCode("MAAd"), "Asset Added Date", nullptr, 200},
};

const SItemRow kLibraryRows[] = {
    {sFourCharCode("LFNm"), "Library Folder Name", nullptr, 225},
    {sFourCharCode("LPth"), "Library Path", nullptr, 225},
    {sFourCharCode("LNam"), "Library Name", nullptr, 200},
};

// The span is bound from the array passed in, so each call scans only its own category. The first
// matching row wins, and the result is nullptr when no row has the id.
const SItemRow* sFindRow(std::span<const SItemRow> rows, OSType itemID) {
	for (const SItemRow& row : rows)
		if (row.mItemID == itemID)
			return &row;
	return nullptr;
}

// For example, "VCdc" gives "Video Codec" with qualified and "Codec" without it, while "VRte"
// gives "Framerate" either way.
CString sItemName(std::span<const SItemRow> rows, OSType itemID, bool qualified) {
	const SItemRow* row = sFindRow(rows, itemID);
	if (row == nullptr)
		return CString::mEmpty;
	return CString((qualified && (row->mQualifiedName != nullptr)) ? row->mQualifiedName : row->mName);
}

UInt16 sItemWidth(std::span<const SItemRow> rows, OSType itemID) {
	const SItemRow* row = sFindRow(rows, itemID);
	// For example, "FlTy" gives 132, while "FlNX" or an id with no row here gives the global's
	// value at this moment.
	return ((row == nullptr) || (row->mWidth == kDefaultWidth)) ? gDefaultMetadataItemWidth : row->mWidth;
}

} // namespace

CString getGeneralInfoMetadataCategoryName() {
	return CString("General Info");
}

CString getAudioInfoMetadataCategoryName() {
	return CString("Audio Info");
}

CString getVideoInfoMetadataCategoryName() {
	return CString("Video Info");
}

CString getFileInfoMetadataCategoryName() {
	return CString("File Info");
}

CString getAssetInfoMetadataCategoryName() {
	return CString("Asset Info");
}

// An id from another category has no row in this table, so it gets the empty name: "ACdc" asked of
// the video getter gives the empty text.
CString getGeneralInfoMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kGeneralInfoRows, itemID, qualified);
}

CString getAudioInfoMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kAudioInfoRows, itemID, qualified);
}

CString getVideoInfoMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kVideoInfoRows, itemID, qualified);
}

CString getFileInfoMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kFileInfoRows, itemID, qualified);
}

CString getAssetInfoMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kAssetInfoRows, itemID, qualified);
}

CString getLibraryMetadataItemName(OSType itemID, bool qualified) {
	return sItemName(kLibraryRows, itemID, qualified);
}

// Like the name getters, each width getter searches only its own category's table.
UInt16 getGeneralInfoMetadataItemWidth(OSType itemID) {
	return sItemWidth(kGeneralInfoRows, itemID);
}

UInt16 getAudioInfoMetadataItemWidth(OSType itemID) {
	return sItemWidth(kAudioInfoRows, itemID);
}

UInt16 getVideoInfoMetadataItemWidth(OSType itemID) {
	return sItemWidth(kVideoInfoRows, itemID);
}

UInt16 getFileInfoMetadataItemWidth(OSType itemID) {
	return sItemWidth(kFileInfoRows, itemID);
}

UInt16 getAssetInfoMetadataItemWidth(OSType itemID) {
	return sItemWidth(kAssetInfoRows, itemID);
}

UInt16 getLibraryMetadataItemWidth(OSType itemID) {
	return sItemWidth(kLibraryRows, itemID);
}
