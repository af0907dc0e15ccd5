// The registration of the media-information families: the families and their
// kind masks, each item's class, names, flags and width, the equivalence links
// between the tag families with the year and picture converters (followed by a
// metadata resolver, as the file writers follow them), and the convert
// window's default columns.
#include "CAudioTrackMediaInfoBitsMetadataItem.h"
#include "CAudioTrackMediaInfoChannelsMetadataItem.h"
#include "CAudioTrackMediaInfoCodecMetadataItem.h"
#include "CAudioTrackMediaInfoPeakValueMetadataItem.h"
#include "CAudioTrackMediaInfoRMSValueMetadataItem.h"
#include "CAudioTrackMediaInfoSampleRateMetadataItem.h"
#include "CFileMediaInfoFilenameMetadataItem.h"
#include "CFileMediaInfoFilenameNoExtensionMetadataItem.h"
#include "CFileMediaInfoTotalFileSizeMetadataItem.h"
#include "CFileMediaInfoTypeMetadataItem.h"
#include "CID3TagAttachedPicture.h"
#include "CID3TagComments.h"
#include "CMP4CoverArt.h"
#include "CMediaAssetLibraryFolderNameMetadataItem.h"
#include "CMediaAssetLibraryFolderPathMetadataItem.h"
#include "CMediaAssetLibraryNameMetadataItem.h"
#include "CMediaInfoBitrateMetadataItem.h"
#include "CMediaInfoDurationMetadataItem.h"
#include "CMetadataItemViewInfos.h"
#include "CMetadataMap.h"
#include "CMetadataResolver.h"
#include "CMetadataSource.h"
#include "CStringSpecialFormattingMetadataItem.h"
#include "CUniversalTimeMetadataItem.h"
#include "CVideoTrackMediaInfoCodecMetadataItem.h"
#include "CVideoTrackMediaInfoFrameHeightMetadataItem.h"
#include "CVideoTrackMediaInfoFrameSizeMetadataItem.h"
#include "CVideoTrackMediaInfoFrameWidthMetadataItem.h"
#include "CVideoTrackMediaInfoFramerateMetadataItem.h"
#include "MediaInfoMetadataItemDisplay.h"
#include "SMediaInfoMetadataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MediaInfoMetadataFamiliesTests {

