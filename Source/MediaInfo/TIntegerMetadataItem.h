// TIntegerMetadataItem<T>: an item whose value is an integer of type T:
// SInt32 ('SI32'), UInt8 ('UI08'), UInt16 ('UI16'), UInt32 ('UI32') or UInt64
// ('UI64'). The value is shown in decimal; an absent value shows as 0 for
// editing and as nothing otherwise. An empty edit removes the value; other
// text is parsed as a base-10 integer of T (truncated to its width, 0 when
// there is no leading number).
#pragma once

#include "TNumericMetadataItem.h"

template <typename T>
class TIntegerMetadataItem : public TNumericMetadataItem<T> {
public:
	TIntegerMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags);
	~TIntegerMetadataItem() override;

	using CMetadataItem::setValueString;

	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// "value" as T in decimal (0 when absent).
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// The text parsed as a base-10 T, stored as a number of T.
	CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const override;

protected:
	TIntegerMetadataItem(const TIntegerMetadataItem& other);

	// The decimal text of a value of T; the base-10 parse of a text.
	static CString format(T value);
	static T parse(const CString& text);
};

extern template class TIntegerMetadataItem<SInt32>;
extern template class TIntegerMetadataItem<UInt8>;
extern template class TIntegerMetadataItem<UInt16>;
extern template class TIntegerMetadataItem<UInt32>;
extern template class TIntegerMetadataItem<UInt64>;
