// Reading dictionaries that the interface stored in the preferences. The
// preference file may have been edited, so an item of an unexpected type is
// read as missing, with a warning, instead of failing the dictionary's check.
#pragma once

#include "CDictionary.h"
#include "CString.h"

struct SStoredDictionary {
	// The dictionary holds an item of that type under the key. An item of
	// another type is logged as a warning naming the component and ignored.
	static bool hasItemOfType(const CDictionary& info, const CString& key, SDictionaryItem::Type type,
	                          const char* component);
};