namespace {

using MediaInfoMetadataFamilies = SMediaInfoMetadataTest;

std::string sCodeText(OSType code) {
	return sUTF8(CString(code, false, CString::kOSType));
}

std::set<std::string> sFamilyIDsOf(const CMetadataFamilyArray& families) {
	std::set<std::string> ids;
	for (const SMetadataFamily* family : families)
		ids.insert(sCodeText(family->mFamilyID));
	return ids;
}

TEST_F(MediaInfoMetadataFamilies, KindMasksSelectTheFamilies) {
	EXPECT_TRUE(sFamilyIDsOf(sRegistry().getFamilies(0x10, 0)).empty());
	EXPECT_EQ(sFamilyIDsOf(sRegistry().getFamilies(0x20, 0)), std::set<std::string>{"CFMI"});
	EXPECT_EQ(sFamilyIDsOf(sRegistry().getFamilies(0x7E, 0)),
	          (std::set<std::string>{"MeIn", "CAMI", "CVMI", "CFMI", "MeAs"}));
	// The tag families keep their own mask, which no media-information
	// family shares.
	std::set<std::string> tagFamilies = sFamilyIDsOf(sRegistry().getFamilies(0x01, 0));
	for (const char* familyID : {"ID3 ", "MP4 ", "FLAC", "Vorb", "INFO"})
		EXPECT_EQ(tagFamilies.count(familyID), 1u) << familyID;
	for (const char* familyID : {"MeIn", "CAMI", "CVMI", "CFMI", "MeAs"})
		EXPECT_EQ(tagFamilies.count(familyID), 0u) << familyID;
}

struct SFamilyCase {
	const char* mFamilyID;
	const char* mName;
	UInt32 mKindMask;
	std::set<std::string> mItems;
};

const SFamilyCase kFamilyCases[] = {
    {"MeIn", "General Info", 0x02, {"Dura", "BtRt"}},
    {"CAMI", "Audio Info", 0x04, {"ACdc", "ABts", "ARte", "AChn", "APek", "ARMS"}},
    {"CVMI", "Video Info", 0x08, {"VCdc", "VWid", "VHei", "VSze", "VRte"}},
    {"CFMI", "File Info", 0x20, {"FlTy", "FlNm", "FlNX", "FIda", "FIrs", "FlFS", "FlCD", "FlMD", "FlFC"}},
    {"MeAs", "Asset Info", 0x40, {"LNam", "LFNm", "LPth"}},
};

TEST_F(MediaInfoMetadataFamilies, EachFamilyHasItsNameKindAndItems) {
	for (const SFamilyCase& testCase : kFamilyCases) {
		SCOPED_TRACE(testCase.mFamilyID);
		OSType familyID = CString(testCase.mFamilyID).getOSType();
		const CMetadataFamilyArray families = sRegistry().getFamilies(testCase.mKindMask, 0);
		ASSERT_EQ(families.getCount(), 1u);
		EXPECT_EQ(families.getAt(0)->mFamilyID, familyID);
		EXPECT_EQ(sUTF8(families.getAt(0)->mName), testCase.mName);
		std::set<std::string> items;
		for (const CMetadataItem* item : sRegistry().getItemsOfFamily(familyID, 0, kMetadataItemNameKindPlain))
			items.insert(sCodeText(item->getID()));
		EXPECT_EQ(items, testCase.mItems);
	}
}

struct SItemCase {
	const char* mItemID;
	const std::type_info& mClass;
	const char* mName;
	const char* mQualifiedName;
	UInt32 mFlags;
	const char* mDataType;
	UInt16 mWidth;
};

const SItemCase kItemCases[] = {
    {"Dura", typeid(CMediaInfoDurationMetadataItem), "Duration", "Duration", 1, "TInf", 91},
    {"BtRt", typeid(CMediaInfoBitrateMetadataItem), "Bitrate", "Bitrate", 3, "UI32", 103},
    {"ACdc", typeid(CAudioTrackMediaInfoCodecMetadataItem), "Codec", "Audio Codec", 3, "Strn", 167},
    {"ABts", typeid(CAudioTrackMediaInfoBitsMetadataItem), "Bits", "Bits", 3, "UI08", 72},
    {"ARte", typeid(CAudioTrackMediaInfoSampleRateMetadataItem), "Sample Rate", "Sample Rate", 3, "Fl32", 97},
    {"AChn", typeid(CAudioTrackMediaInfoChannelsMetadataItem), "Channels", "Channels", 3, "UI16", 72},
    {"APek", typeid(CAudioTrackMediaInfoPeakValueMetadataItem), "Peak Value", "Peak Value", 3, "Fl32", 80},
    {"ARMS", typeid(CAudioTrackMediaInfoRMSValueMetadataItem), "RMS Value", "RMS Value", 3, "Fl32", 80},
    {"VCdc", typeid(CVideoTrackMediaInfoCodecMetadataItem), "Codec", "Video Codec", 3, "Strn", 134},
    {"VWid", typeid(CVideoTrackMediaInfoFrameWidthMetadataItem), "Frame Width", "Frame Width", 3, "Fl32", 90},
    {"VHei", typeid(CVideoTrackMediaInfoFrameHeightMetadataItem), "Frame Height", "Frame Height", 3, "Fl32", 95},
    {"VSze", typeid(CVideoTrackMediaInfoFrameSizeMetadataItem), "Frame Size", "Frame Size", 3, "Strn", 83},
    {"VRte", typeid(CVideoTrackMediaInfoFramerateMetadataItem), "Framerate", "Framerate", 3, "Fl32", 80},
    {"FlTy", typeid(CFileMediaInfoTypeMetadataItem), "Type", "File Type", 3, "Strn", 132},
    {"FlNm", typeid(CFileMediaInfoFilenameMetadataItem), "Filename", "Filename", 3, "Strn", 225},
    {"FlNX", typeid(CFileMediaInfoFilenameNoExtensionMetadataItem), "Filename (no extension)",
     "Filename (no extension)", 3, "Strn", 100},
    {"FIda", typeid(CStringSpecialFormattingMetadataItem), "Data Fork Size", "Data Fork Size", 3, "StSF", 100},
    {"FIrs", typeid(CStringSpecialFormattingMetadataItem), "Resource Fork Size", "Resource Fork Size", 3, "StSF", 123},
    {"FlFS", typeid(CFileMediaInfoTotalFileSizeMetadataItem), "Total File Size", "Total File Size", 3, "UI64", 88},
    {"FlCD", typeid(CUniversalTimeMetadataItem), "Creation Date", "Creation Date", 3, "UnTi", 158},
    {"FlMD", typeid(CUniversalTimeMetadataItem), "Modification Date", "Modification Date", 3, "UnTi", 158},
    {"FlFC", typeid(CStringMetadataItem), "Spotlight Comment", "Spotlight Comment", 6, "Strn", 140},
    {"LNam", typeid(CMediaAssetLibraryNameMetadataItem), "Library Name", "Library Name", 3, "Strn", 200},
    {"LFNm", typeid(CMediaAssetLibraryFolderNameMetadataItem), "Library Folder Name", "Library Folder Name", 3, "Strn",
     225},
    {"LPth", typeid(CMediaAssetLibraryFolderPathMetadataItem), "Library Path", "Library Path", 3, "Strn", 225},
};

// The registry keeps clones: each must still be of its own class, or the
// value texts would fall back to the stored values of the base class.
TEST_F(MediaInfoMetadataFamilies, EachItemIsRegisteredAsItsClassWithItsNamesFlagsAndWidth) {
	for (const SItemCase& testCase : kItemCases) {
		SCOPED_TRACE(testCase.mItemID);
		const CMetadataItem* item = sItem(CString(testCase.mItemID).getOSType());
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(typeid(*item), testCase.mClass);
		EXPECT_EQ(sUTF8(item->getName(kMetadataItemNameKindPlain)), testCase.mName);
		EXPECT_EQ(sUTF8(item->getName(kMetadataItemNameKindQualified)), testCase.mQualifiedName);
		EXPECT_EQ(item->getFlags(), testCase.mFlags);
		EXPECT_EQ(sCodeText(item->getDataTypeID()), testCase.mDataType);
		std::unique_ptr<CMetadataItem> clone(item->clone());
		EXPECT_EQ(typeid(*clone), testCase.mClass);
	}
}

TEST_F(MediaInfoMetadataFamilies, CommonColumnWidthIs100) {
	EXPECT_EQ(gDefaultMetadataItemWidth, 100);
	EXPECT_EQ(getFileInfoMetadataItemWidth(sFourCharCode("FlNX")), 100);
}

// The ids of an item's equivalence list, in order.
std::vector<std::string> sLinksOf(const char* itemID) {
	std::vector<std::string> ids;
	for (const SEquivalentMetadataItemInfo* link : sRegistry().getEquivalentItemInfos(CString(itemID).getOSType()))
		ids.push_back(sCodeText(link->mItem->getID()));
	return ids;
}

struct SLinksCase {
	const char* mItemID;
	std::vector<std::string> mLinks;
};

const SLinksCase kLinksCases[] = {
    {"TPE1", {"FLAr", "FLPe", "M4Ar", "VoAr", "VoPe", "IART"}},
    {"TYER", {"FLYe", "M4Yr", "ICRD", "VoDa", "FLDa", "BEOD"}},
    {"FLYe", {"TYER", "M4Yr"}},
    // An ID3v2.4 recording time gives the whole date before its year.
    {"ICRD", {"TDRC", "FLDa", "TYER", "M4Yr", "VoDa", "BEOD"}},
    {"FLDa", {"TDRC", "VoDa", "ICRD", "TYER", "M4Yr", "BEOD"}},
    {"M4Yr", {"TDRC", "FLYe", "TYER", "ICRD", "FLDa", "VoDa", "BEOD"}},
    {"TDRC", {}},
    {"M4Cv", {"APIC"}},
    {"APIC", {"M4Cv"}},
    // The encoders of FLAC and Vorbis files used to be linked to the INFO
    // product, where RIFF writers keep the album: a converted WAVE file's
    // album was the name of the program that encoded its source.
    {"IPRD", {"TALB", "FLAl", "VoAl", "M4Al"}},
    {"IPRT", {"TRCK", "FLTr", "VoTr", "M4Tr"}},
    {"INAM", {"FLTi", "M4Ti", "VoTi", "TIT2"}},
    {"COMM", {"FLCo", "VoCo", "M4Co", "ICMT", "BEDe"}},
    {"ICMT", {"FLCo", "M4Co", "VoCo", "COMM", "BEDe"}},
    {"VoDa", {"TDRC", "FLDa", "ICRD", "TYER", "M4Yr", "BEOD"}},
    // The broadcast-wave items only supply others.
    {"BEDe", {}},
    {"M4Wr", {"TEXT"}},
    {"TOWN", {"FLLi", "FLOr", "VoLi", "VoOr"}},
    // The performer and the organisation are linked both ways with the ID3
    // artist and owner; for a while they only supplied them, so an MP3's
    // artist reached no PERFORMER of a FLAC or Vorbis output.
    {"FLPe", {"TPE1", "VoPe"}},
    {"VoPe", {"FLPe", "TPE1"}},
    {"FLOr", {"TOWN", "VoOr"}},
    {"VoOr", {"FLOr", "TOWN"}},
    // Disc numbers pass between every family that has them; they used to
    // reach none.
    {"TPOS", {"FLDi", "M4Di", "VoDi"}},
    {"FLDi", {"TPOS", "M4Di", "VoDi"}},
    {"M4Di", {"FLDi", "TPOS", "VoDi"}},
    {"VoDi", {"FLDi", "TPOS", "M4Di"}},
    // Items no row names stay without links.
    {"FLVe", {"VoVe"}},
    {"M4Ep", {}},
};

TEST_F(MediaInfoMetadataFamilies, EquivalenceListsHoldTheLinksInRowOrder) {
	for (const SLinksCase& testCase : kLinksCases)
		EXPECT_EQ(sLinksOf(testCase.mItemID), testCase.mLinks) << testCase.mItemID;
}

TEST_F(MediaInfoMetadataFamilies, ASecondRegistrationAddsNoLinks) {
	registerMediaInfoMetadataFamilies();
	EXPECT_EQ(sLinksOf("TPE1").size(), 6u);
	EXPECT_EQ(sLinksOf("TYER").size(), 6u);
}

TEST_F(MediaInfoMetadataFamilies, TheLaunchsRegistrationIsTheSameOne) {
	sRegisterMediaInfoMetadata();
	EXPECT_EQ(sLinksOf("TPE1").size(), 6u);
	EXPECT_EQ(sLinksOf("TYER").size(), 6u);
}

// Values of a provider as the file writers receive them: a resolver over an
// empty source that falls back to the provider and follows the registry's
// links.
class SResolved {
public:
	explicit SResolved(const CMetadataValueProvider& values) : mResolver(mSource, sRegistry(), values) {}
	const CMetadataResolver& operator*() const { return mResolver; }
	const CMetadataResolver* operator->() const { return &mResolver; }

private:
	CMetadataSource mSource;
	CMetadataResolver mResolver;
};

TEST_F(MediaInfoMetadataFamilies, TheID3YearResolvesTheYearTextsOfTheOtherFormats) {
	CMetadataMap values;
	values.setUInt32(sFourCharCode("TYER"), 2011);
	SResolved resolved(values);
	for (const char* itemID : {"FLYe", "M4Yr", "ICRD"})
		EXPECT_EQ(sUTF8(resolved->getString(CString(itemID).getOSType())), "2011") << itemID;
}

struct SYearTextCase {
	const char* mText;
	UInt32 mYear;
};

const SYearTextCase kYearTextCases[] = {
    {"1999", 1999},
    {"2011-05-03", 2011},
    {" 1984", 1984},
    {"not a year", 0},
    {"", 0},
    // A sign is no part of an unsigned year; strtoul would have wrapped it.
    {"-5", 0},
    // Past the UInt32 range: the largest year, not a wrapped one.
    {"99999999999", 0xFFFFFFFF},
};

TEST_F(MediaInfoMetadataFamilies, YearTextsResolveTheID3YearAsANumber) {
	for (const SYearTextCase& testCase : kYearTextCases) {
		for (const char* itemID : {"FLYe", "M4Yr", "ICRD"}) {
			SCOPED_TRACE(std::string(itemID) + " \"" + testCase.mText + "\"");
			CMetadataMap values;
			values.setString(CString(itemID).getOSType(), CString(testCase.mText));
			SResolved resolved(values);
			EXPECT_EQ(resolved->getUInt32(sFourCharCode("TYER")), testCase.mYear);
		}
	}
}

// Comments used to be lost between ID3 and the other formats: the ID3
// comment is a record (language, description, text), the others plain texts.
TEST_F(MediaInfoMetadataFamilies, CommentsCrossBetweenTheID3RecordAndTheCommentTexts) {
	for (const char* itemID : {"FLCo", "VoCo", "M4Co", "ICMT", "BEDe"}) {
		SCOPED_TRACE(itemID);
		CMetadataMap values;
		values.setString(CString(itemID).getOSType(), CString("Ein Kommentar \xC3\xBC"));
		SResolved resolved(values);
		ASSERT_TRUE(resolved->hasValue(sFourCharCode("COMM")));
		CID3TagComments comment(resolved->getData(sFourCharCode("COMM")));
		EXPECT_EQ(sUTF8(comment.getLanguage()), "eng");
		EXPECT_EQ(sUTF8(comment.getDescription()), "");
		EXPECT_EQ(sUTF8(comment.getText()), "Ein Kommentar \xC3\xBC");
	}

	CMetadataMap values;
	values.setData(sFourCharCode("COMM"),
	               CID3TagComments(CString("deu"), CString("v1.1Comment"), CString("Text")).getFrameData());
	SResolved resolved(values);
	for (const char* itemID : {"FLCo", "VoCo", "M4Co", "ICMT"})
		EXPECT_EQ(sUTF8(resolved->getString(CString(itemID).getOSType())), "Text") << itemID;
	// The broadcast-wave description is not filled from other formats.
	EXPECT_FALSE(resolved->hasValue(sFourCharCode("BEDe")));

	// An empty comment text gives no record, so no empty frame is written.
	CMetadataMap empty;
	empty.setString(sFourCharCode("ICMT"), CString::mEmpty);
	EXPECT_EQ(SResolved(empty)->getData(sFourCharCode("COMM")).getLength(), 0u);
}

// The ID3 year used to be lost to the Vorbis comments, which have a date and
// no year.
TEST_F(MediaInfoMetadataFamilies, TheDateTextsAndTheID3YearResolveEachOther) {
	CMetadataMap values;
	values.setUInt32(sFourCharCode("TYER"), 2011);
	SResolved resolved(values);
	for (const char* itemID : {"VoDa", "FLDa"})
		EXPECT_EQ(sUTF8(resolved->getString(CString(itemID).getOSType())), "2011") << itemID;

	for (const char* itemID : {"VoDa", "FLDa", "BEOD"}) {
		CMetadataMap dates;
		dates.setString(CString(itemID).getOSType(), CString("2011-05-03"));
		EXPECT_EQ(SResolved(dates)->getUInt32(sFourCharCode("TYER")), 2011u) << itemID;
	}
}

TEST_F(MediaInfoMetadataFamilies, PlainLinksPassTextsUnchanged) {
	CMetadataMap values;
	values.setString(sFourCharCode("FLTi"), CString("Über Title"));
	values.setString(sFourCharCode("FLAr"), CString("Artist"));
	SResolved resolved(values);
	for (const char* itemID : {"TIT2", "M4Ti", "VoTi", "INAM"})
		EXPECT_EQ(sUTF8(resolved->getString(CString(itemID).getOSType())), "Über Title") << itemID;
	for (const char* itemID : {"TPE1", "M4Ar", "VoAr", "IART"})
		EXPECT_EQ(sUTF8(resolved->getString(CString(itemID).getOSType())), "Artist") << itemID;
}

CData sBytes(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

TEST_F(MediaInfoMetadataFamilies, AnAttachedPictureResolvesTheMPEG4Cover) {
	CData jpeg = sBytes(std::string("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 17));
	CMetadataMap values;
	values.setData(sFourCharCode("APIC"),
	               CID3TagAttachedPicture(sFourCharCode("JPEG"), jpeg, 6, CString("the band")).getFrameData(1));
	SResolved resolved(values);
	CMP4CoverArt coverArt(resolved->getData(sFourCharCode("M4Cv")));
	EXPECT_EQ(coverArt.getImageType(), sFourCharCode("JPEG"));
	EXPECT_EQ(coverArt.getImage(), jpeg);
}

TEST_F(MediaInfoMetadataFamilies, AnMPEG4CoverResolvesAFrontCoverPicture) {
	CData png = sBytes(std::string("\x89PNG\r\n\x1A\n png bytes", 18));
	CMetadataMap values;
	values.setData(sFourCharCode("M4Cv"), CMP4CoverArt(sFourCharCode("PNG "), png).getItemData());
	SResolved resolved(values);
	CID3TagAttachedPicture picture(resolved->getData(sFourCharCode("APIC")), 1);
	EXPECT_EQ(picture.getImageType(), sFourCharCode("PNG "));
	EXPECT_EQ(picture.getImageData(), png);
	EXPECT_EQ(picture.getPictureType(), 3);
	EXPECT_EQ(sUTF8(picture.getDescription()), "");
}

// Pictures come from files: damaged ones pass as no picture, never as a
// crash.
TEST_F(MediaInfoMetadataFamilies, DamagedPicturesResolveAsNoPicture) {
	for (const std::string& bytes : {std::string(), std::string("\x00", 1), std::string("\x01image/jp", 10)}) {
		CMetadataMap values;
		values.setData(sFourCharCode("APIC"), sBytes(bytes));
		SResolved resolved(values);
		EXPECT_EQ(CMP4CoverArt(resolved->getData(sFourCharCode("M4Cv"))).getImageType(), 0u);
	}
	for (const std::string& bytes : {std::string(), std::string("no zero byte"), std::string("image/png\x00", 10)}) {
		CMetadataMap values;
		values.setData(sFourCharCode("M4Cv"), sBytes(bytes));
		SResolved resolved(values);
		CID3TagAttachedPicture picture(resolved->getData(sFourCharCode("APIC")), 1);
		EXPECT_EQ(picture.getImageType(), 0u);
		EXPECT_EQ(picture.getImageData().getLength(), 0u);
	}
}

struct SColumnCase {
	const char* mItemID;
	UInt8 mFlag;
	bool mIsDisplayed;
	bool mIsSearched;
	UInt16 mWidth;
};

// The columns as the start-up preference leaves them: 'FlNm' stored hidden
// at 300, 'FIda' stored shown without a width (so 0); the rest as defaulted.
const SColumnCase kDefaultColumnCases[] = {
    {"FlNm", 1, false, false, 300}, {"FlTy", 0, true, false, 132},  {"ACdc", 0, true, false, 167},
    {"ABts", 0, true, false, 72},   {"ARte", 0, true, false, 97},   {"AChn", 0, true, false, 72},
    {"FlFS", 0, true, false, 88},   {"LFNm", 1, true, false, 225},  {"LPth", 1, true, false, 225},
    {"Dura", 0, true, false, 91},   {"BtRt", 0, true, false, 103},  {"APek", 0, true, false, 80},
    {"ARMS", 0, true, false, 80},   {"FIda", 0, true, false, 0},    {"FIrs", 0, false, false, 123},
    {"FlCD", 0, false, false, 158}, {"FlMD", 0, false, false, 158}, {"FlFC", 0, false, false, 140},
};

TEST_F(MediaInfoMetadataFamilies, TheConvertWindowStartsWithTheEighteenColumnsInOrder) {
	const CMetadataItemViewInfos& viewInfos = getConvertColumnSettingsViewInfos();
	const CMetadataItemViewInfoArray& columns = viewInfos.getMetadataItemViewInfos();
	ASSERT_GE(columns.getCount(), std::size(kDefaultColumnCases));
	for (UInt32 i = 0; i < std::size(kDefaultColumnCases); i++) {
		const SColumnCase& expected = kDefaultColumnCases[i];
		SCOPED_TRACE(expected.mItemID);
		const CMetadataItemViewInfo& column = *columns.getAt(i);
		EXPECT_EQ(sCodeText(column.getMetadataItem().getID()), expected.mItemID);
		// The registry's prototype, which outlives the column set.
		EXPECT_EQ(&column.getMetadataItem(), sItem(column.getMetadataItem().getID()));
		EXPECT_EQ(column.getFlag(), expected.mFlag);
		EXPECT_EQ(column.isDisplayed(), expected.mIsDisplayed);
		EXPECT_EQ(column.isSearched(), expected.mIsSearched);
		EXPECT_EQ(column.getWidth(), expected.mWidth);
	}
	// No category: the uncategorised one.
	EXPECT_EQ(viewInfos.getMetadataItemViewInfos(CMetadataItemViewInfos::kNoCategory).getCount(),
	          std::size(kDefaultColumnCases));
}

TEST_F(MediaInfoMetadataFamilies, TagItemsWithATextOrAnEditorGetAColumnUnderTheirFamily) {
	const CMetadataItemViewInfos& viewInfos = getConvertColumnSettingsViewInfos();
	UInt32 withoutTextOrEditor = 0;
	for (const SMetadataFamily* family : sRegistry().getFamilies(kMetadataFamilyKindTag, 0)) {
		std::string category = sCodeText(family->mFamilyID);
		EXPECT_EQ(sUTF8(viewInfos.getCategoryName(CString(category.c_str()))), sUTF8(family->mName));
		for (const CMetadataItem* item : sRegistry().getItemsOfFamily(family->mFamilyID, 0, 0)) {
			SCOPED_TRACE(category + " " + sCodeText(item->getID()));
			const CMetadataItemViewInfo* column = viewInfos.getMetadataItemViewInfo(item->getID());
			if (!item->hasStringValue() && !item->hasCustomEditor()) {
				withoutTextOrEditor++;
				EXPECT_EQ(column, nullptr);
				continue;
			}
			ASSERT_NE(column, nullptr);
			EXPECT_EQ(column->getFlag(), 1);
			EXPECT_TRUE(column->isDisplayed());
			EXPECT_FALSE(column->isSearched());
			EXPECT_EQ(column->getWidth(), 100);
			CMetadataItemViewInfoArray categoryColumns = viewInfos.getMetadataItemViewInfos(CString(category.c_str()));
			EXPECT_NE(std::find(categoryColumns.begin(), categoryColumns.end(), column), categoryColumns.end());
		}
	}
	// The ID3 frames kept as raw data have neither, so the rule was applied.
	EXPECT_GT(withoutTextOrEditor, 0u);
}

} // namespace
} // namespace MediaInfoMetadataFamiliesTests
