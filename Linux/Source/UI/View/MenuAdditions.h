// Additions to menus (QMenu): appending copies of template items (so the
// template stays unchanged and can be copied again), with a target and action
// given to each copy; finding items again by action or represented object,
// also inside submenus; the supermenu links.
#pragma once

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>

class QAction;
class QMenu;
class QObject;

// Appends a copy of each item, in order. A copy keeps the title, shortcut,
// icon, state, enabling, tag, represented object, target and action, and an
// item with a submenu gets a copy of the whole submenu. Separators are
// copied as separators.
void addItems(QMenu& menu, const QList<QAction*>& items);
// The same, and each appended copy then takes the target and action through
// setTargetRecursive (the copy already hangs in this menu then).
void addItemsWithTargetAction(QMenu& menu, const QList<QAction*>& items, QObject* target, const QByteArray& action);
void addItemsFromMenu(QMenu& menu, const QMenu& otherMenu);
void addItemsFromMenuWithTargetAction(QMenu& menu, const QMenu& otherMenu, QObject* target, const QByteArray& action);
// Appends an enabled item with the title, target, action and key equivalent
// (a character: Ctrl with it; an upper-case letter adds Shift; "" for none)
// and returns the item the menu holds, which the menu owns.
QAction* addEnabledItemWithTitleTargetActionKeyEquivalent(QMenu& menu, const QString& title, QObject* target,
                                                          const QByteArray& action, const QString& keyEquivalent);
QAction* addEnabledItemWithTitleTargetActionKeyEquivalentRepresentedObject(QMenu& menu, const QString& title,
                                                                           QObject* target, const QByteArray& action,
                                                                           const QString& keyEquivalent,
                                                                           const QVariant& representedObject);
// Appends an item with the title and no action that opens the submenu; the
// menu takes ownership of the submenu.
QAction* addSubmenuWithTitle(QMenu& menu, QMenu* submenu, const QString& title);

// The menu whose item opens this menu; null for a menu that hangs nowhere or
// in a menu bar.
QMenu* superMenu(const QMenu& menu);
// The item of the supermenu (a menu or a menu bar) whose submenu is this
// menu; null when there is no supermenu.
QAction* superMenuItem(const QMenu& menu);
// Follows the supermenu links to the root menu; the menu itself when it has
// no supermenu.
QMenu* topmostMenu(QMenu& menu);
// Whether the menu's tree hangs in a menu bar (the main menu).
bool isInMainMenu(QMenu& menu);

// Depth first: each item is tested before its submenu is searched, and a
// submenu is searched before the next item. Null when no item matches.
QAction* submenuItemWithAction(const QMenu& menu, const QByteArray& action);
QAction* submenuItemWithRepresentedObjectEquivalentTo(const QMenu& menu, const QVariant& object);

// The last item; null for an empty menu.
QAction* lastItem(const QMenu& menu);
// Checks or unchecks every item of this menu (making it checkable);
// submenus are not entered.
void setAllItemsToState(QMenu& menu, bool checked);

// Writes the menu's tree to the log, two spaces deeper per level.
void logWithChildren(const QMenu& menu);
void logWithChildrenInternal(const QMenu& menu, const QString& prefix);

// The shortcut a key equivalent stands for: Ctrl with the character, Shift
// too for an upper-case letter; none for "".
QKeySequence shortcutForKeyEquivalent(const QString& keyEquivalent);
