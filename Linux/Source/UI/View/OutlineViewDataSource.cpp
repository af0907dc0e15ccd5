/*
 * Serves a delegate's tree of records to a Qt outline view as an item model. Each row is an
 * OutlineViewItem holding an SOutlineViewDataSourceItem whose mReserved points back at it, and
 * each model index carries its row as its internal pointer. Child lists handed in by the set…Items
 * calls reuse old rows by mItem. They then either replace the list quietly while the view counts
 * those children (mInReload), or announce removals, a reorder and insertions. Sorting follows the
 * view's sort descriptors through the delegate's sort operations, and the selection is kept as
 * persistent indexes across each change.
 */
#include "OutlineViewDataSource.h"

#include "HVOutlineView.h"
#include "OutlineViewAdditions.h"
#include "OutlineViewDataSourceDelegate.h"

#include <QMimeData>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

OutlineViewDataSource::OutlineViewDataSource(QObject* parent) : QAbstractItemModel(parent) {}

// The view's sort callback captures this, so it is replaced first. The root is taken out of
// mRootItem before it is deleted, so a query made during the reset finds no root and gets zero
// rows.
OutlineViewDataSource::~OutlineViewDataSource() {
	if (mOutlineView != nullptr)
		mOutlineView->setSortDescriptorsChangedProc([](const QList<SSortDescriptor>&) {});
	if (mRootItem == nullptr)
		return;
	beginResetModel();
	OutlineViewItem* root = mRootItem;
	mRootItem = nullptr;
	root->releaseData();
	delete root;
	endResetModel();
}

// Setting the same view again does nothing; a null view only unhooks the old one, whose callback
// would otherwise still call into this model.
void OutlineViewDataSource::setOutlineView(HVOutlineView* outlineView) {
	if (mOutlineView == outlineView)
		return;
	if (mOutlineView != nullptr)
		mOutlineView->setSortDescriptorsChangedProc([](const QList<SSortDescriptor>&) {});
	mOutlineView = outlineView;
	if (outlineView == nullptr)
		return;
	outlineView->setModel(this);
	outlineView->setSortDescriptorsChangedProc(
	    [this](const QList<SSortDescriptor>& oldDescriptors) { sortDescriptorsDidChange(oldDescriptors); });
}

void OutlineViewDataSource::addTableColumn(const QString& identifier, const QString& title) {
	// The new column goes after the last, so its index is the old column count: with two columns
	// it becomes column 2.
	int column = int(mTableColumns.size());
	beginInsertColumns(QModelIndex(), column, column);
	mTableColumns.append({identifier, title});
	endInsertColumns();
}

// The first column with the identifier wins; -1 when none has it.
int OutlineViewDataSource::tableColumnWithIdentifier(const QString& identifier) const {
	for (qsizetype column = 0; column < mTableColumns.size(); column++)
		if (mTableColumns[column].mIdentifier == identifier)
			return int(column);
	return -1;
}

// False without a delegate; the number is passed to the delegate as one of its optional
// operations.
bool OutlineViewDataSource::delegateImplements(UInt32 operation) const {
	return (mDelegate != nullptr) &&
	       mDelegate->implementsOptionalOperation(OutlineViewDataSourceDelegate::EOptionalOperation(operation));
}

// Any one of the three sort operations is enough to sort.
bool OutlineViewDataSource::delegateCanSort() const {
	return delegateImplements(OutlineViewDataSourceDelegate::kSortOutlineViewDataSourceItems) ||
	       delegateImplements(OutlineViewDataSourceDelegate::kCompareOutlineViewDataSourceItems) ||
	       delegateImplements(OutlineViewDataSourceDelegate::kSortObjectForOutlineViewDataSourceItem);
}

QList<SSortDescriptor> OutlineViewDataSource::viewSortDescriptors() const {
	return (mOutlineView != nullptr) ? mOutlineView->sortDescriptors() : QList<SSortDescriptor>();
}

