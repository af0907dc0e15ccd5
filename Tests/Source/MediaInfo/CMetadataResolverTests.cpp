// The metadata resolver: the values an output file is written with, found in
// the metadata source, then in the asset, then through the registry's
// equivalences, with the source's redirections and exclusions, the
// converters chosen per getter and the text bridge for data items.
#include "CMetadataResolver.h"

#include "CDataMetadataItem.h"
#include "CMetadataMap.h"
#include "CMetadataRegistry.h"
#include "CMetadataSource.h"
#include "CStringMetadataItem.h"
#include "SMetadataTestItems.h"
#include "SMetadataTestSupport.h"
#include "TIntegerMetadataItem.h"

#include <memory>
#include <string>

// Test sources are compiled several to a unit: this one keeps its names in a namespace of its own.
namespace CMetadataResolverTests {

namespace {

constexpr OSType kTitle = sFourCharCode("TIT2");
constexpr OSType kAlbum = sFourCharCode("TALB");
constexpr OSType kYear = sFourCharCode("TYER");
constexpr OSType kComment = sFourCharCode("COMM");
constexpr OSType kPicture = sFourCharCode("APIC");
constexpr OSType kFLACYear = sFourCharCode("FLYe");
constexpr OSType kMP4Year = sFourCharCode("M4Yr");
constexpr OSType kUnknown = sFourCharCode("none");

constexpr UInt32 kEditable = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;

// A data item that is edited as text: the text's UTF-8 bytes are its data (as
// a comment record is built from a text).
class STextDataItem : public CDataMetadataItem {
public:
	using CDataMetadataItem::CDataMetadataItem;
	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override { return kMetadataDataTypeID3Comments; }
	CMetadataItem* clone() const override { return new STextDataItem(*this); }
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override {
		storage.setData(getID(), text.getData(CString::kEncodingUTF8));
	}
};

// The asset being processed, with bytes of its file.
class STestAsset : public CMetadataMap {
public:
	CData getFileData(UInt64 position, UInt32 byteCount) const override {
		std::string text = std::to_string(position) + "+" + std::to_string(byteCount);
		return CData(text.data(), UInt32(text.size()));
	}
};

std::string sText(const CData& data) {
	return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getLength());
}

UInt32 sConvertedNumber(OSType, const CMetadataValueProvider&) {
	return 4242;
}

CString sConvertedText(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return CString("converted ") + provider.getString(sourceItemID);
}

CData sConvertedData(OSType, const CMetadataValueProvider&) {
	return CData("data!", 5);
}

class CMetadataResolverTest : public SMetadataTest {
public:
	void SetUp() override {
		SMetadataTest::SetUp();
		mRegistry.addMetadataFamily(sFourCharCode("ID3 "), "ID3 Tag", kMetadataFamilyKindTag);
		mRegistry.addMetadataFamily(sFourCharCode("FLAC"), "FLAC Comment", kMetadataFamilyKindTag);
		mRegistry.addMetadataFamily(sFourCharCode("MP4 "), "MPEG 4", kMetadataFamilyKindTag);
		mRegistry.addMetadataItem(sFourCharCode("ID3 "), CStringMetadataItem(kTitle, "Title", "Title", kEditable));
		mRegistry.addMetadataItem(sFourCharCode("ID3 "), CStringMetadataItem(kAlbum, "Album", "Album", kEditable));
		mRegistry.addMetadataItem(sFourCharCode("ID3 "),
		                          TIntegerMetadataItem<UInt32>(kYear, "Year", "Year", kEditable));
		mRegistry.addMetadataItem(sFourCharCode("ID3 "), STextDataItem(kComment, "Comment", "Comment", kEditable));
		mRegistry.addMetadataItem(sFourCharCode("ID3 "), STestDataItem(kPicture, "Picture", "Picture", 0));
		mRegistry.addMetadataItem(sFourCharCode("FLAC"), CStringMetadataItem(kFLACYear, "Year", "Year", kEditable));
		mRegistry.addMetadataItem(sFourCharCode("MP4 "), CStringMetadataItem(kMP4Year, "Year", "Year", kEditable));
	}

