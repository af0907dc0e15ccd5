// HVMediaAssetsOutlineViewTableColumn: one metadata column of the media
// browser. It stands for the view info of one metadata item (borrowed from
// the browser's column settings) and knows what the column looks like: its
// identifier (the item id's four characters, without quotes), its header
// title (the item's qualified name), its width (the view info's, kept within
// 30 and 2000 points) and whether its cells may be edited (the item's
// editable flag). Sorting by the column is ascending first, by its identifier.
#pragma once

#include "PlatformDefinitions.h"

#include <QString>

class CMetadataItemViewInfo;

class HVMediaAssetsOutlineViewTableColumn {
public:
	static constexpr int kMinimumWidth = 30;
	static constexpr int kMaximumWidth = 2000;

	// The identifier of a view info's column ("%4.4s" of the item id).
	static QString identifierForMetadataItemViewInfo(const CMetadataItemViewInfo& metadataItemViewInfo);
	static QString identifierForMetadataItemID(OSType metadataItemID);
	// The item id of an identifier; 0 for one that is not four characters.
	static OSType metadataItemIDForIdentifier(const QString& identifier);

	explicit HVMediaAssetsOutlineViewTableColumn(const CMetadataItemViewInfo& metadataItemViewInfo);

	const QString& identifier() const { return mIdentifier; }
	const QString& headerTitle() const { return mHeaderTitle; }
	// The view info's width within the minimum and the maximum.
	int width() const;
	bool isEditable() const;
	// The header title read again from the item (its names may change).
	void updateHeaderCell();

	OSType metadataItemID() const;
	const CMetadataItemViewInfo& metadataItemViewInfo() const { return *mMetadataItemViewInfo; }
	CMetadataItemViewInfo& metadataItemViewInfo() { return *mMetadataItemViewInfo; }

private:
	CMetadataItemViewInfo* mMetadataItemViewInfo;
	QString mIdentifier;
	QString mHeaderTitle;
};
