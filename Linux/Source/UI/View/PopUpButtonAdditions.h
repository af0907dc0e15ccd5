// Additions to the pop-up button: filling its menu from template menus (the
// menu additions applied to the button's menu) and selecting by a tag that
// may lie inside a submenu.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class HVPopUpButton;
class QAction;
class QMenu;
class QObject;

// Appends the item itself, not a copy; the button's menu does not take
// ownership of it.
void addItem(HVPopUpButton& popUpButton, QAction* item);
// Each of these does what the function of the same name in MenuAdditions.h
// does to the button's menu.
void addItems(HVPopUpButton& popUpButton, const QList<QAction*>& items);
void addItemsWithTargetAction(HVPopUpButton& popUpButton, const QList<QAction*>& items, QObject* target,
                              const QByteArray& action);
void addItemsFromMenu(HVPopUpButton& popUpButton, const QMenu& otherMenu);
void addItemsFromMenuWithTargetAction(HVPopUpButton& popUpButton, const QMenu& otherMenu, QObject* target,
                                      const QByteArray& action);
void addEnabledItemWithTitleTargetActionKeyEquivalent(HVPopUpButton& popUpButton, const QString& title, QObject* target,
                                                      const QByteArray& action, const QString& keyEquivalent);
void addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(HVPopUpButton& popUpButton, const QString& title,
                                                                       QObject* target, const QByteArray& action,
                                                                       const QString& keyEquivalent,
                                                                       const QVariant& representedObject);
void setAllItemsToState(HVPopUpButton& popUpButton, bool checked);

// Searches the button's menu tree for the tag, items before their submenus;
// the top-level item under which it is found (or that bears it) is selected.
// Returns whether an item bears the tag; without one the selection stays.
bool selectItemDeepWithTag(HVPopUpButton& popUpButton, int tag);
// The same search in the given menu's tree. Only an item of the button's own
// menu is selected, so a hit inside a submenu selects the top-level item
// above it.
bool selectItemDeepWithTagInMenu(HVPopUpButton& popUpButton, int tag, QMenu& menu);
// Enables or disables the first top-level item with the tag; nothing when no
// item has it.
void setItemWithTagEnabled(HVPopUpButton& popUpButton, int tag, bool enabled);
