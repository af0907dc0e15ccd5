/*
 * Checks a stored dictionary item's type, treating an item of the wrong type as missing and
 * logging the mismatch.
 */
#include "SStoredDictionary.h"

#include "CLogFile.h"

bool SStoredDictionary::hasItemOfType(const CDictionary& info, const CString& key, SDictionaryItem::Type type,
                                      const char* component) {
	const SDictionaryItem* item = info.getItem(key);
	if (item == nullptr)
		return false;
	if (item->mType == type)
		return true;
	// Both types are logged as their numbers, and the caller then reads the key as absent.
	sLogWarning(CString(component) + CString(" - the value of \"") + key + CString("\" has item type ") +
	            CString(UInt32(item->mType)) + CString(", expected ") + CString(UInt32(type)) + CString("; ignored"));
	return false;
}
