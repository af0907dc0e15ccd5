/*
 * Shows the metadata of one metadata source as a two-column outline: a category row for each tag
 * family of mMetadataRegistry, followed by the item whose ID is kFinderCommentItemID, and under
 * each category the family's items that have a string value or a custom editor. The view is the
 * delegate of its own data source. Each row record carries its kind in mItem and the family or
 * item pointer in mItemUserData, and the delegate callbacks turn these into titles, values, fonts,
 * sort order and edits. A value cell either shows the item's own value, edited in place through
 * the helper's cells, or a map entry set from the contextual menu. Every change passes through
 * metadataChanged, and UISettings and setUISettings save and restore the sort and the expanded
 * categories.
 */
#include "HVMetadataOutlineView.h"

#include "CArrayCFImplementation.h"
#include "CMediaAsset.h"
#include "CMetadataItem.h"
#include "CMetadataRegistry.h"
#include "CMetadataSource.h"
#include "CNumber.h"
#include "HVStringsTable.h"
#include "MetadataValueSheet.h"
#include "OutlineViewItem.h"
#include "QtStrings.h"
#include "TextAndButtonCell.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

// Q_INIT_RESOURCE names a function in the global namespace, so it cannot be
// called from inside a namespace.
static void sInitializeMetadataOutlineViewResources() {
	Q_INIT_RESOURCE(HVMetadataOutlineView);
}

namespace {

// ID looked up in the registry when the top level is built; when the registry has it, it becomes
// the single item row after the categories.
constexpr OSType kFinderCommentItemID = sFourCharCode("FlFC");
// Map entry meaning the item is excluded during export. Entry 0 means no map entry (the item's own
// value is shown and edited), and any other entry is the ID of the item whose value is taken.
constexpr OSType kExcludeDuringExportEntry = 1;
// Column identifiers; they are also the keys of the sort descriptors and the sort key saved by
// UISettings.
const QString kMetadataColumn = QStringLiteral("metadata");
const QString kValueColumn = QStringLiteral("value");

QString sQ(const CString& string) {
	return MetadataValueSheet::sQString(string);
}

// Scales the application font by 11/13, so a 13 pt font gives 11 pt. Bold marks item rows that
// have a value or a map entry.
QFont sSmallFont(bool bold) {
	QFont font = QApplication::font();
	font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
	font.setBold(bold);
	return font;
}

} // namespace

// Keys of the dictionary written by UISettings and read by setUISettings.
const CString HVMetadataOutlineView::mSortKeyKey("sortKey");
const CString HVMetadataOutlineView::mSortOrderKey("sortOrder");
const CString HVMetadataOutlineView::mExpandedCategoryIDsKey("expandedCategoryIDs");

// The resources are registered on every construction, before anything from them can be needed.
HVMetadataOutlineView::HVMetadataOutlineView(QWidget* parent) : HVOutlineView(parent) {
	sInitializeMetadataOutlineViewResources();
	mMetadataUIHelper = new MetadataUIHelper(this);
	mMetadataUIHelper->setListener(this);
	mDataSource = new OutlineViewDataSource(this);
	mDataSource->setDelegate(this);
	const HVStringsTable& strings = HVStringsTable::get("HVMetadataOutlineView");
	mDataSource->addTableColumn(kMetadataColumn, strings.localizedString("metadataColumnTitle"));
	mDataSource->addTableColumn(kValueColumn, strings.localizedString("valueColumnTitle"));
	mDataSource->setOutlineView(this);
	setAllowsOptionClickEdit(true);
	setDelegate(this);
	// Rows are never selected.
	setSelectionMode(QAbstractItemView::NoSelection);
	// A click on a column header sorts by that column.
	columnHeader().setSectionsClickable(true);
	columnHeader().setSortIndicatorShown(true);
	// Starts sorted ascending by the metadata column; a saved sort from setUISettings replaces
	// this.
	setSortDescriptors({{kMetadataColumn, true}});
	columnHeader().setStretchLastSection(true);
	// The metadata column is fixed at 200 and the value column stretches to the rest of the width.
	setColumnWidth(0, 200);
}

