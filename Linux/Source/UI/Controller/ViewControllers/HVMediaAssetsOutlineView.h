// HVMediaAssetsOutlineView: the media browser, the list of a convert
// session's media assets: one row per asset, one column per metadata item
// that the user chose to show. The user selects there the assets that the rest
// of the session window shows, plays and processes.
//
// The browser is its own outline-view delegate, feeds itself through an
// OutlineViewDataSource of which it is the delegate, draws and edits its cells
// through a MetadataUIHelper of which it is the listener, and reports to its
// listener (the session window), which it does not own.
//
// Columns: the first column of the view is the outline column, which holds
// the disclosure triangles, shows no value, never leaves the first place and
// is hidden unless option kOptionShowTracks is set. The metadata columns
// follow, one per shown view info of the column settings, in the order of the
// displayed-columns preference (an array of item ids). Every change that the
// user makes (moving, resizing, sorting) is written to the preferences at
// once: the order to the displayed-columns preference, the widths into the
// view infos and their preference, the sort column and order to the two sort
// preferences.
//
// Editing: a cell is edited in place when its item is editable (or, with
// kOptionEditFileName, for the file name column) and its row is an asset. A
// committed text is written only when it differs from the text offered when
// editing began; it goes to every selected row, after the change-all question
// when several rows are selected and the preference asks for it, or to the
// edited row alone when that row is not among the selected ones. Every edit
// ends with the 'AsUp' broadcast for the edited assets. Tab and back-tab in
// an editor move editing to the neighbouring cell only where these rules
// allow it.
//
// Dragging rows out (kOptionDragRows only) carries the dragged assets under
// the type kMediaAssetsPasteboardType, one 8-byte token each that stands for
// the asset only inside this process, and the file names (as file URLs) of
// those whose files are all present.
//
// The asset list can be exported as comma-separated text (see
// exportAllMediaAssetsAsCSVToFile).
//
// Main thread only.
#pragma once

#include "CArrayX.h"
#include "CMediaAssetArray.h"
#include "CMetadataValueStorage.h"
#include "CPreferences.h"
#include "HVOutlineView.h"
#include "ID3AttachedPictureWindow.h"
#include "ID3CommentsWindow.h"
#include "ID3UserDefinedTextWindow.h"
#include "ID3UserDefinedURLWindow.h"
#include "MPEG4CovertArtWindow.h"
#include "MetadataUIHelper.h"
#include "OutlineViewDataSourceDelegate.h"
#include "PlatformDefinitions.h"

#include <QAbstractButton>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CFileX;
class CHVMetadataRegistry;
class CMediaAsset;
class CMetadataItemViewInfo;
class CMetadataItemViewInfos;
class HVMediaAssetsOutlineView;
class HVMediaAssetsOutlineViewTableColumn;
class OutlineViewDataSource;
class QMenu;

// What the browser reports, each with the browser as argument.
class HVMediaAssetsOutlineViewListener {
public:
	virtual ~HVMediaAssetsOutlineViewListener() = default;
	virtual void hvMediaAssetsOutlineViewSortingChanged(HVMediaAssetsOutlineView& outlineView) = 0;
	virtual void hvMediaAssetsOutlineViewContainerOpenedOrClosed(HVMediaAssetsOutlineView& outlineView) = 0;
	virtual void hvMediaAssetsOutlineViewSelectionChanged(HVMediaAssetsOutlineView& outlineView) = 0;
	virtual void hvMediaAssetsOutlineViewMetadataUpdated(HVMediaAssetsOutlineView& outlineView) = 0;
	virtual void hvMediaAssetsOutlineViewPlaySelectedMediaAssets(HVMediaAssetsOutlineView& outlineView) = 0;
	virtual void hvMediaAssetsOutlineViewWillBeginEditing(HVMediaAssetsOutlineView& outlineView) = 0;
};

