/*
 * Shows media assets as rows of a tree view with a leading outline column and one column per
 * displayed metadata item, optionally opening an asset whose one file holds several tracks into
 * track rows. The view is its own data-source delegate: each SDataSource record points at a
 * CMetadataValueStorage, and the view answers cell values, sorting, editing and drag data from the
 * registry and view infos passed to setupWithMetadataItemViewInfos. Column choice, widths and sort
 * are kept in preferences. Edits go to one row or to the whole selection, after a confirming alert
 * when several rows are selected.
 */
#include "HVMediaAssetsOutlineView.h"
#include "QtStrings.h"

#include "AlertAdditions.h"
#include "CArchiveDocument.h"
#include "CAudioTrackMediaInfo.h"
#include "CByteWriter.h"
#include "CFileMediaInfo.h"
#include "CFileX.h"
#include "CHVMetadataRegistry.h"
#include "CImageX.h"
#include "CMediaAsset.h"
#include "CMediaAssetLibrary.h"
#include "CMetadataItemViewInfo.h"
#include "CMetadataItemViewInfos.h"
#include "CNotificationCenter.h"
#include "CVideoTrackMediaInfo.h"
#include "HVMediaAssetsOutlineViewTableColumn.h"
#include "HVNotificationObserver.h"
#include "ImageFromCImageX.h"
#include "MetadataValueSheet.h"
#include "OutlineViewAdditions.h"
#include "OutlineViewDataSource.h"
#include "OutlineViewItem.h"
#include "TextAndButtonCell.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Registers the view's compiled resources; the constructor calls it once per process.
static void sInitializeResources() {
	Q_INIT_RESOURCE(HVMediaAssetsOutlineView);
}

namespace {

// Stored as numbers; the two display settings count as on only when they hold 1.
const SUInt32Pref sDoubleClickActionPref("mediaFileBrowserDoubleClickAction", 1);
const SUInt32Pref sDisplayChangeAllSheetPref("mediaFileBrowserDisplayChangeAllSheet", 1);
const SUInt32Pref sDisplayHelpPref("mediaFileBrowserDisplayHelp", 1);

// Compared with getTypeID to tell an asset row from an audio or video track row; kFileNameItemID
// is the metadata item of the file-name column.
constexpr OSType kFileNameItemID = sFourCharCode("FlNm");
constexpr OSType kMediaAssetTypeID = sFourCharCode("MeAs");
constexpr OSType kAudioTrackTypeID = sFourCharCode("CAMI");
constexpr OSType kVideoTrackTypeID = sFourCharCode("CVMI");

// A data-source record carries its media info as an untyped pointer; this function and the next
// convert between the two.
CMetadataValueStorage* sMediaInfo(const SOutlineViewDataSourceItem* record) {
	return (record != nullptr) ? static_cast<CMetadataValueStorage*>(record->mItem) : nullptr;
}

void* sRecordItem(const CMetadataValueStorage* mediaInfo) {
	return const_cast<CMetadataValueStorage*>(mediaInfo);
}

// The one file of an asset whose tracks are shown as its children; null when
// the asset is not such a container.
CFileMediaInfo* sContainerFile(const CMetadataValueStorage* mediaInfo) {
	if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID))
		return nullptr;
	const auto* asset = static_cast<const CMediaAsset*>(mediaInfo);
	if (asset->getFileMediaInfoCount() != 1)
		return nullptr;
	CFileMediaInfo* file = asset->getFileMediaInfoAtIndex(0);
	// A file with one track or none gives a plain row; one audio and one video track make a
	// container of two children.
	if (file->getAudioTrackMediaInfoCount() + file->getVideoTrackMediaInfoCount() <= 1)
		return nullptr;
	return file;
}

// A field of the asset list: bare, or enclosed in double quotes with its own
// double quotes doubled when it holds a character that would end the field or
// the row.
QString sCSVField(const QString& value) {
	// A value with a comma, such as a,b, is written as "a,b"; one holding say "hi" is written as
	// "say ""hi""".
	if (!value.contains(u'"') && !value.contains(u',') && !value.contains(u'\r') && !value.contains(u'\n'))
		return value;
	QString quoted = value;
	quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
	return u'"' + quoted + u'"';
}

// The permission bits that a file created by fopen would get: 0666 less the
// process's creation mask, read from /proc so that the mask is never changed
// (umask can only be read by setting it, which would race with other
// threads). 0644 when it cannot be read.
UInt32 sNewFilePermissions() {
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind("Umask:", 0) == 0) {
			try {
				// The mask is octal in the file: 0022 gives 0666 & ~0022 = 0644. A malformed value
				// makes stoul throw and ends the search with the 0644 fallback.
				return 0666u & ~UInt32(std::stoul(line.substr(6), nullptr, 8));
			} catch (...) {
				break;
			}
		}
	return 0644u;
}

// A text in its canonical decomposition: texts compare equal (non-literally)
// exactly when these forms are the same.
std::u16string sDecomposed(const CString& text) {
	return sQString(text).normalized(QString::NormalizationForm_D).toStdU16String();
}

// A text that equal dictionaries share, as CDictionaryX's equality judges
// them: the same keys, and values of the same type with equal values (texts
// that are canonically equivalent, numbers of equal value whatever type
// stores them). Dictionaries that differ may share it as well (arrays and data
// are counted by their size only, nesting is followed a few levels), so a
// match by it is confirmed by the equality itself. The view-state restores
// look their entries up by it instead of comparing every row with every
// entry.
void sAppendFingerprint(const CDictionaryX& dictionary, std::u16string& out, int depth = 0) {
	constexpr int kDeepestLevel = 4;
	// Keys are sorted by their decomposed form, so the same entries in another key order, or keys
	// in another normal form, give the same text.
	out += u'{';
	TPtrArray<CString*> keys = dictionary.getKeys();
	std::vector<std::pair<std::u16string, const CString*>> sortedKeys;
	for (CString* key : keys)
		sortedKeys.emplace_back(sDecomposed(*key), key);
	std::sort(sortedKeys.begin(), sortedKeys.end(),
	          [](const auto& a, const auto& b) { return a.first < b.first; });
	for (const auto& [comparable, key] : sortedKeys) {
		out += comparable;
		out += u'=';
		switch (UInt32 type = dictionary.getValueType(*key)) {
		case CDictionaryX::kValueTypeBool:
			out += dictionary.getBool(*key) ? u"T" : u"F";
			break;
		case CDictionaryX::kValueTypeArray:
			out += u"A" + std::u16string(QString::number(dictionary.getArray(*key).getCount()).toStdU16String());
			break;
		case CDictionaryX::kValueTypeData:
			out += u"D" + std::u16string(QString::number(dictionary.getData(*key).getLength()).toStdU16String());
			break;
		case CDictionaryX::kValueTypeDictionary:
			// Past four nested levels a dictionary is written as {} whatever it holds, so such
			// dictionaries only match by the full comparison.
			if (depth < kDeepestLevel)
				sAppendFingerprint(dictionary.getDictionary(*key), out, depth + 1);
			else
				out += u"{}";
			break;
		case CDictionaryX::kValueTypeNumber:
			// By value: 0 and -0 are one number.
			out += u"N" + QString::number(dictionary.getNumber(*key).getFloat64() + 0.0, 'g', 17).toStdU16String();
			break;
		default:
			// The type number, written as one character after '0', keeps strings of different
			// value types apart before the decomposed text.
			out += u"S" + std::u16string(1, char16_t(u'0' + type)) + sDecomposed(dictionary.getString(*key));
			break;
		}
		// Each entry ends with the unit separator, keeping the end of one value apart from the
		// next key.
		out += u'\x1f';
	}
	out += u'}';
}

std::u16string sFingerprint(const CDictionaryX& dictionary) {
	std::u16string fingerprint;
	sAppendFingerprint(dictionary, fingerprint);
	return fingerprint;
}

// The dictionaries of a view-state array by their fingerprints: the indexes
// of the array's dictionaries with each fingerprint.
class SDictionaryIndex {
public:
	// An array that does not hold dictionaries indexes nothing, so contains then always returns
	// false.
	explicit SDictionaryIndex(const CArrayX& array) : mArray(array) {
		if (array.getElementType() != CArrayX::kElementTypeDictionary)
			return;
		for (UInt32 i = 0; i < array.getCount(); i++)
			mIndexes[sFingerprint(array.getDictionaryAtIndex(i))].push_back(i);
	}

	// Whether one of the array's dictionaries equals the dictionary.
	bool contains(const CDictionaryX& dictionary) const {
		auto found = mIndexes.find(sFingerprint(dictionary));
		if (found == mIndexes.end())
			return false;
		// Several dictionaries can share one fingerprint; each is compared with operator== until
		// one matches.
		for (UInt32 i : found->second)
			if (mArray.getDictionaryAtIndex(i) == dictionary)
				return true;
		return false;
	}

private:
	// Refers to the caller's array, which must outlive the index; both callers keep the index
	// within one call.
	const CArrayX& mArray;
	std::unordered_map<std::u16string, std::vector<UInt32>> mIndexes;
};