SOutlineViewDataSourceSortInfo OutlineViewDataSource::sortInfo(const QList<SSortDescriptor>& oldDescriptors) const {
	// The given descriptors are the old ones and the view's current descriptors the new ones;
	// there are none when there is no view.
	return {const_cast<OutlineViewDataSource*>(this), mDelegate, oldDescriptors, viewSortDescriptors()};
}

void OutlineViewDataSource::setOutlineViewDataSourceItemItemsCount(SOutlineViewDataSourceItem* parent,
                                                                   const SOutlineViewDataSourceItem* items,
                                                                   UInt32 count) {
	// A null parent means the top level; the root row is made on the first such call, and its
	// containers are expanded at the end.
	bool createdRoot = false;
	OutlineViewItem* target = nullptr;
	if (parent == nullptr) {
		if (mRootItem == nullptr) {
			mRootItem = OutlineViewItem::itemWithItem(nullptr, this, nullptr);
			createdRoot = true;
		}
		target = mRootItem;
	} else {
		// A record's mReserved is its row; for a record without one nothing changes.
		target = parent->mReserved;
	}
	if (target == nullptr)
		return;

	// Rows come back by their mItem; each old row is taken back at most once,
	// the earliest of several with one mItem first. The rows are found by a
	// map, not by a search per record: a refill of thousands of rows would
	// otherwise cost their number squared.
	std::vector<OutlineViewItem*> putAside = target->mChildItemsArray;
	constexpr size_t kNone = size_t(-1);
	std::unordered_map<void*, size_t> firstPutAside;
	std::vector<size_t> nextPutAsideWithItem(putAside.size(), kNone);
	firstPutAside.reserve(putAside.size());
	// Walking backwards leaves the earliest index in the map and chains the later ones: old rows
	// with mItem A, B, A at 0, 1, 2 give A → 0, next[0] = 2, B → 1. New records A, A, A then take
	// rows 0 and 2 and make a new row for the third.
	for (size_t i = putAside.size(); i-- > 0;) {
		auto [entry, added] = firstPutAside.try_emplace(putAside[i]->mOutlineViewDataSourceItem.mItem, i);
		if (!added) {
			nextPutAsideWithItem[i] = entry->second;
			entry->second = i;
		}
	}
	std::vector<bool> takenBack(putAside.size(), false);
	std::vector<OutlineViewItem*> childItems;
	childItems.reserve(count);
	for (UInt32 i = 0; i < count; i++) {
		auto entry = firstPutAside.find(items[i].mItem);
		// kNone means every old row with that mItem was already taken back.
		if ((entry != firstPutAside.end()) && (entry->second != kNone)) {
			size_t found = entry->second;
			entry->second = nextPutAsideWithItem[found];
			takenBack[found] = true;
			childItems.push_back(putAside[found]);
		} else {
			// No old row is left for this mItem, so a new row is made under the target.
			childItems.push_back(OutlineViewItem::itemWithItem(&items[i], this, target));
		}
	}
	// These are the old rows no record took back; they are deleted here only while the view
	// counts, otherwise replaceChildItems removes them.
	std::vector<OutlineViewItem*> leaving;
	for (size_t i = 0; i < putAside.size(); i++)
		if (!takenBack[i])
			leaving.push_back(putAside[i]);
	target->mNeedsDataReload = false;

	// Rows are sorted only when the view has sort descriptors and the delegate offers a way to
	// sort; the old descriptors are empty here.
	bool sorting = !viewSortDescriptors().isEmpty() && delegateCanSort();
	SOutlineViewDataSourceSortInfo info = sortInfo({});
	if (sorting)
		sortChildItems(target, childItems, info);

	if (mInReload) {
		// The view is asking for the number of children of this very row: it
		// has seen none of them yet and takes the list as it is.
		for (OutlineViewItem* child : leaving)
			releaseAndDelete(child);
		target->setChildItemsArray(childItems);
		if (sorting)
			for (OutlineViewItem* child : childItems)
				child->sortDidChange(info);
	} else {
		// The selection is kept as persistent indexes, which follow rows moved by the signals
		// below; rows that are removed drop out.
		QList<QPersistentModelIndex> selected = selectedItems();
		replaceChildItems(target, childItems, sorting ? &info : nullptr);
		// Reused rows keep their row objects but may show new values, so the target's own cells
		// (the root has none) and every loaded row below it are announced as changed.
		if (target != mRootItem)
			emit dataChanged(indexForOutlineViewItem(target, 0),
			                 indexForOutlineViewItem(target, std::max(columnCount() - 1, 0)));
		emitDataChangedBelow(target);
		selectItems(selected);
	}

	if (createdRoot)
		expandChildItemsOfOutlineViewItem(mRootItem);
}

