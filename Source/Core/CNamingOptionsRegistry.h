// CNamingOptionsRegistry: the user naming options by which output file names
// can be built besides the built-in ones, in one process-wide list loaded
// from the preference "namingOptionsFactoryItems" by its first use, and the
// preference "disallowSpacesInFilenames" (1: spaces in built names become
// "_").
//
// Replacing the list is broadcast as 'Cust' 'NORU' without sender and without
// parameters. Main thread only.
#pragma once

#include "CMetadataValueProvider.h"
#include "CNamingOption.h"
#include "CPreferences.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

constexpr OSType kNamingOptionsChangedEventKind = sFourCharCode("NORU");

inline const SPref kNamingOptionsFactoryItemsPref("namingOptionsFactoryItems");
inline const SUInt32Pref kDisallowSpacesInFilenamesPref("disallowSpacesInFilenames", 0);

class CNamingOptionsRegistry {
public:
	CNamingOptionsRegistry() = delete;

	static UInt32 getNamingOptionCount();
	// Owned by the registry; null for an index at or past the count.
	static const CNamingOption* getNamingOptionAtIndex(UInt32 index);
	// New copies of all options; the caller owns the list and its options.
	static TPtrArray<CNamingOption*> getNamingOptions();
	// The list becomes copies of the given options, in order. With at least
	// one option the whole list is stored (an empty list leaves the stored
	// one as it is); then 'NORU' is broadcast.
	static void setNamingOptions(const TPtrArray<CNamingOption*>& namingOptions);

	static bool getDisallowSpacesInFilenames();
	static void setDisallowSpacesInFilenames(UInt32 value);

	// An output name by the option: its items (the base name, the item's
	// text, the channel index in decimal, or the value text of a metadata
	// item of the shared metadata registry for the asset, "Unknown metadata
	// item" for an id it does not know) joined by the separator, each cut to
	// an equal share of the room that the suffix leaves, then the suffix, the
	// whole cut to maxLength UTF-16 units (never inside a surrogate pair) and
	// made safe as one path component (spaces too when they are disallowed).
	// An option without items gives the base name and the suffix. A suffix
	// that leaves no room gives the items shares of the whole length, so
	// that the name keeps its start and the suffix is shortened.
	static CString buildName(const CNamingOption& option, const CString& baseName, const CString& suffix,
	                         UInt32 maxLength, const CMetadataValueProvider& asset, UInt32 channelIndex);
};
