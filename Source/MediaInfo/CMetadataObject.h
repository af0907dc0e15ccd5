// CMetadataObject: the base of every model object that carries metadata values
// and is saved as a dictionary (media information of files, tracks and file
// groups, the metadata source of processing settings, asset collections). Its
// values live in a CMetadataMap that exists only while it holds at least one
// value: the first setter makes it, removing the last value drops it.
//
// Dictionary form: {"metadataMapInfo": the map's values dictionary}, the key
// present only when the object holds a value. Subclasses add their own keys
// to the same dictionary. Older documents kept the values under a key of the
// subclass's choosing (optionally one level deeper); they are read when
// "metadataMapInfo" is absent or empty.
#pragma once

#include "CMetadataValueStorage.h"

class CArchiveDocument;
class CMetadataObjectInternals;

class CMetadataObject : public CMetadataValueStorage {
public:
	// No values.
	CMetadataObject();
	// Restores the values from a stored dictionary: "metadataMapInfo", else
	// the dictionary under legacyKey (and, when legacySubKey is not empty,
	// under legacySubKey inside that). A value of the wrong type under any of
	// these keys reads as empty, with a warning.
	CMetadataObject(const CDictionaryX& info, const CString& legacyKey, const CString& legacySubKey);
	// A copy of the other object's values.
	CMetadataObject(const CMetadataObject& other);
	CMetadataObject& operator=(const CMetadataObject& other);
	~CMetadataObject() override;

	// 'MVSt'.
	OSType getTypeID() const override;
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
	// A new CMetadataObject filled by copyFrom; the caller owns it.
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

	// The dictionary form, made through the document (a new empty dictionary
	// for a document being written); subclasses call this first and add their
	// keys.
	virtual CDictionaryX getInfo(const CArchiveDocument& document) const;
	// Replaces the values by a copy of the other object's; nothing when other
	// is this object.
	virtual void copyFrom(const CMetadataObject& other);
	// True when neither holds a value, or both maps' dictionaries are deeply
	// equal (same keys, same value types, equal values).
	virtual bool isEqual(const CMetadataObject& other) const;
	virtual bool isNotEqual(const CMetadataObject& other) const;

	// The key of the values in the dictionary form.
	static const CString mMetadataMapInfoKey;

private:
	CMetadataObjectInternals* mInternals;
};