class HVMediaAssetsOutlineView : public HVOutlineView,
                                 public HVOutlineViewDelegate,
                                 public OutlineViewDataSourceDelegate,
                                 public MetadataUIHelperListener {
public:
	// Options, a bit set (0 unless the owner sets them).
	enum : UInt64 {
		// An asset of one file with more than one audio and video track
		// together is expandable, its tracks its children; the outline
		// column is shown, 24 points wide.
		kOptionShowTracks = 1,
		// Rows may be dragged out of the browser.
		kOptionDragRows = 2,
		// The file name column may be edited.
		kOptionEditFileName = 4,
	};

	// Double-click actions.
	enum : UInt32 {
		kDoubleClickActionPlay = 1,
		kDoubleClickActionEdit = 2,
	};

	static constexpr int kOutlineColumnWidth = 24;

	// The texts of the change-all question, in the strings table of the
	// browser.
	static const QString kStringsTable;

	// The notification that every browser answers by updating its columns
	// from the column settings.
	static const char* const kPreferencesWereUpdatedNotification;

	// The drag type of the browser's assets: the four characters MeAs in
	// single quotes.
	static const QString kMediaAssetsPasteboardType;

	// Dictionary keys of the view state.
	static const CString kMediaInfoTypeIDKey;
	static const CString kMediaInfoTrackInfoKey;
	static const CString kMediaInfoDBMediaObject2Key;

	// "mediaFileBrowserDoubleClickAction" (default 1).
	static UInt32 doubleClickAction();
	static UInt64 setDoubleClickAction(UInt32 doubleClickAction);
	// "mediaFileBrowserDisplayChangeAllSheet" (default 1).
	static bool displayChangeAllSheet();
	// "mediaFileBrowserDisplayHelp" (default 1).
	static bool displayHelp();
	static const SUInt32Pref& displayHelpPref();
	// Posts the notification to every browser.
	static void preferencesWereUpdated();

	explicit HVMediaAssetsOutlineView(QWidget* parent = nullptr);
	~HVMediaAssetsOutlineView() override;

	HVMediaAssetsOutlineViewListener* listener() const { return mListener; }
	void setListener(HVMediaAssetsOutlineViewListener* listener) { mListener = listener; }
	UInt64 options() const { return mOptions; }
	void setOptions(UInt64 options);
	const SUInt32Pref& sortTypePref() const { return mSortTypePref; }
	void setSortTypePref(const SUInt32Pref& sortTypePref) { mSortTypePref = sortTypePref; }
	const SUInt32Pref& sortOrderPref() const { return mSortOrderPref; }
	void setSortOrderPref(const SUInt32Pref& sortOrderPref) { mSortOrderPref = sortOrderPref; }
	QMenu* contextualMenu() const { return mContextualMenu; }
	// Not owned.
	void setContextualMenu(QMenu* contextualMenu) { mContextualMenu = contextualMenu; }

	// Set-up, once, after the options and the sort preferences: the column
	// settings and the registry (both borrowed, to outlive the browser), the
	// displayed-columns preference (its key must outlive the browser), the
	// sort item id (0 for the first column) and order (1 ascending, else
	// descending).
	void setupWithMetadataItemViewInfos(CMetadataItemViewInfos& metadataItemViewInfos,
	                                    const CHVMetadataRegistry& hvMetadataRegistry,
	                                    const SPref& displayedColumnsArrayPref, OSType sortType, UInt32 sortOrder);

	// The assets shown (borrowed), in the order given.
	void setMediaAssets(const CMediaAssetArray& mediaAssets);
	void addMediaAssets(const CMediaAssetArray& mediaAssets);
	void removeMediaAssets(const CMediaAssetArray& mediaAssets);
	// The values changed: the cells are asked again.
	void currentMediaAssetsUpdated();
	// The asset being played (drawn in bold), or null.
	void setCurrentPlaybackMediaAsset(const CMediaAsset* mediaAsset);

	// The objects of the selected rows in row order (assets and tracks).
	CMetadataValueStorageArray selectedMediaInfos() const;
	CMediaAssetArray selectedMediaAssets() const;
	// The selected assets; with no selection, the assets of all rows.
	CMediaAssetArray actionMediaAssets() const;
	UInt32 actionMediaAssetsCount() const;
	// The asset list in its own order.
	CMediaAssetArray allMediaAssets() const;
	// Whether the asset is in the list (without copying it).
	bool containsMediaAsset(const CMediaAsset* mediaAsset) const;
	// The first sort descriptor's item id and 1 ascending or 2 descending;
	// the sort preferences' defaults without one.
	void currentOutSortTypeOutSortOrder(OSType& outSortType, UInt32& outSortOrder) const;
	// The view's column (logical index) of the item id; -1 for none.
	int tableColumnForMetadataItemID(OSType metadataItemID) const;
	// The column object of a view column; null for the outline column.
	HVMediaAssetsOutlineViewTableColumn* mediaAssetsTableColumn(int column) const;
	// The item ids of the metadata columns in display order.
	std::vector<OSType> displayedMetadataItemIDs() const;
	// The row of an object (asset or track); -1 when it is not shown.
	int rowForMediaInfo(const CMetadataValueStorage* mediaInfo) const;
	// The object of a row; null for none.
	CMetadataValueStorage* mediaInfoAtRow(int row) const;

	// Column upkeep. With fromPreferences, the columns are built anew from the
	// displayed-columns preference; otherwise they follow the view infos'
	// shown flags. outFirstColumnMetadataID (when given) receives the id of
	// the first column appended, 0 for none.
	void updateMetadataItemViewInfos(bool fromPreferences, OSType* outFirstColumnMetadataID);
	void updateDisplayedColumnsArrayInPreferences();

	// View state for the session document.
	void mediaAssetsOpenedAsContainersOutArray(CArrayX& outArray) const;
	void setMediaAssetsOpenedAsContainersArray(const CArrayX& array);
	void selectedMediaInfosOutArray(CArrayX& outArray) const;
	void setSelectedMediaInfosArray(const CArrayX& array);

	// Whether exactly one asset with all its files present is selected and a
	// file name column is shown; renaming edits that cell.
	bool isRenameSelectedMediaAssetAvailable() const;
	void renameSelectedMediaAsset();

	// Writes the asset list to the file as comma-separated text, UTF-8
	// without a byte-order mark: a header row of the metadata columns'
	// qualified names in display order, then one row per asset in the order
	// of the asset list (not the shown sort), each field the text that its
	// cell shows. A field holding a double quote, a comma, CR or LF is
	// enclosed in double quotes with its own double quotes doubled, so that no
	// value can break a row; every row ends with LF. The text is written under
	// a temporary name in the file's folder and takes the file's name only
	// once complete: an existing file is replaced only by a whole export, and
	// a failed one leaves nothing behind. Returns 0, or the first error of
	// creating, writing, closing or renaming the file (the file object reports
	// it).
	[[nodiscard]] UInt64 exportAllMediaAssetsAsCSVToFile(const CFileX& file) const;

	// The image dragged with the rows: the desktop's icon of the first file of
	// the first asset among them whose files are all present; otherwise the
	// file names of the first asset whose files are not, as small grey text
	// (italic when it has no files); empty text when no row is an asset.
	QPixmap dragImageForRowsWithIndexes(const QList<int>& rows) const;
	// The token that a drag carries for the asset under
	// kMediaAssetsPasteboardType: its address masked by a key made once per
	// process, so that the drag tells other programs nothing of this
	// process's memory.
	static UInt64 dragReferenceForMediaAsset(const CMediaAsset& mediaAsset);

	// The double action: by the class's double-click action, plays the
	// selection or edits the cell.
	void doubleClick(int column, int row);

	// Editing goes through here (Alt-click, double click, rename): the
	// listener hears of it first, and the text offered is remembered.
	void editColumn(int column, int row, QEvent* event, bool select) override;

	bool isMetadataUIHelperSheetVisible() const { return mMetadataUIHelperSheetVisible; }
	MetadataUIHelper& metadataUIHelper() { return mMetadataUIHelper; }
	OutlineViewDataSource& dataSource() const;

	QMenu* menuForTableColumn(int column, const QModelIndex& item) override;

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
	bool outlineViewDataSourceWriteItemsItemsCountToPasteboard(OutlineViewDataSource& dataSource,
	                                                           const SOutlineViewDataSourceItem* items,
	                                                           UInt32 itemsCount, QMimeData& pasteboard) override;
	void outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource& dataSource) override;
	void
	outlineViewDataSourceSortOutlineViewDataSourceItemsForOutlineViewDataSourceItemOutlineViewDataSourceItemsCountSortDescriptors(
	    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* parent, SOutlineViewDataSourceItem** items,
	    UInt32 count, const QList<SSortDescriptor>& sortDescriptors) override;

	// MetadataUIHelperListener.
	QWidget* metadataUIHelperParentWindow(MetadataUIHelper& helper) override;
	void metadataUIHelperShowingSheet(MetadataUIHelper& helper) override;
	void metadataUIHelperHidingSheet(MetadataUIHelper& helper) override;
	void
	metadataUIHelperMetadataEditsPendingForMetadataValueStorages(MetadataUIHelper& helper,
	                                                             const CMetadataValueStorageArray& storages) override;