// Each record gets only its mItem; its other fields are value-initialized.
void OutlineViewDataSource::setOutlineViewDataSourceItemItemsArray(SOutlineViewDataSourceItem* parent,
                                                                   const std::vector<void*>& itemsArray) {
	std::vector<SOutlineViewDataSourceItem> records(itemsArray.size());
	for (size_t i = 0; i < itemsArray.size(); i++)
		records[i].mItem = itemsArray[i];
	setOutlineViewDataSourceItemItemsCount(parent, records.data(), UInt32(records.size()));
}

void OutlineViewDataSource::setOutlineViewDataSourceItemItemsSet(SOutlineViewDataSourceItem* parent,
                                                                 const QSet<void*>& itemsSet) {
	// A QSet has no set order, so without sorting the rows come in its iteration order.
	setOutlineViewDataSourceItemItemsArray(parent, std::vector<void*>(itemsSet.begin(), itemsSet.end()));
}

void OutlineViewDataSource::replaceChildItems(OutlineViewItem* parent,
                                              const std::vector<OutlineViewItem*>& newChildItems,
                                              const SOutlineViewDataSourceSortInfo* sortInfo) {
	// Three steps, each with signals that hold for the list at that moment: removals, then a
	// reorder of what is left, then insertions.
	QModelIndex parentIndex = indexForOutlineViewItem(parent);
	std::vector<OutlineViewItem*>& current = parent->mChildItemsArray;
	std::unordered_set<OutlineViewItem*> kept(newChildItems.begin(), newChildItems.end());

	// The rows that leave, from the end, a run at a time.
	for (int i = int(current.size()) - 1; i >= 0;) {
		if (kept.count(current[size_t(i)]) > 0) {
			i--;
			continue;
		}
		int last = i;
		while ((i >= 0) && (kept.count(current[size_t(i)]) == 0))
			i--;
		int first = i + 1;
		beginRemoveRows(parentIndex, first, last);
		std::vector<OutlineViewItem*> removed(current.begin() + first, current.begin() + last + 1);
		current.erase(current.begin() + first, current.begin() + last + 1);
		// The rows are renumbered before endRemoveRows, when the view may start asking for rows
		// again.
		parent->renumberChildItems();
		endRemoveRows();
		// The rows are deleted only after the view has been told they are gone.
		for (OutlineViewItem* child : removed)
			releaseAndDelete(child);
	}

	// The rows that stay, in their new order.
	std::unordered_set<OutlineViewItem*> present(current.begin(), current.end());
	std::vector<OutlineViewItem*> staying;
	for (OutlineViewItem* child : newChildItems)
		if (present.count(child) > 0)
			staying.push_back(child);
	// With sort info the layout change runs even when the order is unchanged, so that each staying
	// row gets sortDidChange inside it.
	if ((staying != current) || (sortInfo != nullptr)) {
		changeLayout([&] {
			parent->setChildItemsArray(staying);
			if (sortInfo != nullptr)
				for (OutlineViewItem* child : staying)
					child->sortDidChange(*sortInfo);
		});
	}

	// The new rows, a run at a time, at their final places.
	for (size_t i = 0; i < newChildItems.size();) {
		if (present.count(newChildItems[i]) > 0) {
			i++;
			continue;
		}
		size_t first = i;
		while ((i < newChildItems.size()) && (present.count(newChildItems[i]) == 0))
			i++;
		beginInsertRows(parentIndex, int(first), int(i - 1));
		current.insert(current.begin() + ptrdiff_t(first), newChildItems.begin() + ptrdiff_t(first),
		               newChildItems.begin() + ptrdiff_t(i));
		parent->renumberChildItems();
		endInsertRows();
	}
}

