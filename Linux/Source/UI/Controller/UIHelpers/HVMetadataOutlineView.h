// HVMetadataOutlineView: the editor of a metadata source, that is of the
// values a processing run writes into its output files and, for every
// metadata item, of where the written value comes from. The tag families of
// the registry are category rows with their items beneath; one more top-level
// row stands for the Finder comment item 'FlFC'. Two columns: "metadata"
// (names) and "value".
//
// The state of an item lives in the source: its entry in the source's
// item-source map and whether the source holds a specified value for it.
// - entry 0, no value: the asset's own value is written (empty cell);
// - entry 0 with a value: that specified value is written (the cell shows it,
//   and it can be typed);
// - entry 1: the item is written without a value (grey text, not editable);
// - entry X (an item id): the value of item X is written (black text, not
//   editable).
// An item row's name is bold while the item has a map entry or a value.
// Leaving a value editor without changing its text stores nothing, and a
// value sheet confirmed without a change tells the listener nothing.
//
// The view is its own outline delegate and drives an OutlineViewDataSource;
// cells for typed values and the value sheets of items with an editor of
// their own come from a MetadataUIHelper. Texts come from the strings table
// "HVMetadataOutlineView". Main thread only.
#pragma once

#include "CDictionaryX.h"
#include "CMediaAssetArray.h"
#include "HVOutlineView.h"
// The helper's accessors hand out its sheets, so their classes must be known.
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataUIHelper.h"
#include "OutlineViewDataSource.h"
#include "OutlineViewDataSourceDelegate.h"
#include "PlatformDefinitions.h"

#include <QAbstractButton>

class CMetadataItem;
class CMetadataRegistry;
class CMetadataSource;
class HVMetadataOutlineView;
class OutlineViewItem;
class QMenu;

// What the view reports; the listener is not owned.
class HVMetadataOutlineViewListener {
public:
	virtual ~HVMetadataOutlineViewListener() = default;
	// The sort of the outline changed (a change of interface state only).
	virtual void HVMetadataOutlineViewUIUpdated(HVMetadataOutlineView& view) = 0;
	// The values or the item-source map of the source changed.
	virtual void HVMetadataOutlineViewMetadataUpdated(HVMetadataOutlineView& view) = 0;
};

