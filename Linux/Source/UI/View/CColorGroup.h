// CColorGroup: one group of interface colours, listed by the registry in
// the order of its listing order. A value type: copies share one record, so
// a colour id added through any copy is seen through all of them.
#pragma once

#include "PlatformDefinitions.h"
#include "TArray.h"

class CColorGroupInternals;

class CColorGroup {
public:
	// A group without colour ids.
	CColorGroup(OSType groupID, UInt32 listingOrder);
	CColorGroup(const CColorGroup& other);
	~CColorGroup();

	CColorGroup& operator=(const CColorGroup& other);

	OSType getID() const;
	UInt32 getListingOrder() const;
	// In the order added; an id added twice is listed twice.
	const TNumericArray<OSType>& getColorIDs() const;

	void addColorID(OSType colorID);

	// The same id, listing order and colour ids in the same order.
	bool operator==(const CColorGroup& other) const;

private:
	CColorGroupInternals* mInternals;
};