// Persistent indexes are saved as row object and column before the change and rebuilt from the
// same objects after it, so selections follow rows that moved. The change may reorder rows but
// must keep alive every row a persistent index names, since indexForOutlineViewItem reads it
// afterwards.
template <typename Change>
void OutlineViewDataSource::changeLayout(Change change) {
	emit layoutAboutToBeChanged();
	QModelIndexList from = persistentIndexList();
	std::vector<std::pair<OutlineViewItem*, int>> rows;
	rows.reserve(size_t(from.size()));
	for (const QModelIndex& index : from)
		rows.emplace_back(outlineViewItemForIndex(index), index.column());
	change();
	QModelIndexList to;
	to.reserve(from.size());
	for (auto [item, column] : rows)
		to.append(indexForOutlineViewItem(item, column));
	changePersistentIndexList(from, to);
	emit layoutChanged();
}

void OutlineViewDataSource::emitDataChangedBelow(OutlineViewItem* item) {
	const std::vector<OutlineViewItem*>& children = item->mChildItemsArray;
	// Without columns the range would end at column -1, so nothing is sent.
	if (children.empty() || (columnCount() == 0))
		return;
	// One signal per child list covers every column, then the same is done for each child's own
	// loaded children, down the whole tree.
	emit dataChanged(indexForOutlineViewItem(children.front(), 0),
	                 indexForOutlineViewItem(children.back(), columnCount() - 1));
	for (OutlineViewItem* child : children)
		emitDataChangedBelow(child);
}

void OutlineViewDataSource::releaseAndDelete(OutlineViewItem* item) {
	// This is the same order the destructor uses for the root: the record's data first, then the
	// row.
	item->releaseData();
	delete item;
}

