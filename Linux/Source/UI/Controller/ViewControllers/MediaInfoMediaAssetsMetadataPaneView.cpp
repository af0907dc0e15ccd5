/*
 * Shows one metadata family of a set of assets as a two-column table of names and values, and
 * writes value edits back into the assets. SMetadataPaneModel holds no data of its own: it
 * forwards row counts, data and edits to the pane. Each update loads the family's items and the
 * assets, then sorts them and resets the model. Edits arrive either through the model's setData
 * from the table's editors, or from the metadata UI helper's sheets. Each edit that is applied
 * reloads the table and posts a media-assets-updated event with the pane's own sender. mIsEditing
 * is set between the table's will-begin and did-begin editing calls, so data asked for in that
 * window is set up for editing.
 */
#include "MediaInfoMediaAssetsMetadataPaneView.h"

#include "CEvent.h"
#include "CEventHandler.h"
#include "CHVMetadataRegistry.h"
#include "CMediaAsset.h"
#include "MediaInfoView.h"
#include "OptionWindowSupport.h"
#include "QtStrings.h"
#include "TextAndButtonCell.h"
#include "ui_MediaInfoMediaAssetsMetadataPaneView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>

// These identifiers are carried by the header and by the sort descriptors; sorting compares the
// first descriptor's key against the metadata one.
const QString MediaInfoMediaAssetsMetadataPaneView::kMetadataColumnIdentifier = QStringLiteral("metadata");
const QString MediaInfoMediaAssetsMetadataPaneView::kValueColumnIdentifier = QStringLiteral("value");

namespace {

constexpr int kMetadataColumn = 0;
constexpr int kValueColumn = 1;

// The table's model: the pane's rows, two columns.
class SMetadataPaneModel : public QAbstractTableModel {
public:
	// Holds the pane by reference. The pane owns the model and detaches it from the table in its
	// destructor.
	explicit SMetadataPaneModel(MediaInfoMediaAssetsMetadataPaneView& pane) : mPane(pane) {}

	int rowCount(const QModelIndex& parent) const override {
		// The table is flat: a valid parent has no rows.
		return parent.isValid() ? 0 : mPane.numberOfRowsInTableView();
	}
	int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
	QVariant data(const QModelIndex& index, int role) const override {
		return mPane.objectValueForTableColumnRow(index.column(), index.row(), role);
	}
	bool setData(const QModelIndex& index, const QVariant& value, int role) override {
		// Only edit-role writes reach the pane, and the pane decides whether that row and column
		// take the text.
		if (role != Qt::EditRole)
			return false;
		mPane.setObjectValueForTableColumnRow(value.toString(), index.column(), index.row());
		return true;
	}
	Qt::ItemFlags flags(const QModelIndex& index) const override {
		Qt::ItemFlags flags = Qt::ItemIsEnabled;
		// Only the value column of an editable item can be edited. The row index comes from the
		// table, which only asks for rows the model reports.
		if ((index.column() == kValueColumn) && mPane.metadataItemArray()[UInt32(index.row())]->isEditable())
			flags |= Qt::ItemIsEditable;
		return flags;
	}
	QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
		if (orientation != Qt::Horizontal)
			return {};
		// This role lets the table map a header section to the identifier its sort descriptors
		// use.
		if (role == kTableColumnIdentifierRole)
			return (section == kMetadataColumn) ? MediaInfoMediaAssetsMetadataPaneView::kMetadataColumnIdentifier
			                                    : MediaInfoMediaAssetsMetadataPaneView::kValueColumnIdentifier;
		if (role == Qt::DisplayRole)
			return (section == kMetadataColumn) ? mFamilyName : MediaInfoView::localizedString("valueColumnTitle");
		return {};
	}
	void reset() {
		// An empty reset is enough, because rows are read back from the pane's arrays; it shows a
		// re-sorted or edited array.
		beginResetModel();
		endResetModel();
	}
	void setFamilyName(const QString& familyName) {
		mFamilyName = familyName;
		// Asks the header to repaint only the name column's title.
		emit headerDataChanged(Qt::Horizontal, kMetadataColumn, kMetadataColumn);
	}

private:
	MediaInfoMediaAssetsMetadataPaneView& mPane;
	QString mFamilyName;
};

} // namespace

