// CColorRegistry: the colours of the interface, addressed by a group id and
// a colour id. It keeps colour groups, factory and user colour sets, and one
// current set from which the windows take their colours. Every change of a
// colour in the current set is posted to the shared notification centre
// under getColorChangedNotificationName(), with the registry's address as
// the sender and the info "groupID", "colorID" (UInt32) and "color" (an item
// reference to a CColor, valid only while the notification is delivered).
// Observers are called before the changing call returns.
//
// A registry built over a dictionary preference loads its user sets and
// current set from it and writes them back after each change; one built
// without a preference keeps everything in memory. No operation fails.
// Main thread only.
#pragma once

#include "CColorGroup.h"
#include "CColorSet.h"
#include "CPreferences.h"
#include "PlatformDefinitions.h"
#include "TArray.h"

#include <optional>

class CColorRegistryInternals;

class CColorRegistry {
public:
	// Empty, without a preference store.
	CColorRegistry();
	// Over the dictionary preference of the descriptor (whose key text must
	// outlive the registry); loads the user sets and the current set from it.
	explicit CColorRegistry(const SPref& pref);
	CColorRegistry(const CColorRegistry&) = delete;
	CColorRegistry& operator=(const CColorRegistry&) = delete;
	~CColorRegistry();

	// "colorRegistryColorChangedNotification".
	static const CString& getColorChangedNotificationName();

	// A new group stored under its id, replacing a group of the same id.
	CColorGroup addColorGroup(OSType groupID, UInt32 listingOrder);
	// Every group by listing order, ascending.
	TNArray<CColorGroup> getColorGroups() const;

	// A new factory set appended to the factory presets, for the caller to
	// fill in. Factory sets are never saved.
	CColorSet addFactoryColorSet(UInt32 factoryID);
	// The factory presets (only when asked) followed by the user presets.
	TNArray<CColorSet> getColorSets(bool withFactorySets) const;
	// A new user set with the name and the current set's colours, appended to
	// the user presets.
	CColorSet addUserColorSet(const CString& name);
	// Removes the first user preset equal to the set, if any; saves either way.
	void removeUserColorSet(const CColorSet& colorSet);
	// The given set takes the current set's colours.
	void storeCurrentColorsInColorSet(CColorSet& colorSet);
	// The first factory preset, else the first user preset, with the current
	// set's colours; nothing when no preset has them.
	std::optional<CColorSet> findColorSetWithCurrentColors();

	// The current set, made on first use from the first factory preset, else
	// the first user preset, else empty. The returned copy shares its colours
	// with the registry's current set.
	CColorSet getCurrentColorSet();
	// The current set takes the set's colours; then one change notification
	// is posted for each colour id of each group, in group order.
	void setCurrentColorSet(const CColorSet& colorSet);
	// Stores the colour in the current set and posts one change notification.
	void setColor(OSType groupID, OSType colorID, const CColor& color);

	// Writes the user presets and the current set to the preference; does
	// nothing without one.
	void save();

private:
	void load();

	CColorRegistryInternals* mInternals;
};
