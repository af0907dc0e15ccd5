#include "MediaInfoMetadataFamilies.h"

#include "CAudioTrackMediaInfoBitsMetadataItem.h"
#include "CAudioTrackMediaInfoChannelsMetadataItem.h"
#include "CAudioTrackMediaInfoCodecMetadataItem.h"
#include "CAudioTrackMediaInfoPeakValueMetadataItem.h"
#include "CAudioTrackMediaInfoRMSValueMetadataItem.h"
#include "CAudioTrackMediaInfoSampleRateMetadataItem.h"
#include "CErrors.h"
#include "CFileMediaInfoFilenameMetadataItem.h"
#include "CFileMediaInfoFilenameNoExtensionMetadataItem.h"
#include "CFileMediaInfoTotalFileSizeMetadataItem.h"
#include "CFileMediaInfoTypeMetadataItem.h"
#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPicture.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagComments.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMediaAssetLibraryFolderNameMetadataItem.h"
#include "CMediaAssetLibraryFolderPathMetadataItem.h"
#include "CMediaAssetLibraryNameMetadataItem.h"
#include "CMediaInfoBitrateMetadataItem.h"
#include "CMediaInfoDurationMetadataItem.h"
#include "CMetadataItemViewInfos.h"
#include "CMultiFileMediaInfo.h"
#include "CStringMetadataItem.h"
#include "CStringSpecialFormattingMetadataItem.h"
#include "CUniversalTimeMetadataItem.h"
#include "CVideoTrackMediaInfoCodecMetadataItem.h"
#include "CVideoTrackMediaInfoFrameHeightMetadataItem.h"
#include "CVideoTrackMediaInfoFrameSizeMetadataItem.h"
#include "CVideoTrackMediaInfoFrameWidthMetadataItem.h"
#include "CVideoTrackMediaInfoFramerateMetadataItem.h"
#include "ID3v2Tag.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "MediaInfoMetadataItemProviders.h"
#include "SDateTime.h"
#include "SID3EncodedString.h"

#include <iterator>
#include <memory>
#include <span>