HVMetadataOutlineView::~HVMetadataOutlineView() {
	// The data source releases its rows while going; nothing may reach this
	// half-destroyed view meanwhile.
	mDataSource->setDelegate(nullptr);
	setDelegate(nullptr);
	mMetadataUIHelper->setListener(nullptr);
	// Gone before the outline view part of this object, which it follows.
	delete mDataSource;
	mDataSource = nullptr;
}

// Rebuilds the top level for the new source. With no registry, no rows are made at all, so the
// registry has to be in place before this call.
void HVMetadataOutlineView::setMetadataSource(CMetadataSource* metadataSource) {
	mMetadataSource = metadataSource;
	// An open editor is closed without committing, so text typed for the old source is never
	// stored into the new one.
	abortEditing();
	// Each record holds the kind as an integer cast to a pointer, the family or item as the shown
	// object, and a null third field.
	std::vector<SOutlineViewDataSourceItem> records;
	if (mMetadataRegistry != nullptr) {
		CMetadataFamilyArray families = mMetadataRegistry->getFamilies(kMetadataFamilyKindTag, 0);
		for (const SMetadataFamily* family : families)
			records.push_back(
			    {reinterpret_cast<void*>(uintptr_t(kRowKindCategory)), const_cast<SMetadataFamily*>(family), nullptr});
		if (const CMetadataItem* finderComment = mMetadataRegistry->getItem(kFinderCommentItemID))
			records.push_back({reinterpret_cast<void*>(uintptr_t(kRowKindMetadataItem)),
			                   const_cast<CMetadataItem*>(finderComment), nullptr});
	}
	// Rows are kept by kind across refills, and a kept row keeps its shown
	// object: the top level starts afresh so every row shows its own.
	mDataSource->setOutlineViewDataSourceItemItemsCount(nullptr, nullptr, 0);
	mDataSource->setOutlineViewDataSourceItemItemsCount(nullptr, records.data(), UInt32(records.size()));
	// Redraws with the new source; categories load their items only on demand through the reload
	// callback.
	reloadData();
}

// Rebuilds the list from the given assets. setMetadataItemsFromMediaAsset reads only the first of
// them.
void HVMetadataOutlineView::setMediaAssets(const CMediaAssetArray& mediaAssets) {
	mMediaAssets = CMediaAssetArray();
	for (CMediaAsset* asset : mediaAssets)
		mMediaAssets.add(asset);
}

// MARK: Texts

QString HVMetadataOutlineView::localizedString(const char* key) const {
	// A key missing from the table gives an empty text.
	const HVStringsTable& strings = HVStringsTable::get("HVMetadataOutlineView");
	return strings.contains(key) ? strings.localizedString(key) : QString();
}

// The kind is stored in the pointer-sized mItem; a null record gives 0.
UInt32 HVMetadataOutlineView::sKindOfRecord(const SOutlineViewDataSourceItem* record) {
	return (record != nullptr) ? UInt32(reinterpret_cast<uintptr_t>(record->mItem)) : 0;
}

// A category shows its family's mName and an item shows getName(0); a null object or any other
// kind gives an empty text.
QString HVMetadataOutlineView::titleStringForItem(UInt32 kind, const void* object) const {
	if (object == nullptr)
		return QString();
	if (kind == kRowKindCategory)
		return sQ(static_cast<const SMetadataFamily*>(object)->mName);
	if (kind == kRowKindMetadataItem)
		return sQ(static_cast<const CMetadataItem*>(object)->getName(0));
	return QString();
}

// Returns 0, meaning no map entry, when there is no source.
OSType HVMetadataOutlineView::mapEntryOfItem(const CMetadataItem& item) const {
	return (mMetadataSource != nullptr) ? mMetadataSource->getSourceMetadataItemID(item.getID()) : 0;
}

