// CMetadataRegistry: the table of everything the metadata model knows. Each
// metadata family (one per tag format, and the families of media
// information) has items, kept as prototype CMetadataItem clones, and an item
// can be linked to equivalent items of other families, so that a value stored
// under one family's item supplies the other family's item, directly or
// through a converter (the ID3 year supplies the FLAC year text). Tag formats
// register their family and items at start-up; the interface asks for
// families and items to build columns, menus and editors; the metadata
// resolver follows the equivalences when a file is written in another format
// than it was read from.
//
// Registering an id that is already present replaces its record (a family's
// name and kind; an item's prototype, family and links). Links that other
// items hold to a replaced item follow it to its new prototype, and the
// replaced prototype stays alive with the registry, so a pointer handed out
// earlier never dangles.
//
// Registrants register a family before its items and both items before a link
// between them; linking an unregistered item, or querying an item whose family
// is not registered, fails the internal check. Main thread only.
#pragma once

#include "CMetadataItem.h"

class CMetadataRegistryInternals;

// Converters of an equivalence link: read the source item's value from the
// provider and return the target item's value. They receive the source item
// id, so one converter can serve both directions of a two-way link.
using CMetadataItemDataConverter = CData (*)(OSType sourceItemID, const CMetadataValueProvider& provider);
using CMetadataItemUInt32Converter = UInt32 (*)(OSType sourceItemID, const CMetadataValueProvider& provider);
using CMetadataItemStringConverter = CString (*)(OSType sourceItemID, const CMetadataValueProvider& provider);

// Kind mask bits of a family: what it describes. Queries select the families
// whose mask shares a bit with theirs.
enum : UInt32 {
	kMetadataFamilyKindTag = 0x01,
	kMetadataFamilyKindMediaInfo = 0x02,
	kMetadataFamilyKindAudioTrackInfo = 0x04,
	kMetadataFamilyKindVideoTrackInfo = 0x08,
	// File information; no family of the program has this bit.
	kMetadataFamilyKindFileInfoOther = 0x10,
	kMetadataFamilyKindFileInfo = 0x20,
	kMetadataFamilyKindAssetInfo = 0x40,
};

// Flags of the item and family queries; they combine.
enum : UInt32 {
	// Only items with a text form.
	kMetadataRegistryFlagWithStringValue = 0x01,
	// Only items editable as text.
	kMetadataRegistryFlagEditable = 0x02,
	// Only items with a text form or an editor of their own.
	kMetadataRegistryFlagWithStringValueOrCustomEditor = 0x04,
	// Sorted by name, ascending (the only flag of the family query).
	kMetadataRegistryFlagSortByName = 0x08,
};

// A family record, owned by the registry.
struct SMetadataFamily {
	OSType mFamilyID = 0;
	CString mName;
	UInt32 mKindMask = 0;
};

// One equivalence link in the list of a target item, owned by the registry.
struct SEquivalentMetadataItemInfo {
	// The registry's prototype of the item that can supply the value.
	const CMetadataItem* mItem = nullptr;
	// Used when the target's value is read as data, as UInt32, as a string;
	// null reads the source item's value of that kind unchanged.
	CMetadataItemDataConverter mDataConverter = nullptr;
	CMetadataItemUInt32Converter mUInt32Converter = nullptr;
	CMetadataItemStringConverter mStringConverter = nullptr;
};

using CMetadataItemArray = TPtrArray<const CMetadataItem*>;
using CMetadataFamilyArray = TPtrArray<const SMetadataFamily*>;
using CEquivalentMetadataItemInfoArray = TPtrArray<const SEquivalentMetadataItemInfo*>;

class CMetadataRegistry {
public:
	CMetadataRegistry();
	CMetadataRegistry(const CMetadataRegistry&) = delete;
	CMetadataRegistry& operator=(const CMetadataRegistry&) = delete;
	virtual ~CMetadataRegistry();

	void addMetadataFamily(OSType familyID, const CString& name, UInt32 kindMask);
	// Keeps a clone of the prototype with no links; the caller keeps its
	// prototype and may destroy it.
	void addMetadataItem(OSType familyID, const CMetadataItem& prototype);
	// B into A's list and A into B's list, without converters.
	void addEquivalentMetadataItems(OSType itemA, OSType itemB);
	// The same two links, both with the data converter.
	void addEquivalentMetadataItemsWithDataConverter(OSType itemA, OSType itemB,
	                                                 CMetadataItemDataConverter dataConverter);
	// One link: the source into the target's list, with the converter.
	void addEquivalentMetadataItemWithUInt32Converter(OSType sourceItem, OSType targetItem,
	                                                  CMetadataItemUInt32Converter uint32Converter);
	void addEquivalentMetadataItemWithStringConverter(OSType sourceItem, OSType targetItem,
	                                                  CMetadataItemStringConverter stringConverter);
	// One link with a data converter, for a data item (an ID3 comment record)
	// supplied by an item of another kind of value.
	void addEquivalentMetadataItemWithDataConverter(OSType sourceItem, OSType targetItem,
	                                                CMetadataItemDataConverter dataConverter);