void OutlineViewDataSource::sortChildItems(OutlineViewItem* parent, std::vector<OutlineViewItem*>& childItems,
                                           const SOutlineViewDataSourceSortInfo& sortInfo) {
	OutlineViewDataSourceDelegate* delegate = sortInfo.mDelegate;
	// Without a delegate, or with no rows, the order stays as it is.
	if ((delegate == nullptr) || childItems.empty())
		return;
	// The delegate's operations are tried in this order: sorting the whole list, then a sort key
	// per row, then a pairwise comparison.
	if (delegateImplements(OutlineViewDataSourceDelegate::kSortOutlineViewDataSourceItems)) {
		std::vector<SOutlineViewDataSourceItem*> records;
		for (OutlineViewItem* child : childItems)
			records.push_back(&child->mOutlineViewDataSourceItem);
		delegate
		    ->outlineViewDataSourceSortOutlineViewDataSourceItemsForOutlineViewDataSourceItemOutlineViewDataSourceItemsCountSortDescriptors(
		        *this, &parent->mOutlineViewDataSourceItem, records.data(), UInt32(records.size()),
		        sortInfo.mNewSortDescriptors);
		// The rows in the order the delegate left their records; a pointer it
		// made up or repeated is skipped and a row it lost keeps its place at
		// the end, so that no row goes missing.
		std::unordered_set<OutlineViewItem*> remaining(childItems.begin(), childItems.end());
		std::vector<OutlineViewItem*> sorted;
		for (SOutlineViewDataSourceItem* record : records) {
			// A record's mReserved leads back to its row, so the delegate may reorder the record
			// pointers in the array.
			OutlineViewItem* child = (record != nullptr) ? record->mReserved : nullptr;
			if ((child != nullptr) && (remaining.erase(child) > 0))
				sorted.push_back(child);
		}
		for (OutlineViewItem* child : childItems)
			if (remaining.count(child) > 0)
				sorted.push_back(child);
		childItems = std::move(sorted);
	} else if (delegateImplements(OutlineViewDataSourceDelegate::kSortObjectForOutlineViewDataSourceItem)) {
		// Only the first sort descriptor counts. The stable sort keeps equal or incomparable keys
		// in their old order; keys 3, 1, 2 give 1, 2, 3 ascending and 3, 2, 1 descending.
		if (sortInfo.mNewSortDescriptors.isEmpty())
			return;
		const SSortDescriptor& descriptor = sortInfo.mNewSortDescriptors.first();
		std::vector<std::pair<OutlineViewItem*, QVariant>> keyed;
		for (OutlineViewItem* child : childItems)
			keyed.emplace_back(child,
			                   delegate->outlineViewDataSourceSortObjectForOutlineViewDataSourceItemSortDescriptorKey(
			                       *this, &child->mOutlineViewDataSourceItem, descriptor.mKey));
		std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
			QPartialOrdering order = QVariant::compare(a.second, b.second);
			return descriptor.mAscending ? (order == QPartialOrdering::Less) : (order == QPartialOrdering::Greater);
		});
		for (size_t i = 0; i < keyed.size(); i++)
			childItems[i] = keyed[i].first;
	} else if (delegateImplements(OutlineViewDataSourceDelegate::kCompareOutlineViewDataSourceItems)) {
		// The delegate returns a negative number when a goes before b; the stable sort keeps the
		// order of rows it calls equal.
		std::stable_sort(childItems.begin(), childItems.end(), [&](OutlineViewItem* a, OutlineViewItem* b) {
			return delegate
			           ->outlineViewDataSourceCompareOutlineViewDataSourceItemToOutlineViewDataSourceItemOldDescriptorsArrayNewDescriptorsArray(
			               *this, &a->mOutlineViewDataSourceItem, &b->mOutlineViewDataSourceItem,
			               sortInfo.mOldSortDescriptors, sortInfo.mNewSortDescriptors) < 0;
		});
	}
}

void OutlineViewDataSource::sortDescriptorsDidChange(const QList<SSortDescriptor>& oldDescriptors) {
	// With no sort descriptors, or no way to sort, the rows keep their current order.
	if (viewSortDescriptors().isEmpty() || !delegateCanSort())
		return;
	QList<QPersistentModelIndex> selected = selectedItems();
	if (mRootItem != nullptr) {
		SOutlineViewDataSourceSortInfo info = sortInfo(oldDescriptors);
		// The root's sortDidChange gets the old and new descriptors inside one layout change, so
		// persistent indexes and the selection follow the rows.
		changeLayout([&] { mRootItem->sortDidChange(info); });
	}
	if (mOutlineView != nullptr)
		mOutlineView->reloadData();
	// Rows are reselected by their persistent indexes after the view reloads; the delegate hears
	// of the change last.
	selectItems(selected);
	if (delegateImplements(OutlineViewDataSourceDelegate::kSortDescriptorsChanged))
		mDelegate->outlineViewDataSourceSortDescriptorsChanged(*this);
}

QList<QPersistentModelIndex> OutlineViewDataSource::selectedItems() const {
	QList<QPersistentModelIndex> items;
	if (mOutlineView == nullptr)
		return items;
	for (const QModelIndex& index : ::selectedItems(*mOutlineView))
		items.append(QPersistentModelIndex(index));
	return items;
}

void OutlineViewDataSource::selectItems(const QList<QPersistentModelIndex>& items) {
	if (mOutlineView == nullptr)
		return;
	QList<QModelIndex> stillThere;
	for (const QPersistentModelIndex& item : items)
		if (item.isValid())
			stillThere.append(item);
	mOutlineView->selectRowIndexes(rowIndexesForItems(*mOutlineView, stillThere), false);
}

