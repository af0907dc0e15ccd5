/*
 * Saves a list's header state as a dictionary and applies it back. getInfo walks the header in
 * visual order, recording each column's identifier, width and hidden state along with the sort
 * descriptors, and setup reads the same keys. Reads go through the type-checking helpers, so a
 * wrongly typed entry falls back to a default. The other functions reload a list while keeping its
 * selected row numbers, and read bytes into a CData, giving the shared empty data when a step
 * fails.
 */
#include "TableViewAdditions.h"

#include "CFileReader.h"
#include "HVListView.h"
#include "HVTableView.h"
#include "QtStrings.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QSignalBlocker>

#include <vector>

const CString kTableColumnsInfoKey("tableColumnsInfo");
const CString kSortDescriptorsInfoKey("sortDescriptorsInfo");

static const CString sIdentifierKey("identifier");
static const CString sWidthKey("width");
static const CString sIsHiddenKey("isHidden");
static const CString sKeyKey("key");
static const CString sAscendingKey("ascending");

// Column information may come from a stored document: a value of another
// type reads as absent instead of reaching the dictionary's type check.
static bool sHasType(const CDictionary& dictionary, const CString& key, SDictionaryItem::Type type) {
	const SDictionaryItem* item = dictionary.getItem(key);
	return (item != nullptr) && (item->mType == type);
}

// A missing or wrongly typed entry yields the static empty array, so callers' loops run zero
// times; it is static because it is returned by reference.
static const TArray<CDictionary>& sDictionaries(const CDictionary& dictionary, const CString& key) {
	static const TNArray<CDictionary> sNone;
	return sHasType(dictionary, key, SDictionaryItem::kArrayOfDictionaries)
	           ? dictionary.getArrayOfDictionaries(key, sNone)
	           : sNone;
}

static QString sString(const CDictionary& dictionary, const CString& key) {
	return sHasType(dictionary, key, SDictionaryItem::kString) ? sQString(dictionary.getString(key)) : QString();
}

static bool sIsNumber(const CDictionary& dictionary, const CString& key) {
	const SDictionaryItem* item = dictionary.getItem(key);
	// Every type from kFloat32 through kUInt64 counts as a number, so the numeric kinds must stay
	// contiguous in that enumeration.
	return (item != nullptr) && (item->mType >= SDictionaryItem::kFloat32) && (item->mType <= SDictionaryItem::kUInt64);
}

static Float64 sFloat64(const CDictionary& dictionary, const CString& key, Float64 defaultValue) {
	return sIsNumber(dictionary, key) ? dictionary.getFloat64(key, defaultValue) : defaultValue;
}

static bool sBool(const CDictionary& dictionary, const CString& key) {
	if (sHasType(dictionary, key, SDictionaryItem::kBool))
		return dictionary.getBool(key);
	// A number also reads as a boolean: 0 gives false, 1 or 0.5 gives true; absent or any other
	// type gives false.
	return sIsNumber(dictionary, key) && (sFloat64(dictionary, key, 0.0) != 0.0);
}

// The header reports 0 for a hidden column; its width is what it shows again
// with.
static int sSectionWidth(QHeaderView& header, int column) {
	if (!header.isSectionHidden(column))
		return header.sectionSize(column);
	// The brief unhide and rehide emit no header signals, so listeners see no change.
	QSignalBlocker blocker(header);
	header.setSectionHidden(column, false);
	int width = header.sectionSize(column);
	header.setSectionHidden(column, true);
	return width;
}

void removeAllTableColumns(HVTableView& tableView) {
	QAbstractItemModel* model = tableView.model();
	if (model == nullptr)
		return;
	int count = model->columnCount(tableView.rootIndex());
	if (count > 0)
		model->removeColumns(0, count, tableView.rootIndex());
}

