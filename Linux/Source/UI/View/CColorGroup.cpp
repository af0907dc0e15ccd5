/*
 * Each CColorGroup is a handle to one reference-counted record holding an id, a listing order and
 * the colour ids. Copying or assigning a handle adds a reference to that record, and destroying or
 * reassigning it drops one. A colour id added through any handle therefore lands in the shared
 * array. Equality compares the contents of the records, not whether two handles share one.
 */
#include "CColorGroup.h"

#include "TReferenceCountable.h"

class CColorGroupInternals : public TReferenceCountable<CColorGroupInternals> {
public:
	CColorGroupInternals(OSType groupID, UInt32 listingOrder) : mGroupID(groupID), mListingOrder(listingOrder) {}

	OSType mGroupID = 0;
	UInt32 mListingOrder = 0;
	TNumericArray<OSType> mColorIDs;
};

CColorGroup::CColorGroup(OSType groupID, UInt32 listingOrder)
    : mInternals(new CColorGroupInternals(groupID, listingOrder)) {}

CColorGroup::CColorGroup(const CColorGroup& other) : mInternals(other.mInternals->addReference()) {}

CColorGroup::~CColorGroup() {
	mInternals->removeReference();
}

// When both handles already share one record, nothing changes. Otherwise the old record loses a
// reference before this handle takes the other's record, which addReference returns.
CColorGroup& CColorGroup::operator=(const CColorGroup& other) {
	if (mInternals != other.mInternals) {
		mInternals->removeReference();
		mInternals = other.mInternals->addReference();
	}
	return *this;
}

OSType CColorGroup::getID() const {
	return mInternals->mGroupID;
}

UInt32 CColorGroup::getListingOrder() const {
	return mInternals->mListingOrder;
}

const TNumericArray<OSType>& CColorGroup::getColorIDs() const {
	return mInternals->mColorIDs;
}

void CColorGroup::addColorID(OSType colorID) {
	mInternals->mColorIDs.add(colorID);
}

bool CColorGroup::operator==(const CColorGroup& other) const {
	if ((getID() != other.getID()) || (getListingOrder() != other.getListingOrder()))
		return false;
	const TNumericArray<OSType>& ids = getColorIDs();
	const TNumericArray<OSType>& otherIDs = other.getColorIDs();
	if (ids.getCount() != otherIDs.getCount())
		return false;
	// The ids are compared position by position in the order they were added, so groups holding
	// {A, B} and {B, A} compare unequal.
	for (UInt32 i = 0; i < ids.getCount(); i++) {
		if (ids[i] != otherIDs[i])
			return false;
	}
	return true;
}
