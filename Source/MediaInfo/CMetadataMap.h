// CMetadataMap: the plain value store of the metadata model. Its values live
// in one dictionary keyed by the item id's four characters
// (CMetadataValueProvider::getItemIDKey), each in the dictionary's own value
// type: numbers keep the width and signedness of their setter. The dictionary
// is written out unchanged, so it is also the stored form of metadata values
// in documents and settings: {"TIT2": "Intro", "TRCK": 3}.
//
// Numeric getters read a stored number at their own width and parse a stored
// text as a number (base 10 for integers); a value of any other kind (a
// boolean, data, an array or a dictionary from a damaged document) reads as 0
// with a warning. getString, getArray, getData and getDictionary read their
// own kind and give the empty value, with a warning, for another one.
#pragma once

#include "CMetadataValueStorage.h"

class CMetadataMapInternals;

class CMetadataMap : public CMetadataValueStorage {
public:
	// A map over a copy of the values; later changes to either side do not
	// reach the other.
	explicit CMetadataMap(const CDictionaryX& values = CDictionaryX::mEmpty);
	CMetadataMap(const CMetadataMap& other);
	CMetadataMap& operator=(const CMetadataMap& other);
	~CMetadataMap() override;

	// 'MMap'.
	OSType getTypeID() const override;
	// True for a stored value of any kind, the empty string included.
	bool hasValue(OSType itemID) const override;
	CArrayX getArray(OSType itemID) const override;
	CData getData(OSType itemID) const override;
	CDictionaryX getDictionary(OSType itemID) const override;
	Float32 getFloat32(OSType itemID) const override;
	Float64 getFloat64(OSType itemID) const override;
	SInt8 getSInt8(OSType itemID) const override;
	SInt16 getSInt16(OSType itemID) const override;
	SInt32 getSInt32(OSType itemID) const override;
	SInt64 getSInt64(OSType itemID) const override;
	UInt8 getUInt8(OSType itemID) const override;
	UInt16 getUInt16(OSType itemID) const override;
	UInt32 getUInt32(OSType itemID) const override;
	UInt64 getUInt64(OSType itemID) const override;
	CString getString(OSType itemID) const override;
	// A new map over a copy of the values; the caller owns it.
	CMetadataValueProvider* copy() const override;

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
	void removeValue(OSType itemID) override;
	void removeAllValues() override;

	// The number of stored values.
	UInt32 getCount() const;
	// The stored form, for serialising and comparing; owned by the map.
	const CDictionaryX& getValuesDictionary() const;

private:
	CMetadataMapInternals* mInternals;
};
