/*
 * Converts between a metadata item id and its column identifier, and reads the width, editability
 * and header title of a column from the view info it borrows. The identifier holds the id's four
 * bytes as four characters, so a column can be found again from its identifier.
 */
#include "HVMediaAssetsOutlineViewTableColumn.h"

#include "CMetadataItemViewInfo.h"

#include <algorithm>

QString HVMediaAssetsOutlineViewTableColumn::identifierForMetadataItemViewInfo(
    const CMetadataItemViewInfo& metadataItemViewInfo) {
	return identifierForMetadataItemID(metadataItemViewInfo.getMetadataItem().getID());
}

// The bytes go most significant first, one character each. For example, 0x41424344 gives "ABCD",
// and a zero byte still gives a character, so the identifier always has four characters.
QString HVMediaAssetsOutlineViewTableColumn::identifierForMetadataItemID(OSType metadataItemID) {
	QString identifier;
	for (int shift = 24; shift >= 0; shift -= 8)
		identifier.append(QChar(char16_t((metadataItemID >> shift) & 0xFF)));
	return identifier;
}

// Reverses identifierForMetadataItemID, so any id round-trips. A text of a length other than four,
// or one with a character above 0xFF, gives 0.
OSType HVMediaAssetsOutlineViewTableColumn::metadataItemIDForIdentifier(const QString& identifier) {
	if (identifier.size() != 4)
		return 0;
	OSType metadataItemID = 0;
	for (QChar character : identifier) {
		if (character.unicode() > 0xFF)
			return 0;
		metadataItemID = (metadataItemID << 8) | character.unicode();
	}
	return metadataItemID;
}

// The view info is kept as a non-const pointer so that the non-const metadataItemViewInfo accessor
// can hand it out for changes such as new widths.
HVMediaAssetsOutlineViewTableColumn::HVMediaAssetsOutlineViewTableColumn(
    const CMetadataItemViewInfo& metadataItemViewInfo)
    : mMetadataItemViewInfo(const_cast<CMetadataItemViewInfo*>(&metadataItemViewInfo)),
      mIdentifier(identifierForMetadataItemViewInfo(metadataItemViewInfo)) {
	updateHeaderCell();
}

int HVMediaAssetsOutlineViewTableColumn::width() const {
	// A stored width of 10 is shown as 30, and one of 5000 as 2000; the view info itself is left
	// unchanged.
	return std::clamp(int(mMetadataItemViewInfo->getWidth()), kMinimumWidth, kMaximumWidth);
}

bool HVMediaAssetsOutlineViewTableColumn::isEditable() const {
	return mMetadataItemViewInfo->getMetadataItem().isEditable();
}

void HVMediaAssetsOutlineViewTableColumn::updateHeaderCell() {
	mHeaderTitle = QString::fromStdU16String(
	    mMetadataItemViewInfo->getMetadataItem().getName(kMetadataItemNameKindQualified).getUnits());
}

OSType HVMediaAssetsOutlineViewTableColumn::metadataItemID() const {
	return mMetadataItemViewInfo->getMetadataItem().getID();
}