	CMetadataResolver resolver() const { return CMetadataResolver(mSource, mRegistry, mAsset); }

	CMetadataRegistry mRegistry;
	CMetadataSource mSource;
	STestAsset mAsset;
};

} // namespace

// Every getter takes the same steps; a value of each kind is put in one place
// and read back through the resolver.
TEST_F(CMetadataResolverTest, EveryGetterTakesTheSteps) {
	struct SKind {
		const char* mName;
		void (*mStore)(CMetadataValueStorage& storage, OSType itemID);
		// The value read, as text.
		std::string (*mRead)(const CMetadataValueProvider& provider, OSType itemID);
		const char* mStored;
		const char* mEmpty;
	};
	static const SKind kKinds[] = {
	    {"array",
	     [](CMetadataValueStorage& s, OSType id) {
		     CArrayX array;
		     array += CString("a");
		     s.setArray(id, array);
	     },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getArray(id).getCount()); }, "1",
	     "0"},
	    {"data", [](CMetadataValueStorage& s, OSType id) { s.setData(id, CData("ab", 2)); },
	     [](const CMetadataValueProvider& p, OSType id) { return sText(p.getData(id)); }, "ab", ""},
	    {"dictionary",
	     [](CMetadataValueStorage& s, OSType id) {
		     CDictionaryX dictionary;
		     dictionary.set("k", "v");
		     s.setDictionary(id, dictionary);
	     },
	     [](const CMetadataValueProvider& p, OSType id) { return sUTF8(p.getDictionary(id).getString("k")); }, "v", ""},
	    {"Float32", [](CMetadataValueStorage& s, OSType id) { s.setFloat32(id, 1.5f); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getFloat32(id)); }, "1.500000",
	     "0.000000"},
	    {"Float64", [](CMetadataValueStorage& s, OSType id) { s.setFloat64(id, 2.25); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getFloat64(id)); }, "2.250000",
	     "0.000000"},
	    {"SInt8", [](CMetadataValueStorage& s, OSType id) { s.setSInt8(id, SInt8(-8)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getSInt8(id)); }, "-8", "0"},
	    {"SInt16", [](CMetadataValueStorage& s, OSType id) { s.setSInt16(id, SInt16(-16)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getSInt16(id)); }, "-16", "0"},
	    {"SInt32", [](CMetadataValueStorage& s, OSType id) { s.setSInt32(id, SInt32(-32)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getSInt32(id)); }, "-32", "0"},
	    {"SInt64", [](CMetadataValueStorage& s, OSType id) { s.setSInt64(id, SInt64(-64)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getSInt64(id)); }, "-64", "0"},
	    {"UInt8", [](CMetadataValueStorage& s, OSType id) { s.setUInt8(id, UInt8(8)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getUInt8(id)); }, "8", "0"},
	    {"UInt16", [](CMetadataValueStorage& s, OSType id) { s.setUInt16(id, UInt16(16)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getUInt16(id)); }, "16", "0"},
	    {"UInt32", [](CMetadataValueStorage& s, OSType id) { s.setUInt32(id, UInt32(32)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getUInt32(id)); }, "32", "0"},
	    {"UInt64", [](CMetadataValueStorage& s, OSType id) { s.setUInt64(id, UInt64(64)); },
	     [](const CMetadataValueProvider& p, OSType id) { return std::to_string(p.getUInt64(id)); }, "64", "0"},
	    {"string", [](CMetadataValueStorage& s, OSType id) { s.setString(id, "text"); },
	     [](const CMetadataValueProvider& p, OSType id) { return sUTF8(p.getString(id)); }, "text", ""},
	};

	// Where the value is put; the resolver is asked for the title.
	enum EPlace {
		kInSource,
		kInAsset,
		kRedirectedInSource,
		kRedirectedInAsset,
		kLinkedInSource,
		kLinkedInAsset,
		kExcluded,
		kNowhere,
	};
	struct SPlace {
		const char* mName;
		EPlace mPlace;
		bool mFound;
	};
	static const SPlace kPlaces[] = {
	    {"in the source", kInSource, true},
	    {"in the asset", kInAsset, true},
	    {"redirected to a source value", kRedirectedInSource, true},
	    {"redirected to an asset value", kRedirectedInAsset, true},
	    {"linked, in the source", kLinkedInSource, true},
	    {"linked, in the asset", kLinkedInAsset, true},
	    {"excluded although the asset has it", kExcluded, false},
	    {"nowhere", kNowhere, false},
	};
	mRegistry.addEquivalentMetadataItems(kTitle, kMP4Year);

	for (const SPlace& place : kPlaces) {
		for (const SKind& kind : kKinds) {
			SCOPED_TRACE(std::string(place.mName) + ", " + kind.mName);
			mSource = CMetadataSource();
			mAsset.removeAllValues();
			switch (place.mPlace) {
			case kInSource:
				kind.mStore(mSource, kTitle);
				break;
			case kInAsset:
				kind.mStore(mAsset, kTitle);
				break;
			case kRedirectedInSource:
				kind.mStore(mSource, kAlbum);
				mSource.setSourceMetadataItemID(kTitle, kAlbum);
				break;
			case kRedirectedInAsset:
				kind.mStore(mAsset, kAlbum);
				mSource.setSourceMetadataItemID(kTitle, kAlbum);
				break;
			case kLinkedInSource:
				kind.mStore(mSource, kMP4Year);
				break;
			case kLinkedInAsset:
				kind.mStore(mAsset, kMP4Year);
				break;
			case kExcluded:
				kind.mStore(mAsset, kTitle);
				mSource.setSourceMetadataItemID(kTitle, CMetadataSource::kExcludedItemID);
				break;
			case kNowhere:
				kind.mStore(mAsset, kAlbum);
				break;
			}
			// Data of another item of the asset is taken only through its
			// text (see the bridge below): an item's data record need not
			// suit another item.
			bool readable = place.mFound && !((place.mPlace == kRedirectedInAsset) && (kind.mRead == kKinds[1].mRead));
			CMetadataResolver resolver = this->resolver();
			EXPECT_EQ(resolver.hasValue(kTitle), place.mFound);
			EXPECT_EQ(kind.mRead(resolver, kTitle), readable ? kind.mStored : kind.mEmpty);
			EXPECT_EQ(resolver.isValueIncluded(kTitle), place.mPlace != kExcluded);
		}
	}
}

