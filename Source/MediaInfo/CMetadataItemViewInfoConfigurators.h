// CMetadataItemViewInfoConfigurators: an owning list of column chooser entries,
// both the top of the tree and the children of a category entry. The top list
// made from a set holds one category entry per family category and, for the
// items added without a family, one item entry each (qualified names), all
// sorted together by name, ignoring case and comparing digit runs by value.
//
// Main thread only. Not copyable: the list owns its entries.
#pragma once

#include "CMetadataItemViewInfoConfigurator.h"

class CMetadataItemViewInfoConfigurators : public TPtrArray<CMetadataItemViewInfoConfigurator*> {
public:
	// An empty list.
	CMetadataItemViewInfoConfigurators();
	// The tree of the set's view infos, each entry's states copied from its
	// view info. The set must outlive the list.
	explicit CMetadataItemViewInfoConfigurators(const CMetadataItemViewInfos& viewInfos);
	CMetadataItemViewInfoConfigurators(const CMetadataItemViewInfoConfigurators&) = delete;
	CMetadataItemViewInfoConfigurators& operator=(const CMetadataItemViewInfoConfigurators&) = delete;
	~CMetadataItemViewInfoConfigurators();

	// Applies (reverts) every entry.
	void applyAll();
	void revertAll();
	// Whether any entry's searched state is not kStateNone (false when
	// empty).
	bool hasSearchedEntries() const;

	// Sorts the entries by name (case-insensitive, non-literal, localized,
	// numeric). Not stable.
	void sortByName();
};
