// CNamingOptionItem: one part of a user naming option: the source's base
// name, a fixed text, the channel index, or the value of a metadata item.
//
// Dictionary form: "typeID" UInt32 (1 when absent), "text" string (empty
// when absent).
#pragma once

#include "CDictionaryX.h"
#include "CString.h"
#include "PlatformDefinitions.h"

class CNamingOptionItemInternals;

class CNamingOptionItem {
public:
	// typeID values; any other value is a metadata item id.
	static constexpr UInt32 kTypeIDBaseName = 1;
	static constexpr UInt32 kTypeIDText = 2;
	static constexpr UInt32 kTypeIDChannelIndex = 3;

	// The base name, no text.
	CNamingOptionItem();
	explicit CNamingOptionItem(const CDictionaryX& dictionary);
	CNamingOptionItem(const CNamingOptionItem& other);
	~CNamingOptionItem();

	CNamingOptionItem& operator=(const CNamingOptionItem& other);

	// "typeID", then "text".
	CDictionaryX toDictionary() const;

	const CString& getText() const;
	void setText(const CString& text);
	UInt32 getTypeID() const;
	void setTypeID(UInt32 typeID);

private:
	CNamingOptionItemInternals* mInternals;
};
