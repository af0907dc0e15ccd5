// Additions to menu items (QAction): a target and an action sent when the
// item is chosen, a key shown but not taken, a numeric tag, the item whose
// submenu holds an item, and target, action and enabling applied down a
// submenu tree.
//
// An action is the name of a method of the target that Qt can invoke (a slot
// or a Q_INVOKABLE method) and that takes the chosen item, QAction*, or
// nothing. The item's represented object is its data().
#pragma once

#include <QByteArray>
#include <QString>

class QAction;
class QKeySequence;
class QMenu;
class QObject;

// Sets the item's target and action in one call. The target is watched, not
// owned: once it is destroyed the item sends nothing. A null target or an
// empty action makes the item send nothing.
void setTargetAction(QAction& item, QObject* target, const QByteArray& action);
QObject* getTarget(const QAction& item);
QByteArray getAction(const QAction& item);
// Sends the item's action to its target with the item as the argument.
// Returns false when the item has no target or no action, or the target has
// no such method.
bool sendAction(QAction& item);

// Shows the key in the item's key column without the item taking it: for a
// key that another item of the window (doing the same) or the focused
// control handles. Qt shows what follows a tab in the title there; an empty
// key shows none.
void setShownKey(QAction& item, const QKeySequence& key);
// Sets the item's title, keeping the key it shows (setShownKey) and its
// access key: a title without an access key of its own takes the item's old
// one, on the same letter, or after the title in parentheses when it lacks
// that letter.
void setTitle(QAction& item, const QString& title);

// The item's tag; 0 until one is set.
int getTag(const QAction& item);
void setTag(QAction& item, int tag);

// The menu that holds the item (the first one it was added to); null when
// it is in no menu.
QMenu* getMenu(const QAction& item);

// An item without a submenu takes the target and action. An item with a
// submenu stays as it is; every item below it takes them, and the submenu is
// registered with the action forwarder (MenuAdditionsSetup) unless the item's
// menu tree hangs in a menu bar.
void setTargetRecursive(QAction& item, QObject* target, const QByteArray& action);
// An item without a submenu is enabled or disabled; an item with a submenu
// stays as it is and every item below it is.
void setEnabledRecursive(QAction& item, bool enabled);
// The item of the supermenu (a menu or a menu bar) whose submenu holds this
// item; null when the item's menu has no supermenu or the item is in no menu.
QAction* additionsParentItem(const QAction& item);

// Writes "<prefix>item: <title>" to the log and, for an item with a submenu,
// the submenu's tree with the prefix and two more spaces.
void logWithChildrenInternal(const QAction& item, const QString& prefix);
