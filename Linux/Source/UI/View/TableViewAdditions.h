// Additions to the program's lists (tables and outlines alike): their column
// information as a dictionary, reloading that keeps the selection, and
// selecting one row.
//
// Column information dictionary (property-list types only):
//   "tableColumnsInfo": array, one dictionary per column in the shown order:
//       "identifier" (string), "width" (number, double), "isHidden" (boolean);
//   "sortDescriptorsInfo": array, one dictionary per sort descriptor in
//       order: "key" (string), "ascending" (boolean).
#pragma once

#include "CData.h"
#include "CDictionary.h"

class CFile;
class CFileReader;
class HVListView;
class HVTableView;

extern const CString kTableColumnsInfoKey;
extern const CString kSortDescriptorsInfoKey;

// Removes every column of the table (through its model).
void removeAllTableColumns(HVTableView& tableView);

// The column information of the list.
CDictionary getInfo(HVListView& listView);
// Applies column information: the listed columns that exist take their
// width and hidden state and come first, in the listed order; entries naming
// no column are skipped; the other columns follow in their current order.
// The sort descriptors are replaced by those listed. What getInfo gave
// restores the list's column order, widths, hidden states and sort order.
void setup(HVListView& listView, const CDictionary& info);

// Reloads the list and selects the same rows again.
void reloadDataRetainingSelection(HVListView& listView);
// Selects the row, adding it to the selection when extending.
void selectRowByExtendingSelection(HVListView& listView, int row, bool extendSelection);

// Data loading beside the lists. Both give the shared empty data on failure
// and store the error value of the failing step in outError (0 on success):
// the reader's or file's error, kMemFailedError for more bytes than a data
// object holds (4 GiB and over).
// The next byteCount bytes of the open reader.
CData dataFromFileReader(const CFileReader& fileReader, UInt64 byteCount, UInt64& outError);
// The whole file, read as CFileReader::readContents reads it: measured and
// read through the one descriptor it opened, never by what the path names
// by then.
CData dataFromFile(const CFile& file, UInt64& outError);