// Three cases by map entry. With entry 0, the item's own value is read from the source. With
// kExcludeDuringExportEntry, the localized exclusion text is shown. With any other entry,
// "sourceFormat" is filled with the family name and getName(1) of the item that entry names; when
// the registry lacks that item, its ID converted by CString stands in for the name, and the family
// name is empty.
QString HVMetadataOutlineView::valueStringForMetadataItem(const CMetadataItem& item) const {
	if (mMetadataSource == nullptr)
		return QString();
	OSType entry = mapEntryOfItem(item);
	if (entry == 0)
		return sQ(item.getValueString(*mMetadataSource, false));
	if (entry == kExcludeDuringExportEntry)
		return localizedString("excludeDuringExportValue");
	const CMetadataItem* source = (mMetadataRegistry != nullptr) ? mMetadataRegistry->getItem(entry) : nullptr;
	const SMetadataFamily* family =
	    (mMetadataRegistry != nullptr) ? mMetadataRegistry->getFamilyOfItem(entry) : nullptr;
	QString familyName = (family != nullptr) ? sQ(family->mName) : QString();
	QString itemName = (source != nullptr) ? sQ(source->getName(1)) : sQ(CString(entry));
	return localizedString("sourceFormat").arg(familyName, itemName);
}

// Used for sorting by value; categories sort with an empty text.
QString HVMetadataOutlineView::valueTextOfRecord(const SOutlineViewDataSourceItem* record) const {
	if (sKindOfRecord(record) != kRowKindMetadataItem)
		return QString();
	return valueStringForMetadataItem(*static_cast<const CMetadataItem*>(record->mItemUserData));
}

// MARK: Rows

SOutlineViewDataSourceItem* HVMetadataOutlineView::recordOfIndex(const QModelIndex& index) const {
	// An invalid index, or one with no outline item, gives null.
	if (!index.isValid())
		return nullptr;
	OutlineViewItem* row = mDataSource->outlineViewItemForIndex(index);
	return (row != nullptr) ? row->outlineViewDataSourceItem() : nullptr;
}

const CMetadataItem* HVMetadataOutlineView::metadataItemOfIndex(const QModelIndex& index) const {
	SOutlineViewDataSourceItem* record = recordOfIndex(index);
	return (sKindOfRecord(record) == kRowKindMetadataItem) ? static_cast<const CMetadataItem*>(record->mItemUserData)
	                                                       : nullptr;
}

// Linear search over the rows numberOfRows reports (expanding a category adds rows, so items in
// collapsed categories are not found); returns the first match or -1.
int HVMetadataOutlineView::rowOfMetadataItem(OSType itemID) const {
	for (int row = 0; row < numberOfRows(); row++) {
		const CMetadataItem* item = metadataItemOfIndex(indexOfRow(row));
		if ((item != nullptr) && (item->getID() == itemID))
			return row;
	}
	return -1;
}

// Same search for a category row by family ID; -1 when none.
int HVMetadataOutlineView::rowOfCategory(OSType familyID) const {
	for (int row = 0; row < numberOfRows(); row++) {
		SOutlineViewDataSourceItem* record = recordOfIndex(indexOfRow(row));
		if ((sKindOfRecord(record) == kRowKindCategory) &&
		    (static_cast<const SMetadataFamily*>(record->mItemUserData)->mFamilyID == familyID))
			return row;
	}
	return -1;
}

// Only categories have children; item rows are leaves.
bool HVMetadataOutlineView::outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* item) {
	return sKindOfRecord(item) == kRowKindCategory;
}

bool HVMetadataOutlineView::outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(
    OutlineViewDataSource&, SOutlineViewDataSourceItem*) {
	// Categories start collapsed.
	return false;
}

// Fills a category's children on demand. Non-category records, or a missing registry, get nothing
// set. Each child is an item record of the family, filtered to items with a string value or a
// custom editor.
void HVMetadataOutlineView::outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(
    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item) {
	if ((sKindOfRecord(item) != kRowKindCategory) || (mMetadataRegistry == nullptr))
		return;
	const auto* family = static_cast<const SMetadataFamily*>(item->mItemUserData);
	CMetadataItemArray items =
	    mMetadataRegistry->getItemsOfFamily(family->mFamilyID, kMetadataRegistryFlagWithStringValueOrCustomEditor, 0);
	std::vector<SOutlineViewDataSourceItem> records;
	for (const CMetadataItem* metadataItem : items)
		records.push_back({reinterpret_cast<void*>(uintptr_t(kRowKindMetadataItem)),
		                   const_cast<CMetadataItem*>(metadataItem), nullptr});
	dataSource.setOutlineViewDataSourceItemItemsCount(item, records.data(), UInt32(records.size()));
}

