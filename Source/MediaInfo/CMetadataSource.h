// CMetadataSource: what the user decided about the metadata of output files.
// Its values (a metadata object's) are the values typed for export; beside
// them an item-source map says, per item, to use the value of another item
// instead, or to write nothing for the item (kExcludedItemID). An item
// without an entry uses its own value. The metadata resolver reads both when
// an output file is written.
//
// Dictionary form:
//   "metadataMapInfo"           the values (only when there are any)
//   "sourceMetadataItemIDsMap"  item id text -> UInt32 source item id;
//                               always present, possibly empty
// Older documents kept the values under "specified" -> "metaData" and the
// map as "sources", an array of {"item": UInt32, "source": number}; each is
// read when the newer key is absent or empty.
//
// The map read from a document keeps only entries that name a source: an
// entry whose value is not a number, or is 0 ("own value"), or an older
// "sources" element without "item" or "source", is left out, so the item
// goes on using its own value.
#pragma once

#include "CMetadataObject.h"

class CMetadataSourceInternals;

class CMetadataSource : public CMetadataObject {
public:
	// The source item id that excludes an item: nothing is written for it.
	static constexpr OSType kExcludedItemID = 1;

	// No values, empty map.
	CMetadataSource();
	// Restores values and map from the dictionary form (or the older forms).
	// Values of the wrong type read as empty, with a warning.
	explicit CMetadataSource(const CDictionaryX& info);
	// Copies the map, then the values.
	CMetadataSource(const CMetadataSource& other);
	// As the copy; nothing for assignment to itself.
	CMetadataSource& operator=(const CMetadataSource& other);
	~CMetadataSource() override;

	// A source item id other than 0 becomes the item's entry
	// (kExcludedItemID excludes the item); 0 removes the entry.
	void setSourceMetadataItemID(OSType itemID, OSType sourceItemID);
	// The item's entry; 0 when it has none (the item uses its own value).
	OSType getSourceMetadataItemID(OSType itemID) const;
	// The item whose value is used for itemID: the entry, else itemID itself.
	OSType getResolvedSourceMetadataItemID(OSType itemID) const;
	void removeAllSourceMetadataItemIDs();

	// 'MSrc'.
	OSType getTypeID() const override;
	// A new source assigned from this one; the caller owns it.
	CMetadataValueProvider* copy() const override;

	// Each setter stores the value and then removes the item's entry, so that
	// a value the user types replaces a redirection or an exclusion.
	void setArray(OSType itemID, const CArrayX& value) override;
	void setData(OSType itemID, const CData& value) override;
	void setDictionary(OSType itemID, const CDictionaryX& value) override;
	void setFloat32(OSType itemID, const Float32& value) override;
	void setFloat64(OSType itemID, const Float64& value) override;
	void setSInt8(OSType itemID, const SInt8& value) override;
	void setSInt16(OSType itemID, const SInt16& value) override;
	void setSInt32(OSType itemID, const SInt32& value) override;
	void setSInt64(OSType itemID, const SInt64& value) override;
	void setUInt8(OSType itemID, const UInt8& value) override;
	void setUInt16(OSType itemID, const UInt16& value) override;
	void setUInt32(OSType itemID, const UInt32& value) override;
	void setUInt64(OSType itemID, const UInt64& value) override;
	void setString(OSType itemID, const CString& value) override;
	// removeValue and removeAllValues are the metadata object's: the map is
	// left as it is.

	// The metadata object's form with "sourceMetadataItemIDsMap" added.
	CDictionaryX getInfo(const CArchiveDocument& document) const override;
	// Equal values and deeply equal maps. An object that is no source has an
	// empty map.
	bool isEqual(const CMetadataObject& other) const override;

	static const CString mSourceMetadataItemIDsMapKey;

private:
	CMetadataSourceInternals* mInternals;
};