void OutlineViewDataSource::expandChildItemsOfOutlineViewItem(OutlineViewItem* item) {
	if ((item == nullptr) || (mDelegate == nullptr))
		return;
	// Asking for the count first lets the row's children be loaded before the list is copied.
	item->numberOfChildren();
	std::vector<OutlineViewItem*> children = item->mChildItemsArray;
	// Only containers the delegate reports as expanded are opened, and then their children in
	// turn; without a view the children are still walked.
	for (OutlineViewItem* child : children) {
		SOutlineViewDataSourceItem* record = &child->mOutlineViewDataSourceItem;
		if (!mDelegate->outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(*this, record) ||
		    !mDelegate->outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(*this, record))
			continue;
		if (mOutlineView != nullptr)
			mOutlineView->expand(indexForOutlineViewItem(child));
		expandChildItemsOfOutlineViewItem(child);
	}
}

SOutlineViewDataSourceItem* OutlineViewDataSource::outlineViewDataSourceItemAtRow(int row) const {
	if (mOutlineView == nullptr)
		return nullptr;
	// Null when the view has no item at that row.
	QModelIndex index = mOutlineView->itemAtRow(row);
	if (!index.isValid())
		return nullptr;
	return &outlineViewItemForIndex(index)->mOutlineViewDataSourceItem;
}

SOutlineViewDataSourceItem*
OutlineViewDataSource::outlineViewDataSourceItemForOutlineViewItem(OutlineViewItem* item) const {
	return (item != nullptr) ? &item->mOutlineViewDataSourceItem : nullptr;
}

SOutlineViewDataSourceItem*
OutlineViewDataSource::outlineViewDataSourceItemForItemItemUserData(void* item, void* itemUserData) const {
	if (mRootItem == nullptr)
		return nullptr;
	// The search is depth-first in row order, with the children pushed reversed so the first is
	// taken next. It reads the child lists as they stand, asking the delegate nothing, and the
	// first row matching both values wins.
	std::vector<OutlineViewItem*> pending{mRootItem};
	while (!pending.empty()) {
		OutlineViewItem* row = pending.back();
		pending.pop_back();
		if ((row->mOutlineViewDataSourceItem.mItem == item) &&
		    (row->mOutlineViewDataSourceItem.mItemUserData == itemUserData))
			return &row->mOutlineViewDataSourceItem;
		pending.insert(pending.end(), row->mChildItemsArray.rbegin(), row->mChildItemsArray.rend());
	}
	return nullptr;
}

OutlineViewItem*
OutlineViewDataSource::outlineViewItemForOutlineViewDataSourceItem(SOutlineViewDataSourceItem* item) const {
	return (item != nullptr) ? item->mReserved : nullptr;
}

OutlineViewItem* OutlineViewDataSource::outlineViewItemForIndex(const QModelIndex& index) const {
	// The invalid index stands for the root; every other index carries its row.
	if (!index.isValid())
		return mRootItem;
	return static_cast<OutlineViewItem*>(index.internalPointer());
}

QModelIndex OutlineViewDataSource::indexForOutlineViewItem(OutlineViewItem* item, int column) const {
	// The root and null both map to the invalid index, which Qt uses for the top level.
	if ((item == nullptr) || (item == mRootItem))
		return QModelIndex();
	return createIndex(item->indexInParent(), column, item);
}

int OutlineViewDataSource::answerNumberOfChildren(OutlineViewItem* item) const {
	// While the view counts a row's children, a child list set for that row is installed without
	// model signals. The old value is restored so that an inner count leaves an outer one in
	// force.
	bool wasInReload = mInReload;
	mInReload = true;
	int count = item->numberOfChildren();
	mInReload = wasInReload;
	return count;
}

QModelIndex OutlineViewDataSource::index(int row, int column, const QModelIndex& parent) const {
	OutlineViewItem* parentItem = outlineViewItemForIndex(parent);
	if ((parentItem == nullptr) || (column < 0) || (column >= columnCount()) || (row < 0))
		return QModelIndex();
	// Counting may load the row's children, so the row is checked against the count before it is
	// looked up.
	if (row >= answerNumberOfChildren(parentItem))
		return QModelIndex();
	return createIndex(row, column, parentItem->childItemAtIndex(row));
}

