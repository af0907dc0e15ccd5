// The 'ID3 ' family and its items: what is registered, and how the picture,
// comment and user-defined items find, show, copy and store their values in
// one provider and over several storages.
#include "CHVMetadataRegistry.h"
#include "CID3TagAttachedPictureMetadataItem.h"
#include "CID3TagCommentsMetadataItem.h"
#include "CID3TagUserDefinedTextMetadataItem.h"
#include "CID3TagUserDefinedURLMetadataItem.h"
#include "ID3MetadataItems.h"
#include "ID3MetadataTexts.h"
#include "SID3EncodedString.h"
#include "SID3TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace ID3MetadataItemsTests {

namespace {

using namespace ID3Test;
using PictureItem = CID3TagAttachedPictureMetadataItem;

// Image bytes placed into pictures. After a round trip the tests compare the result with these
// byte for byte.
const Bytes kPNGBytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x01};
const Bytes kJPEGBytes = {0xFF, 0xD8, 0xFF, 0xE0, 0x02};

// Registers the family before the lookup. Registering a second time changes nothing, so every test
// can look items up in any order from the shared registry.
const CMetadataItem& sItem(const char* itemID) {
	sRegisterID3MetadataItems();
	const CMetadataItem* item = CHVMetadataRegistry::getSharedMetadataRegistry()->getItem(sCode(itemID));
	EXPECT_NE(item, nullptr) << itemID;
	return *item;
}

// A map that counts the reads of file bytes, which showing a picture must
// not make.
class SCountingFileMap : public SFileMetadataMap {
public:
	using SFileMetadataMap::SFileMetadataMap;

	// Counts every call before passing it on, so a test can tell whether showing or copying a
	// value touched the file.
	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		mFileReads++;
		return SFileMetadataMap::getFileData(position, byteCount);
	}

	// Mutable because getFileData is const. The count starts at 0 for each map.
	mutable UInt32 mFileReads = 0;
};

// MARK: Registration