// Receives the notification that the column settings changed.
class SPreferencesObserver : public HVNotificationObserver {
public:
	// The data source owns the observer, and the view's destructor resets it before anything else
	// that the observer calls.
	explicit SPreferencesObserver(HVMediaAssetsOutlineView& outlineView) : mOutlineView(outlineView) {
		registerNotificationObserverForNotificationCenter(
		    CNotificationCenter::mStandard, CString(HVMediaAssetsOutlineView::kPreferencesWereUpdatedNotification));
	}
	void handleNotificationWithName(const CString&, const void*, const CDictionary&) override {
		// Passes false, so the columns follow each view info's displayed flag instead of the
		// stored column list.
		mOutlineView.updateMetadataItemViewInfos(false, nullptr);
	}

	HVMediaAssetsOutlineView& mOutlineView;
};

} // namespace

// The browser's data source: the header titles are the columns' own, so that
// they follow the items' names.
class HVMediaAssetsOutlineView::SDataSource : public OutlineViewDataSource {
public:
	explicit SDataSource(HVMediaAssetsOutlineView& outlineView) : mOutlineView(outlineView) {}

	QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
		if ((orientation == Qt::Horizontal) && (role == Qt::DisplayRole)) {
			// Section 0 is the outline column, which has no table column, so its title comes from
			// the base class.
			if (HVMediaAssetsOutlineViewTableColumn* column = mOutlineView.mediaAssetsTableColumn(section))
				return column->headerTitle();
		}
		// A click on a header sorts by its column ascending first (a click
		// on the column already sorted by reverses the order).
		if ((orientation == Qt::Horizontal) && (role == Qt::InitialSortOrderRole))
			return int(Qt::AscendingOrder);
		return OutlineViewDataSource::headerData(section, orientation, role);
	}
	// Makes the header fetch every title again after updateMetadataItemViewInfos refreshed the
	// columns' header cells.
	void headerTitlesChanged() {
		if (columnCount() > 0)
			emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
	}

	HVMediaAssetsOutlineView& mOutlineView;
	std::unique_ptr<SPreferencesObserver> mPreferencesObserver;
};

const QString HVMediaAssetsOutlineView::kStringsTable = "HVMediaAssetsOutlineView";
const char* const HVMediaAssetsOutlineView::kPreferencesWereUpdatedNotification =
    "hvMediaAssetsOutlineViewPreferencesWereUpdatedNotification";
const QString HVMediaAssetsOutlineView::kMediaAssetsPasteboardType = "'MeAs'";
const CString HVMediaAssetsOutlineView::kMediaInfoTypeIDKey("mediaInfoTypeID");
const CString HVMediaAssetsOutlineView::kMediaInfoTrackInfoKey("mediaInfoTrackInfo");
const CString HVMediaAssetsOutlineView::kMediaInfoDBMediaObject2Key("mediaInfoDBMediaObject2");

// The stored action is compared with kDoubleClickActionEdit and kDoubleClickActionPlay in
// doubleClick.
UInt32 HVMediaAssetsOutlineView::doubleClickAction() {
	return CPreferences::getUInt32(sDoubleClickActionPref);
}

UInt64 HVMediaAssetsOutlineView::setDoubleClickAction(UInt32 doubleClickAction) {
	return CPreferences::set(sDoubleClickActionPref, doubleClickAction);
}

bool HVMediaAssetsOutlineView::displayChangeAllSheet() {
	return CPreferences::getUInt32(sDisplayChangeAllSheetPref) == 1;
}

bool HVMediaAssetsOutlineView::displayHelp() {
	return CPreferences::getUInt32(sDisplayHelpPref) == 1;
}

const SUInt32Pref& HVMediaAssetsOutlineView::displayHelpPref() {
	return sDisplayHelpPref;
}

// Every browser's SPreferencesObserver hears this and rebuilds its columns from the view infos.
void HVMediaAssetsOutlineView::preferencesWereUpdated() {
	CNotificationCenter::mStandard.postNotification(CString(kPreferencesWereUpdatedNotification), nullptr,
	                                                CDictionary());
}

HVMediaAssetsOutlineView::HVMediaAssetsOutlineView(QWidget* parent) : HVOutlineView(parent) {
	// The static initialiser runs once, on the first view made in the process.
	static const bool sResourcesInitialized = [] {
		sInitializeResources();
		return true;
	}();
	(void)sResourcesInitialized;

	setAllowsOptionClickEdit(true);
	setDelegate(this);
	setSelectionMode(QAbstractItemView::ExtendedSelection);
	setSelectionBehavior(QAbstractItemView::SelectRows);
	// A double-click goes to doubleClick, which runs the chosen action instead of opening or
	// closing a container.
	setExpandsOnDoubleClick(false);
	setUniformRowHeights(true);
	// Nothing is dropped on the rows; drags leave only for other programs,
	// which the session window enforces by refusing drops that come from
	// inside the program.
	setAcceptDrops(false);
	setDragDropMode(QAbstractItemView::DragOnly);
	// Dragging stays off until setOptions is given kOptionDragRows.
	setDragEnabled(false);
	setDefaultDropAction(Qt::CopyAction);

	mMetadataUIHelper.setListener(this);
	mDataSource = std::make_unique<SDataSource>(*this);
	mDataSource->setDelegate(this);
	// This first column, with empty identifier and title, is the outline column holding the open
	// and close arrows; metadata columns follow at logical 1 onwards, each matching
	// mTableColumns[column - 1].
	mDataSource->addTableColumn(QString(), QString());
	mDataSource->setOutlineView(this);
	mDataSource->mPreferencesObserver = std::make_unique<SPreferencesObserver>(*this);

	QHeaderView* columnHeader = header();
	// Metadata columns can be reordered by the user; columnMoved keeps the outline column first.
	columnHeader->setSectionsMovable(true);
	columnHeader->setFirstSectionMovable(false);
	columnHeader->setStretchLastSection(false);
	columnHeader->setMinimumSectionSize(kOutlineColumnWidth);
	columnHeader->setSectionsClickable(true);
	columnHeader->setSortIndicatorShown(true);
	connect(columnHeader, &QHeaderView::sectionMoved, this, [this](int column, int oldVisualIndex, int newVisualIndex) {
		columnMoved(column, oldVisualIndex, newVisualIndex);
	});
	connect(columnHeader, &QHeaderView::sectionResized, this,
	        [this](int column, int, int newSize) { columnResized(column, newSize); });
	// The outline column sorts nothing: a click on its header leaves the
	// sort, and its indicator, where they were.
	connect(columnHeader, &QHeaderView::sortIndicatorChanged, this, [this](int column) {
		// Setting the current descriptors again puts the indicator back on the column that is
		// really sorted.
		if (mediaAssetsTableColumn(column) == nullptr)
			setSortDescriptors(sortDescriptors());
	});
	// Opening and closing a container both tell the listener, which can then store the opened
	// containers.
	connect(this, &QTreeView::expanded, this, [this] {
		if (mListener != nullptr)
			mListener->hvMediaAssetsOutlineViewContainerOpenedOrClosed(*this);
	});
	connect(this, &QTreeView::collapsed, this, [this] {
		if (mListener != nullptr)
			mListener->hvMediaAssetsOutlineViewContainerOpenedOrClosed(*this);
	});
	setUpOutlineColumn();
}

// Connections to the helper's cells are cut first, so a cell destroyed later no longer reaches
// this half-destroyed view.
HVMediaAssetsOutlineView::~HVMediaAssetsOutlineView() {
	// The helper and its cells go after the set of them.
	for (QAbstractItemDelegate* cell : mConnectedCells)
		disconnect(cell, nullptr, this, nullptr);
	mConnectedCells.clear();
	// The observer goes before the data source, so a notification can no longer rebuild columns
	// during teardown.
	mDataSource->mPreferencesObserver.reset();
	// The rows are released while the view still answers for its columns.
	setModel(nullptr);
	mDataSource.reset();
}

OutlineViewDataSource& HVMediaAssetsOutlineView::dataSource() const {
	return *mDataSource;
}

void HVMediaAssetsOutlineView::setOptions(UInt64 options) {
	mOptions = options;
	// The drag option only enables dragging here; the pasteboard writer checks it again for each
	// drag.
	setDragEnabled((options & kOptionDragRows) != 0);
	setUpOutlineColumn();
}

void HVMediaAssetsOutlineView::setUpOutlineColumn() {
	QHeaderView* columnHeader = header();
	// Raised while the header is changed from code, so columnResized ignores the sectionResized
	// signals this causes.
	mIgnoreColumnResizeNotifications = true;
	if (mOptions & kOptionShowTracks) {
		columnHeader->setSectionHidden(0, false);
		// The outline column has a fixed width when tracks are shown and is hidden otherwise,
		// together with the root decoration.
		columnHeader->setSectionResizeMode(0, QHeaderView::Fixed);
		columnHeader->resizeSection(0, kOutlineColumnWidth);
		setRootIsDecorated(true);
	} else {
		columnHeader->setSectionHidden(0, true);
		setRootIsDecorated(false);
	}
	mIgnoreColumnResizeNotifications = false;
}