// Metadata column: title for display and tooltip, a small font that is bold when the item has a
// map entry or a value in the source, and always black. Value column: categories show empty text.
// Items with a map entry show the derived text, in gray when excluded. Other items take their data
// from a cell the helper prepares.
QVariant HVMetadataOutlineView::outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* record, const QString& tableColumn, int role) {
	UInt32 kind = sKindOfRecord(record);
	if (tableColumn == kMetadataColumn) {
		switch (role) {
		case Qt::DisplayRole:
		case Qt::ToolTipRole:
			return titleStringForItem(kind, record->mItemUserData);
		case Qt::FontRole: {
			bool bold = false;
			if ((kind == kRowKindMetadataItem) && (mMetadataSource != nullptr)) {
				const auto& item = *static_cast<const CMetadataItem*>(record->mItemUserData);
				bold = (mapEntryOfItem(item) != 0) || item.hasValue(*mMetadataSource);
			}
			return sSmallFont(bold);
		}
		case Qt::ForegroundRole:
			return QColor(Qt::black);
		default:
			return QVariant();
		}
	}
	if (tableColumn != kValueColumn)
		return QVariant();
	if (kind != kRowKindMetadataItem) {
		if ((role == Qt::DisplayRole) || (role == Qt::ToolTipRole))
			return QString();
		return QVariant();
	}
	const auto& item = *static_cast<const CMetadataItem*>(record->mItemUserData);
	// Tooltips in the value column are built for every item row before the map entry is checked.
	if (role == Qt::ToolTipRole)
		return sPlainToolTip(sIsolatedText(valueStringForMetadataItem(item)));
	OSType entry = mapEntryOfItem(item);
	if (entry != 0) {
		switch (role) {
		case Qt::DisplayRole:
		case Qt::EditRole:
			return valueStringForMetadataItem(item);
		case Qt::FontRole:
			return sSmallFont(false);
		case Qt::ForegroundRole:
			return QColor((entry == kExcludeDuringExportEntry) ? Qt::gray : Qt::black);
		default:
			return QVariant();
		}
	}
	if ((mMetadataSource == nullptr) || (mMetadataRegistry == nullptr))
		return QVariant();
	// The cell is prepared against this one source as its only storage.
	CMetadataValueStorageArray storages;
	storages.add(mMetadataSource);
	SMetadataDataCell dataCell;
	// Editing mode is used both while editColumn runs and when the editor's starting value is
	// asked for.
	mMetadataUIHelper->setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    mMetadataUIHelper->dataCellForMetadataItem(item), dataCell, item, *mMetadataRegistry, storages,
	    mIsEditing || (role == Qt::EditRole), kMetadataCellOptionSmallFont);
	QVariant value = dataCell.dataForRole(role);
	if (role == Qt::EditRole) {
		// What the editor begins with (the empty text for an item that takes
		// the asset's value).
		mOfferedEditRecord = record;
		mOfferedEditText = value.toString();
	}
	return value;
}

// Only these four optional callbacks of the data source are answered; all others are reported as
// not implemented.
bool HVMetadataOutlineView::implementsOptionalOperation(EOptionalOperation operation) const {
	switch (operation) {
	case kReleaseOutlineViewDataSourceItem:
	case kSetObjectValue:
	case kSortDescriptorsChanged:
	case kCompareOutlineViewDataSourceItems:
		return true;
	default:
		return false;
	}
}