QModelIndex OutlineViewDataSource::parent(const QModelIndex& child) const {
	OutlineViewItem* item = child.isValid() ? outlineViewItemForIndex(child) : nullptr;
	if (item == nullptr)
		return QModelIndex();
	return indexForOutlineViewItem(item->parentItem());
}

int OutlineViewDataSource::rowCount(const QModelIndex& parent) const {
	// Only column 0 has children, as Qt's tree views expect.
	if (parent.column() > 0)
		return 0;
	OutlineViewItem* item = outlineViewItemForIndex(parent);
	return (item != nullptr) ? answerNumberOfChildren(item) : 0;
}

int OutlineViewDataSource::columnCount(const QModelIndex& parent) const {
	(void)parent;
	return int(mTableColumns.size());
}

bool OutlineViewDataSource::hasChildren(const QModelIndex& parent) const {
	// The top level counts its rows, loading them if need be.
	if (!parent.isValid())
		return rowCount(parent) > 0;
	if (parent.column() > 0)
		return false;
	// Asking the delegate, without loading the children.
	return outlineViewItemForIndex(parent)->isExpandable();
}

QVariant OutlineViewDataSource::data(const QModelIndex& index, int role) const {
	OutlineViewItem* item = index.isValid() ? outlineViewItemForIndex(index) : nullptr;
	// Every role goes to the delegate along with the column's identifier; without a delegate there
	// is nothing to show.
	if ((item == nullptr) || (mDelegate == nullptr) || (index.column() >= columnCount()))
		return QVariant();
	return mDelegate->outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(
	    *const_cast<OutlineViewDataSource*>(this), &item->mOutlineViewDataSourceItem,
	    mTableColumns[index.column()].mIdentifier, role);
}

bool OutlineViewDataSource::setData(const QModelIndex& index, const QVariant& value, int role) {
	OutlineViewItem* item = index.isValid() ? outlineViewItemForIndex(index) : nullptr;
	// Only edits are passed on, and only to a delegate that takes values; the cell is then
	// announced as changed.
	if ((item == nullptr) || (role != Qt::EditRole) || (index.column() >= columnCount()) ||
	    !delegateImplements(OutlineViewDataSourceDelegate::kSetObjectValue))
		return false;
	mDelegate->outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
	    *this, value, &item->mOutlineViewDataSourceItem, mTableColumns[index.column()].mIdentifier);
	emit dataChanged(index, index);
	return true;
}

Qt::ItemFlags OutlineViewDataSource::flags(const QModelIndex& index) const {
	Qt::ItemFlags flags;
	// Drops are allowed on the top level (the invalid index) too; editing applies to every column.
	if (delegateImplements(OutlineViewDataSourceDelegate::kValidateDrop))
		flags |= Qt::ItemIsDropEnabled;
	if (!index.isValid())
		return flags;
	flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
	if (delegateImplements(OutlineViewDataSourceDelegate::kSetObjectValue))
		flags |= Qt::ItemIsEditable;
	if (delegateImplements(OutlineViewDataSourceDelegate::kWriteItemsToPasteboard))
		flags |= Qt::ItemIsDragEnabled;
	return flags;
}

QVariant OutlineViewDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
	if ((orientation != Qt::Horizontal) || (section < 0) || (section >= columnCount()))
		return QVariant();
	if (role == Qt::DisplayRole)
		return mTableColumns[section].mTitle;
	// The custom role gives the column's identifier, which a view can use to find the column a
	// header stands for.
	if (role == kTableColumnIdentifierRole)
		return mTableColumns[section].mIdentifier;
	return QVariant();
}

