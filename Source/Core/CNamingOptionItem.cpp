/*
 * Holds a naming option item's type id and text behind a CNamingOptionItemInternals pointer. Copy
 * construction and assignment copy the whole internals, so each item keeps its own values. Both
 * fields round-trip through the dictionary form.
 */
#include "CNamingOptionItem.h"

class CNamingOptionItemInternals {
public:
	CString mText;
	// This is the default type, so a default item and a dictionary without "typeID" both mean the
	// base name.
	UInt32 mTypeID = CNamingOptionItem::kTypeIDBaseName;
};

namespace {

const CString kTypeIDKey("typeID");
const CString kTextKey("text");

} // namespace

CNamingOptionItem::CNamingOptionItem() : mInternals(new CNamingOptionItemInternals) {}

CNamingOptionItem::CNamingOptionItem(const CDictionaryX& dictionary) : mInternals(new CNamingOptionItemInternals) {
	mInternals->mTypeID = dictionary.getUInt32(kTypeIDKey, kTypeIDBaseName);
	mInternals->mText = dictionary.getString(kTextKey);
}

CNamingOptionItem::CNamingOptionItem(const CNamingOptionItem& other)
    : mInternals(new CNamingOptionItemInternals(*other.mInternals)) {}

CNamingOptionItem::~CNamingOptionItem() {
	delete mInternals;
}

// No self-check is needed, since assigning the internals to themselves copies equal values.
CNamingOptionItem& CNamingOptionItem::operator=(const CNamingOptionItem& other) {
	*mInternals = *other.mInternals;
	return *this;
}

CDictionaryX CNamingOptionItem::toDictionary() const {
	CDictionaryX dictionary;
	dictionary.set(kTypeIDKey, mInternals->mTypeID);
	dictionary.set(kTextKey, mInternals->mText);

	return dictionary;
}

const CString& CNamingOptionItem::getText() const {
	return mInternals->mText;
}

void CNamingOptionItem::setText(const CString& text) {
	mInternals->mText = text;
}

UInt32 CNamingOptionItem::getTypeID() const {
	return mInternals->mTypeID;
}

void CNamingOptionItem::setTypeID(UInt32 typeID) {
	mInternals->mTypeID = typeID;
}
