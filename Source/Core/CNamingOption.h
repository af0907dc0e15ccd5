// CNamingOption: a user naming option: a named list of items joined by a
// separator into an output file name (CNamingOptionsRegistry::buildName).
//
// Dictionary form: "name" string (empty when absent), "separator" string ("_"
// when absent), "items" array of item dictionaries (written only when there
// are items; none when absent).
#pragma once

#include "CDictionaryX.h"
#include "CNamingOptionItem.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

class CNamingOptionInternals;

class CNamingOption {
public:
	// "New Naming Option", separator "_", one base-name item.
	CNamingOption();
	explicit CNamingOption(const CDictionaryX& dictionary);
	// Copies of the name, the separator and each item.
	CNamingOption(const CNamingOption& other);
	~CNamingOption();

	CNamingOption& operator=(const CNamingOption& other);

	CDictionaryX toDictionary() const;

	const CString& getName() const;
	void setName(const CString& name);
	const CString& getSeparator() const;
	void setSeparator(const CString& separator);
	UInt32 getNamingOptionItemCount() const;
	// Owned by the option; null for an index at or past the count.
	const CNamingOptionItem* getNamingOptionItemAtIndex(UInt32 index) const;
	// The items, owned by the option.
	const TPtrArray<CNamingOptionItem*>& getNamingOptionItems() const;
	// Replaces the items by copies of the given ones.
	void setNamingOptionItems(const TPtrArray<CNamingOptionItem*>& items);

private:
	CNamingOptionInternals* mInternals;
};