CDictionary getInfo(HVListView& listView) {
	QHeaderView& header = listView.columnHeader();
	TNArray<CDictionary> columnsInfo;
	// Walking visual positions makes the array's order the shown order; logicalIndex maps each
	// position to its model column.
	for (int visual = 0; visual < header.count(); visual++) {
		int column = header.logicalIndex(visual);
		CDictionary columnInfo;
		columnInfo.set(sIdentifierKey, sCString(listView.identifierOfTableColumn(column)));
		columnInfo.set(sWidthKey, Float64(sSectionWidth(header, column)));
		columnInfo.set(sIsHiddenKey, header.isSectionHidden(column));
		columnsInfo.add(columnInfo);
	}
	TNArray<CDictionary> sortInfo;
	for (const SSortDescriptor& descriptor : listView.sortDescriptors()) {
		CDictionary descriptorInfo;
		descriptorInfo.set(sKeyKey, sCString(descriptor.mKey));
		descriptorInfo.set(sAscendingKey, descriptor.mAscending);
		sortInfo.add(descriptorInfo);
	}
	CDictionary info;
	info.set(kTableColumnsInfoKey, columnsInfo);
	info.set(kSortDescriptorsInfoKey, sortInfo);
	return info;
}

void setup(HVListView& listView, const CDictionary& info) {
	QHeaderView& header = listView.columnHeader();
	std::vector<int> order;
	// Indexed by logical column; a second entry naming an already listed column is skipped, so
	// each column is placed once.
	std::vector<bool> listed(size_t(header.count()), false);

	for (const CDictionary& columnInfo : sDictionaries(info, kTableColumnsInfoKey)) {
		int column = listView.tableColumnWithIdentifier(sString(columnInfo, sIdentifierKey));
		// An identifier that names no column gives an index outside the header and the entry is
		// skipped.
		if (column < 0 || column >= header.count() || listed[size_t(column)])
			continue;
		// Shown while resizing, so that the width is kept for when it shows.
		header.setSectionHidden(column, false);
		// The current size is the default, so a missing width leaves the column as it is; NaN,
		// negative and huge values fail the range test, and int() truncates, 120.7 becoming 120.
		Float64 width = sFloat64(columnInfo, sWidthKey, header.sectionSize(column));
		if (width >= 0.0 && width < 1.0e6)
			header.resizeSection(column, int(width));
		header.setSectionHidden(column, sBool(columnInfo, sIsHiddenKey));
		listed[size_t(column)] = true;
		order.push_back(column);
	}
	// Columns the info does not list follow in their current visual order.
	for (int visual = 0; visual < header.count(); visual++) {
		int column = header.logicalIndex(visual);
		if (!listed[size_t(column)])
			order.push_back(column);
	}
	// Moving each column to its position in turn only shifts sections at that position and beyond,
	// so positions already placed stay put; visualIndex is asked again each time because earlier
	// moves shift it.
	for (size_t position = 0; position < order.size(); position++)
		header.moveSection(header.visualIndex(order[position]), int(position));

	QList<SSortDescriptor> descriptors;
	for (const CDictionary& descriptorInfo : sDictionaries(info, kSortDescriptorsInfoKey))
		descriptors.append({sString(descriptorInfo, sKeyKey), sBool(descriptorInfo, sAscendingKey)});
	listView.setSortDescriptors(descriptors);
}

void reloadDataRetainingSelection(HVListView& listView) {
	QList<int> rows = listView.selectedRowIndexes();
	listView.reloadData();
	// The same row numbers are selected again, whatever rows now sit there; false replaces the
	// selection rather than adding to it.
	listView.selectRowIndexes(rows, false);
}

void selectRowByExtendingSelection(HVListView& listView, int row, bool extendSelection) {
	listView.selectRowIndexes({row}, extendSelection);
}

CData dataFromFileReader(const CFileReader& fileReader, UInt64 byteCount, UInt64& outError) {
	// A CData holds at most a UInt32 count, so 4294967296 bytes or more fail before anything is
	// allocated.
	if (byteCount > UInt64(UINT32_MAX)) {
		outError = kMemFailedError;
		return CData::mEmpty;
	}
	CData data{static_cast<UInt32>(byteCount)};
	// A zero count reads nothing and succeeds with empty data.
	outError = (byteCount > 0) ? fileReader.readData(data.getMutableBytes(), byteCount) : 0;
	return (outError == 0) ? data : CData::mEmpty;
}

CData dataFromFile(const CFile& file, UInt64& outError) {
	CData data;
	outError = CFileReader::readContents(file, data);
	return (outError == 0) ? data : CData::mEmpty;
}