protected:
	QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
	                                                     const QEvent* event = nullptr) const override;
	void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
	void keyPressEvent(QKeyEvent* event) override;
	void focusInEvent(QFocusEvent* event) override;
	void mouseDoubleClickEvent(QMouseEvent* event) override;
	// Tab and back-tab in a cell's editor close it and open the next or
	// previous cell's: that cell is edited only when the browser's rules
	// allow it (outlineViewShouldEditTableColumn), and through editColumn.
	bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
	void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
	// Drags the selected rows with the browser's drag image.
	void startDrag(Qt::DropActions supportedActions) override;

private:
	class SDataSource;

	void addMediaAssetsOutlineViewTableColumn(std::unique_ptr<HVMediaAssetsOutlineViewTableColumn> tableColumn);
	void removeMediaAssetsTableColumn(int column);
	void setUpOutlineColumn();
	void columnMoved(int column, int oldVisualIndex, int newVisualIndex);
	void columnResized(int column, int newSize);
	void reloadAssets();
	// The cell options of a row's object by its asset's availability.
	UInt32 cellOptionsForMediaInfo(const CMetadataValueStorage& mediaInfo) const;
	const CMetadataItem* metadataItemForTableColumn(const QString& tableColumn) const;
	// The asset of an object: itself, or the asset that owns a track's file.
	static CMediaAsset* mediaAssetForMediaInfo(const CMetadataValueStorage* mediaInfo);
	// The dictionary that names a row's object in the view state; empty for
	// rows of another kind.
	CDictionaryX viewStateDictionaryForMediaInfo(const CMetadataValueStorage& mediaInfo) const;
	// Whether the object is still shown in some loaded row.
	bool isMediaInfoPresent(const CMetadataValueStorage* mediaInfo) const;
	CMetadataValueStorageArray presentMediaInfos(const CMetadataValueStorageArray& mediaInfos) const;
	// Writes the text into the targets with the item, then tells everyone.
	void applyEdit(const CMetadataItem& item, const CString& text, const CMetadataValueStorageArray& targets,
	               const CMetadataValueStorageArray& announced);
	void metadataUpdated();
	void storeSortPreferences();

	bool mMetadataUIHelperSheetVisible = false;
	bool mIgnoreColumnResizeNotifications = false;
	bool mIgnoreColumnMoveNotifications = false;
	bool mWasJustFocused = false;
	bool mHandlingBackTab = false;
	// Set while editColumn opens an editor and while an editor closes (the
	// focus then comes back from the browser's own editor).
	bool mStartingEdit = false;
	bool mClosingEditor = false;
	HVMediaAssetsOutlineViewListener* mListener = nullptr;
	CMediaAssetArray mMediaAssets;
	// The same assets, to tell at once whether one is listed.
	QSet<const CMediaAsset*> mListedMediaAssets;
	CMetadataItemViewInfos* mMetadataItemViewInfos = nullptr;
	const CHVMetadataRegistry* mHVMetadataRegistry = nullptr;
	MetadataUIHelper mMetadataUIHelper;
	UInt64 mOptions = 0;
	std::unique_ptr<SDataSource> mDataSource;
	SPref mDisplayedColumnsArrayPref{nullptr};
	SUInt32Pref mSortTypePref{nullptr, 0};
	SUInt32Pref mSortOrderPref{nullptr, 1};
	const CMediaAsset* mCurrentPlaybackMediaAsset = nullptr;
	QPointer<QMenu> mContextualMenu;
	// The metadata columns by logical index less one (the outline column is
	// logical index 0).
	std::vector<std::unique_ptr<HVMediaAssetsOutlineViewTableColumn>> mTableColumns;
	// The helper's cells whose editors the view listens to.
	QSet<QAbstractItemDelegate*> mConnectedCells;
	// The cell being edited and the text it offered.
	QPersistentModelIndex mEditingIndex;
	std::optional<QString> mEditingOfferedText;
};