void HVMediaAssetsOutlineView::setupWithMetadataItemViewInfos(CMetadataItemViewInfos& metadataItemViewInfos,
                                                              const CHVMetadataRegistry& hvMetadataRegistry,
                                                              const SPref& displayedColumnsArrayPref, OSType sortType,
                                                              UInt32 sortOrder) {
	mMetadataItemViewInfos = &metadataItemViewInfos;
	mHVMetadataRegistry = &hvMetadataRegistry;
	mDisplayedColumnsArrayPref = displayedColumnsArrayPref;
	setUpOutlineColumn();
	// Each call removes the last logical column, the vector's last element; the outline column, at
	// 0, stays.
	while (!mTableColumns.empty())
		removeMediaAssetsTableColumn(int(mTableColumns.size()));

	OSType firstColumnMetadataID = 0;
	// true rebuilds the columns from the stored list when there is one, and reports the first
	// column added.
	updateMetadataItemViewInfos(true, &firstColumnMetadataID);
	// A sort type of 0 means no stored sort: the first column added is used.
	if (sortType == 0)
		sortType = firstColumnMetadataID;

	std::vector<OSType> displayed = displayedMetadataItemIDs();
	OSType sortColumnID = 0;
	// A stored sort type whose column is no longer shown falls back to the first column in display
	// order.
	if (std::find(displayed.begin(), displayed.end(), sortType) != displayed.end())
		sortColumnID = sortType;
	else if (!displayed.empty())
		sortColumnID = displayed.front();
	// With no column at all the key names none; the sort then keeps the
	// order of the assets.
	setSortDescriptors(
	    {{HVMediaAssetsOutlineViewTableColumn::identifierForMetadataItemID(sortColumnID), sortOrder == 1}});
}

void HVMediaAssetsOutlineView::updateMetadataItemViewInfos(bool fromPreferences, OSType* outFirstColumnMetadataID) {
	OSType firstColumnMetadataID = 0;
	if (mMetadataItemViewInfos != nullptr) {
		TNumericArray<UInt32> stored;
		if (mDisplayedColumnsArrayPref.mKeyString != nullptr)
			stored = CPreferences::getUInt32Array(mDisplayedColumnsArrayPref);
		// With a stored list every info is first hidden, then the listed ones are shown and added
		// in list order, so the columns come back in the stored order. Without one, or when not
		// reading preferences, each info's flag is matched against the existing columns.
		if (fromPreferences && (stored.getCount() > 0)) {
			for (CMetadataItemViewInfo* viewInfo : mMetadataItemViewInfos->getMetadataItemViewInfos())
				viewInfo->setDisplayed(false);
			for (UInt32 i = 0; i < stored.getCount(); i++) {
				CMetadataItemViewInfo* viewInfo = mMetadataItemViewInfos->getMetadataItemViewInfo(stored[i]);
				// An item that no longer exists, or one listed twice, gets
				// no column.
				if ((viewInfo == nullptr) || viewInfo->isDisplayed())
					continue;
				viewInfo->setDisplayed(true);
				addMediaAssetsOutlineViewTableColumn(std::make_unique<HVMediaAssetsOutlineViewTableColumn>(*viewInfo));
				if (firstColumnMetadataID == 0)
					firstColumnMetadataID = viewInfo->getMetadataItem().getID();
			}
		} else {
			for (CMetadataItemViewInfo* viewInfo : mMetadataItemViewInfos->getMetadataItemViewInfos()) {
				int column = tableColumnForMetadataItemID(viewInfo->getMetadataItem().getID());
				if (column >= 0) {
					// A column that stays shown keeps its place and only refreshes its header; one
					// no longer shown is removed.
					if (viewInfo->isDisplayed())
						mediaAssetsTableColumn(column)->updateHeaderCell();
					else
						removeMediaAssetsTableColumn(column);
				} else if (viewInfo->isDisplayed()) {
					// A newly shown item's column is appended after the existing ones.
					addMediaAssetsOutlineViewTableColumn(
					    std::make_unique<HVMediaAssetsOutlineViewTableColumn>(*viewInfo));
					if (firstColumnMetadataID == 0)
						firstColumnMetadataID = viewInfo->getMetadataItem().getID();
				}
			}
			mDataSource->headerTitlesChanged();
		}
	}
	if (outFirstColumnMetadataID != nullptr)
		*outFirstColumnMetadataID = firstColumnMetadataID;
	// The preference is rewritten from the columns in display order, so even a rebuild from it
	// writes back the cleaned list without unknown or repeated items.
	updateDisplayedColumnsArrayInPreferences();
	reloadData();
}

void HVMediaAssetsOutlineView::addMediaAssetsOutlineViewTableColumn(
    std::unique_ptr<HVMediaAssetsOutlineViewTableColumn> tableColumn) {
	// The flag keeps the resize below from storing the width back into the view info.
	mIgnoreColumnResizeNotifications = true;
	int width = tableColumn->width();
	QString identifier = tableColumn->identifier();
	QString title = tableColumn->headerTitle();
	mTableColumns.push_back(std::move(tableColumn));
	mDataSource->addTableColumn(identifier, title);
	// The new column's logical index equals the vector's size because column 0 is the outline
	// column; the third table column is logical column 3.
	int column = int(mTableColumns.size());
	header()->setSectionResizeMode(column, QHeaderView::Interactive);
	header()->resizeSection(column, width);
	mIgnoreColumnResizeNotifications = false;
}

void HVMediaAssetsOutlineView::removeMediaAssetsTableColumn(int column) {
	// Column 0, the outline column, and indexes past the last table column are refused.
	if ((column < 1) || (size_t(column) > mTableColumns.size()))
		return;
	mIgnoreColumnResizeNotifications = true;
	// Both flags keep columnMoved and columnResized from acting on header signals while the
	// section is removed.
	mIgnoreColumnMoveNotifications = true;
	mDataSource->removeColumns(column, 1);
	mTableColumns.erase(mTableColumns.begin() + (column - 1));
	mIgnoreColumnMoveNotifications = false;
	mIgnoreColumnResizeNotifications = false;
}

void HVMediaAssetsOutlineView::updateDisplayedColumnsArrayInPreferences() {
	// A view set up without a preference key stores nothing.
	if (mDisplayedColumnsArrayPref.mKeyString == nullptr)
		return;
	TNumericArray<UInt32> displayed;
	for (OSType metadataItemID : displayedMetadataItemIDs())
		displayed.add(metadataItemID);
	CPreferences::set(mDisplayedColumnsArrayPref, displayed);
}

std::vector<OSType> HVMediaAssetsOutlineView::displayedMetadataItemIDs() const {
	std::vector<OSType> ids;
	const QHeaderView* columnHeader = header();
	// Walks the header in visual order, so the IDs follow what the user sees rather than the order
	// columns were added; the outline column maps to no table column and is skipped.
	for (int visual = 0; visual < columnHeader->count(); visual++)
		if (HVMediaAssetsOutlineViewTableColumn* column = mediaAssetsTableColumn(columnHeader->logicalIndex(visual)))
			ids.push_back(column->metadataItemID());
	return ids;
}

HVMediaAssetsOutlineViewTableColumn* HVMediaAssetsOutlineView::mediaAssetsTableColumn(int column) const {
	if ((column < 1) || (size_t(column) > mTableColumns.size()))
		return nullptr;
	return mTableColumns[size_t(column - 1)].get();
}

int HVMediaAssetsOutlineView::tableColumnForMetadataItemID(OSType metadataItemID) const {
	// The first in display order.
	const QHeaderView* columnHeader = header();
	for (int visual = 0; visual < columnHeader->count(); visual++) {
		int column = columnHeader->logicalIndex(visual);
		HVMediaAssetsOutlineViewTableColumn* tableColumn = mediaAssetsTableColumn(column);
		if ((tableColumn != nullptr) && (tableColumn->metadataItemID() == metadataItemID))
			return column;
	}
	return -1;
}

// The moveSection calls below emit sectionMoved again; the flag keeps those from coming back here.
void HVMediaAssetsOutlineView::columnMoved(int column, int oldVisualIndex, int newVisualIndex) {
	if (mIgnoreColumnMoveNotifications)
		return;
	QHeaderView* columnHeader = header();
	mIgnoreColumnMoveNotifications = true;
	// The outline column dragged away is moved back to visual 0, and a column dragged into visual
	// 0 goes back where it came from: moving logical 2 from visual 3 to 0 calls moveSection(0, 3).
	// Only other moves are stored.
	if ((column == 0) && (newVisualIndex != 0))
		columnHeader->moveSection(newVisualIndex, 0);
	else if ((column != 0) && (newVisualIndex == 0))
		columnHeader->moveSection(0, oldVisualIndex);
	else
		updateDisplayedColumnsArrayInPreferences();
	mIgnoreColumnMoveNotifications = false;
}

void HVMediaAssetsOutlineView::columnResized(int column, int newSize) {
	if (mIgnoreColumnResizeNotifications)
		return;
	HVMediaAssetsOutlineViewTableColumn* tableColumn = mediaAssetsTableColumn(column);
	// The outline column and a column without an identifier keep no width.
	if ((tableColumn == nullptr) || tableColumn->identifier().isEmpty())
		return;
	// A drag below kMinimumWidth snaps the section back to kMinimumWidth, and that width, not the
	// dragged one, is stored.
	int width = std::clamp(newSize, HVMediaAssetsOutlineViewTableColumn::kMinimumWidth,
	                       HVMediaAssetsOutlineViewTableColumn::kMaximumWidth);
	if (width != newSize) {
		mIgnoreColumnResizeNotifications = true;
		header()->resizeSection(column, width);
		mIgnoreColumnResizeNotifications = false;
	}
	// The width lives in the view info, which is saved at once; the save's result is not checked.
	tableColumn->metadataItemViewInfo().setWidth(UInt16(width));
	if (mMetadataItemViewInfos != nullptr)
		(void)mMetadataItemViewInfos->save();
}

