// MenuAdditionsSetup: delivers the actions of the items of submenus that do
// not hang in a menu bar (pop-up button menus, context menus). One shared
// instance per process, made by the first registration and kept until exit.
// When an item of a registered submenu is chosen, the submenu reports it to
// the forwarder, which sends the item's action; every other item sends its
// own.
#pragma once

#include <QObject>

class QAction;
class QMenu;

class MenuAdditionsSetup : public QObject {
public:
	// The shared instance, made on first use.
	static MenuAdditionsSetup& shared();

	// Starts delivering the submenu's actions. Registering a submenu again
	// changes nothing: its actions are still sent once.
	static void registerSubmenu(QMenu& submenu);
	// Whether the menu is registered; false for null.
	static bool isSubmenuRegistered(const QMenu* menu);

	// The submenu reports an item chosen: an item of that very submenu with a
	// target and an action gets its action sent.
	void menuWillSendAction(QMenu& submenu, QAction& item);

private:
	MenuAdditionsSetup() = default;
};
