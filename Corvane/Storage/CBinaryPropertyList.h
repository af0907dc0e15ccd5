// CBinaryPropertyList: reads a binary property list ("bplist00") into a lazy,
// read-only CDictionary. Strings are decoded when the list is opened; every
// other value on its first lookup, then cached. The dictionaries share one
// reading state and the parceller's position: use them from one thread at a
// time. They answer getCount and lookups by key; they cannot be changed or
// iterated.
#pragma once

#include "CByteParceller.h"
#include "CDictionary.h"
#include "CFile.h"
#include "PlatformDefinitions.h"

constexpr OSType kBinaryPropertyListErrorDomain = sFourCharCode("BiPL");
constexpr UInt64 kBinaryPropertyListUnknownFormatError = sMakeError(kBinaryPropertyListErrorDomain, SInt32(1));

class CBinaryPropertyList {
public:
	// The "bplist00" header and the trailer at the end.
	static constexpr UInt64 kHeaderSize = 8;
	static constexpr UInt64 kTrailerSize = 32;

	// The root dictionary of the list read through the parceller (from its
	// current position for the header, from its end for the trailer). The
	// dictionaries keep a copy of the parceller. On failure: an empty
	// dictionary and, in outError, 'BiPL' 1 (too short, another header, a
	// trailer that does not fit the data, a root that is no dictionary,
	// strings that overlap beyond the list's size, containers that hold
	// themselves, nest too deep or unfold into too many values) or the
	// parceller's error; 0 on success. Values that cannot be read later
	// read as absent, with the failure in the log.
	static CDictionary dictionaryFrom(const CByteParceller& byteParceller, UInt64& outError);

	// Not implemented: fails the internal check ('Core' '!imp') and returns 0
	// when the check returns.
	static UInt64 writeTo(const CDictionary& dictionary, const CFile& file);

	// Registers the 'BiPL' error texts; called at start-up.
	static void registerErrorDescriptions();
};