// The sender of the pane's broadcasts, so that receivers can tell them.
class MediaInfoMediaAssetsMetadataPaneView::SSender : public CEventHandler {
public:
	// Only its address matters, as the sender of posted events; it handles no events itself.
	UInt64 handleEvent(CEvent*) override { return kEventNotHandledError; }
};

MediaInfoMediaAssetsMetadataPaneView::MediaInfoMediaAssetsMetadataPaneView(QWidget* parent)
    : MediaInfoMediaAssetsPaneView(parent), mUi(std::make_unique<Ui::MediaInfoMediaAssetsMetadataPaneView>()),
      mModel(std::make_unique<SMetadataPaneModel>(*this)), mSender(std::make_unique<SSender>()) {
	mUi->setupUi(this);
	// The pane receives the helper's parent-window, sheet and pending-edit calls.
	mMetadataUIHelper.setListener(this);
	HVTableView& table = *mUi->tableView;
	table.setModel(mModel.get());
	table.setDelegate(this);
	// With no selection, rows are only shown, never chosen; tableViewShouldTrackCell relies on
	// this.
	table.setSelectionMode(QAbstractItemView::NoSelection);
	table.verticalHeader()->setVisible(false);
	table.verticalHeader()->setDefaultSectionSize(20);
	table.setWordWrap(false);
	table.horizontalHeader()->setStretchLastSection(true);
	// A click on a column header sorts by that column.
	table.horizontalHeader()->setSectionsClickable(true);
	table.horizontalHeader()->setSortIndicatorShown(true);
	table.setColumnWidth(kMetadataColumn, 200);
	table.setAllowsOptionClickEdit(true);
	// The table starts sorted by name, ascending.
	table.setSortDescriptors({SSortDescriptor{kMetadataColumnIdentifier, true}});
	// A changed sort reorders the item array and resets the model.
	table.setSortDescriptorsChangedProc([this](const QList<SSortDescriptor>&) { tableViewSortDescriptorsDidChange(); });
	// A double-click may open the value editor, depending on the table's double-click setting.
	connect(&table, &QAbstractItemView::doubleClicked, this,
	        [this](const QModelIndex& index) { tableViewCellDoubleClick(index); });
}

MediaInfoMediaAssetsMetadataPaneView::~MediaInfoMediaAssetsMetadataPaneView() {
	// Detaches the pane and its model from the table before they are destroyed.
	mUi->tableView->setDelegate(nullptr);
	mUi->tableView->setModel(nullptr);
}

HVTableView* MediaInfoMediaAssetsMetadataPaneView::tableView() const {
	return mUi->tableView;
}

void MediaInfoMediaAssetsMetadataPaneView::updateWithMediaAssetInfosArrayHVMetadataRegistryMetadataFamily(
    const MediaAssetInfos& mediaAssetInfos, const CMetadataRegistry& metadataRegistry,
    const SMetadataFamily& metadataFamily) {
	// Ends an edit in progress (committing it) before the rows change.
	QWidget* focus = QApplication::focusWidget();
	if ((focus != nullptr) && mUi->tableView->isAncestorOf(focus))
		focus->clearFocus();
	// The registry is kept by address and is used by later sorts and data calls. Only items with a
	// string value or a custom editor are listed.
	mHVMetadataRegistry = &metadataRegistry;
	mMetadataItemArray = metadataRegistry.getItemsOfFamily(metadataFamily.mFamilyID,
	                                                       kMetadataRegistryFlagWithStringValueOrCustomEditor, 0);
	mMediaAssets.removeAll();
	for (const auto& info : mediaAssetInfos)
		mMediaAssets.add(info->mediaAsset());
	static_cast<SMetadataPaneModel&>(*mModel).setFamilyName(sQString(metadataFamily.mName));
	// Sorting ends in a model reset, so this one call shows the new rows in the current order.
	tableViewSortDescriptorsDidChange();
}

int MediaInfoMediaAssetsMetadataPaneView::rowOfMetadataItem(OSType itemID) const {
	// A linear search over the current, sorted order; returns -1 when the family has no such item.
	for (UInt32 row = 0; row < mMetadataItemArray.getCount(); row++)
		if (mMetadataItemArray[row]->getID() == itemID)
			return int(row);
	return -1;
}