void HVMediaAssetsOutlineView::setMediaAssets(const CMediaAssetArray& mediaAssets) {
	// mListedMediaAssets mirrors mMediaAssets for the constant-time lookup in containsMediaAsset,
	// so every change updates both.
	mMediaAssets = CMediaAssetArray();
	mListedMediaAssets.clear();
	for (CMediaAsset* asset : mediaAssets) {
		mMediaAssets.add(asset);
		mListedMediaAssets.insert(asset);
	}
	reloadAssets();
}

void HVMediaAssetsOutlineView::addMediaAssets(const CMediaAssetArray& mediaAssets) {
	for (CMediaAsset* asset : mediaAssets) {
		mMediaAssets.add(asset);
		mListedMediaAssets.insert(asset);
	}
	reloadAssets();
}

void HVMediaAssetsOutlineView::removeMediaAssets(const CMediaAssetArray& mediaAssets) {
	// Assets are matched by pointer; those that remain keep their order.
	std::unordered_set<const CMediaAsset*> gone;
	for (CMediaAsset* asset : mediaAssets)
		gone.insert(asset);
	CMediaAssetArray remaining;
	for (CMediaAsset* asset : mMediaAssets)
		if (gone.count(asset) == 0)
			remaining.add(asset);
	mMediaAssets = remaining;
	mListedMediaAssets.clear();
	for (CMediaAsset* asset : mMediaAssets)
		mListedMediaAssets.insert(asset);
	reloadAssets();
}

void HVMediaAssetsOutlineView::reloadAssets() {
	std::vector<void*> items;
	for (CMediaAsset* asset : mMediaAssets)
		items.push_back(sRecordItem(asset));
	// Replaces the top-level records with one per asset, in mMediaAssets order.
	mDataSource->setOutlineViewDataSourceItemItemsArray(nullptr, items);
}

void HVMediaAssetsOutlineView::currentMediaAssetsUpdated() {
	reloadData();
}

void HVMediaAssetsOutlineView::setCurrentPlaybackMediaAsset(const CMediaAsset* mediaAsset) {
	mCurrentPlaybackMediaAsset = mediaAsset;
	// The playing asset is drawn bold by cellOptionsForMediaInfo, so every row is redrawn.
	reloadData();
}

CMetadataValueStorage* HVMediaAssetsOutlineView::mediaInfoAtRow(int row) const {
	return sMediaInfo(mDataSource->outlineViewDataSourceItemAtRow(row));
}

// A linear search over the rows; -1 when no row holds the info.
int HVMediaAssetsOutlineView::rowForMediaInfo(const CMetadataValueStorage* mediaInfo) const {
	for (int row = 0; row < numberOfRows(); row++)
		if (mediaInfoAtRow(row) == mediaInfo)
			return row;
	return -1;
}

CMetadataValueStorageArray HVMediaAssetsOutlineView::selectedMediaInfos() const {
	CMetadataValueStorageArray mediaInfos;
	for (int row : selectedRowIndexes())
		if (CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row))
			mediaInfos.add(mediaInfo);
	return mediaInfos;
}

CMediaAssetArray HVMediaAssetsOutlineView::selectedMediaAssets() const {
	return CMediaAssetArray(selectedMediaInfos());
}

CMediaAssetArray HVMediaAssetsOutlineView::actionMediaAssets() const {
	// With no selection every row counts, so an action then applies to the whole list.
	QList<int> rows = selectedRowIndexes();
	if (rows.isEmpty())
		for (int row = 0; row < numberOfRows(); row++)
			rows.append(row);
	CMetadataValueStorageArray mediaInfos;
	for (int row : rows)
		if (CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row))
			mediaInfos.add(mediaInfo);
	return CMediaAssetArray(mediaInfos);
}

UInt32 HVMediaAssetsOutlineView::actionMediaAssetsCount() const {
	QList<int> rows = selectedRowIndexes();
	// With a selection the count is the number of selected rows, taken without building the asset
	// array.
	return rows.isEmpty() ? UInt32(actionMediaAssets().getCount()) : UInt32(rows.size());
}

bool HVMediaAssetsOutlineView::containsMediaAsset(const CMediaAsset* mediaAsset) const {
	return mListedMediaAssets.contains(mediaAsset);
}

CMediaAssetArray HVMediaAssetsOutlineView::allMediaAssets() const {
	CMediaAssetArray assets;
	for (CMediaAsset* asset : mMediaAssets)
		assets.add(asset);
	return assets;
}

void HVMediaAssetsOutlineView::currentOutSortTypeOutSortOrder(OSType& outSortType, UInt32& outSortOrder) const {
	// With no sort, the defaults of the sort preferences are reported.
	if (sortDescriptors().isEmpty()) {
		outSortType = mSortTypePref.mDefaultValue;
		outSortOrder = mSortOrderPref.mDefaultValue;
		return;
	}
	const SSortDescriptor& descriptor = sortDescriptors().first();
	outSortType = HVMediaAssetsOutlineViewTableColumn::metadataItemIDForIdentifier(descriptor.mKey);
	// 1 means ascending and 2 descending, the values setupWithMetadataItemViewInfos is given back.
	outSortOrder = descriptor.mAscending ? 1 : 2;
}

void HVMediaAssetsOutlineView::storeSortPreferences() {
	// With no sort both stored values are removed instead of storing a sort that names no column.
	if (sortDescriptors().isEmpty()) {
		if (mSortTypePref.mKeyString != nullptr)
			CPreferences::remove(mSortTypePref);
		if (mSortOrderPref.mKeyString != nullptr)
			CPreferences::remove(mSortOrderPref);
		return;
	}
	OSType sortType = 0;
	UInt32 sortOrder = 1;
	currentOutSortTypeOutSortOrder(sortType, sortOrder);
	if (mSortTypePref.mKeyString != nullptr)
		CPreferences::set(mSortTypePref, sortType);
	if (mSortOrderPref.mKeyString != nullptr)
		CPreferences::set(mSortOrderPref, sortOrder);
}

// Object values, cells and tool tips.

CMediaAsset* HVMediaAssetsOutlineView::mediaAssetForMediaInfo(const CMetadataValueStorage* mediaInfo) {
	if (mediaInfo == nullptr)
		return nullptr;
	switch (mediaInfo->getTypeID()) {
	case kMediaAssetTypeID:
		return const_cast<CMediaAsset*>(static_cast<const CMediaAsset*>(mediaInfo));
	case kAudioTrackTypeID:
	case kVideoTrackTypeID: {
		// A track's parent is a file whose parent is the asset; a track reached any other way
		// gives no asset.
		CMediaInfo* parent = (mediaInfo->getTypeID() == kAudioTrackTypeID)
		                         ? static_cast<const CAudioTrackMediaInfo*>(mediaInfo)->getParentMediaInfo()
		                         : static_cast<const CVideoTrackMediaInfo*>(mediaInfo)->getParentMediaInfo();
		auto* file = dynamic_cast<CFileMediaInfo*>(parent);
		CMediaInfo* owner = (file != nullptr) ? file->getParentMediaInfo() : nullptr;
		if ((owner != nullptr) && (owner->getTypeID() == kMediaAssetTypeID))
			return static_cast<CMediaAsset*>(owner);
		return nullptr;
	}
	default:
		return nullptr;
	}
}

UInt32 HVMediaAssetsOutlineView::cellOptionsForMediaInfo(const CMetadataValueStorage& mediaInfo) const {
	// Every cell is small; an available asset is bold only while it is the one playing, a missing
	// one grey, and any other state grey and italic.
	UInt32 options = kMetadataCellOptionSmallFont;
	CMediaAsset* asset = mediaAssetForMediaInfo(&mediaInfo);
	if (asset == nullptr)
		return options;
	switch (asset->getAvailability()) {
	case CMediaAsset::kAvailabilityAvailable:
		if (asset == mCurrentPlaybackMediaAsset)
			options |= kMetadataCellOptionBold;
		break;
	case CMediaAsset::kAvailabilityMissing:
		options |= kMetadataCellOptionGrey;
		break;
	default:
		options |= kMetadataCellOptionGrey | kMetadataCellOptionItalic;
		break;
	}
	return options;
}

const CMetadataItem* HVMediaAssetsOutlineView::metadataItemForTableColumn(const QString& tableColumn) const {
	OSType metadataItemID = HVMediaAssetsOutlineViewTableColumn::metadataItemIDForIdentifier(tableColumn);
	// An identifier that names no item, such as the outline column's empty one, or a view not yet
	// set up gives no item.
	if ((metadataItemID == 0) || (mHVMetadataRegistry == nullptr))
		return nullptr;
	return mHVMetadataRegistry->getItem(metadataItemID);
}

bool HVMediaAssetsOutlineView::outlineViewDataSourceIsOutlineViewDataSourceItemAContainer(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* item) {
	// Containers exist only when tracks are shown, so without kOptionShowTracks every asset is a
	// plain row.
	return (mOptions & kOptionShowTracks) && (sContainerFile(sMediaInfo(item)) != nullptr);
}

