// ARSUIHRegionNamingImportQueryWindow: shows the first lines of a region
// names file and asks which field of the lines holds the names. The table
// shows the lines transposed: column c is line c of the file and row r is
// field r of every line; at most the first 20 lines and always 20 rows
// (fields) are shown. The selected row of the matrix beside the table is the
// field position chosen for every line.
#pragma once

#include "HVWindow.h"
#include "RegionNamesFile.h"

#include <memory>

class ARSUIHRegionNamingImportQueryWindowInternals;
class QAbstractButton;
class QTableView;
class RadioMatrix;

class ARSUIHRegionNamingImportQueryWindow : public HVWindow {
public:
	static constexpr int kShownLineCount = 20;
	static constexpr int kRowCount = 20;
	static constexpr int kColumnWidth = 155;
	static constexpr int kRowHeight = 22;

	explicit ARSUIHRegionNamingImportQueryWindow(QWidget* parent = nullptr);
	~ARSUIHRegionNamingImportQueryWindow() override;

	// Keeps a copy of the lines and makes one column for each of the first
	// 20.
	void setupWithItemsArray(const TRegionNamesLines& lines);

	// Table data: always 20 rows; the field of the column's line at the row,
	// or "" where the line has no such field.
	int numberOfRowsInTableView() const;
	CString objectValueForTableColumnRow(int column, int row) const;

	RadioMatrix* matrix() const;
	QTableView* tableView() const;
	QAbstractButton* cancelButton() const;
	QAbstractButton* okButton() const;

private:
	std::unique_ptr<ARSUIHRegionNamingImportQueryWindowInternals> mInternals;
};