void MediaInfoMediaAssetsMetadataPaneView::tableViewSortDescriptorsDidChange() {
	// Before the first update there are no items to sort.
	if (mHVMetadataRegistry == nullptr)
		return;
	const QList<SSortDescriptor>& descriptors = mUi->tableView->sortDescriptors();
	// Only the first descriptor counts, and having none falls back to name, ascending. Any key
	// other than the name column sorts by the assets' values.
	SSortDescriptor first = descriptors.isEmpty() ? SSortDescriptor{kMetadataColumnIdentifier, true} : descriptors[0];
	if (first.mKey == kMetadataColumnIdentifier)
		CHVMetadataRegistry::sortMetadataItemsByName(mMetadataItemArray, first.mAscending, 0);
	else {
		CMetadataValueProviderArray providers;
		for (CMediaAsset* asset : mMediaAssets)
			providers.add(asset);
		CHVMetadataRegistry::sortMetadataItemsByValue(*mHVMetadataRegistry, mMetadataItemArray, providers,
		                                              first.mAscending);
	}
	reloadData();
}

void MediaInfoMediaAssetsMetadataPaneView::tableViewCellDoubleClick(const QModelIndex& index) {
	// Acts only when doubleClickAction() returns 1 and the click is in the value column; all other
	// double-clicks are ignored here.
	if ((HVTableView::doubleClickAction() != 1) || (index.column() != kValueColumn))
		return;
	mUi->tableView->editColumn(index.column(), index.row(), nullptr, true);
}

QVariant MediaInfoMediaAssetsMetadataPaneView::objectValueForTableColumnRow(int column, int row, int role) const {
	// A row outside the array, or no registry yet, gives an empty value for every role.
	if ((row < 0) || (UInt32(row) >= mMetadataItemArray.getCount()) || (mHVMetadataRegistry == nullptr))
		return {};
	const CMetadataItem& item = *mMetadataItemArray[UInt32(row)];
	if (column == kMetadataColumn) {
		// The name column shows the item's name as both text and tooltip, always in black.
		if ((role == Qt::DisplayRole) || (role == Qt::ToolTipRole))
			return sQString(item.getName(0));
		if (role == Qt::ForegroundRole)
			return QColor(Qt::black);
		return {};
	}
	// The value tooltip shows the combined value over all assets as plain, isolated text.
	if (role == Qt::ToolTipRole) {
		CMetadataValueProviderArray providers;
		for (CMediaAsset* asset : mMediaAssets)
			providers.add(asset);
		QString value = sQString(mHVMetadataRegistry->getValueStringForProviders(item, providers, false));
		return sPlainToolTip(sIsolatedText(value));
	}
	// The const cast is needed because setting up the helper's cell, and recording the offered
	// edit text, change the pane.
	auto& pane = const_cast<MediaInfoMediaAssetsMetadataPaneView&>(*this);
	QStyledItemDelegate* cell = pane.mMetadataUIHelper.dataCellForMetadataItem(item);
	// An item the helper has no cell for shows nothing in the value column.
	if (cell == nullptr)
		return {};
	SMetadataDataCell dataCell;
	// The cell is set up for editing only while mIsEditing is set, that is, between the will-begin
	// and did-begin editing calls.
	pane.mMetadataUIHelper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    cell, dataCell, item, *mHVMetadataRegistry, storages(), mIsEditing, kMetadataCellOptionSmallFont);
	if ((role == Qt::EditRole) && mIsEditing) {
		// What the editor begins with; a commit of the same text changes
		// nothing.
		pane.mOfferedEditText = dataCell.mText;
		pane.mOfferedEditRow = row;
	}
	return dataCell.dataForRole(role);
}

void MediaInfoMediaAssetsMetadataPaneView::setObjectValueForTableColumnRow(const QString& text, int column, int row) {
	if ((column != kValueColumn) || (row < 0) || (UInt32(row) >= mMetadataItemArray.getCount()))
		return;
	const CMetadataItem& item = *mMetadataItemArray[UInt32(row)];
	if (!item.isEditable())
		return;
	// An edit counts as unchanged only if it is on the row last offered and has the same text. The
	// offer is used up either way. For example, if "Rock" was offered on row 3, committing "Rock"
	// there writes nothing, while committing "Pop" writes it.
	bool unchanged = (row == mOfferedEditRow) && (text == mOfferedEditText);
	mOfferedEditRow = -1;
	if (unchanged)
		return;
	// Writes the text into every asset's storage, then shows the new value and broadcasts the
	// change.
	item.setValueString(sCString(text), storages());
	reloadData();
	postMediaAssetsUpdatedEvent(mMediaAssets, mSender.get());
}