bool HVMediaAssetsOutlineView::outlineViewDataSourceIsOutlineViewDataSourceContainerItemExpanded(
    OutlineViewDataSource&, SOutlineViewDataSourceItem*) {
	// Containers start closed; setMediaAssetsOpenedAsContainersArray opens them again.
	return false;
}

void HVMediaAssetsOutlineView::outlineViewDataSourceReloadDataForOutlineViewDataSourceItem(
    OutlineViewDataSource& dataSource, SOutlineViewDataSourceItem* item) {
	if (!(mOptions & kOptionShowTracks))
		return;
	CFileMediaInfo* file = sContainerFile(sMediaInfo(item));
	if (file == nullptr)
		return;
	std::vector<void*> tracks;
	// The children are the audio tracks first, then the video tracks, each in the file's order.
	for (UInt32 i = 0; i < file->getAudioTrackMediaInfoCount(); i++)
		tracks.push_back(sRecordItem(file->getAudioTrackMediaInfoAtIndex(i)));
	for (UInt32 i = 0; i < file->getVideoTrackMediaInfoCount(); i++)
		tracks.push_back(sRecordItem(file->getVideoTrackMediaInfoAtIndex(i)));
	dataSource.setOutlineViewDataSourceItemItemsArray(item, tracks);
}

QVariant HVMediaAssetsOutlineView::outlineViewDataSourceObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, SOutlineViewDataSourceItem* item, const QString& tableColumn, int role) {
	CMetadataValueStorage* mediaInfo = sMediaInfo(item);
	const CMetadataItem* metadataItem = metadataItemForTableColumn(tableColumn);
	if ((mediaInfo == nullptr) || (metadataItem == nullptr))
		return QVariant();
	// Tool tips show the value's text, unless help is turned off in preferences.
	if (role == Qt::ToolTipRole) {
		if (!displayHelp())
			return QVariant();
		return sQString(metadataItem->getValueString(*mediaInfo, false));
	}
	QStyledItemDelegate* cell = mMetadataUIHelper.dataCellForMetadataItem(*metadataItem);
	if (cell == nullptr) {
		// An item without a text value of its own (the duration) is shown by
		// the view's plain cell, from its value text, in the look of the
		// other cells of its row.
		SMetadataDataCell plainCell;
		plainCell.mText = sQString(metadataItem->getValueString(*mediaInfo, false));
		UInt32 options = cellOptionsForMediaInfo(*mediaInfo);
		plainCell.mFont = QApplication::font();
		if (options & kMetadataCellOptionSmallFont)
			plainCell.mFont.setPointSizeF(plainCell.mFont.pointSizeF() * 11.0 / 13.0);
		plainCell.mFont.setBold((options & kMetadataCellOptionBold) != 0);
		plainCell.mFont.setItalic((options & kMetadataCellOptionItalic) != 0);
		plainCell.mTextColor = (options & kMetadataCellOptionGrey) ? QColor(Qt::gray) : QColor(Qt::black);
		// The plain cell gives no edit value, so it cannot be edited.
		return (role == Qt::EditRole) ? QVariant() : plainCell.dataForRole(role);
	}
	// The helper's cell is set up for this one row; EditRole asks for the form used while editing.
	CMetadataValueStorageArray one;
	one.add(mediaInfo);
	SMetadataDataCell dataCell;
	mMetadataUIHelper.setupDataCellForMetadataItemMetadataRegistryMetadataValueStoragesForEditingOptions(
	    cell, dataCell, *metadataItem, *mHVMetadataRegistry, one, role == Qt::EditRole,
	    cellOptionsForMediaInfo(*mediaInfo));
	return dataCell.dataForRole(role);
}

// Tells the data source that setting values, writing drag data, sort changes and sorting are
// answered by this view.
bool HVMediaAssetsOutlineView::implementsOptionalOperation(EOptionalOperation operation) const {
	switch (operation) {
	case kSetObjectValue:
	case kWriteItemsToPasteboard:
	case kSortDescriptorsChanged:
	case kSortOutlineViewDataSourceItems:
		return true;
	default:
		return false;
	}
}

void HVMediaAssetsOutlineView::
    outlineViewDataSourceSortOutlineViewDataSourceItemsForOutlineViewDataSourceItemOutlineViewDataSourceItemsCountSortDescriptors(
        OutlineViewDataSource&, SOutlineViewDataSourceItem*, SOutlineViewDataSourceItem** items, UInt32 count,
        const QList<SSortDescriptor>& sortDescriptors) {
	// Without a sort, with fewer than two items or before setup, the items keep their order.
	if (sortDescriptors.isEmpty() || (count < 2) || (mMetadataItemViewInfos == nullptr))
		return;
	OSType sortType = HVMediaAssetsOutlineViewTableColumn::metadataItemIDForIdentifier(sortDescriptors.first().mKey);
	CMetadataItemViewInfo* viewInfo = mMetadataItemViewInfos->getMetadataItemViewInfo(sortType);
	if (viewInfo == nullptr)
		return;
	CMetadataValueProviderArray providers;
	std::vector<std::pair<const CMetadataValueProvider*, SOutlineViewDataSourceItem*>> records;
	for (UInt32 i = 0; i < count; i++) {
		providers.add(sMediaInfo(items[i]));
		records.emplace_back(sMediaInfo(items[i]), items[i]);
	}
	// The metadata item sorts the infos; the records are then put in the order it returns.
	viewInfo->getMetadataItem().sortProviders(providers, sortDescriptors.first().mAscending);
	// The records in the order of their objects, each record once (the
	// first unused one of an object), found by a map: a search per object
	// made every sort cost the number of rows squared.
	std::unordered_map<const CMetadataValueProvider*, std::vector<SOutlineViewDataSourceItem*>> recordsOfProvider;
	recordsOfProvider.reserve(records.size());
	// Filled in reverse so that back() is a provider's earliest record: records A1, B, A2 give A
	// the list A2, A1, and the sorted order A, A, B writes A1, A2, B.
	for (auto it = records.rbegin(); it != records.rend(); ++it)
		recordsOfProvider[it->first].push_back(it->second);
	UInt32 index = 0;
	for (const CMetadataValueProvider* provider : providers) {
		auto found = recordsOfProvider.find(provider);
		if ((found == recordsOfProvider.end()) || found->second.empty())
			continue;
		items[index++] = found->second.back();
		found->second.pop_back();
	}
}

void HVMediaAssetsOutlineView::outlineViewDataSourceSortDescriptorsChanged(OutlineViewDataSource&) {
	storeSortPreferences();
	if (mListener != nullptr)
		mListener->hvMediaAssetsOutlineViewSortingChanged(*this);
}

// Outline view delegate.

QAbstractItemDelegate* HVMediaAssetsOutlineView::outlineViewDataCellForTableColumn(HVOutlineView&, int column,
                                                                                   const QModelIndex&) {
	HVMediaAssetsOutlineViewTableColumn* tableColumn = mediaAssetsTableColumn(column);
	// Without a table column (the outline column) or a registry the view uses its default cell.
	if ((tableColumn == nullptr) || (mHVMetadataRegistry == nullptr))
		return nullptr;
	const CMetadataItem* metadataItem = mHVMetadataRegistry->getItem(tableColumn->metadataItemID());
	QAbstractItemDelegate* cell =
	    (metadataItem != nullptr) ? mMetadataUIHelper.dataCellForMetadataItem(*metadataItem) : nullptr;
	// The view hears only from the delegates it was given: the helper's
	// cells are connected here, once each, so that their editors commit.
	if ((cell != nullptr) && !mConnectedCells.contains(cell)) {
		mConnectedCells.insert(cell);
		connect(cell, &QAbstractItemDelegate::commitData, this, &HVMediaAssetsOutlineView::commitData);
		connect(cell, &QAbstractItemDelegate::closeEditor, this, &HVMediaAssetsOutlineView::closeEditor);
		// A destroyed cell leaves the set, so a new cell at the same address is connected again.
		connect(cell, &QAbstractItemDelegate::destroyed, this, [this, cell] { mConnectedCells.remove(cell); });
	}
	return cell;
}

bool HVMediaAssetsOutlineView::outlineViewShouldTrackCell(HVOutlineView&, QAbstractItemDelegate& cell, int column,
                                                          const QModelIndex& item) {
	// A cell's button tracks its clicks in every row (the cell itself checks
	// that the click hits the button); other cells only in selected rows.
	if (auto* buttonCell = dynamic_cast<TextAndButtonCell*>(&cell); (buttonCell != nullptr) && buttonCell->hasButton())
		return true;
	(void)column;
	return selectedRowIndexes().contains(rowForItem(item));
}

bool HVMediaAssetsOutlineView::outlineViewShouldEditTableColumn(HVOutlineView&, int column, const QModelIndex& item) {
	HVMediaAssetsOutlineViewTableColumn* tableColumn = mediaAssetsTableColumn(column);
	if ((tableColumn == nullptr) || !item.isValid())
		return false;
	// The focus has just arrived backwards: that back-tab edits nothing.
	if (mHandlingBackTab && mWasJustFocused)
		return false;
	// Any other edit request ends the just-focused state, so later back-tabs inside the view edit
	// normally.
	mWasJustFocused = false;
	CMetadataValueStorage* mediaInfo =
	    sMediaInfo(mDataSource->outlineViewItemForIndex(item)->outlineViewDataSourceItem());
	// Only asset rows edit; track rows never do.
	if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID))
		return false;
	// The file-name column edits only with kOptionEditFileName, even when the column itself is not
	// editable.
	return tableColumn->isEditable() ||
	       ((tableColumn->metadataItemID() == kFileNameItemID) && (mOptions & kOptionEditFileName));
}

