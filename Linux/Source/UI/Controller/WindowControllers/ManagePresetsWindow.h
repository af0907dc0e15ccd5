// ManagePresetsWindow: the sheet that lists every preset of the process-wide
// preset list (CMediaAssetProcessSettingsPreset), one row each in the list's
// order, renames a preset in place (a double-click on its name) and removes
// one by the button at the end of its row. Every change reaches the list at
// once, which saves itself; removing asks nothing and cannot be undone. The
// close button ends the sheet with 1, storing a name being edited first.
//
// Built from the interface file of the same name; texts from its strings
// table; the remove button's pictures "RemovePresetUp.png",
// "RemovePresetDown.png" and "RemovePresetOver.png" from the resources. Main
// thread only.
#pragma once

#include "HVTableView.h"
#include "PresetsSheet.h"

class QAbstractTableModel;
class QPushButton;
class TextAndButtonCell;

class ManagePresetsWindow : public PresetsSheet, public HVTableViewDelegate {
public:
	static constexpr SInt32 kReturnCodeClose = 1;

	explicit ManagePresetsWindow(QWidget* parent = nullptr);
	~ManagePresetsWindow() override;

	HVTableView* tableView() const { return mTableView; }
	QPushButton* closeButton() const { return mCloseButton; }
	// The one cell every row draws with; null until the table first asks
	// for it.
	TextAndButtonCell* textAndButtonCell() const { return mTextAndButtonCell; }

	// Reloads the table from the preset list; run before beginning the sheet.
	void updateUI();
	// The remove button's action: removes the preset of the row (the list is
	// saved) and reloads the table.
	void removePreset(int row);
	// The close button's action: a name being edited is stored, then the
	// sheet ends with 1.
	void closeSheet();

	// The delegate of the table: the shared cell for the column.
	QAbstractItemDelegate* tableViewDataCellForTableColumn(HVTableView& tableView, int column, int row) override;

protected:
	// Escape closes the sheet as the close button does.
	void keyPressEvent(QKeyEvent* event) override;

private:
	HVTableView* mTableView = nullptr;
	QPushButton* mCloseButton = nullptr;
	QAbstractTableModel* mModel = nullptr;
	TextAndButtonCell* mTextAndButtonCell = nullptr;
};
