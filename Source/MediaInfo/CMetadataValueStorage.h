// CMetadataValueStorage: a metadata value provider that can also be written.
// Media file readers fill a storage with the metadata they find; item classes
// store parsed and copied values into one.
//
// A setter replaces any earlier value of the item, whatever its kind; values
// are copied. Removing a value that is not there does nothing. No operation
// reports an error.
#pragma once

#include "CMetadataValueProvider.h"

class CMetadataValueStorage : public CMetadataValueProvider {
public:
	CMetadataValueStorage() = default;
	CMetadataValueStorage(const CMetadataValueStorage&) = default;
	CMetadataValueStorage& operator=(const CMetadataValueStorage&) = default;
	~CMetadataValueStorage() override;

	virtual void setArray(OSType itemID, const CArrayX& value) = 0;
	virtual void setData(OSType itemID, const CData& value) = 0;
	virtual void setDictionary(OSType itemID, const CDictionaryX& value) = 0;
	virtual void setFloat32(OSType itemID, const Float32& value) = 0;
	virtual void setFloat64(OSType itemID, const Float64& value) = 0;
	virtual void setSInt8(OSType itemID, const SInt8& value) = 0;
	virtual void setSInt16(OSType itemID, const SInt16& value) = 0;
	virtual void setSInt32(OSType itemID, const SInt32& value) = 0;
	virtual void setSInt64(OSType itemID, const SInt64& value) = 0;
	virtual void setUInt8(OSType itemID, const UInt8& value) = 0;
	virtual void setUInt16(OSType itemID, const UInt16& value) = 0;
	virtual void setUInt32(OSType itemID, const UInt32& value) = 0;
	virtual void setUInt64(OSType itemID, const UInt64& value) = 0;
	virtual void setString(OSType itemID, const CString& value) = 0;
	virtual void removeValue(OSType itemID) = 0;
	virtual void removeAllValues() = 0;
};

// Borrowed storages, as CMetadataValueProviderArray.
using CMetadataValueStorageArray = TPtrArray<CMetadataValueStorage*>;
