// HVPopUpButton: a button that opens its menu and shows the title of its
// selected item, the selection being one item of the menu's top level. A
// menu may hold submenus; choosing a top-level item selects it, choosing an
// item inside a submenu leaves the selection to the item's action. Items
// are chosen through their own target and action (MenuItemAdditions.h).
#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;
class QMenu;

class HVPopUpButton : public QPushButton {
public:
	explicit HVPopUpButton(QWidget* parent = nullptr);
	~HVPopUpButton() override;

	// The button's own menu, owned by the button.
	QMenu& popUpMenu() const;

	int numberOfItems() const;
	// Null outside 0 to numberOfItems() - 1.
	QAction* itemAtIndex(int index) const;
	// The index of the first top-level item with the tag; -1 when none has.
	int indexOfItemWithTag(int tag) const;
	int indexOfItem(const QAction* item) const;

	// Selects a top-level item, or nothing with null or an item of another
	// menu; the button shows its title, and its menu a check mark at that
	// item alone.
	void selectItem(QAction* item);
	void selectItemAtIndex(int index);
	QAction* selectedItem() const;
	// -1 without a selection.
	int indexOfSelectedItem() const;

private:
	void updateTitle();

	QMenu* mMenu = nullptr;
	QPointer<QAction> mSelectedItem;
};