// Called as the data source releases a record. Every pointer this view keeps to that record is
// cleared so that nothing refers to it afterwards. Clearing mSelectedMetadataItem too makes the
// menu commands do nothing.
void HVMetadataOutlineView::outlineViewDataSourceReleaseOutlineViewDataSourceItem(OutlineViewDataSource&,
                                                                                  SOutlineViewDataSourceItem* item) {
	if ((mSelectedItem != nullptr) && (item == mSelectedItem->outlineViewDataSourceItem())) {
		mSelectedItem = nullptr;
		mSelectedMetadataItem = nullptr;
	}
	if ((mEditingItem != nullptr) && (item == mEditingItem->outlineViewDataSourceItem()))
		mEditingItem = nullptr;
	if (item == mOfferedEditRecord)
		mOfferedEditRecord = nullptr;
}

// Stores an edited value. Only value-column item rows with a source are handled.
void HVMetadataOutlineView::outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, const QVariant& value, SOutlineViewDataSourceItem* item, const QString& tableColumn) {
	if ((tableColumn != kValueColumn) || (sKindOfRecord(item) != kRowKindMetadataItem) || (mMetadataSource == nullptr))
		return;
	// Leaving an editor commits its text: the text it began with is no
	// edit. Stored, the empty text of an item that takes each asset's own
	// value would become a specified empty value, written into every output.
	QString text = value.toString();
	// Example: an item that takes the asset's value offers "" to its editor. Closing the editor
	// untouched commits "" for the same record, so nothing is stored.
	bool unchanged = (item == mOfferedEditRecord) && (text == mOfferedEditText);
	// Cleared at once, so only the first commit after the value was offered is compared.
	mOfferedEditRecord = nullptr;
	if (unchanged)
		return;
	// The item's own conversion decides what is stored; storing drops the
	// item's map entry.
	static_cast<const CMetadataItem*>(item->mItemUserData)
	    ->setValueString(MetadataValueSheet::sCString(text), *mMetadataSource);
	metadataChanged();
}

// MARK: Sorting

void HVMetadataOutlineView::outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource&) {
	// A sort change is reported as a UI change for the listener.
	if (mListener != nullptr)
		mListener->HVMetadataOutlineViewUIUpdated(*this);
}

// Sorts by the first new descriptor only, using the title or the value text depending on its key.
// A descending sort swaps the operands. The result is reduced to -1, 0 or 1, so a comparison of 5
// gives 1. Without descriptors every pair compares equal.
int HVMetadataOutlineView::
    outlineViewDataSourceCompareOutlineViewDataSourceItemToOutlineViewDataSourceItemOldDescriptorsArrayNewDescriptorsArray(
        OutlineViewDataSource&, SOutlineViewDataSourceItem* item1, SOutlineViewDataSourceItem* item2,
        const QList<SSortDescriptor>&, const QList<SSortDescriptor>& newDescriptors) {
	if (newDescriptors.isEmpty())
		return 0;
	const SSortDescriptor& descriptor = newDescriptors.first();
	auto text = [&](SOutlineViewDataSourceItem* record) {
		return (descriptor.mKey == kMetadataColumn) ? titleStringForItem(sKindOfRecord(record), record->mItemUserData)
		                                            : valueTextOfRecord(record);
	};
	CString first = MetadataValueSheet::sCString(text(item1));
	CString second = MetadataValueSheet::sCString(text(item2));
	constexpr UInt32 kFlags = CString::kCompareCaseInsensitive | CString::kCompareNumerically |
	                          CString::kCompareNonLiteral | CString::kCompareLocalized;
	SInt32 order = descriptor.mAscending ? first.compare(second, kFlags) : second.compare(first, kFlags);
	return (order < 0) ? -1 : ((order > 0) ? 1 : 0);
}

// MARK: Cells and editing

bool HVMetadataOutlineView::outlineViewShouldEditTableColumn(HVOutlineView&, int column, const QModelIndex& item) {
	// Editing happens only in the value column, on an item row with no map entry. The record is
	// found through column 0, where the data source indexes its items.
	if ((column < 0) || (identifierOfTableColumn(column) != kValueColumn))
		return false;
	const CMetadataItem* metadataItem = metadataItemOfIndex(item.siblingAtColumn(0));
	if ((metadataItem == nullptr) || (mapEntryOfItem(*metadataItem) != 0))
		return false;
	// Remembered so that cmMenuUseSpecifiedValue does not reopen an editor on the row being
	// edited.
	mEditingItem = mDataSource->outlineViewItemForIndex(item.siblingAtColumn(0));
	return true;
}

