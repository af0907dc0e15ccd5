// The metadata source of stored processing settings: its values and its
// item-source map, in the current or the older forms, read from a property
// list and from an archive (read lazily), at the top level and one level down
// (the settings keep it under a key of their own). Every getter is asked for
// every item id the source names, directly and through a resolver whose
// registry knows those items under every kind of equivalence link, with the
// values of the document as the asset's.
#include "CArchive.h"
#include "CArchiveDocument.h"
#include "CDataMetadataItem.h"
#include "CMetadataMap.h"
#include "CMetadataRegistry.h"
#include "CMetadataResolver.h"
#include "CMetadataSource.h"
#include "CStringMetadataItem.h"
#include "FuzzSupport.h"
#include "TIntegerMetadataItem.h"

#include <memory>
#include <vector>

namespace {

// Bounds that keep one input's work small whatever its size.
constexpr std::size_t kMaxItemIDs = 24;
constexpr std::size_t kMaxNestedDictionaries = 8;

constexpr OSType kFamilyID = sFourCharCode("Fuzz");

// A data item edited as text, as comment records are: its text becomes the
// data.
class CFuzzTextDataItem : public CDataMetadataItem {
public:
	using CDataMetadataItem::CDataMetadataItem;
	using CMetadataItem::setValueString;
	OSType getDataTypeID() const override { return kMetadataDataTypeID3Comments; }
	CMetadataItem* clone() const override { return new CFuzzTextDataItem(*this); }
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override {
		storage.setData(getID(), text.getData(CString::kEncodingUTF8));
	}
};

CData sDataConverter(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return provider.getString(sourceItemID).getData(CString::kEncodingUTF8);
}

UInt32 sUInt32Converter(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return provider.getString(sourceItemID).getUInt32(10);
}

CString sStringConverter(OSType sourceItemID, const CMetadataValueProvider& provider) {
	return CString::format("%u", provider.getUInt32(sourceItemID));
}

void sAddItemID(std::vector<OSType>& itemIDs, OSType itemID) {
	if (itemIDs.size() < kMaxItemIDs)
		itemIDs.push_back(itemID);
}

// The ids the source names: its values, its map's items and their sources,
// and a few fixed ones.
std::vector<OSType> sGetItemIDs(const CDictionaryX& info) {
	std::vector<OSType> itemIDs = {sFourCharCode("TIT2"), CMetadataSource::kExcludedItemID, 0};
	CDictionaryX values = info.getDictionary(CMetadataObject::mMetadataMapInfoKey);
	TPtrArray<CString*> valueKeys = values.getKeys();
	for (CString* key : valueKeys)
		sAddItemID(itemIDs, key->getOSType());
	CDictionaryX map = info.getDictionary(CMetadataSource::mSourceMetadataItemIDsMapKey);
	TPtrArray<CString*> mapKeys = map.getKeys();
	for (CString* key : mapKeys) {
		sAddItemID(itemIDs, key->getOSType());
		sAddItemID(itemIDs, map.getUInt32(*key));
	}
	return itemIDs;
}

// Each id an item of some kind, consecutive ids linked by every kind of link.
void sRegister(CMetadataRegistry& registry, const std::vector<OSType>& itemIDs) {
	registry.addMetadataFamily(kFamilyID, "Fuzz", kMetadataFamilyKindTag);
	constexpr UInt32 kEditable = kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable;
	for (std::size_t i = 0; i < itemIDs.size(); i++) {
		OSType itemID = itemIDs[i];
		switch (i % 4) {
		case 0:
			registry.addMetadataItem(kFamilyID, CStringMetadataItem(itemID, "S", "S", kEditable));
			break;
		case 1:
			registry.addMetadataItem(kFamilyID, CFuzzTextDataItem(itemID, "D", "D", kEditable));
			break;
		case 2:
			registry.addMetadataItem(kFamilyID, TIntegerMetadataItem<UInt32>(itemID, "I", "I", kEditable));
			break;
		default:
			registry.addMetadataItem(
			    kFamilyID,
			    CStringMetadataItem(itemID, "R", "R", kMetadataItemFlagReadOnly | kMetadataItemFlagHasStringValue));
			break;
		}
	}
	for (std::size_t i = 1; i < itemIDs.size(); i++) {
		OSType a = itemIDs[i - 1];
		OSType b = itemIDs[i];
		switch (i % 4) {
		case 0:
			registry.addEquivalentMetadataItems(a, b);
			break;
		case 1:
			registry.addEquivalentMetadataItemsWithDataConverter(a, b, sDataConverter);
			break;
		case 2:
			registry.addEquivalentMetadataItemWithUInt32Converter(a, b, sUInt32Converter);
			break;
		default:
			registry.addEquivalentMetadataItemWithStringConverter(a, b, sStringConverter);
			break;
		}
	}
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

void sUseSource(const CDictionaryX& dictionary) {
	CMetadataSource source(dictionary);
	CArchiveDocument document;
	CDictionaryX info = source.getInfo(document);
	std::vector<OSType> itemIDs = sGetItemIDs(info);

	CMetadataRegistry registry;
	sRegister(registry, itemIDs);
	// The document's values stand for the asset's.
	CMetadataMap asset(info.getDictionary(CMetadataObject::mMetadataMapInfoKey));
	CMetadataResolver resolver(source, registry, asset);
	std::unique_ptr<CMetadataValueProvider> resolverCopy(resolver.copy());

	for (OSType itemID : itemIDs) {
		(void)source.getSourceMetadataItemID(itemID);
		(void)source.getResolvedSourceMetadataItemID(itemID);
		sWalkGetters(source, itemID);
		sWalkGetters(resolver, itemID);
		sWalkGetters(*resolverCopy, itemID);
	}

	// The written form restores; copies, edits and the registry's copy.
	CMetadataSource restored(info);
	(void)restored.isEqual(source);
	std::unique_ptr<CMetadataValueProvider> copy(source.copy());
	CMetadataSource edited(source);
	registry.copyValues(kMetadataFamilyKindTag, resolver, edited);
	for (OSType itemID : itemIDs) {
		edited.setString(itemID, resolver.getString(itemID));
		edited.removeValue(itemID);
	}
	(void)edited.isNotEqual(source);
	edited = source;
	edited.removeAllSourceMetadataItemIDs();
	(void)edited.getInfo(document).getCount();
}

// The dictionary and the dictionaries directly inside it, a bounded number.
void sUseDocument(const CDictionaryX& root) {
	sUseSource(root);
	std::size_t nested = 0;
	TPtrArray<CString*> keys = root.getKeys();
	for (CString* key : keys)
		if ((root.getValueType(*key) == CDictionaryX::kValueTypeDictionary) && (nested++ < kMaxNestedDictionaries))
			sUseSource(root.getDictionary(*key));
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
