// CMetadataItemValueCompareInfo: one condition on the value of one metadata
// item ("Title contains abc", "Track greater than 10"), as the item's
// filterProviders applies it.
//
// Stored form, the compare dictionary: {"itemID": UInt32 item id,
// "operation": UInt8 operation code, "value": the value compared against, of
// the type its item class compares}. Older documents name the item under
// "dataTypeID" instead of "itemID".
//
// In a numeric condition the provider's value is the left operand: greater
// than selects providers whose value is greater than the compare value.
#pragma once

#include "CDictionaryX.h"
#include "PlatformDefinitions.h"

class CMetadataItem;
class CMetadataItemValueCompareInfoInternals;

class CMetadataItemValueCompareInfo {
public:
	// What the item compares.
	enum : UInt32 {
		// The item offers no comparison.
		kKindNone = 0,
		kKindNumeric = 1,
		kKindDate = 2,
		kKindText = 3,
	};
	// Operation codes of text conditions.
	enum : UInt8 {
		kOperationTextIs = 0,
		kOperationTextIsNot = 1,
		kOperationTextContains = 2,
		kOperationTextDoesNotContain = 3,
		kOperationTextBeginsWith = 4,
		kOperationTextDoesNotBeginWith = 5,
		kOperationTextEndsWith = 6,
		kOperationTextDoesNotEndWith = 7,
	};
	// Operation codes of numeric and date conditions.
	enum : UInt8 {
		kOperationEqual = 0,
		kOperationNotEqual = 1,
		kOperationGreaterThan = 2,
		kOperationGreaterThanOrEqual = 3,
		kOperationLessThan = 4,
		kOperationLessThanOrEqual = 5,
	};

	// Each constructor keeps a copy of the dictionary; the item is borrowed
	// and must outlive the condition. Kind and operation 0.
	CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary, const CMetadataItem* item);
	CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary, const CMetadataItem* item, UInt32 kind,
	                              UInt32 operation);
	// A text condition (kind 3).
	CMetadataItemValueCompareInfo(const CDictionaryX& compareDictionary, const CMetadataItem* item, UInt32 operation);
	CMetadataItemValueCompareInfo(const CMetadataItemValueCompareInfo& other);
	CMetadataItemValueCompareInfo& operator=(const CMetadataItemValueCompareInfo& other);
	~CMetadataItemValueCompareInfo();

	// A new copy; the caller owns it.
	CMetadataItemValueCompareInfo* copy() const;

	const CDictionaryX& getCompareDictionary() const;
	// Null when the condition was made without an item.
	const CMetadataItem* getItem() const;
	UInt32 getKind() const;
	UInt32 getOperation() const;

	// The compare value through the item (CMetadataItem::getCompareValueString
	// and getCompareValueFloat64); empty or 0 without an item.
	CString getValueString() const;
	Float64 getValueFloat64() const;
	// Set the operation and replace the dictionary by the item's
	// makeCompareDictionaryFromText, ...FromFloat64 or ...FromString result.
	// Without an item only the operation changes.
	void setTextValue(UInt8 operation, const CString& text);
	void setFloat64Value(UInt8 operation, Float64 value);
	void setStringValue(UInt8 operation, const CString& value);

	// Whether a value meets a numeric or date condition (the value is the
	// left operand), by the operators of T: unsigned types compare unsigned,
	// and a NaN meets only "not equal". False for an operation outside the
	// table.
	template <typename T>
	static bool meetsNumericCondition(const T& value, const T& compareValue, UInt32 operation) {
		switch (operation) {
		case kOperationEqual:
			return value == compareValue;
		case kOperationNotEqual:
			return value != compareValue;
		case kOperationGreaterThan:
			return value > compareValue;
		case kOperationGreaterThanOrEqual:
			return value >= compareValue;
		case kOperationLessThan:
			return value < compareValue;
		case kOperationLessThanOrEqual:
			return value <= compareValue;
		default:
			return false;
		}
	}

	// The item id a compare dictionary names: "itemID", else the older
	// "dataTypeID", else 0.
	static UInt32 getItemIDOfDictionary(const CDictionaryX& compareDictionary);

	// Keys of the compare dictionary.
	static const CString mItemIDKey;
	static const CString mDataTypeIDKey;
	static const CString mOperationKey;
	static const CString mValueKey;

private:
	CMetadataItemValueCompareInfoInternals* mInternals;
};
