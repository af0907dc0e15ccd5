// CStringSpecialFormattingMetadataItem: a UInt64 item shown as a byte count
// ('StSF'), such as a file size: the byte-count text of the base library under
// the item's format flags (CString::kByteCount...), an absent value shown as
// the count 0. An edit parses a byte-count text when the flags choose a
// decimal or binary form (their low ten bits); with none of those it stores 0.
// Conditions and sorting are those of a UInt64 item.
#pragma once

#include "TIntegerMetadataItem.h"

class CStringSpecialFormattingMetadataItemInternals;

class CStringSpecialFormattingMetadataItem : public TIntegerMetadataItem<UInt64> {
public:
	CStringSpecialFormattingMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags,
	                                     UInt32 formatFlags);
	~CStringSpecialFormattingMetadataItem() override;

	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	// forEditing has no effect.
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

protected:
	CStringSpecialFormattingMetadataItem(const CStringSpecialFormattingMetadataItem& other);

private:
	CStringSpecialFormattingMetadataItemInternals* mInternals;
};
