// CPreferencesX: the preference operations that read and write a whole
// CArrayX or CDictionaryX as one value, beside the operations of CPreferences
// (which it inherits, so that one name reaches both). These values are read
// without the fallback domain, and every write is synchronised at once, also
// inside a batch.
#pragma once

#include "CArrayX.h"
#include "CDictionaryX.h"
#include "CPreferences.h"

class CPreferencesX : public CPreferences {
public:
	CPreferencesX() = delete;

	using CPreferences::set;

	// The stored array (element type detected from its first element), or a
	// new empty array when there is none or the stored value is not an array.
	static CArrayX getArrayX(const SPref& pref, const CString& applicationID = CString::mEmpty);
	// The stored dictionary, or a new empty one when there is none or the
	// stored value is not a dictionary.
	static CDictionaryX getDictionaryX(const SPref& pref, const CString& applicationID = CString::mEmpty);

	// Write a snapshot of the container into the current application's domain
	// and synchronise at once. A container without a platform store (an
	// archive view) is written as a platform copy of its contents. Return 0 or
	// the error value of the synchronisation, already reported.
	static UInt64 set(const SPref& pref, const CArrayX& value);
	static UInt64 set(const SPref& pref, const CDictionaryX& value);
};
