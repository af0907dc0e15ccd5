// The 'MP4 ' family and its items: what is registered with which names,
// classes and flags, and how the cover art value is encoded, found in a
// provider (as data or as a reference into the media file), shown, copied
// and combined over several providers.
#include "CHVMetadataRegistry.h"
#include "CMP4CoverArt.h"
#include "CMP4CoverArtMetadataItem.h"
#include "CMP4StringMetadataItem.h"
#include "CMetadataMap.h"
#include "CMetadataObject.h"
#include "MP4MetadataItems.h"
#include "STextTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace MP4MetadataItemsTests {

namespace {

// Wraps a std::string's bytes in CData with the length taken from size(), so zero bytes inside the
// test tables stay part of the data instead of ending it.
CData sData(const std::string& bytes) {
	return CData(bytes.data(), UInt32(bytes.size()));
}

// Copies exactly getLength() bytes back into a std::string, so results compare with EXPECT_EQ and
// embedded zero bytes show up in failure messages.
std::string sBytes(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

// Sample picture bytes. The tests only compare them byte for byte, and the explicit lengths keep
// each std::string to exactly these bytes.
const std::string kPNG("\x89PNG\r\n\x1A\n\x01\x02", 10);
const std::string kJPEG("\xFF\xD8\xFF\xE0\x03", 5);

// A value map of a media file: references read their bytes from it, and the
// reads are counted.
class SFileMap : public CMetadataMap {
public:
	explicit SFileMap(std::string file) : mFile(std::move(file)) {}

	// The check tests position against the size before subtracting, so the unsigned subtraction
	// cannot wrap. A request that reaches past the end gives empty CData. Every call is counted,
	// failing ones too.
	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		mFileReads++;
		if ((position > mFile.size()) || (byteCount > mFile.size() - position))
			return CData();
		return CData(mFile.data() + position, byteCount);
	}

	// Mutable because getFileData is const. The tests read it to tell whether an item went to the
	// file.
	mutable UInt32 mFileReads = 0;

private:
	std::string mFile;
};

} // namespace

TEST(MP4MetadataItems, FamilyAndItemsAreRegistered) {
	// The sorted comparison at the end would fail on a duplicated item, so it also shows that the
	// second call registers nothing twice.
	sRegisterMPEG4MetadataItems();
	// A second start-up changes nothing.
	sRegisterMPEG4MetadataItems();
	CHVMetadataRegistry* registry = CHVMetadataRegistry::getSharedMetadataRegistry();
	// The family is found through one of its items; the title item is enough to reach it.
	const SMetadataFamily* family = registry->getFamilyOfItem(kMP4TitleItemID);
	ASSERT_NE(family, nullptr);
	EXPECT_EQ(family->mFamilyID, kMP4MetadataFamilyID);
	EXPECT_EQ(sUTF8(family->mName), "MPEG 4");
	EXPECT_EQ(family->mKindMask, kMetadataFamilyKindTag);

	// All 29 IDs of the family. Both lists are sorted before comparing, so registry order does not
	// matter but counts do.
	std::vector<std::string> expectedIDs = {"M4Al", "M4AA", "M4Ar", "M4Ca", "M4Co", "M4Cp", "M4Cs", "M4Cy",
	                                        "M4Cv", "M4De", "M4Di", "M4En", "M4Ep", "M4Ga", "M4Ge", "M4Gr",
	                                        "M4Ky", "M4Ly", "M4Po", "M4PU", "M4Pu", "M4Ti", "M4Tr", "M4T2",
	                                        "M4T3", "M4T4", "M4T5", "M4Wr", "M4Yr"};
	CMetadataItemArray items = registry->getItemsOfFamily(kMP4MetadataFamilyID, 0, kMetadataItemNameKindPlain);
	std::vector<std::string> ids;
	for (UInt32 i = 0; i < items.getCount(); i++) {
		const CMetadataItem& item = *items[i];
		// The OSType ID becomes its four characters, for example "M4Ti", both for the comparison
		// and for the trace label.
		ids.push_back(sUTF8(CString(item.getID(), false, CString::kOSType)));
		SCOPED_TRACE(ids.back());
		EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindPlain)),
		          sUTF8(getMPEG4MetadataItemName(item.getID(), false)));
		EXPECT_EQ(sUTF8(item.getName(kMetadataItemNameKindQualified)),
		          sUTF8(getMPEG4MetadataItemName(item.getID(), true)));
		// Cover art alone has its own data type and a custom editor in place of the editable flag;
		// every other item is an editable string.
		if (item.getID() == kMP4CoverArtItemID) {
			EXPECT_EQ(item.getDataTypeID(), kMetadataDataTypeMP4CoverArt);
			EXPECT_EQ(item.getFlags(), kMetadataItemFlagHasStringValue | kMetadataItemFlagHasCustomEditor);
		} else {
			EXPECT_EQ(item.getDataTypeID(), kMetadataDataTypeString);
			EXPECT_EQ(item.getFlags(), kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable);
		}
	}
	std::sort(ids.begin(), ids.end());
	std::sort(expectedIDs.begin(), expectedIDs.end());
	EXPECT_EQ(ids, expectedIDs);
}