TEST(ID3MetadataItems, AllItemsAreRegisteredWithNamesFlagsAndDataTypes) {
	sRegisterID3MetadataItems();
	// A second start-up changes nothing.
	sRegisterID3MetadataItems();
	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();

	// TIT2 stands for the whole family: its family record must be the ID3 one, with that name and
	// the tag kind as its mask.
	const SMetadataFamily* family = registry->getFamilyOfItem(sFourCharCode("TIT2"));
	ASSERT_NE(family, nullptr);
	EXPECT_EQ(family->mFamilyID, kID3MetadataFamilyID);
	EXPECT_EQ(sUTF8(family->mName), "ID3 Tag");
	EXPECT_EQ(family->mKindMask, UInt32(kMetadataFamilyKindTag));

	struct SClass {
		OSType mDataType;
		UInt32 mFlags;
		std::vector<const char*> mItemIDs;
	};
	// Every registered item, grouped by data type and flags. The flags are compared as whole
	// numbers, so a changed bit in any item fails the test.
	const SClass kClasses[] = {
	    {kMetadataDataTypeString, 6, {"TALB", "TPE2", "WCOM", "TCOM", "TPE3", "TIT1", "WCOP", "TENC", "TOWN", "TFLT",
	                                  "TKEY", "TRSN", "TRSO", "TPE4", "TSRC", "TLAN", "TPE1", "TEXT", "WOAR", "WOAF",
	                                  "WOAS", "WORS", "TOAL", "TOPE", "TOFN", "TOLY", "TPOS", "WPAY", "TPUB", "WPUB",
	                                  "TRDA", "TSSE", "TIT3", "TIT2", "TRCK", "TCON", "TCOP", "TMED"}},
	    {kMetadataDataTypeSInt32, 6, {"TBPM", "TCMP", "TDAT", "TLEN", "TORY", "TDLY", "TSIZ", "TIME"}},
	    {kMetadataDataTypeUInt32, 6, {"TYER"}},
	    {kMetadataDataTypeID3Data, 0, {"AENC", "COMR", "CRM ", "ENCR", "EQUA", "ETCO", "GEOB", "GRID", "IPLS",
	                                   "LINK", "MLLT", "MCDI", "OWNE", "PCNT", "POPM", "POSS", "PRIV", "RBUF",
	                                   "RVAD", "RVRB", "SYLT", "SYTC", "USER", "UFID", "USLT"}},
	    {kMetadataDataTypeID3AttachedPicture, 10, {"APIC"}},
	    {kMetadataDataTypeID3Comments, 14, {"COMM"}},
	    {kMetadataDataTypeID3UserDefinedText, 10, {"TXXX"}},
	    {kMetadataDataTypeID3UserDefinedURL, 10, {"WXXX"}},
	};
	std::map<OSType, const SClass*> expected;
	for (const SClass& itemClass : kClasses)
		for (const char* itemID : itemClass.mItemIDs)
			expected[sCode(itemID)] = &itemClass;
	// 76 distinct codes show that no code appears in two classes. The registry's count is also 76
	// and every registered item is found in the map, so the two sets are the same.
	ASSERT_EQ(expected.size(), 76u);

	CMetadataItemArray items = registry->getItemsOfFamily(kID3MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	EXPECT_EQ(items.getCount(), 76u);
	for (const CMetadataItem* item : items) {
		// The four-character code as text, for the failure trace.
		std::string itemID = sUTF8(CString(item->getID(), false, CString::kOSType));
		SCOPED_TRACE(itemID);
		ASSERT_EQ(expected.count(item->getID()), 1u);
		const SClass& itemClass = *expected[item->getID()];
		EXPECT_EQ(item->getDataTypeID(), itemClass.mDataType);
		EXPECT_EQ(item->getFlags(), itemClass.mFlags);
		EXPECT_FALSE(sUTF8(item->getName(kMetadataItemNameKindPlain)).empty());
		// Both the plain and the qualified names must match getID3MetadataItemName, which keeps
		// the registry and that name table in step.
		EXPECT_EQ(sUTF8(item->getName(kMetadataItemNameKindPlain)),
		          sUTF8(getID3MetadataItemName(item->getID(), false)));
		EXPECT_EQ(sUTF8(item->getName(kMetadataItemNameKindQualified)),
		          sUTF8(getID3MetadataItemName(item->getID(), true)));
	}
	EXPECT_EQ(sUTF8(sItem("TCON").getName(kMetadataItemNameKindQualified)), "Content Type (ID3 Tag)");
}

TEST(ID3MetadataItems, RegisteredItemsKeepTheBehaviourOfTheirClass) {
	CMetadataMap values;
	values.setString(sFourCharCode("TCON"), CString("(17)"));
	values.setString(sFourCharCode("TCOP"), CString("2004 Label"));
	values.setString(sFourCharCode("TMED"), CString("(CD/DD)"));
	values.setData(sFourCharCode("GEOB"), sData(Bytes{0x00, 'x', 0x00}));
	EXPECT_EQ(sUTF8(sItem("TCON").getValueString(values, false)), "Rock");
	EXPECT_EQ(sUTF8(sItem("TCOP").getValueString(values, false)), "Copyright (c) 2004 Label");
	EXPECT_EQ(sUTF8(sItem("TMED").getValueString(values, false)), "CD (DDD)");
	// A data item shows nothing for any value and parses nothing.
	EXPECT_EQ(sUTF8(sItem("GEOB").getValueString(values, true)), "");
	// A data item ignores typed text: the stored bytes stay exactly as they were.
	sItem("GEOB").setValueString(CString("text"), values);
	EXPECT_EQ(sBytes(values.getData(sFourCharCode("GEOB"))), (Bytes{0x00, 'x', 0x00}));

	// Copying a data item copies the body as it is.
	CMetadataMap copy;
	sItem("GEOB").copyValue(values, copy);
	EXPECT_EQ(sBytes(copy.getData(sFourCharCode("GEOB"))), (Bytes{0x00, 'x', 0x00}));

	// A string item's clone is a plain string item with the same names.
	std::unique_ptr<CMetadataItem> clone(sItem("TIT2").clone());
	EXPECT_EQ(clone->getDataTypeID(), kMetadataDataTypeString);
	EXPECT_EQ(clone->getFlags(), 6u);
	EXPECT_EQ(sUTF8(clone->getName(kMetadataItemNameKindPlain)), "Title/Song Name/Content Description");
}

// With no value the year shows as empty, or as 0 when the second argument is true. Text that is no
// number still stores 0, and only empty text removes the value.
TEST(ID3MetadataItems, NumberItemsParseAndShowTheirText) {
	const CMetadataItem& year = sItem("TYER");
	const CMetadataItem& bpm = sItem("TBPM");
	CMetadataMap values;
	EXPECT_EQ(sUTF8(year.getValueString(values, false)), "");
	EXPECT_EQ(sUTF8(year.getValueString(values, true)), "0");

	year.setValueString(CString("2004"), values);
	EXPECT_EQ(values.getUInt32(sFourCharCode("TYER")), 2004u);
	year.setValueString(CString("soon"), values);
	EXPECT_TRUE(values.hasValue(sFourCharCode("TYER")));
	EXPECT_EQ(values.getUInt32(sFourCharCode("TYER")), 0u);
	year.setValueString(CString(""), values);
	EXPECT_FALSE(values.hasValue(sFourCharCode("TYER")));

	// TBPM is a signed item, so -5 is kept and shown with its sign.
	bpm.setValueString(CString("-5"), values);
	EXPECT_EQ(sUTF8(bpm.getValueString(values, false)), "-5");
}

// MARK: Attached picture

CData sPNGBody(UInt8 pictureType, const char* description) {
	// A picture frame body in 2.3 form that holds the PNG bytes, with the given picture type and
	// description.
	return CID3TagAttachedPicture(CImageX::kFormatPNG, sData(kPNGBytes), pictureType, CString(description))
	    .getFrameData(kID3TagVersion2_3);
}

TEST(ID3AttachedPictureItem, ShowsTheFormatTypeAndDescription) {
	struct SCase {
		const char* mName;
		OSType mImageType;
		UInt8 mPictureType;
		const char* mDescription;
		const char* mExpected;
	};
	// The shown text is the description if there is one, then the image format and the name of the
	// picture type. A type past the last name, 25 here, shows as Other.
	const SCase kCases[] = {
	    {"jpeg front cover", CImageX::kFormatJPEG, 3, "", "(JPEG - Cover (Front)): View/Edit by clicking icon"},
	    {"described", CImageX::kFormatJPEG, 3, "Sleeve", "Sleeve (JPEG - Cover (Front)): View/Edit by clicking icon"},
	    {"png back", CImageX::kFormatPNG, 4, "", "(PNG - Cover (Back)): View/Edit by clicking icon"},
	    {"last type", CImageX::kFormatPNG, 20, "", "(PNG - Publisher/Studio Logo): View/Edit by clicking icon"},
	    {"type beyond the list", CImageX::kFormatJPEG, 25, "", "(JPEG - Other): View/Edit by clicking icon"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataMap values;
		// The JPEG bytes serve under both image types: the format in the text follows the declared
		// type, not the bytes.
		PictureItem::setAttachedPicture(CID3TagAttachedPicture(testCase.mImageType, sData(kJPEGBytes),
		                                                       testCase.mPictureType, CString(testCase.mDescription)),
		                                CMetadataValueStorageArray().add(&values));
		EXPECT_EQ(sUTF8(sItem("APIC").getValueString(values, false)), testCase.mExpected);
		// For pictures the second argument of getValueString changes nothing.
		EXPECT_EQ(sUTF8(sItem("APIC").getValueString(values, true)), testCase.mExpected);
	}

	CMetadataMap empty;
	EXPECT_FALSE(sItem("APIC").hasValue(empty));
	EXPECT_EQ(sUTF8(sItem("APIC").getValueString(empty, false)), "");
	// There are 21 type names, at indexes 0 to 20, which is why type 20 is the last one named.
	EXPECT_EQ(PictureItem::getPictureTypeNames().getCount(), 21u);
	EXPECT_EQ(sUTF8(PictureItem::getPictureTypeNames()[1]), "32x32 pixels 'file icon' (PNG only)");
	EXPECT_EQ(sUTF8(PictureItem::getPictureTypeNames()[17]), "A Bright Colored Fish");
}

TEST(ID3AttachedPictureItem, AReferenceIsShownWithoutReadingTheFileAndReadWhenCopied) {
	// The file: some bytes, then the picture frame body at offset 6.
	CData body = sPNGBody(3, "Front");
	std::string file = "ID3xxx" + sString(body) + "audio";
	SCountingFileMap values(file);
	// The reference stores where the body lies plus the fields needed to show it. Nothing is read
	// from the file until the bytes themselves are needed.
	PictureItem::setAttachedPictureReference(6, body.getLength(), body, kID3TagVersion2_3, values);

	CDictionaryX reference = values.getDictionary(PictureItem::kAttachedPictureReferenceItemID);
	EXPECT_EQ(reference.getUInt64(PictureItem::mStartKey), 6u);
	EXPECT_EQ(reference.getUInt32(PictureItem::mCountKey), body.getLength());
	EXPECT_EQ(OSType(reference.getSInt32(PictureItem::mImageTypeKey)), CImageX::kFormatPNG);
	EXPECT_EQ(reference.getSInt32(PictureItem::mAttachedPictureTypeKey), 3);
	EXPECT_EQ(sUTF8(reference.getString(PictureItem::mDescriptionKey)), "Front");
	EXPECT_EQ(reference.getSInt32(PictureItem::mID3TagVersionKey), 1);

	EXPECT_TRUE(sItem("APIC").hasValue(values));
	EXPECT_EQ(sUTF8(sItem("APIC").getValueString(values, false)),
	          "Front (PNG - Cover (Front)): View/Edit by clicking icon");
	// Showing the picture used only the reference's stored fields, with not a single file read.
	EXPECT_EQ(values.mFileReads, 0u);

	CMetadataMap target;
	target.setData(PictureItem::kVersion2_2AttachedPictureItemID, sData(Bytes{0x00}));
	target.setDictionary(PictureItem::kAttachedPictureReferenceItemID, reference);
	// Copying needs the real bytes, so it makes one file read. It also removes the target's older
	// forms, the 2.2 item and its own reference, leaving only the 2.3 body.
	sItem("APIC").copyValue(values, target);
	EXPECT_EQ(values.mFileReads, 1u);
	EXPECT_FALSE(target.hasValue(PictureItem::kVersion2_2AttachedPictureItemID));
	EXPECT_FALSE(target.hasValue(PictureItem::kAttachedPictureReferenceItemID));
	CID3TagAttachedPicture copied(target.getData(PictureItem::kAttachedPictureItemID), kID3TagVersion2_3);
	EXPECT_EQ(copied.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(sBytes(copied.getImageData()), kPNGBytes);
	EXPECT_EQ(sUTF8(copied.getDescription()), "Front");

	// A reference whose bytes cannot be read gives no picture.
	SFileMetadataMap shortFile("ID3");
	shortFile.setDictionary(PictureItem::kAttachedPictureReferenceItemID, reference);
	// Three bytes cannot reach offset 6, which the copied reference still points to.
	EXPECT_TRUE(PictureItem::getAttachedPicture(shortFile).isEmpty());
}

TEST(ID3AttachedPictureItem, FindsThePictureInEachFormInOrder) {
	// A body in 2.2 form, stored alone, is still found and decoded.
	CData pic = CID3TagAttachedPicture(CImageX::kFormatJPEG, sData(kJPEGBytes), 0, CString("Old"))
	                .getFrameData(kID3TagVersion2_2);
	CMetadataMap values;
	values.setData(PictureItem::kVersion2_2AttachedPictureItemID, pic);
	CID3TagAttachedPicture picture = PictureItem::getAttachedPicture(values);
	EXPECT_EQ(picture.getImageType(), CImageX::kFormatJPEG);
	EXPECT_EQ(sUTF8(picture.getDescription()), "Old");

	// 'APIC' comes before 'API2'.
	values.setData(PictureItem::kAttachedPictureItemID, sPNGBody(4, "New"));
	EXPECT_EQ(sUTF8(PictureItem::getAttachedPicture(values).getDescription()), "New");

	// Removing the picture clears both forms the map held, so neither hasValue nor
	// getAttachedPicture finds anything.
	PictureItem::removeAttachedPicture(CMetadataValueStorageArray().add(&values));
	EXPECT_FALSE(sItem("APIC").hasValue(values));
	EXPECT_TRUE(PictureItem::getAttachedPicture(values).isEmpty());
}

// noImage and multipleImages are the images returned when no storage has a picture and when the
// storages' image bytes differ. The placeholder replaces a description that differs.
TEST(ID3AttachedPictureItem, TheCommonPictureOfSeveralStorages) {
	std::string fixtures = std::filesystem::path(sFixturePath("cover.png")).parent_path().string();
	CImageX noImage(sData(sReadFile(fixtures + "/cover.png")), CImageX::kFormatPNG);
	CImageX multipleImages(sData(sReadFile(fixtures + "/cover.jpg")), CImageX::kFormatJPEG);
	ASSERT_NE(noImage.getData().getLength(), 0u);
	ASSERT_NE(multipleImages.getData().getLength(), 0u);
	const CString placeholder("<Multiple>");

	struct SCase {
		const char* mName;
		std::vector<CData> mBodies;
		OSType mImageType;
		CData mImageData;
		UInt8 mPictureType;
		const char* mDescription;
	};
	CData other = CID3TagAttachedPicture(CImageX::kFormatJPEG, sData(kJPEGBytes), 5, CString("Front"))
	                  .getFrameData(kID3TagVersion2_3);
	// Equal bodies give that picture. Bodies that differ only in type and description keep the
	// first body's image and type 3 but take the placeholder description. A JPEG body with other
	// bytes gives multipleImages' data with the JPEG type, the first body's type 3 and the shared
	// 'Front'. No pictures, or no storages, give noImage, type 0 and no description.
	const SCase kCases[] = {
	    {"one storage", {sPNGBody(3, "Front")}, CImageX::kFormatPNG, sData(kPNGBytes), 3, "Front"},
	    {"same picture",
	     {sPNGBody(3, "Front"), sPNGBody(3, "Front")},
	     CImageX::kFormatPNG,
	     sData(kPNGBytes),
	     3,
	     "Front"},
	    {"other descriptions",
	     {sPNGBody(3, "Front"), sPNGBody(4, "Back")},
	     CImageX::kFormatPNG,
	     sData(kPNGBytes),
	     3,
	     "<Multiple>"},
	    {"other bytes", {sPNGBody(3, "Front"), other}, CImageX::kFormatJPEG, multipleImages.getData(), 3, "Front"},
	    {"no pictures", {CData(), CData()}, CImageX::kFormatPNG, noImage.getData(), 0, ""},
	    {"no storages", {}, CImageX::kFormatPNG, noImage.getData(), 0, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The maps are held by unique_ptr so their addresses stay fixed while the vector grows,
		// since storages keeps raw pointers to them.
		std::vector<std::unique_ptr<CMetadataMap>> maps;
		CMetadataValueStorageArray storages;
		for (const CData& body : testCase.mBodies) {
			maps.push_back(std::make_unique<CMetadataMap>());
			// An empty body means that storage gets no picture item at all.
			if (body.getLength() > 0)
				maps.back()->setData(PictureItem::kAttachedPictureItemID, body);
			storages.add(maps.back().get());
		}
		CID3TagAttachedPicture picture =
		    PictureItem::getAttachedPicture(storages, noImage, multipleImages, placeholder);
		EXPECT_EQ(picture.getImageType(), testCase.mImageType);
		EXPECT_TRUE(picture.getImageData() == testCase.mImageData);
		EXPECT_EQ(picture.getPictureType(), testCase.mPictureType);
		EXPECT_EQ(sUTF8(picture.getDescription()), testCase.mDescription);
	}
}

// One storage holds the 2.2 form and the other an empty reference. Setting the picture writes the
// 2.3 body to each and removes both older forms wherever they were.
TEST(ID3AttachedPictureItem, SettingAPictureReplacesEveryFormInEachStorage) {
	CMetadataMap first;
	CMetadataMap second;
	first.setData(PictureItem::kVersion2_2AttachedPictureItemID, sData(Bytes{0x00}));
	second.setDictionary(PictureItem::kAttachedPictureReferenceItemID, CDictionaryX());
	CID3TagAttachedPicture picture(CImageX::kFormatJPEG, sData(kJPEGBytes), 3, CString("Cover"));
	PictureItem::setAttachedPicture(picture, CMetadataValueStorageArray().add(&first).add(&second));
	for (CMetadataMap* values : {&first, &second}) {
		EXPECT_FALSE(values->hasValue(PictureItem::kVersion2_2AttachedPictureItemID));
		EXPECT_FALSE(values->hasValue(PictureItem::kAttachedPictureReferenceItemID));
		EXPECT_EQ(sBytes(values->getData(PictureItem::kAttachedPictureItemID)),
		          sBytes(picture.getFrameData(kID3TagVersion2_3)));
	}
}

// MARK: Comments

TEST(ID3CommentsItem, ShowsDescriptionAndTextAndStoresTypedText) {
	// With no comment the plain text is empty, while a second argument of true shows the
	// description-and-text template. The default comment's language is eng.
	const CMetadataItem& item = sItem("COMM");
	CMetadataMap values;
	EXPECT_EQ(sUTF8(item.getValueString(values, false)), "");
	EXPECT_EQ(sUTF8(item.getValueString(values, true)), "<DESCRIPTION>: <TEXT>");
	EXPECT_EQ(sUTF8(CID3TagCommentsMetadataItem::getComments(values).getLanguage()), "eng");

	// A stored comment shows as its description, a colon, then its text; the language is not
	// shown.
	values.setData(sFourCharCode("COMM"),
	               CID3TagComments(CString("deu"), CString("Note"), CString("Hallo")).getFrameData());
	EXPECT_EQ(sUTF8(item.getValueString(values, false)), "Note: Hallo");

	// The typed text becomes the whole comment: the description and the
	// language of the stored one are gone, and text that looks like a
	// description is not taken apart.
	item.setValueString(CString("Key: typed"), values);
	CID3TagComments comments = CID3TagCommentsMetadataItem::getComments(values);
	EXPECT_EQ(sUTF8(comments.getLanguage()), "eng");
	EXPECT_EQ(sUTF8(comments.getDescription()), "");
	EXPECT_EQ(sUTF8(comments.getText()), "Key: typed");
	EXPECT_EQ(sUTF8(item.getValueString(values, false)), "Key: typed");
	EXPECT_EQ(sUTF8(item.getValueString(values, true)), "<DESCRIPTION>: Key: typed");
}

// The third storage is overwritten with another language and description but the same text.
TEST(ID3CommentsItem, TheCommonCommentOfSeveralStorages) {
	CMetadataMap first;
	CMetadataMap second;
	CMetadataMap third;
	CMetadataValueStorageArray storages;
	storages.add(&first).add(&second).add(&third);
	CID3TagCommentsMetadataItem::setComments(CID3TagComments(CString("fra"), CString("Desc"), CString("Same")),
	                                         storages);
	CID3TagCommentsMetadataItem::setComments(CID3TagComments(CString("deu"), CString("Other"), CString("Same")),
	                                         CMetadataValueStorageArray().add(&third));

	// The common comment keeps the first storage's language, takes the placeholder for the
	// differing description and keeps the shared text. No storages at all give an empty text.
	CID3TagComments common = CID3TagCommentsMetadataItem::getComments(storages, CString("<Multiple>"));
	EXPECT_EQ(sUTF8(common.getLanguage()), "fra");
	EXPECT_EQ(sUTF8(common.getDescription()), "<Multiple>");
	EXPECT_EQ(sUTF8(common.getText()), "Same");
	EXPECT_EQ(sUTF8(CID3TagCommentsMetadataItem::getComments(CMetadataValueStorageArray(), CString("<M>")).getText()),
	          "");

	// Removing over the array clears all three maps, the overwritten one included.
	CID3TagCommentsMetadataItem::removeComments(storages);
	for (CMetadataMap* values : {&first, &second, &third})
		EXPECT_FALSE(values->hasValue(sFourCharCode("COMM")));
}

// MARK: User-defined text and URL

TEST(ID3UserDefinedItems, GetSetAndRemoveOverSeveralStorages) {
	CMetadataMap first;
	CMetadataMap second;
	CMetadataValueStorageArray storages;
	storages.add(&first).add(&second);

	// Both storages get Key: One, then the second storage's text becomes Two, so only the text
	// differs.
	CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText(CString("Key"), CString("One")),
	                                                       storages);
	CID3TagUserDefinedTextMetadataItem::setUserDefinedText(CID3TagUserDefinedText(CString("Key"), CString("Two")),
	                                                       CMetadataValueStorageArray().add(&second));
	// A shared description is kept and the differing text becomes the placeholder. Each storage
	// still shows its own value.
	CID3TagUserDefinedText text = CID3TagUserDefinedTextMetadataItem::getUserDefinedText(storages, CString("<M>"));
	EXPECT_EQ(sUTF8(text.getDescription()), "Key");
	EXPECT_EQ(sUTF8(text.getText()), "<M>");
	EXPECT_EQ(sUTF8(sItem("TXXX").getValueString(first, false)), "Key: One");

	// For URLs the description differs and the URL is shared, so here the placeholder lands on the
	// description.
	CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(
	    CID3TagUserDefinedURL(CString("Home"), CString("http://example.com/")), storages);
	CID3TagUserDefinedURLMetadataItem::setUserDefinedURL(
	    CID3TagUserDefinedURL(CString("Shop"), CString("http://example.com/")),
	    CMetadataValueStorageArray().add(&first));
	CID3TagUserDefinedURL url = CID3TagUserDefinedURLMetadataItem::getUserDefinedURL(storages, CString("<M>"));
	EXPECT_EQ(sUTF8(url.getDescription()), "<M>");
	EXPECT_EQ(sUTF8(url.getURL()), "http://example.com/");
	EXPECT_EQ(sUTF8(sItem("WXXX").getValueString(second, false)), "Home: http://example.com/");

	CID3TagUserDefinedTextMetadataItem::removeUserDefinedText(storages);
	// The URL is removed from the first map only, so the second keeps its Home URL. A single map
	// with no TXXX gives an empty text.
	CID3TagUserDefinedURLMetadataItem::removeUserDefinedURL(CMetadataValueStorageArray().add(&first));
	EXPECT_FALSE(first.hasValue(sFourCharCode("TXXX")));
	EXPECT_FALSE(second.hasValue(sFourCharCode("TXXX")));
	EXPECT_FALSE(first.hasValue(sFourCharCode("WXXX")));
	EXPECT_TRUE(second.hasValue(sFourCharCode("WXXX")));
	EXPECT_EQ(sUTF8(CID3TagUserDefinedTextMetadataItem::getUserDefinedText(first).getText()), "");
}

// For each structured item, the provider record holds the map and its plain shown text, but the
// item gives no compare proc.
TEST(ID3StructuredItems, SortRecordsHoldTheShownTextButMediaAreNotSortedByThem) {
	CMetadataMap first;
	CMetadataMap second;
	first.setData(sFourCharCode("TXXX"), CID3TagUserDefinedText(CString("B"), CString("2")).getFrameData());
	second.setData(sFourCharCode("TXXX"), CID3TagUserDefinedText(CString("A"), CString("1")).getFrameData());
	for (const char* itemID : {"APIC", "COMM", "TXXX", "WXXX"}) {
		SCOPED_TRACE(itemID);
		const CMetadataItem& item = sItem(itemID);
		std::unique_ptr<SMetadataValueProviderInfo> record(item.newValueProviderInfo(&first));
		ASSERT_NE(record, nullptr);
		EXPECT_EQ(record->mProvider, &first);
		EXPECT_EQ(sUTF8(static_cast<TMetadataValueProviderInfo<CString>*>(record.get())->mValue),
		          sUTF8(item.getValueString(first, false)));
		EXPECT_EQ(item.getValueProviderInfoCompareProc(), nullptr);

		CMetadataValueProviderArray providers;
		providers.add(&first).add(&second);
		// Without a compare proc, sorting leaves the providers in the order added. For TXXX, first
		// stays ahead even though second's 'A: 1' would come before 'B: 2' as text.
		item.sortProviders(providers, true);
		EXPECT_EQ(providers[0], &first);
		EXPECT_EQ(providers[1], &second);
	}
}

} // namespace
} // namespace ID3MetadataItemsTests
