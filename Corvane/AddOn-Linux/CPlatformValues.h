// Conversions between the base library's containers and the platform's
// property-list values (Platform/Values), used wherever the program hands
// values to the platform layer: preferences, paths as platform texts.
//
// Every sCreate... function returns a new platform object owned by the caller
// through its Ref. Values that a mapping does not take are skipped silently;
// the rest of the container is converted.
#pragma once

#include "CData.h"
#include "CDictionary.h"
#include "CFilesystemPath.h"
#include "CString.h"
#include "TArray.h"
#include "URL.h"
#include "Values.h"

// From platform values.

// A private copy of the bytes.
CData sCreateData(const Platform::Data& data);
// One converted element per element of the named kind, in order; elements of
// another kind are skipped.
TNArray<CData> sCreateDataArray(const Platform::Array& array);
TNArray<CDictionary> sCreateDictionaryArray(const Platform::Array& array);
TNArray<CString> sCreateStringArray(const Platform::Array& array);
// A hash-table dictionary. Booleans, data, texts and dictionaries keep their
// kind; a non-empty array whose first element is a dictionary becomes an
// array of dictionaries (other arrays are skipped); integer numbers become
// SInt8 to SInt64 items by their byte size, Float32 and Float64 numbers
// Float32 and Float64 items; numbers of the index, integer and graphics-float
// types, dates and anything else are skipped.
CDictionary sCreateDictionary(const Platform::Dictionary& dictionary);

// To platform values.

// A mutable dictionary with one entry per item in iteration order. Unsigned
// integers become SInt64 numbers holding the zero-extended value (a UInt64
// above the SInt64 range keeps its bit pattern); item references are skipped.
Platform::Ref<Platform::MutableDictionary> sCreateCFDictionary(const CDictionary& dictionary);
Platform::Ref<Platform::MutableArray> sCreateCFArray(const TArray<CDictionary>& array);
Platform::Ref<Platform::MutableArray> sCreateCFArray(const TArray<CString>& array);
Platform::Ref<Platform::MutableArray> sCreateCFArray(const TArray<CData>& array);
// SInt64 numbers holding the zero-extended values.
Platform::Ref<Platform::MutableArray> sCreateCFArray(const TNumericArray<UInt32>& array);
// The text up to its first NUL (the conversion goes through NUL-terminated
// UTF-8).
Platform::Ref<const Platform::Text> sCreateCFString(const CString& string);
// The path's POSIX text.
Platform::Ref<const Platform::Text> sCreateCFString(const CFilesystemPath& filesystemPath);
Platform::Ref<const Platform::Data> sCreateCFData(const CData& data);
// A file URL of the path's POSIX text (a directory URL ends with "/"); null
// for an empty path.
Platform::Ref<const Platform::URL> sCreateCFURL(const CFilesystemPath& filesystemPath, bool isDirectory);