namespace {

// The items of the file family that are plain items of the metadata model:
// the fork sizes, the file dates and the Finder comment the import stores.
constexpr OSType kDataForkSizeItemID = CMultiFileMediaInfo::kDataForkSizeItemID;
constexpr OSType kResourceForkSizeItemID = CMultiFileMediaInfo::kResourceForkSizeItemID;
constexpr OSType kCreationDateItemID = sFourCharCode("FlCD");
constexpr OSType kModificationDateItemID = sFourCharCode("FlMD");
constexpr OSType kFinderCommentItemID = sFourCharCode("FlFC");

// Fork sizes in binary units, the unit straight after the number.
constexpr UInt32 kByteCountFlags = CString::kByteCountBinary | CString::kByteCountBinaryShort;
// The Finder comment is the one media-information value a user may edit.
constexpr UInt32 kFinderCommentItemFlags = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;
// The width of every column whose item has no width of its own.
constexpr UInt16 kCommonDefaultItemWidth = 100;

// Item prototypes. The classes of this folder know their names; the plain
// items take theirs from the file-information names.
template <typename T>
CMetadataItem* sNewItem(OSType) {
	return new T;
}

CMetadataItem* sNewByteCountItem(OSType itemID) {
	return new CStringSpecialFormattingMetadataItem(itemID, getFileInfoMetadataItemName(itemID, false),
	                                                getFileInfoMetadataItemName(itemID, true),
	                                                kMediaInfoMetadataItemFlags, kByteCountFlags);
}

CMetadataItem* sNewDateItem(OSType itemID) {
	// "Mar 3, 2021 9:05pm".
	return new CUniversalTimeMetadataItem(itemID, getFileInfoMetadataItemName(itemID, false),
	                                      getFileInfoMetadataItemName(itemID, true), kMediaInfoMetadataItemFlags,
	                                      kDateTimeStyleMedium, kDateTimeStyleShort);
}

CMetadataItem* sNewFinderCommentItem(OSType itemID) {
	return new CStringMetadataItem(itemID, getFileInfoMetadataItemName(itemID, false),
	                               getFileInfoMetadataItemName(itemID, true), kFinderCommentItemFlags);
}

struct SItemRow {
	OSType mItemID;
	CMetadataItem* (*mNewPrototype)(OSType itemID);
};

struct SFamilyRow {
	OSType mFamilyID;
	CString (*mGetName)();
	UInt32 mKindMask;
	// The default column width of an item of the family.
	UInt16 (*mGetItemWidth)(OSType itemID);
	std::span<const SItemRow> mItems;
};

const SItemRow kGeneralInfoItems[] = {
    {CMediaInfoDurationMetadataItem::kItemID, sNewItem<CMediaInfoDurationMetadataItem>},
    {CMediaInfoBitrateMetadataItem::kItemID, sNewItem<CMediaInfoBitrateMetadataItem>},
};

const SItemRow kAudioInfoItems[] = {
    {CAudioTrackMediaInfoCodecMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoCodecMetadataItem>},
    {CAudioTrackMediaInfoBitsMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoBitsMetadataItem>},
    {CAudioTrackMediaInfoSampleRateMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoSampleRateMetadataItem>},
    {CAudioTrackMediaInfoChannelsMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoChannelsMetadataItem>},
    {CAudioTrackMediaInfoPeakValueMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoPeakValueMetadataItem>},
    {CAudioTrackMediaInfoRMSValueMetadataItem::kItemID, sNewItem<CAudioTrackMediaInfoRMSValueMetadataItem>},
};

const SItemRow kVideoInfoItems[] = {
    {CVideoTrackMediaInfoCodecMetadataItem::kItemID, sNewItem<CVideoTrackMediaInfoCodecMetadataItem>},
    {CVideoTrackMediaInfoFrameWidthMetadataItem::kItemID, sNewItem<CVideoTrackMediaInfoFrameWidthMetadataItem>},
    {CVideoTrackMediaInfoFrameHeightMetadataItem::kItemID, sNewItem<CVideoTrackMediaInfoFrameHeightMetadataItem>},
    {CVideoTrackMediaInfoFrameSizeMetadataItem::kItemID, sNewItem<CVideoTrackMediaInfoFrameSizeMetadataItem>},
    {CVideoTrackMediaInfoFramerateMetadataItem::kItemID, sNewItem<CVideoTrackMediaInfoFramerateMetadataItem>},
};

const SItemRow kFileInfoItems[] = {
    {CFileMediaInfoTypeMetadataItem::kItemID, sNewItem<CFileMediaInfoTypeMetadataItem>},
    {CFileMediaInfoFilenameMetadataItem::kItemID, sNewItem<CFileMediaInfoFilenameMetadataItem>},
    {CFileMediaInfoFilenameNoExtensionMetadataItem::kItemID, sNewItem<CFileMediaInfoFilenameNoExtensionMetadataItem>},
    {kDataForkSizeItemID, sNewByteCountItem},
    {kResourceForkSizeItemID, sNewByteCountItem},
    {CFileMediaInfoTotalFileSizeMetadataItem::kItemID, sNewItem<CFileMediaInfoTotalFileSizeMetadataItem>},
    {kCreationDateItemID, sNewDateItem},
    {kModificationDateItemID, sNewDateItem},
    {kFinderCommentItemID, sNewFinderCommentItem},
};

const SItemRow kAssetInfoItems[] = {
    {CMediaAssetLibraryNameMetadataItem::kItemID, sNewItem<CMediaAssetLibraryNameMetadataItem>},
    {CMediaAssetLibraryFolderNameMetadataItem::kItemID, sNewItem<CMediaAssetLibraryFolderNameMetadataItem>},
    {CMediaAssetLibraryFolderPathMetadataItem::kItemID, sNewItem<CMediaAssetLibraryFolderPathMetadataItem>},
};

// In registration order. The family ids are the providers' type ids.
const SFamilyRow kFamilies[] = {
    {CMetadataValueProvider::kTypeIDMediaInfo, getGeneralInfoMetadataCategoryName, kMetadataFamilyKindMediaInfo,
     getGeneralInfoMetadataItemWidth, kGeneralInfoItems},
    {CMetadataValueProvider::kTypeIDAudioTrackMediaInfo, getAudioInfoMetadataCategoryName,
     kMetadataFamilyKindAudioTrackInfo, getAudioInfoMetadataItemWidth, kAudioInfoItems},
    {CMetadataValueProvider::kTypeIDVideoTrackMediaInfo, getVideoInfoMetadataCategoryName,
     kMetadataFamilyKindVideoTrackInfo, getVideoInfoMetadataItemWidth, kVideoInfoItems},
    {CMetadataValueProvider::kTypeIDFileMediaInfo, getFileInfoMetadataCategoryName, kMetadataFamilyKindFileInfo,
     getFileInfoMetadataItemWidth, kFileInfoItems},
    {CMetadataValueProvider::kTypeIDMediaAsset, getAssetInfoMetadataCategoryName, kMetadataFamilyKindAssetInfo,
     getLibraryMetadataItemWidth, kAssetInfoItems},
};

// The default column width of a media-information item; the common width for
// any other.
UInt16 sGetDefaultItemWidth(OSType itemID) {
	for (const SFamilyRow& family : kFamilies)
		for (const SItemRow& item : family.mItems)
			if (item.mItemID == itemID)
				return family.mGetItemWidth(itemID);
	return gDefaultMetadataItemWidth;
}

// Converters of the equivalence links.

// The ID3 year (a number) as the text of the year items of other formats.
CString sConvertUInt32ToString(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return CString(provider.getUInt32(sourceItemID));
}

// A year text as the ID3 year: its leading decimal number ("2011-05-03" gives
// 2011), 0 for a text that does not start with one. A number past the UInt32
// range gives the largest UInt32 rather than wrapping to an unrelated year.
UInt32 sConvertStringToUInt32(OSType sourceItemID, const CMetadataValueProvider& provider) {
	CString text = provider.getString(sourceItemID).getTrimmed();
	if ((text.getLength() == 0) || (text.getCharacterAtIndex(0) < '0') || (text.getCharacterAtIndex(0) > '9'))
		return 0;
	UInt64 value = text.getUInt64(10);
	return (value > 0xFFFFFFFF) ? 0xFFFFFFFF : UInt32(value);
}

constexpr OSType kID3AttachedPictureItemID = CID3TagAttachedPictureMetadataItem::kAttachedPictureItemID;
// The ID3v2 picture type of a picture that comes from an MPEG-4 cover.
constexpr UInt8 kID3PictureTypeFrontCover = 3;

// The ID3 attached picture as the MPEG-4 cover art ('M4Cv' data), and the
// other way round as the ID3v2.3 APIC frame body ('APIC' data). Only the
// image type and its bytes pass; a cover becomes a front cover without a
// description.
CData sConvertPictureData(OSType sourceItemID, const CMetadataValueProvider& provider) {
	if (sourceItemID == kID3AttachedPictureItemID) {
		CID3TagAttachedPicture picture = CID3TagAttachedPictureMetadataItem::getAttachedPicture(provider);
		std::unique_ptr<CMP4CoverArt> coverArt =
		    CMP4CoverArtMetadataItem::newCoverArt(picture.getImageType(), picture.getImageData());
		return CMP4CoverArtMetadataItem::getCoverArtData(*coverArt);
	}
	CMP4CoverArt coverArt = CMP4CoverArtMetadataItem::getCoverArt(provider);
	CID3TagAttachedPicture picture(coverArt.getImageType(), coverArt.getImage(), kID3PictureTypeFrontCover,
	                               CString::mEmpty);
	return picture.getFrameData(kID3TagVersion2_3);
}

constexpr OSType kID3CommentItemID = sFourCharCode("COMM");

// The text of the ID3 comment record, for the comment items of the other
// formats, which hold plain text.
CString sConvertCommentToText(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return CID3TagComments(provider.getData(sourceItemID)).getText();
}

// A comment text of another format as the ID3 comment record: English, no
// description. An empty text gives no record, so no empty frame is written.
CData sConvertTextToComment(OSType sourceItemID, const CMetadataValueProvider& provider) {
	CString text = provider.getString(sourceItemID);
	if (text.getLength() == 0)
		return CData();
	return CID3TagComments(CID3TagCommentsMetadataItem::mDefaultLanguage, CString::mEmpty, text).getFrameData();
}

// A text passed on unchanged, for the one-way links of the broadcast-wave
// items.
CString sConvertText(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return provider.getString(sourceItemID);
}

enum class ELinkKind : UInt8 {
	// Both ways, values unchanged.
	kPlain,
	// Both ways through sConvertPictureData.
	kPicture,
	// A text year item (first) and the ID3 year number (second): each way
	// through its converter.
	kYear,
	// A text comment item (first) and the ID3 comment record (second): each
	// way through its converter.
	kComment,
	// One way: the first item supplies the second, a text item, unchanged.
	kTextInto,
	// One way: the first item, a text, supplies the ID3 comment record.
	kCommentInto,
	// One way: the first item, a date text, supplies the ID3 year number.
	kYearInto,
};

struct SEquivalenceRow {
	OSType mItemA;
	OSType mItemB;
	ELinkKind mKind;
};

constexpr SEquivalenceRow sPlain(const char (&itemA)[5], const char (&itemB)[5]) {
	return {sFourCharCode(itemA), sFourCharCode(itemB), ELinkKind::kPlain};
}

constexpr SEquivalenceRow sPicture(const char (&itemA)[5], const char (&itemB)[5]) {
	return {sFourCharCode(itemA), sFourCharCode(itemB), ELinkKind::kPicture};
}

constexpr SEquivalenceRow sYear(const char (&textItem)[5], const char (&numberItem)[5]) {
	return {sFourCharCode(textItem), sFourCharCode(numberItem), ELinkKind::kYear};
}

constexpr SEquivalenceRow sComment(const char (&textItem)[5]) {
	return {sFourCharCode(textItem), kID3CommentItemID, ELinkKind::kComment};
}

constexpr SEquivalenceRow sInto(const char (&sourceItem)[5], const char (&targetItem)[5]) {
	OSType target = sFourCharCode(targetItem);
	ELinkKind kind = (target == kID3CommentItemID)       ? ELinkKind::kCommentInto
	                 : (target == sFourCharCode("TYER")) ? ELinkKind::kYearInto
	                                                     : ELinkKind::kTextInto;
	return {sFourCharCode(sourceItem), target, kind};
}

// The items of the tag families that hold the same field. Each row appends to
// the equivalence lists of its items, so the order of the rows is the order
// in which a resolver asks the other formats for a value. A field that two
// items of one family stand for (the ID3 artist as the FLAC and Vorbis artist
// and performer, its owner as their licence and organisation) fills both.
constexpr SEquivalenceRow kEquivalences[] = {
    // The whole date of an ID3v2.4 tag comes before the year that the tag
    // gives too, for the formats whose date fields take a whole date.
    sInto("TDRC", "FLDa"),
    sInto("TDRC", "VoDa"),
    sInto("TDRC", "M4Yr"),
    sInto("TDRC", "ICRD"),
    // FLAC comments and ID3.
    sPlain("FLTi", "TIT2"),
    sPlain("FLAl", "TALB"),
    sPlain("FLTr", "TRCK"),
    sPlain("FLAr", "TPE1"),
    sPlain("FLPe", "TPE1"),
    sPlain("FLCp", "TCOP"),
    sPlain("FLLi", "TOWN"),
    sPlain("FLOr", "TOWN"),
    sPlain("FLDe", "TIT1"),
    sPlain("FLGe", "TCON"),
    sPlain("FLIS", "TSRC"),
    sPlain("FLEn", "TENC"),
    sYear("FLYe", "TYER"),
    sPlain("FLCO", "TCOM"),
    sPlain("FLCN", "TPE3"),
    // FLAC comments and MPEG 4.
    sPlain("FLAl", "M4Al"),
    sPlain("FLAr", "M4Ar"),
    sPlain("FLCo", "M4Co"),
    sPlain("FLCp", "M4Cy"),
    sPlain("FLDe", "M4De"),
    sPlain("FLEn", "M4En"),
    sPlain("FLGe", "M4Ge"),
    sPlain("FLTi", "M4Ti"),
    sPlain("FLTr", "M4Tr"),
    sPlain("FLYe", "M4Yr"),
    sPlain("FLCO", "M4Cs"),
    // FLAC comments and Vorbis comments.
    sPlain("FLAl", "VoAl"),
    sPlain("FLAr", "VoAr"),
    sPlain("FLCo", "VoCo"),
    sPlain("FLCn", "VoCn"),
    sPlain("FLCp", "VoCp"),
    sPlain("FLDa", "VoDa"),
    sPlain("FLDe", "VoDe"),
    sPlain("FLEn", "VoEn"),
    sPlain("FLGe", "VoGe"),
    sPlain("FLIS", "VoIS"),
    sPlain("FLLi", "VoLi"),
    sPlain("FLLo", "VoLo"),
    sPlain("FLOr", "VoOr"),
    sPlain("FLPe", "VoPe"),
    sPlain("FLTi", "VoTi"),
    sPlain("FLTr", "VoTr"),
    sPlain("FLVe", "VoVe"),
    // FLAC comments and WAVE INFO.
    sPlain("FLAr", "IART"),
    sPlain("FLCo", "ICMT"),
    sPlain("FLCp", "ICOP"),
    sPlain("FLDa", "ICRD"),
    sPlain("FLGe", "IGNR"),
    sPlain("FLTi", "INAM"),
    // ID3 and MPEG 4.
    sPlain("TALB", "M4Al"),
    sPicture("APIC", "M4Cv"),
    sPlain("TPE1", "M4Ar"),
    sPlain("TCOM", "M4Cs"),
    sPlain("TCOP", "M4Cy"),
    sPlain("TIT1", "M4De"),
    sPlain("TENC", "M4En"),
    sPlain("TCON", "M4Ge"),
    sPlain("TIT2", "M4Ti"),
    sPlain("TRCK", "M4Tr"),
    sPlain("TEXT", "M4Wr"),
    sYear("M4Yr", "TYER"),
    // ID3 and Vorbis comments.
    sPlain("TIT2", "VoTi"),
    sPlain("TALB", "VoAl"),
    sPlain("TRCK", "VoTr"),
    sPlain("TPE1", "VoAr"),
    sPlain("TPE1", "VoPe"),
    sPlain("TCOP", "VoCp"),
    sPlain("TOWN", "VoLi"),
    sPlain("TOWN", "VoOr"),
    sPlain("TIT1", "VoDe"),
    sPlain("TCON", "VoGe"),
    sPlain("TSRC", "VoIS"),
    sPlain("TENC", "VoEn"),
    // ID3 and WAVE INFO.
    sPlain("TPE1", "IART"),
    sPlain("TCOP", "ICOP"),
    sPlain("TSSE", "ISFT"),
    sYear("ICRD", "TYER"),
    // MPEG 4 and Vorbis comments.
    sPlain("M4Al", "VoAl"),
    sPlain("M4Ar", "VoAr"),
    sPlain("M4Co", "VoCo"),
    sPlain("M4Cy", "VoCp"),
    sPlain("M4De", "VoDe"),
    sPlain("M4En", "VoEn"),
    sPlain("M4Ge", "VoGe"),
    sPlain("M4Ti", "VoTi"),
    sPlain("M4Tr", "VoTr"),
    // MPEG 4 and WAVE INFO.
    sPlain("M4Ar", "IART"),
    sPlain("M4Co", "ICMT"),
    sPlain("M4Cy", "ICOP"),
    sPlain("M4Ge", "IGNR"),
    sPlain("M4Ky", "IKEY"),
    sPlain("M4Ti", "INAM"),
    sPlain("M4Yr", "ICRD"),
    // Vorbis comments and WAVE INFO.
    sPlain("VoAr", "IART"),
    sPlain("VoCo", "ICMT"),
    sPlain("VoCp", "ICOP"),
    sPlain("VoDa", "ICRD"),
    sPlain("VoGe", "IGNR"),
    sPlain("VoTi", "INAM"),

    // Links between items that hold the same field but that the rows above
    // leave out, so that a converted file keeps its title, album, genre,
    // track, comment and year whatever format it came from.
    // WAVE INFO's title, genre, album (the "Product" field, where RIFF
    // writers put the album) and track number.
    sPlain("TIT2", "INAM"),
    sPlain("TCON", "IGNR"),
    sPlain("TALB", "IPRD"),
    sPlain("FLAl", "IPRD"),
    sPlain("VoAl", "IPRD"),
    sPlain("M4Al", "IPRD"),
    sPlain("TRCK", "IPRT"),
    sPlain("FLTr", "IPRT"),
    sPlain("VoTr", "IPRT"),
    sPlain("M4Tr", "IPRT"),
    // The ID3 comment record and the comment texts of the other formats.
    sComment("FLCo"),
    sComment("VoCo"),
    sComment("M4Co"),
    sComment("ICMT"),
    // The disc number with its total ("2/3", "2 of 3"), which each writer
    // puts into its family's own form.
    sPlain("FLDi", "TPOS"),
    sPlain("FLDi", "M4Di"),
    sPlain("FLDi", "VoDi"),
    sPlain("TPOS", "M4Di"),
    sPlain("TPOS", "VoDi"),
    sPlain("M4Di", "VoDi"),
    // The date of the comment formats and the ID3 year.
    sYear("VoDa", "TYER"),
    sYear("FLDa", "TYER"),
    // The date of the comment formats and the MPEG-4 date item.
    sPlain("FLDa", "M4Yr"),
    sPlain("VoDa", "M4Yr"),
    // The broadcast-wave description (the file's free comment) and
    // origination date supply the comment and date fields of the tag
    // formats. Nothing flows back: a broadcast-wave output's description
    // stays the one its source had.
    sInto("BEDe", "FLCo"),
    sInto("BEDe", "VoCo"),
    sInto("BEDe", "M4Co"),
    sInto("BEDe", "ICMT"),
    sInto("BEDe", "COMM"),
    sInto("BEOD", "ICRD"),
    sInto("BEOD", "FLDa"),
    sInto("BEOD", "VoDa"),
    sInto("BEOD", "M4Yr"),
    sInto("BEOD", "TYER"),
};

struct SDefaultColumnRow {
	OSType mItemID;
	// Kept with the column for whoever shows it.
	UInt8 mFlag;
	bool mIsDisplayed;
	bool mIsSearched;
};

// The convert window's columns before the tag columns, in column order.
const SDefaultColumnRow kDefaultColumns[] = {
    {CFileMediaInfoFilenameMetadataItem::kItemID, 1, true, false},
    {CFileMediaInfoTypeMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoCodecMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoBitsMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoSampleRateMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoChannelsMetadataItem::kItemID, 0, true, false},
    {CFileMediaInfoTotalFileSizeMetadataItem::kItemID, 0, true, false},
    {CMediaAssetLibraryFolderNameMetadataItem::kItemID, 1, true, false},
    {CMediaAssetLibraryFolderPathMetadataItem::kItemID, 1, true, false},
    {CMediaInfoDurationMetadataItem::kItemID, 0, true, false},
    {CMediaInfoBitrateMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoPeakValueMetadataItem::kItemID, 0, true, false},
    {CAudioTrackMediaInfoRMSValueMetadataItem::kItemID, 0, true, false},
    {kDataForkSizeItemID, 0, false, false},
    {kResourceForkSizeItemID, 0, false, false},
    {kCreationDateItemID, 0, false, false},
    {kModificationDateItemID, 0, false, false},
    {kFinderCommentItemID, 0, false, false},
};
static_assert(std::size(kDefaultColumns) == 18);

// Fields that readers keep on the file information and that other formats
// have fields for, without an item of a tag family: the broadcast-wave fields
// of the WAVE and AIFF readers, and the whole recording time of an ID3v2.4
// tag. They are registered so that they can supply those fields through
// links, under families that no query selects (kind mask 0): they are no
// columns, and copying the tags of an asset leaves them out.
struct SSupplyingItemRow {
	OSType mFamilyID;
	const char* mFamilyName;
	OSType mItemID;
	const char* mName;
};

const SSupplyingItemRow kSupplyingItems[] = {
    {sFourCharCode("bext"), "Broadcast WAVE", sFourCharCode("BEDe"), "Description"},
    {sFourCharCode("bext"), "Broadcast WAVE", sFourCharCode("BEOD"), "Origination Date"},
    {sFourCharCode("ID34"), "ID3v2.4", kID3RecordingTimeItemID, "Recording Time"},
};

// The rows of one family stand together.
void sRegisterSupplyingItems(CMetadataRegistry& registry) {
	OSType familyID = 0;
	for (const SSupplyingItemRow& row : kSupplyingItems) {
		CString familyName(row.mFamilyName);
		if (row.mFamilyID != familyID)
			registry.addMetadataFamily(row.mFamilyID, familyName, 0);
		familyID = row.mFamilyID;
		CString name(row.mName);
		CStringMetadataItem prototype(row.mItemID, name, name + CString(" (") + familyName + CString(")"),
		                              kMetadataItemFlagHasStringValue);
		registry.addMetadataItem(row.mFamilyID, prototype);
	}
}

void sRegisterFamilies(CMetadataRegistry& registry) {
	for (const SFamilyRow& family : kFamilies) {
		registry.addMetadataFamily(family.mFamilyID, family.mGetName(), family.mKindMask);
		for (const SItemRow& item : family.mItems) {
			std::unique_ptr<CMetadataItem> prototype(item.mNewPrototype(item.mItemID));
			// The row's id keys the default widths and columns.
			if (AssertFailIf(prototype->getID() != item.mItemID))
				continue;
			registry.addMetadataItem(family.mFamilyID, *prototype);
		}
	}
}

void sAddEquivalences(CMetadataRegistry& registry) {
	for (const SEquivalenceRow& row : kEquivalences)
		switch (row.mKind) {
		case ELinkKind::kPlain:
			registry.addEquivalentMetadataItems(row.mItemA, row.mItemB);
			break;
		case ELinkKind::kPicture:
			registry.addEquivalentMetadataItemsWithDataConverter(row.mItemA, row.mItemB, sConvertPictureData);
			break;
		case ELinkKind::kYear:
			registry.addEquivalentMetadataItemWithStringConverter(row.mItemB, row.mItemA, sConvertUInt32ToString);
			registry.addEquivalentMetadataItemWithUInt32Converter(row.mItemA, row.mItemB, sConvertStringToUInt32);
			break;
		case ELinkKind::kComment:
			registry.addEquivalentMetadataItemWithStringConverter(row.mItemB, row.mItemA, sConvertCommentToText);
			registry.addEquivalentMetadataItemWithDataConverter(row.mItemA, row.mItemB, sConvertTextToComment);
			break;
		case ELinkKind::kTextInto:
			registry.addEquivalentMetadataItemWithStringConverter(row.mItemA, row.mItemB, sConvertText);
			break;
		case ELinkKind::kCommentInto:
			registry.addEquivalentMetadataItemWithDataConverter(row.mItemA, row.mItemB, sConvertTextToComment);
			break;
		case ELinkKind::kYearInto:
			registry.addEquivalentMetadataItemWithUInt32Converter(row.mItemA, row.mItemB, sConvertStringToUInt32);
			break;
		}
}

void sAddDefaultColumns(const CMetadataRegistry& registry, const CMetadataFamilyArray& tagFamilies) {
	CMetadataItemViewInfos& viewInfos = getConvertColumnSettingsViewInfos();
	for (const SDefaultColumnRow& column : kDefaultColumns) {
		const CMetadataItem* item = registry.getItem(column.mItemID);
		// Every row names an item registered just before.
		if (AssertFailIfNil(item))
			continue;
		viewInfos.addMetadataItem(*item, column.mFlag, column.mIsDisplayed, column.mIsSearched,
		                          sGetDefaultItemWidth(column.mItemID), nullptr);
	}
	for (const SMetadataFamily* family : tagFamilies)
		viewInfos.addMetadataItemsOfFamily(registry.getItemsOfFamily(family->mFamilyID,
		                                                             kMetadataRegistryFlagWithStringValueOrCustomEditor,
		                                                             kMetadataItemNameKindPlain),
		                                   *family);
}

} // namespace

void registerMediaInfoMetadataFamilies() {
	// The equivalence lists of the tag items would grow again with every call.
	static bool sRegistered = false;
	if (sRegistered)
		return;
	sRegistered = true;

	CMetadataRegistry& registry = *CHVMetadataRegistry::getSharedMetadataRegistry();
	sRegisterFamilies(registry);
	sRegisterSupplyingItems(registry);
	sAddEquivalences(registry);
	CMetadataFamilyArray tagFamilies = registry.getFamilies(kMetadataFamilyKindTag, 0);
	gDefaultMetadataItemWidth = kCommonDefaultItemWidth;
	sAddDefaultColumns(registry, tagFamilies);
}
