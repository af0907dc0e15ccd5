/*
 * Forwards each filling call to the function of the same name in MenuAdditions, applied to the
 * button's popUpMenu(), so the button's menu fills exactly as a template menu would. Selecting by
 * tag is the only logic of its own: a depth-first search down the menu tree that, on the way back
 * up, selects the top-level item above the hit.
 */
#include "PopUpButtonAdditions.h"

#include "HVPopUpButton.h"
#include "MenuAdditions.h"
#include "MenuItemAdditions.h"

#include <QAction>
#include <QMenu>

void addItem(HVPopUpButton& popUpButton, QAction* item) {
	popUpButton.popUpMenu().addAction(item);
}

void addItems(HVPopUpButton& popUpButton, const QList<QAction*>& items) {
	addItems(popUpButton.popUpMenu(), items);
}

void addItemsWithTargetAction(HVPopUpButton& popUpButton, const QList<QAction*>& items, QObject* target,
                              const QByteArray& action) {
	addItemsWithTargetAction(popUpButton.popUpMenu(), items, target, action);
}

void addItemsFromMenu(HVPopUpButton& popUpButton, const QMenu& otherMenu) {
	addItemsFromMenu(popUpButton.popUpMenu(), otherMenu);
}

void addItemsFromMenuWithTargetAction(HVPopUpButton& popUpButton, const QMenu& otherMenu, QObject* target,
                                      const QByteArray& action) {
	addItemsFromMenuWithTargetAction(popUpButton.popUpMenu(), otherMenu, target, action);
}

// The menu function returns the added item, but it is dropped here; a caller that needs it can
// call that function on popUpMenu() directly.
void addEnabledItemWithTitleTargetActionKeyEquivalent(HVPopUpButton& popUpButton, const QString& title, QObject* target,
                                                      const QByteArray& action, const QString& keyEquivalent) {
	(void)addEnabledItemWithTitleTargetActionKeyEquivalent(popUpButton.popUpMenu(), title, target, action,
	                                                       keyEquivalent);
}

void addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(HVPopUpButton& popUpButton, const QString& title,
                                                                       QObject* target, const QByteArray& action,
                                                                       const QString& keyEquivalent,
                                                                       const QVariant& representedObject) {
	(void)addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(popUpButton.popUpMenu(), title, target,
	                                                                        action, keyEquivalent, representedObject);
}

void setAllItemsToState(HVPopUpButton& popUpButton, bool checked) {
	setAllItemsToState(popUpButton.popUpMenu(), checked);
}

bool selectItemDeepWithTag(HVPopUpButton& popUpButton, int tag) {
	return selectItemDeepWithTagInMenu(popUpButton, tag, popUpButton.popUpMenu());
}

// Walks the menu in order and returns at the first hit, so when two items share a tag, the earlier
// one (or a hit in its submenu) wins. The button is passed down only so that a hit can be selected
// on the way back up.
bool selectItemDeepWithTagInMenu(HVPopUpButton& popUpButton, int tag, QMenu& menu) {
	for (QAction* item : menu.actions()) {
		if (item->isSeparator())
			continue;
		// An item's own tag is checked before its submenu is entered.
		bool hit = getTag(*item) == tag;
		if (!hit) {
			if (QMenu* submenu = item->menu<QMenu*>())
				hit = selectItemDeepWithTagInMenu(popUpButton, tag, *submenu);
		}
		if (hit) {
			// Only an item without a parent item lies in the button's own menu.
			if (additionsParentItem(*item) == nullptr)
				popUpButton.selectItem(item);
			return true;
		}
	}
	return false;
}

// The if skips the change when no item comes back for the tag's index. Unlike
// selectItemDeepWithTag, this does not search submenus.
void setItemWithTagEnabled(HVPopUpButton& popUpButton, int tag, bool enabled) {
	if (QAction* item = popUpButton.itemAtIndex(popUpButton.indexOfItemWithTag(tag)))
		item->setEnabled(enabled);
}
