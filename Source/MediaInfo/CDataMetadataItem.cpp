/*
 * Copies a data value from a provider into storage under this item's ID, and gives that value no
 * text form.
 */
#include "CDataMetadataItem.h"

CDataMetadataItem::CDataMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags)
    : CMetadataItem(itemID, name, qualifiedName, flags) {}

CDataMetadataItem::CDataMetadataItem(const CDataMetadataItem& other) = default;

CDataMetadataItem::~CDataMetadataItem() = default;

void CDataMetadataItem::copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const {
	// Whatever getData returns for the ID is stored unchanged.
	to.setData(getID(), from.getData(getID()));
}

CString CDataMetadataItem::getValueString(const CMetadataValueProvider&, bool) const {
	return CString::mEmpty;
}
