#include "HVPopUpButton.h"

#include "MenuItemAdditions.h"

#include <QAction>
#include <QMenu>

namespace {

// Set on an item that the button made checkable to mark it as the
// selection; an item checkable for a reason of its own stays so.
const char* const kMarksSelectionProperty = "orvalisMarksSelection";

} // namespace

HVPopUpButton::HVPopUpButton(QWidget* parent) : QPushButton(parent) {
	mMenu = new QMenu(this);
	setMenu(mMenu);
	QObject::connect(mMenu, &QMenu::triggered, this, [this](QAction* item) {
		// Only the menu's own items; a submenu passes its items' triggers up.
		if (mMenu->actions().contains(item))
			selectItem(item);
	});
}

HVPopUpButton::~HVPopUpButton() = default;

QMenu& HVPopUpButton::popUpMenu() const {
	return *mMenu;
}

int HVPopUpButton::numberOfItems() const {
	return int(mMenu->actions().size());
}

QAction* HVPopUpButton::itemAtIndex(int index) const {
	QList<QAction*> items = mMenu->actions();
	return ((index >= 0) && (index < items.size())) ? items.at(index) : nullptr;
}

int HVPopUpButton::indexOfItemWithTag(int tag) const {
	QList<QAction*> items = mMenu->actions();
	for (int i = 0; i < items.size(); i++) {
		if (!items.at(i)->isSeparator() && (getTag(*items.at(i)) == tag))
			return i;
	}
	return -1;
}

int HVPopUpButton::indexOfItem(const QAction* item) const {
	return int(mMenu->actions().indexOf(item));
}

void HVPopUpButton::selectItem(QAction* item) {
	mSelectedItem = ((item != nullptr) && mMenu->actions().contains(item)) ? item : nullptr;
	// The open menu marks the selected item, and only it: an item is
	// checkable only while it is the selection, so the others show no empty
	// check box.
	for (QAction* each : mMenu->actions()) {
		if (each->isSeparator())
			continue;
		bool selected = (each == mSelectedItem);
		if (selected)
			each->setCheckable(true);
		each->setChecked(selected);
		if (!selected && each->isCheckable() && each->property(kMarksSelectionProperty).toBool())
			each->setCheckable(false);
		each->setProperty(kMarksSelectionProperty, selected);
	}
	updateTitle();
}

void HVPopUpButton::selectItemAtIndex(int index) {
	selectItem(itemAtIndex(index));
}

QAction* HVPopUpButton::selectedItem() const {
	return (mSelectedItem != nullptr) && mMenu->actions().contains(mSelectedItem) ? mSelectedItem.data() : nullptr;
}

int HVPopUpButton::indexOfSelectedItem() const {
	return indexOfItem(selectedItem());
}

void HVPopUpButton::updateTitle() {
	QAction* item = selectedItem();
	setText((item != nullptr) ? item->text() : QString());
}
