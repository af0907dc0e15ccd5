// CMetadataItemViewInfoConfigurator: one entry of the column chooser's tree,
// either an item entry (one view info, with its own shown and searched states
// copied from the view info when made) or a category entry (a name and the
// item entries of the category, sorted by name). The chooser edits the
// entries' states; apply writes them into the view infos and revert reads
// them back, so edits can be thrown away. A category entry does everything
// through its children.
//
// Main thread only. An identity object; not copyable.
#pragma once

#include "CMetadataItemViewInfos.h"

class CMetadataItemViewInfoConfigurators;
class CMetadataItemViewInfoConfiguratorInternals;

class CMetadataItemViewInfoConfigurator {
public:
	// Check states.
	enum : UInt32 {
		kStateNone = 0,
		kStateMixed = 1,
		kStateAll = 2,
	};

	// An item entry showing the item's name of the kind
	// (kMetadataItemNameKindPlain or kMetadataItemNameKindQualified). The
	// view info must outlive the entry.
	CMetadataItemViewInfoConfigurator(CMetadataItemViewInfo& viewInfo, UInt32 nameKind);
	// A category entry with one item entry (plain names) per view info, sorted
	// by name.
	CMetadataItemViewInfoConfigurator(const CString& name, const CMetadataItemViewInfoArray& viewInfos);
	CMetadataItemViewInfoConfigurator(const CMetadataItemViewInfoConfigurator&) = delete;
	CMetadataItemViewInfoConfigurator& operator=(const CMetadataItemViewInfoConfigurator&) = delete;
	~CMetadataItemViewInfoConfigurator();

	bool isCategory() const;
	// The child entries of a category entry; empty for an item entry.
	const CMetadataItemViewInfoConfigurators& getChildren() const;
	// The view info of an item entry; null for a category entry.
	CMetadataItemViewInfo* getMetadataItemViewInfo() const;

	// An item entry: the item's name of its name kind; a category entry: its
	// name.
	CString getName() const;

	// The shown check state: an item entry kStateAll when shown, else
	// kStateNone; a category entry kStateAll or kStateNone when all its
	// children agree, else kStateMixed.
	UInt32 getState() const;
	// Sets the entry's shown state (a category entry: every child's).
	void setState(bool isDisplayed);
	// The same for the searched state.
	UInt32 getSearchedState() const;
	void setSearchedState(bool isSearched);
	// An item entry: its view info's flag; a category entry: the first
	// non-zero flag of its children, else 0.
	UInt8 getFlag() const;

	// Writes the shown and searched states into the view info(s).
	void apply();
	// Reads them back from the view info(s), dropping the edits.
	void revert();

private:
	CMetadataItemViewInfoConfiguratorInternals* mInternals;
};