void HVMediaAssetsOutlineView::editColumn(int column, int row, QEvent* event, bool select) {
	if (mListener != nullptr)
		mListener->hvMediaAssetsOutlineViewWillBeginEditing(*this);
	QModelIndex index = itemAtRow(row);
	if (index.isValid() && (column >= 0)) {
		// The value offered now is remembered, so that committing the same text later is
		// recognised as no edit.
		mEditingIndex = index.siblingAtColumn(column);
		mEditingOfferedText = mEditingIndex.data(Qt::EditRole).toString();
	}
	// mStartingEdit lets edit() pass the base class's request straight through instead of checking
	// it again.
	mStartingEdit = true;
	HVOutlineView::editColumn(column, row, event, select);
	mStartingEdit = false;
}

bool HVMediaAssetsOutlineView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
	// Clicks reach the cells through the other triggers; editors opened by
	// editColumn have been allowed already.
	if ((trigger != AllEditTriggers) || mStartingEdit || !index.isValid())
		return HVOutlineView::edit(index, trigger, event);
	int row = rowForItem(index);
	// Requests from Qt's other triggers face the same checks as a double-click, then open through
	// editColumn so the listener and the offered text are prepared.
	if ((row < 0) || !outlineViewShouldEditTableColumn(*this, index.column(), itemAtRow(row)))
		return false;
	editColumn(index.column(), row, nullptr, true);
	return isEditing();
}

void HVMediaAssetsOutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
	// A back-tab in an editor moves editing backwards within the browser: it
	// is no back-tab into the browser.
	mClosingEditor = true;
	// Raised only while the base class closes the editor and may start the previous cell's editor.
	mHandlingBackTab = (hint == QAbstractItemDelegate::EditPreviousItem);
	HVOutlineView::closeEditor(editor, hint);
	mHandlingBackTab = false;
	mClosingEditor = false;
}

QMenu* HVMediaAssetsOutlineView::menuForTableColumn(int, const QModelIndex& item) {
	if (!item.isValid())
		return nullptr;
	// Any edit in progress is abandoned.
	QWidget* editor = QApplication::focusWidget();
	// Only an editor inside this view's viewport is closed.
	if (isEditing() && (editor != nullptr) && viewport()->isAncestorOf(editor))
		closeEditor(editor, QAbstractItemDelegate::NoHint);
	int row = rowForItem(item);
	// A right-click on an unselected row selects it before the menu appears; on a selected row the
	// selection stays.
	if (!selectedRowIndexes().contains(row))
		selectRowIndexes({row}, false);
	return mContextualMenu;
}

// Editing.

bool HVMediaAssetsOutlineView::isMediaInfoPresent(const CMetadataValueStorage* mediaInfo) const {
	// An info counts as present while the data source has a record for it; the alert replies use
	// this to drop rows removed in the meantime.
	return (mediaInfo != nullptr) &&
	       (mDataSource->outlineViewDataSourceItemForItemItemUserData(sRecordItem(mediaInfo), nullptr) != nullptr);
}

CMetadataValueStorageArray
HVMediaAssetsOutlineView::presentMediaInfos(const CMetadataValueStorageArray& mediaInfos) const {
	CMetadataValueStorageArray present;
	for (CMetadataValueStorage* mediaInfo : mediaInfos)
		if (isMediaInfoPresent(mediaInfo))
			present.add(mediaInfo);
	return present;
}

void HVMediaAssetsOutlineView::outlineViewDataSourceSetObjectValueForOutlineViewDataSourceItemTableColumn(
    OutlineViewDataSource&, const QVariant& value, SOutlineViewDataSourceItem* item, const QString& tableColumn) {
	CMetadataValueStorage* edited = sMediaInfo(item);
	const CMetadataItem* metadataItem = metadataItemForTableColumn(tableColumn);
	QString text = value.toString();
	// What the cell offered when editing began: the edited row's own value.
	QString offered;
	QPersistentModelIndex editingIndex = mEditingIndex;
	// The remembered text counts only for the same row and column; otherwise the edit form of the
	// value is read now.
	if (editingIndex.isValid() && mEditingOfferedText &&
	    (sMediaInfo(mDataSource->outlineViewItemForIndex(editingIndex)->outlineViewDataSourceItem()) == edited) &&
	    (identifierOfTableColumn(editingIndex.column()) == tableColumn))
		offered = *mEditingOfferedText;
	else if ((edited != nullptr) && (metadataItem != nullptr))
		offered = sQString(metadataItem->getValueString(*edited, true));
	// Cleared on every commit, so a later edit is never compared with an old offer.
	mEditingIndex = QPersistentModelIndex();
	mEditingOfferedText.reset();
	// Leaving an editor commits its text: an unchanged text is no edit, and
	// must not copy the edited row's value into the other selected rows.
	if ((edited == nullptr) || (metadataItem == nullptr) || (text == offered))
		return;

	CString newText = sCString(text);
	CMetadataValueStorageArray selected = selectedMediaInfos();
	bool editedIsSelected = false;
	for (CMetadataValueStorage* mediaInfo : selected)
		editedIsSelected = editedIsSelected || (mediaInfo == edited);
	// Editing a row outside the selection never spreads to the selected rows.
	if (!editedIsSelected) {
		// An edit in a row that is not selected is that row's alone.
		CMetadataValueStorageArray one;
		one.add(edited);
		applyEdit(*metadataItem, newText, one, one);
		return;
	}
	// With several rows selected and the alert turned on, the user chooses between every selected
	// row and the edited row alone.
	if ((selected.getCount() > 1) && displayChangeAllSheet()) {
		const CMetadataItem* item = metadataItem;
		// The reply comes later: the guarded pointer ends it when the view is gone, and the other
		// values are captured by value now.
		QPointer<HVMediaAssetsOutlineView> self(this);
		showWindowModalAlertStyleWithStringsTable(
		    kAlertStyleInformational, kStringsTable, "changeAllMediaAssetsMessageText", "changeAllMediaAssetsInfoText",
		    "changeAllMediaAssetsButtonTitles", "changeAllMediaAssetsSuppressionButtonTitle", {}, window(),
		    [self, item, newText, edited, selected](SInt32 response, bool suppressionButtonOn) {
			    if (self == nullptr)
				    return;
			    CMetadataValueStorageArray targets;
			    // The first button applies to the rows selected when the user answers; any other
			    // to the edited row, if it still has a record.
			    if (response == kAlertFirstButtonReturn)
				    targets = self->selectedMediaInfos();
			    else if (self->isMediaInfoPresent(edited))
				    targets.add(edited);
			    // The suppression box turns the alert off for later edits.
			    CPreferences::set(sDisplayChangeAllSheetPref, suppressionButtonOn ? 0u : 1u);
			    // Rows removed while the question was open are left alone.
			    self->applyEdit(*item, newText, self->presentMediaInfos(targets), self->presentMediaInfos(selected));
		    });
		return;
	}
	applyEdit(*metadataItem, newText, selected, selected);
}

void HVMediaAssetsOutlineView::applyEdit(const CMetadataItem& item, const CString& text,
                                         const CMetadataValueStorageArray& targets,
                                         const CMetadataValueStorageArray& announced) {
	// The value goes to targets, while the update event names the announced assets; for an edit of
	// one row both hold that row.
	item.setValueString(text, targets);
	postMediaAssetsUpdatedEvent(CMediaAssetArray(announced), nullptr);
	// Reloads the cells and tells the listener.
	metadataUpdated();
}

void HVMediaAssetsOutlineView::metadataUpdated() {
	reloadData();
	if (mListener != nullptr)
		mListener->hvMediaAssetsOutlineViewMetadataUpdated(*this);
}

QWidget* HVMediaAssetsOutlineView::metadataUIHelperParentWindow(MetadataUIHelper&) {
	return window();
}

void HVMediaAssetsOutlineView::metadataUIHelperShowingSheet(MetadataUIHelper&) {
	// While this is set, selectionCommand leaves the selection unchanged.
	mMetadataUIHelperSheetVisible = true;
}

void HVMediaAssetsOutlineView::metadataUIHelperHidingSheet(MetadataUIHelper&) {
	mMetadataUIHelperSheetVisible = false;
}