bool MediaInfoMediaAssetsMetadataPaneView::tableViewShouldEditTableColumn(HVTableView&, int column, int row) {
	// Uses the same rule as the model's flags, plus a range check on the row.
	return (column == kValueColumn) && (row >= 0) && (UInt32(row) < mMetadataItemArray.getCount()) &&
	       mMetadataItemArray[UInt32(row)]->isEditable();
}

void MediaInfoMediaAssetsMetadataPaneView::hvTableViewWillBeginEditing(HVTableView&) {
	// Set just before an editor opens, so the edit-role data call sets the cell up for editing and
	// records the offered text.
	mIsEditing = true;
}

void MediaInfoMediaAssetsMetadataPaneView::hvTableViewDidBeginEditing(HVTableView&) {
	// Cleared once the editor has its text, so later display calls use the cell's plain setup.
	mIsEditing = false;
}

QAbstractItemDelegate* MediaInfoMediaAssetsMetadataPaneView::tableViewDataCellForTableColumn(HVTableView&, int column,
                                                                                             int row) {
	if ((column != kValueColumn) || (row < 0) || (UInt32(row) >= mMetadataItemArray.getCount()))
		return nullptr;
	// Only value cells get a helper cell; a null return leaves the name column to the table's
	// default handling.
	QStyledItemDelegate* cell = mMetadataUIHelper.dataCellForMetadataItem(*mMetadataItemArray[UInt32(row)]);
	if (cell != nullptr) {
		// The table hears the edits of the helper's cells as it hears its
		// own delegate's (the slots are protected, hence the signatures).
		QObject::connect(cell, SIGNAL(commitData(QWidget*)), mUi->tableView, SLOT(commitData(QWidget*)),
		                 Qt::UniqueConnection);
		// Qt::UniqueConnection keeps a cell that is handed out for many rows from being connected
		// more than once.
		QObject::connect(cell, SIGNAL(closeEditor(QWidget*, QAbstractItemDelegate::EndEditHint)), mUi->tableView,
		                 SLOT(closeEditor(QWidget*, QAbstractItemDelegate::EndEditHint)), Qt::UniqueConnection);
	}
	return cell;
}

bool MediaInfoMediaAssetsMetadataPaneView::tableViewShouldTrackCell(HVTableView&, QAbstractItemDelegate& cell, int,
                                                                    int) {
	// Rows are never selected, so only a text-and-button cell tracks, and
	// only on its button: the cell's own press handling hit-tests the press
	// itself and takes nothing but a press on the button (the trackable
	// area).
	return dynamic_cast<TextAndButtonCell*>(&cell) != nullptr;
}

QWidget* MediaInfoMediaAssetsMetadataPaneView::metadataUIHelperParentWindow(MetadataUIHelper&) {
	// The helper's sheets open over the window that holds the pane.
	return window();
}

// Nothing needs to happen when a sheet shows or hides.
void MediaInfoMediaAssetsMetadataPaneView::metadataUIHelperShowingSheet(MetadataUIHelper&) {}

void MediaInfoMediaAssetsMetadataPaneView::metadataUIHelperHidingSheet(MetadataUIHelper&) {}

void MediaInfoMediaAssetsMetadataPaneView::metadataUIHelperMetadataEditsPendingForMetadataValueStorages(
    MetadataUIHelper& helper, const CMetadataValueStorageArray& storages) {
	// A sheet confirmed without a change is no edit: announcing one would
	// mark the session as changed.
	if (!helper.applyMetadataEditsToMetadataValueStorages(storages))
		return;
	// Reloads and broadcasts only after the helper reports that it applied a change.
	reloadData();
	postMediaAssetsUpdatedEvent(mMediaAssets, mSender.get());
}

void MediaInfoMediaAssetsMetadataPaneView::reloadData() {
	// The model reads straight from the pane's arrays, so a reset is how every change becomes
	// visible.
	static_cast<SMetadataPaneModel&>(*mModel).reset();
}

CMetadataValueStorageArray MediaInfoMediaAssetsMetadataPaneView::storages() const {
	// The assets serve as the value storages. The list is built afresh on each call, so it always
	// matches the current assets.
	CMetadataValueStorageArray storages;
	for (CMediaAsset* asset : mMediaAssets)
		storages.add(asset);
	return storages;
}