class HVMetadataOutlineView : public HVOutlineView,
                              public HVOutlineViewDelegate,
                              public OutlineViewDataSourceDelegate,
                              public MetadataUIHelperListener {
public:
	// The kinds of rows (mItem of a row's record).
	enum ERowKind : UInt32 { kRowKindCategory = 1, kRowKindMetadataItem = 2 };

	// The keys of the view-state dictionary.
	static const CString mSortKeyKey;
	static const CString mSortOrderKey;
	static const CString mExpandedCategoryIDsKey;

	explicit HVMetadataOutlineView(QWidget* parent = nullptr);
	~HVMetadataOutlineView() override;

	// Set-up, in this order: the registry (nothing is redrawn), then the
	// source (the top-level rows are made anew), then the assets whenever
	// they change. None is owned.
	void setMetadataRegistry(const CMetadataRegistry* metadataRegistry) { mMetadataRegistry = metadataRegistry; }
	void setMetadataSource(CMetadataSource* metadataSource);
	// Keeps a copy of the array; the first asset is the one the
	// copy-from-asset command reads.
	void setMediaAssets(const CMediaAssetArray& mediaAssets);
	const CMediaAssetArray& mediaAssets() const { return mMediaAssets; }

	// The family kind mask of the families offered in the contextual menu as
	// alternative sources of a value.
	void setMetadataItemsCategories(SInt32 metadataItemsCategories) {
		mMetadataItemsCategories = metadataItemsCategories;
	}
	SInt32 metadataItemsCategories() const { return mMetadataItemsCategories; }
	void setShowContextualMenu(bool showContextualMenu) { mShowContextualMenu = showContextualMenu; }
	bool showContextualMenu() const { return mShowContextualMenu; }
	HVMetadataOutlineViewListener* listener() const { return mListener; }
	void setListener(HVMetadataOutlineViewListener* listener) { mListener = listener; }

	// The view state: the first sort descriptor and the expanded categories.
	CDictionaryX UISettings() const;
	void setUISettings(const CDictionaryX& settings);

	// The commands of the embedding interface.
	// Copies every tag value of the first asset that is not read-only into the
	// source; nothing without an asset.
	void setMetadataItemsFromMediaAsset();
	// Removes every specified value and every map entry of the source.
	void resetAllMetadataItems();

	// The contextual menu's actions, on the row whose menu was opened last.
	void cmMenuUseAssetValue();
	void cmMenuUseSpecifiedValue();
	void cmMenuExcludeDuringExport();
	// The chosen item carries the source item's id as its data.
	void cmMenuUseSource(QAction* item);

	// The name-column text of a row, and the value text of an item by its
	// map entry.
	QString titleStringForItem(UInt32 kind, const void* object) const;
	QString valueStringForMetadataItem(const CMetadataItem& item) const;

	MetadataUIHelper& metadataUIHelper() { return *mMetadataUIHelper; }
	OutlineViewDataSource& dataSource() { return *mDataSource; }
	// The shown row of an item, -1 when its category is collapsed; the row of
	// a category by its family id.
	int rowOfMetadataItem(OSType itemID) const;
	int rowOfCategory(OSType familyID) const;

	// HVOutlineView.
	QMenu* menuForTableColumn(int column, const QModelIndex& item) override;
	void editColumn(int column, int row, QEvent* event, bool select) override;

	// HVOutlineViewDelegate.
	bool outlineViewShouldEditTableColumn(HVOutlineView& outlineView, int column, const QModelIndex& item) override;
	QAbstractItemDelegate* outlineViewDataCellForTableColumn(HVOutlineView& outlineView, int column,
	                                                         const QModelIndex& item) override;
	bool outlineViewShouldTrackCell(HVOutlineView& outlineView, QAbstractItemDelegate& cell, int column,
	                                const QModelIndex& item) override;

	// OutlineViewDataSourceDelegate.
	bool outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(OutlineViewDataSource& dataSource,
	                                                                SOutlineViewDataSourceItem* item) override;
	bool outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(OutlineViewDataSource& dataSource,
	                                                                       SOutlineViewDataSourceItem* item) override;
	void outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                                 SOutlineViewDataSourceItem* item) override;
	QVariant outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(OutlineViewDataSource& dataSource,
	                                                                                 SOutlineViewDataSourceItem* item,
	                                                                                 const QString& tableColumn,
	                                                                                 int role) override;
	bool implementsOptionalOperation(EOptionalOperation operation) const override;
	void outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
	    OutlineViewDataSource& dataSource, const QVariant& value, SOutlineViewDataSourceItem* item,
	    const QString& tableColumn) override;
	void outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource& dataSource) override;
	void outlineViewDataSourceReleaseOutlineViewDataSourceItem(OutlineViewDataSource& dataSource,
	                                                           SOutlineViewDataSourceItem* item) override;
	int
	outlineViewDataSourceCompareOutlineViewDataSourceItemToOutlineViewDataSourceItemOldDescriptorsArrayNewDescriptorsArray(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item1, SOutlineViewDataSourceItem* item2,
	    const QList<SSortDescriptor>& oldDescriptors, const QList<SSortDescriptor>& newDescriptors) override;

	// MetadataUIHelperListener.
	QWidget* metadataUIHelperParentWindow(MetadataUIHelper& helper) override;
	void metadataUIHelperShowingSheet(MetadataUIHelper& helper) override;
	void metadataUIHelperHidingSheet(MetadataUIHelper& helper) override;
	void
	metadataUIHelperMetadataEditsPendingForMetadataValueStorages(MetadataUIHelper& helper,
	                                                             const CMetadataValueStorageArray& storages) override;

protected:
	void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
	static UInt32 sKindOfRecord(const SOutlineViewDataSourceItem* record);
	SOutlineViewDataSourceItem* recordOfIndex(const QModelIndex& index) const;
	const CMetadataItem* metadataItemOfIndex(const QModelIndex& index) const;
	OSType mapEntryOfItem(const CMetadataItem& item) const;
	QString localizedString(const char* key) const;
	// The value text of a row for the value column.
	QString valueTextOfRecord(const SOutlineViewDataSourceItem* record) const;
	// Closes an open editor without storing its text.
	void abortEditing();
	// Shows the changed values and tells the listener.
	void metadataChanged();

	bool mShowContextualMenu = false;
	bool mIsEditing = false;
	CMediaAssetArray mMediaAssets;
	CMetadataSource* mMetadataSource = nullptr;
	const CMetadataRegistry* mMetadataRegistry = nullptr;
	HVMetadataOutlineViewListener* mListener = nullptr;
	SInt32 mMetadataItemsCategories = 0;
	MetadataUIHelper* mMetadataUIHelper = nullptr;
	OutlineViewDataSource* mDataSource = nullptr;
	// Rows are released by the data source; the release clears these.
	OutlineViewItem* mSelectedItem = nullptr;
	const CMetadataItem* mSelectedMetadataItem = nullptr;
	OutlineViewItem* mEditingItem = nullptr;
	// The text the value editor began with, and its row: committing that
	// text unchanged is no edit.
	const SOutlineViewDataSourceItem* mOfferedEditRecord = nullptr;
	QString mOfferedEditText;
	QMenu* mContextualMenu = nullptr;
	QList<QAbstractItemDelegate*> mConnectedCells;
};
