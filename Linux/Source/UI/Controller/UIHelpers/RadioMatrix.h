// RadioMatrix: a column of radio buttons acting as one control whose value is
// the selected row (0 for the first button). Exactly one row is selected, or
// none (-1) when the stored row was outside the column. A click by the user
// selects its row and runs the action once.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;

class RadioMatrix : public QObject {
public:
	explicit RadioMatrix(QObject* parent = nullptr);
	~RadioMatrix() override;

	// The buttons become the rows in order; the matrix watches them without
	// owning them.
	void setRows(const std::vector<QAbstractButton*>& buttons);
	int rowCount() const;
	QAbstractButton* buttonAtRow(int row) const;

	// A row outside the column selects none.
	void selectRow(int row);
	// -1 when no row is selected.
	int selectedRow() const;

	void setEnabled(bool enabled);

	// Runs after the user selected a row (not after selectRow).
	void setAction(std::function<void()> action);

private:
	std::vector<QPointer<QAbstractButton>> mRows;
	QButtonGroup* mGroup = nullptr;
	std::function<void()> mAction;
};