QAbstractItemDelegate* HVMetadataOutlineView::outlineViewDataCellForTableColumn(HVOutlineView&, int column,
                                                                                const QModelIndex& item) {
	// Uses the same condition as outlineViewShouldEditTableColumn; a null cell is returned for
	// categories, mapped items and other columns.
	if ((column < 0) || (identifierOfTableColumn(column) != kValueColumn))
		return nullptr;
	const CMetadataItem* metadataItem = metadataItemOfIndex(item.siblingAtColumn(0));
	if ((metadataItem == nullptr) || (mapEntryOfItem(*metadataItem) != 0))
		return nullptr;
	QAbstractItemDelegate* cell = mMetadataUIHelper->dataCellForMetadataItem(*metadataItem);
	// The view hears the edits of its own delegates only: the helper's cells
	// are connected on first use, so that their editors store what is typed.
	if ((cell != nullptr) && !mConnectedCells.contains(cell)) {
		mConnectedCells.append(cell);
		QObject::connect(cell, &QAbstractItemDelegate::commitData, this,
		                 [this](QWidget* editor) { commitData(editor); });
		QObject::connect(
		    cell, &QAbstractItemDelegate::closeEditor, this,
		    [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) { closeEditor(editor, hint); });
	}
	return cell;
}

bool HVMetadataOutlineView::outlineViewShouldTrackCell(HVOutlineView&, QAbstractItemDelegate& cell, int,
                                                       const QModelIndex&) {
	// Only an edit button tracks the mouse: other cells track on a selected
	// row, and rows are never selected.
	return dynamic_cast<TextAndButtonCell*>(&cell) != nullptr;
}

void HVMetadataOutlineView::editColumn(int column, int row, QEvent* event, bool select) {
	// The value handed to the editor and the cell prepared for it are those
	// for editing.
	mIsEditing = true;
	HVOutlineView::editColumn(column, row, event, select);
	// Reset after the base call returns, so later data requests are for display again.
	mIsEditing = false;
}

void HVMetadataOutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
	// Only a left double-click while doubleClickAction() is 1 may open an editor here. Every other
	// case, a miss or a cell that is not editable, goes to the base class.
	if ((event->button() != Qt::LeftButton) || (doubleClickAction() != 1)) {
		HVOutlineView::mouseDoubleClickEvent(event);
		return;
	}
	int row = rowAtPoint(event->position().toPoint());
	int column = columnAtPoint(event->position().toPoint());
	if ((row < 0) || (column < 0)) {
		HVOutlineView::mouseDoubleClickEvent(event);
		return;
	}
	QModelIndex index = indexOfRow(row).siblingAtColumn(column);
	if (outlineViewShouldEditTableColumn(*this, column, index))
		editColumn(column, row, nullptr, true);
	else
		HVOutlineView::mouseDoubleClickEvent(event);
}