TEST_F(CMetadataResolverTest, TheSourceWinsOverTheAsset) {
	mSource.setString(kTitle, "typed");
	mAsset.setString(kTitle, "from the file");
	mAsset.setString(kAlbum, "album of the file");
	CMetadataResolver resolver = this->resolver();
	EXPECT_EQ(resolver.getString(kTitle), CString("typed"));
	EXPECT_EQ(resolver.getString(kAlbum), CString("album of the file"));

	// A redirection to an item the source holds reads the source's value.
	mSource.setString(kAlbum, "typed album");
	mSource.setSourceMetadataItemID(kTitle, kAlbum);
	EXPECT_EQ(resolver.getString(kTitle), CString("typed album"));
}

TEST_F(CMetadataResolverTest, ConvertersAreChosenPerGetter) {
	struct SCase {
		const char* mName;
		void (*mLink)(CMetadataRegistry& registry);
		const char* mString;
		UInt32 mUInt32;
		const char* mData;
	};
	static const SCase kCases[] = {
	    {"no converter", [](CMetadataRegistry& r) { r.addEquivalentMetadataItems(kFLACYear, kYear); }, "1999", 1999,
	     ""},
	    {"UInt32 converter",
	     [](CMetadataRegistry& r) {
		     r.addEquivalentMetadataItemWithUInt32Converter(kFLACYear, kYear, sConvertedNumber);
	     },
	     "1999", 4242, ""},
	    {"string converter",
	     [](CMetadataRegistry& r) { r.addEquivalentMetadataItemWithStringConverter(kFLACYear, kYear, sConvertedText); },
	     "converted 1999", 1999, ""},
	    {"data converter",
	     [](CMetadataRegistry& r) { r.addEquivalentMetadataItemsWithDataConverter(kFLACYear, kYear, sConvertedData); },
	     "1999", 1999, "data!"},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		// The year item of another registry, with this case's link only.
		CMetadataRegistry registry;
		registry.addMetadataFamily(sFourCharCode("ID3 "), "ID3 Tag", kMetadataFamilyKindTag);
		registry.addMetadataFamily(sFourCharCode("FLAC"), "FLAC Comment", kMetadataFamilyKindTag);
		registry.addMetadataItem(sFourCharCode("ID3 "), TIntegerMetadataItem<UInt32>(kYear, "Year", "Year", kEditable));
		registry.addMetadataItem(sFourCharCode("FLAC"), CStringMetadataItem(kFLACYear, "Year", "Year", kEditable));
		testCase.mLink(registry);

		// The asset holds only the FLAC year, as text.
		STestAsset asset;
		asset.setString(kFLACYear, "1999");
		CMetadataResolver resolver(mSource, registry, asset);
		EXPECT_TRUE(resolver.hasValue(kYear));
		EXPECT_EQ(sUTF8(resolver.getString(kYear)), testCase.mString);
		EXPECT_EQ(resolver.getUInt32(kYear), testCase.mUInt32);
		// Other getters read the linked value unconverted.
		EXPECT_EQ(resolver.getUInt16(kYear), 1999u);
		EXPECT_EQ(sText(resolver.getData(kYear)), testCase.mData);
	}
}

