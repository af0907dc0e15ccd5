// Reading the values of stored settings records. Every reader takes a default:
// a missing value, or one of another kind (as a damaged or hand-edited
// document holds), gives the default, so reading a record never fails and no
// outside value reaches a fatal type check.
#pragma once

#include "CArrayX.h"
#include "CDictionary.h"
#include "CDictionaryX.h"
#include "CString.h"
#include "CTimeInfo.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

// A time stored as a CTimeInfo dictionary: the time when the dictionary under
// the key holds at least one key, else the default in seconds (an empty or
// absent dictionary never reads as zero).
CTimeInfo sReadTimeInfo(const CDictionaryX& dictionary, const CString& key, Float32 defaultSeconds);
CTimeInfo sReadTimeInfo(const CDictionary& dictionary, const CString& key, Float32 defaultSeconds);

// The dictionaries or strings of the array under the key, at most maxCount of
// them; an element of another kind reads as an empty dictionary or text.
TNArray<CDictionaryX> sReadDictionaries(const CDictionaryX& dictionary, const CString& key, UInt32 maxCount);
TNArray<CDictionaryX> sReadDictionaries(const CArrayX& array, UInt32 maxCount);
TNArray<CString> sReadStrings(const CDictionaryX& dictionary, const CString& key, UInt32 maxCount);
// The data values of an array, as sReadDictionaries.
TNArray<CData> sReadDatas(const CArrayX& array, UInt32 maxCount);

// The typed values of a CDictionary, the default when the value is missing or
// of another kind. Booleans also read from integers (1 is true).
bool sReadBool(const CDictionary& dictionary, const CString& key, bool defaultValue);
UInt32 sReadUInt32(const CDictionary& dictionary, const CString& key, UInt32 defaultValue);
Float32 sReadFloat32(const CDictionary& dictionary, const CString& key, Float32 defaultValue);
CString sReadString(const CDictionary& dictionary, const CString& key, const CString& defaultValue);
TNArray<CString> sReadStrings(const CDictionary& dictionary, const CString& key);

// A settings list read from a document holds few entries; these bound what a
// damaged one can make us build.
constexpr UInt32 kMaxStoredListCount = 100000;
