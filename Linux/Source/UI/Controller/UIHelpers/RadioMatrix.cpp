/*
 * Turns a list of checkable buttons into one control whose value is a row index, using a
 * QButtonGroup whose button ids are the row numbers. setRows must come first; selectRow,
 * selectedRow and setEnabled then walk mRows directly. mRows holds guarded pointers, so a button
 * deleted elsewhere reads as null and is skipped. The group is used only to learn of user clicks,
 * which run the stored action.
 */
#include "RadioMatrix.h"

#include <QAbstractButton>
#include <QButtonGroup>

RadioMatrix::RadioMatrix(QObject* parent) : QObject(parent), mGroup(new QButtonGroup(this)) {
	// Only a user click emits buttonClicked; setChecked in selectRow does not, so selecting a row
	// from code never runs the action.
	QObject::connect(mGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton*) {
		if (mAction)
			mAction();
	});
}

RadioMatrix::~RadioMatrix() = default;

void RadioMatrix::setRows(const std::vector<QAbstractButton*>& buttons) {
	for (QAbstractButton* button : mGroup->buttons())
		mGroup->removeButton(button);
	mRows.clear();
	for (QAbstractButton* button : buttons) {
		// A null entry still takes a row, so the buttons after it keep their indexes; {a, nullptr,
		// b} gives b row and group id 2.
		mRows.emplace_back(button);
		if (button != nullptr) {
			button->setCheckable(true);
			// The matrix decides; radio buttons that share a parent would
			// otherwise exclude each other across matrices.
			button->setAutoExclusive(false);
			mGroup->addButton(button, int(mRows.size()) - 1);
		}
	}
}

int RadioMatrix::rowCount() const {
	return int(mRows.size());
}

QAbstractButton* RadioMatrix::buttonAtRow(int row) const {
	return ((row >= 0) && (row < rowCount())) ? mRows[std::size_t(row)].data() : nullptr;
}

void RadioMatrix::selectRow(int row) {
	// An exclusive group refuses to turn its checked button off.
	mGroup->setExclusive(false);
	// A row of -1, or one past the end, matches no i, so every button ends unchecked and
	// selectedRow then returns -1.
	for (int i = 0; i < rowCount(); i++) {
		if (mRows[std::size_t(i)] != nullptr)
			mRows[std::size_t(i)]->setChecked(i == row);
	}
	mGroup->setExclusive(true);
}

int RadioMatrix::selectedRow() const {
	for (int i = 0; i < rowCount(); i++) {
		if ((mRows[std::size_t(i)] != nullptr) && mRows[std::size_t(i)]->isChecked())
			return i;
	}
	return -1;
}

void RadioMatrix::setEnabled(bool enabled) {
	for (const QPointer<QAbstractButton>& button : mRows) {
		if (button != nullptr)
			button->setEnabled(enabled);
	}
}

void RadioMatrix::setAction(std::function<void()> action) {
	mAction = std::move(action);
}
