// Stored metadata values, as documents and settings hold them: a metadata
// map's dictionary, the "metadataMapInfo" of a metadata object or its older
// keys, and the compare dictionaries of conditions. The bytes are read both
// ways a document reaches these readers: parsed as a property list, and opened
// as an archive (read lazily). Every dictionary of the tree, down to a few
// levels, becomes a map, objects under each pair of legacy keys and a compare
// dictionary; every getter is then asked for every item id the dictionary
// names, and an item of every class shows, parses, copies, compares, selects
// and sorts the values.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CDataMetadataItem.h"
#include "CMetadataMap.h"
#include "CMetadataObject.h"
#include "CStringMetadataItem.h"
#include "CStringSpecialFormattingMetadataItem.h"
#include "CTimeInfo.h"
#include "CTimeInfoMetadataItem.h"
#include "CUniversalTimeIntervalMetadataItem.h"
#include "CUniversalTimeMetadataItem.h"
#include "FuzzSupport.h"
#include "TFloatMetadataItem.h"
#include "TIntegerMetadataItem.h"

#include <memory>
#include <vector>

namespace {

// Bounds that keep one input's work small whatever its size.
constexpr std::size_t kMaxDictionaries = 32;
constexpr std::size_t kMaxItemIDs = 24;
constexpr UInt32 kMaxDepth = 3;
// A condition holds three keys; larger dictionaries are not tried as one, as
// every item would copy them.
constexpr UInt32 kMaxCompareDictionaryCount = 16;

class CFuzzDataItem : public CDataMetadataItem {
public:
	using CDataMetadataItem::CDataMetadataItem;
	OSType getDataTypeID() const override { return kMetadataDataTypeID3Data; }
	CMetadataItem* clone() const override { return new CFuzzDataItem(*this); }
};

// A duration from a sample count and a rate, as the media information items
// compute theirs.
class CFuzzDurationItem : public CTimeInfoMetadataItem {
public:
	using CTimeInfoMetadataItem::CTimeInfoMetadataItem;
	CTimeInfo getTimeInfo(const CMetadataValueProvider& provider) const override {
		return CTimeInfo(CTimeInfo::kFormatSamples, provider.getUInt64(sFourCharCode("SmCt")),
		                 provider.getFloat32(sFourCharCode("SmRt")));
	}
	CMetadataItem* clone() const override { return new CFuzzDurationItem(*this); }
};

std::vector<std::unique_ptr<CMetadataItem>> sMakeItems(OSType itemID) {
	std::vector<std::unique_ptr<CMetadataItem>> items;
	items.emplace_back(new CStringMetadataItem(itemID, "S", "S", 6));
	items.emplace_back(new CFuzzDataItem(itemID, "D", "D", 0));
	items.emplace_back(new TIntegerMetadataItem<SInt32>(itemID, "I", "I", 6));
	items.emplace_back(new TIntegerMetadataItem<UInt8>(itemID, "I", "I", 6));
	items.emplace_back(new TIntegerMetadataItem<UInt16>(itemID, "I", "I", 6));
	items.emplace_back(new TIntegerMetadataItem<UInt32>(itemID, "I", "I", 6));
	items.emplace_back(new TIntegerMetadataItem<UInt64>(itemID, "I", "I", 6));
	items.emplace_back(new TFloatMetadataItem<Float32>(itemID, "F", "F", 6, 8, 3));
	items.emplace_back(new CStringSpecialFormattingMetadataItem(itemID, "B", "B", 6, 0x3E0));
	items.emplace_back(new CUniversalTimeMetadataItem(itemID, "T", "T", 6, 2, 1));
	items.emplace_back(
	    new CUniversalTimeIntervalMetadataItem(itemID, "L", "L", 6, CTimeInfo::kFormatHoursMinutesSeconds));
	items.emplace_back(new CFuzzDurationItem(itemID, "U", "U", 2));
	return items;
}

void sWalkGetters(const CMetadataValueProvider& provider, OSType itemID) {
	(void)provider.getTypeID();
	(void)provider.hasValue(itemID);
	(void)provider.isValueIncluded(itemID);
	sFuzzWalk(provider.getArray(itemID));
	(void)provider.getData(itemID).getLength();
	sFuzzWalk(provider.getDictionary(itemID));
	(void)provider.getFloat32(itemID);
	(void)provider.getFloat64(itemID);
	(void)provider.getSInt8(itemID);
	(void)provider.getSInt16(itemID);
	(void)provider.getSInt32(itemID);
	(void)provider.getSInt64(itemID);
	(void)provider.getUInt8(itemID);
	(void)provider.getUInt16(itemID);
	(void)provider.getUInt32(itemID);
	(void)provider.getUInt64(itemID);
	(void)provider.getString(itemID).getLength();
	(void)provider.getFileData(0, 16).getLength();
}

// The item ids a dictionary names (its keys' first four bytes), and a few
// fixed ones.
std::vector<OSType> sGetItemIDs(const CDictionaryX& dictionary) {
	std::vector<OSType> itemIDs = {sFourCharCode("TIT2"), sFourCharCode("SmCt")};
	TPtrArray<CString*> keys = dictionary.getKeys();
	for (CString* key : keys) {
		if (itemIDs.size() >= kMaxItemIDs)
			break;
		itemIDs.push_back(key->getOSType());
	}
	return itemIDs;
}

void sUseItems(const CMetadataMap& map, const CMetadataObject& object, const CDictionaryX& compareDictionary,
               const std::vector<OSType>& itemIDs) {
	CMetadataValueProviderArray providers;
	providers.add(&map).add(&object);
	for (OSType itemID : itemIDs)
		for (const std::unique_ptr<CMetadataItem>& item : sMakeItems(itemID)) {
			(void)item->hasValue(map);
			CString shown = item->getValueString(map, false);
			CString edited = item->getValueString(object, true);
			CMetadataMap copy;
			item->copyValue(map, copy);
			item->setValueString(shown, copy);
			item->setValueString(edited, copy);
			sWalkGetters(copy, itemID);

			CMetadataItemValueCompareInfo compareInfo = item->getValueCompareInfo(compareDictionary);
			(void)compareInfo.getValueString().getLength();
			(void)compareInfo.getValueFloat64();
			(void)item->filterProviders(providers, compareInfo).getCount();
			CMetadataItemValueCompareInfo madeInfo = item->getValueCompareInfo(
			    item->makeCompareDictionaryFromText(UInt8(compareInfo.getOperation()), shown));
			(void)item->filterProviders(providers, madeInfo).getCount();
			item->sortProviders(providers, true);
			item->sortProviders(providers, false);
			std::unique_ptr<CMetadataItem> clone(item->clone());
			(void)clone->getValueString(copy, false).getLength();
		}
}

void sUseDictionary(const CDictionaryX& dictionary, bool useItems) {
	std::vector<OSType> itemIDs = sGetItemIDs(dictionary);
	(void)CMetadataItemValueCompareInfo::getItemIDOfDictionary(dictionary);

	CMetadataMap map(dictionary);
	(void)map.getCount();
	for (OSType itemID : itemIDs)
		sWalkGetters(map, itemID);
	(void)map.getValuesDictionary().getCount();

	CArchiveDocument document;
	CMetadataObject media(dictionary, "metaData", "metaData");
	CMetadataObject source(dictionary, "specified", "metaData");
	CMetadataObject plain(dictionary, "", "");
	for (CMetadataObject* object : {&media, &source, &plain}) {
		CDictionaryX info = object->getInfo(document);
		std::vector<OSType> valueIDs = sGetItemIDs(info.getDictionary(CMetadataObject::mMetadataMapInfoKey));
		for (OSType itemID : valueIDs)
			sWalkGetters(*object, itemID);
		std::unique_ptr<CMetadataValueProvider> copy(object->copy());
		(void)object->isEqual(media);
		(void)object->isNotEqual(source);
		CMetadataObject changed(*object);
		changed.removeValue(valueIDs.back());
		changed.copyFrom(plain);
	}

	if (useItems)
		sUseItems(map, media, (dictionary.getCount() <= kMaxCompareDictionaryCount) ? dictionary : CDictionaryX::mEmpty,
		          itemIDs);
}

// The dictionary and those inside it, breadth first, a bounded number.
void sCollect(const CDictionaryX& dictionary, UInt32 depth, std::vector<CDictionaryX>& dictionaries) {
	if (dictionaries.size() >= kMaxDictionaries)
		return;
	dictionaries.push_back(dictionary);
	if (depth >= kMaxDepth)
		return;
	TPtrArray<CString*> keys = dictionary.getKeys();
	for (CString* key : keys)
		if (dictionary.getValueType(*key) == CDictionaryX::kValueTypeDictionary)
			sCollect(dictionary.getDictionary(*key), depth + 1, dictionaries);
}

void sUseDocument(const CDictionaryX& root) {
	std::vector<CDictionaryX> dictionaries;
	sCollect(root, 0, dictionaries);
	for (const CDictionaryX& dictionary : dictionaries) {
		// Once as the reader gets it (an archive view is read lazily), then
		// as an ordinary dictionary for the many item operations.
		sUseDictionary(dictionary, false);
		CDictionaryX copy;
		copy.addFrom(dictionary);
		sUseDictionary(copy, true);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
	sFuzzStart();
	CData data = sFuzzData(bytes, size);
	sUseDocument(CDictionaryX(data));

	CArchive archive(data);
	if (archive.open() == 0)
		sUseDocument(archive.getRootDictionary());
	return 0;
}