	// Whether a's list holds a link to b's id; false when a is not
	// registered. One-way links make the answer depend on the order.
	virtual bool areEquivalent(const CMetadataItem& a, const CMetadataItem& b) const;
	// The item's links in the order they were added; empty for an
	// unregistered item.
	virtual CEquivalentMetadataItemInfoArray getEquivalentItemInfos(OSType itemID) const;
	// The families whose kind mask meets kindMask; sorted by name with
	// kMetadataRegistryFlagSortByName, else in table order.
	virtual CMetadataFamilyArray getFamilies(UInt32 kindMask, UInt32 flags) const;
	// Null for an unregistered item.
	virtual const SMetadataFamily* getFamilyOfItem(OSType itemID) const;
	// The prototypes of the items whose family meets kindMask, filtered by the
	// flags and, with kMetadataRegistryFlagSortByName, sorted by
	// getName(nameKind).
	virtual CMetadataItemArray getItems(UInt32 kindMask, UInt32 flags, UInt32 nameKind) const;
	// The same for the items of one family.
	virtual CMetadataItemArray getItemsOfFamily(OSType familyID, UInt32 flags, UInt32 nameKind) const;
	// The prototype, or null.
	virtual const CMetadataItem* getItem(OSType itemID) const;
	// Copies the value of every item of the families meeting kindMask that is
	// not read-only and has a value in from; other values of to stay.
	virtual void copyValues(UInt32 kindMask, const CMetadataValueProvider& from, CMetadataValueStorage& to) const;

	// The item's text common to all providers: empty without providers; when
	// two providers differ, the first provider's text for editing, else
	// getMultipleValuesPlaceholder().
	CString getValueStringForProviders(const CMetadataItem& item, const CMetadataValueProviderArray& providers,
	                                   bool forEditing) const;

	// Searching by several conditions. The conditions of the compare
	// dictionaries whose item is registered and offers a comparison, owned by
	// the returned array. Elements that are not dictionaries are skipped.
	TPtrArray<CMetadataItemValueCompareInfo*> makeValueCompareInfos(const CArrayX& compareDictionaries) const;
	// The compare dictionaries of the conditions.
	static CArrayX getValueCompareDictionaries(const TPtrArray<CMetadataItemValueCompareInfo*>& compareInfos);
	// The providers that meet every condition (mode kFilterModeAll, in input
	// order), or at least one (any other mode, in the order they were found).
	// A new array without a dispose proc.
	static CMetadataValueProviderArray filterProviders(const CMetadataValueProviderArray& providers, UInt32 mode,
	                                                   const TPtrArray<CMetadataItemValueCompareInfo*>& compareInfos);

	enum : UInt32 { kFilterModeAll = 1 };

	// What getMultipleValuesPlaceholder answers until the application sets
	// its own text at launch.
	static const CString mMultipleValuesPlaceholder;
	// Shown for a value that differs among several selected providers;
	// process-wide, main thread.
	static const CString& getMultipleValuesPlaceholder();
	static void setMultipleValuesPlaceholder(const CString& placeholder);

protected:
	// This registry's own tables, without any layering of a subclass.
	const SMetadataFamily* findFamily(OSType familyID) const;
	// Whether the item has a record here, and its family id.
	bool findItemFamilyID(OSType itemID, OSType& familyID) const;
	// Sorts by getName(nameKind) with the CString compare flags.
	static void sortItemsByName(CMetadataItemArray& items, bool ascending, UInt32 nameKind, UInt32 compareFlags);
	static void sortFamiliesByName(CMetadataFamilyArray& families, UInt32 compareFlags);
	// The query flags without the sort flag allow the item.
	static bool isItemAllowed(const CMetadataItem& item, UInt32 flags);

private:
	void addLink(OSType sourceItem, OSType targetItem, const SEquivalentMetadataItemInfo& converters);

	CMetadataRegistryInternals* mInternals;
};
