// CColorSet: a collection of interface colours, each under a colour key
// (group id << 32 | colour id). A factory set carries a factory id and no
// name; a user set carries a name. Copies share one record: a colour stored
// through any copy is seen through all of them.
#pragma once

#include "CDictionary.h"
#include "CString.h"
#include "PlatformDefinitions.h"
#include "TOptional.h"

class CColor;
class CColorSetInternals;

class CColorSet {
public:
	// A user set with the name and no colours.
	explicit CColorSet(const CString& name);
	// A factory set: empty name, the factory id, no colours.
	explicit CColorSet(UInt32 factoryID);
	// A user set read from its stored form ("name", "colors"). Never fails: a
	// missing or mistyped item reads as its default (with a warning for a
	// mistyped one), so a colour entry without ids is filed under key 0.
	explicit CColorSet(const CDictionary& info);
	CColorSet(const CColorSet& other);
	~CColorSet();

	CColorSet& operator=(const CColorSet& other);

	static UInt64 sColorKey(OSType groupID, OSType colorID) { return (UInt64(groupID) << 32) | colorID; }

	const CString& getName() const;
	const TOptional<UInt32>& getFactoryID() const;
	UInt32 getColorCount() const;

	// The stored colour, or defaultColor when the set has none under the key.
	// The pointer lives until the colour is replaced or the set goes.
	const CColor* getColor(OSType groupID, OSType colorID, const CColor& defaultColor) const;
	// Stores a copy, replacing any earlier colour under the key.
	void setColor(OSType groupID, OSType colorID, const CColor& color);
	// This set takes the other set's colours; the two share them until either
	// changes.
	void setColors(const CColorSet& other);

	// The stored form: "name" and "colors" (an array of dictionaries with
	// "groupID", "colorID" and "color"). The factory id is not stored.
	CDictionary getDictionary() const;

	// Same count and equal colours key by key.
	bool hasSameColors(const CColorSet& other) const;
	// Names equal (non-literal, localized), factory ids both absent or equal,
	// and the same colours.
	bool operator==(const CColorSet& other) const;

private:
	CColorSetInternals* mInternals;
};