TEST(MP4MetadataItems, NamesComeFromTheTable) {
	struct SCase {
		OSType mItemID;
		bool mQualified;
		const char* mName;
	};
	// A qualified name is the plain name followed by " (MPEG 4)". An ID outside the table, here an
	// ID3 frame code, gives an empty name in both forms.
	const SCase kCases[] = {
	    {kMP4CoverArtItemID, true, "Cover Art (MPEG 4)"},
	    {kMP4CopyrightItemID, true, "Copyright (MPEG 4)"},
	    {kMP4CoverArtItemID, false, "Cover Art"},
	    {kMP4EpisodeGlobalUniqueIDItemID, false, "Episode Global Unique ID"},
	    {kMP4TVNetworkNameItemID, false, "TV Network Name"},
	    {kMP4PodcastURLItemID, false, "Podcast URL"},
	    {kMP4PurchaseDateItemID, false, "Purchase Date"},
	    {sFourCharCode("TIT2"), false, ""},
	    {sFourCharCode("TIT2"), true, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		EXPECT_EQ(sUTF8(getMPEG4MetadataItemName(testCase.mItemID, testCase.mQualified)), testCase.mName);
	}
	EXPECT_EQ(sUTF8(getMPEG4MetadataFamilyName()), "MPEG 4");
}

TEST(MP4MetadataItems, StringItemClonesAsAPlainStringItem) {
	// A clone is a plain CStringMetadataItem, not the MP4 subclass, yet it keeps the ID, the flags
	// and the MP4 qualified name.
	CMP4StringMetadataItem item(kMP4LyricsItemID);
	std::unique_ptr<CMetadataItem> clone(item.clone());
	EXPECT_NE(dynamic_cast<CStringMetadataItem*>(clone.get()), nullptr);
	EXPECT_EQ(dynamic_cast<CMP4StringMetadataItem*>(clone.get()), nullptr);
	EXPECT_EQ(clone->getID(), kMP4LyricsItemID);
	EXPECT_EQ(sUTF8(clone->getName(kMetadataItemNameKindQualified)), "Lyrics (MPEG 4)");
	EXPECT_EQ(clone->getFlags(), item.getFlags());
}

TEST(MP4CoverArt, EncodesAndDecodesItsItemData) {
	struct SCase {
		const char* mName;
		std::string mData;
		OSType mImageType;
		std::string mImage;
	};
	// Item data is a MIME type, one zero byte, then the picture. Only jpeg and png give an image
	// type. Any other type gives 0 but keeps the picture, and a missing zero byte or missing
	// picture gives 0 and no picture.
	const SCase kCases[] = {
	    {"JPEG", std::string("image/jpeg\0", 11) + kJPEG, CImageX::kFormatJPEG, kJPEG},
	    {"PNG", std::string("image/png\0", 10) + kPNG, CImageX::kFormatPNG, kPNG},
	    // "image/" is put in front when missing.
	    {"BareMIMEType", std::string("png\0", 4) + kPNG, CImageX::kFormatPNG, kPNG},
	    {"UnknownMIMEType", std::string("image/gif\0", 10) + "GIF89a", 0, "GIF89a"},
	    {"Empty", "", 0, ""},
	    {"ZeroByteOnly", std::string("\0", 1), 0, ""},
	    {"NothingAfterTheZeroByte", std::string("image/png\0", 10), 0, ""},
	    // Without a zero byte there is nothing to tell the type from the
	    // picture.
	    {"NoZeroByte", "image/png", 0, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMP4CoverArt coverArt(sData(testCase.mData));
		EXPECT_EQ(coverArt.getImageType(), testCase.mImageType);
		EXPECT_EQ(sBytes(coverArt.getImage()), testCase.mImage);
	}

	// Encoding writes the MIME type of the format and a zero byte before the picture: 11 bytes of
	// "image/jpeg\0" and the 5 bytes of kJPEG, 16 in all. An empty cover art encodes to the zero
	// byte alone, which decodes back to empty.
	EXPECT_EQ(sBytes(CMP4CoverArt(CImageX::kFormatJPEG, sData(kJPEG)).getItemData()),
	          std::string("image/jpeg\0", 11) + kJPEG);
	EXPECT_EQ(sBytes(CMP4CoverArt().getItemData()), std::string("\0", 1));
	EXPECT_TRUE(CMP4CoverArt(CMP4CoverArt().getItemData()).isEmpty());
	// The description depends on the image type only: an empty picture still gets it, and no type
	// gives empty text.
	EXPECT_EQ(sUTF8(getMPEG4CoverArtImageDescription(CMP4CoverArt(CImageX::kFormatPNG, sData(kPNG)))),
	          "PNG: View/Edit by clicking icon");
	EXPECT_EQ(sUTF8(getMPEG4CoverArtImageDescription(CMP4CoverArt(CImageX::kFormatJPEG, CData()))),
	          "JPEG: View/Edit by clicking icon");
	EXPECT_EQ(sUTF8(getMPEG4CoverArtImageDescription(CMP4CoverArt())), "");
}

TEST(MP4CoverArtMetadataItem, FindsShowsAndCopiesThePicture) {
	using Item = CMP4CoverArtMetadataItem;
	// A provider without cover art has no value, shows empty text and gives empty cover art.
	Item item;
	CMetadataObject empty;
	EXPECT_FALSE(item.hasValue(empty));
	EXPECT_EQ(sUTF8(item.getValueString(empty, false)), "");
	EXPECT_TRUE(Item::getCoverArt(empty).isEmpty());

	// As data.
	CMetadataObject withData;
	// The storage array receives the encoded item data under kMP4CoverArtItemID.
	Item::setCoverArt(CMetadataValueStorageArray().add(&withData), CMP4CoverArt(CImageX::kFormatJPEG, sData(kJPEG)));
	EXPECT_TRUE(item.hasValue(withData));
	EXPECT_EQ(sBytes(withData.getData(kMP4CoverArtItemID)), std::string("image/jpeg\0", 11) + kJPEG);
	EXPECT_EQ(sUTF8(item.getValueString(withData, true)), "JPEG: View/Edit by clicking icon");

	// As a reference: shown without reading the file, read when the picture
	// is asked for.
	std::string file = "header" + kPNG + "trailer";
	SFileMap withReference(file);
	// The picture starts right after the six bytes of "header", so start 6 and a count of
	// kPNG.size() select exactly kPNG within the file.
	Item::setCoverArtReference(CImageX::kFormatPNG, 6, UInt32(kPNG.size()), withReference);
	EXPECT_TRUE(item.hasValue(withReference));
	EXPECT_EQ(sUTF8(item.getValueString(withReference, false)), "PNG: View/Edit by clicking icon");
	// Answering hasValue and the value string needs only the stored image type, so the file has
	// not been read yet.
	EXPECT_EQ(withReference.mFileReads, 0u);
	CMP4CoverArt referenced = Item::getCoverArt(withReference);
	EXPECT_EQ(referenced.getImageType(), CImageX::kFormatPNG);
	EXPECT_EQ(sBytes(referenced.getImage()), kPNG);
	EXPECT_EQ(withReference.mFileReads, 1u);

	// Copying reads the referenced picture and stores it as data.
	CMetadataObject copy;
	// The copy holds item data read through the reference, not a second reference.
	item.copyValue(withReference, copy);
	EXPECT_EQ(sBytes(copy.getData(kMP4CoverArtItemID)), std::string("image/png\0", 10) + kPNG);
	// An empty picture is stored too, as one zero byte.
	item.copyValue(empty, copy);
	EXPECT_EQ(sBytes(copy.getData(kMP4CoverArtItemID)), std::string("\0", 1));

	// A stored reference's "iType" tells the type when "imageType" does not.
	SFileMap legacy(file);
	// A reference dictionary built by hand, with iType, start and count but no imageType key.
	CDictionaryX reference;
	reference.set(Item::mITypeKey, UInt32(13));
	reference.set(Item::mStartKey, UInt64(6));
	reference.set(Item::mCountKey, UInt32(kPNG.size()));
	legacy.setDictionary(Item::kCoverArtReferenceItemID, reference);
	EXPECT_EQ(Item::getCoverArt(legacy).getImageType(), CImageX::kFormatJPEG);

	// A reference replaces a picture held before; removing takes both.
	Item::setCoverArtReference(CImageX::kFormatPNG, 6, UInt32(kPNG.size()), withData);
	EXPECT_FALSE(withData.hasValue(kMP4CoverArtItemID));
	// Removal clears both forms, the data and the reference, from each storage in the array.
	Item::removeCoverArt(CMetadataValueStorageArray().add(&withData).add(&copy));
	EXPECT_FALSE(item.hasValue(withData));
	EXPECT_FALSE(item.hasValue(copy));
}

TEST(MP4CoverArtMetadataItem, SelectionShowsOnePicture) {
	using Item = CMP4CoverArtMetadataItem;
	// These two images are what the selection returns in place of a real picture. noImage stands
	// for providers that hold no cover art, and multipleImages for pictures that differ or that
	// some providers lack.
	CImageX noImage(sData(kPNG), CImageX::kFormatPNG);
	CImageX multipleImages(sData(kJPEG), CImageX::kFormatJPEG);
	CMetadataObject first;
	CMetadataObject same;
	CMetadataObject other;
	CMetadataObject none;
	Item::setCoverArt(CMetadataValueStorageArray().add(&first).add(&same),
	                  CMP4CoverArt(CImageX::kFormatJPEG, sData("one")));
	Item::setCoverArt(CMetadataValueStorageArray().add(&other), CMP4CoverArt(CImageX::kFormatJPEG, sData("two")));

	struct SCase {
		const char* mName;
		std::vector<const CMetadataValueProvider*> mProviders;
		OSType mImageType;
		std::string mImage;
	};
	// An empty list gives empty cover art. Equal pictures give that picture. Differing pictures,
	// or a picture beside a provider without one, give multipleImages (JPEG, kJPEG). Only
	// providers without a picture give noImage (PNG, kPNG).
	const SCase kCases[] = {
	    {"Nothing", {}, 0, ""},
	    {"OneWithPicture", {&first}, CImageX::kFormatJPEG, "one"},
	    {"SamePictures", {&first, &same}, CImageX::kFormatJPEG, "one"},
	    {"DifferentPictures", {&first, &other}, CImageX::kFormatJPEG, kJPEG},
	    {"OneWithout", {&none}, CImageX::kFormatPNG, kPNG},
	    {"PictureThenNone", {&first, &none}, CImageX::kFormatJPEG, kJPEG},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		CMetadataValueProviderArray providers;
		for (const CMetadataValueProvider* provider : testCase.mProviders)
			providers.add(provider);
		CMP4CoverArt coverArt = Item::getCoverArt(providers, noImage, multipleImages);
		EXPECT_EQ(coverArt.getImageType(), testCase.mImageType);
		EXPECT_EQ(sBytes(coverArt.getImage()), testCase.mImage);
	}
}

TEST(MP4CoverArtMetadataItem, ValuesAreHandedOutThroughOwningPointers) {
	using Item = CMP4CoverArtMetadataItem;
	// Each new* call hands back a unique_ptr that owns its cover art. Encoding with
	// getCoverArtData and decoding again gives cover art equal to the first.
	std::unique_ptr<CMP4CoverArt> coverArt = Item::newCoverArt(CImageX::kFormatPNG, sData(kPNG));
	std::unique_ptr<CMP4CoverArt> decoded = Item::newCoverArt(Item::getCoverArtData(*coverArt));
	EXPECT_TRUE(Item::isEqualCoverArt(*coverArt, *decoded));
	std::unique_ptr<CMP4CoverArt> copy = Item::newCoverArt(*decoded);
	std::unique_ptr<CMP4CoverArt> empty = Item::newCoverArt();
	EXPECT_TRUE(empty->isEmpty());
	// copyCoverArt copies from its second argument into its first: afterwards the empty one equals
	// the original.
	Item::copyCoverArt(*empty, *copy);
	EXPECT_TRUE(Item::isEqualCoverArt(*empty, *coverArt));
	// disposeCoverArt takes the owning pointer itself and leaves it null.
	Item::disposeCoverArt(copy);
	EXPECT_EQ(copy, nullptr);
}
} // namespace MP4MetadataItemsTests