TEST_F(CMetadataResolverTest, TheFirstLinkAddedWinsAndAsksTheSourceFirst) {
	mRegistry.addEquivalentMetadataItems(kFLACYear, kYear);
	mRegistry.addEquivalentMetadataItems(kMP4Year, kYear);
	mAsset.setString(kFLACYear, "1999");
	mAsset.setString(kMP4Year, "2001");
	mSource.setString(kMP4Year, "2005");
	CMetadataResolver resolver = this->resolver();
	EXPECT_EQ(resolver.getString(kYear), CString("1999"));

	mSource.setString(kFLACYear, "2010");
	EXPECT_EQ(resolver.getString(kYear), CString("2010"));

	mSource.removeValue(kFLACYear);
	mAsset.removeValue(kFLACYear);
	EXPECT_EQ(resolver.getString(kYear), CString("2005"));
	mSource.removeValue(kMP4Year);
	EXPECT_EQ(resolver.getString(kYear), CString("2001"));
	mAsset.removeValue(kMP4Year);
	EXPECT_FALSE(resolver.hasValue(kYear));
}

// A data item redirected to an item of the asset that has a text form is made
// from that text, when the data item parses text.
TEST_F(CMetadataResolverTest, RedirectedDataItemsAreMadeFromText) {
	struct SCase {
		const char* mName;
		OSType mItem;
		OSType mSourceItem;
		bool mSourceItemInSource; // else in the asset
		const char* mExpected;
	};
	static const SCase kCases[] = {
	    {"text of the asset parsed by the data item", kComment, kTitle, false, "Hello"},
	    {"a data item that parses no text", kPicture, kTitle, false, ""},
	    {"a source item without a text form", kComment, kPicture, false, ""},
	    // The source's value is read as it is.
	    {"a source value is not bridged", kComment, kTitle, true, ""},
	    // Stored maps may name items this program does not know.
	    {"an unknown source item", kComment, kUnknown, false, ""},
	    {"an unknown data item", kUnknown, kTitle, false, ""},
	};
	for (const SCase& testCase : kCases) {
		SCOPED_TRACE(testCase.mName);
		mSource = CMetadataSource();
		mAsset.removeAllValues();
		CMetadataValueStorage& holder =
		    testCase.mSourceItemInSource ? static_cast<CMetadataValueStorage&>(mSource) : mAsset;
		if (testCase.mSourceItem == kPicture)
			holder.setData(kPicture, CData("png", 3));
		else
			holder.setString(testCase.mSourceItem, "Hello");
		mSource.setSourceMetadataItemID(testCase.mItem, testCase.mSourceItem);

		CMetadataResolver resolver = this->resolver();
		EXPECT_TRUE(resolver.hasValue(testCase.mItem));
		EXPECT_EQ(sText(resolver.getData(testCase.mItem)), testCase.mExpected);
	}
}