void HVMediaAssetsOutlineView::metadataUIHelperMetadataEditsPendingForMetadataValueStorages(
    MetadataUIHelper& helper, const CMetadataValueStorageArray& storages) {
	CMetadataValueStorageArray selected = selectedMediaInfos();
	bool cellIsSelected = false;
	for (CMetadataValueStorage* storage : storages)
		for (CMetadataValueStorage* mediaInfo : selected)
			cellIsSelected = cellIsSelected || (mediaInfo == storage);
	// The sheet's storages are checked against the current selection, as a single text edit is.
	if (!cellIsSelected) {
		// A sheet opened from the button of a row that is not selected edits
		// that row alone. A sheet confirmed without a change is no edit.
		if (helper.applyMetadataEditsToMetadataValueStorages(storages))
			metadataUpdated();
		return;
	}
	if ((selected.getCount() > 1) && displayChangeAllSheet()) {
		QPointer<HVMediaAssetsOutlineView> self(this);
		QPointer<MetadataUIHelper> helperRef(&helper);
		CMetadataValueStorageArray pending = storages;
		showWindowModalAlertStyleWithStringsTable(
		    kAlertStyleInformational, kStringsTable, "changeAllMediaAssetsMessageText", "changeAllMediaAssetsInfoText",
		    "changeAllMediaAssetsButtonTitles", "changeAllMediaAssetsSuppressionButtonTitle", {}, window(),
		    [self, helperRef, pending](SInt32 response, bool suppressionButtonOn) {
			    if ((self == nullptr) || (helperRef == nullptr))
				    return;
			    CMetadataValueStorageArray targets;
			    if (response == kAlertFirstButtonReturn)
				    targets = self->selectedMediaInfos();
			    else if ((pending.getCount() > 0) && self->isMediaInfoPresent(pending[0]))
				    targets.add(pending[0]);
			    CPreferences::set(sDisplayChangeAllSheetPref, suppressionButtonOn ? 0u : 1u);
			    // The helper reports whether anything changed; only then are the cells reloaded.
			    if (helperRef->applyMetadataEditsToMetadataValueStorages(self->presentMediaInfos(targets)))
				    self->metadataUpdated();
		    });
		return;
	}
	// A sheet confirmed without the question, or with one row selected, applies to the whole
	// selection.
	if (helper.applyMetadataEditsToMetadataValueStorages(selected))
		metadataUpdated();
}

// Dragging.

UInt64 HVMediaAssetsOutlineView::dragReferenceForMediaAsset(const CMediaAsset& mediaAsset) {
	// Made once per process and never shown: a reader outside the process
	// learns no address from the tokens.
	static const UInt64 sKey = [] {
		std::random_device random;
		// Two 32-bit draws make the 64-bit key.
		return (UInt64(random()) << 32) | UInt64(random());
	}();
	// The same asset gives the same token for the life of the process, and XOR with the key again
	// gives back the address.
	return UInt64(reinterpret_cast<std::uintptr_t>(&mediaAsset)) ^ sKey;
}

bool HVMediaAssetsOutlineView::outlineViewDataSourceWriteItemsItemsCountToPasteboard(
    OutlineViewDataSource&, const SOutlineViewDataSourceItem* items, UInt32 itemsCount, QMimeData& pasteboard) {
	if (!(mOptions & kOptionDragRows))
		return false;
	// One 8-byte token per dragged asset, in the order of the rows, and the
	// first file of each asset whose files are all present.
	CByteWriter references(CByteCursor::kLittleEndian);
	UInt32 assetCount = 0;
	QList<QUrl> urls;
	for (UInt32 i = 0; i < itemsCount; i++) {
		CMetadataValueStorage* mediaInfo = sMediaInfo(&items[i]);
		if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID))
			continue;
		const auto* asset = static_cast<const CMediaAsset*>(mediaInfo);
		references.writeUInt64(dragReferenceForMediaAsset(*asset));
		assetCount++;
		// An asset that is not available still gets a token, but no file URL.
		if (asset->getAvailability() != CMediaAsset::kAvailabilityAvailable)
			continue;
		TPtrArray<CFileX*> files = asset->getFiles();
		if (files.getCount() > 0)
			urls.append(QUrl::fromLocalFile(sQString(files[0]->getPath())));
	}
	// Rows that hold only tracks write nothing, and the drag is refused.
	if (assetCount == 0)
		return false;
	CData data = references.getData();
	// Three dragged assets put 24 bytes under kMediaAssetsPasteboardType.
	pasteboard.setData(kMediaAssetsPasteboardType,
	                   QByteArray(reinterpret_cast<const char*>(data.getBytes()), qsizetype(data.getLength())));
	// The file names come second.
	if (!urls.isEmpty())
		pasteboard.setUrls(urls);
	return true;
}

QPixmap HVMediaAssetsOutlineView::dragImageForRowsWithIndexes(const QList<int>& rows) const {
	const CMediaAsset* textAsset = nullptr;
	for (int row : rows) {
		CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row);
		if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID))
			continue;
		const auto* asset = static_cast<const CMediaAsset*>(mediaInfo);
		// Only the first available asset is asked for an icon; failing that, the text shows the
		// first asset's file names, available or not.
		if (asset->getAvailability() == CMediaAsset::kAvailabilityAvailable) {
			TPtrArray<CFileX*> files = asset->getFiles();
			QPixmap icon = (files.getCount() > 0) ? sQPixmapFromCImageX(files[0]->getIcon()) : QPixmap();
			if (!icon.isNull())
				return icon;
			// Without an icon theme the file's names stand for it.
			if (textAsset == nullptr)
				textAsset = asset;
			break;
		}
		if (textAsset == nullptr)
			textAsset = asset;
	}
	QString text = (textAsset != nullptr) ? sQString(textAsset->getFilenamesString()) : QString();
	QFont font = QApplication::font();
	font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
	font.setWeight(QFont::Thin);
	// Names are italic for an asset that has no file media info.
	font.setItalic((textAsset != nullptr) && (textAsset->getFileMediaInfoCount() == 0));
	QFontMetrics metrics(font);
	QSize size(metrics.horizontalAdvance(text), metrics.height());
	// No text, or a text that measures empty, gives no drag image.
	if (text.isEmpty() || size.isEmpty())
		return QPixmap();
	QPixmap image(size);
	image.fill(Qt::transparent);
	QPainter painter(&image);
	painter.setFont(font);
	painter.setPen(QColor(Qt::gray));
	painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
	return image;
}

void HVMediaAssetsOutlineView::startDrag(Qt::DropActions supportedActions) {
	QModelIndexList indexes;
	// Only indexes that the model lets drag go into the data.
	for (const QModelIndex& index : selectedIndexes())
		if (model()->flags(index) & Qt::ItemIsDragEnabled)
			indexes.append(index);
	if (indexes.isEmpty())
		return;
	QMimeData* data = model()->mimeData(indexes);
	if (data == nullptr)
		return;
	auto* drag = new QDrag(this);
	drag->setMimeData(data);
	QPixmap image = dragImageForRowsWithIndexes(selectedRowIndexes());
	if (!image.isNull()) {
		drag->setPixmap(image);
		// The image is held at its centre.
		drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
	}
	// The rows stay whatever the destination does with the files.
	(void)drag->exec(supportedActions, Qt::CopyAction);
}

// Asset list export.

UInt64 HVMediaAssetsOutlineView::exportAllMediaAssetsAsCSVToFile(const CFileX& file) const {
	// The metadata columns in display order (the outline column is none).
	std::vector<const CMetadataItem*> items;
	const QHeaderView* columnHeader = header();
	for (int visual = 0; visual < columnHeader->count(); visual++)
		if (HVMediaAssetsOutlineViewTableColumn* column = mediaAssetsTableColumn(columnHeader->logicalIndex(visual)))
			items.push_back(&column->metadataItemViewInfo().getMetadataItem());

	// The text goes to a new file beside the destination, created only where
	// no file is (never through a link planted there), and takes the
	// destination's name once complete. A file object destroyed while still
	// open removes its file: every early return below leaves nothing.
	CURLX folderURL = file.getURL().getFilesystemURLByDeletingLastPathComponent();
	std::random_device random;
	std::unique_ptr<CFileX> temporary;
	UInt64 error = 0;
	// Up to 16 random names are tried; only a name already taken (EEXIST) leads to another try,
	// any other result stops.
	for (int attempt = 0; attempt < 16; attempt++) {
		QString name = QString(".export-%1%2.tmp").arg(random(), 8, 16, QChar('0')).arg(random(), 8, 16, QChar('0'));
		temporary = std::make_unique<CFileX>(folderURL.getFilesystemURLByAppendingPathComponent(sCString(name), false));
		error = temporary->open(4);
		if (error != sMakePOSIXError(EEXIST))
			break;
	}
	// After 16 taken names the error is still EEXIST and is returned.
	if (error != 0)
		return error;

	auto writeRow = [&](const QStringList& fields) -> UInt64 {
		QStringList encoded;
		for (const QString& field : fields)
			encoded.append(sCSVField(field));
		// Each row is UTF-8 text ended by a line feed.
		QByteArray bytes = (encoded.join(u',') + u'\n').toUtf8();
		return temporary->write(bytes.constData(), UInt64(bytes.size()));
	};
	QStringList titles;
	for (const CMetadataItem* item : items)
		titles.append(sQString(item->getName(kMetadataItemNameKindQualified)));
	// The header row holds the items' qualified names.
	error = writeRow(titles);
	// The assets in the order in which they were added, not the shown order.
	for (CMediaAsset* asset : mMediaAssets) {
		// After a failed write the remaining assets are skipped, so the first error is the one
		// returned.
		if ((error != 0) || (asset == nullptr) || (asset->getTypeID() != kMediaAssetTypeID))
			continue;
		QStringList fields;
		for (const CMetadataItem* item : items)
			fields.append(sQString(item->getValueString(*asset, false)));
		error = writeRow(fields);
	}
	// A new file has no permission bits until they are set here.
	if (error == 0)
		error = temporary->setPermissions(sNewFilePermissions());
	if (error != 0)
		return error;
	// Closed before renaming, so that the destination only ever gets the complete file; a failed
	// close or rename removes the temporary file.
	error = temporary->close();
	if (error == 0)
		error = temporary->rename(file.getName());
	if (error != 0)
		(void)temporary->remove();
	return error;
}

