// TFloatMetadataItem<T>: an item whose value is a floating-point number:
// Float32 ('Fl32'); the Float64 form is the base of the date and time-interval
// items. The value is shown with "%*.*f" in the item's minimum field width and
// digits after the point, without leading zeros; an absent value shows as 0 in
// that form for editing and as nothing otherwise. An empty edit removes the
// value; other text is parsed as a number (0 when there is none).
#pragma once

#include "TNumericMetadataItem.h"

class TFloatMetadataItemInternals;

template <typename T>
class TFloatMetadataItem : public TNumericMetadataItem<T> {
public:
	TFloatMetadataItem(OSType itemID, const CString& name, const CString& qualifiedName, UInt32 flags, UInt32 width,
	                   UInt32 fractionDigits);
	~TFloatMetadataItem() override;

	using CMetadataItem::setValueString;

	// 'Fl32' for Float32, 'Fl64' for Float64.
	OSType getDataTypeID() const override;
	CMetadataItem* clone() const override;
	void copyValue(const CMetadataValueProvider& from, CMetadataValueStorage& to) const override;
	CString getValueString(const CMetadataValueProvider& provider, bool forEditing) const override;
	void setValueString(const CString& text, CMetadataValueStorage& storage) const override;

	// "value" as T in the item's text form.
	CString getCompareValueString(const CDictionaryX& compareDictionary) const override;
	// The number in the text, stored as a number of T.
	CDictionaryX makeCompareDictionaryFromText(UInt8 operation, const CString& valueText) const override;

protected:
	TFloatMetadataItem(const TFloatMetadataItem& other);

	// The value in the item's text form; the number in a text.
	CString format(T value) const;
	static T parse(const CString& text);

private:
	TFloatMetadataItemInternals* mInternals;
};

extern template class TFloatMetadataItem<Float32>;
extern template class TFloatMetadataItem<Float64>;
