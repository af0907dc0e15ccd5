/*
 * Default answers for the provider interface's optional members (every item included, no file
 * bytes) and the key text of an item id.
 */
#include "CMetadataValueProvider.h"

CMetadataValueProvider::~CMetadataValueProvider() = default;

bool CMetadataValueProvider::isValueIncluded(OSType) const {
	return true;
}

CData CMetadataValueProvider::getFileData(UInt64, UInt32) const {
	return CData();
}

CString CMetadataValueProvider::getItemIDKey(OSType itemID) {
	return CString(itemID, false, CString::kOSType);
}