// View state.

CDictionaryX HVMediaAssetsOutlineView::viewStateDictionaryForMediaInfo(const CMetadataValueStorage& mediaInfo) const {
	CDictionaryX dictionary;
	OSType typeID = mediaInfo.getTypeID();
	CMediaAsset* asset = mediaAssetForMediaInfo(&mediaInfo);
	// Only an asset, or a track that belongs to an asset, is described; anything else gives an
	// empty dictionary, which callers skip.
	if ((asset == nullptr) ||
	    ((typeID != kMediaAssetTypeID) && (typeID != kAudioTrackTypeID) && (typeID != kVideoTrackTypeID)))
		return dictionary;
	dictionary.set(kMediaInfoTypeIDKey, UInt32(typeID));
	// The asset's reference names the asset; a track adds its own info, so that tracks of one
	// asset differ.
	dictionary.set(kMediaInfoDBMediaObject2Key, asset->getMediaAssetReference());
	if (typeID != kMediaAssetTypeID) {
		CArchiveDocument document;
		dictionary.set(kMediaInfoTrackInfoKey, static_cast<const CMediaInfo&>(mediaInfo).getInfo(document));
	}
	return dictionary;
}

void HVMediaAssetsOutlineView::mediaAssetsOpenedAsContainersOutArray(CArrayX& outArray) const {
	for (int row = 0; row < numberOfRows(); row++) {
		CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row);
		if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID) || !isExpanded(itemAtRow(row)))
			continue;
		// Each opened asset adds its reference, which setMediaAssetsOpenedAsContainersArray later
		// looks up.
		outArray += static_cast<const CMediaAsset*>(mediaInfo)->getMediaAssetReference();
	}
}

void HVMediaAssetsOutlineView::setMediaAssetsOpenedAsContainersArray(const CArrayX& array) {
	// Expanding adds rows below: the asset rows are found first. The array's
	// entries are looked up, not compared with each row in turn: an array of
	// thousands of entries for thousands of rows held the window for seconds.
	bool byStrings = array.getElementType() == CArrayX::kElementTypeString;
	QSet<QString> strings;
	if (byStrings)
		for (UInt32 i = 0; i < array.getCount(); i++)
			strings.insert(sQString(array.getStringAtIndex(i)));
	// Built in both cases; for a string array it indexes nothing.
	SDictionaryIndex references(array);
	std::vector<QPersistentModelIndex> toExpand;
	for (int row = 0; row < numberOfRows(); row++) {
		CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row);
		if ((mediaInfo == nullptr) || (mediaInfo->getTypeID() != kMediaAssetTypeID))
			continue;
		const auto* asset = static_cast<const CMediaAsset*>(mediaInfo);
		bool named = false;
		if (byStrings) {
			// Sessions of older versions name the row by the library's path
			// and the first file's name.
			CMediaAssetLibrary* library = asset->getMediaAssetLibrary();
			if (library == nullptr)
				continue;
			CString fileName =
			    (asset->getFileMediaInfoCount() > 0) ? asset->getFileMediaInfoAtIndex(0)->getFilename() : CString();
			QString suffix = (asset->getFileMediaInfoCount() > 0) ? "\t" + sQString(fileName) : QString();
			// Both separators are tried, so the row matches whichever form the session stored.
			QString backslashed = sQString(library->getPath(nullptr, false, CString("\\"))) + suffix;
			QString tabbed = sQString(library->getPath(nullptr, false, CString("\t"))) + suffix;
			named = strings.contains(backslashed) || strings.contains(tabbed);
		} else if (array.getElementType() == CArrayX::kElementTypeDictionary) {
			named = references.contains(asset->getMediaAssetReference());
		}
		if (named)
			toExpand.emplace_back(itemAtRow(row));
	}
	// Persistent indexes stay valid while each expansion inserts rows.
	for (const QPersistentModelIndex& index : toExpand)
		if (index.isValid())
			expand(index);
}

void HVMediaAssetsOutlineView::selectedMediaInfosOutArray(CArrayX& outArray) const {
	for (CMetadataValueStorage* mediaInfo : selectedMediaInfos()) {
		CDictionaryX dictionary = viewStateDictionaryForMediaInfo(*mediaInfo);
		// Rows that cannot be described are left out of the array.
		if (dictionary.getCount() > 0)
			outArray += dictionary;
	}
}

void HVMediaAssetsOutlineView::setSelectedMediaInfosArray(const CArrayX& array) {
	// Only an array of dictionaries, as selectedMediaInfosOutArray writes, can select rows.
	if (array.getElementType() != CArrayX::kElementTypeDictionary)
		return;
	// Each row looks its dictionary up among the entries: comparing every row
	// with every entry held the window for seconds with thousands of both.
	SDictionaryIndex entries(array);
	QList<int> rows;
	for (int row = 0; row < numberOfRows(); row++) {
		CMetadataValueStorage* mediaInfo = mediaInfoAtRow(row);
		if (mediaInfo == nullptr)
			continue;
		CDictionaryX dictionary = viewStateDictionaryForMediaInfo(*mediaInfo);
		if ((dictionary.getCount() > 0) && entries.contains(dictionary))
			rows.append(row);
	}
	// Rows whose dictionary matches an entry are selected; entries without a row are ignored.
	selectRowIndexes(rows, true);
}

// Rename.

bool HVMediaAssetsOutlineView::isRenameSelectedMediaAssetAvailable() const {
	CMediaAssetArray assets = selectedMediaAssets();
	// Renaming needs exactly one selected asset, available on disk, and a shown file-name column.
	return (assets.getCount() == 1) && (assets[0]->getAvailability() == CMediaAsset::kAvailabilityAvailable) &&
	       (tableColumnForMetadataItemID(kFileNameItemID) >= 0);
}

void HVMediaAssetsOutlineView::renameSelectedMediaAsset() {
	QList<int> rows = selectedRowIndexes();
	int column = tableColumnForMetadataItemID(kFileNameItemID);
	if (rows.isEmpty() || (column < 0))
		return;
	// Edits the file-name cell of the first selected row.
	editColumn(column, rows.first(), nullptr, true);
}

// Events.

void HVMediaAssetsOutlineView::doubleClick(int column, int row) {
	switch (doubleClickAction()) {
	// Edits only where outlineViewShouldEditTableColumn allows it, as an edit trigger would.
	case kDoubleClickActionEdit:
		if ((column >= 0) && (row >= 0) && outlineViewShouldEditTableColumn(*this, column, itemAtRow(row)))
			editColumn(column, row, nullptr, true);
		break;
	case kDoubleClickActionPlay:
		if (mListener != nullptr) {
			// The listener hears of the selection before it is asked to play it.
			mListener->hvMediaAssetsOutlineViewSelectionChanged(*this);
			mListener->hvMediaAssetsOutlineViewPlaySelectedMediaAssets(*this);
		}
		break;
	default:
		break;
	}
}

void HVMediaAssetsOutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
	QPoint point = event->position().toPoint();
	// Row and column are read from the press point before the base class handles the event.
	int row = rowAtPoint(point);
	int column = columnAtPoint(point);
	HVOutlineView::mouseDoubleClickEvent(event);
	// An editor opened by the base class takes precedence over the double-click action.
	if ((event->button() == Qt::LeftButton) && !isEditing())
		doubleClick(column, row);
}

QItemSelectionModel::SelectionFlags HVMediaAssetsOutlineView::selectionCommand(const QModelIndex& index,
                                                                               const QEvent* event) const {
	// The selection stays as it is while a value sheet edits it.
	if (mMetadataUIHelperSheetVisible)
		return QItemSelectionModel::NoUpdate;
	return HVOutlineView::selectionCommand(index, event);
}

void HVMediaAssetsOutlineView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
	HVOutlineView::selectionChanged(selected, deselected);
	if (mListener != nullptr)
		mListener->hvMediaAssetsOutlineViewSelectionChanged(*this);
}

void HVMediaAssetsOutlineView::keyPressEvent(QKeyEvent* event) {
	// Tab and back-tab move the focus to the next or previous widget instead of between cells.
	if (event->key() == Qt::Key_Tab) {
		focusNextPrevChild(true);
		return;
	}
	if (event->key() == Qt::Key_Backtab) {
		// mHandlingBackTab is true only during this move; outlineViewShouldEditTableColumn checks
		// it together with mWasJustFocused.
		mHandlingBackTab = true;
		focusNextPrevChild(false);
		mHandlingBackTab = false;
		return;
	}
	HVOutlineView::keyPressEvent(event);
}

void HVMediaAssetsOutlineView::focusInEvent(QFocusEvent* event) {
	// The focus coming back from the browser's own editor does not count.
	if (!mClosingEditor)
		mWasJustFocused = true;
	HVOutlineView::focusInEvent(event);
}
