/*
 * Implements a byte-count item on top of a UInt64 integer item. Values are shown with CString's
 * byte-count formatting under per-item format flags. Edits are parsed back only when those flags
 * choose a byte-count form. The flags live in a separately allocated internals object: the copy
 * constructor duplicates it, and the destructor deletes it.
 */
#include "CStringSpecialFormattingMetadataItem.h"

class CStringSpecialFormattingMetadataItemInternals {
public:
	// Passed unchanged to the byte-count text constructor, and masked with kByteCountFormsMask
	// when parsing an edit.
	UInt32 mFormatFlags = 0;
};

namespace {

// The decimal and binary forms of the byte-count flags; the currency forms
// above them have no byte-count reading.
constexpr UInt32 kByteCountFormsMask = 0x3FF;

} // namespace

CStringSpecialFormattingMetadataItem::CStringSpecialFormattingMetadataItem(OSType itemID, const CString& name,
                                                                           const CString& qualifiedName, UInt32 flags,
                                                                           UInt32 formatFlags)
    : TIntegerMetadataItem<UInt64>(itemID, name, qualifiedName, flags),
      mInternals(new CStringSpecialFormattingMetadataItemInternals) {
	mInternals->mFormatFlags = formatFlags;
}

// Gives the copy its own internals, so a clone and its original each delete only the object they
// own.
CStringSpecialFormattingMetadataItem::CStringSpecialFormattingMetadataItem(
    const CStringSpecialFormattingMetadataItem& other)
    : TIntegerMetadataItem<UInt64>(other),
      mInternals(new CStringSpecialFormattingMetadataItemInternals(*other.mInternals)) {}

CStringSpecialFormattingMetadataItem::~CStringSpecialFormattingMetadataItem() {
	delete mInternals;
}

OSType CStringSpecialFormattingMetadataItem::getDataTypeID() const {
	return kMetadataDataTypeByteCount;
}

CMetadataItem* CStringSpecialFormattingMetadataItem::clone() const {
	return new CStringSpecialFormattingMetadataItem(*this);
}

CString CStringSpecialFormattingMetadataItem::getValueString(const CMetadataValueProvider& provider, bool) const {
	return CString(getNumericValue(provider), mInternals->mFormatFlags, CString::kByteCount);
}

void CStringSpecialFormattingMetadataItem::setValueString(const CString& text, CMetadataValueStorage& storage) const {
	// If none of the masked bits are set, every text stores 0, whatever it says; if any are set,
	// the text's byte count is stored.
	UInt64 byteCount = ((mInternals->mFormatFlags & kByteCountFormsMask) != 0) ? text.getByteCount() : 0;
	storage.setUInt64(getID(), byteCount);
}
