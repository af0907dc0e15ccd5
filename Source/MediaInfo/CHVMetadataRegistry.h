// CHVMetadataRegistry: the application's metadata registry. One process-wide
// shared instance holds every family, item and equivalence; the tag formats,
// the media-information registration, the metadata views and editors, the
// processing settings and the batch processor all use it. Any further
// instance is layered over the shared one: it answers with its own records
// first and then with the shared instance's, so it sees every shared family,
// item and link as well.
//
// Also the two sorts of item lists shown in the interface. Main thread only.
#pragma once

#include "CMetadataRegistry.h"

class CHVMetadataRegistry : public CMetadataRegistry {
public:
	// An instance layered over the shared one.
	CHVMetadataRegistry();
	~CHVMetadataRegistry() override;

	// The shared instance, made on first request (start-up registrations may
	// be the first) and kept until the process exits.
	static CHVMetadataRegistry* getSharedMetadataRegistry();

	bool areEquivalent(const CMetadataItem& a, const CMetadataItem& b) const override;
	// Own links, then the shared instance's.
	CEquivalentMetadataItemInfoArray getEquivalentItemInfos(OSType itemID) const override;
	// Own families, then the shared instance's; sorted by name
	// case-sensitively (compare flags non-literal and localized) with
	// kMetadataRegistryFlagSortByName, the shared instance's own list too.
	CMetadataFamilyArray getFamilies(UInt32 kindMask, UInt32 flags) const override;
	const SMetadataFamily* getFamilyOfItem(OSType itemID) const override;
	// Own items, then the shared instance's; with kMetadataRegistryFlagSortByName
	// the whole list is sorted by getName(nameKind), ignoring case and
	// comparing digits as numbers.
	CMetadataItemArray getItems(UInt32 kindMask, UInt32 flags, UInt32 nameKind) const override;
	CMetadataItemArray getItemsOfFamily(OSType familyID, UInt32 flags, UInt32 nameKind) const override;
	// Own prototype, else the shared instance's.
	const CMetadataItem* getItem(OSType itemID) const override;
	// The copy over this instance's items (the shared ones included), then the
	// shared instance's copy.
	void copyValues(UInt32 kindMask, const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;

	// Sorts by getName(nameKind), ignoring case and comparing digits as
	// numbers; descending reverses every comparison. Equal names keep no
	// particular order.
	static void sortMetadataItemsByName(CMetadataItemArray& items, bool ascending, UInt32 nameKind);
	// Sorts by the items' common text over the providers
	// (getValueStringForProviders, not for editing), case-sensitively; items
	// whose text is empty go last in both directions. Equal texts keep no
	// particular order.
	static void sortMetadataItemsByValue(const CMetadataRegistry& registry, CMetadataItemArray& items,
	                                     const CMetadataValueProviderArray& providers, bool ascending);

private:
	// The shared instance, or null when this is it.
	const CHVMetadataRegistry* getLayeredShared() const;
};