// Closes the editor only when the focus widget lies inside this view's viewport. The revert hint
// closes it without committing its text.
void HVMetadataOutlineView::abortEditing() {
	if (!isEditing())
		return;
	QWidget* editor = QApplication::focusWidget();
	if ((editor != nullptr) && viewport()->isAncestorOf(editor))
		closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void HVMetadataOutlineView::metadataChanged() {
	// The rows stay; only what they show changed.
	reloadData();
	if (mListener != nullptr)
		mListener->HVMetadataOutlineViewMetadataUpdated(*this);
}

// MARK: Commands

void HVMetadataOutlineView::setMetadataItemsFromMediaAsset() {
	if ((mMediaAssets.getCount() == 0) || (mMetadataSource == nullptr) || (mMetadataRegistry == nullptr))
		return;
	mMetadataRegistry->copyValues(kMetadataFamilyKindTag, *mMediaAssets[0], *mMetadataSource);
	metadataChanged();
}

// The open editor is closed without committing, then every value and every map entry of the source
// is removed.
void HVMetadataOutlineView::resetAllMetadataItems() {
	if (mMetadataSource == nullptr)
		return;
	abortEditing();
	mMetadataSource->removeAllValues();
	mMetadataSource->removeAllSourceMetadataItemIDs();
	metadataChanged();
}

// MARK: Contextual menu

QMenu* HVMetadataOutlineView::menuForTableColumn(int column, const QModelIndex& item) {
	if (!item.isValid() || !mShowContextualMenu)
		return nullptr;
	abortEditing();
	const CMetadataItem* metadataItem = metadataItemOfIndex(item.siblingAtColumn(0));
	if ((column < 0) || (identifierOfTableColumn(column) != kValueColumn) || (metadataItem == nullptr) ||
	    (mMetadataRegistry == nullptr))
		return nullptr;
	mSelectedItem = mDataSource->outlineViewItemForIndex(item.siblingAtColumn(0));
	mSelectedMetadataItem = metadataItem;

	delete mContextualMenu;
	mContextualMenu = new QMenu(this);
	QObject::connect(mContextualMenu->addAction(localizedString("useAssetValue")), &QAction::triggered, this,
	                 [this]() { cmMenuUseAssetValue(); });
	QObject::connect(mContextualMenu->addAction(localizedString("useSpecifiedValue")), &QAction::triggered, this,
	                 [this]() { cmMenuUseSpecifiedValue(); });
	QObject::connect(mContextualMenu->addAction(localizedString("excludeDuringExportTitle")), &QAction::triggered, this,
	                 [this]() { cmMenuExcludeDuringExport(); });
	mContextualMenu->addSeparator();

	CMetadataFamilyArray families =
	    mMetadataRegistry->getFamilies(UInt32(mMetadataItemsCategories), kMetadataRegistryFlagSortByName);
	for (const SMetadataFamily* family : families) {
		CMetadataItemArray candidates = mMetadataRegistry->getItemsOfFamily(
		    family->mFamilyID, kMetadataRegistryFlagWithStringValueOrCustomEditor | kMetadataRegistryFlagSortByName, 0);
		QMenu* submenu = nullptr;
		for (const CMetadataItem* candidate : candidates) {
			if (candidate->getID() == metadataItem->getID())
				continue;
			bool offered =
			    (metadataItem->isEditable() && ((candidate->getFlags() & kMetadataItemFlagHasStringValue) != 0)) ||
			    mMetadataRegistry->areEquivalent(*metadataItem, *candidate);
			if (!offered)
				continue;
			if (submenu == nullptr)
				submenu = new QMenu(sQ(family->mName), mContextualMenu);
			QAction* entry = submenu->addAction(sQ(candidate->getName(0)));
			// The candidate's ID is stored in the action and read back by cmMenuUseSource.
			entry->setData(QVariant::fromValue(UInt32(candidate->getID())));
			QObject::connect(entry, &QAction::triggered, this, [this, entry]() { cmMenuUseSource(entry); });
		}
		if (submenu != nullptr)
			mContextualMenu->addMenu(submenu);
	}
	return mContextualMenu;
}

// Clears the map entry and removes any specified value, so the item takes the asset's value.
void HVMetadataOutlineView::cmMenuUseAssetValue() {
	if ((mSelectedMetadataItem == nullptr) || (mMetadataSource == nullptr))
		return;
	mMetadataSource->setSourceMetadataItemID(mSelectedMetadataItem->getID(), 0);
	mMetadataSource->removeValue(mSelectedMetadataItem->getID());
	metadataChanged();
}

// Clears the map entry but keeps the value, then opens the editor on the row unless that row is
// already being edited.
void HVMetadataOutlineView::cmMenuUseSpecifiedValue() {
	if ((mSelectedMetadataItem == nullptr) || (mMetadataSource == nullptr))
		return;
	mMetadataSource->setSourceMetadataItemID(mSelectedMetadataItem->getID(), 0);
	metadataChanged();
	// Typing starts at once.
	if ((mSelectedItem == nullptr) || (mSelectedItem == mEditingItem))
		return;
	abortEditing();
	mEditingItem = mSelectedItem;
	int row = rowOfIndex(mDataSource->indexForOutlineViewItem(mSelectedItem, 0));
	int column = tableColumnWithIdentifier(kValueColumn);
	if ((row >= 0) && (column >= 0))
		editColumn(column, row, nullptr, true);
}

void HVMetadataOutlineView::cmMenuExcludeDuringExport() {
	if ((mSelectedMetadataItem == nullptr) || (mMetadataSource == nullptr))
		return;
	mMetadataSource->setSourceMetadataItemID(mSelectedMetadataItem->getID(), kExcludeDuringExportEntry);
	metadataChanged();
}

// Sets the map entry to the ID stored in the chosen action, so the item takes that item's value.
void HVMetadataOutlineView::cmMenuUseSource(QAction* item) {
	if ((item == nullptr) || (mSelectedMetadataItem == nullptr) || (mMetadataSource == nullptr))
		return;
	mMetadataSource->setSourceMetadataItemID(mSelectedMetadataItem->getID(), OSType(item->data().toUInt()));
	metadataChanged();
}

// MARK: Sheets of items with an editor of their own

QWidget* HVMetadataOutlineView::metadataUIHelperParentWindow(MetadataUIHelper&) {
	// Sheets of the helper are parented to this view's window.
	return window();
}

void HVMetadataOutlineView::metadataUIHelperShowingSheet(MetadataUIHelper&) {}

void HVMetadataOutlineView::metadataUIHelperHidingSheet(MetadataUIHelper&) {}

void HVMetadataOutlineView::metadataUIHelperMetadataEditsPendingForMetadataValueStorages(
    MetadataUIHelper& helper, const CMetadataValueStorageArray& storages) {
	// A sheet confirmed without a change is no edit of the source.
	if (helper.applyMetadataEditsToMetadataValueStorages(storages))
		metadataChanged();
}

// MARK: View state

CDictionaryX HVMetadataOutlineView::UISettings() const {
	CDictionaryX settings;
	const QList<SSortDescriptor>& descriptors = sortDescriptors();
	if (!descriptors.isEmpty()) {
		settings.set(mSortKeyKey, MetadataValueSheet::sCString(descriptors.first().mKey));
		settings.set(mSortOrderKey, descriptors.first().mAscending);
	}
	CArrayX expanded(new CArrayCFImplementation(0), CArrayX::kElementTypeNumber);
	for (int row = 0; row < numberOfRows(); row++) {
		QModelIndex index = indexOfRow(row);
		SOutlineViewDataSourceItem* record = recordOfIndex(index);
		if ((sKindOfRecord(record) == kRowKindCategory) && isExpanded(index))
			expanded.getImplementation()->addNumber(
			    CNumber(UInt32(static_cast<const SMetadataFamily*>(record->mItemUserData)->mFamilyID)));
	}
	settings.set(mExpandedCategoryIDsKey, expanded);
	return settings;
}

void HVMetadataOutlineView::setUISettings(const CDictionaryX& settings) {
	if (settings.containsKey(mSortKeyKey))
		setSortDescriptors({{sQ(settings.getString(mSortKeyKey)), settings.getBool(mSortOrderKey, false)}});
	std::vector<OSType> expandedIDs;
	// Categories whose IDs are not listed are left as they are; this only expands, it never
	// collapses.
	CArrayX expanded = settings.getArray(mExpandedCategoryIDsKey);
	for (UInt32 i = 0; i < expanded.getCount(); i++)
		expandedIDs.push_back(OSType(expanded.getNumberAtIndex(i).getUInt32()));
	// Expanding adds rows: the count is read again on every turn.
	for (int row = 0; row < numberOfRows(); row++) {
		QModelIndex index = indexOfRow(row);
		SOutlineViewDataSourceItem* record = recordOfIndex(index);
		if ((sKindOfRecord(record) == kRowKindCategory) &&
		    (std::find(expandedIDs.begin(), expandedIDs.end(),
		               static_cast<const SMetadataFamily*>(record->mItemUserData)->mFamilyID) != expandedIDs.end()))
			expand(index);
	}
}