bool OutlineViewDataSource::removeColumns(int column, int count, const QModelIndex& parent) {
	// The columns are the same for every row: only the top level removes them.
	if (parent.isValid() || (column < 0) || (count <= 0) || (column + count > columnCount()))
		return false;
	beginRemoveColumns(QModelIndex(), column, column + count - 1);
	mTableColumns.remove(column, count);
	endRemoveColumns();
	return true;
}

QStringList OutlineViewDataSource::mimeTypes() const {
	// The delegate writes what it wants; drops are judged by the delegate.
	return QStringList();
}

QMimeData* OutlineViewDataSource::mimeData(const QModelIndexList& indexes) const {
	if (!delegateImplements(OutlineViewDataSourceDelegate::kWriteItemsToPasteboard))
		return nullptr;
	// One record per dragged row (the indexes name every cell of a row), in
	// the order given.
	std::vector<SOutlineViewDataSourceItem> records;
	// The records are copies; their mReserved still points at the rows.
	std::unordered_set<OutlineViewItem*> seen;
	for (const QModelIndex& index : indexes) {
		OutlineViewItem* item = index.isValid() ? outlineViewItemForIndex(index) : nullptr;
		if ((item != nullptr) && seen.insert(item).second)
			records.push_back(item->mOutlineViewDataSourceItem);
	}
	// When the delegate writes nothing, the object is freed and null is returned; otherwise the
	// object passes to the caller.
	auto* pasteboard = new QMimeData;
	if (!mDelegate->outlineViewDataSourceWriteItemsItemsCountToPasteboard(
	        *const_cast<OutlineViewDataSource*>(this), records.data(), UInt32(records.size()), *pasteboard)) {
		delete pasteboard;
		return nullptr;
	}
	return pasteboard;
}

Qt::DropActions OutlineViewDataSource::supportedDragActions() const {
	// Every drag and drop action is offered; the action chosen is not passed on to the delegate.
	return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions OutlineViewDataSource::supportedDropActions() const {
	return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

namespace {

// The drop's container record (null for the top level) and the container's
// child at the index (null for a negative index and at the top level).
std::pair<SOutlineViewDataSourceItem*, SOutlineViewDataSourceItem*> sDropTarget(const OutlineViewDataSource& dataSource,
                                                                                int row, const QModelIndex& parent) {
	if (!parent.isValid())
		return {nullptr, nullptr};
	OutlineViewItem* container = dataSource.outlineViewItemForIndex(parent);
	// A negative row, which Qt gives for a drop onto the parent itself, names no child.
	OutlineViewItem* child = (row >= 0) ? container->childItemAtIndex(row) : nullptr;
	return {container->outlineViewDataSourceItem(), (child != nullptr) ? child->outlineViewDataSourceItem() : nullptr};
}

} // namespace

bool OutlineViewDataSource::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                            const QModelIndex& parent) const {
	(void)action;
	(void)column;
	if ((data == nullptr) || !delegateImplements(OutlineViewDataSourceDelegate::kValidateDrop))
		return false;
	auto [container, child] = sDropTarget(*this, row, parent);
	// Any answer but IgnoreAction lets the drop go ahead; the drop action and column are not used.
	return mDelegate
	           ->outlineViewDataSourceValidateDropProposedContainerOutlineViewDataSourceItemProposedChildItemIndexProposedChildOutlineViewDataSourceItem(
	               *const_cast<OutlineViewDataSource*>(this), *data, container, row, child) != Qt::IgnoreAction;
}

bool OutlineViewDataSource::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                         const QModelIndex& parent) {
	(void)action;
	(void)column;
	// Accepting a drop needs its own operation, apart from validation; the delegate's answer is
	// the result.
	if ((data == nullptr) || !delegateImplements(OutlineViewDataSourceDelegate::kAcceptDrop))
		return false;
	auto [container, child] = sDropTarget(*this, row, parent);
	return mDelegate
	    ->outlineViewDataSourceAcceptDropContainerOutlineViewDataSourceItemItemIndexChildOutlineViewDataSourceItem(
	        *this, *data, container, row, child);
}
