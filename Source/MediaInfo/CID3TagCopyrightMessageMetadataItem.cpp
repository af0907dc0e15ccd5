#include "CID3TagCopyrightMessageMetadataItem.h"

#include "CMetadataValueProvider.h"
#include "ID3MetadataTexts.h"

namespace {

// A function-local static is built on its first call, so the prefix exists whenever either
// conversion runs.
const CString& sCopyrightPrefix() {
	static const CString sPrefix("Copyright (c) ");
	return sPrefix;
}

} // namespace

CID3TagCopyrightMessageMetadataItem::CID3TagCopyrightMessageMetadataItem(OSType itemID)
    : CStringMetadataItem(itemID, getID3MetadataItemName(itemID, false), getID3MetadataItemName(itemID, true),
                          kMetadataItemFlagHasStringValue | kMetadataItemFlagEditable) {}

CID3TagCopyrightMessageMetadataItem::CID3TagCopyrightMessageMetadataItem(
    const CID3TagCopyrightMessageMetadataItem& other) = default;

CID3TagCopyrightMessageMetadataItem::~CID3TagCopyrightMessageMetadataItem() = default;

CMetadataItem* CID3TagCopyrightMessageMetadataItem::clone() const {
	return new CID3TagCopyrightMessageMetadataItem(*this);
}

CString CID3TagCopyrightMessageMetadataItem::getValueString(const CMetadataValueProvider& provider,
                                                            bool forEditing) const {
	CString message = provider.getString(getID());
	if ((message.getLength() == 0) || forEditing)
		return message;
	return sCopyrightPrefix() + message;
}

void CID3TagCopyrightMessageMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// The shown form may come back from an editor or a paste.
	storage.setString(getID(), text.getByReplacing(sCopyrightPrefix(), CString::mEmpty));
}