// Without the bridge, a redirected data item goes on to the links.
TEST_F(CMetadataResolverTest, ARedirectedDataItemWithoutTheBridgeFollowsTheLinks) {
	mRegistry.addEquivalentMetadataItemsWithDataConverter(kTitle, kAlbum, sConvertedData);
	mAsset.setString(kTitle, "Hello");
	mAsset.setString(kAlbum, "Album");
	mSource.setSourceMetadataItemID(kPicture, kTitle);
	EXPECT_EQ(sText(resolver().getData(kPicture)), "data!");
	// The item's own data is read as it is.
	mAsset.setData(kPicture, CData("png", 3));
	mSource.setSourceMetadataItemID(kPicture, 0);
	EXPECT_EQ(sText(resolver().getData(kPicture)), "png");
}

// Older documents recorded "own value" as a "sources" element without a
// source; read as a redirection to item 0 it made the resolver find nothing,
// so the item's value was silently left out of every output file.
TEST_F(CMetadataResolverTest, AnOlderEntryWithoutASourceStillWritesTheOwnValue) {
	mSource = CMetadataSource(sDictionaryFromPlistBody(
	    "<key>sources</key><array><dict><key>item</key><integer>1414091826</integer></dict></array>"));
	mAsset.setString(kTitle, "Intro");
	CMetadataResolver resolver = this->resolver();
	EXPECT_TRUE(resolver.hasValue(kTitle));
	EXPECT_TRUE(resolver.isValueIncluded(kTitle));
	EXPECT_EQ(resolver.getString(kTitle), CString("Intro"));
}

TEST_F(CMetadataResolverTest, CopiesAnswerAlikeAndFileDataComesFromTheAsset) {
	mSource.setString(kTitle, "typed");
	mSource.setSourceMetadataItemID(kAlbum, CMetadataSource::kExcludedItemID);
	mAsset.setString(kAlbum, "album");
	CMetadataResolver resolver = this->resolver();
	EXPECT_EQ(resolver.getTypeID(), sFourCharCode("MVPr"));
	EXPECT_EQ(sText(resolver.getFileData(10, 4)), "10+4");

	std::unique_ptr<CMetadataValueProvider> copy(resolver.copy());
	EXPECT_EQ(copy->getTypeID(), sFourCharCode("MVPr"));
	EXPECT_EQ(copy->getString(kTitle), CString("typed"));
	EXPECT_FALSE(copy->isValueIncluded(kAlbum));
	EXPECT_FALSE(copy->hasValue(kAlbum));
	EXPECT_EQ(sText(copy->getFileData(0, 1)), "0+1");
	// Copies read through the same objects.
	mSource.setString(kTitle, "changed");
	EXPECT_EQ(copy->getString(kTitle), CString("changed"));
	CMetadataResolver constructed(resolver);
	EXPECT_EQ(constructed.getString(kTitle), CString("changed"));
}
} // namespace CMetadataResolverTests
