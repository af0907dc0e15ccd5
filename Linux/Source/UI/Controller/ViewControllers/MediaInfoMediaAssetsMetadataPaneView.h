// MediaInfoMediaAssetsMetadataPaneView: the pane of one metadata family for
// the shown assets: a table of the family's items (column "metadata") and
// their values common to the assets (column "value", the placeholder where
// they differ). A typed value goes into every shown asset at once, as do the
// edits of the value sheets that the metadata helper opens from a cell's
// button; each change is announced with the media-assets-updated broadcast.
//
// Starting an edit offers the first asset's value where the values differ;
// a committed text is written only when it differs from the offered one, so
// that opening and leaving a cell never copies the first asset's value into
// the others. Rows are never selected. Main thread only.
#pragma once

#include <QAbstractButton>

#include "CMediaAssetArray.h"
#include "CMetadataRegistry.h"
#include "HVTableView.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MPEG4CovertArtWindow.h"
#include "MediaInfoMediaAssetsPaneView.h"
#include "MetadataUIHelper.h"

#include <QAbstractButton>
#include <QString>

class QAbstractTableModel;

namespace Ui {
class MediaInfoMediaAssetsMetadataPaneView;
}

class MediaInfoMediaAssetsMetadataPaneView : public MediaInfoMediaAssetsPaneView,
                                             public HVTableViewDelegate,
                                             public MetadataUIHelperListener {
public:
	static const QString kMetadataColumnIdentifier; // "metadata"
	static const QString kValueColumnIdentifier;    // "value"

	explicit MediaInfoMediaAssetsMetadataPaneView(QWidget* parent = nullptr);
	~MediaInfoMediaAssetsMetadataPaneView() override;

	// Ends an edit in progress, then shows the family's items (those with a
	// text value or an editor of their own) for the records' assets, sorted.
	void updateWithMediaAssetInfosArrayHVMetadataRegistryMetadataFamily(const MediaAssetInfos& mediaAssetInfos,
	                                                                    const CMetadataRegistry& metadataRegistry,
	                                                                    const SMetadataFamily& metadataFamily);

	HVTableView* tableView() const;
	MetadataUIHelper& metadataUIHelper() { return mMetadataUIHelper; }
	const CMetadataItemArray& metadataItemArray() const { return mMetadataItemArray; }
	const CMediaAssetArray& mediaAssets() const { return mMediaAssets; }
	// The row of the item, -1 when it is not listed.
	int rowOfMetadataItem(OSType itemID) const;

	// Re-sorts the rows by the first sort descriptor: "metadata" by name,
	// any other key by value, in its direction.
	void tableViewSortDescriptorsDidChange();
	// The table's double action: edits the clicked value cell when the
	// double-click preference says so.
	void tableViewCellDoubleClick(const QModelIndex& index);

	// The table's data.
	int numberOfRowsInTableView() const { return int(mMetadataItemArray.getCount()); }
	QVariant objectValueForTableColumnRow(int column, int row, int role) const;
	void setObjectValueForTableColumnRow(const QString& text, int column, int row);

	// HVTableViewDelegate
	bool tableViewShouldEditTableColumn(HVTableView& tableView, int column, int row) override;
	void hvTableViewWillBeginEditing(HVTableView& tableView) override;
	void hvTableViewDidBeginEditing(HVTableView& tableView) override;
	QAbstractItemDelegate* tableViewDataCellForTableColumn(HVTableView& tableView, int column, int row) override;
	bool tableViewShouldTrackCell(HVTableView& tableView, QAbstractItemDelegate& cell, int column, int row) override;

	// MetadataUIHelperListener
	QWidget* metadataUIHelperParentWindow(MetadataUIHelper& helper) override;
	void metadataUIHelperShowingSheet(MetadataUIHelper& helper) override;
	void metadataUIHelperHidingSheet(MetadataUIHelper& helper) override;
	void
	metadataUIHelperMetadataEditsPendingForMetadataValueStorages(MetadataUIHelper& helper,
	                                                             const CMetadataValueStorageArray& storages) override;

private:
	class SSender;
	void reloadData();
	CMetadataValueStorageArray storages() const;

	std::unique_ptr<Ui::MediaInfoMediaAssetsMetadataPaneView> mUi;
	std::unique_ptr<QAbstractTableModel> mModel;
	std::unique_ptr<SSender> mSender;
	bool mIsEditing = false;
	CMediaAssetArray mMediaAssets;
	CMetadataItemArray mMetadataItemArray;
	const CMetadataRegistry* mHVMetadataRegistry = nullptr;
	MetadataUIHelper mMetadataUIHelper;
	// The text offered when the last edit began, and its row.
	QString mOfferedEditText;
	int mOfferedEditRow = -1;
};
