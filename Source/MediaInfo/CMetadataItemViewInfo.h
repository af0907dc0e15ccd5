// CMetadataItemViewInfo: how one metadata item's column of a media browser is
// shown: whether the column is shown, whether it takes part in searching, and
// its width in points. The set of a window kind (CMetadataItemViewInfos) makes
// one per item, from the item's stored dictionary form when the preference
// holds one, else from the defaults of whoever adds the item.
//
// The stored form comes from a preference file that a user may have edited by
// hand: a value of the wrong type under one of its keys reads as absent, with
// a warning, never as an internal check. An identity object; not copyable.
#pragma once

#include "CDictionary.h"
#include "CMetadataItem.h"
#include "PlatformDefinitions.h"

class CMetadataItemViewInfoInternals;

class CMetadataItemViewInfo {
public:
	// Keys of the dictionary form, each an integer.
	static const CString kTypeIDKey;
	static const CString kIsDisplayedKey;
	static const CString kIsSearchedKey;
	static const CString kWidthKey;

	// From the five values. The item is the registry's prototype (not owned);
	// the flag is kept for whoever added the item and is not stored.
	CMetadataItemViewInfo(const CMetadataItem& item, UInt8 flag, bool isDisplayed, bool isSearched, UInt16 width);
	// From a stored dictionary form: shown only when "isDisplayed" reads as 1
	// (absent: not shown); searched only when "isSearched" reads as 1 (absent:
	// defaultIsSearched); the width "width" as UInt16 (absent: 0).
	CMetadataItemViewInfo(const CMetadataItem& item, UInt8 flag, const CDictionary& info, bool defaultIsSearched);
	CMetadataItemViewInfo(const CMetadataItemViewInfo&) = delete;
	CMetadataItemViewInfo& operator=(const CMetadataItemViewInfo&) = delete;
	~CMetadataItemViewInfo();

	// {"typeID": the item's id, "isDisplayed": 1 or 0, "isSearched": 1 or 0,
	// "width"}.
	CDictionary getDictionary() const;

	const CMetadataItem& getMetadataItem() const;
	UInt8 getFlag() const;
	bool isDisplayed() const;
	void setDisplayed(bool isDisplayed);
	bool isSearched() const;
	void setSearched(bool isSearched);
	UInt16 getWidth() const;
	void setWidth(UInt16 width);

	// The stored integer under the key, or none when the key is absent or
	// holds a value that is not an integer (booleans, reals, texts, data and
	// containers are not). isWrongType (when given) tells the latter case; the
	// caller warns.
	static TOptional<UInt64> getStoredInteger(const CDictionary& info, const CString& key, bool* isWrongType = nullptr);

private:
	CMetadataItemViewInfoInternals* mInternals;
};
